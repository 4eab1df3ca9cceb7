/*
 * Turns signals into ordinary calls in the Qt event loop. OnSignal writes the signal's number as
 * one byte into a pipe, a socket notifier wakes the loop, and Drain hands each byte to the
 * callback. The pipe is global because a signal handler gets no object.
 */
#include "platform/win32/ExitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace kivo {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

int gPipe[2] = {-1, -1};

void OnSignal(int sig)
{
    // The signal can interrupt code about to read errno, so write must not leave its own value
    // there.
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &b, 1);
    errno = saved;
}

}  // namespace

ExitSignals::ExitSignals(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal))
{
    // While one object holds the pipe, another stays uninstalled.
    if (gPipe[0] >= 0 || ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
}

ExitSignals::~ExitSignals()
{
    if (!notifier_)
        return;
    // Back to the default action: nothing is left to hand the signal to.
    for (int sig : kSignals)
        std::signal(sig, SIG_DFL);
    delete notifier_;
    notifier_ = nullptr;
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

void ExitSignals::Drain()
{
    unsigned char buf[16];
    ssize_t n;
    // The read end does not block, so the loop ends once the pipe is empty.
    while ((n = ::read(gPipe[0], buf, sizeof buf)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            if (onSignal_)
                onSignal_(buf[i]);
}

}  // namespace kivo
