#pragma once
// Named file mappings shared by the user's programs (in place of Win32
// CreateFileMapping / OpenFileMapping / MapViewOfFile on the paging file).
//
// Names are per scope (the user's runtime folder, see RuntimeDir.h): "X" becomes
// the POSIX shared-memory object UserObjectName("X") ("/kivo.<uid>.<token>.X"),
// created with mode 0600; an object of that name that belongs to another user,
// or is not one of ours, is refused.
//
// Size: the caller states the size it will use. create() makes a new mapping of
// that size (zero-filled) or opens the existing one, open() only opens; either
// fails when the existing mapping is smaller than stated, so a view is never
// shorter than what the caller reads. A larger existing mapping is accepted and
// size() tells its real size; the whole of it is mapped.
//
// Lifetime, as on Win32: the mapping lives while some process has it open.
// The last process that closes it removes the name. Every holder is listed
// (pid and start time), so a mapping whose holders have all died, by crash or
// kill, counts as absent: open() fails as if it did not exist, and create()
// replaces it with a fresh, zeroed one. While one holder lives, the contents
// stay, whoever else died.
//
// One object is used from one thread at a time; the memory itself is shared
// and unguarded (use the named synchronisation objects).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

namespace kivo {

namespace detail {
class NamedSegment;
}

class FileMapping {
public:
    FileMapping();
    ~FileMapping();
    FileMapping(FileMapping&&) noexcept;
    FileMapping& operator=(FileMapping&&) noexcept;
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    // Creates the mapping "name" of size bytes, or opens the existing one
    // (existed() is then true) when it holds at least size bytes. init, when
    // given, fills a new mapping before any other process can open it.
    bool create(const QString& name, std::size_t size, QString* error = nullptr,
                const std::function<void(void* data, std::size_t size)>& init = {});
    // Opens the existing mapping "name" when it holds at least minSize bytes.
    bool open(const QString& name, std::size_t minSize, QString* error = nullptr);
    // Unmaps and closes; the last holder removes the name.
    void close();

    bool isOpen() const;
    bool existed() const;
    // The mapped view (read-write), nullptr when closed.
    void* data() const;
    // The real size of the view in bytes, 0 when closed.
    std::size_t size() const;

    // The POSIX object name that the Win32-style name stands for (empty when the
    // scope has no safe runtime folder).
    static QByteArray objectName(const QString& name);

private:
    std::unique_ptr<detail::NamedSegment> seg_;
};

}  // namespace kivo
