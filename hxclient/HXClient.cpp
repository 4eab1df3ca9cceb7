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

// The numbers a window knows its requests and subscriptions by are the
// library's own, given when they are sent, and name one request or subscription
// for the life of the window: a communication process that is started again
// numbers its serials and ids from 1 again, and its numbers are translated as
// its notices enter the window (a subclass of the window), so that an old
// request's or subscription's notice never reaches a new one.

// A request, by the serial the window knows it by.
struct Request {
    char tag[16];
    int32_t clientValue = 0;
    bool sending = true;   // its send has not returned: its reply can arrive meanwhile
    bool taken = false;    // that reply was read while it was sent
    kivo::HWND com = 0;    // the communication process's window it went to
    pid_t comPid = 0;      // that process, which tells of its reply
    int32_t comSerial = 0; // the serial that process gave it (0 while not known)
};

// A subscription, by the id the window knows it by (1..65535: the low word of a
// push notice).
struct Subscription {
    int32_t id = 0;
    char trid[8];
    char subject[32];
    int32_t clientValue = 0;
    bool sending = true;
    kivo::HWND com = 0;   // the communication process's window that gave its id
    pid_t comPid = 0;
    uint16_t comId = 0;   // the low word of the id that process gave it (0 while not known)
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

// Everything kept for one client window, from its first call until the window
// is destroyed: a window that ends its registration (Close) keeps its
// subscriptions, which the communication process keeps too.
struct Window {
    kivo::HWND hwnd = 0;
    kivo::HWND com = 0;
    pid_t comPid = 0;
    std::unique_ptr<ComWatch> watch;
    int shmemCode = 0;  // the registration sent, 0 while not registered
    char language = ' ';
    kivo::FileMapping reply;  // "SDMAP<hwnd>"
    kivo::FileMapping push;   // "SDMAP_PB", opened at the first push
    uint32_t nextTag = 0;
    int32_t lastSerial = 0;
    std::map<int32_t, Request> requests;                      // by the window's serial
    std::map<std::pair<pid_t, int32_t>, int32_t> byComSerial;  // the process's serial -> the window's
    std::deque<int32_t> requestOrder;                         // sent, oldest first
    uint16_t lastSubId = 0;
    std::vector<Subscription> subs;
    std::vector<int32_t> telling;  // ids of subscriptions ended, whose notice is not handed over yet
    uint64_t lastPush = 0;    // number of the last push the window got
    uint64_t lostPushes = 0;  // told of, not got
    uint64_t dropBase = 0;    // HXCOM's count of undelivered pushes at registration
    uint64_t lossesLogged = 0;
    QDeadlineTimer lossLog;
    QDeadlineTimer strayLog;  // notices of nothing the window holds, said at most once a second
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

kivo::LRESULT Renumber(kivo::HWND hwnd, kivo::UINT msg, kivo::WPARAM wParam, kivo::LPARAM lParam, kivo::UINT_PTR,
                       kivo::DWORD_PTR);
constexpr kivo::UINT_PTR kSubclassId = 0x4858;  // "HX"

// The window's record, made at its first call: the window is subclassed then,
// which only its own thread may do. Null when it cannot be (another thread's window).
std::shared_ptr<Window> Obtain(kivo::HWND hwnd)
{
    if (std::shared_ptr<Window> w = Find(hwnd))
        return w;
    if (!kivo::SetWindowSubclass(hwnd, &Renumber, kSubclassId, 0)) {
        qCWarning(lcHXClient) << "window" << hwnd << "is not of the calling thread: refused";
        return nullptr;
    }
    auto w = std::make_shared<Window>();
    w->hwnd = hwnd;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_windows[hwnd] = w;
    return w;
}

// The window is destroyed: everything kept for it goes.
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

void SetCom(Window& w, kivo::HWND com)
{
    if (com != w.com || !w.comPid)
        w.comPid = com ? kivo::GetWindowProcessId(com) : 0;
    w.com = com;
}

// The next serial of the window: one no request of it holds, counted on over
// the life of the window.
int32_t NewSerial(Window& w)
{
    do
        w.lastSerial = w.lastSerial == INT32_MAX ? 1 : w.lastSerial + 1;
    while (w.requests.count(w.lastSerial) != 0);
    return w.lastSerial;
}

bool HoldsSubId(const Window& w, int32_t id)
{
    return std::any_of(w.subs.begin(), w.subs.end(), [&](const Subscription& s) { return s.id == id; }) ||
           std::find(w.telling.begin(), w.telling.end(), id) != w.telling.end();
}

// The next subscription id of the window, 0 when all 65,535 are held. Ids go
// round the 16 bits and skip every one held (live, being made, or ended and not
// told so yet): an id comes back only after all the others were given.
int32_t NewSubId(Window& w)
{
    for (int i = 0; i < 0xFFFF; ++i) {
        w.lastSubId = w.lastSubId == 0xFFFF ? 1 : uint16_t(w.lastSubId + 1);
        if (!HoldsSubId(w, w.lastSubId))
            return w.lastSubId;
    }
    return 0;
}

void EraseRequest(Window& w, std::map<int32_t, Request>::iterator it)
{
    if (it->second.comSerial != 0) {
        const auto at = w.byComSerial.find({it->second.comPid, it->second.comSerial});
        if (at != w.byComSerial.end() && at->second == it->first)
            w.byComSerial.erase(at);
    }
    w.requests.erase(it);
}

void ForgetRequest(Window& w, int32_t serial)
{
    const auto it = w.requests.find(serial);
    if (it == w.requests.end())
        return;
    EraseRequest(w, it);
    std::erase(w.requestOrder, serial);
}

// The window's own notice, sent to itself: it carries the window's numbers already.
void Tell(kivo::HWND hwnd, kivo::UINT msg, int32_t number)
{
    kivo::LRESULT r = 0;
    const kivo::WPARAM wParam = msg == WM_PB_DATA ? kivo::WPARAM(uint32_t(number) & 0xFFFFu)
                                                  : kivo::WPARAM(uint32_t(number));
    kivo::SendMessageTimeout(hwnd, msg, wParam, 0, 0, &r);
}

// The subscriptions that ended with their process, taken out of w.subs: their
// ids stay held (w.telling) until TellEnded, whatever handlers run meanwhile.
template <class Ended>
std::vector<int32_t> TakeEnded(Window& w, Ended ended)
{
    std::vector<int32_t> ids;
    std::erase_if(w.subs, [&](const Subscription& s) {
        if (!ended(s))
            return false;
        ids.push_back(s.id);
        return true;
    });
    w.telling.insert(w.telling.end(), ids.begin(), ids.end());
    return ids;
}

// Subscriptions that ended with their process (TakeEnded): the window hears
// message 3032 with the id and length 0 for each, once.
void TellEnded(Window& w, const std::vector<int32_t>& ended)
{
    const kivo::HWND hwnd = w.hwnd;
    for (const int32_t id : ended) {
        Tell(hwnd, WM_PB_DATA, id);
        const auto at = std::find(w.telling.begin(), w.telling.end(), id);
        if (at != w.telling.end())
            w.telling.erase(at);
    }
}

// Requests handed to a communication process that is no longer the one we
// reach: it ended (a new one hands out its serials again), so their replies
// never come. Each fails at once: the window hears message 3030 with its serial
// and length 0, and GetRp, which no longer knows the serial, answers state -1.
// Subscriptions made with it ended with it: the window hears message 3032 with
// the id and length 0 for each, once. Those being sent are left to their send.
void FailLost(Window& w, kivo::HWND liveCom)
{
    std::vector<int32_t> lost;
    for (auto it = w.requests.begin(); it != w.requests.end();) {
        if (!it->second.sending && it->second.com != liveCom) {
            lost.push_back(it->first);
            const auto next = std::next(it);
            EraseRequest(w, it);
            it = next;
        } else {
            ++it;
        }
    }
    // Held while the lost requests' handlers run: one of them may subscribe.
    const std::vector<int32_t> ended =
        TakeEnded(w, [&](const Subscription& s) { return !s.sending && s.com != liveCom; });
    if (!lost.empty()) {
        std::erase_if(w.requestOrder,
                      [&](int32_t s) { return std::find(lost.begin(), lost.end(), s) != lost.end(); });
        qCWarning(lcHXClient) << lost.size() << "request(s) of window" << w.hwnd
                              << "lost: the communication process they went to has ended";
    }
    if (!ended.empty())
        qCWarning(lcHXClient) << ended.size() << "subscription(s) of window" << w.hwnd
                              << "ended with the communication process that made them";
    for (const int32_t serial : lost)
        Tell(w.hwnd, WM_RP_DATA, serial);
    TellEnded(w, ended);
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
    SetCom(w, com);
    w.shmemCode = code;
    if (restarted || !w.watch)
        WatchCom(w.hwnd, w, com);
    // Told last: a handler that sends from here reaches the new process. Also
    // what ended with a process while the window was not registered.
    FailLost(w, com);
    return true;
}

// The window's registration ends (Close, ServerClose): its requests get no
// reply any more. Its subscriptions stay, as they do with the communication
// process: their pushes go on, and when that process ends they are told so.
void EndRegistration(Window& w)
{
    w.shmemCode = 0;
    w.reply.close();
    w.dropBase = 0;
    w.lostPushes = 0;
    w.lossesLogged = 0;
    for (auto it = w.requests.begin(); it != w.requests.end();) {
        const auto next = std::next(it);
        if (!it->second.sending)
            EraseRequest(w, it);
        it = next;
    }
    w.requestOrder.clear();
}

void WatchCom(kivo::HWND hwnd, Window& w, kivo::HWND com)
{
    w.watch.reset();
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
        SetCom(*w, 0);  // the next call looks for a new one
        FailLost(*w, 0);
    });
    w.watch = std::move(watch);
}

// HXCOM's window looked up again; a restarted process gets the window's
// registration again. It is recorded before the window hears what ended with
// the old one: a handler that sends from there reaches the new one.
kivo::HWND FindComAgain(Window& w)
{
    const Settings s = ReadSettings();
    w.language = s.language;
    const kivo::HWND com = FindCom(s);
    if (com && w.shmemCode != 0 && com != w.com && Register(w, com, w.shmemCode))
        return com;
    SetCom(w, com);
    FailLost(w, com);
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
    SetCom(w, 0);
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
// *sentTo: the window that took it.
bool SendCopy(Window& w, int code, const void* data, size_t size, kivo::LRESULT* result, kivo::HWND* sentTo)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const kivo::HWND com = ComFor(w);
        if (!com)
            return false;
        kivo::COPYDATASTRUCT cds{kivo::ULONG_PTR(code), kivo::DWORD(size), data};
        if (Send(com, kivo::WM_COPYDATA, kivo::WPARAM(w.hwnd), reinterpret_cast<kivo::LPARAM>(&cds), result)) {
            *sentTo = com;
            return true;
        }
        const kivo::SendFailure f = kivo::LastSendFailure();
        qCWarning(lcHXClient) << "copy-data" << code << "of window" << w.hwnd << "not delivered, reason" << int(f);
        SetCom(w, 0);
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

bool SameInstrument(const Subscription& s, const char* trid, const char* subject)
{
    return std::memcmp(s.trid, trid, 8) == 0 && std::memcmp(s.subject, subject, 32) == 0;
}

// The push mapping, opened at the first push that needs it.
bool PushMapOpen(Window& w)
{
    if (w.push.isOpen())
        return true;
    QString why;
    if (w.push.open(QStringLiteral("SDMAP_PB"), kPushMapSize, &why))
        return true;
    qCWarning(lcHXClient).noquote() << "push mapping not opened:" << why;
    return false;
}

// The serial the window knows a reply by: that of the request the process gave
// its serial to, or of a request being sent whose tag the reply carries (it
// overtook the answer to its send). 0 when it is of no request of the window.
int32_t WindowSerial(Window& w, pid_t from, int32_t serial, int total)
{
    const auto at = w.byComSerial.find({from, serial});
    if (at != w.byComSerial.end())
        return at->second;
    if (!w.reply.isOpen() || total < kHeadSize || size_t(total) > w.reply.size())
        return 0;
    uint8_t head[kHeadSize];
    std::memcpy(head, w.reply.data(), sizeof head);
    hxcom::WirePacket packet;
    hxcom::ParseHead(head, packet);
    for (auto& [own, r] : w.requests) {
        if (!r.sending || r.comSerial != 0 || std::memcmp(r.tag, packet.client_use, 16) != 0)
            continue;
        r.comPid = from;
        r.comSerial = serial;
        w.byComSerial[{from, serial}] = own;
        return own;
    }
    return 0;
}

// The id the window knows a push by: that of the subscription the process gave
// its id to, or of one being made for the push's instrument (the push came
// before the id was answered). 0 when it is of no subscription of the window
// (one cancelled, say).
int32_t WindowSubId(Window& w, pid_t from, uint16_t id, int pushCounter, int total)
{
    for (const Subscription& s : w.subs)
        if (s.comId == id && s.comPid == from)
            return s.id;
    if (std::none_of(w.subs.begin(), w.subs.end(), [](const Subscription& s) { return s.sending && s.comId == 0; }))
        return 0;
    if (!PushMapOpen(w))
        return 0;
    char trid[8];
    char subject[32];
    bool read = false;
    ReadPush(static_cast<const uint8_t*>(w.push.data()), w.push.size(), pushCounter, total,
             [&](const char* t, const char* s) -> std::optional<int32_t> {
                 std::memcpy(trid, t, sizeof trid);
                 std::memcpy(subject, s, sizeof subject);
                 read = true;
                 return std::nullopt;
             },
             PushOut{}, nullptr);
    if (!read)
        return 0;
    for (Subscription& s : w.subs) {
        if (!s.sending || s.comId != 0 || !SameInstrument(s, trid, subject))
            continue;
        s.comId = id;
        s.comPid = from;
        return s.id;
    }
    return 0;
}

// Notices that name nothing the window holds: said at most once a second.
void Stray(Window* w, kivo::HWND hwnd, const char* what, uint32_t number, pid_t from)
{
    if (w && !w->strayLog.hasExpired())
        return;
    qCWarning(lcHXClient) << what << number << "for window" << hwnd << "from process" << from
                          << "is of nothing the window holds: dropped";
    if (w)
        w->strayLog.setRemainingTime(1000);
}

// The subclass of every window the library serves: a reply's serial and a
// push's subscription id (low word) are translated into the window's own as
// the notices enter; those of nothing the window holds go no further.
kivo::LRESULT Renumber(kivo::HWND hwnd, kivo::UINT msg, kivo::WPARAM wParam, kivo::LPARAM lParam, kivo::UINT_PTR,
                       kivo::DWORD_PTR)
{
    if (msg == kivo::WM_NCDESTROY) {
        Forget(hwnd);
        return 0;
    }
    if (msg != WM_RP_DATA && msg != WM_PB_DATA)
        return kivo::DefSubclassProc(hwnd, msg, wParam, lParam);
    // The library's own notices come from this process, in the window's numbers already.
    const pid_t from = kivo::GetMessageSender().pid;
    if (from == kivo::CurrentProcessId())
        return kivo::DefSubclassProc(hwnd, msg, wParam, lParam);
    const std::shared_ptr<Window> w = Find(hwnd);
    const int total = lParam < 0 ? -1 : lParam > INT32_MAX ? INT32_MAX : int(lParam);
    if (msg == WM_RP_DATA) {
        const int32_t serial = w ? WindowSerial(*w, from, int32_t(uint32_t(wParam)), total) : 0;
        if (serial > 0)
            return kivo::DefSubclassProc(hwnd, msg, kivo::WPARAM(uint32_t(serial)), lParam);
        Stray(w.get(), hwnd, "reply", uint32_t(wParam), from);
        return 0;
    }
    const uint16_t id = uint16_t(wParam & 0xFFFF);
    const int32_t own = w ? WindowSubId(*w, from, id, int((wParam >> 16) & 0xFFFF), total) : 0;
    if (own > 0)
        return kivo::DefSubclassProc(hwnd, msg, (wParam & ~kivo::WPARAM(0xFFFF)) | kivo::WPARAM(own), lParam);
    Stray(w.get(), hwnd, "push of subscription", id, from);
    return 0;
}

int32_t SendPacket(int code, int32_t hWnd, int32_t wServer, const char* trid, const char* key, const char* data,
                   int32_t len, int32_t clientValue)
{
    if (!OwnWindow(hWnd))
        return -1;
    const std::shared_ptr<Window> w = Obtain(hWnd);
    if (!w)
        return -1;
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
    hxcom::WirePacket head;
    hxcom::ParseHead(packet.data(), head);
    // The window's number is given before the send: a reply or push may come while it runs.
    int32_t own = 0;
    if (request) {
        own = NewSerial(*w);
        Request r;
        std::memcpy(r.tag, tag, 16);
        r.clientValue = clientValue;
        w->requests.emplace(own, r);
    } else if (code == CD_SEND_SB) {
        own = NewSubId(*w);
        if (own == 0) {
            qCWarning(lcHXClient) << "subscription of window" << hWnd << "refused: it holds 65,535";
            return -1;
        }
        Subscription s;
        s.id = own;
        std::memcpy(s.trid, head.trid, 8);
        std::memcpy(s.subject, head.subject, 32);
        s.clientValue = clientValue;
        w->subs.push_back(s);
    }
    kivo::LRESULT r = -1;
    kivo::HWND sentTo = 0;
    const bool sent = SendCopy(*w, code, packet.data(), packet.size(), &r, &sentTo);
    const int32_t answer = sent ? static_cast<int32_t>(r) : -1;
    const pid_t comPid = !sent ? 0 : sentTo == w->com ? w->comPid : kivo::GetWindowProcessId(sentTo);
    int32_t result = answer;
    if (request) {
        const auto it = w->requests.find(own);
        if (it != w->requests.end()) {
            Request& q = it->second;
            if (answer <= 0 || q.taken) {
                // Refused, or its reply was read while it was sent: nothing more comes.
                EraseRequest(*w, it);
            } else {
                if (q.comSerial != 0)
                    w->byComSerial.erase({q.comPid, q.comSerial});
                q.sending = false;
                q.com = sentTo;
                q.comPid = comPid;
                q.comSerial = answer;
                w->byComSerial[{comPid, answer}] = own;
                w->requestOrder.push_back(own);
                while (w->requestOrder.size() > kMaxPendingSerials) {
                    const auto oldest = w->requests.find(w->requestOrder.front());
                    if (oldest != w->requests.end())
                        EraseRequest(*w, oldest);
                    w->requestOrder.pop_front();
                }
            }
        }
        result = answer > 0 ? own : answer;
    } else if (code == CD_SEND_SB) {
        std::vector<int32_t> ended;
        const auto it = std::find_if(w->subs.begin(), w->subs.end(), [&](const Subscription& s) { return s.id == own; });
        if (answer <= 0) {
            if (it != w->subs.end())
                w->subs.erase(it);
        } else if (it != w->subs.end()) {
            it->sending = false;
            it->com = sentTo;
            it->comPid = comPid;
            it->comId = uint16_t(answer & 0xFFFF);
            // The same instrument held from a process that has ended: no push of it comes any more.
            ended = TakeEnded(*w, [&](const Subscription& s) {
                return s.id != own && !s.sending && SameInstrument(s, head.trid, head.subject);
            });
        }
        result = answer > 0 ? own : answer;
        TellEnded(*w, ended);
    } else if (code == CD_SEND_SBC && sent) {
        int32_t cancelled = 0;
        std::erase_if(w->subs, [&](const Subscription& s) {
            if (s.sending || !SameInstrument(s, head.trid, head.subject))
                return false;
            cancelled = s.id;
            return true;
        });
        if (answer > 0 && cancelled == 0)
            qCWarning(lcHXClient) << "cancelled a subscription window" << hWnd << "held no record of";
        result = answer > 0 ? (cancelled > 0 ? cancelled : -1) : answer;
    }
    // The process it went to was left meanwhile (a handler found a new one, or
    // saw it end while this send waited, leaving none known): what went there is lost.
    if (sent && sentTo != w->com && (w->com != 0 || !kivo::IsWindow(sentTo)))
        FailLost(*w, w->com);
    return result;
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
    if (!w)
        return false;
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
    EndRegistration(*w);
    return ok;
}

bool ServerClose(int32_t hWnd)
{
    if (!OwnWindow(hWnd))
        return false;
    const std::shared_ptr<Window> w = Obtain(hWnd);
    if (!w)
        return false;
    const kivo::HWND com = ComFor(*w);
    kivo::LRESULT r = 0;
    bool ok = com && Send(com, WM_CLIENT_SHMEM, kivo::WPARAM(hWnd), kShMemCloseExit, &r);
    if (com && !ok)
        if (const kivo::HWND again = ComAfterFailure(*w, com))
            ok = Send(again, WM_CLIENT_SHMEM, kivo::WPARAM(hWnd), kShMemCloseExit, &r);
    // Its subscriptions are told that they ended when the process has.
    EndRegistration(*w);
    return ok;
}

int32_t Login(int32_t hWnd, int32_t nServer, const char* lpGroupID, const char* lpUserID, const char* lpPasswd,
              const char* lpPublicKey, const char* lpLoginType)
{
    constexpr int32_t kNotHandedOver = 1;
    if (!OwnWindow(hWnd))
        return kNotHandedOver;
    const std::shared_ptr<Window> w = Obtain(hWnd);
    if (!w)
        return kNotHandedOver;
    const kivo::HWND com = ComFor(*w);
    if (!com)
        return kNotHandedOver;
    // Registered first, so that no state of the servers it logs in to is missed.
    if (!EnsureRegistered(*w, com, kShMemOpenServer))
        return kNotHandedOver;
    unsigned char record[kLoginSize];
    BuildLoginRecord(record, lpGroupID, lpUserID, lpPasswd, lpPublicKey, lpLoginType);
    kivo::LRESULT r = -1;
    kivo::HWND sentTo = 0;
    const bool sent = SendCopy(*w, CD_LOGIN, record, sizeof record, &r, &sentTo);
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
    static const char kNoTag[16] = {};
    ReplyOut out{wServer, lpTrID, lpKeyData, lpData, iClientUse, iRecvState, lpRecvMsg};
    const std::shared_ptr<Window> w = Find(hWnd);
    Request* r = nullptr;
    if (w) {
        const auto it = w->requests.find(wSerialNo);
        if (it != w->requests.end())
            r = &it->second;
    }
    ReadError error = ReadError::OtherRequest;
    int result;
    if (!r || r->taken) {
        result = ReadReply(nullptr, 0, nTotalLen, kNoTag, 0, out, nullptr);
    } else {
        const auto* map = w->reply.isOpen() ? static_cast<const uint8_t*>(w->reply.data()) : nullptr;
        result = ReadReply(map, w->reply.size(), nTotalLen, r->tag, r->clientValue, out, &error);
        if (!r->sending)
            ForgetRequest(*w, wSerialNo);
        else if (result >= 0)
            r->taken = true;  // a reply that overtook the answer to its own send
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
        const auto* map = PushMapOpen(*w) ? static_cast<const uint8_t*>(w->push.data()) : nullptr;
        auto lookup = [&](const char* trid, const char* subject) -> std::optional<int32_t> {
            for (const Subscription& s : w->subs)
                if (SameInstrument(s, trid, subject))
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
