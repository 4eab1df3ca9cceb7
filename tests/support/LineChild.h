#pragma once
// A child program driven by lines: the test writes one command per line to its
// stdin and reads one answer line from its stdout. For cross-process tests.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kivo::test {

class LineChild {
public:
    // program: a file name in the test program's folder.
    explicit LineChild(const QString& program, const QStringList& args = {});
    ~LineChild();
    LineChild(const LineChild&) = delete;
    LineChild& operator=(const LineChild&) = delete;

    // Started and said its first line ("ready").
    bool started() const { return started_; }
    // Sends a command and waits for its answer (empty on time-out or exit).
    QString ask(const QString& command, int timeoutMs = 20000);
    // Sends a command without waiting for the answer; take it with answer().
    void send(const QString& command);
    QString answer(int timeoutMs = 20000);
    // Ends the child at once (SIGKILL) and waits for it.
    void kill();
    qint64 pid() const { return proc_.processId(); }

private:
    QProcess proc_;
    QByteArray buffer_;
    bool started_ = false;
};

}  // namespace kivo::test
