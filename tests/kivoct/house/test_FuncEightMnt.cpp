// TEightMntFunction ("과열구간"): the colour table with forced averages, the
// first bar it draws, the ratio of the bar before (not of an earlier pass of
// the live bar, nor of a run before a reset), the harness's rules on every
// period kind and an overheated run on daily bars.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "support_house.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

const QString kOverheatPlot = QStringLiteral("과열구간");
constexpr TColor purple = 0x800080, white = 0xFFFFFF;

TFunctionClass EightMnt()
{
    return SignalClass(u"TEightMntFunction");
}

// 200 trading days at 100, with the closes given.
std::vector<HarnessBar> Flat(std::initializer_list<std::pair<int, double>> Closes)
{
    std::vector<double> closes(200, 100.0);
    for (const auto& [bar, close] : Closes)
        closes[size_t(bar)] = close;
    return PathBars(TCalendar{}, closes);
}

struct ColourCase {
    const char* Name;
    double CloseBefore;    // bar 149's close; its 120-bar average is forced to 100
    double AverageBefore;  // the 5-bar average ending at bar 149
    double Close;          // bar 150's close
    double Average;        // the 5-bar average ending at bar 150
    TColor Expected;
};

class EightMntColours : public testing::TestWithParam<ColourCase> {};

TEST_P(EightMntColours, FollowTheRatioOfTheBarBeforeAndTheFiveBarAverage)
{
    const ColourCase& c = GetParam();
    TToolkitTable forced;
    forced.Add({.Routine = TToolkitRoutine::Ma, .List = u"C"_qs, .Bar = 149, .Start = 149, .Arg = 120, .Value = 100});
    forced.Add({.Routine = TToolkitRoutine::Ma, .List = u"C"_qs, .Bar = 150, .Start = 149, .Arg = 5,
                .Value = c.AverageBefore});
    forced.Add({.Routine = TToolkitRoutine::Ma, .List = u"C"_qs, .Bar = 150, .Start = 150, .Arg = 5,
                .Value = c.Average});
    TSignalEnv env(EightMnt(), Flat({{149, c.CloseBefore}, {150, c.Close}}), {.Toolkit = &forced});
    EXPECT_EQ(BarColours(env.Func(), kOverheatPlot).at(150), c.Expected);
    const std::vector<TPlotPoint> points = PlotPoints(env.Func(), kOverheatPlot);
    const auto at150 = std::find_if(points.begin(), points.end(), [](const TPlotPoint& p) { return p.X == 150.5; });
    ASSERT_NE(at150, points.end());
    EXPECT_EQ(at150->Y, env.Env().Store().Low()->GetValue(150));  // up to the bar's low
}

INSTANTIATE_TEST_SUITE_P(
    Table, EightMntColours,
    testing::Values(ColourCase{"exactly_120_percent_turning_down", 120, 110, 100, 105, purple},
                    ColourCase{"above_120_percent_turning_down", 130, 110, 100, 105, purple},
                    ColourCase{"119_9_percent_stays_white", 119.9, 110, 100, 105, white},
                    ColourCase{"close_before_not_above_its_average", 120, 120, 100, 105, white},
                    ColourCase{"close_not_below_its_average", 120, 110, 105, 105, white},
                    ColourCase{"no_overheat", 100, 95, 90, 95, white}),
    [](const testing::TestParamInfo<ColourCase>& Info) { return std::string(Info.param.Name); });

TEST(EightMnt, TheFirstBarDrawnIs121)
{
    TSignalEnv env(EightMnt(), Flat({}));
    const std::vector<TPlotPoint> points = PlotPoints(env.Func(), kOverheatPlot);
    ASSERT_EQ(points.size(), 200u - 121u);
    EXPECT_EQ(points.front().X, 121.5);  // an area point sits half a bar right
    EXPECT_EQ(points.front().Colour, white);
}

TEST(EightMnt, TheLiveBarComparesWithTheRatioOfTheBarBefore)
{
    // Bar 149 closes far above its average; bar 150 falls through its 5-bar average.
    const std::vector<HarnessBar> bars = Flat({{145, 140}, {146, 150}, {147, 160}, {148, 170}, {149, 180}, {150, 120}});
    TSignalEnv live(EightMnt(), std::vector<HarnessBar>(bars.begin(), bars.begin() + 150));
    HarnessBar last = bars[150];
    live.Open(last);
    // A tick far below, then the bar's close: the last pass still compares
    // with bar 149's ratio, not with the ratio of the pass before it.
    for (double close : {100.0, 120.0}) {
        last.C = close;
        last.L = std::min(last.L, close);
        live.Tick(last);
    }
    std::vector<HarnessBar> final(bars.begin(), bars.begin() + 151);
    final[150] = last;
    const TSignalEnv full(EightMnt(), final);
    EXPECT_EQ(BarColours(live.Func(), kOverheatPlot).at(150), purple);
    EXPECT_EQ(live.Snapshot(), full.Snapshot());
}

TEST(EightMnt, ARunAfterAResetStartsWithoutTheRatioOfTheRunBefore)
{
    // Bar 121, the first judged, falls through its 5-bar average after bar 120
    // rose; the last bar stands far above its average.
    const std::vector<HarnessBar> bars = Flat({{120, 101}, {121, 99}, {199, 200}});
    TSignalEnv env(EightMnt(), bars);
    ASSERT_EQ(BarColours(env.Func(), kOverheatPlot).at(121), white);
    const QStringList first = env.Snapshot();
    env.Reset();
    EXPECT_EQ(BarColours(env.Func(), kOverheatPlot).at(121), white);
    EXPECT_EQ(env.Snapshot(), first);
}

TEST(EightMnt, KeepsTheRulesOnEveryPeriodKind)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Day, TBarKind::Week, TBarKind::Month, TBarKind::Minute, TBarKind::Tick};
    rules.Markable = [](const std::vector<HarnessBar>&, int i) { return i >= 121; };
    rules.ErrorWhileUnmarkable = false;
    rules.Plots = true;
    rules.BarsFor = [](TBarKind Kind) { return HouseBars(Kind, 135); };
    EXPECT_EQ(CheckSignalRules(EightMnt(), rules).toStdString(), "");
}

TEST(EightMnt, AnOverheatedRunTurnsPurpleWhereItFallsThroughItsAverage)
{
    // 130 quiet days, a run of 40 % in 20 days, then a fall.
    const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Path(100, {{130, 100}, {20, 140}, {15, 115}}));
    TSignalEnv env(EightMnt(), bars);
    std::vector<int> purpleBars;
    for (const auto& [bar, colour] : BarColours(env.Func(), kOverheatPlot))
        if (colour == purple)
            purpleBars.push_back(bar);
    EXPECT_EQ(purpleBars, std::vector<int>{152});
}

}  // namespace
}  // namespace kivo
