// The moving average and the volume average: registration, the mark table,
// the plot names, the period box, the blink, the levels, and every setting
// through the tick-equals-full harness.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/tools/UKivoAnnotationTool.h"
#include "kivoct/series/UKivoColorLineTool.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/script/UKivoScriptBase.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/series/UKivoSignalSeries.h"
#include "kivoct/indicators/UKivoFuncMovAvg.h"
#include "kivoct/indicators/UKivoFuncVolMovAvg.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartShapeSeries.h"
#include "support_funcs.h"
#include "support_harness.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Checks the moving average and the volume average, whose classes are looked up by name in the
// registry and also fill the setup items. The settings run through the tick-equals-full harness.
// The finer rules are tested on a TFuncEnv holding a few hand-made bars: Candles builds the bars,
// the environment computes the first of them, and the test reads back marks, names, box or
// colours. Tests of live behaviour change the store first and then call Execute for a repeat or
// LastAdd for a new bar.
TFunctionClass MaClass()
{
    return TFunctionClassRegistry::Global().FindClass(u"TMovAvgFunction");
}

TFunctionClass VmaClass()
{
    return TFunctionClassRegistry::Global().FindClass(u"TVolMovAvgFunction");
}

// Builds the class directly, which lets the tests cast the environment's function to
// TMovAvgFunction.
TFuncFactory MaFactory()
{
    return [](QObject* Host) { return new TMovAvgFunction(Host); };
}

TEST(MovAvg, Registration)
{
    // Must stop the test when the class is not registered, since the next lines dereference it.
    ASSERT_NE(MaClass(), nullptr);
    TSetupChartItem item;
    MaClass()->RegClass(&item);
    MaClass()->RegSetup(&item);
    EXPECT_EQ(item.Section(), QStringLiteral("가격 지표"));
    EXPECT_EQ(item.Strategy(), QStringLiteral("MA"));
    EXPECT_EQ(item.BandType(), csCandle);
    // The trailing spaces belong to the titles and the comparison is exact, so changing the
    // padding fails here.
    const QStringList titles = {QStringLiteral("박스 표시없음"), QStringLiteral("박스1") + QString(8, u' '),
                                QStringLiteral("박스2") + QString(8, u' '), QStringLiteral("박스선") + QString(7, u' ')};
    EXPECT_EQ(item.ModeTitle(), titles);
    ASSERT_EQ(item.Plots()->Count(), 3);
    EXPECT_EQ(item.Plots()->Items(0)->Name(), QStringLiteral("MA1"));
    EXPECT_EQ(item.Plots()->Items(0)->LegendType(), TLegendType(ltTitle));
    EXPECT_EQ(item.Plots()->Items(2)->SeriesName(), QStringLiteral("SELLBUY"));
    EXPECT_EQ(item.Plots()->Items(2)->LegendType(), TLegendType());
    ASSERT_EQ(item.Bases()->Count(), 1);
    EXPECT_EQ(item.Bases()->Items(0)->Width(), 2);
    EXPECT_FALSE(item.Bases()->Items(0)->ValueVisible());
    // The order matters as well as the names: the defaults below are read by position, PERIOD at 0
    // and BX_WIDTH at 4.
    const char* vars[] = {"PERIOD", "TC", "GD", "UD", "BX_WIDTH", "UD_BLINK", "CV_BLINK", "TP_CHECK", "BC_CHECK"};
    ASSERT_EQ(item.Vars()->Count(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(item.Vars()->Items(i)->Name(), QString::fromLatin1(vars[i]));
    EXPECT_EQ(item.Vars()->Items(0)->AsInteger(), 5);
    EXPECT_EQ(item.Vars()->Items(4)->AsInteger(), 2);

    TSetupChartItem vma;
    VmaClass()->RegClass(&vma);
    VmaClass()->RegSetup(&vma);
    EXPECT_EQ(vma.Section(), QStringLiteral("거래량 지표"));
    EXPECT_EQ(vma.Strategy(), QStringLiteral("VMA"));
    EXPECT_EQ(vma.BandType(), csVolume);
    EXPECT_EQ(vma.ModeTitle(), QStringList({QStringLiteral("상하표시 없음"), QStringLiteral("상하표시") + QString(5, u' ')}));
    // The volume average starts with a period of 1, not 5; its plot name VMA_1 further down
    // follows from that.
    EXPECT_EQ(vma.Vars()->Items(0)->AsInteger(), 1);
}

// A moving average that also plots its levels at bar 0, so the harness
// compares them: the last calculation of the last bar leaves them.
class TLevelsMovAvg : public TMovAvgFunction {
public:
    using TMovAvgFunction::TMovAvgFunction;
    void Execute(int iIndex) override
    {
        TMovAvgFunction::Execute(iIndex);
        // Earlier bars of a full pass leave here, so the levels are plotted only when the computed
        // bar is the store's last.
        if (!C() || C()->Count() != iIndex + 1)
            return;
        SetError(false);
        const double levels[] = {TC1(), TC1Diff(), TC2(), TC2Diff(), GC(), GCDiff(), DMTC1(), DMTCDiff1(),
                                 double(TC1Color()), double(TC2Color()), double(DM1Color()), BoxGap()};
        // Every level gets a plot of its own, LV0 to LV11, with its single value at bar 0. Repeats
        // and later bars write to the same place, so what remains comes from the last calculation.
        for (size_t i = 0; i < std::size(levels); ++i)
            Plot(levels[i], QStringLiteral("LV%1").arg(i), 0);
        // A plot takes a number, so the texts enter the comparison as the length of their joined
        // form.
        Plot(LevelTexts().join(u'|').size(), QStringLiteral("LVT"), 0);
    }
};

TEST(MovAvg, TickEqualsFull)
{
    const TFuncFactory levels = [](QObject* Host) { return new TLevelsMovAvg(Host); };
    const struct {
        const char* Name;
        TFuncOptions Options;
    } cases[] = {
        {"plain 5", VarsOptions({})},
        {"marks both sides, UD, levels", VarsOptions({{"TP_CHECK", 1}, {"BC_CHECK", 1}, {"UD", true}, {"TC", true}, {"GD", true}})},
        {"buy TP only, sell BC only, box 1", VarsOptions({{"TP_CHECK", 2}, {"BC_CHECK", 3}}, 1)},
        {"box 2, period 20", VarsOptions({{"PERIOD", 20}, {"TP_CHECK", 1}}, 2)},
        {"box line, blink 3", VarsOptions({{"UD_BLINK", 3}, {"UD", true}, {"TP_CHECK", 1}}, 3)},
        {"blink 1", VarsOptions({{"UD_BLINK", 1}, {"PERIOD", 3}})},
        {"period 1", VarsOptions({{"PERIOD", 1}, {"TP_CHECK", 1}, {"BC_CHECK", 1}})},
    };
    // The first two settings over all bars, the others over the first 70 (each
    // tick is compared with a full recalculation: the cost grows with the square).
    const std::vector<HarnessBar> head(DailyBars().begin(), DailyBars().begin() + std::min<size_t>(70, DailyBars().size()));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Name);
        // The harness returns an empty text when both ways agree and a description of the
        // difference otherwise.
        EXPECT_EQ(CheckTickEqualsFull(levels, RegFiller(MaClass()), i < 2 ? DailyBars() : head, cases[i].Options)
                      .toStdString(),
                  "");
    }
    // Puts marks on both sides, a blink over several points, levels and the box together on minute
    // bars; the gap scripts below reuse the same options.
    TFuncOptions minute = VarsOptions({{"TP_CHECK", 1}, {"BC_CHECK", 1}, {"UD_BLINK", 3}, {"TC", true}}, 1, 5);
    EXPECT_EQ(CheckTickEqualsFull(levels, RegFiller(MaClass()), MinuteBars(), minute).toStdString(), "");
    for (const HarnessScript& script : GapScripts())
        EXPECT_EQ(CheckScriptEqualsFull(levels, RegFiller(MaClass()), script, minute).toStdString(), "") << script.Name;
}

TEST(MovAvg, VolumeAverageTickEqualsFull)
{
    // Here the class itself is handed to the harness, so no separate factory or filler is needed.
    EXPECT_EQ(CheckTickEqualsFull(VmaClass(), DailyBars(), VarsOptions({{"PERIOD", 5}})).toStdString(), "");
    EXPECT_EQ(CheckTickEqualsFull(VmaClass(), DailyBars(), VarsOptions({{"PERIOD", 3}, {"UD", true}})).toStdString(), "");
    EXPECT_EQ(CheckTickEqualsFull(VmaClass(), MinuteBars(), VarsOptions({{"UD", true}}, 0, 5)).toStdString(), "");
    for (const HarnessScript& script : GapScripts())
        EXPECT_EQ(CheckScriptEqualsFull(VmaClass(), script, VarsOptions({{"UD", true}})).toStdString(), "") << script.Name;
}

// Daily bars from (open, close) pairs; high and low around them.
std::vector<HarnessBar> Candles(const std::vector<std::pair<double, double>>& OC)
{
    std::vector<HarnessBar> bars;
    // Bars get consecutive calendar days, weekends included. The ninth is therefore dated
    // 20240110, and the blink test continues with 20240111.
    QDate d(2024, 1, 2);
    for (const auto& [o, c] : OC) {
        HarnessBar b;
        b.Date = d.toString(QStringLiteral("yyyyMMdd"));
        d = d.addDays(1);
        b.O = o;
        b.C = c;
        // High and low lie one beyond the body, so they never coincide with the open or the close.
        b.H = std::max(o, c) + 1;
        b.L = std::min(o, c) - 1;
        b.V = 100;
        bars.push_back(b);
    }
    return bars;
}

// The marks of the pane's signal series as "bar:side:name" texts.
QStringList Marks(TFuncEnv& Env)
{
    QStringList out;
    TPlotItem* signal = Env.PriceFunc()->PlotList()->GetSignal();
    // With no signal plot, or one on a series of another class, the result is an empty list, the
    // same as for a series without marks.
    auto* series = signal ? dynamic_cast<TSignalSeries*>(signal->ChartSeries()) : nullptr;
    if (!series)
        return out;
    for (int i = 0; i < series->Count(); ++i) {
        const TMarkList* list = series->ListAt(i);
        // A point may have no mark list at all, which the loop condition checks before asking for
        // its count.
        for (int j = 0; list && j < list->Count(); ++j) {
            const auto* m = dynamic_cast<const TSignalInfo*>(list->Item(j));
            // The bar comes from the point's x value, not from its position in the series. Side 1
            // is a sell and 2 a buy, and a mark that is no TSignalInfo gets an empty name.
            out << QStringLiteral("%1:%2:%3").arg(series->XValues().Value(i)).arg(list->Item(j)->SellBuy).arg(m ? m->SignalName : QString());
        }
    }
    return out;
}

TEST(MovAvg, MarkTable)
{
    // Period 2: a falling average above falling closes from bar 4, then a turn up.
    const auto bars = Candles({{10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 8}, {8, 6}, {6, 5}, {5, 9}, {9, 12}});
    // TP and BC take the same values: 0 is off, 1 marks both sides, 2 buys only, 3 sells only. The
    // averages from bar 3 are 10, 9, 7, 5.5, 7, 10.5. At bar 4 the average falls and the close of
    // 8 lies below it: a sell. Bars 5 and 6 qualify too but are blocked by the pending state. At
    // bar 7 the average turns up with the close of 9 above it: a buy.
    struct Row {
        const char* Name;
        int TP, BC;
        QStringList Expected;
    } rows[] = {
        {"TP both sides: one sell, then one buy", 1, 0, {"4:1:TP", "7:2:TP"}},
        {"TP 2: no sell mark, the pending state still blocks a second sell", 2, 0, {"7:2:TP"}},
        {"TP 3: sells only", 3, 0, {"4:1:TP"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // All bars are handed over at once, so these marks come from the initial calculation and
        // not from live ticks.
        TFuncEnv env(MaFactory(), RegFiller(MaClass()), VarsOptions({{"PERIOD", 2}, {"TP_CHECK", row.TP}, {"BC_CHECK", row.BC}}),
                     bars, int(bars.size()));
        EXPECT_EQ(Marks(env).join(u' ').toStdString(), row.Expected.join(u' ').toStdString());
    }
    // BC: a bearish body whose point a third below the open lies under the
    // average (bar 4 opens with a gap down), a bullish one above it (bar 7).
    const auto body = Candles({{10, 10}, {10, 10}, {10, 10}, {10, 10}, {9, 6}, {6, 5}, {4, 4}, {6, 8}, {8, 9}});
    // Bar 4 opens at 8 and closes at 5: a third down the body is 7, under the average of 7.5, so
    // it sells. In the set above, 9 to 6 gives 8, which equals the average and does not count. Bar
    // 7 is the same in both: 6 to 8 gives about 6.67, above the average of 6, so it buys.
    const auto deeper = Candles({{10, 10}, {10, 10}, {10, 10}, {10, 10}, {8, 5}, {6, 5}, {4, 4}, {6, 8}, {8, 9}});
    for (const auto& [bars, expected] : {std::pair{body, "7:2:BC"}, std::pair{deeper, "4:1:BC 7:2:BC"}}) {
        SCOPED_TRACE(expected);
        TFuncEnv env(MaFactory(), RegFiller(MaClass()), VarsOptions({{"PERIOD", 2}, {"BC_CHECK", 1}}), bars, int(bars.size()));
        EXPECT_EQ(Marks(env).join(u' ').toStdString(), expected);
    }
}

TEST(MovAvg, ARepeatThatNoLongerQualifiesRemovesItsMark)
{
    auto bars = Candles({{10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 8}});
    TFuncEnv env(MaFactory(), RegFiller(MaClass()), VarsOptions({{"PERIOD", 2}, {"TP_CHECK", 3}}), bars, int(bars.size()));
    auto* f = static_cast<TMovAvgFunction*>(env.Func());
    EXPECT_EQ(Marks(env).join(u' ').toStdString(), "4:1:TP");
    // State 1 goes with the sell just marked and is what would block another one.
    EXPECT_EQ(f->TPPending(), 1);
    // The live close climbs back above the average: the mark goes, the pending state with it.
    env.Store().UpdateOHLC(bars[4].Date, QString(), 10, 13, 9, 12, 100, 0, 0);
    // Repeats bar 4 on the changed close. The average is now 11 instead of 9 and the close of 12
    // lies above it, so the sell condition fails; the mark written by the first pass must be taken
    // out, not merely left unrepeated.
    f->Execute(4);
    EXPECT_EQ(Marks(env).join(u' ').toStdString(), "");
    EXPECT_EQ(f->TPPending(), 2);
}

TEST(MovAvg, PlotNamesFollowTheMode)
{
    TFuncEnv env(MaFactory(), RegFiller(MaClass()), VarsOptions({}), DailyBars(), 30);
    auto* f = static_cast<TMovAvgFunction*>(env.Func());
    EXPECT_EQ(f->PlotList()->GetItem(0)->ChartName(), QStringLiteral("MA_5"));
    EXPECT_EQ(f->PlotList()->GetItem(1)->ChartName(), QStringLiteral("MA_4"));
    EXPECT_EQ(f->PlotList()->GetItem(2)->ChartName(), QStringLiteral("5"));
    EXPECT_FALSE(f->PlotList()->GetItem(1)->ChartSeries()->Active());
    env.SetupItem()->SetMode(1);
    // The new mode reaches the names through Reset, which renames the plot and also the entry in
    // the setup item; both carry the box sign afterwards.
    f->Reset();
    EXPECT_EQ(f->PlotList()->GetItem(0)->ChartName(), QStringLiteral("□MA_5"));
    EXPECT_EQ(env.SetupItem()->Plots()->Items(0)->Name(), QStringLiteral("□MA_5"));
    EXPECT_EQ(f->PlotList()->GetItem(0)->SeriesClass(), TPlotSeriesClass::LineEx);
}

TEST(MovAvg, MoveBoxClamps)
{
    TFuncEnv env(MaFactory(), RegFiller(MaClass()), VarsOptions({}, 1), DailyBars(), 30);
    auto* f = static_cast<TMovAvgFunction*>(env.Func());
    // With period 5 the box covers six bars, from half a bar before the first to 0.55 after the
    // last, and Drop is one more than the first bar. Drop 24 means bars 23 to 28, hence 22.5 and
    // 28.55. With 30 bars the last is 29, and a drop that cannot be used falls back to bars 24 to
    // 29.
    const struct {
        int Drop;
        double X0, X1;
    } rows[] = {
        {3, 1.5, 7.55},    // bars 2 .. PERIOD + 2
        {2, 23.5, 29.55},  // too close to the first bar: the last PERIOD + 1 bars
        {1, 23.5, 29.55},
        {0, 23.5, 29.55},
        {25, 23.5, 29.55},  // the box would end at the last bar
        {24, 22.5, 28.55},
        {40, 23.5, 29.55},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Drop);
        // The same box is moved again for each row, so every call has to set both edges afresh,
        // whatever the previous row left.
        f->MoveBox(row.Drop);
        EXPECT_EQ(f->Box()->X0(), row.X0);
        EXPECT_EQ(f->Box()->X1(), row.X1);
        EXPECT_TRUE(f->Box()->Active());
    }
}

TEST(MovAvg, BoxColourAndPen)
{
    // Period 2: the box spans 3 closes: first, second, last.
    const struct {
        // The colour follows last against first: 255 for a rise, 0x00FF0000 for a fall, 0 when
        // equal. The pen turns dash-dotted when the last close lies on the other side of the
        // second: 10, 13, 12 rises overall but ends under 13.
        const char* Name;
        double First, Second, Last;
        TColor Colour;
        int Style;
    } rows[] = {
        {"rising", 10, 11, 12, 255, psSolid},
        {"rising, last under the second", 10, 13, 12, 0x00FF0000, psDashDot},
        {"falling", 12, 11, 10, 0x00FF0000, psSolid},
        {"falling, last above the second", 12, 9, 10, 255, psDashDot},
        {"equal", 10, 9, 10, 0, psSolid},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // The two leading bars only give the average some history; the three closes of the row
        // fill the box's span of period + 1 bars.
        auto bars = Candles({{10, 10}, {10, 10}, {10, row.First}, {10, row.Second}, {10, row.Last}});
        TFuncEnv env(MaFactory(), RegFiller(MaClass()), VarsOptions({{"PERIOD", 2}}, 3), bars, int(bars.size()));
        auto* f = static_cast<TMovAvgFunction*>(env.Func());
        EXPECT_EQ(f->Box()->Pen().Color, row.Colour);
        EXPECT_EQ(f->Box()->Pen().Style, row.Style);
        EXPECT_EQ(f->BoxGap(), row.Last - row.First);
        // In mode 3 the box is still computed, as its pen and gap show, but it stays hidden. A
        // base line at the first close of the span is shown in its place, with a text that begins
        // with the period in brackets.
        EXPECT_FALSE(f->Box()->Active());
        TBaseItem* base = f->BaseList()->Find(QStringLiteral("MA"));
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->Value(), row.First);
        ASSERT_NE(base->Base(), nullptr);
        EXPECT_TRUE(base->Base()->Active());
        EXPECT_TRUE(base->Base()->TextVisible);
        EXPECT_TRUE(base->Base()->Text.startsWith(QStringLiteral("[2] ")));
    }
}

TEST(MovAvg, BlinkRecoloursAndRestores)
{
    // Falling, then the live bar turns the average up.
    auto bars = Candles({{20, 20}, {20, 19}, {19, 18}, {18, 17}, {17, 16}, {16, 15}, {15, 14}, {14, 13}, {13, 20}});
    // Only eight of the nine bars are computed at the start; the ninth is kept back to arrive
    // live.
    TFuncEnv env(MaFactory(), RegFiller(MaClass()), VarsOptions({{"PERIOD", 2}, {"UD_BLINK", 3}, {"UD", true}}), bars, 8);
    auto* f = static_cast<TMovAvgFunction*>(env.Func());
    ChartSeries* line = f->PlotList()->GetItem(0)->ChartSeries();
    EXPECT_FALSE(f->CVChecked());
    // The new bar turns the average up: the last four points blink.
    env.Store().AddOHLC(bars[8].Date, QString(), bars[8].O, bars[8].H, bars[8].L, bars[8].C, 100, 0, 0);
    // The average had fallen from 14.5 to 13.5 and now rises to 16.5, which is the turn that
    // starts the blink.
    f->LastAdd(8);
    ASSERT_TRUE(f->CVChecked());
    // Taken before the next bar is added, so n still means the turning bar in the checks at the
    // end.
    const int n = line->Count() - 1;
    // A blink of 3 recolours the turning point and the three before it.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(line->ValueColor(n - k), TColor(0x000A0AFF));
    // The next bar restores them.
    env.Store().AddOHLC(QStringLiteral("20240111"), QString(), 20, 22, 19, 21, 100, 0, 0);
    // The average goes on up to 20.5, so there is no new turn and the blink ends. Each point must
    // get back the colour of its own direction: up for the turning bar, down for the one before
    // it.
    f->LastAdd(9);
    EXPECT_FALSE(f->CVChecked());
    EXPECT_EQ(line->ValueColor(n), f->UpColor());
    EXPECT_EQ(line->ValueColor(n - 1), f->DownColor());
}

TEST(MovAvg, VolumeAverageFirstBars)
{
    // First is the bar of the first plotted point. With UD on, the plot starts one bar later.
    const struct {
        bool UD;
        int First;
    } rows[] = {{false, 2}, {true, 3}};
    for (const auto& row : rows) {
        TFuncEnv env([](QObject* Host) { return new TVolMovAvgFunction(Host); }, RegFiller(VmaClass()),
                     VarsOptions({{"UD", row.UD}}), DailyBars(), 10);
        TPlotItem* plot = env.Func()->PlotList()->GetItem(0);
        EXPECT_EQ(plot->ChartName(), QStringLiteral("VMA_1"));
        ChartSeries* s = plot->ChartSeries();
        ASSERT_GT(s->Count(), 0);
        // Point 0 is not bar 0 here: the bars before First have no point, so the x value has to be
        // checked.
        EXPECT_EQ(s->XValues().Value(0), row.First);
        // With a period of 1 the average is the volume itself, so the last of ten bars must show
        // its own volume.
        EXPECT_EQ(s->YValues().Value(s->Count() - 1), DailyBars()[9].V);
    }
}

}  // namespace
}  // namespace kivo
