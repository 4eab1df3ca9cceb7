// TBackHandSignal: a close that breaks below the month closes of five and six
// months before, the six-month average and its five-day average in a falling
// month; one sell per calendar month. The catalogue creates it; the branches
// with forced averages; the month's memory on the live bar; the harness's
// rules; a year's daily bars.

#include "support_signal_catalogue.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TFunctionClass BackHand()
{
    return SignalClass(u"TBackHandSignal");
}

// Quiet to June; July up to 130; August down to 125, still above the closes
// of five and six months before; September down through them to 80; October
// up; November down; December up.
const std::vector<HarnessBar>& Year()
{
    static const std::vector<HarnessBar> bars = MonthlyPath(
        QDate(2023, 1, 2), {{202301, 101}, {202302, 99}, {202303, 100}, {202304, 101}, {202305, 99}, {202306, 100},
                            {202307, 130}, {202308, 125}, {202309, 80}, {202310, 90}, {202311, 85}, {202312, 95}});
    return bars;
}

// The first September day closing below April's close of 101.
int SepBreak()
{
    int i = FirstBarOf(Year(), 202309);
    while (Year()[size_t(i)].C >= 101)
        ++i;
    return i;
}

TEST(BackHandSignal, TheCataloguesSignalListCreatesIt)
{
    EXPECT_EQ(CheckSignalListed({u"TBackHandSignal", u"추세이탈(손등형)", u"추세이탈", ltStrategy}).toStdString(),
              "");
}

// ---- the branches: the averages forced out of the way, then one at a time

TForcedRow BackHandA5(int Bar, double Value)
{
    return {.Routine = TToolkitRoutine::Ma, .List = QStringLiteral("C"), .Bar = Bar, .Arg = 5, .Value = Value};
}

TForcedRow BackHandA6(int Bar, int Through, double Value)
{
    return {.Routine = TToolkitRoutine::Ma, .List = QStringLiteral("MonC"), .Bar = Bar, .Through = Through, .Arg = 6,
            .Value = Value};
}

struct BackHandBranch {
    const char* Name;
    std::function<std::vector<TForcedRow>()> Forced;
    std::function<std::vector<int>()> Sells;
};

class BackHandBranches : public testing::TestWithParam<BackHandBranch> {};

TEST_P(BackHandBranches, OneSellPerMonthAsTheConditionsSay)
{
    TToolkitTable forced;
    forced.Add(BackHandA5(-1, 1e9));
    forced.Add(BackHandA6(-1, -1, 1e9));
    for (const TForcedRow& row : GetParam().Forced())
        forced.Add(row);
    TSignalEnv env(BackHand(), Year(), {.Toolkit = &forced});
    EXPECT_EQ(BarsOf(env.Marks()), GetParam().Sells());
}

int Nov1()
{
    return FirstBarOf(Year(), 202311);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackHandBranches,
    testing::Values(
        // August falls but stays above the old closes; October rises.
        BackHandBranch{"TheFirstBreakOfEachFallingMonth", [] { return std::vector<TForcedRow>{}; },
                       [] { return std::vector<int>{SepBreak(), Nov1()}; }},
        BackHandBranch{"AboveTheFiveDayAverageWaitsForTheNextDay", [] { return std::vector{BackHandA5(SepBreak(), 0)}; },
                       [] { return std::vector<int>{SepBreak() + 1, Nov1()}; }},
        BackHandBranch{"ADayAfterTheSellCannotSellAgain", [] { return std::vector{BackHandA5(SepBreak() + 1, 1e9)}; },
                       [] { return std::vector<int>{SepBreak(), Nov1()}; }},
        BackHandBranch{"AboveTheSixMonthAverageAllMonth",
                       [] { return std::vector{BackHandA6(FirstBarOf(Year(), 202309), Nov1() - 1, 0)}; },
                       [] { return std::vector<int>{Nov1()}; }},
        BackHandBranch{"OnTheSixMonthAverageIsNotBelow", [] { return std::vector{BackHandA6(Nov1(), Nov1(), Year()[size_t(Nov1())].C)}; },
                       [] { return std::vector<int>{SepBreak(), Nov1() + 1}; }}),
    [](const testing::TestParamInfo<BackHandBranch>& Info) { return std::string(Info.param.Name); });

TEST(BackHandSignal, ARealYearSellsOnceInEachBreakingMonth)
{
    TSignalEnv env(BackHand(), Year());
    const TMarks marks = env.Marks();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0], (TMarkRecord{u"추세이탈(손등형)"_qs, SepBreak(), u"추세이탈"_qs, SideSell, 0, QString()}));
    EXPECT_EQ(Year()[size_t(marks[1].Bar)].Date.left(6), u"202311"_qs);
}

// ---- the live bar

TEST(BackHandSignal, ALiveSellThatLapsesLeavesTheMonthOpen)
{
    const std::vector<HarnessBar>& year = Year();
    const int bar = SepBreak();
    TSignalEnv env(BackHand(), std::vector<HarnessBar>(year.begin(), year.begin() + bar));
    HarnessBar live = year[size_t(bar)];
    env.Open(live);
    EXPECT_EQ(BarsOf(env.Marks()), std::vector<int>{bar});
    live.C = live.H = 102;  // above the old closes again
    env.Tick(live);
    EXPECT_TRUE(env.Marks().empty());
    env.Feed(year[size_t(bar) + 1]);  // the month has no sell yet: this day gives it
    EXPECT_EQ(BarsOf(env.Marks()), std::vector<int>{bar + 1});
    std::vector<HarnessBar> same(year.begin(), year.begin() + bar + 2);
    same[size_t(bar)] = live;
    EXPECT_EQ(env.Marks(), TSignalEnv(BackHand(), same).Marks());
}

TEST(BackHandSignal, KeepsTheHarnessRulesOnEveryPeriodKind)
{
    TSignalRules rules;
    rules.Markable = [](const std::vector<HarnessBar>& Bars, int i) { return i > 5 && MonthCount(Bars, i) >= 8; };
    EXPECT_EQ(CheckSignalRules(BackHand(), rules).toStdString(), "");
}

}  // namespace
}  // namespace kivo
