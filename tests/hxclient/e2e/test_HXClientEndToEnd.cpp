// HXClient as a host uses it: a host program in a temporary installation folder
// loads the library from its folder; ServerStart starts the real HXCOM from
// there, which logs in to the simulated broker on 127.0.0.1.

#include "platform/win32/Messages.h"
#include "platform/win32/Processes.h"
#include "tests/comproc/SimBroker.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/ScopeObjects.h"
#include "tests/support/TempHome.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/support/HostProcess.h"
#include "tests/support/ServerWaitTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <signal.h>
#include <sys/resource.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using kivo::sim::LoginServerSetup;
using kivo::sim::ScriptedReply;
using kivo::sim::SimBroker;
using kivo::sim::TradingServerSetup;

constexpr int kWaitMs = 30000;  // a slow machine under the sanitizers
using kivo::test::Fields;
using Host = kivo::test::HostProcess;

class HXClientEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        home_ = std::make_unique<kivo::test::TempHome>();
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(home_->path()).constData(), 1);
        broker_ = std::make_unique<SimBroker>();
        TradingServerSetup s;
        s.number = 301;
        s.keepalive_ms = 300;
        broker_->AddTradingServer(s);
        ASSERT_TRUE(broker_->Start());
    }

    void TearDown() override
    {
        host_.reset();
        // HXCOM, when the test left it running.
        if (install_)
            for (pid_t pid : kivo::FindProcessesByPath(QFileInfo(File(QStringLiteral("HXCOM"))).canonicalFilePath()))
                kivo::EndProcess(pid);
        broker_.reset();
        install_.reset();
        EXPECT_EQ(kivo::test::SweepScopeObjects().join(QLatin1Char(' ')).toStdString(), "");
        kivo::test::RestoreRuntimeDir();
        home_.reset();
    }

    QString File(const QString& name) const { return QDir(install_->path()).filePath(name); }

    void Copy(const char* from, const QString& name)
    {
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(from), File(name)));
        QFile::setPermissions(File(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // An installation folder with HXCOM, the library, the host and HXSERVER.INF.
    void Install(const QString& comProgram = QStringLiteral("HXCOM"), bool startHost = true)
    {
        install_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(install_->isValid());
        Copy(HXCOM_EXE, QStringLiteral("HXCOM"));
        Copy(HXCLIENT_LIB, QStringLiteral("libHXClient.so"));
        Copy(HXCLIENT_HOST, QStringLiteral("host"));
        QFile inf(File(QStringLiteral("HXSERVER.INF")));
        ASSERT_TRUE(inf.open(QIODevice::WriteOnly));
        inf.write("[MAIN]\r\nCOM_PROGRAM=" + comProgram.toLatin1() +
                  "\r\nMAIN_PROGRAM=HXTS\r\n[SERVER]\r\nSERVER_IP=127.0.0.1\r\nSERVER_PORT=" +
                  QByteArray::number(broker_->login_port()) + "\r\nMAIN_THREAD=4\r\nWAIT_TIME=" +
                  QByteArray::number(kivo::test::kServerWaitSeconds) + "\r\nLANG_TYPE=K\r\n");
        inf.close();
        env_ = QProcessEnvironment::systemEnvironment();
        // The platform and Qt libraries stay in the build folder.
        env_.insert(QStringLiteral("LD_LIBRARY_PATH"), QFileInfo(QStringLiteral(HXCLIENT_LIB)).absolutePath());
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!startHost)
            return;
        host_ = std::make_unique<Host>();
        // Started from another folder: the library goes by the executable's folder.
        ASSERT_TRUE(host_->Start(File(QStringLiteral("host")), env_, QDir::tempPath()));
    }

    // Everything in HXCOM's log folder.
    std::string ComLog() const
    {
        std::string all;
        QDir log(File(QStringLiteral("log")));
        for (const QString& name : log.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
            QFile f(log.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll().toStdString();
        }
        return all;
    }

    bool ComRunning() const
    {
        return !kivo::FindProcessesByPath(QFileInfo(File(QStringLiteral("HXCOM"))).canonicalFilePath()).isEmpty();
    }

    // HXCOM ended (asked to, and killed when not gone after graceMs) and started
    // again by hand; window 2 of the host logs the new one in.
    void RestartCom(int graceMs)
    {
        for (pid_t pid : kivo::FindProcessesByPath(QFileInfo(File(QStringLiteral("HXCOM"))).canonicalFilePath()))
            kivo::EndProcess(pid, graceMs);
        ASSERT_TRUE(SimBroker::WaitFor([&] { return !ComRunning(); }, kWaitMs));
        QProcess com;
        com.setProcessEnvironment(env_);
        com.setWorkingDirectory(install_->path());
        com.setProgram(File(QStringLiteral("HXCOM")));
        ASSERT_TRUE(com.startDetached());
        ASSERT_EQ(host_->Cmd("start 2"), 1);
        LoginOk(2);
    }

    void LoginOk(int win)
    {
        const std::string w = std::to_string(win);
        ASSERT_EQ(host_->Cmd("login " + w + " 0001 user01 secret"), 0);
        const Fields st = host_->Next("cd", w, "101");
        EXPECT_EQ(st[3], "1");
    }

    // The demo as a user runs it. Its exit-time leak check is left out: the
    // sanitizer's tracer can fault while the program's threads end, which says
    // nothing of the demo (the libraries' leaks are checked by their own tests).
    QProcessEnvironment DemoEnv() const
    {
        QProcessEnvironment env = env_;
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   asan.isEmpty() ? QStringLiteral("detect_leaks=0") : asan + QStringLiteral(":detect_leaks=0"));
        return env;
    }

    std::unique_ptr<kivo::test::TempHome> home_;
    std::unique_ptr<SimBroker> broker_;
    std::unique_ptr<QTemporaryDir> install_;
    std::unique_ptr<Host> host_;
    QProcessEnvironment env_;
};

TEST_F(HXClientEndToEnd, RequestsSubscriptionsAndShutDownThroughTheRealCommunicationProcess)
{
    Install();
    ASSERT_FALSE(ComRunning());
    ASSERT_GT(host_->Cmd("win 1"), 0);
    ASSERT_EQ(host_->Cmd("serverstart 1"), 1) << ComLog();
    EXPECT_TRUE(ComRunning());
    LoginOk(1);
    // The password reached the login server.
    ASSERT_EQ(broker_->login_bodies().size(), 1u);
    EXPECT_NE(broker_->login_bodies()[0].find("secret"), std::string::npos);

    // A reply with a continuation key, the body and the client value.
    ScriptedReply page;
    page.trid = "TRQ00001";
    page.body = "PRICE=70000";
    page.next_key = "PAGE2";
    broker_->AddReply(301, page);
    const long long serial = host_->Cmd("rq 1 301 TRQ00001 - hello 7");
    ASSERT_GT(serial, 0);
    Fields rp = host_->Next("rp", "1", std::to_string(serial));
    EXPECT_EQ(rp[3], "11");
    EXPECT_EQ(rp[4], "301");
    EXPECT_EQ(rp[5], "TRQ00001");
    EXPECT_EQ(rp[6], "0");
    EXPECT_EQ(rp[7], "PAGE2");
    EXPECT_EQ(rp[9], "PRICE=70000");
    EXPECT_EQ(rp[10], "7");
    const auto got = broker_->received(301);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().trid, "TRQ00001");
    EXPECT_EQ(got.back().svc_type, '4');
    EXPECT_EQ(got.back().body, "hello");

    // A refusal: the server's result is the state, its message the message.
    ScriptedReply refused;
    refused.trid = "TRQ00002";
    refused.result = 42;
    refused.msg = "NO SUCH ACCOUNT";
    broker_->AddReply(301, refused);
    const long long s2 = host_->Cmd("rq 1 301 TRQ00002 - x 0");
    ASSERT_GT(s2, 0);
    rp = host_->Next("rp", "1", std::to_string(s2));
    EXPECT_EQ(rp[6], "42");
    EXPECT_EQ(rp[8], "NO SUCH ACCOUNT");

    // A "TRN9980" code travels without the result block.
    const long long s3 = host_->Cmd("rq 1 301 TRN99801 - echo-me 0");
    ASSERT_GT(s3, 0);
    rp = host_->Next("rp", "1", std::to_string(s3));
    EXPECT_EQ(rp[3], "7");
    EXPECT_EQ(rp[9], "echo-me");
    EXPECT_EQ(rp[6], "0");

    // A server the process is not logged in to refuses at once.
    EXPECT_EQ(host_->Cmd("rq 1 302 TRQ00001 - x 0"), -1);
    // A serial the window never got is no reply of it.
    host_->Cmd("getrp 1 999999 200");
    rp = host_->Next("rp", "1", "999999");
    EXPECT_EQ(rp[3], "-1");
    EXPECT_EQ(rp[6], "-1");

    // Subscription, pushes, cancel.
    const long long id = host_->Cmd("sb 1 301 TRS00001 005930 0");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(SimBroker::WaitFor([&] { return broker_->subscriptions(301).size() == 1; }, kWaitMs));
    for (const char* body : {"P1", "P2", "P3"})
        broker_->Push(301, "TRS00001", "005930", body);
    for (const char* body : {"P1", "P2", "P3"}) {
        const Fields pb = host_->Next("pb", "1", std::to_string(id));
        EXPECT_EQ(pb[4], "2");
        EXPECT_EQ(pb[5], "301");
        EXPECT_EQ(pb[6], "TRS00001");
        EXPECT_EQ(pb[7], "005930");
        EXPECT_EQ(pb[8], body);
    }
    EXPECT_EQ(host_->Cmd("sbc 1 301 TRS00001 005930"), id);
    EXPECT_TRUE(SimBroker::WaitFor([&] { return broker_->subscriptions(301).empty(); }, kWaitMs));
    EXPECT_EQ(host_->Cmd("logout 1 301"), -1);

    // Close ends the registration; ServerClose ends the communication process.
    EXPECT_EQ(host_->Cmd("close 1"), 1);
    EXPECT_EQ(host_->Cmd("serverclose 1"), 1);
    EXPECT_TRUE(SimBroker::WaitFor([&] { return !ComRunning(); }, kWaitMs));
    // HXCOM ran in the installation folder: its log is there, without the password.
    QDir log(File(QStringLiteral("log")));
    const QStringList logs = log.entryList({QStringLiteral("*.log")}, QDir::Files);
    EXPECT_FALSE(logs.isEmpty());
    for (const QString& name : logs) {
        QFile f(log.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("secret"));
    }
}

TEST_F(HXClientEndToEnd, TwoWindowsOfOneProcessGetTheirOwnRepliesAndTheServersStates)
{
    Install();
    ASSERT_GT(host_->Cmd("win 1"), 0);
    ASSERT_GT(host_->Cmd("win 2"), 0);
    ASSERT_EQ(host_->Cmd("serverstart 1"), 1) << ComLog();
    // The second window reaches the running process without starting another.
    ASSERT_EQ(host_->Cmd("start 2"), 1);
    LoginOk(1);

    const long long a = host_->Cmd("rq 1 301 TRQ00009 - from-one 1");
    const long long b = host_->Cmd("rq 2 301 TRQ00009 - from-two 2");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    Fields rb = host_->Next("rp", "2", std::to_string(b));
    Fields ra = host_->Next("rp", "1", std::to_string(a));
    EXPECT_EQ(ra[9], "from-one");
    EXPECT_EQ(ra[10], "1");
    EXPECT_EQ(rb[9], "from-two");
    EXPECT_EQ(rb[10], "2");
    // The other window's serial read in this window is refused.
    host_->Cmd("getrp 1 " + std::to_string(b) + " 200");
    EXPECT_EQ(host_->Next("rp", "1", std::to_string(b))[6], "-1");

    // Only window 2 subscribes: the pushes reach it alone.
    const long long id = host_->Cmd("sb 2 301 TRS00002 000660 0");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(SimBroker::WaitFor([&] { return broker_->subscriptions(301).size() == 1; }, kWaitMs));
    broker_->Push(301, "TRS00002", "000660", "Q1");
    EXPECT_EQ(host_->Next("pb", "2", std::to_string(id))[8], "Q1");

    // The server lost and back: both registered windows hear 4, then 1.
    broker_->CloseConnections(301);
    for (const char* w : {"1", "2"}) {
        EXPECT_EQ(host_->Next("cd", w, "301")[3], "4");
        EXPECT_EQ(host_->Next("cd", w, "301")[3], "1");
    }
    // The subscription was renewed: pushes go on.
    ASSERT_TRUE(SimBroker::WaitFor(
        [&] { return broker_->subscriptions(301).size() == 1 && broker_->logins(301) >= 2; }, kWaitMs));
    broker_->Push(301, "TRS00002", "000660", "Q2");
    EXPECT_EQ(host_->Next("pb", "2", std::to_string(id))[8], "Q2");
}

// HXCOM ends between two calls of a window (asked to, or killed) and another
// one starts: the window's next call finds the new window, registers the window
// with it again and goes on there.
TEST_F(HXClientEndToEnd, CallsAfterHXCOMRestartedReachTheNewProcess)
{
    for (const int graceMs : {3000, 0}) {
        SCOPED_TRACE(graceMs ? "ended" : "killed");
        Install();
        const QString exe = QFileInfo(File(QStringLiteral("HXCOM"))).canonicalFilePath();
        // Window 2 logs the new process in; window 1 is not told of the restart.
        auto restart = [&] { RestartCom(graceMs); };
        ASSERT_GT(host_->Cmd("win 1"), 0);
        ASSERT_GT(host_->Cmd("win 2"), 0);
        ASSERT_EQ(host_->Cmd("serverstart 1"), 1) << ComLog();
        LoginOk(1);
        const long long before = host_->Cmd("rq 1 301 TRQ00009 - first 1");
        ASSERT_GT(before, 0);
        EXPECT_EQ(host_->Next("rp", "1", std::to_string(before))[9], "first");
        const long long sub = host_->Cmd("sb 1 301 TRS00001 005930 0");
        ASSERT_GT(sub, 0);
        ASSERT_TRUE(SimBroker::WaitFor([&] { return !broker_->subscriptions(301).empty(); }, kWaitMs));
        for (int i = 0; i < 3; ++i)
            broker_->Push(301, "TRS00001", "005930", "B" + std::to_string(i));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(host_->Next("pb", "1")[8], "B" + std::to_string(i));

        ASSERT_NO_FATAL_FAILURE(restart());
        // The subscription ended with the process that made it: told once, with length 0.
        const Fields ended = host_->Next("pb", "1");
        EXPECT_EQ(ended[2], std::to_string(sub & 0xFFFF));
        EXPECT_EQ(ended[3], "0");
        EXPECT_EQ(ended[4], "-1");
        const long long after = host_->Cmd("rq 1 301 TRQ00009 - second 2");
        ASSERT_GT(after, 0) << ComLog();
        const Fields rp = host_->Next("rp", "1", std::to_string(after));
        EXPECT_EQ(rp[9], "second");
        EXPECT_EQ(rp[10], "2");
        // The new process numbers its pushes from 1 again: they are not taken for old ones.
        ASSERT_GT(host_->Cmd("sb 1 301 TRS00002 000660 0"), 0);
        ASSERT_TRUE(SimBroker::WaitFor(
            [&] {
                for (const auto& sub : broker_->subscriptions(301))
                    if (sub.trid == "TRS00002")
                        return true;
                return false;
            },
            kWaitMs));
        broker_->Push(301, "TRS00002", "000660", "AFTER");
        EXPECT_EQ(host_->Next("pb", "1")[8], "AFTER");

        // The shutdown reaches the process that runs now.
        ASSERT_NO_FATAL_FAILURE(restart());
        EXPECT_EQ(host_->Cmd("serverclose 1"), 1);
        EXPECT_TRUE(SimBroker::WaitFor([&] { return !ComRunning(); }, kWaitMs));

        host_.reset();
        for (pid_t pid : kivo::FindProcessesByPath(exe))
            kivo::EndProcess(pid);
    }
}

// A restarted HXCOM numbers its serials and ids from 1 again; the window's own
// numbers go on. A new subscription is not known by the id of one whose end the
// window was told, its pushes come under its own, and a new request's serial is
// none the window was given before.
TEST_F(HXClientEndToEnd, TheWindowsNumbersNameOneRequestOrSubscriptionAcrossARestart)
{
    Install();
    ASSERT_GT(host_->Cmd("win 1"), 0);
    ASSERT_GT(host_->Cmd("win 2"), 0);
    ASSERT_EQ(host_->Cmd("serverstart 1"), 1) << ComLog();
    LoginOk(1);
    std::set<long long> serials, ids;
    const long long first = host_->Cmd("rq 1 301 TRQ00009 - one 0");
    ASSERT_GT(first, 0);
    EXPECT_EQ(host_->Next("rp", "1", std::to_string(first))[9], "one");
    serials.insert(first);
    for (const char* code : {"005930", "000660"}) {
        const long long id = host_->Cmd(std::string("sb 1 301 TRS00001 ") + code + " 0");
        ASSERT_GT(id, 0);
        ids.insert(id);
    }
    ASSERT_TRUE(SimBroker::WaitFor([&] { return broker_->subscriptions(301).size() == 2; }, kWaitMs));

    ASSERT_NO_FATAL_FAILURE(RestartCom(0));
    for (size_t i = 0; i < ids.size(); ++i) {
        const Fields ended = host_->Next("pb", "1");
        EXPECT_EQ(ended[3], "0");
        EXPECT_EQ(ids.count(std::stoll(ended[2])), 1u) << "an end of a subscription the window never had";
    }
    for (const char* code : {"035720", "005380"}) {
        const long long id = host_->Cmd(std::string("sb 1 301 TRS00001 ") + code + " 0");
        ASSERT_GT(id, 0);
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " given again";
        ASSERT_TRUE(SimBroker::WaitFor(
            [&] {
                for (const auto& sub : broker_->subscriptions(301))
                    if (sub.subject.rfind(code, 0) == 0)
                        return true;
                return false;
            },
            kWaitMs));
        broker_->Push(301, "TRS00001", code, std::string("P") + code);
        const Fields pb = host_->Next("pb", "1");
        EXPECT_EQ(pb[2], std::to_string(id));
        EXPECT_EQ(pb[8], std::string("P") + code);
    }
    const long long again = host_->Cmd("rq 1 301 TRQ00009 - two 0");
    ASSERT_GT(again, 0);
    EXPECT_TRUE(serials.insert(again).second) << "serial " << again << " given again";
    EXPECT_EQ(host_->Next("rp", "1", std::to_string(again))[9], "two");
}

// A screen's handler runs an event loop (a message box) while a subscription is
// being sent; HXCOM answers it and ends inside that loop, where the window hears
// that what it held before ended. The subscription just answered ended as well:
// it is told so when its send returns, not at some later call of the window.
TEST_F(HXClientEndToEnd, ASubscriptionAnsweredByAProcessThatEndsDuringItsSendIsToldItEnded)
{
    Install();
    ASSERT_GT(host_->Cmd("win 1"), 0);
    ASSERT_EQ(host_->Cmd("serverstart 1"), 1) << ComLog();
    LoginOk(1);
    const long long before = host_->Cmd("sb 1 301 TRS00001 005930 0");
    ASSERT_GT(before, 0);
    const auto coms = kivo::FindProcessesByPath(QFileInfo(File(QStringLiteral("HXCOM"))).canonicalFilePath());
    ASSERT_EQ(coms.size(), 1);
    const pid_t com = pid_t(coms.first());
    // Stopped, HXCOM leaves the send waiting until the handler's loop runs.
    ASSERT_EQ(::kill(com, SIGSTOP), 0);
    host_->Put("sbnest 1 301 TRS00002 000660 0");
    host_->Next("nest", "1");
    ASSERT_EQ(::kill(com, SIGCONT), 0);
    // HXCOM hands a subscription to the server after it answered it.
    ASSERT_TRUE(SimBroker::WaitFor(
        [&] {
            for (const auto& sub : broker_->subscriptions(301))
                if (sub.trid == "TRS00002")
                    return true;
            return false;
        },
        kWaitMs));
    ASSERT_EQ(::kill(com, SIGKILL), 0);
    const Fields old = host_->Next("pb", "1", std::to_string(before));
    EXPECT_EQ(old[3], "0");
    EXPECT_EQ(old[4], "-1");
    host_->Put("endnest");
    Fields answer;
    ASSERT_TRUE(host_->Wait([](const Fields& f) { return f.size() >= 4 && f[0] == "ok" && f[1] == "sbnest"; },
                            &answer));
    const long long id = std::stoll(answer[3]);
    ASSERT_GT(id, 0);
    const Fields ended = host_->Next("pb", "1", std::to_string(id));
    EXPECT_EQ(ended[3], "0");
    EXPECT_EQ(ended[4], "-1");
}

TEST_F(HXClientEndToEnd, WithoutACommunicationProcessEveryCallFails)
{
    // COM_PROGRAM names no file of the folder: nothing is started.
    Install(QStringLiteral("NOPROG"));
    ASSERT_GT(host_->Cmd("win 1"), 0);
    EXPECT_EQ(host_->Cmd("serverstart 1"), 0);
    EXPECT_EQ(host_->Cmd("start 1"), 0);
    // A failed hand-over of the login is positive, so nobody waits for its outcome.
    EXPECT_GT(host_->Cmd("login 1 0001 user01 secret"), 0);
    EXPECT_EQ(host_->Cmd("rq 1 301 TRQ00001 - x 0"), -1);
    EXPECT_EQ(host_->Cmd("sb 1 301 TRS00001 005930 0"), -1);
    EXPECT_EQ(host_->Cmd("close 1"), 0);
    EXPECT_FALSE(ComRunning());
}

TEST_F(HXClientEndToEnd, DemoClientRunsTheWholeRoad)
{
    TradingServerSetup pushing = broker_->trading(301);
    pushing.push_rate = 5;
    pushing.push_body = 32;
    pushing.quote_pushes = true;
    broker_->SetTrading(pushing);
    LoginServerSetup login;
    login.user = "demo01";
    login.password = "pw1234";
    broker_->SetLogin(login);
    ScriptedReply price;
    price.trid = "TRQ00001";
    price.body = "SAMSUNG ELEC        0000070000000001234567";
    broker_->AddReply(301, price);
    Install(QStringLiteral("HXCOM"), false);
    Copy(KIVO_DEMO, QStringLiteral("kivo_demo"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEMO_RQ), File(QStringLiteral("DEMO.RQ"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEMO_SB), File(QStringLiteral("DEMO.SB"))));

    QProcess demo;
    demo.setProcessEnvironment(DemoEnv());
    demo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    demo.start(File(QStringLiteral("kivo_demo")), {QStringLiteral("--password"), QStringLiteral("pw1234")});
    ASSERT_TRUE(demo.waitForFinished(90000));
    const QString out = QString::fromLocal8Bit(demo.readAllStandardOutput());
    EXPECT_EQ(demo.exitCode(), 0) << out.toStdString();
    for (const char* line : {"login: succeeded", "request TRQ00001 to server 301: sent", "reply: received",
                             "  NAME = SAMSUNG ELEC", "  PRICE = 0000070000", "  VOLUME = 000001234567",
                             "subscription TRS00001 005930: sent", "push 3: PRICE=", "cancel: yes", "shut down: yes"})
        EXPECT_TRUE(out.contains(QLatin1String(line))) << line << "\n" << out.toStdString();
    // Pushed quotes arrive as named fields that move from one push to the next.
    const QRegularExpression push(QStringLiteral("push \\d: PRICE=(\\d+) CHANGE=([+-]\\d+) VOLUME=(\\d+)\n"));
    QStringList volumes;
    for (auto it = push.globalMatch(out); it.hasNext();)
        volumes << it.next().captured(3);
    EXPECT_EQ(volumes.size(), 3) << out.toStdString();
    volumes.removeDuplicates();
    EXPECT_EQ(volumes.size(), 3) << out.toStdString();
    EXPECT_TRUE(broker_->subscriptions(301).empty());
    EXPECT_TRUE(SimBroker::WaitFor([&] { return !ComRunning(); }, kWaitMs));
}

TEST_F(HXClientEndToEnd, DemoClientDrawsTheDailyBarsItFetched)
{
    LoginServerSetup login;
    login.user = "demo01";
    login.password = "pw1234";
    broker_->SetLogin(login);
    ScriptedReply price;
    price.trid = "TRQ00001";
    price.body = "SAMSUNG ELEC        0000070000000001234567";
    broker_->AddReply(301, price);
    ScriptedReply bars;
    bars.trid = "TRQ00002";
    bars.body = kivo::sim::DemoDailyBars(120);
    broker_->AddReply(301, bars);
    TradingServerSetup pushing = broker_->trading(301);
    pushing.push_rate = 5;
    pushing.quote_pushes = true;
    broker_->SetTrading(pushing);
    Install(QStringLiteral("HXCOM"), false);
    Copy(KIVO_DEMO, QStringLiteral("kivo_demo"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEMO_RQ), File(QStringLiteral("DEMO.RQ"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEMO_SB), File(QStringLiteral("DEMO.SB"))));

    const QString png = File(QStringLiteral("chart.png"));
    QProcess demo;
    demo.setProcessEnvironment(DemoEnv());
    demo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    demo.start(File(QStringLiteral("kivo_demo")), {QStringLiteral("--password"), QStringLiteral("pw1234"),
                                                   QStringLiteral("--pushes"), QStringLiteral("1"),
                                                   QStringLiteral("--chart"), png});
    ASSERT_TRUE(demo.waitForFinished(90000));
    const QString out = QString::fromLocal8Bit(demo.readAllStandardOutput());
    EXPECT_EQ(demo.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("daily bars: 120 received"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("chart: ") + png)) << out.toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1000, 760));
    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            red += c == qRgb(255, 0, 0);
            blue += c == qRgb(0, 0, 255);
        }
    EXPECT_GT(red, 500);   // rising candles
    EXPECT_GT(blue, 500);  // falling candles
    EXPECT_TRUE(SimBroker::WaitFor([&] { return !ComRunning(); }, kWaitMs));
}

TEST_F(HXClientEndToEnd, DemoClientWithAWrongPasswordIsRefusedWithTheServersMessage)
{
    LoginServerSetup login;
    login.user = "demo01";
    login.password = "pw1234";
    login.bad_login_result = 7;
    login.bad_login_msg = "wrong user or password";
    broker_->SetLogin(login);
    Install(QStringLiteral("HXCOM"), false);
    Copy(KIVO_DEMO, QStringLiteral("kivo_demo"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEMO_RQ), File(QStringLiteral("DEMO.RQ"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEMO_SB), File(QStringLiteral("DEMO.SB"))));

    QProcess demo;
    demo.setProcessEnvironment(DemoEnv());
    demo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    demo.start(File(QStringLiteral("kivo_demo")), {QStringLiteral("--password"), QStringLiteral("wrong")});
    ASSERT_TRUE(demo.waitForFinished(90000));
    const QString out = QString::fromLocal8Bit(demo.readAllStandardOutput());
    EXPECT_EQ(demo.exitCode(), 1) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("login: refused: wrong user or password (code -7)"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("request"))) << out.toStdString();
    EXPECT_EQ(broker_->logins(301), 0);
    EXPECT_TRUE(SimBroker::WaitFor([&] { return !ComRunning(); }, kWaitMs));
}

// Clients tell a subscription by the low 16 bits of its id. After 65,535
// subscriptions have come and gone, a new one gets an id whose low bits no live
// subscription has, and its pushes reach it under its own id.
TEST_F(HXClientEndToEnd, ANewSubscriptionNeverSharesTheLowBitsOfItsIdWithALiveOne)
{
    Install();
    ASSERT_GT(host_->Cmd("win 1"), 0);
    ASSERT_EQ(host_->Cmd("serverstart 1"), 1) << ComLog();
    LoginOk(1);
    const long long first = host_->Cmd("sb 1 301 TRS00001 005930 0");
    ASSERT_GT(first, 0);
    // 65,535 round trips to HXCOM: minutes on a small machine under the sanitizers.
    ASSERT_EQ(host_->Cmd("sbloop 1 301 TRS00002 000660 65535", 270000), 65535) << ComLog();
    const long long next = host_->Cmd("sb 1 301 TRS00003 035720 0");
    ASSERT_GT(next, 0);
    EXPECT_NE(next & 0xFFFF, first & 0xFFFF);
    // The id answered is the promise: HXCOM holds the subscription from then on.

    broker_->Push(301, "TRS00003", "035720", "NEW");
    Fields pb = host_->Next("pb", "1");
    EXPECT_EQ(pb[2], std::to_string(next & 0xFFFF));
    EXPECT_EQ(pb[8], "NEW") << ComLog();
    broker_->Push(301, "TRS00001", "005930", "OLD");
    pb = host_->Next("pb", "1");
    EXPECT_EQ(pb[2], std::to_string(first & 0xFFFF));
    EXPECT_EQ(pb[8], "OLD") << ComLog();
}

// One host stopped (a frozen screen) while the server drops the connection: the
// other host hears the server lost and back within moments, not after the
// stopped one's time-out, and its requests go on meanwhile.
TEST_F(HXClientEndToEnd, AStoppedHostCostsOnlyItselfWhenTheServerIsLost)
{
    Install();
    ASSERT_GT(host_->Cmd("win 1"), 0);
    ASSERT_EQ(host_->Cmd("serverstart 1"), 1) << ComLog();
    LoginOk(1);
    Host frozen;
    ASSERT_TRUE(frozen.Start(File(QStringLiteral("host")), env_, QDir::tempPath()));
    ASSERT_GT(frozen.Cmd("win 1"), 0);
    ASSERT_EQ(frozen.Cmd("start 1"), 1);
    ASSERT_EQ(::kill(pid_t(frozen.pid()), SIGSTOP), 0);

    broker_->CloseConnections(301);
    constexpr int kPromptMs = 20000;  // below a send's 30 s bound, with room for a busy machine
    auto status = [](int state) {
        return [state](const Fields& f) {
            return f.size() >= 4 && f[0] == "cd" && f[1] == "1" && f[2] == "301" && f[3] == std::to_string(state);
        };
    };
    EXPECT_TRUE(host_->Wait(status(4), nullptr, kPromptMs));
    EXPECT_TRUE(host_->Wait(status(1), nullptr, kPromptMs));
    const long long serial = host_->Cmd("rq 1 301 TRQ00009 - still-here 0");
    EXPECT_GT(serial, 0);
    Fields rp;
    EXPECT_TRUE(host_->Wait([&](const Fields& f) { return f.size() >= 10 && f[0] == "rp" && f[2] == std::to_string(serial); },
                            &rp, kPromptMs));
    EXPECT_EQ(rp.size() >= 10 ? rp[9] : std::string(), "still-here");
    ::kill(pid_t(frozen.pid()), SIGCONT);
}

// A subscription whose sender gave up while HXCOM was busy (logging in) is not
// carried out later: the server never hears of it, and trying again is not
// refused as a duplicate.
TEST_F(HXClientEndToEnd, ASubscriptionWhoseSenderGaveUpIsNotCarriedOut)
{
    Install();
    ASSERT_GT(host_->Cmd("win 1"), 0);
    ASSERT_EQ(host_->Cmd("serverstart 1"), 1) << ComLog();
    LoginOk(1);
    kivo::sim::LoginServerSetup slow;
    slow.reply_delay_ms = 2000;
    broker_->SetLogin(slow);
    ASSERT_EQ(host_->Cmd("login 1 0001 user01 secret"), 0);
    ASSERT_EQ(host_->Cmd("timeout 300"), 300);
    EXPECT_EQ(host_->Cmd("sb 1 301 TRS00001 005930 0"), -1);
    ASSERT_EQ(host_->Cmd("timeout 30000"), 30000);
    EXPECT_EQ(host_->Next("cd", "1", "101")[3], "1");
    // HXCOM is free again and has read the given-up subscription by now.
    EXPECT_EQ(host_->Cmd("sb 1 301 TRS00002 000660 0") > 0, true);
    EXPECT_TRUE(SimBroker::WaitFor([&] { return broker_->subscriptions(301).size() == 1; }, kWaitMs));
    const auto subs = broker_->subscriptions(301);
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(subs[0].trid, "TRS00002");
    EXPECT_GT(host_->Cmd("sb 1 301 TRS00001 005930 0"), 0);
}

// Host programs that start, request and end, one after another, against an
// HXCOM with few descriptors: it keeps no connection to a program that has
// gone, and a login after them still gets its outcome.
TEST_F(HXClientEndToEnd, HostsThatComeAndGoLeaveNoConnectionsBehind)
{
    Install();
    QProcess com;
    com.setProcessEnvironment(env_);
    com.setWorkingDirectory(install_->path());
    com.setChildProcessModifier([] {
        const rlimit few{64, 64};
        ::setrlimit(RLIMIT_NOFILE, &few);
    });
    com.start(File(QStringLiteral("HXCOM")), {});
    ASSERT_TRUE(com.waitForStarted(kWaitMs));
    ASSERT_TRUE(SimBroker::WaitFor(
        [&] { return kivo::FindWindow(QStringLiteral("QZCOM"), QStringLiteral("HXCOM")) != 0; }, kWaitMs));
    ASSERT_GT(host_->Cmd("win 1"), 0);
    ASSERT_EQ(host_->Cmd("start 1"), 1);
    LoginOk(1);
    auto openFiles = [&] { return QDir(QStringLiteral("/proc/%1/fd").arg(com.processId())).count(); };
    const auto before = openFiles();

    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        Host h;
        ASSERT_TRUE(h.Start(File(QStringLiteral("host")), env_, QDir::tempPath()));
        ASSERT_GT(h.Cmd("win 1"), 0);
        ASSERT_EQ(h.Cmd("start 1"), 1);
        const long long serial = h.Cmd("rq 1 301 TRQ00009 - visit 0");
        ASSERT_GT(serial, 0);
        ASSERT_EQ(h.Next("rp", "1", std::to_string(serial))[9], "visit");
    }
    ASSERT_EQ(host_->Cmd("login 1 0001 user01 secret"), 0);
    EXPECT_EQ(host_->Next("cd", "1", "101")[3], "1");
    const long long serial = host_->Cmd("rq 1 301 TRQ00009 - after 0");
    ASSERT_GT(serial, 0);
    EXPECT_EQ(host_->Next("rp", "1", std::to_string(serial))[9], "after");
    EXPECT_LE(openFiles(), before + 8) << ComLog();
    com.kill();
    com.waitForFinished(kWaitMs);
}

// A client that vanishes takes its subscriptions with it: the server is told
// to stop each one that no other client holds.
TEST_F(HXClientEndToEnd, AVanishedClientsLastSubscriptionIsCancelledAtTheServer)
{
    Install();
    ASSERT_GT(host_->Cmd("win 1"), 0);
    ASSERT_EQ(host_->Cmd("serverstart 1"), 1) << ComLog();
    LoginOk(1);
    auto second = std::make_unique<Host>();
    ASSERT_TRUE(second->Start(File(QStringLiteral("host")), env_, QDir::tempPath()));
    ASSERT_GT(second->Cmd("win 1"), 0);
    ASSERT_EQ(second->Cmd("start 1"), 1);
    ASSERT_GT(host_->Cmd("sb 1 301 TRS00001 005930 0"), 0);
    ASSERT_GT(second->Cmd("sb 1 301 TRS00001 005930 0"), 0);
    ASSERT_GT(second->Cmd("sb 1 301 TRS00002 000660 0"), 0);
    ASSERT_TRUE(SimBroker::WaitFor([&] { return broker_->subscriptions(301).size() == 2; }, kWaitMs));

    // The second vanishes: the subscription it alone held goes, the shared one stays.
    ASSERT_EQ(::kill(pid_t(second->pid()), SIGKILL), 0);
    EXPECT_TRUE(SimBroker::WaitFor(
        [&] {
            const auto subs = broker_->subscriptions(301);
            return subs.size() == 1 && subs[0].trid == "TRS00001";
        },
        kWaitMs))
        << ComLog();
    second.reset();
    broker_->Push(301, "TRS00001", "005930", "STILL");
    EXPECT_EQ(host_->Next("pb", "1")[8], "STILL");
}

// A login whose server list is empty leaves no server of an earlier login in use.
TEST_F(HXClientEndToEnd, ALoginThatListsNoServerEndsTheEarlierServers)
{
    Install();
    ASSERT_GT(host_->Cmd("win 1"), 0);
    ASSERT_EQ(host_->Cmd("serverstart 1"), 1) << ComLog();
    LoginOk(1);
    ASSERT_GT(host_->Cmd("rq 1 301 TRQ00009 - x 0"), 0);
    kivo::sim::LoginServerSetup none;
    none.count_override = 0;
    broker_->SetLogin(none);
    ASSERT_EQ(host_->Cmd("login 1 0001 user01 secret"), 0);
    const Fields st = host_->Next("cd", "1", "101");
    EXPECT_EQ(st[3], "-1");
    EXPECT_EQ(st[4], "No Access Servers!!");
    EXPECT_EQ(host_->Cmd("rq 1 301 TRQ00009 - y 0"), -1);
    EXPECT_TRUE(SimBroker::WaitFor([&] { return broker_->connections(301) == 0; }, kWaitMs));
}

}  // namespace
