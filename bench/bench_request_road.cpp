// The request road as a host screen walks it: a form's transaction manager and
// communication manager, the client library, the real HXCOM program and the
// simulated server. A request timed from RqPacket to OnRecvData, beside a bare
// loopback TCP round trip of the same size and the road's hand-offs with no work
// at them, in the same run; and pushes counted as they reach OnRecvData.
#include "net/UKivoComMgr.h"
#include "net/UKivoTRItem.h"
#include "net/UKivoTRMgr.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Messages.h"
#include "tests/comproc/SimBroker.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "bench/HandOffFloor.h"
#include "bench/PumpEvents.h"
#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace kivo;
using namespace kivo::sim;

namespace {

constexpr int kBody = 200;
constexpr int kWaitMs = 30000;

using kivo::bench::Pump;

QByteArray Definitions(const char* header, const char* in, const char* out)
{
    return QByteArray("BEGIN_MAP, ") + header + "\r\nEND_HEADER\r\nBEGIN_IN\r\n" + in + "\r\nEND_IN\r\nBEGIN_OUT\r\n" +
           out + "\r\nEND_OUT\r\nEND_MAP\r\n";
}

struct Road {
    QTemporaryDir runtime;
    QTemporaryDir install;
    SimBroker broker;
    QProcess process;
    std::unique_ptr<TForm> form;
    TKivoComMgr* com = nullptr;
    TKivoTRMgr* tr = nullptr;
    int loginState = 0;
    uint64_t replies = 0;
    int lastState = 0;
    uint64_t pushes = 0;     // pushes that reached OnRecvData
    uint64_t inTurn = 0;     // of them, each a later broker number than the one before
    uint64_t repeated = 0;   // a number already shown
    uint64_t reordered = 0;  // a number below the last one shown
    long lastNumber = 0;

    bool Up()
    {
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()).constData(), 1);
        TradingServerSetup s;
        s.number = 301;
        s.keepalive_ms = 500;
        if (broker.AddTradingServer(s) == 0 || !broker.Start())
            return false;
        // HXCOM in its own installation folder; the client library finds its window.
        const QString bin = QCoreApplication::applicationDirPath();
        const QString exe = QDir(install.path()).filePath(QStringLiteral("HXCOM"));
        if (!QFile::copy(QDir(bin).filePath(QStringLiteral("HXCOM")), exe) ||
            !Write(QStringLiteral("HXSERVER.INF"),
                   "[MAIN]\r\nCOM_PROGRAM=HXCOM\r\n[SERVER]\r\nSERVER_IP=127.0.0.1\r\nSERVER_PORT=" +
                       QByteArray::number(broker.login_port()) + "\r\nMAIN_THREAD=4\r\nWAIT_TIME=5\r\nLANG_TYPE=K\r\n") ||
            !Write(QStringLiteral("BENCH.RQ"),
                   Definitions("ECHO.Q\r\nBEGIN_HEADER\r\nSERVER, 301\r\nTRID, TRQ00009",
                               "CODE, Char, STR, 200, 0, 0, , ", "ECHO, Char, STR, 200, 0, 0, , ")) ||
            !Write(QStringLiteral("BENCH.SB"),
                   Definitions("TICK.S\r\nBEGIN_HEADER\r\nSERVER, 301\r\nTRID, TRS00001",
                               "CODE, Char, STR, 6, 0, 0, , ", "TICK, Char, STR, 200, 0, 0, , ")))
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), bin);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(install.path());
        process.start(exe, {});
        if (!process.waitForStarted(kWaitMs))
            return false;

        // The host screen.
        form = std::make_unique<TForm>();
        com = new TKivoComMgr(form.get());
        com->Initialize();
        tr = new TKivoTRMgr(form.get());
        tr->SetTRPath(install.path());
        tr->SetComMgr(com);
        com->OnRecvStatus = [this](int server, int state, const QString&) {
            if (server == 101 && loginState == 0)
                loginState = state;
        };
        tr->OnRecvData = [this](QObject*, TTRItem* item, const QString&, int svc, int, int state, const QString&) {
            if (svc == 5) {
                ++pushes;
                // The broker's running number opens the body.
                const long number = item->OutFieldList->Count() > 0
                                        ? std::strtol(item->OutFieldList->Items(0)->AsString().toLatin1().constData(),
                                                      nullptr, 10)
                                        : 0;
                if (number == lastNumber)
                    ++repeated;
                else if (number < lastNumber)
                    ++reordered;
                else {
                    ++inTurn;
                    lastNumber = number;
                }
            } else {
                ++replies;
                lastState = state;
            }
        };
        // HXCOM shows its window a moment after it started. Start only connects:
        // whatever settings lie beside this program name no installation to start.
        if (!Pump([&] {
                return FindWindow(QStringLiteral("QZCOM"), QStringLiteral("HXCOM")) != 0 ||
                       process.state() == QProcess::NotRunning;
            }) ||
            process.state() == QProcess::NotRunning || !com->Start())
            return false;
        if (com->Login(QStringLiteral("0001"), QStringLiteral("bench"), QStringLiteral("bench"), QString(),
                       QStringLiteral("1")) != 0)
            return false;
        return Pump([&] { return loginState != 0; }) && loginState == 1 && tr->ADDRQ(QStringLiteral("BENCH.ECHO.Q")) &&
               tr->ADDSB(QStringLiteral("BENCH.TICK.S"));
    }

    bool Write(const QString& name, const QByteArray& bytes)
    {
        QFile f(QDir(install.path()).filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    ~Road()
    {
        if (com) {
            com->Close();
            com->ServerClose();
        }
        form.reset();
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(10000);
        broker.Stop();
        ::unsetenv("XDG_RUNTIME_DIR");
    }
};

void BM_RoadRequestRoundTrip(benchmark::State& state)
{
    Road road;
    if (!road.Up()) {
        state.SkipWithError("the request road did not come up");
        return;
    }
    const QStringList values{QString(kBody, QLatin1Char('q'))};
    uint64_t sent = 0;
    for (auto _ : state) {
        // The server's record of what it received is for tests: kept short, it
        // stops growing once its room is there.
        if (++sent % 1024 == 0)
            road.broker.ClearReceived(301);
        const uint64_t target = road.replies + 1;
        if (!road.tr->RqPacket(QStringLiteral("TRQ00009"), values, 0) ||
            !Pump([&] { return road.replies >= target; }) || road.lastState != 0) {
            state.SkipWithError("no reply");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoadRequestRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A sustained stream of pushes of one subscription at a steady rate
// (state.range(0) a second), checked as they reach OnRecvData: lost counts the
// broker's pushes the screen never got (and lost_reported what the communication
// manager counted of them), repeated and reordered the records that came twice or
// out of turn. The whole stream is one iteration.
void BM_RoadSustainedPushes(benchmark::State& state)
{
    const int rate = static_cast<int>(state.range(0));
    const uint64_t total = std::getenv("KIVO_BENCH_SHORT") ? static_cast<uint64_t>(rate) : 50ull * rate;
    Road road;
    if (!road.Up()) {
        state.SkipWithError("the request road did not come up");
        return;
    }
    if (!road.tr->SbPacket(QStringLiteral("TRS00001"), QStringLiteral("005930")) ||
        !SimBroker::WaitFor([&] { return road.broker.subscriptions(301).size() == 1; }, kWaitMs)) {
        state.SkipWithError("subscription did not reach the server");
        return;
    }
    for (auto _ : state) {
        TradingServerSetup s = road.broker.trading(301);
        s.push_rate = rate;
        s.push_body = kBody;
        s.push_limit = total;
        road.broker.SetTrading(s);
        // Until the broker has sent them all and the screen has heard of each.
        QDeadlineTimer quiet(500);
        uint64_t seen = 0;
        Pump([&] {
            const uint64_t now = road.pushes + static_cast<uint64_t>(road.com->LostPushes());
            if (now != seen) {
                seen = now;
                quiet.setRemainingTime(500);
            }
            return road.broker.pushes_generated(301) >= total && (now >= total || quiet.hasExpired());
        }, static_cast<int>(total / static_cast<uint64_t>(rate)) * 1000 + 60000);
    }
    const uint64_t sent = road.broker.pushes_generated(301);
    state.SetItemsProcessed(static_cast<int64_t>(road.inTurn));
    state.counters["sent"] = static_cast<double>(sent);
    state.counters["lost"] = static_cast<double>(sent - std::min(sent, road.inTurn));
    state.counters["lost_reported"] = road.com->LostPushes();
    state.counters["repeated"] = static_cast<double>(road.repeated);
    state.counters["reordered"] = static_cast<double>(road.reordered);
    road.tr->SbcPacket(QStringLiteral("TRS00001"), QStringLiteral("005930"));
}
BENCHMARK(BM_RoadSustainedPushes)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // The floors, in the same run: a reply-sized packet over bare loopback TCP,
    // and the road's hand-offs with nothing done at them.
    kivo::bench::RegisterRoadFloors(88 + 84 + kBody);
    return kivo::bench::RunBenchmarks(argc, argv);
}
