/*
 * Runs functions on one thread pool for the whole process and lets callers wait for them or cancel
 * them. AsyncCall puts the work into a Shared block that the handle and a Runner both hold, so
 * either may go first. Runner::run and Cancel compete under the block's mutex for a Queued call,
 * and the first to get the lock decides whether the work runs. Both then wake Sync, which
 * AsyncMultiSync calls for each handle in turn.
 */
#include "common/AsyncCalls.h"

#include <QDeadlineTimer>
#include <QRunnable>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>

namespace kivo {

struct TAsyncCall::Shared {
    std::mutex m;
    std::condition_variable cv;
    State state = State::Queued;
    std::function<void()> work;
};

namespace {

QThreadPool& Pool()
{
    // Never destroyed: calls may still be queued when the process ends.
    static QThreadPool* pool = new QThreadPool;
    return *pool;
}

class Runner : public QRunnable {
public:
    explicit Runner(std::shared_ptr<TAsyncCall::Shared> shared) : fShared(std::move(shared)) { setAutoDelete(true); }
    void run() override
    {
        std::function<void()> work;
        {
            std::lock_guard lock(fShared->m);
            if (fShared->state != TAsyncCall::State::Queued)
                return;  // cancelled
            fShared->state = TAsyncCall::State::Running;
            // Moved out under the lock but run without it, so state, Cancel and a timed Sync do
            // not block while the work runs.
            work = std::move(fShared->work);
        }
        if (work)
            work();
        {
            std::lock_guard lock(fShared->m);
            fShared->state = TAsyncCall::State::Finished;
        }
        fShared->cv.notify_all();
    }

private:
    std::shared_ptr<TAsyncCall::Shared> fShared;
};

}  // namespace

TAsyncCall::State TAsyncCall::state() const
{
    std::lock_guard lock(fShared->m);
    return fShared->state;
}

bool TAsyncCall::Finished() const
{
    const State s = state();
    return s == State::Finished || s == State::Canceled;
}

bool TAsyncCall::Canceled() const
{
    return state() == State::Canceled;
}

bool TAsyncCall::Cancel()
{
    // Outlives the lock below, so whatever the cancelled work captured is destroyed with the mutex
    // free.
    std::function<void()> drop;
    {
        std::lock_guard lock(fShared->m);
        if (fShared->state == State::Queued) {
            fShared->state = State::Canceled;
            drop = std::move(fShared->work);
        }
        // A second Cancel still returns true; a running or finished call returns false.
        if (fShared->state != State::Canceled)
            return false;
    }
    fShared->cv.notify_all();
    return true;
}

bool TAsyncCall::Sync(int timeoutMs)
{
    std::unique_lock lock(fShared->m);
    auto done = [&] { return fShared->state == State::Finished || fShared->state == State::Canceled; };
    if (timeoutMs < 0) {
        fShared->cv.wait(lock, done);
        return true;
    }
    return fShared->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

IAsyncCall AsyncCall(std::function<void()> work)
{
    auto shared = std::make_shared<TAsyncCall::Shared>();
    shared->work = std::move(work);
    // The constructor is private and open to this friend, which std::make_shared could not use.
    IAsyncCall call(new TAsyncCall(shared));
    Pool().start(new Runner(shared));
    return call;
}

bool AsyncMultiSync(const std::vector<IAsyncCall>& calls, int timeoutMs)
{
    // One deadline for the whole list: of 100 ms, a first call that takes 70 leaves 30 for the
    // rest. Once it has passed, calls already finished still count as done.
    QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeoutMs));
    for (const IAsyncCall& c : calls) {
        if (!c)
            continue;
        if (!c->Sync(deadline.isForever() ? -1 : int(deadline.remainingTime())))
            return false;
    }
    return true;
}

int GetMaxAsyncCallThreads()
{
    return Pool().maxThreadCount();
}

// Calls beyond this number stay Queued and can still be cancelled.
void SetMaxAsyncCallThreads(int count)
{
    Pool().setMaxThreadCount(count);
}

}  // namespace kivo
