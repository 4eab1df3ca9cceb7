// Moving averages, candles, volume and the shape predicates of the toolkit.
//
// History walks: MaTwin, MaTwinEx and MaCrossTurn called on the last bar of
// 4,000 and 20,000 bars (they walk back through the whole history by design).
// Full recalculation: the moving average of 120 over 100,000 bars beside its
// window sums done bare (Ma, MaUpDown, Ma of 119 per bar; target: within
// 1.5x, x_bare) and beside bare + the engine's floor for its cycle
// (x_floor_bare: what the function adds beyond both).
// Tick: the live bar again for MA 5/20/60/120, candles and volume together, at
// 1,000 and at 100,000 bars (target: the larger within 1.5x of the smaller).
//
// KIVO_BENCH_SHORT shrinks the bar counts so CI runs stay short.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncCandle.h"
#include "kivoct/indicators/UKivoFuncMovAvg.h"
#include "kivoct/indicators/UKivoFuncVolume.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QApplication>

#include "bench/IndicatorFloor.h"
#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

using namespace kivo;

namespace {

bool Short()
{
    return qEnvironmentVariableIsSet("KIVO_BENCH_SHORT");
}

int Scaled(int Count)
{
    return Short() ? std::max(Count / 10, 500) : Count;
}

// Daily bars: a slow wave with noise, dates advancing by calendar day.
void Fill(TQuoteValue& Store, int Count)
{
    QDate d(1900, 1, 1);
    for (int i = 0; i < Count; ++i) {
        const double base = 10000 + 2000 * std::sin(i / 40.0) + 300 * std::sin(i / 7.0);
        const double c = std::round(base + double((i * 7919) % 11) * 10 - 50);
        const double o = std::round(base + double((i * 104729) % 13) * 10 - 60);
        Store.AddOHLC(d.toString(QStringLiteral("yyyyMMdd")), QString(), o, std::max(o, c) + 20,
                      std::min(o, c) - 20, c, 1000 + i % 97, 0, 0);
        d = d.addDays(1);
    }
}

struct TChart {
    explicit TChart(int Count)
    {
        store = quote.Add(QStringLiteral("1..005930"), 1, 0);
        Fill(*store, Count);
    }
    template <class T>
    T* Add(const std::function<void(TSetupChartItem*)>& Adjust = nullptr)
    {
        TSetupChartItem* item = items.Add(QStringLiteral("X"), QStringLiteral("X"));
        T::RegClass(item);
        T::RegSetup(item);
        item->SetPeriod(1);
        if (Adjust)
            Adjust(item);
        auto* host = new ChartLineSeries(&widget);
        host->SetParentChart(&widget);
        host->SetVertAxis(widget.RightAxis());
        auto* f = new T(host);
        f->SetQuote(&quote);
        f->SetQuoteValue(store);
        f->SetSetupItem(item);
        f->Initialize();
        funcs.push_back(f);
        return f;
    }
    TInterFunction* AddFloor(int Plots, bool UseMonth)
    {
        TSetupChartItem* item = items.Add(QStringLiteral("X"), QStringLiteral("X"));
        item->SetPeriod(1);
        auto* host = new ChartLineSeries(&widget);
        host->SetParentChart(&widget);
        auto* f = new bench::TFloorFunction(host, Plots, UseMonth);
        f->SetQuote(&quote);
        f->SetQuoteValue(store);
        f->SetSetupItem(item);
        f->Initialize();
        return f;
    }
    ChartWidget widget;
    TKivoChartQuote quote;
    TSetupChartItems items{nullptr, ctChart, 1};
    TQuoteValue* store = nullptr;
    std::vector<TInterFunction*> funcs;
};

// A chart of Count bars with one plain toolkit function (for the routines).
TChart& Plain(int Count)
{
    static std::map<int, std::unique_ptr<TChart>> charts;
    auto& chart = charts[Count];
    if (!chart) {
        chart = std::make_unique<TChart>(Count);
        chart->Add<TInterFunction>();
    }
    return *chart;
}

template <class Call>
void HistoryWalk(benchmark::State& state, Call call)
{
    TChart& chart = Plain(Scaled(int(state.range(0))));
    TInterFunction& f = *chart.funcs.front();
    const int last = chart.store->Count() - 1;
    int result = 0;
    for (auto _ : state) {
        result += call(f, last);
        benchmark::DoNotOptimize(result);
    }
    state.counters["bars"] = last + 1;
}

void BM_MaTwin(benchmark::State& state)
{
    // A window no turn passes: the walk runs to the first bar.
    HistoryWalk(state, [](TInterFunction& f, int last) { return f.MaTwin(f.C(), last, 20, 1, 400, 400, 0); });
}
BENCHMARK(BM_MaTwin)->Arg(4000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_MaTwinEx(benchmark::State& state)
{
    HistoryWalk(state, [](TInterFunction& f, int last) { return f.MaTwinEx(f.C(), last, 20, 1, 400, 400, 0); });
}
BENCHMARK(BM_MaTwinEx)->Arg(4000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_MaCrossTurn(benchmark::State& state)
{
    HistoryWalk(state, [](TInterFunction& f, int last) {
        int r = 0;
        // Both sides and a few windows, as the signals call it.
        for (int front = 0; front < 4; ++front)
            r += f.MaCrossTurn(f.C(), last - front, 5, 20, front, 2);
        return r;
    });
}
BENCHMARK(BM_MaCrossTurn)->Arg(4000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// A full recalculation of MA 120, timed in turn with its floors: the same
// three window sums per bar done bare (Ma, MaUpDown, Ma of 119), and the
// engine's cycle for a function with the month family and two plotted values
// a bar (what the moving average keeps and writes on a daily chart).
void BM_MovAvg120Full(benchmark::State& state)
{
    static std::unique_ptr<TChart> chart;
    static TInterFunction* floor = nullptr;
    if (!chart) {
        chart = std::make_unique<TChart>(Scaled(100000));
        chart->Add<TMovAvgFunction>([](TSetupChartItem* Item) { Item->SetVar(QStringLiteral("PERIOD"), 120); });
        floor = chart->AddFloor(2, true);
    }
    TInterFunction& f = *chart->funcs.front();
    const int n = chart->store->Count();
    auto bare = [&] {
        double total = 0;
        for (int i = 120; i < n; ++i)
            total += f.Ma(f.C(), i, 120) + f.MaUpDown(f.C(), i, 120) + f.Ma(f.C(), i, 119);
        benchmark::DoNotOptimize(total);
    };
    double member = 0, bareMs = 0, floorMs = 0;
    for (auto _ : state) {
        const double ms = bench::TimeMs([&] { f.Reset(); });
        member += ms;
        bareMs += bench::TimeMs(bare);
        floorMs += bench::TimeMs([&] { floor->Reset(); });
        state.SetIterationTime(ms / 1000);
    }
    const double runs = double(state.iterations());
    state.counters["bare_ms"] = bareMs / runs;
    state.counters["floor_ms"] = floorMs / runs;
    state.counters["x_bare"] = member / bareMs;
    state.counters["x_floor_bare"] = member / (bareMs + floorMs);
}
BENCHMARK(BM_MovAvg120Full)->UseManualTime()->Unit(benchmark::kMillisecond);

// One tick of the price and volume panes: MA 5/20/60/120, candles, volume.
void BM_PaneTick(benchmark::State& state)
{
    static std::map<int, std::unique_ptr<TChart>> charts;
    const int count = state.range(0) > 1000 ? Scaled(100000) : int(state.range(0));
    auto& chart = charts[count];
    if (!chart) {
        chart = std::make_unique<TChart>(count);
        chart->Add<TCandleFunction>([](TSetupChartItem* Item) { Item->SetMode(1); });
        for (int period : {5, 20, 60, 120})
            chart->Add<TMovAvgFunction>([period](TSetupChartItem* Item) {
                Item->SetVar(QStringLiteral("PERIOD"), period);
                Item->SetVar(QStringLiteral("TP_CHECK"), 1);
                Item->SetVar(QStringLiteral("BC_CHECK"), 1);
                Item->SetVar(QStringLiteral("UD"), true);
                Item->SetVar(QStringLiteral("TC"), true);
                Item->SetMode(1);
            });
        chart->Add<TVolumeFunction>();
    }
    TQuoteValue& store = *chart->store;
    const int last = store.Count() - 1;
    const QString date = store.Date().value(last);
    const double open = store.Open()->GetValue(last), high = store.High()->GetValue(last),
                 low = store.Low()->GetValue(last);
    int k = 0;
    for (auto _ : state) {
        const double close = low + double(k++ % 5) * (high - low) / 4;
        store.UpdateOHLC(date, QString(), open, high, low, close, 1500 + k % 7, 0, 0);
        for (TInterFunction* f : chart->funcs)
            f->Execute(last);
    }
    state.counters["bars"] = count;
}
BENCHMARK(BM_PaneTick)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kivo::bench::RunBenchmarks(argc, argv);
}
