// The road an indicator's values take to the screen, measured in one run:
//
//   BM_IndicatorRecalc/800      a test indicator recalculating three line
//   BM_IndicatorRecalc/10000    plots and a candle plot through the script
//                               object over all bars (Clear, then every bar
//                               in turn); target: the larger within 15x of
//                               the smaller (the bars grow 12.5x)
//   BM_PlotListFindYMinMax      the plot list's value range for 5 plots over
//                               2,000 visible bars of 10,000
//   BM_PlainMinMaxFloor         a plain min/max loop over the same values, the
//                               floor of the figure above (target: at most 3x)
//
// KIVO_BENCH_SHORT shrinks nothing here: one pass is a few milliseconds.

#include "bench/RunBenchmarks.h"
#include "tests/kivoct/script/support_IndicatorPane.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using kivo::TKivoScriptObject;
using kivo::test::Indicator;
using kivo::test::IndicatorPane;

// A pane with bars and one indicator whose plots exist (a first pass made them).
struct Recalc {
    IndicatorPane pane;
    Indicator ind;
    explicit Recalc(int bars) : pane(bars) { ind = pane.Add(QStringLiteral("시험")); }

    // One full recalculation, as the indicator's Reset runs it.
    void Run()
    {
        TKivoScriptObject& s = *ind.Script;
        s.Clear();
        const int n = pane.bars->Count();
        double a = 0, b = 0, c = 0;
        for (int i = 0; i < n; ++i) {
            s.SetIndex(i);
            const double close = s.GetValue(s.CloseItem(), 0);
            a = i == 0 ? close : a + (close - a) * 0.2;
            b = i == 0 ? close : b + (close - b) * 0.1;
            c = i == 0 ? close : c + (close - c) * 0.05;
            s.Plot(a, QStringLiteral("단기"), -1);
            s.Plot(b, QStringLiteral("중기"), -1);
            s.Plot(c, QStringLiteral("장기"), -1);
            s.Plot(s.GetValue(s.OpenItem(), 0), s.GetValue(s.HighItem(), 0), s.GetValue(s.LowItem(), 0), close,
                   QStringLiteral("봉"));
        }
    }
};

void BM_IndicatorRecalc(benchmark::State& state)
{
    Recalc r(int(state.range(0)));
    r.Run();
    for (auto _ : state) {
        r.Run();
        benchmark::ClobberMemory();
    }
    state.counters["bars"] = double(state.range(0));
    state.counters["ns_per_bar"] =
        benchmark::Counter(double(state.range(0)) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IndicatorRecalc)->Arg(800)->Arg(10000)->Unit(benchmark::kMicrosecond);

constexpr int kBars = 10000;
constexpr int kFirst = 8000;
constexpr int kLast = kFirst + 2000 - 1;
constexpr int kPlots = 5;

// Five line plots over kBars bars on a host series with a point per bar.
struct Range {
    IndicatorPane pane{1};
    Indicator ind;
    Range()
    {
        ind = pane.Add(QStringLiteral("범위"));
        for (int i = 0; i < kBars; ++i) ind.Host->AddXY(i, 0);
        for (int p = 0; p < kPlots; ++p) {
            kivo::TPlotItem* plot = ind->AddPlot(QStringLiteral("P%1").arg(p), QStringLiteral("LINE"), 1);
            for (int i = 0; i < kBars; ++i) plot->Plot(i, std::sin(i * 0.01 * (p + 1)) * 100 + p);
        }
    }
};

void BM_PlotListFindYMinMax(benchmark::State& state)
{
    Range r;
    for (auto _ : state) {
        int minPos = -1, maxPos = -1;
        double minValue = 1e14, maxValue = -1e14;
        r.ind->PlotList()->FindYMinMax(kFirst, kLast, minPos, maxPos, minValue, maxValue);
        benchmark::DoNotOptimize(minValue);
        benchmark::DoNotOptimize(maxValue);
        benchmark::DoNotOptimize(minPos);
        benchmark::DoNotOptimize(maxPos);
    }
    state.counters["points"] = kPlots * (kLast - kFirst + 1);
}
BENCHMARK(BM_PlotListFindYMinMax)->Unit(benchmark::kMicrosecond);

void BM_PlainMinMaxFloor(benchmark::State& state)
{
    Range r;
    std::vector<const std::vector<double>*> values;
    for (int p = 0; p < kPlots; ++p) values.push_back(&r.ind->PlotList()->GetItem(p)->ChartSeries()->YValues().Values());
    for (auto _ : state) {
        int minPos = -1, maxPos = -1;
        double minValue = 1e14, maxValue = -1e14;
        for (const std::vector<double>* v : values) {
            for (int i = kFirst - 1; i < kLast; ++i) {
                const double x = (*v)[size_t(i)];
                if (x > maxValue) {
                    maxValue = x;
                    maxPos = i;
                }
                if (x < minValue) {
                    minValue = x;
                    minPos = i;
                }
            }
        }
        benchmark::DoNotOptimize(minValue);
        benchmark::DoNotOptimize(maxValue);
        benchmark::DoNotOptimize(minPos);
        benchmark::DoNotOptimize(maxPos);
    }
    state.counters["points"] = kPlots * (kLast - kFirst + 1);
}
BENCHMARK(BM_PlainMinMaxFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    return kivo::bench::RunBenchmarks(argc, argv);
}
