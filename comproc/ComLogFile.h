#pragma once
// The daily log file: "log/<YYYYMMDD>.log" below the current folder, one entry
// "[hhmmss] text" per message (the time as the integer hour*10000 + minute*100 +
// second, the line end coming from the text).

#include "comproc/ComLog.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <string>

namespace hxcom {

// The file of a day below a folder: <folder>/log/<YYYYMMDD>.log.
QString LogFilePath(const QString& folder, const QDate& date);
// One entry as it is written.
std::string LogEntry(const QTime& time, const std::string& text);

class CLogFile : public CLogSink {
public:
    using Clock = std::function<QDateTime()>;
    // folder: where "log" lies (the current folder when empty, looked up on each
    // entry); clock: local time (the real one when empty).
    explicit CLogFile(QString folder = QString(), Clock clock = {});

    // Appends one entry; when the file cannot be opened the entry is lost.
    void Write(const std::string& text) override;

private:
    QString folder_;
    Clock clock_;
};

}  // namespace hxcom
