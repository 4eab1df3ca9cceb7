#include "platform/vcl/FileSave.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace kivo {

namespace {

// The rename lives in the folder: until the folder reaches the disk, a power
// cut can still bring the old file back.
bool SyncFolder(const QString& path, QString* error)
{
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int rc = fd < 0 ? -1 : ::fsync(fd);
    const int err = errno;
    if (fd >= 0)
        ::close(fd);
    // Some file systems cannot sync a folder; the file itself is on disk.
    if (rc != 0 && (err == EINVAL || err == ENOTSUP))
        rc = 0;
    if (rc != 0 && error)
        *error = QStringLiteral("folder not synced: ") + QString::fromLocal8Bit(std::strerror(err));
    return rc == 0;
}

}  // namespace

bool SaveFileLossless(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes "<name>.XXXXXX" beside the target, fsyncs and renames.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The new file is in place; a folder that will not sync leaves it there
    // but says the save is not yet safe.
    return SyncFolder(path, error);
}

bool ReadWholeFile(const QString& path, QByteArray* bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace kivo
