// The average-based lines: TTrendFollowFunction ("TrendFollow") with its
// colour table under forced directions and turns, TInterLineFunction
// ("인터벌선") with its interval and first bar, TWaveFunction ("물결") with its
// two averages and colours; the harness's rules for each.

#include "kivoct/setup/UKivoSetupItem.h"
#include "support_house.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace kivo {
namespace {

// TColor keeps red in the low byte and blue in the high one, so 0x0000FF is red and 0xFF0000 is
// blue.
constexpr TColor kTrendRed = 0x0000FF, kTrendBlue = 0xFF0000, kTrendYellow = 0x00FFFF, kTrendMagenta = 0xFF00FF, kTrendCyan = 0xFFFF00;

// The tests below recompute averages from Closes by bar number, so bar i has to carry Closes[i].
std::vector<HarnessBar> TrendDays(const std::vector<double>& Closes)
{
    return PathBars(TCalendar{}, Closes);
}

// ---- trend-following bars

const QString trend = QStringLiteral("TrendFollow");

// One row of the colour table: what the toolkit is made to answer on bars 69 and 70, and the
// column then expected on bar 70.
struct TrendCase {
    const char* Name;
    int Arrangement;  // 5-bar against 20-bar average: on bar 69 and bar 70 (1 above, -1 below)
    int Before;
    // Forced MaUpDown answers for the 4-, 5- and 60-bar averages on bar 70: 1 up, 0 flat, -1 down.
    int U4, U5, U60;
    bool Above5;  // the close above its 5-bar average (else below)
    // In the rows below, 8 goes with a turn up and 4 with a turn down.
    int Edge;     // MaEdge of the 5-bar average
    double Value; // 0: no column
    TColor Colour;
};

class TrendFollowColours : public testing::TestWithParam<TrendCase> {};

// The closes are flat, so the outcome on bar 70 comes from the forced toolkit answers and not from
// prices. Only the last bar is judged; points on earlier bars are left alone.
TEST_P(TrendFollowColours, FollowTheTable)
{
    const TrendCase& c = GetParam();
    TToolkitTable forced;
    // Both 5-bar values, 99 and 101, lie between the 20-bar values 90 and 110. The arrangement and
    // the side of the close can therefore be chosen independently: with 110 and 99 the averages
    // are in downward order while the close of 100 is still above the 5-bar one.
    const auto averages = [&](int Bar, int Arrangement, bool Above) {
        // Flat closes at 100: the 5-bar average on the close's other side.
        forced.Add({.Routine = TToolkitRoutine::Ma, .List = u"C"_qs, .Bar = Bar, .Arg = 5,
                    .Value = Above ? 99.0 : 101.0});
        forced.Add({.Routine = TToolkitRoutine::Ma, .List = u"C"_qs, .Bar = Bar, .Arg = 20,
                    .Value = Arrangement > 0 ? 90.0 : 110.0});
    };
    // Bar 69 has the close above its 5-bar average in every row, so the rows differ there in the
    // arrangement alone. A row whose Before and Arrangement have opposite signs makes the averages
    // cross on bar 70.
    averages(69, c.Before, true);
    averages(70, c.Arrangement, c.Above5);
    for (const auto& [period, value] : {std::pair{4, c.U4}, {5, c.U5}, {60, c.U60}})
        forced.Add({.Routine = TToolkitRoutine::MaUpDown, .List = u"C"_qs, .Bar = 70, .Arg = period,
                    .Value = double(value)});
    forced.Add({.Routine = TToolkitRoutine::MaEdge, .List = u"C"_qs, .Bar = 70, .Arg = 5, .Value = double(c.Edge)});
    // 71 closes make bar 70 the last one, the bar the forced answers belong to.
    TSignalEnv env(SignalClass(u"TTrendFollowFunction"), TrendDays(std::vector<double>(71, 100.0)), {.Toolkit = &forced});
    const std::vector<TPlotPoint> points = PlotPoints(env.Func(), trend);
    // An earlier bar may still have left a point, so the absence of a column is judged by the X of
    // the last point.
    if (c.Value == 0) {
        EXPECT_TRUE(points.empty() || points.back().X != 70);
        return;
    }
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.back(), (TPlotPoint{70, c.Value, 0, c.Colour}));
}

// The rows fix which rule wins. Magenta and cyan come from a turn with the same arrangement on
// both bars; "turn_up_on_the_crossing_bar" has edge 8 but Before is -1, so it falls back to plain
// red from its rising directions. The turn down on a crossing has flat directions to fall back on
// and draws nothing. "turn_up_overrides_blue" shows a turn beating three falling directions.
INSTANTIATE_TEST_SUITE_P(
    Table, TrendFollowColours,
    testing::Values(TrendCase{"up_together_red", 1, 1, 1, 0, 1, true, 1, 100, kTrendRed},
                    TrendCase{"short_up_long_down", 1, 1, 1, 0, -1, true, 1, 0, 0},
                    TrendCase{"short_up_below_its_average", 1, 1, 1, 1, 1, false, 1, 0, 0},
                    TrendCase{"down_together_blue", -1, -1, 0, -1, -1, false, 5, -100, kTrendBlue},
                    TrendCase{"turn_up_in_an_upward_arrangement", 1, 1, 0, 0, 0, true, 8, 100, kTrendMagenta},
                    TrendCase{"turn_up_overrides_blue", 1, 1, -1, -1, -1, false, 8, 100, kTrendMagenta},
                    TrendCase{"turn_down_in_a_downward_arrangement", -1, -1, 0, 0, 0, true, 4, -100, kTrendCyan},
                    TrendCase{"turn_up_on_the_crossing_bar", 1, -1, 1, 1, 1, true, 8, 100, kTrendRed},
                    TrendCase{"turn_down_on_the_crossing_bar", -1, 1, 0, 0, 0, true, 4, 0, 0},
                    TrendCase{"turn_down_in_an_upward_arrangement", 1, 1, 0, 0, 0, true, 4, 0, 0}),
    [](const testing::TestParamInfo<TrendCase>& Info) { return std::string(Info.param.Name); });

TEST(TrendFollow, DrawsFromBar62AndRaisesErrorBefore60)
{
    TSignalEnv env(SignalClass(u"TTrendFollowFunction"), TrendDays(Path(100, {{100, 160}})));
    const std::vector<TPlotPoint> points = PlotPoints(env.Func(), trend);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front().X, 62);  // the 60-bar direction needs bar 62
    for (const TPlotPoint& p : points)
        EXPECT_EQ(p.Y, 100) << p.X;  // a steady rise: red or magenta columns only
    // Sixty bars end at index 59, too short for the line, and the function has to report it
    // through Error().
    TSignalEnv short_(SignalClass(u"TTrendFollowFunction"), TrendDays(std::vector<double>(60, 100.0)));
    EXPECT_TRUE(short_.Func().Error());
}

// ---- interval line

const QString interval = QStringLiteral("인터벌선");

// Recomputes the line independently from the closes, so a slip in the window, the sign of the
// shift or the colour shows at the bar where it happens.
TEST(InterLine, TheAverageShiftedByTheIntervalInTheColourOfItsDirection)
{
    // Up 20 bars, flat 10, down 20; a 5-bar average.
    const std::vector<double> closes = Path(100, {{20, 120}, {10, 120}, {20, 100}});
    // A gap of 0 must leave the bare average while the colours still follow its direction.
    for (const double gap : {0.3, 0.0, 2.0}) {
        TSignalEnv env(SignalClass(u"TInterLineFunction"), TrendDays(closes));
        env.Func().SetupItem()->SetVar(QStringLiteral("주기"), 5);
        env.Func().SetupItem()->SetVar(QStringLiteral("간격"), gap);
        // The parameters are changed after the environment was built, so the function has to
        // calculate again before its points are read.
        env.Reset();
        const std::vector<TPlotPoint> points = PlotPoints(env.Func(), interval);
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.front().X, 7) << gap;  // n + 2
        for (const TPlotPoint& p : points) {
            const int i = int(p.X);
            // The window is the five closes i-4 to i; the end iterator is one past the last. At
            // bar 7 of a rise of 1 a bar these are 103 to 107, so a is 105 and before is 104: a
            // red point at 105 plus the gap.
            const double a = std::accumulate(closes.begin() + i - 4, closes.begin() + i + 1, 0.0) / 5;
            const double before = std::accumulate(closes.begin() + i - 5, closes.begin() + i, 0.0) / 5;
            // Bars 25 to 30 have two windows made of 120s alone, which gives the yellow, unshifted
            // case.
            const TColor colour = a > before ? kTrendRed : a < before ? kTrendBlue : kTrendYellow;
            const double shift = a > before ? gap : a < before ? -gap : 0;
            EXPECT_EQ(p.Colour, colour) << i;
            EXPECT_NEAR(p.Y, a + shift, 1e-9) << i;
        }
    }
}

TEST(InterLine, TheDefaultsAre240BarsAndThreeTenths)
{
    const std::vector<HarnessBar> bars = TrendDays(Path(100, {{250, 150}}));
    TSignalEnv env(SignalClass(u"TInterLineFunction"), bars);
    const std::vector<TPlotPoint> points = PlotPoints(env.Func(), interval);
    // The path has 251 closes with last index 250, so bars 242 to 250 give nine points. The
    // unsigned literals match the type of size().
    ASSERT_EQ(points.size(), 251u - 242u);
    EXPECT_EQ(points.front().X, 242);
    EXPECT_EQ(points.front().Colour, kTrendRed);
}

// ---- wave band

const QString wave = QStringLiteral("신물결");

TEST(WaveBand, ADailyChartComparesThe120And240BarAverages)
{
    // The rise and the longer-lasting fall make the averages change sides inside the drawn range,
    // so both colours occur.
    const std::vector<double> closes = Path(100, {{150, 160}, {110, 90}});
    TSignalEnv env(SignalClass(u"TWaveFunction"), TrendDays(closes));
    const std::vector<TPlotPoint> points = PlotPoints(env.Func(), wave);
    ASSERT_EQ(points.size(), 261u - 241u);
    EXPECT_EQ(points.front().X, 241);  // "시작" + "기간" + 1
    for (const TPlotPoint& p : points) {
        const int i = int(p.X);
        // The short average takes the 120 closes i-119 to i, the long one the 240 closes i-239 to
        // i.
        const double a = std::accumulate(closes.begin() + i - 119, closes.begin() + i + 1, 0.0) / 120;
        const double b = std::accumulate(closes.begin() + i - 239, closes.begin() + i + 1, 0.0) / 240;
        EXPECT_NEAR(p.Y, a, 1e-9) << i;
        EXPECT_NEAR(p.Low, b, 1e-9) << i;
        EXPECT_EQ(p.Colour, a > b ? kTrendRed : a < b ? kTrendBlue : kTrendYellow) << i;
    }
    // At bar 241 the short average is about 136.4 against 130.5; by bar 260 the fall has brought
    // it to about 127.5 against 129.8.
    EXPECT_EQ(points.front().Colour, kTrendRed);
    EXPECT_EQ(points.back().Colour, kTrendBlue);
}

TEST(WaveBand, EqualAveragesAreYellowAndTheModesDrawAlike)
{
    // A minute chart's defaults: the 20- and 60-bar averages.
    TSignalEnv flat(SignalClass(u"TWaveFunction"), TrendDays(std::vector<double>(70, 100.0)), {.Period = 5, .Step = 5});
    const std::vector<TPlotPoint> points = PlotPoints(flat.Func(), wave);
    // The first bar is 20 + 40 + 1 = 61, so 70 bars leave nine points, 61 to 69.
    ASSERT_EQ(points.size(), 70u - 61u);
    for (const TPlotPoint& p : points)
        EXPECT_EQ(p.Colour, kTrendYellow) << p.X;
    const std::vector<HarnessBar> bars = TrendDays(Wiggle(std::vector<double>(80, 100.0), 5, 17));
    const TSignalEnv plain(SignalClass(u"TWaveFunction"), bars, {.Period = 5, .Mode = 0});
    const TSignalEnv fresh(SignalClass(u"TWaveFunction"), bars, {.Period = 5, .Mode = 1});
    // Two empty lists would also compare equal, so the comparison below needs this check first.
    EXPECT_FALSE(PlotPoints(plain.Func(), wave).empty());
    EXPECT_EQ(PlotPoints(plain.Func(), wave), PlotPoints(fresh.Func(), wave));
}

TEST(WaveBand, NoWindowWithoutAPositiveStartAndLength)
{
    // The sums of the second to fourth rows, 40, 20 and 35, would fit into 50 bars, so those rows
    // fail for the zero or negative value and not for lack of bars. In the last row the sum of
    // start and length does not fit into an int.
    const struct {
        int Start, Length;
        bool Drawn;
    } rows[] = {{5, 10, true}, {0, 40, false}, {20, 0, false}, {-5, 40, false}, {2147483647, 2, false}};
    for (const auto& r : rows) {
        TSignalEnv env(SignalClass(u"TWaveFunction"), TrendDays(std::vector<double>(50, 100.0)), {.Period = 5});
        env.Func().SetupItem()->SetVar(QStringLiteral("시작"), r.Start);
        env.Func().SetupItem()->SetVar(QStringLiteral("기간"), r.Length);
        env.Reset();
        // A refused window must show in two ways: no points and a raised error.
        EXPECT_EQ(PlotPoints(env.Func(), wave).empty(), !r.Drawn) << r.Start << " " << r.Length;
        EXPECT_EQ(env.Func().Error(), !r.Drawn) << r.Start << " " << r.Length;
    }
}

// ---- the rules

struct TrendRulesCase {
    const char* Name;
    const char16_t* Class;
    std::function<int(TBarKind Kind)> First;  // the first bar that can be drawn on bars of Kind
    bool ErrorBefore;
};

class TrendBarRules : public testing::TestWithParam<TrendRulesCase> {};

TEST_P(TrendBarRules, HoldOnEveryPeriodKind)
{
    const TrendRulesCase& c = GetParam();
    TSignalRules rules;
    rules.Serves = {TBarKind::Day, TBarKind::Week, TBarKind::Month, TBarKind::Minute, TBarKind::Tick};
    rules.Plots = true;
    rules.ErrorWhileUnmarkable = c.ErrorBefore;
    // A dozen bars from the first one drawn, which the check starts a little before.
    constexpr int drawn = 12;
    // BarsFor supplies First + 12 bars, so counting back from the end finds the first drawable bar
    // on any kind: 254 bars for the interval line make bar 242 the first.
    rules.Markable = [](const std::vector<HarnessBar>& Bars, int i) { return i >= int(Bars.size()) - drawn; };
    // A copy of the callable, so the lambda stored in rules holds its own and not the reference c.
    const auto first = c.First;
    rules.BarsFor = [first](TBarKind Kind) { return HouseBars(Kind, first(Kind) + drawn); };
    // The check returns its complaint as text; comparing with "" puts that text into the failure
    // message.
    EXPECT_EQ(CheckSignalRules(SignalClass(c.Class), rules).toStdString(), "");
}

// The wave band's window by the defaults of each period: "시작" + "기간" + 1.
int WaveFirst(TBarKind Kind)
{
    switch (Kind) {
    case TBarKind::Day:
        return 241;
    case TBarKind::Week:
        return 27;
    case TBarKind::Month:
        return 73;
    case TBarKind::Minute:
        return 61;
    case TBarKind::Tick:
        return 241;
    }
    // Reached only by a value outside the listed kinds; the function must return something on
    // every path.
    return 0;
}

INSTANTIATE_TEST_SUITE_P(Classes, TrendBarRules,
                         testing::Values(TrendRulesCase{"TrendFollow", u"TTrendFollowFunction",
                                                   [](TBarKind) { return 62; }, true},
                                         TrendRulesCase{"InterLine", u"TInterLineFunction",
                                                   [](TBarKind) { return 242; }, true},
                                         TrendRulesCase{"Wave", u"TWaveFunction", WaveFirst, true}),
                         [](const testing::TestParamInfo<TrendRulesCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace kivo
