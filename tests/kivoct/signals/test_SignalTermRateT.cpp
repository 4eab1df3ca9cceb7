// TTermRateTSignal: the daily, weekly and monthly horizons with their
// position switches, on step paths whose sides the forced averages decide;
// the week-end and month-end switches; the chart's last bar judged as a bar
// inside a week and a month and settled when the next bar arrives; the
// harness's rules for each mode on every period kind; and a real-looking year.

#include "support_signal_catalogue.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace kivo {
namespace {

TFunctionClass TermRate()
{
    return SignalClass(u"TTermRateTSignal");
}

struct DateMark {
    const char* Date;
    int Side;
};

// The marks on Bars at the dates given.
TMarks Marks(const std::vector<HarnessBar>& Bars, const std::vector<DateMark>& Dates)
{
    TMarks out;
    for (const DateMark& d : Dates) {
        const int bar = BarOn(Bars, QString::fromLatin1(d.Date));
        EXPECT_EQ(Bars[size_t(bar)].Date, QString::fromLatin1(d.Date)) << "no bar on " << d.Date;
        out.push_back({QStringLiteral("기간수익률"), bar, d.Side == SideBuy ? QStringLiteral("매수") : QStringLiteral("매도"),
                       d.Side, 0, QString()});
    }
    return out;
}

// Every average the signal forms, at every bar, forced to Value: the sides
// then follow the closes against the period's opening reference alone.
void AllAverages(TToolkitTable& Table, double Value)
{
    Table.Add({.Routine = TToolkitRoutine::Ma, .Value = Value});
}

// An average of List on one bar: period Arg, ending at Start.
TForcedRow At(const std::vector<HarnessBar>& Bars, const char* Date, const char* List, int Arg, int StartBack,
              double Value)
{
    const int bar = BarOn(Bars, QString::fromLatin1(Date));
    return {.Routine = TToolkitRoutine::Ma, .List = QString::fromLatin1(List), .Bar = bar, .Start = bar - StartBack,
            .Arg = Arg, .Value = Value};
}

// ---- mode "단기": the daily candle against the month's open

// Flat at 100 to the end of March (the month guard), then April and May.
const std::vector<HarnessBar>& DailyPath()
{
    static const std::vector<HarnessBar> bars = StepBars(
        {}, QStringLiteral("20230512"), 100,
        {{"20230404", 101}, {"20230405", 102}, {"20230406", 99}, {"20230407", 98}, {"20230410", 101},
         {"20230502", 100}});
    return bars;
}

struct DayCase {
    const char* Name;
    std::function<void(TToolkitTable&)> Force;
    std::vector<DateMark> Expected;
};
void PrintTo(const DayCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// The 5- and 4-day averages of one day (and the 4-day one of the day before).
std::function<void(TToolkitTable&)> DayAverages(const char* Date, double A5, double A4, double A4Before)
{
    return [=](TToolkitTable& t) {
        t.Add(At(DailyPath(), Date, "C", 5, 0, A5));
        t.Add(At(DailyPath(), Date, "C", 4, 0, A4));
        t.Add(At(DailyPath(), Date, "C", 4, 1, A4Before));
    };
}

class TermRateDaily : public testing::TestWithParam<DayCase> {};

TEST_P(TermRateDaily, OpensAndClosesOneSwitch)
{
    TToolkitTable forced;
    AllAverages(forced, 0);
    GetParam().Force(forced);
    TSignalEnv env(TermRate(), DailyPath(), {.Toolkit = &forced});
    EXPECT_EQ(env.Marks(), Marks(DailyPath(), GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TermRateDaily,
    testing::Values(
        // Above the month's open buys, under it sells; no second buy or sell in a row.
        DayCase{"CloseAgainstTheMonthsOpen", [](TToolkitTable&) {},
                {{"20230404", SideBuy}, {"20230406", SideSell}, {"20230410", SideBuy}, {"20230502", SideSell}}},
        // Over the open but under the 5-day average with the 4-day one falling: no side.
        DayCase{"RisingUnderFallingAverages", DayAverages("20230404", 200, 1, 2),
                {{"20230405", SideBuy}, {"20230406", SideSell}, {"20230410", SideBuy}, {"20230502", SideSell}}},
        // The 4-day average not falling is enough on its own.
        DayCase{"RisingWithTheFourDayAverageHeld", DayAverages("20230404", 200, 2, 2),
                {{"20230404", SideBuy}, {"20230406", SideSell}, {"20230410", SideBuy}, {"20230502", SideSell}}},
        // Under the open but over the 5-day average with the 4-day one rising: no side.
        DayCase{"FallingOverRisingAverages", DayAverages("20230406", 0, 2, 1),
                {{"20230404", SideBuy}, {"20230407", SideSell}, {"20230410", SideBuy}, {"20230502", SideSell}}},
        // An average that could not be formed silences the bar and opens no
        // switch: the next buy-side day buys.
        DayCase{"WindowErrorSilencesTheBuyAndOpensNothing",
                [](TToolkitTable& t) {
                    t.Add({.Routine = TToolkitRoutine::Ma, .Bar = BarOn(DailyPath(), "20230404"), .Error = true});
                },
                {{"20230405", SideBuy}, {"20230406", SideSell}, {"20230410", SideBuy}, {"20230502", SideSell}}}),
    [](const testing::TestParamInfo<DayCase>& Info) { return std::string(Info.param.Name); });

// ---- mode "중기": the running week against the open of the month's first week

const std::vector<HarnessBar>& WeeklyPath()
{
    static const std::vector<HarnessBar> bars = StepBars(
        {}, QStringLiteral("20230510"), 100,
        {{"20230404", 101}, {"20230407", 102}, {"20230410", 99}, {"20230417", 101}, {"20230428", 98},
         {"20230501", 97}});
    return bars;
}

TEST(TermRateWeekly, WeekEndsAndMidWeekBarsKeepPositionsOfTheirOwn)
{
    TToolkitTable forced;
    AllAverages(forced, 0);
    TSignalEnv env(TermRate(), WeeklyPath(), {.Mode = 1, .Toolkit = &forced});
    // Tuesday opens the mid-week position, Friday the week-end one; Monday's
    // sell closes the mid-week one only, Friday's the week-end one. A week-end
    // sell (the 28th) closes both with one mark: May's falling days add none.
    EXPECT_EQ(env.Marks(), Marks(WeeklyPath(), {{"20230404", SideBuy},
                                                {"20230407", SideBuy},
                                                {"20230410", SideSell},
                                                {"20230414", SideSell},
                                                {"20230417", SideBuy},
                                                {"20230421", SideBuy},
                                                {"20230428", SideSell}}));
}

TEST(TermRateWeekly, ReadsTheWeeklyAveragesAndTheFirstWeeksOpen)
{
    TToolkitTable log;
    TSignalEnv env(TermRate(), WeeklyPath(), {.Mode = 1, .Toolkit = &log});
    // 2023-04-14 is in week entry 14 (weeks from January 2).
    EXPECT_EQ(log.CallsAt(BarOn(WeeklyPath(), "20230414")),
              (QStringList{QStringLiteral("Ma(WekC,14,5)"), QStringLiteral("Ma(WekC,14,4)"), QStringLiteral("Ma(WekC,13,4)")}));
}

// ---- mode "장기": the running month by its six-month average

// Flat at 100 from December 2022 (month entry 0) into 2024; the forced
// six-month averages make each month's side.
const std::vector<HarnessBar>& TermRatePath()
{
    static const std::vector<HarnessBar> bars = StepBars({.From = QDate(2022, 12, 1)}, QStringLiteral("20240131"), 100, {});
    return bars;
}

// The six-month averages of month entry m (Now) and of the month before
// (Before) through the month's bars [From, Through].
void MonthAverages(TToolkitTable& Table, const std::vector<HarnessBar>& Bars, const char* From, const char* Through,
                   int m, double now, double before)
{
    const int from = BarOn(Bars, QString::fromLatin1(From));
    int through = BarOn(Bars, QString::fromLatin1(Through) + u'~') - 1;
    if (through < 0)
        through = int(Bars.size()) - 1;
    Table.Add({.Routine = TToolkitRoutine::Ma, .List = QStringLiteral("MonC"), .Bar = from, .Through = through,
               .Start = m, .Arg = 6, .Value = now});
    Table.Add({.Routine = TToolkitRoutine::Ma, .List = QStringLiteral("MonC"), .Bar = from, .Through = through,
               .Start = m - 1, .Arg = 6, .Value = before});
}

// The months' sides: Month (yyyymm, entry m) on Side (1, -1, 0) against closes of 100.
void MonthSide(TToolkitTable& Table, const std::vector<HarnessBar>& Bars, const char* From, const char* Through,
               int m, int Side)
{
    MonthAverages(Table, Bars, From, Through, m, Side > 0 ? 50 : Side < 0 ? 200 : 0, Side > 0 ? 40 : Side < 0 ? 300 : 0);
}

void MonthlySides(TToolkitTable& Table, const std::vector<HarnessBar>& Bars)
{
    MonthSide(Table, Bars, "20230901", "20230930", 9, 1);
    MonthSide(Table, Bars, "20231001", "20231031", 10, -1);
    MonthSide(Table, Bars, "20231101", "20231130", 11, 1);
    MonthSide(Table, Bars, "20231201", "20231228", 12, 0);
    MonthSide(Table, Bars, "20231229", "20231231", 12, -1);
    MonthSide(Table, Bars, "20240101", "20240131", 13, -1);
}

const TMarks& MonthlyExpected()
{
    // September: Friday the 1st ends a week, Monday the 4th is mid-week, the
    // 29th ends the month. October's sells close them in turn. December's
    // month-end sell closes all three with one mark.
    static const TMarks marks = Marks(TermRatePath(), {{"20230901", SideBuy},
                                                       {"20230904", SideBuy},
                                                       {"20230929", SideBuy},
                                                       {"20231002", SideSell},
                                                       {"20231006", SideSell},
                                                       {"20231031", SideSell},
                                                       {"20231101", SideBuy},
                                                       {"20231103", SideBuy},
                                                       {"20231130", SideBuy},
                                                       {"20231229", SideSell}});
    return marks;
}

TEST(TermRateMonthly, MonthEndWeekEndAndOtherBarsKeepThreePositions)
{
    TToolkitTable forced;
    MonthlySides(forced, TermRatePath());
    TSignalEnv env(TermRate(), TermRatePath(), {.Mode = 2, .Toolkit = &forced});
    EXPECT_EQ(env.Marks(), MonthlyExpected());
}

TEST(TermRateMonthly, TheSixMonthAverageGivesASideOnlyWithTheCloseOnItsSide)
{
    const std::vector<HarnessBar>& bars = TermRatePath();
    const TMarks september = Marks(bars, {{"20230901", SideBuy}, {"20230904", SideBuy}, {"20230929", SideBuy}});
    struct Row {
        const char* Name;
        double Now, Before;  // October's six-month averages (its closes are 100)
        bool Sells;
    };
    const Row rows[] = {
        {"FallingOverTheClose", 200, 300, true},
        {"FallingUnderTheClose", 90, 95, false},
        {"RisingOverTheClose", 150, 140, false},
        {"Level", 200, 200, false},
    };
    for (const Row& r : rows) {
        TToolkitTable forced;
        MonthSide(forced, bars, "20230901", "20230930", 9, 1);
        MonthAverages(forced, bars, "20231001", "20231031", 10, r.Now, r.Before);
        TSignalEnv env(TermRate(), std::vector<HarnessBar>(bars.begin(), bars.begin() + BarOn(bars, "20231101")),
                       {.Mode = 2, .Toolkit = &forced});
        TMarks want = september;
        if (r.Sells) {
            const TMarks sells = Marks(bars, {{"20231002", SideSell}, {"20231006", SideSell}});
            want.insert(want.end(), sells.begin(), sells.end());
        }
        // October's last bar is the chart's: judged as a bar inside the month.
        EXPECT_EQ(env.Marks(), want) << r.Name;
    }
    // A rising average over September's closes: nothing to buy.
    TToolkitTable over;
    MonthAverages(over, bars, "20230901", "20230930", 9, 150, 140);
    TSignalEnv none(TermRate(), std::vector<HarnessBar>(bars.begin(), bars.begin() + BarOn(bars, "20231001")),
                    {.Mode = 2, .Toolkit = &over});
    EXPECT_TRUE(none.Marks().empty());
}

TEST(TermRateMonthly, ARecentPeakBrokenOutOfMakesTheBuySide)
{
    // Months (closes of their last day): ... 100, 104 (a peak), 102, 101,
    // 100.5 (under its open) and a month that closes at 105, above the peak,
    // its open and the month before.
    const std::vector<HarnessBar> bars =
        StepBars({}, QStringLiteral("20231110"), 100,
                 {{"20230703", 104}, {"20230801", 102}, {"20230901", 101.5}, {"20230929", 101}, {"20231002", 100.5},
                  {"20231101", 105}});
    TToolkitTable forced;
    // A flat six-month average under the closes: no side of its own.
    forced.Add({.Routine = TToolkitRoutine::Ma, .List = QStringLiteral("MonC"), .Arg = 6, .Value = 90});
    TSignalEnv env(TermRate(), bars, {.Mode = 2, .Toolkit = &forced});
    // November 1st is a Wednesday: the mid-month position opens; Friday the
    // 3rd ends a week: the week-end position opens.
    EXPECT_EQ(env.Marks(), Marks(bars, {{"20231101", SideBuy}, {"20231103", SideBuy}}));
    // Without the peak broken out of (105 stays under a peak of 106) nothing.
    const std::vector<HarnessBar> under =
        StepBars({}, QStringLiteral("20231110"), 100,
                 {{"20230703", 106}, {"20230801", 102}, {"20230901", 101.5}, {"20230929", 101}, {"20231002", 100.5},
                  {"20231101", 105}});
    TSignalEnv none(TermRate(), under, {.Mode = 2, .Toolkit = &forced});
    EXPECT_TRUE(none.Marks().empty());
}

// ---- the chart's last bar

TEST(TermRateLastBar, TheLastTradingDayOfAMonthIsMidMonthUntilTheNextBarArrives)
{
    const std::vector<HarnessBar>& all = TermRatePath();
    const int sep29 = BarOn(all, "20230929");
    TToolkitTable forced;
    MonthlySides(forced, all);
    TSignalEnv env(TermRate(), std::vector<HarnessBar>(all.begin(), all.begin() + sep29 + 1),
                   {.Mode = 2, .Toolkit = &forced});
    // The 29th as the chart's last bar runs the mid-month switch, open since the 4th.
    EXPECT_EQ(env.Marks(), Marks(all, {{"20230901", SideBuy}, {"20230904", SideBuy}}));
    // October arrives: the 29th is settled as the month's end and bought, and
    // October 2nd (the chart's last bar now) sells the mid-month position.
    env.Feed(all[size_t(sep29) + 1]);
    EXPECT_EQ(env.Marks(), Marks(all, {{"20230901", SideBuy},
                                       {"20230904", SideBuy},
                                       {"20230929", SideBuy},
                                       {"20231002", SideSell}}));
    for (size_t i = size_t(sep29) + 2; i < all.size(); ++i)
        env.Feed(all[i]);
    EXPECT_EQ(env.Marks(), MonthlyExpected());
}

TEST(TermRateLastBar, AFridayAsTheChartsLastBarIsMidWeekUntilMondayArrives)
{
    const std::vector<HarnessBar>& all = WeeklyPath();
    const int apr7 = BarOn(all, "20230407");
    TToolkitTable forced;
    AllAverages(forced, 0);
    TSignalEnv env(TermRate(), std::vector<HarnessBar>(all.begin(), all.begin() + apr7 + 1),
                   {.Mode = 1, .Toolkit = &forced});
    EXPECT_EQ(env.Marks(), Marks(all, {{"20230404", SideBuy}}));
    env.Feed(all[size_t(apr7) + 1]);
    EXPECT_EQ(env.Marks(), Marks(all, {{"20230404", SideBuy}, {"20230407", SideBuy}, {"20230410", SideSell}}));
}

TEST(TermRateLastBar, TicksOfTheNextBarSettleTheBarBeforeOnceAndFollowTheirOwnSide)
{
    const std::vector<HarnessBar>& all = WeeklyPath();
    const int apr7 = BarOn(all, "20230407");
    TToolkitTable forced;
    AllAverages(forced, 0);
    TSignalEnv env(TermRate(), std::vector<HarnessBar>(all.begin(), all.begin() + apr7 + 1),
                   {.Mode = 1, .Toolkit = &forced});
    HarnessBar monday = all[size_t(apr7) + 1];
    monday.C = monday.H = monday.L = 101;  // over the open: no sell yet
    env.Open(monday);
    const TMarks settled = Marks(all, {{"20230404", SideBuy}, {"20230407", SideBuy}});
    EXPECT_EQ(env.Marks(), settled);
    monday.C = monday.L = 99;
    env.Tick(monday);
    EXPECT_EQ(env.Marks(), Marks(all, {{"20230404", SideBuy}, {"20230407", SideBuy}, {"20230410", SideSell}}));
    monday.C = monday.H = 100.5;
    env.Tick(monday);
    EXPECT_EQ(env.Marks(), settled);
}

// ---- guards and periods

TEST(TermRateGuards, FewerThanFourMonthsAndChartsWithoutTheMonthsRaiseErrorOnly)
{
    const std::vector<HarnessBar> march(DailyPath().begin(), DailyPath().begin() + BarOn(DailyPath(), "20230403"));
    TToolkitTable forced;
    AllAverages(forced, 0);
    for (int mode : {0, 1, 2}) {
        TSignalEnv env(TermRate(), march, {.Mode = mode, .Toolkit = &forced});
        EXPECT_TRUE(env.Marks().empty());
        EXPECT_TRUE(env.Func().Error());
    }
    // A minute chart keeps the days, not the months.
    TSignalEnv minute(TermRate(), RuleBars(TBarKind::Minute), ForKind(TBarKind::Minute, {.Toolkit = &forced}));
    EXPECT_TRUE(minute.Marks().empty());
    EXPECT_TRUE(minute.Func().Error());
    EXPECT_TRUE(minute.Func().UseDay());
    EXPECT_FALSE(minute.Func().UseMon());
}

TEST(TermRateGuards, TheHorizonChoosesTheAggregates)
{
    for (int mode : {0, 1, 2}) {
        TSignalEnv env(TermRate(), DailyPath(), {.Mode = mode});
        EXPECT_TRUE(env.Func().UseMon());
        EXPECT_EQ(env.Func().UseWek(), mode != 0) << mode;
        EXPECT_FALSE(env.Func().UseDay());
    }
}

// ---- the catalogue

TEST(TermRateSignal, TheSignalListsHoldItWithItsModesInTheDailyListOnly)
{
    EXPECT_EQ(CheckSignalListed({u"TTermRateTSignal", u"기간수익률", u"기간수익율", TLegendType(ltStrategy) | ltMode,
                                 {u"단기|일 신호동"_qs, u"중기|주 신호등"_qs, u"장기|월 신호등"_qs}, 1})
                  .toStdString(),
              "");
}

// ---- the rules of every signal, mode by mode

TEST(TermRateSignal, KeepsTheHarnessRulesInEachHorizon)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        TSignalRules rules;
        rules.Modes = {mode};
        // Four months; the monthly horizon's averages need ten.
        const int months = mode == 2 ? 10 : 4;
        rules.Markable = [months](const std::vector<HarnessBar>& Bars, int i) { return MonthCount(Bars, i) >= months; };
        // Into May (the first two horizons), into October (the monthly one).
        rules.BarsFor = FirstRuleBars(mode == 2 ? 200 : 95);
        EXPECT_EQ(CheckSignalRules(TermRate(), rules).toStdString(), "");
    }
}

TEST(TermRateSignal, ARealLookingYearAlternatesEachPosition)
{
    // The daily horizon has one position: buys and sells alternate, a buy first.
    TSignalEnv env(TermRate(), RuleBars(TBarKind::Day));
    const TMarks marks = env.Marks();
    ASSERT_GE(marks.size(), 4u);
    for (size_t k = 0; k < marks.size(); ++k)
        EXPECT_EQ(marks[k].Side, k % 2 == 0 ? SideBuy : SideSell) << marks[k].Bar;
}

}  // namespace
}  // namespace kivo
