// THexaFunction ("육각형") and THexaHistoryFunction ("육각형과거"): the sell
// conditions with forced toolkit results, the cell start bars and their
// texts, the long hexagon from the three lights, the crash test, the cell
// geometry, the place in the pane, the rendered cells, the history levels,
// and the harness rules.

#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/house/UKivoFuncHexa.h"
#include "kivoct/house/UKivoFuncStamp.h"
#include "kivoct/indicators/UKivoTrafficLight.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "platform/chart/ChartAxis.h"
#include "support_house_chart.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TFunctionClass Hexa()
{
    return SignalClass(u"THexaFunction");
}

TFunctionClass History()
{
    return SignalClass(u"THexaHistoryFunction");
}

const std::vector<HarnessBar>& HexaDays()
{
    static const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Wiggle(WalkPath(10000, 160, 0.05, 6), 5, 30));
    return bars;
}
const int last = 159;

// Rows that hold for bars From .. Through (without raising Error: the windows fit).
TForcedRow Row(TToolkitRoutine Routine, int From, int Through, double Value, std::optional<int> Arg = {})
{
    return {.Routine = Routine, .Bar = From, .Through = Through, .Arg = Arg, .Value = Value, .Error = false};
}

// Every condition off at bars From .. Through: a red light, rising averages
// under the close, no turn, no fall, no long candle.
std::vector<TForcedRow> Quiet(int From, int Through)
{
    return {Row(TToolkitRoutine::SignalDay, From, Through, LightRed),
            Row(TToolkitRoutine::Ma, From, Through, 0),
            Row(TToolkitRoutine::MaUpDown, From, Through, 1),
            Row(TToolkitRoutine::MaWaveEx, From, Through, 1),
            Row(TToolkitRoutine::LineWaveEx, From, Through, 1),
            Row(TToolkitRoutine::CalcRate, From, Through, 0),
            Row(TToolkitRoutine::IsLongMBong, From, Through, 0)};
}

struct CellCase {
    const char* Name;
    std::vector<TForcedRow> Forced;  // after Quiet(0, last)
    const char* Short;                // the six conditions on the last bar
    int Count;
};

class HexaCells : public testing::TestWithParam<CellCase> {};

TEST_P(HexaCells, ConditionsAndTheHighestThatHolds)
{
    TToolkitTable forced;
    for (const TForcedRow& r : Quiet(0, last))
        forced.Add(r);
    for (const TForcedRow& r : GetParam().Forced)
        forced.Add(r);
    TSignalEnv env(Hexa(), HexaDays(), {.Toolkit = &forced});
    auto& hexa = static_cast<THexaFunction&>(env.Func());
    QString cells;
    for (bool b : hexa.SellSignals())
        cells += b ? u'1' : u'0';
    EXPECT_EQ(cells.toStdString(), GetParam().Short);
    EXPECT_EQ(hexa.SignalCnt(), GetParam().Count);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HexaCells,
    testing::Values(
        CellCase{"Nothing", {}, "000000", 0},
        CellCase{"YellowIsCaution", {Row(TToolkitRoutine::SignalDay, last, last, LightYellow)}, "100000", 1},
        CellCase{"FallOfMoreThan7", {Row(TToolkitRoutine::CalcRate, last, last, -7.01)}, "100000", 1},
        CellCase{"FallOf7IsNot", {Row(TToolkitRoutine::CalcRate, last, last, -7)}, "000000", 0},
        CellCase{"LongFallingCandle", {Row(TToolkitRoutine::IsLongMBong, last, last, 1)}, "100000", 1},
        // Only cell 2: the count is 2 and cells 1 and 2 fill, although cell 1 is false.
        CellCase{"BlueAlone",
                 {Row(TToolkitRoutine::SignalDay, last, last, LightBlue),
                  Row(TToolkitRoutine::MaWaveEx, last, last, 2, 20)},
                 "010000", 2},
        // Blue, a falling 5-bar average above the close: cell 3 (20-bar turn blocks 4 to 6).
        CellCase{"BlueFalling5",
                 {Row(TToolkitRoutine::SignalDay, last, last, LightBlue),
                  Row(TToolkitRoutine::MaUpDown, last, last, -1, 5), Row(TToolkitRoutine::Ma, last, last, 1e9, 5),
                  Row(TToolkitRoutine::MaWaveEx, last, last, 8, 20)},
                 "011000", 3},
        // Under a falling 20-bar average: cell 5 unless the light is red.
        CellCase{"Below20Falling",
                 {Row(TToolkitRoutine::SignalDay, last, last, LightYellow),
                  Row(TToolkitRoutine::MaUpDown, last, last, -1, 20), Row(TToolkitRoutine::Ma, last, last, 1e9, 20)},
                 "100010", 5},
        CellCase{"Below20FallingRed",
                 {Row(TToolkitRoutine::MaUpDown, last, last, -1, 20), Row(TToolkitRoutine::Ma, last, last, 1e9, 20)},
                 "000000", 0},
        CellCase{"Below20FallingTurning",
                 {Row(TToolkitRoutine::SignalDay, last, last, LightYellow),
                  Row(TToolkitRoutine::MaUpDown, last, last, -1, 20), Row(TToolkitRoutine::Ma, last, last, 1e9, 20),
                  Row(TToolkitRoutine::MaWaveEx, last, last, 2, 20)},
                 "100000", 1},
        // A top of the 5-bar average at 140 confirmed (still falling at 142), a lower one on the
        // last bar, the close under the average: cell 4.
        CellCase{"LowerTop",
                 {Row(TToolkitRoutine::MaWaveEx, 140, 140, 4, 5), Row(TToolkitRoutine::MaWaveEx, 144, 144, 5, 5),
                  Row(TToolkitRoutine::MaWaveEx, last, last, 4, 5), Row(TToolkitRoutine::SignalDay, last, last, LightYellow),
                  Row(TToolkitRoutine::Ma, last, last, 1e9, 5),
                  {.Routine = TToolkitRoutine::MaxPosValue, .Bar = last, .Start = 140, .Value = 10},
                  {.Routine = TToolkitRoutine::MaxPosValue, .Bar = last, .Start = last, .Value = 5}},
                 "100100", 4}),
    [](const testing::TestParamInfo<CellCase>& Info) { return std::string(Info.param.Name); });

TEST(Hexa, TheTextSaysSinceWhenTheHighestConditionHolds)
{
    for (int since : {last, last - 1, last - 4}) {
        TToolkitTable forced;
        for (const TForcedRow& r : Quiet(0, last))
            forced.Add(r);
        forced.Add(Row(TToolkitRoutine::SignalDay, since, last, LightYellow));
        TSignalEnv env(Hexa(), HexaDays(), {.Toolkit = &forced});
        auto& hexa = static_cast<THexaFunction&>(env.Func());
        EXPECT_EQ(hexa.SellDays()[0], since);
        EXPECT_EQ(hexa.DaysText(), since == last ? QStringLiteral("당일") : QStringLiteral("%1일전 ").arg(last - since + 1));
    }
}

TEST(Hexa, UnderTheLatestLowOfTheCloses)
{
    // An upturn of the closes at bar j keeps the close of bar j - 1: the last close under it is cell 2.
    const std::vector<HarnessBar>& bars = HexaDays();
    for (bool under : {true, false}) {
        int j = last - 2;
        while (j > 21 && (bars[size_t(j - 1)].C > bars[size_t(last)].C) != under)
            --j;
        ASSERT_GT(j, 21);
        TToolkitTable forced;
        for (const TForcedRow& r : Quiet(0, last))
            forced.Add(r);
        forced.Add(Row(TToolkitRoutine::LineWaveEx, j, j, 8));
        TSignalEnv env(Hexa(), bars, {.Toolkit = &forced});
        EXPECT_EQ(static_cast<THexaFunction&>(env.Func()).SellSignals()[1], under) << j;
    }
}

TEST(Hexa, TheLongHexagonFillsAPairOfCellsPerLight)
{
    for (TColor day : {LightRed, LightYellow, LightBlue}) {
        TToolkitTable forced;
        forced.Add(Row(TToolkitRoutine::SignalDay, last, last, day));
        TSignalEnv env(Hexa(), HexaDays(), {.Toolkit = &forced});
        auto& hexa = static_cast<THexaFunction&>(env.Func());
        const TColor lights[3] = {hexa.SignalDayColor(), hexa.SignalWekColor(), hexa.SignalMonColor()};
        EXPECT_EQ(lights[0], day);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(hexa.LongSellSignals()[size_t(2 * k)], lights[k] != LightRed) << k;
            EXPECT_EQ(hexa.LongSellSignals()[size_t(2 * k + 1)], lights[k] == LightBlue) << k;
        }
        // A red daily light blocks the short cells 4 to 6.
        if (day == LightRed)
            EXPECT_FALSE(hexa.SellSignals()[3] || hexa.SellSignals()[4] || hexa.SellSignals()[5]);
    }
}

TEST(Hexa, TheWeeklyAndMonthlyLightsAreTheRulesOnTheAggregates)
{
    // The rules applied by hand to the aggregates as they stand after each
    // bar, with highs of their own, against what the function shows then.
    TSignalEnv env(Hexa(), {});
    auto& hexa = static_cast<THexaFunction&>(env.Func());
    double weekHigh = 0, monthHigh = 0;
    int checked = 0;
    for (int i = 0; i <= last; ++i) {
        env.Feed(HexaDays()[size_t(i)]);
        if (i < 20)
            continue;
        const int w = hexa.WekC()->Count() - 1, m = hexa.MonC()->Count() - 1;
        hexa.SetError(false);  // as at the start of a pass
        const TColor week = w < 5 ? LightYellow : WeeklyLight(hexa, hexa.WekC(), w, weekHigh, hexa.MonthOpen(-1));
        const TColor month = m < 6 ? LightYellow : MonthlyLight(hexa, hexa.MonC(), hexa.MonO(), m, monthHigh);
        EXPECT_EQ(hexa.SignalWekColor(), week) << i;
        EXPECT_EQ(hexa.SignalMonColor(), month) << i;
        checked += week != LightYellow || month != LightYellow;
    }
    EXPECT_GT(checked, 20);
}

TEST(Hexa, TheCrashOnlyOnTheLastBarAndOnlyWithoutABid)
{
    TToolkitTable forced;
    for (const TForcedRow& r : Quiet(0, last))
        forced.Add(r);
    forced.Add(Row(TToolkitRoutine::SignalDay, 0, last, LightYellow));
    TSignalEnv env(Hexa(), HexaDays(), {.Toolkit = &forced});
    auto& hexa = static_cast<THexaFunction&>(env.Func());
    TQuoteGroup* g = env.Env().Store().Group();
    struct Case {
        double Rate, Close, Bid;
        bool Crash;
    } cases[] = {{-14, 10000, 0, true}, {-13.9, 10000, 0, false}, {-12, 499, 0, true},
                 {-12, 500, 0, false},  {-14, 10000, 10, false}};
    for (const Case& c : cases) {
        g->SetRate(c.Rate);
        g->SetClosePrice(c.Close);
        g->SetBuyPrice(c.Bid);
        env.Reset();
        EXPECT_EQ(hexa.SellSignals()[5], c.Crash) << c.Rate << " " << c.Close << " " << c.Bid;
        // Only the last bar: the condition starts there.
        EXPECT_EQ(hexa.SellDays()[5], c.Crash ? last : -1);
    }
}

TEST(Hexa, CellsRunClockwiseFromTheTopInWholePixels)
{
    const QList<QPoint> corners[] = {
        {{100, 70}, {126, 85}},  {{126, 85}, {126, 115}}, {{126, 115}, {100, 130}},
        {{100, 130}, {74, 115}}, {{74, 115}, {74, 85}},   {{74, 85}, {100, 70}},
    };
    for (int k = 0; k < 6; ++k) {
        const QPolygon p = THexaFunction::CellPolygon(k, 100, 100);
        ASSERT_EQ(p.size(), 4);
        EXPECT_EQ(p[0], QPoint(100, 100));
        EXPECT_EQ(p[1], corners[k][0]) << k;
        EXPECT_EQ(p[2], corners[k][1]) << k;
        EXPECT_EQ(p[3], QPoint(100, 100));
    }
}

// A chart whose last candles stand High (near the top of the pane) or low, the
// last bar in a fall that fills cells.
std::vector<HarnessBar> Ending(bool High)
{
    return PathBars(TCalendar{}, High ? Path(1000, {{100, 900}, {50, 1400}, {10, 1380}})
                                      : Path(1000, {{100, 1300}, {50, 800}, {10, 790}}));
}

TEST(Hexa, SitsAboveTheBottomWhileTheCandlesAreHighElseBelowTheTop)
{
    for (bool high : {true, false}) {
        THouseChart chart(Ending(high));
        auto* hexa = chart.Add<THexaFunction>(u"육각형");
        ASSERT_NE(hexa, nullptr);
        chart.Update();
        const QImage image = chart.Render(high ? QStringLiteral("hexa_high") : QStringLiteral("hexa_low"));
        const ChartAxis* axis = chart.Chart().ChartGroup()->GetItem(0)->RightAxis();
        const int top = axis->IStartPos() + 3, bottom = axis->IEndPos() - 15;
        EXPECT_EQ(hexa->ShortCenter().y(), high ? bottom - 30 - 20 : top + 30 + 50) << high;
        EXPECT_EQ(hexa->ShortCenter().x(), chart.Chart().BottomAxis()->IEndPos() - 35);
        EXPECT_EQ(hexa->LongCenter().x(), hexa->ShortCenter().x() - 60);
        // Filled cells blue, the others white, at their centroids.
        for (int k = 0; k < 6; ++k) {
            const QPolygon cell = THexaFunction::CellPolygon(k, hexa->ShortCenter().x(), hexa->ShortCenter().y());
            const QPoint mid((cell[0] + cell[1] + cell[2]) / 3);
            EXPECT_EQ(image.pixelColor(mid), k < hexa->SignalCnt() ? QColor(0, 0, 255) : QColor(255, 255, 255))
                << high << " cell " << k;
        }
    }
}

// Pixels of the right half of After that differ from Before, outside Skip.
int HexaChanged(const QImage& Before, const QImage& After, const QRect& Skip)
{
    int n = 0;
    for (int y = 0; y < After.height(); ++y)
        for (int x = After.width() / 2; x < After.width(); ++x)
            n += !Skip.contains(x, y) && After.pixel(x, y) != Before.pixel(x, y);
    return n;
}

// The two hexagons with their labels above and the days text below.
QRect HexaBox(const THexaFunction& Hexa)
{
    return QRect(QPoint(Hexa.LongCenter().x() - 31, Hexa.ShortCenter().y() - 30 - 18),
                 QPoint(Hexa.ShortCenter().x() + 31, Hexa.ShortCenter().y() + 30 + 20));
}

TEST(Hexa, AtTheTopTheDiagramAndAStampKeepClearOfEachOtherWhicheverComesFirst)
{
    // Ten months down: the month light blue, the last candles low.
    const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Path(1300, {{200, 800}, {10, 790}}));
    THouseChart plainChart(bars);
    plainChart.Update();
    const QImage plain = plainChart.Render();
    THouseChart hexaChart(bars);
    auto* alone = hexaChart.Add<THexaFunction>(u"육각형");
    ASSERT_NE(alone, nullptr);
    hexaChart.Update();
    const QImage diagram = hexaChart.Render();
    THouseChart stampChart(bars);
    auto* lone = stampChart.Add<TStampFunction>(u"합격불합격");
    ASSERT_NE(lone, nullptr);
    stampChart.Update();
    ASSERT_EQ(lone->Color(), LightBlue);  // the fail stamp
    const int stamp = HexaChanged(plain, stampChart.Render(), QRect());
    ASSERT_GT(stamp, 300);
    for (bool stampFirst : {true, false}) {
        THouseChart chart(bars);
        THexaFunction* hexa = nullptr;
        if (!stampFirst)
            hexa = chart.Add<THexaFunction>(u"육각형");
        ASSERT_NE(chart.Add(u"합격불합격"), nullptr);
        if (stampFirst)
            hexa = chart.Add<THexaFunction>(u"육각형");
        ASSERT_NE(hexa, nullptr);
        chart.Update();
        const QImage both = chart.Render(stampFirst ? QStringLiteral("hexa_stamp") : QString());
        ASSERT_LT(hexa->ShortCenter().y(), both.height() / 2);  // at the top
        // The stamp whole outside the diagram's box, the diagram drawn in it.
        EXPECT_EQ(HexaChanged(plain, both, HexaBox(*hexa)), stamp) << stampFirst;
        EXPECT_EQ(CountColour(both, HexaBox(*hexa), TColor(0x00FF0000), 10),
                  CountColour(diagram, HexaBox(*alone), TColor(0x00FF0000), 10))
            << stampFirst;
    }
}

TEST(Hexa, NothingOnOtherPeriodKinds)
{
    TSignalEnv week(Hexa(), RuleBars(TBarKind::Week), ForKind(TBarKind::Week));
    EXPECT_TRUE(week.Snapshot().filter(QStringLiteral("short ")).isEmpty());
    EXPECT_EQ(static_cast<THexaFunction&>(week.Func()).SignalCnt(), 0);
}

TEST(Hexa, KeepsTheHarnessRules)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Day};
    rules.ExpectMarks = false;
    rules.ErrorWhileUnmarkable = false;
    rules.ErrorOnOtherKinds = false;
    rules.BarsFor = FirstRuleBars(150);
    EXPECT_EQ(CheckSignalRules(Hexa(), rules).toStdString(), "");
}

// ---- the history

struct HexaHistoryLevel {
    const char* Name;
    std::vector<TForcedRow> Forced;
    double Level;
};

class HexaHistoryLevels : public testing::TestWithParam<HexaHistoryLevel> {};

TEST_P(HexaHistoryLevels, TheHighestConditionThatHolds)
{
    TToolkitTable forced;
    for (const TForcedRow& r : Quiet(0, last))
        forced.Add(r);
    forced.Add(Row(TToolkitRoutine::IsMinPrice, 0, last, 0));
    for (const TForcedRow& r : GetParam().Forced)
        forced.Add(r);
    TSignalEnv env(History(), HexaDays(), {.Toolkit = &forced});
    const std::vector<TPlotRecord> plots = env.Plots();
    ASSERT_FALSE(plots.empty());
    EXPECT_EQ(plots.front().X, 20);  // from bar 20 on
    EXPECT_EQ(plots.back().X, last);
    EXPECT_EQ(plots.back().Y, GetParam().Level);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HexaHistoryLevels,
    testing::Values(
        HexaHistoryLevel{"None", {}, 0},
        HexaHistoryLevel{"Caution", {Row(TToolkitRoutine::SignalDay, last, last, LightYellow)}, 1},
        HexaHistoryLevel{"Blue", {Row(TToolkitRoutine::SignalDay, last, last, LightBlue)}, 2},
        HexaHistoryLevel{"BlueFalling5",
                  {Row(TToolkitRoutine::SignalDay, last, last, LightBlue), Row(TToolkitRoutine::MaUpDown, last, last, -1, 5),
                   Row(TToolkitRoutine::Ma, last, last, 1e9, 5)},
                  3},
        // The history does not ask for a light other than red nor for the 20-bar turn.
        HexaHistoryLevel{"Below20FallingEvenRed",
                  {Row(TToolkitRoutine::MaUpDown, last, last, -1, 20), Row(TToolkitRoutine::Ma, last, last, 1e9, 20),
                   Row(TToolkitRoutine::MaWaveEx, last, last, 2, 20)},
                  5},
        HexaHistoryLevel{"Crash", {Row(TToolkitRoutine::IsMinPrice, last, last, 1)}, 6}),
    [](const testing::TestParamInfo<HexaHistoryLevel>& Info) { return std::string(Info.param.Name); });

// Unforced, the 20-bar direction's window (the bar and the 20 before it)
// leaves bars 20 and 21 unplotted, the 20-bar turn it does not ask for aside.
TEST(HexaHistory, PlotsFromTheFirstBarTheTwentyBarDirectionFits)
{
    TSignalEnv env(History(), HexaDays());
    const std::vector<TPlotRecord> plots = env.Plots();
    ASSERT_FALSE(plots.empty());
    EXPECT_EQ(plots.front().X, 22);
    EXPECT_EQ(plots.back().X, last);
}

TEST(HexaHistory, KeepsTheHarnessRulesOnEveryPeriodKind)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Day, TBarKind::Week, TBarKind::Month, TBarKind::Minute, TBarKind::Tick};
    rules.ExpectMarks = false;
    rules.ErrorWhileUnmarkable = false;
    rules.BarsFor = FirstRuleBars(70);
    EXPECT_EQ(CheckSignalRules(History(), rules).toStdString(), "");
}

TEST(Hexa, ThePictureShowsBothHexagonsWithTheirTexts)
{
    THouseChart chart(Ending(false));
    ASSERT_NE(chart.Add(u"육각형"), nullptr);
    ASSERT_NE(chart.Add(u"육각형과거"), nullptr);
    chart.Update();
    chart.Render(QStringLiteral("hexa"));
}

}  // namespace
}  // namespace kivo
