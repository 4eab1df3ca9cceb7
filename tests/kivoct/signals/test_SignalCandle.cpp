// TCandleSignal: "캔" and "빅캔" on a tick chart. Its branches with forced
// averages, crosses and turns: the counter-trend "캔" marks and the reference
// closes of successive ones, the arming of "빅캔" after a cross and a turn and
// its disarming (its buy keeps the conditions of the "캔" sell, as the system
// has it); the guards; the harness's rules; and a real-looking tick session.

#include "support_intraday.h"
#include "support_signal_rules.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TFunctionClass Candle()
{
    return SignalClass(u"TCandleSignal");
}

TMarkRecord Can(int Bar, int Side)
{
    return {QStringLiteral("캔"), Bar, QStringLiteral("캔"), Side, 10, QString()};
}

TMarkRecord Big(int Bar, int Side)
{
    return {QStringLiteral("캔"), Bar, QStringLiteral("빅캔"), Side, 12, QString()};
}

// A bar with its averages forced: O and C, the 20- and 60-bar averages.
struct CandleBar {
    int Bar;
    double A20, A60, O, C;
};
// Below the falling trend, a falling bar above both averages (the "캔" sell).
CandleBar FallAbove(int Bar, double Close = 300)
{
    return {Bar, 299, 299.5, Close + 0.5, Close};
}
// Above the rising trend, a rising bar below both averages (the "캔" buy).
CandleBar RiseBelow(int Bar, double Close = 300)
{
    return {Bar, 301, 300.5, Close - 0.5, Close};
}

struct CandleBranch {
    const char* Name;
    std::vector<CandleBar> Bars;
    std::vector<TForcedRow> Toolkit;  // crosses (MaMiddle) and turns (MaUpLowerEx)
    TMarks Expected;
};

constexpr int CandleB = 100;

TForcedRow Cross(int Bar, int Side)
{
    return Forced(TToolkitRoutine::MaMiddle, "C", 20, Bar, Side);
}
TForcedRow CandleTurn(int Bar, int Side)
{
    return Forced(TToolkitRoutine::MaUpLowerEx, "C", 60, Bar, Side);
}

TMarks CandleMarked(const std::vector<CandleBar>& Bars, const std::vector<TForcedRow>& Toolkit, int Count = 120)
{
    std::vector<HarnessBar> bars = FlatTicks(Count);
    TToolkitTable forced;
    // No cross and no turn but the forced ones.
    forced.Add(Forced(TToolkitRoutine::MaMiddle, "C", std::nullopt, -1, 0));
    forced.Add(Forced(TToolkitRoutine::MaUpLowerEx, "C", std::nullopt, -1, 0));
    for (const CandleBar& b : Bars) {
        SetCandle(bars[size_t(b.Bar)], b.O, b.C);
        forced.Add(Forced(TToolkitRoutine::Ma, "C", 20, b.Bar, b.A20));
        forced.Add(Forced(TToolkitRoutine::Ma, "C", 60, b.Bar, b.A60));
    }
    for (const TForcedRow& row : Toolkit)
        forced.Add(row);
    TSignalEnv env(Candle(), bars, ForKind(TBarKind::Tick, {.Toolkit = &forced}));
    return OwnMarks(env);
}

class CandleBranches : public testing::TestWithParam<CandleBranch> {};

TEST_P(CandleBranches, MarksAsTheConditionsSay)
{
    EXPECT_EQ(CandleMarked(GetParam().Bars, GetParam().Toolkit), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CandleBranches,
    testing::Values(
        // "캔": a falling bar above a falling trend sells, a rising bar below a rising one buys.
        CandleBranch{"SellAboveTheAverages", {FallAbove(CandleB)}, {}, {Can(CandleB, SideSell)}},
        CandleBranch{"FlatBarAboveNoSell", {{CandleB, 299, 299.5, 300, 300}}, {}, {}},
        CandleBranch{"RisingBarAboveNoMark", {{CandleB, 299, 299.5, 299.5, 300}}, {}, {}},
        CandleBranch{"BetweenTheAveragesNoSell", {{CandleB, 299, 300.5, 300.5, 300}}, {}, {}},
        CandleBranch{"BuyBelowTheAverages", {RiseBelow(CandleB)}, {}, {Can(CandleB, SideBuy)}},
        CandleBranch{"FallingBarBelowNoMark", {{CandleB, 301, 300.5, 300.5, 300}}, {}, {}},
        // Above a rising trend a falling bar over the 20-bar average sells only after a cross.
        CandleBranch{"AboveRisingTrendWithoutCross", {{CandleB, 299.5, 299, 300.5, 300}}, {}, {}},
        CandleBranch{"AboveRisingTrendAfterCross", {{CandleB, 299.5, 299, 300.5, 300}}, {Cross(CandleB - 1, 1)}, {Can(CandleB, SideSell)}},
        CandleBranch{"BelowFallingTrendAfterCross", {{CandleB, 300.5, 301, 299.5, 300}}, {Cross(CandleB - 1, -1)}, {Can(CandleB, SideBuy)}},
        // Successive sells need higher closes; a buy in between drops the reference.
        CandleBranch{"SecondSellNeedsAHigherClose",
                     {FallAbove(CandleB), FallAbove(CandleB + 2, 299.95), FallAbove(CandleB + 4, 300.05)},
                     {},
                     {Can(CandleB, SideSell), Can(CandleB + 4, SideSell)}},
        CandleBranch{"SecondBuyNeedsALowerClose",
                     {RiseBelow(CandleB), RiseBelow(CandleB + 2, 300.05), RiseBelow(CandleB + 4, 299.95)},
                     {},
                     {Can(CandleB, SideBuy), Can(CandleB + 4, SideBuy)}},
        CandleBranch{"ABuyDropsTheSellReference",
                     {FallAbove(CandleB), RiseBelow(CandleB + 1), FallAbove(CandleB + 3, 299.9)},
                     {},
                     {Can(CandleB, SideSell), Can(CandleB + 1, SideBuy), Can(CandleB + 3, SideSell)}},
        CandleBranch{"ACrossDropsTheReference",
                     {FallAbove(CandleB), FallAbove(CandleB + 3, 299.9)},
                     {Cross(CandleB + 2, 1)},
                     {Can(CandleB, SideSell), Can(CandleB + 3, SideSell)}},
        // "빅캔": a cross, then a turn, arms it; its buy takes the "캔" sell's conditions.
        CandleBranch{"BigBuyAfterCrossAndTurn",
                     {FallAbove(CandleB + 2)},
                     {Cross(CandleB, 1), CandleTurn(CandleB + 1, 1)},
                     {Can(CandleB + 2, SideSell), Big(CandleB + 2, SideBuy)}},
        CandleBranch{"BigSellAfterCrossAndTurn",
                     {RiseBelow(CandleB + 2)},
                     {Cross(CandleB, -1), CandleTurn(CandleB + 1, -1)},
                     {Can(CandleB + 2, SideBuy), Big(CandleB + 2, SideSell)}},
        CandleBranch{"NoBigWithoutTheTurn", {FallAbove(CandleB + 2)}, {Cross(CandleB, 1)}, {Can(CandleB + 2, SideSell)}},
        CandleBranch{"NoBigWithoutTheCross", {FallAbove(CandleB + 2)}, {CandleTurn(CandleB + 1, 1)}, {Can(CandleB + 2, SideSell)}},
        CandleBranch{"ArmedUntilOneIsGiven",
                     {FallAbove(CandleB + 4), FallAbove(CandleB + 6, 300.2)},
                     {Cross(CandleB, 1), CandleTurn(CandleB + 1, 1)},
                     {Can(CandleB + 4, SideSell), Big(CandleB + 4, SideBuy), Can(CandleB + 6, SideSell)}},
        CandleBranch{"ANewCrossDisarms",
                     {FallAbove(CandleB + 4)},
                     {Cross(CandleB, 1), CandleTurn(CandleB + 1, 1), Cross(CandleB + 3, -1)},
                     {Can(CandleB + 4, SideSell)}}),
    [](const testing::TestParamInfo<CandleBranch>& Info) { return std::string(Info.param.Name); });

TEST(CandleSignal, TheSixtyBarAverageKeepsBarSixtySilent)
{
    EXPECT_TRUE(CandleMarked({FallAbove(60)}, {}, 61).empty());
    EXPECT_EQ(CandleMarked({FallAbove(61)}, {}, 62), (TMarks{Can(61, SideSell)}));
    EXPECT_TRUE(CandleMarked({FallAbove(59)}, {}, 60).empty());
}

TEST(CandleSignal, KeepsTheHarnessRulesOnEveryPeriodKind)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Tick};
    rules.Markable = [](const std::vector<HarnessBar>&, int i) { return i > 60; };
    rules.BarsFor = FirstRuleBars(110);
    EXPECT_EQ(CheckSignalRules(Candle(), rules).toStdString(), "");
}

TEST(CandleSignal, ARealSessionMarksCounterTrendBarsOnTheirSide)
{
    TCalendar cal{.Kind = TBarKind::Tick, .From = QDate(2024, 3, 12), .TickSeconds = 60};
    const std::vector<double> closes = FuturesWalk(300, 660, 29);
    const std::vector<HarnessBar> bars = FuturesBars(Stamps(cal, int(closes.size())), closes);
    TSignalEnv env(Candle(), bars, ForKind(TBarKind::Tick));
    int cans = 0;
    for (const TMarkRecord& m : OwnMarks(env)) {
        EXPECT_GT(m.Bar, 60);
        const HarnessBar& b = bars[size_t(m.Bar)];
        // "캔" sells fall, "캔" buys rise; "빅캔" the other way round.
        const bool falling = b.C < b.O;
        if (m.Name == QStringLiteral("캔")) {
            ++cans;
            EXPECT_EQ(m.Image, 10);
            EXPECT_EQ(falling, m.Side == SideSell) << m.Bar;
        } else {
            EXPECT_EQ(m.Name, QStringLiteral("빅캔"));
            EXPECT_EQ(m.Image, 12);
            EXPECT_EQ(falling, m.Side == SideBuy) << m.Bar;
        }
    }
    EXPECT_GT(cans, 2);
}

}  // namespace
}  // namespace kivo
