#include "updater/UVersionUser.h"

#include "platform/win32/CodePage.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

QString VersionUserFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Kivo/HXUpdate.conf");
}

bool LoadVersionUser(TVersionUser& user, QString* why)
{
    auto fail = [&](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    const QString file = VersionUserFile();
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return fail(QStringLiteral("version user settings %1 cannot be opened (errno %2)").arg(file).arg(errno));
    struct stat st {};
    QByteArray bytes;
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
        const qsizetype eq = line.indexOf('=');
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';') || eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed().toUpper();
        const QString value = FromAnsi(line.mid(eq + 1).trimmed());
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
