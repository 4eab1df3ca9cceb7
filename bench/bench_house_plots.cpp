// The plotting house indicators: three-colour bars, overheated zone, option
// band, traffic light, same-direction and top candles, big cross, double
// chart, trend-following bars, interval line and wave band.
//
// Full/<class>/<day|tick>: a full recalculation (Reset) over 5,000 daily bars
// and over 20,000 tick bars. Every iteration also times, in turn and on the
// same bars, the engine's floor for a function with as many plots
// (TFloorFunction), so the ratio x_floor holds on a machine whose speed drifts.
// ChartTick/<day|minute>: one tick of the live bar through all eleven on a
// chart of 1,000 and of 100,000 bars, in turn (x_large: the larger over the
// smaller, target at most 1.5); the double chart's candle points after the
// first tick and after every tick of the bar (candles_first, candles_now:
// equal).
//
// KIVO_BENCH_SHORT shrinks the bar counts so CI runs stay short.

#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"

#include <QApplication>
#include <QDate>

#include "bench/IndicatorChart.h"
#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

using namespace kivo;

namespace {

const char* const houseClasses[] = {
    "TThreeColorFunction", "TEightMntFunction", "TForeCastMonFunction", "TSignalFunction",
    "TSameCandleFunction", "TTopCandleFunction", "TBigGDFunction",      "TCandleExFunction",
    "TTrendFollowFunction", "TInterLineFunction", "TWaveFunction",
};

bool Short()
{
    return qEnvironmentVariableIsSet("KIVO_BENCH_SHORT");
}

enum class TKind { Day, Tick, Minute };

int PeriodOf(TKind Kind)
{
    return Kind == TKind::Day ? 1 : Kind == TKind::Tick ? 6 : 5;
}

// A close with swings of a few weeks and a slow drift.
double Close(int i)
{
    return 300 + 40 * std::sin(i / 37.0) + 15 * std::sin(i / 7.3) + 0.002 * i;
}

// Daily bars from 1700 on weekdays; tick bars every two seconds of a 09:00-15:30
// session; one-minute bars of the same session.
void Fill(TQuoteValue& Store, TKind Kind, int Count)
{
    QDate day(1700, 1, 4);
    int second = 0;
    for (int i = 0; i < Count; ++i) {
        QString time;
        if (Kind == TKind::Day) {
            while (day.dayOfWeek() > 5)
                day = day.addDays(1);
        } else {
            const int step = Kind == TKind::Tick ? 2 : 60;
            if (second + step > 6 * 3600 + 30 * 60) {
                second = 0;
                day = day.addDays(day.dayOfWeek() >= 5 ? 8 - day.dayOfWeek() : 1);
            }
            second += step;
            const int t = 9 * 3600 + second;
            time = QStringLiteral("%1%2%3").arg(t / 3600, 2, 10, QLatin1Char('0'))
                       .arg(t / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(t % 60, 2, 10, QLatin1Char('0')) + QStringLiteral("00");
        }
        const double o = Close(i - 1), c = Close(i);
        Store.AddOHLC(day.toString(QStringLiteral("yyyyMMdd")), time, o, std::max(o, c) + 0.6, std::min(o, c) - 0.6,
                      c, 1000 + (i * 31) % 5000, 0, 0);
        if (Kind == TKind::Day)
            day = day.addDays(1);
    }
}

// One chart of Count bars of Kind; its functions in mode 1 (every candle, every bar).
struct Chart : bench::TBenchChart {
    Chart(TKind Kind, int Count) : TBenchChart(PeriodOf(Kind), Kind == TKind::Day ? 0 : 1) { Fill(*store, Kind, Count); }
    TInterFunction* Add(const QString& ClassName)
    {
        return TBenchChart::Add(ClassName, [](TSetupChartItem* Item) { Item->SetMode(1); });
    }
};

// The floor's writes as the class writes its values.
bench::TFloorWrite WriteOf(const QString& ClassName)
{
    if (ClassName.contains(QLatin1String("Candle")))
        return bench::TFloorWrite::Candle;
    return bench::TFloorWrite::Coloured;
}

int Plots(TInterFunction* Func)
{
    return Func && Func->PlotList() ? std::max(1, Func->PlotList()->Count()) : 1;
}

void BM_Full(benchmark::State& state, QString ClassName, TKind Kind)
{
    const int count = Kind == TKind::Day ? (Short() ? 500 : 5000) : (Short() ? 2000 : 20000);
    Chart chart(Kind, count);
    TInterFunction* func = chart.Add(ClassName);
    if (!func) {
        state.SkipWithError("not registered");
        return;
    }
    TInterFunction* floor = chart.AddFloor(Plots(func), false, WriteOf(ClassName));
    bench::FullBesideFloor(state, *func, *floor);
    state.counters["bars"] = count;
}

// One live tick through all eleven on the chart.
struct TTicker {
    TTicker(TKind Kind, int Count) : chart(Kind, Count)
    {
        for (const char* name : houseClasses)
            chart.Add(QString::fromLatin1(name));
        last = chart.store->Count() - 1;
        open = chart.store->Open()->GetValue(last);
        high = chart.store->High()->GetValue(last);
        low = chart.store->Low()->GetValue(last);
    }
    void Tick()
    {
        TQuoteValue& store = *chart.store;
        const double close = low + double(k++ % 5) * (high - low) / 4;
        store.UpdateOHLC(store.Date().value(last), store.Time().value(last), open, high, low, close, 1500 + k % 7,
                         0, 0);
        for (TInterFunction* f : chart.funcs)
            f->Execute(last);
    }
    // The points of the double chart's candle plot.
    int Candles() const
    {
        for (TInterFunction* f : chart.funcs)
            if (TPlotItem* p = f->PlotList() ? f->PlotList()->Find(QStringLiteral("더블차트")) : nullptr)
                return p->ChartSeries() ? p->ChartSeries()->Count() : 0;
        return 0;
    }
    Chart chart;
    int last = 0, k = 0;
    double open = 0, high = 0, low = 0;
};

// A tick at 1,000 bars and one at 100,000 bars, timed in turn.
void BM_ChartTick(benchmark::State& state, TKind Kind)
{
    static std::map<int, std::pair<std::unique_ptr<TTicker>, std::unique_ptr<TTicker>>> tickers;
    std::unique_ptr<TTicker>& small = tickers[int(Kind)].first;
    std::unique_ptr<TTicker>& large = tickers[int(Kind)].second;
    if (!small) {
        small = std::make_unique<TTicker>(Kind, 1000);
        large = std::make_unique<TTicker>(Kind, Short() ? 3000 : 100000);
        small->Tick();
        large->Tick();
    }
    const int first = large->Candles();
    double smallMs = 0, largeMs = 0;
    for (auto _ : state) {
        smallMs += bench::TimeMs([&] { small->Tick(); });
        const double ms = bench::TimeMs([&] { large->Tick(); });
        largeMs += ms;
        state.SetIterationTime(ms / 1000);
    }
    const double n = double(state.iterations());
    state.counters["bars"] = large->chart.store->Count();
    state.counters["small_us"] = smallMs * 1000 / n;
    state.counters["large_us"] = largeMs * 1000 / n;
    state.counters["x_large"] = largeMs / smallMs;
    state.counters["candles_first"] = first;
    state.counters["candles_now"] = large->Candles();
}

void Register()
{
    for (const char* name : houseClasses)
        for (const auto& [kind, label] : {std::pair{TKind::Day, "day"}, {TKind::Tick, "tick"}})
            benchmark::RegisterBenchmark(("Full/" + std::string(name + 1) + "/" + label).c_str(), BM_Full,
                                         QString::fromLatin1(name), kind)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    for (const auto& [kind, label] : {std::pair{TKind::Day, "day"}, {TKind::Minute, "minute"}})
        benchmark::RegisterBenchmark((std::string("ChartTick/") + label).c_str(), BM_ChartTick, kind)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Register();
    return bench::RunBenchmarks(argc, argv);
}
