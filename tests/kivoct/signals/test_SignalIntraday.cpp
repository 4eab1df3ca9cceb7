// What the intraday signals share: each is in the catalogue's "QDX 시스템"
// list with its row, created by the catalogue's class; the wave-code
// directions; and the half-hour momentum read from the half-hour aggregate of
// a tick chart (which buckets it asks for, when it asks, and its answers).

#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/signals/UKivoHouseSignal.h"
#include "platform/chart/ChartLineSeries.h"
#include "support_intraday.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

struct CatalogueCase {
    const char16_t* ClassName;
    const char16_t* Strategy;
    const char16_t* Plot;
    int Modes;
    int Period;  // the period kind the class serves first
};

class IntradayCatalogue : public testing::TestWithParam<CatalogueCase> {};

TEST_P(IntradayCatalogue, TheSignalListCreatesTheClassWithItsRow)
{
    const CatalogueCase& c = GetParam();
    TKivoChartSetup setup;
    for (TSetupChartItem* item : {setup.SignalSetup()->Find(QString::fromUtf16(c.Strategy), 0),
                                  setup.GetSetupGroup(c.Period)->Find(ctSignal, QString::fromUtf16(c.Strategy))}) {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Section(), QStringLiteral("QDX 시스템"));
        EXPECT_EQ(item->ChartType(), ctSignal);
        EXPECT_EQ(item->BandType(), csCandle);
        EXPECT_TRUE(item->Single());
        EXPECT_EQ(item->ModeCount(), c.Modes);
        ASSERT_EQ(item->Plots()->Count(), 1);
        EXPECT_EQ(item->Plots()->Items(0)->Name(), QString::fromUtf16(c.Plot));
        EXPECT_EQ(item->Plots()->Items(0)->SeriesName(), QStringLiteral("SELLBUY"));
        EXPECT_EQ(item->Plots()->Items(0)->LegendType(), TLegendType(ltStrategy) | ltMode);
        ASSERT_EQ(item->FuncClass(), SignalClass(c.ClassName));
        ChartLineSeries host;
        EXPECT_NE(dynamic_cast<THouseSignal*>(item->FuncClass()->Create(&host)), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, IntradayCatalogue,
    testing::Values(CatalogueCase{u"TLevelOneSignal", u"LevelOne", u"LevelOne", 2, 6},
                    CatalogueCase{u"TOnlyOneSignal", u"딱1", u"딱1", 2, 5},
                    CatalogueCase{u"TCandleSignal", u"캔", u"캔", 0, 6},
                    CatalogueCase{u"TNightSignal", u"밤야", u"밤야", 2, 6},
                    CatalogueCase{u"TTripleSignal", u"3중2필", u"삼중", 3, 6},
                    CatalogueCase{u"TAttackTripleSignal", u"공격3중2필", u"3중", 3, 6},
                    CatalogueCase{u"TPower60Signal", u"파워60", u"파워", 2, 6},
                    CatalogueCase{u"TArrayGradSignal", u"배기", u"배기", 3, 1}),
    [](const testing::TestParamInfo<CatalogueCase>& Info) {
        return QString::fromUtf16(Info.param.ClassName).toStdString();
    });

TEST(IntradaySignals, WaveCodesGiveTheirDirections)
{
    const int expected[9] = {0, 1, 1, 0, -1, -1, -1, 0, 1};
    for (int code = 0; code < 9; ++code)
        EXPECT_EQ(THouseSignal::WaveDirection(code), expected[code]) << code;
    EXPECT_EQ(THouseSignal::WaveDirection(9), 0);
    EXPECT_EQ(THouseSignal::WaveDirection(-1), 0);
}

// ---- the half-hour momentum, seen through LevelOne's calls and marks

TFunctionClass IntradayLevelOne()
{
    return SignalClass(u"TLevelOneSignal");
}

// The half-hour calls of bar Bar, in the order made.
QStringList HalfHourCalls(const TToolkitTable& Log, int Bar)
{
    QStringList out;
    for (const QString& call : Log.CallsAt(Bar))
        if (call.contains(QStringLiteral("MinC")))
            out << call;
    return out;
}

TEST(IntradaySignals, TheMomentumAsksForTheLatestBucketFromTheSixthOn)
{
    // 40-second ticks from 09:00: bar 200 ends at 11:14, bar 262 at 11:55,
    // bar 290 at 13:14 (after lunch), bar 340 at 13:48.
    const std::vector<HarnessBar> bars = FlatTicks(341, 300, 40);
    TToolkitTable log;
    TSignalEnv env(IntradayLevelOne(), bars, ForKind(TBarKind::Tick, {.Toolkit = &log}));
    EXPECT_TRUE(HalfHourCalls(log, 200).isEmpty());  // five buckets: 9a, 9b, 10a, 10b, 11a
    EXPECT_EQ(HalfHourCalls(log, 262),
              (QStringList{"Ma(MinC,5,5)", "MaUpDown(MinC,5,4)", "MaUpDown(MinC,5,5)"}));
    EXPECT_EQ(HalfHourCalls(log, 290),
              (QStringList{"Ma(MinC,7,5)", "MaUpDown(MinC,7,4)", "MaUpDown(MinC,7,5)"}));
    EXPECT_EQ(HalfHourCalls(log, 340),
              (QStringList{"Ma(MinC,8,5)", "MaUpDown(MinC,8,4)", "MaUpDown(MinC,8,5)"}));
}

struct MomentumCase {
    const char* Name;
    double U4, U5, Average;
    std::vector<TMarkRecord> Expected;
};

class HalfHourMomentum : public testing::TestWithParam<MomentumCase> {};

// Bar 300 (13:21, nine buckets) breaks up through its 20-bar average
// (close 301): LevelOne buys there exactly when the momentum is 1.
TEST_P(HalfHourMomentum, DirectionFromTheBucketAverages)
{
    const MomentumCase& c = GetParam();
    std::vector<HarnessBar> bars = FlatTicks(302, 300, 40);
    SetCandle(bars[300], 299.9, 301);
    TToolkitTable forced;
    forced.Add(Forced(TToolkitRoutine::MaUpDown, "MinC", 4, 300, c.U4));
    forced.Add(Forced(TToolkitRoutine::MaUpDown, "MinC", 5, 300, c.U5));
    forced.Add(Forced(TToolkitRoutine::Ma, "MinC", 5, 300, c.Average));
    TSignalEnv env(IntradayLevelOne(), bars, ForKind(TBarKind::Tick, {.Toolkit = &forced}));
    EXPECT_EQ(OwnMarks(env), c.Expected);
}

const TMarkRecord buy300{"LevelOne", 300, "LevelOne", SideBuy, 0, "L1"};

INSTANTIATE_TEST_SUITE_P(
    Table, HalfHourMomentum,
    testing::Values(MomentumCase{"FourUpAbove", 1, 0, 300, {buy300}},
                    MomentumCase{"FiveUpAbove", 0, 1, 300, {buy300}},
                    MomentumCase{"UpButOnTheAverage", 1, 1, 301, {}},
                    MomentumCase{"UpButBelow", 1, 1, 302, {}},
                    MomentumCase{"FlatAbove", 0, 0, 300, {}},
                    MomentumCase{"MixedAbove", 1, -1, 300, {buy300}},
                    MomentumCase{"DownAbove", -1, -1, 300, {}}),
    [](const testing::TestParamInfo<MomentumCase>& Info) { return std::string(Info.param.Name); });

TEST(IntradaySignals, SixOrSevenBucketsSilenceTheBar)
{
    // 40-second ticks: bar 262 falls in the sixth bucket; the averages of five
    // buckets cannot be formed there, and the bar's buy is silenced.
    std::vector<HarnessBar> bars = FlatTicks(263, 300, 40);
    SetCandle(bars[262], 299.9, 301);
    TToolkitTable forced;
    forced.Add(Forced(TToolkitRoutine::MaUpDown, "MinC", 4, 262, 1));
    forced.Add(Forced(TToolkitRoutine::Ma, "MinC", 5, 262, 300));
    TSignalEnv env(IntradayLevelOne(), bars, ForKind(TBarKind::Tick, {.Toolkit = &forced}));
    EXPECT_TRUE(OwnMarks(env).empty());
    EXPECT_TRUE(env.Func().Error());
}

TEST(IntradaySignals, TheRealAggregateTurnsWithAJumpOfTheRunningBucket)
{
    // A flat morning, then from bar 241 (14:02) a climb (a fall) of 0.50 a
    // bar: the running half hour's close lifts the bucket averages at once,
    // and LevelOne buys (sells) on the first bar its 240-bar average allows.
    // With the half-hour answers held flat, nothing.
    TCalendar cal{.Kind = TBarKind::Tick, .From = QDate(2024, 3, 12), .TickSeconds = 60};
    for (const auto& [target, side] : {std::pair{305.0, SideBuy}, std::pair{295.0, SideSell}}) {
        const std::vector<double> closes = Futures(Path(300, {{240, 300}, {10, target}}));
        const std::vector<HarnessBar> bars = FuturesBars(Stamps(cal, int(closes.size())), closes);
        TSignalEnv env(IntradayLevelOne(), bars, ForKind(TBarKind::Tick));
        const TMarks marks = OwnMarks(env);
        ASSERT_FALSE(marks.empty()) << target;
        EXPECT_EQ(marks.front(), (TMarkRecord{"LevelOne", 241, "LevelOne", side, 0, "L1"})) << target;
        TToolkitTable flat;
        flat.Add(Forced(TToolkitRoutine::MaUpDown, "MinC", std::nullopt, -1, 0));
        TSignalEnv held(IntradayLevelOne(), bars, ForKind(TBarKind::Tick, {.Toolkit = &flat}));
        EXPECT_TRUE(OwnMarks(held).empty()) << target;
    }
}

}  // namespace
}  // namespace kivo
