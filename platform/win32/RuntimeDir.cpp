#include "platform/win32/RuntimeDir.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

namespace {

bool EnsurePrivateDir(const QByteArray& path, QString* error)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = QStringLiteral("cannot create %1: %2").arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error)
            *error = QStringLiteral("%1 is not a folder").arg(QFile::decodeName(path));
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        if (error)
            *error = QStringLiteral("%1 belongs to another user").arg(QFile::decodeName(path));
        return false;
    }
    if ((st.st_mode & 0077) != 0 && ::chmod(path.constData(), 0700) != 0) {
        if (error)
            *error = QStringLiteral("%1 is open to other users").arg(QFile::decodeName(path));
        return false;
    }
    return true;
}

}  // namespace

QString UserRuntimeDir(QString* error)
{
    QByteArray base;
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg)
        base = QByteArray(xdg) + "/kivo";
    else
        base = "/tmp/kivo-" + QByteArray::number(qulonglong(::geteuid()));
    if (!EnsurePrivateDir(base, error))
        return {};
    return QFile::decodeName(base);
}

QByteArray UserObjectName(const QString& name)
{
    QByteArray out = "/kivo." + QByteArray::number(qulonglong(::geteuid())) + '.';
    const QByteArray utf8 = name.toUtf8();
    for (char c : utf8) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        out += ok ? c : '_';
    }
    return out;
}

}  // namespace kivo
