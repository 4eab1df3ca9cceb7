#pragma once
// A program's answer to SIGINT, SIGTERM and SIGHUP (Ctrl-C, a kill, the end of
// a terminal): the signal is taken to the main thread through a pipe, where
// the handler ends the message loop, so the process leaves by its own
// shut-down path (HXCOM: server connections closed, shared memories, socket
// and window record removed; HXUpdate: the communication process it started
// ended). The process makes one, on the main thread, before its loop runs.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace kivo {

class ExitSignals : public QObject {
public:
    // onSignal runs on the main thread with the signal's number.
    explicit ExitSignals(std::function<void(int)> onSignal);
    ~ExitSignals() override;
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

    // False when the pipe could not be made (the signals then end the process
    // as they would by default).
    bool installed() const { return notifier_ != nullptr; }

private:
    void Drain();

    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kivo
