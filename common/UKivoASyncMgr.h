#pragma once
// Collects the handles of asynchronous calls so that their owner can wait for
// all of them, ask whether all have finished, or drop them together. Handles
// are kept in blocks of 60 and waited for block by block. Used from its
// owner's thread; the calls run on the pool's threads.

#include "common/AsyncCalls.h"

#include <vector>

namespace kivo {

class TKivoASyncMgr {
public:
    static constexpr int kBlockSize = 60;

    // Sets MaxThreads to twice the number of processors.
    TKivoASyncMgr();
    // Cancels what has not started, waits for what runs, releases all.
    ~TKivoASyncMgr();
    TKivoASyncMgr(const TKivoASyncMgr&) = delete;
    TKivoASyncMgr& operator=(const TKivoASyncMgr&) = delete;

    void AddTask(const IAsyncCall& call);
    // Waits, from the last block to the first, until every call has finished;
    // then forgets them all.
    void WaitAll();
    // True when every stored call has finished (also when none is stored).
    bool AllFinished() const;
    // Cancels every stored call that has not started, then WaitAll.
    void CancelAll();

    int TaskCount() const { return fTaskCount; }
    int MaxThreads() const;
    void SetMaxThreads(int Value);

    // The stored blocks (for inspection).
    int BlockCount() const { return int(fTasks.size()); }
    int BlockFill(int Block) const;

private:
    void Reset();

    int mTaskIndex = 0;
    int cTaskIndex = 0;
    std::vector<std::vector<IAsyncCall>> fTasks;
    int fTaskCount = 0;
};

}  // namespace kivo
