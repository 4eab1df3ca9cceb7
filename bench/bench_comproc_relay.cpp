// HXCOM's server side against the simulated broker on loopback: pushed packets
// relayed into the push ring and fanned out to 1, 10 and 1,000 subscriptions, and
// one request/reply round trip through the server manager, each beside a bare
// loopback TCP round trip of the same size.
#include "comproc/CServerMgr.h"
#include "tests/comproc/SimBroker.h"
#include "tests/comproc/SimMainWnd.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace hxcom;
using namespace kivo::sim;

namespace {

constexpr int kBody = 200;

struct Env {
    SimBroker broker;
    SimMainWnd wnd;
    ComConfig cfg;
    std::unique_ptr<CServerMgr> mgr;

    bool Up()
    {
        TradingServerSetup s;
        s.number = 301;
        s.keepalive_ms = 500;
        if (broker.AddTradingServer(s) == 0 || !broker.Start())
            return false;
        cfg.wait_time = 5;
        cfg.server_ip = "127.0.0.1";
        cfg.server_port = broker.login_port();
        cfg.lang_type = "K";
        wnd.keep_messages = false;
        wnd.CreateMapping(0, static_cast<size_t>(kPbSlotCount) * kPbSlotSize);
        wnd.CreateMapping(1, 131072);
        mgr = std::make_unique<CServerMgr>(&cfg, &wnd);
        wnd.Attach(mgr.get());
        mgr->Login(1, 'L');
        return !wnd.copy_data.empty() && wnd.copy_data.back().code == 1;
    }
    ~Env()
    {
        mgr.reset();
        broker.Stop();
    }
};

WirePacket Packet(const std::string& bytes)
{
    WirePacket p;
    PacketInit(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), p);
    return p;
}

void BM_PushRelay(benchmark::State& state)
{
    Env env;
    if (!env.Up()) {
        state.SkipWithError("login failed");
        return;
    }
    const int subs = static_cast<int>(state.range(0));
    const std::string sb = Head(0, 301, "TRN20001", "005930", '5', 'N');
    for (int i = 0; i < subs; ++i) {
        WirePacket p = Packet(sb);
        if (env.mgr->Subscribe(static_cast<ComWnd>(100 + i), p, reinterpret_cast<const uint8_t*>(sb.data()),
                               static_cast<int>(sb.size()), nullptr) <= 0) {
            state.SkipWithError("subscribe failed");
            return;
        }
    }
    constexpr int kBurst = 500;
    for (auto _ : state) {
        const uint64_t target = env.wnd.pb_count + kBurst;
        env.broker.PushBurst(301, "TRN20001", "005930", kBurst, kBody);
        if (!env.wnd.PumpUntil([&] { return env.wnd.pb_count >= target; }, 20000)) {
            state.SkipWithError("pushes did not arrive");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
    state.counters["notices_per_push"] = static_cast<double>(subs);
}
BENCHMARK(BM_PushRelay)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RequestReplyThroughManager(benchmark::State& state)
{
    Env env;
    if (!env.Up()) {
        state.SkipWithError("login failed");
        return;
    }
    const std::string rq = ReplyPacket(301, "TRN10001", "005930", "bench", 0, "", std::string(kBody, 'q'));
    for (auto _ : state) {
        WirePacket p = Packet(rq);
        const uint64_t target = env.wnd.message_count + 1;
        if (env.mgr->ForwardRq(1, p, nullptr) <= 0 ||
            !env.wnd.PumpUntil([&] { return env.wnd.message_count >= target; }, 20000)) {
            state.SkipWithError("no reply");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RequestReplyThroughManager)->Unit(benchmark::kMicrosecond)->UseRealTime();

bool ReadAll(int fd, char* p, size_t n)
{
    while (n > 0) {
        const ssize_t r = ::recv(fd, p, n, 0);
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// The floor: one packet of a reply's size there and back over a bare loopback connection.
void BM_BareLoopbackRoundTrip(benchmark::State& state)
{
    const size_t size = 88 + 84 + kBody;
    const int lfd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(lfd, 1) != 0 ||
        ::getsockname(lfd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(lfd);
        state.SkipWithError("no listener");
        return;
    }
    const int cfd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(cfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(cfd);
        ::close(lfd);
        state.SkipWithError("no connection");
        return;
    }
    const int sfd = ::accept(lfd, nullptr, nullptr);
    std::thread echo([sfd] {
        std::vector<char> buf(size);
        while (ReadAll(sfd, buf.data(), size) && WriteAll(sfd, buf.data(), size)) {
        }
    });
    std::vector<char> out(size, 'x'), in(size);
    for (auto _ : state) {
        if (!WriteAll(cfd, out.data(), size) || !ReadAll(cfd, in.data(), size)) {
            state.SkipWithError("echo failed");
            break;
        }
    }
    ::shutdown(cfd, SHUT_RDWR);
    echo.join();
    ::close(cfd);
    ::close(sfd);
    ::close(lfd);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareLoopbackRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
