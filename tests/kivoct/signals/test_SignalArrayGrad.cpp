// TArrayGradSignal: "배기", five buy and five sell rules on any chart. The
// rule table with forced wave codes, turns, double bottoms and tops, averages
// and half-hour answers (each rule, its text, the rows next to it, and rule
// 1's buy on a bullish break while the 20-bar average falls, as the system has
// it); the alternation and exits of the first two modes; the per-rule marks,
// skips and rule-3 spacing of the third; the guards; the harness's rules on
// every period kind; and real-looking daily, minute and tick charts.

#include "support_intraday.h"
#include "support_signal_rules.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TFunctionClass ArrayGrad()
{
    return SignalClass(u"TArrayGradSignal");
}

const char* const buyTexts[5] = {"매수(추1)", "매수(추2)", "매수(추3)", "매수(추4)", "매수(쌍바닥)"};
const char* const sellTexts[5] = {"매도(추1)", "매도(추2)", "매도(추3)", "매도(추4)", "매도(쌍봉)"};

// Rule (1 .. 5) on the one mark "배기", or on its own ("배기1" ..) with Own.
TMarkRecord R(int Bar, int Rule, int Side, bool Own = false)
{
    return {QStringLiteral("배기"), Bar, QStringLiteral("배기") + (Own ? QString::number(Rule) : QString()), Side, 0,
            QString::fromUtf8(Side == SideBuy ? buyTexts[Rule - 1] : sellTexts[Rule - 1])};
}

TMarkRecord ArrayGradExit(int Bar, int Side)
{
    return {QStringLiteral("배기"), Bar, QStringLiteral("청산"), Side, 9, QString()};
}

// A bar with its toolkit answers forced; the defaults stand for a rising alignment (60 over 240).
struct ArrayGradEv {
    int Bar;
    int E = 0, X = 0, TW = 0, M = 0;
    double A20 = 299.8, A60 = 299.7, A240 = 299.6;
    double O = 300, C = 300;
};
// A falling alignment around the close of 300.
ArrayGradEv Falling(int Bar)
{
    return {.Bar = Bar, .A20 = 300.2, .A60 = 300.3, .A240 = 300.4};
}
ArrayGradEv ArrayGradWith(ArrayGradEv E, void (*Change)(ArrayGradEv&))
{
    Change(E);
    return E;
}

// 60-second ticks at 300: bar 260 ends at 14:21.
constexpr int GradB = 260;

TMarks ArrayGradMarked(const std::vector<ArrayGradEv>& Events, int Mode, int Count = 290)
{
    std::vector<HarnessBar> bars = FlatTicks(Count);
    TToolkitTable forced;
    forced.Add(Forced(TToolkitRoutine::MaEdge, "C", std::nullopt, -1, 0));
    forced.Add(Forced(TToolkitRoutine::MaUpLowerEx, "C", std::nullopt, -1, 0));
    forced.Add(Forced(TToolkitRoutine::MaTwin, "C", std::nullopt, -1, 0));
    for (const ArrayGradEv& e : Events) {
        SetCandle(bars[size_t(e.Bar)], e.O, e.C);
        forced.Add(Forced(TToolkitRoutine::MaEdge, "C", 20, e.Bar, e.E));
        forced.Add(Forced(TToolkitRoutine::MaUpLowerEx, "C", 60, e.Bar, e.X));
        forced.Add(Forced(TToolkitRoutine::MaTwin, "C", 20, e.Bar, e.TW));
        ForceAverages(forced, e.Bar, e.A20, e.A60, e.A240);
        ForceMomentum(forced, e.Bar, e.M);
    }
    TSignalEnv env(ArrayGrad(), bars, ForKind(TBarKind::Tick, {.Mode = Mode, .Toolkit = &forced}));
    return OwnMarks(env);
}

TEST(ArrayGradSignal, AsksForItsShapesOfTheTwentyBarAverage)
{
    TToolkitTable log;
    TSignalEnv env(ArrayGrad(), FlatTicks(261), ForKind(TBarKind::Tick, {.Toolkit = &log}));
    const QStringList calls = log.CallsAt(260);
    for (const char* call : {"Ma(C,260,20)", "Ma(C,260,60)", "Ma(C,260,240)", "MaEdge(C,260,20,0,3)",
                             "MaUpLowerEx(C,260,60,20,3)", "MaTwin(C,260,20,3,3,3)", "MaUpDown(MinC,9,4)"})
        EXPECT_TRUE(calls.contains(QString::fromLatin1(call))) << call << ": " << calls.join(u' ').toStdString();
}

struct ArrayGradBranch {
    const char* Name;
    std::vector<ArrayGradEv> Events;
    TMarks Expected;
};

class ArrayGradRules : public testing::TestWithParam<ArrayGradBranch> {};

// The first mode: the first rule that holds names the mark.
TEST_P(ArrayGradRules, TheFirstRuleThatHoldsMarks)
{
    EXPECT_EQ(ArrayGradMarked(GetParam().Events, 0), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArrayGradRules,
    testing::Values(
        ArrayGradBranch{"B1Momentum", {{.Bar = GradB, .E = 2, .M = 1}}, {R(GradB, 1, SideBuy)}},
        // As the system has it: a bullish break while the 20-bar average falls.
        ArrayGradBranch{"B1BullishBreakWhileFalling", {{.Bar = GradB, .E = 5, .M = 1, .A20 = 300, .O = 299.9, .C = 300.5}},
                        {R(GradB, 1, SideBuy)}},
        ArrayGradBranch{"B2WithoutMomentum", {{.Bar = GradB, .E = 8}}, {R(GradB, 2, SideBuy)}},
        ArrayGradBranch{"B2NotWhileRisingOn", {{.Bar = GradB, .E = 1}}, {}},
        ArrayGradBranch{"B3TroughBeyondThe60", {{.Bar = GradB, .X = 1, .A60 = 299.5}}, {R(GradB, 3, SideBuy)}},
        ArrayGradBranch{"B3NotBelowThe20", {{.Bar = GradB, .X = 1, .A20 = 300.1, .A60 = 299.5}}, {}},
        ArrayGradBranch{"B4BullishBreakAbove240", {{.Bar = GradB, .A20 = 300, .A60 = 299.5, .O = 299.9, .C = 300.5}},
                        {R(GradB, 4, SideBuy)}},
        ArrayGradBranch{"B4DoubleBottomBelow240", {{.Bar = GradB, .TW = 1, .A60 = 299.5, .A240 = 299.9}}, {R(GradB, 4, SideBuy)}},
        // Rule 4 reads "a20 > a240 with (e 2 or 8, or FOldBC20 = 2)": a bullish
        // break under the 240-bar average is no rule-4 buy on its own.
        ArrayGradBranch{"B4BullishBreakNeedsThe20Above240",
                        {{.Bar = GradB, .A20 = 300, .A60 = 299.5, .A240 = 300.1, .O = 299.9, .C = 300.5}}, {}},
        ArrayGradBranch{"S4BearishBreakNeedsThe20Below240",
                        {{.Bar = GradB, .E = 8}, {.Bar = GradB + 2, .A20 = 300, .A60 = 300.5, .A240 = 299.9, .O = 300.1, .C = 299.5}},
                        {R(GradB, 2, SideBuy)}},
        ArrayGradBranch{"B5DoubleBottomAbove240", {{.Bar = GradB, .TW = 1, .A60 = 299.5}}, {R(GradB, 5, SideBuy)}},
        ArrayGradBranch{"NoBuyBelowThe20", {{.Bar = GradB, .E = 2, .TW = 1, .M = 1, .A20 = 300.05}}, {}},
        // After a committed buy only sells are tried: a bar with buy rules carries nothing.
        ArrayGradBranch{"NoSecondBuy", {{.Bar = GradB, .E = 8}, {.Bar = GradB + 2, .E = 8}, ArrayGradWith(Falling(GradB + 4), [](ArrayGradEv& e) { e.E = 6; })},
                        {R(GradB, 2, SideBuy), R(GradB + 4, 2, SideSell)}},
        // Before any buy sells are not tried.
        ArrayGradBranch{"NoSellFirst", {ArrayGradWith(Falling(GradB), [](ArrayGradEv& e) { e.E = 6; })}, {}},
        // Sells, after a buy.
        ArrayGradBranch{"S1Momentum", {{.Bar = GradB, .E = 8}, ArrayGradWith(Falling(GradB + 2), [](ArrayGradEv& e) { e.E = 4; e.M = -1; })},
                        {R(GradB, 2, SideBuy), R(GradB + 2, 1, SideSell)}},
        ArrayGradBranch{"S1BearishBreakWhileRising",
                        {{.Bar = GradB, .E = 8}, ArrayGradWith(Falling(GradB + 2), [](ArrayGradEv& e) { e.E = 1; e.M = -1; e.A20 = 300; e.O = 300.1; e.C = 299.5; })},
                        {R(GradB, 2, SideBuy), R(GradB + 2, 1, SideSell)}},
        ArrayGradBranch{"S3", {{.Bar = GradB, .E = 8}, ArrayGradWith(Falling(GradB + 2), [](ArrayGradEv& e) { e.X = -1; e.A60 = 300.5; })},
                        {R(GradB, 2, SideBuy), R(GradB + 2, 3, SideSell)}},
        ArrayGradBranch{"S4DoubleTopAbove240",
                        {{.Bar = GradB, .E = 8}, ArrayGradWith(Falling(GradB + 2), [](ArrayGradEv& e) { e.TW = -1; e.A60 = 300.5; e.A240 = 300.1; })},
                        {R(GradB, 2, SideBuy), R(GradB + 2, 4, SideSell)}},
        ArrayGradBranch{"S5DoubleTopBelow240", {{.Bar = GradB, .E = 8}, ArrayGradWith(Falling(GradB + 2), [](ArrayGradEv& e) { e.TW = -1; e.A60 = 300.5; })},
                        {R(GradB, 2, SideBuy), R(GradB + 2, 5, SideSell)}},
        // Bar 240 stays silent (the 240-bar average's window).
        ArrayGradBranch{"Bar240Silent", {{.Bar = 240, .E = 8}}, {}},
        // ... and keeps no state: its buy would have made a sell the first mark.
        ArrayGradBranch{"Bar240LeavesNoHiddenBuy", {{.Bar = 240, .E = 8}, ArrayGradWith(Falling(245), [](ArrayGradEv& e) { e.E = 6; })}, {}},
        ArrayGradBranch{"Bar241Marks", {{.Bar = 241, .E = 8}}, {R(241, 2, SideBuy)}}),
    [](const testing::TestParamInfo<ArrayGradBranch>& Info) { return std::string(Info.param.Name); });

TEST(ArrayGradSignal, TheSecondModeExitsAboveTheEntryAndTheLastExit)
{
    const std::vector<ArrayGradEv> events = {{.Bar = GradB, .E = 8},
                                             {.Bar = GradB + 2, .A20 = 300, .O = 300.6, .C = 300.3},
                                             {.Bar = GradB + 4, .A20 = 300, .O = 300.5, .C = 300.2},
                                             {.Bar = GradB + 5, .A20 = 300, .O = 300.8, .C = 300.5}};
    EXPECT_EQ(ArrayGradMarked(events, 1), (TMarks{R(GradB, 2, SideBuy), ArrayGradExit(GradB + 2, SideSell), ArrayGradExit(GradB + 5, SideSell)}));
    EXPECT_EQ(ArrayGradMarked(events, 0), (TMarks{R(GradB, 2, SideBuy)}));
}

struct SplitCase {
    const char* Name;
    std::vector<ArrayGradEv> Events;
    TMarks Expected;
};

class ArrayGradSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(ArrayGradSplit, EveryRuleOnItsOwnMark)
{
    EXPECT_EQ(ArrayGradMarked(GetParam().Events, 2), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArrayGradSplit,
    testing::Values(
        SplitCase{"FourBuysOnABar", {{.Bar = GradB, .E = 2, .X = 1, .TW = 1, .M = 1}},
                  {R(GradB, 1, SideBuy, true), R(GradB, 3, SideBuy, true), R(GradB, 4, SideBuy, true), R(GradB, 5, SideBuy, true)}},
        SplitCase{"SellsWithoutABuyBefore", {ArrayGradWith(Falling(GradB), [](ArrayGradEv& e) { e.E = 6; })},
                  {R(GradB, 2, SideSell, true), R(GradB, 4, SideSell, true)}},
        SplitCase{"S1SkipsS2AndS3", {ArrayGradWith(Falling(GradB), [](ArrayGradEv& e) { e.E = 6; e.X = -1; e.M = -1; })},
                  {R(GradB, 1, SideSell, true), R(GradB, 4, SideSell, true)}},
        SplitCase{"S2SkipsS3", {ArrayGradWith(Falling(GradB), [](ArrayGradEv& e) { e.E = 6; e.X = -1; })},
                  {R(GradB, 2, SideSell, true), R(GradB, 4, SideSell, true)}},
        SplitCase{"S3Alone", {ArrayGradWith(Falling(GradB), [](ArrayGradEv& e) { e.X = -1; })}, {R(GradB, 3, SideSell, true)}},
        SplitCase{"Rule3FourBarsApart", {{.Bar = GradB, .X = 1}, {.Bar = GradB + 3, .X = 1}, {.Bar = GradB + 4, .X = 1}},
                  {R(GradB, 3, SideBuy, true), R(GradB + 4, 3, SideBuy, true)}},
        SplitCase{"Rule3SpacingAcrossSides", {{.Bar = GradB, .X = 1}, ArrayGradWith(Falling(GradB + 2), [](ArrayGradEv& e) { e.X = -1; }),
                                              ArrayGradWith(Falling(GradB + 4), [](ArrayGradEv& e) { e.X = -1; })},
                  {R(GradB, 3, SideBuy, true), R(GradB + 4, 3, SideSell, true)}},
        SplitCase{"RepeatsOfOtherRulesEveryBar", {{.Bar = GradB, .TW = 1}, {.Bar = GradB + 1, .TW = 1}},
                  {R(GradB, 5, SideBuy, true), R(GradB + 1, 5, SideBuy, true)}}),
    [](const testing::TestParamInfo<SplitCase>& Info) { return std::string(Info.param.Name); });

// ---- the rules and real-looking charts

// Bars of each period kind (265 unless asked): daily from 2023, weekly from 2018, monthly
// from 1995, five-minute and 60-second ticks on index-futures prices.
std::vector<HarnessBar> Chart(TBarKind Kind, int Count = 265)
{
    TCalendar cal{.Kind = Kind, .From = QDate(2023, 1, 2), .TickSeconds = 60};
    if (Kind == TBarKind::Week)
        cal.From = QDate(2018, 1, 1);
    if (Kind == TBarKind::Month)
        cal.From = QDate(1995, 1, 2);
    const std::vector<double> closes = FuturesWalk(300, Count, 47);
    return FuturesBars(Stamps(cal, Count), closes);
}

TEST(ArrayGradSignal, KeepsTheHarnessRulesOnEveryPeriodKind)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Day, TBarKind::Week, TBarKind::Month, TBarKind::Minute, TBarKind::Tick};
    // The calculation does not depend on the period kind: every mode on ticks, the first on the others.
    rules.ModesFor = [](TBarKind Kind) { return Kind == TBarKind::Tick ? std::vector<int>{0, 1, 2} : std::vector<int>{0}; };
    rules.Markable = [](const std::vector<HarnessBar>&, int i) { return i >= 241; };
    rules.BarsFor = [](TBarKind Kind) { return Chart(Kind, 246); };
    EXPECT_EQ(CheckSignalRules(ArrayGrad(), rules).toStdString(), "");
}

TEST(ArrayGradSignal, ChartsOfEveryKindAlternateStartingWithABuyAndSpaceRuleThree)
{
    for (TBarKind kind : {TBarKind::Day, TBarKind::Minute, TBarKind::Tick}) {
        const std::vector<HarnessBar> bars = Chart(kind, 700);
        TSignalEnv alternating(ArrayGrad(), bars, ForKind(kind));
        const TMarks marks = OwnMarks(alternating);
        ASSERT_GE(marks.size(), 2u) << KindName(kind);
        EXPECT_EQ(marks.front().Side, SideBuy) << KindName(kind);
        for (size_t k = 1; k < marks.size(); ++k)
            EXPECT_NE(marks[k].Side, marks[k - 1].Side) << KindName(kind) << " bar " << marks[k].Bar;
        TSignalEnv split(ArrayGrad(), bars, ForKind(kind, {.Mode = 2}));
        int lastThree = -100;
        for (const TMarkRecord& m : OwnMarks(split)) {
            EXPECT_GE(m.Bar, 241);
            if (m.Name != QStringLiteral("배기3"))
                continue;
            EXPECT_GE(m.Bar - lastThree, 4) << KindName(kind) << " bar " << m.Bar;
            lastThree = m.Bar;
        }
    }
}

}  // namespace
}  // namespace kivo
