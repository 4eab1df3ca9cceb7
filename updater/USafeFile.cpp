/*
 * Replaces files so that the target name holds either the old content or the complete new one.
 * Folders are opened step by step through descriptors, without following links below the
 * installation folder. TPartFile then takes Open, any number of Write calls and a Commit, which
 * checks the size and renames the part file over the target; without a successful Commit the part
 * file is removed. SaveFileWhole does all this in one call, and RemoveLeftovers clears part files
 * that an interrupted run left behind.
 */
#include "updater/USafeFile.h"

#include "updater/UVersionRows.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

namespace {

// Returns false in every case, so a caller can store the reason and leave in one statement; a null
// why drops the text.
bool Fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

QString Errno(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

// O_NOFOLLOW together with O_DIRECTORY makes a link fail to open, and O_CLOEXEC keeps the
// descriptor out of programs started later.
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Decides the permissions of a new file when none are given: "HXCOM" and "libx.so.1" count as
// programs, "VERSION.INF" does not.
bool ProgramName(const QString& name)
{
    return !name.contains(u'.') || name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".so")) || name.contains(QLatin1String(".so."));
}

}  // namespace

TDirFd::~TDirFd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

TDirFd& TDirFd::operator=(TDirFd&& o) noexcept
{
    // Without this test, assigning an object to itself would close its descriptor and lose it.
    if (this != &o) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

TDirFd OpenFolderBelow(const QString& install, const QStringList& parts, bool create, QString* why)
{
    // Cleared first, because an invalid result with an empty reason has its own meaning: the
    // folder does not exist and create was false. Each entry of parts must be a single folder
    // name, since O_NOFOLLOW guards only the last component of a path.
    if (why)
        why->clear();
    TDirFd dir(::open(QFile::encodeName(install).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) {
        Fail(why, QStringLiteral("installation folder cannot be opened: %1").arg(Errno(errno)));
        return {};
    }
    for (const QString& part : parts) {
        const QByteArray name = QFile::encodeName(part);
        int fd = ::openat(dir.get(), name.constData(), kDirFlags);
        if (fd < 0 && errno == ENOENT) {
            if (!create)
                return {};
            // EEXIST is accepted because another process may have made the folder in the meantime;
            // the second openat still refuses it if it is a link or a file.
            if (::mkdirat(dir.get(), name.constData(), 0755) != 0 && errno != EEXIST) {
                Fail(why, QStringLiteral("folder %1 cannot be made: %2").arg(part, Errno(errno)));
                return {};
            }
            fd = ::openat(dir.get(), name.constData(), kDirFlags);
        }
        if (fd < 0) {
            // ELOOP / ENOTDIR: a link or a file where a folder should be.
            Fail(why, QStringLiteral("folder %1 refused: %2").arg(part, Errno(errno)));
            return {};
        }
        // The move assignment closes the parent folder, so only the deepest folder reached stays
        // open.
        dir = TDirFd(fd);
    }
    return dir;
}

TDirFd OpenPrivateTemp(const QString& install, QString* why)
{
    TDirFd base = OpenFolderBelow(install, {}, false, why);
    if (!base.valid())
        return {};
    if (::mkdirat(base.get(), "Temp", 0700) != 0 && errno != EEXIST) {
        Fail(why, QStringLiteral("Temp cannot be made: %1").arg(Errno(errno)));
        return {};
    }
    // Owner and mode are checked on the opened descriptor, so exchanging the name afterwards does
    // not change which folder was checked.
    TDirFd temp(::openat(base.get(), "Temp", kDirFlags));
    struct stat st {};
    if (!temp.valid() || ::fstat(temp.get(), &st) != 0 || st.st_uid != ::geteuid()) {
        Fail(why, QStringLiteral("Temp refused: not a folder of the user"));
        return {};
    }
    // The mask includes the special bits, so 0755 and 01700 are both brought back to 0700.
    if ((st.st_mode & 07777) != 0700 && ::fchmod(temp.get(), 0700) != 0) {
        Fail(why, QStringLiteral("Temp cannot be made private: %1").arg(Errno(errno)));
        return {};
    }
    return temp;
}

bool RegularFileIn(int dirFd, const QString& name)
{
    // A link is examined itself and not followed, so it does not count as a regular file. A
    // negative descriptor gives false.
    struct stat st {};
    return dirFd >= 0 && ::fstatat(dirFd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode);
}

bool OwnRegularFile(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

TPartFile::~TPartFile()
{
    Abort();
}

bool TPartFile::Open(int dirFd, const QString& name, mode_t mode, QString* why)
{
    // Drops a file still open from an earlier Open, so one object can serve for several files in
    // turn.
    Abort();
    name_ = QFile::encodeName(name);
    part_ = name_ + kPartSuffix;
    // Mode 0 means choose: an existing target keeps its permission bits, and a new name gets 0755
    // or 0644 by ProgramName.
    if (mode == 0) {
        struct stat st {};
        if (::fstatat(dirFd, name_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            mode = st.st_mode & 0777;
        else
            mode = ProgramName(name) ? 0755 : 0644;
    }
    // The object keeps its own duplicate, so the caller may close its folder descriptor before
    // Commit.
    dirFd_ = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (dirFd_ < 0)
        return Fail(why, QStringLiteral("%1: %2").arg(name, Errno(errno)));
    ::unlinkat(dirFd_, part_.constData(), 0);
    // A stale part file was removed just before; O_EXCL makes the open fail if anything has taken
    // the name since.
    fd_ = ::openat(dirFd_, part_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ < 0) {
        // Saved at once, because the close that follows may change errno.
        const int e = errno;
        ::close(dirFd_);
        dirFd_ = -1;
        return Fail(why, QStringLiteral("%1 cannot be created: %2").arg(name, Errno(e)));
    }
    ::fchmod(fd_, mode);  // whatever the umask took away
    ::flock(fd_, LOCK_EX | LOCK_NB);
    size_ = 0;
    return true;
}

bool TPartFile::Write(const char* data, qsizetype n, QString* why)
{
    if (fd_ < 0)
        return Fail(why, QStringLiteral("no file open"));
    while (n > 0) {
        // write may take less than asked: of 10000 bytes it may accept 4096, and the loop goes on
        // with the other 5904. An interrupted call is repeated, while a result of 0 counts as
        // failure, so the loop cannot spin.
        const ssize_t w = ::write(fd_, data, size_t(n));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return Fail(why, QStringLiteral("%1: write failed: %2").arg(QFile::decodeName(name_), Errno(errno)));
        data += w;
        n -= w;
        size_ += w;
    }
    return true;
}

bool TPartFile::Commit(qint64 expectedSize, QString* why)
{
    if (fd_ < 0)
        return Fail(why, QStringLiteral("no file open"));
    const QString name = QFile::decodeName(name_);
    struct stat st {};
    // The data is flushed before the rename, so that after a crash the target name does not point
    // at content that never reached the disk.
    if (::fsync(fd_) != 0 || ::fstat(fd_, &st) != 0) {
        // The text is taken before Abort, whose own calls may overwrite errno.
        const QString e = Errno(errno);
        Abort();
        return Fail(why, QStringLiteral("%1 cannot be flushed: %2").arg(name, e));
    }
    // The size on disk decides: 1048000 bytes where 1048576 are expected means the part file is
    // removed and the old file stays.
    if (st.st_size != expectedSize) {
        Abort();
        return Fail(why, QStringLiteral("%1 has %2 bytes of %3").arg(name).arg(qint64(st.st_size)).arg(expectedSize));
    }
    // Both names lie in the same folder, so the rename replaces the target in one step.
    if (::renameat(dirFd_, part_.constData(), dirFd_, name_.constData()) != 0) {
        const QString e = Errno(errno);
        Abort();
        return Fail(why, QStringLiteral("%1 cannot replace the old file: %2").arg(name, e));
    }
    ::fsync(dirFd_);
    ::close(fd_);
    // With both descriptors at -1, the Abort in the destructor has nothing left to close or
    // remove.
    fd_ = -1;
    ::close(dirFd_);
    dirFd_ = -1;
    return true;
}

void TPartFile::Abort()
{
    // The part file is removed while dirFd_ is still open, since its name is relative to that
    // folder. Calling this again does nothing.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlinkat(dirFd_, part_.constData(), 0);
    }
    if (dirFd_ >= 0) {
        ::close(dirFd_);
        dirFd_ = -1;
    }
}

bool SaveFileWhole(int dirFd, const QString& name, const QByteArray& bytes, mode_t mode, QString* why)
{
    // The chain stops at the first failure, and the destructor of f then removes the part file.
    TPartFile f;
    return f.Open(dirFd, name, mode, why) && f.Write(bytes.constData(), bytes.size(), why) &&
           f.Commit(bytes.size(), why);
}

namespace {

int RemoveIn(int dirFd, int depth)
{
    if (depth > 32)
        return 0;
    // closedir closes the descriptor given to fdopendir, so a duplicate is handed over; dirFd
    // stays open for the calls below and for the caller.
    const int dupFd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (dupFd < 0)
        return 0;
    DIR* d = ::fdopendir(dupFd);
    if (!d) {
        ::close(dupFd);
        return 0;
    }
    int removed = 0;
    const size_t suffix = std::strlen(kPartSuffix);
    while (dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (!std::strcmp(n, ".") || !std::strcmp(n, ".."))
            continue;
        // Links are neither followed nor removed, so the search stays within the real folders.
        struct stat st {};
        if (::fstatat(dirFd, n, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            TDirFd sub(::openat(dirFd, n, kDirFlags));
            if (sub.valid())
                removed += RemoveIn(sub.get(), depth + 1);
        } else if (S_ISREG(st.st_mode)) {
            const size_t len = std::strlen(n);
            // The name must be longer than the suffix, which also keeps the pointer inside the
            // string.
            if (len > suffix && !std::strcmp(n + len - suffix, kPartSuffix) && ::unlinkat(dirFd, n, 0) == 0)
                ++removed;
        }
    }
    ::closedir(d);
    return removed;
}

}  // namespace

int RemoveLeftovers(const QString& install)
{
    // Has to run while no TPartFile is writing below install: its part file would be removed as
    // well, and its Commit would fail at the rename. An installation folder that cannot be opened
    // counts as 0 files removed.
    TDirFd base = OpenFolderBelow(install, {}, false, nullptr);
    return base.valid() ? RemoveIn(base.get(), 0) : 0;
}

}  // namespace kivo
