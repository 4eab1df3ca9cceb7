// TThreeColorFunction ("선물삼색"): the six rules with forced averages and
// directions, the guards (minute charts only, bar 61, 24 days), the harness's
// rules, and steady runs on half-hour bars.

#include "support_house.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

#include <set>

namespace kivo {
namespace {

// Checks the columns of 100 or -100 whose colour tells which rule held. The table test forces the
// averages and directions on one late bar and compares that bar's column, so each rule is tried
// apart from any price path. The remaining tests use real averages on half-hour bars: the guards
// on chart kind, bar number and day count, a long rise and fall, and the shared rule check.
const QString kThreeColorPlot = QStringLiteral("ThreeColor");

TFunctionClass ThreeColor()
{
    return SignalClass(u"TThreeColorFunction");
}

// Half-hour bars from 2024-01-02, eleven a day.
std::vector<HarnessBar> ThreeColorHalfHours(const std::vector<double>& Closes)
{
    return PathBars(TCalendar{.Kind = TBarKind::Minute, .From = QDate(2024, 1, 2), .StepMinutes = 30}, Closes);
}

// Step has to match the 30 minutes of ThreeColorHalfHours. The table is passed by pointer, so it
// must outlive the environment; without one nothing is forced.
TSignalOptions Minute(TToolkitOverride* Toolkit = nullptr)
{
    return {.Period = 5, .Step = 30, .Toolkit = Toolkit};
}

// Directions are 1 up, 0 flat, -1 down. Rows fill the fields by position, so a reordered field
// would silently change the table. Value decides whether a column is expected: Colour 0 means
// black beside -100 but is only a filler beside 0.
struct RuleCase {
    const char* Name;
    int S60, S20, S5;  // directions of the averages from the bar before
    int U4, U5;        // MaUpDown of the 4- and 5-bar averages
    bool Above5;       // the close above its 5-bar average
    int D;             // the direction of the 20-day average of daily closes
    double Value;      // 0: no column
    TColor Colour;
};

class ThreeColorRules : public testing::TestWithParam<RuleCase> {};

TEST_P(ThreeColorRules, GiveTheFirstRuleThatHolds)
{
    const RuleCase& c = GetParam();
    // With eleven bars a day, bar 280 falls on the 26th day, past both the bar 60 and the 24 day
    // guards.
    constexpr int bar = 280;
    const std::vector<HarnessBar> bars = ThreeColorHalfHours(std::vector<double>(bar + 1, 300.0));
    const double close = bars[bar].C;
    TToolkitTable forced;
    // Forces an average on the bar and on the one before, so that their difference is the wanted
    // direction: with Now 300, direction -1 gives 301 and then 300, a fall.
    const auto step = [&](int Period, int Direction, double Now) {
        forced.Add({.Routine = TToolkitRoutine::Ma, .List = u"C"_qs, .Bar = bar, .Start = bar, .Arg = Period,
                    .Value = Now});
        forced.Add({.Routine = TToolkitRoutine::Ma, .List = u"C"_qs, .Bar = bar, .Start = bar - 1, .Arg = Period,
                    .Value = Now - Direction});
    };
    step(60, c.S60, 300);
    step(20, c.S20, 300);
    step(5, c.S5, c.Above5 ? close - 1 : close + 1);  // also the 5-bar average the close is held against
    for (const auto& [period, value] : {std::pair{4, c.U4}, {5, c.U5}})
        forced.Add({.Routine = TToolkitRoutine::MaUpDown, .List = u"C"_qs, .Bar = bar, .Arg = period,
                    .Value = double(value)});
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .List = u"DayC"_qs, .Bar = bar, .Arg = 20, .Value = double(c.D)});
    TSignalEnv env(ThreeColor(), bars, Minute(&forced));
    const std::vector<TPlotPoint> points = PlotPoints(env.Func(), kThreeColorPlot);
    // Bars before this one are not forced and may have columns of their own, so only a last point
    // on this very bar counts.
    const bool drawn = !points.empty() && points.back().X == bar;
    ASSERT_EQ(drawn, c.Value != 0);
    if (drawn)
        EXPECT_EQ(points.back(), (TPlotPoint{bar, c.Value, 0, c.Colour}));
}

// Neighbouring rows often differ in one input. With all three averages rising, the days' direction
// 1 gives red and -1 purple; at 0 the column is orange with momentum and missing without. In the
// last row the 60 and 20 bar averages disagree, and nothing is drawn although the rest points up.
INSTANTIATE_TEST_SUITE_P(
    Table, ThreeColorRules,
    testing::Values(RuleCase{"rising_with_the_days_red", 1, 1, 1, 0, 0, true, 1, 100, 255},
                    RuleCase{"rising_with_momentum_red", 1, 1, 1, 1, 0, true, 1, 100, 255},
                    RuleCase{"rising_against_the_days_purple", 1, 1, 1, 0, 0, true, -1, 100, 0x800080},
                    RuleCase{"rising_but_falling_momentum", 1, 1, 1, -1, 0, false, 1, 0, 0},
                    RuleCase{"rising_flat_days_momentum_orange", 1, 1, 1, 1, 1, true, 0, 100, 0xA5FF},
                    RuleCase{"rising_flat_days_no_momentum", 1, 1, 1, 0, 0, true, 0, 0, 0},
                    RuleCase{"short_average_down_momentum_orange", 1, 1, -1, 0, 1, true, 0, 100, 0xA5FF},
                    RuleCase{"falling_against_the_days_blue", -1, -1, -1, 0, 0, false, 1, -100, 0xFF0000},
                    RuleCase{"falling_with_the_days_black", -1, -1, -1, 0, -1, false, -1, -100, 0},
                    RuleCase{"falling_but_rising_momentum", -1, -1, -1, 1, 0, true, -1, 0, 0},
                    RuleCase{"short_average_up_momentum_light_blue", -1, -1, 1, -1, 0, false, 1, -100, 0xF0CAA6},
                    RuleCase{"long_up_middle_down", 1, -1, 1, 1, 1, true, 1, 0, 0}),
    [](const testing::TestParamInfo<RuleCase>& Info) { return std::string(Info.param.Name); });

TEST(ThreeColor, MinuteChartsOnlyFromBar61WithTwentyFourDays)
{
    const std::vector<double> rising = Path(300, {{300, 360}});
    // A daily chart: nothing, and no error.
    TSignalEnv daily(ThreeColor(), PathBars(TCalendar{}, rising));
    EXPECT_TRUE(PlotPoints(daily.Func(), kThreeColorPlot).empty());
    EXPECT_FALSE(daily.Func().Error());
    // 23 days of half hours: nothing, and no error.
    TSignalEnv short_(ThreeColor(), ThreeColorHalfHours(std::vector<double>(rising.begin(), rising.begin() + 253)), Minute());
    // 253 bars are exactly 23 days, one short. The last bar is well past bar 60, so the day guard
    // alone is at work, and it leaves the error flag down.
    EXPECT_TRUE(PlotPoints(short_.Func(), kThreeColorPlot).empty());
    EXPECT_FALSE(short_.Func().Error());
    // Bar 60 raises the error flag.
    TSignalEnv early(ThreeColor(), ThreeColorHalfHours(std::vector<double>(rising.begin(), rising.begin() + 61)), Minute());
    // Bar 60 is only on the sixth day, so both guards fail here; the raised flag shows that the
    // bar guard takes precedence.
    EXPECT_TRUE(early.Func().Error());
}

TEST(ThreeColor, ASteadyRiseIsRedAndASteadyFallBlack)
{
    // 27 days up, then 27 days down.
    TSignalEnv env(ThreeColor(), ThreeColorHalfHours(Path(300, {{297, 360}, {297, 300}})), Minute());
    std::set<TColor> up, down;
    for (const TPlotPoint& p : PlotPoints(env.Func(), kThreeColorPlot))
        (p.X <= 297 ? up : down).insert(p.Colour);
    // The top is bar 297. The rise must be red throughout, but the fall need only contain black,
    // since the averages take some bars to turn after the top.
    EXPECT_EQ(up, std::set<TColor>{255});
    EXPECT_TRUE(down.count(0)) << "no black column in the fall";
}

TEST(ThreeColor, KeepsTheRules)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Minute};
    rules.Plots = true;
    rules.ErrorWhileUnmarkable = false;
    rules.ErrorOnOtherKinds = false;
    rules.Markable = [](const std::vector<HarnessBar>& Bars, int i) {
        std::set<QString> days;
        for (int k = 0; k <= i; ++k)
            days.insert(Bars[size_t(k)].Date);
        // The day of bar i counts even when just begun: at eleven bars a day the 24th day opens at
        // bar 253, so the day count is the later limit.
        return i > 60 && days.size() >= 24;
    };
    rules.BarsFor = [](TBarKind Kind) {
        return Kind == TBarKind::Minute ? HouseBars(Kind, 285, 30) : FirstRuleBars(80)(Kind);
    };
    EXPECT_EQ(CheckSignalRules(ThreeColor(), rules).toStdString(), "");
}

}  // namespace
}  // namespace kivo
