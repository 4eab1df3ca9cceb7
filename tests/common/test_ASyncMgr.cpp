/*
 * Checks how TKivoASyncMgr sorts calls into blocks of sixty, waits for them and cancels them.
 * Gates hold calls inside the pool, so a test can look at the manager while work is still pending.
 * The cancelling test narrows the pool to one thread, a setting that outlives the manager, and
 * puts the old value back at its end.
 */
#include "common/UKivoASyncMgr.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>
#include <condition_variable>
#include <mutex>

using namespace kivo;

namespace {

// A gate that calls wait at until the test opens it.
class Gate {
public:
    void open()
    {
        {
            // The flag changes under the lock, so a waiter cannot test it, miss the notification
            // and then sleep for ever. It stays set, so later waits pass at once.
            std::lock_guard lock(m_);
            open_ = true;
        }
        cv_.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

}  // namespace

TEST(ASyncMgr, BlocksOfSixty)
{
    TKivoASyncMgr mgr;
    EXPECT_EQ(mgr.MaxThreads(), 2 * QThread::idealThreadCount());
    EXPECT_TRUE(mgr.AllFinished());
    EXPECT_EQ(mgr.TaskCount(), 0);
    EXPECT_EQ(mgr.BlockCount(), 1);

    std::atomic<int> ran{0};
    // Blocks fill up to 60 before a new one starts: 121 calls make 60 + 60 + 1, so three blocks
    // with one call in the last.
    const struct {
        int calls;
        int blocks;
        int lastFill;
    } cases[] = {{1, 1, 1}, {60, 1, 60}, {61, 2, 1}, {62, 2, 2}, {121, 3, 1}};
    for (const auto& c : cases) {
        ran = 0;
        for (int i = 0; i < c.calls; ++i)
            mgr.AddTask(AsyncCall([&] { ++ran; }));
        EXPECT_EQ(mgr.TaskCount(), c.calls);
        EXPECT_EQ(mgr.BlockCount(), c.blocks) << c.calls;
        EXPECT_EQ(mgr.BlockFill(c.blocks - 1), c.lastFill) << c.calls;
        if (c.blocks > 1) {
            EXPECT_EQ(mgr.BlockFill(0), 60);
        }
        // WaitAll also empties the manager back to one block, which lets the next case count from
        // zero.
        mgr.WaitAll();
        EXPECT_EQ(ran.load(), c.calls);
        EXPECT_TRUE(mgr.AllFinished());
        EXPECT_EQ(mgr.TaskCount(), 0);
        EXPECT_EQ(mgr.BlockCount(), 1);
    }
    // Calls that have all finished: WaitAll returns at once.
    mgr.WaitAll();
    EXPECT_EQ(mgr.TaskCount(), 0);
}

TEST(ASyncMgr, WaitAllWaitsAndAllFinishedTells)
{
    TKivoASyncMgr mgr;
    Gate gate;
    std::atomic<int> done{0};
    // 70 calls fill one block and ten places of a second, so WaitAll has to cover more than one
    // block.
    for (int i = 0; i < 70; ++i)
        mgr.AddTask(AsyncCall([&] {
            gate.wait();
            ++done;
        }));
    EXPECT_FALSE(mgr.AllFinished());
    EXPECT_EQ(done.load(), 0);
    // Opened from another thread, since WaitAll blocks this one until the calls end.
    std::thread opener([&] { gate.open(); });
    mgr.WaitAll();
    opener.join();
    EXPECT_EQ(done.load(), 70);
    EXPECT_TRUE(mgr.AllFinished());
}

TEST(ASyncMgr, CancelAllDropsWhatHasNotStarted)
{
    // SetMaxThreads changes the same maximum that GetMaxAsyncCallThreads reads, so it is saved for
    // the end.
    const int oldMax = GetMaxAsyncCallThreads();
    std::atomic<int> started{0}, ran{0};
    auto mgr = std::make_unique<TKivoASyncMgr>();
    mgr->SetMaxThreads(1);
    EXPECT_EQ(GetMaxAsyncCallThreads(), 1);

    // The one pool thread is busy with the first call; the others wait in the queue.
    Gate gate;
    IAsyncCall first = AsyncCall([&] {
        ++started;
        gate.wait();
        ++ran;
    });
    mgr->AddTask(first);
    std::vector<IAsyncCall> queued;
    for (int i = 0; i < 10; ++i) {
        queued.push_back(AsyncCall([&] { ++ran; }));
        mgr->AddTask(queued.back());
    }
    // The first call must be running before CancelAll; still queued, it could be cancelled too and
    // ran would stay 0.
    while (started.load() == 0)
        QThread::msleep(1);
    // The running call ends once all the others are cancelled.
    std::thread opener([&] {
        for (const IAsyncCall& c : queued)
            while (!c->Canceled())
                QThread::msleep(1);
        gate.open();
    });
    // The gate opens only when the ten queued calls are cancelled, so a CancelAll that waited for
    // the running call first would hang here.
    mgr->CancelAll();
    opener.join();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(first->Finished());
    EXPECT_FALSE(first->Canceled());
    EXPECT_EQ(mgr->TaskCount(), 0);
    EXPECT_FALSE(first->Cancel());  // too late once it ran

    // Destroying the manager does not wait for a call that will not run.
    Gate never;
    // Not given to the manager: it only occupies the single thread, so the next call stays queued.
    IAsyncCall blocker = AsyncCall([&] { never.wait(); });
    IAsyncCall waiting = AsyncCall([&] { ++ran; });
    mgr->AddTask(waiting);
    mgr.reset();
    EXPECT_TRUE(waiting->Canceled());
    EXPECT_TRUE(waiting->Finished());
    never.open();
    // The blocker uses the gate by reference and has to end before the gate goes out of scope.
    blocker->Sync();
    EXPECT_EQ(ran.load(), 1);
    SetMaxAsyncCallThreads(oldMax);
}
