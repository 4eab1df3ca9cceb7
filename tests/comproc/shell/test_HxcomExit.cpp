// How HXCOM ends from outside: on SIGINT, SIGTERM and SIGHUP by its own shut-down
// path, leaving nothing of its scope; after a kill, the next HXCOM of the scope
// removes what the killed one left. And what --help says.

#include "tests/comproc/shell/support_Shell.h"
#include "tests/support/ScopeObjects.h"

#include "platform/win32/RuntimeDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <unistd.h>

namespace shelltest {
namespace {

using kivo::sim::TradingServerSetup;

TradingServerSetup ExitServer(int number)
{
    TradingServerSetup s;
    s.number = number;
    s.keepalive_ms = 300;
    return s;
}

// Logs in through a client window, which then goes, so that only HXCOM holds
// the scope's objects.
void LoginAndLeave(Install& in, kivo::sim::SimBroker& broker)
{
    Client c(in.com());
    ASSERT_TRUE(c.Register());
    ASSERT_EQ(c.Login(), 0);
    ASSERT_EQ(c.WaitLogin().code, 1);
    ASSERT_TRUE(kivo::sim::SimBroker::WaitFor([&] { return broker.connections(301) == 1; }, kWaitMs));
    EXPECT_EQ(c.ShMem(hxcom::kShMemClose), 0);
}

bool SocketOf(pid_t pid)
{
    const QString bus = kivo::UserRuntimeDir() + QStringLiteral("/bus");
    return !QDir(bus).entryList({QString::number(pid) + QStringLiteral(".*")}, QDir::System | QDir::Files).isEmpty();
}

// Window records in the scope (this process has no window left by then).
int WindowRecords()
{
    return static_cast<int>(QDir(kivo::UserRuntimeDir() + QStringLiteral("/wnd")).entryList(QDir::Files).size());
}

class HxcomExitTest : public ShellTest, public ::testing::WithParamInterface<int> {};

TEST_P(HxcomExitTest, SignalEndsItByItsOwnShutdown)
{
    const int sig = GetParam();
    Install& in = StartAll({ExitServer(301)});
    LoginAndLeave(in, *broker);
    const pid_t pid = static_cast<pid_t>(in.process().processId());
    ASSERT_FALSE(kivo::test::ScopeObjects().isEmpty());  // "SDMAP_PB"
    ASSERT_TRUE(SocketOf(pid));
    ASSERT_GT(WindowRecords(), 0);

    ASSERT_EQ(::kill(pid, sig), 0);
    EXPECT_EQ(in.WaitExit(), 0);
    EXPECT_TRUE(in.Log().find("shutting down") != std::string::npos) << in.Log();
    // Server connections closed, memories, socket and window record gone, with no sweep.
    EXPECT_TRUE(kivo::sim::SimBroker::WaitFor([&] { return broker->connections(301) == 0; }, kWaitMs));
    EXPECT_EQ(kivo::test::ScopeObjects().join(QLatin1Char(' ')).toStdString(), "");
    EXPECT_FALSE(SocketOf(pid));
    EXPECT_EQ(kivo::FindWindow(QStringLiteral("QZCOM"), QStringLiteral("HXCOM")), 0);
    EXPECT_EQ(WindowRecords(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, HxcomExitTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT    ? "SIGINT"
                                                : info.param == SIGTERM ? "SIGTERM"
                                                                        : "SIGHUP");
                         });

TEST_F(ShellTest, TheNextHxcomRemovesWhatAKilledOneLeft)
{
    Install& in = StartAll({ExitServer(301)});
    LoginAndLeave(in, *broker);
    in.process().kill();
    ASSERT_NE(in.WaitExit(), 0);
    const QStringList left = kivo::test::ScopeObjects();
    ASSERT_FALSE(left.isEmpty());

    Settings settings;
    settings.port = broker->login_port();
    Install next(settings);
    ASSERT_TRUE(next.Start());
    EXPECT_TRUE(next.WaitLog("removed")) << next.Log();
    for (const QString& name : left)
        EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/shm/") + name) &&
                     !name.endsWith(QStringLiteral("SDMAP_PB")))  // made anew by the next one
            << name.toStdString();
    ::kill(static_cast<pid_t>(next.process().processId()), SIGTERM);
    EXPECT_EQ(next.WaitExit(), 0);
    EXPECT_EQ(kivo::test::ScopeObjects().join(QLatin1Char(' ')).toStdString(), "");
}

TEST(HxcomHelp, SaysWhatItIsAndWhoStartsIt)
{
    QProcess p;
    p.start(QStringLiteral(HXCOM_EXE), {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished(kWaitMs));
    EXPECT_EQ(p.exitCode(), 0);
    const QString text = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("communication process"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("libHXClient"))) << text.toStdString();
}

}  // namespace
}  // namespace shelltest
