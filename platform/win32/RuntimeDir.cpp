/*
 * Finds or makes the user's private runtime folder and derives from it the names of shared
 * objects. Control runs down a chain: UserObjectName asks ScopeObjectPrefix, which asks
 * ScopeToken, which asks UserRuntimeDir. An empty result at one step makes the steps above it
 * return empty too, with the reason handed up through error. The token is cached per process and
 * checked against the file's identity at each call, so a replaced file is noticed.
 * RemoveStaleScopeObjects uses the same prefix and folder to find what ended processes left
 * behind.
 */
#include "platform/win32/RuntimeDir.h"

#include "platform/win32/NamedSegment.h"

#include <QFile>
#include <QLoggingCategory>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <atomic>
#include <mutex>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcRuntimeDir, "kivo.runtime")

namespace kivo {

namespace {

// Must be even: NewToken draws half as many random bytes and writes each as two hex digits.
constexpr int kTokenLength = 16;

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Makes the folder if it is missing, then checks what is really there, since EEXIST says nothing
// about the kind, owner or mode of the existing entry. The parent must exist already, because
// mkdir makes one level only.
bool EnsurePrivateDir(const QByteArray& path, QString* error)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = QStringLiteral("cannot create %1: %2").arg(QFile::decodeName(path), ErrnoText());
        return false;
    }
    struct stat st {};
    // lstat does not follow a link, so a symbolic link fails S_ISDIR even when it points to a
    // proper folder.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error)
            *error = QStringLiteral("%1 is not a folder").arg(QFile::decodeName(path));
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        if (error)
            *error = QStringLiteral("the runtime folder %1 belongs to another user (uid %2), not to this user (uid %3)")
                         .arg(QFile::decodeName(path))
                         .arg(st.st_uid)
                         .arg(::geteuid());
        return false;
    }
    // The mask covers the group and other bits: 0755 & 0077 is 0055, so the mode is narrowed to
    // 0700, while 0700 gives 0 and needs no chmod. The owner is checked first, as only the owner
    // (or root) may change the mode.
    if ((st.st_mode & 0077) != 0 && ::chmod(path.constData(), 0700) != 0) {
        if (error)
            *error = QStringLiteral("%1 is open to other users").arg(QFile::decodeName(path));
        return false;
    }
    return true;
}

bool IsToken(const QByteArray& text)
{
    if (text.size() != kTokenLength)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The token in file, or empty when it holds none (absent, damaged, not ours).
QByteArray ReadToken(const QByteArray& file, struct stat* st)
{
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    // Room for the digits, the newline and one byte more; only the first kTokenLength bytes are
    // used.
    char buf[kTokenLength + 2];
    ssize_t n;
    do {
        n = ::read(fd, buf, sizeof buf);
    } while (n < 0 && errno == EINTR);
    // The checks are made on the open descriptor, so they describe the very file that was read.
    // This also fills st, from which ScopeToken takes the device and inode for its cache.
    const bool mine = ::fstat(fd, st) == 0 && S_ISREG(st->st_mode) && st->st_uid == ::geteuid();
    ::close(fd);
    if (!mine || n < kTokenLength)
        return {};
    QByteArray token(buf, kTokenLength);
    return IsToken(token) ? token : QByteArray();
}

// Eight random bytes become 16 lowercase hex digits, the form IsToken accepts. getrandom may be
// interrupted or give fewer bytes than asked, so the loop goes on until raw is full; any other
// failure gives an empty token.
QByteArray NewToken()
{
    unsigned char raw[kTokenLength / 2];
    size_t got = 0;
    while (got < sizeof raw) {
        const ssize_t n = ::getrandom(raw + got, sizeof raw - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        got += size_t(n);
    }
    return QByteArray(reinterpret_cast<const char*>(raw), sizeof raw).toHex();
}

// Writes a fresh token beside file and puts it in place: with link() when
// replace is false (whoever comes first wins), else with rename().
bool PlaceToken(const QByteArray& file, bool replace)
{
    const QByteArray token = NewToken();
    if (token.isEmpty())
        return false;
    // The process id keeps processes apart, and ScopeToken's mutex keeps the threads of one
    // process from using the same name at once. The file is filled under this name first, so
    // readers of the final name do not meet a half-written token.
    const QByteArray temp = file + '.' + QByteArray::number(qlonglong(::getpid())) + ".new";
    ::unlink(temp.constData());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const QByteArray line = token + '\n';
    const bool written = ::write(fd, line.constData(), size_t(line.size())) == line.size();
    ::close(fd);
    bool placed = false;
    int err = 0;
    if (written) {
        placed = replace ? ::rename(temp.constData(), file.constData()) == 0 : ::link(temp.constData(), file.constData()) == 0;
        // Kept now because the unlink below may overwrite errno.
        err = errno;
    }
    ::unlink(temp.constData());
    // Losing the link() race also counts as success: the file exists, and the caller reads the
    // winner's token from it.
    return placed || (!replace && err == EEXIST);
}

}  // namespace

namespace detail {

QByteArray FallbackRuntimeDir()
{
    QByteArray cache = qgetenv("XDG_CACHE_HOME");
    // An unset, empty or relative value is passed over, here and for HOME below; without HOME the
    // password database is asked. With HOME=/home/u and no XDG_CACHE_HOME the result is
    // /home/u/.cache/kivo-runtime.
    if (!cache.startsWith('/')) {
        QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/')) {
            passwd pw{};
            passwd* found = nullptr;
            char buf[4096];
            if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
                home = found->pw_dir;
        }
        if (!home.startsWith('/'))
            return {};
        cache = home + "/.cache";
    }
    return cache + "/kivo-runtime";
}

QString ChooseRuntimeDir(const QByteArray& xdgRuntime, const QByteArray& shared, const QByteArray& fallback,
                         QString* error, bool* fellBack)
{
    if (fellBack)
        *fellBack = false;
    // A given xdgRuntime is final: when its folder is refused the result is empty, and neither
    // shared nor fallback is tried.
    if (!xdgRuntime.isEmpty()) {
        const QByteArray base = xdgRuntime + "/kivo";
        return EnsurePrivateDir(base, error) ? QFile::decodeName(base) : QString();
    }
    QString sharedError;
    if (EnsurePrivateDir(shared, &sharedError))
        return QFile::decodeName(shared);
    // Anyone may make the shared name first: the user's own folder serves instead.
    if (fallback.isEmpty()) {
        if (error)
            *error = sharedError + QStringLiteral("; no home folder to fall back to");
        return {};
    }
    // Makes the parents one by one, starting after the root slash: for /home/u/.cache/kivo-runtime
    // these are /home, /home/u and /home/u/.cache. Results are ignored, since most parents exist
    // already; a parent that could not be made shows up as the failure of EnsurePrivateDir below.
    for (qsizetype at = fallback.indexOf('/', 1); at > 0; at = fallback.indexOf('/', at + 1))
        ::mkdir(fallback.left(at).constData(), 0700);
    QString fallbackError;
    if (!EnsurePrivateDir(fallback, &fallbackError)) {
        if (error)
            *error = sharedError + QStringLiteral("; ") + fallbackError;
        return {};
    }
    if (fellBack)
        *fellBack = true;
    // Set although the call succeeds: it tells why shared was refused, and UserRuntimeDir puts it
    // in its warning.
    if (error)
        *error = sharedError;
    return QFile::decodeName(fallback);
}

}  // namespace detail

QString UserRuntimeDir(QString* error)
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    bool fellBack = false;
    QString why;
    const QString dir = detail::ChooseRuntimeDir(xdg, "/tmp/kivo-" + QByteArray::number(qulonglong(::geteuid())),
                                                 xdg.isEmpty() ? detail::FallbackRuntimeDir() : QByteArray(), &why,
                                                 &fellBack);
    if (fellBack) {
        // One warning per process, however many threads and calls take the fallback.
        static std::atomic<bool> said{false};
        if (!said.exchange(true))
            qCWarning(lcRuntimeDir, "%s: using %s instead", qPrintable(why), qPrintable(dir));
    } else if (dir.isEmpty() && error) {
        *error = why;
    }
    return dir;
}

QByteArray ScopeToken(QString* error)
{
    static std::mutex mu;
    static QByteArray cachedFile, cachedToken;
    static dev_t cachedDev = 0;
    static ino_t cachedIno = 0;

    const QString dir = UserRuntimeDir(error);
    if (dir.isEmpty())
        return {};
    const QByteArray file = QFile::encodeName(dir) + "/scope";
    std::lock_guard lock(mu);
    struct stat st {};
    // The cached token holds only while the path still names the same file; a file replaced by
    // another process has another inode and is read again.
    if (file == cachedFile && ::lstat(file.constData(), &st) == 0 && st.st_dev == cachedDev && st.st_ino == cachedIno)
        return cachedToken;
    // A token just placed is not returned directly but read back in the next round, so processes
    // that race to create the file end up with the one that was linked.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QByteArray token = ReadToken(file, &st);
        if (!token.isEmpty()) {
            cachedFile = file;
            cachedToken = token;
            cachedDev = st.st_dev;
            cachedIno = st.st_ino;
            return token;
        }
        // Absent: the first process makes it. Damaged: it is replaced.
        const bool absent = ::lstat(file.constData(), &st) != 0 && errno == ENOENT;
        if (!PlaceToken(file, !absent))
            break;
    }
    if (error)
        *error = QStringLiteral("cannot keep the scope token in %1: %2").arg(QFile::decodeName(file), ErrnoText());
    return {};
}

QByteArray ScopeObjectPrefix(QString* error)
{
    const QByteArray token = ScopeToken(error);
    if (token.isEmpty())
        return {};
    return "kivo." + QByteArray::number(qulonglong(::geteuid())) + '.' + token + '.';
}

QByteArray SafeNamePart(const QString& name)
{
    QByteArray out;
    const QByteArray utf8 = name.toUtf8();
    out.reserve(utf8.size());
    // Works on UTF-8 bytes, so one character may become several underscores: "é" takes two bytes
    // and gives "__". '#' and '/' are replaced too, which leaves '#' free for the suffixes added
    // in SyncObjects.cpp.
    for (char c : utf8) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        out += ok ? c : '_';
    }
    return out;
}

QByteArray UserObjectName(const QString& name, QString* error)
{
    const QByteArray prefix = ScopeObjectPrefix(error);
    if (prefix.isEmpty())
        return {};
    return '/' + prefix + SafeNamePart(name);
}

int RemoveStaleScopeObjects()
{
    int removed = 0;
    const QByteArray prefix = ScopeObjectPrefix();
    if (!prefix.isEmpty()) {
        // Also the user's objects named before names carried a scope ("kivo.<uid>.<name>"):
        // no scope reaches them any more, and they go once their holders have ended.
        const QByteArray user = "kivo." + QByteArray::number(qulonglong(::geteuid())) + '.';
        // True for "kivo.1000.foo", false for "kivo.1000.0123456789abcdef.foo". Objects that carry
        // another scope's token are therefore left alone.
        const auto unscoped = [&](const QByteArray& n) {
            if (!n.startsWith(user))
                return false;
            const QByteArray rest = n.mid(user.size());
            return !(rest.size() > kTokenLength && rest.at(kTokenLength) == '.' && IsToken(rest.left(kTokenLength)));
        };
        if (DIR* d = ::opendir("/dev/shm")) {
            // The names are collected first, so that removing objects does not change the folder
            // while readdir walks it.
            QList<QByteArray> names;
            while (dirent* e = ::readdir(d)) {
                const QByteArray n(e->d_name);
                if (n.startsWith(prefix) || unscoped(n))
                    names.append(n);
            }
            ::closedir(d);
            for (const QByteArray& n : names)
                if (detail::NamedSegment::RemoveIfStale('/' + n))
                    ++removed;
        }
    }
    // Message sockets of ended processes.
    const QString dir = UserRuntimeDir();
    if (!dir.isEmpty()) {
        const QByteArray bus = QFile::encodeName(dir) + "/bus";
        if (DIR* d = ::opendir(bus.constData())) {
            while (dirent* e = ::readdir(d)) {
                const QByteArray name(e->d_name);
                if (!name.endsWith(".sock"))
                    continue;
                bool ok = false;
                const qlonglong pid = name.left(name.indexOf('.')).toLongLong(&ok);
                // Signal 0 sends nothing and only tests for the process. ESRCH alone means that it
                // is gone; EPERM would mean that it runs under another user.
                if (ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH &&
                    ::unlinkat(::dirfd(d), e->d_name, 0) == 0)
                    ++removed;
            }
            ::closedir(d);
        }
    }
    return removed;
}

}  // namespace kivo
