// The honey bees, THoneyBeeStabSignal ("안정형 꿀벌") and THoneyBeeAttSignal
// ("공격형 꿀벌"): arming by a sell setup and buying on the next buy setup,
// with the averages forced by their place (a daily average by how far back
// its window ends, a weekly or monthly one by how many entries back); the
// steady variant's confirmations (the six-month average, the lower high of
// the 20-day average, the falling month under an earlier falling month's
// open) and its record of setups seen unarmed; the live bar; the periods; the
// harness's rules; real-looking daily bars.

#include "kivoct/signals/UKivoSignalHoneyStab.h"
#include "support_signal_catalogue.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <utility>

namespace kivo {
namespace {

TFunctionClass Stab()
{
    return SignalClass(u"THoneyBeeStabSignal");
}

TFunctionClass Att()
{
    return SignalClass(u"THoneyBeeAttSignal");
}

// ---- averages forced by their place

struct TPlaces {
    // (period, places back) -> value.
    std::map<std::pair<int, int>, double> Daily, Weekly, Monthly;
};

class TBeeAverages : public TToolkitOverride {
public:
    TBeeAverages()
    {
        // Quiet: the 4-day average rising (no sell side of the day), the
        // 5-week average out of reach and the 4-week one falling (no turn of
        // the week); everything else 0 (no side of the averages, no month).
        FQuiet.Daily[{4, 0}] = 2;
        FQuiet.Daily[{4, 1}] = 1;
        FQuiet.Weekly[{5, 0}] = 1e9;
        FQuiet.Weekly[{5, 1}] = 1e9;
        FQuiet.Weekly[{4, 0}] = 1;
        FQuiet.Weekly[{4, 1}] = 2;
        FQuiet.Weekly[{4, 2}] = 3;
    }
    // The places forced on Bar over the quiet ones.
    TPlaces& At(int Bar) { return FBars[Bar]; }

    std::optional<TToolkitResult> Force(const THouseFunction& Func, const TToolkitCall& Call) override
    {
        if (Call.Routine != TToolkitRoutine::Ma)
            return std::nullopt;
        std::map<std::pair<int, int>, double> TPlaces::*places = &TPlaces::Daily;
        int now = Func.Index();
        if (Call.List == Func.WekC()) {
            places = &TPlaces::Weekly;
            now = Func.WekC()->Count() - 1;
        } else if (Call.List == Func.MonC()) {
            places = &TPlaces::Monthly;
            now = Func.MonC()->Count() - 1;
        } else if (Call.List != Func.C()) {
            return std::nullopt;
        }
        const std::pair<int, int> place{Call.Args[0], now - Call.Start};
        double value = 0;
        const auto bar = FBars.find(Func.Index());
        if (bar != FBars.end() && (bar->second.*places).count(place))
            value = (bar->second.*places).at(place);
        else if ((FQuiet.*places).count(place))
            value = (FQuiet.*places).at(place);
        return TToolkitResult{value, Call.Error};
    }

private:
    TPlaces FQuiet;
    std::map<int, TPlaces> FBars;
};

// Daily bars from September 2022 (June 2023 is month entry 9), flat at 100
// but for the steps.
std::vector<HarnessBar> BeeBars(const std::map<QString, double>& Steps, const char* Last = "20230616")
{
    TCalendar cal;
    cal.From = QDate(2022, 9, 1);
    return StepBars(cal, QString::fromLatin1(Last), 100, Steps);
}

// The setups a row forces, by date.
using TForce = std::function<void(TBeeAverages&, const std::vector<HarnessBar>&)>;

TPlaces& On(TBeeAverages& Forced, const std::vector<HarnessBar>& Bars, const char* Date)
{
    return Forced.At(BarOn(Bars, QString::fromLatin1(Date)));
}
// A falling day under the month's open at or under its 5-day average (a sell setup).
void SellDay(TPlaces& p)
{
    p.Daily[{5, 0}] = 200;
}
// Both daily averages rising under the close (a buy setup, with the close over the month's open).
void AveragesRising(TPlaces& p)
{
    p.Daily[{5, 0}] = 50;
    p.Daily[{5, 1}] = 40;
    p.Daily[{20, 0}] = 60;
    p.Daily[{20, 1}] = 50;
}
// The week on the buy side against its month's first open, the week before not.
void WeekTurning(TPlaces& p)
{
    p.Weekly[{5, 0}] = 0;
}
// The steady variant's monthly buy confirmation and sell confirmation.
void MonthRising(TPlaces& p)
{
    p.Monthly[{6, 0}] = 50;
    p.Monthly[{6, 1}] = 40;
}
void MonthFalling(TPlaces& p)
{
    p.Monthly[{6, 0}] = 1000;
    p.Monthly[{6, 1}] = 2000;
}
// The 20-day average falling after a peak (11) under an earlier one (Earlier).
void LowerHigh(TPlaces& p, double Earlier)
{
    p.Daily[{20, 0}] = 10;
    p.Daily[{20, 1}] = 11;
    p.Daily[{20, 2}] = 9;
    p.Daily[{20, 3}] = Earlier;
    p.Daily[{20, 4}] = 8;
}

// The steady rows: a buy on the 5th (the month rising), Between, and a buy
// setup with the month rising on the 8th.
TForce SteadyRebuy(TForce Between)
{
    return [Between](TBeeAverages& f, const std::vector<HarnessBar>& b) {
        MonthRising(On(f, b, "20230605"));
        if (Between)
            Between(f, b);
        AveragesRising(On(f, b, "20230608"));
        MonthRising(On(f, b, "20230608"));
    };
}

struct BeeMark {
    const char* Date;
    const char* Name;
};

struct BeeCase {
    const char* Name;
    bool Steady;
    std::map<QString, double> Steps;
    const char* Last;
    TForce Force;
    std::vector<BeeMark> Expected;
};
void PrintTo(const BeeCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

TMarks Expected(const BeeCase& Case, const std::vector<HarnessBar>& Bars)
{
    TMarks out;
    for (const BeeMark& m : Case.Expected) {
        const int bar = BarOn(Bars, QString::fromLatin1(m.Date));
        EXPECT_EQ(Bars[size_t(bar)].Date, QString::fromLatin1(m.Date));
        out.push_back({Case.Steady ? QStringLiteral("안정형 꿀벌") : QStringLiteral("공격형 꿀벌"), bar,
                       QString::fromUtf8(m.Name), SideBuy, 0, QStringLiteral("매수")});
    }
    return out;
}

class HoneyBeeBranches : public testing::TestWithParam<BeeCase> {};

TEST_P(HoneyBeeBranches, ArmAndBuyAsTheSetupsSay)
{
    const BeeCase& c = GetParam();
    const std::vector<HarnessBar> bars = BeeBars(c.Steps, c.Last);
    TBeeAverages forced;
    if (c.Force)
        c.Force(forced, bars);
    TSignalEnv env(c.Steady ? Stab() : Att(), bars, {.Toolkit = &forced});
    EXPECT_EQ(env.Marks(), Expected(c, bars));
}

const char* const attName = "공격형 꿀벌";
const char* const beeName = "꿀벌";

// Three rising closes in June (the third on the 5th), a falling day on the
// 6th, higher closes after it.
const std::map<QString, double> rising = {{"20230601", 101}, {"20230602", 102}, {"20230605", 103},
                                          {"20230606", 99},  {"20230607", 104}, {"20230608", 105}};

INSTANTIATE_TEST_SUITE_P(
    Table, HoneyBeeBranches,
    testing::Values(
        // ---- the aggressive variant
        BeeCase{"ThirdRisingCloseBuys", false, rising, "20230605", nullptr, {{"20230605", attName}}},
        BeeCase{"TwoRisingClosesAreNotEnough", false, {{"20230601", 101}, {"20230602", 102}}, "20230616", nullptr, {}},
        // After a buy the next buy setup needs a new arming...
        BeeCase{"NoSecondBuyWithoutASellSetup", false, rising, "20230616",
                [](TBeeAverages& f, const auto& b) { AveragesRising(On(f, b, "20230608")); },
                {{"20230605", attName}}},
        // ... which a falling day under the month's open gives; a buy of the
        // daily averages is named "꿀벌".
        BeeCase{"AFallingDayArmsAgain", false, rising, "20230616",
                [](TBeeAverages& f, const auto& b) {
                    SellDay(On(f, b, "20230606"));
                    AveragesRising(On(f, b, "20230608"));
                },
                {{"20230605", attName}, {"20230608", beeName}}},
        // Both averages falling under the close arm too.
        BeeCase{"BothAveragesFallingArm", false, rising, "20230616",
                [](TBeeAverages& f, const auto& b) {
                    TPlaces& p = On(f, b, "20230606");
                    p.Daily[{5, 0}] = 150;
                    p.Daily[{5, 1}] = 160;
                    p.Daily[{20, 0}] = 150;
                    p.Daily[{20, 1}] = 160;
                    AveragesRising(On(f, b, "20230608"));
                },
                {{"20230605", attName}, {"20230608", beeName}}},
        // The third falling close of the month arms (the 8th); three rising
        // closes stay counted, so the next day buys again.
        BeeCase{"ThirdFallingCloseArms", false,
                {{"20230601", 101}, {"20230602", 102}, {"20230605", 103}, {"20230606", 99}, {"20230607", 98},
                 {"20230608", 97}, {"20230609", 101}},
                "20230609", nullptr, {{"20230605", attName}, {"20230609", attName}}},
        BeeCase{"TwoFallingClosesDoNotArm", false,
                {{"20230601", 101}, {"20230602", 102}, {"20230605", 103}, {"20230606", 99}, {"20230607", 98},
                 {"20230609", 101}},
                "20230609", nullptr, {{"20230605", attName}}},
        // The week turning to the buy side buys once a month.
        BeeCase{"TheWeekTurningBuysOnceAMonth", false,
                {{"20230601", 101}, {"20230606", 99}, {"20230607", 101}, {"20230703", 102}}, "20230707",
                [](TBeeAverages& f, const auto& b) {
                    WeekTurning(On(f, b, "20230601"));
                    SellDay(On(f, b, "20230606"));
                    WeekTurning(On(f, b, "20230607"));
                    WeekTurning(On(f, b, "20230703"));
                },
                {{"20230601", attName}, {"20230703", attName}}},
        BeeCase{"AFallingBarNeverBuysOnTheWeek", false, {{"20230601", 102}, {"20230602", 101}}, "20230602",
                [](TBeeAverages& f, const auto& b) { WeekTurning(On(f, b, "20230602")); }, {}},
        BeeCase{"ARisingBarBuysOnTheWeek", false, {{"20230601", 101}, {"20230602", 102}}, "20230602",
                [](TBeeAverages& f, const auto& b) { WeekTurning(On(f, b, "20230602")); },
                {{"20230602", attName}}},
        // ---- the steady variant: every buy needs the six-month average rising
        BeeCase{"SteadyNeedsTheMonthRising", true, rising, "20230605", nullptr, {}},
        BeeCase{"SteadyBuysWithTheMonthRising", true, rising, "20230605",
                [](TBeeAverages& f, const auto& b) { MonthRising(On(f, b, "20230605")); }, {{"20230605", beeName}}},
        BeeCase{"SteadyWeekTurningWithTheMonthRising", true, {{"20230601", 101}}, "20230602",
                [](TBeeAverages& f, const auto& b) {
                    WeekTurning(On(f, b, "20230601"));
                    MonthRising(On(f, b, "20230601"));
                },
                {{"20230601", beeName}}},
        // A sell setup arms it only with a confirmation.
        BeeCase{"SteadySellSetupUnconfirmed", true, rising, "20230616",
                SteadyRebuy([](TBeeAverages& f, const auto& b) { SellDay(On(f, b, "20230606")); }),
                {{"20230605", beeName}}},
        BeeCase{"SteadyConfirmedByTheMonthFalling", true, rising, "20230616",
                SteadyRebuy([](TBeeAverages& f, const auto& b) {
                    SellDay(On(f, b, "20230606"));
                    MonthFalling(On(f, b, "20230606"));
                }),
                {{"20230605", beeName}, {"20230608", beeName}}},
        BeeCase{"SteadyConfirmedByALowerHigh", true, rising, "20230616",
                SteadyRebuy([](TBeeAverages& f, const auto& b) {
                    SellDay(On(f, b, "20230606"));
                    LowerHigh(On(f, b, "20230606"), 12);
                }),
                {{"20230605", beeName}, {"20230608", beeName}}},
        BeeCase{"SteadyAnEqualHighIsNoConfirmation", true, rising, "20230616",
                SteadyRebuy([](TBeeAverages& f, const auto& b) {
                    SellDay(On(f, b, "20230606"));
                    LowerHigh(On(f, b, "20230606"), 11);
                }),
                {{"20230605", beeName}}},
        // A setup seen unarmed is recorded; the next confirmation arms on it alone.
        BeeCase{"SteadyRecordedSetupArmsAtTheNextConfirmation", true, rising, "20230616",
                SteadyRebuy([](TBeeAverages& f, const auto& b) {
                    SellDay(On(f, b, "20230606"));
                    MonthFalling(On(f, b, "20230607"));
                }),
                {{"20230605", beeName}, {"20230608", beeName}}},
        BeeCase{"SteadyAConfirmationAloneDoesNotArm", true, rising, "20230616",
                SteadyRebuy([](TBeeAverages& f, const auto& b) { MonthFalling(On(f, b, "20230607")); }),
                {{"20230605", beeName}}}),
    [](const testing::TestParamInfo<BeeCase>& Info) {
        return std::string(Info.param.Steady ? "Stab_" : "Att_") + Info.param.Name;
    });

// ---- the steady variant's checks

THoneyBeeStabSignal& AsStab(TSignalEnv& Env)
{
    return dynamic_cast<THoneyBeeStabSignal&>(Env.Func());
}

// The lower-high check as written: every average formed afresh, the search
// back going bar by bar down to bar 10.
int LowerHighByScan(const std::vector<double>& Closes, int i, int Period)
{
    auto avg = [&](int j) {
        if (j <= 0 || Period >= j)
            return 0.0;
        double sum = 0.0;
        for (int k = j - Period + 1; k <= j; ++k)
            sum += Closes[size_t(k)];
        return sum / Period;
    };
    auto peak = [&](int j) { return avg(j) > avg(j - 1) && avg(j) > avg(j + 1); };
    if (!(avg(i) < avg(i - 1)))
        return 0;
    for (int k = 2; k <= 6; ++k) {
        const int p = i - k + 1;
        if (!peak(p))
            continue;
        for (int q = p - 1; q >= 10; --q)
            if (peak(q))
                return avg(q) > avg(p) ? 2 : 0;
        return 0;
    }
    return 0;
}

TEST(HoneyBeeStab, TheLowerHighFromRememberedPeaksIsTheScansOnEveryBar)
{
    TCalendar cal;
    const std::vector<double> closes = Wiggle(WalkPath(10000, 420, 0.02, 3), 4, 37);
    const std::vector<HarnessBar> bars = PathBars(cal, closes);
    TSignalEnv env(Stab(), {});
    int lowerHighs = 0;
    for (int i = 0; i < int(bars.size()); ++i) {
        env.Open(bars[size_t(i)]);
        if (i < 12)
            continue;
        const int want = LowerHighByScan(closes, i, 20);
        ASSERT_EQ(AsStab(env).DayHighPointCheck(i, 20), want) << "bar " << i;
        lowerHighs += want == 2;
    }
    EXPECT_GE(lowerHighs, 5);
}

struct MonthCase {
    const char* Name;
    std::vector<double> Closes;  // month by month, the current last
    int Desc;
    int Expected;
};
void PrintTo(const MonthCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class HoneyBeeMonths : public testing::TestWithParam<MonthCase> {};

TEST_P(HoneyBeeMonths, MPosCheckReadsTheMonthsCandles)
{
    // Each month opens at the close before it and closes at its own.
    std::map<QString, double> steps;
    QDate month(2023, 1, 1);
    for (double close : GetParam().Closes) {
        steps[month.toString(QStringLiteral("yyyyMMdd"))] = close;
        month = month.addMonths(1);
    }
    const std::vector<HarnessBar> bars = StepBars({}, month.addDays(-1).toString(QStringLiteral("yyyyMMdd")), 100, steps);
    TSignalEnv env(Stab(), bars);
    const int m = int(GetParam().Closes.size()) - 1;
    EXPECT_EQ(AsStab(env).MPosCheck(env.Count() - 1, m, GetParam().Desc), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HoneyBeeMonths,
    testing::Values(
        // Fell (108 -> 106) after a rise; the latest earlier fall opened at 110.
        MonthCase{"FallUnderAnEarlierFallsOpen", {100, 100, 100, 110, 105, 108, 106}, 1, 2},
        MonthCase{"FallOverAnEarlierFallsOpen", {100, 100, 100, 106, 105, 109, 107}, 1, 0},
        MonthCase{"FallAfterAFall", {100, 100, 100, 110, 105, 104, 103}, 1, 0},
        MonthCase{"NoEarlierFall", {100, 101, 102, 103, 102.5, 104, 103}, 1, 0},
        // Rose (92 -> 94) after a fall; the latest earlier rise opened at 90.
        MonthCase{"RiseOverAnEarlierRisesOpen", {100, 100, 100, 90, 95, 92, 94}, 2, 2},
        MonthCase{"RiseUnderAnEarlierRisesOpen", {100, 100, 100, 94, 95, 92, 93}, 2, 0}),
    [](const testing::TestParamInfo<MonthCase>& Info) { return std::string(Info.param.Name); });

TEST(HoneyBeeStab, MSigCheckFollowsTheSixMonthAverageUnlessTheMonthDefiesIt)
{
    // The last month opens at 100 and closes at 101.
    const std::vector<HarnessBar> bars = BeeBars({{"20230601", 100}, {"20230615", 101}});
    const int last = int(bars.size()) - 1;
    struct Row {
        const char* Name;
        std::function<void(TPlaces&)> Force;
        int Desc;
        int Expected;
    };
    const Row rows[] = {
        {"RisingUnderTheClose", MonthRising, 2, 2},
        {"RisingOverTheClose", [](TPlaces& p) { p.Monthly[{6, 0}] = 150; p.Monthly[{6, 1}] = 140; }, 2, 0},
        {"FallingOverTheClose", MonthFalling, 1, 2},
        {"FallingUnderTheCloseWithTheOpenUnderIt",
         [](TPlaces& p) { p.Monthly[{6, 0}] = 100.5; p.Monthly[{6, 1}] = 200; }, 1, 2},
        {"FallingUnderARisingMonthThatOpenedOverIt",
         [](TPlaces& p) { p.Monthly[{6, 0}] = 99; p.Monthly[{6, 1}] = 200; }, 1, 0},
        {"FallingUnderTheCloseWithTheFiveMonthTurnedUp",
         [](TPlaces& p) {
             p.Monthly[{6, 0}] = 100.5;
             p.Monthly[{6, 1}] = 200;
             p.Monthly[{5, 0}] = 3;
             p.Monthly[{5, 1}] = 1;
             p.Monthly[{5, 2}] = 2;
         },
         1, 0},
        {"Flat", [](TPlaces&) {}, 1, 0},
    };
    for (const Row& r : rows) {
        TBeeAverages forced;
        r.Force(forced.At(last));
        TSignalEnv env(Stab(), bars, {.Toolkit = &forced});
        EXPECT_EQ(AsStab(env).MSigCheck(last, env.Func().MonC()->Count() - 1, r.Desc),
                  r.Expected)
            << r.Name;
    }
}

// ---- the live bar

TEST(HoneyBeeLive, ABuyATickNoLongerConfirmsIsGoneAndTheArmingStands)
{
    const std::vector<HarnessBar> bars = BeeBars(rising, "20230616");
    const int jun5 = BarOn(bars, "20230605");
    TBeeAverages quiet;
    TSignalEnv env(Att(), std::vector<HarnessBar>(bars.begin(), bars.begin() + jun5), {.Toolkit = &quiet});
    HarnessBar live = bars[size_t(jun5)];
    live.C = live.H = 102;  // not over the second rising close
    env.Open(live);
    EXPECT_TRUE(env.Marks().empty());
    live.C = live.H = 103;  // the third rising close: a buy
    env.Tick(live);
    ASSERT_EQ(env.Marks().size(), 1u);
    live.C = live.H = 102;
    env.Tick(live);
    EXPECT_TRUE(env.Marks().empty());
    // The day ends there; the next day's third rising close finds the signal still armed.
    HarnessBar next = bars[size_t(jun5) + 1];
    next.O = 102;
    next.C = next.H = 104;
    env.Feed(next);
    const TMarks marks = env.Marks();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].Bar, jun5 + 1);
    EXPECT_EQ(marks[0].Name, QStringLiteral("공격형 꿀벌"));
}

TEST(HoneyBeeLive, AnArmingATickWithdrawsLeavesEarlierBuysAndNoArming)
{
    const std::vector<HarnessBar> bars = BeeBars(rising, "20230616");
    const int jun6 = BarOn(bars, "20230606");
    TBeeAverages forced;
    SellDay(forced.At(jun6));
    AveragesRising(forced.At(jun6 + 2));
    TSignalEnv env(Att(), std::vector<HarnessBar>(bars.begin(), bars.begin() + jun6), {.Toolkit = &forced});
    const TMarks bought = env.Marks();
    ASSERT_EQ(bought.size(), 1u);
    HarnessBar live = bars[size_t(jun6)];
    env.Open(live);  // 99, under the month's open: armed
    live.C = live.H = 100.5;  // over it: no setup
    env.Tick(live);
    EXPECT_EQ(env.Marks(), bought);
    for (int i = jun6 + 1; i < int(bars.size()); ++i)
        env.Feed(bars[size_t(i)]);
    // The buy setup of the 8th finds the signal unarmed.
    EXPECT_EQ(env.Marks(), bought);
}

// ---- periods and guards

TEST(HoneyBeeGuards, OtherPeriodsGiveNothingAndNoError)
{
    TToolkitChaos chaos;
    for (TFunctionClass cls : {Stab(), Att()})
        for (TBarKind kind : {TBarKind::Week, TBarKind::Month, TBarKind::Minute, TBarKind::Tick}) {
            TSignalEnv env(cls, RuleBars(kind), ForKind(kind, {.Toolkit = &chaos}));
            EXPECT_TRUE(env.Marks().empty()) << KindName(kind);
            EXPECT_FALSE(env.Func().Error()) << KindName(kind);
        }
}

TEST(HoneyBeeGuards, FewerThanFourMonthsRaiseErrorAndShowNothing)
{
    TToolkitChaos chaos;
    const std::vector<HarnessBar>& year = RuleBars(TBarKind::Day);
    const std::vector<HarnessBar> three(year.begin(), year.begin() + BarOn(year, "20230403"));
    for (TFunctionClass cls : {Stab(), Att()}) {
        TSignalEnv env(cls, three, {.Toolkit = &chaos});
        EXPECT_TRUE(env.Marks().empty());
        EXPECT_TRUE(env.Func().Error());
    }
}

// ---- the catalogue

TEST(HoneyBeeSignal, TheSignalListsHoldBoth)
{
    EXPECT_EQ(CheckSignalListed({u"THoneyBeeStabSignal", u"안정형 꿀벌", u"안정형 꿀벌", ltStrategy}).toStdString(), "");
    EXPECT_EQ(CheckSignalListed({u"THoneyBeeAttSignal", u"공격형 꿀벌", u"공격형 꿀벌", ltStrategy}).toStdString(), "");
}

// ---- the rules of every signal

// Daily bars of 2023 on the first eight or so trading days of each month: the
// steady variant's monthly windows fill by October in under a hundred bars.
const std::vector<HarnessBar>& EarlyDays()
{
    static const std::vector<HarnessBar> bars = [] {
        TCalendar cal;
        for (int month = 1; month <= 12; ++month) {
            const QDate from(2023, month, 12);
            cal.Gaps.append({from, from.addDays(from.daysInMonth() - 12)});
        }
        return PathBars(cal, Wiggle(WalkPath(10000, 96, 0.1, 23), 6, 11));
    }();
    return bars;
}

TEST(HoneyBeeSignal, BothKeepTheHarnessRules)
{
    for (TFunctionClass cls : {Stab(), Att()}) {
        TSignalRules rules;
        rules.BarsFor = [](TBarKind Kind) { return Kind == TBarKind::Day ? EarlyDays() : RuleBars(Kind); };
        rules.Serves = {TBarKind::Day};
        rules.ErrorOnOtherKinds = false;
        rules.Markable = [](const std::vector<HarnessBar>& Bars, int i) { return MonthCount(Bars, i) >= 4; };
        EXPECT_EQ(CheckSignalRules(cls, rules).toStdString(), "") << cls->ClassName().toStdString();
    }
}

TEST(HoneyBeeSignal, RealLookingBarsGiveBuysOnlyAndTheSteadyFewer)
{
    const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Wiggle(WalkPath(10000, 500, 0.03, 21), 7, 41));
    TSignalEnv stab(Stab(), bars), att(Att(), bars);
    const TMarks s = stab.Marks(), a = att.Marks();
    EXPECT_GE(s.size(), 1u);
    EXPECT_GT(a.size(), s.size());
    for (const TMarks* marks : {&s, &a})
        for (const TMarkRecord& m : *marks) {
            EXPECT_EQ(m.Side, SideBuy);
            EXPECT_EQ(m.Text, QStringLiteral("매수"));
        }
}

}  // namespace
}  // namespace kivo
