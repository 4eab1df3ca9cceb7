#pragma once
// HXCOM's connection to one server: the TCP socket, the login data to log in again
// on its own, the receive thread and the reconnect policy.

#include "comproc/ComClock.h"
#include "comproc/WirePacket.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hxcom {

class CServerMgr;

// Server states.
inline constexpr int kStateClosed = 0;
inline constexpr int kStateLoggedIn = 1;
inline constexpr int kStateConnected = 2;

// Servers numbered below this are not reconnected.
inline constexpr int kReconnectFrom = 300;
inline constexpr int kReconnectAttempts = 100;

// Reads one packet from fd: waits up to waitMs for data (not at all when the caller
// has just seen it readable), then exactly 88 bytes of
// head and the length they announce, each further piece waited for up to waitMs
// (at least one second). buffer holds kMaxPacketSize bytes. Returns 88 + length,
// or -1 on time-out, error, a closed peer, or a length the buffer cannot hold or
// the packet format does not allow. The errno of the failure stays in errno (0 for a
// closed peer or a refused length).
int ReadPacket(int fd, int waitMs, uint8_t* buffer, WirePacket& packet, bool readable = false);

class CServerSocket {
public:
    explicit CServerSocket(CServerMgr* owner = nullptr);
    virtual ~CServerSocket();
    CServerSocket(const CServerSocket&) = delete;
    CServerSocket& operator=(const CServerSocket&) = delete;

    // Login data and settings; set before Connect (the manager fills them). The
    // numbers are read by the receive thread while a new login may refill them.
    CServerMgr* owner = nullptr;
    std::atomic<int> server_no{0};
    std::atomic<int> idle_limit{0};  // seconds
    std::atomic<int> wait_time{0};   // seconds
    char language = 0;
    std::string ip;      // dotted IPv4, at most 15 characters
    int port = 0;
    std::string group_id, user_id, password, ticket_id, ticket_auth;
    CComClock* clock = &CComClock::Real();

    int state() const { return state_.load(); }
    int64_t last_recv_time() const { return lastRecv_.load(); }
    bool recv_thread_running() const { return threadRunning_.load(); }

    // State 2, then a new TCP connection to ip:port, bounded by the wait time (at
    // least one second). False (state 0) when it fails.
    bool Connect();
    // Sends TRN99102 and waits for one packet. True: state 1. False: socket closed,
    // state 0. A reply whose result block carries a non-zero result is a refusal.
    bool LoginServer();
    // 0 on a send time-out, -1 when the socket is not ready or a send fails,
    // otherwise the bytes sent.
    int SendPacket(WirePacket& packet);
    // 88 + length, or -1.
    int RecvPacket(WirePacket& packet);
    // The receive loop (the receive thread's body).
    void RecvProc();
    // The reconnect policy; true when the connection is back.
    bool AutoReconnect();

    // Starts the receive thread unless it runs.
    void StartRecvThread();
    // Ends the receive thread (without status notice) and waits for it.
    void StopRecvThread();
    // Closes the socket; state 0.
    void Close();

    // A login from outside the receive thread (the manager's Login) claims the
    // socket first: the receive thread then keeps off it, so the login reply reaches
    // the login and not the receive loop. EndLogin hands it back.
    void BeginLogin();
    void EndLogin();

    // Handling of a received reply and pushed packet (the manager's part).
    virtual void ProcRP(WirePacket& packet);
    virtual void ProcPB(WirePacket& packet);

protected:
    // Passes a server state to the main thread and waits until it has gone on.
    virtual void NotifyStatus(int status);

private:
    enum Claim { kFree = 0, kClaimLogin = 1, kClaimReconnect = 2 };

    int SnapshotFd() const;
    int RecvPacketFrom(int fd, WirePacket& packet);
    void ReSubscribeOwner();
    uint64_t Generation() const;
    void Install(int fd);
    void CloseLocked();
    // Waits until the socket is free and claims it; false (not claimed) when a
    // login replaced the connection after generation gen, or on stop.
    bool ClaimForReconnect(uint64_t gen);
    void Release();
    bool Superseded(uint64_t gen) const;
    bool PauseMs(int ms);

    mutable std::mutex mutex_;           // fd, retired fds, generation, claim
    std::mutex sendMutex_;               // one send at a time; no close during a send
    std::condition_variable claimCond_;
    int fd_ = -1;
    std::vector<int> retired_;           // replaced while the receive thread may read them
    uint64_t generation_ = 0;            // bumped by every new connection or close
    Claim claim_ = kFree;
    std::atomic<int> state_{kStateClosed};
    std::atomic<int64_t> lastRecv_{0};
    std::atomic<bool> threadRunning_{false};
    std::thread thread_;
    std::thread::id recvId_;
    std::vector<std::thread> endedThreads_;  // ended loops that may still pass on their last state
    CWakeSignal stop_;
    uint64_t loopGen_ = 0;                   // the connection the receive thread works with
};

}  // namespace hxcom
