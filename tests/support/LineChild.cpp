/*
 * Exchanges single lines with a child program, collecting its output in a buffer from which
 * answer() cuts one line at a time. The constructor takes the first line itself, so the first
 * ask() gets the answer to its own command. Answers are matched to commands by order alone: one
 * left unread after send() or a time-out goes to the next caller.
 */
#include "tests/support/LineChild.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>

namespace kivo::test {

LineChild::LineChild(const QString& program, const QStringList& args)
{
    proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc_.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program, args);
    started_ = proc_.waitForStarted(20000) && answer() == QLatin1String("ready");
}

LineChild::~LineChild()
{
    if (proc_.state() != QProcess::NotRunning) {
        // Closing the child's stdin gives it an end of file, its cue to leave; it is killed if it
        // still runs after 20 seconds.
        proc_.closeWriteChannel();
        if (!proc_.waitForFinished(20000))
            kill();
    }
}

void LineChild::send(const QString& command)
{
    proc_.write(command.toUtf8() + '\n');
    proc_.waitForBytesWritten(5000);
}

QString LineChild::answer(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        buffer_ += proc_.readAllStandardOutput();
        const int nl = buffer_.indexOf('\n');
        if (nl >= 0) {
            const QString line = QString::fromUtf8(buffer_.left(nl));
            // What follows the line break stays for the next call: "ok\nne" returns "ok" and keeps
            // "ne".
            buffer_.remove(0, nl + 1);
            return line;
        }
        if (deadline.hasExpired() || proc_.state() == QProcess::NotRunning)
            return {};
        proc_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
}

QString LineChild::ask(const QString& command, int timeoutMs)
{
    send(command);
    return answer(timeoutMs);
}

void LineChild::kill()
{
    if (proc_.state() == QProcess::NotRunning)
        return;
    proc_.kill();
    proc_.waitForFinished(20000);
}

}  // namespace kivo::test
