// Cost of the chart package's marks and candle range search.
//
//   BM_FrameWithMarks/0     a 1600 x 900 chart frame (three panes, 2,000
//                           candles in view, ten lines) without marks
//   BM_FrameWithMarks/1     the same frame with a signal series holding three
//                           marks on every bar (two buys below, one sell
//                           above); target: at most 2x the frame above
//   BM_MarkedVsPlainFrame   both frames in each iteration; counter "ratio" is
//                           marked / plain, read in the same run
//   BM_CandleFindYMinMax    the candle series' high/low search over 100,000
//                           bars (3,000 with KIVO_BENCH_SHORT)
//   BM_PlainMinMaxLoop      a plain loop over the same high and low lists: the
//                           floor of the figure above (target: at most 2x)
//   BM_FindVsPlainLoop      both in each iteration; counter "ratio"

#include "bench/RunBenchmarks.h"
#include "kivoct/series/UKivoCandleExSeries.h"
#include "kivoct/series/UKivoSignalSeries.h"
#include "tests/platform/chart/support_ChartScene.h"

#include "platform/chart/ChartFunction.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <random>

namespace {

using kivo::ChartWidget;
using Clock = std::chrono::steady_clock;

// This count is both the number of bars generated and the number shown, so every bar of the scene
// is in view in each frame.
constexpr int kVisible = 2000;
const QSize kSize(1600, 900);

// Only the presence of the variable counts: KIVO_BENCH_SHORT=0 shortens the run just as 1 does.
bool Short() { return std::getenv("KIVO_BENCH_SHORT") != nullptr; }

// Signal takes the addresses of funcs, so the struct lives on the heap: moving the owning
// unique_ptr leaves those addresses unchanged.
struct MarkedScene {
    std::unique_ptr<kivo::testing::ChartScene> scene;
    kivo::TSignalSeries* marks = nullptr;
    kivo::ChartFunction funcs[3];
};

std::unique_ptr<MarkedScene> BuildMarkedScene(bool withMarks)
{
    // Generated once and shared by all scenes, so the plain and the marked chart draw the same
    // candles and differ only in their marks.
    static const kivo::testing::ChartSceneData data = kivo::testing::MakeChartSceneData(kVisible);
    auto m = std::make_unique<MarkedScene>();
    m->scene = kivo::testing::BuildChartScene(data, kVisible, kSize);
    ChartWidget* chart = m->scene->chart.get();
    // The series is added even without marks, so the plain frame already carries an empty one and
    // the comparison isolates the marks themselves.
    m->marks = new kivo::TSignalSeries(chart);
    m->marks->SetParentChart(chart);
    m->marks->SetVertAxis(m->scene->panes[0]);
    if (withMarks) {
        for (int i = 0; i < data.Bars(); ++i) {
            m->marks->Signal(&m->funcs[0], i, 2, data.low[size_t(i)], "A", 0, QString());
            m->marks->Signal(&m->funcs[1], i, 2, data.low[size_t(i)], "B", 1, QString());
            m->marks->Signal(&m->funcs[2], i, 1, data.high[size_t(i)], "C", 0, QString());
        }
    }
    return m;
}

// The painter is local, so painting has ended by the time this returns; the clock readings around
// a call therefore include finishing the frame.
void Render(ChartWidget* chart, QImage& image)
{
    QPainter p(&image);
    chart->Render(p, image.rect());
}

void BM_FrameWithMarks(benchmark::State& state)
{
    auto m = BuildMarkedScene(state.range(0) != 0);
    QImage image(kSize, QImage::Format_RGB32);
    for (auto _ : state) {
        Render(m->scene->chart.get(), image);
        benchmark::DoNotOptimize(image.constBits());
    }
    // Takes Count as one entry per marked bar, each holding three marks: 2,000 bars give 6,000.
    state.counters["marks"] = m->marks->Count() * 3;
}
BENCHMARK(BM_FrameWithMarks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MarkedVsPlainFrame(benchmark::State& state)
{
    auto plain = BuildMarkedScene(false);
    auto marked = BuildMarkedScene(true);
    QImage image(kSize, QImage::Format_RGB32);
    double plainNs = 0, markedNs = 0;
    // Timing both frames in each iteration lets a change in machine speed affect both sums alike.
    // The time the library itself reports covers the two frames together.
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Render(plain->scene->chart.get(), image);
        const auto t1 = Clock::now();
        Render(marked->scene->chart.get(), image);
        const auto t2 = Clock::now();
        plainNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        markedNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        benchmark::DoNotOptimize(image.constBits());
    }
    // This divides the sums rather than averaging the ratios: plain frames of 10 and 20 ms against
    // marked ones of 15 and 30 ms give 45 / 30 = 1.5. With no plain time it reports 0 instead of
    // dividing by zero.
    state.counters["ratio"] = plainNs > 0 ? markedNs / plainNs : 0;
}
BENCHMARK(BM_MarkedVsPlainFrame)->Unit(benchmark::kMillisecond);

kivo::UKivoCandleExSeries::TCandleExSeries& Candles()
{
    // Built on the first call and never deleted, so no destructor runs for it after the
    // application object in main has gone.
    static kivo::UKivoCandleExSeries::TCandleExSeries* series = [] {
        auto* s = new kivo::UKivoCandleExSeries::TCandleExSeries();
        // The fixed seed repeats the same walk on each run with the same standard library, which
        // keeps figures comparable.
        std::mt19937 rng(7);
        std::normal_distribution<double> step(0, 1);
        double price = 25000;
        const int bars = Short() ? 3000 : 100000;
        for (int i = 0; i < bars; ++i) {
            // Each bar opens at the previous close. From 25,000 a step of 0.5 closes at 25,050,
            // with the high at 25,080 and the low at 24,970.
            const double open = price, close = price + step(rng) * 100;
            s->AddOHLCEx(i, open, std::max(open, close) + 30, std::min(open, close) - 30, close, 0, 0);
            price = close;
        }
        return s;
    }();
    return *series;
}

// Overwrites mn and mx first, so callers may pass them uninitialised; empty lists leave 1e300 and
// -1e300. The length comes from hi, so lo must be at least as long.
void PlainLoop(const std::vector<double>& hi, const std::vector<double>& lo, double& mn, double& mx)
{
    mx = -1e300;
    mn = 1e300;
    for (size_t i = 0; i < hi.size(); ++i) {
        if (hi[i] > mx) mx = hi[i];
        if (lo[i] < mn) mn = lo[i];
    }
}

void BM_CandleFindYMinMax(benchmark::State& state)
{
    auto& s = Candles();
    for (auto _ : state) {
        // Reset in every pass so that no search starts from the extremes found by the previous
        // one.
        int minPos = 0, maxPos = 0;
        double mn = 1e300, mx = -1e300;
        s.FindYMinMax(0, s.Count() - 1, minPos, maxPos, mn, mx);
        benchmark::DoNotOptimize(mn);
        benchmark::DoNotOptimize(mx);
    }
    state.counters["bars"] = s.Count();
}
BENCHMARK(BM_CandleFindYMinMax)->Unit(benchmark::kMicrosecond);

void BM_PlainMinMaxLoop(benchmark::State& state)
{
    auto& s = Candles();
    for (auto _ : state) {
        double mn, mx;
        PlainLoop(s.HighValues().Values(), s.LowValues().Values(), mn, mx);
        benchmark::DoNotOptimize(mn);
        benchmark::DoNotOptimize(mx);
    }
    state.counters["bars"] = s.Count();
}
BENCHMARK(BM_PlainMinMaxLoop)->Unit(benchmark::kMicrosecond);

void BM_FindVsPlainLoop(benchmark::State& state)
{
    auto& s = Candles();
    double findNs = 0, plainNs = 0;
    for (auto _ : state) {
        int minPos = 0, maxPos = 0;
        double mn = 1e300, mx = -1e300, pmn, pmx;
        const auto t0 = Clock::now();
        s.FindYMinMax(0, s.Count() - 1, minPos, maxPos, mn, mx);
        const auto t1 = Clock::now();
        PlainLoop(s.HighValues().Values(), s.LowValues().Values(), pmn, pmx);
        const auto t2 = Clock::now();
        findNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        // The sum depends on all four results, so the compiler cannot drop either search as
        // unused.
        benchmark::DoNotOptimize(mn + mx + pmn + pmx);
    }
    state.counters["ratio"] = plainNs > 0 ? findNs / plainNs : 0;
}
BENCHMARK(BM_FindVsPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must exist before any chart is built. The scenes are created inside the benchmarks, hence
    // after this line. It also removes Qt's own options from argv before the benchmark runner
    // reads it.
    QApplication app(argc, argv);
    return kivo::bench::RunBenchmarks(argc, argv);
}
