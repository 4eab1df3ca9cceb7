// The indicator engine core.
//
// Ma: the simple average of period 120 at every bar of 100,000 bars, beside a
// plain loop summing the same values from a vector in the same order (the
// floor; target: within 1.5x of it).
// Tick: one repeat of the live last bar (a tick) of a function that averages,
// tests direction, keeps all five aggregation families and plots, at 1,000
// and at 100,000 bars (target: the larger within 1.5x of the smaller: a tick
// costs what the bar costs, not the history).
//
// KIVO_BENCH_SHORT shrinks the bar counts so CI runs stay short.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QApplication>

#include "bench/IndicatorFloor.h"
#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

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
    return Short() ? 20000 : 100000;
}

// Minute bars: 390 a day, eight-digit times, a gentle walk.
void Fill(TQuoteValue& Store, int Count)
{
    double price = 300;
    for (int i = 0; i < Count; ++i) {
        const int day = i / 390;
        const int minute = 9 * 60 + i % 390;
        const QString date = QStringLiteral("%1").arg(20000101 + (day / 28) * 100 + day % 28 + 1);
        const QString time = QStringLiteral("%1%2").arg(minute / 60, 2, 10, QLatin1Char('0'))
                                 .arg(minute % 60, 2, 10, QLatin1Char('0')) + QStringLiteral("0000");
        const double next = price + double((i * 7919) % 7) - 3.0;
        Store.AddOHLC(date, time, price, std::max(price, next) + 1, std::min(price, next) - 1, next, 100 + i % 50,
                      0, 0);
        price = next;
    }
}

// A function doing what indicators do on every pass.
class TTickProbe : public TInterFunction {
public:
    using TInterFunction::TInterFunction;
    void Reset() override
    {
        SetUseMin(true);
        SetUseDay(true);
        SetUseWek(true);
        SetUseMon(true);
        SetUseYer(true);
        TInterFunction::Reset();
    }
    void Execute(int iIndex) override
    {
        TInterFunction::Execute(iIndex);
        *FSum = FSum.Committed() + CalcRate(iIndex);
        Plot(*FSum, QStringLiteral("SUM"));
        Plot(DayH()->GetValue(DayH()->Count() - 1), QStringLiteral("DAYHIGH"));
        PlotEx(Ma(C(), 20), QStringLiteral("MA"), MaUpDown(C(), iIndex, 5) > 0 ? 255 : 0xFF0000);
    }

private:
    TFuncState<double> FSum{this};
};

struct Chart {
    explicit Chart(int Count)
    {
        store = quote.Add(QStringLiteral("2..001"), 5, 1);
        Fill(*store, Count);
        item = items.Add(QStringLiteral("TEST"), QStringLiteral("TEST"));
        item->SetPeriod(5);
        item->SetStep(1);
        auto* host = new ChartLineSeries(&widget);
        host->SetParentChart(&widget);
        func = new TTickProbe(host);
        func->SetQuote(&quote);
        func->SetQuoteValue(store);
        func->SetSetupItem(item);
        func->Initialize();
    }
    ChartWidget widget;
    TKivoChartQuote quote;
    TSetupChartItems items{nullptr, ctChart, 5};
    TQuoteValue* store = nullptr;
    TSetupChartItem* item = nullptr;
    TTickProbe* func = nullptr;
};

Chart& ChartOf(int Count)
{
    static std::map<int, std::unique_ptr<Chart>> charts;
    auto& chart = charts[Count];
    if (!chart)
        chart = std::make_unique<Chart>(Count);
    return *chart;
}

void BM_Ma120(benchmark::State& state)
{
    Chart& chart = ChartOf(LargeCount());
    TInterFunction& f = *chart.func;
    const int n = chart.store->Count();
    for (auto _ : state) {
        double total = 0;
        for (int i = 121; i < n; ++i)
            total += f.Ma(f.C(), i, 120);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * (n - 121));
}
BENCHMARK(BM_Ma120)->Unit(benchmark::kMillisecond);

// The floor: the same sums over a vector.
void BM_PlainSum120(benchmark::State& state)
{
    Chart& chart = ChartOf(LargeCount());
    const int n = chart.store->Count();
    std::vector<double> values;
    values.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        values[size_t(i)] = chart.func->C()->GetValue(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::PlainWindow(values, 120));
    state.SetItemsProcessed(state.iterations() * (n - 120));
}
BENCHMARK(BM_PlainSum120)->Unit(benchmark::kMillisecond);

// One tick: the live bar's close moves, the function runs the bar again.
void BM_Tick(benchmark::State& state)
{
    // The large chart is smaller in the short mode.
    Chart& chart = ChartOf(state.range(0) > 1000 ? LargeCount() : int(state.range(0)));
    TQuoteValue& store = *chart.store;
    const int last = store.Count() - 1;
    const QString date = store.Date().value(last), time = store.Time().value(last);
    const double open = store.Open()->GetValue(last), high = store.High()->GetValue(last),
                 low = store.Low()->GetValue(last);
    int k = 0;
    for (auto _ : state) {
        const double close = low + double(k++ % 5) * (high - low) / 4;
        store.UpdateOHLC(date, time, open, high, low, close, 150, 0, 0);
        chart.func->Execute(last);
    }
}
BENCHMARK(BM_Tick)->Arg(1000)->Arg(100000);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kivo::bench::RunBenchmarks(argc, argv);
}
