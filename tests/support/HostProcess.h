#pragma once
// A host program driven by lines: the test writes one command per line to its
// stdin; the host answers "ok|<command>|...|<result>" and reports events as
// "|"-separated lines ("rp|<window>|<serial>|...", "st|<form>|...", ...).

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace kivo::test {

using Fields = std::vector<std::string>;

// Splits a line at '|'; an empty line gives one empty field.
Fields Split(const std::string& line);

class HostProcess {
public:
    static constexpr int kWaitMs = 30000;  // a slow machine under the sanitizers

    HostProcess() = default;
    // Asks the host to quit, then kills it when it does not.
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // Starts the host and waits for its "ready" line.
    bool Start(const QString& exe, const QProcessEnvironment& env, const QString& dir);
    // Runs a command and returns its result field (-999 when no answer came).
    // A command and its answer; ms bounds the wait for a long one.
    long long Cmd(const std::string& line, int ms = kWaitMs);
    // Writes a command without waiting for its answer (a long one; Wait takes it).
    void Put(const std::string& line);
    // Waits for a line (among those not yet taken) that matches; takes it.
    bool Wait(const std::function<bool(const Fields&)>& match, Fields* found = nullptr, int ms = kWaitMs);
    // The next line of that kind for that window or form (and third field, when
    // given); twelve empty fields, and a test failure, when none comes.
    Fields Next(const std::string& kind, const std::string& who, const std::string& third = std::string());
    // The host's process id (0 when it does not run).
    qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
    std::vector<Fields> lines_;
};

}  // namespace kivo::test
