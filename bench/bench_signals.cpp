// The house trading signals: every class of the catalogue's "QDX 시스템" list
// that is registered, so that classes added later are timed without edits.
// The signals run on the chart their tests use (a pane whose price function's
// signal series takes every mark).
//
// Full/<class>[/mode <m>]/<kind>: a full recalculation (Reset) over 5,000
// daily bars and over 20,000 tick bars. Every iteration also times, in turn
// and on the same bars, the engine's floor for the class, so that the ratio
// holds on a machine whose speed drifts:
//   floor_ms  a function with the class's aggregation families that
//             calculates nothing and marks nothing (the bar cycle, the state
//             holders, the families), which no signal can undercut;
//   x_floor   the signal's time over the floor's;
//   marked_floor_ms  the same floor placing the signal's own marks on the
//             same bars (the engine's cost of writing them): what the signal
//             is held to, as the trend families are;
//   us_bar    microseconds per bar: a full pass whose scans grew with the
//             chart would cost more per bar on the longer tick chart;
//   marks     the marks the pass leaves;
//   loop_ms   the class's plain loop (bench/SignalLoops.h: its arithmetic
//             over plain arrays, no engine), where it has one;
//   x_goal    the signal over marked floor + loop (goal: 1.5);
//   x_unmarked  the signal over the unmarked floor + loop, shown only.
// At the end the program prints these as a table (class, mode, kind, the
// times with the marked floor, the ratios).
// LiveTick/<kind>/<bars>: one tick on the live bar through every registered
// signal of one chart, at 1,000 and at 100,000 bars (target: the larger
// within 1.5x of the smaller), on a daily and on a tick chart.
//
// KIVO_BENCH_SHORT shrinks the bar counts so CI runs stay short.

#include "kivoct/indicators/UKivoFuncStd.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "support_signal_env.h"

#include <QApplication>

#include "bench/IndicatorFloor.h"
#include "bench/SignalFloor.h"
#include "bench/RunBenchmarks.h"
#include "bench/SignalLoops.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kivo;

namespace {

bool Short()
{
    return qEnvironmentVariableIsSet("KIVO_BENCH_SHORT");
}

// Daily bars from 1620 (a long chart needs centuries of trading days) or tick bars.
std::vector<HarnessBar> Bars(TBarKind Kind, int Count)
{
    if (Kind == TBarKind::Tick)
        return PathBars(TCalendar{.Kind = Kind, .From = QDate(2024, 1, 2)},
                        Wiggle(WalkPath(350, Count, 0.0, 17), 1.0, 30));
    std::vector<TStamp> stamps;
    for (QDate d(1620, 1, 5); int(stamps.size()) < Count; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            stamps.push_back({d.toString(QStringLiteral("yyyyMMdd")), QString()});
    return PathBars(stamps, Wiggle(WalkPath(10000, Count, 0.02, 5), 6, 45));
}

const std::vector<HarnessBar>& CachedBars(TBarKind Kind, int Count)
{
    static std::map<std::pair<TBarKind, int>, std::vector<HarnessBar>> cache;
    std::vector<HarnessBar>& bars = cache[{Kind, Count}];
    if (bars.empty())
        bars = Bars(Kind, Count);
    return bars;
}

int FullCount(TBarKind Kind)
{
    const int count = Kind == TBarKind::Tick ? 20000 : 5000;
    return Short() ? count / 10 : count;
}

// The registered classes of the "QDX 시스템" list, in catalogue order.
std::vector<TFunctionClass> Signals()
{
    std::vector<TFunctionClass> out;
    for (const TCatalogueEntry& e : CatalogueOrder)
        if (QStringView(e.Section) == u"QDX 시스템")
            if (const TFunctionClass cls = TFunctionClassRegistry::Global().FindClass(QStringView(e.ClassName)))
                out.push_back(cls);
    return out;
}

int ModeCount(TFunctionClass Class, int Period)
{
    TSetupChartItem item;
    item.SetPeriod(Period);
    Class->RegClass(&item);
    return item.ModeCount();
}

void BM_Full(benchmark::State& state, std::string Name, TFunctionClass Class, int Mode, TBarKind Kind)
{
    const std::vector<HarnessBar>& bars = CachedBars(Kind, FullCount(Kind));
    const TSignalOptions options = ForKind(Kind, {.Mode = Mode});
    TSignalEnv signal(Class, bars, options);
    const TObjectFunction& model = signal.Func();
    TFuncEnv floor([&model](QObject* Host) -> TInterFunction* { return new bench::TSignalFloor(Host, model); }, nullptr,
                   FuncOptions(options), bars, int(bars.size()));
    const bench::TSignalLoop loop = bench::SignalLoop(Class->ClassName());
    bench::TSignalLoopBars loopBars;
    if (loop) {
        TFuncEnv aggregates([](QObject* Host) -> TInterFunction* { return new bench::TAggregateRecorder(Host); },
                            nullptr, FuncOptions(options), bars, int(bars.size()));
        loopBars = bench::SignalLoopBars(aggregates.Store(), options.Period,
                                         *static_cast<bench::TAggregateRecorder*>(aggregates.Func()));
    }
    const QString own = signal.Func().SetupItem()->Strategy();
    std::vector<bench::TFloorMark> placed;
    for (const TMarkRecord& m : signal.Marks())
        if (m.Func == own)
            placed.push_back({m.Bar, m.Side == SideBuy, m.Name, m.Image, m.Text});
    TFuncEnv markedFloor(
        [&model, &placed](QObject* Host) -> TInterFunction* { return new bench::TSignalFloor(Host, model, placed); },
        nullptr, FuncOptions(options), bars, int(bars.size()));
    bench::TLoopMarks loopMarks;
    double member = 0, floorMs = 0, loopMs = 0, markedMs = 0;
    for (auto _ : state) {
        const double ms = bench::TimeMs([&] { signal.Reset(); });
        member += ms;
        floorMs += bench::TimeMs([&] { floor.Func()->Reset(); });
        markedMs += bench::TimeMs([&] { markedFloor.Func()->Reset(); });
        if (loop)
            loopMs += bench::TimeMs([&] {
                loop(loopBars, Mode, loopMarks);
                benchmark::DoNotOptimize(loopMarks.data());
            });
        state.SetIterationTime(ms / 1000);
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floorMs / n;
    state.counters["x_floor"] = member / floorMs;
    state.counters["marked_floor_ms"] = markedMs / n;
    if (loop) {
        state.counters["loop_marks"] = bench::LoopMarkCount(loopMarks);
        state.counters["loop_ms"] = loopMs / n;
        state.counters["x_goal"] = member / (markedMs + loopMs);
        state.counters["x_unmarked"] = member / (floorMs + loopMs);
    }
    bench::TSignalTable::Global().Add(Name, n, member, markedMs, loopMs, loop != nullptr);
    state.counters["us_bar"] = member * 1000 / n / double(bars.size());
    const TMarks marks = signal.Marks();
    state.counters["marks"] = double(std::count_if(marks.begin(), marks.end(), [&](const TMarkRecord& m) { return m.Func == own; }));
}

// One chart of Count bars of Kind with every registered signal on it.
struct TSignalChart {
    std::unique_ptr<TFuncEnv> Env;
    std::vector<TInterFunction*> Funcs;
};

TSignalChart& Chart(TBarKind Kind, int Count)
{
    static std::map<std::pair<TBarKind, int>, TSignalChart> charts;
    TSignalChart& chart = charts[{Kind, Count}];
    if (chart.Env)
        return chart;
    const std::vector<HarnessBar>& bars = CachedBars(Kind, Count);
    const TFuncOptions options = FuncOptions(ForKind(Kind));
    for (TFunctionClass cls : Signals()) {
        const TFuncFactory factory = HouseFactory(cls, nullptr);
        const TSetupFiller filler = ClassFiller(cls, PeriodOf(Kind));
        if (!chart.Env) {
            chart.Env = std::make_unique<TFuncEnv>(factory, filler, options, bars, int(bars.size()));
            chart.Funcs.push_back(chart.Env->Func());
        } else {
            chart.Funcs.push_back(chart.Env->Add(factory, filler, options));
        }
    }
    return chart;
}

void BM_LiveTick(benchmark::State& state, TBarKind Kind)
{
    const int count = state.range(0) > 1000 && Short() ? 3000 : int(state.range(0));
    TSignalChart& chart = Chart(Kind, count);
    if (!chart.Env) {
        state.SkipWithError("no signal registered");
        return;
    }
    TQuoteValue& store = chart.Env->Store();
    const int last = store.Count() - 1;
    const QString date = store.Date().value(last), time = store.Time().value(last);
    const double open = store.Open()->GetValue(last), high = store.High()->GetValue(last),
                 low = store.Low()->GetValue(last);
    int k = 0;
    for (auto _ : state) {
        // The close walks through the bar's range: marks come and go.
        const double close = low + double(k++ % 5) * (high - low) / 4;
        store.UpdateOHLC(date, time, open, high, low, close, 1500 + k % 7, 0, 0);
        for (TInterFunction* f : chart.Funcs)
            f->Execute(last);
    }
    state.counters["signals"] = double(chart.Funcs.size());
}

void Register()
{
    for (TFunctionClass cls : Signals())
        for (TBarKind kind : {TBarKind::Day, TBarKind::Tick}) {
            const int modes = ModeCount(cls, PeriodOf(kind));
            for (int mode = 0; mode < std::max(1, modes); ++mode) {
                std::string name = "Full/" + cls->ClassName().toStdString();
                if (modes > 1)
                    name += "/mode " + std::to_string(mode + 1);
                name += std::string("/") + KindName(kind);
                benchmark::RegisterBenchmark(name.c_str(), BM_Full, name, cls, mode, kind)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    for (TBarKind kind : {TBarKind::Day, TBarKind::Tick})
        benchmark::RegisterBenchmark((std::string("LiveTick/") + KindName(kind)).c_str(), BM_LiveTick, kind)
            ->Arg(1000)
            ->Arg(100000)
            ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Register();
    const int result = kivo::bench::RunBenchmarks(argc, argv);
    bench::TSignalTable::Global().Print();
    return result;
}
