// HXCOM as its clients meet it: the real program in a temporary installation folder,
// the simulated broker on loopback, clients on the message layer reading the
// shared memories.

#include "tests/comproc/shell/support_Shell.h"

#include "platform/win32/FileMapping.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace shelltest {
namespace {

using hxcom::WM_PB_DATA;
using hxcom::WM_RP_DATA;
using kivo::sim::LoginMode;
using kivo::sim::LoginServerSetup;
using kivo::sim::Pad;
using kivo::sim::PushPacket;
using kivo::sim::ReplyPacket;
using kivo::sim::TradingServerSetup;

// Builds the one-server entries for StartAll. The number and the 300 ms keep-alive are set here;
// everything else keeps the simulator's defaults.
TradingServerSetup Server(int number)
{
    TradingServerSetup s;
    s.number = number;
    s.keepalive_ms = 300;
    return s;
}

// "p<i>" (built by appending: GCC 12 warns falsely on "p" + std::string).
std::string PushBody(int i)
{
    std::string body = "p";
    body += std::to_string(i);
    return body;
}

// Works on a client that already has login outcomes, because it waits for the count to grow and
// checks the newest one. A failed ASSERT here leaves only this function: the calling test is
// marked failed but runs on.
void LoginOk(Client& c)
{
    // Counted before the login goes out, so an outcome that arrives during the call still counts
    // as new.
    const size_t before = c.CopyData(101).size();
    ASSERT_EQ(c.Login(), 0);
    ASSERT_TRUE(PumpUntil([&] { return c.CopyData(101).size() > before; }));
    ASSERT_EQ(c.CopyData(101).back().code, 1);
}

// One client runs through a refused login, a good login and a series of malformed messages. The
// log is read once at the end, so every refusal above must have left its entry by then.
TEST_F(ShellTest, LoginOutcomesAndRefusedLoginRecords)
{
    Install& in = StartAll({Server(301)});
    ASSERT_NE(in.com(), 0);
    Client c(in.com());
    ASSERT_TRUE(c.Register());

    LoginServerSetup refuse;
    refuse.mode = LoginMode::Refuse;
    // A refusal reaches the client as the negated result: 5 here becomes code -5 below, while a
    // good login gives 1.
    refuse.result = 5;
    refuse.msg = "WRONG PASSWORD";
    broker->SetLogin(refuse);
    ASSERT_EQ(c.Login(), 0);
    ASSERT_TRUE(PumpUntil([&] { return c.CopyData(101).size() == 1; }));
    EXPECT_EQ(c.CopyData(101)[0].code, -5);
    // Only the 14 characters of the text itself are compared; what follows them in the record is
    // left open.
    EXPECT_EQ(c.CopyData(101)[0].data.substr(0, 14), "WRONG PASSWORD");

    broker->SetLogin(LoginServerSetup());
    LoginOk(c);
    // A good login carries an empty text, which still travels with its terminator, hence exactly
    // one zero byte.
    EXPECT_EQ(c.CopyData(101).back().data, std::string(1, '\0'));

    // A login record shorter than its 89 bytes, or a message naming a window that is
    // not the sender's own (here HXCOM's), is refused.
    EXPECT_EQ(c.Copy(hxcom::CD_LOGIN, std::string(88, 'x')), -1);
    const kivo::WPARAM foreign = kivo::WPARAM(in.com());
    // The record has the full 89 bytes, so only the foreign window can be the reason for the
    // refusal.
    EXPECT_EQ(c.Copy(hxcom::CD_LOGIN, std::string(89, '\0'), foreign), -1);
    EXPECT_EQ(c.Copy(hxcom::CD_SEND_RQ, RequestPacket(301, "TRQ00001", "", "", "x"), foreign), -1);
    // An accepted shut-down is answered 0 as well, so this answer alone proves nothing; the check
    // that HXCOM still runs, at the end of the test, decides.
    EXPECT_EQ(kivo::SendMessage(in.com(), hxcom::WM_CLIENT_SHMEM, foreign, hxcom::kShMemCloseExit), 0);
    // A packet whose head announces more than arrived is refused.
    std::string cut = RequestPacket(301, "TRQ00001", "", "", "0123456789");
    // The head was built for the ten-byte body and keeps that length, while the packet now ends
    // one byte early.
    cut.resize(cut.size() - 1);
    EXPECT_EQ(c.Copy(hxcom::CD_SEND_RQ, cut), -1);
    // No-op and unknown codes are answered 0.
    EXPECT_EQ(c.Copy(hxcom::CD_NOOP, "x"), 0);
    // 101 marks login outcomes on their way to a client, as wParam. Sent to HXCOM as dwData it is
    // as unknown as 999.
    EXPECT_EQ(c.Copy(101, "x"), 0);
    EXPECT_EQ(c.Copy(999, "x"), 0);
    // 999 was sent last, so once its entry is there the earlier ones are expected in the same
    // reading of the log.
    ASSERT_TRUE(in.WaitLog("CQZCOMDlg::OnCopyData : unknown dwData 999"));
    const std::string log = in.Log();
    EXPECT_NE(log.find("CQZCOMDlg::OnCopyData : unknown dwData 101"), std::string::npos);
    EXPECT_NE(log.find("CQZCOMWnd::OnCopyData: Invalid Login Data!! size[88]"), std::string::npos);
    EXPECT_NE(log.find("Invalid Client Window!!"), std::string::npos);
    EXPECT_NE(log.find("Invalid Packet!!"), std::string::npos);
    // This is the default password of Client::Login, used by both logins above; it must not show
    // up in the log in plain text.
    EXPECT_EQ(log.find("secret"), std::string::npos);
    EXPECT_TRUE(in.running());  // the shut-down that named HXCOM's own window was refused
}

// Only the first client logs in, yet the second may send requests too: the login belongs to HXCOM,
// not to a window. What keeps the clients apart is the serial number and the window each reply
// goes to.
TEST_F(ShellTest, RequestsAndRepliesOfTwoClientsStayApart)
{
    Install& in = StartAll({Server(301)});
    Client a(in.com()), b(in.com());
    ASSERT_TRUE(a.Register());
    ASSERT_TRUE(b.Register());
    LoginOk(a);

    // A server that is not logged in: refused, nothing sent.
    EXPECT_EQ(a.Request(999, "TRQ00001", "x"), -1);

    const int sa = a.Request(301, "TRQ00001", "alpha body", "CLIENT-A");
    // Sent before the first reply is awaited, so both requests can be under way together. Serials
    // come from one count shared by all clients, which is why this one is exactly one higher.
    const int sb = b.Request(301, "TRQ00002", "beta body", "CLIENT-B");
    EXPECT_GT(sa, 0);
    EXPECT_EQ(sb, sa + 1);
    ASSERT_TRUE(a.WaitCount(WM_RP_DATA, 1));
    ASSERT_TRUE(b.WaitCount(WM_RP_DATA, 1));
    // The simulator echoes the body and the client's own text, so a reply delivered to the wrong
    // window would differ in both.
    const std::string wantA = ReplyPacket(301, "TRQ00001", "", "CLIENT-A", 0, "", "alpha body");
    const std::string wantB = ReplyPacket(301, "TRQ00002", "", "CLIENT-B", 0, "", "beta body");
    EXPECT_EQ(a.Of(WM_RP_DATA)[0].wparam, static_cast<uintptr_t>(sa));
    EXPECT_EQ(a.Of(WM_RP_DATA)[0].lparam, static_cast<intptr_t>(wantA.size()));
    EXPECT_EQ(a.Of(WM_RP_DATA)[0].data, wantA);
    EXPECT_EQ(b.Of(WM_RP_DATA)[0].wparam, static_cast<uintptr_t>(sb));
    EXPECT_EQ(b.Of(WM_RP_DATA)[0].data, wantB);

    // Many replies in a row: each is read intact when its notification comes.
    std::map<uintptr_t, std::string> bodies;
    for (int i = 0; i < 60; ++i) {
        // Each body is longer than the one before, from no '#' at i = 0 to 413 of them at i = 59.
        // Bytes left over from another reply in the shared memory would therefore show in the
        // comparison.
        const std::string body = "request number " + std::to_string(i) + std::string(static_cast<size_t>(i * 7), '#');
        const int serial = a.Request(301, "TRQ00003", body, "BURST");
        ASSERT_GT(serial, 0);
        bodies[static_cast<uintptr_t>(serial)] = body;
    }
    // 60 replies of the burst plus the one already received above.
    ASSERT_TRUE(a.WaitCount(WM_RP_DATA, 61));
    for (const auto& n : a.Of(WM_RP_DATA)) {
        // Skips the first reply, whose serial is not in the map. Without this, bodies[n.wparam]
        // would insert an empty body and the comparison would fail.
        if (!bodies.count(n.wparam))
            continue;
        EXPECT_EQ(n.data, ReplyPacket(301, "TRQ00003", "", "BURST", 0, "", bodies[n.wparam])) << n.wparam;
    }
}

// Covers the two ends of a reply mapping's life: HXCOM has closed it but the client still holds a
// view, and nobody holds it at all.
TEST_F(ShellTest, ReplyAfterTheMappingWasClosed)
{
    Install& in = StartAll({Server(301)});
    Client a(in.com());
    ASSERT_TRUE(a.Register());
    LoginOk(a);
    // HXCOM lets go of the mapping; the client still holds it, so the reply goes there.
    EXPECT_EQ(a.ShMem(hxcom::kShMemClose), 0);
    const int first = a.Request(301, "TRQ00001", "still mapped");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(a.WaitCount(WM_RP_DATA, 1));
    EXPECT_EQ(a.Of(WM_RP_DATA)[0].data, ReplyPacket(301, "TRQ00001", "", "CU", 0, "", "still mapped"));

    // A window whose mapping nobody holds any more gets no reply.
    Client b(in.com());
    // Register is passed over on purpose: it would open the client's own view, and that view would
    // keep the mapping alive as it did for the first client.
    EXPECT_EQ(b.ShMem(hxcom::kShMemCreate), 0);
    EXPECT_EQ(b.ShMem(hxcom::kShMemClose), 0);
    // The request is still accepted with a positive serial. The missing mapping matters only when
    // the reply comes back, so the failure shows in the log and not in the return value.
    ASSERT_GT(b.Request(301, "TRQ00001", "nowhere"), 0);
    ASSERT_TRUE(in.WaitLog("CQZCOMWnd::OnGetRp: Shared Memory Write Error !! --;"));
    EXPECT_NE(in.Log().find("CSdMemMgr::Open: OpenSharedMemory Error " + std::to_string(b.hwnd())), std::string::npos);
    EXPECT_TRUE(b.Of(WM_RP_DATA).empty());
}

// Follows one subscription from its start through a run of numbered pushes to its cancel, and
// checks at the broker that both ends arrived there.
TEST_F(ShellTest, SubscriptionPushesAndCancel)
{
    Install& in = StartAll({Server(301)});
    Client a(in.com());
    ASSERT_TRUE(a.Register());
    LoginOk(a);

    // The id returned here comes back in the low half of each push's wParam and as the result of
    // the cancel.
    const int id = a.Subscribe(301, "TRS00001", "005930");
    ASSERT_GT(id, 0);
    EXPECT_EQ(a.Subscribe(301, "TRS00001", "005930"), -1);  // the same window twice
    ASSERT_TRUE(PumpUntil([&] { return broker->subscriptions(301).size() == 1; }));
    EXPECT_EQ(broker->received(301).back().next, 'Y');

    constexpr int kPushes = 40;
    for (int i = 0; i < kPushes; ++i)
        broker->Push(301, "TRS00001", "005930", "tick " + std::to_string(i));
    ASSERT_TRUE(a.WaitCount(WM_PB_DATA, kPushes));
    const auto pushes = a.Of(WM_PB_DATA);
    for (int i = 0; i < kPushes; ++i) {
        const std::string want = PushPacket(301, "TRS00001", "005930", "tick " + std::to_string(i));
        // The high part counts the pushes from 1, the low 16 bits hold the subscription id. With
        // id 1 the third push (i = 2) gives (3 << 16) | 1 = 196609.
        EXPECT_EQ(pushes[static_cast<size_t>(i)].wparam, (static_cast<uintptr_t>(i + 1) << 16) | static_cast<uintptr_t>(id));
        EXPECT_EQ(pushes[static_cast<size_t>(i)].lparam, static_cast<intptr_t>(want.size()));
        EXPECT_EQ(pushes[static_cast<size_t>(i)].data, want);
    }

    EXPECT_EQ(a.Cancel(301, "TRS00001", "005930"), id);
    // This window was the only holder, so its cancel has to travel on to the server.
    ASSERT_TRUE(PumpUntil([&] { return broker->subscriptions(301).empty(); }));
}

// A send can fail after the request was accepted, so the client learns of it later through a
// WM_COPYDATA whose wParam is the server number.
TEST_F(ShellTest, FailedSendIsReported)
{
    Install& in = StartAll({Server(301)});
    Client a(in.com());
    ASSERT_TRUE(a.Register());
    LoginOk(a);
    // Without a result block the head may announce 99,950 bytes; forwarded with the
    // block counted it no longer fits the length field and cannot go out.
    const int serial = a.Request(301, "TRN99801", std::string(99950, 'x'));
    // The serial is valid although the packet never leaves; a caller must not take it as proof of
    // sending.
    EXPECT_GT(serial, 0);
    ASSERT_TRUE(PumpUntil([&] { return !a.CopyData(301).empty(); }));
    EXPECT_EQ(a.CopyData(301)[0].code, -1);
    // The notice names the request by its TrID, terminated by a zero byte, and not by its serial.
    EXPECT_EQ(a.CopyData(301)[0].data, std::string("TRN99801") + '\0');
    EXPECT_TRUE(in.WaitLog("CQZCOMWnd::OnCopyData: Send Failed!! server_no[301] TrID[TRN99801]"));
}

// A client learns of server states through WM_COPYDATA with the server number as wParam. One
// client here has a reply mapping and one has none, to show who is told.
TEST_F(ShellTest, ServerStatesGoToClientsWithAMapping)
{
    Install& in = StartAll({Server(301), Server(299)});
    Client a(in.com()), quiet(in.com());
    ASSERT_TRUE(a.Register());
    LoginOk(a);
    ASSERT_GT(a.Subscribe(301, "TRS00001", "KEY"), 0);
    ASSERT_TRUE(PumpUntil([&] { return broker->subscriptions(301).size() == 1; }));

    broker->CloseConnections(301);
    ASSERT_TRUE(PumpUntil([&] { return a.CopyData(301).size() >= 2; }));
    // 4 reports the lost connection and 1 its return. The order matters, so both are awaited
    // before either is read.
    EXPECT_EQ(a.CopyData(301)[0].code, 4);
    EXPECT_EQ(a.CopyData(301)[1].code, 1);
    EXPECT_EQ(a.CopyData(301)[0].data, std::string(" ") + '\0');
    // The subscription was sent again on the new connection.
    ASSERT_TRUE(PumpUntil([&] { return broker->subscriptions(301).size() == 1 && broker->logins(301) >= 2; }));

    broker->CloseConnections(299);
    ASSERT_TRUE(PumpUntil([&] { return !a.CopyData(299).empty(); }));
    // Unlike 301, this server has no subscription, and the first notice after its loss is 0
    // instead of 4.
    EXPECT_EQ(a.CopyData(299)[0].code, 0);
    // A window without a reply mapping is not told.
    PumpUntil([] { return false; }, 300);
    // The condition above never becomes true, so the loop runs its full 300 ms and gives a stray
    // notice time to arrive.
    EXPECT_TRUE(quiet.notes.empty());
}

// A second process subscribes to the same key and is killed while pushes flow. The surviving
// client must get every push in order, and the dead one must not keep the subscription alive at
// the server.
TEST_F(ShellTest, ClientDyingMidStreamIsDropped)
{
    Install& in = StartAll({Server(301)});
    Client a(in.com());
    ASSERT_TRUE(a.Register());
    LoginOk(a);
    ASSERT_GT(a.Subscribe(301, "TRS00001", "KEY"), 0);

    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the test client find its shared libraries in the folder of the HXCOM program.
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), QFileInfo(QStringLiteral(HXCOM_EXE)).absolutePath());
    peer.setProcessEnvironment(env);
    peer.start(QStringLiteral(HXCOM_TEST_CLIENT), {QStringLiteral("HXCOM"), QStringLiteral("301"),
                                                   QStringLiteral("TRS00001"), QStringLiteral("KEY"), QStringLiteral("50")});
    ASSERT_TRUE(peer.waitForStarted(kWaitMs));
    QByteArray line;
    // Also stops when the process has ended, so a client that fails early does not cost the whole
    // time-out.
    ASSERT_TRUE(PumpUntil([&] {
        if (peer.canReadLine())
            line = peer.readLine();
        return !line.isEmpty() || peer.state() == QProcess::NotRunning;
    }));
    const QList<QByteArray> parts = line.trimmed().split(' ');
    // An empty line splits into a single part, so a client that ended without output fails here.
    // The second word is its window handle, needed for the log entry below.
    ASSERT_EQ(parts.size(), 3);
    ASSERT_GT(parts[2].toInt(), 0);

    constexpr int kPushes = 200;
    for (int i = 0; i < kPushes / 2; ++i)
        broker->Push(301, "TRS00001", "KEY", PushBody(i));
    // Waits for 20 of the 100 pushes only, so that the kill can fall while the stream is still
    // running.
    ASSERT_TRUE(a.WaitCount(WM_PB_DATA, 20));
    peer.kill();
    peer.waitForFinished(kWaitMs);
    for (int i = kPushes / 2; i < kPushes; ++i)
        broker->Push(301, "TRS00001", "KEY", PushBody(i));
    // All 200 pushes count, those from before the kill and those after it; a dead co-subscriber
    // may cost the survivor none.
    ASSERT_TRUE(a.WaitCount(WM_PB_DATA, kPushes));
    const auto pushes = a.Of(WM_PB_DATA);
    for (int i = 0; i < kPushes; ++i)
        EXPECT_EQ(pushes[static_cast<size_t>(i)].data, PushPacket(301, "TRS00001", "KEY", PushBody(i)));
    ASSERT_TRUE(in.WaitLog("CQZCOMWnd::DropClient: Client Gone!! hwnd[" + parts[1].toStdString() + "]"));
    // Its subscription went with it: the last holder's cancel reaches the server.
    EXPECT_GT(a.Cancel(301, "TRS00001", "KEY"), 0);
    // Becomes empty only if HXCOM no longer counts the killed process as a holder; otherwise the
    // cancel would stay inside HXCOM.
    ASSERT_TRUE(PumpUntil([&] { return broker->subscriptions(301).empty(); }));
    EXPECT_EQ(a.Copy(hxcom::CD_NOOP, "x"), 0);
    EXPECT_TRUE(in.running());
}

// Hosts killed while pushes stream to them leave no reply memory behind, also
// when HXCOM drops them while their end is still under way (their window's lock
// is free before they are gone).
TEST_F(ShellTest, HostsKilledMidStreamLeaveNoReplyMemory)
{
    Install& in = StartAll({Server(301)});
    Client a(in.com());
    ASSERT_TRUE(a.Register());
    LoginOk(a);
    ASSERT_GT(a.Subscribe(301, "TRS00001", "KEY"), 0);

    // Where a window's reply mapping lies while it exists.
    auto replyObject = [](const QByteArray& window) {
        // On Linux a shared memory object appears as a file under /dev/shm, so plain file checks
        // can tell whether the mapping still exists.
        return QStringLiteral("/dev/shm/") +
               QString::fromLatin1(kivo::FileMapping::objectName(QStringLiteral("SDMAP") + QString::fromLatin1(window)));
    };
    constexpr int kHosts = 3;
    std::vector<std::unique_ptr<QProcess>> hosts;
    std::vector<std::string> windows;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), QFileInfo(QStringLiteral(HXCOM_EXE)).absolutePath());
    for (int i = 0; i < kHosts; ++i) {
        auto host = std::make_unique<QProcess>();
        host->setProcessEnvironment(env);
        host->start(QStringLiteral(HXCOM_TEST_CLIENT),
                    {QStringLiteral("HXCOM"), QStringLiteral("301"), QStringLiteral("TRS00001"), QStringLiteral("KEY"),
                     QStringLiteral("20"), QStringLiteral("32")});
        ASSERT_TRUE(host->waitForStarted(kWaitMs));
        QByteArray line;
        ASSERT_TRUE(PumpUntil([&] {
            if (host->canReadLine())
                line = host->readLine();
            return !line.isEmpty() || host->state() == QProcess::NotRunning;
        }));
        const QList<QByteArray> parts = line.trimmed().split(' ');
        ASSERT_EQ(parts.size(), 3) << line.toStdString();
        windows.push_back(parts[1].toStdString());
        // The mapping has to be seen here first; otherwise its absence at the end would prove
        // nothing.
        ASSERT_TRUE(QFile::exists(replyObject(parts[1]))) << line.toStdString();
        hosts.push_back(std::move(host));
    }
    int pushed = 0;
    // These first pushes bring the stream up to the client that stays before any host is killed.
    for (; pushed < 10; ++pushed)
        broker->Push(301, "TRS00001", "KEY", PushBody(pushed));
    ASSERT_TRUE(a.WaitCount(WM_PB_DATA, size_t(pushed)));
    // The hosts are not waited for after the kill, so the pushes that follow can meet processes
    // that are still ending.
    for (auto& host : hosts)
        host->kill();
    // The stream goes on until HXCOM has found every host gone.
    auto allDropped = [&] {
        // Read afresh on each call, since the entries for the hosts may appear one by one.
        const std::string log = in.Log();
        for (const std::string& w : windows)
            if (log.find("CQZCOMWnd::DropClient: Client Gone!! hwnd[" + w + "]") == std::string::npos)
                return false;
        return true;
    };
    ASSERT_TRUE(PumpUntil([&] {
        // Each evaluation of the condition sends one more push, so the stream lasts exactly as
        // long as the wait. pushed is both the number in the body and the total the remaining
        // client must reach.
        broker->Push(301, "TRS00001", "KEY", PushBody(pushed++));
        return allDropped();
    }));
    // The stream reached the client that stayed.
    ASSERT_TRUE(a.WaitCount(WM_PB_DATA, size_t(pushed)));
    // Polled, because the object may disappear somewhat later than the log entry about the dropped
    // client.
    for (const std::string& w : windows)
        EXPECT_TRUE(PumpUntil([&] { return !QFile::exists(replyObject(QByteArray::fromStdString(w))); }))
            << "SDMAP" << w << " left behind";
    for (auto& host : hosts)
        host->waitForFinished(kWaitMs);
    EXPECT_TRUE(in.running());
}

// The second program has its own folder but shares the runtime folder of the test, so a separate
// installation does not make it a separate instance.
TEST_F(ShellTest, SecondInstanceIsRefused)
{
    Install& in = StartAll({Server(301)});
    Settings settings;
    settings.port = broker->login_port();
    Install second(settings);
    // Does not wait for a window, since the refused program is expected never to create one.
    ASSERT_TRUE(second.Start(false));
    // The refusal ends with exit code 0 like a normal shut-down; only the log tells the two apart.
    EXPECT_EQ(second.WaitExit(), 0);
    const std::string log = second.Log();
    EXPECT_NE(log.find("Lucom : Mutex already exist"), std::string::npos);
    EXPECT_NE(log.find("Create Window Failed!! ["), std::string::npos);
    EXPECT_TRUE(in.running());
}

// A registered client may end HXCOM with kShMemCloseExit, even without a login. The log is read
// after the exit, when it is complete.
TEST_F(ShellTest, ShutdownByClientCodeTwoAndTheDailyLog)
{
    Install& in = StartAll({Server(301)});
    Client a(in.com());
    ASSERT_TRUE(a.Register());
    EXPECT_EQ(a.ShMem(hxcom::kShMemCloseExit), 0);
    EXPECT_EQ(in.WaitExit(), 0);
    const std::string log = in.Log();
    // Settings asks for four main threads. They are numbered from 0, so 0 and 3 are the first and
    // the last.
    EXPECT_NE(log.find("SendThreadProc: Thread Create!! num[0]\n"), std::string::npos);
    EXPECT_NE(log.find("SendThreadProc: Thread Create!! num[3]\n"), std::string::npos);
    EXPECT_NE(log.find("CSystemTray::Create: No System Tray!!"), std::string::npos);
    // Every entry begins with the time of day in brackets.
    const QRegularExpression entry(QStringLiteral("^\\[\\d{1,6}\\] "));
    for (const QString& line : QString::fromStdString(log).split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(entry.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(QFileInfo(in.file(QStringLiteral("log/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                  QStringLiteral(".log")))
                    .isFile());
}

// Two processes share the program name and differ only in their folder, so a match by name alone
// would end both.
TEST_F(ShellTest, LogoutEndsOnlyTheMainProgramOfItsFolder)
{
    Install& in = StartAll({Server(301)});
    QTemporaryDir elsewhere;
    const QString ours = in.file(QStringLiteral("HXTS"));
    const QString theirs = QDir(elsewhere.path()).filePath(QStringLiteral("HXTS"));
    // A copy of sleep stands in for the main program: it needs no set-up and stays alive for 60
    // seconds unless somebody ends it.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), ours));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), theirs));
    QProcess main1, main2;
    main1.start(ours, {QStringLiteral("60")});
    main2.start(theirs, {QStringLiteral("60")});
    ASSERT_TRUE(main1.waitForStarted(kWaitMs));
    ASSERT_TRUE(main2.waitForStarted(kWaitMs));

    // The logout command ends HXCOM itself as well as the main program, so both are awaited.
    kivo::SendMessage(in.com(), hxcom::WM_COMMAND, hxcom::IDM_LOGOUT, 0);
    EXPECT_EQ(in.WaitExit(), 0);
    EXPECT_TRUE(PumpUntil([&] { return main1.state() == QProcess::NotRunning; }));
    EXPECT_EQ(main2.state(), QProcess::Running);
    main2.kill();
    main2.waitForFinished(kWaitMs);
}

// First run: the login server cannot be reached and two settings are zero. Second run: there is no
// settings file. In both, HXCOM must start far enough to report the trouble instead of giving up
// silently.
TEST_F(ShellTest, MissingSettingsAreReportedAtStart)
{
    // The system picks a free port, as none is given. Keeping the socket bound until the login has
    // failed stops another process from listening there, and connecting to it is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);  // bound, never listening
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);

    Settings settings;
    settings.port = ntohs(addr.sin_port);
    // Zero counts as not set for this value and for the thread number below. Both are logged, and
    // HXCOM still opens its window and takes the login.
    settings.waitTime = 0;
    settings.mainThread = 0;
    install = std::make_unique<Install>(settings);
    ASSERT_TRUE(install->Start());
    Client a(install->com());
    ASSERT_TRUE(a.Register());
    ASSERT_EQ(a.Login(), 0);
    ASSERT_TRUE(PumpUntil([&] { return !a.CopyData(101).empty(); }));
    // A login server that cannot be reached gives -1 with HXCOM's own text, in the same kind of
    // message that carries a refusal by the broker.
    EXPECT_EQ(a.CopyData(101)[0].code, -1);
    EXPECT_EQ(a.CopyData(101)[0].data, std::string("Failed Connect Login Server!!") + '\0');
    const std::string log = install->Log();
    EXPECT_NE(log.find("ReadConfig: No Wait Time!! WAIT_TIME[0]"), std::string::npos);
    EXPECT_NE(log.find("MAIN_THREAD[0]"), std::string::npos);
    EXPECT_NE(log.find("CServerMgr::Login: Failed Connect Login Server!!"), std::string::npos);
    ::close(fd);

    // Without any HXSERVER.INF the file and the address are reported too.
    install.reset();
    Settings none;
    none.write = false;
    none.comProgram = QString();
    install = std::make_unique<Install>(none);
    ASSERT_TRUE(install->Start(false));
    // The address entry is the sign that reading the settings has got this far; the entry about
    // the missing file is then expected to be there already.
    ASSERT_TRUE(install->WaitLog("ReadConfig: No Login Server Address!!"));
    EXPECT_NE(install->Log().find("ReadConfig: Config File Not Found!!"), std::string::npos);
}

}  // namespace
}  // namespace shelltest
