// A test client library: the eleven calls of the real one, kept per window in
// memory, with control calls that deliver replies and pushes to the window.

#include "tests/net/hxclient_fakes/hxfake.h"

#include "platform/win32/Messages.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

// C linkage keeps the names unmangled and default visibility keeps them exported, so a loader can
// resolve them by name.
#define HX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// What GetRp hands out for one window. The TR code is kept whole here and cut to 8 bytes only when
// it is read.
struct Reply {
    int serial = 0;
    int server = 0;
    QByteArray trid, key, msg, data;
    int state = 0;
    int clientUse = 0;
};

// What GetPb hands out for one counter. The subscription id is not kept; it travels only in the
// 3032 message.
struct Push {
    int server = 0;
    QByteArray trid, subject, data;
    int clientUse = 0;
};

// All state of the library, shared by every window. The exported calls, or SendCall and BoolCall
// for them, take the lock; S, Answer, Line and SendCallLocked expect it to be held already. The
// mutex is not recursive, so locking again in one of those helpers would deadlock.
struct State {
    std::mutex lock;
    std::string log;
    std::map<std::string, QByteArray> lastData;
    std::map<std::string, int> answers;
    int nextSerial = 1;
    int nextSbId = 1;
    // A newer reply replaces the window's older one, after which GetRp with the older serial
    // returns -1.
    std::map<int, Reply> replies;   // by window
    std::map<int, Reply> late;      // by window: the echo the next request brings
    std::map<int, Push> pushes;     // by push counter
};

State& S()
{
    static State s;
    return s;
}

// Leaves value untouched when no answer is set, so callers put their default there first: 1 in
// BoolCall, 0 in Login. It uses find because operator[] would create an answer of 0 just by
// looking.
bool Answer(const char* name, int* value)
{
    auto it = S().answers.find(name);
    if (it == S().answers.end())
        return false;
    *value = it->second;
    return true;
}

void Line(const std::string& line)
{
    S().log += line;
    S().log += '\n';
}

std::int32_t SendCallLocked(const char* name, std::int32_t hwnd, std::int32_t server, const char* trid,
                            const char* key, const char* data, std::int32_t len, std::int32_t clientUse);

// With the answer "RqEcho" set, a request's echo reaches the window before the
// call returns its serial, as a fast server's reply may. With "RqEchoLate", the
// echo of the window's last request reaches it while it sends the next request,
// subscription or cancel.
std::int32_t SendCall(const char* name, std::int32_t hwnd, std::int32_t server, const char* trid, const char* key,
                      const char* data, std::int32_t len, std::int32_t clientUse)
{
    std::int32_t result = 0;
    std::optional<Reply> deliver;
    {
        std::lock_guard<std::mutex> g(S().lock);
        result = SendCallLocked(name, hwnd, server, trid, key, data, len, clientUse);
        int value = 0;
        // A fixed answer of zero or less stands for a request that failed, and such a request gets
        // no echo.
        const bool rq = std::strcmp(name, "Rq") == 0 && result > 0;
        // Key, message and state keep their defaults, so an echo reads as state 0 with empty
        // texts.
        Reply echo;
        echo.serial = result;
        echo.server = server;
        echo.trid = trid;
        echo.data = QByteArray(data, len);
        echo.clientUse = clientUse;  // as the library gives back the request's own value
        if (rq && Answer("RqEcho", &value) && value != 0) {
            deliver = echo;
        } else if (result > 0 && Answer("RqEchoLate", &value) && value != 0) {
            // Any call that sends brings it (a subscription or its cancel too).
            if (auto it = S().late.find(hwnd); it != S().late.end()) {
                // The waiting echo is taken out before this request stores its own, otherwise a
                // request would receive itself. Example: Rq 1 stores echo 1, Rq 2 delivers echo 1
                // and stores echo 2, and a following Sb delivers echo 2 and stores nothing.
                deliver = it->second;
                S().late.erase(it);
            }
            if (rq)
                S().late[hwnd] = echo;
        }
        // The reply must be in the window's slot before the message goes out, because GetRp looks
        // it up there by serial.
        if (deliver)
            S().replies[hwnd] = *deliver;
    }
    // Sent only after the lock is released: the window may call GetRp while it handles the
    // message, and GetRp takes the same lock.
    if (deliver)
        kivo::SendMessage(hwnd, 3030, kivo::WPARAM(std::uint32_t(deliver->serial)),
                          kivo::LPARAM(deliver->data.size()));
    return result;
}

// Logs the call and keeps its data before looking for a fixed answer, so refused calls can be
// checked too. A fixed answer returns before the counters move: if Rq is answered with -1 once and
// then cleared, the next Rq still gets the serial the refused one would have had.
std::int32_t SendCallLocked(const char* name, std::int32_t hwnd, std::int32_t server, const char* trid,
                            const char* key, const char* data, std::int32_t len, std::int32_t clientUse)
{
    Line(std::string(name) + ' ' + std::to_string(hwnd) + ' ' + std::to_string(server) + ' ' + trid + '|' + key +
         '|' + std::to_string(len) + '|' + std::to_string(clientUse));
    // A call without data stores an empty record, so HxFakeLastData does not return the bytes of
    // an earlier call.
    S().lastData[name] = len > 0 ? QByteArray(data, len) : QByteArray();
    int value = 0;
    if (Answer(name, &value))
        return value;
    if (std::strcmp(name, "Rq") == 0)
        return S().nextSerial++;
    if (std::strcmp(name, "Sb") == 0)
        return S().nextSbId++;
    // Left for Sbc, which hands out no number of its own.
    return 1;
}

bool BoolCall(const char* name, std::int32_t hwnd)
{
    std::lock_guard<std::mutex> g(S().lock);
    Line(std::string(name) + ' ' + std::to_string(hwnd));
    int value = 1;
    Answer(name, &value);
    return value != 0;
}

// Copies text into a buffer of size bytes: cut to size - 1 and terminated.
void PutZ(char* out, int size, const QByteArray& text)
{
    // One byte is reserved for the terminator: a 40-byte text in a 33-byte buffer is cut to 32
    // bytes and one zero.
    const int n = std::min<int>(int(text.size()), size - 1);
    if (n > 0)
        std::memcpy(out, text.constData(), size_t(n));
    // Clears the whole rest, not just one byte, so nothing from the caller's earlier use of the
    // buffer remains.
    std::memset(out + n, 0, size_t(size - n));
}

}  // namespace

HX_EXPORT bool ServerStart(std::int32_t hwnd) { return BoolCall("ServerStart", hwnd); }
HX_EXPORT bool ServerClose(std::int32_t hwnd) { return BoolCall("ServerClose", hwnd); }
HX_EXPORT bool Start(std::int32_t hwnd) { return BoolCall("Start", hwnd); }
HX_EXPORT bool Close(std::int32_t hwnd) { return BoolCall("Close", hwnd); }

HX_EXPORT std::int32_t Login(std::int32_t hwnd, std::int32_t server, const char* group, const char* user,
                             const char* passwd, const char* key, const char* type)
{
    std::lock_guard<std::mutex> g(S().lock);
    Line(std::string("Login ") + std::to_string(hwnd) + ' ' + std::to_string(server) + ' ' + group + '|' + user +
         '|' + passwd + '|' + key + '|' + type);
    // Without a fixed answer Login returns 0, unlike the sending calls, whose default results are
    // positive.
    int value = 0;
    Answer("Login", &value);
    return value;
}

#ifndef HXFAKE_NO_LOGOUT
// Building with HXFAKE_NO_LOGOUT gives a library in which this symbol cannot be found;
// HXFAKE_NO_SBC and HXFAKE_NO_GETPB do the same for Sbc and GetPb.
HX_EXPORT std::int32_t Logout(std::int32_t hwnd, std::int32_t server)
{
    std::lock_guard<std::mutex> g(S().lock);
    Line(std::string("Logout ") + std::to_string(hwnd) + ' ' + std::to_string(server));
    int value = 0;
    Answer("Logout", &value);
    return value;
}
#endif

HX_EXPORT std::int32_t Rq(std::int32_t hwnd, std::int32_t server, const char* trid, const char* key,
                          const char* data, std::int32_t len, std::int32_t clientUse)
{
    return SendCall("Rq", hwnd, server, trid, key, data, len, clientUse);
}

HX_EXPORT std::int32_t Sb(std::int32_t hwnd, std::int32_t server, const char* trid, const char* key,
                          const char* data, std::int32_t len, std::int32_t clientUse)
{
    return SendCall("Sb", hwnd, server, trid, key, data, len, clientUse);
}

#ifndef HXFAKE_NO_SBC
HX_EXPORT std::int32_t Sbc(std::int32_t hwnd, std::int32_t server, const char* trid, const char* key,
                           const char* data, std::int32_t len, std::int32_t clientUse)
{
    return SendCall("Sbc", hwnd, server, trid, key, data, len, clientUse);
}
#endif

// Fills exactly the buffer sizes of the contract: 8 bytes of TR code without a
// terminator, 33 of key, 81 of message, total bytes of data.
HX_EXPORT std::int32_t GetRp(std::int32_t hwnd, std::int32_t serial, std::int32_t total, std::int32_t* server,
                             char* trid, char* key, char* data, std::int32_t* clientUse, std::int32_t* state,
                             char* msg)
{
    std::lock_guard<std::mutex> g(S().lock);
    Line("GetRp " + std::to_string(hwnd) + ' ' + std::to_string(serial) + ' ' + std::to_string(total));
    auto it = S().replies.find(hwnd);
    // The serial has to match as well as the window, since the slot may have been refilled since
    // the message was sent. In that case only state is written and the other outputs stay as they
    // were.
    if (it == S().replies.end() || it->second.serial != serial) {
        *state = -1;  // another request's reply is in the memory now
        return -1;
    }
    const Reply& r = it->second;
    *server = r.server;
    // Cut or padded with spaces to exactly 8 bytes: "T1101" gets three spaces. The caller must not
    // read it as a terminated string.
    QByteArray code = r.trid.left(8);
    code.append(QByteArray(8 - code.size(), ' '));
    std::memcpy(trid, code.constData(), 8);
    PutZ(key, 33, r.key);
    PutZ(msg, 81, r.msg);
    // Copies no more than the caller's total and returns the bytes really held. With total 10 and
    // a body of 4 bytes, 4 are copied, 6 are zeroed and 4 is returned.
    const int n = std::min<int>(total, int(r.data.size()));
    if (n > 0)
        std::memcpy(data, r.data.constData(), size_t(n));
    if (total > n)
        std::memset(data + n, 0, size_t(total - n));
    *clientUse = r.clientUse;
    *state = r.state;
    return n;
}

#ifndef HXFAKE_NO_GETPB
HX_EXPORT std::int32_t GetPb(std::int32_t hwnd, std::int32_t counter, std::int32_t total, std::int32_t* server,
                             char* trid, char* subject, char* data, std::int32_t* clientUse)
{
    std::lock_guard<std::mutex> g(S().lock);
    Line("GetPb " + std::to_string(hwnd) + ' ' + std::to_string(counter) + ' ' + std::to_string(total));
    // The answer "GetPb" stands for a slot that cannot be read.
    if (int value = 0; Answer("GetPb", &value))
        return value;
    // Found by counter alone; hwnd only goes into the log. The record stays in its slot, so it can
    // be read again until it is overwritten or reset.
    auto it = S().pushes.find(counter);
    if (it == S().pushes.end())
        return -1;
    const Push& p = it->second;
    *server = p.server;
    // Terminated within 12 bytes, so at most 11 bytes of code arrive, in contrast to GetRp's 8
    // bytes without a terminator.
    PutZ(trid, 12, p.trid);
    PutZ(subject, 33, p.subject);
    const int n = std::min<int>(total, int(p.data.size()));
    if (n > 0)
        std::memcpy(data, p.data.constData(), size_t(n));
    if (total > n)
        std::memset(data + n, 0, size_t(total - n));
    *clientUse = p.clientUse;
    return n;
}
#endif

// ------------------------------------------------------------------ control

HX_EXPORT void HxFakeReset()
{
    std::lock_guard<std::mutex> g(S().lock);
    S().log.clear();
    S().lastData.clear();
    S().answers.clear();
    // Both counters restart, so each test can expect its serials and ids to begin at 1.
    S().nextSerial = 1;
    S().nextSbId = 1;
    S().replies.clear();
    S().late.clear();
    S().pushes.clear();
}

HX_EXPORT int HxFakeLog(char* out, int size)
{
    std::lock_guard<std::mutex> g(S().lock);
    // Copies at most size bytes without a terminator but returns the full length. A result above
    // size means the text was cut; a call with size 0 only asks for the length.
    const int n = std::min<int>(int(S().log.size()), size);
    if (n > 0)
        std::memcpy(out, S().log.data(), size_t(n));
    return int(S().log.size());
}

HX_EXPORT int HxFakeLastData(const char* name, char* out, int size)
{
    std::lock_guard<std::mutex> g(S().lock);
    // A name that was never sent gets an empty entry here and so reports length 0.
    const QByteArray& d = S().lastData[name];
    const int n = std::min<int>(int(d.size()), size);
    if (n > 0)
        std::memcpy(out, d.constData(), size_t(n));
    return int(d.size());
}

HX_EXPORT void HxFakeSetAnswer(const char* name, int value)
{
    std::lock_guard<std::mutex> g(S().lock);
    S().answers[name] = value;
}

HX_EXPORT void HxFakeClearAnswer(const char* name)
{
    std::lock_guard<std::mutex> g(S().lock);
    S().answers.erase(name);
}

// Has no effect on results while a fixed answer for "Sb" is set, because that answer is returned
// before the id is used.
HX_EXPORT void HxFakeSetNextSbId(int id)
{
    std::lock_guard<std::mutex> g(S().lock);
    S().nextSbId = id;
}

HX_EXPORT int HxFakeReply(int hwnd, int serial, int server, const char* trid, const char* key, int state,
                          const char* msg, const char* data, int len, int clientUse, long total)
{
    {
        // The slot is filled before the message is posted, so a window that handles it at once
        // finds the reply.
        std::lock_guard<std::mutex> g(S().lock);
        Reply& r = S().replies[hwnd];
        r.serial = serial;
        r.server = server;
        r.trid = trid;
        r.key = key;
        r.state = state;
        r.msg = msg;
        r.data = QByteArray(data, len);
        r.clientUse = clientUse;
    }
    // A total of zero or more is announced as given, which lets a test announce a size that
    // differs from the stored body.
    return kivo::PostMessage(hwnd, 3030, kivo::WPARAM(std::uint32_t(serial)), kivo::LPARAM(total < 0 ? len : total));
}

HX_EXPORT int HxFakePush(int hwnd, int subId, int counter, int server, const char* trid, const char* subject,
                         const char* data, int len, int clientUse, long total)
{
    {
        std::lock_guard<std::mutex> g(S().lock);
        // Masked like the counter in the message, so that GetPb finds the slot with the number the
        // window receives: counter 65537 uses slot 1.
        Push& p = S().pushes[counter & 0xFFFF];
        p.server = server;
        p.trid = trid;
        p.subject = subject;
        p.data = QByteArray(data, len);
        p.clientUse = clientUse;
    }
    // Counter in the high 16 bits, subscription id in the low 16: counter 2 and id 5 give
    // 0x00020005.
    const kivo::WPARAM w = kivo::WPARAM((std::uint32_t(counter & 0xFFFF) << 16) | std::uint32_t(subId & 0xFFFF));
    return kivo::PostMessage(hwnd, 3032, w, kivo::LPARAM(total < 0 ? len : total));
}
