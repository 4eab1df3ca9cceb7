/*
 * Lists, ends and starts programs of this user and keeps a named program to one instance, by means
 * of /proc, pidfds and file locks. The searches by name and path filter the list that
 * ListUserProcesses reads from /proc, and EndProcess asks with SIGTERM before it forces the end
 * with SIGKILL. SingleInstance holds an flock on a file in the private folder while the object
 * lives, and HeldInScope looks for that lock from outside.
 */
#include "platform/win32/Processes.h"

#include "platform/win32/RuntimeDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcProcesses, "kivo.processes")

namespace kivo {

namespace {

// 0 means not read yet. The child of a fork starts at 0 again, as the parent's number would be
// wrong there.
std::atomic<pid_t> gSelfPid{0};

void ForgetSelfPid()
{
    gSelfPid.store(0, std::memory_order_relaxed);
}

}  // namespace

pid_t CurrentProcessId()
{
    pid_t pid = gSelfPid.load(std::memory_order_relaxed);
    if (pid == 0) {
        // Registered before the pid is stored, and once only thanks to the static, so that fork
        // does not carry a cached pid into the child.
        static const bool registered = (::pthread_atfork(nullptr, nullptr, &ForgetSelfPid), true);
        (void)registered;
        pid = ::getpid();
        gSelfPid.store(pid, std::memory_order_relaxed);
    }
    return pid;
}

uid_t CurrentUserId()
{
    // The programs never change their user: read once.
    static const uid_t uid = ::geteuid();
    return uid;
}

namespace {

// A handle on the process itself, so a signal cannot reach a process that took
// over the number after it ended.
int PidFd(pid_t pid) { return int(::syscall(SYS_pidfd_open, pid, 0)); }

bool SignalPidFd(int pidfd, int sig) { return ::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0) == 0; }

// Waits until the process of pidfd has ended.
bool WaitEnded(int pidfd, int timeoutMs)
{
    // A pidfd becomes readable when its process ends; a result of 0 from poll is the time-out.
    pollfd p{pidfd, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&p, 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0;
    }
}

// Goes by the owner of the process's folder in /proc; false as well when the process is gone.
bool OwnedByUs(pid_t pid)
{
    struct stat st {};
    const QByteArray dir = "/proc/" + QByteArray::number(pid);
    return ::stat(dir.constData(), &st) == 0 && st.st_uid == ::geteuid();
}

QString ExeOf(pid_t pid)
{
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    char buf[4096];
    // readlink adds no terminating zero, hence the explicit length n below.
    const ssize_t n = ::readlink(link.constData(), buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    QString path = QFile::decodeName(QByteArray(buf, n));
    // A replaced executable still runs under its old name.
    if (path.endsWith(QLatin1String(" (deleted)")))
        path.chop(10);
    return path;
}

}  // namespace

QList<ProcessEntry> ListUserProcesses()
{
    QList<ProcessEntry> out;
    DIR* d = ::opendir("/proc");
    if (!d)
        return out;
    while (dirent* e = ::readdir(d)) {
        bool ok = false;
        // Entries such as self or meminfo are not numbers, fail the conversion and are skipped.
        const int pid = QByteArray(e->d_name).toInt(&ok);
        if (!ok || pid <= 0 || !OwnedByUs(pid))
            continue;
        const QString exe = ExeOf(pid);
        if (exe.isEmpty())
            continue;  // kernel threads, or gone meanwhile
        out.append(ProcessEntry{pid, exe, QFileInfo(exe).fileName()});
    }
    ::closedir(d);
    return out;
}

QList<pid_t> FindProcessesByName(const QString& exeName)
{
    QList<pid_t> out;
    for (const ProcessEntry& p : ListUserProcesses())
        if (p.exeName == exeName)
            out.append(p.pid);
    return out;
}

QList<pid_t> FindProcessesByPath(const QString& exePath)
{
    QList<pid_t> out;
    // The exe links hold resolved paths, so a path through a symbolic link is resolved first. A
    // file that does not exist gives an empty path and thus no match.
    const QString want = QFileInfo(exePath).canonicalFilePath();
    if (want.isEmpty())
        return out;
    for (const ProcessEntry& p : ListUserProcesses())
        if (p.exePath == want)
            out.append(p.pid);
    return out;
}

bool EndProcess(pid_t pid, int graceMs)
{
    if (pid <= 1 || pid == ::getpid())
        return false;
    const int fd = PidFd(pid);
    if (fd < 0)
        return errno == ESRCH;  // already gone
    // Checked after taking the handle, so the owner is that of the process we hold.
    if (!OwnedByUs(pid)) {
        ::close(fd);
        return false;
    }
    bool ended = false;
    // A grace below 0 becomes 0, because poll takes a negative time-out as no limit. ESRCH means
    // the process ended before the signal, which counts as success.
    if (SignalPidFd(fd, SIGTERM))
        ended = WaitEnded(fd, graceMs > 0 ? graceMs : 0);
    else
        ended = errno == ESRCH;
    if (!ended) {
        qCWarning(lcProcesses, "process %d did not end when asked; forcing it", pid);
        // SIGKILL cannot be caught, but the end may still take a while, hence up to 10 seconds
        // more.
        if (SignalPidFd(fd, SIGKILL))
            ended = WaitEnded(fd, 10000);
        else
            ended = errno == ESRCH;
    }
    ::close(fd);
    return ended;
}

bool StartProgram(const QString& exePath, const QStringList& arguments, pid_t* pid, QString* error)
{
    const QFileInfo info(exePath);
    // With an absolute path the start depends neither on the working directory nor on PATH.
    if (!QDir::isAbsolutePath(exePath) || !info.isFile() || !info.isExecutable()) {
        if (error)
            *error = QStringLiteral("not an executable file with an absolute path: %1").arg(exePath);
        return false;
    }
    qint64 started = 0;
    if (!QProcess::startDetached(exePath, arguments, QString(), &started)) {
        if (error)
            *error = QStringLiteral("cannot start %1").arg(exePath);
        return false;
    }
    if (pid)
        *pid = pid_t(started);
    return true;
}

namespace {

// The lock file of a single-instance name: one plain file name in the private folder.
QByteArray InstanceLockPath(const QString& name)
{
    const QString dir = UserRuntimeDir();
    if (dir.isEmpty() || name.isEmpty())
        return {};
    return QFile::encodeName(dir) + "/instance." + SafeNamePart(name) + ".lock";
}

}  // namespace

bool SingleInstance::HeldInScope(const QString& name)
{
    // Only looks: taking the lock as a test would hold it for a moment and could turn away a
    // program that is just starting.
    const QByteArray path = InstanceLockPath(name);
    struct stat st {};
    if (path.isEmpty() || ::stat(path.constData(), &st) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:56789 0 EOF"; waiters carry "->".
    char want[64];
    // Device numbers in hex, the inode in decimal: device 8:1 with inode 56789 gives 08:01:56789.
    // The blanks at both ends keep inode 5678 from matching that line.
    std::snprintf(want, sizeof want, " %02x:%02x:%llu ", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n'))
        if (line.contains(" FLOCK ") && !line.contains("->") && line.contains(want))
            return true;
    return false;
}

SingleInstance::SingleInstance(const QString& name)
{
    const QByteArray path = InstanceLockPath(name);
    if (path.isEmpty())
        return;
    // O_CLOEXEC keeps the descriptor out of programs started from here, which would otherwise hold
    // the lock after this one has ended.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    // Does not wait: when another holder has the lock, fd_ is left unset. The lock belongs to this
    // one open of the file, so a second instance object of the same name in this process is turned
    // away too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

SingleInstance::~SingleInstance()
{
    if (fd_ >= 0)
        ::close(fd_);  // the file stays: removing it would let two holders lock different files
}

}  // namespace kivo
