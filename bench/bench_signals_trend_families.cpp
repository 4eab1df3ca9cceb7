// The term-return, honey-bee, rainbow and five-bar signals on a daily chart
// (real-looking bars: a random walk with a seven per cent swing), with the
// pane's price function so that their marks are placed as on a real chart.
//
// Full/<class>/<mode>/<bars>: a full recalculation (Reset) over 5,000 bars
//   (honey bees and rainbows also 20,000), timed in turn with the engine's
//   floor for the same bars (TFloorFunction: the bar cycle and the month
//   aggregate, nothing computed): floor_ms, x_floor.
// Growth/<class>/<mode>: full passes over 5,000 and 20,000 bars in turn;
//   x_per_bar = the cost of a bar at 20,000 over its cost at 5,000 (1 when
//   the scans back through history do not grow with it).
// Tick/<class>/<mode>: one tick of the live bar on charts of 1,000 and
//   100,000 bars in turn; x_large = the large chart's tick over the small
//   one's (target: at most 1.5).
//
// KIVO_BENCH_SHORT shrinks the bar counts so CI runs stay short.

#include "bench/IndicatorFloor.h"
#include "bench/RunBenchmarks.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QApplication>
#include <QDate>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <tuple>
#include <memory>
#include <utility>
#include <vector>

using namespace kivo;

namespace {

bool Short()
{
    return qEnvironmentVariableIsSet("KIVO_BENCH_SHORT");
}

// The bar counts of the figures, shrunk in the short mode.
int Bars(int Count)
{
    return Short() ? std::max(300, Count / 50) : Count;
}

// Weekdays from 1900 on; the closes walk two per cent a day at most around a
// swing of seven per cent over 43 days.
void Fill(TQuoteValue& Store, int Count)
{
    QDate day(1900, 1, 1);
    double walk = 50000;
    unsigned seed = 77;
    double prev = walk;
    for (int i = 0; i < Count; ++i) {
        while (day.dayOfWeek() > 5)
            day = day.addDays(1);
        seed = seed * 1103515245u + 12345u;
        walk = std::max(1000.0, std::round(walk * (100.0 + (double((seed >> 8) % 401) - 200.0) / 100.0)) / 100.0);
        const double close = std::round(walk * (1 + 0.07 * std::sin(2 * 3.14159265358979 * i / 43)));
        const double reach = std::round(close * 0.004);
        Store.AddOHLC(day.toString(QStringLiteral("yyyyMMdd")), QString(), prev, std::max(prev, close) + reach,
                      std::min(prev, close) - reach, close, 1000 + (i * 131) % 900, 0, 0);
        prev = close;
        day = day.addDays(1);
    }
}

// A daily pane: the price function (whose signal series takes the marks) and the functions added.
struct Chart {
    explicit Chart(int Count)
    {
        pane.SetQuote(&quote);
        store = quote.Add(QStringLiteral("1..005930"), 1, 0);
        Fill(*store, Count);
        TSetupChartItem* item = items.Add(QStringLiteral("가격 지표"), QStringLiteral("가격"));
        item->SetPeriod(1);
        Bind(new TInterFunction(Host(item)), item)->PlotList()->GetSignal();
    }
    ChartLineSeries* Host(TSetupChartItem* Item)
    {
        TSubChartItem* sub = pane.SubChart()->Add();
        sub->SetStrategy(Item->Strategy().isEmpty() ? QStringLiteral("가격") : Item->Strategy());
        sub->SetQuote(&quote);
        sub->SetSetupItem(Item);
        auto* host = new ChartLineSeries(&widget);
        host->SetParentChart(&widget);
        host->SetOwnerItem(sub);
        subs[host] = sub;
        hosts.push_back(host);
        return host;
    }
    TInterFunction* Bind(TInterFunction* Func, TSetupChartItem* Item)
    {
        if (TSubChartItem* sub = subs[Func->parent()]) {
            sub->SetChart(static_cast<ChartSeries*>(Func->parent()));
            sub->SetFunc(Func);
        }
        Item->SetFunc(Func);
        Func->SetQuote(&quote);
        Func->SetQuoteValue(store);
        Func->Initialize();
        return Func;
    }
    TInterFunction* Add(const QString& ClassName, int Mode)
    {
        const TFunctionClass cls = TFunctionClassRegistry::Global().FindClass(ClassName);
        if (!cls)
            return nullptr;
        TSetupChartItem* item = items.Add(QStringLiteral("BENCH"), ClassName);
        item->SetPeriod(1);
        cls->RegClass(item);
        cls->RegSetup(item);
        item->SetMode(Mode);
        auto* func = dynamic_cast<TInterFunction*>(cls->Create(Host(item)));
        return func ? Bind(func, item) : nullptr;
    }
    TInterFunction* AddFloor()
    {
        TSetupChartItem* item = items.Add(QStringLiteral("BENCH"), QStringLiteral("TFloorFunction"));
        item->SetPeriod(1);
        return Bind(new bench::TFloorFunction(Host(item), 0, true), item);
    }

    ~Chart()
    {
        // The functions first (each with its host), then the pane, items and store they read.
        for (auto it = hosts.rbegin(); it != hosts.rend(); ++it)
            delete *it;
    }

    ChartWidget widget;
    TKivoChartQuote quote;
    TSetupChartItems items{nullptr, ctChart, 1};
    TChartItem pane{nullptr};
    TQuoteValue* store = nullptr;
    std::map<QObject*, TSubChartItem*> subs;
    std::vector<ChartLineSeries*> hosts;
};

// One chart per bar count and signal, built once.
TInterFunction* Signal(int Count, const QString& ClassName, int Mode)
{
    static std::map<std::tuple<int, QString, int>, std::pair<std::unique_ptr<Chart>, TInterFunction*>> made;
    auto& entry = made[{Count, ClassName, Mode}];
    if (!entry.first) {
        entry.first = std::make_unique<Chart>(Count);
        entry.second = entry.first->Add(ClassName, Mode);
    }
    return entry.second;
}

void BM_Full(benchmark::State& state, QString ClassName, int Mode, int Count)
{
    Chart chart(Bars(Count));
    TInterFunction* func = chart.Add(ClassName, Mode);
    TInterFunction* floor = chart.AddFloor();
    if (!func) {
        state.SkipWithError("not registered");
        return;
    }
    double member = 0, floorMs = 0;
    for (auto _ : state) {
        const double ms = bench::TimeMs([&] { func->Reset(); });
        member += ms;
        floorMs += bench::TimeMs([&] { floor->Reset(); });
        state.SetIterationTime(ms / 1000);
    }
    const double n = double(state.iterations());
    state.counters["bars"] = chart.store->Count();
    state.counters["floor_ms"] = floorMs / n;
    state.counters["x_floor"] = member / floorMs;
}

void BM_Growth(benchmark::State& state, QString ClassName, int Mode)
{
    const int small = Bars(5000), large = Bars(20000);
    TInterFunction* a = Signal(small, ClassName, Mode);
    TInterFunction* b = Signal(large, ClassName, Mode);
    if (!a || !b) {
        state.SkipWithError("not registered");
        return;
    }
    double smallMs = 0, largeMs = 0;
    for (auto _ : state) {
        smallMs += bench::TimeMs([&] { a->Reset(); });
        const double ms = bench::TimeMs([&] { b->Reset(); });
        largeMs += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["x_per_bar"] = (largeMs / large) / (smallMs / small);
}

// Ticks of the live bar: the close walks through the bar's range.
double Ticks(TInterFunction* Func, int Count, int& k)
{
    TQuoteValue& store = *Func->QuoteValue();
    const int last = store.Count() - 1;
    const QString date = store.Date().value(last);
    const double open = store.Open()->GetValue(last), high = store.High()->GetValue(last),
                 low = store.Low()->GetValue(last);
    return bench::TimeMs([&] {
        for (int t = 0; t < Count; ++t, ++k) {
            const double close = low + double(k % 5) * (high - low) / 4;
            store.UpdateOHLC(date, QString(), open, high, low, close, 1500 + k % 7, 0, 0);
            Func->Execute(last);
        }
    });
}

void BM_Tick(benchmark::State& state, QString ClassName, int Mode)
{
    TInterFunction* small = Signal(1000, ClassName, Mode);
    TInterFunction* large = Signal(Bars(100000), ClassName, Mode);
    if (!small || !large) {
        state.SkipWithError("not registered");
        return;
    }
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
        for (int count : {5000, 20000}) {
            if (count > 5000 && !e.Scans)
                continue;
            benchmark::RegisterBenchmark(("Full/" + tag + "/" + std::to_string(count)).c_str(), BM_Full, name,
                                         e.Mode, count)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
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
