// One server connection: framing, the receive loop, keep-alives, the idle limit and
// the reconnect policy with its pauses.
#include "tests/comproc/support_ComTest.h"

#include <chrono>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <thread>

using namespace comtest;
using namespace hxcom;
using namespace kivo::sim;

namespace {

// The interval defaults to 200 ms so that an idle connection stays within the idle limit while a
// test does something else. SilentServerCountsAsLostAfterWaitTime passes 0 to get a server that
// sends no keep-alives.
TradingServerSetup SocketServer(int number, int keepaliveMs = 200)
{
    TradingServerSetup s;
    s.number = number;
    s.keepalive_ms = keepaliveMs;
    return s;
}

// A listening socket on an ephemeral loopback port (its address in addr); -1 on failure.
int LoopbackListener(int backlog, sockaddr_in& addr)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0 here, which makes bind pick a free one. getsockname must therefore come
    // last in the chain below: it writes the chosen port back into addr, where the callers read
    // it.
    addr = sockaddr_in{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // The chain also ends here when socket itself failed, and then there is no descriptor to
        // close.
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// Keeps the order of arrival, so a test can compare the whole history of one server: {4, 1} is a
// loss followed by a successful reconnect, {4, 0} a loss that ended in giving up.
std::vector<int> Statuses(const SimMainWnd& wnd, int server)
{
    std::vector<int> out;
    for (const auto& s : wnd.statuses)
        if (s.server == server)
            out.push_back(s.status);
    return out;
}

}  // namespace

class ReconnectTest : public ComFixture {};

// 299 is the last number below the limit. Such a server gets status 0 at once, with no status 4
// before it, no reconnect attempt and no pause. Server 300 in the next test is the first one that
// comes back.
TEST_F(ReconnectTest, ServerBelow300IsDroppedWithStatus0)
{
    StartBroker({SocketServer(299)});
    ASSERT_EQ(Login().code, 1);
    broker.CloseConnections(299);
    ASSERT_TRUE(WaitStatus(299, kStatusLost));
    EXPECT_EQ(Statuses(wnd, 299), std::vector<int>{0});
    // The thread ends in its own time after the status was delivered, so its end is polled for and
    // not checked once.
    EXPECT_TRUE(SimBroker::WaitFor([&] { return !mgr->server_socket(0).recv_thread_running(); }, kWait));
    EXPECT_EQ(mgr->server_socket(0).state(), kStateClosed);
    EXPECT_TRUE(log.Has("CServerSocket::RecvProc[299]: Receive Error!! errno["));
    EXPECT_FALSE(log.Has("Try Reconnect"));
    EXPECT_TRUE(clock.pauses().empty());
    EXPECT_EQ(Request(299, "TRN10001", "", "", "q"), -1);
}

TEST_F(ReconnectTest, Server300ComesBackAndResubscribesInOrder)
{
    StartBroker({SocketServer(300)});
    ASSERT_EQ(Login().code, 1);
    EXPECT_EQ(Subscribe(kClient, 300, "TRN20001", "005930"), 1);
    EXPECT_EQ(Subscribe(kClient2, 300, "TRN20002", "000660"), 2);
    EXPECT_EQ(Subscribe(kClient, 300, "TRN20003", "035420"), 3);
    // All three subscriptions must have reached the broker before its record is cleared. One
    // arriving later would be counted among the re-sent packets below.
    ASSERT_TRUE(SimBroker::WaitFor([&] { return broker.subscriptions(300).size() == 3; }, kWait));
    broker.ClearReceived(300);

    broker.CloseConnections(300);
    // The receive thread waits until the main thread has passed status 4 on.
    ASSERT_TRUE(SimBroker::WaitFor([&] { return log.Has("CServerSocket::RecvProc[300]: Receive Error!!"); }, kWait));
    // Nothing pumps messages during this sleep. A receive thread that did not wait for status 4 to
    // be handled would have time to log in again, and the count would be 2 instead of 1.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(broker.logins(300), 1);
    wnd.Pump(300);
    ASSERT_EQ(Statuses(wnd, 300), std::vector<int>{kStatusReconnecting});
    ASSERT_TRUE(WaitStatus(300, kStatusReconnected));
    EXPECT_EQ(Statuses(wnd, 300), (std::vector<int>{4, 1}));
    EXPECT_EQ(broker.logins(300), 2);
    EXPECT_TRUE(log.Has("CServerSocket::AutoReconnect[300]: Try Reconnect!! Count[1]\n"));
    // One successful attempt costs one pause: the 500 ms come before the first try, not after a
    // failure.
    EXPECT_EQ(clock.pauses(), std::vector<int>{500});

    // Re-sent before status 1, in the order of subscription, each with next 'Y'.
    ASSERT_TRUE(SimBroker::WaitFor([&] { return SbPackets(300).size() == 3; }, kWait));
    const auto again = SbPackets(300);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0].trid, "TRN20001");
    EXPECT_EQ(again[1].trid, "TRN20002");
    EXPECT_EQ(again[2].trid, "TRN20003");
    for (const auto& r : again)
        EXPECT_EQ(r.next, 'Y');
    EXPECT_EQ(broker.subscriptions(300).size(), 3u);

    // Business goes on over the new connection.
    EXPECT_GT(Request(300, "TRN10001", "", "", "after"), 0);
    ASSERT_TRUE(wnd.PumpUntil([&] { return !wnd.messages.empty(); }, kWait));
}

TEST_F(ReconnectTest, PauseScheduleUntilGivingUp)
{
    cfg.wait_time = 2;
    StartBroker({SocketServer(301)});
    ASSERT_EQ(Login().code, 1);
    // Refusing has to start before the connection is cut, otherwise the first attempt could still
    // get in.
    broker.SetAccepting(301, false);
    broker.CloseConnections(301);
    // The pauses asked for add up to 500 + 15 * 1000 + 85 * 2000 = 185500 ms, far beyond the 8000
    // allowed here. The test relies on the fixture's clock recording the requested values without
    // sleeping them in full.
    ASSERT_TRUE(WaitStatus(301, kStatusLost, 8000));
    EXPECT_EQ(Statuses(wnd, 301), (std::vector<int>{4, 0}));
    // 1 + 15 + 85 gives 101 pauses for 100 logged attempts. That fits one pause before the first
    // attempt and one after each failed attempt, the hundredth included.
    std::vector<int> expected{500};
    expected.insert(expected.end(), 15, 1000);
    expected.insert(expected.end(), 85, 2000);
    EXPECT_EQ(clock.pauses(), expected);
    EXPECT_EQ(log.Count("CServerSocket::AutoReconnect[301]: Try Reconnect!!"), 100);
    EXPECT_TRUE(log.Has("Try Reconnect!! Count[100]\n"));
    EXPECT_TRUE(SimBroker::WaitFor([&] { return !mgr->server_socket(0).recv_thread_running(); }, kWait));
    EXPECT_EQ(mgr->server_socket(0).state(), kStateClosed);

    // Nothing reconnects it until a new login.
    broker.SetAccepting(301, true);
    // The server accepts again, so an attempt still running would show up as a connection within
    // these 200 ms. Only the explicit login afterwards starts the receive thread again.
    wnd.Pump(200);
    EXPECT_EQ(broker.connections(301), 0);
    ASSERT_EQ(Login().code, 1);
    EXPECT_TRUE(mgr->server_socket(0).recv_thread_running());
}

TEST_F(ReconnectTest, ALoginDuringReconnectTakesTheConnectionOver)
{
    clock.divisor = 10;
    StartBroker({SocketServer(300)});
    ASSERT_EQ(Login().code, 1);
    broker.SetAccepting(300, false);
    broker.CloseConnections(300);
    ASSERT_TRUE(WaitStatus(300, kStatusReconnecting));
    // The second attempt shows that the first one failed and that the reconnect loop is still at
    // work when the new login arrives.
    ASSERT_TRUE(SimBroker::WaitFor([&] { return log.Has("Try Reconnect!! Count[2]"); }, kWait));
    // Meanwhile the user logs in again, and server 300 is listed elsewhere now.
    SimBroker other;
    ASSERT_NE(other.AddTradingServer(SocketServer(300)), 0);
    ASSERT_TRUE(other.Start());
    // The next login goes to the second broker. The first one keeps refusing connections for 300,
    // so status 1 can only come from the new address.
    cfg.server_port = other.login_port();
    ASSERT_EQ(Login().code, 1);
    ASSERT_TRUE(WaitStatus(300, kStatusReconnected));
    EXPECT_EQ(Statuses(wnd, 300), (std::vector<int>{4, 1}));
    EXPECT_EQ(other.logins(300), 1);
    // Still the login from the start of the test: the old broker saw no second one.
    EXPECT_EQ(broker.logins(300), 1);
    EXPECT_TRUE(mgr->server_socket(0).recv_thread_running());
    EXPECT_EQ(Request(300, "TRN10001", "", "", "there"), 1);
    ASSERT_TRUE(wnd.PumpUntil([&] { return !wnd.messages.empty(); }, kWait));
    // Leaves time for a leftover reconnect attempt to open a second connection. Exactly one may
    // exist, or the login and the loop would both own the server.
    wnd.Pump(300);
    EXPECT_EQ(other.connections(300), 1);
    // The manager is still connected to the local broker, which is destroyed at the end of this
    // body, before the fixture's members. Releasing the manager first ends its connection while
    // that broker still exists.
    mgr.reset();
}

TEST_F(ReconnectTest, RefusedServerLoginsPause500)
{
    StartBroker({SocketServer(301)});
    ASSERT_EQ(Login().code, 1);
    // The changed setup must be in place before the connection is cut, so that the first reconnect
    // already meets a refusal.
    TradingServerSetup s = broker.trading(301);
    s.refuse_next_logins = 2;
    broker.SetTrading(s);
    broker.CloseConnections(301);
    ASSERT_TRUE(WaitStatus(301, kStatusReconnected));
    // The connection itself succeeds here and only the login is refused, so the pause stays at 500
    // and does not grow to 1000 as it does when connecting fails. Two refusals and one success
    // make three attempts.
    EXPECT_EQ(clock.pauses(), (std::vector<int>{500, 500, 500}));
    EXPECT_EQ(log.Count("Try Reconnect!!"), 3);
    // One packet from the first login, two refused ones and the one that was accepted.
    EXPECT_EQ(broker.server_login_packets(301).size(), 4u);
}

TEST_F(ReconnectTest, SilentServerCountsAsLostAfterWaitTime)
{
    StartBroker({SocketServer(301, 0)});
    // Taken before the login, so the measured span can only be longer than the silence itself, not
    // shorter.
    const auto loggedIn = std::chrono::steady_clock::now();
    ASSERT_EQ(Login().code, 1);
    ASSERT_TRUE(WaitStatus(301, kStatusReconnecting, 10000));
    const auto lost = std::chrono::steady_clock::now() - loggedIn;
    // Strictly later than the last packet plus WAIT_TIME, on whole seconds.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(lost).count(), cfg.wait_time * 1000 - 100);
    // Running into the idle limit is not a failed read, so it reconnects without the log line that
    // a broken connection leaves.
    EXPECT_FALSE(log.Has("Receive Error"));
    ASSERT_TRUE(WaitStatus(301, kStatusReconnected));
}

TEST_F(ReconnectTest, KeepAlivesKeepAQuietServer)
{
    StartBroker({SocketServer(301, 250)});
    ASSERT_EQ(Login().code, 1);
    const int64_t first = mgr->server_socket(0).last_recv_time();
    // The receive thread waits in its read between keep-alives: the quiet
    // seconds cost the process next to no processor time.
    const auto cpuMs = [] {
        rusage u{};
        ::getrusage(RUSAGE_SELF, &u);
        // User and system time of the whole process in milliseconds, so the broker and the message
        // pump are counted too.
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
    };
    const long cpuBefore = cpuMs();
    // The limit works on whole seconds and may be seen up to one second late. The extra 1600 ms
    // cover that, so a keep-alive that failed to renew the time would show as a status.
    wnd.Pump(cfg.wait_time * 1000 + 1600);
    // A receive thread polling without a pause would use about as much processor time as the
    // seconds that pass. Half of that separates it clearly from a thread blocked in its read.
    EXPECT_LT(cpuMs() - cpuBefore, (cfg.wait_time * 1000 + 1600) / 2);
    wnd.Pump(100);
    EXPECT_TRUE(wnd.statuses.empty());
    EXPECT_GT(mgr->server_socket(0).last_recv_time(), first);
    EXPECT_EQ(broker.logins(301), 1);
    EXPECT_FALSE(log.Has("Invalid WorkType"));
}

TEST_F(ReconnectTest, LengthsThatDoNotFitAreReceiveErrors)
{
    StartBroker({SocketServer(301)});
    ASSERT_EQ(Login().code, 1);
    // 65453 is one more than the largest length accepted, 99999 the largest that five digits can
    // hold, and the last one is negative.
    const char* lengths[] = {"65453", "99999", "-0001"};
    int round = 0;
    for (const char* length : lengths) {
        SCOPED_TRACE(length);
        broker.SendBadLength(301, length);
        ++round;
        // Each round adds two statuses, the loss and the return, so the list holds 2, 4 and then 6
        // entries. Waiting for the exact size keeps one round from running into the next.
        ASSERT_TRUE(wnd.PumpUntil([&] { return Statuses(wnd, 301).size() == static_cast<size_t>(2 * round); }, kWait));
        EXPECT_EQ(Statuses(wnd, 301).back(), kStatusReconnected);
    }
    EXPECT_EQ(log.Count("CServerSocket::RecvProc[301]: Receive Error!!"), 3);
    // The largest packet that fits still passes.
    EXPECT_EQ(Request(301, "TRN10001", "", "", std::string(65452 - 84, 'L')), 1);
    ASSERT_TRUE(wnd.PumpUntil([&] { return !wnd.messages.empty(); }, kWait));
    EXPECT_EQ(wnd.messages[0].lparam, 65540);
}

TEST_F(ReconnectTest, UnknownWorkTypeIsLogged)
{
    StartBroker({SocketServer(301)});
    ASSERT_EQ(Login().code, 1);
    broker.SendRaw(301, Head(0, 301, "TRN00000", "", '7', 'N'));
    ASSERT_TRUE(SimBroker::WaitFor([&] { return log.Has("CServerSocket::RecvProc[301]: Invalid WorkType[7]\n"); }, kWait));
}

TEST_F(ReconnectTest, SendsWhileTheServerGoesAwayAreSafe)
{
    StartBroker({SocketServer(301), SocketServer(302)});
    ASSERT_EQ(Login().code, 1);
    broker.CloseConnections(301);
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        // A negative return is a refusal at once. A request that was taken can still fail later,
        // which the window learns through a copy-data message with code -1, counted further down.
        if (Request(301, "TRN10001", "", "", "x") < 0)
            ++refused;
        wnd.Pump(1);
    }
    // Some went out before the loss was seen, the rest were refused or failed; the
    // process is still here and every failed send reached its client.
    int failed = 0;
    for (const auto& cd : wnd.copy_data)
        if (cd.code == -1 && cd.wparam == 301u) {
            // The client gets the code of its request back with a closing zero byte, so it can
            // tell which one failed.
            EXPECT_EQ(cd.data, std::string("TRN10001") + '\0');
            ++failed;
        }
    EXPECT_EQ(log.Count("CQZCOMWnd::OnCopyData: Send Failed!! server_no[301] TrID[TRN10001]\n"), failed);
    EXPECT_GT(refused + failed, 0);
    EXPECT_TRUE(WaitStatus(301, kStatusReconnected, 30000));
}

// Writing to a connection the peer has closed raises SIGPIPE, which ends a process by default. The
// socket has to turn that into a return value of -1.
TEST(ServerSocket, SendToAClosedPeerDoesNotKillTheProcess)
{
    LogRecorder log;
    SimBroker broker;
    TradingServerSetup s;
    s.number = 301;
    ASSERT_NE(broker.AddTradingServer(s), 0);
    ASSERT_TRUE(broker.Start());
    CServerSocket sock;
    sock.ip = "127.0.0.1";
    sock.port = broker.port(301);
    sock.wait_time = 1;
    sock.server_no = 301;
    ASSERT_TRUE(sock.Connect());
    EXPECT_EQ(sock.state(), kStateConnected);
    ASSERT_TRUE(sock.LoginServer());
    EXPECT_EQ(sock.state(), kStateLoggedIn);
    broker.CloseConnections(301);
    ASSERT_TRUE(SimBroker::WaitFor([&] { return broker.connections(301) == 0; }, kWait));
    WirePacket p = Parsed(ClientPacket(301, "TRN10001", "", '4', "", std::string(1000, 'x')));
    // Starts positive so that the loop is entered. The first sends may still succeed because the
    // kernel merely buffers them; the error appears once the peer's reset has arrived, and the
    // loop allows 50 rounds of 10 ms for it.
    int result = 1;
    for (int i = 0; i < 50 && result > 0; ++i) {
        result = sock.SendPacket(p);
        ::usleep(10000);
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(sock.RecvPacket(p), -1);
}

TEST(ServerSocket, ConnectFailuresLeaveStateClosed)
{
    DeadPort dead;
    // One object goes through all the cases, so a failed Connect must also leave it fit for the
    // next attempt.
    CServerSocket sock;
    sock.wait_time = 1;
    struct Case {
        const char* ip;
        int port;
    } cases[] = {{"127.0.0.1", dead.port()}, {"not an address", 80}, {"127.0.0.1", 0}, {"127.0.0.1", 70000},
                 {"1234567890123456", 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        sock.ip = c.ip;
        sock.port = c.port;
        EXPECT_FALSE(sock.Connect());
        EXPECT_EQ(sock.state(), kStateClosed);
        WirePacket p;
        EXPECT_EQ(sock.SendPacket(p), -1);
    }
}

TEST(ServerSocket, RefusedServerLoginIsNoSuccess)
{
    SimBroker broker;
    TradingServerSetup s;
    s.number = 301;
    s.login = LoginMode::Refuse;
    s.login_result = 3;
    s.login_msg = "ticket expired";
    ASSERT_NE(broker.AddTradingServer(s), 0);
    ASSERT_TRUE(broker.Start());
    CServerSocket sock;
    sock.ip = "127.0.0.1";
    sock.port = broker.port(301);
    sock.wait_time = 1;
    ASSERT_TRUE(sock.Connect());
    // A refusal also closes the connection, which is why Connect has to be called again before the
    // second login.
    EXPECT_FALSE(sock.LoginServer());
    EXPECT_EQ(sock.state(), kStateClosed);
    // Any other reply completes it.
    s.login = LoginMode::Accept;
    broker.SetTrading(s);
    ASSERT_TRUE(sock.Connect());
    EXPECT_TRUE(sock.LoginServer());
}

TEST_F(ReconnectTest, EndingWhileAStatusWaitsDoesNotHang)
{
    StartBroker({SocketServer(300), SocketServer(301)});
    ASSERT_EQ(Login().code, 1);
    broker.SetAccepting(300, false);
    broker.CloseConnections(300);
    broker.CloseConnections(301);
    // Both receive threads now wait for the main thread, which never comes.
    ASSERT_TRUE(SimBroker::WaitFor([&] { return log.Count("Receive Error") == 2; }, kWait));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Runs on the very thread the two receivers are waiting for. The manager must release them
    // before it waits for their end, or this call would not return.
    mgr.reset();
    SUCCEED();
}

TEST(ServerSocket, AConnectThatGetsNoAnswerEndsAfterTheWaitTime)
{
    // A listener whose queue is full drops further connection attempts unanswered.
    sockaddr_in addr{};
    const int lfd = LoopbackListener(0, addr);
    ASSERT_GE(lfd, 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so that a filler left without an answer does not stall the test itself.
        const int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(f, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(f);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    CServerSocket sock;
    sock.ip = "127.0.0.1";
    sock.port = ntohs(addr.sin_port);
    sock.wait_time = 1;
    const auto start = std::chrono::steady_clock::now();
    // The result is kept and all descriptors are closed before it is judged, because the skip
    // below leaves the function.
    const bool connected = sock.Connect();
    const auto took = std::chrono::steady_clock::now() - start;
    for (int f : fillers)
        ::close(f);
    ::close(lfd);
    if (connected)
        GTEST_SKIP() << "this kernel answered the connection anyway";
    EXPECT_EQ(sock.state(), kStateClosed);
    // Deliberately wide for a wait time of 1. It only has to tell the socket's own limit from the
    // kernel's, which by default gives up on Linux after about two minutes.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(took).count(), 30);
}

TEST(ServerSocketOptions, ConnectionSendsSmallPacketsAtOnce)
{
    sockaddr_in addr{};
    const int lfd = LoopbackListener(1, addr);
    ASSERT_GE(lfd, 0);
    CServerSocket sock;
    sock.ip = "127.0.0.1";
    sock.port = ntohs(addr.sin_port);
    sock.wait_time = 1;
    // Succeeds although accept has not been called yet: the kernel completes the connection and
    // keeps it in the listener's queue.
    ASSERT_TRUE(sock.Connect());
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    const int afd = ::accept(lfd, reinterpret_cast<sockaddr*>(&peer), &len);
    ASSERT_GE(afd, 0);
    // The connection's own end: the descriptor of this process bound where the peer sees it.
    int nodelay = -1;
    // The socket's descriptor is looked up by its local address and port, which equal the peer
    // address that accept returned. If none matches, nodelay stays -1 and the check below fails.
    for (int fd = 0; fd < 4096 && nodelay < 0; ++fd) {
        sockaddr_in local{};
        socklen_t l = sizeof local;
        if (fd == afd || ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &l) != 0 || local.sin_family != AF_INET ||
            local.sin_port != peer.sin_port || local.sin_addr.s_addr != peer.sin_addr.s_addr)
            continue;
        int v = 0;
        socklen_t vl = sizeof v;
        if (::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &v, &vl) == 0)
            nodelay = v;
    }
    EXPECT_EQ(nodelay, 1);
    sock.Close();
    ::close(afd);
    ::close(lfd);
}
