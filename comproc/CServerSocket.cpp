#include "comproc/CServerSocket.h"

#include "comproc/CComMainWnd.h"
#include "comproc/ComLog.h"
#include "comproc/PacketReader.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace hxcom {

namespace {

// How long the receive thread waits for data before it looks at the idle limit.
constexpr int kRecvTickMs = 1000;

// Waits for one readiness event; 1 ready, 0 time-out, -1 error (errno set).
int WaitFd(int fd, short events, int ms)
{
    pollfd pfd{fd, events, 0};
    for (;;) {
        const int r = ::poll(&pfd, 1, ms < 0 ? 0 : ms);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return r;
        if (pfd.revents & POLLNVAL) {
            errno = EBADF;
            return -1;
        }
        return 1;
    }
}

// Reads exactly n bytes; each piece is waited for up to pieceMs.
bool ReadExact(int fd, uint8_t* p, size_t n, int pieceMs)
{
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::recv(fd, p + got, n - got, MSG_DONTWAIT);
        if (r > 0) {
            got += static_cast<size_t>(r);
            continue;
        }
        if (r == 0) {
            errno = 0;
            return false;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        const int w = WaitFd(fd, POLLIN, pieceMs);
        if (w == 0)
            errno = ETIMEDOUT;
        if (w <= 0)
            return false;
    }
    return true;
}

void PutPadded(uint8_t* out, int width, const std::string& text)
{
    const size_t n = std::min(text.size(), static_cast<size_t>(width));
    std::memcpy(out, text.data(), n);
    std::memset(out + n, ' ', static_cast<size_t>(width) - n);
}

thread_local std::vector<uint8_t> t_recvBuffer;

}  // namespace

int ReadPacket(int fd, int waitMs, uint8_t* buffer, WirePacket& packet, bool readable)
{
    const int w = readable ? 1 : WaitFd(fd, POLLIN, waitMs);
    if (w == 0)
        errno = ETIMEDOUT;
    if (w <= 0)
        return -1;
    const int pieceMs = waitMs < 1000 ? 1000 : waitMs;
    if (!ReadExact(fd, buffer, kHeadSize, pieceMs))
        return -1;
    const int whole = FramedLength(buffer);
    if (whole < 0) {
        errno = 0;
        return -1;
    }
    if (!ReadExact(fd, buffer + kHeadSize, static_cast<size_t>(whole - kHeadSize), pieceMs))
        return -1;
    if (ParsePacket(buffer, static_cast<size_t>(whole), packet) < 0) {
        errno = 0;
        return -1;
    }
    return whole;
}

CServerSocket::CServerSocket(CServerMgr* owner_) : owner(owner_) {}

CServerSocket::~CServerSocket()
{
    StopRecvThread();
    Close();
}

int CServerSocket::SnapshotFd() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return fd_;
}

uint64_t CServerSocket::Generation() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return generation_;
}

// Under mutex_ (and sendMutex_). A connection the receive thread may still be reading
// is only shut down here; the receive thread closes it, so its number cannot be
// reused under it.
void CServerSocket::CloseLocked()
{
    if (fd_ >= 0) {
        if (threadRunning_.load() && std::this_thread::get_id() != recvId_) {
            ::shutdown(fd_, SHUT_RDWR);
            retired_.push_back(fd_);
        } else {
            ::close(fd_);
        }
        fd_ = -1;
    }
    ++generation_;
    state_ = kStateClosed;
}

void CServerSocket::Install(int fd)
{
    std::lock_guard<std::mutex> sendLock(sendMutex_);
    std::lock_guard<std::mutex> lock(mutex_);
    CloseLocked();
    fd_ = fd;
    state_ = kStateConnected;
}

void CServerSocket::Close()
{
    std::lock_guard<std::mutex> sendLock(sendMutex_);
    std::lock_guard<std::mutex> lock(mutex_);
    CloseLocked();
}

bool CServerSocket::Connect()
{
    state_ = kStateConnected;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    int fd = -1;
    bool ok = port > 0 && port <= 65535 && ip.size() <= 15 && ::inet_pton(AF_INET, ip.c_str(), &addr.sin_addr) == 1;
    if (!ok)
        errno = EINVAL;
    if (ok) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ok = fd >= 0;
    }
    if (ok && ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ok = false;
        if (errno == EINPROGRESS) {
            // Bounded by the wait time: a silent address must not hold the caller for minutes.
            const int wait = wait_time.load();
            const int w = WaitFd(fd, POLLOUT, (wait < 1 ? 1 : wait) * 1000);
            if (w == 1) {
                int err = 0;
                socklen_t len = sizeof err;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
                    ok = true;
                else
                    errno = err;
            } else if (w == 0) {
                errno = ETIMEDOUT;
            }
        }
    }
    if (!ok) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        Close();
        errno = err;
        return false;
    }
    // Requests are small and wanted at once: without this a request can wait for
    // the server's delayed acknowledgement of the one before (some 40 ms).
    const int one = 1;
    if (::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0)
        WriteLog("CServerSocket::Connect[%d]: TCP_NODELAY not set!! errno[%d]\n", server_no.load(), errno);
    // Blocking from now on, so that the receive thread waits for a reply in the
    // read itself (its tick bounds the wait); every other read and write on it is
    // MSG_DONTWAIT and waits for readiness by its own bound.
    const timeval tick{kRecvTickMs / 1000, (kRecvTickMs % 1000) * 1000};
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick) != 0) {
        const int err = errno;
        WriteLog("CServerSocket::Connect[%d]: Socket Mode Error!! errno[%d]\n", server_no.load(), err);
        ::close(fd);
        Close();
        errno = err;
        return false;
    }
    Install(fd);
    return true;
}

bool CServerSocket::LoginServer()
{
    WirePacket packet;
    InitPacket(packet, "TRN99102", language);
    packet.body.assign(89, 0x1C);
    uint8_t* b = packet.body.data();
    PutPadded(b + 0, 4, group_id);
    PutPadded(b + 5, 20, user_id);
    PutPadded(b + 26, 20, password);
    PutPadded(b + 47, 8, ticket_id);
    PutPadded(b + 56, 32, ticket_auth);
    bool ok = SendPacket(packet) > 0;
    // The body carries the password: clear it before it is released.
    std::memset(packet.body.data(), 0, packet.body.size());
    if (ok) {
        WirePacket reply;
        ok = RecvPacket(reply) > 0;
        // A refusal carries its result in the result block.
        if (ok && HasMiddle(reply) && reply.result != 0)
            ok = false;
    }
    if (ok) {
        state_ = kStateLoggedIn;
        lastRecv_ = clock->Now();
        return true;
    }
    const int err = errno;
    Close();
    errno = err;
    return false;
}

int CServerSocket::SendPacket(WirePacket& packet)
{
    std::lock_guard<std::mutex> sendLock(sendMutex_);
    const int fd = SnapshotFd();
    if (fd < 0) {
        errno = ENOTCONN;
        return -1;
    }
    const int waitMs = wait_time * 1000;
    std::vector<uint8_t> bytes = BuildPacket(packet);
    if (bytes.empty()) {
        errno = EMSGSIZE;
        return -1;
    }
    size_t sent = 0;
    int result = static_cast<int>(bytes.size());
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL: a peer that has gone must not end the process.
        const ssize_t r = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r > 0) {
            sent += static_cast<size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Room is waited for only when the socket is full, not before every send.
            const int again = WaitFd(fd, POLLOUT, sent == 0 ? waitMs : (waitMs < 1000 ? 1000 : waitMs));
            if (again == 1)
                continue;
            if (again == 0 && sent == 0) {
                result = 0;
                break;
            }
            if (again == 0)
                errno = ETIMEDOUT;
        }
        result = -1;
        break;
    }
    // A login packet's copy holds the password: wiped before it is released.
    if (packet.svc_type == kSvcLogin)
        explicit_bzero(bytes.data(), bytes.size());
    if (result < 0 && sent > 0) {
        // Half a packet went out: whatever follows on this connection would be read
        // out of step, so it is given up and the receive loop renews it.
        WriteLog("CServerSocket::SendPacket[%d]: Partial Send!! sent[%zu] total[%zu]\n", server_no.load(), sent,
                 bytes.size());
        ::shutdown(fd, SHUT_RDWR);
    }
    return result;
}

int CServerSocket::RecvPacket(WirePacket& packet)
{
    const int fd = SnapshotFd();
    if (fd < 0) {
        errno = ENOTCONN;
        return -1;
    }
    return RecvPacketFrom(fd, packet);
}

int CServerSocket::RecvPacketFrom(int fd, WirePacket& packet)
{
    // Per thread: a login may read while the receive thread finishes a read on the
    // connection the login replaced.
    if (t_recvBuffer.size() < static_cast<size_t>(kMaxPacketSize))
        t_recvBuffer.resize(kMaxPacketSize);
    return ReadPacket(fd, wait_time * 1000, t_recvBuffer.data(), packet);
}

void CServerSocket::BeginLogin()
{
    std::unique_lock<std::mutex> lock(mutex_);
    claimCond_.wait(lock, [this] { return claim_ == kFree; });
    claim_ = kClaimLogin;
}

void CServerSocket::EndLogin()
{
    Release();
}

void CServerSocket::Release()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        claim_ = kFree;
    }
    claimCond_.notify_all();
}

bool CServerSocket::ClaimForReconnect(uint64_t gen)
{
    std::unique_lock<std::mutex> lock(mutex_);
    claimCond_.wait(lock, [this] { return claim_ == kFree || stop_.Raised(); });
    if (stop_.Raised() || generation_ != gen)
        return false;
    claim_ = kClaimReconnect;
    return true;
}

bool CServerSocket::Superseded(uint64_t gen) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return generation_ != gen || claim_ == kClaimLogin;
}

bool CServerSocket::PauseMs(int ms)
{
    return clock->Pause(ms, stop_);
}

void CServerSocket::StartRecvThread()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (threadRunning_.load())
        return;
    if (thread_.joinable())
        endedThreads_.push_back(std::move(thread_));
    stop_.Clear();
    threadRunning_ = true;
    thread_ = std::thread(&CServerSocket::RecvProc, this);
    recvId_ = thread_.get_id();
}

void CServerSocket::StopRecvThread()
{
    stop_.Raise();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (fd_ >= 0)
            ::shutdown(fd_, SHUT_RDWR);
    }
    claimCond_.notify_all();
    const auto self = std::this_thread::get_id();
    if (thread_.joinable() && thread_.get_id() != self)
        thread_.join();
    for (std::thread& t : endedThreads_)
        if (t.joinable() && t.get_id() != self)
            t.join();
    endedThreads_.clear();
}

void CServerSocket::RecvProc()
{
    WirePacket packet;
    PacketReader reader;
    uint64_t readerGen = 0;
    // The last time bytes came: the rest of a packet waits from then.
    auto partialSince = std::chrono::steady_clock::now();
    uint64_t gen = 0;
    bool gaveUp = false;
    while (!stop_.Raised()) {
        int fd;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // A login from outside owns the connection until it ends.
            claimCond_.wait(lock, [this] { return claim_ != kClaimLogin || stop_.Raised(); });
            for (int r : retired_)
                ::close(r);
            retired_.clear();
            fd = fd_;
            gen = loopGen_ = generation_;
        }
        if (stop_.Raised())
            break;
        bool lost = fd < 0;
        if (!lost) {
            if (readerGen != gen) {
                // What was read ahead belongs to a connection that is gone.
                reader.Reset();
                readerGen = gen;
            }
            // A packet read ahead with the one before needs no read.
            int got = reader.Take(packet);
            if (got == 0) {
                // The read waits for data, a tick at most (the socket's receive time-out).
                const ssize_t r = reader.Fill(fd);
                const int err = errno;
                if (stop_.Raised())
                    break;
                if (r > 0) {
                    partialSince = std::chrono::steady_clock::now();
                    got = reader.Take(packet);
                } else if (r < 0 && (err == EAGAIN || err == EWOULDBLOCK)) {
                    // A tick without data. The rest of a packet is waited for
                    // as long as a read of it would wait.
                    const int waitMs = wait_time * 1000;
                    const auto pieceMs = std::chrono::milliseconds(waitMs < 1000 ? 1000 : waitMs);
                    if (reader.Partial() && std::chrono::steady_clock::now() - partialSince >= pieceMs) {
                        errno = ETIMEDOUT;
                        got = -1;
                    }
                } else if (r == 0 || err != EINTR) {
                    // The peer closed (errno 0) or the connection failed.
                    errno = r == 0 ? 0 : err;
                    got = -1;
                }
            }
            if (got < 0) {
                const int err = errno;
                if (Superseded(gen))
                    continue;
                WriteLog("CServerSocket::RecvProc[%d]: Receive Error!! errno[%d]\n", server_no.load(), err);
                lost = true;
            } else if (got > 0) {
                lastRecv_ = clock->Now();
                switch (packet.svc_type) {
                case kSvcRqRp:
                    ProcRP(packet);
                    break;
                case kSvcPush:
                    ProcPB(packet);
                    break;
                case kSvcKeepAlive:
                    break;
                default:
                    WriteLog("CServerSocket::RecvProc[%d]: Invalid WorkType[%c]\n", server_no.load(), packet.svc_type);
                    break;
                }
                FreePacket(packet);
            }
            if (!lost && clock->Now() > lastRecv_.load() + idle_limit.load()) {
                if (Superseded(gen))
                    continue;
                lost = true;
            }
        }
        if (lost && !AutoReconnect()) {
            gaveUp = true;
            gen = loopGen_;
            break;
        }
    }
    FreePacket(packet);
    bool superseded;
    {
        std::lock_guard<std::mutex> sendLock(sendMutex_);
        std::lock_guard<std::mutex> lock(mutex_);
        for (int r : retired_)
            ::close(r);
        retired_.clear();
        // A login that took the connection over meanwhile keeps it.
        superseded = generation_ != gen || claim_ == kClaimLogin;
        if (!stop_.Raised() && !superseded) {
            if (fd_ >= 0)
                ::close(fd_);
            fd_ = -1;
            ++generation_;
            state_ = kStateClosed;
        }
        threadRunning_ = false;
        recvId_ = {};
    }
    if (gaveUp && !stop_.Raised() && !superseded)
        NotifyStatus(kStatusLost);
}

bool CServerSocket::AutoReconnect()
{
    if (server_no < kReconnectFrom)
        return false;
    uint64_t gen;
    {
        std::lock_guard<std::mutex> sendLock(sendMutex_);
        std::lock_guard<std::mutex> lock(mutex_);
        if (claim_ == kClaimLogin)
            return true;  // a login is replacing the connection right now
        CloseLocked();
        gen = loopGen_ = generation_;
    }
    if (PauseMs(500))
        return false;
    NotifyStatus(kStatusReconnecting);
    for (int attempt = 1; attempt <= kReconnectAttempts; ++attempt) {
        if (stop_.Raised())
            return false;
        WriteLog("CServerSocket::AutoReconnect[%d]: Try Reconnect!! Count[%d]\n", server_no.load(), attempt);
        if (!ClaimForReconnect(gen)) {
            if (stop_.Raised())
                return false;
            // A login replaced the connection meanwhile; the clients heard of the loss.
            if (state_.load() == kStateLoggedIn)
                NotifyStatus(kStatusReconnected);
            return true;
        }
        const bool connected = Connect();
        bool loggedIn = connected && LoginServer();
        gen = loopGen_ = Generation();
        Release();
        if (!connected) {
            if (PauseMs(attempt <= 15 ? 1000 : wait_time * 1000))
                return false;
            continue;
        }
        if (!loggedIn) {
            if (PauseMs(500))
                return false;
            continue;
        }
        if (owner)
            ReSubscribeOwner();
        NotifyStatus(kStatusReconnected);
        return true;
    }
    return false;
}

}  // namespace hxcom
