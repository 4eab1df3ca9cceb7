// TSignalFunction ("신호등"): which rule and which closes each period kind and
// mode use, the mode filters (the current month or day with the bar before,
// also when a new month begins on the live bar), the weekly breakout over the
// remembered high, the monthly chart's guard, the other kinds' month open, the
// harness's rules on every period kind in both modes, and paths on daily bars.

#include "kivoct/indicators/UKivoTrafficLight.h"
#include "support_house.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

#include <set>

namespace kivo {
namespace {

const QString kTrafficLightPlot = QStringLiteral("신호등");

TFunctionClass Light()
{
    return SignalClass(u"TSignalFunction");
}

// Trading days from 2024-01-02: January is bars 0-21, February 22-42, March 43-59.
std::vector<HarnessBar> TrafficLightDays(const std::vector<double>& Closes)
{
    return PathBars(TCalendar{.From = QDate(2024, 1, 2)}, Closes);
}

std::set<int> DrawnBars(TInterFunction& Func)
{
    std::set<int> out;
    for (const auto& [bar, colour] : BarColours(Func, kTrafficLightPlot))
        out.insert(bar);
    return out;
}

std::set<int> Range(int From, int Through)
{
    std::set<int> out;
    for (int i = From; i <= Through; ++i)
        out.insert(i);
    return out;
}

TEST(TrafficLight, ModeZeroOfADailyChartDrawsTheLatestMonthAndTheBarBefore)
{
    const std::vector<HarnessBar> bars = TrafficLightDays(Wiggle(std::vector<double>(60, 100.0), 5, 9));
    TSignalEnv current(Light(), bars, {.Mode = 0});
    std::set<int> expected = Range(43, 59);
    expected.insert(42);
    EXPECT_EQ(DrawnBars(current.Func()), expected);
    TSignalEnv all(Light(), bars, {.Mode = 1});
    // Within the chart's first month there is no month start to find: from February on.
    EXPECT_EQ(DrawnBars(all.Func()), Range(22, 59));
    // Fed live, March's first bar takes February off the pane but its last bar.
    TSignalEnv live(Light(), {}, {.Mode = 0});
    for (const HarnessBar& b : bars)
        live.Feed(b);
    EXPECT_EQ(live.Snapshot(), current.Snapshot());
}

TEST(TrafficLight, ModeZeroOfAMinuteChartDrawsTheLatestDayAndTheBarBefore)
{
    TCalendar cal{.Kind = TBarKind::Minute, .From = QDate(2024, 1, 29), .StepMinutes = 30};
    const std::vector<HarnessBar> bars = PathBars(cal, Wiggle(std::vector<double>(30, 300.0), 2, 7));
    // Eleven bars a day: the third day begins at bar 22.
    ASSERT_NE(bars[21].Date, bars[22].Date);
    TSignalEnv env(Light(), bars, {.Period = 5, .Step = 30, .Mode = 0});
    EXPECT_EQ(DrawnBars(env.Func()), Range(21, 29));
}

TEST(TrafficLight, APriceOnTheMonthsOpenIsYellowAndRunsAreRedOrBlue)
{
    TSignalEnv flat(Light(), TrafficLightDays(std::vector<double>(30, 100.0)), {.Mode = 1});
    const std::map<int, TColor> flatColours = BarColours(flat.Func(), kTrafficLightPlot);
    EXPECT_EQ(flatColours.size(), 8u);  // February's bars
    for (const auto& [bar, colour] : flatColours)
        EXPECT_EQ(colour, LightYellow) << bar;
    // January flat, February climbs, March falls below February's close.
    TSignalEnv run(Light(), TrafficLightDays(Path(100, {{21, 100}, {21, 120}, {21, 90}})), {.Mode = 1});
    const std::map<int, TColor> colours = BarColours(run.Func(), kTrafficLightPlot);
    EXPECT_EQ(colours.at(35), LightRed);
    EXPECT_EQ(colours.at(55), LightBlue);
}

TEST(TrafficLight, AWeeklyCloseBreakingTheRememberedHighTurnsRed)
{
    // A peak at week 10 (110), a lower week, then a close above it; the daily
    // cases alone say blue (below the month's open, below the average, falling).
    std::vector<double> closes(14, 100.0);
    closes[10] = 110, closes[11] = 105, closes[12] = 112, closes[13] = 108;
    TToolkitTable forced;
    for (int bar : {11, 12, 13}) {
        forced.Add({.Routine = TToolkitRoutine::MonthOpen, .Bar = bar, .Value = 200});
        forced.Add({.Routine = TToolkitRoutine::Ma, .List = u"C"_qs, .Bar = bar, .Start = bar, .Arg = 5, .Value = 150});
        forced.Add({.Routine = TToolkitRoutine::MaUpDown, .List = u"C"_qs, .Bar = bar, .Arg = 4, .Value = -1});
    }
    TSignalEnv env(Light(), PathBars(TCalendar{.Kind = TBarKind::Week}, closes), {.Period = 2, .Mode = 1,
                                                                                .Toolkit = &forced});
    const std::map<int, TColor> colours = BarColours(env.Func(), kTrafficLightPlot);
    EXPECT_EQ(colours.at(11), LightBlue);
    EXPECT_EQ(colours.at(12), LightRed);   // 105 < 110 < 112
    EXPECT_EQ(colours.at(13), LightBlue);  // the close before was above the high already
    TSignalEnv live(Light(), {}, {.Period = 2, .Mode = 1, .Toolkit = &forced});
    for (const HarnessBar& b : PathBars(TCalendar{.Kind = TBarKind::Week}, closes))
        live.Feed(b);
    EXPECT_EQ(live.Snapshot(), env.Snapshot());
}

TEST(TrafficLight, ALiveWeekRemembersOnlyTheHighOfItsLastTick)
{
    // Week 10 peaks (110) and week 11 falls back: the remembered high is 110.
    // The live week 13 first dips below week 12 (a peak at 12 for that tick
    // only), then closes at 115, through 110: red, as in a full pass.
    std::vector<double> closes(14, 100.0);
    closes[10] = 110, closes[11] = 105, closes[12] = 107, closes[13] = 115;
    TToolkitTable forced;
    forced.Add({.Routine = TToolkitRoutine::MonthOpen, .Bar = 13, .Value = 200});
    forced.Add({.Routine = TToolkitRoutine::Ma, .List = u"C"_qs, .Bar = 13, .Start = 13, .Arg = 5, .Value = 150});
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .List = u"C"_qs, .Bar = 13, .Arg = 4, .Value = -1});
    const TCalendar weeks{.Kind = TBarKind::Week};
    const std::vector<HarnessBar> bars = PathBars(weeks, closes);
    const TSignalOptions options{.Period = 2, .Mode = 1, .Toolkit = &forced};
    TSignalEnv live(Light(), std::vector<HarnessBar>(bars.begin(), bars.begin() + 13), options);
    HarnessBar last = bars[13];
    last.C = 100;
    last.L = std::min(last.L, 100.0);
    live.Open(last);
    last.C = 115;
    live.Tick(last);
    EXPECT_EQ(BarColours(live.Func(), kTrafficLightPlot).at(13), LightRed);
    std::vector<HarnessBar> final = bars;
    final[13] = last;
    EXPECT_EQ(live.Snapshot(), TSignalEnv(Light(), final, options).Snapshot());
}

TEST(TrafficLight, AMonthlyChartNeedsEightBars)
{
    const std::vector<double> rising = {10, 11, 12, 13, 14, 15, 16, 17, 18};
    const TCalendar months{.Kind = TBarKind::Month};
    TSignalEnv eight(Light(), PathBars(months, std::vector<double>(rising.begin(), rising.begin() + 8)),
                     {.Period = 3});
    EXPECT_TRUE(DrawnBars(eight.Func()).empty());
    EXPECT_TRUE(eight.Func().Error());
    TSignalEnv nine(Light(), PathBars(months, rising), {.Period = 3});
    EXPECT_EQ(BarColours(nine.Func(), kTrafficLightPlot), (std::map<int, TColor>{{8, LightRed}}));
}

// The closes each period kind and mode judge by, as the toolkit sees them.
struct SourceCase {
    const char* Name;
    TBarKind Kind;
    int Step;
    int Mode;
    const char* Call;  // the first call of the last bar
};

class TrafficLightSources : public testing::TestWithParam<SourceCase> {};

TEST_P(TrafficLightSources, AreTheChartsClosesOrTheHalfHours)
{
    const SourceCase& c = GetParam();
    TCalendar cal{.Kind = c.Kind, .From = QDate(2024, 1, 29), .StepMinutes = std::max(c.Step, 1)};
    cal.TickSeconds = 60;  // ticks over more than six half hours
    const std::vector<HarnessBar> bars = PathBars(cal, Wiggle(std::vector<double>(200, 300.0), 2, 7));
    TToolkitTable log;
    TSignalEnv env(Light(), bars, {.Period = PeriodOf(c.Kind), .Step = c.Step, .Mode = c.Mode, .Toolkit = &log});
    const QStringList calls = log.CallsAt(199);
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.front().toStdString(), c.Call);
    EXPECT_FALSE(DrawnBars(env.Func()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrafficLightSources,
    testing::Values(SourceCase{"minute_5_current_day", TBarKind::Minute, 5, 0, "Ma(C,199,5)"},
                    SourceCase{"minute_5_all_half_hours", TBarKind::Minute, 5, 1, "Ma(MinC,33,5)"},
                    SourceCase{"minute_30_all_own_closes", TBarKind::Minute, 30, 1, "Ma(C,199,5)"},
                    SourceCase{"tick_short_60_bars", TBarKind::Tick, 1, 0, "Ma(C,199,60)"},
                    SourceCase{"tick_long_half_hours", TBarKind::Tick, 1, 1, "Ma(MinC,7,5)"}),
    [](const testing::TestParamInfo<SourceCase>& Info) { return std::string(Info.param.Name); });

TEST(TrafficLight, OtherPeriodKindsShowTheMonthsOpenWithoutARule)
{
    const std::vector<HarnessBar> bars = TrafficLightDays(Path(100, {{40, 140}}));
    TSignalEnv env(Light(), bars, {.Period = 4});
    const std::vector<TPlotPoint> points = PlotPoints(env.Func(), kTrafficLightPlot);
    // Within the chart's first month there is no month start to find: February's bars only.
    ASSERT_EQ(points.size(), 19u);
    EXPECT_EQ(points.front().X, 22.5);
    for (const TPlotPoint& p : points)
        EXPECT_EQ(p.Y, bars[22].O) << p.X;
}

TEST(TrafficLight, KeepsTheRulesOnEveryPeriodKindInBothModes)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Day, TBarKind::Week, TBarKind::Month, TBarKind::Minute, TBarKind::Tick};
    rules.Modes = {0, 1};
    rules.Plots = true;
    rules.ErrorWhileUnmarkable = false;
    rules.CheckAll = true;
    // Ticks two minutes apart: the long mode needs six half hours.
    rules.BarsFor = [](TBarKind Kind) {
        return Kind == TBarKind::Tick ? HouseBars(Kind, 110, 5, 120) : FirstRuleBars(110)(Kind);
    };
    EXPECT_EQ(CheckSignalRules(Light(), rules).toStdString(), "");
}

}  // namespace
}  // namespace kivo
