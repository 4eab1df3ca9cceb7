/*
 * Sends each line to stderr and, once the log is open, appends it to the file as well; a flag
 * beside the descriptor marks the run as failed. Both are globals of the process: the descriptor
 * is not closed here, and nothing resets the flag.
 */
#include "updater/UUpdateLog.h"

#include <QDir>
#include <QFile>
#include <QTime>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

namespace {

int g_fd = -1;
bool g_failed = false;

}  // namespace

void OpenUpdateLog(const QString& installFolder)
{
    if (g_fd >= 0)
        return;
    // The result of mkdir is not examined: an existing folder fails with EEXIST, and a folder that
    // could not be made shows in the open below.
    const QByteArray dir = QFile::encodeName(installFolder + QStringLiteral("/log"));
    ::mkdir(dir.constData(), 0700);
    const QByteArray path = dir + "/HXUpdate.log";
    g_fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (g_fd < 0)
        std::fprintf(stderr, "HXUpdate: cannot open %s (errno %d)\n", path.constData(), errno);
}

void UpdateLog(const QString& text)
{
    const QByteArray line =
        "[" + QTime::currentTime().toString(QStringLiteral("HHmmss")).toLatin1() + "] " + text.toUtf8() + "\n";
    std::fputs(line.constData(), stderr);
    if (g_fd >= 0) {
        const char* p = line.constData();
        qsizetype left = line.size();
        while (left > 0) {
            // A write may take only part of the line, so the loop goes on with the rest; an error
            // drops the remainder.
            const ssize_t w = ::write(g_fd, p, size_t(left));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                break;
            p += w;
            left -= w;
        }
    }
}

void UpdateFailed(const QString& reason)
{
    g_failed = true;
    UpdateLog(QStringLiteral("update failed: ") + reason);
}

bool UpdateHasFailed()
{
    return g_failed;
}

}  // namespace kivo
