/*
 * Supplies wall-clock seconds and pauses that can be cut short. Pause waits on the caller's
 * CWakeSignal, whose flag stays raised until Clear, so a Raise that comes first still ends the
 * next pause at once.
 */
#include "comproc/ComClock.h"

#include <chrono>
#include <ctime>

namespace hxcom {

bool CWakeSignal::WaitFor(int ms)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // With ms at 0 or below this only polls the flag; the predicate absorbs spurious wake-ups.
    if (ms > 0)
        cond_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return raised_; });
    return raised_;
}

void CWakeSignal::Raise()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        raised_ = true;
    }
    cond_.notify_all();
}

void CWakeSignal::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    raised_ = false;
}

bool CWakeSignal::Raised() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return raised_;
}

int64_t CComClock::Now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

bool CComClock::Pause(int ms, CWakeSignal& wake)
{
    return wake.WaitFor(ms);
}

CComClock& CComClock::Real()
{
    static CComClock clock;
    return clock;
}

}  // namespace hxcom
