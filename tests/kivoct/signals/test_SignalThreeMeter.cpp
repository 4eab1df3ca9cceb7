// TThreeMeterSignal: the 20- and 120-day averages rising in a rising month.
// The catalogue creates it; runs of forced averages (one buy per run, a
// broken run buys again, a falling month breaks the run); the averages'
// windows as its first markable bar; the live bar following its latest tick,
// also into the next bar; the harness's rules; a year's daily bars.

#include "support_signal_catalogue.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TFunctionClass ThreeMeter()
{
    return SignalClass(u"TThreeMeterSignal");
}

TEST(ThreeMeterSignal, TheCataloguesSignalListCreatesIt)
{
    EXPECT_EQ(CheckSignalListed({u"TThreeMeterSignal", u"삼박자", u"삼박자", ltStrategy}).toStdString(), "");
}

// ---- runs of forced averages

// The averages of bars From, From + 1, ... by Pattern: 'B' both rise, '2' only
// the 20-day, '1' only the 120-day, '=' the 20-day flat and the 120-day rising,
// '-' neither. Every other bar: no average rises.
TToolkitTable Averages(int From, const char* Pattern)
{
    TToolkitTable t;
    t.Add({.Routine = TToolkitRoutine::Ma, .Value = 0});
    for (int k = 0; Pattern[k]; ++k) {
        const int bar = From + k;
        const char p = Pattern[k];
        const auto rise = [&](int Period, double Now, double Before) {
            t.Add({.Routine = TToolkitRoutine::Ma, .Bar = bar, .Start = bar, .Arg = Period, .Value = Now});
            t.Add({.Routine = TToolkitRoutine::Ma, .Bar = bar, .Start = bar - 1, .Arg = Period, .Value = Before});
        };
        rise(20, p == 'B' || p == '2' ? 2 : 1, 1);
        rise(120, p == 'B' || p == '1' || p == '=' ? 2 : 1, 1);
    }
    return t;
}

struct RunCase {
    const char* Name;
    int Month;      // the run starts on this month's first bar
    int Shift;      // ... moved by this many bars
    const char* Pattern;
    std::vector<int> Buys;  // offsets into the run
};

class ThreeMeterRuns : public testing::TestWithParam<RunCase> {};

TEST_P(ThreeMeterRuns, OneBuyPerRun)
{
    const RunCase& c = GetParam();
    const int from = FirstBarOf(SwingYear(), c.Month) + c.Shift;
    TToolkitTable forced = Averages(from, c.Pattern);
    TSignalEnv env(ThreeMeter(), SwingYear(), {.Toolkit = &forced});
    std::vector<int> expected;
    for (int k : c.Buys)
        expected.push_back(from + k);
    EXPECT_EQ(BarsOf(env.Marks()), expected);
    for (const TMarkRecord& m : env.Marks())
        EXPECT_EQ(m, (TMarkRecord{u"삼박자"_qs, m.Bar, u"삼박자"_qs, SideBuy, 0, QString()}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ThreeMeterRuns,
    testing::Values(RunCase{"ARunBuysOnItsFirstDay", 202308, 0, "BBBB", {0}},
                    RunCase{"AFailedDayStartsANewRun", 202308, 0, "BBB-BB", {0, 4}},
                    RunCase{"EitherAverageAloneIsNoRise", 202308, 0, "B2B1B", {0, 2, 4}},
                    RunCase{"AFlatAverageIsNoRise", 202308, 0, "B=B", {0, 2}},
                    RunCase{"NoBuyInAFallingMonth", 202309, 0, "BBB", {}},
                    RunCase{"NoBuyInAFlatMonth", 202308, -2, "BBBB", {2}},
                    RunCase{"AFallingMonthEndsTheRun", 202309, -2, "BBBB", {0}},
                    RunCase{"ARisingMonthStartsAnother", 202311, -2, "BBBB", {2}}),
    [](const testing::TestParamInfo<RunCase>& Info) { return std::string(Info.param.Name); });

TEST(ThreeMeterSignal, ABarWhoseAverageCannotBeFormedStartsNoRun)
{
    // From the last day of November: bar 121 lies in May, the seventh month,
    // which rises. Bar 121 cannot form the 120-day average of the bar before
    // (window 120 on bar 120): no buy, and no run begun either, so the first
    // buy of the run is bar 122's.
    const std::vector<HarnessBar> bars =
        MonthlyPath(QDate(2022, 11, 30), {{202211, 100}, {202212, 101}, {202301, 99}, {202302, 100}, {202303, 101},
                                          {202304, 100}, {202305, 103}, {202306, 100}});
    ASSERT_EQ(bars[121].Date.left(6), u"202305"_qs);
    ASSERT_EQ(MonthCount(bars, 121), 7);
    TToolkitTable run = Averages(121, "BB");
    EXPECT_EQ(BarsOf(TSignalEnv(ThreeMeter(), bars, {.Toolkit = &run}).Marks()), std::vector<int>{122});
    TToolkitTable later = Averages(122, "B");
    EXPECT_EQ(BarsOf(TSignalEnv(ThreeMeter(), bars, {.Toolkit = &later}).Marks()), std::vector<int>{122});
}

TEST(ThreeMeterSignal, SixMonthsShowNothing)
{
    const std::vector<HarnessBar>& year = SwingYear();
    const int july = FirstBarOf(year, 202307);
    TToolkitTable forced = Averages(0, std::string(size_t(july), 'B').c_str());
    TSignalEnv env(ThreeMeter(), std::vector<HarnessBar>(year.begin(), year.begin() + july), {.Toolkit = &forced});
    EXPECT_TRUE(env.Marks().empty());
    EXPECT_TRUE(env.Func().Error());
}

// ---- the live bar

TEST(ThreeMeterSignal, ALiveBuyThatLapsesIsWithdrawnAndTheRunIsTheFinalTicks)
{
    const std::vector<HarnessBar>& year = SwingYear();
    const int aug1 = FirstBarOf(year, 202308);
    TToolkitTable forced = Averages(aug1, "BB");
    TSignalEnv env(ThreeMeter(), std::vector<HarnessBar>(year.begin(), year.begin() + aug1), {.Toolkit = &forced});
    HarnessBar live = year[size_t(aug1)];
    env.Open(live);  // the month candle rises
    EXPECT_EQ(BarsOf(env.Marks()), std::vector<int>{aug1});
    live.C = live.L = 99;  // below the month's open of 100: the run breaks
    env.Tick(live);
    EXPECT_TRUE(env.Marks().empty());
    env.Feed(year[size_t(aug1) + 1]);  // the broken bar began no run: the next one buys
    EXPECT_EQ(BarsOf(env.Marks()), std::vector<int>{aug1 + 1});
    std::vector<HarnessBar> same(year.begin(), year.begin() + aug1 + 2);
    same[size_t(aug1)] = live;
    EXPECT_EQ(env.Marks(), TSignalEnv(ThreeMeter(), same, {.Toolkit = &forced}).Marks());
}

// ---- paths and rules

TEST(ThreeMeterSignal, AYearBuysAtTheStartOfTheRallies)
{
    const std::vector<HarnessBar>& year = SwingYear();
    TSignalEnv env(ThreeMeter(), year);
    const std::vector<int> buys = BarsOf(env.Marks());
    ASSERT_FALSE(buys.empty());
    EXPECT_EQ(buys.front(), FirstBarOf(year, 202308));
    for (int b : buys)
        EXPECT_NE(year[size_t(b)].Date.left(6), u"202309"_qs);
}

TEST(ThreeMeterSignal, KeepsTheHarnessRulesOnEveryPeriodKind)
{
    TSignalRules rules;
    rules.Markable = [](const std::vector<HarnessBar>& Bars, int i) { return i >= 122 && MonthCount(Bars, i) >= 7; };
    EXPECT_EQ(CheckSignalRules(ThreeMeter(), rules).toStdString(), "");
}

}  // namespace
}  // namespace kivo
