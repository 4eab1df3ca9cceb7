// TLevelOneSignal: the half-hour direction and the candle-body break against
// the 20-bar average on a tick chart. Its branches with forced half-hour
// answers and averages (every buy and sell path and the "nothing" rows next
// to them), the alternation, the exits of the second mode, the guards, the
// harness's rules on every period kind and sessions of real-looking ticks.

#include "support_intraday.h"
#include "support_signal_rules.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TFunctionClass LevelOneClass()
{
    return SignalClass(u"TLevelOneSignal");
}

TMarkRecord L1(int Bar, int Side)
{
    return {QStringLiteral("LevelOne"), Bar, QStringLiteral("LevelOne"), Side, 0, QStringLiteral("L1")};
}

TMarkRecord LevelOneExit(int Bar, int Side)
{
    return {QStringLiteral("LevelOne"), Bar, QStringLiteral("청산"), Side, 9, QString()};
}

// 60-second ticks at 300 from 09:01: bar 250 ends at 14:11 (ten half hours).
constexpr int LevelB = 250;

// No half-hour direction but the forced ones (a candle moves the running bucket too).
void LevelOneQuiet(TToolkitTable& Table)
{
    Table.Add(Forced(TToolkitRoutine::MaUpDown, "MinC", std::nullopt, -1, 0));
}

// A candle breaking up (down) through the flat 20-bar average, closing 1.00 beyond the flat 300.
void Break(std::vector<HarnessBar>& Bars, int Bar, int Side)
{
    if (Side > 0)
        SetCandle(Bars[size_t(Bar)], 299.9, 301);
    else
        SetCandle(Bars[size_t(Bar)], 300.1, 299);
}

struct LevelOneEvent {
    int Bar;
    int DirectionSide;  // 0: none forced
    int BreakSide;      // 0: a flat bar
};

struct LevelOneBranch {
    const char* Name;
    std::vector<LevelOneEvent> Events;
    std::vector<TForcedRow> More;
    TMarks Expected;
};

class LevelOneBranches : public testing::TestWithParam<LevelOneBranch> {};

TMarks LevelOneMarked(const LevelOneBranch& c, int Mode, int Count = 300)
{
    std::vector<HarnessBar> bars = FlatTicks(Count);
    TToolkitTable forced;
    LevelOneQuiet(forced);
    for (const LevelOneEvent& e : c.Events) {
        if (e.DirectionSide != 0)
            ForceMomentum(forced, e.Bar, e.DirectionSide);
        if (e.BreakSide != 0)
            Break(bars, e.Bar, e.BreakSide);
    }
    for (const TForcedRow& row : c.More)
        forced.Add(row);
    TSignalEnv env(LevelOneClass(), bars, ForKind(TBarKind::Tick, {.Mode = Mode, .Toolkit = &forced}));
    return OwnMarks(env);
}

TEST_P(LevelOneBranches, MarksAsTheConditionsSay)
{
    for (int mode : {0, 1})
        EXPECT_EQ(LevelOneMarked(GetParam(), mode), GetParam().Expected) << "mode " << mode;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelOneBranches,
    testing::Values(
        // Buys: a new direction with a break, a committed direction with a break,
        // a new direction after a committed break.
        LevelOneBranch{"NewDirectionAndBreak", {{LevelB, 1, 1}}, {}, {L1(LevelB, SideBuy)}},
        LevelOneBranch{"CommittedDirectionThenBreak", {{LevelB, 1, 0}, {LevelB + 2, 0, 1}}, {}, {L1(LevelB + 2, SideBuy)}},
        // (The break's close lifts the 60-bar average over the flat close after it.)
        LevelOneBranch{"BreakThenNewDirection",
                       {{LevelB, 0, 1}, {LevelB + 1, 1, 0}},
                       {Forced(TToolkitRoutine::Ma, "C", 60, LevelB + 1, 299)},
                       {L1(LevelB + 1, SideBuy)}},
        LevelOneBranch{"DirectionWithoutBreak", {{LevelB, 1, 0}}, {}, {}},
        LevelOneBranch{"BreakWithoutDirection", {{LevelB, 0, 1}}, {}, {}},
        LevelOneBranch{"DirectionAgainstTheBreak", {{LevelB, -1, 1}}, {}, {}},
        // The trend filter: above the 60- or the 240-bar average.
        LevelOneBranch{"BelowBothLongAverages",
                       {{LevelB, 1, 1}},
                       {Forced(TToolkitRoutine::Ma, "C", 60, LevelB, 305), Forced(TToolkitRoutine::Ma, "C", 240, LevelB, 305)},
                       {}},
        LevelOneBranch{"AboveThe240Only", {{LevelB, 1, 1}}, {Forced(TToolkitRoutine::Ma, "C", 60, LevelB, 305)}, {L1(LevelB, SideBuy)}},
        LevelOneBranch{"AboveThe60Only", {{LevelB, 1, 1}}, {Forced(TToolkitRoutine::Ma, "C", 240, LevelB, 305)}, {L1(LevelB, SideBuy)}},
        // Sells, mirrored.
        LevelOneBranch{"NewDirectionAndBreakDown", {{LevelB, -1, -1}}, {}, {L1(LevelB, SideSell)}},
        LevelOneBranch{"CommittedDownThenBreakDown", {{LevelB, -1, 0}, {LevelB + 2, 0, -1}}, {}, {L1(LevelB + 2, SideSell)}},
        LevelOneBranch{"BreakDownThenNewDirection",
                       {{LevelB, 0, -1}, {LevelB + 1, -1, 0}},
                       {Forced(TToolkitRoutine::Ma, "C", 60, LevelB + 1, 301)},
                       {L1(LevelB + 1, SideSell)}},
        LevelOneBranch{"AboveBothLongAveragesNoSell",
                       {{LevelB, -1, -1}},
                       {Forced(TToolkitRoutine::Ma, "C", 60, LevelB, 295), Forced(TToolkitRoutine::Ma, "C", 240, LevelB, 295)},
                       {}},
        // Alternation: after a buy a second buy condition gives nothing, a sell stands.
        LevelOneBranch{"NoSecondBuy",
                       {{LevelB, 1, 1}, {LevelB + 3, -1, 0}, {LevelB + 6, 1, 0}, {LevelB + 9, -1, -1}},
                       {},
                       {L1(LevelB, SideBuy), L1(LevelB + 9, SideSell)}},
        LevelOneBranch{"NoSecondSell",
                       {{LevelB, -1, -1}, {LevelB + 3, 1, 0}, {LevelB + 6, -1, 0}, {LevelB + 9, 1, 1}},
                       {},
                       {L1(LevelB, SideSell), L1(LevelB + 9, SideBuy)}},
        // A buy, a bearish break, a bullish break under the committed direction:
        // the second buy is blocked by the first.
        LevelOneBranch{"BuyBlocksTheNextBreak", {{LevelB, 1, 1}, {LevelB + 1, 0, -1}, {LevelB + 2, 0, 1}}, {}, {L1(LevelB, SideBuy)}},
        // An average that cannot be formed silences the bar and leaves no
        // state: the next bar's direction and break still buy.
        LevelOneBranch{"WindowErrorLeavesNoState",
                       {{LevelB, 1, 1}, {LevelB + 2, 1, 1}},
                       {Failing(TToolkitRoutine::Ma, 240, LevelB)},
                       {L1(LevelB + 2, SideBuy)}},
        // Before bar 241 the 240-bar average reads 0 with its window's Error:
        // a buy there is neither shown nor kept, so the first buy after it shows.
        LevelOneBranch{"NoHiddenBuyBeforeThe240BarWindow", {{235, 1, 1}, {LevelB, 1, 1}}, {}, {L1(LevelB, SideBuy)}}),
    [](const testing::TestParamInfo<LevelOneBranch>& Info) { return std::string(Info.param.Name); });

TEST(LevelOneSignal, NothingBeforeThe240BarAverageCanBeFormed)
{
    // The guard lets bar 61 through; the 240-bar average keeps bars up to 240 silent.
    for (int bar : {61, 120, 240}) {
        const LevelOneBranch c{"", {{bar, 1, 1}}, {}, {}};
        EXPECT_TRUE(LevelOneMarked(c, 0, bar + 1).empty()) << bar;
    }
    const LevelOneBranch first{"", {{241, 1, 1}}, {}, {}};
    EXPECT_EQ(LevelOneMarked(first, 0, 242), (TMarks{L1(241, SideBuy)}));
}

TEST(LevelOneSignal, TheSecondModeExitsAtFallingBarsAboveTheEntryAndTheLastExit)
{
    // Bought at LevelB (close 301.00): falling bars closing 301.30 (exit), 301.20
    // (below the last exit: none), 300.90 (below the entry: none), 301.50 (exit).
    std::vector<HarnessBar> bars = FlatTicks(300);
    SetCandle(bars[LevelB], 299.9, 301);
    const int fall[][3] = {{LevelB + 3, 30160, 30130}, {LevelB + 5, 30150, 30120}, {LevelB + 6, 30120, 30090}, {LevelB + 7, 30190, 30150}};
    for (const auto& f : fall)
        SetCandle(bars[size_t(f[0])], f[1] / 100.0, f[2] / 100.0);
    TToolkitTable forced;
    LevelOneQuiet(forced);
    ForceMomentum(forced, LevelB, 1);
    TSignalEnv second(LevelOneClass(), bars, ForKind(TBarKind::Tick, {.Mode = 1, .Toolkit = &forced}));
    EXPECT_EQ(OwnMarks(second), (TMarks{L1(LevelB, SideBuy), LevelOneExit(LevelB + 3, SideSell), LevelOneExit(LevelB + 7, SideSell)}));
    TSignalEnv first(LevelOneClass(), bars, ForKind(TBarKind::Tick, {.Mode = 0, .Toolkit = &forced}));
    EXPECT_EQ(OwnMarks(first), (TMarks{L1(LevelB, SideBuy)}));
}

TEST(LevelOneSignal, TheSecondModeExitsAShortAtRisingBarsBelowTheEntry)
{
    std::vector<HarnessBar> bars = FlatTicks(300);
    SetCandle(bars[LevelB], 300.1, 299);
    SetCandle(bars[LevelB + 2], 298.5, 298.8);
    SetCandle(bars[LevelB + 4], 298.6, 298.9);  // above the last exit: none
    TToolkitTable forced;
    LevelOneQuiet(forced);
    ForceMomentum(forced, LevelB, -1);
    TSignalEnv env(LevelOneClass(), bars, ForKind(TBarKind::Tick, {.Mode = 1, .Toolkit = &forced}));
    EXPECT_EQ(OwnMarks(env), (TMarks{L1(LevelB, SideSell), LevelOneExit(LevelB + 2, SideBuy)}));
}

// ---- the rules

// Two days of 60-second ticks on index-futures prices: a trend, swings, a lunch break.
const std::vector<HarnessBar>& LevelOneSession()
{
    static const std::vector<HarnessBar> bars = [] {
        TCalendar cal{.Kind = TBarKind::Tick, .From = QDate(2024, 3, 12), .TickSeconds = 60};
        const std::vector<double> closes = FuturesWalk(320, 660, 23);
        return FuturesBars(Stamps(cal, int(closes.size())), closes);
    }();
    return bars;
}

TEST(LevelOneSignal, KeepsTheHarnessRulesOnEveryPeriodKind)
{
    TSignalRules rules = IntradayRules({TBarKind::Tick}, {0, 1}, &LevelOneSession(), 266);
    rules.Markable = [](const std::vector<HarnessBar>&, int i) { return i > 240; };
    EXPECT_EQ(CheckSignalRules(LevelOneClass(), rules).toStdString(), "");
}

TEST(LevelOneSignal, ASessionOfTicksAlternatesBuysAndSells)
{
    for (int mode : {0, 1}) {
        TSignalEnv env(LevelOneClass(), LevelOneSession(), ForKind(TBarKind::Tick, {.Mode = mode}));
        TMarks entries = OwnMarks(env);
        std::erase_if(entries, [](const TMarkRecord& m) { return m.Name != QStringLiteral("LevelOne"); });
        ASSERT_GE(entries.size(), 2u) << mode;
        for (size_t k = 0; k < entries.size(); ++k) {
            EXPECT_GT(entries[k].Bar, 240);
            EXPECT_EQ(entries[k].Text, QStringLiteral("L1"));
            if (k > 0)
                EXPECT_NE(entries[k].Side, entries[k - 1].Side) << "bar " << entries[k].Bar;
        }
    }
}

}  // namespace
}  // namespace kivo
