#pragma once
// A private runtime folder per test, and waiting with the event loop running.

#include "tests/support/TempHome.h"
#include "tests/support/TestRuntime.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace kivo::test {

// Windows, sockets and guards of the test live below a temporary folder, which
// the peer programs started meanwhile inherit.
class MessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home_ = std::make_unique<TempHome>();
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(home_->path()).constData(), 1);
    }
    void TearDown() override
    {
        kivo::test::RestoreRuntimeDir();
        home_.reset();
    }
    QString runtimeBase() const { return home_->path(); }

private:
    std::unique_ptr<TempHome> home_;
};

// Runs the event loop of the calling thread until done() or the time-out.
template <class Done>
bool PumpUntil(Done done, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

}  // namespace kivo::test
