#pragma once
// The delivery threads of HXCOM and their rings. Each ring has one writer (the main
// thread) and one reader (its delivery thread) and no lock: the writer fills an
// entry before it advances the write count, the reader delivers before it advances
// the read count. A window's notifications stay on one thread while it has
// undelivered ones, so they arrive in order. A reply travels with its entry and is
// copied into the client's reply mapping by the delivery thread just before the
// client is told, so a later reply cannot overwrite it before the client read it.
// Copy-data notifications (login outcomes, failed sends, server states) travel the
// same way with their data.
//
// Pushes for a window gather in the batch of its last entry while that entry
// waits: the delivery thread hands the window every push notice that waits for
// it, in order, in one burst, so a client that is busy for a while catches up in
// one round trip instead of one per push, and the ring fills by windows, not by
// pushes.

#include "comproc/CComMainWnd.h"
#include "comproc/CSdMemMgr.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hxcom {

inline constexpr int kMaxSendThreads = 32;
inline constexpr int kSendRingSize = 1024;
inline constexpr int kSendIdleMs = 100;
inline constexpr size_t kMaxPbBatch = 4096;  // push notices in one burst

// One WM_PB_DATA notice; push: the push's full number (0: not known).
struct PushNotice {
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    uint64_t push = 0;
};

// WM_PB_DATA notices for one window, in order. The main thread adds while the
// delivery thread has not taken them.
struct PbBatch {
    std::mutex mutex;
    bool taken = false;
    std::vector<PushNotice> notices;
};

struct SendEntry {
    ComWnd hwnd = 0;
    unsigned msg = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    // A reply to copy to offset 0 of mapping before the notification goes out.
    std::shared_ptr<const std::vector<uint8_t>> reply;
    SdMemPtr mapping;
    // WM_COPYDATA: its data (lParam is the code).
    std::shared_ptr<const std::vector<uint8_t>> copyData;
    // WM_PB_DATA: the notices to hand over (wParam and lParam are unused).
    std::shared_ptr<PbBatch> pushes;
};

struct SendQueue {
    std::thread thread;
    std::atomic<uint64_t> write_count{0};
    std::atomic<uint64_t> read_count{0};
    std::array<SendEntry, kSendRingSize> ring;
    // Wakes the reader as soon as an entry is written: the reader waits on this
    // word (a futex of its own, no lock to take again after the wake) while
    // sleeping is set.
    std::atomic<uint32_t> wakes{0};
    std::atomic<bool> sleeping{false};

    uint64_t Undelivered() const { return write_count.load(std::memory_order_acquire) - read_count.load(std::memory_order_acquire); }
};

// How a notification reaches a client window.
class CClientLink {
public:
    enum Result { Delivered, Failed, Gone };
    virtual ~CClientLink() = default;
    // Sends synchronously: returns when the client has handled the message. thread:
    // the index of the calling delivery thread. WM_COPYDATA carries copyData, its
    // code in lParam.
    virtual Result Deliver(int thread, ComWnd window, unsigned msg, uintptr_t wParam, intptr_t lParam,
                           const std::vector<uint8_t>* copyData) = 0;
    // WM_PB_DATA notices for one window, in order, in one go. By default one
    // Deliver each. A push that fails is counted as the window's lost push by
    // the implementation, as Deliver does.
    virtual Result DeliverPushes(int thread, ComWnd window, const std::vector<PushNotice>& notices);
};

class CSendThreads {
public:
    // onGone: called on a delivery thread when a window turned out to be gone.
    explicit CSendThreads(CClientLink* link, std::function<void(ComWnd)> onGone = {});
    ~CSendThreads();
    CSendThreads(const CSendThreads&) = delete;
    CSendThreads& operator=(const CSendThreads&) = delete;

    // Starts min(mainThread, 32) threads (none for 0 or less).
    void StartSendThread(int mainThread);
    // Ends the threads; undelivered notifications are dropped.
    void StopSendThread();

    // --- Main thread ---
    // Queues one notification; false (with the log line) when the ring is full.
    bool SendToClientMessage(ComWnd window, unsigned msg, uintptr_t wParam, intptr_t lParam,
                             std::shared_ptr<const std::vector<uint8_t>> reply = {}, SdMemPtr mapping = {},
                             std::shared_ptr<const std::vector<uint8_t>> copyData = {});
    // Queues one WM_PB_DATA notice of push number push; false (with the log line)
    // when the ring is full.
    bool SendPushNotice(ComWnd window, uintptr_t wParam, intptr_t lParam, uint64_t push);
    // The ring a notification for window goes to.
    int ChooseQueue(ComWnd window) const;
    // The window's notifications are no longer delivered (its client is gone) /
    // are delivered again (it came back).
    void SetGone(ComWnd window, bool gone);

    int running() const { return running_count_; }
    uint64_t Undelivered(int index) const { return queues_[static_cast<size_t>(index)].Undelivered(); }
    uint64_t dropped() const { return dropped_.load(); }

private:
    void SendThreadProc(int index);
    bool IsGone(ComWnd window) const;

    CClientLink* link_;
    std::function<void(ComWnd)> onGone_;
    std::array<SendQueue, kMaxSendThreads> queues_;
    int running_count_ = 0;
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> dropped_{0};
    // Main thread only: the ring and write count of each window's last entry.
    struct LastEntry {
        int queue = 0;
        uint64_t count = 0;
    };
    std::unordered_map<ComWnd, LastEntry> last_;
    // Main thread only: the batch each window's pushes go to while it is not taken.
    std::unordered_map<ComWnd, std::shared_ptr<PbBatch>> openBatch_;
    bool Queue(int index, ComWnd window, unsigned msg, uintptr_t wParam, intptr_t lParam,
               std::shared_ptr<const std::vector<uint8_t>> reply, SdMemPtr mapping,
               std::shared_ptr<const std::vector<uint8_t>> copyData, std::shared_ptr<PbBatch> pushes);
    mutable std::mutex goneMutex_;
    std::set<ComWnd> gone_;
};

}  // namespace hxcom
