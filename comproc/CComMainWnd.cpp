#include "comproc/CComMainWnd.h"

#include <chrono>

namespace hxcom {

void CStatusHandOver::Done()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    cond_.notify_all();
}

bool CStatusHandOver::Wait(CWakeSignal& abort)
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done_) {
        if (abort.Raised())
            return false;
        // The abort signal has its own lock; look at it a few times a second.
        cond_.wait_for(lock, std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace hxcom
