#pragma once
// The test client libraries beside the test program, and a handle on the
// control calls of the complete one.

#include "platform/win32/Messages.h"
#include "tests/net/hxclient_fakes/hxfake.h"

#include <QByteArray>
#include <QList>

namespace kivo::test {

inline constexpr char kHxFakeFull[] = "libhxfake_full.so";
inline constexpr char kHxFakeNoLogout[] = "libhxfake_nologout.so";
inline constexpr char kHxFakeNoSbc[] = "libhxfake_nosbc.so";
inline constexpr char kHxFakeNoGetPb[] = "libhxfake_nogetpb.so";
inline constexpr char kHxFakeAbsent[] = "libhxfake_absent.so";

// The complete test library, loaded for as long as the object lives; the
// managers that load it by name share its state.
class HxFake {
public:
    HxFake();
    ~HxFake();
    bool loaded() const { return reset_ != nullptr; }

    void reset() { reset_(); }
    QByteArray log() const;
    // Lines of the log that start with "<name> ".
    QList<QByteArray> calls(const char* name) const;
    QByteArray lastData(const char* name) const;
    void setAnswer(const char* name, int value) { setAnswer_(name, value); }
    void clearAnswer(const char* name) { clearAnswer_(name); }
    void setNextSbId(int id) { setNextSbId_(id); }
    bool reply(HWND window, int serial, int server, const char* trid, const char* key, int state, const char* msg,
               const QByteArray& data, int clientUse = 0, long total = -1)
    {
        return reply_(window, serial, server, trid, key, state, msg, data.constData(), int(data.size()), clientUse,
                      total) != 0;
    }
    bool push(HWND window, int subId, int counter, int server, const char* trid, const char* subject,
              const QByteArray& data, int clientUse = 0, long total = -1)
    {
        return push_(window, subId, counter, server, trid, subject, data.constData(), int(data.size()), clientUse,
                     total) != 0;
    }

private:
    void* lib_ = nullptr;
    HxFakeResetFn reset_ = nullptr;
    HxFakeLogFn log_ = nullptr;
    HxFakeLastDataFn lastData_ = nullptr;
    HxFakeSetAnswerFn setAnswer_ = nullptr;
    HxFakeClearAnswerFn clearAnswer_ = nullptr;
    HxFakeSetNextSbIdFn setNextSbId_ = nullptr;
    HxFakeReplyFn reply_ = nullptr;
    HxFakePushFn push_ = nullptr;
};

}  // namespace kivo::test
