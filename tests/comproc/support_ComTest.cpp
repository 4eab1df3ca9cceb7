#include "tests/comproc/support_ComTest.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace hxcom;
using namespace kivo::sim;

namespace comtest {

// Service type '4' is built by the broker's own reply builder with a zero code and an empty
// message; other types are a header plus the body. The length given to the header counts the body
// alone.
std::string ClientPacket(int server, const std::string& trid, const std::string& subject, char svc,
                         const std::string& clientUse, const std::string& body, char next)
{
    if (svc == '4')
        return ReplyPacket(server, trid, subject, clientUse, 0, "", body, next);
    return Head(static_cast<int>(body.size()), server, trid, subject, svc, next, clientUse) + body;
}

DeadPort::DeadPort()
{
    // Kept open for the object's lifetime, so that the port stays taken and no other program can
    // start listening on it.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The address was zeroed, so port 0 lets the system pick a free one and getsockname reads it
    // back. If a step fails, port() stays 0.
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port_ = ntohs(addr.sin_port);
}

DeadPort::~DeadPort()
{
    if (fd_ >= 0)
        ::close(fd_);
}

WirePacket Parsed(const std::string& bytes)
{
    WirePacket p;
    PacketInit(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), p);
    return p;
}

ComFixture::ComFixture()
{
    cfg.wait_time = 2;
    cfg.server_ip = "127.0.0.1";
    cfg.lang_type = "KOR";
    SetField(cfg.group_id, 4, "G1");
    SetField(cfg.user_id, 32, "trader01");
    SetField(cfg.password, 20, "secretpw");
    SetField(cfg.public_key, 32, "PUBKEY");
    wnd.CreateMapping(0, kPushMapSize);
    wnd.CreateMapping(kClient, 131072);
    wnd.CreateMapping(kClient2, 131072);
    // The manager is given pointers to the fixture's own members, so they must outlive it. The
    // mappings above exist before it does, and the window can be attached only once there is a
    // manager.
    mgr = std::make_unique<CServerMgr>(&cfg, &wnd, &clock);
    wnd.Attach(mgr.get());
}

ComFixture::~ComFixture()
{
    if (HasFailure()) {
        const auto lines = log.lines();
        // Prints at most the last 40 lines: of 100 it starts at index 60, of 30 at 0.
        for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
            std::printf("log: %s", lines[i].c_str());
        std::printf("pauses: %zu\n", clock.pauses().size());
    }
    // The manager goes first, so it does not see its connections drop when the broker stops.
    mgr.reset();
    broker.Stop();
}

void ComFixture::StartBroker(const std::vector<TradingServerSetup>& servers)
{
    for (const TradingServerSetup& s : servers)
        ASSERT_NE(broker.AddTradingServer(s), 0);
    // The trading servers are added before the start, and the login port is read only after it. A
    // failed ASSERT leaves just this function, so the calling test carries on.
    ASSERT_TRUE(broker.Start());
    cfg.server_port = broker.login_port();
}

SimMainWnd::CopyData ComFixture::Login()
{
    // Counts outcomes instead of reading the last one, so that none, or more than one, fails the
    // test. No events are pumped: the outcome must be there when Login returns.
    const size_t before = wnd.copy_data.size();
    mgr->Login(kClient, 'L');
    if (wnd.copy_data.size() != before + 1) {
        ADD_FAILURE() << "login reported " << wnd.copy_data.size() - before << " outcomes";
        return {};
    }
    return wnd.copy_data.back();
}

int ComFixture::Request(int server, const std::string& trid, const std::string& subject, const std::string& clientUse,
                        const std::string& body, ComWnd client)
{
    WirePacket p = Parsed(ClientPacket(server, trid, subject, '4', clientUse, body));
    int answered = 0;
    const int serial = mgr->ForwardRq(client, p, [&](int s) { answered = s; });
    // The callback must have run by the time ForwardRq returns, and with the same serial;
    // otherwise answered would still be 0.
    EXPECT_EQ(answered, serial);
    return serial;
}

int ComFixture::Subscribe(ComWnd client, int server, const std::string& trid, const std::string& subject)
{
    // Kept in a named string because the manager receives both the parsed packet and the raw
    // bytes, which must stay valid through the call.
    const std::string bytes = ClientPacket(server, trid, subject, '5', "", "");
    WirePacket p = Parsed(bytes);
    return mgr->Subscribe(client, p, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                          nullptr);
}

int ComFixture::Cancel(ComWnd client, int server, const std::string& trid, const std::string& subject)
{
    WirePacket p = Parsed(ClientPacket(server, trid, subject, '5', "", ""));
    return mgr->CancelSb(client, p, nullptr);
}

bool ComFixture::WaitStatus(int server, int status, int ms)
{
    return wnd.PumpUntil(
        [&] {
            // Searches every status recorded so far, so one that arrived before the call ends the
            // wait at once.
            for (const auto& s : wnd.statuses)
                if (s.server == server && s.status == status)
                    return true;
            return false;
        },
        ms);
}

std::vector<Received> ComFixture::SbPackets(int number) const
{
    std::vector<Received> out;
    for (const Received& r : broker.received(number))
        if (r.svc_type != '4')
            out.push_back(r);
    return out;
}

}  // namespace comtest
