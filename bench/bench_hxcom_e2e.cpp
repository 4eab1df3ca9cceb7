// The real HXCOM program end to end: a request from a client window through HXCOM
// to the simulated server and back, beside a bare loopback TCP round trip of the
// same size and the same road's hand-offs with no work at them, in the same run;
// and pushes delivered through "SDMAP_PB" to one and to ten client windows,
// counted for loss and order.
#include "comproc/CQZCOMWnd.h"
#include "platform/win32/FileMapping.h"
#include "platform/win32/Messages.h"
#include "tests/comproc/SimBroker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "bench/HandOffFloor.h"
#include "bench/PumpEvents.h"
#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace kivo::sim;

namespace {

constexpr int kBody = 200;
constexpr int kWaitMs = 30000;

using kivo::bench::Pump;

// What a client made of the pushes it was told of: each record is read as the
// client library reads it (still the notified push after the copy) and checked by its content (its TR code, and the broker's running
// number at the start of its body).
struct PushTally {
    uint64_t got = 0;        // taken: the next of the broker's numbers
    uint64_t stale = 0;      // the push memory held another push (told too late)
    uint64_t repeated = 0;   // a number already taken
    uint64_t reordered = 0;  // a number below the last one taken
    uint64_t foreign = 0;    // another TR code's record
    long last = 0;
};

struct BenchClient {
    std::unique_ptr<kivo::MessageWindow> window;
    kivo::FileMapping reply;
    kivo::FileMapping push;
    uint64_t replies = 0;
    uintptr_t lastSerial = 0;
    uint64_t notices = 0;
    PushTally tally;
    intptr_t loginCode = 0;

    BenchClient()
    {
        window = std::make_unique<kivo::MessageWindow>(
            QStringLiteral("TKivoComMgr"), QString(),
            [this](kivo::MessageWindow&, kivo::UINT msg, kivo::WPARAM w, kivo::LPARAM l) -> kivo::LRESULT {
                if (msg == kivo::WM_COPYDATA && w == 101) {
                    loginCode = static_cast<intptr_t>(reinterpret_cast<const kivo::COPYDATASTRUCT*>(l)->dwData);
                } else if (msg == hxcom::WM_RP_DATA) {
                    ++replies;
                    lastSerial = w;
                } else if (msg == hxcom::WM_PB_DATA) {
                    ++notices;
                    Take(static_cast<uint32_t>((w >> 16) & 0xFFFF), l);
                }
                return 0;
            },
            kivo::MessageWindow::Hidden);
    }

    void Take(uint32_t counter, intptr_t length)
    {
        char copy[hxcom::kPbMaxLength];
        if (length < 88 || length > hxcom::kPbMaxLength ||
            hxcom::ReadPushRecord(static_cast<const uint8_t*>(push.data()), push.size(), counter,
                                  static_cast<int>(length), 0, reinterpret_cast<uint8_t*>(copy),
                                  nullptr) != hxcom::PushRead::Ok) {
            ++tally.stale;
            return;
        }
        if (std::memcmp(copy + 8, "TRN20001", 8) != 0) {
            ++tally.foreign;
            return;
        }
        const long number = std::strtol(copy + 88, nullptr, 10);
        if (number == tally.last)
            ++tally.repeated;
        else if (number < tally.last)
            ++tally.reordered;
        else {
            ++tally.got;
            tally.last = number;
        }
    }
};

struct Env {
    QTemporaryDir runtime;
    QTemporaryDir install;
    SimBroker broker;
    QProcess process;
    kivo::HWND com = 0;
    std::vector<std::unique_ptr<BenchClient>> clients;

    bool Up(int clientCount)
    {
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()).constData(), 1);
        TradingServerSetup s;
        s.number = 301;
        s.keepalive_ms = 500;
        if (broker.AddTradingServer(s) == 0 || !broker.Start())
            return false;
        const QString bin = QCoreApplication::applicationDirPath();
        const QString exe = QDir(install.path()).filePath(QStringLiteral("HXCOM"));
        if (!QFile::copy(QDir(bin).filePath(QStringLiteral("HXCOM")), exe))
            return false;
        QFile inf(QDir(install.path()).filePath(QStringLiteral("HXSERVER.INF")));
        if (!inf.open(QIODevice::WriteOnly))
            return false;
        inf.write("[MAIN]\nCOM_PROGRAM=HXCOM\n[SERVER]\nSERVER_IP=127.0.0.1\nSERVER_PORT=" +
                  QByteArray::number(broker.login_port()) + "\nMAIN_THREAD=4\nWAIT_TIME=5\nLANG_TYPE=K\n");
        inf.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), bin);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(install.path());
        process.start(exe, {});
        if (!process.waitForStarted(kWaitMs))
            return false;
        if (!Pump([&] {
                com = kivo::FindWindow(QStringLiteral("QZCOM"), QStringLiteral("HXCOM"));
                return com != 0 || process.state() == QProcess::NotRunning;
            }) || com == 0)
            return false;
        for (int i = 0; i < clientCount; ++i) {
            auto c = std::make_unique<BenchClient>();
            kivo::SendMessage(com, hxcom::WM_CLIENT_SHMEM, kivo::WPARAM(c->window->handle()), hxcom::kShMemCreate);
            if (!c->reply.open(QStringLiteral("SDMAP%1").arg(c->window->handle()), hxcom::kReplyMapSize) ||
                !c->push.open(QStringLiteral("SDMAP_PB"), hxcom::kPushMapSize))
                return false;
            clients.push_back(std::move(c));
        }
        // Log in through the first client and wait until its outcome has come.
        std::string login(89, '\0');
        std::memcpy(&login[0], "0001", 4);
        std::memcpy(&login[4], "bench", 5);
        login[88] = '1';
        Copy(*clients[0], hxcom::CD_LOGIN, login);
        return Pump([&] { return clients[0]->loginCode != 0; }) && clients[0]->loginCode == 1;
    }

    kivo::LRESULT Copy(BenchClient& c, int code, const std::string& data)
    {
        kivo::COPYDATASTRUCT cds{static_cast<kivo::ULONG_PTR>(code), static_cast<kivo::DWORD>(data.size()), data.data()};
        return kivo::SendMessage(com, kivo::WM_COPYDATA, kivo::WPARAM(c.window->handle()),
                                 reinterpret_cast<kivo::LPARAM>(&cds));
    }

    ~Env()
    {
        clients.clear();
        if (com)
            kivo::SendMessage(com, hxcom::WM_COMMAND, hxcom::IDM_LOGOUT, 0);
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(10000);
        broker.Stop();
        ::unsetenv("XDG_RUNTIME_DIR");
    }
};

void BM_HxcomRequestRoundTrip(benchmark::State& state)
{
    Env env;
    if (!env.Up(1)) {
        state.SkipWithError("HXCOM did not come up");
        return;
    }
    BenchClient& c = *env.clients[0];
    const std::string rq = ReplyPacket(301, "TRN10001", "005930", "bench", 0, "", std::string(kBody, 'q'));
    double answerUs = 0;
    uint64_t sent = 0;
    for (auto _ : state) {
        // The server's record of what it received is for tests: kept short, it
        // stops growing once its room is there.
        if (++sent % 1024 == 0)
            env.broker.ClearReceived(301);
        const uint64_t target = c.replies + 1;
        const auto t0 = std::chrono::steady_clock::now();
        const kivo::LRESULT serial = env.Copy(c, hxcom::CD_SEND_RQ, rq);
        answerUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        if (serial <= 0 || !Pump([&] { return c.replies >= target; }) || c.lastSerial != static_cast<uintptr_t>(serial)) {
            state.SkipWithError("no reply");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
    // Of each round trip: the time until HXCOM answered the serial.
    state.counters["answer_us"] = answerUs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HxcomRequestRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A sustained stream of pushes at a steady rate (state.range(1) a second) to every
// subscribed client, each record checked: lost counts the broker's pushes a client
// never took, repeated and reordered the records that came twice or out of turn.
// The whole stream is one iteration.
void BM_HxcomSustainedPushes(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int rate = static_cast<int>(state.range(1));
    const uint64_t total = std::getenv("KIVO_BENCH_SHORT") ? static_cast<uint64_t>(rate) : 50ull * rate;
    Env env;
    if (!env.Up(count)) {
        state.SkipWithError("HXCOM did not come up");
        return;
    }
    const std::string sb = Head(0, 301, "TRN20001", "005930", '5', 'N');
    for (auto& c : env.clients)
        if (env.Copy(*c, hxcom::CD_SEND_SB, sb) <= 0) {
            state.SkipWithError("subscribe failed");
            return;
        }
    if (!SimBroker::WaitFor([&] { return env.broker.subscriptions(301).size() == 1; }, kWaitMs)) {
        state.SkipWithError("subscription did not reach the server");
        return;
    }
    for (auto _ : state) {
        TradingServerSetup s = env.broker.trading(301);
        s.push_rate = rate;
        s.push_body = kBody;
        s.push_limit = total;
        env.broker.SetTrading(s);
        // Until the broker has sent them all and nothing has come for a while.
        uint64_t seen = 0;
        QDeadlineTimer quiet(500);
        Pump([&] {
            uint64_t now = 0;
            for (auto& c : env.clients)
                now += c->notices;
            if (now != seen) {
                seen = now;
                quiet.setRemainingTime(500);
            }
            return env.broker.pushes_generated(301) >= total && quiet.hasExpired();
        }, static_cast<int>(total / static_cast<uint64_t>(rate)) * 1000 + 60000);
    }
    PushTally sum;
    for (auto& c : env.clients) {
        sum.got += c->tally.got;
        sum.stale += c->tally.stale;
        sum.repeated += c->tally.repeated;
        sum.reordered += c->tally.reordered;
        sum.foreign += c->tally.foreign;
    }
    const uint64_t sent = env.broker.pushes_generated(301) * static_cast<uint64_t>(count);
    state.SetItemsProcessed(static_cast<int64_t>(sum.got));
    state.counters["clients"] = count;
    state.counters["sent"] = static_cast<double>(sent);
    state.counters["lost"] = static_cast<double>(sent - std::min(sent, sum.got));
    state.counters["stale"] = static_cast<double>(sum.stale);
    state.counters["repeated"] = static_cast<double>(sum.repeated);
    state.counters["reordered"] = static_cast<double>(sum.reordered);
    state.counters["foreign"] = static_cast<double>(sum.foreign);
    state.counters["deliveries_per_s"] = benchmark::Counter(static_cast<double>(sum.got), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HxcomSustainedPushes)
    ->Args({1, 20000})
    ->Args({10, 2000})
    ->Args({10, 20000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication app(argc, argv);
    // The floors, in the same run: a reply-sized packet over bare loopback TCP,
    // and the road's hand-offs with nothing done at them.
    kivo::bench::RegisterRoadFloors(88 + 84 + kBody);
    return kivo::bench::RunBenchmarks(argc, argv);
}
