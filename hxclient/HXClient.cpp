#include "hxclient/HXClient.h"

#include "comproc/WirePacket.h"
#include "hxclient/HXPacket.h"
#include "platform/vcl/AppPaths.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/FileMapping.h"
#include "platform/win32/Messages.h"
#include "platform/win32/ProfileFile.h"
#include "platform/win32/Processes.h"
#include "platform/win32/RuntimeDir.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QAbstractEventDispatcher>
#include <QProcess>
#include <QSocketNotifier>
#include <QThread>

#include <cstdio>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcHXClient, "kivo.hxclient")

namespace hxclient {
namespace {

constexpr int kComWaitMs = 20000;        // a starting communication process, on a slow machine
constexpr size_t kMaxPendingSerials = 4096;  // requests whose reply never came are forgotten oldest first

struct Settings {
    QString comProgram;
    char language = ' ';
};

// HXSERVER.INF in the executable's folder.
Settings ReadSettings()
{
    const QString inf = kivo::JoinPath(kivo::ExeDir(), QStringLiteral("HXSERVER.INF"));
    Settings s;
    s.comProgram = kivo::GetPrivateProfileString(QStringLiteral("MAIN"), QStringLiteral("COM_PROGRAM"), QString(), inf, 39);
    const QByteArray lang = kivo::ToAnsi(
        kivo::GetPrivateProfileString(QStringLiteral("SERVER"), QStringLiteral("LANG_TYPE"), QString(), inf, 35));
    if (!lang.isEmpty())
        s.language = lang.at(0);
    return s;
}

kivo::HWND FindCom(const Settings& s)
{
    return kivo::FindWindow(QStringLiteral("QZCOM"), s.comProgram.isEmpty() ? QString() : s.comProgram);
}

// The communication process of this installation: COM_PROGRAM in the
// executable's folder. Processes of that name elsewhere (other installations,
// other sessions of the user) are not the one this folder's clients reach.
QString ComPath(const Settings& s)
{
    return kivo::JoinPath(kivo::ExeDir(), s.comProgram);
}

// The communication process of this scope runs, or is starting: it holds the
// scope's single-instance name. One of another scope, even from this folder,
// is not the one this scope's clients reach.
bool ComProcessRuns(const Settings&)
{
    return kivo::SingleInstance::HeldInScope(QStringLiteral("QZCOM"));
}

// A process of this folder's COM_PROGRAM runs: one that has just been started
// may not hold the scope's name yet.
bool ComProgramRuns(const Settings& s)
{
    const QString path = QFileInfo(ComPath(s)).canonicalFilePath();
    return !path.isEmpty() && !kivo::FindProcessesByPath(path).isEmpty();
}

// Waits for the communication process's window while the process is there.
kivo::HWND WaitCom(const Settings& s, pid_t started)
{
    QDeadlineTimer deadline(kComWaitMs);
    for (;;) {
        const kivo::HWND com = FindCom(s);
        if (com)
            return com;
        const bool alive = (started > 0 && ::kill(started, 0) == 0) || ComProcessRuns(s) || ComProgramRuns(s);
        if (!alive) {
            qCWarning(lcHXClient).noquote() << "communication process" << s.comProgram << "ended without its window";
            return 0;
        }
        if (deadline.hasExpired()) {
            qCWarning(lcHXClient).noquote() << "communication process" << s.comProgram << "showed no window in"
                                            << kComWaitMs << "ms";
            return 0;
        }
        QThread::msleep(100);
    }
}

struct Pending {
    char tag[16];
    int32_t clientValue;
    kivo::HWND com;  // the communication process's window it was handed to
};

// A request whose send has not returned yet: its reply can arrive while the
// send waits (sends to the window are served meanwhile), before its serial is known.
struct InFlight {
    char tag[16];
    int32_t clientValue;
    bool taken;
};

struct Subscription {
    int32_t id;
    char trid[8];
    char subject[32];
    int32_t clientValue;
    kivo::HWND com;  // the communication process's window that gave the id
};

// Watches the communication process a window is registered with: its end is
// seen at once (a pidfd turns readable), on the window's thread.
// The watch whose notifier is signalling now, on this thread.
thread_local const void* t_signalling = nullptr;

struct ComWatch {
    int pidfd = -1;
    QSocketNotifier* notifier = nullptr;

    ~ComWatch()
    {
        if (notifier) {
            notifier->setEnabled(false);
            // Gone at once, while this library's code is surely loaded; only the
            // notifier that is signalling right now is left to the event loop.
            if (t_signalling == this)
                notifier->deleteLater();
            else
                delete notifier;
        }
        if (pidfd >= 0)
            ::close(pidfd);
    }
};

// Everything kept for one client window.
struct Window {
    kivo::HWND hwnd = 0;
    kivo::HWND com = 0;
    std::unique_ptr<ComWatch> watch;
    int shmemCode = 0;  // the registration sent, 0 while not registered
    char language = ' ';
    kivo::FileMapping reply;  // "SDMAP<hwnd>"
    kivo::FileMapping push;   // "SDMAP_PB", opened at the first push
    uint32_t nextTag = 0;
    std::map<int32_t, Pending> pending;
    std::deque<int32_t> pendingOrder;
    std::vector<InFlight> inFlight;
    std::vector<Subscription> subs;
    uint64_t lastPush = 0;    // number of the last push the window got
    uint64_t lostPushes = 0;  // told of, not got
    uint64_t dropBase = 0;    // HXCOM's count of undelivered pushes at registration
    uint64_t lossesLogged = 0;
    QDeadlineTimer lossLog;
};

uint64_t* DropCounter(Window& w)
{
    if (!w.reply.isOpen() || w.reply.size() < kReplyDropAt + sizeof(uint64_t))
        return nullptr;
    return reinterpret_cast<uint64_t*>(static_cast<uint8_t*>(w.reply.data()) + kReplyDropAt);
}

uint64_t DroppedByCom(Window& w)
{
    uint64_t* counter = DropCounter(w);
    if (!counter)
        return 0;
    const uint64_t now = std::atomic_ref<uint64_t>(*counter).load(std::memory_order_relaxed);
    return now >= w.dropBase ? now - w.dropBase : 0;
}

uint64_t LostPushes(Window& w)
{
    return w.lostPushes + DroppedByCom(w);
}

std::mutex g_mutex;
std::map<kivo::HWND, std::shared_ptr<Window>> g_windows;

std::shared_ptr<Window> Find(kivo::HWND hwnd)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_windows.find(hwnd);
    return it == g_windows.end() ? nullptr : it->second;
}

std::shared_ptr<Window> Obtain(kivo::HWND hwnd)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::shared_ptr<Window>& w = g_windows[hwnd];
    if (!w) {
        w = std::make_shared<Window>();
        w->hwnd = hwnd;
    }
    return w;
}

void Forget(kivo::HWND hwnd)
{
    std::shared_ptr<Window> w;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_windows.find(hwnd);
        if (it == g_windows.end())
            return;
        w = std::move(it->second);
        g_windows.erase(it);
    }
}

// The window must be one of this process: the communication process refuses
// any other, and a handle of another program is nothing to register.
bool OwnWindow(kivo::HWND hwnd)
{
    return hwnd != 0 && kivo::GetWindowProcessId(hwnd) == kivo::CurrentProcessId();
}

bool Send(kivo::HWND com, kivo::UINT msg, kivo::WPARAM w, kivo::LPARAM l, kivo::LRESULT* result)
{
    return com != 0 && kivo::SendMessageTimeout(com, msg, w, l, 0, result);
}

// Requests handed to a communication process that is no longer the one we
// reach: it ended (a new one hands out the same serials again), so their
// replies never come. Each fails at once: the window hears message 3030 with
// length 0, and GetRp, which no longer knows the serial, answers state -1.
// Subscriptions made with it ended with it (a new one hands out the same ids
// again, for other subscriptions): the window hears message 3032 with the id
// and length 0 for each, once.
void FailLost(Window& w, kivo::HWND liveCom)
{
    std::vector<int32_t> lost;
    for (auto it = w.pending.begin(); it != w.pending.end();) {
        if (it->second.com != liveCom) {
            lost.push_back(it->first);
            it = w.pending.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<int32_t> ended;
    std::erase_if(w.subs, [&](const Subscription& s) {
        if (s.com == liveCom)
            return false;
        ended.push_back(s.id);
        return true;
    });
    if (!lost.empty()) {
        std::erase_if(w.pendingOrder,
                      [&](int32_t s) { return std::find(lost.begin(), lost.end(), s) != lost.end(); });
        qCWarning(lcHXClient) << lost.size() << "request(s) of window" << w.hwnd
                              << "lost: the communication process they went to has ended";
    }
    if (!ended.empty())
        qCWarning(lcHXClient) << ended.size() << "subscription(s) of window" << w.hwnd
                              << "ended with the communication process that made them";
    const kivo::HWND hwnd = w.hwnd;
    for (const int32_t serial : lost) {
        kivo::LRESULT r = 0;
        kivo::SendMessageTimeout(hwnd, WM_RP_DATA, kivo::WPARAM(uint32_t(serial)), 0, 0, &r);
    }
    for (const int32_t id : ended) {
        kivo::LRESULT r = 0;
        kivo::SendMessageTimeout(hwnd, WM_PB_DATA, kivo::WPARAM(uint32_t(id) & 0xFFFFu), 0, 0, &r);
    }
}

void WatchCom(kivo::HWND hwnd, Window& w, kivo::HWND com);

bool Register(Window& w, kivo::HWND com, int code)
{
    // The mapping is made here as well: a communication process that lost its
    // record of the window (restarted) still finds it by name at reply time.
    if (!w.reply.isOpen()) {
        QString error;
        if (!w.reply.create(QStringLiteral("SDMAP%1").arg(w.hwnd), kReplyMapSize, &error)) {
            qCWarning(lcHXClient).noquote() << "reply mapping of window" << w.hwnd << "not made:" << error;
            return false;
        }
        if (uint64_t* counter = DropCounter(w))
            w.dropBase = std::atomic_ref<uint64_t>(*counter).load(std::memory_order_relaxed);
    }
    kivo::LRESULT r = 0;
    if (!Send(com, WM_CLIENT_SHMEM, kivo::WPARAM(w.hwnd), code, &r)) {
        qCWarning(lcHXClient) << "registration of window" << w.hwnd << "not delivered, reason"
                              << int(kivo::LastSendFailure());
        return false;
    }
    const bool restarted = com != w.com;
    if (restarted)
        w.lastPush = 0;  // a new process numbers its pushes from 1 again
    w.com = com;
    w.shmemCode = code;
    WatchCom(w.hwnd, w, com);
    // Told last: a handler that sends from here reaches the new process.
    if (restarted)
        FailLost(w, com);
    return true;
}

void WatchCom(kivo::HWND hwnd, Window& w, kivo::HWND com)
{
    const pid_t pid = kivo::GetWindowProcessId(com);
    if (pid <= 0 || !QAbstractEventDispatcher::instance())
        return;  // without an event loop the next call finds out
    auto watch = std::make_unique<ComWatch>();
    watch->pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (watch->pidfd < 0)
        return;
    watch->notifier = new QSocketNotifier(watch->pidfd, QSocketNotifier::Read);
    const void* self = watch.get();
    QObject::connect(watch->notifier, &QSocketNotifier::activated, watch->notifier, [hwnd, com, self] {
        const std::shared_ptr<Window> w = Find(hwnd);
        if (!w || w->com != com)
            return;
        t_signalling = self;
        w->watch.reset();
        t_signalling = nullptr;
        w->com = 0;  // the next call looks for a new one
        FailLost(*w, 0);
    });
    w.watch = std::move(watch);
}

// HXCOM's window looked up again; a restarted process gets the window's
// registration again.
kivo::HWND FindComAgain(Window& w)
{
    const Settings s = ReadSettings();
    w.language = s.language;
    const kivo::HWND com = FindCom(s);
    FailLost(w, com);
    if (!com) {
        w.com = 0;
        return 0;
    }
    if (w.shmemCode != 0 && com != w.com)
        Register(w, com, w.shmemCode);
    w.com = com;
    return com;
}

// HXCOM's window for a call: the known one without asking whether it still
// lives (that costs a read of its record per call); a stale one shows itself
// by the failure of the send, which then looks it up again.
kivo::HWND ComFor(Window& w)
{
    return w.com ? w.com : FindComAgain(w);
}

// After a failed send to HXCOM's known window: the window found again when
// that one is gone, else 0. Its record is read only now, on failure.
kivo::HWND ComAfterFailure(Window& w, kivo::HWND com)
{
    if (kivo::IsWindow(com))
        return 0;
    w.com = 0;
    return FindComAgain(w);
}

// Registers the window unless it is, with a restarted process when the known
// window turns out to be gone.
bool EnsureRegistered(Window& w, kivo::HWND com, int code)
{
    if (w.shmemCode != 0 || Register(w, com, code))
        return true;
    const kivo::HWND again = ComAfterFailure(w, com);
    return again && Register(w, again, code);
}

// Sends a copy-data request; a handle that went stale is looked up once more.
bool SendCopy(Window& w, int code, const void* data, size_t size, kivo::LRESULT* result)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const kivo::HWND com = ComFor(w);
        if (!com)
            return false;
        kivo::COPYDATASTRUCT cds{kivo::ULONG_PTR(code), kivo::DWORD(size), data};
        if (Send(com, kivo::WM_COPYDATA, kivo::WPARAM(w.hwnd), reinterpret_cast<kivo::LPARAM>(&cds), result))
            return true;
        const kivo::SendFailure f = kivo::LastSendFailure();
        qCWarning(lcHXClient) << "copy-data" << code << "of window" << w.hwnd << "not delivered, reason" << int(f);
        w.com = 0;
        // Only a message that never arrived is sent again.
        if (f != kivo::SendFailure::NoWindow)
            return false;
    }
    return false;
}

void FormatTag(char out[16], uint32_t tag)
{
    char text[17];
    std::snprintf(text, sizeof text, "HX%u", tag);
    std::memset(out, ' ', 16);
    std::memcpy(out, text, std::strlen(text));
}

int32_t SendPacket(int code, int32_t hWnd, int32_t wServer, const char* trid, const char* key, const char* data,
                   int32_t len, int32_t clientValue)
{
    if (!OwnWindow(hWnd))
        return -1;
    const std::shared_ptr<Window> w = Obtain(hWnd);
    const kivo::HWND com = ComFor(*w);
    if (!com)
        return -1;
    // Replies reach only a window whose reply mapping exists.
    if (!EnsureRegistered(*w, com, kShMemOpen))
        return -1;
    char tag[16];
    std::memset(tag, ' ', 16);
    const bool request = code == CD_SEND_RQ;
    if (request) {
        w->nextTag = w->nextTag == UINT32_MAX ? 1 : w->nextTag + 1;
        FormatTag(tag, w->nextTag);
    }
    char tag17[17];
    std::memcpy(tag17, tag, 16);
    tag17[16] = 0;
    const std::vector<uint8_t> packet =
        BuildClientPacket(request ? '4' : '5', wServer & 0xFFFF, trid ? trid : "", key ? key : "", data, len, tag17,
                          w->language, request ? kMaxPacket : kMaxSbPacket);
    if (packet.empty()) {
        qCWarning(lcHXClient) << "packet of window" << hWnd << "refused: server" << (wServer & 0xFFFF) << "length"
                              << len;
        return -1;
    }
    kivo::LRESULT r = -1;
    if (request) {
        InFlight f{};
        std::memcpy(f.tag, tag, 16);
        f.clientValue = clientValue;
        w->inFlight.push_back(f);
    }
    const bool sent = SendCopy(*w, code, packet.data(), packet.size(), &r);
    bool alreadyRead = false;
    if (request) {
        const auto it = std::find_if(w->inFlight.begin(), w->inFlight.end(),
                                     [&](const InFlight& f) { return std::memcmp(f.tag, tag, 16) == 0; });
        if (it != w->inFlight.end()) {
            alreadyRead = it->taken;
            w->inFlight.erase(it);
        }
    }
    if (!sent)
        return -1;
    const int32_t answer = static_cast<int32_t>(r);
    hxcom::WirePacket head;
    hxcom::ParseHead(packet.data(), head);
    if (code == CD_SEND_RQ && answer > 0 && !alreadyRead) {
        Pending p;
        std::memcpy(p.tag, tag, 16);
        p.clientValue = clientValue;
        p.com = w->com;
        if (w->pending.insert_or_assign(answer, p).second)
            w->pendingOrder.push_back(answer);
        while (w->pendingOrder.size() > kMaxPendingSerials) {
            w->pending.erase(w->pendingOrder.front());
            w->pendingOrder.pop_front();
        }
    } else if (code == CD_SEND_SB && answer > 0) {
        Subscription s;
        s.id = answer;
        std::memcpy(s.trid, head.trid, 8);
        std::memcpy(s.subject, head.subject, 32);
        s.clientValue = clientValue;
        s.com = w->com;
        std::erase_if(w->subs, [&](const Subscription& o) {
            return std::memcmp(o.trid, s.trid, 8) == 0 && std::memcmp(o.subject, s.subject, 32) == 0;
        });
        w->subs.push_back(s);
    } else if (code == CD_SEND_SBC) {
        std::erase_if(w->subs, [&](const Subscription& o) {
            return std::memcmp(o.trid, head.trid, 8) == 0 && std::memcmp(o.subject, head.subject, 32) == 0;
        });
    }
    return answer;
}

bool Connect(int32_t hWnd, int code, bool startProgram)
{
    if (!OwnWindow(hWnd)) {
        qCWarning(lcHXClient) << "window" << hWnd << "is not one of this process";
        return false;
    }
    const Settings s = ReadSettings();
    kivo::HWND com = FindCom(s);
    if (!com) {
        pid_t started = 0;
        const bool valid = !s.comProgram.isEmpty() && kivo::IsPlainName(s.comProgram);
        if (startProgram && valid && !ComProcessRuns(s)) {
            // The first client of the scope: what a killed process left goes first.
            kivo::RemoveStaleScopeObjects();
            const QString dir = kivo::ExeDir();
            const QString path = ComPath(s);
            const QFileInfo info(path);
            qint64 pid = 0;
            if (!info.isFile() || !info.isExecutable() || !QProcess::startDetached(path, {}, dir, &pid)) {
                qCWarning(lcHXClient).noquote() << "communication process" << path << "not started";
                return false;
            }
            started = pid_t(pid);
        } else if (!valid) {
            qCWarning(lcHXClient).noquote() << "no usable COM_PROGRAM in HXSERVER.INF:" << s.comProgram;
            return false;
        }
        com = WaitCom(s, started);
        if (!com)
            return false;
    }
    const std::shared_ptr<Window> w = Obtain(hWnd);
    w->language = s.language;
    return Register(*w, com, code);
}

}  // namespace
}  // namespace hxclient

using namespace hxclient;

extern "C" {

bool ServerStart(int32_t hWnd)
{
    return Connect(hWnd, kShMemOpenServer, true);
}

bool Start(int32_t hWnd)
{
    return Connect(hWnd, kShMemOpen, false);
}

bool Close(int32_t hWnd)
{
    const std::shared_ptr<Window> w = Find(hWnd);
    if (!w)
        return false;
    bool ok = false;
    if (w->shmemCode != 0 && w->com) {
        kivo::LRESULT r = 0;
        ok = Send(w->com, WM_CLIENT_SHMEM, kivo::WPARAM(hWnd), kShMemClose, &r);
    }
    Forget(hWnd);
    return ok;
}

bool ServerClose(int32_t hWnd)
{
    if (!OwnWindow(hWnd))
        return false;
    const std::shared_ptr<Window> w = Obtain(hWnd);
    const kivo::HWND com = ComFor(*w);
    kivo::LRESULT r = 0;
    bool ok = com && Send(com, WM_CLIENT_SHMEM, kivo::WPARAM(hWnd), kShMemCloseExit, &r);
    if (com && !ok)
        if (const kivo::HWND again = ComAfterFailure(*w, com))
            ok = Send(again, WM_CLIENT_SHMEM, kivo::WPARAM(hWnd), kShMemCloseExit, &r);
    Forget(hWnd);
    return ok;
}

int32_t Login(int32_t hWnd, int32_t nServer, const char* lpGroupID, const char* lpUserID, const char* lpPasswd,
              const char* lpPublicKey, const char* lpLoginType)
{
    constexpr int32_t kNotHandedOver = 1;
    if (!OwnWindow(hWnd))
        return kNotHandedOver;
    const std::shared_ptr<Window> w = Obtain(hWnd);
    const kivo::HWND com = ComFor(*w);
    if (!com)
        return kNotHandedOver;
    // Registered first, so that no state of the servers it logs in to is missed.
    if (!EnsureRegistered(*w, com, kShMemOpenServer))
        return kNotHandedOver;
    unsigned char record[kLoginSize];
    BuildLoginRecord(record, lpGroupID, lpUserID, lpPasswd, lpPublicKey, lpLoginType);
    kivo::LRESULT r = -1;
    const bool sent = SendCopy(*w, CD_LOGIN, record, sizeof record, &r);
    explicit_bzero(record, sizeof record);  // the password
    if (!sent || r != 0)
        return kNotHandedOver;
    return 0;
}

int32_t Logout(int32_t hWnd, int32_t nServer)
{
    return -1;
}

int32_t Rq(int32_t hWnd, int32_t wServer, const char* lpTrID, const char* lpKeyData, const char* lpData,
           int32_t nDataLen, int32_t nClientUse)
{
    return SendPacket(CD_SEND_RQ, hWnd, wServer, lpTrID, lpKeyData, lpData, nDataLen, nClientUse);
}

int32_t Sb(int32_t hWnd, int32_t wServer, const char* lpTrID, const char* lpKeyData, const char* lpData,
           int32_t nDataLen, int32_t nClientUse)
{
    return SendPacket(CD_SEND_SB, hWnd, wServer, lpTrID, lpKeyData, lpData, nDataLen, nClientUse);
}

int32_t Sbc(int32_t hWnd, int32_t wServer, const char* lpTrID, const char* lpKeyData, const char* lpData,
            int32_t nDataLen, int32_t nClientUse)
{
    return SendPacket(CD_SEND_SBC, hWnd, wServer, lpTrID, lpKeyData, lpData, nDataLen, nClientUse);
}

int32_t GetRp(int32_t hWnd, int32_t wSerialNo, int32_t nTotalLen, int32_t* wServer, char* lpTrID, char* lpKeyData,
              char* lpData, int32_t* iClientUse, int32_t* iRecvState, char* lpRecvMsg)
{
    ReplyOut out{wServer, lpTrID, lpKeyData, lpData, iClientUse, iRecvState, lpRecvMsg};
    const std::shared_ptr<Window> w = Find(hWnd);
    Pending p{};
    bool known = false;
    if (w) {
        auto it = w->pending.find(wSerialNo);
        if (it != w->pending.end()) {
            p = it->second;
            known = true;
            w->pending.erase(it);
            std::erase(w->pendingOrder, wSerialNo);
        }
    }
    ReadError error = ReadError::None;
    int result;
    if (!known && w && w->reply.isOpen()) {
        // A reply that overtook the answer to its own send.
        const auto* map = static_cast<const uint8_t*>(w->reply.data());
        for (InFlight& f : w->inFlight) {
            if (f.taken)
                continue;
            ReadError e = ReadError::None;
            result = ReadReply(map, w->reply.size(), nTotalLen, f.tag, f.clientValue, out, &e);
            if (result >= 0) {
                f.taken = true;
                return result;
            }
        }
    }
    if (!known) {
        error = ReadError::OtherRequest;
        result = ReadReply(nullptr, 0, nTotalLen, p.tag, 0, out, nullptr);
    } else {
        const auto* map = w->reply.isOpen() ? static_cast<const uint8_t*>(w->reply.data()) : nullptr;
        result = ReadReply(map, w->reply.size(), nTotalLen, p.tag, p.clientValue, out, &error);
    }
    if (result < 0)
        qCWarning(lcHXClient) << "reply" << wSerialNo << "of window" << hWnd << "length" << nTotalLen
                              << "not read:" << ReadErrorText(error);
    return result;
}

int32_t GetPb(int32_t hWnd, int32_t wSerialNo, int32_t nTotalLen, int32_t* wServer, char* lpTrID, char* lpSubject,
              char* lpData, int32_t* iClientUse)
{
    PushOut out{wServer, lpTrID, lpSubject, lpData, iClientUse};
    if (nTotalLen == 0) {
        // The notice that a subscription ended with its communication process: nothing to read, nothing lost.
        if (iClientUse)
            *iClientUse = 0;
        return -1;
    }
    const std::shared_ptr<Window> w = Find(hWnd);
    ReadError error = ReadError::NoMapping;
    int result = -1;
    if (w) {
        if (!w->push.isOpen()) {
            QString why;
            if (!w->push.open(QStringLiteral("SDMAP_PB"), kPushMapSize, &why))
                qCWarning(lcHXClient).noquote() << "push mapping not opened:" << why;
        }
        const auto* map = w->push.isOpen() ? static_cast<const uint8_t*>(w->push.data()) : nullptr;
        auto lookup = [&](const char* trid, const char* subject) -> std::optional<int32_t> {
            for (const Subscription& s : w->subs)
                if (std::memcmp(s.trid, trid, 8) == 0 && std::memcmp(s.subject, subject, 32) == 0)
                    return s.clientValue;
            return std::nullopt;
        };
        uint64_t stamp = 0;
        result = ReadPush(map, w->push.size(), wSerialNo, nTotalLen, lookup, out, &error, &stamp, w->lastPush);
        if (result >= 0) {
            w->lastPush = stamp;
        } else if (error != ReadError::NoSubscription) {
            // Told of and not got: counted for the window, and said in the log at
            // most once a second while a flood lasts.
            ++w->lostPushes;
            const uint64_t lost = LostPushes(*w);
            if (w->lossLog.hasExpired()) {
                qCWarning(lcHXClient) << "push" << wSerialNo << "of window" << hWnd << "lost:" << ReadErrorText(error)
                                      << "-" << (lost - w->lossesLogged) << "lost since the last note," << lost
                                      << "in all";
                w->lossesLogged = lost;
                w->lossLog.setRemainingTime(1000);
            }
            return result;
        }
    } else {
        result = ReadPush(nullptr, 0, wSerialNo, nTotalLen, {}, out, &error);
    }
    if (result < 0)
        qCWarning(lcHXClient) << "push" << wSerialNo << "of window" << hWnd << "length" << nTotalLen
                              << "not read:" << ReadErrorText(error);
    return result;
}

int32_t PbLost(int32_t hWnd)
{
    const std::shared_ptr<Window> w = Find(hWnd);
    if (!w)
        return -1;
    return int32_t(std::min<uint64_t>(LostPushes(*w), INT32_MAX));
}

}  // extern "C"
