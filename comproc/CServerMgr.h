#pragma once
// The one object of HXCOM that knows the servers and the clients' open business with
// them: login, request forwarding under serials, reply matching, subscriptions and
// the push relay.

#include "comproc/CComMainWnd.h"
#include "comproc/CServerSocket.h"
#include "comproc/ComConfig.h"
#include "comproc/PushRing.h"
#include "comproc/WirePacket.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace hxcom {

inline constexpr int kMaxServers = 16;
// The table of what the last 1,024 pushes carried; the pushes themselves go to
// "SDMAP_PB" by their length (PushRing.h), at most kPbSlotSize bytes each.
inline constexpr int kPbSlotCount = 1024;
inline constexpr int kPbSlotSize = kPbMaxLength;
inline constexpr int kMaxSbPacket = 65536;

struct PendingRq {
    ComWnd window = 0;
    char client_use[16] = {};
    int reply_len = 0;
    std::vector<uint8_t> reply;
};

struct SbEntry {
    int id = 0;
    ComWnd window = 0;
    int server = 0;
    char trid[8] = {};
    char subject[32] = {};
    std::vector<uint8_t> packet;  // as the client sent it, to send again after a reconnect
};

struct PbSlot {
    char trid[8] = {};
    char subject[32] = {};
};

// Slot of a push number, and the wParam of WM_PB_DATA for a push and a subscription.
inline int PbSlotOf(int64_t push) { return static_cast<int>(static_cast<uint64_t>(push) % kPbSlotCount); }
inline uintptr_t PbWParam(int64_t push, int id)
{
    return (static_cast<uintptr_t>(static_cast<uint64_t>(push) & 0xFFFF) << 16) |
           (static_cast<uintptr_t>(static_cast<uint32_t>(id)) & 0xFFFF);
}

// The answer to a client message, given before the message's work goes on.
using ComAnswer = std::function<void(int)>;

class CServerMgr {
public:
    CServerMgr(ComConfig* config, CComMainWnd* mainWnd, CComClock* clock = &CComClock::Real());
    ~CServerMgr();
    CServerMgr(const CServerMgr&) = delete;
    CServerMgr& operator=(const CServerMgr&) = delete;

    // --- Main thread ---
    // Logs in to the login server and every trading server it lists; the outcome goes
    // to the client window as WM_COPYDATA with wParam 101.
    void Login(ComWnd client, char loginType);
    // CD_SEND_RQ: serial (answered at once), then the request goes to its server.
    int ForwardRq(ComWnd client, WirePacket& packet, const ComAnswer& answer);
    // CD_SEND_SB: subscription id (answered at once), then the subscription is sent.
    // raw/rawLen: the packet as the client sent it.
    int Subscribe(ComWnd client, WirePacket& packet, const uint8_t* raw, int rawLen, const ComAnswer& answer);
    // CD_SEND_SBC: the cancelled id or -1 (answered at once); the cancel goes to the
    // server when no window still holds that subscription.
    int CancelSb(ComWnd client, WirePacket& packet, const ComAnswer& answer);
    // WM_RP_DATA from a receive thread.
    void OnGetRp(int serial);
    // WM_PB_DATA from a receive thread.
    void OnGetPb(const PbNotice& notice);
    // A client window has gone: its pending requests are dropped.
    void DropClient(ComWnd client);
    // A client window has gone: its subscriptions are dropped, and the server is
    // told to stop each one that no other window holds.
    void DropSubscriptions(ComWnd client);

    int SendToServer(WirePacket& packet);
    int AddRqSerial(const char* clientUse, int server, ComWnd client);
    void DelRqSerial(int serial);
    int AddSb(const char* trid, int server, ComWnd client, const char* subject, const uint8_t* packet, int length);
    bool FindSb(ComWnd client, const char* trid, const char* subject) const;
    int DelSb(ComWnd client, const char* trid, const char* subject);
    void SendToClientCopyData(int code, const char* data, int size, ComWnd client, uintptr_t wParam);
    void SendToClientMessage(ComWnd client, unsigned message, uintptr_t wParam, intptr_t lParam);

    // --- Receive threads ---
    int ReSubscribe(int server);
    // Stores a pushed packet in the push ring; the push number, or -1.
    int64_t SendToClientPB(const char* trid, const char* subject, const uint8_t* packet, int length);
    // WM_SERVER_STATUS: waits until the main thread has passed the state on, or abort.
    void HandOverStatus(int server, int status, CWakeSignal& abort);

    // --- Inspection ---
    int server_count() const { return serverCount_.load(); }
    CServerSocket& server_socket(int index) { return *servers_[static_cast<size_t>(index)]; }
    CServerSocket& login_socket() { return loginSocket_; }
    size_t pending_count() const;
    size_t subscription_count() const;
    PbSlot pb_slot(int slot) const;
    ComConfig& config() { return *config_; }

private:
    friend class CServerSocket;
    CServerSocket* FindServer(int server) const;
    void SweepPending();
    void ProcRP(CServerSocket& socket, WirePacket& packet);
    void ProcPB(CServerSocket& socket, WirePacket& packet);

    ComConfig* config_;
    CComMainWnd* mainWnd_;
    CComClock* clock_;

    int32_t serialCounter_ = 0;
    int32_t sbCounter_ = 0;
    int64_t pushCounter_ = 0;  // 64 bits: cannot overflow into a negative slot
    PushRingWriter pushRing_;
    std::map<int, PendingRq> pending_;
    size_t nextSweep_;
    std::list<SbEntry> subscriptions_;
    std::set<uint16_t> liveSbLow_;  // low 16 bits of the live ids: what clients tell them by
    std::array<PbSlot, kPbSlotCount> pbSlots_{};
    std::atomic<int> serverCount_{0};
    std::array<std::unique_ptr<CServerSocket>, kMaxServers> servers_;
    CServerSocket loginSocket_;

    mutable std::mutex pendingLock_;
    mutable std::mutex sbLock_;
    mutable std::mutex pbLock_;
};

}  // namespace hxcom
