// TTripleSignal and TAttackTripleSignal: the triple-average signals of a tick
// chart. Their branch table with forced wave codes, averages and half-hour
// answers (strong and plain signals, the filters, the age of the 20-bar
// direction, the distance suffix, the alternation, the cluster mark and the
// attack rule), the exits of the second mode, the split marks and repeat
// suppression of the third, the guards, the harness's rules, and sessions of
// real-looking ticks.

#include "support_intraday.h"
#include "support_signal_rules.h"

#include <gtest/gtest.h>

#include <optional>

namespace kivo {
namespace {

TFunctionClass Triple()
{
    return SignalClass(u"TTripleSignal");
}
TFunctionClass Attack()
{
    return SignalClass(u"TAttackTripleSignal");
}

// The mark Name of the class with strategy Func.
TMarkRecord M(const char* Func, int Bar, const char* Name, int Side, const char* Text, int Image = 0)
{
    return {QString::fromUtf8(Func), Bar, QString::fromUtf8(Name), Side, Image, QString::fromUtf8(Text)};
}

// A bar with its toolkit answers forced.
struct TripleEv {
    int Bar;
    int E20 = 0, E60 = 0, E240 = 0, W60 = 0;  // wave codes
    double A20 = 299.8, A60 = 299.7, A240 = 299.6;
    double O = 300, C = 300;
    int M = 0;  // half-hour momentum
};

// 60-second ticks at 300: bar 260 ends at 14:21.
constexpr int TripleB = 260;

TripleEv StrongBuy(int Bar)
{
    return {.Bar = Bar, .E20 = 8, .E60 = 1, .E240 = 1};
}
TripleEv StrongSell(int Bar)
{
    return {.Bar = Bar, .E20 = 4, .E60 = 5, .E240 = 5, .A20 = 300.2, .A60 = 300.3, .A240 = 300.4};
}
TripleEv PlainBuy(int Bar)
{
    return {.Bar = Bar, .E20 = 8, .E60 = 1, .E240 = 5};
}
// Strong by the turn of the 240-bar average alone, with the 20-bar one rising
// on: the attack rule has nothing to add.
TripleEv Strong240(int Bar)
{
    return {.Bar = Bar, .E20 = 1, .E60 = 1, .E240 = 8};
}

TMarks TripleMarked(TFunctionClass Class, const std::vector<TripleEv>& Events, int Mode, int Count = 290)
{
    std::vector<HarnessBar> bars = FlatTicks(Count);
    TToolkitTable forced;
    forced.Add(Forced(TToolkitRoutine::MaEdge, "C", std::nullopt, -1, 0));
    forced.Add(Forced(TToolkitRoutine::MaWave, "C", std::nullopt, -1, 0));
    for (const TripleEv& e : Events) {
        SetCandle(bars[size_t(e.Bar)], e.O, e.C);
        forced.Add(Forced(TToolkitRoutine::MaEdge, "C", 20, e.Bar, e.E20));
        forced.Add(Forced(TToolkitRoutine::MaEdge, "C", 60, e.Bar, e.E60));
        forced.Add(Forced(TToolkitRoutine::MaEdge, "C", 240, e.Bar, e.E240));
        forced.Add(Forced(TToolkitRoutine::MaWave, "C", 60, e.Bar, e.W60));
        ForceAverages(forced, e.Bar, e.A20, e.A60, e.A240);
        ForceMomentum(forced, e.Bar, e.M);
    }
    TSignalEnv env(Class, bars, ForKind(TBarKind::Tick, {.Mode = Mode, .Toolkit = &forced}));
    return OwnMarks(env);
}

// Texts of the marks of the triple signal; the attack variant carries "3중".
TMarks For(const char* Func, TMarks Marks)
{
    for (TMarkRecord& m : Marks)
        m.Func = QString::fromUtf8(Func);
    return Marks;
}

struct TripleBranch {
    const char* Name;
    int Mode;
    std::vector<TripleEv> Events;
    TMarks Expected;                        // TTripleSignal's
    std::optional<TMarks> AttackExpected = std::nullopt;  // TAttackTripleSignal's where they differ
};

class TripleBranches : public testing::TestWithParam<TripleBranch> {};

TEST_P(TripleBranches, MarksAsTheConditionsSay)
{
    const TripleBranch& c = GetParam();
    EXPECT_EQ(TripleMarked(Triple(), c.Events, c.Mode), For("3중2필", c.Expected)) << "3중2필";
    EXPECT_EQ(TripleMarked(Attack(), c.Events, c.Mode), For("공격3중2필", c.AttackExpected.value_or(c.Expected))) << "공격3중2필";
}

TMarkRecord Three(int Bar, int Side, const char* Text)
{
    return M("", Bar, "3", Side, Text);
}
TMarkRecord Two(int Bar, int Side, const char* Text)
{
    return M("", Bar, "2", Side, Text);
}
TMarkRecord Gong(int Bar, int Side, const char* Text)
{
    return M("", Bar, "공", Side, Text);
}
TMarkRecord Cluster(int Bar, int Side, const char* Text)
{
    return M("", Bar, "뭉", Side, Text);
}
TMarkRecord TripleExit(int Bar, int Side)
{
    return M("", Bar, "청산", Side, "", 9);
}

TripleEv TripleWith(TripleEv E, void (*Change)(TripleEv&))
{
    Change(E);
    return E;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TripleBranches,
    testing::Values(
        // Direction and strength.
        TripleBranch{"StrongBuy", 0, {StrongBuy(TripleB)}, {Three(TripleB, SideBuy, "매수(3)")}},
        TripleBranch{"StrongBuyFarFromTheAverage", 0, {TripleWith(StrongBuy(TripleB), [](TripleEv& e) { e.A20 = 299.5; })},
                     {Three(TripleB, SideBuy, "매수(3)G")}},
        TripleBranch{"StrongSell", 0, {StrongSell(TripleB)}, {Three(TripleB, SideSell, "매도(3)")}},
        TripleBranch{"TurnOfThe240Only", 0, {Strong240(TripleB)}, {Three(TripleB, SideBuy, "매수(3)")}},
        TripleBranch{"NoTurnNoSignal", 0, {{.Bar = TripleB, .E20 = 1, .E60 = 1, .E240 = 1}}, {}},
        TripleBranch{"PlainWithThe60", 0, {PlainBuy(TripleB)}, {Three(TripleB, SideBuy, "매수(2)")}},
        TripleBranch{"PlainWithThe240Above", 0, {{.Bar = TripleB, .E20 = 8, .E60 = 5, .E240 = 1}}, {Three(TripleB, SideBuy, "매수(2)")}},
        TripleBranch{"The240ButThe60BelowIt", 0, {{.Bar = TripleB, .E20 = 8, .E60 = 5, .E240 = 1, .A60 = 299.5}}, {},
                     {{Three(TripleB, SideBuy, "매수(공)")}}},
        TripleBranch{"FlatTwentyNoSignal", 0, {{.Bar = TripleB, .E20 = 0, .E60 = 8, .E240 = 8}}, {}},
        // Filters.
        TripleBranch{"BelowThe20Rejects", 0, {TripleWith(StrongBuy(TripleB), [](TripleEv& e) { e.A20 = 300.1; })}, {}},
        // (The attack variant then sees a rising 20-bar average above its average.)
        TripleBranch{"BelowThe60RejectsWithoutMomentum", 0, {TripleWith(StrongBuy(TripleB), [](TripleEv& e) { e.A60 = 300.2; })}, {},
                     {{Three(TripleB, SideBuy, "매수(공)")}}},
        TripleBranch{"BelowThe60WithMomentumIsPlain", 0, {TripleWith(StrongBuy(TripleB), [](TripleEv& e) { e.A60 = 300.2; e.M = 1; })},
                     {Three(TripleB, SideBuy, "매수(2)")}},
        TripleBranch{"AboveThe60WithMomentumAgainstRejects", 0,
                     {TripleWith(StrongSell(TripleB), [](TripleEv& e) { e.A60 = 299.8; e.M = 1; })}, {}, {{Three(TripleB, SideSell, "매도(공)")}}},
        TripleBranch{"AboveThe60WithMomentumIsPlainSell", 0,
                     {TripleWith(StrongSell(TripleB), [](TripleEv& e) { e.A60 = 299.8; e.M = -1; })}, {Three(TripleB, SideSell, "매도(2)")}},
        // The age of the 20-bar direction: strong only within nine bars of its change.
        TripleBranch{"DirectionNineBarsOld", 0,
                     {{.Bar = TripleB - 8, .E20 = 1}, {.Bar = TripleB - 7, .E20 = 1}, {.Bar = TripleB - 6, .E20 = 1}, {.Bar = TripleB - 5, .E20 = 1},
                      {.Bar = TripleB - 4, .E20 = 1}, {.Bar = TripleB - 3, .E20 = 1}, {.Bar = TripleB - 2, .E20 = 1}, {.Bar = TripleB - 1, .E20 = 1},
                      StrongBuy(TripleB)},
                     {Three(TripleB, SideBuy, "매수(3)")}},
        TripleBranch{"DirectionTenBarsOld", 0,
                     {{.Bar = TripleB - 9, .E20 = 1}, {.Bar = TripleB - 8, .E20 = 1}, {.Bar = TripleB - 7, .E20 = 1}, {.Bar = TripleB - 6, .E20 = 1},
                      {.Bar = TripleB - 5, .E20 = 1}, {.Bar = TripleB - 4, .E20 = 1}, {.Bar = TripleB - 3, .E20 = 1}, {.Bar = TripleB - 2, .E20 = 1},
                      {.Bar = TripleB - 1, .E20 = 1}, StrongBuy(TripleB)},
                     {Three(TripleB, SideBuy, "매수(2)")}},
        // Alternation in the first two modes.
        TripleBranch{"NoSecondBuy", 0, {StrongBuy(TripleB), StrongBuy(TripleB + 3), StrongSell(TripleB + 6)},
                     {Three(TripleB, SideBuy, "매수(3)"), Three(TripleB + 6, SideSell, "매도(3)")}},
        // The cluster mark counts as a signal.
        TripleBranch{"ClusterBuy", 0, {{.Bar = TripleB, .W60 = 8}}, {Cluster(TripleB, SideBuy, "매수(뭉)")}},
        TripleBranch{"ClusterSell", 0, {{.Bar = TripleB, .W60 = 4, .A20 = 300.2, .A60 = 300.3, .A240 = 300.4}},
                     {Cluster(TripleB, SideSell, "매도(뭉)")}},
        TripleBranch{"ClusterBelowThe60Nothing", 0, {{.Bar = TripleB, .W60 = 8, .A60 = 300.1, .A240 = 300}}, {}},
        TripleBranch{"ClusterBlocksTheNextBuy", 0, {{.Bar = TripleB, .W60 = 8}, StrongBuy(TripleB + 3)}, {Cluster(TripleB, SideBuy, "매수(뭉)")}},
        // A plain sell and a cluster buy on one bar: the position ends long.
        TripleBranch{"ClusterBesideASell", 0,
                     {TripleWith(StrongSell(TripleB), [](TripleEv& e) { e.W60 = 8; e.A20 = 300.05; e.A60 = 299.9; e.A240 = 299.8; e.M = -1; }),
                      StrongBuy(TripleB + 3), StrongSell(TripleB + 6)},
                     {Three(TripleB, SideSell, "매도(2)"), Cluster(TripleB, SideBuy, "매수(뭉)"), Three(TripleB + 6, SideSell, "매도(3)")}},
        // The attack rule turns bars without a signal into signals (the attack variant only).
        TripleBranch{"AttackOnTheRising20", 0, {{.Bar = TripleB, .E20 = 2, .E240 = 1}}, {}, {{Three(TripleB, SideBuy, "매수(공)")}}},
        TripleBranch{"AttackOnABullishBreak", 0, {{.Bar = TripleB, .E240 = 1, .A20 = 300, .O = 299.9, .C = 300.5}}, {},
                     {{Three(TripleB, SideBuy, "매수(공)G")}}},
        TripleBranch{"AttackOnTheFalling20", 0, {{.Bar = TripleB, .E20 = 6, .E240 = 5, .A20 = 300.2, .A60 = 300.3, .A240 = 300.4}},
                     {}, {{Three(TripleB, SideSell, "매도(공)")}}},
        TripleBranch{"NoAttackAgainstThe240", 0, {{.Bar = TripleB, .E20 = 2, .E240 = 5}}, {}},
        // The attack reads "FOldBC20 = 2, or e20 2 or 8 with the close above a20":
        // a rising 20-bar wave under its average does not attack.
        TripleBranch{"NoAttackOnTheRising20BelowIt", 0, {{.Bar = TripleB, .E20 = 2, .E240 = 1, .A20 = 300.05}}, {}},
        TripleBranch{"NoAttackOnTheFalling20AboveIt", 0,
                     {{.Bar = TripleB, .E20 = 6, .E240 = 5, .A20 = 299.95, .A60 = 300.3, .A240 = 300.4}}, {}},
        // Guards: bars 240 and 241 stay silent (the 240-bar wave code's window).
        TripleBranch{"Bar241Silent", 0, {StrongBuy(241)}, {}},
        TripleBranch{"Bar242Marks", 0, {StrongBuy(242)}, {Three(242, SideBuy, "매수(3)")}},
        // The third mode: strong signals as "3", plain ones as "2", repeats spaced.
        TripleBranch{"SplitStrong", 2, {Strong240(TripleB)}, {Three(TripleB, SideBuy, "매수(3)")}},
        // The attack rule applies whatever the direction: a strong buy and an attack.
        TripleBranch{"SplitStrongAndAttack", 2, {StrongBuy(TripleB)}, {Three(TripleB, SideBuy, "매수(3)")},
                     {{Gong(TripleB, SideBuy, "매수(공)"), Three(TripleB, SideBuy, "매수(3)")}}},
        TripleBranch{"SplitPlain", 2, {PlainBuy(TripleB)}, {Two(TripleB, SideBuy, "매수(2)")}},
        TripleBranch{"SplitStrongRepeats", 2, {Strong240(TripleB), Strong240(TripleB + 3), Strong240(TripleB + 4)},
                     {Three(TripleB, SideBuy, "매수(3)"), Three(TripleB + 4, SideBuy, "매수(3)")}},
        TripleBranch{"SplitPlainRepeats", 2, {PlainBuy(TripleB), PlainBuy(TripleB + 3), PlainBuy(TripleB + 4)},
                     {Two(TripleB, SideBuy, "매수(2)"), Two(TripleB + 4, SideBuy, "매수(2)")}},
        TripleBranch{"SplitStrongThenPlain", 2, {Strong240(TripleB), PlainBuy(TripleB + 1)},
                     {Three(TripleB, SideBuy, "매수(3)"), Two(TripleB + 1, SideBuy, "매수(2)")}},
        TripleBranch{"SplitClusterEveryBar", 2, {{.Bar = TripleB, .W60 = 8}, {.Bar = TripleB + 1, .W60 = 8}},
                     {Cluster(TripleB, SideBuy, "매수(뭉)"), Cluster(TripleB + 1, SideBuy, "매수(뭉)")}},
        TripleBranch{"SplitAttack", 2, {{.Bar = TripleB, .E20 = 2, .E240 = 1}}, {},
                     {{Gong(TripleB, SideBuy, "매수(공)"), Two(TripleB, SideBuy, "매수(2)")}}},
        // The third mode does not advance the candle-body state: a second bullish break still counts.
        TripleBranch{"SecondBreakAttacksInTheThirdModeOnly", 2,
                     {{.Bar = TripleB, .A20 = 300, .O = 299.9, .C = 300.5}, {.Bar = TripleB + 1, .E240 = 1, .A20 = 300, .O = 299.9, .C = 300.5}},
                     {}, {{Gong(TripleB + 1, SideBuy, "매수(공)G"), Two(TripleB + 1, SideBuy, "매수(2)G")}}},
        TripleBranch{"SecondBreakNoAttackInTheFirstMode", 0,
                     {{.Bar = TripleB, .A20 = 300, .O = 299.9, .C = 300.5}, {.Bar = TripleB + 1, .E240 = 1, .A20 = 300, .O = 299.9, .C = 300.5}},
                     {}}),
    [](const testing::TestParamInfo<TripleBranch>& Info) { return std::string(Info.param.Name); });

// ---- the exits of the second mode

TEST(TripleSignal, TheSecondModeExitsAndABearishBreakRaisesTheLevel)
{
    // Bought at TripleB (close 300.00). TripleB+2 falls to 300.40: exit. TripleB+4 breaks down
    // through its 20-bar average closing 300.50: the break level moves, no
    // exit. TripleB+6 falls to 300.45 (above the exit level 300.40): exit. TripleB+8 falls
    // to 299.90, below the entry: none.
    const std::vector<TripleEv> events = {StrongBuy(TripleB),
                                          {.Bar = TripleB + 2, .A20 = 300, .O = 300.6, .C = 300.4},
                                          {.Bar = TripleB + 4, .A20 = 300.75, .O = 300.8, .C = 300.5},
                                          {.Bar = TripleB + 6, .A20 = 300, .O = 300.8, .C = 300.45},
                                          {.Bar = TripleB + 8, .A20 = 299.8, .O = 300.2, .C = 299.9}};
    for (TFunctionClass cls : {Triple(), Attack()}) {
        const char* name = cls == Triple() ? "3중2필" : "공격3중2필";
        EXPECT_EQ(TripleMarked(cls, events, 1),
                  For(name, {Three(TripleB, SideBuy, "매수(3)"), TripleExit(TripleB + 2, SideSell), TripleExit(TripleB + 6, SideSell)}));
        EXPECT_EQ(TripleMarked(cls, events, 0), For(name, {Three(TripleB, SideBuy, "매수(3)")}));
    }
}

TEST(TripleSignal, TheSecondModeExitsAShortAtRisingBarsBelowTheEntry)
{
    const std::vector<TripleEv> events = {StrongSell(TripleB),
                                          {.Bar = TripleB + 2, .A20 = 300, .O = 299.4, .C = 299.6},
                                          {.Bar = TripleB + 4, .A20 = 300, .O = 299.5, .C = 299.7}};
    EXPECT_EQ(TripleMarked(Triple(), events, 1),
              For("3중2필", {Three(TripleB, SideSell, "매도(3)"), TripleExit(TripleB + 2, SideBuy)}));
}

// ---- the rules and real-looking sessions

// Two days of 60-second ticks on index-futures prices.
const std::vector<HarnessBar>& TripleSession()
{
    static const std::vector<HarnessBar> bars = [] {
        TCalendar cal{.Kind = TBarKind::Tick, .From = QDate(2024, 3, 12), .TickSeconds = 60};
        const std::vector<double> closes = FuturesWalk(300, 660, 41);
        return FuturesBars(Stamps(cal, int(closes.size())), closes);
    }();
    return bars;
}

TEST(TripleSignal, BothKeepTheHarnessRulesOnEveryPeriodKind)
{
    TSignalRules rules = IntradayRules({TBarKind::Tick}, {0, 1, 2}, &TripleSession(), 265);
    rules.Markable = [](const std::vector<HarnessBar>&, int i) { return i >= 242; };
    EXPECT_EQ(CheckSignalRules(Triple(), rules).toStdString(), "");
    EXPECT_EQ(CheckSignalRules(Attack(), rules).toStdString(), "");
}

TEST(TripleSignal, SessionsAlternateInTheFirstTwoModes)
{
    for (int mode : {0, 1}) {
        size_t counts[2] = {0, 0};
        for (TFunctionClass cls : {Triple(), Attack()}) {
            TSignalEnv env(cls, TripleSession(), ForKind(TBarKind::Tick, {.Mode = mode}));
            // The side a bar leaves is that of its last entry mark ("3", then "뭉");
            // every entry mark of the next marked bar takes the other side.
            int held = 0, bar = -1, leaves = 0;
            size_t entries = 0;
            for (const TMarkRecord& m : OwnMarks(env)) {
                EXPECT_GE(m.Bar, 242);
                if (m.Name == QStringLiteral("청산"))
                    continue;
                if (m.Bar != bar) {
                    held = leaves;
                    bar = m.Bar;
                }
                ++entries;
                if (held != 0)
                    EXPECT_NE(m.Side, held) << m.Bar;
                leaves = m.Side;
            }
            counts[cls == Attack()] = entries;
        }
        EXPECT_GT(counts[0], 1u) << mode;
        EXPECT_GT(counts[1], 1u) << mode;
    }
}

}  // namespace
}  // namespace kivo
