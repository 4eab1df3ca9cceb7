// TMBCSignal: the month candle against the six-month average of monthly
// closes on a daily chart. The catalogue creates it; its branches with forced
// averages; its guards (bar 40, seven months, the average's own window); the
// alternation of buys and sells; the live bar following its latest tick; the
// harness's rules on every period kind; and two paths of a year's daily bars.

#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/signals/UKivoHouseSignal.h"
#include "platform/chart/ChartLineSeries.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

#include <map>

namespace kivo {
namespace {

TFunctionClass Mbc()
{
    return SignalClass(u"TMBCSignal");
}

TMarkRecord MBCMark(int Bar, int Side)
{
    return {QStringLiteral("MBC"), Bar, QStringLiteral("MBC"), Side, 0,
            Side == SideBuy ? QStringLiteral("매수") : QStringLiteral("매도")};
}

const std::map<int, double> quiet = {{202301, 101}, {202302, 99}, {202303, 100}, {202304, 101},
                                     {202305, 99},  {202306, 100}, {202307, 100}};

std::map<int, double> MBCWith(std::map<int, double> Base, std::initializer_list<std::pair<const int, double>> More)
{
    for (const auto& m : More)
        Base[m.first] = m.second;
    return Base;
}

// Up in August, down in September and October, up in November and December.
const std::vector<HarnessBar>& MBCYear()
{
    static const std::vector<HarnessBar> bars =
        MonthlyPath(QDate(2023, 1, 2), MBCWith(quiet, {{202308, 120}, {202309, 90}, {202310, 80}, {202311, 110},
                                                       {202312, 125}}));
    return bars;
}
// Bars of the year: 2023-08-01 is bar 151, 09-01 bar 174, 10-02 bar 195, 12-01 bar 239.
constexpr int aug1 = 151, sep1 = 174, oct2 = 195, dec1 = 239;

// ---- the catalogue

TEST(MBCSignal, TheCataloguesSignalListCreatesIt)
{
    TKivoChartSetup setup;
    for (TSetupChartItem* item : {setup.SignalSetup()->Find(QStringLiteral("MBC"), 0),
                                  setup.GetSetupGroup(1)->Find(ctSignal, QStringLiteral("MBC"))}) {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Section(), QStringLiteral("QDX 시스템"));
        EXPECT_EQ(item->ChartType(), ctSignal);
        EXPECT_EQ(item->BandType(), csCandle);
        EXPECT_TRUE(item->Single());
        EXPECT_EQ(item->ModeCount(), 0);
        ASSERT_EQ(item->Plots()->Count(), 1);
        EXPECT_EQ(item->Plots()->Items(0)->Name(), QStringLiteral("MBC"));
        EXPECT_EQ(item->Plots()->Items(0)->SeriesName(), QStringLiteral("SELLBUY"));
        EXPECT_EQ(item->Plots()->Items(0)->LegendType(), TLegendType(ltStrategy) | ltMode);
        ASSERT_EQ(item->FuncClass(), Mbc());
        ChartLineSeries host;
        EXPECT_NE(dynamic_cast<THouseSignal*>(item->FuncClass()->Create(&host)), nullptr);
    }
}

// ---- the branches, with the six-month average forced

struct MBCBranch {
    const char* Name;
    std::vector<TForcedRow> Forced;
    TMarks Expected;
};

class MBCBranches : public testing::TestWithParam<MBCBranch> {};

TForcedRow MBCA6(int From, int Through, double Value)
{
    return {.Routine = TToolkitRoutine::Ma, .List = QStringLiteral("MonC"), .Bar = From, .Through = Through,
            .Arg = 6, .Value = Value};
}

TEST_P(MBCBranches, MarksAsTheStateTableSays)
{
    TToolkitTable forced;
    for (const TForcedRow& row : GetParam().Forced)
        forced.Add(row);
    TSignalEnv env(Mbc(), MBCYear(), {.Toolkit = &forced});
    EXPECT_EQ(env.Marks(), GetParam().Expected);
}

// t of the first August bar (open 100, close 100.87).
const double augT = 100 + (100.87 - 100) / 3;

INSTANTIATE_TEST_SUITE_P(
    Table, MBCBranches,
    testing::Values(
        MBCBranch{"RealAverages", {}, {MBCMark(aug1, SideBuy), MBCMark(oct2, SideSell), MBCMark(dec1, SideBuy)}},
        // Above every candle: a falling month sells once, rising ones never buy.
        MBCBranch{"AverageAboveAll", {MBCA6(0, 999, 1000)}, {MBCMark(sep1, SideSell)}},
        // Below every candle: one buy, then rising months are the same state and falling ones not below.
        MBCBranch{"AverageBelowAll", {MBCA6(0, 999, 0)}, {MBCMark(aug1, SideBuy)}},
        MBCBranch{"BelowThenAbove", {MBCA6(0, sep1 - 1, 0), MBCA6(sep1, 999, 1000)},
                  {MBCMark(aug1, SideBuy), MBCMark(sep1, SideSell)}},
        // Exactly on the upper-third point: no state; the next day's candle is above.
        MBCBranch{"OnTheUpperThird", {MBCA6(aug1, aug1, augT)},
                  {MBCMark(aug1 + 1, SideBuy), MBCMark(oct2, SideSell), MBCMark(dec1, SideBuy)}},
        // An average that could not be formed silences the bar and leaves no
        // state: the next day's bullish candle gives the buy.
        MBCBranch{"WindowErrorSilencesAndLeavesNoState",
                  {{.Routine = TToolkitRoutine::Ma, .Bar = aug1, .Value = 0, .Error = true}},
                  {MBCMark(aug1 + 1, SideBuy), MBCMark(oct2, SideSell), MBCMark(dec1, SideBuy)}}),
    [](const testing::TestParamInfo<MBCBranch>& Info) { return std::string(Info.param.Name); });

TEST(MBCSignal, CallsTheAverageOfMonthlyClosesEndingWithTheCurrentMonth)
{
    TToolkitTable log;
    TSignalEnv env(Mbc(), MBCYear(), {.Toolkit = &log});
    EXPECT_TRUE(log.CallsAt(39).isEmpty());
    EXPECT_EQ(log.CallsAt(aug1), QStringList{QStringLiteral("Ma(MonC,7,6)")});
    EXPECT_EQ(log.CallsAt(dec1), QStringList{QStringLiteral("Ma(MonC,11,6)")});
}

// ---- guards

TEST(MBCSignal, NoMarkUpToBarFortyEvenWithMonthsEnough)
{
    // A daily chart whose bars are a month apart: the month guard passes early.
    std::vector<HarnessBar> bars;
    for (int i = 0; i < 44; ++i) {
        HarnessBar b;
        b.Date = QDate(2019, 1, 2).addMonths(i).toString(QStringLiteral("yyyyMMdd"));
        b.O = 100 + i;
        b.C = 100.5 + i;
        b.H = b.C + 1;
        b.L = b.O - 1;
        bars.push_back(b);
    }
    TToolkitTable forced;
    forced.Add({.Routine = TToolkitRoutine::Ma, .Value = 0});
    TSignalEnv env(Mbc(), bars, {.Toolkit = &forced});
    EXPECT_EQ(env.Marks(), (TMarks{MBCMark(40, SideBuy)}));
    EXPECT_FALSE(env.Func().Error());
}

TEST(MBCSignal, SevenMonthsShowNothingAndLeaveNoState)
{
    // From February: August is the seventh month, whose average cannot be
    // formed (it reads 0): its bullish candle shows nothing and commits
    // nothing, so the first mark is rising September's buy, then December's sell.
    const std::vector<HarnessBar> bars = MonthlyPath(
        QDate(2023, 2, 1), MBCWith(quiet, {{202308, 120}, {202309, 130}, {202310, 140}, {202311, 100}, {202312, 90}}), 101);
    TSignalEnv env(Mbc(), bars);
    const int sep = FirstBarOf(bars, 202309), dec = FirstBarOf(bars, 202312);
    EXPECT_EQ(env.Marks(), (TMarks{MBCMark(sep, SideBuy), MBCMark(dec, SideSell)}));
    TSignalEnv august(Mbc(), std::vector<HarnessBar>(bars.begin(), bars.begin() + 140));
    EXPECT_TRUE(august.Marks().empty());
    EXPECT_TRUE(august.Func().Error());
}

TEST(MBCSignal, AStoredModeIsPutBackToTheOnlyCalculation)
{
    TSignalEnv moded(Mbc(), MBCYear(), {.Mode = 2});
    EXPECT_EQ(moded.Func().SetupItem()->Mode(), 0);
    EXPECT_EQ(moded.Marks(), TSignalEnv(Mbc(), MBCYear()).Marks());
}

// ---- paths

TEST(MBCSignal, NoSecondBuyWhileTheMonthsStayBullishTheNextMarkIsASell)
{
    const std::vector<HarnessBar> bars = MonthlyPath(
        QDate(2023, 1, 2), MBCWith(quiet, {{202308, 120}, {202309, 130}, {202310, 140}, {202311, 100}, {202312, 90}}));
    TSignalEnv env(Mbc(), bars);
    EXPECT_EQ(env.Marks(), (TMarks{MBCMark(aug1, SideBuy), MBCMark(dec1, SideSell)}));
}

TEST(MBCSignal, ARealLookingYearAlternatesBuysAndSells)
{
    TSignalEnv env(Mbc(), RuleBars(TBarKind::Day));
    const TMarks marks = env.Marks();
    ASSERT_GE(marks.size(), 2u);
    for (size_t k = 0; k < marks.size(); ++k) {
        EXPECT_GT(marks[k].Bar, 39);
        if (k > 0)
            EXPECT_NE(marks[k].Side, marks[k - 1].Side) << "bar " << marks[k].Bar;
    }
}

// ---- the live bar

TEST(MBCSignal, TheLiveBarShowsWhatItsLatestTickGives)
{
    const std::vector<HarnessBar>& year = MBCYear();
    TSignalEnv env(Mbc(), std::vector<HarnessBar>(year.begin(), year.begin() + aug1));
    HarnessBar live = year[aug1];
    live.H = live.L = live.C = live.O;  // opens flat: no state
    env.Open(live);
    EXPECT_TRUE(env.Marks().empty());
    live.C = live.H = 101;  // a bullish month candle above the average
    env.Tick(live);
    EXPECT_EQ(env.Marks(), (TMarks{MBCMark(aug1, SideBuy)}));
    live.C = live.L = 99;  // bearish below it: the buy is gone, a sell stands
    env.Tick(live);
    EXPECT_EQ(env.Marks(), (TMarks{MBCMark(aug1, SideSell)}));
    env.Tick(year[aug1]);
    EXPECT_EQ(env.Marks(), (TMarks{MBCMark(aug1, SideBuy)}));
    for (int i = aug1 + 1; i < int(year.size()); ++i)
        env.Feed(year[size_t(i)]);
    EXPECT_EQ(env.Marks(), (TMarks{MBCMark(aug1, SideBuy), MBCMark(oct2, SideSell), MBCMark(dec1, SideBuy)}));
}

// ---- the rules of every signal

TEST(MBCSignal, KeepsTheHarnessRulesOnEveryPeriodKind)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Day};
    rules.Markable = [](const std::vector<HarnessBar>& Bars, int i) { return i > 39 && MonthCount(Bars, i) >= 8; };
    EXPECT_EQ(CheckSignalRules(Mbc(), rules).toStdString(), "");
}

TEST(MBCSignal, KeepsTheRulesOnTheSwingYear)
{
    TSignalRules rules;
    rules.Markable = [](const std::vector<HarnessBar>& Bars, int i) { return i > 39 && MonthCount(Bars, i) >= 8; };
    rules.BarsFor = [](TBarKind Kind) { return Kind == TBarKind::Day ? MBCYear() : RuleBars(Kind); };
    EXPECT_EQ(CheckSignalRules(Mbc(), rules).toStdString(), "");
}

}  // namespace
}  // namespace kivo
