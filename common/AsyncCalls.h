#pragma once
// Asynchronous calls on a process-wide thread pool: a call is queued, runs on
// a pool thread, and its handle tells whether it has finished, lets the owner
// wait for it, and cancels it while it has not started.

#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

namespace kivo {

class TAsyncCall;
using IAsyncCall = std::shared_ptr<TAsyncCall>;

class TAsyncCall {
public:
    enum class State { Queued, Running, Finished, Canceled };

    // True once the call has run to its end, or was cancelled before it began.
    bool Finished() const;
    // True when the call was cancelled before it began (it then never runs).
    bool Canceled() const;
    // Cancels the call if it has not started; true when it will not run.
    bool Cancel();
    // Waits until Finished(); false on time-out (timeoutMs < 0: no time-out).
    bool Sync(int timeoutMs = -1);

    State state() const;

    struct Shared;  // the state a pool thread shares with the handle

private:
    friend IAsyncCall AsyncCall(std::function<void()> work);
    explicit TAsyncCall(std::shared_ptr<Shared> shared) : fShared(std::move(shared)) {}
    std::shared_ptr<Shared> fShared;
};

// Queues work on the pool.
IAsyncCall AsyncCall(std::function<void()> work);

// Waits until every call of the list has finished (null entries are skipped);
// false on time-out (timeoutMs < 0: no time-out).
bool AsyncMultiSync(const std::vector<IAsyncCall>& calls, int timeoutMs = -1);

// The pool's maximum number of threads, for the whole process.
int GetMaxAsyncCallThreads();
void SetMaxAsyncCallThreads(int count);

}  // namespace kivo
