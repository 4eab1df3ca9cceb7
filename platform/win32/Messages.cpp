#include "platform/win32/Messages.h"

#include "platform/win32/Processes.h"
#include "platform/win32/RuntimeDir.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcMessages, "kivo.messages")

namespace kivo {

// A subclass procedure running: which window, and how many procedures lie below it.
struct SubclassFrame {
    HWND window;
    size_t below;
};
thread_local std::vector<SubclassFrame> tSubclassFrames;

struct MessageWindowAccess {
    static LRESULT Call(MessageWindow* w, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (w->subclasses_.empty())
            return w->windowProc(msg, wParam, lParam);
        return CallFrom(w, w->subclasses_.size(), msg, wParam, lParam);
    }

    // The procedure below `above` of them, or the window's own.
    static LRESULT CallFrom(MessageWindow* w, size_t above, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (w->destroying_)
            return 0;
        above = std::min(above, w->subclasses_.size());
        if (above == 0)
            return w->windowProc(msg, wParam, lParam);
        const MessageWindow::Subclass s = w->subclasses_[above - 1];
        tSubclassFrames.push_back({w->handle_, above - 1});
        struct Pop {
            ~Pop() { tSubclassFrames.pop_back(); }
        } pop;
        return s.proc(w->handle_, msg, wParam, lParam, s.id, s.data);
    }

    static std::vector<MessageWindow::Subclass>& Subclasses(MessageWindow* w) { return w->subclasses_; }
};

namespace {

using Clock = std::chrono::steady_clock;

// One frame on a connection: this header, then `size` bytes of copy-data.
constexpr quint32 kFrameMagic = 0x4753'4d4b;  // "KMSG"
enum FrameKind : quint32 { kFrameSend = 1, kFramePost = 2, kFrameReply = 3, kFrameBatch = 4 };
// On a copy-data send: the sender's library vouches that wParam is a live window
// of its own. A receiver that has once found the window to be the peer's then
// takes it without looking at its record again.
constexpr quint32 kFrameSenderWindow = 0x100;
enum ReplyStatus : quint32 { kReplyOk = 0, kReplyNoWindow = 1, kReplyExpired = 2 };

struct FrameHeader {
    quint32 magic;
    quint32 kind;
    quint64 id;
    qint32 hwnd;
    quint32 msg;
    quint64 wParam;
    qint64 lParam;  // the result in a reply
    quint64 dwData;
    quint32 size;
    quint32 status;  // a reply's status; a send's deadline (DeadlineStamp, 0: none)
};
static_assert(sizeof(FrameHeader) == 56);

// One message of a burst, as it travels.
struct BatchItem {
    quint32 msg;
    quint32 zero;
    quint64 wParam;
    qint64 lParam;
};
static_assert(sizeof(BatchItem) == 24);

// Posted messages a thread may hold before further ones are dropped.
constexpr size_t kMaxPosted = 100000;
// Bound of a reply write to a sender that does not read.
constexpr int kWriteTimeoutMs = 5000;
// A post waits only briefly for room: a receiver whose socket is full is hung
// with thousands of messages unread, where a full queue refuses posts at once.
constexpr int kPostWriteTimeoutMs = 100;

std::atomic<int> gDefaultTimeout{kDefaultSendTimeoutMs};
thread_local SendFailure tLastFailure = SendFailure::None;

bool Fail(SendFailure why)
{
    tLastFailure = why;
    return false;
}

int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : int(std::min<long long>(left, 1 << 30));
}

pid_t ThreadId() { return pid_t(::gettid()); }

// The machine's monotonic clock in milliseconds, cut to 32 bits: the same for
// every process, so a receiver can tell whether a sender's deadline has passed.
quint32 MonotonicMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return quint32(quint64(ts.tv_sec) * 1000u + quint64(ts.tv_nsec) / 1000000u);
}

// A send's deadline as it travels; never 0, which means none.
quint32 DeadlineStamp(Clock::time_point deadline)
{
    const quint32 stamp = MonotonicMs() + quint32(RemainingMs(deadline));
    return stamp == 0 ? 1 : stamp;
}

// The sender of a frame with this deadline has given up waiting.
bool Expired(quint32 stamp)
{
    return stamp != 0 && qint32(MonotonicMs() - stamp) > 0;
}

pid_t SelfPid() { return CurrentProcessId(); }

// --- runtime folders -------------------------------------------------------

struct Folders {
    QByteArray windows;  // one record per live window, named by its handle
    QByteArray bus;      // one listening socket per thread that owns windows
};

bool EnsureSubdir(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == CurrentUserId() &&
           (st.st_mode & 0077) == 0;
}

// The folders under the user's runtime folder; recomputed when XDG_RUNTIME_DIR changes.
bool CurrentFolders(Folders& out)
{
    static std::mutex mu;
    static QByteArray key;
    static bool have = false;
    static Folders cached;
    const char* env = std::getenv("XDG_RUNTIME_DIR");
    const QByteArray now = env ? QByteArray(env) : QByteArray("\n");
    std::lock_guard lock(mu);
    if (have && now == key) {
        out = cached;
        return true;
    }
    QString error;
    const QString dir = UserRuntimeDir(&error);
    if (dir.isEmpty()) {
        qCWarning(lcMessages, "no private runtime folder: %s", qPrintable(error));
        return false;
    }
    const QByteArray base = QFile::encodeName(dir);
    Folders f{base + "/wnd", base + "/bus"};
    if (!EnsureSubdir(f.windows) || !EnsureSubdir(f.bus)) {
        qCWarning(lcMessages, "cannot prepare the message folders below %s", base.constData());
        return false;
    }
    cached = f;
    key = now;
    have = true;
    out = f;
    return true;
}

QByteArray SocketPath(const Folders& f, pid_t pid, pid_t tid)
{
    return f.bus + '/' + QByteArray::number(pid) + '.' + QByteArray::number(tid) + ".sock";
}

bool FillAddress(sockaddr_un& addr, const QByteArray& path)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// --- window records ----------------------------------------------------------

struct WindowRecord {
    pid_t pid = 0;
    pid_t tid = 0;
    bool topLevel = false;
    QString className;
    QString title;
};

QByteArray EncodeRecord(pid_t pid, pid_t tid, bool topLevel, const QString& cls, const QString& title)
{
    const QByteArray c = cls.toUtf8();
    const QByteArray t = title.toUtf8();
    QByteArray out = "KIVOWND1 " + QByteArray::number(pid) + ' ' + QByteArray::number(tid) + ' ' +
                     (topLevel ? "1" : "0") + ' ' + QByteArray::number(c.size()) + ' ' +
                     QByteArray::number(t.size()) + '\n';
    return out + c + t;
}

bool DecodeRecord(const QByteArray& bytes, WindowRecord& out)
{
    const qsizetype nl = bytes.indexOf('\n');
    if (nl < 0 || nl > 200)
        return false;
    const QList<QByteArray> parts = bytes.left(nl).split(' ');
    if (parts.size() != 6 || parts[0] != "KIVOWND1")
        return false;
    bool ok[5] = {};
    const qlonglong pid = parts[1].toLongLong(&ok[0]);
    const qlonglong tid = parts[2].toLongLong(&ok[1]);
    const int top = parts[3].toInt(&ok[2]);
    const qlonglong cl = parts[4].toLongLong(&ok[3]);
    const qlonglong tl = parts[5].toLongLong(&ok[4]);
    for (bool b : ok)
        if (!b)
            return false;
    if (pid <= 0 || tid <= 0 || cl < 0 || tl < 0 || cl > bytes.size() || tl > bytes.size() ||
        nl + 1 + cl + tl != bytes.size())
        return false;
    out.pid = pid_t(pid);
    out.tid = pid_t(tid);
    out.topLevel = top == 1;
    out.className = QString::fromUtf8(bytes.constData() + nl + 1, cl);
    out.title = QString::fromUtf8(bytes.constData() + nl + 1 + cl, tl);
    return true;
}

// Removes path when it still names the file open on fd (another process may have
// put a new record there meanwhile).
void UnlinkIfSame(const QByteArray& path, int fd)
{
    struct stat a {}, b {};
    if (::fstat(fd, &a) == 0 && ::lstat(path.constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        ::unlink(path.constData());
}

// Reads the record at path. A record whose owner died (its lock is free) is removed.
// With keepFd, a live record's descriptor is handed over instead of closed.
bool ReadLiveRecord(const QByteArray& path, WindowRecord& out, int* keepFd = nullptr)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool ok = false;
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        // Nobody holds it: its owner is gone.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            UnlinkIfSame(path, fd);
    } else if (errno == EWOULDBLOCK) {
        char buf[4096];
        const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
        ok = n > 0 && DecodeRecord(QByteArray(buf, n), out);
    }
    if (ok && keepFd)
        *keepFd = fd;
    else
        ::close(fd);
    return ok;
}

// A record read before still stands for the same live window while it is linked:
// a window's record is unlinked when it is destroyed, and a handle used again
// gets a new file.
bool RecordStillLinked(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

QByteArray RecordPath(const Folders& f, HWND h) { return f.windows + '/' + QByteArray::number(h); }

// --- per-thread message state -----------------------------------------------

// Windows a connection's process was found to own: the record of each, kept open.
// A few per program: descriptors are not spent on programs with many windows.
constexpr size_t kMaxVerifiedWindows = 16;

struct Conn {
    int fd = -1;
    QByteArray in;
    qsizetype pos = 0;
    pid_t pid = 0;
    uid_t uid = 0;
    std::unordered_map<HWND, int> verified;
    QSocketNotifier* notifier = nullptr;  // owned by the thread's pump

    void forgetVerified()
    {
        for (const auto& [h, recordFd] : verified)
            ::close(recordFd);
        verified.clear();
    }
    ~Conn() { forgetVerified(); }
};

struct Out {
    int fd = -1;
    QByteArray in;
    qsizetype pos = 0;
    std::pair<pid_t, pid_t> target;
    bool cached = false;         // the thread's connection to target (else one send's own)
    bool writing = false;        // a frame is half written on it
    int inUse = 0;               // sends on it that have not returned
    int readBoundMs = 0;         // its receive time-out (0: none set)
    std::chrono::steady_clock::time_point lastUse;  // for dropping the least recently used
};
using OutPtr = std::shared_ptr<Out>;

// Outgoing connections a thread keeps for its next sends; beyond this the least
// recently used goes. Connections whose peer hung up are closed when the thread
// next opens one, and at least once a second while it sends.
constexpr size_t kMaxOuts = 64;
constexpr auto kPruneEvery = std::chrono::seconds(1);

struct Incoming {
    quint64 connId = 0;  // 0: not waited for by another thread
    quint64 callId = 0;
    bool replied = false;
    MessageSender sender;
};

struct Posted {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    MessageSender sender;
};

using Target = std::pair<pid_t, pid_t>;  // process, thread

class ThreadState;

struct LocalWindow {
    MessageWindow* window;
    ThreadState* owner;
    pid_t tid;
};

std::mutex& WindowsMutex()
{
    static std::mutex mu;
    return mu;
}
std::unordered_map<HWND, LocalWindow>& LocalWindows()
{
    static auto* windows = new std::unordered_map<HWND, LocalWindow>;  // outlives thread exits
    return *windows;
}

// A window of this process (of any of its threads).
bool IsOwnWindow(HWND h)
{
    if (h == 0)
        return false;
    std::lock_guard lock(WindowsMutex());
    return LocalWindows().count(h) != 0;
}

// Takes one complete frame from the front of a read buffer. -1 = malformed.
int TakeFrame(QByteArray& in, qsizetype& pos, FrameHeader& h, QByteArray& payload)
{
    if (in.size() - pos < qsizetype(sizeof h))
        return 0;
    std::memcpy(&h, in.constData() + pos, sizeof h);
    if (h.magic != kFrameMagic || h.size > kMaxCopyDataBytes)
        return -1;
    if (in.size() - pos < qsizetype(sizeof h) + qsizetype(h.size))
        return 0;
    payload = QByteArray(in.constData() + pos + sizeof h, h.size);
    pos += qsizetype(sizeof h) + h.size;
    if (pos == in.size()) {
        in.resize(0);
        pos = 0;
    } else if (pos > 65536 && pos * 2 > in.size()) {
        in.remove(0, pos);
        pos = 0;
    }
    return 1;
}

// Reads what is there; with wait, the first read waits as the socket does (its
// receive time-out ends it with nothing read). False on end of stream or error.
bool ReadAvailable(int fd, QByteArray& in, bool wait = false)
{
    constexpr size_t kChunk = 65536;
    // One buffer per thread: neither a large stack frame nor an allocation per read.
    thread_local std::unique_ptr<char[]> buf(new char[kChunk]);
    for (;;) {
        const ssize_t n = ::recv(fd, buf.get(), kChunk, wait ? 0 : MSG_DONTWAIT);
        wait = false;
        if (n > 0) {
            in.append(buf.get(), qsizetype(n));
            // A short read drained the socket; more data makes it readable again.
            if (size_t(n) < kChunk ||
                in.size() > qsizetype(kMaxCopyDataBytes) + 2 * qsizetype(sizeof(FrameHeader)) + qsizetype(kChunk))
                return true;
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

// Writes the header and the payload as one stream of bytes, waiting for room
// until the deadline.
bool WriteFrame(int fd, const FrameHeader& h, const void* payload, Clock::time_point deadline, int alsoFd = -1,
                const std::function<void()>& serve = {})
{
    iovec iov[2] = {{const_cast<FrameHeader*>(&h), sizeof h}, {const_cast<void*>(payload), payload ? h.size : 0}};
    int first = 0;
    const int count = iov[1].iov_len > 0 ? 2 : 1;
    while (first < count) {
        msghdr m{};
        m.msg_iov = iov + first;
        m.msg_iovlen = size_t(count - first);
        const ssize_t n = ::sendmsg(fd, &m, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            size_t done = size_t(n);
            while (first < count && done >= iov[first].iov_len) {
                done -= iov[first].iov_len;
                ++first;
            }
            if (first < count) {
                iov[first].iov_base = static_cast<char*>(iov[first].iov_base) + done;
                iov[first].iov_len -= done;
            }
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            const int left = RemainingMs(deadline);
            if (left == 0)
                return false;
            pollfd p[2] = {{fd, POLLOUT, 0}, {alsoFd, POLLIN, 0}};
            const int nfds = alsoFd >= 0 && serve ? 2 : 1;
            if (::poll(p, nfds_t(nfds), left) > 0 && nfds == 2 && p[1].revents)
                serve();
            continue;
        }
        return false;
    }
    return true;
}

bool PeerIsUs(int fd, pid_t* pid, uid_t* uid)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    if (pid)
        *pid = cred.pid;
    if (uid)
        *uid = cred.uid;
    return cred.uid == CurrentUserId();
}

void ReleaseMainThreadPump();

class ThreadState {
public:
    ThreadState() : tid_(ThreadId()) {}
    ~ThreadState()
    {
        releasePump();
        for (auto& [id, c] : conns_)
            ::close(c->fd);
        for (auto& [t, o] : outs_)
            ::close(o->fd);
        closeListener();
        if (epfd_ >= 0)
            ::close(epfd_);
        if (reserveFd_ >= 0)
            ::close(reserveFd_);
    }

    pid_t tid() const { return tid_; }

    // The listening socket of this thread, in the current bus folder.
    bool ensureListener(const Folders& f)
    {
        if (listenFd_ >= 0 && listenBus_ == f.bus) {
            ensurePump();
            return true;
        }
        closeListener();
        if (epfd_ < 0) {
            epfd_ = ::epoll_create1(EPOLL_CLOEXEC);
            if (epfd_ < 0)
                return false;
        }
        if (reserveFd_ < 0)
            reserveFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        PruneDeadSockets(f.bus);
        const QByteArray path = SocketPath(f, SelfPid(), tid_);
        sockaddr_un addr{};
        if (!FillAddress(addr, path)) {
            qCWarning(lcMessages, "socket path too long: %s", path.constData());
            return false;
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return false;
        ::unlink(path.constData());  // left by an ended thread of an earlier process with our ids
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::chmod(path.constData(), 0600) != 0 ||
            ::listen(fd, 128) != 0) {
            qCWarning(lcMessages, "cannot listen on %s: %s", path.constData(), std::strerror(errno));
            ::close(fd);
            ::unlink(path.constData());
            return false;
        }
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = 0;
        ::epoll_ctl(epfd_, EPOLL_CTL_ADD, fd, &ev);
        listenFd_ = fd;
        listenPath_ = path;
        listenBus_ = f.bus;
        ensurePump();
        return true;
    }

    // --- sending --------------------------------------------------------------

    // *written: the message left (a failure before that means it never arrived).
    // batch: a burst's items (msg, wParam and lParam are then unused).
    bool send(const Target& target, HWND h, UINT msg, WPARAM wParam, LPARAM lParam, const COPYDATASTRUCT* cds,
              Clock::time_point deadline, LRESULT* result, bool* written = nullptr, const QByteArray* batch = nullptr)
    {
        if (written)
            *written = false;
        Folders f;
        if (!CurrentFolders(f))
            return Fail(SendFailure::Unavailable);
        const quint64 id = nextCallId_++;
        FrameHeader hdr{kFrameMagic, kFrameSend, id, h, msg, quint64(wParam), qint64(lParam), 0, 0, DeadlineStamp(deadline)};
        const void* payload = nullptr;
        if (cds) {
            hdr.dwData = quint64(cds->dwData);
            hdr.size = cds->cbData;
            hdr.lParam = 0;
            payload = cds->lpData;
            if (IsOwnWindow(HWND(wParam)))
                hdr.kind |= kFrameSenderWindow;
        } else if (batch) {
            hdr.kind = kFrameBatch;
            hdr.msg = 0;
            hdr.wParam = 0;
            hdr.lParam = 0;
            hdr.size = quint32(batch->size());
            payload = batch->constData();
        }
        bool fresh = false;
        OutPtr o;
        for (int attempt = 0;; ++attempt) {
            o = connect(f, target, deadline, &fresh);
            if (!o)
                return false;  // failure set by connect
            // While the receiver has no room for the frame, what is sent to us is
            // served, as while we wait for the answer: two threads sending large
            // data to each other at once would otherwise both wait to the end.
            o->writing = true;
            ++o->inUse;
            ++waitDepth_;
            const bool wrote = WriteFrame(o->fd, hdr, payload, deadline, epfd_, [this] { serviceIncoming(); });
            --waitDepth_;
            --o->inUse;
            o->writing = false;
            if (wrote)
                break;
            closeOut(*o);
            if (fresh || attempt > 0 || RemainingMs(deadline) == 0)
                return Fail(RemainingMs(deadline) == 0 ? SendFailure::TimedOut : SendFailure::Gone);
            // A cached connection whose peer has gone: try once more with a new one.
        }
        if (written)
            *written = true;
        awaited_.insert(id);
        ++waitDepth_;
        ++o->inUse;
        const bool ok = awaitReply(*o, id, deadline, result);
        --o->inUse;
        if (!o->cached)
            closeOut(*o);
        --waitDepth_;
        awaited_.erase(id);
        replies_.erase(id);
        if (waitDepth_ == 0 && !posted_.empty())
            scheduleDrain();
        return ok;
    }

    bool post(const Target& target, HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        Folders f;
        if (!CurrentFolders(f))
            return Fail(SendFailure::Unavailable);
        const auto deadline = Clock::now() + std::chrono::milliseconds(kPostWriteTimeoutMs);
        const FrameHeader hdr{kFrameMagic, kFramePost, 0, h, msg, quint64(wParam), qint64(lParam), 0, 0, 0};
        for (int attempt = 0; attempt < 2; ++attempt) {
            bool fresh = false;
            const OutPtr o = connect(f, target, deadline, &fresh);
            if (!o)
                return false;
            if (WriteFrame(o->fd, hdr, nullptr, deadline)) {
                if (!o->cached)
                    closeOut(*o);  // the frame is read even after the end
                return true;
            }
            closeOut(*o);
            if (RemainingMs(deadline) == 0)
                return Fail(SendFailure::TimedOut);
            if (fresh)
                break;
            // A cached connection whose peer has gone: try once more with a new one.
        }
        return Fail(SendFailure::Gone);
    }

    void postLocal(const Posted& p)
    {
        queuePosted(p);
        if (waitDepth_ == 0)
            scheduleDrain();
    }

    // --- receiving ------------------------------------------------------------

    Incoming* current() { return stack_.empty() ? nullptr : stack_.back(); }

    bool reply(LRESULT result)
    {
        Incoming* in = current();
        if (!in || in->connId == 0 || in->replied)
            return false;
        in->replied = true;
        writeReply(in->connId, in->callId, kReplyOk, result);
        return true;
    }

    // A window of this thread, or null.
    MessageWindow* windowOfThisThread(HWND h) { return ownWindow(h); }

    LRESULT callDirect(MessageWindow* w, UINT msg, WPARAM wParam, LPARAM lParam, const MessageSender& sender)
    {
        Incoming in;
        in.sender = sender;
        stack_.push_back(&in);
        const LRESULT r = MessageWindowAccess::Call(w, msg, wParam, lParam);
        stack_.pop_back();
        return r;
    }

    // Handles what arrived on the listening socket and the accepted connections.
    void serviceIncoming()
    {
        if (epfd_ < 0)
            return;
        epoll_event evs[32];
        const int n = ::epoll_wait(epfd_, evs, 32, 0);
        for (int i = 0; i < n; ++i) {
            const quint64 id = evs[i].data.u64;
            if (id == 0)
                acceptAll();
            else
                readConn(id);
        }
    }

    void drainPosted()
    {
        while (waitDepth_ == 0 && !posted_.empty()) {
            const Posted p = posted_.front();
            posted_.pop_front();
            MessageWindow* w = ownWindow(p.hwnd);
            if (!w)
                continue;
            callDirect(w, p.msg, p.wParam, p.lParam, p.sender);
        }
    }

    void releasePump()
    {
        delete pump_;
        pump_ = nullptr;
        listenNotifier_ = nullptr;
        spareNotifiers_.clear();
        for (auto& [id, c] : conns_)
            c->notifier = nullptr;
    }

private:
    static void PruneDeadSockets(const QByteArray& bus)
    {
        DIR* d = ::opendir(bus.constData());
        if (!d)
            return;
        while (dirent* e = ::readdir(d)) {
            const QByteArray name(e->d_name);
            if (!name.endsWith(".sock"))
                continue;
            bool ok = false;
            const qlonglong pid = name.left(name.indexOf('.')).toLongLong(&ok);
            if (ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                ::unlinkat(::dirfd(d), e->d_name, 0);
        }
        ::closedir(d);
    }

    // The event loop watches the listener and each connection itself: a message
    // is read on the loop's own wake-up, with no second wait on the epoll set
    // (which serves only the waits inside a send).
    void ensurePump()
    {
        if (!QAbstractEventDispatcher::instance() || epfd_ < 0)
            return;
        if (!pump_) {
            pump_ = new QObject;
            for (auto& [id, c] : conns_)
                watchConn(id, *c);
            if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() == QThread::currentThread())
                qAddPostRoutine(&ReleaseMainThreadPump);
        }
        if (!listenNotifier_ && listenFd_ >= 0) {
            listenNotifier_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, pump_);
            // Enabled already; said here, while descriptors are to be had, so that a
            // checked build's first look at the type is not made out of descriptors.
            listenNotifier_->setEnabled(true);
            QObject::connect(listenNotifier_, &QSocketNotifier::activated, pump_, [this] {
                acceptAll();
                drainPosted();
            });
        }
    }

    // A closed connection's notifier is kept for the next one: none is deleted
    // while the loop may still be dispatching it.
    void watchConn(quint64 id, Conn& c)
    {
        if (!pump_)
            return;
        if (spareNotifiers_.empty()) {
            c.notifier = new QSocketNotifier(c.fd, QSocketNotifier::Read, pump_);
        } else {
            c.notifier = spareNotifiers_.back();
            spareNotifiers_.pop_back();
            c.notifier->setSocket(c.fd);
            c.notifier->setEnabled(true);
        }
        QObject::connect(c.notifier, &QSocketNotifier::activated, pump_, [this, id] {
            readConn(id);
            drainPosted();
        });
    }

    // Stops watching before the descriptor closes.
    void Unwatch(QSocketNotifier*& n)
    {
        if (!n)
            return;
        n->setEnabled(false);
        QObject::disconnect(n, nullptr, nullptr, nullptr);
        spareNotifiers_.push_back(n);
        n = nullptr;
    }

    void scheduleDrain()
    {
        if (!pump_ || drainScheduled_)
            return;
        drainScheduled_ = true;
        QMetaObject::invokeMethod(
            pump_,
            [this] {
                drainScheduled_ = false;
                drainPosted();
            },
            Qt::QueuedConnection);
    }

    void queuePosted(const Posted& p)
    {
        if (posted_.size() >= kMaxPosted) {
            qCWarning(lcMessages, "posted message %u to %d dropped: the queue is full", p.msg, p.hwnd);
            return;
        }
        posted_.push_back(p);
    }

    void closeListener()
    {
        if (listenFd_ < 0)
            return;
        Unwatch(listenNotifier_);
        ::close(listenFd_);  // also leaves the epoll set
        ::unlink(listenPath_.constData());
        listenFd_ = -1;
        listenPath_.clear();
        listenBus_.clear();
    }

    // The connection to target: the cached one, or a new one (cached, unless the
    // cached one has a frame half written on it: a send made while that frame
    // waits for room takes a connection of its own, closed after it).
    OutPtr connect(const Folders& f, const Target& target, Clock::time_point deadline, bool* fresh)
    {
        const auto now = Clock::now();
        if (now >= nextPrune_)
            pruneOuts(now);
        auto it = outs_.find(target);
        const bool temporary = it != outs_.end() && it->second->writing;
        if (it != outs_.end() && !temporary) {
            *fresh = false;
            it->second->lastUse = now;
            return it->second;
        }
        *fresh = true;
        if (!temporary)
            pruneOuts(now);
        sockaddr_un addr{};
        if (!FillAddress(addr, SocketPath(f, target.first, target.second))) {
            Fail(SendFailure::Unavailable);
            return nullptr;
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            qCWarning(lcMessages, "no socket for a message to %d.%d: %s", target.first, target.second,
                      std::strerror(errno));
            Fail(SendFailure::Unavailable);
            return nullptr;
        }
        for (;;) {
            if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
                break;
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN && RemainingMs(deadline) > 0) {
                // The receiver's backlog is full: it is busy, not gone.
                ::poll(nullptr, 0, 2);
                continue;
            }
            ::close(fd);
            Fail(errno == EAGAIN ? SendFailure::TimedOut : SendFailure::Gone);
            return nullptr;
        }
        pid_t pid = 0;
        if (!PeerIsUs(fd, &pid, nullptr) || pid != target.first) {
            qCWarning(lcMessages, "message socket of %d.%d is held by a foreign process", target.first, target.second);
            ::close(fd);
            Fail(SendFailure::Refused);
            return nullptr;
        }
        // Blocking from now on, for a thread without windows to wait for the answer
        // in the read itself; every other read and write on it is MSG_DONTWAIT.
        if (::fcntl(fd, F_SETFL, 0) != 0) {
            ::close(fd);
            Fail(SendFailure::Unavailable);
            return nullptr;
        }
        auto o = std::make_shared<Out>();
        o->fd = fd;
        o->target = target;
        o->lastUse = now;
        o->cached = !temporary;
        if (o->cached)
            outs_[target] = o;
        return o;
    }

    // Closes the connections whose peer has hung up (a program or thread that
    // ended, never to be sent to again) and, above the bound, the least recently
    // used ones that no send waits on.
    void pruneOuts(Clock::time_point now)
    {
        nextPrune_ = now + kPruneEvery;
        std::vector<OutPtr> gone;
        for (auto& [target, o] : outs_) {
            if (o->inUse > 0 || o->writing)
                continue;
            pollfd p{o->fd, POLLRDHUP, 0};
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)))
                gone.push_back(o);
        }
        for (const OutPtr& o : gone)
            closeOut(*o);
        while (outs_.size() >= kMaxOuts) {
            OutPtr oldest;
            for (auto& [target, o] : outs_)
                if (o->inUse == 0 && !o->writing && (!oldest || o->lastUse < oldest->lastUse))
                    oldest = o;
            if (!oldest)
                break;
            closeOut(*oldest);
        }
    }

    void closeOut(Out& o)
    {
        if (o.fd >= 0)
            ::close(o.fd);
        o.fd = -1;
        if (!o.cached)
            return;
        o.cached = false;
        auto it = outs_.find(o.target);
        if (it != outs_.end() && it->second.get() == &o)
            outs_.erase(it);
    }

    bool awaitReply(Out& o, quint64 id, Clock::time_point deadline, LRESULT* result)
    {
        for (;;) {
            if (auto r = replies_.find(id); r != replies_.end()) {
                if (r->second.first == kReplyExpired)
                    return Fail(SendFailure::TimedOut);
                if (r->second.first != kReplyOk)
                    return Fail(SendFailure::NoWindow);
                if (result)
                    *result = r->second.second;
                tLastFailure = SendFailure::None;
                return true;
            }
            if (o.fd < 0)
                return Fail(SendFailure::Gone);
            const int left = RemainingMs(deadline);
            if (left == 0)
                return Fail(SendFailure::TimedOut);
            if (epfd_ < 0) {
                // Nothing of this thread's to serve meanwhile: no poll before the read.
                if (!boundRead(o, left))
                    return Fail(SendFailure::Gone);
                readReplies(o, true);
                continue;
            }
            pollfd fds[2] = {{o.fd, POLLIN, 0}, {epfd_, POLLIN, 0}};
            const int nfds = epfd_ >= 0 ? 2 : 1;
            const int n = ::poll(fds, nfds, left);
            if (n < 0 && errno != EINTR)
                return Fail(SendFailure::Gone);
            if (n <= 0)
                continue;
            if (fds[0].revents)
                readReplies(o);
            if (nfds == 2 && fds[1].revents)
                serviceIncoming();
        }
    }

    // A waiting read on o ends by leftMs: the receive time-out is set again only
    // when it is off by more than a little (a send's bound is mostly the same).
    static bool boundRead(Out& o, int leftMs)
    {
        constexpr int kSlackMs = 10;
        if (o.readBoundMs != 0 && std::abs(o.readBoundMs - leftMs) <= kSlackMs)
            return true;
        const timeval tv{leftMs / 1000, (leftMs % 1000) * 1000};
        if (::setsockopt(o.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0)
            return false;
        o.readBoundMs = leftMs;
        return true;
    }

    void readReplies(Out& o, bool wait = false)
    {
        if (o.fd < 0)
            return;
        const bool open = ReadAvailable(o.fd, o.in, wait);
        FrameHeader h{};
        QByteArray payload;
        for (;;) {
            const int got = TakeFrame(o.in, o.pos, h, payload);
            if (got == 0)
                break;
            if (got < 0 || h.kind != kFrameReply || h.size != 0) {
                qCWarning(lcMessages, "malformed answer from %d.%d; connection closed", o.target.first,
                          o.target.second);
                closeOut(o);
                return;
            }
            if (awaited_.count(h.id))
                replies_[h.id] = {h.status, LRESULT(h.lParam)};
            // An answer nobody waits for any more (timed out) is dropped.
        }
        if (!open)
            closeOut(o);
    }

    void acceptAll()
    {
        for (;;) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno == EINTR)
                    continue;
                if ((errno == EMFILE || errno == ENFILE) && refuseOne())
                    continue;
                return;
            }
            pid_t pid = 0;
            uid_t uid = 0;
            if (!PeerIsUs(fd, &pid, &uid)) {
                qCWarning(lcMessages, "refused a message connection from process %d of user %u", pid, uid);
                ::close(fd);
                continue;
            }
            const quint64 id = nextConnId_++;
            auto c = std::make_unique<Conn>();
            c->fd = fd;
            c->pid = pid;
            c->uid = uid;
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = id;
            if (::epoll_ctl(epfd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
                ::close(fd);
                continue;
            }
            watchConn(id, *c);
            conns_[id] = std::move(c);
        }
    }

    // No descriptor left: the waiting connection is taken with the reserve and
    // closed at once, so the listener does not stay readable and spin the loop.
    bool refuseOne()
    {
        const int err = errno;
        if (reserveFd_ < 0)
            return false;
        ::close(reserveFd_);
        reserveFd_ = -1;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        reserveFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        qCWarning(lcMessages, "refused a message connection: %s", std::strerror(err));
        return fd >= 0;
    }

    void closeConn(quint64 id)
    {
        auto it = conns_.find(id);
        if (it == conns_.end())
            return;
        Unwatch(it->second->notifier);
        ::epoll_ctl(epfd_, EPOLL_CTL_DEL, it->second->fd, nullptr);
        ::close(it->second->fd);
        conns_.erase(it);
    }

    void readConn(quint64 id)
    {
        auto it = conns_.find(id);
        if (it == conns_.end())
            return;
        const bool open = ReadAvailable(it->second->fd, it->second->in);
        // Frames that arrived before the end still count: a program may post and exit.
        for (;;) {
            it = conns_.find(id);
            if (it == conns_.end())
                return;
            Conn& c = *it->second;
            FrameHeader h{};
            QByteArray payload;
            const int got = TakeFrame(c.in, c.pos, h, payload);
            if (got == 0)
                break;
            const bool attested = got > 0 && h.kind == (kFrameSend | kFrameSenderWindow) && h.msg == WM_COPYDATA;
            if (attested)
                h.kind = kFrameSend;
            const bool batch = got > 0 && h.kind == kFrameBatch;
            if (got < 0 || (h.kind != kFrameSend && h.kind != kFramePost && !batch) ||
                (h.size != 0 && !batch && (h.kind != kFrameSend || h.msg != WM_COPYDATA)) ||
                (h.kind == kFramePost && h.msg == WM_COPYDATA) ||
                (batch && (h.size == 0 || h.size % sizeof(BatchItem) != 0 ||
                           h.size / sizeof(BatchItem) > kMaxBatchMessages))) {
                qCWarning(lcMessages, "malformed message from process %d; connection closed", c.pid);
                closeConn(id);
                return;
            }
            MessageSender sender;
            sender.pid = c.pid;
            sender.uid = c.uid;
            if (h.kind == kFramePost) {
                queuePosted(Posted{h.hwnd, h.msg, WPARAM(h.wParam), LPARAM(h.lParam), sender});
                if (waitDepth_ == 0)
                    scheduleDrain();
                continue;
            }
            sender.sent = true;
            if (batch) {
                if (!dispatchBatch(id, h, payload, sender)) {
                    qCWarning(lcMessages, "malformed burst from process %d; connection closed", c.pid);
                    closeConn(id);
                    return;
                }
                continue;
            }
            dispatchSent(id, h, payload, sender, attested);
        }
        // A frame's tail still in the socket keeps it readable: the next round reads on.
        if (!open)
            closeConn(id);
    }

    void dispatchSent(quint64 connId, const FrameHeader& h, QByteArray& payload, MessageSender sender, bool attested);
    bool dispatchBatch(quint64 connId, const FrameHeader& h, const QByteArray& payload, const MessageSender& sender);

    void writeReply(quint64 connId, quint64 callId, quint32 status, LRESULT result)
    {
        auto it = conns_.find(connId);
        if (it == conns_.end())
            return;
        const FrameHeader hdr{kFrameMagic, kFrameReply, callId, 0, 0, 0, qint64(result), 0, 0, status};
        if (!WriteFrame(it->second->fd, hdr, nullptr, Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs)))
            closeConn(connId);
    }

    MessageWindow* ownWindow(HWND h)
    {
        std::lock_guard lock(WindowsMutex());
        auto it = LocalWindows().find(h);
        return it != LocalWindows().end() && it->second.owner == this ? it->second.window : nullptr;
    }

    pid_t tid_;
    int epfd_ = -1;
    int listenFd_ = -1;
    QByteArray listenPath_;
    QByteArray listenBus_;
    QObject* pump_ = nullptr;
    QSocketNotifier* listenNotifier_ = nullptr;
    std::vector<QSocketNotifier*> spareNotifiers_;  // owned by pump_
    bool drainScheduled_ = false;
    int waitDepth_ = 0;
    quint64 nextConnId_ = 1;
    quint64 nextCallId_ = 1;
    std::map<quint64, std::unique_ptr<Conn>> conns_;
    std::map<Target, OutPtr> outs_;
    Clock::time_point nextPrune_{};
    int reserveFd_ = -1;  // given up to accept and close a connection when no descriptor is left
    std::set<quint64> awaited_;
    std::unordered_map<quint64, std::pair<quint32, LRESULT>> replies_;
    std::deque<Posted> posted_;
    std::vector<Incoming*> stack_;
};

thread_local std::unique_ptr<ThreadState> tState;

ThreadState& Me()
{
    if (!tState)
        tState = std::make_unique<ThreadState>();
    return *tState;
}

void ReleaseMainThreadPump()
{
    if (tState)
        tState->releasePump();
}

// wParam of a copy-data message names the sender's window; believe it only when
// that window belongs to the process at the other end of the connection.
HWND VerifiedSenderWindow(HWND claimed, pid_t pid)
{
    if (claimed == 0)
        return 0;
    return GetWindowProcessId(claimed) == pid ? claimed : 0;
}

// The same for a message that came over a connection: a window once found to be
// the peer's is not read again while the peer's library vouches that it still
// lives (attested), else while its record stays linked, so a client sending
// requests costs no file lookup each.
HWND VerifiedSenderWindow(HWND claimed, Conn& c, bool attested)
{
    if (claimed == 0)
        return 0;
    if (c.pid == SelfPid())
        return VerifiedSenderWindow(claimed, c.pid);
    if (auto it = c.verified.find(claimed); it != c.verified.end()) {
        if (attested || RecordStillLinked(it->second))
            return claimed;
        ::close(it->second);
        c.verified.erase(it);
    }
    Folders f;
    if (!CurrentFolders(f))
        return 0;
    WindowRecord rec;
    int fd = -1;
    if (!ReadLiveRecord(RecordPath(f, claimed), rec, &fd))
        return 0;
    if (rec.pid != c.pid) {
        ::close(fd);
        return 0;
    }
    if (c.verified.size() >= kMaxVerifiedWindows)
        c.forgetVerified();
    c.verified.emplace(claimed, fd);
    return claimed;
}

void ThreadState::dispatchSent(quint64 connId, const FrameHeader& h, QByteArray& payload, MessageSender sender,
                               bool attested)
{
    MessageWindow* w = ownWindow(h.hwnd);
    if (!w) {
        writeReply(connId, h.id, kReplyNoWindow, 0);
        return;
    }
    // Its sender gave up while the message waited: carried out now, it would do
    // what the sender was told had failed.
    if (Expired(h.status)) {
        qCWarning(lcMessages, "message %u to %d from process %d dropped: its sender stopped waiting", h.msg, h.hwnd,
                  sender.pid);
        writeReply(connId, h.id, kReplyExpired, 0);
        return;
    }
    COPYDATASTRUCT cds;
    LPARAM lParam = LPARAM(h.lParam);
    if (h.msg == WM_COPYDATA) {
        payload.detach();  // QByteArray keeps a zero after its bytes
        cds.dwData = ULONG_PTR(h.dwData);
        cds.cbData = h.size;
        cds.lpData = payload.constData();
        lParam = LPARAM(&cds);
        auto conn = conns_.find(connId);
        sender.window = conn == conns_.end() ? 0 : VerifiedSenderWindow(HWND(h.wParam), *conn->second, attested);
    }
    Incoming in;
    in.connId = connId;
    in.callId = h.id;
    in.sender = sender;
    stack_.push_back(&in);
    const LRESULT r = MessageWindowAccess::Call(w, h.msg, WPARAM(h.wParam), lParam);
    stack_.pop_back();
    if (!in.replied)
        writeReply(connId, h.id, kReplyOk, r);
}

bool ThreadState::dispatchBatch(quint64 connId, const FrameHeader& h, const QByteArray& payload,
                                const MessageSender& sender)
{
    const size_t count = size_t(payload.size()) / sizeof(BatchItem);
    std::vector<BatchItem> items(count);
    std::memcpy(items.data(), payload.constData(), count * sizeof(BatchItem));
    for (const BatchItem& item : items)
        if (item.msg == WM_COPYDATA)
            return false;  // its data would not travel with it
    if (!ownWindow(h.hwnd)) {
        writeReply(connId, h.id, kReplyNoWindow, 0);
        return true;
    }
    if (Expired(h.status)) {
        qCWarning(lcMessages, "burst of %zu messages to %d from process %d dropped: its sender stopped waiting", count,
                  h.hwnd, sender.pid);
        writeReply(connId, h.id, kReplyExpired, 0);
        return true;
    }
    // Each is a sent message of its own; the one answer goes after the last.
    Incoming in;
    in.connId = connId;
    in.callId = h.id;
    in.replied = true;
    in.sender = sender;
    LRESULT handled = 0;
    for (const BatchItem& item : items) {
        // A handler may destroy the window: what follows has nobody to go to.
        MessageWindow* w = ownWindow(h.hwnd);
        if (!w) {
            writeReply(connId, h.id, kReplyNoWindow, handled);
            return true;
        }
        stack_.push_back(&in);
        MessageWindowAccess::Call(w, item.msg, WPARAM(item.wParam), LPARAM(item.lParam));
        stack_.pop_back();
        ++handled;
    }
    writeReply(connId, h.id, kReplyOk, handled);
    return true;
}

// A message from this very thread, not through a connection.
MessageSender OwnSender()
{
    MessageSender sender;
    sender.pid = SelfPid();
    sender.uid = CurrentUserId();
    return sender;
}

// Where a window lives: this thread (self), a thread of this process, or another program.
enum class Where { None, Self, Elsewhere };

// Where a sending thread last found windows of other programs, so a send need
// not read the record each time. A stale entry shows itself by the failure of
// the send, which then looks again. Posts, which get no answer, always look.
struct Resolved {
    QByteArray folder;
    Target target;
};
thread_local std::unordered_map<HWND, Resolved> tResolved;

Where Locate(HWND h, MessageWindow** self, Target* target, bool useCache = false, bool* fromCache = nullptr)
{
    if (fromCache)
        *fromCache = false;
    if (h == 0)
        return Where::None;
    ThreadState& me = Me();
    {
        std::lock_guard lock(WindowsMutex());
        auto it = LocalWindows().find(h);
        if (it != LocalWindows().end()) {
            if (it->second.owner == &me) {
                *self = it->second.window;
                return Where::Self;
            }
            *target = {SelfPid(), it->second.tid};
            return Where::Elsewhere;
        }
    }
    Folders f;
    if (!CurrentFolders(f))
        return Where::None;
    if (useCache) {
        auto it = tResolved.find(h);
        if (it != tResolved.end() && it->second.folder == f.windows) {
            *target = it->second.target;
            if (fromCache)
                *fromCache = true;
            return Where::Elsewhere;
        }
    }
    WindowRecord rec;
    if (!ReadLiveRecord(RecordPath(f, h), rec) || rec.pid == SelfPid()) {
        tResolved.erase(h);
        return Where::None;  // a record of our own process that is not in the table is stale
    }
    *target = {rec.pid, rec.tid};
    if (tResolved.size() > 4096)
        tResolved.clear();
    tResolved[h] = Resolved{f.windows, *target};
    return Where::Elsewhere;
}

bool Matches(const QString& want, const QString& have) { return want.isNull() || want == have; }

}  // namespace

// --- MessageWindow --------------------------------------------------------------

MessageWindow::MessageWindow(const QString& className, const QString& title, Handler handler, Kind kind)
    : className_(className), title_(title), kind_(kind), handler_(std::move(handler))
{
    ThreadState& me = Me();
    Folders f;
    if (!CurrentFolders(f) || !me.ensureListener(f))
        return;
    // The record is complete and locked before it appears under its handle, so
    // nobody sees a half-written one or takes it for a dead one.
    static std::atomic<unsigned> serial{0};
    const QByteArray temp = f.windows + "/.new." + QByteArray::number(SelfPid()) + '.' +
                            QByteArray::number(serial.fetch_add(1));
    const int fd = ::open(temp.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qCWarning(lcMessages, "cannot create a window record: %s", std::strerror(errno));
        return;
    }
    const QByteArray record = EncodeRecord(SelfPid(), me.tid(), kind == TopLevel, className, title);
    if (::flock(fd, LOCK_EX) != 0 || ::write(fd, record.constData(), size_t(record.size())) != record.size()) {
        ::close(fd);
        ::unlink(temp.constData());
        return;
    }
    for (int attempt = 0; attempt < 1000 && handle_ == 0; ++attempt) {
        quint32 r = 0;
        if (::getrandom(&r, sizeof r, 0) != sizeof r)
            break;
        const HWND h = HWND(r & 0x7fffffffu);
        if (h == 0)
            continue;
        const QByteArray path = RecordPath(f, h);
        if (::link(temp.constData(), path.constData()) == 0) {
            handle_ = h;
            recordPath_ = path;
        } else if (errno == EEXIST) {
            WindowRecord stale;
            ReadLiveRecord(path, stale);  // removes it when its owner is gone; we pick another number anyway
        } else {
            break;
        }
    }
    ::unlink(temp.constData());
    if (handle_ == 0) {
        ::close(fd);
        qCWarning(lcMessages, "no free window handle");
        return;
    }
    recordFd_ = fd;
    owner_ = &me;
    std::lock_guard lock(WindowsMutex());
    LocalWindows()[handle_] = LocalWindow{this, &me, me.tid()};
}

MessageWindow::~MessageWindow()
{
    if (handle_ == 0)
        return;
    // Each subclass procedure hears of the end once, the last set first.
    destroying_ = true;
    const std::vector<Subclass> subclasses = std::move(subclasses_);
    subclasses_.clear();
    for (auto it = subclasses.rbegin(); it != subclasses.rend(); ++it) {
        tSubclassFrames.push_back({handle_, 0});
        it->proc(handle_, WM_NCDESTROY, 0, 0, it->id, it->data);
        tSubclassFrames.pop_back();
    }
    {
        std::lock_guard lock(WindowsMutex());
        LocalWindows().erase(handle_);
    }
    if (owner_ != tState.get())
        qCWarning(lcMessages, "window %d destroyed outside its thread", handle_);
    UnlinkIfSame(recordPath_, recordFd_);
    ::close(recordFd_);
}

LRESULT MessageWindow::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return handler_ ? handler_(*this, msg, wParam, lParam) : 0;
}

// --- subclassing ----------------------------------------------------------------

namespace {

// A window of this thread, or null.
MessageWindow* ThisThreadsWindow(HWND window)
{
    return tState ? tState->windowOfThisThread(window) : nullptr;
}

}  // namespace

bool SetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR refData)
{
    MessageWindow* w = ThisThreadsWindow(window);
    if (!w || !proc)
        return false;
    auto& list = MessageWindowAccess::Subclasses(w);
    for (auto& s : list)
        if (s.proc == proc && s.id == id) {
            s.data = refData;
            return true;
        }
    list.push_back({proc, id, refData});
    return true;
}

bool RemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id)
{
    MessageWindow* w = ThisThreadsWindow(window);
    if (!w)
        return false;
    auto& list = MessageWindowAccess::Subclasses(w);
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const auto& s) { return s.proc == proc && s.id == id; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

LRESULT DefSubclassProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto frame = std::find_if(tSubclassFrames.rbegin(), tSubclassFrames.rend(),
                              [&](const SubclassFrame& f) { return f.window == window; });
    MessageWindow* w = ThisThreadsWindow(window);
    if (frame == tSubclassFrames.rend() || !w)
        return 0;
    return MessageWindowAccess::CallFrom(w, frame->below, msg, wParam, lParam);
}

// --- calls ----------------------------------------------------------------------

MessageSender GetMessageSender()
{
    Incoming* in = tState ? tState->current() : nullptr;
    return in ? in->sender : MessageSender{};
}

bool InSendMessage()
{
    Incoming* in = tState ? tState->current() : nullptr;
    return in && in->connId != 0;
}

bool ReplyMessage(LRESULT result) { return tState && tState->reply(result); }

void SetDefaultSendTimeout(int timeoutMs) { gDefaultTimeout = timeoutMs > 0 ? timeoutMs : kDefaultSendTimeoutMs; }
int DefaultSendTimeout() { return gDefaultTimeout; }

SendFailure LastSendFailure() { return tLastFailure; }

namespace {

// A send or a burst (batch set, msg unused) to wherever the window lives.
bool SendTo(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, const COPYDATASTRUCT* cds,
            const std::vector<BatchMessage>* batch, int timeoutMs, LRESULT* result)
{
    MessageWindow* self = nullptr;
    Target target;
    bool fromCache = false;
    switch (Locate(window, &self, &target, true, &fromCache)) {
    case Where::None:
        return Fail(SendFailure::NoWindow);
    case Where::Self: {
        MessageSender sender = OwnSender();
        LRESULT r = 0;
        if (batch) {
            for (const BatchMessage& m : *batch) {
                // A handler may destroy the window: what follows has nobody to go to.
                self = nullptr;
                if (Locate(window, &self, &target) != Where::Self)
                    return Fail(SendFailure::NoWindow);
                Me().callDirect(self, m.msg, m.wParam, m.lParam, sender);
                ++r;
            }
        } else if (cds) {
            // The receiver gets its own copy with a zero after it, as from another thread.
            QByteArray copy(static_cast<const char*>(cds->lpData), qsizetype(cds->cbData));
            COPYDATASTRUCT mine{cds->dwData, cds->cbData, copy.constData()};
            sender.window = VerifiedSenderWindow(HWND(wParam), sender.pid);
            r = Me().callDirect(self, msg, wParam, LPARAM(&mine), sender);
        } else {
            r = Me().callDirect(self, msg, wParam, lParam, sender);
        }
        if (result)
            *result = r;
        return true;
    }
    case Where::Elsewhere:
        break;
    }
    QByteArray items;
    if (batch) {
        items.resize(qsizetype(batch->size() * sizeof(BatchItem)));
        auto* out = reinterpret_cast<BatchItem*>(items.data());
        for (const BatchMessage& m : *batch)
            *out++ = BatchItem{m.msg, 0, quint64(m.wParam), qint64(m.lParam)};
    }
    const QByteArray* frameItems = batch ? &items : nullptr;
    const int bound = timeoutMs > 0 ? timeoutMs : DefaultSendTimeout();
    const auto deadline = Clock::now() + std::chrono::milliseconds(bound);
    bool written = false;
    if (Me().send(target, window, msg, wParam, lParam, cds, deadline, result, &written, frameItems))
        return true;
    const SendFailure failure = LastSendFailure();
    if (!fromCache || (failure != SendFailure::NoWindow && failure != SendFailure::Gone))
        return false;
    // Where we found it before, the window is no more: it may live elsewhere now.
    tResolved.erase(window);
    Target now;
    const Where where = Locate(window, &self, &now);
    // The window is nowhere now and the message never left: no window, so the
    // caller may look for another one and send again.
    if (where == Where::None && !written)
        return Fail(SendFailure::NoWindow);
    if (where != Where::Elsewhere || now == target)
        return Fail(failure);
    return Me().send(now, window, msg, wParam, lParam, cds, deadline, result, nullptr, frameItems);
}

}  // namespace

bool SendMessageTimeout(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, int timeoutMs, LRESULT* result)
{
    tLastFailure = SendFailure::None;
    if (result)
        *result = 0;
    const COPYDATASTRUCT* cds = nullptr;
    if (msg == WM_COPYDATA) {
        cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!cds || (cds->cbData > 0 && !cds->lpData))
            return Fail(SendFailure::Refused);
        if (cds->cbData > kMaxCopyDataBytes)
            return Fail(SendFailure::TooLarge);
    }
    return SendTo(window, msg, wParam, lParam, cds, nullptr, timeoutMs, result);
}

bool SendMessages(HWND window, const BatchMessage* messages, size_t count, int timeoutMs)
{
    tLastFailure = SendFailure::None;
    if (count == 0)
        return true;
    if (!messages || count > kMaxBatchMessages)
        return Fail(SendFailure::TooLarge);
    const std::vector<BatchMessage> batch(messages, messages + count);
    for (const BatchMessage& m : batch)
        if (m.msg == WM_COPYDATA)
            return Fail(SendFailure::Refused);
    LRESULT handled = 0;
    return SendTo(window, 0, 0, 0, nullptr, &batch, timeoutMs, &handled) && size_t(handled) == count;
}

LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = 0;
    return SendMessageTimeout(window, msg, wParam, lParam, 0, &r) ? r : 0;
}

bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    tLastFailure = SendFailure::None;
    if (msg == WM_COPYDATA)
        return Fail(SendFailure::Refused);  // its data would be gone before it is read
    MessageWindow* self = nullptr;
    Target target;
    switch (Locate(window, &self, &target)) {
    case Where::None:
        return Fail(SendFailure::NoWindow);
    case Where::Self: {
        MessageSender sender = OwnSender();
        Me().postLocal(Posted{window, msg, wParam, lParam, sender});
        return true;
    }
    case Where::Elsewhere:
        break;
    }
    return Me().post(target, window, msg, wParam, lParam);
}

HWND FindWindow(const QString& className, const QString& title)
{
    {
        std::lock_guard lock(WindowsMutex());
        for (const auto& [h, lw] : LocalWindows()) {
            const MessageWindow* w = lw.window;
            if (w->kind() == MessageWindow::TopLevel && Matches(className, w->className()) && Matches(title, w->title()))
                return h;
        }
    }
    Folders f;
    if (!CurrentFolders(f))
        return 0;
    DIR* d = ::opendir(f.windows.constData());
    if (!d)
        return 0;
    HWND found = 0;
    const pid_t self = SelfPid();
    while (dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name.startsWith(".new.")) {
            // Left by a process that died while creating a window: its lock is free.
            // A live creator opens the file before it can lock it, so a free lock
            // alone does not tell; the creator's pid in the name does.
            const pid_t creator = pid_t(name.mid(5, name.indexOf('.', 5) - 5).toInt());
            if (creator > 0 && (::kill(creator, 0) == 0 || errno == EPERM))
                continue;
            const QByteArray path = f.windows + '/' + name;
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd >= 0) {
                if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                    UnlinkIfSame(path, fd);
                ::close(fd);
            }
            continue;
        }
        bool ok = false;
        const qint32 h = name.toInt(&ok);
        if (!ok || h == 0)
            continue;
        WindowRecord rec;
        if (!ReadLiveRecord(f.windows + '/' + name, rec) || rec.pid == self || !rec.topLevel)
            continue;
        if (Matches(className, rec.className) && Matches(title, rec.title)) {
            found = h;
            break;
        }
    }
    ::closedir(d);
    return found;
}

pid_t GetWindowProcessId(HWND window)
{
    if (window == 0)
        return 0;
    {
        std::lock_guard lock(WindowsMutex());
        if (LocalWindows().count(window))
            return SelfPid();
    }
    Folders f;
    if (!CurrentFolders(f))
        return 0;
    WindowRecord rec;
    if (!ReadLiveRecord(RecordPath(f, window), rec) || rec.pid == SelfPid())
        return 0;
    return rec.pid;
}

bool IsWindow(HWND window) { return GetWindowProcessId(window) != 0; }

}  // namespace kivo
