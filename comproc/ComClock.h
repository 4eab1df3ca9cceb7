#pragma once
// Time as the server connections see it: the wall clock in whole seconds for the
// idle limit, and the pauses of the reconnect policy. Tests put their own clock in
// to see the pauses without sitting through them.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace hxcom {

// A flag that ends waits early: set when a connection is being taken over or torn
// down, so no pause outlasts its reason.
class CWakeSignal {
public:
    // Waits up to ms milliseconds or until Raise; true when raised.
    bool WaitFor(int ms);
    void Raise();
    void Clear();
    bool Raised() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cond_;
    bool raised_ = false;
};

class CComClock {
public:
    virtual ~CComClock() = default;
    // Seconds since the epoch.
    virtual int64_t Now();
    // Pauses ms milliseconds; returns early (true) when wake is raised.
    virtual bool Pause(int ms, CWakeSignal& wake);

    // The process's real clock.
    static CComClock& Real();
};

}  // namespace hxcom
