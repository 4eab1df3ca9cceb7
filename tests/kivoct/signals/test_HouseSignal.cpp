// The shared pattern of the house signals: the registration table against the
// catalogue, the candle-body rule, the entry/exit bookkeeping, the live bar's
// marks following its latest evaluation, the forceable toolkit, the date
// helpers; and the harness itself (a class that keeps state outside the
// engine's holders must fail it).

#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/signals/UKivoHouseSignal.h"
#include "kivoct/util/UKivoChartDef.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

#include <map>

namespace kivo {
namespace {

// ---- registration

TEST(SignalCatalogue, RowsAreTheCataloguesSignalsInItsTerms)
{
    ASSERT_EQ(SignalCatalogue().size(), 23u);
    int signalsInOrder = 0;
    for (const TCatalogueEntry& c : CatalogueOrder)
        if (c.ChartType == ctSignal) {
            ++signalsInOrder;
            const TSignalEntry* e = FindSignalEntry(QStringView(c.ClassName));
            ASSERT_NE(e, nullptr) << QString::fromUtf16(c.ClassName).toStdString();
            EXPECT_EQ(QStringView(e->Strategy), QStringView(c.Strategy));
            EXPECT_EQ(QStringView(c.Section), u"QDX 시스템");
            EXPECT_EQ(c.BandType, csCandle);
            EXPECT_TRUE(c.Single);
        }
    EXPECT_EQ(signalsInOrder, 23);
}

struct RegCase {
    const char16_t* ClassName;
    int Period;
    const char16_t* Strategy;
    const char16_t* Plot;
    TLegendType Legend;
    QStringList Modes;  // "title|memo"
};

class SignalRegistration : public testing::TestWithParam<RegCase> {};

TEST_P(SignalRegistration, FillsTheItemAsTheTableSays)
{
    const RegCase& c = GetParam();
    TSetupChartItem item;
    item.SetPeriod(c.Period);
    SignalRegClass(&item, QStringView(c.ClassName));
    SignalRegSetup(&item, QStringView(c.ClassName));
    EXPECT_EQ(item.Section(), QStringLiteral("QDX 시스템"));
    EXPECT_EQ(item.Strategy(), QString::fromUtf16(c.Strategy));
    EXPECT_EQ(item.ChartType(), ctSignal);
    EXPECT_EQ(item.BandType(), csCandle);
    EXPECT_TRUE(item.Single());
    QStringList modes;
    for (int m = 0; m < item.ModeCount(); ++m)
        modes << item.ModeTitle().at(m) + u'|' + item.ModeMemo().at(m);
    EXPECT_EQ(modes, c.Modes);
    ASSERT_EQ(item.Plots()->Count(), 1);
    const TSetupChartPlot* plot = item.Plots()->Items(0);
    EXPECT_EQ(plot->Name(), QString::fromUtf16(c.Plot));
    EXPECT_EQ(plot->SeriesName(), QStringLiteral("SELLBUY"));
    EXPECT_EQ(plot->LegendType(), c.Legend);
    EXPECT_EQ(item.Vars()->Count(), 0);
    EXPECT_EQ(item.Bases()->Count(), 0);
}

const TLegendType strategyMode = TLegendType(ltStrategy) | ltMode;

INSTANTIATE_TEST_SUITE_P(
    Rows, SignalRegistration,
    testing::Values(
        RegCase{u"TBigSellSignal", 1, u"큰매도", u"큰매도", ltTitle, {}},
        RegCase{u"TBackHandSignal", 1, u"추세이탈(손등형)", u"추세이탈", ltStrategy, {}},
        RegCase{u"TTermRateTSignal", 1, u"기간수익률", u"기간수익율", strategyMode,
                {u"단기|일 신호동"_qs, u"중기|주 신호등"_qs, u"장기|월 신호등"_qs}},
        RegCase{u"TTermRateTSignal", 5, u"기간수익률", u"기간수익율", strategyMode, {}},
        RegCase{u"TTermRateTSignal", 0, u"기간수익률", u"기간수익율", strategyMode, {}},
        RegCase{u"TMBCSignal", 1, u"MBC", u"MBC", strategyMode, {}},
        RegCase{u"TRainBowSignal2", 1, u"안전형레인보우", u"안정형레인보우", strategyMode,
                {u"1|레인보우 1번 신호"_qs, u"2|레인보우 2번 신호"_qs, u"3|레인보우 3번 신호"_qs}},
        RegCase{u"TArrayGradSignal", 0, u"배기", u"배기", strategyMode,
                {u"1|1번 신호"_qs, u"2|2번 신호"_qs, u"3|3번 신호"_qs}},
        RegCase{u"TAttackTripleSignal", 2, u"공격3중2필", u"3중", strategyMode,
                {u"1|3중2필 1번 신호"_qs, u"2|3중2필 2번 신호"_qs, u"3|3중2필 3번 신호"_qs}},
        RegCase{u"TMinusParaSignal", 3, u"음포선", u"음포선", ltStrategy, {}}),
    [](const testing::TestParamInfo<RegCase>& Info) {
        return QString::fromUtf16(Info.param.ClassName).mid(1).toStdString() + "_" +
               std::to_string(Info.param.Period);
    });

// ---- the candle-body rule

TEST(CandleBody, ClassifiesByTheUpperThirdAndTheCommittedState)
{
    struct Row {
        double Open, Close, Average;
        int Committed, Expected;
    };
    const Row rows[] = {
        {100, 106, 101, 0, 2},   // t = 102 above, rising
        {100, 106, 101, 2, 0},   // the same state again: nothing
        {100, 106, 101, 1, 2},   // after a sell side
        {100, 106, 102, 0, 0},   // t exactly on the average
        {100, 106, 103, 0, 0},   // t below, but rising
        {106, 100, 105, 0, 1},   // t = 104 below, falling
        {106, 100, 105, 1, 0},
        {106, 100, 104, 2, 0},   // on the average
        {106, 100, 103, 2, 0},   // above, but falling
        {100, 100, 90, 0, 0},    // a flat candle is neither
    };
    for (const Row& r : rows)
        EXPECT_EQ(THouseSignal::CandleBody(r.Open, r.Close, r.Average, r.Committed), r.Expected)
            << r.Open << " " << r.Close << " " << r.Average << " " << r.Committed;
}

// ---- a probe signal whose entries and conditions the test gives

struct ProbePlan {
    std::map<int, int> Entries;  // bar: 1 long entry, -1 short entry
    double Above = 0;            // a sell "위" while the close is above it (0: none); never withdrawn by the class
    bool Edge = false;           // a buy "엣지" when MaEdge(C, i, 3, 2, 1) is 8
    bool Drift = false;          // a fault: a plain member counts the passes and marks odd ones
};

class TProbeSignal final : public THouseSignal {
public:
    TProbeSignal(QObject* Owner, const ProbePlan* Plan) : THouseSignal(Owner), FPlan(Plan) {}
    static void RegClass(TSetupChartItem* Item)
    {
        TInterFunction::RegClass(Item);
        Item->SetStrategy(QStringLiteral("PROBE"));
        Item->SetChartType(ctSignal);
        Item->SetBandType(csCandle);
    }
    static void RegSetup(TSetupChartItem* Item)
    {
        TInterFunction::RegSetup(Item);
        Item->AddPlot(QStringLiteral("PROBE"), QStringLiteral("SELLBUY"), 1);
    }
    void Execute(int i) override
    {
        THouseSignal::Execute(i);
        TSignalBook& book = *FBook;
        CommitSignal(book);
        if (auto e = FPlan->Entries.find(i); e != FPlan->Entries.end()) {
            book.FSignal_1 = e->second;
            if (e->second > 0)
                Buy(QStringLiteral("진입"), ImageArrow, BuyText());
            else
                Sell(QStringLiteral("진입"), ImageArrow, SellText());
        }
        CheckExit(book);
        if (FPlan->Above > 0 && Cv(i) > FPlan->Above)
            Sell(QStringLiteral("위"), ImageArrow, QString());
        if (FPlan->Edge && MaEdge(C(), i, 3, 2, 1) == 8)
            Buy(QStringLiteral("엣지"), ImageArrow, QString());
        if (FPlan->Drift && ++FPasses % 2 == 1)
            Buy(QStringLiteral("표류"), ImageArrow, QString());
    }

private:
    const ProbePlan* FPlan;
    TFuncState<TSignalBook> FBook{this};
    int FPasses = 0;
};

// The probe's class in a registry of the test's own.
struct Probe {
    ProbePlan Plan;
    TFunctionClassRegistry Registry;
    TFunctionClass Class = Registry.Register(
        QStringLiteral("TProbeSignal"), [this](QObject* Owner) -> QObject* { return new TProbeSignal(Owner, &Plan); },
        [](TSetupChartItem* Item) { TProbeSignal::RegClass(Item); },
        [](TSetupChartItem* Item) { TProbeSignal::RegSetup(Item); });
};

HarnessBar Bar(int Day, double O, double C)
{
    HarnessBar b;
    b.Date = QStringLiteral("202403%1").arg(Day, 2, 10, QLatin1Char('0'));
    b.O = O;
    b.C = C;
    b.H = std::max(O, C) + 1;
    b.L = std::min(O, C) - 1;
    b.V = 100;
    return b;
}

TMarkRecord HouseMark(int BarIndex, const char16_t* Name, int Side, int Image, const QString& Text = QString())
{
    return {QStringLiteral("PROBE"), BarIndex, QString::fromUtf16(Name), Side, Image, Text};
}

TEST(SignalExits, LongExitsOnFallingBarsClosingAboveEntryAndTheLastExit)
{
    Probe probe;
    probe.Plan.Entries = {{1, 1}};
    const std::vector<HarnessBar> bars = {
        Bar(1, 100, 100),  // 0
        Bar(4, 100, 101),  // 1 long entry; entry price from the next bar on: 101
        Bar(5, 104, 103),  // 2 falling, above 101: exit, threshold 103 from bar 3
        Bar(6, 104, 102),  // 3 falling, above entry but not above 103
        Bar(7, 106, 105),  // 4 falling, above 103: exit, threshold 105
        Bar(8, 104, 107),  // 5 rising: nothing
        Bar(11, 106, 100), // 6 falling, below the entry
        Bar(12, 109, 106), // 7 falling, above 105: exit
    };
    TSignalEnv env(probe.Class, bars);
    EXPECT_EQ(env.Marks(), (TMarks{HouseMark(1, u"진입", SideBuy, 0, u"매수"_qs), HouseMark(2, u"청산", SideSell, 9),
                                   HouseMark(4, u"청산", SideSell, 9), HouseMark(7, u"청산", SideSell, 9)}));
}

TEST(SignalExits, ShortExitsAreBuysAndANewSignalBarHasNoExit)
{
    Probe probe;
    probe.Plan.Entries = {{1, -1}, {4, -1}, {5, 1}};
    const std::vector<HarnessBar> bars = {
        Bar(1, 100, 100),
        Bar(4, 100, 99),  // 1 short entry at 99 from bar 2
        Bar(5, 95, 96),   // 2 rising, below 99 and the threshold: exit (buy), threshold 96
        Bar(6, 95, 97),   // 3 rising but not below 96
        Bar(7, 90, 91),   // 4 would exit, but a (repeated) short signal is given on this bar
        Bar(8, 90, 92),   // 5 a long signal: no exit either
        Bar(11, 95, 96),  // 6 long now (entry 92): rising bar, no exit of a long
    };
    TSignalEnv env(probe.Class, bars);
    EXPECT_EQ(env.Marks(), (TMarks{HouseMark(1, u"진입", SideSell, 0, u"매도"_qs), HouseMark(2, u"청산", SideBuy, 9),
                                   HouseMark(4, u"진입", SideSell, 0, u"매도"_qs), HouseMark(5, u"진입", SideBuy, 0, u"매수"_qs)}));
}

// ---- the live bar

TEST(SignalLiveBar, AMarkWhoseConditionLapsedAtALaterTickIsWithdrawn)
{
    Probe probe;
    probe.Plan.Above = 105;
    TSignalEnv env(probe.Class, {Bar(1, 100, 100)});
    HarnessBar live = Bar(4, 100, 100);
    env.Open(live);
    EXPECT_TRUE(env.Marks().empty());
    live.C = live.H = 107;
    env.Tick(live);
    EXPECT_EQ(env.Marks(), (TMarks{HouseMark(1, u"위", SideSell, 0)}));
    live.C = 104;
    env.Tick(live);
    EXPECT_TRUE(env.Marks().empty());
    env.Feed(Bar(5, 104, 106));  // the next bar, ending above: marked, the bar before stays clear
    EXPECT_EQ(env.Marks(), (TMarks{HouseMark(2, u"위", SideSell, 0)}));
    env.Reset();
    EXPECT_EQ(env.Marks(), (TMarks{HouseMark(2, u"위", SideSell, 0)}));
}

TEST(SignalLiveBar, BarsMarkedAfterARecalculationStandInBarOrder)
{
    Probe probe;
    probe.Plan.Above = 104;
    std::vector<HarnessBar> bars;
    for (int d = 1; d <= 8; ++d)
        bars.push_back(Bar(d, 100, d % 2 ? 105 : 103));  // odd days above 104
    TSignalEnv env(probe.Class, bars);
    probe.Plan.Above = 102;  // now every day: the even days' marks come between
    env.Reset();
    const TSignalEnv fresh(probe.Class, bars);
    EXPECT_EQ(env.Marks(), fresh.Marks());
    EXPECT_EQ(env.Marks().size(), 8u);
    EXPECT_EQ(env.Snapshot(), fresh.Snapshot());
}

TEST(SignalLiveBar, AnExitFollowsTheLatestTickAndItsThresholdTheBarsLastPass)
{
    Probe probe;
    probe.Plan.Entries = {{1, 1}};
    TSignalEnv env(probe.Class, {Bar(1, 100, 100), Bar(4, 100, 101)});
    HarnessBar live = Bar(5, 104, 104);
    env.Open(live);  // opens flat at 104: no exit
    EXPECT_EQ(env.Marks().size(), 1u);
    live.C = 103;
    env.Tick(live);  // falls to 103: exit
    EXPECT_EQ(env.Marks().back(), HouseMark(2, u"청산", SideSell, 9));
    live.C = 105;
    env.Tick(live);  // rises: the exit is gone
    EXPECT_EQ(env.Marks().size(), 1u);
    live.C = 102;
    env.Tick(live);  // falls again: the exit at 102 sets the threshold the next bar uses
    env.Feed(Bar(6, 104, 102.5));
    env.Feed(Bar(7, 104, 101.5));
    const TSignalEnv full(probe.Class, {Bar(1, 100, 100), Bar(4, 100, 101), Bar(5, 104, 102), Bar(6, 104, 102.5),
                                        Bar(7, 104, 101.5)});
    EXPECT_EQ(env.Marks(), full.Marks());
    EXPECT_EQ(env.Marks().back(), HouseMark(3, u"청산", SideSell, 9));
}

// ---- the toolkit seam

TEST(ToolkitSeam, ForcedResultsReachTheClassPerBarAndKeepTheWindowsError)
{
    Probe probe;
    probe.Plan.Edge = true;
    TToolkitTable forced;
    forced.Add({.Routine = TToolkitRoutine::MaEdge, .List = QStringLiteral("C"), .Bar = 6, .Through = 7, .Value = 8});
    forced.Add({.Routine = TToolkitRoutine::MaEdge, .Bar = 7, .Arg = 3, .Value = 8, .Error = true});
    forced.Add({.Routine = TToolkitRoutine::MaEdge, .Bar = 2, .Value = 8});  // the window does not fit on bar 2
    forced.Add({.Routine = TToolkitRoutine::MaEdge, .Bar = 9, .Arg = 4, .Value = 8});  // another period: no match
    std::vector<HarnessBar> bars;
    for (int d = 1; d <= 12; ++d)
        bars.push_back(Bar(d, 100 + d, 100 + d));  // rising closes: the real code is 1, never 8
    TSignalEnv env(probe.Class, bars, {.Toolkit = &forced});
    EXPECT_EQ(env.Marks(), (TMarks{HouseMark(6, u"엣지", SideBuy, 0)}));
    EXPECT_EQ(forced.CallsAt(6), QStringList{QStringLiteral("MaEdge(C,6,3,2,1)")});
    const auto at = [&](int b) {
        for (const TToolkitLogEntry& e : forced.Log())
            if (e.Bar == b)
                return e;
        return TToolkitLogEntry{};
    };
    EXPECT_TRUE(at(2).Call.Error);  // the routine's own verdict is seen
    EXPECT_EQ(at(9).Call.Value, 1);
    EXPECT_FALSE(at(9).Forced);
}

TEST(ToolkitSeam, ChaosFlipsWithTheCloseAndKeepsTheRoutinesError)
{
    Probe probe;
    probe.Plan.Edge = true;
    TToolkitChaos chaos;
    TSignalEnv env(probe.Class, RuleBars(TBarKind::Day), {.Toolkit = &chaos});
    const TMarks marks = env.Marks();
    EXPECT_GT(marks.size(), 10u);
    EXPECT_GE(marks.front().Bar, 5);  // MaEdge(C, i, 3, ...) needs Start > 4
}

// ---- dates

TEST(HouseDates, WeekdayIsCmStrToWeeksAndAMalformedDateIsNoDay)
{
    Probe probe;
    std::vector<HarnessBar> bars = {Bar(15, 1, 1), Bar(17, 1, 1), Bar(16, 1, 1), Bar(16, 1, 1), Bar(16, 1, 1)};
    bars[2].Date = QStringLiteral("20240230");
    bars[3].Date = QStringLiteral("2024031");
    bars[4].Date = QStringLiteral("2024a315");
    TSignalEnv env(probe.Class, bars);
    const THouseFunction& f = env.Func();
    EXPECT_EQ(f.Weekday(0), 6);  // a Friday
    EXPECT_EQ(f.Weekday(1), 1);  // a Sunday
    for (int i : {2, 3, 4, 5, -1})
        EXPECT_EQ(f.Weekday(i), 0) << i;
    EXPECT_EQ(f.MonthCode(0), 202403);
    EXPECT_EQ(f.MonthCode(2), 202402);
    EXPECT_EQ(f.MonthCode(3), 202403);
    EXPECT_EQ(f.MonthCode(4), 0);
    EXPECT_EQ(f.MonthCode(7), 0);

    // Every day of a leap year and beyond numbers as cmStrToWeek does; a
    // non-digit in the year is no day either.
    std::vector<HarnessBar> days;
    for (QDate d(2023, 12, 25); d <= QDate(2025, 1, 6); d = d.addDays(1)) {
        days.push_back(Bar(1, 1, 1));
        days.back().Date = d.toString(QStringLiteral("yyyyMMdd"));
    }
    days.back().Date = QStringLiteral("202a0315");
    TSignalEnv calendar(probe.Class, days);
    for (int i = 0; i + 1 < int(days.size()); ++i)
        ASSERT_EQ(calendar.Func().Weekday(i), cmStrToWeek(days[size_t(i)].Date)) << days[size_t(i)].Date.toStdString();
    EXPECT_EQ(calendar.Func().Weekday(int(days.size()) - 1), 0);
}

// ---- the harness on the probe

TEST(SignalHarness, AProbeWithEntriesAndExitsKeepsEveryRule)
{
    Probe probe;
    for (int i = 3; i < 260; i += 11)
        probe.Plan.Entries[i] = (i / 11) % 2 ? 1 : -1;
    probe.Plan.Edge = true;
    TSignalRules rules;
    rules.Serves = {TBarKind::Day, TBarKind::Week, TBarKind::Month, TBarKind::Minute, TBarKind::Tick};
    rules.Markable = [](const std::vector<HarnessBar>&, int i) { return i >= 3; };
    rules.ErrorWhileUnmarkable = false;
    rules.BarsFor = FirstRuleBars(70);
    EXPECT_EQ(CheckSignalRules(probe.Class, rules).toStdString(), "");
}

TEST(SignalHarness, StateOutsideTheHoldersIsCaught)
{
    Probe probe;
    probe.Plan.Drift = true;
    TSignalRules rules;
    rules.ErrorWhileUnmarkable = false;
    rules.BarsFor = FirstRuleBars(6);
    const QString failed = CheckSignalRules(probe.Class, rules);
    EXPECT_TRUE(failed.contains(QStringLiteral("differs"))) << failed.toStdString();
}

TEST(SignalHarness, AMarkBeforeTheGuardOrOnAnotherKindIsCaught)
{
    Probe probe;
    probe.Plan.Entries = {{2, 1}};
    TSignalRules rules;
    rules.ErrorWhileUnmarkable = false;
    rules.Markable = [](const std::vector<HarnessBar>&, int i) { return i >= 5; };
    rules.BarsFor = FirstRuleBars(8);
    EXPECT_TRUE(CheckSignalRules(probe.Class, rules).contains(QStringLiteral("a mark where none may come")));
    rules.Markable = nullptr;
    const QString other = CheckSignalRules(probe.Class, rules);
    EXPECT_TRUE(other.startsWith(QStringLiteral("week bars"))) << other.toStdString();
}

}  // namespace
}  // namespace kivo
