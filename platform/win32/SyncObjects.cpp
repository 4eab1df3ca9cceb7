/*
 * Builds named mutexes, events and semaphores that work between processes, each on a state struct
 * in a shared segment. The mutex is a robust pthread mutex used directly. Events and semaphores
 * keep their state under a short-held StateLock and sleep on a futex word, seq: a waiter reads seq
 * under the lock, lets the lock go and sleeps only while seq is unchanged, and a setter changes
 * the state, bumps seq and wakes after unlocking. Semaphores also record units per handle, so that
 * those of a closed handle or an ended process can be returned. Operations on a handle that is not
 * open fail.
 */
#include "platform/win32/SyncObjects.h"

#include "platform/win32/NamedSegment.h"
#include "platform/win32/RuntimeDir.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kivo {

namespace {

using detail::IsProcessAlive;
using detail::NamedSegment;
using detail::OwnStartTime;
using Clock = std::chrono::steady_clock;

// How often a waiter looks again on its own, for dead holders and in case a
// wake-up was lost to a process that died between changing and waking.
constexpr unsigned kSliceMs = 100;

// The suffix keeps the three kinds apart, so a mutex and an event may share a name. SafeNamePart
// turns '#' into '_', so a caller's name cannot imitate a suffix. Empty when there is no scope.
QByteArray ObjectName(const QString& name, const char* suffix)
{
    const QByteArray base = UserObjectName(name);
    return base.isEmpty() ? base : base + suffix;
}

// The kernel's thread id, cached per thread to spare a system call on each use.
std::uint64_t SyncThreadId()
{
    static thread_local std::uint64_t id = std::uint64_t(::syscall(SYS_gettid));
    return id;
}

// A time limit fixed once at construction, so that repeated sleeps in a wait loop do not stretch
// the total. It uses the steady clock, which changes of the system time do not move.
class Deadline {
public:
    explicit Deadline(unsigned ms) : infinite_(ms == kInfinite), end_(Clock::now() + std::chrono::milliseconds(ms)) {}
    bool expired() const { return !infinite_ && Clock::now() >= end_; }
    // Milliseconds to wait next, at most cap.
    unsigned next(unsigned cap) const
    {
        if (infinite_)
            return cap;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
        if (left <= 0)
            return 0;
        // The cast above cuts fractions off, so one is added: with 5.7 ms left the sleep is 6 ms,
        // and with 250.3 ms left and a cap of 100 it is 100. A result of 0 tells the wait loops to
        // give up.
        return unsigned(std::min<long long>(left + 1, cap));
    }

private:
    bool infinite_;
    Clock::time_point end_;
};

// Sleeps only if the word still holds expected, which the kernel checks as one step with going to
// sleep. The result is not needed: after a wake-up, a timeout or a signal, the callers look at the
// state again. The private futex flag must not be added, as the word is shared between processes.
void FutexWait(std::uint32_t* word, std::uint32_t expected, unsigned ms)
{
    timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    ::syscall(SYS_futex, word, FUTEX_WAIT, expected, &ts, nullptr, 0);
}

void FutexWakeAll(std::uint32_t* word)
{
    ::syscall(SYS_futex, word, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

// Robust means that when a holder dies, the next locker gets EOWNERDEAD instead of blocking
// forever. NamedMutex needs the recursive type, since its owner may wait again; the state locks
// are never taken twice by one thread.
bool InitRobustMutex(pthread_mutex_t* m, bool recursive)
{
    pthread_mutexattr_t a;
    pthread_mutexattr_init(&a);
    pthread_mutexattr_setpshared(&a, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_settype(&a, recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL);
    const bool ok = pthread_mutex_init(m, &a) == 0;
    pthread_mutexattr_destroy(&a);
    return ok;
}

// The short-held lock over an object's state. A process that died inside it
// left the state whole (every change is a single store or is redone), so the
// lock is just made consistent again.
class StateLock {
public:
    explicit StateLock(pthread_mutex_t* m) : m_(m)
    {
        int r = pthread_mutex_lock(m_);
        if (r == EOWNERDEAD)
            r = pthread_mutex_consistent(m_);
        // Callers must test ok() before touching the state; when it is false the lock is not held
        // and the destructor leaves it alone.
        ok_ = r == 0;
    }
    ~StateLock()
    {
        if (ok_)
            pthread_mutex_unlock(m_);
    }
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;
    bool ok() const { return ok_; }

private:
    pthread_mutex_t* m_;
    bool ok_ = false;
};

// Shared between processes, as are the other state structs here, so all programs that open an
// object must agree on its layout.
struct MutexState {
    pthread_mutex_t m;
    std::uint32_t abandoned;  // set by a handle closed while its thread owned the mutex
};

struct EventState {
    pthread_mutex_t m;
    std::uint32_t seq;  // futex word: bumped on every set
    std::uint32_t signalled;
    std::uint32_t manual;
    std::uint32_t waiters;  // roughly: a dead waiter only costs a needless wake-up
};

// What one handle has taken or given with undo. Subtracting delta from the semaphore's count takes
// the handle's effect back.
struct UndoEntry {
    std::int32_t pid;
    // Negative for units taken, positive for units released: two waits with undo give -2, and a
    // release of 1 then makes it -1.
    std::int32_t delta;
    // Checked together with pid, because the system reuses process ids.
    std::uint64_t startTime;
    std::uint64_t handle;
};

constexpr std::uint32_t kMaxUndo = 192;

struct SemaphoreState {
    pthread_mutex_t m;
    std::uint32_t seq;  // futex word: bumped whenever the count grows
    std::int32_t count;
    std::int32_t maximum;
    std::uint32_t waiters;
    std::uint32_t undoCount;
    UndoEntry undo[kMaxUndo];
};

// The payload as T, or nullptr when the handle is not open. T must match the kind the segment was
// opened with, as the cast checks nothing.
template <class T>
T* State(const std::unique_ptr<NamedSegment>& seg)
{
    return seg && seg->isOpen() ? static_cast<T*>(seg->payload()) : nullptr;
}

// Gives back the units held with undo by processes that have ended. Under the
// state lock; true when the count grew.
bool SweepDead(SemaphoreState* s)
{
    const std::int32_t before = s->count;
    std::uint32_t n = std::min(s->undoCount, kMaxUndo);
    for (std::uint32_t i = 0; i < n;) {
        UndoEntry& e = s->undo[i];
        if (!IsProcessAlive(e.pid, e.startTime)) {
            // With count 0, maximum 5 and a dead entry of delta -2, the count becomes 2. The clamp
            // keeps it within 0 and maximum.
            s->count = std::clamp(s->count - e.delta, 0, s->maximum);
            // The last entry fills the gap, so i stays where it is and the moved entry is tested
            // in the next round.
            e = s->undo[n - 1];
            --n;
        } else {
            ++i;
        }
    }
    s->undoCount = n;
    return s->count > before;
}

// The undo entry of this handle, made when missing; nullptr when the table is full.
UndoEntry* UndoOf(SemaphoreState* s, std::uint64_t handle)
{
    const std::int32_t pid = detail::CurrentPid();
    for (std::uint32_t i = 0; i < s->undoCount; ++i) {
        // The pid is compared as well, because a forked child has a copy of handleId_ but is
        // another process.
        if (s->undo[i].handle == handle && s->undo[i].pid == pid)
            return &s->undo[i];
    }
    if (s->undoCount >= kMaxUndo) {
        SweepDead(s);
        if (s->undoCount >= kMaxUndo)
            return nullptr;
    }
    UndoEntry& e = s->undo[s->undoCount++];
    // Starts with delta 0. The caller changes delta and then calls DropEmptyUndo, all under one
    // state lock, as the pointer is good only until the table changes.
    e = UndoEntry{pid, 0, OwnStartTime(), handle};
    return &e;
}

// An entry back at 0 has nothing to undo, so its slot is freed by moving the last entry into it.
// After this e must not be used.
void DropEmptyUndo(SemaphoreState* s, UndoEntry* e)
{
    if (e->delta == 0)
        *e = s->undo[--s->undoCount];
}

void Bump(std::uint32_t* seq)
{
    __atomic_add_fetch(seq, 1, __ATOMIC_RELEASE);
}

std::uint32_t Load(const std::uint32_t* seq)
{
    return __atomic_load_n(seq, __ATOMIC_ACQUIRE);
}

}  // namespace

// The switch has no default, so a compiler can warn when a new result is not handled; a value
// outside the enum still gives "Failed".
const char* WaitResultName(WaitResult r)
{
    switch (r) {
    case WaitResult::Signalled:
        return "Signalled";
    case WaitResult::Timeout:
        return "Timeout";
    case WaitResult::Abandoned:
        return "Abandoned";
    case WaitResult::Failed:
        break;
    }
    return "Failed";
}

// ---- mutex

NamedMutex::NamedMutex() : seg_(std::make_unique<NamedSegment>()) {}

NamedMutex::~NamedMutex()
{
    close();
}

bool NamedMutex::create(const QString& name, bool initialOwner, QString* error)
{
    close();
    // Set only when the initialiser really took the lock, so depth_ does not claim an ownership
    // that initialOwner merely asked for.
    bool owned = false;
    const bool ok = seg_->create(
        ObjectName(name, "#mutex"), NamedSegment::Kind::Mutex, sizeof(MutexState),
        [&](void* p) {
            auto* s = static_cast<MutexState*>(p);
            InitRobustMutex(&s->m, true);
            if (initialOwner)
                owned = pthread_mutex_lock(&s->m) == 0;
        },
        error);
    if (ok && owned) {
        depth_ = 1;
        owner_ = SyncThreadId();
    }
    return ok;
}

bool NamedMutex::open(const QString& name, QString* error)
{
    close();
    return seg_->open(ObjectName(name, "#mutex"), NamedSegment::Kind::Mutex, sizeof(MutexState), error);
}

void NamedMutex::close()
{
    if (auto* s = State<MutexState>(seg_)) {
        if (depth_ > 0 && owner_ == SyncThreadId()) {
            // The memory goes away below: hand the mutex over as abandoned
            // rather than leave it locked on this thread's robust list.
            __atomic_store_n(&s->abandoned, 1u, __ATOMIC_RELAXED);
            // A recursive mutex is free only after as many unlocks as locks: with depth_ 3 the
            // third one lets others in. The flag is stored before that, while the mutex is still
            // held, so the next owner sees it.
            while (depth_ > 0 && pthread_mutex_unlock(&s->m) == 0)
                --depth_;
        }
    }
    depth_ = 0;
    owner_ = 0;
    seg_->close();
}

bool NamedMutex::isOpen() const
{
    return seg_->isOpen();
}

bool NamedMutex::existed() const
{
    return seg_->existed();
}

WaitResult NamedMutex::wait(unsigned timeoutMs)
{
    auto* s = State<MutexState>(seg_);
    if (!s)
        return WaitResult::Failed;
    int r;
    if (timeoutMs == kInfinite) {
        r = pthread_mutex_lock(&s->m);
    } else {
        timespec ts{};
        // pthread_mutex_clocklock takes a point in time, not a duration. Nanoseconds must stay
        // below one second: 900000000 plus 250 ms is 1150000000, which is carried as one second
        // and 150000000.
        clock_gettime(CLOCK_MONOTONIC, &ts);
        ts.tv_sec += timeoutMs / 1000;
        ts.tv_nsec += long(timeoutMs % 1000) * 1000000L;
        if (ts.tv_nsec >= 1000000000L) {
            ts.tv_sec += 1;
            ts.tv_nsec -= 1000000000L;
        }
        r = pthread_mutex_clocklock(&s->m, CLOCK_MONOTONIC, &ts);
    }
    WaitResult result;
    if (r == 0) {
        result = WaitResult::Signalled;
    } else if (r == EOWNERDEAD) {
        // Without this call the mutex would become unusable for everyone at the next unlock.
        // Abandoned still means that the caller now owns the mutex and has to release it.
        if (pthread_mutex_consistent(&s->m) != 0)
            return WaitResult::Failed;
        result = WaitResult::Abandoned;
    } else if (r == ETIMEDOUT) {
        return WaitResult::Timeout;
    } else {
        return WaitResult::Failed;
    }
    // Left by a handle closed while owning it: report it once, as a death.
    if (__atomic_exchange_n(&s->abandoned, 0u, __ATOMIC_RELAXED) != 0)
        result = WaitResult::Abandoned;
    // Written while the mutex is held, so threads that share the handle do not write these fields
    // here at the same time. close() uses them to see whether it must give the mutex up.
    ++depth_;
    owner_ = SyncThreadId();
    return result;
}

// pthread refuses an unlock by a thread that does not own the mutex, and the result is then false.
// After several waits by one thread, each needs its own release.
bool NamedMutex::release()
{
    auto* s = State<MutexState>(seg_);
    if (!s || pthread_mutex_unlock(&s->m) != 0)
        return false;
    if (depth_ > 0 && owner_ == SyncThreadId())
        --depth_;
    return true;
}

// ---- event

NamedEvent::NamedEvent() : seg_(std::make_unique<NamedSegment>()) {}

NamedEvent::~NamedEvent()
{
    close();
}

bool NamedEvent::create(const QString& name, bool manualReset, bool initialState, QString* error)
{
    close();
    return seg_->create(
        ObjectName(name, "#event"), NamedSegment::Kind::Event, sizeof(EventState),
        [&](void* p) {
            auto* s = static_cast<EventState*>(p);
            InitRobustMutex(&s->m, false);
            s->manual = manualReset ? 1 : 0;
            s->signalled = initialState ? 1 : 0;
        },
        error);
}

bool NamedEvent::open(const QString& name, QString* error)
{
    close();
    return seg_->open(ObjectName(name, "#event"), NamedSegment::Kind::Event, sizeof(EventState), error);
}

void NamedEvent::close()
{
    seg_->close();
}

bool NamedEvent::isOpen() const
{
    return seg_->isOpen();
}

bool NamedEvent::existed() const
{
    return seg_->existed();
}

WaitResult NamedEvent::wait(unsigned timeoutMs)
{
    auto* s = State<EventState>(seg_);
    if (!s)
        return WaitResult::Failed;
    const Deadline deadline(timeoutMs);
    for (;;) {
        std::uint32_t seq;
        {
            StateLock lock(&s->m);
            if (!lock.ok())
                return WaitResult::Failed;
            if (s->signalled) {
                // An auto-reset event lets one waiter through: the first to get the lock clears
                // the flag, and the others that were woken find 0 and sleep again. A manual one
                // stays set until reset().
                if (!s->manual)
                    s->signalled = 0;
                return WaitResult::Signalled;
            }
            // Read under the lock, so no set() can slip in unseen: if seq is 7 here and set()
            // makes it 8 before the sleep begins, the futex call returns at once.
            seq = Load(&s->seq);
            // Tested after the state, so a timeout of 0 still takes an event that is already set.
            if (deadline.next(1000) == 0)
                return WaitResult::Timeout;
            // Counted before the lock is let go, so a set() that follows knows it has to wake
            // someone.
            ++s->waiters;
        }
        FutexWait(&s->seq, seq, deadline.next(1000));
        StateLock lock(&s->m);
        if (lock.ok() && s->waiters > 0)
            --s->waiters;
    }
}

bool NamedEvent::set()
{
    auto* s = State<EventState>(seg_);
    if (!s)
        return false;
    bool wake;
    {
        StateLock lock(&s->m);
        if (!lock.ok())
            return false;
        // A flag, not a counter: setting an event that is already set adds nothing.
        s->signalled = 1;
        Bump(&s->seq);
        wake = s->waiters > 0;
    }
    // Woken after the lock is released, so the waiters do not run straight into it.
    if (wake)
        FutexWakeAll(&s->seq);
    return true;
}

bool NamedEvent::reset()
{
    auto* s = State<EventState>(seg_);
    if (!s)
        return false;
    StateLock lock(&s->m);
    if (!lock.ok())
        return false;
    s->signalled = 0;
    return true;
}

// ---- semaphore

NamedSemaphore::NamedSemaphore() : seg_(std::make_unique<NamedSegment>()), handleId_(QRandomGenerator::system()->generate64()) {}

NamedSemaphore::~NamedSemaphore()
{
    close();
}

bool NamedSemaphore::create(const QString& name, int initialCount, int maximumCount, QString* error)
{
    close();
    // The old object is closed by this point, so bad counts leave the handle closed.
    if (maximumCount < 1 || initialCount < 0 || initialCount > maximumCount) {
        if (error)
            *error = QStringLiteral("bad semaphore counts");
        return false;
    }
    return seg_->create(
        ObjectName(name, "#sem"), NamedSegment::Kind::Semaphore, sizeof(SemaphoreState),
        [&](void* p) {
            auto* s = static_cast<SemaphoreState*>(p);
            InitRobustMutex(&s->m, false);
            s->count = initialCount;
            s->maximum = maximumCount;
        },
        error);
}

bool NamedSemaphore::open(const QString& name, QString* error)
{
    close();
    return seg_->open(ObjectName(name, "#sem"), NamedSegment::Kind::Semaphore, sizeof(SemaphoreState), error);
}

void NamedSemaphore::close()
{
    if (auto* s = State<SemaphoreState>(seg_)) {
        bool grew = false;
        {
            StateLock lock(&s->m);
            if (lock.ok()) {
                const std::int32_t pid = detail::CurrentPid();
                for (std::uint32_t i = 0; i < s->undoCount; ++i) {
                    UndoEntry& e = s->undo[i];
                    if (e.handle == handleId_ && e.pid == pid) {
                        const std::int32_t before = s->count;
                        // Units taken with undo come back: count 1, maximum 3 and delta -2 give 3.
                        // Units released with undo are withdrawn in the same way.
                        s->count = std::clamp(s->count - e.delta, 0, s->maximum);
                        grew = s->count > before;
                        e = s->undo[--s->undoCount];
                        // UndoOf keeps at most one entry for a handle and process, so the search
                        // can end here.
                        break;
                    }
                }
                if (grew)
                    Bump(&s->seq);
            }
        }
        // Must come before the segment is closed, because seq lies in its memory.
        if (grew)
            FutexWakeAll(&s->seq);
    }
    seg_->close();
}

bool NamedSemaphore::isOpen() const
{
    return seg_->isOpen();
}

bool NamedSemaphore::existed() const
{
    return seg_->existed();
}

WaitResult NamedSemaphore::wait(unsigned timeoutMs, bool undoOnExit)
{
    auto* s = State<SemaphoreState>(seg_);
    if (!s)
        return WaitResult::Failed;
    const Deadline deadline(timeoutMs);
    for (;;) {
        std::uint32_t seq;
        {
            StateLock lock(&s->m);
            if (!lock.ok())
                return WaitResult::Failed;
            // Dead holders are looked for only when no unit is free. A sleeping waiter comes back
            // here after at most about kSliceMs, and so finds the units of a process that ended
            // without waking anyone.
            if (s->count == 0 && s->undoCount > 0)
                SweepDead(s);
            if (s->count > 0) {
                if (undoOnExit) {
                    UndoEntry* e = UndoOf(s, handleId_);
                    // With a full table the wait fails rather than take a unit that could not be
                    // returned later; count is still untouched by this wait.
                    if (!e)
                        return WaitResult::Failed;
                    --e->delta;
                    DropEmptyUndo(s, e);
                }
                --s->count;
                return WaitResult::Signalled;
            }
            seq = Load(&s->seq);
            if (deadline.next(kSliceMs) == 0)
                return WaitResult::Timeout;
            ++s->waiters;
        }
        // At least 1 ms, so that a deadline reached since the check above does not turn into a
        // sleep of zero.
        FutexWait(&s->seq, seq, std::max(1u, deadline.next(kSliceMs)));
        StateLock lock(&s->m);
        if (lock.ok() && s->waiters > 0)
            --s->waiters;
    }
}

bool NamedSemaphore::release(int count, int* previous, bool undoOnExit)
{
    auto* s = State<SemaphoreState>(seg_);
    if (!s || count < 1)
        return false;
    bool wake;
    {
        StateLock lock(&s->m);
        if (!lock.ok())
            return false;
        // Written as a subtraction because s->count + count could overflow. With maximum 5 and 4
        // units free, releasing 2 compares 4 with 3 and is refused whole. Before refusing, the
        // entries of ended processes are swept, since withdrawing units they released with undo
        // can make room.
        if (s->count > s->maximum - count && s->undoCount > 0)
            SweepDead(s);
        if (s->count > s->maximum - count)
            return false;
        if (undoOnExit) {
            UndoEntry* e = UndoOf(s, handleId_);
            if (!e)
                return false;
            // Offsets an earlier wait with undo: -1 plus 1 is 0, and the entry is dropped. Without
            // such a wait the entry becomes positive, and closing the handle takes the units back.
            e->delta += count;
            DropEmptyUndo(s, e);
        }
        // Filled in only when the release succeeds.
        if (previous)
            *previous = s->count;
        s->count += count;
        Bump(&s->seq);
        wake = s->waiters > 0;
    }
    if (wake)
        FutexWakeAll(&s->seq);
    return true;
}

// More than a plain read: it first sweeps the entries of ended processes, which may raise the
// count, and then wakes waiters as release() does. Gives -1 when the handle is not open or the
// lock cannot be had.
int NamedSemaphore::count()
{
    auto* s = State<SemaphoreState>(seg_);
    if (!s)
        return -1;
    bool grew = false;
    int c;
    {
        StateLock lock(&s->m);
        if (!lock.ok())
            return -1;
        grew = SweepDead(s);
        if (grew)
            Bump(&s->seq);
        c = s->count;
    }
    if (grew)
        FutexWakeAll(&s->seq);
    return c;
}

}  // namespace kivo
