// Logging in through the login server to the trading servers it lists.
#include "tests/comproc/support_ComTest.h"

#include <cstring>

using namespace comtest;
using namespace hxcom;
using namespace kivo::sim;

namespace {

// Drops the last byte, which the table test checks separately to be the terminating NUL, so
// expected texts can be plain literals: "No Access Servers!!" stands for 20 bytes of data.
std::string Text(const SimMainWnd::CopyData& cd)
{
    return cd.data.empty() ? std::string() : cd.data.substr(0, cd.data.size() - 1);
}

}  // namespace

// One way a login can go: what to change before it, and what the window, the sockets and the log
// must show afterwards.
struct LoginCase {
    const char* name;
    // Runs after the broker has started with servers 301 to 303 and cfg points at its login port,
    // so a case may override either of them.
    std::function<void(SimBroker&, ComConfig&)> arrange;
    int code;
    std::string text;
    // Sockets past the end of this list are not checked, and an empty list checks none.
    std::vector<int> states;  // of server sockets 0.. after the login
    // Part of a line that must be in the log; nullptr skips the check.
    const char* logLine;
};

class LoginOutcome : public ComFixture {};

TEST_F(LoginOutcome, EveryOutcomeInATable)
{
    // Declared outside the loop because the first case's lambda holds it by reference and asks for
    // its port only when that case runs.
    DeadPort dead;
    // The refusal text comes back at the full field width of 80, although the broker is given it
    // unpadded below.
    const std::string refusal = Pad("비밀번호 오류", 80);  // as the server sent it (bytes kept)
    const LoginCase cases[] = {
        {"login server unreachable",
         [&](SimBroker&, ComConfig& c) { c.server_port = dead.port(); },
         -1, "Failed Connect Login Server!!", {}, "CServerMgr::Login: Failed Connect Login Server!! IP[127.0.0.1:"},
        {"login server silent", [](SimBroker& b, ComConfig&) { LoginServerSetup s; s.mode = LoginMode::Silent; b.SetLogin(s); }, -1,
         "Receive Login Data Error!!", {}, "CServerMgr::Login: Receive Login Data Error!!. IP[127.0.0.1:"},
        {"login server closes", [](SimBroker& b, ComConfig&) { LoginServerSetup s; s.mode = LoginMode::Close; b.SetLogin(s); }, -1,
         "Receive Login Data Error!!", {}, "Receive Login Data Error!!."},
        {"refused with code and text",
         [&](SimBroker& b, ComConfig&) {
             LoginServerSetup s;
             s.mode = LoginMode::Refuse;
             // The login server's own result reaches the client with its sign turned, 5 becoming
             // -5, whereas failures found on this side give -1.
             s.result = 5;
             s.msg = "비밀번호 오류";
             b.SetLogin(s);
         },
         -5, refusal, {}, nullptr},
        {"empty list",
         [](SimBroker& b, ComConfig&) {
             LoginServerSetup s;
             // The list is announced as empty although the broker has three servers, so no trading
             // server may be tried.
             s.count_override = 0;
             b.SetLogin(s);
         },
         -1, "No Access Servers!!", {}, nullptr},
        {"count beyond the list is clamped",
         [](SimBroker& b, ComConfig&) {
             LoginServerSetup s;
             // The announced 40 is cut to the 3 entries really listed. The login then goes on and
             // succeeds, with only the log telling of the mismatch.
             s.count_override = 40;
             b.SetLogin(s);
         },
         1, "", {1, 1, 1}, "CServerMgr::Login: Server List Error!! count[40] listed[3]"},
        {"second server refuses",
         [](SimBroker& b, ComConfig&) {
             // Starts from the setup already in place, so that only the login behaviour of 302
             // changes. It is second in the list, hence index 1 in the error text and states {1,
             // 0, 0}: the first server stays logged in and the third is not.
             TradingServerSetup s = b.trading(302);
             s.login = LoginMode::Refuse;
             // Unlike a refusal by the login server, neither this 9 nor the text "no" is passed
             // on: the client gets -1 and the index of the server.
             s.login_result = 9;
             s.login_msg = "no";
             b.SetTrading(s);
         },
         -1, "Failed Login Server 1", {1, 0, 0}, "CServerMgr::Login: Failed Login Server!! Server[302] IP[127.0.0.1:"},
        {"second server closes on login",
         [](SimBroker& b, ComConfig&) {
             TradingServerSetup s = b.trading(302);
             s.login = LoginMode::Close;
             b.SetTrading(s);
         },
         -1, "Failed Login Server 1", {1, 0, 0}, "Failed Login Server!! Server[302]"},
        {"second server unreachable",
         [](SimBroker& b, ComConfig&) { b.SetAccepting(302, false); }, -1, "Failed Connect Server 1", {1, 0, 0},
         "CServerMgr::Login: Failed Connect Server!! Server[302] IP[127.0.0.1:"},
        {"all logged in", [](SimBroker&, ComConfig&) {}, 1, "", {1, 1, 1}, nullptr},
    };
    // Each case gets its own broker and manager, while cfg, the window and the log are shared with
    // the fixture and carry over from case to case.
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimBroker broker;
        for (int n : {301, 302, 303}) {
            TradingServerSetup s;
            s.number = n;
            s.keepalive_ms = 200;
            ASSERT_NE(broker.AddTradingServer(s), 0);
        }
        ASSERT_TRUE(broker.Start());
        // Must come before arrange, or the unreachable case would have its dead port overwritten.
        cfg.server_port = broker.login_port();
        c.arrange(broker, cfg);
        // Declared after the broker, so it is destroyed first, while the broker it is connected to
        // still exists.
        CServerMgr m(&cfg, &wnd, &clock);
        wnd.Attach(&m);
        // The window keeps the answers of earlier cases, so the check is for exactly one more,
        // whether the login succeeds or fails.
        const size_t before = wnd.copy_data.size();
        m.Login(kClient, 'L');
        ASSERT_EQ(wnd.copy_data.size(), before + 1);
        const auto& out = wnd.copy_data.back();
        EXPECT_EQ(out.code, c.code);
        EXPECT_EQ(Text(out), c.text);
        EXPECT_EQ(out.wparam, 101u);
        EXPECT_EQ(out.window, kClient);
        EXPECT_EQ(out.data.back(), '\0');
        // The connection to the login server is closed after every outcome, success included.
        EXPECT_EQ(m.login_socket().state(), kStateClosed);
        for (size_t i = 0; i < c.states.size(); ++i) {
            EXPECT_EQ(m.server_socket(static_cast<int>(i)).state(), c.states[i]) << "server socket " << i;
            // A receive thread runs exactly where a server is logged in; a socket left at 0 must
            // not have one.
            EXPECT_EQ(m.server_socket(static_cast<int>(i)).recv_thread_running(), c.states[i] == kStateLoggedIn);
        }
        if (c.logLine) {
            EXPECT_TRUE(log.Has(c.logLine)) << log.All();
        }
        // Puts the fixture's manager back before m is destroyed at the end of this round, so the
        // window is not left pointing at it.
        wnd.Attach(mgr.get());
    }
    // Neither the password nor the ticket ever reaches the log.
    EXPECT_EQ(log.All().find("secretpw"), std::string::npos);
    EXPECT_EQ(log.All().find("AUTH0123456789"), std::string::npos);
    EXPECT_EQ(log.All().find("TKT00001"), std::string::npos);
}

// Pins both login packets to the byte, since the servers read the fields by position.
TEST_F(LoginOutcome, LoginPacketsByteForByte)
{
    TradingServerSetup s;
    s.number = 301;
    StartBroker({s});
    const auto out = Login();
    ASSERT_EQ(out.code, 1);

    const auto login = broker.login_packets();
    ASSERT_EQ(login.size(), 1u);
    // The length field counts the body without the 88-byte head: 5 + 21 + 21 + 33 + 2 = 82. The
    // expected head adds up as 16 + 32 + 6 + 6 + 12 + 16 = 88.
    EXPECT_EQ(login[0].raw.substr(0, 88), "00082101TRN99101" + std::string(32, ' ') + "  0000" + "1NKNN " +
                                              std::string(12, ' ') + std::string(16, ' '));
    EXPECT_EQ(login[0].body, "G1  \x1C" "trader01" + std::string(12, ' ') + "\x1C" "secretpw" + std::string(12, ' ') +
                                 "\x1C" "PUBKEY" + std::string(26, ' ') + "\x1C" "L\x1C");

    const auto server = broker.server_login_packets(301);
    ASSERT_EQ(server.size(), 1u);
    EXPECT_EQ(server[0].raw.substr(0, 16), "00089101TRN99102");
    // Offsets 54 and 56 are where the login packet above has the '1' and the 'K' of "1NKNN ".
    EXPECT_EQ(server[0].raw[54], '1');
    EXPECT_EQ(server[0].raw[56], 'K');
    // The literal is split before AUTH because A is a hex digit and would otherwise be read as
    // part of the \x1C escape. The body is 5 + 21 + 21 + 9 + 33 = 89 bytes, as the length field
    // says.
    EXPECT_EQ(server[0].body, "G1  \x1C" "trader01" + std::string(12, ' ') + "\x1C" "secretpw" +
                                  std::string(12, ' ') + "\x1C" "TKT00001\x1C" "AUTH0123456789ABCDEF0123456789AB\x1C");
    EXPECT_EQ(std::string(cfg.ticket_id, 8), "TKT00001");
    EXPECT_EQ(mgr->server_count(), 1);
    EXPECT_EQ(mgr->server_socket(0).server_no.load(), 301);
}

// With 16 sockets, servers 310 to 325 are logged in and 326 is the first one left out. The login
// still counts as a success.
TEST_F(LoginOutcome, ListLongerThanTheSocketsIsClamped)
{
    std::vector<TradingServerSetup> servers;
    for (int n = 0; n < 18; ++n) {
        TradingServerSetup s;
        s.number = 310 + n;
        s.keepalive_ms = 200;
        servers.push_back(s);
    }
    StartBroker(servers);
    const auto out = Login();
    EXPECT_EQ(out.code, 1);
    EXPECT_EQ(mgr->server_count(), kMaxServers);
    EXPECT_EQ(broker.logins(325), 1);
    EXPECT_EQ(broker.logins(326), 0);
    EXPECT_TRUE(log.Has("Server List Error!! count[18] sockets[16]"));
}

// Logs in again over live connections: from the second round on, receive threads of the round
// before are still running, and they must not take the reply that the login is waiting for.
TEST_F(LoginOutcome, ALoginWhileReceiveThreadsRunKeepsItsReply)
{
    TradingServerSetup a;
    a.number = 301;
    a.keepalive_ms = 100;
    TradingServerSetup b = a;
    b.number = 302;
    StartBroker({a, b});
    for (int round = 0; round < 4; ++round) {
        const auto out = Login();
        ASSERT_EQ(out.code, 1) << "round " << round << ": " << out.data;
        EXPECT_EQ(mgr->server_socket(0).state(), kStateLoggedIn);
        EXPECT_EQ(mgr->server_socket(1).state(), kStateLoggedIn);
        // Longer than the 100 ms keep-alive, so that the receive threads have traffic to read
        // between two logins.
        wnd.Pump(150);
    }
    EXPECT_FALSE(log.Has("Invalid WorkType")) << log.All();
    EXPECT_EQ(broker.logins(301), 4);
    // The connections the new logins replaced are gone; one each is left.
    EXPECT_TRUE(SimBroker::WaitFor([&] { return broker.connections(301) == 1 && broker.connections(302) == 1; }, kWait));
    // And the receive threads read the new connections.
    const int serial = Request(301, "TRN10001", "", "mine", "ping");
    // The four logins have used up no request serials: the first request still gets 1.
    EXPECT_EQ(serial, 1);
    EXPECT_TRUE(wnd.PumpUntil([&] { return !wnd.messages.empty(); }, kWait));
}
