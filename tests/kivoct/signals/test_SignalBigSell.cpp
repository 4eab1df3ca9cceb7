// TBigSellSignal: a falling day in a month that opened below the month
// before's open and falls so far. The catalogue creates it; its branches with
// forced averages; its guards (bar 61, the daily chart only, other periods
// without an error); the live bar's sell following its latest tick; the
// harness's rules on every period kind; a year's daily bars.

#include "support_signal_catalogue.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TFunctionClass BigSell()
{
    return SignalClass(u"TBigSellSignal");
}

// October: it opened at 90, below September's open of 120, and falls.
std::vector<int> OctoberBars()
{
    std::vector<int> out;
    for (int i = FirstBarOf(SwingYear(), 202310); i < FirstBarOf(SwingYear(), 202311); ++i)
        out.push_back(i);
    return out;
}

TEST(BigSellSignal, TheCataloguesSignalListCreatesIt)
{
    EXPECT_EQ(CheckSignalListed({u"TBigSellSignal", u"큰매도", u"큰매도", ltTitle}).toStdString(), "");
}

TEST(BigSellSignal, SellsEveryDayOfAFallingMonthThatOpenedBelowTheMonthBefore)
{
    TSignalEnv env(BigSell(), SwingYear());
    const TMarks marks = env.Marks();
    EXPECT_EQ(BarsOf(marks), OctoberBars());
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.front(), (TMarkRecord{u"큰매도"_qs, OctoberBars().front(), u"큰매도"_qs, SideSell, 0, QString()}));
}

// ---- the branches: forced results on one bar

struct BigSellBranch {
    const char* Name;
    int Month;  // the bar: the fifth of this month
    std::vector<TForcedRow> Forced;
    bool Sold;
};

class BigSellBranches : public testing::TestWithParam<BigSellBranch> {};

TForcedRow BigSellA5(double Value, bool Error = false)
{
    return {.Routine = TToolkitRoutine::Ma, .List = QStringLiteral("C"), .Arg = 5, .Value = Value, .Error = Error};
}

TForcedRow BigSellTurn(int Period, int Direction)
{
    return {.Routine = TToolkitRoutine::MaUpDown, .List = QStringLiteral("C"), .Arg = Period, .Value = double(Direction)};
}

TEST_P(BigSellBranches, TheBarSellsAsTheConditionsSay)
{
    const BigSellBranch& c = GetParam();
    const int bar = FirstBarOf(SwingYear(), c.Month) + 4;
    TToolkitTable forced;
    for (TForcedRow row : c.Forced) {
        row.Bar = bar;
        forced.Add(row);
    }
    TSignalEnv env(BigSell(), SwingYear(), {.Toolkit = &forced});
    std::vector<int> expected;
    for (int i : OctoberBars())
        if (i != bar)
            expected.push_back(i);
    if (c.Sold)
        expected.push_back(bar);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(BarsOf(env.Marks()), expected);
}

const std::vector<TForcedRow> allDown = {BigSellA5(1000), BigSellTurn(4, -1), BigSellTurn(5, -1)};

INSTANTIATE_TEST_SUITE_P(
    Table, BigSellBranches,
    testing::Values(
        BigSellBranch{"AllHold", 202310, {}, true},
        BigSellBranch{"CloseNotBelowTheFiveDayAverage", 202310, {BigSellA5(0)}, false},
        BigSellBranch{"OnlyTheFourDayTurnsDown", 202310, {BigSellTurn(5, 0)}, true},
        BigSellBranch{"OnlyTheFiveDayTurnsDown", 202310, {BigSellTurn(4, 1)}, true},
        BigSellBranch{"NeitherTurnsDown", 202310, {BigSellTurn(4, 0), BigSellTurn(5, 1)}, false},
        BigSellBranch{"AverageWindowError", 202310, {BigSellA5(1000, true)}, false},
        // The month's own conditions: the data decides, whatever the averages say.
        BigSellBranch{"RisingMonthThatOpenedBelow", 202311, allDown, false},
        BigSellBranch{"FallingMonthThatOpenedAbove", 202309, allDown, false}),
    [](const testing::TestParamInfo<BigSellBranch>& Info) { return std::string(Info.param.Name); });

// ---- guards

TEST(BigSellSignal, NoSellUpToBarSixtyThenFromBarSixtyOne)
{
    // Every month opens below the one before and falls: every day qualifies.
    TCalendar days;
    const std::vector<HarnessBar> bars = PathBars(days, Path(200, {{99, 100}}));
    TSignalEnv env(BigSell(), std::vector<HarnessBar>(bars.begin(), bars.begin() + 61));
    EXPECT_TRUE(env.Marks().empty());
    EXPECT_TRUE(env.Func().Error());
    env.Feed(bars[61]);
    EXPECT_EQ(BarsOf(env.Marks()), std::vector<int>{61});
}

TEST(BigSellSignal, OtherPeriodsShowNothingAndRaiseNoError)
{
    for (TBarKind kind : {TBarKind::Week, TBarKind::Month, TBarKind::Minute, TBarKind::Tick}) {
        TCalendar cal{.Kind = kind};
        const std::vector<HarnessBar> bars = PathBars(cal, Path(900, {{99, 100}}));
        TSignalEnv env(BigSell(), bars, ForKind(kind));
        EXPECT_TRUE(env.Marks().empty()) << KindName(kind);
        EXPECT_FALSE(env.Func().Error()) << KindName(kind);
    }
}

// ---- the live bar

TEST(BigSellSignal, ALiveSellWhoseConditionLapsesIsWithdrawn)
{
    const std::vector<HarnessBar>& year = SwingYear();
    const int bar = FirstBarOf(year, 202310) + 3;
    TSignalEnv env(BigSell(), std::vector<HarnessBar>(year.begin(), year.begin() + bar));
    HarnessBar live = year[size_t(bar)];
    env.Open(live);
    EXPECT_EQ(BarsOf(env.Marks()).back(), bar);
    live.C = live.H = 95;  // above the month's open: the month candle rises
    env.Tick(live);
    EXPECT_NE(BarsOf(env.Marks()).back(), bar);
    env.Tick(year[size_t(bar)]);
    EXPECT_EQ(BarsOf(env.Marks()).back(), bar);
}

// ---- the rules of every signal

TEST(BigSellSignal, KeepsTheHarnessRulesOnEveryPeriodKind)
{
    TSignalRules rules;
    rules.Markable = [](const std::vector<HarnessBar>&, int i) { return i > 60; };
    rules.ErrorOnOtherKinds = false;
    EXPECT_EQ(CheckSignalRules(BigSell(), rules).toStdString(), "");
}

}  // namespace
}  // namespace kivo
