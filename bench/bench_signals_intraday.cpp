// The intraday house signals (LevelOne, 딱1, 캔, 밤야, 3중2필, 공격3중2필,
// 파워60, 배기) on tick charts of an index future: prices near 300 on the
// 0.05 grid, one tick every 15 seconds with eight-digit times, day sessions
// with a lunch break and night sessions.
//
// Full/<class>: a full recalculation (Reset) of the class over 20,000 tick
// bars, timed in turn with its floor: the engine's cycle of a function that
// marks nothing and keeps the same aggregation families (x_floor). Swings of
// a few points under a walk. Full/TPower60Signal/trend: the same over one
// long fall with a bounce every 500 bars, where the cross-and-turn scan of
// the five-bar average would walk back through the whole fall. Each run also
// times the class's plain loop (bench/SignalLoops.h: its arithmetic over
// plain arrays, no engine): loop_ms, and x_goal the class over floor + loop
// (goal: 1.5); the program ends with these as a table.
//
// Tick/<class>: one live tick (the last bar executed again with a moved
// close) on a chart of 1,000 bars and one of 100,000 bars, in turn
// (target: x_large at most 1.5); Tick/TPower60Signal/trend on charts of that
// fall.
//
// KIVO_BENCH_SHORT shrinks the bar counts so CI runs stay short.

#include "kivoct/indicators/UKivoFuncStd.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QApplication>
#include <QDate>

#include "bench/IndicatorChart.h"
#include "bench/IndicatorFloor.h"
#include "bench/RunBenchmarks.h"
#include "bench/SignalLoops.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace kivo;

namespace {

bool Short()
{
    return qEnvironmentVariableIsSet("KIVO_BENCH_SHORT");
}

int FullCount()
{
    return Short() ? 2000 : 20000;
}

int LargeCount()
{
    return Short() ? 5000 : 100000;
}

const char* const classes[] = {"TLevelOneSignal", "TOnlyOneSignal",      "TCandleSignal",  "TNightSignal",
                               "TTripleSignal",   "TAttackTripleSignal", "TPower60Signal", "TArrayGradSignal"};

// The classes that keep the half-hour aggregate.
bool UsesHalfHours(const QString& ClassName)
{
    return ClassName == u"TLevelOneSignal" || ClassName == u"TTripleSignal" || ClassName == u"TAttackTripleSignal" ||
           ClassName == u"TArrayGradSignal";
}

// The floor of a signal: the engine's cycle with the half-hour family or without, nothing marked.
class TSignalFloor final : public TStdFunction {
public:
    TSignalFloor(QObject* AOwner, bool HalfHours) : TStdFunction(AOwner), FHalfHours(HalfHours) {}
    void Reset() override
    {
        SetUseMin(FHalfHours);
        TStdFunction::Reset();
    }

private:
    bool FHalfHours;
};

double Grid(double Price)
{
    return std::round(Price * 20) / 20;
}

// Closes of Count ticks: swings under a walk, or (Trend) a fall from 400 of
// 0.0025 a bar with a bounce of a few ticks every 500 bars.
std::vector<double> Closes(int Count, bool Trend)
{
    std::vector<double> out;
    unsigned seed = 7;
    double level = Trend ? 400 : 300;
    for (int i = 0; i < Count; ++i) {
        seed = seed * 1103515245u + 12345u;
        if (Trend) {
            level -= 0.0025;
            const bool bounce = i % 500 >= 495;
            out.push_back(Grid(level + (bounce ? 0.05 * (i % 500 - 494) : 0)));
        } else {
            level += (double((seed >> 8) % 5) - 2) * 0.05;
            level += (300 - level) * 0.002;
            out.push_back(Grid(level + 2 * std::sin(i / 37.0) + 0.8 * std::sin(i / 7.0)));
        }
    }
    return out;
}

// Tick bars every 15 seconds from the night session of 2024-01-02
// (18:00-05:00, after midnight on the next date), then each trading day's
// sessions 09:00-12:00 and 13:00-15:30 and its night session. The charts of
// the tick benchmark (1,000, 5,000 and 100,000 bars) end at night, where
// "밤야" evaluates its bars.
void Fill(TQuoteValue& Store, const std::vector<double>& Closes)
{
    struct TSession {
        int DayOffset, From, To;  // seconds of the day, From excluded
    };
    static const TSession sessions[] = {
        {0, 9 * 3600, 12 * 3600}, {0, 13 * 3600, 15 * 3600 + 1800}, {0, 18 * 3600, 24 * 3600 - 15}, {1, -15, 5 * 3600}};
    QDate day(2024, 1, 2);
    size_t session = 2;
    int second = sessions[session].From;
    for (size_t i = 0; i < Closes.size(); ++i) {
        second += 15;
        if (second > sessions[session].To) {
            if (++session == std::size(sessions)) {
                session = 0;
                do
                    day = day.addDays(1);
                while (day.dayOfWeek() > 5);
            }
            second = sessions[session].From + 15;
        }
        const QString date = day.addDays(sessions[session].DayOffset).toString(QStringLiteral("yyyyMMdd"));
        const QString time = QStringLiteral("%1%2%3%4")
                                 .arg(second / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(second % 60, 2, 10, QLatin1Char('0'))
                                 .arg(int(i * 37 % 100), 2, 10, QLatin1Char('0'));
        const double c = Closes[i];
        const double o = i == 0 ? c : Closes[i - 1];
        Store.AddOHLC(date, time, o, std::max(o, c) + 0.05, std::min(o, c) - 0.05, c, 10 + double(i % 90), 0, 0);
    }
}

// One tick chart with functions bound to it.
struct TickChart : bench::TBenchChart {
    explicit TickChart(const std::vector<double>& Closes) : TBenchChart(6, 1) { Fill(*store, Closes); }
    TInterFunction* Add(const QString& ClassName, int Mode = 0)
    {
        return TBenchChart::Add(ClassName, [Mode](TSetupChartItem* item) { item->SetMode(Mode); });
    }
    TInterFunction* AddFloor(bool HalfHours)
    {
        return Bind(new TSignalFloor(Host(), HalfHours), NewItem(QStringLiteral("TSignalFloor")));
    }
    // Executes the last bar again with the close moved to the K-th of five places in its range.
    void Tick(TInterFunction& Func, int K)
    {
        const int last = store->Count() - 1;
        const double open = store->Open()->GetValue(last), high = store->High()->GetValue(last),
                     low = store->Low()->GetValue(last);
        store->UpdateOHLC(store->Date().value(last), store->Time().value(last), open, high, low,
                          Grid(low + double(K % 5) * (high - low) / 4), 50 + K % 7, 0, 0);
        Func.Execute(last);
    }
};

void BM_Full(benchmark::State& state, QString ClassName, bool Trend)
{
    TickChart chart(Closes(FullCount(), Trend));
    TInterFunction* func = chart.Add(ClassName);
    TInterFunction* floor = chart.AddFloor(UsesHalfHours(ClassName));
    if (!func) {
        state.SkipWithError("not registered");
        return;
    }
    auto* recorder = new bench::TAggregateRecorder(chart.Host());
    chart.Bind(recorder, chart.NewItem(QStringLiteral("TAggregateRecorder")));
    const bench::TSignalLoopBars bars = bench::SignalLoopBars(*chart.store, chart.period, *recorder);
    const bench::TSignalLoop loop = bench::SignalLoop(ClassName);
    bench::TLoopMarks marks;
    double member = 0, floorMs = 0, loopMs = 0;
    for (auto _ : state) {
        const double ms = bench::TimeMs([&] { func->Reset(); });
        member += ms;
        floorMs += bench::TimeMs([&] { floor->Reset(); });
        loopMs += bench::TimeMs([&] {
            loop(bars, 0, marks);
            benchmark::DoNotOptimize(marks.data());
        });
        state.SetIterationTime(ms / 1000);
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floorMs / n;
    state.counters["x_floor"] = member / floorMs;
    state.counters["loop_ms"] = loopMs / n;
    state.counters["loop_marks"] = bench::LoopMarkCount(marks);

    state.counters["x_goal"] = member / (floorMs + loopMs);
    state.counters["bars"] = FullCount();
    bench::TSignalTable::Global().Add("Full/" + ClassName.toStdString() + (Trend ? "/trend" : ""), n, member,
                                      floorMs, loopMs, true);
}


// The charts of the tick benchmark, made once per class and size.
TickChart& TickChartFor(const QString& ClassName, int Count, bool Trend, TInterFunction*& Func)
{
    struct Entry {
        std::unique_ptr<TickChart> Chart;
        TInterFunction* Func = nullptr;
    };
    static std::map<std::tuple<QString, int, bool>, Entry> charts;
    Entry& e = charts[{ClassName, Count, Trend}];
    if (!e.Chart) {
        e.Chart = std::make_unique<TickChart>(Closes(Count, Trend));
        e.Func = e.Chart->Add(ClassName);
    }
    Func = e.Func;
    return *e.Chart;
}

void BM_Tick(benchmark::State& state, QString ClassName, bool Trend)
{
    TInterFunction* small = nullptr;
    TInterFunction* large = nullptr;
    TickChart& smallChart = TickChartFor(ClassName, 1000, Trend, small);
    TickChart& largeChart = TickChartFor(ClassName, LargeCount(), Trend, large);
    if (!small || !large) {
        state.SkipWithError("not registered");
        return;
    }
    constexpr int ticks = 20;
    double smallMs = 0, largeMs = 0;
    int k = 0;
    for (auto _ : state) {
        smallMs += bench::TimeMs([&] {
            for (int t = 0; t < ticks; ++t)
                smallChart.Tick(*small, k + t);
        });
        const double ms = bench::TimeMs([&] {
            for (int t = 0; t < ticks; ++t)
                largeChart.Tick(*large, k + t);
        });
        largeMs += ms;
        k += ticks;
        state.SetIterationTime(ms / 1000 / ticks);
    }
    const double n = double(state.iterations()) * ticks;
    state.counters["small_us"] = smallMs * 1000 / n;
    state.counters["large_us"] = largeMs * 1000 / n;
    state.counters["x_large"] = largeMs / smallMs;
    // A live bar the class does not evaluate (its guards) would time nothing.
    state.counters["evaluated"] = !large->Error() && !small->Error();
}

void Register()
{
    for (const char* name : classes) {
        const QString cls = QString::fromLatin1(name);
        benchmark::RegisterBenchmark((std::string("Full/") + name).c_str(), BM_Full, cls, false)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Full/TPower60Signal/trend", BM_Full, QStringLiteral("TPower60Signal"), true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const char* name : classes)
        benchmark::RegisterBenchmark((std::string("Tick/") + name).c_str(), BM_Tick, QString::fromLatin1(name), false)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Tick/TPower60Signal/trend", BM_Tick, QStringLiteral("TPower60Signal"), true)
        ->UseManualTime()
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
