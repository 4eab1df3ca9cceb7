// The five-bar average signals, TFiveForceSignal ("오강제") and
// TFiveUpLowSignal ("오상하"): each condition on both sides with the toolkit's
// results forced on a flat path (and the rows next to them that miss one
// condition), names, images and texts; the alternation of mode "1" and the
// repeats of mode "2"; the live bar; the guards; the harness's rules on every
// period kind; real-looking bars.

#include "kivoct/setup/UKivoSetupItem.h"
#include "support_signal_catalogue.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>

namespace kivo {
namespace {

TFunctionClass FiveBarForce()
{
    return SignalClass(u"TFiveForceSignal");
}

TFunctionClass UpLow()
{
    return SignalClass(u"TFiveUpLowSignal");
}

constexpr int FiveB = 100;  // the bar the rows force

// Daily bars closing at 100.
const std::vector<HarnessBar>& FiveBarFlat()
{
    // Built once and shared by reference. The 130 bars put FiveB past the sixty-bar start-up and
    // leave bars up to 129 for rows at FiveB + 7. Tests that need a shorter history copy a prefix.
    static const std::vector<HarnessBar> bars = PathBars(TCalendar{}, std::vector<double>(130, 100.0));
    return bars;
}

// What a row forces on a bar; unset ones stay quiet (averages at the close,
// turns and twins 0).
struct FiveBarQ {
    // The numbers name average lengths. U5 and U20 are turns of the five and twenty, W20 and W60
    // twins of the twenty and sixty, where 1 is the buy side and -1 the sell side.
    std::optional<double> A5, A20, A60;
    std::optional<int> U5, U20, W20, W60;
};

// These rows name no bar, list or period, so they cover the calls that a test does not force
// itself. An average of 100 equals the flat close, which puts the close on neither side of it.
void FiveBarQuiet(TToolkitTable& t)
{
    t.Add({.Routine = TToolkitRoutine::Ma, .Value = 100});
    t.Add({.Routine = TToolkitRoutine::MaUpLowerEx, .Value = 0});
    t.Add({.Routine = TToolkitRoutine::MaTwin, .Value = 0});
}

void Add(TToolkitTable& t, int Bar, const FiveBarQ& q)
{
    // Value is auto because averages are optional doubles while turns and twins are optional ints.
    // An unset one adds no row, so the quiet result stands for that call.
    auto add = [&](TToolkitRoutine Routine, int Arg, std::optional<int> Arg2, auto Value) {
        if (Value)
            t.Add({.Routine = Routine, .List = QStringLiteral("C"), .Bar = Bar, .Arg = Arg, .Arg2 = Arg2,
                   .Value = double(*Value)});
    };
    add(TToolkitRoutine::Ma, 5, std::nullopt, q.A5);
    add(TToolkitRoutine::Ma, 20, std::nullopt, q.A20);
    add(TToolkitRoutine::Ma, 60, std::nullopt, q.A60);
    // A turn is keyed by the pair of periods in the signal's call, the longer first: U5 goes to
    // (20, 5) and U20 to (60, 20). Swapping them would leave the call unforced and the quiet 0 in
    // place.
    add(TToolkitRoutine::MaUpLowerEx, 20, 5, q.U5);
    add(TToolkitRoutine::MaUpLowerEx, 60, 20, q.U20);
    // The twin rows leave the second argument open, so they match on the period alone whatever the
    // signal passes after it.
    add(TToolkitRoutine::MaTwin, 20, std::nullopt, q.W20);
    add(TToolkitRoutine::MaTwin, 60, std::nullopt, q.W60);
}

TMarkRecord ForceMark(int Bar, int n, int Side)
{
    // The mark's name and text both carry n, and the image splits the four signals into pairs: 1
    // and 2 use 0, 3 and 4 use 10. For example, n = 3 on the sell side gives "5강3", image 10 and
    // "매도3".
    return {QStringLiteral("오강제"), Bar, QStringLiteral("5강%1").arg(n), Side, n <= 2 ? 0 : 10,
            (Side == SideBuy ? QStringLiteral("매수%1") : QStringLiteral("매도%1")).arg(n)};
}

TMarkRecord UpLowMark(int Bar, int Side)
{
    return {QStringLiteral("오상하"), Bar, QStringLiteral("오상하"), Side, 0, QString()};
}

// ---- TFiveForceSignal: the four conditions

struct ForceCase {
    const char* Name;
    FiveBarQ Forced;
    TMarks Expected;  // on bar FiveB
};
// GoogleTest finds this overload through the argument's namespace, so a failing row is reported by
// its name and not as a dump of bytes.
void PrintTo(const ForceCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class FiveForceConditions : public testing::TestWithParam<ForceCase> {};

// Both modes must agree here: with one forced bar, each signal has no earlier mark to alternate
// with or repeat.
TEST_P(FiveForceConditions, GiveTheirSignalsMark)
{
    for (int mode : {0, 1}) {
        TToolkitTable forced;
        FiveBarQuiet(forced);
        Add(forced, FiveB, GetParam().Forced);
        TSignalEnv env(FiveBarForce(), FiveBarFlat(), {.Mode = mode, .Toolkit = &forced});
        EXPECT_EQ(env.Marks(), GetParam().Expected) << "mode " << mode;
    }
}

// Stacked up means close over five over twenty over sixty: 100 > 99 > 98 > 97. stackedDown mirrors
// it with 100 < 101 < 102 < 103. Neither sets a turn or a twin, so on its own it marks nothing.
const FiveBarQ stackedUp{.A5 = 99, .A20 = 98, .A60 = 97};
const FiveBarQ stackedDown{.A5 = 101, .A20 = 102, .A60 = 103};

// Lays the set fields of More over a copy of Base, so the shared stacks stay unchanged. It can add
// or replace a value but cannot unset one. With stackedUp and {.U5 = 1} the averages stay 99, 98
// and 97 and only the turn is new.
FiveBarQ FiveBarWith(FiveBarQ Base, const FiveBarQ& More)
{
    auto take = [](auto& To, const auto& From) {
        if (From)
            To = From;
    };
    take(Base.A5, More.A5);
    take(Base.A20, More.A20);
    take(Base.A60, More.A60);
    take(Base.U5, More.U5);
    take(Base.U20, More.U20);
    take(Base.W20, More.W20);
    take(Base.W60, More.W60);
    return Base;
}

// Rows that expect nothing miss one condition. "FiveTurningUpUnstacked" has the twenty (97) under
// the sixty (98), and "FiveTurningUpUnderTheFive" keeps the order but puts the five (100.5) over
// the close. The twin rows set only their own average, which shows that signals 3 and 4 need the
// close on the right side of it and no stack. The last row also fixes the order of marks on a
// shared bar, 1 to 4.
INSTANTIATE_TEST_SUITE_P(
    Table, FiveForceConditions,
    testing::Values(
        ForceCase{"FiveTurningUpStacked", FiveBarWith(stackedUp, {.U5 = 1}), {ForceMark(FiveB, 1, SideBuy)}},
        ForceCase{"FiveTurningDownStacked", FiveBarWith(stackedDown, {.U5 = -1}), {ForceMark(FiveB, 1, SideSell)}},
        ForceCase{"FiveTurningUpUnstacked", {.A5 = 99, .A20 = 97, .A60 = 98, .U5 = 1}, {}},
        ForceCase{"FiveTurningUpUnderTheFive", {.A5 = 100.5, .A20 = 98, .A60 = 97, .U5 = 1}, {}},
        ForceCase{"TwentyTurningUpStacked", FiveBarWith(stackedUp, {.U20 = 1}), {ForceMark(FiveB, 2, SideBuy)}},
        ForceCase{"TwentyTurningDownStacked", FiveBarWith(stackedDown, {.U20 = -1}), {ForceMark(FiveB, 2, SideSell)}},
        ForceCase{"TwentyTurningUpUnderTheTwenty", {.A5 = 102, .A20 = 101, .A60 = 97, .U20 = 1}, {}},
        ForceCase{"TwinBottomOfTheTwenty", {.A20 = 99, .W20 = 1}, {ForceMark(FiveB, 3, SideBuy)}},
        ForceCase{"TwinTopOfTheTwenty", {.A20 = 101, .W20 = -1}, {ForceMark(FiveB, 3, SideSell)}},
        ForceCase{"TwinBottomUnderTheTwenty", {.A20 = 101, .W20 = 1}, {}},
        ForceCase{"TwinBottomOfTheSixty", {.A60 = 99, .W60 = 1}, {ForceMark(FiveB, 4, SideBuy)}},
        ForceCase{"TwinTopOfTheSixty", {.A60 = 101, .W60 = -1}, {ForceMark(FiveB, 4, SideSell)}},
        ForceCase{"TwinTopOverTheSixty", {.A60 = 99, .W60 = -1}, {}},
        ForceCase{"AllFourOnOneBar", FiveBarWith(stackedUp, {.U5 = 1, .U20 = 1, .W20 = 1, .W60 = 1}),
                  {ForceMark(FiveB, 1, SideBuy), ForceMark(FiveB, 2, SideBuy), ForceMark(FiveB, 3, SideBuy),
                   ForceMark(FiveB, 4, SideBuy)}}),
    [](const testing::TestParamInfo<ForceCase>& Info) { return std::string(Info.param.Name); });

TEST(FiveForceModes, ModeOneAlternatesEachSignalModeTwoRepeats)
{
    TToolkitTable forced;
    FiveBarQuiet(forced);
    // Signal 1 buys on FiveB and FiveB + 2, sells on FiveB + 4 and FiveB + 6; signal 3 buys on FiveB + 2.
    Add(forced, FiveB, FiveBarWith(stackedUp, {.U5 = 1}));
    // The twin joins a repeated buy of signal 1 here, to show that each signal keeps its own last
    // side: mode "1" drops the repeat yet gives signal 3 its first buy.
    Add(forced, FiveB + 2, FiveBarWith(stackedUp, {.U5 = 1, .W20 = 1}));
    Add(forced, FiveB + 4, FiveBarWith(stackedDown, {.U5 = -1}));
    Add(forced, FiveB + 6, FiveBarWith(stackedDown, {.U5 = -1}));
    // Mode is an index, so 0 selects mode "1" and 1 selects mode "2". Of the five setups, mode "1"
    // drops the second buy and the second sell of signal 1 and leaves three marks.
    TSignalEnv one(FiveBarForce(), FiveBarFlat(), {.Mode = 0, .Toolkit = &forced});
    EXPECT_EQ(one.Marks(), (TMarks{ForceMark(FiveB, 1, SideBuy), ForceMark(FiveB + 2, 3, SideBuy),
                                   ForceMark(FiveB + 4, 1, SideSell)}));
    TSignalEnv two(FiveBarForce(), FiveBarFlat(), {.Mode = 1, .Toolkit = &forced});
    EXPECT_EQ(two.Marks(), (TMarks{ForceMark(FiveB, 1, SideBuy), ForceMark(FiveB + 2, 1, SideBuy),
                                   ForceMark(FiveB + 2, 3, SideBuy), ForceMark(FiveB + 4, 1, SideSell),
                                   ForceMark(FiveB + 6, 1, SideSell)}));
}

TEST(FiveForceModes, CallsTheTurnsAndTwinsOfThePart)
{
    // The table has no rows and serves only as a log, so the routines work on the real flat bars.
    // All seven calls appear although nothing is stacked there, so the turns and twins are asked
    // for whatever the averages say. The lists are compared in order, arguments included.
    TToolkitTable log;
    TSignalEnv env(FiveBarForce(), FiveBarFlat(), {.Toolkit = &log});
    EXPECT_EQ(log.CallsAt(FiveB), (QStringList{QStringLiteral("Ma(C,100,5)"), QStringLiteral("Ma(C,100,20)"),
                                               QStringLiteral("Ma(C,100,60)"), QStringLiteral("MaUpLowerEx(C,100,20,5,2)"),
                                               QStringLiteral("MaUpLowerEx(C,100,60,20,2)"),
                                               QStringLiteral("MaTwin(C,100,20,5,3,3)"),
                                               QStringLiteral("MaTwin(C,100,60,5,3,3)")}));
}

TEST(FiveForceLive, ASignalsMarkFollowsTheLatestTickAndItsStateTheBarsLastPass)
{
    TToolkitTable forced;
    FiveBarQuiet(forced);
    // The twin bottom of the twenty on FiveB and FiveB + 1; the close decides against the twenty (99).
    Add(forced, FiveB, {.A20 = 99, .W20 = 1});
    Add(forced, FiveB + 1, {.A20 = 99, .W20 = 1});
    // The history stops at bar FiveB - 1, so Open makes FiveB the live bar.
    TSignalEnv env(FiveBarForce(), std::vector<HarnessBar>(FiveBarFlat().begin(), FiveBarFlat().begin() + FiveB), {.Toolkit = &forced});
    HarnessBar live = FiveBarFlat()[FiveB];
    live.C = live.H = 100;
    env.Open(live);
    EXPECT_EQ(env.Marks(), (TMarks{ForceMark(FiveB, 3, SideBuy)}));
    // The low moves with the close to keep the candle consistent. At 98 the close is under the
    // twenty's 99, so the buy given at 100 must go.
    live.C = live.L = 98;
    env.Tick(live);
    EXPECT_TRUE(env.Marks().empty());
    // The day ends under the twenty: the next bar may buy.
    env.Feed(FiveBarFlat()[FiveB + 1]);
    // This also proves that the withdrawn buy left no trace in the signal's state. Under
    // alternation, a remembered buy on FiveB would block this one.
    EXPECT_EQ(env.Marks(), (TMarks{ForceMark(FiveB + 1, 3, SideBuy)}));
}

// ---- TFiveUpLowSignal

TEST(FiveUpLow, TheFiveTurningOnTheFarSideOfTheTwentyWithTheCloseBeyondIt)
{
    TToolkitTable forced;
    FiveBarQuiet(forced);
    // Forces only the turn and the five. A buy needs a turn of 1 and a close strictly over the
    // five, a sell a turn of -1 and a close strictly under it. With the close at 100, 99 buys, 101
    // sells, and 100 gives nothing even with the turn up.
    auto set = [&](int Bar, int U, double A5) {
        forced.Add({.Routine = TToolkitRoutine::MaUpLowerEx, .Bar = Bar, .Arg = 20, .Arg2 = 5, .Value = double(U)});
        forced.Add({.Routine = TToolkitRoutine::Ma, .Bar = Bar, .Arg = 5, .Value = A5});
    };
    set(FiveB, 1, 99);        // buy
    set(FiveB + 1, 1, 99);    // and again: marks repeat
    set(FiveB + 3, 1, 100);   // the close on the five: none
    set(FiveB + 5, -1, 101);  // sell
    set(FiveB + 7, -1, 99);   // the close over the five: none
    TSignalEnv env(UpLow(), FiveBarFlat(), {.Toolkit = &forced});
    EXPECT_EQ(env.Marks(), (TMarks{UpLowMark(FiveB, SideBuy), UpLowMark(FiveB + 1, SideBuy), UpLowMark(FiveB + 5, SideSell)}));
}

TEST(FiveUpLow, CallsTheTurnWithItsOwnGapAndNoModes)
{
    TToolkitTable log;
    TSignalEnv env(UpLow(), FiveBarFlat(), {.Mode = 1, .Toolkit = &log});
    // The environment asks for mode 1, but the signal has no modes and its setup item stays at 0.
    EXPECT_EQ(env.Func().SetupItem()->Mode(), 0);
    EXPECT_EQ(log.CallsAt(FiveB), (QStringList{QStringLiteral("Ma(C,100,5)"), QStringLiteral("MaUpLowerEx(C,100,20,5,2)")}));
}

TEST(FiveUpLow, SixtyBarsOrFewerShowNothingAndRaiseError)
{
    // The turn is up on each bar and the five is 0, far under the close, so only the guard can
    // silence a bar. Sixty bars end at index 59 and give an error; the sixty-first is index 60 and
    // gets the single mark.
    TToolkitTable forced;
    forced.Add({.Routine = TToolkitRoutine::MaUpLowerEx, .Value = 1});
    forced.Add({.Routine = TToolkitRoutine::Ma, .Value = 0});
    TSignalEnv sixty(UpLow(), std::vector<HarnessBar>(FiveBarFlat().begin(), FiveBarFlat().begin() + 60), {.Toolkit = &forced});
    EXPECT_TRUE(sixty.Marks().empty());
    EXPECT_TRUE(sixty.Func().Error());
    TSignalEnv sixtyOne(UpLow(), std::vector<HarnessBar>(FiveBarFlat().begin(), FiveBarFlat().begin() + 61), {.Toolkit = &forced});
    EXPECT_EQ(sixtyOne.Marks(), (TMarks{UpLowMark(60, SideBuy)}));
}

// ---- the catalogue

TEST(FiveBarSignals, TheSignalListsHoldBoth)
{
    // Both entries carry the same legend, but only the force signal lists mode texts.
    // CheckSignalListed returns an empty string when the entry matches and otherwise what differs.
    const TLegendType legend = TLegendType(ltStrategy) | ltMode;
    EXPECT_EQ(CheckSignalListed({u"TFiveForceSignal", u"오강제", u"오강제", legend,
                                 {u"1|오강제 1번 신호"_qs, u"2|오강제 2번 신호"_qs}})
                  .toStdString(),
              "");
    EXPECT_EQ(CheckSignalListed({u"TFiveUpLowSignal", u"오상하", u"오상하", legend}).toStdString(), "");
}

// ---- the rules of every signal, on every period kind

// A hundred bars of each kind (months from 1989 past the sixty of the rules' own).
std::vector<HarnessBar> HundredBars(TBarKind Kind)
{
    // FirstRuleBars returns a function of the period kind, which is called at once.
    if (Kind != TBarKind::Month)
        return FirstRuleBars(100)(Kind);
    TCalendar cal{.Kind = TBarKind::Month, .From = QDate(1989, 1, 2)};
    return PathBars(cal, Wiggle(WalkPath(600, 100, 0.4, 9), 12, 14));
}

TEST(FiveBarSignals, KeepTheHarnessRulesOnEveryPeriodKind)
{
    const std::vector<TBarKind> all{TBarKind::Day, TBarKind::Week, TBarKind::Month, TBarKind::Minute, TBarKind::Tick};
    TSignalRules force;
    force.Serves = all;
    force.Modes = {0, 1};
    // The first bar that may carry a mark differs by one: 61 for the force signal, 60 for the
    // other. A hundred bars therefore leave 39 and 40 bars on which marks can appear.
    force.Markable = [](const std::vector<HarnessBar>&, int i) { return i > 60; };
    force.BarsFor = HundredBars;
    EXPECT_EQ(CheckSignalRules(FiveBarForce(), force).toStdString(), "");
    TSignalRules upLow;
    upLow.Serves = all;
    upLow.Markable = [](const std::vector<HarnessBar>&, int i) { return i >= 60; };
    upLow.BarsFor = HundredBars;
    EXPECT_EQ(CheckSignalRules(UpLow(), upLow).toStdString(), "");
}

// ---- real-looking bars

TEST(FiveBarSignals, OnRealLookingBarsEachForceSignalAlternatesAndUpLowMarksBeyondTheFive)
{
    const std::vector<double> closes = Wiggle(WalkPath(10000, 700, 0.02, 41), 5, 47);
    const std::vector<HarnessBar> bars = PathBars(TCalendar{}, closes);
    TSignalEnv force(FiveBarForce(), bars);
    std::map<QString, int> last;
    int marks = 0;
    for (const TMarkRecord& m : force.Marks()) {
        ++marks;
        // A name not seen before reads as 0 from the map, which differs from either side, so a
        // signal's first mark passes. The check relies on the marks coming in bar order.
        EXPECT_NE(last[m.Name], m.Side) << m.Name.toStdString() << " bar " << m.Bar;
        last[m.Name] = m.Side;
    }
    // At least three of the four signals must appear, or the alternation check would prove little.
    EXPECT_GE(last.size(), 3u);
    TSignalEnv upLow(UpLow(), bars);
    const TMarks u = upLow.Marks();
    // Stops the test when there are too few marks, since the loop below would otherwise pass
    // without checking anything.
    ASSERT_GE(u.size(), 2u);
    for (const TMarkRecord& m : u) {
        // The five-bar average is formed here from the closes, independently of the toolkit. A
        // mark on bar 60 uses closes 56 to 60, and as no mark comes earlier the index cannot go
        // below zero.
        double a5 = 0;
        for (int k = m.Bar - 4; k <= m.Bar; ++k)
            a5 += closes[size_t(k)];
        a5 /= 5;
        EXPECT_TRUE(m.Side == SideBuy ? closes[size_t(m.Bar)] > a5 : closes[size_t(m.Bar)] < a5) << m.Bar;
    }
}

}  // namespace
}  // namespace kivo
