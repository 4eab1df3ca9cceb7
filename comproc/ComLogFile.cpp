/*
 * Appends timed entries to one file per day. Write takes the time once, has LogEntry and
 * LogFilePath build the text and the path from it, and opens and closes the file around each
 * entry. No descriptor is kept, so a new day or folder takes effect with the next entry.
 */
#include "comproc/ComLogFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace hxcom {

QString LogFilePath(const QString& folder, const QDate& date)
{
    const int day = date.year() * 10000 + date.month() * 100 + date.day();
    return QDir(folder).filePath(QStringLiteral("log/%1.log").arg(day));
}

std::string LogEntry(const QTime& time, const std::string& text)
{
    // Leading zeros are lost: 09:05:07 gives 90507 and 00:00:05 gives 5.
    const int hms = time.hour() * 10000 + time.minute() * 100 + time.second();
    std::string entry;
    entry.reserve(text.size() + 10);
    entry += '[';
    entry += std::to_string(hms);
    entry += "] ";
    entry += text;
    return entry;
}

CLogFile::CLogFile(QString folder, Clock clock) : folder_(std::move(folder)), clock_(std::move(clock)) {}

void CLogFile::Write(const std::string& text)
{
    // One reading serves both the file name and the entry's time, so an entry at midnight cannot
    // carry one day's time into another day's file.
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTime();
    const QString folder = folder_.isEmpty() ? QDir::currentPath() : folder_;
    const std::string entry = LogEntry(now.time(), text);
    // No lock: each entry goes out in one write to a file opened for appending,
    // so entries of different threads do not interleave, and no thread waits
    // for another's disk.
    const QByteArray path = QFile::encodeName(LogFilePath(folder, now.date()));
    int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 && errno == ENOENT) {
        // The folder is made only after an open has failed for want of it, which spares the usual
        // entry a check.
        QDir(folder).mkpath(QStringLiteral("log"));
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    }
    if (fd < 0)
        return;
    const char* p = entry.data();
    size_t left = entry.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        p += n;
        left -= static_cast<size_t>(n);
    }
    ::close(fd);
}

}  // namespace hxcom
