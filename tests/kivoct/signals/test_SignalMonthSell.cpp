// The monthly sell signals TBigCeilSignal ("대천정") and TMinusParaSignal
// ("음포선") and their frame: the catalogue creates them; their tests with
// forced wave codes, psychological lines and averages on a monthly chart
// (every condition and the "nothing" next to it, the months they need); one
// sell per calendar month on the first day that passes, on a daily chart;
// the live bar's sell following its latest tick, so a passing tick does not
// take the month; the harness's rules on every period kind.

#include "support_signal_catalogue.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TFunctionClass BigCeil()
{
    return SignalClass(u"TBigCeilSignal");
}

TFunctionClass MinusPara()
{
    return SignalClass(u"TMinusParaSignal");
}

TEST(MonthSellSignals, TheCataloguesSignalListCreatesThem)
{
    EXPECT_EQ(CheckSignalListed({u"TBigCeilSignal", u"대천정", u"대천정", ltStrategy}).toStdString(), "");
    EXPECT_EQ(CheckSignalListed({u"TMinusParaSignal", u"음포선", u"음포선", ltStrategy}).toStdString(), "");
}

// ---- the tests, on a monthly chart with forced toolkit results

// Fourteen rising months, a fifteenth rising to 120 from an open gapped down
// to 112.86, and a sixteenth opening above at 121.2 and falling to 110: a
// top and a bearish engulfing candle on bar 15.
const std::vector<double> topped = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 120, 110};

std::vector<HarnessBar> Months(const std::vector<double>& Targets, double Gap)
{
    return MonthlyPath(Stamps(TCalendar{.Kind = TBarKind::Month, .From = QDate(2010, 1, 4)}, int(Targets.size())),
                       Targets, 100, Gap);
}

std::vector<double> Changed(std::vector<double> Targets, int At, double Value)
{
    Targets[size_t(At)] = Value;
    return Targets;
}

TForcedRow Wave(double Code)
{
    return {.Routine = TToolkitRoutine::MaWave, .List = QStringLiteral("MonC"), .Arg = 6, .Value = Code};
}

TForcedRow MonthSellLine(std::optional<int> Start, double Value)
{
    return {.Routine = TToolkitRoutine::Simrido, .List = QStringLiteral("MonC"), .Start = Start, .Arg = 12,
            .Value = Value};
}

TForcedRow Average(int Bar, int Start, double Value)
{
    return {.Routine = TToolkitRoutine::Ma, .List = QStringLiteral("C"), .Bar = Bar, .Start = Start, .Arg = 5,
            .Value = Value};
}

struct TestCase {
    const char* Name;
    bool Ceil;  // TBigCeilSignal, else TMinusParaSignal
    std::vector<TForcedRow> Forced;
    std::vector<double> Targets = topped;
    double Gap = 1;
    bool Sold = true;  // the last bar sells (no other bar does)
};

class MonthSellTests : public testing::TestWithParam<TestCase> {};

TEST_P(MonthSellTests, TheLastMonthSellsAsTheTestSays)
{
    const TestCase& c = GetParam();
    const std::vector<HarnessBar> bars = Months(c.Targets, c.Gap);
    const int last = int(bars.size()) - 1;
    TToolkitTable forced;
    // Every forced condition holds unless the case says otherwise.
    forced.Add(Wave(1));
    forced.Add(MonthSellLine(std::nullopt, 80));
    forced.Add(Average(last, last, 1e9));
    forced.Add(Average(last, last - 1, 0));
    for (const TForcedRow& row : c.Forced)
        forced.Add(row);
    TSignalEnv env(c.Ceil ? BigCeil() : MinusPara(), bars, {.Period = 3, .Toolkit = &forced});
    const QString name = c.Ceil ? u"대천정"_qs : u"음포선"_qs;
    TMarks expected;
    if (c.Sold)
        expected.push_back({name, last, name, SideSell, 0, QString()});
    EXPECT_EQ(env.Marks(), expected);
}

const std::vector<double> thirteen(topped.begin() + 3, topped.end());

INSTANTIATE_TEST_SUITE_P(
    Table, MonthSellTests,
    testing::Values(
        TestCase{"CeilAllHold", true, {}},
        TestCase{"CeilWaveUpDown", true, {Wave(4)}},
        TestCase{"CeilWaveDownDown", true, {Wave(5)}, topped, 1, false},
        TestCase{"CeilWaveFlat", true, {Wave(0)}, topped, 1, false},
        TestCase{"CeilWaveDownUp", true, {Wave(8)}, topped, 1, false},
        TestCase{"CeilLineHighLastMonthOnly", true, {MonthSellLine(15, 74), MonthSellLine(14, 75)}},
        TestCase{"CeilLineHighThisMonthOnly", true, {MonthSellLine(15, 75), MonthSellLine(14, 74)}},
        TestCase{"CeilLineLowOnBoth", true, {MonthSellLine(15, 74), MonthSellLine(14, 74)}, topped, 1, false},
        TestCase{"CeilCloseOnItsAverage", true, {Average(15, 15, 110)}, topped, 1, false},
        TestCase{"CeilCloseBeforeOnItsAverage", true, {Average(15, 14, 120)}, topped, 1, false},
        TestCase{"CeilCloseAbovePreviousOpen", true, {}, Changed(topped, 15, 113), 1, false},
        TestCase{"CeilPreviousMonthFell", true, {}, Changed(topped, 14, 113.5), 1, false},
        TestCase{"CeilMonthRises", true, {}, Changed(topped, 15, 125), 1, false},
        TestCase{"CeilNeedsFourteenMonths", true, {}, thirteen, 1, false},
        TestCase{"ParaAllHold", false, {}},
        TestCase{"ParaWaveUpFlat", false, {Wave(3)}},
        TestCase{"ParaWaveDownFlat", false, {Wave(7)}, topped, 1, false},
        TestCase{"ParaLineFifty", false, {MonthSellLine(15, 50)}, topped, 1, false},
        TestCase{"ParaLineAboveFifty", false, {MonthSellLine(15, 50.5), MonthSellLine(14, 0)}},
        TestCase{"ParaNoGapIsNoEngulfing", false, {}, topped, 0, false},
        TestCase{"ParaCloseAbovePreviousOpen", false, {}, Changed(topped, 15, 113), 1, false},
        TestCase{"ParaThirteenMonthsAreEnough", false, {}, thirteen}),
    [](const testing::TestParamInfo<TestCase>& Info) { return std::string(Info.param.Name); });

// ---- one sell per month on a daily chart

// Twelve rising months to 136, then tops: up to 140, down to 125, up to 138,
// down to 122, ..., the falling months opening above the close before and
// closing below the open of the month before them.
const std::vector<double> tops = {103, 106, 109, 112, 115, 118, 121, 124, 127, 130, 133,
                                  136, 140, 125, 138, 122, 136, 120, 134, 118, 132, 116};

const std::vector<HarnessBar>& TopDays()
{
    static const std::vector<HarnessBar> bars =
        MonthlyPath(Stamps(TCalendar{.From = QDate(2022, 1, 3)}, 18 * 23), std::vector(tops.begin(), tops.begin() + 18),
                    100, 1);
    return bars;
}

// The first bar of each falling month from the fourteenth on whose close is
// under the open of the month before.
std::vector<int> FirstBreaks(const std::vector<HarnessBar>& Bars)
{
    std::vector<int> out;
    double prevOpen = 0, open = 0;
    int month = 0, count = 0;
    bool taken = false;
    for (int i = 0; i < int(Bars.size()); ++i) {
        const HarnessBar& b = Bars[size_t(i)];
        if (b.Date.left(6).toInt() != month) {
            month = b.Date.left(6).toInt();
            prevOpen = open;
            open = b.O;
            ++count;
            taken = false;
        }
        if (count >= 14 && !taken && b.C < prevOpen && b.C < open) {
            out.push_back(i);
            taken = true;
        }
    }
    return out;
}

TEST(MonthSellSignals, ADailyChartSellsOnTheFirstDayOfTheMonthThatPasses)
{
    const std::vector<HarnessBar>& days = TopDays();
    const std::vector<int> breaks = FirstBreaks(days);
    ASSERT_EQ(breaks.size(), 3u);
    // The engulfing months with the real toolkit: every later day passes too, and carries nothing.
    EXPECT_EQ(BarsOf(TSignalEnv(MinusPara(), days).Marks()), breaks);
    // The top with the close's fall through its average forced on every day.
    TToolkitTable forced;
    forced.Add(Wave(2));
    for (int i = 1; i < int(days.size()); ++i) {
        forced.Add(Average(i, i, 1e9));
        forced.Add(Average(i, i - 1, 0));
    }
    EXPECT_EQ(BarsOf(TSignalEnv(BigCeil(), days, {.Toolkit = &forced}).Marks()), breaks);
}

// ---- the live bar

TEST(MonthSellSignals, APassingTickDoesNotTakeTheMonth)
{
    const std::vector<HarnessBar>& days = TopDays();
    const int first = FirstBreaks(days).front();
    TSignalEnv env(MinusPara(), std::vector<HarnessBar>(days.begin(), days.begin() + first));
    HarnessBar live = days[size_t(first)];
    env.Open(live);
    EXPECT_EQ(BarsOf(env.Marks()), std::vector<int>{first});
    live.C = live.H = live.O + 1;  // the month rises again
    env.Tick(live);
    EXPECT_TRUE(env.Marks().empty());
    env.Feed(days[size_t(first) + 1]);  // the month's sell is still to come
    EXPECT_EQ(BarsOf(env.Marks()), std::vector<int>{first + 1});
    live = days[size_t(first) + 2];
    env.Open(live);
    live.C = live.L = live.C - 1;
    env.Tick(live);  // later days of the month carry nothing, whatever their ticks
    EXPECT_EQ(BarsOf(env.Marks()), std::vector<int>{first + 1});
    EXPECT_TRUE(env.Func().Error());
}

// ---- the rules of every signal

std::vector<HarnessBar> TopBars(TBarKind Kind)
{
    switch (Kind) {
    case TBarKind::Day:
        return MonthlyPath(MonthSpread(TCalendar{.From = QDate(2022, 1, 3)}, 22, 8), tops, 100, 1);
    case TBarKind::Week:
        return MonthlyPath(Stamps(TCalendar{.Kind = Kind, .From = QDate(2021, 1, 4)}, 96), tops, 100, 1);
    case TBarKind::Month:
        return MonthlyPath(Stamps(TCalendar{.Kind = Kind, .From = QDate(2001, 1, 2)}, 22), tops, 100, 1);
    case TBarKind::Minute:
    case TBarKind::Tick:
        return MonthlyPath(MonthSpread(TCalendar{.Kind = Kind, .From = QDate(2023, 1, 2)}, 22, 8), tops, 100, 1);
    }
    return {};
}

TEST(MonthSellSignals, KeepTheHarnessRulesOnEveryPeriodKind)
{
    for (const auto& [cls, need] : {std::pair{BigCeil(), 14}, std::pair{MinusPara(), 13}}) {
        const int months = need;
        TSignalRules rules;
        rules.Serves = {TBarKind::Day, TBarKind::Week, TBarKind::Month, TBarKind::Minute, TBarKind::Tick};
        rules.Markable = [months](const std::vector<HarnessBar>& Bars, int i) { return MonthCount(Bars, i) >= months; };
        rules.BarsFor = TopBars;
        EXPECT_EQ(CheckSignalRules(cls, rules).toStdString(), "") << months;
    }
}

}  // namespace
}  // namespace kivo
