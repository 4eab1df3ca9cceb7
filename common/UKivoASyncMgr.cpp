/*
 * Handles sit in equal blocks filled from the front: mTaskIndex names the block being filled and
 * cTaskIndex its next free slot. Adding writes there, while waiting and cancelling walk the blocks
 * and end in Reset, which puts back one empty block.
 */
#include "common/UKivoASyncMgr.h"

#include <QThread>

namespace kivo {

TKivoASyncMgr::TKivoASyncMgr()
{
    SetMaxThreads(2 * QThread::idealThreadCount());
    Reset();
}

TKivoASyncMgr::~TKivoASyncMgr()
{
    CancelAll();
}

void TKivoASyncMgr::Reset()
{
    fTasks.clear();
    // The block starts with 60 empty handles, so code that walks the blocks must skip the unused
    // slots.
    fTasks.emplace_back(kBlockSize);
    fTaskCount = 0;
    mTaskIndex = 0;
    cTaskIndex = 0;
}

void TKivoASyncMgr::AddTask(const IAsyncCall& call)
{
    // A full block gets a successor only when another call arrives: the 61st call goes to slot 0
    // of block 1 and leaves cTaskIndex at 1.
    if (cTaskIndex == kBlockSize) {
        fTasks.emplace_back(kBlockSize);
        ++mTaskIndex;
        fTasks[std::size_t(mTaskIndex)][0] = call;
        cTaskIndex = 1;
    } else {
        fTasks[std::size_t(mTaskIndex)][std::size_t(cTaskIndex)] = call;
        ++cTaskIndex;
    }
    ++fTaskCount;
}

void TKivoASyncMgr::WaitAll()
{
    for (auto block = fTasks.rbegin(); block != fTasks.rend(); ++block)
        AsyncMultiSync(*block);
    Reset();
}

bool TKivoASyncMgr::AllFinished() const
{
    for (const auto& block : fTasks) {
        for (const IAsyncCall& call : block) {
            if (call && !call->Finished())
                return false;
        }
    }
    return true;
}

void TKivoASyncMgr::CancelAll()
{
    // Calls that have not started will not run: WaitAll then waits only for
    // those already running.
    for (const auto& block : fTasks) {
        for (const IAsyncCall& call : block) {
            if (call && !call->Finished())
                call->Cancel();
        }
    }
    WaitAll();
}

int TKivoASyncMgr::MaxThreads() const
{
    return GetMaxAsyncCallThreads();
}

void TKivoASyncMgr::SetMaxThreads(int Value)
{
    SetMaxAsyncCallThreads(Value);
}

int TKivoASyncMgr::BlockFill(int Block) const
{
    if (Block < 0 || Block >= int(fTasks.size()))
        return 0;
    int n = 0;
    for (const IAsyncCall& call : fTasks[std::size_t(Block)])
        n += call ? 1 : 0;
    return n;
}

}  // namespace kivo
