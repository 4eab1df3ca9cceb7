/*
 * Keeps a named POSIX shared-memory object alive for as long as a listed process holds it. create
 * and open both run attach, which locks the object with flock, checks that the name still leads to
 * it, drops dead holders from the header, sizes and initialises the object when nobody alive is
 * left, and then lists the caller. close takes the same lock, removes the caller and unlinks the
 * name once the list is empty; RemoveIfStale does that for objects whose holders died without
 * closing. A holder is known by its pid together with the start time that /proc gives.
 */
#include "platform/win32/NamedSegment.h"

#include "platform/win32/Processes.h"
#include "platform/win32/RuntimeDir.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo::detail {

namespace {

constexpr std::uint64_t kMagic = 0x314a424f4f56494bULL;  // "KIVOOBJ1"
constexpr std::uint32_t kVersion = 1;

// One process in the list. handles counts its open segments on this object, so the entry goes only
// with the last close in that process.
struct Holder {
    std::int32_t pid;
    std::uint32_t handles;
    std::uint64_t startTime;
};

// What fits behind the 32 bytes of fixed fields: (4096 - 32) / 16 = 254 processes.
constexpr std::size_t kMaxHolders = (NamedSegment::kHeaderSize - 32) / sizeof(Holder);

// Lies at offset 0 of the shared memory, where programs built separately may read it: a changed
// layout needs a new kVersion, since attach refuses a header with another one.
struct Header {
    std::uint64_t magic;
    std::uint32_t version;
    std::uint32_t kind;
    std::uint64_t payloadSize;
    // Entries 0 to holderCount - 1 are in use, without gaps and in no fixed order.
    std::uint32_t holderCount;
    std::uint32_t reserved;
    Holder holders[kMaxHolders];
};
static_assert(sizeof(Header) <= NamedSegment::kHeaderSize);

// Reads errno, so it has to run before another system call can overwrite it.
QString Errno(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool LockFd(int fd, int op)
{
    // A signal can interrupt the wait for the lock; the call is then repeated.
    while (::flock(fd, op) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// The name still names this very object (it was not unlinked, and perhaps
// made anew, while we waited for the lock).
bool StillLinked(const QByteArray& name, int fd)
{
    struct stat mine {}, now {};
    if (::fstat(fd, &mine) != 0)
        return false;
    // A second open by name shows what the name leads to now; the same inode and device mean it is
    // the object behind fd.
    const int fd2 = ::shm_open(name.constData(), O_RDWR, 0);
    if (fd2 < 0)
        return false;
    const bool same = ::fstat(fd2, &now) == 0 && now.st_ino == mine.st_ino && now.st_dev == mine.st_dev;
    ::close(fd2);
    return same;
}

// Needs the lock. The last entry fills each gap, and i stays put so that the moved entry is
// examined too: with A, B, C and A dead, C moves to slot 0 and is checked next, which leaves C, B.
void DropDeadHolders(Header* h)
{
    // The count comes from shared memory; the cap keeps the loop inside the array whatever it
    // says.
    std::uint32_t n = std::min<std::uint32_t>(h->holderCount, kMaxHolders);
    for (std::uint32_t i = 0; i < n;) {
        if (h->holders[i].handles == 0 || !IsProcessAlive(h->holders[i].pid, h->holders[i].startTime)) {
            h->holders[i] = h->holders[n - 1];
            --n;
        } else {
            ++i;
        }
    }
    h->holderCount = n;
}

// Needs the lock and a list that is new or already cleaned by DropDeadHolders. False only when
// this process is not listed yet and no slot is free.
bool AddHolder(Header* h)
{
    const std::int32_t pid = CurrentPid();
    const std::uint64_t start = OwnStartTime();
    for (std::uint32_t i = 0; i < h->holderCount; ++i) {
        if (h->holders[i].pid == pid && h->holders[i].startTime == start) {
            ++h->holders[i].handles;
            return true;
        }
    }
    if (h->holderCount >= kMaxHolders)
        return false;
    h->holders[h->holderCount++] = Holder{pid, 1, start};
    return true;
}

// Undoes one AddHolder: with handles at 2 the entry stays with 1; at 1 it is dropped and the last
// entry takes its slot.
void RemoveHolder(Header* h)
{
    const std::int32_t pid = CurrentPid();
    const std::uint64_t start = OwnStartTime();
    for (std::uint32_t i = 0; i < h->holderCount; ++i) {
        if (h->holders[i].pid == pid && h->holders[i].startTime == start) {
            if (--h->holders[i].handles == 0)
                h->holders[i] = h->holders[--h->holderCount];
            return;
        }
    }
}

}  // namespace

std::int32_t CurrentPid()
{
    return kivo::CurrentProcessId();
}

// Answers from the process's stat file in /proc; a file that cannot be opened or parsed counts as
// an ended process.
bool IsProcessAlive(std::int32_t pid, std::uint64_t startTime)
{
    if (pid <= 0)
        return false;
    // An entry with our pid but another start time was left by an earlier process that had the
    // same number.
    if (pid == CurrentPid())
        return startTime == OwnStartTime();
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[1024];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    buf[n] = 0;
    // The command name may hold blanks and parentheses; the fields follow the last ')'.
    const char* p = std::strrchr(buf, ')');
    if (!p)
        return false;
    ++p;
    char state = 0;
    unsigned flags = 0;
    unsigned long long start = 0;
    // Field 3 is the state, field 9 the flags, field 22 the start time.
    if (std::sscanf(p, " %c %*d %*d %*d %*d %*d %u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu", &state,
                    &flags, &start) != 3)
        return false;
    if (state == 'Z' || state == 'X' || state == 'x')
        return false;
    // A killed process closes its files (and so frees its locks) before it is a
    // zombie: one that has begun to exit would otherwise still hold its objects.
    constexpr unsigned kExiting = 0x4;  // PF_EXITING
    if (flags & kExiting)
        return false;
    return start == startTime;
}

std::uint64_t OwnStartTime()
{
    // Read once per process; a forked child reads its own.
    static thread_local std::int32_t cachedPid = 0;
    static thread_local std::uint64_t cached = 0;
    const std::int32_t pid = CurrentPid();
    if (cachedPid == pid)
        return cached;
    std::uint64_t start = 0;
    char buf[1024];
    const int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        const ssize_t n = ::read(fd, buf, sizeof buf - 1);
        ::close(fd);
        if (n > 0) {
            buf[n] = 0;
            if (const char* p = std::strrchr(buf, ')')) {
                unsigned long long s = 0;
                if (std::sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                                &s) == 1)
                    start = s;
            }
        }
    }
    cachedPid = pid;
    cached = start;
    return start;
}

NamedSegment::~NamedSegment()
{
    close();
}

void* NamedSegment::payload() const
{
    return base_ ? base_ + kHeaderSize : nullptr;
}

bool NamedSegment::create(const QByteArray& objectName, Kind kind, std::size_t payloadSize,
                          const std::function<void(void*)>& init, QString* error)
{
    return attach(objectName, kind, payloadSize, true, init, error);
}

bool NamedSegment::open(const QByteArray& objectName, Kind kind, std::size_t minPayload, QString* error)
{
    return attach(objectName, kind, minPayload, false, {}, error);
}

// Common path of create and open. The members are set together at the very end, so after a failure
// the segment is simply closed.
bool NamedSegment::attach(const QByteArray& objectName, Kind kind, std::size_t size, bool create,
                          const std::function<void(void*)>& init, QString* error)
{
    // A segment holds one object at a time: the earlier one is given up even when this attach then
    // fails.
    close();
    if (objectName.isEmpty()) {
        // The name could not be made: there is no safe runtime folder for the scope.
        QString why;
        ScopeToken(&why);
        SetError(error, QStringLiteral("no scope for named objects: %1").arg(why));
        return false;
    }
    // The slash search starts at index 1, so a leading slash is accepted: /abc passes, /a/b does
    // not.
    if (objectName.size() < 2 || objectName.size() > 250 || objectName.indexOf('/', 1) >= 0) {
        SetError(error, QStringLiteral("bad object name"));
        return false;
    }
    if (create && size == 0) {
        SetError(error, QStringLiteral("size 0"));
        return false;
    }
    // The bound is 2 to the power of 40 bytes, so adding kHeaderSize further down cannot overflow.
    if (size > std::size_t(1) << 40) {
        SetError(error, QStringLiteral("size too large"));
        return false;
    }
    const QString shown = QString::fromLatin1(objectName);

    // A further round means a lost race: the name was unlinked or made anew between opening and
    // locking. After 100 such rounds the call gives up.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // No O_EXCL here: whether the object counts as new is decided under the lock, from its
        // size, header and holders.
        const int fd = ::shm_open(objectName.constData(), O_RDWR | (create ? O_CREAT : 0), 0600);
        if (fd < 0) {
            SetError(error, errno == ENOENT ? QStringLiteral("%1: no such object").arg(shown) : Errno("shm_open"));
            return false;
        }
        // Closing the descriptor also releases the lock, so an exit through here leaves nothing
        // locked.
        auto fail = [&](const QString& text) {
            SetError(error, text);
            ::close(fd);
            return false;
        };
        if (!LockFd(fd, LOCK_EX))
            return fail(Errno("flock"));
        if (!StillLinked(objectName, fd)) {
            ::close(fd);
            continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return fail(Errno("fstat"));
        if (st.st_uid != ::geteuid())
            return fail(QStringLiteral("%1 belongs to another user").arg(shown));
        // Takes away whatever group and others may do: mode 0644, for example, becomes 0600.
        if ((st.st_mode & 0077) != 0 && ::fchmod(fd, 0600) != 0)
            return fail(QStringLiteral("%1 is open to other users").arg(shown));

        // Fresh until a valid header with a live holder proves otherwise. An object that shm_open
        // has just made has size 0, skips the header check and stays fresh.
        bool fresh = true;
        std::size_t existing = 0;
        if (std::size_t(st.st_size) >= kHeaderSize) {
            void* hp = ::mmap(nullptr, kHeaderSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (hp == MAP_FAILED)
                return fail(Errno("mmap"));
            auto* h = static_cast<Header*>(hp);
            QString bad;
            if (h->magic == 0) {
                // Left half-made by a creator that died: stale.
            } else if (h->magic != kMagic || h->version != kVersion) {
                bad = QStringLiteral("%1 is not one of our objects").arg(shown);
            } else if (h->kind != std::uint32_t(kind)) {
                bad = QStringLiteral("%1 is an object of another kind").arg(shown);
            } else if (h->payloadSize != std::uint64_t(st.st_size) - kHeaderSize) {
                // The header must agree with the real size: an object of 4196 bytes has to state a
                // payload of 100.
                bad = QStringLiteral("%1 has a damaged header").arg(shown);
            } else {
                DropDeadHolders(h);
                fresh = h->holderCount == 0;
                existing = std::size_t(h->payloadSize);
            }
            ::munmap(hp, kHeaderSize);
            if (!bad.isEmpty())
                return fail(bad);
        }

        if (fresh && !create) {
            // Nothing alive holds it: it is gone, as a Win32 object would be.
            ::shm_unlink(objectName.constData());
            return fail(QStringLiteral("%1: no such object").arg(shown));
        }
        // An object in use is not resized, as its holders have it mapped. A larger one will do:
        // asking for 100 bytes of one with 4096 maps all 4096, and payloadSize() says so.
        if (!fresh && existing < size)
            return fail(QStringLiteral("%1 holds %2 bytes, fewer than the %3 expected").arg(shown).arg(existing).arg(size));

        const std::size_t payload = fresh ? size : existing;
        if (fresh) {
            // Shrinking to 0 first drops whatever a dead creator left behind.
            if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, off_t(kHeaderSize + payload)) != 0) {
                // Taken before the unlink, which may change errno.
                const QString text = Errno("ftruncate");
                ::shm_unlink(objectName.constData());
                return fail(text);
            }
        }
        void* p = ::mmap(nullptr, kHeaderSize + payload, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p == MAP_FAILED) {
            const QString text = Errno("mmap");
            // Only an object nobody alive holds is unlinked; an existing one is still in use by
            // its holders.
            if (fresh)
                ::shm_unlink(objectName.constData());
            return fail(text);
        }
        auto* h = static_cast<Header*>(p);
        // The magic is 0 from the truncation until the last store, so a process that dies in
        // between, even inside init, leaves an object that the next attach treats as stale.
        if (fresh) {
            h->holderCount = 0;
            h->kind = std::uint32_t(kind);
            h->version = kVersion;
            h->payloadSize = payload;
            if (init)
                init(static_cast<unsigned char*>(p) + kHeaderSize);
            // Written last: a header with its magic is a finished object.
            __atomic_store_n(&h->magic, kMagic, __ATOMIC_RELEASE);
        }
        // Still under the lock, so the last holder cannot close and unlink the object between the
        // check of the list and our entry in it.
        if (!AddHolder(h)) {
            ::munmap(p, kHeaderSize + payload);
            return fail(QStringLiteral("%1 has too many holders").arg(shown));
        }
        // The descriptor stays open, because close() needs it to take the lock again.
        LockFd(fd, LOCK_UN);
        name_ = objectName;
        fd_ = fd;
        base_ = static_cast<unsigned char*>(p);
        mapped_ = kHeaderSize + payload;
        payloadSize_ = payload;
        existed_ = !fresh;
        return true;
    }
    SetError(error, QStringLiteral("%1 keeps changing").arg(shown));
    return false;
}

// Follows the lock and link check of attach. A creator that has opened the object but not locked
// it yet may lose it here; its own StillLinked check then makes it start over. An object with a
// foreign magic or version is kept.
bool NamedSegment::RemoveIfStale(const QByteArray& objectName)
{
    if (objectName.size() < 2 || objectName.indexOf('/', 1) >= 0)
        return false;
    const int fd = ::shm_open(objectName.constData(), O_RDWR | O_NOFOLLOW, 0);
    if (fd < 0)
        return false;
    bool stale = false;
    struct stat st {};
    if (LockFd(fd, LOCK_EX) && StillLinked(objectName, fd) && ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid()) {
        if (std::size_t(st.st_size) < kHeaderSize) {
            // A creator takes the lock before it sizes the object: this one's creator died.
            stale = true;
        } else if (void* hp = ::mmap(nullptr, kHeaderSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0); hp != MAP_FAILED) {
            auto* h = static_cast<Header*>(hp);
            if (h->magic == 0) {
                stale = true;
            } else if (h->magic == kMagic && h->version == kVersion) {
                DropDeadHolders(h);
                stale = h->holderCount == 0;
            }
            ::munmap(hp, kHeaderSize);
        }
        if (stale)
            ::shm_unlink(objectName.constData());
    }
    ::close(fd);  // drops the lock
    return stale;
}

void NamedSegment::close()
{
    // base_ is set only by a successful attach, so a second close, or one on a segment that was
    // not opened, does nothing.
    if (!base_)
        return;
    auto* h = reinterpret_cast<Header*>(base_);
    const bool locked = LockFd(fd_, LOCK_EX);
    RemoveHolder(h);
    // Holders that died without closing must not keep the name: if the others are all dead, we are
    // the last one and unlink it.
    DropDeadHolders(h);
    // Without the link check, unlinking by name could remove a newer object that has taken over
    // the name.
    if (locked && h->holderCount == 0 && StillLinked(name_, fd_))
        ::shm_unlink(name_.constData());
    ::munmap(base_, mapped_);
    if (locked)
        LockFd(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    base_ = nullptr;
    mapped_ = 0;
    payloadSize_ = 0;
    existed_ = false;
    name_.clear();
}

}  // namespace kivo::detail
