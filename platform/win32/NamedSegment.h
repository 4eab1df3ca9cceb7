#pragma once
// The common ground of the named kernel objects (file mappings, mutexes,
// events, semaphores): one POSIX shared-memory object per name, a bookkeeping
// page in front of its payload and the list of processes that hold it open.
//
// A Win32 object lives while some process holds a handle to it; a POSIX object
// lives until it is unlinked. To keep the Win32 lifetime, every holder process
// is listed in the bookkeeping page (pid and start time, so a reused pid is not
// mistaken for the holder). The last holder that closes unlinks the name. An
// object whose listed holders have all died (a crash) counts as absent: opening
// it fails as if it did not exist, creating it starts a fresh, zeroed one.
// All bookkeeping runs under flock() on the object, which the kernel drops when
// a process dies, so a crash inside it blocks nobody.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kivo::detail {

// True while the process with this pid and start time runs (a zombie, and a
// process that has begun to exit, count as ended).
bool IsProcessAlive(std::int32_t pid, std::uint64_t startTime);
// The start time of this process, in clock ticks after boot.
std::uint64_t OwnStartTime();
// getpid(), without a system call each time (kept right across fork).
std::int32_t CurrentPid();

class NamedSegment {
public:
    enum class Kind : std::uint32_t { Mapping = 1, Mutex = 2, Event = 3, Semaphore = 4 };

    NamedSegment() = default;
    ~NamedSegment();
    NamedSegment(const NamedSegment&) = delete;
    NamedSegment& operator=(const NamedSegment&) = delete;

    // Creates the object (payloadSize bytes, zeroed, then init runs on it) or
    // opens the existing one, which must be of the same kind and hold at least
    // payloadSize bytes. existed() tells which.
    bool create(const QByteArray& objectName, Kind kind, std::size_t payloadSize,
                const std::function<void(void*)>& init, QString* error);
    // Opens an existing object of this kind holding at least minPayload bytes.
    bool open(const QByteArray& objectName, Kind kind, std::size_t minPayload, QString* error);
    // Leaves the object; the last holder unlinks its name.
    void close();

    bool isOpen() const { return base_ != nullptr; }
    bool existed() const { return existed_; }
    void* payload() const;
    std::size_t payloadSize() const { return payloadSize_; }
    const QByteArray& objectName() const { return name_; }

    static constexpr std::size_t kHeaderSize = 4096;

    // Unlinks the object when none of its listed holders lives (or a creator died
    // before finishing it). Objects that are not ours are left alone. True when
    // it was removed.
    static bool RemoveIfStale(const QByteArray& objectName);

private:
    bool attach(const QByteArray& objectName, Kind kind, std::size_t size, bool create,
                const std::function<void(void*)>& init, QString* error);

    QByteArray name_;
    int fd_ = -1;
    unsigned char* base_ = nullptr;
    std::size_t mapped_ = 0;
    std::size_t payloadSize_ = 0;
    bool existed_ = false;
};

}  // namespace kivo::detail
