// The simulated broker as later tests and the run command use it: pushes at a set
// rate, and the program on its own.
#include "tests/comproc/support_ComTest.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

using namespace comtest;
using namespace hxcom;
using namespace kivo::sim;

class SimBrokerTest : public ComFixture {};

TEST_F(SimBrokerTest, PushesAtASetRateToEverySubscription)
{
    TradingServerSetup s;
    s.number = 301;
    s.keepalive_ms = 200;
    s.push_rate = 40;
    s.push_body = 32;
    StartBroker({s});
    ASSERT_EQ(Login().code, 1);
    EXPECT_EQ(Subscribe(kClient, 301, "TRN20001", "005930"), 1);
    EXPECT_EQ(Subscribe(kClient2, 301, "TRN20002", "000660"), 2);
    ASSERT_TRUE(wnd.PumpUntil([&] { return wnd.pb_count >= 10; }, kWait));
    int a = 0, b = 0;
    for (const auto& m : wnd.messages)
        if (m.message == WM_PB_DATA)
            (m.window == kClient ? a : b)++;
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_EQ(wnd.messages[0].lparam, 88 + 32);
}

TEST_F(SimBrokerTest, TheProgramServesAsItsOptionsSay)
{
    QProcess proc;
    proc.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/kivo_sim_broker"));
    proc.setArguments({QStringLiteral("--server"), QStringLiteral("301"), QStringLiteral("--reply"),
                       QStringLiteral("TRN10001=hello>K2"), QStringLiteral("--keepalive"), QStringLiteral("300")});
    proc.start();
    ASSERT_TRUE(proc.waitForStarted(kWait));
    QByteArray out;
    while (!out.contains("server 301") && proc.waitForReadyRead(10000))
        out += proc.readAllStandardOutput();
    const auto match = QRegularExpression(QStringLiteral("login 127\\.0\\.0\\.1:(\\d+)")).match(QString::fromLatin1(out));
    ASSERT_TRUE(match.hasMatch()) << out.constData();
    cfg.server_port = match.captured(1).toInt();
    ASSERT_EQ(Login().code, 1);
    EXPECT_EQ(Request(301, "TRN10001", "", "", "q"), 1);
    ASSERT_TRUE(wnd.PumpUntil([&] { return !wnd.messages.empty(); }, kWait));
    const std::string reply = wnd.MappingBytes(kClient, 0, static_cast<size_t>(wnd.messages[0].lparam));
    EXPECT_EQ(reply.substr(16, 2), "K2");
    EXPECT_EQ(reply.substr(172), "hello");
    mgr.reset();
    proc.terminate();
    EXPECT_TRUE(proc.waitForFinished(20000));
    EXPECT_EQ(proc.exitCode(), 0);
}
