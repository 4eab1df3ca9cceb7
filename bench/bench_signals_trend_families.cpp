// How the term-return, honey-bee, rainbow and five-bar signals grow with the
// chart, on the chart of the signal tests (their full pass beside the
// engine's floor is in bench_signals). Daily bars of a random walk with a
// swing of six per cent.
//
// Growth/<class>/<mode>: full recalculations (Reset) over 5,000 and 20,000
//   daily bars in turn; x_per_bar = the cost of a bar at 20,000 over its cost
//   at 5,000 (1 when the scans back through history do not grow with it).
// Tick/<class>/<mode>: one tick of the live bar on charts of 1,000 and
//   100,000 daily bars in turn; x_large = the large chart's tick over the
//   small one's (target: at most 1.5).
//
// KIVO_BENCH_SHORT shrinks the bar counts so CI runs stay short.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "support_signal_env.h"

#include <QApplication>
#include <QDate>

#include "bench/IndicatorFloor.h"
#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

using namespace kivo;

namespace {

bool Short()
{
    return qEnvironmentVariableIsSet("KIVO_BENCH_SHORT");
}

// The bar counts of the figures, shrunk in the short mode.
int Bars(int Count)
{
    return Short() ? std::max(600, Count / 20) : Count;
}

// Trading days from 1620 on (a long chart needs centuries of them).
const std::vector<HarnessBar>& Days(int Count)
{
    static std::map<int, std::vector<HarnessBar>> made;
    std::vector<HarnessBar>& bars = made[Count];
    if (bars.empty())
        bars = PathBars(TCalendar{.From = QDate(1620, 1, 5)}, Wiggle(WalkPath(50000, Count, 0.0, 77), 6, 43));
    return bars;
}

// One chart per class, mode and bar count, built once.
TSignalEnv& Chart(const QString& ClassName, int Mode, int Count)
{
    static std::map<std::tuple<QString, int, int>, std::unique_ptr<TSignalEnv>> made;
    std::unique_ptr<TSignalEnv>& env = made[{ClassName, Mode, Count}];
    if (!env)
        env = std::make_unique<TSignalEnv>(SignalClass(ClassName), Days(Count), TSignalOptions{.Mode = Mode});
    return *env;
}

void BM_Growth(benchmark::State& state, QString ClassName, int Mode)
{
    const int small = Bars(5000), large = Bars(20000);
    TSignalEnv& a = Chart(ClassName, Mode, small);
    TSignalEnv& b = Chart(ClassName, Mode, large);
    double smallMs = 0, largeMs = 0;
    for (auto _ : state) {
        smallMs += bench::TimeMs([&] { a.Reset(); });
        const double ms = bench::TimeMs([&] { b.Reset(); });
        largeMs += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["small_ms"] = smallMs / double(state.iterations());
    state.counters["x_per_bar"] = (largeMs / large) / (smallMs / small);
}

// Ticks of the live bar: the close walks through the bar's range, so marks come and go.
double Ticks(TSignalEnv& Env, int Count, int& k)
{
    TQuoteValue& store = Env.Env().Store();
    const int last = store.Count() - 1;
    const QString date = store.Date().value(last);
    const double open = store.Open()->GetValue(last), high = store.High()->GetValue(last),
                 low = store.Low()->GetValue(last);
    return bench::TimeMs([&] {
        for (int t = 0; t < Count; ++t, ++k) {
            const double close = low + double(k % 5) * (high - low) / 4;
            store.UpdateOHLC(date, QString(), open, high, low, close, 1500 + k % 7, 0, 0);
            Env.Func().Execute(last);
        }
    });
}

void BM_Tick(benchmark::State& state, QString ClassName, int Mode)
{
    TSignalEnv& small = Chart(ClassName, Mode, 1000);
    TSignalEnv& large = Chart(ClassName, Mode, Bars(100000));
    constexpr int ticks = 20;
    int k = 0;
    double smallMs = 0, largeMs = 0;
    for (auto _ : state) {
        smallMs += Ticks(small, ticks, k);
        const double ms = Ticks(large, ticks, k);
        largeMs += ms;
        state.SetIterationTime(ms / 1000 / ticks);
    }
    state.counters["us_small"] = smallMs * 1000 / ticks / double(state.iterations());
    state.counters["x_large"] = largeMs / smallMs;
}

void Register()
{
    struct Entry {
        const char* ClassName;
        int Mode;
        bool Scans;  // reads back through history: also over 20,000 bars
    };
    const Entry entries[] = {
        {"TTermRateTSignal", 0, false},   {"TTermRateTSignal", 1, false}, {"TTermRateTSignal", 2, false},
        {"THoneyBeeStabSignal", 0, true}, {"THoneyBeeAttSignal", 0, true}, {"TRainBowSignal", 0, true},
        {"TRainBowSignal", 1, true},      {"TRainBowSignal2", 2, true},   {"TFiveForceSignal", 0, false},
        {"TFiveForceSignal", 1, false},   {"TFiveUpLowSignal", 0, false},
    };
    for (const Entry& e : entries) {
        const QString name = QString::fromLatin1(e.ClassName);
        const std::string tag = std::string(e.ClassName) + "/" + std::to_string(e.Mode);
        if (e.Scans)
            benchmark::RegisterBenchmark(("Growth/" + tag).c_str(), BM_Growth, name, e.Mode)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Tick/" + tag).c_str(), BM_Tick, name, e.Mode)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Register();
    return kivo::bench::RunBenchmarks(argc, argv);
}
