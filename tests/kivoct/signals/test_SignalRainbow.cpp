// The rainbows, TRainBowSignal ("공격형레인보우") and TRainBowSignal2
// ("안전형레인보우"): every pattern of each variant on both sides with the
// toolkit's codes forced on a flat path (and the rows next to them that miss
// one condition), the order the patterns are tried in, the alternation of the
// safe variant and the further entries of the aggressive one, the exits of
// mode "2" with the short side's one-per-cent step, mode "3"'s marks by
// pattern, the guards and periods, the harness's rules and real-looking bars.

#include "support_signal_catalogue.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace kivo {
namespace {

TFunctionClass Aggressive()
{
    return SignalClass(u"TRainBowSignal");
}

TFunctionClass Safe()
{
    return SignalClass(u"TRainBowSignal2");
}

constexpr int RainB = 250;  // the bar the rows force

// The quantities a row forces on a bar; unset ones stay quiet (every average
// at the flat closes, every code 0: no pattern holds).
struct RainbowQ {
    std::optional<double> A5, A20, A60, A240;
    std::optional<int> E20, E60, T, U5, U20, U60, U20L, M;
};

void RainbowQuiet(TToolkitTable& t)
{
    t.Add({.Routine = TToolkitRoutine::Ma, .Value = 100});
    for (TToolkitRoutine r : {TToolkitRoutine::MaEdge, TToolkitRoutine::MaTwinEx, TToolkitRoutine::MaUpLowerEx,
                              TToolkitRoutine::MaMiddle})
        t.Add({.Routine = r, .Value = 0});
}

void RainbowForce(TToolkitTable& t, int Bar, const RainbowQ& q)
{
    auto add = [&](TToolkitRoutine Routine, std::optional<int> Arg, std::optional<int> Arg2, auto Value) {
        if (Value)
            t.Add({.Routine = Routine, .List = QStringLiteral("C"), .Bar = Bar, .Arg = Arg, .Arg2 = Arg2,
                   .Value = double(*Value)});
    };
    add(TToolkitRoutine::Ma, 5, std::nullopt, q.A5);
    add(TToolkitRoutine::Ma, 20, std::nullopt, q.A20);
    add(TToolkitRoutine::Ma, 60, std::nullopt, q.A60);
    add(TToolkitRoutine::Ma, 240, std::nullopt, q.A240);
    add(TToolkitRoutine::MaEdge, 20, std::nullopt, q.E20);
    add(TToolkitRoutine::MaEdge, 60, std::nullopt, q.E60);
    add(TToolkitRoutine::MaTwinEx, 60, std::nullopt, q.T);
    add(TToolkitRoutine::MaUpLowerEx, 20, 5, q.U5);
    add(TToolkitRoutine::MaUpLowerEx, 60, 20, q.U20);
    add(TToolkitRoutine::MaUpLowerEx, 240, 60, q.U60);
    add(TToolkitRoutine::MaUpLowerEx, 240, 20, q.U20L);
    add(TToolkitRoutine::MaMiddle, 60, std::nullopt, q.M);
}

// Daily closes at 100, with Changes (bar -> close) from their bar on.
std::vector<HarnessBar> RainbowFlat(const std::vector<std::pair<int, double>>& Changes = {}, int Count = 300)
{
    std::vector<double> closes(size_t(Count), 100.0);
    for (const auto& [bar, close] : Changes)
        for (int i = bar; i < Count; ++i)
            closes[size_t(i)] = close;
    return PathBars(TCalendar{}, closes);
}

TMarkRecord RainbowMark(bool Aggr, int Bar, const char* Name, int Side, const char* Text, int Image = 0)
{
    return {Aggr ? QStringLiteral("공격형레인보우") : QStringLiteral("안전형레인보우"), Bar, QString::fromUtf8(Name),
            Side, Image, QString::fromUtf8(Text)};
}

// ---- the patterns, mode "1"

struct PatternCase {
    const char* Name;
    bool Aggr;
    std::vector<std::pair<int, RainbowQ>> Forced;  // (bar, quantities)
    int Side;                               // the mark on bar RainB: SideBuy, SideSell or 0 (none)
    const char* Text;
};
void PrintTo(const PatternCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class RainbowPatterns : public testing::TestWithParam<PatternCase> {};

TEST_P(RainbowPatterns, GiveTheirMarkWithTheirText)
{
    const PatternCase& c = GetParam();
    TToolkitTable forced;
    RainbowQuiet(forced);
    for (const auto& [bar, q] : c.Forced)
        RainbowForce(forced, bar, q);
    TSignalEnv env(c.Aggr ? Aggressive() : Safe(), RainbowFlat(), {.Toolkit = &forced});
    TMarks expected;
    if (c.Side != 0)
        expected.push_back(RainbowMark(c.Aggr, RainB, "레인보우", c.Side, c.Text));
    EXPECT_EQ(env.Marks(), expected);
}

// A 60/240 cross on the bar before RainB: it stands on RainB.
const std::pair<int, RainbowQ> crossed{RainB - 1, RainbowQ{.M = 1}};

std::vector<PatternCase> PatternCases()
{
    std::vector<PatternCase> rows;
    for (bool aggr : {true, false}) {
        auto add = [&](const char* Name, std::vector<std::pair<int, RainbowQ>> F, int Side, const char* Text) {
            rows.push_back({Name, aggr, std::move(F), Side, Text});
        };
        add("TwinBottomAndFiveTurning", {{RainB, RainbowQ{.A5 = 90, .T = 1, .U5 = 1}}}, SideBuy, "60-02");
        add("TwinTopAndFiveTurning", {{RainB, RainbowQ{.A5 = 110, .T = -1, .U5 = -1}}}, SideSell, "60-02");
        add("TwinBottomOverTheSixty", {{RainB, RainbowQ{.A60 = 90, .T = 1}}}, SideBuy, "60-01");
        add("TwinTopUnderTheSixty", {{RainB, RainbowQ{.A60 = 110, .T = -1}}}, SideSell, "60-01");
        add("TwinBottomUnderTheSixty", {{RainB, RainbowQ{.A60 = 110, .T = 1}}}, 0, "");
        add("FiveTurningAfterACross", {crossed, {RainB, RainbowQ{.A5 = 95, .A20 = 96, .A60 = 99, .U5 = 1}}}, SideBuy, "5");
        add("FiveTurningDownAfterACross", {crossed, {RainB, RainbowQ{.A5 = 105, .A20 = 104, .A60 = 101, .U5 = -1}}}, SideSell,
            "5");
        add("FiveTurningOverTheSixty", {crossed, {RainB, RainbowQ{.A5 = 95, .A20 = 96, .A60 = 94, .U5 = 1}}}, 0, "");
        add("BothTurningUpAfterACross", {crossed, {RainB, RainbowQ{.E20 = 8, .E60 = 1}}}, SideBuy, "2");
        add("BothTurningDownAfterACross", {crossed, {RainB, RainbowQ{.E20 = 5, .E60 = 4}}}, SideSell, "2");
        add("BothTurningUpWithoutACross", {{RainB, RainbowQ{.E20 = 8, .E60 = 1}}}, 0, "");
        // The sixty turning (U60) ends the cross's memory on the next bar.
        add("BothTurningUpAfterTheSixtyTurned", {{RainB - 3, RainbowQ{.M = 1}}, {RainB - 2, RainbowQ{.U60 = 1}}, {RainB, RainbowQ{.E20 = 8, .E60 = 1}}},
            0, "");
        add("BothTurningUpAfterAnOlderCross", {{RainB - 3, RainbowQ{.M = 1}}, {RainB, RainbowQ{.E20 = 8, .E60 = 1}}}, SideBuy, "2");
        if (!aggr) {
            // The safe variant's "5" needs the cross.
            add("FiveTurningWithoutACross", {{RainB, RainbowQ{.A5 = 95, .A20 = 96, .A60 = 99, .U5 = 1}}}, 0, "");
            // Its other patterns it never uses.
            add("SixtyTurningIsNotItsPattern", {{RainB, RainbowQ{.A60 = 90, .U60 = 1}}}, 0, "");
            continue;
        }
        add("FiveTurningWithoutACross", {{RainB, RainbowQ{.A5 = 95, .A20 = 96, .A60 = 99, .U5 = 1}}}, SideBuy, "5");
        // "5" is tried first: with "60-02" on the same bar the text is "5".
        add("FiveBeforeTheTwin", {{RainB, RainbowQ{.A5 = 95, .A20 = 96, .A60 = 99, .T = 1, .U5 = 1}}}, SideBuy, "5");
        add("SixtyTurningUp", {{RainB, RainbowQ{.A60 = 90, .U60 = 1}}}, SideBuy, "60-2");
        add("SixtyTurningDown", {{RainB, RainbowQ{.A60 = 110, .U60 = -1}}}, SideSell, "60-2");
        add("TwentyTurningOverTheLong", {{RainB, RainbowQ{.A20 = 90, .A60 = 80, .U20L = 1}}}, SideBuy, "20-4");
        add("TwentyTurningDownUnderTheLong", {{RainB, RainbowQ{.A20 = 110, .A60 = 120, .U20L = -1}}}, SideSell, "20-4");
        add("TwentyTurningUnderTheSixty", {{RainB, RainbowQ{.A20 = 90, .A60 = 95, .U20L = 1}}}, 0, "");
        add("TwentyTurnedInOrder", {{RainB, RainbowQ{.A20 = 98, .A60 = 95, .A240 = 90, .E20 = 2}}}, SideBuy, "20-2");
        add("TwentyTurnedDownInOrder", {{RainB, RainbowQ{.A20 = 102, .A60 = 95, .A240 = 99, .E20 = 6}}}, SideSell, "20-2");
        add("TwentyTurnedOutOfOrder", {{RainB, RainbowQ{.A20 = 98, .A60 = 95, .A240 = 96, .E20 = 2}}}, 0, "");
        add("TwentyTurningAgainstTheOrder", {{RainB, RainbowQ{.A20 = 98, .A60 = 90, .A240 = 95, .U20 = 1}}}, SideBuy, "20-3");
        add("TwentyTurningDownAgainstTheOrder", {{RainB, RainbowQ{.A20 = 102, .A60 = 95, .A240 = 90, .U20 = -1}}}, SideSell,
            "20-3");
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Table, RainbowPatterns, testing::ValuesIn(PatternCases()),
                         [](const testing::TestParamInfo<PatternCase>& Info) {
                             return std::string(Info.param.Aggr ? "Aggr_" : "Safe_") + Info.param.Name;
                         });

TEST(RainbowCandleBody, CrossingTheTwentyMakesTwentyTwo)
{
    // A bar rising from 95 to 101 with its upper third over the 20-bar average (96).
    TToolkitTable forced;
    RainbowQuiet(forced);
    RainbowForce(forced, RainB, RainbowQ{.A20 = 96, .A60 = 95, .A240 = 90});
    TSignalEnv env(Aggressive(), RainbowFlat({{RainB - 1, 95}, {RainB, 101}}), {.Toolkit = &forced});
    EXPECT_EQ(env.Marks(), (TMarks{RainbowMark(true, RainB, "레인보우", SideBuy, "20-2")}));
}

// ---- alternation and further entries (mode "1")

TEST(RainbowEntries, TheSafeVariantAlternates)
{
    TToolkitTable forced;
    RainbowQuiet(forced);
    for (int bar : {RainB, RainB + 2})
        RainbowForce(forced, bar, RainbowQ{.A60 = 90, .T = 1});
    for (int bar : {RainB + 4, RainB + 6})
        RainbowForce(forced, bar, RainbowQ{.A60 = 110, .T = -1});
    TSignalEnv env(Safe(), RainbowFlat(), {.Toolkit = &forced});
    EXPECT_EQ(env.Marks(), (TMarks{RainbowMark(false, RainB, "레인보우", SideBuy, "60-01"),
                                   RainbowMark(false, RainB + 4, "레인보우", SideSell, "60-01")}));
}

TEST(RainbowEntries, TheAggressiveVariantBuysAgainUnderItsEntryPrice)
{
    TToolkitTable forced;
    RainbowQuiet(forced);
    // Buys at 100 (RainB), 99 (RainB + 2: under 100), 99 (RainB + 4: not under 99), 98 (RainB + 6).
    for (int bar : {RainB, RainB + 2, RainB + 4, RainB + 6})
        RainbowForce(forced, bar, RainbowQ{.A60 = 90, .T = 1});
    // Sells at 98 (RainB + 8), 98.5 (RainB + 10: over 98), 98.5 (RainB + 12: not over).
    for (int bar : {RainB + 8, RainB + 10, RainB + 12})
        RainbowForce(forced, bar, RainbowQ{.A60 = 110, .T = -1});
    const auto bars = RainbowFlat({{RainB + 1, 99}, {RainB + 5, 98}, {RainB + 9, 98.5}});
    TSignalEnv env(Aggressive(), bars, {.Toolkit = &forced});
    EXPECT_EQ(env.Marks(), (TMarks{RainbowMark(true, RainB, "레인보우", SideBuy, "60-01"),
                                   RainbowMark(true, RainB + 2, "레인보우", SideBuy, "60-01"),
                                   RainbowMark(true, RainB + 6, "레인보우", SideBuy, "60-01"),
                                   RainbowMark(true, RainB + 8, "레인보우", SideSell, "60-01"),
                                   RainbowMark(true, RainB + 10, "레인보우", SideSell, "60-01")}));
}

TEST(RainbowEntries, TwentyThreeNeverWithinTwoBarsOfTheLast)
{
    TToolkitTable forced;
    RainbowQuiet(forced);
    for (int bar = RainB; bar <= RainB + 3; ++bar)
        RainbowForce(forced, bar, RainbowQ{.A20 = 98, .A60 = 90, .A240 = 95, .U20 = 1});
    TSignalEnv env(Aggressive(), RainbowFlat(), {.Mode = 2, .Toolkit = &forced});
    EXPECT_EQ(env.Marks(), (TMarks{RainbowMark(true, RainB, "레인보우6", SideBuy, "20-3"),
                                   RainbowMark(true, RainB + 3, "레인보우6", SideBuy, "20-3")}));
}

// ---- exits (mode "2")

struct ExitCase {
    const char* Name;
    RainbowQ Entry;  // on bar RainB
    std::vector<std::pair<int, double>> Closes;
    int Side;  // the entry's; the exits are the other side
    std::vector<int> Exits;
};
void PrintTo(const ExitCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class RainbowExits : public testing::TestWithParam<ExitCase> {};

TEST_P(RainbowExits, FollowTheThresholdOfTheirSide)
{
    const ExitCase& c = GetParam();
    for (bool aggr : {true, false}) {
        TToolkitTable forced;
        RainbowQuiet(forced);
        RainbowForce(forced, RainB, c.Entry);
        TSignalEnv env(aggr ? Aggressive() : Safe(), RainbowFlat(c.Closes), {.Mode = 1, .Toolkit = &forced});
        TMarks expected{RainbowMark(aggr, RainB, "레인보우", c.Side, "60-01")};
        for (int bar : c.Exits)
            expected.push_back(RainbowMark(aggr, bar, "청산", c.Side == SideBuy ? SideSell : SideBuy, "", 9));
        EXPECT_EQ(env.Marks(), expected) << aggr;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RainbowExits,
    testing::Values(
        // Falling bars over the entry (100): 102 exits, 101.5 does not (under 102), 103 does.
        ExitCase{"LongNeedsAHigherCloseEachTime", RainbowQ{.A60 = 90, .T = 1},
                 {{RainB + 1, 103}, {RainB + 2, 102}, {RainB + 3, 104}, {RainB + 4, 101.5}, {RainB + 5, 105}, {RainB + 6, 103}}, SideBuy,
                 {RainB + 2, RainB + 6}},
        // Rising bars under the entry (100): 97 exits; 96.5 does not (over
        // 0.99 * 97 = 96.03, though under 97); 95.5 does.
        ExitCase{"ShortNeedsAClosePerCentLowerAfterTheFirst", RainbowQ{.A60 = 110, .T = -1},
                 {{RainB + 1, 96}, {RainB + 2, 97}, {RainB + 3, 95}, {RainB + 4, 96.5}, {RainB + 5, 94}, {RainB + 6, 95.5}}, SideSell,
                 {RainB + 2, RainB + 6}}),
    [](const testing::TestParamInfo<ExitCase>& Info) { return std::string(Info.param.Name); });

TEST(RainbowModes, ModeOneHasNoExits)
{
    TToolkitTable forced;
    RainbowQuiet(forced);
    RainbowForce(forced, RainB, RainbowQ{.A60 = 90, .T = 1});
    const auto bars = RainbowFlat({{RainB + 1, 103}, {RainB + 2, 102}});
    TSignalEnv env(Safe(), bars, {.Toolkit = &forced});
    EXPECT_EQ(env.Marks(), (TMarks{RainbowMark(false, RainB, "레인보우", SideBuy, "60-01")}));
}

// ---- mode "3": a mark per pattern

TEST(RainbowByPattern, MarksOfDifferentNamesAndSidesOnOneBar)
{
    for (bool aggr : {true, false}) {
        TToolkitTable forced;
        RainbowQuiet(forced);
        // Twin bottom with the five turning over the 60 (patterns 1 and 2 buy);
        // the twenty turning down against the 60/240 order (pattern 6 sells).
        RainbowForce(forced, RainB, RainbowQ{.A5 = 90, .A20 = 105, .A60 = 95, .A240 = 90, .T = 1, .U5 = 1, .U20 = -1});
        // Without memory: the next bar repeats them.
        RainbowForce(forced, RainB + 1, RainbowQ{.A5 = 90, .A20 = 105, .A60 = 95, .A240 = 90, .T = 1, .U5 = 1});
        TSignalEnv env(aggr ? Aggressive() : Safe(), RainbowFlat(), {.Mode = 2, .Toolkit = &forced});
        TMarks expected{RainbowMark(aggr, RainB, "레인보우1", SideBuy, "60-02"), RainbowMark(aggr, RainB, "레인보우2", SideBuy, "60-01")};
        if (aggr)
            expected.push_back(RainbowMark(aggr, RainB, "레인보우6", SideSell, "20-3"));
        expected.push_back(RainbowMark(aggr, RainB + 1, "레인보우1", SideBuy, "60-02"));
        expected.push_back(RainbowMark(aggr, RainB + 1, "레인보우2", SideBuy, "60-01"));
        EXPECT_EQ(env.Marks(), expected) << aggr;
    }
}

// ---- the live bar

TEST(RainbowLive, AMarkFollowsTheLatestTickAndTheAlternationItsBarsLastPass)
{
    TToolkitTable forced;
    RainbowQuiet(forced);
    // The double bottom holds on RainB and RainB + 2; the close decides against the 60 (99).
    for (int bar : {RainB, RainB + 2})
        RainbowForce(forced, bar, RainbowQ{.A60 = 99, .T = 1});
    const auto bars = RainbowFlat();
    TSignalEnv env(Safe(), std::vector<HarnessBar>(bars.begin(), bars.begin() + RainB), {.Toolkit = &forced});
    HarnessBar live = bars[RainB];
    live.C = live.L = 98.5;
    env.Open(live);
    EXPECT_TRUE(env.Marks().empty());
    live.C = 100;
    env.Tick(live);
    EXPECT_EQ(env.Marks(), (TMarks{RainbowMark(false, RainB, "레인보우", SideBuy, "60-01")}));
    live.C = 98.5;
    env.Tick(live);  // the day ends under the 60: no buy stands
    EXPECT_TRUE(env.Marks().empty());
    env.Feed(bars[RainB + 1]);
    env.Feed(bars[RainB + 2]);  // so the next double bottom buys
    EXPECT_EQ(env.Marks(), (TMarks{RainbowMark(false, RainB + 2, "레인보우", SideBuy, "60-01")}));
}

// ---- guards and periods

TEST(RainbowGuards, TwoHundredFortyBarsOrFewerShowNothing)
{
    TToolkitChaos chaos;
    for (TFunctionClass cls : {Aggressive(), Safe()}) {
        TSignalEnv env(cls, RainbowFlat({}, 241), {.Toolkit = &chaos});
        EXPECT_TRUE(env.Marks().empty());
        // Bar 240 passes the guard but not the 240-bar average's window.
        EXPECT_TRUE(env.Func().Error());
    }
}

TEST(RainbowGuards, WeeklyMonthlyAndTickChartsRaiseErrorOnly)
{
    TToolkitChaos chaos;
    TCalendar weeks{.Kind = TBarKind::Week}, months{.Kind = TBarKind::Month, .From = QDate(1980, 1, 2)},
        ticks{.Kind = TBarKind::Tick};
    const std::vector<double> closes = Wiggle(WalkPath(300, 280, 0, 5), 3, 30);
    for (TFunctionClass cls : {Aggressive(), Safe()})
        for (const TCalendar& cal : {weeks, months, ticks}) {
            TSignalEnv env(cls, PathBars(cal, closes), ForKind(cal.Kind, {.Toolkit = &chaos}));
            EXPECT_TRUE(env.Marks().empty()) << KindName(cal.Kind);
            EXPECT_TRUE(env.Func().Error()) << KindName(cal.Kind);
        }
}

// ---- the catalogue

TEST(RainbowSignal, TheSignalListsHoldBothWithTheirThreeModes)
{
    const QStringList modes = {u"1|레인보우 1번 신호"_qs, u"2|레인보우 2번 신호"_qs, u"3|레인보우 3번 신호"_qs};
    const TLegendType legend = TLegendType(ltStrategy) | ltMode;
    EXPECT_EQ(CheckSignalListed({u"TRainBowSignal", u"공격형레인보우", u"레인보우", legend, modes}).toStdString(), "");
    EXPECT_EQ(CheckSignalListed({u"TRainBowSignal2", u"안전형레인보우", u"안정형레인보우", legend, modes}).toStdString(),
              "");
}

// ---- the rules of every signal

// Five-minute bars of five days (a lunch break each): past the 240-bar window.
std::vector<HarnessBar> MinuteBars()
{
    TCalendar cal{.Kind = TBarKind::Minute, .From = QDate(2024, 1, 29)};
    return PathBars(cal, Wiggle(WalkPath(330, 262, 0.01, 13), 1.5, 40));
}

TEST(RainbowSignal, BothKeepTheHarnessRulesInEveryMode)
{
    const std::vector<HarnessBar> minutes = MinuteBars();
    for (TFunctionClass cls : {Aggressive(), Safe()}) {
        TSignalRules rules;
        rules.Serves = {TBarKind::Day, TBarKind::Minute};
        rules.Modes = {0, 1, 2};
        rules.Markable = [](const std::vector<HarnessBar>&, int i) { return i > 240; };
        rules.BarsFor = [&minutes](TBarKind Kind) { return Kind == TBarKind::Minute ? minutes : RuleBars(Kind); };
        EXPECT_EQ(CheckSignalRules(cls, rules).toStdString(), "") << cls->ClassName().toStdString();
    }
}

// ---- real-looking bars

TEST(RainbowSignal, OnRealLookingBarsTheSafeAlternatesAndTheAggressiveEntersAgainOnlyBeyondItsEntry)
{
    const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Wiggle(WalkPath(10000, 900, 0.02, 31), 6, 53));
    TSignalEnv safe(Safe(), bars), aggr(Aggressive(), bars);
    const TMarks s = safe.Marks(), a = aggr.Marks();
    ASSERT_GE(s.size(), 2u);
    ASSERT_GT(a.size(), s.size());
    for (size_t k = 1; k < s.size(); ++k)
        EXPECT_NE(s[k].Side, s[k - 1].Side) << s[k].Bar;
    int repeats = 0;
    for (size_t k = 1; k < a.size(); ++k) {
        if (a[k].Side != a[k - 1].Side)
            continue;
        ++repeats;
        const double before = bars[size_t(a[k - 1].Bar)].C, now = bars[size_t(a[k].Bar)].C;
        EXPECT_TRUE(a[k].Side == SideBuy ? now < before : now > before) << a[k].Bar;
    }
    EXPECT_GT(repeats, 0);
}

}  // namespace
}  // namespace kivo
