// HXCOM's server side against the simulated broker on loopback: pushed packets
// relayed into the push ring and fanned out to 1, 10 and 1,000 subscriptions, and
// one request/reply round trip through the server manager, each beside a bare
// loopback TCP round trip of the same size.
#include "comproc/CServerMgr.h"
#include "tests/comproc/SimBroker.h"
#include "tests/comproc/SimMainWnd.h"

#include "bench/LoopbackRoundTrip.h"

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

// Shared by the pushes, the request and the floor, so a change here keeps their sizes in step.
constexpr int kBody = 200;

struct Env {
    SimBroker broker;
    SimMainWnd wnd;
    ComConfig cfg;
    std::unique_ptr<CServerMgr> mgr;

    // The order matters: the broker has to be running before its port goes into cfg, and the
    // window needs its mappings and the attached manager before Login.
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
        cfg.lang_type = std::string(1, 'K');
        wnd.keep_messages = false;
        wnd.CreateMapping(0, kPushMapSize);
        wnd.CreateMapping(1, 131072);
        mgr = std::make_unique<CServerMgr>(&cfg, &wnd);
        wnd.Attach(mgr.get());
        mgr->Login(1, 'L');
        // Nothing is pumped here, so success means that the latest copy_data record already has
        // code 1 when Login returns. The empty check comes first because back() needs an element.
        return !wnd.copy_data.empty() && wnd.copy_data.back().code == 1;
    }
    ~Env()
    {
        // The manager holds pointers to cfg and wnd and is a client of the broker, so it goes
        // first, while all three still exist.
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
    // Each subscription gets its own window number, 100 to 1099 for 1,000 of them, but the same
    // code and key, so one push concerns them all.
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
        // Taken before the burst is sent, so no early arrival is missed: with 1,000 counted so
        // far, the wait ends at 1,500.
        const uint64_t target = env.wnd.pb_count + kBurst;
        env.broker.PushBurst(301, "TRN20001", "005930", kBurst, kBody);
        if (!env.wnd.PumpUntil([&] { return env.wnd.pb_count >= target; }, 20000)) {
            state.SkipWithError("pushes did not arrive");
            return;
        }
    }
    // Items are pushed packets, not notices: an iteration counts 500 whether there is 1
    // subscription or 1,000.
    state.SetItemsProcessed(state.iterations() * kBurst);
    state.counters["notices_per_push"] = static_cast<double>(subs);
}
// Wall time includes the wait for packets to arrive, which this thread's CPU time would leave out.
BENCHMARK(BM_PushRelay)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RequestReplyThroughManager(benchmark::State& state)
{
    Env env;
    if (!env.Up()) {
        state.SkipWithError("login failed");
        return;
    }
    // Built once outside the loop; each pass wraps the same bytes in a new WirePacket.
    const std::string rq = ReplyPacket(301, "TRN10001", "005930", "bench", 0, "", std::string(kBody, 'q'));
    for (auto _ : state) {
        WirePacket p = Packet(rq);
        const uint64_t target = env.wnd.message_count + 1;
        // A refused request short-circuits the test, so the loop does not wait for a reply that
        // was never asked for.
        if (env.mgr->ForwardRq(1, p, nullptr) <= 0 ||
            !env.wnd.PumpUntil([&] { return env.wnd.message_count >= target; }, 20000)) {
            state.SkipWithError("no reply");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RequestReplyThroughManager)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor: one packet of a reply's size there and back over a bare loopback connection.
void BM_BareLoopbackRoundTrip(benchmark::State& state)
{
    // With the 200-byte body this comes to 372 bytes each way.
    kivo::bench::LoopbackRoundTrip(state, 88 + 84 + kBody);
}
BENCHMARK(BM_BareLoopbackRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
