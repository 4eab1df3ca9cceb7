// The term-return, honey-bee, rainbow and five-bar signals on the chart of
// the signal tests: daily bars of a random walk with a swing of six per cent.
//
// Full/<class>/<mode>: a full recalculation (Reset) over 5,000 daily bars.
// Every iteration also times, in turn and on the same bars, what the signal
// is held to, so that the ratios hold on a machine whose speed drifts:
//   floor_ms  the engine's cost for a function with the signal's aggregation
//             families that calculates nothing and places the marks the
//             signal placed, on the same bars (bench::TSignalFloor);
//   loop_ms   a plain loop over plain arrays doing the signal's arithmetic
//             at every bar (TrendSignalLoops.h), writing its marks into
//             plain arrays;
//   x_goal    the signal over floor + loop (goal: 1.5);
//   marks, loop_marks, floor_marks  the marks each leaves (equal: the loop
//             does the signal's work, the floor writes what it writes).
// At the end the program prints these as a table.
// Growth/<class>/<mode>: full recalculations (Reset) over 5,000 and 20,000
//   daily bars in turn; x_per_bar = the cost of a bar at 20,000 over its cost
//   at 5,000 (1 when the scans back through history do not grow with it).
// Tick/<class>/<mode>: one tick of the live bar on charts of 1,000 and
//   100,000 daily bars in turn; x_large = the large chart's tick over the
//   small one's (target: at most 1.5).
//
// KIVO_BENCH_SHORT shrinks the bar counts so CI runs stay short.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/indicators/UKivoFuncStd.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "support_signal_env.h"

#include <QApplication>
#include <QDate>

#include "bench/IndicatorFloor.h"
#include "bench/RunBenchmarks.h"
#include "bench/SignalFloor.h"
#include "bench/TrendSignalLoops.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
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

// Records, bar by bar, the week and month buckets the engine's families hold
// the bar in (the floor's work, which the plain loops read as arrays).
class TBucketRecorder final : public TStdFunction {
public:
    explicit TBucketRecorder(QObject* Owner, bench::trend::TTrendBars& Bars) : TStdFunction(Owner), FBars(Bars) {}
    void Reset() override
    {
        SetUseMon(true);
        SetUseWek(true);
        FBars.Month.clear();
        FBars.Week.clear();
        TStdFunction::Reset();
        auto values = [](const TValueList* List) {
            std::vector<double> out;
            for (int k = 0; List && k < List->Count(); ++k)
                out.push_back(List->GetValue(k));
            return out;
        };
        FBars.MonO = values(MonO());
        FBars.MonC = values(MonC());
        FBars.WekO = values(WekO());
        FBars.WekC = values(WekC());
        FBars.WeekMonth.clear();
        for (const QString& d : DateWek())
            FBars.WeekMonth.push_back(d.left(6).toInt());
    }
    void Execute(int Index) override
    {
        TStdFunction::Execute(Index);
        FBars.Month.push_back(MonC() ? MonC()->Count() - 1 : -1);
        FBars.Week.push_back(WekC() ? WekC()->Count() - 1 : -1);
    }

private:
    bench::trend::TTrendBars& FBars;
};

// The plain arrays of the bars of a chart, with their buckets.
bench::trend::TTrendBars LoopBars(const std::vector<HarnessBar>& Bars)
{
    bench::trend::TTrendBars b;
    TFuncEnv recorder([&b](QObject* Host) -> TInterFunction* { return new TBucketRecorder(Host, b); }, nullptr,
                      FuncOptions({}), Bars, int(Bars.size()));
    const TQuoteValue& store = recorder.Store();
    for (int i = 0; i < store.Count(); ++i) {
        b.O.push_back(store.Open()->GetValue(i));
        b.H.push_back(store.High()->GetValue(i));
        b.L.push_back(store.Low()->GetValue(i));
        b.C.push_back(store.Close()->GetValue(i));
        const QString date = store.Date().value(i);
        b.MonthCode.push_back(date.left(6).toInt());
        b.Weekday.push_back(QDate::fromString(date, QStringLiteral("yyyyMMdd")).dayOfWeek() % 7 + 1);
    }
    return b;
}

using TLoop = std::function<void(bench::trend::TTrendBars&, bench::trend::TLoopMarks&)>;

// What one signal measured, summed over its runs, for the closing table.
struct TResult {
    double Runs = 0;
    double Member = 0, Floor = 0, Loop = 0;
    int Marks = 0, LoopMarks = 0;
};
std::map<std::string, TResult>& Results()
{
    static std::map<std::string, TResult> results;
    return results;
}
std::vector<std::string>& ResultOrder()
{
    static std::vector<std::string> order;
    return order;
}

void BM_Full(benchmark::State& state, QString ClassName, int Mode, TLoop Loop, std::string Tag)
{
    const int count = Bars(5000);
    TSignalEnv& signal = Chart(ClassName, Mode, count);
    const TObjectFunction& model = signal.Func();
    const QString own = signal.Func().SetupItem()->Strategy();
    std::vector<bench::TFloorMark> placed;
    for (const TMarkRecord& m : signal.Marks())
        if (m.Func == own)
            placed.push_back({m.Bar, m.Side == SideBuy, m.Name, m.Image, m.Text});
    TFuncEnv floor(
        [&model, &placed](QObject* Host) -> TInterFunction* { return new bench::TSignalFloor(Host, model, placed); },
        nullptr, FuncOptions({.Mode = Mode}), Days(count), count);
    bench::trend::TTrendBars bars = LoopBars(Days(count));
    bench::trend::TLoopMarks out;
    double member = 0, floorMs = 0, loopMs = 0;
    for (auto _ : state) {
        const double ms = bench::TimeMs([&] { signal.Reset(); });
        member += ms;
        floorMs += bench::TimeMs([&] { floor.Func()->Reset(); });
        loopMs += bench::TimeMs([&] {
            Loop(bars, out);
            benchmark::DoNotOptimize(out.Side.data());
        });
        state.SetIterationTime(ms / 1000);
    }
    const double n = double(state.iterations());
    const TMarks marks = signal.Marks();
    const int marked = int(std::count_if(marks.begin(), marks.end(), [&](const TMarkRecord& m) { return m.Func == own; }));
    state.counters["floor_ms"] = floorMs / n;
    state.counters["loop_ms"] = loopMs / n;
    state.counters["x_goal"] = member / (floorMs + loopMs);
    state.counters["marks"] = marked;
    state.counters["loop_marks"] = out.Count();
    state.counters["floor_marks"] = double(RecordMarks(*floor.Func()).size());
    if (!Results().count(Tag))
        ResultOrder().push_back(Tag);
    TResult& r = Results()[Tag];
    r.Runs += n;
    r.Member += member;
    r.Floor += floorMs;
    r.Loop += loopMs;
    r.Marks = marked;
    r.LoopMarks = out.Count();
}

// The closing table, in Markdown: a ratio above its goal is marked with "!".
void PrintTable()
{
    if (Results().empty())
        return;
    std::printf("\n| signal/mode | member ms | floor ms | loop ms | x (floor+loop) | x floor | marks | loop marks |\n"
                "|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const std::string& tag : ResultOrder()) {
        const TResult& r = Results()[tag];
        const double goal = r.Member / (r.Floor + r.Loop);
        std::printf("| %s | %.3f | %.3f | %.3f | %.2f%s | %.1f | %d | %d |\n", tag.c_str(), r.Member / r.Runs,
                    r.Floor / r.Runs, r.Loop / r.Runs, goal, goal > 1.5 ? " !" : "", r.Member / r.Floor, r.Marks,
                    r.LoopMarks);
    }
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
    using namespace bench::trend;
    struct Entry {
        const char* ClassName;
        int Mode;
        bool Scans;  // reads back through history: also over 20,000 bars
        bool Live;   // its live tick timed too
        TLoop Loop;
    };
    auto term = [](int Mode) -> TLoop { return [Mode](TTrendBars& b, TLoopMarks& o) { LoopTermRate(b, Mode, o); }; };
    auto bee = [](bool Steady) -> TLoop {
        return [Steady](TTrendBars& b, TLoopMarks& o) { LoopHoneyBee(b, Steady, o); };
    };
    auto rainbow = [](bool Aggressive, int Mode) -> TLoop {
        return [Aggressive, Mode](TTrendBars& b, TLoopMarks& o) { LoopRainbow(b, Aggressive, Mode, o); };
    };
    auto force = [](bool Alternate) -> TLoop {
        return [Alternate](TTrendBars& b, TLoopMarks& o) { LoopFiveForce(b, Alternate, o); };
    };
    const Entry entries[] = {
        {"TTermRateTSignal", 0, false, true, term(0)},
        {"TTermRateTSignal", 1, false, true, term(1)},
        {"TTermRateTSignal", 2, false, true, term(2)},
        {"THoneyBeeStabSignal", 0, true, true, bee(true)},
        {"THoneyBeeAttSignal", 0, true, true, bee(false)},
        {"TRainBowSignal", 0, true, true, rainbow(true, 0)},
        {"TRainBowSignal", 1, true, true, rainbow(true, 1)},
        {"TRainBowSignal", 2, false, false, rainbow(true, 2)},
        {"TRainBowSignal2", 0, false, false, rainbow(false, 0)},
        {"TRainBowSignal2", 1, false, false, rainbow(false, 1)},
        {"TRainBowSignal2", 2, true, true, rainbow(false, 2)},
        {"TFiveForceSignal", 0, false, true, force(true)},
        {"TFiveForceSignal", 1, false, true, force(false)},
        {"TFiveUpLowSignal", 0, false, true, [](TTrendBars& b, TLoopMarks& o) { LoopFiveUpLow(b, o); }},
    };
    for (const Entry& e : entries) {
        const QString name = QString::fromLatin1(e.ClassName);
        const std::string tag = std::string(e.ClassName) + "/" + std::to_string(e.Mode);
        benchmark::RegisterBenchmark(("Full/" + tag).c_str(), BM_Full, name, e.Mode, e.Loop, tag)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        if (e.Scans)
            benchmark::RegisterBenchmark(("Growth/" + tag).c_str(), BM_Growth, name, e.Mode)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        if (e.Live)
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
    const int result = kivo::bench::RunBenchmarks(argc, argv);
    PrintTable();
    return result;
}
