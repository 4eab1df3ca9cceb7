/*
 * Locates the settings file, brings over an earlier one where needed, and reads three settings
 * from its KEY=value lines. LoadVersionUser moves, opens, checks, reads and parses in that order.
 * It assigns the caller's record only when all three values are present, so a failed load leaves
 * the record as it was.
 */
#include "updater/UVersionUser.h"

#include "platform/win32/CodePage.h"
#include "platform/win32/Registry.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

QString VersionUserFile()
{
    return KivoConfigDir() + QStringLiteral("/HXUpdate.conf");
}

namespace {

// Earlier releases kept the file in Kivo/ beside the registry's kivo/: it is
// moved into the one folder (a link as the link, which the read then refuses).
void MoveEarlierVersionUser(const QString& file)
{
    const QFileInfo now(file);
    const QString earlier = QFileInfo(now.path()).path() + QStringLiteral("/Kivo/HXUpdate.conf");
    struct stat st {};
    // lstat looks at the name itself, so even a dangling link counts as present and is not
    // replaced by the move.
    if (::lstat(QFile::encodeName(file).constData(), &st) == 0 ||
        ::lstat(QFile::encodeName(earlier).constData(), &st) != 0)
        return;
    if (!QDir().mkpath(now.path()) ||
        ::rename(QFile::encodeName(earlier).constData(), QFile::encodeName(file).constData()) != 0) {
        qWarning().noquote() << QStringLiteral("version user settings %1 could not be moved to %2 (errno %3)")
                                    .arg(earlier, file)
                                    .arg(errno);
        return;
    }
    qInfo().noquote() << QStringLiteral("version user settings moved from %1 to %2").arg(earlier, file);
}

}  // namespace

bool LoadVersionUser(TVersionUser& user, QString* why)
{
    auto fail = [&](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    const QString file = VersionUserFile();
    MoveEarlierVersionUser(file);
    // O_NONBLOCK keeps the open from waiting when the name is a FIFO without a writer; the
    // regular-file check then refuses it.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return fail(QStringLiteral("version user settings %1 cannot be opened (errno %2)").arg(file).arg(errno));
    struct stat st {};
    QByteArray bytes;
    // The checks use the open descriptor, so they apply to the very file that is read, even if the
    // name is replaced meanwhile. Mode 0640 fails, since 0640 & 077 is 040; 0600 and 0400 pass.
    bool safe = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                (st.st_mode & 077) == 0 && st.st_size <= 65536;
    if (safe) {
        char buf[4096];
        for (;;) {
            const ssize_t r = ::read(fd, buf, sizeof buf);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            bytes.append(buf, r);
        }
    }
    ::close(fd);
    if (!safe)
        return fail(QStringLiteral("version user settings %1 must be a regular file of the user with mode 0600")
                        .arg(file));
    TVersionUser read;
    bool has[3] = {false, false, false};
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        // Only the first "=" separates, so a value may contain more: PASSWORD=a=b gives "a=b".
        const qsizetype eq = line.indexOf('=');
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';') || eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed().toUpper();
        const QString value = FromAnsi(line.mid(eq + 1).trimmed());
        // The last line of a key counts, even an empty one: USER_ID=x followed by USER_ID= clears
        // the flag and the load fails.
        if (key == "USER_ID") {
            read.UserID = value;
            has[0] = !value.isEmpty();
        } else if (key == "PASSWORD") {
            read.PassWd = value;
            has[1] = !value.isEmpty();
        } else if (key == "PUBLIC_KEY") {
            read.PublicKey = value;
            has[2] = !value.isEmpty();
        }
    }
    if (!has[0] || !has[1] || !has[2])
        return fail(QStringLiteral("version user settings %1 lack USER_ID, PASSWORD or PUBLIC_KEY").arg(file));
    user = read;
    return true;
}

}  // namespace kivo
