// Plot items and the plot list on a chart-layer chart: the kind table, the
// writes (gap filling, overwrites, out-of-order points), the display setting
// words, the value range a pane fits to, ClearDebug, the series order, and the
// legends laid out in a row with their texts and colours.

#include "support_IndicatorPane.h"

#include "kivoct/series/UKivoCandleExSeries.h"
#include "kivoct/series/UKivoLineSeries.h"
#include "kivoct/series/UKivoSellBuySeries.h"
#include "kivoct/series/UKivoSignalSeries.h"
#include "platform/chart/ChartFunction.h"
#include "platform/chart/ChartAreaSeries.h"
#include "platform/chart/ChartBarSeries.h"
#include "platform/chart/ChartFastLineSeries.h"
#include "platform/chart/ChartHighLowSeries.h"
#include "platform/chart/ChartPointSeries.h"
#include "platform/chart/ChartShapeSeries.h"
#include "platform/chart/ChartVolumeSeries.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <functional>
#include <limits>
#include <utility>

namespace kivo {
namespace {

using test::Indicator;
using test::IndicatorPane;
using UKivoCandleExSeries::TCandleExSeries;

// A plot list on a host series of a chart whose bar width (Tag) is 6.
struct PlotFixture {
    // Members are destroyed in reverse order, so the list and its plots go first, while the chart
    // and the series it holds still exist.
    TKivoChart chart;
    ChartAxis* axis;
    ChartFastLineSeries* host;
    TPlotList list;
    QObject owner;

    PlotFixture()
    {
        chart.resize(600, 300);
        // The Tag shows up again in the kind table: VOLUME and UPDOWN get a pen 6 wide, and CANDLE
        // gets a width of 5, one less.
        chart.SetTag(6);
        axis = chart.AddCustomAxis(false);
        host = new ChartFastLineSeries(&chart);
        host->SetParentChart(&chart);
        host->SetVertAxis(axis);
        host->SetOwnerItem(&owner);
        // The handler does nothing. It only has to be non-empty, so that the kind test can see
        // that a new plot's series received one as well.
        host->SetBeforeDrawValues([](ChartSeries*) {});
        // The host gets its chart, axis, owner and draw handler before the list sees it, because
        // plots added later are expected to carry those same settings.
        list.SetParentSeries(host);
    }
    // Adds with period 1. A name already in the list returns the existing plot and ignores the
    // kind, so a test that wants a second plot must pass another name.
    TPlotItem* Add(const QString& kind, const QString& name = QStringLiteral("P")) { return list.Add(name, kind, 1); }
    // Returns a copy of the points, so a result taken before another write does not change with
    // it. The plot must still have its series.
    std::vector<double> X(TPlotItem* p) const { return p->ChartSeries()->XValues().Values(); }
    std::vector<double> Y(TPlotItem* p) const { return p->ChartSeries()->YValues().Values(); }
};

// Runs each kind word through a fresh list, then checks the class of the series, the settings of
// that kind, and the settings that all kinds share.
TEST(ScriptPlot, KindWordsChooseTheirSeriesWithTheirSettings)
{
    struct Case {
        const char* kind;
        // The table's lambdas return the result of a dynamic_cast, and the conversion to bool
        // turns a null pointer into false.
        std::function<bool(ChartSeries*)> isClass;
        // Left empty for kinds with nothing special to check. It is tested before the call, since
        // calling an empty std::function throws.
        std::function<void(ChartSeries*)> check;
    };
    // Kind words are case-sensitive: "LINE" gives a TLineExSeries, while "line" falls through to
    // the plain line series, as does an unknown word such as "ANYTHING". The negated cast in those
    // two rows keeps a TLineExSeries from passing as the plain one.
    const Case cases[] = {
        {"LINE", [](ChartSeries* s) { return dynamic_cast<TLineExSeries*>(s); }, {}},
        {"LINEEX", [](ChartSeries* s) { return dynamic_cast<TLineExSeries*>(s); }, {}},
        {"FASTLINE", [](ChartSeries* s) { return dynamic_cast<ChartFastLineSeries*>(s); }, {}},
        {"line", [](ChartSeries* s) { return dynamic_cast<ChartLineSeries*>(s) && !dynamic_cast<TLineExSeries*>(s); }, {}},
        {"ANYTHING", [](ChartSeries* s) { return dynamic_cast<ChartLineSeries*>(s) && !dynamic_cast<TLineExSeries*>(s); }, {}},
        {"VOLUME", [](ChartSeries* s) { return dynamic_cast<ChartVolumeSeries*>(s); },
         [](ChartSeries* s) {
             EXPECT_EQ(s->Pen().Width, 6);
             EXPECT_TRUE(s->Pen().FlatEnds);
         }},
        {"CANDLE", [](ChartSeries* s) { return dynamic_cast<TCandleExSeries*>(s); },
         [](ChartSeries* s) {
             auto* c = static_cast<TCandleExSeries*>(s);
             EXPECT_EQ(c->UpCloseColor(), clRed);
             EXPECT_EQ(c->DownCloseColor(), clBlue);
             EXPECT_EQ(c->CandleWidth(), 5);
         }},
        {"AREA", [](ChartSeries* s) { return dynamic_cast<ChartAreaSeries*>(s); },
         [](ChartSeries* s) {
             auto* a = static_cast<ChartAreaSeries*>(s);
             EXPECT_FALSE(a->AreaLinesPen().Visible);
             EXPECT_FALSE(a->Pen().Visible);
             EXPECT_FALSE(a->Stairs());
         }},
        {"UDAREA", [](ChartSeries* s) { return dynamic_cast<ChartAreaSeries*>(s); },
         [](ChartSeries* s) {
             auto* a = static_cast<ChartAreaSeries*>(s);
             EXPECT_TRUE(a->Stairs());
             EXPECT_TRUE(a->UseOrigin());
             EXPECT_FALSE(a->Pen().Visible);
         }},
        {"BOX", [](ChartSeries* s) { return dynamic_cast<ChartShapeSeries*>(s); },
         [](ChartSeries* s) {
             auto* b = static_cast<ChartShapeSeries*>(s);
             EXPECT_EQ(b->Pen().Width, 2);
             EXPECT_EQ(b->Style(), ChartShapeStyle::Rectangle);
             EXPECT_TRUE(b->Transparent());
             EXPECT_EQ(b->XYStyle(), ChartShapeXYStyle::AxisValues);
             EXPECT_EQ(b->X0() + b->Y0() + b->X1() + b->Y1(), 0);
         }},
        {"UPDOWN", [](ChartSeries* s) { return dynamic_cast<ChartBarSeries*>(s); },
         [](ChartSeries* s) {
             auto* b = static_cast<ChartBarSeries*>(s);
             EXPECT_EQ(b->Pen().Width, 6);
             EXPECT_FALSE(b->Pen().Visible);
             EXPECT_FALSE(b->Marks().Visible);
             EXPECT_TRUE(b->UseOrigin());
             EXPECT_EQ(b->Origin(), 0);
         }},
        {"HIGHLOW", [](ChartSeries* s) { return dynamic_cast<ChartHighLowSeries*>(s); },
         [](ChartSeries* s) {
             auto* h = static_cast<ChartHighLowSeries*>(s);
             EXPECT_FALSE(h->Pen().Visible);
             EXPECT_FALSE(h->HighPen().Visible);
             EXPECT_FALSE(h->LowPen().Visible);
             EXPECT_EQ(h->HighBrush().Color, clRed);
             EXPECT_EQ(h->LowBrush().Color, clBlue);
             EXPECT_EQ(h->Transparency(), 70);
         }},
        {"SELLBUY", [](ChartSeries* s) { return dynamic_cast<TSellBuySeries*>(s); },
         [](ChartSeries* s) {
             EXPECT_TRUE(s->Marks().Visible);
             EXPECT_EQ(s->Marks().Style, ChartMarksStyle::PointLabel);
         }},
        {"SIGNAL", [](ChartSeries* s) { return dynamic_cast<TSignalSeries*>(s); },
         [](ChartSeries* s) { EXPECT_TRUE(s->Marks().Visible); }},
        {"POINT", [](ChartSeries* s) { return dynamic_cast<ChartPointSeries*>(s); },
         [](ChartSeries* s) {
             auto* p = static_cast<ChartPointSeries*>(s);
             EXPECT_EQ(p->PointerWidth(), 1);
             EXPECT_EQ(p->PointerHeight(), 1);
             EXPECT_FALSE(p->PointerPen().Visible);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new fixture per row is required: with a shared list, the second Add of the same name
        // would return the first row's plot and its old kind.
        PlotFixture f;
        TPlotItem* p = f.Add(c.kind, "그림");
        ChartSeries* s = p->ChartSeries();
        // Stops here on null, because everything below dereferences the series.
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(c.isClass(s));
        if (c.check) c.check(s);
        // Common settings.
        EXPECT_EQ(s->ParentChart(), &f.chart);
        // The QObject parent is the host series, not the chart, so a plot's series is freed
        // together with its host.
        EXPECT_EQ(s->parent(), f.host);
        EXPECT_EQ(s->Title(), "그림");
        EXPECT_EQ(s->GetVertAxis(), f.axis);
        EXPECT_EQ(s->GetHorizAxis(), f.chart.BottomAxis());
        EXPECT_EQ(s->OwnerItem(), &f.owner);
        EXPECT_TRUE(s->Active());
        EXPECT_TRUE(bool(s->BeforeDrawValues()));
        // Creating a plot writes no points for any kind. ClearDebug relies on this state to
        // recognise a plot that was not written.
        EXPECT_EQ(s->Count(), 0);
        ASSERT_NE(p->Legend(), nullptr);
        EXPECT_EQ(p->Legend()->ParentChart(), &f.chart);
        EXPECT_EQ(p->Legend()->PlotItem.data(), p);
        EXPECT_EQ(p->Legend()->Cursor(), crHandPoint);
        EXPECT_FALSE(p->Legend()->Shape().Visible());
    }
}

// Setting the same kind again must keep the series and its points. Another kind replaces the
// series with a new, empty one, so the plotted data is lost.
TEST(ScriptPlot, SeriesNameKeepsOrRecreatesTheSeries)
{
    PlotFixture f;
    TPlotItem* p = f.Add("LINE");
    p->Plot(0, 1.0);
    ChartSeries* s = p->ChartSeries();
    p->SetSeriesName("LINE");
    EXPECT_EQ(p->ChartSeries(), s);
    EXPECT_EQ(s->Count(), 1);
    // Watched, not compared by address: the new series may take the freed one's place in memory.
    QPointer<ChartSeries> old = s;
    p->SetSeriesName("AREA");
    EXPECT_NE(dynamic_cast<ChartAreaSeries*>(p->ChartSeries()), nullptr);
    EXPECT_EQ(p->ChartSeries()->Count(), 0);
    // QPointer turns null when its object is destroyed, so this proves the old series was deleted
    // and not merely detached.
    EXPECT_TRUE(old.isNull()) << "the old series left the chart";
    // Add with an existing name returns the plot with its old kind.
    EXPECT_EQ(f.list.Add("P", "CANDLE", 1), p);
    // The second Add asked for CANDLE, but the plot keeps the AREA set above.
    EXPECT_EQ(p->SeriesName(), "AREA");
    // Period only above 0; renaming renames the plot setup.
    p->SetPeriod(0);
    // The 0 is refused, so the period is still the 1 passed to Add.
    EXPECT_EQ(p->Period(), 1);
    TSetupChartItem item;
    // Links the plot to its setup entry. Without this link the rename below would have no entry to
    // carry over to.
    p->SetSetupPlot(item.AddPlot("P", "AREA", 1));
    p->SetChartName("Q");
    EXPECT_EQ(item.Plots()->Items(0)->Name(), "Q");
}

TEST(ScriptPlot, SingleValueWritesFillGapsAndOverwriteTheLastPoint)
{
    PlotFixture f;
    TPlotItem* line = f.Add("LINE");
    // The first write puts one point at bar 3. Bars 0 to 2 are not filled, since there is no
    // earlier point to continue from.
    line->Plot(3, 1.5);
    EXPECT_EQ(f.X(line), (std::vector<double>{3}));
    line->Plot(6, 2.0);
    // The last point was at 3, so writing bar 6 first adds 4 and 5. The filler points take the new
    // value 2.0, not the previous 1.5.
    EXPECT_EQ(f.X(line), (std::vector<double>{3, 4, 5, 6}));
    EXPECT_EQ(f.Y(line), (std::vector<double>{1.5, 2.0, 2.0, 2.0}));
    // An earlier bar overwrites the last point.
    line->Plot(5, 9.0);
    // Bar 5 lies before the last point at 6. No point is added and x stays 6, but the last value
    // becomes 9.0, while the point at bar 5 keeps its 2.0.
    EXPECT_EQ(f.X(line), (std::vector<double>{3, 4, 5, 6}));
    EXPECT_EQ(f.Y(line), (std::vector<double>{1.5, 2.0, 2.0, 9.0}));

    TPlotItem* area = f.Add("AREA", "A");
    area->Plot(0, 1.0);
    area->Plot(2, 3.0);
    // An area point sits half a bar to the right of its bar: 0 becomes 0.5 and 2 becomes 2.5, with
    // the skipped bar 1 filled at 1.5.
    EXPECT_EQ(f.X(area), (std::vector<double>{0.5, 1.5, 2.5}));
    area->Plot(2, 4.0);
    // The second write to bar 2 must be recognised as the point at 2.5. The filler at 1.5 keeps
    // the 3.0 it was given by the earlier write.
    EXPECT_EQ(f.Y(area), (std::vector<double>{1.0, 3.0, 4.0}));
}

TEST(ScriptPlot, PairWritesAppendOrOverwriteHighAndLow)
{
    PlotFixture f;
    TPlotItem* hl = f.Add("HIGHLOW");
    auto* s = static_cast<ChartHighLowSeries*>(hl->ChartSeries());
    hl->Plot(4, 10.0, 8.0);
    // The same bar again replaces both high and low of the existing point, so the count stays at
    // 1.
    hl->Plot(4, 11.0, 7.0);
    ASSERT_EQ(s->Count(), 1);
    EXPECT_EQ(s->HighValues().Value(0), 11.0);
    EXPECT_EQ(s->LowValues().Value(0), 7.0);
    hl->PlotEx(6, 12.0, 9.0, clGreen);  // no gap filling
    ASSERT_EQ(s->Count(), 2);
    // The new point follows directly at index 1 although bar 5 was skipped. Plot on a line would
    // have added a filler there.
    EXPECT_EQ(s->XValues().Value(1), 6.0);
    EXPECT_EQ(s->ValueColor(1), clGreen);
    // On the bar of the last point PlotEx overwrites the high, the low and the colour together.
    hl->PlotEx(6, 13.0, 9.5, clYellow);
    EXPECT_EQ(s->Count(), 2);
    EXPECT_EQ(s->HighValues().Value(1), 13.0);
    EXPECT_EQ(s->LowValues().Value(1), 9.5);
    EXPECT_EQ(s->ValueColor(1), clYellow);
    // Any other series takes the first value.
    TPlotItem* line = f.Add("LINE", "L");
    // The pair form works on a one-value series too: 5.0 is stored and 1.0 is dropped.
    line->Plot(2, 5.0, 1.0);
    EXPECT_EQ(f.Y(line), (std::vector<double>{5.0}));
}

TEST(ScriptPlot, PlotExAppendsOutOfOrderWithItsColour)
{
    PlotFixture f;
    TPlotItem* line = f.Add("LINE");
    line->PlotEx(5, 1.0, clRed);
    // Bar 3 differs from the last point's 5, so PlotEx appends it even though it lies earlier.
    // Plot would have overwritten the last point instead.
    line->PlotEx(3, 2.0, clBlue);
    EXPECT_EQ(f.X(line), (std::vector<double>{5, 3}));
    // The series must know that its x values are no longer ascending, as code that searches sorted
    // values would miss points here.
    EXPECT_FALSE(line->ChartSeries()->XSorted());
    EXPECT_EQ(line->ChartSeries()->ValueColor(1), clBlue);
    // Now the last point is at 3, so this is an overwrite: the value goes from 2.0 to 4.0 and the
    // colour from blue to green.
    line->PlotEx(3, 4.0, clGreen);
    EXPECT_EQ(f.Y(line), (std::vector<double>{1.0, 4.0}));
    EXPECT_EQ(line->ChartSeries()->ValueColor(1), clGreen);
    TPlotItem* area = f.Add("AREA", "A");
    area->PlotEx(1, 1.0, clRed);
    // The half-bar shift has to enter the comparison as well. Bar 1 is stored as 1.5, and
    // comparing the raw 1 with it would append a second point.
    area->PlotEx(1, 2.0, clRed);
    EXPECT_EQ(f.X(area), (std::vector<double>{1.5}));
    EXPECT_EQ(f.Y(area), (std::vector<double>{2.0}));
}

// Box writes to the shape's corners in the order x0, y0, x1, y1 and adds no points. On a series
// that is not a shape it does nothing.
TEST(ScriptPlot, BoxSetsCornersAndColour)
{
    PlotFixture f;
    TPlotItem* box = f.Add("BOX");
    box->Box(1, 2, 3, 4, clBlue);
    auto* s = static_cast<ChartShapeSeries*>(box->ChartSeries());
    EXPECT_EQ(s->X0(), 1);
    EXPECT_EQ(s->Y0(), 2);
    EXPECT_EQ(s->X1(), 3);
    EXPECT_EQ(s->Y1(), 4);
    EXPECT_EQ(s->SeriesColor(), clBlue);
    // clNone marks a shape without colour, and the later Box call must leave it so even though it
    // passes clRed.
    s->SetSeriesColor(clNone);
    box->Box(1, 2, 3, 4, clRed);
    EXPECT_EQ(s->SeriesColor(), clNone) << "a shape without colour keeps none";
    TPlotItem* line = f.Add("LINE", "L");
    line->Box(1, 2, 3, 4, clBlue);
    EXPECT_EQ(line->ChartSeries()->Count(), 0);
}

// Reading counts back from the newest point, and an index outside the points yields 0.0 instead of
// failing, also on an empty series.
TEST(ScriptPlot, IndexedAccessorReadsBackFromTheLastPoint)
{
    PlotFixture f;
    TPlotItem* line = f.Add("LINE");
    EXPECT_EQ(line->Value(0), 0.0);
    line->Plot(0, 1.0);
    line->Plot(1, 2.0);
    line->Plot(2, 3.0);
    // With the values 1, 2, 3, index 0 is the newest, 3.0, and index 2 the oldest, 1.0. Index 3
    // and index -1 lie outside and give 0.0.
    EXPECT_EQ((*line)[0], 3.0);
    EXPECT_EQ((*line)[2], 1.0);
    EXPECT_EQ((*line)[3], 0.0);
    EXPECT_EQ((*line)[-1], 0.0);
    // SetValue counts from the front, unlike the reading side: writing index 0 changes the oldest
    // point, which is read back as index 2.
    line->SetValue(0, 7.0);
    EXPECT_EQ((*line)[2], 7.0);
    // Index 5 is past the three points. The write is dropped and no point is added.
    line->SetValue(5, 8.0);
    EXPECT_EQ(line->ChartSeries()->Count(), 3);
}

// Each row applies one setting word to a fresh plot and looks at the result. Words that a kind
// does not support are ignored without an error.
TEST(ScriptPlot, SetPropWordsOverKinds)
{
    struct Case {
        const char* kind;
        const char* word;
        TSetupValue value;
        std::function<void(ChartSeries*, TPlotItem*)> check;
    };
    // The unchecked casts hold because each row's kind decides the class of the series that
    // reaches them.
    auto candle = [](ChartSeries* s) { return static_cast<TCandleExSeries*>(s); };
    auto lineEx = [](ChartSeries* s) { return static_cast<TLineExSeries*>(s); };
    auto signal = [](ChartSeries* s) { return static_cast<TSignalSeries*>(s); };
    // Unlike kind words, setting words ignore case. A width of 2.5 comes out as 2. On a POINT plot
    // the width goes to the pointer's size and leaves the pen at 1. Rows for ignored input compare
    // with the starting value: HIGHLOW stays at 70, a line given COLOR_UP or the unknown COLOUR
    // stays red, and a period of -2 leaves 1.
    const Case cases[] = {
        {"LINE", "COLOR", int(clBlue), [](ChartSeries* s, TPlotItem*) { EXPECT_EQ(s->SeriesColor(), clBlue); }},
        {"LINE", "linewidth", 3, [](ChartSeries* s, TPlotItem*) { EXPECT_EQ(s->Pen().Width, 3); }},
        {"LINE", "LineWidth", 2.5, [](ChartSeries* s, TPlotItem*) { EXPECT_EQ(s->Pen().Width, 2); }},
        {"POINT", "LINEWIDTH", 4,
         [](ChartSeries* s, TPlotItem*) {
             EXPECT_EQ(static_cast<ChartPointSeries*>(s)->PointerWidth(), 4);
             EXPECT_EQ(static_cast<ChartPointSeries*>(s)->PointerHeight(), 4);
             EXPECT_EQ(s->Pen().Width, 1);
         }},
        {"LINE", "LINESTYLE", 2, [](ChartSeries* s, TPlotItem*) { EXPECT_EQ(s->Pen().Style, psDash); }},
        {"LINE", "LINESTYLE", 1, [](ChartSeries* s, TPlotItem*) { EXPECT_EQ(s->Pen().Style, psDot); }},
        {"LINE", "TRANSPARENT", 40, [](ChartSeries* s, TPlotItem*) { EXPECT_EQ(s->Transparency(), 40); }},
        {"AREA", "TRANSPARENT", 30, [](ChartSeries* s, TPlotItem*) { EXPECT_EQ(s->Transparency(), 30); }},
        {"UPDOWN", "TRANSPARENT", 20, [](ChartSeries* s, TPlotItem*) { EXPECT_EQ(s->Transparency(), 20); }},
        {"HIGHLOW", "TRANSPARENT", 20, [](ChartSeries* s, TPlotItem*) { EXPECT_EQ(s->Transparency(), 70); }},
        {"CANDLE", "COLOR_UP", int(clGreen),
         [=](ChartSeries* s, TPlotItem*) { EXPECT_EQ(candle(s)->UpCloseColor(), clGreen); }},
        {"CANDLE", "COLOR_DOWN", int(clYellow),
         [=](ChartSeries* s, TPlotItem*) { EXPECT_EQ(candle(s)->DownCloseColor(), clYellow); }},
        {"SIGNAL", "COLOR_UP", int(clGreen),
         [=](ChartSeries* s, TPlotItem*) { EXPECT_EQ(signal(s)->BuyColor(), clGreen); }},
        {"SIGNAL", "COLOR_DOWN", int(clYellow),
         [=](ChartSeries* s, TPlotItem*) { EXPECT_EQ(signal(s)->SellColor(), clYellow); }},
        {"LINE", "COLOR_UP", int(clGreen), [](ChartSeries* s, TPlotItem*) { EXPECT_EQ(s->SeriesColor(), clRed); }},
        {"CANDLE", "EFFECT_COLOR_UP", int(clAqua),
         [=](ChartSeries* s, TPlotItem*) { EXPECT_EQ(candle(s)->EffectUpColor(), clAqua); }},
        {"CANDLE", "EFFECT_COLOR_DOWN", int(clGray),
         [=](ChartSeries* s, TPlotItem*) { EXPECT_EQ(candle(s)->EffectDownColor(), clGray); }},
        {"CANDLE", "EFFECT_TIME", 5, [=](ChartSeries* s, TPlotItem*) { EXPECT_EQ(candle(s)->EffectTime(), 5); }},
        {"CANDLE", "EFFECT_KEEP", 7, [=](ChartSeries* s, TPlotItem*) { EXPECT_EQ(candle(s)->EffectKeep(), 7); }},
        {"LINE", "BLINK", true, [=](ChartSeries* s, TPlotItem*) { EXPECT_TRUE(lineEx(s)->Blink()); }},
        {"LINE", "COLOR_TARGET", int(clBlue),
         [=](ChartSeries* s, TPlotItem*) { EXPECT_EQ(lineEx(s)->TargetColor(), clBlue); }},
        {"LINE", "COLOR_INVERT", int(clLime),
         [=](ChartSeries* s, TPlotItem*) { EXPECT_EQ(lineEx(s)->InvertColor(), clLime); }},
        {"SIGNAL", "LABEL_VISIBLE", false, [](ChartSeries* s, TPlotItem*) { EXPECT_FALSE(s->Marks().Visible); }},
        {"LINE", "PERIOD", 5, [](ChartSeries*, TPlotItem* p) { EXPECT_EQ(p->Period(), 5); }},
        {"LINE", "PERIOD", -2, [](ChartSeries*, TPlotItem* p) { EXPECT_EQ(p->Period(), 1); }},
        {"LINE", "COLOUR", int(clBlue), [](ChartSeries* s, TPlotItem*) { EXPECT_EQ(s->SeriesColor(), clRed); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.word);
        PlotFixture f;
        TPlotItem* p = f.Add(c.kind);
        p->SetProp(c.word, c.value);
        c.check(p->ChartSeries(), p);
    }
}

// A plot list whose host (parent) series holds a placeholder point per bar.
struct RangeFixture : PlotFixture {
    // The host's point count stands for the number of bars, which FindYMinMax needs to align plots
    // with fewer points. The zeros themselves do not enter the result: the first test below finds
    // a minimum of 10.
    explicit RangeFixture(int bars)
    {
        for (int i = 0; i < bars; ++i) host->AddXY(i, 0);
    }
};

struct Range {
    // Positions start at -1 for "nothing found".
    int MinPos = -1, MaxPos = -1;
    // The limits start reversed, the minimum huge and the maximum hugely negative, so the first
    // value read replaces both.
    double MinValue = 1e14, MaxValue = -1e14;
};

TEST(ScriptPlot, FindYMinMaxReadsTheBarsOfTheRangeAndReportsTheirPositions)
{
    RangeFixture f(20);
    TPlotItem* p = f.Add("LINE");
    // The points hold their own index, except for two lures just outside the range, -5 at 9 and 70
    // at 13, and a peak of 50 at 12. Reading one bar too many on either side would show up at
    // once.
    for (int i = 0; i < 20; ++i) p->Plot(i, i == 9 ? -5.0 : i == 12 ? 50.0 : i == 13 ? 70.0 : double(i));
    Range r;
    // Both ends of the range are inclusive, and the results go into the variables passed in. Calls
    // therefore accumulate, and each new search needs a fresh Range.
    f.list.FindYMinMax(10, 12, r.MinPos, r.MaxPos, r.MinValue, r.MaxValue);
    // Positions 10..12 read points 10, 11, 12: neither 9 nor 13.
    EXPECT_EQ(r.MinValue, 10.0);
    EXPECT_EQ(r.MinPos, 10);
    EXPECT_EQ(r.MaxValue, 50.0);
    EXPECT_EQ(r.MaxPos, 12);
    // The extremes only widen.
    Range wide{1, 2, -100, 100};
    // The points in range span 10 to 50, inside the -100 to 100 already held, so neither the
    // values nor their positions may change.
    f.list.FindYMinMax(10, 12, wide.MinPos, wide.MaxPos, wide.MinValue, wide.MaxValue);
    EXPECT_EQ(wide.MinPos, 1);
    EXPECT_EQ(wide.MaxValue, 100);
}

TEST(ScriptPlot, FindYMinMaxAlignsShortPlotsRightAndSkipsWhatItMust)
{
    RangeFixture f(20);
    TPlotItem* shortPlot = f.Add("LINE", "짧은");
    // Written straight to the series, so that ten points stand for the last ten of twenty bars.
    for (int i = 0; i < 10; ++i) shortPlot->ChartSeries()->AddXY(10 + i, 100 + i);  // points 0..9 = bars 10..19
    Range r;
    f.list.FindYMinMax(15, 16, r.MinPos, r.MaxPos, r.MinValue, r.MaxValue);
    // i = p - (P - N): positions 15, 16 read points 5 and 6 (bars 15 and 16).
    EXPECT_EQ(r.MinValue, 105.0);
    EXPECT_EQ(r.MaxValue, 106.0);
    // The position is reported as the bar, 16, not as the point index 6 that was read for it.
    EXPECT_EQ(r.MaxPos, 16);

    TPlotItem* inactive = f.Add("LINE", "꺼짐");
    for (int i = 0; i < 20; ++i) inactive->Plot(i, 1000.0);
    // Its values of 1000 lie in the range, but a series switched off must not stretch the scale.
    inactive->ChartSeries()->SetActive(false);
    TPlotItem* sellBuy = f.Add("SELLBUY", "표시");
    // The mark sits at bar 15 with a value of 5000, inside the range, so only the skipping of this
    // series kind keeps it out.
    static_cast<TSellBuySeries*>(sellBuy->ChartSeries())->AddSellBuy(15, 5000, 1, "표시", 0, "");
    Range s;
    f.list.FindYMinMax(15, 16, s.MinPos, s.MaxPos, s.MinValue, s.MaxValue);
    // Only the short plot counts: bar 16 is point 6, which holds 106. Either of the two skipped
    // plots would have raised this to 1000 or 5000.
    EXPECT_EQ(s.MaxValue, 106.0);

    // A candle hands over the whole range.
    TPlotItem* candle = f.Add("CANDLE", "봉");
    auto* c = static_cast<TCandleExSeries*>(candle->ChartSeries());
    // Only bar 16 has the high of 300. Finding it shows that the candle's highs are read at the
    // right bar, not just its closes of 15.
    for (int i = 0; i < 20; ++i) c->AddOHLC(i, 10, i == 16 ? 300 : 20, 5, 15);
    Range k;
    f.list.FindYMinMax(15, 16, k.MinPos, k.MaxPos, k.MinValue, k.MaxValue);
    EXPECT_EQ(k.MaxValue, 300.0);
}

TEST(ScriptPlot, FindYMinMaxOfAPlotOnItsOwnTimeAxisTakesAllItsPoints)
{
    // The host has five bars while the range asked for is 15 to 16. Read by the usual alignment,
    // these positions would lie beyond the plot's points.
    RangeFixture f(5);
    TPlotItem* p = f.Add("LINE");
    for (int i = 0; i < 5; ++i) p->ChartSeries()->AddXY(i, 10 * i);
    // A horizontal axis of its own separates the plot from the pane's bars, so the positions
    // passed in mean nothing for it.
    p->ChartSeries()->SetHorizAxis(f.chart.AddCustomAxis(true));
    Range r;
    f.list.FindYMinMax(15, 16, r.MinPos, r.MaxPos, r.MinValue, r.MaxValue);
    // Positions 0..4 whatever the view: its points 0..4.
    EXPECT_EQ(r.MinValue, 0.0);
    EXPECT_EQ(r.MinPos, 0);
    EXPECT_EQ(r.MaxValue, 40.0);
    EXPECT_EQ(r.MaxPos, 4);
}

// A and C get a point and B stays empty. ClearDebug must then drop B from the list, from the setup
// item and from the chart.
TEST(ScriptPlot, ClearDebugRemovesEmptyPlotsWithTheirSetup)
{
    PlotFixture f;
    TSetupChartItem item;
    // The list gets the item and each plot gets its own entry below. Removal has to work on both
    // sides, or a removed plot would stay behind in the setup.
    f.list.SetSetupItem(&item);
    for (const char* name : {"A", "B", "C"}) {
        TPlotItem* p = f.Add("LINE", name);
        p->SetSetupPlot(item.AddPlot(name, "LINE", 1));
    }
    f.list.Find("A")->Plot(0, 1);
    f.list.Find("C")->Plot(0, 1);
    // Taken before the removal, because B cannot be found afterwards.
    QPointer<ChartSeries> gone = f.list.Find("B")->ChartSeries();
    f.list.ClearDebug();
    // The next checks read items 0 and 1, so the test stops if the count is wrong.
    ASSERT_EQ(f.list.Count(), 2);
    EXPECT_EQ(f.list.GetItem(0)->ChartName(), "A");
    EXPECT_EQ(f.list.GetItem(1)->ChartName(), "C");
    EXPECT_EQ(item.Plots()->Count(), 2);
    EXPECT_EQ(item.Plots()->Find(u"B"), nullptr);
    EXPECT_TRUE(gone.isNull());
    // ClearData empties every series, Clear frees every plot.
    f.list.ClearData();
    EXPECT_EQ(f.list.Find("A")->ChartSeries()->Count(), 0);
    f.list.Clear();
    EXPECT_EQ(f.list.Count(), 0);
    // An index outside the list gives null, so callers can probe without checking the count first.
    EXPECT_EQ(f.list.GetItem(0), nullptr);
}

// Functions find their plots by the same name texts on every bar, and the
// list remembers what it found: every change of the list or of a name must
// still show, whichever text object asks.
TEST(ScriptPlot, FindFollowsRenamesAdditionsAndRemovals)
{
    PlotFixture f;
    // The names live in separately created strings, one literal and two built at run time. A
    // lookup may recognise a known text object quickly, but it must also accept equal characters
    // stored elsewhere.
    const QString a = QStringLiteral("A"), b = QString::fromLatin1("B"), c = QString::fromLatin1("C");
    TPlotItem* pa = f.Add("LINE", a);
    TPlotItem* pb = f.Add("LINE", b);
    // The second round repeats the same questions, so it also covers answers the list kept from
    // the first, including the "not found" for C.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(f.list.Find(a), pa);
        EXPECT_EQ(f.list.Find(b), pb);
        EXPECT_EQ(f.list.Find(QString(u'B')), pb);  // another text of the same name
        EXPECT_EQ(f.list.Find(c), nullptr);
    }
    // Asked in another order than before: each name still finds its plot.
    const std::pair<QString, TPlotItem*> reordered[] = {{b, pb}, {b, pb}, {a, pa}, {a, pa}, {b, pb}};
    for (const auto& [name, plot] : reordered)
        EXPECT_EQ(f.list.Find(name), plot);
    // After the rename the old name must fail and C, which was asked for and missing before, must
    // be found. A remembered answer of either sort would now be wrong.
    pa->SetChartName(c);
    EXPECT_EQ(f.list.Find(a), nullptr);
    EXPECT_EQ(f.list.Find(c), pa);
    // Index 1 is B. Its remembered pointer would now lead to a deleted plot.
    f.list.Delete(1);
    EXPECT_EQ(f.list.Find(b), nullptr);
    TPlotItem* pb2 = f.Add("LINE", b);
    EXPECT_EQ(f.list.Find(b), pb2);
    auto* replacement = new TPlotItem(&f.list);
    // The name is set before the plot enters the list, so SetItem has to notice a new plot under a
    // name already looked up.
    replacement->SetChartName(b);
    f.list.SetItem(1, replacement);
    EXPECT_EQ(f.list.Find(b), replacement);
    // Two plots of one name: the first one, before and after the second came.
    TPlotItem* second = f.Add("LINE", QStringLiteral("D"));
    // Renaming is how two plots get the same name here, since Add with an existing name would
    // return the first plot.
    second->SetChartName(c);
    EXPECT_EQ(f.list.Find(c), pa);
    // Many texts asked once each: the list keeps answering right.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(f.list.Find(QString::number(i)), nullptr);
    EXPECT_EQ(f.list.Find(c), pa);
    f.list.Clear();
    // Clear has to drop remembered results along with the plots, otherwise this would return a
    // freed one.
    EXPECT_EQ(f.list.Find(c), nullptr);
}

// A pass writes its plots in the same order on every bar and finds each as the
// one after the plot written last. Other texts of the same names asked before
// the pass (the setup's, when its settings were applied) stay out of that order.
TEST(ScriptPlot, APassFindsEachPlotAfterTheLastOneWrittenWhateverTextsCameBefore)
{
    PlotFixture f;
    const QString setupK = QString::fromLatin1("K"), setupD = QString::fromLatin1("D");
    TPlotItem* k = f.Add("LINE", setupK);
    TPlotItem* d = f.Add("LINE", setupD);
    // Asked as D, then K, the reverse of the order in which the pass writes them. An order learned
    // from these calls would mislead FindNext.
    EXPECT_EQ(f.list.Find(setupD), d);
    EXPECT_EQ(f.list.Find(setupK), k);
    // Separates the setup's lookups from the pass that follows.
    f.list.ClearData();
    // Same characters as the setup's names, but other string objects.
    const QString passK = QStringLiteral("K"), passD = QStringLiteral("D");
    // The first bar looks them up.
    EXPECT_EQ(f.list.Find(passK), k);
    EXPECT_EQ(f.list.Find(passD), d);
    // FindNext starts from the plot found last, so the order of calls matters. At the start of
    // each bar the last one was D, and the search has to wrap round to K.
    for (int bar = 1; bar < 4; ++bar) {
        EXPECT_EQ(f.list.FindNext(passK), k) << "bar " << bar;
        EXPECT_EQ(f.list.FindNext(passD), d) << "bar " << bar;
    }
    // The setup's texts still find their plots.
    EXPECT_EQ(f.list.Find(setupK), k);
    EXPECT_EQ(f.list.Find(setupD), d);
}

// The price function's signal series carries the marks of every function of
// the pane: emptying its plots takes only its own marks.
TEST(ScriptPlot, ClearDataTakesOnlyTheOwnersMarksFromTheSignalSeries)
{
    PlotFixture f;
    ChartFunction price, other;
    auto* marks = dynamic_cast<TSignalSeries*>(f.list.GetSignal()->ChartSeries());
    ASSERT_NE(marks, nullptr);
    // Both functions put a mark on bar 3, so clearing one of them must not take the other's mark
    // on that bar.
    marks->Signal(&price, 3, 2, 97, QStringLiteral("가격"), 0, QString());
    marks->Signal(&other, 3, 1, 103, QStringLiteral("신호"), 0, QStringLiteral("매도"));
    marks->Signal(&other, 7, 2, 95, QStringLiteral("신호"), 0, QStringLiteral("매수"));
    marks->AddValue(5, 2, 0, 0, QStringLiteral("매수"), clRed);  // a trade's plain point of the list's own function
    // The argument names the owner whose marks are to go. The plain point carries no owner and is
    // removed with this first call.
    f.list.ClearData(&price);
    EXPECT_EQ(marks->Count(), 2) << "the plain point and the emptied bar are gone";
    // Lists each remaining mark as its bar and name. The signal list is tested for null before
    // use, so points without one add nothing.
    const auto left = [&] {
        std::vector<std::pair<int, QString>> out;
        for (int i = 0; i < marks->Count(); ++i)
            for (int j = 0; marks->SignalList(i) && j < marks->SignalList(i)->Count(); ++j)
                out.emplace_back(int(marks->XValues().Value(i)), marks->SignalList(i)->Items(j)->SignalName);
        return out;
    };
    // From bar 3 only the other function's mark is left, and its mark at bar 7 is untouched.
    EXPECT_EQ(left(), (std::vector<std::pair<int, QString>>{{3, QStringLiteral("신호")}, {7, QStringLiteral("신호")}}));
    f.list.ClearData(&other);
    EXPECT_TRUE(left().empty());
}

TEST(ScriptPlot, ReservedRoomReachesPlotsAddedLaterAndOutlivesClearData)
{
    PlotFixture f;
    TPlotItem* before = f.Add("LINE", QStringLiteral("A"));
    // Reserved between the two Adds, so one plot exists already and the other has to pick up the
    // room when it is created.
    f.list.Reserve(1000);
    TPlotItem* after = f.Add("LINE", QStringLiteral("B"));
    for (TPlotItem* p : {before, after}) {
        // Writes through both the plain and the coloured path, so ClearData has real points to
        // remove.
        p->PlotNext(0, 1.0);
        p->PlotEx(1, 2.0, clBlue);
        f.list.ClearData();
        EXPECT_EQ(p->ChartSeries()->Count(), 0);
        // The points must go while the memory stays. Replacing the vectors with empty ones would
        // pass the count check but allocate again on the next pass.
        EXPECT_GE(p->ChartSeries()->XValues().Values().capacity(), 1000u);
        EXPECT_GE(p->ChartSeries()->YValues().Values().capacity(), 1000u);
    }
}

TEST(ScriptPlot, SeriesOrderPutsTheFirstSignalLastAndTheDoubleChartFirst)
{
    PlotFixture f;
    // Created before A and B, yet it has to end up behind them in the chart.
    TPlotItem* signal = f.list.GetSignal();
    ASSERT_NE(dynamic_cast<TSignalSeries*>(signal->ChartSeries()), nullptr);
    EXPECT_EQ(signal->Legend(), nullptr) << "the signal plot belongs to no list";
    TPlotItem* a = f.Add("LINE", "A");
    TPlotItem* b = f.Add("LINE", "B");
    // Four series: the host at 0, A at 1, B at 2 and the signal series at 3. Later series are
    // drawn over earlier ones only if this order holds.
    ASSERT_EQ(f.chart.SeriesCount(), 4);
    EXPECT_EQ(f.chart.Series(3), signal->ChartSeries());
    EXPECT_EQ(f.chart.Series(1), a->ChartSeries());
    EXPECT_EQ(f.chart.Series(2), b->ChartSeries());
    // The double chart's candles go to the front; series before the first
    // signal series rotate behind it.
    PlotFixture g;
    TPlotItem* x = g.Add("LINE", "X");
    TPlotItem* dbl = g.Add("CANDLE", "더블차트");
    // Added last but placed first: host, X, candles becomes candles, host, X, with the order of
    // the other two kept.
    EXPECT_EQ(g.chart.Series(0), dbl->ChartSeries());
    EXPECT_EQ(g.chart.Series(1), g.host);
    EXPECT_EQ(g.chart.Series(2), x->ChartSeries());
}

TEST(ScriptPlot, ParentSeriesSetupItemAndClickEventsReachEveryPlot)
{
    PlotFixture f;
    TPlotItem* a = f.Add("LINE", "A");
    int clicks = 0;
    // Set when only A exists, so it has to reach a plot already in the list. B, added later,
    // covers the other direction.
    f.list.SetOnClick([&](TLegendTool*, ChartButton, ChartShift, int, int) { ++clicks; });
    ASSERT_TRUE(bool(a->Legend()->OnClick));
    // Calls the handler directly in place of a real mouse click. The position and shift values do
    // not matter to the counter.
    a->Legend()->OnClick(a->Legend(), ChartButton::Left, 0, 0, 0);
    EXPECT_EQ(clicks, 1);
    TPlotItem* b = f.Add("LINE", "B");
    EXPECT_TRUE(bool(b->Legend()->OnClick)) << "a new plot takes the list's events";
    ChartAxis* other = f.chart.AddCustomAxis(false);
    f.host->SetVertAxis(other);
    // Makes sure the signal plot exists before the axis changes. It is not among the list's items,
    // so ChangeVertAxis has to update it separately.
    f.list.GetSignal();
    f.list.ChangeVertAxis();
    EXPECT_EQ(a->ChartSeries()->GetVertAxis(), other);
    EXPECT_EQ(f.list.GetSignal()->ChartSeries()->GetVertAxis(), other);
    TSetupChartItem item;
    f.list.SetSetupItem(&item);
    EXPECT_EQ(b->SetupItem(), &item);
    // Deleting and replacing plots.
    f.list.Delete(5);
    f.list.Delete(0);
    EXPECT_EQ(f.list.GetItem(0), b);
    auto* c = new TPlotItem(&f.list);
    f.list.SetItem(0, c);
    EXPECT_EQ(f.list.GetItem(0), c);
}

TEST(ScriptPlot, PlotsFreedWhenTheChartIsGoneTouchNothing)
{
    // On the heap so that it can be destroyed before the list, the opposite of the order in
    // PlotFixture.
    auto chart = std::make_unique<TKivoChart>();
    auto* host = new ChartFastLineSeries(chart.get());
    host->SetParentChart(chart.get());
    TPlotList list;
    list.SetParentSeries(host);
    list.Add("A", "LINE", 1);
    list.GetSignal();
    // Takes the host with it, and with the host the series of the plots. The list outlives them
    // all and must not keep dangling pointers.
    chart.reset();
    EXPECT_EQ(list.GetItem(0)->ChartSeries(), nullptr);
    EXPECT_EQ(list.GetItem(0)->Legend(), nullptr);
    // Writing and clearing without a series must do nothing. The list's own destruction at the end
    // of the test is the last such case.
    list.GetItem(0)->Plot(1, 1.0);
    list.ClearData();
}

// ---- legends

class DefaultLocale {
public:
    // Replaces the default locale of the whole process, so the object must live as long as the
    // formatted text is being produced.
    explicit DefaultLocale(const QLocale& l) { QLocale::setDefault(l); }
    ~DefaultLocale() { QLocale::setDefault(saved_); }

private:
    // Default-constructed before the constructor's body runs, so it holds the locale that was the
    // default until then. Setting it in the body after setDefault would save the wrong one.
    QLocale saved_;
};

struct LegendPane : IndicatorPane {
    Indicator ind;
    // The x position at which the row of legends starts. Tests change it between renders.
    int left = 10;
    // The x position reached after the last legend, refreshed by each render.
    int drawn = 0;
    LegendPane()
    {
        ind = Add("지표");
        // Legends are drawn from the chart's after-draw event, so their texts change only when the
        // chart renders. The handler captures this, so a pane must not be copied or moved.
        chart.SetOnAfterDraw([this](ChartWidget*) {
            QPoint tl(left, 0), bl, rt, rb;
            // DrawLegend moves the corner point passed in along the row, which is how its end can
            // be read back from tl.
            ind->PlotList()->DrawLegend(0, 100, 0, 600, tl, bl, rt, rb);
            drawn = tl.x();
        });
    }
    TPlotItem* AddPlot(const QString& name, const QString& kind, TLegendType legend)
    {
        TPlotItem* p = ind->AddPlot(name, kind, 1);
        // Plots made through the indicator have a setup entry, which plots from a bare list lack.
        // The legend flags are stored there.
        p->SetupPlot()->SetLegendType(legend);
        return p;
    }
    QImage Render() { return chart.RenderToImage(); }
};

bool HasPixel(const QImage& img, const QRect& r, const std::function<bool(QColor)>& pred)
{
    // QRect's bottom and right are inclusive, so a rectangle at 0 with height 20 covers rows 0 to
    // 19. Clamping to the image keeps pixelColor within its bounds.
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            if (pred(img.pixelColor(x, y))) return true;
    return false;
}

// The limits are loose because smoothed text has few pixels of the pure colour. The three tests
// exclude one another, and a light background matches none of them.
bool Reddish(QColor c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; }
bool Bluish(QColor c) { return c.blue() > 150 && c.red() < 110 && c.green() < 110; }
bool Dark(QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; }

TEST(ScriptPlot, LegendTextsAndColours)
{
    // Fixes the thousands comma and the decimal point, which would otherwise depend on the
    // machine's settings.
    DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* name;
        TLegendType flags;
        int floatDigits;
        int multiplier;
        std::vector<double> values;  // empty: no points
        QString text;
        // Null where only the text is checked.
        bool (*valueColour)(QColor);
    };
    // With 0 digits, 1234.4 gives "1,234", but values below 1 get two decimals, so 0.5 gives
    // "0.50" and -5 gives "-5.00". A multiplier divides: 2,500,000 by 1000 is "2,500", while 0
    // leaves the value alone. A value ends with a space, a title does not. ltValue uses the line's
    // red, and ltColorValue goes by the sign.
    const Case cases[] = {
        {"float 0, above 1", ltValue, 0, 0, {1234.4}, "(1,234) ", Reddish},
        {"float 0, below 1", ltValue, 0, 0, {0.5}, "(0.50) ", Reddish},
        {"float 2", ltValue, 2, 0, {1234.4}, "(1,234.40) ", Reddish},
        {"multiplier 1000", ltValue, 0, 1000, {2500000}, "(2,500) ", Reddish},
        {"no points", ltValue, 0, 0, {}, "(N/A) ", Reddish},
        {"colour value above 0", ltColorValue, 0, 0, {5}, "(5) ", Reddish},
        {"colour value below 0", ltColorValue, 0, 0, {-5}, "(-5.00) ", Bluish},
        {"colour value 0", ltColorValue, 0, 0, {0}, "(0.00) ", Dark},
        {"strategy and title", ltStrategy | ltTitle, 0, 0, {1}, "지표값", nullptr},
        {"strategy and value", ltStrategy | ltValue, 0, 0, {-3}, "지표(-3.00) ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LegendPane p;
        // The digits belong to the bars' group and the multiplier to the indicator's setup item.
        // Both are set before the render, where the text is built.
        p.bars->Group()->SetFloat(c.floatDigits);
        p.ind.Item->SetMultiplier(c.multiplier);
        TPlotItem* plot = p.AddPlot("값", "LINE", c.flags);
        for (size_t i = 0; i < c.values.size(); ++i) plot->Plot(int(i), c.values[i]);
        const QImage img = p.Render();
        // Read after the render, as the text does not exist before it.
        EXPECT_EQ(plot->Legend()->Text(), c.text);
        if (c.valueColour) {
            const QRect row(p.left, 0, 200, 20);
            EXPECT_TRUE(HasPixel(img, row, c.valueColour));
            // For blue and dark values, red must also be absent, or a value drawn in the line's
            // own colour beside them would go unnoticed.
            if (c.valueColour != Reddish) {
                EXPECT_FALSE(HasPixel(img, row, Reddish));
            }
        }
    }
}

TEST(ScriptPlot, LegendWithModeAndAreaColours)
{
    LegendPane p;
    p.ind.Item->AddMode("단순", "");
    // Selects the mode just added, whose name then appears in brackets after the title.
    p.ind.Item->SetMode(0);
    TPlotItem* area = p.AddPlot("면", "AREA", ltTitle | ltMode);
    area->Plot(0, 1);
    const QImage img = p.Render();
    EXPECT_EQ(area->Legend()->Text(), "면(단순) ");
    EXPECT_FALSE(HasPixel(img, QRect(p.left, 0, 200, 20), Reddish)) << "area titles are black";
}

TEST(ScriptPlot, LegendsInARowAndTheSingleLegend)
{
    LegendPane p;
    TPlotItem* a = p.AddPlot("가", "LINE", ltTitle);
    TPlotItem* b = p.AddPlot("나", "LINE", ltTitle);
    // No flags at all: the plot stays in the list but its legend is empty and takes no part in the
    // row.
    TPlotItem* hidden = p.AddPlot("다", "LINE", TLegendType());
    p.Render();
    EXPECT_EQ(a->Legend()->Left(), p.left);
    EXPECT_GT(b->Legend()->Left(), a->Legend()->Left());
    EXPECT_EQ(hidden->Legend()->Text(), "");
    // Kept aside because the next render overwrites drawn.
    const int twoLegends = p.drawn;
    // A single-legend item draws its first visible legend as the strategy alone.
    p.ind.Item->SetSingleLegend(true);
    // A marker text: if the second render drew this legend, it would be replaced.
    b->Legend()->SetText("이전");
    p.Render();
    EXPECT_EQ(a->Legend()->Text(), "지표");
    // The render changes the stored legend flags themselves, from title to strategy, so the change
    // outlasts the drawing.
    EXPECT_EQ(a->SetupPlot()->LegendType(), TLegendType(ltStrategy));
    EXPECT_EQ(b->Legend()->Text(), "이전") << "not drawn";
    EXPECT_LT(p.drawn, twoLegends);
}

TEST(ScriptPlot, LegendAtLeftZeroDrawsNothingAndKeepsItsText)
{
    LegendPane p;
    TPlotItem* a = p.AddPlot("가", "LINE", ltTitle);
    a->Plot(0, 1);
    p.left = 0;
    // A marker again, showing that the text is not even rebuilt when the row starts at 0.
    a->Legend()->SetText("예전");
    const QImage img = p.Render();
    EXPECT_EQ(a->Legend()->Text(), "예전");
    EXPECT_FALSE(HasPixel(img, QRect(0, 0, 100, 20), Reddish));
    // Without a bar store the text stays as well.
    p.left = 10;
    // With the start back at 10 the row would be drawn again, so the missing bar store is now the
    // only thing that stops it.
    p.ind.Func->SetQuoteValue(nullptr);
    p.Render();
    EXPECT_EQ(a->Legend()->Text(), "예전");
}

}  // namespace
}  // namespace kivo
