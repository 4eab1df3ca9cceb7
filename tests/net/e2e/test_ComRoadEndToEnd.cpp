// The request road as a host screen walks it: forms with a transaction manager
// and a communication manager in a host program, the real client library and
// HXCOM in its installation folder, the simulated broker on 127.0.0.1.

#include "platform/win32/Messages.h"
#include "platform/win32/Processes.h"
#include "tests/comproc/SimBroker.h"
#include "tests/support/ScopeObjects.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/TempHome.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "tests/support/HostProcess.h"
#include "tests/support/ServerWaitTime.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using kivo::sim::ScriptedReply;
using kivo::sim::SimBroker;
using kivo::sim::TradingServerSetup;

constexpr int kWaitMs = 30000;  // a slow machine under the sanitizers
using kivo::test::Fields;
using Host = kivo::test::HostProcess;

const char kRq[] =
    "BEGIN_MAP, PRICE.Q\r\n"
    "BEGIN_HEADER\r\nSERVER, 301\r\nTRID, TRQ00001\r\nEND_HEADER\r\n"
    "BEGIN_IN\r\nCODE, Char, STR, 6, 0, 0, , \r\nEND_IN\r\n"
    "BEGIN_OUT\r\nNAME, Char, STR, 10, 0, 0, , \r\nPRICE, Char, STR, 8, 0, 0, , \r\nEND_OUT\r\n"
    "END_MAP\r\n"
    "BEGIN_MAP, SLOW.Q\r\n"
    "BEGIN_HEADER\r\nSERVER, 301\r\nTRID, TRQ00002\r\nEND_HEADER\r\n"
    "BEGIN_IN\r\nCODE, Char, STR, 6, 0, 0, , \r\nEND_IN\r\n"
    "BEGIN_OUT\r\nNAME, Char, STR, 10, 0, 0, , \r\nEND_OUT\r\n"
    "END_MAP\r\n"
    "BEGIN_MAP, ECHO.Q\r\n"
    "BEGIN_HEADER\r\nSERVER, 301\r\nTRID, TRQ00009\r\nEND_HEADER\r\n"
    "BEGIN_IN\r\nCODE, Char, STR, 6, 0, 0, , \r\nEND_IN\r\n"
    "BEGIN_OUT\r\nECHO, Char, STR, 6, 0, 0, , \r\nEND_OUT\r\n"
    "END_MAP\r\n";

const char kSb[] =
    "BEGIN_MAP, TICK.S\r\n"
    "BEGIN_HEADER\r\nSERVER, 301\r\nTRID, TRS00001\r\nEND_HEADER\r\n"
    "BEGIN_IN\r\nCODE, Char, STR, 6, 0, 0, , \r\nEND_IN\r\n"
    "BEGIN_OUT\r\nCODE, Char, STR, 6, 0, 0, , \r\nPRICE, Char, STR, 8, 0, 0, , \r\nEND_OUT\r\n"
    "END_MAP\r\n";

class ComRoadEndToEnd : public ::testing::Test {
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
        Install();
    }

    void TearDown() override
    {
        host_.reset();
        if (HasFailure() && install_) {
            QDir log(File(QStringLiteral("log")));
            for (const QString& name : log.entryList({QStringLiteral("*.log")}, QDir::Files)) {
                QFile f(log.filePath(name));
                if (f.open(QIODevice::ReadOnly))
                    std::fprintf(stderr, "%s\n", f.readAll().constData());
            }
        }
        if (install_)
            for (pid_t pid : kivo::FindProcessesByPath(QFileInfo(File(QStringLiteral("HXCOM"))).canonicalFilePath()))
                kivo::EndProcess(pid);
        broker_.reset();
        install_.reset();
        EXPECT_EQ(kivo::test::SweepScopeObjects().join(QLatin1Char(' ')).toStdString(), "");
        kivo::test::RestoreRuntimeDir();
        home_.reset();
    }

    // HXCOM under the sanitizers on a busy machine may start slower than the
    // library waits for it; a second call waits again.
    bool ServerStart()
    {
        for (int i = 0; i < 3; ++i)
            if (host_->Cmd("serverstart 1") == 1)
                return true;
        return false;
    }

    QString File(const QString& name) const { return QDir(install_->path()).filePath(name); }

    void Copy(const char* from, const QString& name)
    {
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(from), File(name)));
        QFile::setPermissions(File(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile f(File(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    void Install()
    {
        install_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(install_->isValid());
        Copy(HXCOM_EXE, QStringLiteral("HXCOM"));
        Copy(HXCLIENT_LIB, QStringLiteral("libHXClient.so"));
        Copy(NET_HOST, QStringLiteral("host"));
        Write(QStringLiteral("HXSERVER.INF"),
              "[MAIN]\r\nCOM_PROGRAM=HXCOM\r\nMAIN_PROGRAM=HXTS\r\n[SERVER]\r\nSERVER_IP=127.0.0.1\r\nSERVER_PORT=" +
                  QByteArray::number(broker_->login_port()) + "\r\nMAIN_THREAD=4\r\nWAIT_TIME=" +
                  QByteArray::number(kivo::test::kServerWaitSeconds) + "\r\nLANG_TYPE=K\r\n");
        Write(QStringLiteral("STK.RQ"), kRq);
        Write(QStringLiteral("STK.SB"), kSb);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("LD_LIBRARY_PATH"), QFileInfo(QStringLiteral(HXCLIENT_LIB)).absolutePath());
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_->path());
        host_ = std::make_unique<Host>();
        ASSERT_TRUE(host_->Start(File(QStringLiteral("host")), env_, QDir::tempPath()));
    }

    QString ComExe() const { return QFileInfo(File(QStringLiteral("HXCOM"))).canonicalFilePath(); }
    bool ComRunning() const { return !kivo::FindProcessesByPath(ComExe()).isEmpty(); }

    // HXCOM killed, then started again by hand.
    void KillCom()
    {
        for (pid_t pid : kivo::FindProcessesByPath(ComExe()))
            kivo::EndProcess(pid, 0);
        ASSERT_TRUE(SimBroker::WaitFor([&] { return !ComRunning(); }, kWaitMs));
    }
    void StartCom()
    {
        QProcess com;
        com.setProcessEnvironment(env_);
        com.setWorkingDirectory(install_->path());
        com.setProgram(File(QStringLiteral("HXCOM")));
        ASSERT_TRUE(com.startDetached());
        ASSERT_TRUE(SimBroker::WaitFor(
            [&] { return kivo::FindWindow(QStringLiteral("QZCOM"), QStringLiteral("HXCOM")) != 0; }, kWaitMs));
    }

    // HXCOM ended by a signal: SIGKILL at once, or SIGTERM and its own way out.
    void EndCom(int signal)
    {
        for (pid_t pid : kivo::FindProcessesByPath(ComExe())) {
            if (signal == SIGKILL)
                ::kill(pid, SIGKILL);
            else
                kivo::EndProcess(pid, kWaitMs);
        }
        ASSERT_TRUE(SimBroker::WaitFor([&] { return !ComRunning(); }, kWaitMs));
    }

    // The serial HXCOM gave the raw request with that code: HXCOM writes it into
    // the packet's client field, which the broker sees.
    std::string ComSerial(const std::string& code) const
    {
        for (const kivo::sim::Received& r : broker_->received(301))
            if (r.trid == "TRQ00009" && r.body == code)
                return r.client_use.substr(0, r.client_use.find(' '));
        return std::string();
    }

    void RestartedByAnotherHost(Host& second);
    void StartedByAnotherHost(Host& second);

    void LoginOk(int form)
    {
        const std::string f = std::to_string(form);
        ASSERT_EQ(host_->Cmd("login " + f + " 0001 user01 secret"), 0);
        EXPECT_EQ(host_->Next("st", f, "101")[3], "1");
    }

    std::unique_ptr<kivo::test::TempHome> home_;
    std::unique_ptr<SimBroker> broker_;
    std::unique_ptr<QTemporaryDir> install_;
    std::unique_ptr<Host> host_;
    QProcessEnvironment env_;
};

TEST_F(ComRoadEndToEnd, RequestsPagesTimeOutsAndSubscriptionsOfAHostScreen)
{
    ASSERT_GT(host_->Cmd("form 1"), 0);
    ASSERT_TRUE(ServerStart());
    ASSERT_EQ(host_->Cmd("login 1 0001 user01 secret"), 0);
    Fields st = host_->Next("st", "1", "101");
    EXPECT_EQ(st[3], "1");

    // A reply with a continuation key fills the item; the form hears 3025.
    ScriptedReply page;
    page.trid = "TRQ00001";
    page.body = "SAMSUNG   00070000";
    page.msg = "OK";
    page.next_key = "PAGE2";
    broker_->AddReply(301, page);
    ScriptedReply last;
    last.trid = "TRQ00001";
    last.key = "PAGE2";
    last.body = "SAMSUNG   00070001";
    broker_->AddReply(301, last);
    ASSERT_EQ(host_->Cmd("addrq 1 STK.PRICE.Q"), 1);
    ASSERT_EQ(host_->Cmd("rq 1 TRQ00001 005930"), 1);
    Fields rd = host_->Next("rd", "1", "TRQ00001");
    EXPECT_EQ(rd[3], "4");
    EXPECT_EQ(rd[4], "0");
    EXPECT_EQ(rd[5], "OK");
    EXPECT_EQ(rd[6], "1");
    EXPECT_EQ(rd[7], "NAME=SAMSUNG,PRICE=00070000");
    Fields app = host_->Next("app", "1");
    EXPECT_EQ(app[2], "0");
    EXPECT_EQ(app[3], "OK");
    ASSERT_FALSE(broker_->received(301).empty());
    EXPECT_EQ(broker_->received(301).back().body, "005930");
    // The next page goes out with the key.
    ASSERT_EQ(host_->Cmd("rqnext 1 TRQ00001"), 1);
    rd = host_->Next("rd", "1", "TRQ00001");
    EXPECT_EQ(rd[6], "0");
    EXPECT_EQ(rd[7], "NAME=SAMSUNG,PRICE=00070001");
    EXPECT_EQ(host_->Next("app", "1")[2], "0");

    // No reply in time: the caller hears state -1 and the time-out message.
    ScriptedReply slow;
    slow.trid = "TRQ00002";
    slow.body = "LATE      ";
    slow.delay_ms = 6000;
    broker_->AddReply(301, slow);
    ASSERT_EQ(host_->Cmd("maxdelay 1 1"), 1);
    ASSERT_EQ(host_->Cmd("addrq 1 STK.SLOW.Q"), 1);
    ASSERT_EQ(host_->Cmd("rq 1 TRQ00002 000660"), 1);
    rd = host_->Next("rd", "1", "TRQ00002");
    EXPECT_EQ(rd[4], "-1");
    EXPECT_EQ(rd[5], "제한시간 내에 응답을 받지 못했습니다.");
    EXPECT_EQ(host_->Next("app", "1")[2], "-1");
    ASSERT_EQ(host_->Cmd("maxdelay 1 20"), 1);

    // Subscription and pushes; the server lost and back; pushes go on; cancel.
    ASSERT_EQ(host_->Cmd("addsb 1 STK.TICK.S"), 1);
    ASSERT_EQ(host_->Cmd("sb 1 TRS00001 005930"), 1);
    ASSERT_TRUE(SimBroker::WaitFor([&] { return broker_->subscriptions(301).size() == 1; }, kWaitMs));
    broker_->Push(301, "TRS00001", "005930", "00593000071000");
    rd = host_->Next("rd", "1", "TRS00001");
    EXPECT_EQ(rd[3], "5");
    EXPECT_EQ(rd[7], "CODE=005930,PRICE=00071000");
    const Fields pb = host_->Next("pb", "1");
    EXPECT_EQ(pb[4], "TRS00001");
    const std::string id = pb[2];

    broker_->CloseConnections(301);
    EXPECT_EQ(host_->Next("st", "1", "301")[3], "4");
    EXPECT_EQ(host_->Next("st", "1", "301")[3], "1");
    ASSERT_TRUE(SimBroker::WaitFor(
        [&] { return broker_->subscriptions(301).size() == 1 && broker_->logins(301) >= 2; }, kWaitMs));
    broker_->Push(301, "TRS00001", "005930", "00593000071100");
    rd = host_->Next("rd", "1", "TRS00001");
    EXPECT_EQ(rd[7], "CODE=005930,PRICE=00071100");
    EXPECT_EQ(host_->Next("pb", "1", id)[4], "TRS00001");

    ASSERT_EQ(host_->Cmd("sbc 1 TRS00001 005930"), 1);
    EXPECT_TRUE(SimBroker::WaitFor([&] { return broker_->subscriptions(301).empty(); }, kWaitMs));

    // Close, then Start connects again and requests go on.
    EXPECT_EQ(host_->Cmd("close 1"), 1);
    EXPECT_EQ(host_->Cmd("start 1"), 1);
    ASSERT_EQ(host_->Cmd("rq 1 TRQ00001 005930"), 1);
    EXPECT_EQ(host_->Next("rd", "1", "TRQ00001")[4], "0");
}

TEST_F(ComRoadEndToEnd, TwoScreensOfOneProcessGetTheirOwnReplies)
{
    ASSERT_GT(host_->Cmd("form 1"), 0);
    ASSERT_GT(host_->Cmd("form 2"), 0);
    ASSERT_TRUE(ServerStart());
    ASSERT_EQ(host_->Cmd("start 2"), 1);
    ASSERT_EQ(host_->Cmd("login 1 0001 user01 secret"), 0);
    EXPECT_EQ(host_->Next("st", "1", "101")[3], "1");
    ASSERT_EQ(host_->Cmd("addrq 1 STK.ECHO.Q"), 1);
    ASSERT_EQ(host_->Cmd("addrq 2 STK.ECHO.Q"), 1);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(host_->Cmd("rq 1 TRQ00009 111111"), 1);
        ASSERT_EQ(host_->Cmd("rq 2 TRQ00009 222222"), 1);
        EXPECT_EQ(host_->Next("rd", "2", "TRQ00009")[7], "ECHO=222222");
        EXPECT_EQ(host_->Next("rd", "1", "TRQ00009")[7], "ECHO=111111");
    }
}

// A request that the server holds while HXCOM is killed fails at once with the
// receive error; a new HXCOM hands out its serials from 1 again, and the next
// request's reply goes to that request alone.
TEST_F(ComRoadEndToEnd, ARequestPendingAtAnEndedHXCOMFailsAtOnceAndTakesNoOtherReply)
{
    ASSERT_GT(host_->Cmd("form 1"), 0);
    ASSERT_TRUE(ServerStart());
    ASSERT_NO_FATAL_FAILURE(LoginOk(1));
    ASSERT_EQ(host_->Cmd("addrq 1 STK.ECHO.Q"), 1);
    TradingServerSetup hold = broker_->trading(301);
    hold.hold_requests = 1;
    broker_->SetTrading(hold);
    ASSERT_EQ(host_->Cmd("rq 1 TRQ00009 111111"), 1);
    ASSERT_TRUE(SimBroker::WaitFor([&] { return !broker_->received(301).empty(); }, kWaitMs));

    ASSERT_NO_FATAL_FAILURE(KillCom());
    Fields rd = host_->Next("rd", "1", "TRQ00009");
    EXPECT_EQ(rd[4], "-1");
    EXPECT_EQ(rd[5], "데이터 수신시 에러 입니다.");

    ASSERT_NO_FATAL_FAILURE(StartCom());
    ASSERT_NO_FATAL_FAILURE(LoginOk(1));
    ASSERT_EQ(host_->Cmd("rq 1 TRQ00009 222222"), 1);
    rd = host_->Next("rd", "1", "TRQ00009");
    EXPECT_EQ(rd[4], "0");
    EXPECT_EQ(rd[7], "ECHO=222222");
}

// Codes first, first + 1, ... as six digits, joined for a burst.
std::string Codes(int first, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + std::to_string(first + i);
    return out;
}

// A screen that reads slowly gets many replies in a burst while it goes on
// sending, from several delivery threads; then 20 of 40 requests go unanswered
// when the server drops the connection, and a burst follows right after the
// server is back, while those 20 time out. Every answered request reads its own
// reply; only the unanswered ones fail, each with the time-out.
TEST_F(ComRoadEndToEnd, EveryReplyOfABurstReachesItsRequestOnASlowScreenAcrossAReconnect)
{
    ASSERT_GT(host_->Cmd("form 1"), 0);
    ASSERT_TRUE(ServerStart());
    ASSERT_NO_FATAL_FAILURE(LoginOk(1));
    ASSERT_EQ(host_->Cmd("addrq 1 STK.ECHO.Q"), 1);
    ASSERT_EQ(host_->Cmd("maxdelay 1 5"), 1);
    ASSERT_EQ(host_->Cmd("slow 1 20"), 1);

    std::map<std::string, int> echoed;  // code -> replies read with it
    int timedOut = 0;
    auto collect = [&](int answered, int unanswered) {
        for (int n = 0; n < answered + unanswered; ++n) {
            const Fields rd = host_->Next("rd", "1", "TRQ00009");
            if (rd[4] == "0") {
                ASSERT_EQ(rd[7].rfind("ECHO=", 0), 0u) << rd[7];
                ++echoed[rd[7].substr(5)];
            } else {
                ASSERT_EQ(rd[4], "-1");
                ASSERT_EQ(rd[5], "제한시간 내에 응답을 받지 못했습니다.") << "an answered request failed";
                ++timedOut;
            }
        }
    };
    auto expectEchoed = [&](int first, int count) {
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(echoed[std::to_string(first + i)], 1) << first + i;
    };

    ASSERT_EQ(host_->Cmd("rqburst 1 TRQ00009 " + Codes(100001, 40)), 40);
    ASSERT_NO_FATAL_FAILURE(collect(40, 0));
    expectEchoed(100001, 40);

    // Of the next 40 the server answers 20, leaves 20 and drops the connection
    // at the last; later ones it answers again.
    auto seen = std::make_shared<std::atomic<int>>(0);
    broker_->SetRequestHook(301, [seen](const kivo::sim::Received&) {
        const int n = ++*seen;
        kivo::sim::HookAnswer a;
        a.handled = n > 20 && n <= 40;
        a.close = n == 40;
        return a;
    });
    ASSERT_EQ(host_->Cmd("rqburst 1 TRQ00009 " + Codes(200001, 40)), 40);
    EXPECT_EQ(host_->Next("st", "1", "301")[3], "4");
    EXPECT_EQ(host_->Next("st", "1", "301")[3], "1");
    ASSERT_EQ(host_->Cmd("rqburst 1 TRQ00009 " + Codes(300001, 20)), 20);
    ASSERT_NO_FATAL_FAILURE(collect(40, 20));
    expectEchoed(200001, 20);
    expectEchoed(300001, 20);
    EXPECT_EQ(timedOut, 20);
    EXPECT_EQ(echoed.size(), 80u);
}

// What the requests of a host's loop ended with, read off its lines in order:
// "sent" (the send's result), "fired" (a handler's armed action) and "rd".
struct Ledger {
    std::vector<Fields> lines;                      // in the order the host printed them
    std::map<std::string, int> accepted;            // code -> sends that returned true
    std::map<std::string, std::vector<Fields>> ends;  // code -> replies and failures

    void Take(Host& host)
    {
        Fields f;
        while (host.Wait(
            [](const Fields& l) {
                return (l[0] == "sent" && l.size() >= 4) || l[0] == "fired" ||
                       (l[0] == "rd" && l.size() >= 10 && l[2] == "TRQ00009");
            },
            &f, 0))
            Add(f);
    }
    void Add(const Fields& f)
    {
        lines.push_back(f);
        if (f[0] == "sent" && f[3] == "1")
            ++accepted[f[2]];
        else if (f[0] == "rd")
            ends[Code(f)].push_back(f);
    }
    // The code a reply or failure was sent with (its input field).
    static std::string Code(const Fields& rd) { return rd[9].rfind("CODE=", 0) == 0 ? rd[9].substr(5) : rd[9]; }
    bool Ended(const std::string& code) const { return ends.count(code) != 0; }
    // Every reply read is the one of the request it reached, and no request ends twice.
    void ExpectOwnRepliesAndOneEndEach() const
    {
        for (const auto& [code, list] : ends) {
            EXPECT_EQ(accepted.count(code), 1u) << "an outcome for " << code << ", which was not sent";
            EXPECT_EQ(list.size(), 1u) << code << " ended " << list.size() << " times";
            for (const Fields& rd : list)
                if (rd[4] == "0")
                    EXPECT_EQ(rd[7], "ECHO=" + code) << "request " << code << " read another request's reply";
        }
    }
    // The code of the send that ran when the action fired (its line follows).
    std::string SendingWhenFired(const std::string& screen) const
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i][0] == "fired")
                for (size_t j = i + 1; j < lines.size(); ++j)
                    if (lines[j][0] == "sent" && lines[j][1] == screen)
                        return lines[j][2];
        return std::string();
    }
    // Codes of a screen whose send returned after the action fired.
    std::vector<std::string> SentAfterFired(const std::string& screen) const
    {
        std::vector<std::string> out;
        bool fired = false;
        for (const Fields& l : lines) {
            fired = fired || l[0] == "fired";
            if (fired && l[0] == "sent" && l[1] == screen && l[3] == "1")
                out.push_back(l[2]);
        }
        return out;
    }
};

// Waits until each of the codes has ended (its reply or its failure).
void AwaitEnds(Host& host, Ledger& ledger, const std::vector<std::string>& codes, int ms = kWaitMs)
{
    QDeadlineTimer deadline(ms);
    for (const std::string& code : codes) {
        while (!ledger.Ended(code)) {
            ledger.Take(host);
            if (ledger.Ended(code))
                break;
            ASSERT_FALSE(deadline.hasExpired()) << "request " << code << " never ended";
            ASSERT_NE(host.pid(), 0) << "the host ended";
            host.Wait([](const Fields&) { return false; }, nullptr, 100);  // reads what came
        }
    }
}

std::vector<std::string> Accepted(const Ledger& ledger, const std::string& from, const std::string& to)
{
    std::vector<std::string> out;
    for (const auto& [code, n] : ledger.accepted)
        if (code >= from && code < to)
            out.push_back(code);
    return out;
}

// One window sends in a loop while HXCOM is ended and a second host program
// starts it again and logs in: the new HXCOM hands out serials from 1 again.
// Every request ends once; each reply read is its own request's; every request
// the new HXCOM took is answered.
TEST_F(ComRoadEndToEnd, RequestsAcrossAnHXCOMRestartReadOnlyTheirOwnReplies)
{
    ASSERT_GT(host_->Cmd("form 1"), 0);
    ASSERT_TRUE(ServerStart());
    ASSERT_NO_FATAL_FAILURE(LoginOk(1));
    ASSERT_EQ(host_->Cmd("addrq 1 STK.ECHO.Q"), 1);
    ASSERT_EQ(host_->Cmd("maxdelay 1 5"), 1);
    ASSERT_EQ(host_->Cmd("slow 1 30"), 1);

    constexpr int kCount = 300;
    host_->Put("rqloop 1 TRQ00009 100001 " + std::to_string(kCount) + " 25");
    // Some way into the loop, HXCOM ends.
    Ledger ledger;
    Fields sent;
    ASSERT_TRUE(host_->Wait([](const Fields& f) { return f[0] == "sent" && f.size() >= 4 && f[2] == "100040"; }, &sent));
    ASSERT_NO_FATAL_FAILURE(KillCom());
    ledger.Take(*host_);
    ledger.Add(sent);

    Host second;
    ASSERT_NO_FATAL_FAILURE(StartedByAnotherHost(second));

    Fields done;
    ASSERT_TRUE(host_->Wait([](const Fields& f) { return f.size() >= 4 && f[0] == "ok" && f[1] == "rqloop"; }, &done,
                            120000));
    ASSERT_EQ(done[3], std::to_string(kCount));
    ledger.Take(*host_);
    // The requests of the new HXCOM: those accepted after the first refused send.
    std::string firstRefused;
    for (const Fields& l : ledger.lines)
        if (l[0] == "sent" && l[3] == "0") {
            firstRefused = l[2];
            break;
        }
    ASSERT_FALSE(firstRefused.empty()) << "no send fell between the two HXCOMs";
    const std::vector<std::string> before = Accepted(ledger, "100001", firstRefused);
    const std::vector<std::string> after = Accepted(ledger, firstRefused, "999999");
    ASSERT_GT(after.size(), 20u) << "the loop ended before the new HXCOM took requests";
    std::vector<std::string> all = before;
    all.insert(all.end(), after.begin(), after.end());
    ASSERT_NO_FATAL_FAILURE(AwaitEnds(*host_, ledger, all, 60000));
    EXPECT_EQ(host_->Cmd("count 1"), 0);
    ledger.Take(*host_);
    ledger.ExpectOwnRepliesAndOneEndEach();
    for (const std::string& code : after)
        EXPECT_EQ(ledger.ends[code][0][4], "0") << "request " << code << " of the new HXCOM failed: " << ledger.ends[code][0][5];
    for (const std::string& code : before) {
        const Fields& rd = ledger.ends[code][0];
        if (rd[4] != "0")
            EXPECT_TRUE(rd[5] == "데이터 수신시 에러 입니다." || rd[5] == "제한시간 내에 응답을 받지 못했습니다.")
                << code << ": " << rd[5];
    }
}

// A reply handler of the window that is sending stops every request, or deletes
// its form outright: the request being sent ends with the others, nothing is
// written into it once its send returns, and the host goes on.
TEST_F(ComRoadEndToEnd, AHandlerThatStopsOrDeletesItsFormDuringASendEndsTheRequestBeingSent)
{
    ASSERT_GT(host_->Cmd("form 1"), 0);
    ASSERT_TRUE(ServerStart());
    ASSERT_NO_FATAL_FAILURE(LoginOk(1));
    ASSERT_EQ(host_->Cmd("addrq 1 STK.ECHO.Q"), 1);
    ASSERT_EQ(host_->Cmd("slow 1 5"), 1);

    // Stop: what was pending (the request being sent among them) ends without an
    // event; requests sent afterwards read their own replies.
    ASSERT_EQ(host_->Cmd("arm 1 stop 0 1"), 1);
    ASSERT_EQ(host_->Cmd("rqloop 1 TRQ00009 110001 200 20", 60000), 200);
    Ledger stop;
    stop.Take(*host_);
    const std::string stopped = stop.SendingWhenFired("1");
    ASSERT_FALSE(stopped.empty()) << "no reply came while the window was sending";
    std::vector<std::string> later = stop.SentAfterFired("1");
    std::erase(later, stopped);
    ASSERT_FALSE(later.empty());
    ASSERT_NO_FATAL_FAILURE(AwaitEnds(*host_, stop, later));
    EXPECT_EQ(host_->Cmd("count 1"), 0);
    stop.Take(*host_);
    stop.ExpectOwnRepliesAndOneEndEach();
    EXPECT_FALSE(stop.Ended(stopped)) << "a stopped request ended with an event";
    for (const std::string& code : later)
        EXPECT_EQ(stop.ends[code][0][4], "0") << code;

    // Delete: the loop ends with the form; another form of the host goes on.
    ASSERT_EQ(host_->Cmd("arm 1 delete 0 1"), 1);
    const long long sent = host_->Cmd("rqloop 1 TRQ00009 120001 200 20", 60000);
    EXPECT_LT(sent, 200);
    Ledger del;
    del.Take(*host_);
    ASSERT_FALSE(del.SendingWhenFired("1").empty());
    del.ExpectOwnRepliesAndOneEndEach();
    EXPECT_EQ(host_->Cmd("count 1"), -999);  // no such form any more
    ASSERT_GT(host_->Cmd("form 2"), 0);
    ASSERT_EQ(host_->Cmd("start 2"), 1);
    ASSERT_EQ(host_->Cmd("addrq 2 STK.ECHO.Q"), 1);
    ASSERT_EQ(host_->Cmd("rq 2 TRQ00009 222222"), 1);
    EXPECT_EQ(host_->Next("rd", "2", "TRQ00009")[7], "ECHO=222222");
}

// One screen's reply handler opens a message box (a nested event loop) for
// longer than both screens' MaxDelayTime while the other screen is sending: the
// request being sent is not freed under its send, and its reply, which comes
// meanwhile, reaches it; the request whose handler runs is not timed out in its
// own handler. Every request ends once.
TEST_F(ComRoadEndToEnd, AMessageBoxInAHandlerDuringAnotherScreensSendTimesOutNoAnsweredRequest)
{
    ASSERT_GT(host_->Cmd("form 1"), 0);
    ASSERT_GT(host_->Cmd("form 2"), 0);
    ASSERT_TRUE(ServerStart());
    ASSERT_EQ(host_->Cmd("start 2"), 1);
    ASSERT_NO_FATAL_FAILURE(LoginOk(1));
    for (const char* n : {"1", "2"}) {
        ASSERT_EQ(host_->Cmd(std::string("addrq ") + n + " STK.ECHO.Q"), 1);
        ASSERT_EQ(host_->Cmd(std::string("maxdelay ") + n + " 3"), 1);
        ASSERT_EQ(host_->Cmd(std::string("slow ") + n + " 5"), 1);
    }
    ASSERT_EQ(host_->Cmd("arm 2 box 5000 1"), 1);
    ASSERT_EQ(host_->Cmd("rqloop 1 TRQ00009 130001 100 20 2 230001", 60000), 100);
    Ledger ledger;
    ledger.Take(*host_);
    const std::string sending = ledger.SendingWhenFired("1");
    ASSERT_FALSE(sending.empty()) << "no reply of screen 2 came while screen 1 was sending";
    std::vector<std::string> all;
    for (const auto& [code, n] : ledger.accepted)
        all.push_back(code);
    ASSERT_NO_FATAL_FAILURE(AwaitEnds(*host_, ledger, all, 60000));
    EXPECT_EQ(host_->Cmd("count 1"), 0);
    EXPECT_EQ(host_->Cmd("count 2"), 0);
    ledger.Take(*host_);
    ledger.ExpectOwnRepliesAndOneEndEach();
    // Answered at once, while the box was open: its reply, not a time-out.
    EXPECT_EQ(ledger.ends[sending][0][4], "0") << ledger.ends[sending][0][5];
    for (const auto& [code, list] : ledger.ends)
        if (list[0][4] != "0")
            EXPECT_EQ(list[0][5], "제한시간 내에 응답을 받지 못했습니다.") << code;
}

// HXCOM ended, then started again and logged in by a second host program, as
// another trader's terminal on the machine would.
void ComRoadEndToEnd::RestartedByAnotherHost(Host& second)
{
    ASSERT_NO_FATAL_FAILURE(KillCom());
    ASSERT_NO_FATAL_FAILURE(StartedByAnotherHost(second));
}

// HXCOM started and logged in by a second host program.
void ComRoadEndToEnd::StartedByAnotherHost(Host& second)
{
    ASSERT_TRUE(second.Start(File(QStringLiteral("host")), env_, QDir::tempPath()));
    ASSERT_GT(second.Cmd("form 1"), 0);
    bool started = false;
    for (int i = 0; i < 3 && !started; ++i)
        started = second.Cmd("serverstart 1") == 1;
    ASSERT_TRUE(started);
    ASSERT_EQ(second.Cmd("login 1 0001 user01 secret"), 0);
    ASSERT_EQ(second.Next("st", "1", "101")[3], "1");
}

// What the raw requests of screen 1 ended with: told (rt) and read (rr), by code.
struct RawLedger {
    std::map<std::string, std::vector<Fields>> told, read;

    void Take(Host& host)
    {
        Fields f;
        while (host.Wait([](const Fields& l) { return (l[0] == "rt" || l[0] == "rr") && l.size() >= 5; }, &f, 0))
            (f[0] == "rt" ? told : read)[f[3]].push_back(f);
    }
    // Waits until every code was told (OnRecvRpData's line) or read (GetRP's), or the time is up.
    bool AwaitRead(Host& host, const std::vector<std::string>& codes) { return Await(host, read, codes); }
    bool AwaitTold(Host& host, const std::vector<std::string>& codes) { return Await(host, told, codes); }
    bool Await(Host& host, const std::map<std::string, std::vector<Fields>>& lines, const std::vector<std::string>& codes)
    {
        QDeadlineTimer deadline(kWaitMs);
        for (;;) {
            Take(host);
            if (std::all_of(codes.begin(), codes.end(), [&](const std::string& c) { return lines.count(c) != 0; }))
                return true;
            if (deadline.hasExpired())
                return false;
            host.Wait([](const Fields&) { return false; }, nullptr, 100);  // reads what came
        }
    }
    std::string Serial(const std::string& code) const
    {
        const auto it = told.find(code);
        return it == told.end() ? std::string() : it->second[0][2];
    }
    // Told once, read once, and what was read is the request's own echo.
    void ExpectOwnReplyOnce(const std::string& code) const
    {
        const auto t = told.find(code);
        const auto r = read.find(code);
        ASSERT_TRUE(t != told.end() && r != read.end()) << code << " did not end";
        EXPECT_EQ(t->second.size(), 1u) << code << " told " << t->second.size() << " times";
        ASSERT_EQ(r->second.size(), 1u) << code << " read " << r->second.size() << " times";
        const Fields& rr = r->second[0];
        EXPECT_EQ(rr[4], "1") << code << ": GetRP failed, state " << rr[6] << " " << rr[7];
        EXPECT_EQ(rr[5], code) << "request " << code << " (serial " << rr[2] << ") read another request's reply";
    }
};

// A raw request's reply, told to its handler, waits unread: in a message box the
// handler opens, or for a later GetRP. Meanwhile HXCOM is ended and started again,
// and the window sends raw requests, one of which the new HXCOM gives the waiting
// request's serial. Each request reads its own reply, once; none is taken by
// another's GetRP: in the box, later, both later, or from a timer that fires while
// the box is open.
TEST_F(ComRoadEndToEnd, ARawReplyHeldAcrossAnHXCOMRestartIsReadByItsOwnRequest)
{
    ASSERT_GT(host_->Cmd("form 1"), 0);
    ASSERT_TRUE(ServerStart());
    ASSERT_NO_FATAL_FAILURE(LoginOk(1));
    const std::vector<std::string> ways{"box", "hold", "both", "timer"};
    std::vector<std::unique_ptr<Host>> others;
    for (size_t round = 0; round < ways.size(); ++round) {
        const std::string& way = ways[round];
        SCOPED_TRACE(way);
        const std::string r = std::to_string(round + 1);
        const std::string held = r + "10001";
        const bool box = way == "box" || way == "timer";
        ASSERT_EQ(host_->Cmd(std::string("rawarm 1 ") + (box ? "box" : "hold")), 1);
        ASSERT_EQ(host_->Cmd("raw 1 " + held), 1);
        RawLedger ledger;
        Fields f;
        ASSERT_TRUE(host_->Wait(
            [&](const Fields& l) { return (l[0] == "fired" && l.size() >= 3) || (l[0] == "held" && l.size() >= 4 && l[3] == held); },
            &f));
        ledger.Take(*host_);
        const std::string serial = ledger.Serial(held);
        ASSERT_FALSE(serial.empty());
        const std::string comSerial = ComSerial(held);
        ASSERT_FALSE(comSerial.empty());

        others.push_back(std::make_unique<Host>());
        ASSERT_NO_FATAL_FAILURE(RestartedByAnotherHost(*others.back()));
        if (way == "both")
            ASSERT_EQ(host_->Cmd("rawhold 1 1"), 1);
        // Timer: each new request reads its reply from a timer, which fires inside the box.
        if (way == "timer")
            ASSERT_EQ(host_->Cmd("rawtimer 1 1"), 1);
        // From inside the box, when it is open: the new HXCOM numbers its serials from 1.
        std::vector<std::string> fresh;
        for (int i = 0; i <= std::stoi(comSerial); ++i) {
            fresh.push_back(r + std::to_string(20001 + i));
            ASSERT_EQ(host_->Cmd("raw 1 " + fresh.back()), 1) << fresh.back();
        }
        if (way == "both") {
            ASSERT_TRUE(ledger.AwaitTold(*host_, fresh));
            ASSERT_EQ(host_->Cmd("rawhold 1 0"), 1);
            ASSERT_EQ(host_->Cmd("fetch 1 " + serial + " " + held), 1);
            for (const std::string& code : fresh)
                ASSERT_EQ(host_->Cmd("fetch 1 " + ledger.Serial(code) + " " + code), 1);
        } else {
            ASSERT_TRUE(ledger.AwaitRead(*host_, fresh));
            if (box)
                ASSERT_EQ(host_->Cmd("unbox 1"), 1);
            else
                ASSERT_EQ(host_->Cmd("fetch 1 " + serial + " " + held), 1);
        }
        if (way == "timer")
            ASSERT_EQ(host_->Cmd("rawtimer 1 0"), 1);
        std::vector<std::string> all = fresh;
        all.push_back(held);
        ASSERT_TRUE(ledger.AwaitRead(*host_, all));
        EXPECT_TRUE(std::any_of(fresh.begin(), fresh.end(), [&](const std::string& c) { return ComSerial(c) == comSerial; }))
            << "HXCOM gave no request serial " << comSerial << " again";
        // The window knows each request by a serial of its own.
        std::set<std::string> serials;
        for (const std::string& code : all)
            serials.insert(ledger.Serial(code));
        EXPECT_EQ(serials.size(), all.size()) << "two requests of the window were told by one serial";
        for (const std::string& code : all)
            ledger.ExpectOwnReplyOnce(code);
        EXPECT_EQ(host_->Cmd("count 1"), 0);
        ledger.Take(*host_);
        EXPECT_EQ(ledger.told.size(), all.size()) << "an outcome for a request not sent";
    }
}

// A window's subscription ends with the HXCOM that made it: the screen hears so
// once (its item: service 5, state -1, the receive error; the manager: a push of
// length 0), and may make it again. Subscriptions made with the new HXCOM, which
// numbers its ids from 1 again, get every push of their own.
TEST_F(ComRoadEndToEnd, SubscriptionsAfterAnHXCOMRestartGetEveryPushAndTheOldOneIsToldItEnded)
{
    ASSERT_GT(host_->Cmd("form 1"), 0);
    ASSERT_TRUE(ServerStart());
    ASSERT_NO_FATAL_FAILURE(LoginOk(1));
    ASSERT_EQ(host_->Cmd("addsb 1 STK.TICK.S"), 1);
    ASSERT_EQ(host_->Cmd("sb 1 TRS00001 005930"), 1);
    ASSERT_TRUE(SimBroker::WaitFor([&] { return broker_->subscriptions(301).size() == 1; }, kWaitMs));
    broker_->Push(301, "TRS00001", "005930", "00593000071000");
    const std::string oldId = host_->Next("pb", "1")[2];
    EXPECT_EQ(host_->Next("rd", "1", "TRS00001")[4], "0");

    Host second;
    ASSERT_NO_FATAL_FAILURE(RestartedByAnotherHost(second));
    Fields rd = host_->Next("rd", "1", "TRS00001");
    EXPECT_EQ(rd[3], "5");
    EXPECT_EQ(rd[4], "-1");
    EXPECT_EQ(rd[5], "데이터 수신시 에러 입니다.");
    EXPECT_EQ(rd[8], "005930");
    Fields pb = host_->Next("pb", "1");
    EXPECT_EQ(pb[2], oldId);
    EXPECT_EQ(pb[3], "0");

    // A new instrument takes the ended one's id; the ended one is made again.
    ASSERT_EQ(host_->Cmd("sb 1 TRS00001 000660"), 1);
    ASSERT_EQ(host_->Cmd("sb 1 TRS00001 005930"), 1);
    ASSERT_TRUE(SimBroker::WaitFor([&] { return broker_->subscriptions(301).size() == 2; }, kWaitMs));
    constexpr int kPushes = 20;
    const std::map<std::string, int> base{{"000660", 10000000}, {"005930", 20000000}};
    for (int i = 0; i < kPushes; ++i)
        for (const auto& [code, price] : base)
            broker_->Push(301, "TRS00001", code, code + std::to_string(price + i));
    std::map<std::string, std::vector<std::string>> got;
    for (int n = 0; n < 2 * kPushes; ++n) {
        rd = host_->Next("rd", "1", "TRS00001");
        ASSERT_EQ(rd[4], "0") << rd[5];
        got[rd[8]].push_back(rd[7]);
    }
    for (const auto& [code, price] : base) {
        ASSERT_EQ(got[code].size(), size_t(kPushes)) << code;
        for (int i = 0; i < kPushes; ++i)
            EXPECT_EQ(got[code][size_t(i)], "CODE=" + code + ",PRICE=" + std::to_string(price + i)) << code;
    }
    std::set<std::string> ids;
    for (int n = 0; n < 2 * kPushes; ++n) {
        pb = host_->Next("pb", "1");
        EXPECT_NE(pb[3], "0") << "a push was lost";
        ids.insert(pb[2]);
    }
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(host_->Cmd("lost 1"), 0);
    EXPECT_FALSE(host_->Wait([](const Fields& l) { return l[0] == "rd" && l.size() > 4 && l[4] != "0"; }, nullptr, 0))
        << "a subscription ended twice";
}

// A screen that stalls while the market runs on (its two instruments among
// sixteen): it falls further behind than the push memory reaches; what it gets is
// always the instrument it subscribed to, in order and once, and every push of
// its own that it does not get is counted.
TEST_F(ComRoadEndToEnd, ASlowScreenGetsOnlyItsOwnInstrumentsPushesInOrderAndCountsEveryLoss)
{
    ASSERT_GT(host_->Cmd("form 1"), 0);
    ASSERT_TRUE(ServerStart());
    ASSERT_NO_FATAL_FAILURE(LoginOk(1));
    ASSERT_EQ(host_->Cmd("addsb 1 STK.TICK.S"), 1);
    const std::vector<std::string> codes{"005930", "000660"};
    for (const std::string& code : codes)
        ASSERT_EQ(host_->Cmd("sb 1 TRS00001 " + code), 1);
    ASSERT_TRUE(SimBroker::WaitFor([&] { return broker_->subscriptions(301).size() == 2; }, kWaitMs));
    ASSERT_EQ(host_->Cmd("stall 1 6000"), 1);

    // More pushes in all than a window may fall behind (32,768) before it is no
    // longer told of the older ones; 6,000 of them are the screen's.
    std::vector<std::string> market = codes;
    for (int i = 0; i < 14; ++i)
        market.push_back(std::to_string(900100 + i));
    constexpr int kMarketPushes = 48000;
    const int kPushes = kMarketPushes / static_cast<int>(market.size()) * static_cast<int>(codes.size());
    broker_->PushSequence(301, "TRS00001", market, kMarketPushes);
    std::map<std::string, long> last;
    int got = 0;
    long long lost = 0;
    QDeadlineTimer deadline(90000);
    while (got + lost < kPushes && !deadline.hasExpired()) {
        Fields rd;
        while (host_->Wait([](const Fields& f) { return f.size() >= 9 && f[0] == "rd" && f[3] == "5"; }, &rd, 300)) {
            ++got;
            const std::string fields = rd[7];  // CODE=......,PRICE=........
            const std::string code = fields.substr(5, 6);
            const long seq = std::stol(fields.substr(fields.find("PRICE=") + 6));
            EXPECT_EQ(code, rd[8]) << "another instrument's push in the item of " << rd[8];
            EXPECT_GT(seq, last[code]) << code << ": repeated or out of order";
            last[code] = std::max(last[code], seq);
        }
        lost = host_->Cmd("lost 1");
    }
    EXPECT_EQ(got + lost, kPushes) << got << " got, " << lost << " lost";
    EXPECT_GT(lost, 0);
    EXPECT_GT(got, 0);
}

// The pushed price of an instrument's i-th push, as its item reads it.
std::string Price(int base, int i)
{
    return std::to_string(base + i);
}

// Subscriptions' receive events of a host (rd lines of service 5), by screen and instrument.
struct PushLedger {
    std::map<std::string, std::vector<std::string>> got;    // "<screen>|<code>" -> PRICE of each push
    std::map<std::string, std::vector<Fields>> ended;       // "<screen>|<code>" -> state -1 events
    std::map<std::string, std::vector<std::string>> resub;  // "<screen>|<code>" -> SbPacket's results inside them

    void Take(Host& host)
    {
        Fields f;
        while (host.Wait([](const Fields& l) { return (l[0] == "rd" && l.size() >= 10 && l[3] == "5") || (l[0] == "resub" && l.size() >= 4); },
                         &f, 0)) {
            if (f[0] == "resub") {
                resub[f[1] + "|" + f[2]].push_back(f[3]);
            } else if (f[4] == "0") {
                const std::string& fields = f[7];  // CODE=......,PRICE=........
                got[f[1] + "|" + f[8]].push_back(fields.substr(fields.find("PRICE=") + 6));
            } else {
                ended[f[1] + "|" + f[8]].push_back(f);
            }
        }
    }
    bool Await(Host& host, const std::function<bool()>& done, int ms = kWaitMs)
    {
        QDeadlineTimer deadline(ms);
        for (;;) {
            Take(host);
            if (done())
                return true;
            if (deadline.hasExpired())
                return false;
            host.Wait([](const Fields&) { return false; }, nullptr, 100);  // reads what came
        }
    }
    void Clear()
    {
        got.clear();
        ended.clear();
        resub.clear();
    }
};

// Pushes kPushes prices for each of the codes and waits until each "<screen>|<code>"
// of want got them all; every push arrives once, in order, and no subscription ends.
void PushAndExpectEvery(SimBroker& broker, Host& host, const std::vector<std::string>& codes,
                        const std::vector<std::string>& want, PushLedger& ledger)
{
    constexpr int kPushes = 10;
    ledger.Clear();
    for (int i = 0; i < kPushes; ++i)
        for (size_t c = 0; c < codes.size(); ++c)
            broker.Push(301, "TRS00001", codes[c], codes[c] + Price(10000000 * int(c + 1), i));
    ledger.Await(host, [&] {
        return std::all_of(want.begin(), want.end(), [&](const std::string& w) { return ledger.got[w].size() >= size_t(kPushes); });
    });
    for (const std::string& w : want) {
        const size_t c = size_t(std::find(codes.begin(), codes.end(), w.substr(w.find('|') + 1)) - codes.begin());
        std::vector<std::string> expected;
        for (int i = 0; i < kPushes; ++i)
            expected.push_back(Price(10000000 * int(c + 1), i));
        EXPECT_EQ(ledger.got[w], expected) << w << ": pushes missed, repeated or another's";
    }
    for (const auto& [who, list] : ledger.ended)
        ADD_FAILURE() << who << " ended " << list.size() << " more time(s): " << list[0][5];
}

// How the host meets a restart of HXCOM: busy across it (it sees the end late), or
// by a request it sends on waking (the library first reaches the new HXCOM there).
enum class Wake { Busy, Request };

struct RestartCase {
    Wake wake;
    int restarts;
    int signal;
};

std::string CaseName(const ::testing::TestParamInfo<RestartCase>& info)
{
    return std::string(info.param.wake == Wake::Busy ? "Busy" : "RequestOnWaking") + "_" +
           std::to_string(info.param.restarts) + "Restart" + (info.param.restarts > 1 ? "s" : "") + "_" +
           (info.param.signal == SIGKILL ? "Killed" : "Terminated");
}

class ResubscribedInTheEndNotice : public ComRoadEndToEnd, public ::testing::WithParamInterface<RestartCase> {};

// Two windows hold subscriptions; HXCOM ends while the host is busy and another
// program starts it again and takes the new HXCOM's first ids, so that the id
// a subscription made again gets is that of one whose end is still to be told.
// Window 2 makes each of its subscriptions again inside the notice that it ended.
// Each subscription ends once; every one made again gets every push.
TEST_P(ResubscribedInTheEndNotice, EachEndsOnceAndEveryOneMadeAgainGetsEveryPush)
{
    const RestartCase c = GetParam();
    ASSERT_GT(host_->Cmd("form 1"), 0);
    ASSERT_GT(host_->Cmd("form 2"), 0);
    ASSERT_TRUE(ServerStart());
    ASSERT_EQ(host_->Cmd("start 2"), 1);
    ASSERT_NO_FATAL_FAILURE(LoginOk(1));
    ASSERT_EQ(host_->Cmd("addsb 1 STK.TICK.S"), 1);
    ASSERT_EQ(host_->Cmd("addsb 2 STK.TICK.S"), 1);
    // HXCOM's ids: A00001 1, C00001 2, C00002 3.
    ASSERT_EQ(host_->Cmd("sb 1 TRS00001 A00001"), 1);
    ASSERT_EQ(host_->Cmd("sb 2 TRS00001 C00001"), 1);
    ASSERT_EQ(host_->Cmd("sb 2 TRS00001 C00002"), 1);
    ASSERT_TRUE(SimBroker::WaitFor([&] { return broker_->subscriptions(301).size() == 3; }, kWaitMs));
    ASSERT_EQ(host_->Cmd("resub 2 1"), 1);
    const std::vector<std::string> mine{"2|C00001", "2|C00002", "1|A00001"};
    PushLedger ledger;
    std::vector<std::unique_ptr<Host>> others;
    for (int round = 1; round <= c.restarts; ++round) {
        SCOPED_TRACE("restart " + std::to_string(round));
        const std::string code = std::to_string(400000 + round);
        ASSERT_EQ(host_->Cmd("busy 2 " + (c.wake == Wake::Request ? code : std::string("0"))), 1);
        ASSERT_NO_FATAL_FAILURE(EndCom(c.signal));
        others.push_back(std::make_unique<Host>());
        Host& other = *others.back();
        ASSERT_NO_FATAL_FAILURE(StartedByAnotherHost(other));
        // C00001 made again gets the new HXCOM's id round + 2: C00002's under the HXCOM before.
        ASSERT_EQ(other.Cmd("addsb 1 STK.TICK.S"), 1);
        std::vector<std::string> codes;
        for (int i = 0; i <= round; ++i) {
            codes.push_back("B" + std::to_string(round) + "000" + std::to_string(i));
            ASSERT_EQ(other.Cmd("sb 1 TRS00001 " + codes.back()), 1);
        }
        ledger.Clear();
        host_->Put("wake");
        ASSERT_TRUE(ledger.Await(*host_, [&] {
            return std::all_of(mine.begin(), mine.end(), [&](const std::string& w) { return !ledger.ended[w].empty(); }) &&
                   ledger.resub["2|C00001"].size() + ledger.resub["2|C00002"].size() >= 2;
        })) << "not every subscription was told that it ended";
        if (c.wake == Wake::Request) {
            Fields woke, rr;
            ASSERT_TRUE(host_->Wait([](const Fields& l) { return l[0] == "woke" && l.size() >= 3; }, &woke));
            EXPECT_EQ(woke[2], "1");
            ASSERT_TRUE(host_->Wait([&](const Fields& l) { return l[0] == "rr" && l.size() >= 8 && l[3] == code; }, &rr));
            EXPECT_EQ(rr[5], code) << "the request sent on waking read another reply";
        }
        for (const std::string& w : mine) {
            ASSERT_EQ(ledger.ended[w].size(), 1u) << w;
            EXPECT_EQ(ledger.ended[w][0][5], "데이터 수신시 에러 입니다.");
        }
        EXPECT_EQ(ledger.resub["2|C00001"], std::vector<std::string>{"1"});
        EXPECT_EQ(ledger.resub["2|C00002"], std::vector<std::string>{"1"});
        ASSERT_EQ(host_->Cmd("sb 1 TRS00001 A00001"), 1);
        ASSERT_TRUE(SimBroker::WaitFor([&] { return broker_->subscriptions(301).size() == codes.size() + 3; }, kWaitMs));
        codes.insert(codes.end(), {"C00001", "C00002", "A00001"});
        ASSERT_NO_FATAL_FAILURE(PushAndExpectEvery(*broker_, *host_, codes, mine, ledger));
        EXPECT_EQ(host_->Cmd("lost 2"), 0);
    }
}

std::vector<RestartCase> RestartCases()
{
    std::vector<RestartCase> out;
    for (const Wake wake : {Wake::Busy, Wake::Request})
        for (const int restarts : {1, 3})
            for (const int signal : {SIGKILL, SIGTERM})
                out.push_back({wake, restarts, signal});
    return out;
}

INSTANTIATE_TEST_SUITE_P(HXCOMRestarts, ResubscribedInTheEndNotice, ::testing::ValuesIn(RestartCases()), CaseName);

class CloseThenStart : public ComRoadEndToEnd, public ::testing::WithParamInterface<bool> {};

// A window ends its registration (Close) and makes it again (Start), with the same
// HXCOM or across a restart of it. With the same HXCOM each subscription held
// keeps its pushes (HXCOM kept it); across a restart each is told once that it
// ended, and made again gets every push.
TEST_P(CloseThenStart, EverySubscriptionHeldKeepsItsPushesOrIsToldOnceThatItEnded)
{
    const bool restart = GetParam();
    ASSERT_GT(host_->Cmd("form 1"), 0);
    ASSERT_TRUE(ServerStart());
    ASSERT_NO_FATAL_FAILURE(LoginOk(1));
    ASSERT_EQ(host_->Cmd("start 1"), 1);
    ASSERT_EQ(host_->Cmd("addsb 1 STK.TICK.S"), 1);
    std::vector<std::string> codes{"A00001", "A00002", "A00003"};
    std::vector<std::string> mine;
    for (const std::string& code : codes) {
        ASSERT_EQ(host_->Cmd("sb 1 TRS00001 " + code), 1);
        mine.push_back("1|" + code);
    }
    ASSERT_TRUE(SimBroker::WaitFor([&] { return broker_->subscriptions(301).size() == 3; }, kWaitMs));
    PushLedger ledger;
    ASSERT_NO_FATAL_FAILURE(PushAndExpectEvery(*broker_, *host_, codes, mine, ledger));

    ASSERT_EQ(host_->Cmd("close 1"), 1);
    Host other;
    if (restart) {
        ASSERT_NO_FATAL_FAILURE(EndCom(SIGKILL));
        ASSERT_NO_FATAL_FAILURE(StartedByAnotherHost(other));
        // The other program takes the new HXCOM's first ids.
        ASSERT_EQ(other.Cmd("addsb 1 STK.TICK.S"), 1);
        for (const char* code : {"B00001", "B00002"})
            ASSERT_EQ(other.Cmd(std::string("sb 1 TRS00001 ") + code), 1);
    }
    ASSERT_EQ(host_->Cmd("start 1"), 1);
    if (restart) {
        ledger.Clear();
        ASSERT_TRUE(ledger.Await(*host_, [&] {
            return std::all_of(mine.begin(), mine.end(), [&](const std::string& w) { return !ledger.ended[w].empty(); });
        })) << "not every subscription was told that it ended";
        for (const std::string& code : codes) {
            ASSERT_EQ(ledger.ended["1|" + code].size(), 1u) << code;
            ASSERT_EQ(host_->Cmd("sb 1 TRS00001 " + code), 1) << code;
        }
        codes.insert(codes.end(), {"B00001", "B00002"});
    } else {
        // Held: made once only.
        EXPECT_EQ(host_->Cmd("sb 1 TRS00001 A00001"), 0);
    }
    ASSERT_TRUE(SimBroker::WaitFor([&] { return broker_->subscriptions(301).size() == codes.size(); }, kWaitMs));
    ASSERT_NO_FATAL_FAILURE(PushAndExpectEvery(*broker_, *host_, codes, mine, ledger));
    EXPECT_EQ(host_->Cmd("lost 1"), 0);
}

INSTANTIATE_TEST_SUITE_P(SameOrRestarted, CloseThenStart, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AcrossAnHXCOMRestart" : "WithTheSameHXCOM");
                         });

}  // namespace
