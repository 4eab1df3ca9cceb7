/*
 * Carries notifications from the main thread to client windows through one ring per delivery
 * thread. SendToClientMessage and SendPushNotice pick a ring with ChooseQueue and fill a slot in
 * Queue; SendThreadProc empties the slots through the CClientLink. The two sides share the ring
 * counts, the futex word that wakes a reader, the push batches and the set of gone windows.
 * StartSendThread must run before anything is delivered, and StopSendThread drops what still
 * waits.
 */
#include "comproc/SendQueue.h"

#include "comproc/ComLog.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace hxcom {

namespace {

// The futex call works on the plain 32-bit word, so the atomic must be nothing more than that
// word.
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));

// Sleeps while word still holds seen, at most ms.
void WaitWord(std::atomic<uint32_t>& word, uint32_t seen, int ms)
{
    // 100 ms gives 0 seconds and 100,000,000 nanoseconds.
    const timespec bound{ms / 1000, (ms % 1000) * 1000000L};
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, &bound, nullptr, 0);
}

// Changes word and wakes up to count of its sleepers.
void WakeWord(std::atomic<uint32_t>& word, int count)
{
    // The change must come before the wake: a reader that has read the old value but does not
    // sleep yet is then refused by the kernel instead of missing the wake.
    word.fetch_add(1, std::memory_order_seq_cst);
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

}  // namespace

CClientLink::Result CClientLink::DeliverPushes(int thread, ComWnd window, const std::vector<PushNotice>& notices)
{
    // As separate notifications would fare: a failed one does not stop the rest,
    // a gone window does.
    Result result = Delivered;
    for (const PushNotice& n : notices) {
        const Result r = Deliver(thread, window, WM_PB_DATA, n.wParam, n.lParam, nullptr);
        if (r == Gone)
            return Gone;
        // The failure is remembered while later notices still go out, so one failure among many
        // makes the whole result Failed.
        if (r == Failed)
            result = Failed;
    }
    return result;
}

CSendThreads::CSendThreads(CClientLink* link, std::function<void(ComWnd)> onGone)
    : link_(link), onGone_(std::move(onGone))
{
}

CSendThreads::~CSendThreads()
{
    StopSendThread();
}

void CSendThreads::StartSendThread(int mainThread)
{
    // Threads of an earlier start must be joined first: assigning over a joinable std::thread ends
    // the process, and the counts below are reset without regard to a reader.
    StopSendThread();
    running_count_ = mainThread <= 0 ? 0 : (mainThread > kMaxSendThreads ? kMaxSendThreads : mainThread);
    // Set before the threads exist, as a thread that finds it false leaves its loop at once.
    running_ = true;
    last_.clear();
    openBatch_.clear();
    for (int i = 0; i < kMaxSendThreads; ++i) {
        SendQueue& q = queues_[static_cast<size_t>(i)];
        q.write_count = 0;
        q.read_count = 0;
        for (SendEntry& e : q.ring)
            e = SendEntry{};
    }
    for (int i = 0; i < running_count_; ++i)
        queues_[static_cast<size_t>(i)].thread = std::thread([this, i] { SendThreadProc(i); });
}

void CSendThreads::StopSendThread()
{
    // Cleared before the wakes, so that a woken reader finds it false and ends. A reader inside a
    // delivery finishes that one first, so the joins below can last as long as a client takes to
    // answer.
    running_ = false;
    for (SendQueue& q : queues_)
        WakeWord(q.wakes, INT32_MAX);
    for (SendQueue& q : queues_)
        if (q.thread.joinable())
            q.thread.join();
    // Undelivered notifications are dropped with their replies.
    for (SendQueue& q : queues_) {
        for (SendEntry& e : q.ring)
            e = SendEntry{};
        // Makes Undelivered return 0 for the dropped entries.
        q.read_count.store(q.write_count.load());
    }
    last_.clear();
    openBatch_.clear();
    running_count_ = 0;
}

int CSendThreads::ChooseQueue(ComWnd window) const
{
    // A window with undelivered notifications stays on their thread.
    auto it = last_.find(window);
    if (it != last_.end()) {
        const SendQueue& q = queues_[static_cast<size_t>(it->second.queue)];
        // count is the entry's own position, so the entry at 7 is undelivered until read_count
        // reaches 8. The entry being delivered counts too, which keeps a later one from overtaking
        // it on another thread.
        if (it->second.count >= q.read_count.load(std::memory_order_acquire))
            return it->second.queue;
    }
    // Without running threads this stays 0: entries then gather in the first ring until it is
    // full.
    int best = 0;
    uint64_t fewest = UINT64_MAX;
    for (int i = 0; i < running_count_; ++i) {
        const uint64_t n = queues_[static_cast<size_t>(i)].Undelivered();
        if (n < fewest) {
            fewest = n;
            best = i;
        }
    }
    return best;
}

bool CSendThreads::SendToClientMessage(ComWnd window, unsigned msg, uintptr_t wParam, intptr_t lParam,
                                       std::shared_ptr<const std::vector<uint8_t>> reply, SdMemPtr mapping,
                                       std::shared_ptr<const std::vector<uint8_t>> copyData)
{
    if (msg == WM_PB_DATA && !reply && !copyData)
        return SendPushNotice(window, wParam, lParam, 0);
    // Later pushes go after this one, not into a batch before it.
    openBatch_.erase(window);
    return Queue(ChooseQueue(window), window, msg, wParam, lParam, std::move(reply), std::move(mapping),
                 std::move(copyData), {});
}

bool CSendThreads::SendPushNotice(ComWnd window, uintptr_t wParam, intptr_t lParam, uint64_t push)
{
    const PushNotice notice{wParam, lParam, push};
    if (auto it = openBatch_.find(window); it != openBatch_.end()) {
        PbBatch& open = *it->second;
        // The lock makes the look at taken and the append one step; otherwise a notice could join
        // a batch the delivery thread has just emptied and never go out.
        std::lock_guard<std::mutex> lock(open.mutex);
        // A full batch is left to its entry, and the next push opens a second one behind it on the
        // same ring.
        if (!open.taken && open.notices.size() < kMaxPbBatch) {
            open.notices.push_back(notice);
            return true;
        }
    }
    auto batch = std::make_shared<PbBatch>();
    batch->notices.push_back(notice);
    if (!Queue(ChooseQueue(window), window, WM_PB_DATA, 0, 0, {}, {}, {}, batch)) {
        openBatch_.erase(window);
        return false;
    }
    // Remembered only now that the ring holds its entry, since notices added to a batch without
    // one would not be delivered. Entry and map share the batch, so later pushes reach it without
    // using another slot.
    openBatch_[window] = std::move(batch);
    return true;
}

bool CSendThreads::Queue(int index, ComWnd window, unsigned msg, uintptr_t wParam, intptr_t lParam,
                         std::shared_ptr<const std::vector<uint8_t>> reply, SdMemPtr mapping,
                         std::shared_ptr<const std::vector<uint8_t>> copyData, std::shared_ptr<PbBatch> pushes)
{
    SendQueue& q = queues_[static_cast<size_t>(index)];
    const uint64_t write = q.write_count.load(std::memory_order_relaxed);
    // The counts only grow and their difference is the fill: write 1030 and read 6 make 1024, a
    // full ring. With read 7 there is room, and the entry goes to slot 1030 % 1024 = 6.
    if (write - q.read_count.load(std::memory_order_acquire) >= kSendRingSize) {
        WriteLog("CServerMgr::SendToClientMessage: Over Thread Que!! thread_num[%d]\n", index);
        ++dropped_;
        return false;
    }
    SendEntry& e = q.ring[write % kSendRingSize];
    e.hwnd = window;
    e.msg = msg;
    e.wParam = wParam;
    e.lParam = lParam;
    e.reply = std::move(reply);
    e.mapping = std::move(mapping);
    e.copyData = std::move(copyData);
    e.pushes = std::move(pushes);
    last_[window] = LastEntry{index, write};
    // seq_cst pairs with the reader's sleeping flag: either it sees the new count or
    // we see it asleep and wake it.
    q.write_count.store(write + 1, std::memory_order_seq_cst);
    // A reader about to wait read the word before it looked at the count: the
    // change makes its wait return at once.
    if (q.sleeping.load(std::memory_order_seq_cst))
        WakeWord(q.wakes, 1);
    return true;
}

void CSendThreads::SetGone(ComWnd window, bool gone)
{
    std::lock_guard<std::mutex> lock(goneMutex_);
    if (gone)
        gone_.insert(window);
    else
        gone_.erase(window);
}

bool CSendThreads::IsGone(ComWnd window) const
{
    std::lock_guard<std::mutex> lock(goneMutex_);
    // Asked for every entry, from several delivery threads, while the main thread may be changing
    // the set.
    return !gone_.empty() && gone_.count(window) != 0;
}

void CSendThreads::SendThreadProc(int index)
{
    WriteLog("SendThreadProc: Thread Create!! num[%d]\n", index);
    SendQueue& q = queues_[static_cast<size_t>(index)];
    // Checked before each entry, so a stop does not wait for the ring to run empty.
    while (running_.load()) {
        const uint64_t read = q.read_count.load(std::memory_order_relaxed);
        if (read >= q.write_count.load(std::memory_order_acquire)) {
            const uint32_t seen = q.wakes.load(std::memory_order_seq_cst);
            q.sleeping.store(true, std::memory_order_seq_cst);
            // The second look at the count, after the flag is up, catches an entry written since
            // the first look, whose writer may have seen no sleeper to wake.
            if (read >= q.write_count.load(std::memory_order_seq_cst) && running_.load())
                WaitWord(q.wakes, seen, kSendIdleMs);
            // A writer that still sees the old flag only makes a needless wake.
            q.sleeping.store(false, std::memory_order_relaxed);
            continue;
        }
        SendEntry& e = q.ring[read % kSendRingSize];
        // A batch is closed once its entry is reached, delivered or not: later
        // pushes go to a new one.
        std::vector<PushNotice> notices;
        if (e.pushes) {
            std::lock_guard<std::mutex> lock(e.pushes->mutex);
            e.pushes->taken = true;
            // The notices are taken out so that the delivery runs without the lock; the main
            // thread adding a push does not wait for a client.
            notices.swap(e.pushes->notices);
        }
        // Entries of a gone window are still consumed, which frees their slots for the ring's
        // other windows.
        if (!IsGone(e.hwnd)) {
            bool deliver = true;
            if (e.reply) {
                // The reply goes in just before its notification: nothing else writes
                // this window's mapping while the window has undelivered notifications.
                if (e.mapping && e.mapping->data() && e.mapping->size() >= e.reply->size()) {
                    std::memcpy(e.mapping->data(), e.reply->data(), e.reply->size());
                } else {
                    WriteLog("SendThreadProc: Shared Memory Write Error !! hwnd[%d]\n",
                             static_cast<int32_t>(static_cast<uint32_t>(e.hwnd)));
                    deliver = false;
                }
            }
            if (deliver && link_) {
                CClientLink::Result r;
                if (e.pushes) {
                    r = link_->DeliverPushes(index, e.hwnd, notices);
                } else {
                    r = link_->Deliver(index, e.hwnd, e.msg, e.wParam, e.lParam, e.copyData.get());
                }
                if (r == CClientLink::Gone) {
                    SetGone(e.hwnd, true);
                    // goneMutex_ is free again here, so the callback may call SetGone. It must not
                    // call StopSendThread, which would make this thread join itself.
                    if (onGone_)
                        onGone_(e.hwnd);
                }
            }
        }
        // The slot lets go of its data before the count moves on: from then on the main thread may
        // fill it again, and until then nothing else touches it.
        e.reply.reset();
        e.mapping.reset();
        e.copyData.reset();
        e.pushes.reset();
        q.read_count.store(read + 1, std::memory_order_release);
    }
}

}  // namespace hxcom
