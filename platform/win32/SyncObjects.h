#pragma once
// Named synchronisation objects shared by the user's programs, in place of the
// Win32 mutex, event and semaphore: create or open by name, wait with a
// time-out in milliseconds (kInfinite: no time-out) and get what
// WaitForSingleObject would answer.
//
// Names are per scope, like those of FileMapping: a mutex "X" is the POSIX
// shared-memory object UserObjectName("X") + "#mutex" (events "#event",
// semaphores "#sem"), mode 0600, so objects of different kinds never share a
// name. Lifetime follows FileMapping: the last process that closes an object
// removes it, and an object whose holders have all died counts as absent
// (open() fails; create() starts it afresh with the initial state given).
//
// A holder that dies never blocks the others for ever:
// - Mutex: owned by a thread (recursively, as on Win32). When the owning
//   thread or its process ends without releasing it, the next waiter gets
//   WaitResult::Abandoned and owns the mutex. Closing the handle while the
//   calling thread owns it also abandons it. Close on the owning thread.
// - Event: nobody holds an event; waits time out as asked.
// - Semaphore: has no owner on Win32 either. A wait or release may ask for its
//   effect to be undone when its process ends (like System V SEM_UNDO): the
//   semaphore keeps, per handle, the net change made with undo, and gives it
//   back when that process has died or closes the handle. A process that took
//   units and died so returns them; one that added a unit as a marker of its
//   presence (readers counting themselves) so takes it away. Deaths are noticed
//   by the next wait that finds no unit, by count(), and within a tenth of a
//   second by waiters. Without undo, the count is the plain Win32 count.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace kivo {

namespace detail {
class NamedSegment;
}

// What a wait gives, after WaitForSingleObject.
enum class WaitResult {
    Signalled,  // WAIT_OBJECT_0: got it
    Timeout,    // WAIT_TIMEOUT
    Abandoned,  // WAIT_ABANDONED: a mutex whose owner ended without releasing; the caller owns it now
    Failed,     // WAIT_FAILED: no object, or it cannot be used
};

constexpr unsigned kInfinite = 0xFFFFFFFFu;

const char* WaitResultName(WaitResult r);

class NamedMutex {
public:
    NamedMutex();
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Creates the mutex, or opens it when it exists (existed() then true; the
    // initial ownership is only taken on a new mutex, as on Win32).
    bool create(const QString& name, bool initialOwner = false, QString* error = nullptr);
    bool open(const QString& name, QString* error = nullptr);
    void close();

    bool isOpen() const;
    bool existed() const;

    WaitResult wait(unsigned timeoutMs = kInfinite);
    // False when the calling thread does not own the mutex.
    bool release();

private:
    std::unique_ptr<detail::NamedSegment> seg_;
    int depth_ = 0;           // ownerships taken through this handle
    std::uint64_t owner_ = 0; // thread that took them
};

class NamedEvent {
public:
    NamedEvent();
    ~NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    // manualReset: stays set until reset(); otherwise a wait that succeeds
    // resets it (one waiter gets through per set()). Both are ignored when the
    // event exists already.
    bool create(const QString& name, bool manualReset, bool initialState, QString* error = nullptr);
    bool open(const QString& name, QString* error = nullptr);
    void close();

    bool isOpen() const;
    bool existed() const;

    WaitResult wait(unsigned timeoutMs = kInfinite);
    bool set();
    bool reset();

private:
    std::unique_ptr<detail::NamedSegment> seg_;
};

class NamedSemaphore {
public:
    NamedSemaphore();
    ~NamedSemaphore();
    NamedSemaphore(const NamedSemaphore&) = delete;
    NamedSemaphore& operator=(const NamedSemaphore&) = delete;

    // 0 <= initialCount <= maximumCount, maximumCount > 0; both are ignored
    // when the semaphore exists already.
    bool create(const QString& name, int initialCount, int maximumCount, QString* error = nullptr);
    bool open(const QString& name, QString* error = nullptr);
    // Gives back what this handle did with undo, then closes.
    void close();

    bool isOpen() const;
    bool existed() const;

    // Takes one unit.
    WaitResult wait(unsigned timeoutMs = kInfinite, bool undoOnExit = false);
    // Adds count units; false (and no change) when count < 1 or the maximum
    // would be passed. previous receives the count before.
    bool release(int count = 1, int* previous = nullptr, bool undoOnExit = false);
    // The current count, after giving back what dead processes held; -1 when closed.
    int count();

private:
    std::unique_ptr<detail::NamedSegment> seg_;
    std::uint64_t handleId_ = 0;
};

}  // namespace kivo
