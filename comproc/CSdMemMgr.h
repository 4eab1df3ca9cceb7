#pragma once
// HXCOM's table of named shared memories: key 0 is the push ring "SDMAP_PB"
// (64 MiB), any other key a client window whose reply mapping is "SDMAP<handle>"
// (128 KiB, the handle in signed decimal). The mappings are the user's own (mode
// 0600); one that exists already is used only when it has exactly the expected
// size. Records are shared: a delivery thread that still writes into a reply
// mapping keeps it mapped after its record has been closed.

#include "comproc/CComMainWnd.h"
#include "comproc/PushRing.h"
#include "platform/win32/FileMapping.h"

#include <QString>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace hxcom {

inline constexpr size_t kReplyMapSize = 131072;     // SDMAP<handle>
// The last 8 bytes of a reply mapping count the window's pushes that HXCOM could
// not hand over (its delivery ring was full, or the window did not answer): the
// client library adds them to the window's lost pushes.
inline constexpr size_t kReplyDropAt = kReplyMapSize - 8;

struct SdMemRecord {
    ComWnd key = 0;
    char name[32] = {};
    kivo::FileMapping map;

    uint8_t* data() const { return static_cast<uint8_t*>(map.data()); }
    size_t size() const { return map.size(); }
};
using SdMemPtr = std::shared_ptr<SdMemRecord>;

class CSdMemMgr {
public:
    CSdMemMgr() = default;
    ~CSdMemMgr();
    CSdMemMgr(const CSdMemMgr&) = delete;
    CSdMemMgr& operator=(const CSdMemMgr&) = delete;

    // The mapping name of a key.
    static QString Name(ComWnd key);
    // The size a key's mapping must have.
    static size_t ExpectedSize(ComWnd key);

    // The key's record, or a new mapping of that size (created, or the existing one
    // when its size is the expected one). Null when the mapping cannot be had.
    SdMemPtr Create(ComWnd key, size_t size);
    // The key's record, or the existing mapping of its name (of the expected size)
    // recorded now. Null, with a log line, when there is none.
    SdMemPtr Open(ComWnd key);
    // The key's record, null when there is none (nothing is opened).
    SdMemPtr Find(ComWnd key) const;
    void Close(ComWnd key);
    void CloseAll();
    // Keys in order.
    std::vector<ComWnd> Keys() const;

private:
    SdMemPtr Make(ComWnd key, size_t size, bool create);

    mutable std::mutex mutex_;
    std::map<ComWnd, SdMemPtr> records_;
};

}  // namespace hxcom
