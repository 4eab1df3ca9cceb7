/*
 * Talks to a child program over its stdin and stdout and keeps the lines it prints, split into
 * fields, until a caller takes them. Cmd and Next both go through Wait, which searches the kept
 * lines first and reads more only when none matches. An event that arrives while Cmd waits for its
 * answer therefore stays queued for a later Next.
 */
#include "tests/support/HostProcess.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace kivo::test {

// An empty field is kept: "ok||5" gives "ok", "" and "5", and "a|" gives "a" and "". The result
// has at least one field, so Start can look at f[0] without a size check.
Fields Split(const std::string& line)
{
    Fields f;
    size_t start = 0;
    for (;;) {
        const size_t bar = line.find('|', start);
        f.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return f;
        start = bar + 1;
    }
}

HostProcess::~HostProcess()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.write("quit\n");
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
}

bool HostProcess::Start(const QString& exe, const QProcessEnvironment& env, const QString& dir)
{
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(dir);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setReadChannel(QProcess::StandardOutput);
    process_.start(exe, {});
    return process_.waitForStarted(kWaitMs) && Wait([](const Fields& f) { return f[0] == "ready"; });
}

void HostProcess::Put(const std::string& line)
{
    process_.write((line + "\n").c_str());
}

long long HostProcess::Cmd(const std::string& line, int ms)
{
    const std::string cmd = line.substr(0, line.find(' '));
    Put(line);
    Fields got;
    // Four fields are required because the result is read from got[3]: "ok|open|x|5" returns 5.
    // Only the first word of the command is compared, so an untaken answer to an earlier Put of
    // the same word is matched first.
    if (!Wait([&](const Fields& f) { return f.size() >= 4 && f[0] == "ok" && f[1] == cmd; }, &got, ms)) {
        ADD_FAILURE() << "no answer to " << line;
        return -999;
    }
    return std::stoll(got[3]);
}

bool HostProcess::Wait(const std::function<bool(const Fields&)>& match, Fields* found, int ms)
{
    QDeadlineTimer deadline(ms);
    for (;;) {
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (match(lines_[i])) {
                if (found)
                    *found = lines_[i];
                lines_.erase(lines_.begin() + static_cast<long>(i));
                return true;
            }
        }
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
            return false;
        // Waits in short slices, so that the deadline and the end of the process are looked at
        // again about every 100 ms.
        process_.waitForReadyRead(100);
        while (process_.canReadLine())
            lines_.push_back(Split(process_.readLine().trimmed().toStdString()));
    }
}

Fields HostProcess::Next(const std::string& kind, const std::string& who, const std::string& third)
{
    Fields f;
    const bool ok = Wait(
        [&](const Fields& l) { return l.size() >= 3 && l[0] == kind && l[1] == who && (third.empty() || l[2] == third); },
        &f);
    EXPECT_TRUE(ok) << "no " << kind << " for " << who << " " << third;
    // The twelve empty fields let a caller go on indexing up to 11 after the failure is recorded.
    return ok ? f : Fields(12);
}

}  // namespace kivo::test
