// The indicators of the price and volume panes and the standard family.
//
// Full/<class>: a full recalculation (Reset) of each member over 100,000 bars.
// Every iteration also times, in turn and on the same bars, what the member
// is held to, so that the ratios hold on a machine whose speed drifts:
//   floor_ms  the engine's own cost for a member with as many plots
//             (TFloorFunction: the bar cycle and the plotted values, no
//             calculation), which no member can undercut;
//   loop_ms   a plain loop over plain arrays doing the member's arithmetic at
//             every bar as its definition writes it (bench::TWork: window
//             sums, window highs and lows, deviations, directional
//             movement, stop-and-reverse steps, exponential steps), writing as
//             many values;
//   talib_ms  TA-Lib's C counterpart, where the reference build provides one;
//   x_goal    the member over floor + loop (goal: 1.5);
//   x_talib   the member over TA-Lib (goal: 3, only where TA-Lib computes the
//             same definition in the same way: talib_goal 1);
//   x_floor_talib  the floor alone over TA-Lib: above 3, the TA-Lib goal lies
//             below what an engine that writes chart series bar by bar allows.
// At the end the program prints these as a table (member, plots, the times,
// the ratios). A member is one line of the table in Register.
// Floor/<plots>: the floor alone; ns_bar_plot is its cost per bar and plot
// (goal: 10 ns), ns_bar per bar. Floor/0 is the bar cycle with nothing
// plotted: what a plot adds is the step from one to the next.
// ChartTick: one tick on the live bar through every function of a chart
// (these members, and the moving averages, candles and volume), at 1,000 and
// at 100,000 bars in turn (x_history, goal: the larger within 1.5x).
//
// KIVO_BENCH_SHORT shrinks the bar counts so CI runs stay short.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QApplication>

#include "bench/IndicatorChart.h"
#include "bench/IndicatorFloor.h"
#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#ifdef KIVO_HAVE_TALIB
#include "ta_libc.h"
#endif

#include <chrono>
#include <cstdio>
#include <string>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace kivo;

namespace {

bool Short()
{
    return qEnvironmentVariableIsSet("KIVO_BENCH_SHORT");
}

int LargeCount()
{
    return Short() ? 3000 : 100000;
}

// Minute bars: 390 a day, eight-digit times, a walk with some flat stretches.
void Fill(TQuoteValue& Store, int Count)
{
    double price = 30000;
    for (int i = 0; i < Count; ++i) {
        const int day = i / 390;
        const int minute = 9 * 60 + i % 390;
        const QString date = QStringLiteral("%1").arg(20000101 + (day / 28) * 100 + day % 28 + 1);
        const QString time = QStringLiteral("%1%2").arg(minute / 60, 2, 10, QLatin1Char('0'))
                                 .arg(minute % 60, 2, 10, QLatin1Char('0')) + QStringLiteral("0000");
        const double next = price + double((i * 7919) % 13) * 5 - 30.0;
        Store.AddOHLC(date, time, price, std::max(price, next) + 10, std::min(price, next) - 10, next,
                      1000 + (i * 31) % 5000, 0, 0);
        price = next;
    }
}

// One chart of one-minute bars.
struct Chart : bench::TBenchChart {
    explicit Chart(int Count) : TBenchChart(5, 1) { Fill(*store, Count); }
};

bench::TLoopBars LoopBars(const TQuoteValue& Store)
{
    bench::TLoopBars bars;
    for (int i = 0; i < Store.Count(); ++i) {
        bars.O.push_back(Store.Open()->GetValue(i));
        bars.H.push_back(Store.High()->GetValue(i));
        bars.L.push_back(Store.Low()->GetValue(i));
        bars.C.push_back(Store.Close()->GetValue(i));
        bars.V.push_back(Store.Totvol()->GetValue(i));
    }
    return bars;
}

// The bars as TA-Lib reads them, made once, and its outputs.
struct TaBars : bench::TLoopBars {
    std::vector<double> out1, out2, out3;
    explicit TaBars(int Count)
        : bench::TLoopBars(LoopBars(*Chart(Count).store)), out1(size_t(Count)), out2(size_t(Count)), out3(size_t(Count))
    {
    }
};

#ifdef KIVO_HAVE_TALIB
TaBars& Ta()
{
    static TaBars bars(LargeCount());
    return bars;
}

int Last(TaBars& b)
{
    return int(b.C.size()) - 1;
}

#define TA(Name, Body)                                                                                        \
    void Ta##Name(TaBars& b)                                                                                  \
    {                                                                                                         \
        int beg, cnt;                                                                                         \
        Body;                                                                                                 \
    }

TA(MACD, TA_MACD(0, Last(b), b.C.data(), 12, 26, 9, &beg, &cnt, b.out1.data(), b.out2.data(), b.out3.data()))
TA(TRIX, TA_TRIX(0, Last(b), b.C.data(), 12, &beg, &cnt, b.out1.data()))
TA(PPO, TA_PPO(0, Last(b), b.C.data(), 5, 20, TA_MAType_SMA, &beg, &cnt, b.out1.data()))
TA(EMA13, TA_EMA(0, Last(b), b.C.data(), 13, &beg, &cnt, b.out1.data()))
TA(DMI, (TA_PLUS_DI(0, Last(b), b.H.data(), b.L.data(), b.C.data(), 14, &beg, &cnt, b.out1.data()),
         TA_MINUS_DI(0, Last(b), b.H.data(), b.L.data(), b.C.data(), 14, &beg, &cnt, b.out2.data())))
TA(ADX, (TA_ADX(0, Last(b), b.H.data(), b.L.data(), b.C.data(), 14, &beg, &cnt, b.out1.data()),
         TA_PLUS_DI(0, Last(b), b.H.data(), b.L.data(), b.C.data(), 14, &beg, &cnt, b.out2.data()),
         TA_MINUS_DI(0, Last(b), b.H.data(), b.L.data(), b.C.data(), 14, &beg, &cnt, b.out3.data())))
TA(SAR, TA_SAR(0, Last(b), b.H.data(), b.L.data(), 0.02, 0.2, &beg, &cnt, b.out1.data()))
TA(RSI, TA_RSI(0, Last(b), b.C.data(), 14, &beg, &cnt, b.out1.data()))
TA(STOCH, TA_STOCH(0, Last(b), b.H.data(), b.L.data(), b.C.data(), 5, 3, TA_MAType_EMA, 3, TA_MAType_EMA, &beg,
                   &cnt, b.out1.data(), b.out2.data()))
TA(STOCHF, TA_STOCHF(0, Last(b), b.H.data(), b.L.data(), b.C.data(), 5, 3, TA_MAType_EMA, &beg, &cnt,
                     b.out1.data(), b.out2.data()))
TA(SMA4, for (int p : {5, 10, 20, 60}) TA_SMA(0, Last(b), b.C.data(), p, &beg, &cnt, b.out1.data()))
TA(EMA4, for (int p : {5, 10, 20, 60}) TA_EMA(0, Last(b), b.C.data(), p, &beg, &cnt, b.out1.data()))
TA(CCI, TA_CCI(0, Last(b), b.H.data(), b.L.data(), b.C.data(), 14, &beg, &cnt, b.out1.data()))
TA(OBV, TA_OBV(0, Last(b), b.C.data(), b.V.data(), &beg, &cnt, b.out1.data()))
TA(MFI, TA_MFI(0, Last(b), b.H.data(), b.L.data(), b.C.data(), b.V.data(), 14, &beg, &cnt, b.out1.data()))
TA(AD, TA_AD(0, Last(b), b.H.data(), b.L.data(), b.C.data(), b.V.data(), &beg, &cnt, b.out1.data()))
TA(PVO, TA_PPO(0, Last(b), b.V.data(), 5, 10, TA_MAType_EMA, &beg, &cnt, b.out1.data()))
TA(BBANDS, TA_BBANDS(0, Last(b), b.C.data(), 20, 2, 2, TA_MAType_SMA, &beg, &cnt, b.out1.data(), b.out2.data(),
                     b.out3.data()))
TA(SMA5, TA_SMA(0, Last(b), b.C.data(), 5, &beg, &cnt, b.out1.data()))
TA(SMA13, TA_SMA(0, Last(b), b.C.data(), 13, &beg, &cnt, b.out1.data()))
TA(STDDEV, TA_STDDEV(0, Last(b), b.C.data(), 11, 1, &beg, &cnt, b.out1.data()))
#endif

// One member of the table: its class, what it computes at every bar, its
// TA-Lib counterpart (nullptr for none), whether TA-Lib computes the same
// definition in the same way (running sums where the member keeps them,
// window loops where it loops), so that the TA-Lib goal applies, and how its
// floor writes (as the member writes its values; the month family where the
// member keeps it).
struct TMember {
    const char* Class;
    bench::TWork Work;
    void (*TaLib)(TaBars&);
    bool TaLibSame;
    bench::TFloorWrite Write = bench::TFloorWrite::Line;
    bool Month = false;
};

// What one member measured, summed over its runs, for the closing table.
struct TResult {
    int Plots = 0;
    double Runs = 0;
    double Member = 0, Floor = 0, Loop = 0, TaLib = 0;
};
std::map<std::string, TResult>& Results()
{
    static std::map<std::string, TResult> results;
    return results;
}

void BM_Full(benchmark::State& state, TMember Member)
{
    Chart chart(LargeCount());
    TInterFunction* func = chart.Add(QString::fromLatin1(Member.Class));
    if (!func) {
        state.SkipWithError("not registered");
        return;
    }
    const int plots = func->PlotList() ? func->PlotList()->Count() : 0;
    TInterFunction* floor = chart.AddFloor(plots, Member.Month, Member.Write);
    const bench::TLoopBars bars = LoopBars(*chart.store);
    std::vector<std::vector<double>> out;
    double member = 0, floorMs = 0, loopMs = 0, taLibMs = 0;
#ifdef KIVO_HAVE_TALIB
    if (Member.TaLib)
        Ta();  // its bars are made before the first timing
#endif
    for (auto _ : state) {
        const double ms = bench::TimeMs([&] { func->Reset(); });
        member += ms;
        floorMs += bench::TimeMs([&] { floor->Reset(); });
        loopMs += bench::TimeMs([&] {
            bench::PlainLoop(bars, Member.Work, plots, out);
            benchmark::DoNotOptimize(out.data());
        });
#ifdef KIVO_HAVE_TALIB
        if (Member.TaLib)
            taLibMs += bench::TimeMs([&] { Member.TaLib(Ta()); });
#endif
        state.SetIterationTime(ms / 1000);
    }
    const double n = double(state.iterations());
    state.counters["plots"] = plots;
    state.counters["floor_ms"] = floorMs / n;
    state.counters["loop_ms"] = loopMs / n;
    state.counters["x_goal"] = member / (floorMs + loopMs);
    if (taLibMs > 0) {
        state.counters["talib_ms"] = taLibMs / n;
        state.counters["x_talib"] = member / taLibMs;
        state.counters["x_floor_talib"] = floorMs / taLibMs;
        state.counters["talib_goal"] = Member.TaLibSame;
    }
    TResult& r = Results()[Member.Class];
    r.Plots = plots;
    r.Runs += n;
    r.Member += member;
    r.Floor += floorMs;
    r.Loop += loopMs;
    r.TaLib += taLibMs;
}

void BM_FloorOnly(benchmark::State& state)
{
    Chart chart(LargeCount());
    const int plots = int(state.range(0));
    TInterFunction* func = chart.AddFloor(plots);
    double ms = 0;
    for (auto _ : state)
        ms += bench::TimeMs([&] { func->Reset(); });
    state.SetItemsProcessed(state.iterations() * chart.store->Count());
    const double ns = ms * 1e6 / (double(state.iterations()) * chart.store->Count());
    state.counters["ns_bar"] = ns;
    if (plots > 0)
        state.counters["ns_bar_plot"] = ns / plots;
}
BENCHMARK(BM_FloorOnly)->Name("Floor")->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// A chart of every function: these members, the candles, the volume and the
// moving averages 5, 20, 60 and 120, over Count bars.
std::unique_ptr<Chart> FullChart(int Count)
{
    auto chart = std::make_unique<Chart>(Count);
    for (const TStdEntry& e : StdCatalogue())
        chart->Add(QString::fromUtf16(e.ClassName));
    for (const char* other : {"TCandleFunction", "TVolumeFunction"})
        chart->Add(QString::fromLatin1(other));
    for (int period : {5, 20, 60, 120})
        if (TInterFunction* ma = chart->Add(QStringLiteral("TMovAvgFunction"))) {
            ma->SetupItem()->AddVar(QStringLiteral("PERIOD"), TSetupValue(period));
            ma->Reset();
        }
    return chart;
}

// One tick on the live bar of Chart through every function (the K-th tick).
void Tick(Chart& Chart, int K)
{
    TQuoteValue& store = *Chart.store;
    const int last = store.Count() - 1;
    const double high = store.High()->GetValue(last), low = store.Low()->GetValue(last);
    const double close = low + double(K % 5) * (high - low) / 4;
    store.UpdateOHLC(store.Date().value(last), store.Time().value(last), store.Open()->GetValue(last), high, low,
                     close, 1500 + K % 7, 0, 0);
    for (TInterFunction* f : Chart.funcs)
        f->Execute(last);
}

// One tick through every function of a chart of 1,000 bars and of one of
// 100,000, in turn: x_history is the second over the first (goal: 1.5).
void BM_ChartTick(benchmark::State& state)
{
    static const std::unique_ptr<Chart> small = FullChart(1000), large = FullChart(LargeCount());
    double smallMs = 0, largeMs = 0;
    int k = 0;
    for (auto _ : state) {
        ++k;
        smallMs += bench::TimeMs([&] { Tick(*small, k); });
        largeMs += bench::TimeMs([&] { Tick(*large, k); });
    }
    const double n = double(state.iterations());
    state.counters["functions"] = double(large->funcs.size());
    state.counters["us_1000"] = smallMs * 1000 / n;
    state.counters["us_large"] = largeMs * 1000 / n;
    state.counters["x_history"] = largeMs / smallMs;
}
BENCHMARK(BM_ChartTick);

#ifndef KIVO_HAVE_TALIB
#define TA_PEER(Name) nullptr
#else
#define TA_PEER(Name) Ta##Name
#endif

// The table: one line a member. Work counts what the member computes at every
// bar at its default parameters (bench::TWork: Sum, Ext, Split, Typ, Dev, Dm,
// Sar, Ema).
const TMember Members[] = {
    {"TMovAvgFunction", {.Sum = 5 + 5 + 4}, TA_PEER(SMA5), false},
    {"TVolMovAvgFunction", {.Sum = 1 + 1}, nullptr, false},
    {"TCandleFunction", {}, nullptr, false, bench::TFloorWrite::Candle, true},
    {"TVolumeFunction", {}, nullptr, false, bench::TFloorWrite::Coloured},
    {"TMACDFunction", {.Ema = 3}, TA_PEER(MACD), true},
    {"TMACDOCIFunction", {.Ema = 3}, TA_PEER(MACD), true, bench::TFloorWrite::Coloured},
    {"TMACDSTOCfunction", {.Ext = 14, .Ema = 4}, TA_PEER(MACD), false},
    {"TMACDRSIfunction", {.Split = 14, .Ema = 3}, TA_PEER(MACD), false},
    {"TTRIXfunction", {.Ema = 4}, TA_PEER(TRIX), true},
    {"TPRI_OSCfunction", {.Sum = 5 + 20, .Ema = 1}, TA_PEER(PPO), false},
    {"TFomulafunction", {.Sum = 5 + 5}, nullptr, false},
    {"TERBULLFunction", {.Ema = 1}, TA_PEER(EMA13), true, bench::TFloorWrite::Coloured},
    {"TERBEARFunction", {.Ema = 1}, TA_PEER(EMA13), true, bench::TFloorWrite::Coloured},
    {"TVHFfunction", {.Sum = 14, .Ext = 14}, nullptr, false},
    {"TDMIfunction", {.Dm = 1}, TA_PEER(DMI), false},
    {"TADXfunction", {.Dm = 2}, TA_PEER(ADX), false},
    {"TParabolicfunction", {.Sar = true}, TA_PEER(SAR), false, bench::TFloorWrite::Coloured},
    {"TRSIfunction", {.Split = 14, .Ema = 1}, TA_PEER(RSI), false},
    {"TRMIfunction", {.Split = 14}, nullptr, false},
    {"TSTOC_SLWfunction", {.Ext = 5, .Ema = 2}, TA_PEER(STOCH), false},
    {"TSTOC_FSTfunction", {.Ext = 5, .Ema = 1}, TA_PEER(STOCHF), false},
    {"TSPR_Sfunction", {.Sum = 5 + 10 + 20 + 60}, TA_PEER(SMA4), false},
    {"TSPR_Jfunction", {.Ema = 4}, TA_PEER(EMA4), false},
    {"TCCIFunction", {.Sum = 14 + 14, .Ema = 1}, TA_PEER(CCI), false},
    {"TOBVfunction", {.Ema = 1}, TA_PEER(OBV), true},
    {"TNVIfunction", {.Ema = 1}, nullptr, false},
    {"TPVIfunction", {.Ema = 1}, nullptr, false},
    {"TMFIfunction", {.Typ = 14, .Ema = 1}, TA_PEER(MFI), false},
    {"TADLINEfunction", {.Ema = 1}, TA_PEER(AD), false},
    {"TVOLUMRTOFunction", {.Split = 20}, nullptr, false},
    {"TVOLUMOCIFunction", {.Ema = 2}, TA_PEER(PVO), false, bench::TFloorWrite::Coloured},
    {"TBBandfunction", {.Dev = 20}, TA_PEER(BBANDS), false},
    {"TBand_Bfunction", {.Dev = 20}, TA_PEER(BBANDS), false},
    {"TEnvelopfunction", {.Sum = 13}, TA_PEER(SMA13), false},
    {"TStdDevFunction", {.Dev = 11}, TA_PEER(STDDEV), false},
    {"TPivotfunction", {}, nullptr, false},
    {"TDeMarkfunction", {}, nullptr, false},
};

void Register()
{
#ifdef KIVO_HAVE_TALIB
    TA_Initialize();
#endif
    for (const TMember& m : Members)
        benchmark::RegisterBenchmark((std::string("Full/") + m.Class).c_str(), BM_Full, m)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

// The closing table, in Markdown: a ratio above its goal is marked with "!".
void PrintTable()
{
    if (Results().empty())
        return;
    std::printf("\n| member | plots | member ms | floor ms | loop ms | x (floor+loop) | TA-Lib ms | x TA-Lib |"
                " x floor/TA-Lib |\n|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const TMember& m : Members) {
        const auto it = Results().find(m.Class);
        if (it == Results().end())
            continue;
        const TResult& r = it->second;
        const double goal = r.Member / (r.Floor + r.Loop);
        std::printf("| %s | %d | %.2f | %.2f | %.2f | %.2f%s |", m.Class, r.Plots, r.Member / r.Runs,
                    r.Floor / r.Runs, r.Loop / r.Runs, goal, goal > 1.5 ? " !" : "");
        if (r.TaLib > 0) {
            const double x = r.Member / r.TaLib;
            std::printf(" %.2f | %.1f%s | %.1f |\n", r.TaLib / r.Runs, x,
                        m.TaLibSame ? (x > 3 ? " !" : "") : " (other)", r.Floor / r.TaLib);
        } else {
            std::printf(" | | |\n");
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Register();
    const int result = kivo::bench::RunBenchmarks(argc, argv);
    PrintTable();
    return result;
}
