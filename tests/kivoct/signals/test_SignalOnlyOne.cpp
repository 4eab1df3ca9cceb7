// TOnlyOneSignal: "딱1" and "딱2" from turns of a shorter average on the far
// side of a longer one, on minute and tick charts. The averages each period
// kind asks for; the branches with forced turns (buys, sells, the close
// filter and the rows next to them); the alternation of the first mode and
// the three-bar spacing of the second; the guards; the harness's rules; and
// real-looking minute and tick sessions.

#include "support_intraday.h"
#include "support_signal_rules.h"

#include <gtest/gtest.h>

#include <map>

namespace kivo {
namespace {

TFunctionClass OnlyOne()
{
    return SignalClass(u"TOnlyOneSignal");
}

const QString names[2] = {QStringLiteral("딱1"), QStringLiteral("딱2")};

TMarkRecord OnlyOneMark(int Bar, int Which, int Side)
{
    return {QStringLiteral("딱1"), Bar, names[Which], Side, 0, names[Which]};
}

// Flat bars at 300: five-minute bars of three days, or 60-second ticks.
std::vector<HarnessBar> OnlyOneFlat(TBarKind Kind, int Count)
{
    return Kind == TBarKind::Minute ? FlatBars({.Kind = TBarKind::Minute, .From = QDate(2024, 1, 29)}, Count)
                                    : FlatTicks(Count);
}

// The longer average of "딱1" and "딱2" per period kind (the turn routine's first argument).
int LongPeriod(TBarKind Kind, int Which)
{
    return Kind == TBarKind::Minute ? (Which == 0 ? 20 : 60) : (Which == 0 ? 60 : 240);
}

TEST(OnlyOneSignal, AsksForTheAveragesOfItsPeriodKind)
{
    for (const auto& [kind, calls] :
         {std::pair{TBarKind::Minute, QStringList{"Ma(C,100,5)", "MaUpLowerEx(C,100,20,5,1)", "MaUpLowerEx(C,100,60,20,1)"}},
          std::pair{TBarKind::Tick,
                    QStringList{"Ma(C,100,20)", "MaUpLowerEx(C,100,60,20,1)", "MaUpLowerEx(C,100,240,60,1)"}}}) {
        TToolkitTable log;
        TSignalEnv env(OnlyOne(), OnlyOneFlat(kind, 101), ForKind(kind, {.Toolkit = &log}));
        EXPECT_EQ(log.CallsAt(100), calls) << KindName(kind);
        EXPECT_TRUE(log.CallsAt(60).isEmpty()) << KindName(kind);
    }
}

struct OnlyOneEvent {
    int Bar;
    int Which;  // 0 "딱1", 1 "딱2"
    int Turn;
    double Close;
};

struct OnlyOneBranch {
    const char* Name;
    int Mode;
    std::vector<OnlyOneEvent> Events;
    std::vector<TMarkRecord> Expected;
};

class OnlyOneBranches : public testing::TestWithParam<OnlyOneBranch> {};

constexpr int OnlyB = 100;

TEST_P(OnlyOneBranches, MarksAsTheConditionsSay)
{
    const OnlyOneBranch& c = GetParam();
    for (TBarKind kind : {TBarKind::Minute, TBarKind::Tick}) {
        std::vector<HarnessBar> bars = OnlyOneFlat(kind, 130);
        TToolkitTable forced;
        // No turn but the forced ones (a single candle on a flat run turns the averages too).
        forced.Add(Forced(TToolkitRoutine::MaUpLowerEx, "C", std::nullopt, -1, 0));
        for (const OnlyOneEvent& e : c.Events) {
            SetCandle(bars[size_t(e.Bar)], 300, e.Close);
            forced.Add(Forced(TToolkitRoutine::MaUpLowerEx, "C", LongPeriod(kind, e.Which), e.Bar, e.Turn));
        }
        TSignalEnv env(OnlyOne(), bars, ForKind(kind, {.Mode = c.Mode, .Toolkit = &forced}));
        EXPECT_EQ(OwnMarks(env), c.Expected) << KindName(kind);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OnlyOneBranches,
    testing::Values(
        OnlyOneBranch{"FirstBuys", 0, {{OnlyB, 0, 1, 300.5}}, {OnlyOneMark(OnlyB, 0, SideBuy)}},
        OnlyOneBranch{"SecondBuys", 0, {{OnlyB, 1, 1, 300.5}}, {OnlyOneMark(OnlyB, 1, SideBuy)}},
        OnlyOneBranch{"BothOnOneBar", 0, {{OnlyB, 0, 1, 300.5}, {OnlyB, 1, 1, 300.5}}, {OnlyOneMark(OnlyB, 0, SideBuy), OnlyOneMark(OnlyB, 1, SideBuy)}},
        OnlyOneBranch{"TurnUpCloseBelow", 0, {{OnlyB, 0, 1, 299.5}}, {}},
        OnlyOneBranch{"TurnUpFlatClose", 0, {{OnlyB, 0, 1, 300}}, {}},
        OnlyOneBranch{"FirstSells", 0, {{OnlyB, 0, -1, 299.5}}, {OnlyOneMark(OnlyB, 0, SideSell)}},
        OnlyOneBranch{"SecondSells", 0, {{OnlyB, 1, -1, 299.5}}, {OnlyOneMark(OnlyB, 1, SideSell)}},
        OnlyOneBranch{"TurnDownCloseAbove", 0, {{OnlyB, 0, -1, 300.5}}, {}},
        // The first mode alternates each mark on its own.
        OnlyOneBranch{"NoSecondBuy",
                      0,
                      {{OnlyB, 0, 1, 300.5}, {OnlyB + 5, 0, 1, 300.5}, {OnlyB + 5, 1, 1, 300.5}, {OnlyB + 8, 0, -1, 299.5}},
                      {OnlyOneMark(OnlyB, 0, SideBuy), OnlyOneMark(OnlyB + 5, 1, SideBuy), OnlyOneMark(OnlyB + 8, 0, SideSell)}},
        OnlyOneBranch{"NoSecondSell",
                      0,
                      {{OnlyB, 0, -1, 299.5}, {OnlyB + 5, 0, -1, 299.5}, {OnlyB + 8, 0, 1, 300.5}},
                      {OnlyOneMark(OnlyB, 0, SideSell), OnlyOneMark(OnlyB + 8, 0, SideBuy)}},
        // The second mode repeats a direction from the fourth bar after its change on.
        OnlyOneBranch{"RepeatAfterThreeBars",
                      1,
                      {{OnlyB, 0, 1, 300.5}, {OnlyB + 3, 0, 1, 300.5}, {OnlyB + 4, 0, 1, 300.5}, {OnlyB + 5, 0, 1, 300.5}},
                      {OnlyOneMark(OnlyB, 0, SideBuy), OnlyOneMark(OnlyB + 4, 0, SideBuy), OnlyOneMark(OnlyB + 5, 0, SideBuy)}},
        OnlyOneBranch{"TurnAroundAtOnce",
                      1,
                      {{OnlyB, 0, 1, 300.5}, {OnlyB + 1, 0, -1, 299.5}, {OnlyB + 2, 0, 1, 300.5}},
                      {OnlyOneMark(OnlyB, 0, SideBuy), OnlyOneMark(OnlyB + 1, 0, SideSell), OnlyOneMark(OnlyB + 2, 0, SideBuy)}},
        OnlyOneBranch{"SellRepeatAfterThreeBars",
                      1,
                      {{OnlyB, 1, -1, 299.5}, {OnlyB + 3, 1, -1, 299.5}, {OnlyB + 4, 1, -1, 299.5}},
                      {OnlyOneMark(OnlyB, 1, SideSell), OnlyOneMark(OnlyB + 4, 1, SideSell)}}),
    [](const testing::TestParamInfo<OnlyOneBranch>& Info) { return std::string(Info.param.Name); });

TEST(OnlyOneSignal, NothingUpToBarSixty)
{
    for (TBarKind kind : {TBarKind::Minute, TBarKind::Tick}) {
        std::vector<HarnessBar> bars = OnlyOneFlat(kind, 62);
        TToolkitTable forced;
        for (int bar : {60, 61}) {
            SetCandle(bars[size_t(bar)], 300, 300.5);
            forced.Add(Forced(TToolkitRoutine::MaUpLowerEx, "C", std::nullopt, bar, 1));
        }
        TSignalEnv env(OnlyOne(), bars, ForKind(kind, {.Mode = 1, .Toolkit = &forced}));
        EXPECT_EQ(OwnMarks(env), (TMarks{OnlyOneMark(61, 0, SideBuy), OnlyOneMark(61, 1, SideBuy)})) << KindName(kind);
    }
}

// ---- the rules and real-looking sessions

TEST(OnlyOneSignal, KeepsTheHarnessRulesOnEveryPeriodKind)
{
    TSignalRules rules = IntradayRules({TBarKind::Minute, TBarKind::Tick}, {0, 1});
    rules.Markable = [](const std::vector<HarnessBar>&, int i) { return i > 60; };
    rules.BarsFor = FirstRuleBars(95);
    EXPECT_EQ(CheckSignalRules(OnlyOne(), rules).toStdString(), "");
}

std::vector<HarnessBar> OnlyOneSession(TBarKind Kind)
{
    TCalendar cal{.Kind = Kind, .From = QDate(2024, 3, 12), .TickSeconds = 60};
    const std::vector<double> closes = FuturesWalk(300, 1000, 31);
    return FuturesBars(Stamps(cal, int(closes.size())), closes);
}

TEST(OnlyOneSignal, SessionsAlternateInTheFirstModeAndSpaceRepeatsInTheSecond)
{
    for (TBarKind kind : {TBarKind::Minute, TBarKind::Tick}) {
        for (int mode : {0, 1}) {
            TSignalEnv env(OnlyOne(), OnlyOneSession(kind), ForKind(kind, {.Mode = mode}));
            std::map<QString, TMarkRecord> last;  // per name: the mark before
            std::map<QString, int> changed;       // per name: the bar of the last change of side
            int marks = 0;
            for (const TMarkRecord& m : OwnMarks(env)) {
                ++marks;
                EXPECT_GT(m.Bar, 60);
                EXPECT_EQ(m.Text, m.Name);
                const auto before = last.find(m.Name);
                if (before != last.end()) {
                    if (mode == 0)
                        EXPECT_NE(m.Side, before->second.Side) << KindName(kind) << " bar " << m.Bar;
                    else if (m.Side == before->second.Side)
                        EXPECT_GT(m.Bar, changed[m.Name] + 3) << KindName(kind) << " bar " << m.Bar;
                }
                if (before == last.end() || before->second.Side != m.Side)
                    changed[m.Name] = m.Bar;
                last[m.Name] = m;
            }
            EXPECT_GT(marks, 2) << KindName(kind) << " mode " << mode;
        }
    }
}

}  // namespace
}  // namespace kivo
