// The series kinds at their pixels: each kind draws its colour where its
// points map and leaves the rest of the plotting area alone; extra value
// lists, point colours, null points and marks behave as the chart code
// relies on.

#include "platform/chart/ChartAreaSeries.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartBarSeries.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartCandleSeries.h"
#include "platform/chart/ChartFastLineSeries.h"
#include "platform/chart/ChartHighLowSeries.h"
#include "platform/chart/ChartImagePointSeries.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartPointSeries.h"
#include "platform/chart/ChartPolarGridSeries.h"
#include "platform/chart/ChartShapeSeries.h"
#include "platform/chart/ChartVolumeSeries.h"
#include "platform/chart/ChartWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace kivo {
namespace {

// Builds small series and checks their drawn pixels, stored point data, mark boxes and the axis
// ranges they lead to. The series kinds share one parameterised test: each case makes a series in
// green and names a spot that must be green and one that must stay white. Tests of stored data use
// series without a chart, since lists, colours, labels, null flags and the sorted flag live in the
// series. Tests that draw attach the series with SetParentChart before they render and then map
// axis values to pixels for their probes.
QRgb KindRgb(TColor c) { return ColorToQColor(c).rgb(); }

struct Bare {
    ChartWidget chart;
    Bare() {
        chart.resize(201, 201);  // plotting rectangle 0..200, one pixel per unit
        // Value v lies on column v of the bottom axis and on row 200 - v of the left axis, so 150
        // on the left axis is row 50. The fixed ranges keep this scale whatever points a test
        // adds.
        for (ChartAxis* a : {chart.LeftAxis(), chart.BottomAxis()}) {
            a->SetAutomatic(false);
            a->SetMinMax(0, 200);
            a->SetLabelsVisible(false);
            a->SetTickLength(0);
            a->AxisPen().Visible = false;
            a->GridPen().Visible = false;
        }
    }
};

// Both probes are axis values, not pixels, so a larger y is higher up in the picture. The make
// function builds and fills the series; the test attaches it to the chart afterwards.
struct KindCase {
    const char* name;
    std::function<ChartSeries*(ChartWidget*)> make;  // a series in green
    QPoint on;                                       // a value point drawn green
    QPoint off;                                      // a value point left white
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class SeriesKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(SeriesKind, DrawsItsColourWhereItsPointsMap) {
    const KindCase& c = GetParam();
    Bare b;
    ChartSeries* s = c.make(&b.chart);
    s->SetParentChart(&b.chart);
    const QImage img = b.chart.RenderToImage();
    const ChartAxis* x = b.chart.BottomAxis();
    const ChartAxis* y = b.chart.LeftAxis();
    // The green probe shows that the kind draws, the white one that it stops where it should; a
    // kind that flooded the plot would pass the first alone.
    EXPECT_EQ(img.pixel(x->CalcPosValue(c.on.x()), y->CalcPosValue(c.on.y())), KindRgb(clGreen)) << c.name;
    EXPECT_EQ(img.pixel(x->CalcPosValue(c.off.x()), y->CalcPosValue(c.off.y())), KindRgb(clWhite)) << c.name;
}

template <class T>
T* Green(ChartWidget* chart) {
    // The concrete type is returned so that each case can go on with the setters of its own kind.
    auto* s = new T(chart);
    s->SetSeriesColor(clGreen);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SeriesKind,
    ::testing::Values(
        KindCase{"line",
                 [](ChartWidget* c) {
                     auto* s = Green<ChartLineSeries>(c);
                     s->AddXY(20, 20);
                     s->AddXY(180, 180);
                     return s;
                 },
                 {100, 100}, {100, 150}},
        KindCase{"line_stairs",
                 [](ChartWidget* c) {
                     auto* s = Green<ChartLineSeries>(c);
                     // Stairs run level at 20 as far as x = 180 and rise there. The white probe at
                     // (100, 100) is the middle of the plain diagonal, which must be gone.
                     s->SetStairs(true);
                     s->AddXY(20, 20);
                     s->AddXY(180, 180);
                     return s;
                 },
                 {100, 20}, {100, 100}},
        KindCase{"fast_line",
                 [](ChartWidget* c) {
                     auto* s = Green<ChartFastLineSeries>(c);
                     s->AddXY(20, 100);
                     s->AddXY(180, 100);
                     return s;
                 },
                 {60, 100}, {60, 120}},
        KindCase{"area_to_origin",
                 [](ChartWidget* c) {
                     auto* s = Green<ChartAreaSeries>(c);
                     // With the origin at 50 the fill covers 50 to 150 instead of reaching down to
                     // the axis, which leaves 30 white.
                     s->SetUseOrigin(true);
                     s->SetOrigin(50);
                     s->AddXY(20, 150);
                     s->AddXY(180, 150);
                     return s;
                 },
                 {100, 100}, {100, 30}},
        KindCase{"bar",
                 [](ChartWidget* c) {
                     auto* s = Green<ChartBarSeries>(c);
                     // Nine pixels around column 100 cover 96 to 104, so 103 is inside the bar and
                     // 110 clear of it.
                     s->SetCustomBarWidth(9);
                     s->AddXY(100, 120);
                     return s;
                 },
                 {103, 60}, {110, 60}},
        KindCase{"volume",
                 [](ChartWidget* c) {
                     auto* s = Green<ChartVolumeSeries>(c);
                     // The pen width sets the width of the volume bar: five pixels cover columns
                     // 98 to 102. The probe takes the outermost one, just below the top at 120.
                     s->Pen().Width = 5;
                     s->AddXY(100, 120);
                     return s;
                 },
                 {102, 119}, {100, 125}},
        KindCase{"high_low",
                 [](ChartWidget* c) {
                     auto* s = new ChartHighLowSeries(c);
                     // The area between the two lines takes its colour from HighBrush, which is
                     // why this case does not go through Green.
                     s->HighBrush().Color = clGreen;
                     s->AddHighLow(20, 150, 50);
                     s->AddHighLow(180, 150, 50);
                     return s;
                 },
                 {100, 100}, {100, 170}},
        KindCase{"point",
                 [](ChartWidget* c) {
                     auto* s = Green<ChartPointSeries>(c);
                     // The outline is hidden so that a pen of another colour cannot cover the
                     // edge. Seven pixels reach from 97 to 103.
                     s->PointerPen().Visible = false;
                     s->SetPointerWidth(7);
                     s->SetPointerHeight(7);
                     s->AddXY(100, 100);
                     return s;
                 },
                 {102, 102}, {106, 100}},
        KindCase{"image_point",
                 [](ChartWidget* c) {
                     auto* s = new ChartImagePointSeries(c);
                     // The 5-pixel picture is stretched to the 11-pixel pointer and covers 95 to
                     // 105. The green probe sits 4 pixels from the centre both ways, where an
                     // unstretched picture, ending 2 pixels out, would not reach.
                     QImage img(5, 5, QImage::Format_RGB32);
                     img.fill(ColorToQColor(clGreen));
                     s->SetImagePoint(img);
                     s->SetPointerWidth(11);
                     s->SetPointerHeight(11);
                     s->AddXY(100, 100);
                     return s;
                 },
                 {104, 96}, {107, 100}},
        KindCase{"shape_rectangle",
                 [](ChartWidget* c) {
                     auto* s = Green<ChartShapeSeries>(c);
                     s->SetStyle(ChartShapeStyle::Rectangle);
                     // This kind takes its corners from X0, Y0, X1 and Y1 in axis values, so the
                     // case adds no points.
                     s->SetX0(40);
                     s->SetY0(40);
                     s->SetX1(90);
                     s->SetY1(90);
                     return s;
                 },
                 {60, 60}, {120, 60}},
        KindCase{"polar_grid",
                 [](ChartWidget* c) {
                     auto* s = Green<ChartPolarGridSeries>(c);
                     // With the grid lines hidden, the centre pixel shows the fill. The white
                     // probe is about 134 pixels from the centre, while a circle inside this plot
                     // has a radius of at most 100.
                     s->GridPen().Visible = false;
                     for (int i = 0; i < 6; ++i) s->AddXY(i, 10);
                     return s;
                 },
                 {100, 100}, {5, 5}}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(ChartSeriesKinds, BarsOnAnAxisOfATinyRangeKeepTheirWidthInsideThePixelRange) {
    Bare b;
    auto* s = Green<ChartBarSeries>(&b.chart);
    s->SetParentChart(&b.chart);
    s->AddXY(0, 120);
    // A range of 1e-300 over 200 pixels makes about 2e302 pixels per unit, far beyond an int, so
    // the width is expected at a limit of 10,000,000. CalcAxes applies the new range before
    // BarWidth is read.
    b.chart.BottomAxis()->SetMinMax(0, 1e-300);
    b.chart.CalcAxes();
    EXPECT_EQ(s->BarWidth(), 10000000);
    EXPECT_FALSE(b.chart.RenderToImage().isNull());
}

TEST(ChartSeriesPoints, ExtraListsGrowWithEachPointFromTheirPendingValue) {
    ChartCandleSeries s;
    ChartValueList* size = s.AddValueList(QStringLiteral("Size"));
    // The pending value must be set before the point is added, because the list takes it at that
    // moment: 3 goes with point 0 and 5 with point 1.
    size->SetPending(3);
    s.AddOHLC(0, 10, 12, 9, 11);
    size->SetPending(5);
    s.AddOHLC(1, 11, 13, 10, 12);
    ChartValueList* effect = s.AddValueList(QStringLiteral("Effect"));  // late: zeros for old points
    EXPECT_EQ(effect->Count(), 2);
    EXPECT_EQ(size->Value(0), 3);
    EXPECT_EQ(size->Value(1), 5);
    EXPECT_EQ(s.OpenValues().Value(1), 11);
    EXPECT_EQ(s.HighValues().Value(1), 13);
    EXPECT_EQ(s.LowValues().Value(1), 10);
    EXPECT_EQ(s.CloseValues().Value(1), 12);
    // The lookup by name ignores case.
    EXPECT_EQ(s.ValueList(QStringLiteral("size")), size);
    // Deleting a point shifts all its lists together, so entry 0 now holds what belonged to point
    // 1: size 5 and open 11.
    s.Delete(0);
    EXPECT_EQ(size->Count(), 1);
    EXPECT_EQ(size->Value(0), 5);
    EXPECT_EQ(s.OpenValues().Value(0), 11);
    EXPECT_EQ(size->Value(7), 0.0);  // outside the list: 0, no overread
}

TEST(ChartSeriesPoints, ColoursLabelsAndNullsFollowTheirPoints) {
    ChartLineSeries s;
    s.SetSeriesColor(clGreen);
    s.AddXY(0, 1);
    s.AddXY(1, 2, QStringLiteral("B"), clRed);
    s.AddNullXY(2);
    s.AddXY(3, 4);
    EXPECT_EQ(s.ValueColor(0), clGreen);
    EXPECT_EQ(s.ValueColor(1), clRed);
    EXPECT_EQ(s.Label(1), QStringLiteral("B"));
    EXPECT_TRUE(s.IsNull(2));
    EXPECT_FALSE(s.IsNull(3));
    // The null point moves from index 2 to 1 and brings its own state along: the series colour and
    // an empty label, not the red and the B of the deleted point.
    s.Delete(1);
    EXPECT_TRUE(s.IsNull(1));
    EXPECT_EQ(s.ValueColor(1), clGreen);
    EXPECT_EQ(s.Label(1), QString());
    s.SetValueColor(9, clBlue);  // outside: nothing
    EXPECT_EQ(s.Count(), 3);
}

TEST(ChartSeriesPoints, InsertedPointsTakeTheirPlaceWithEveryListAndKeepTheOrderKnown) {
    ChartLineSeries s;
    ChartValueList* size = s.AddValueList(QStringLiteral("Size"));
    s.AddXY(1, 10);
    s.AddXY(5, 50, QStringLiteral("E"), clRed);
    s.AddNullXY(9);
    size->SetPending(7);
    // X 3 goes between 1 and 5, and the call returns the index the point received.
    EXPECT_EQ(s.InsertXY(1, 3, 30, QStringLiteral("C")), 1);
    EXPECT_EQ(s.XValues().Values(), (std::vector<double>{1, 3, 5, 9}));
    EXPECT_EQ(s.YValues().Value(1), 30);
    // Just the inserted point gets 7; the older ones keep the 0 they took before SetPending was
    // called.
    EXPECT_EQ(size->Values(), (std::vector<double>{0, 7, 0, 0}));
    EXPECT_EQ(s.Label(1), QStringLiteral("C"));
    EXPECT_EQ(s.Label(2), QStringLiteral("E"));
    EXPECT_EQ(s.ValueColor(2), clRed);
    EXPECT_FALSE(s.IsNull(1));
    EXPECT_TRUE(s.IsNull(3));
    EXPECT_TRUE(s.XSorted());
    // Index -4 becomes 0 and 99 becomes 5, the count at that moment. X 0 and X 12 fit those ends,
    // so the order holds.
    EXPECT_EQ(s.InsertXY(-4, 0, 0), 0);    // clamped to the ends
    EXPECT_EQ(s.InsertXY(99, 12, 0), 5);
    EXPECT_TRUE(s.XSorted());
    // The X values now run 0, 1, 8, 3, 5, 9, 12.
    s.InsertXY(2, 8, 0);                   // out of place: the series scans from then on
    EXPECT_FALSE(s.XSorted());
    EXPECT_EQ(s.Count(), 7);
}

// AppendXY is AddXY without label and colour: the same points, order flag,
// extra values, colours and null flags, whatever the series already holds;
// Reserve and Clear keep what was added and nothing else.
TEST(ChartSeriesPoints, AppendXYAddsWhatAddXYAdds) {
    const double nan = std::nan("");
    // Each case prepares two series in the same way through before, then fills one with AddXY and
    // the other with AppendXY. If colours is not empty, it needs one entry for each x, because
    // both are read with the same index.
    struct Case {
        const char* what;
        std::vector<double> xs;
        std::function<void(ChartSeries&)> before;
        std::vector<TColor> colours;  // empty: appended without a colour
    };
    const TColor d = clDefault;
    const Case cases[] = {
        {"in order", {0, 1, 2, 3}, nullptr, {}},
        {"out of order", {0, 2, 1, 3}, nullptr, {}},
        {"NaN first", {nan, 1, 2}, nullptr, {}},
        {"NaN later", {0, nan, 2}, nullptr, {}},
        {"with an extra list", {0, 1, 2}, [](ChartSeries& s) { s.AddValueList("Size")->SetPending(4); }, {}},
        {"after a coloured point", {1, 2}, [](ChartSeries& s) { s.AddXY(0, 5, QString(), clBlue); }, {}},
        {"after a labelled point", {1, 2}, [](ChartSeries& s) { s.AddXY(0, 5, "a"); }, {}},
        {"after a null point", {1, 2}, [](ChartSeries& s) { s.AddNullXY(0); }, {}},
        {"after a colour set on a point", {1, 2}, [](ChartSeries& s) { s.AddXY(0, 5); s.SetValueColor(0, clRed); }, {}},
        {"after a label set on a point", {1, 2}, [](ChartSeries& s) { s.AddXY(0, 5); s.SetLabel(0, "b"); }, {}},
        {"after a point set null", {1, 2}, [](ChartSeries& s) { s.AddXY(0, 5); s.SetNull(0); }, {}},
        {"after the only coloured point went", {1, 2},
         [](ChartSeries& s) { s.AddXY(0, 5, QString(), clBlue); s.Delete(0); }, {}},
        {"after a coloured series was cleared", {0, 1},
         [](ChartSeries& s) { s.AddXY(0, 5, QString(), clBlue); s.Clear(); }, {}},
        {"coloured from the first point", {0, 1, 2}, nullptr, {clBlue, clRed, d}},
        {"coloured after plain points", {0, 1, 2, 3}, nullptr, {d, d, clBlue, clRed}},
        {"default colours only", {0, 1}, nullptr, {d, d}},
        {"coloured out of order and NaN", {0, 2, 1, nan}, nullptr, {clBlue, clRed, clBlue, clRed}},
        {"coloured after a labelled point", {1, 2}, [](ChartSeries& s) { s.AddXY(0, 5, "a"); }, {clBlue, d}},
        {"coloured after a null point", {1, 2}, [](ChartSeries& s) { s.AddNullXY(0); }, {clBlue, clRed}},
        {"coloured with an extra list", {0, 1}, [](ChartSeries& s) { s.AddValueList("Size")->SetPending(4); },
         {clBlue, clRed}},
        {"coloured with mark boxes beyond the points", {1, 2},
         [](ChartSeries& s) { s.AddXY(0, 5, QString(), clRed); s.Marks().Positions.resize(4); }, {clBlue, clRed}},
    };
    for (const Case& c : cases) {
        ChartLineSeries added, appended;
        // Reserving on one side alone lets the comparison show that it adds no points and changes
        // no flags.
        appended.Reserve(100);
        for (ChartSeries* s : {static_cast<ChartSeries*>(&added), static_cast<ChartSeries*>(&appended)})
            if (c.before) c.before(*s);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            const double y = 10.0 + double(i);
            if (c.colours.empty())
                EXPECT_EQ(added.AddXY(c.xs[i], y), appended.AppendXY(c.xs[i], y)) << c.what;
            else
                EXPECT_EQ(added.AddXY(c.xs[i], y, QString(), c.colours[i]), appended.AppendXY(c.xs[i], y, c.colours[i]))
                    << c.what;
        }
        // Mark boxes can outnumber the points, as in the case with four boxes for one point, and
        // both ways of adding must treat that surplus alike.
        EXPECT_EQ(added.Marks().Positions.size(), appended.Marks().Positions.size()) << c.what;
        // This has to stop the test on a mismatch, since the loop below reads both series by the
        // count of one.
        ASSERT_EQ(added.Count(), appended.Count()) << c.what;
        EXPECT_EQ(added.XSorted(), appended.XSorted()) << c.what;
        for (int i = 0; i < added.Count(); ++i) {
            const double ax = added.XValues().Value(i), px = appended.XValues().Value(i);
            // NaN is not equal to itself, so two NaN values have to be accepted as the same X
            // explicitly.
            EXPECT_TRUE(ax == px || (std::isnan(ax) && std::isnan(px))) << c.what << i;
            EXPECT_EQ(added.YValues().Value(i), appended.YValues().Value(i)) << c.what << i;
            EXPECT_EQ(added.ValueColor(i), appended.ValueColor(i)) << c.what << i;
            EXPECT_EQ(added.Label(i), appended.Label(i)) << c.what << i;
            EXPECT_EQ(added.IsNull(i), appended.IsNull(i)) << c.what << i;
            // The pointer is null unless the case added the list. As before ran on both series, a
            // list found in one is expected in the other too.
            if (const ChartValueList* size = added.ValueList("Size"))
                EXPECT_EQ(size->Value(i), appended.ValueList("Size")->Value(i)) << c.what << i;
        }
        // Clearing must also bring back the sorted flag in the cases that ended out of order or
        // with a NaN.
        appended.Clear();
        EXPECT_EQ(appended.Count(), 0) << c.what;
        EXPECT_TRUE(appended.XSorted()) << c.what;
    }
}

TEST(ChartSeriesPoints, NullPointsBreakTheLine) {
    Bare b;
    auto* s = Green<ChartLineSeries>(&b.chart);
    s->SetParentChart(&b.chart);
    s->AddXY(20, 100);
    // The null point has the same Y as its neighbours, so drawing through it, or bridging the gap
    // from 20 to 180, would colour both probes.
    s->AddNullXY(100, 100);
    s->AddXY(180, 100);
    const QImage img = b.chart.RenderToImage();
    const int y = b.chart.LeftAxis()->CalcPosValue(100);
    EXPECT_EQ(img.pixel(b.chart.BottomAxis()->CalcPosValue(60), y), KindRgb(clWhite));
    EXPECT_EQ(img.pixel(b.chart.BottomAxis()->CalcPosValue(140), y), KindRgb(clWhite));
}

TEST(ChartSeriesPoints, ValuesThatAreNoNumbersAreNotDrawn) {
    Bare b;
    auto* s = Green<ChartLineSeries>(&b.chart);
    s->SetParentChart(&b.chart);
    s->AddXY(20, 100);
    s->AddXY(100, std::nan(""));
    // NaN and infinity in Y make their points null. That leaves one point to draw, and a lone
    // point gives no segment, so no pixel may be green.
    s->AddXY(180, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(s->IsNull(1));
    EXPECT_TRUE(s->IsNull(2));
    const QImage img = b.chart.RenderToImage();
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) ASSERT_NE(img.pixel(x, y), KindRgb(clGreen)) << x << "," << y;
    }
    // A NaN X ends the ordered search; the range is scanned instead.
    s->AddXY(std::nan(""), 5);
    EXPECT_FALSE(s->XSorted());
    s->CalcFirstLastVisibleIndex();
    // The point with the NaN X at index 3 is left out of the range. The null points 1 and 2 still
    // count, because their X values of 100 and 180 are in view.
    EXPECT_EQ(s->FirstValueIndex(), 0);
    EXPECT_EQ(s->LastValueIndex(), 2);
}

// A series whose DrawMark hook records what it is given.
class MarkRecorder : public ChartPointSeries {
public:
    using ChartPointSeries::ChartPointSeries;
    QStringList texts;
    std::vector<QRect> rects;

protected:
    // The box is noted before the base class receives pos, which is passed by reference and could
    // be changed there. The base call stays so that the mark is still handled as in a plain point
    // series.
    void DrawMark(int index, const QString& text, ChartMarkPosition& pos) override {
        texts << QStringLiteral("%1:%2").arg(index).arg(text);
        rects.push_back(pos.Rect);
        ChartPointSeries::DrawMark(index, text, pos);
    }
};

TEST(ChartSeriesMarks, DrawMarkGetsEachVisiblePointsTextAndBox) {
    Bare b;
    // Ten units across the plot put the third point, at x = 20, out of view, so it must not reach
    // DrawMark.
    b.chart.BottomAxis()->SetMinMax(0, 10);
    auto* s = new MarkRecorder(&b.chart);
    s->SetParentChart(&b.chart);
    s->Marks().Visible = true;
    s->Marks().Style = ChartMarksStyle::PointLabel;
    s->AddXY(2, 50, QStringLiteral("매수"));
    s->AddXY(5, 80, QStringLiteral("매도"));
    s->AddXY(20, 80, QStringLiteral("off view"));
    // The image itself is not needed: rendering is what calls DrawMark and places the boxes.
    b.chart.RenderToImage();
    EXPECT_EQ(s->texts, (QStringList{QStringLiteral("0:매수"), QStringLiteral("1:매도")}));
    ASSERT_EQ(s->rects.size(), 2u);
    // The box sits above its point and is where the chart finds the mark.
    EXPECT_LT(s->rects[0].bottom(), s->CalcYPos(0));
    // The lookup takes pixels, so the centre of the second recorded box has to lead back to point
    // 1.
    const ChartClickedPart part = b.chart.ClickedPart(s->rects[1].center().x(), s->rects[1].center().y());
    EXPECT_EQ(part.Part, cpSeriesMarks);
    EXPECT_EQ(part.PointIndex, 1);
}

TEST(ChartAutomaticAxes, RangesFollowTheVisiblePoints) {
    ChartWidget chart;
    chart.resize(300, 200);
    auto* s = new ChartCandleSeries(&chart);
    s->SetParentChart(&chart);
    // Lows run from 90 to 189 and highs from 110 to 209, so the expected limits are the low of the
    // first bar and the high of the last.
    for (int i = 0; i < 100; ++i) s->AddOHLC(i, 100 + i, 110 + i, 90 + i, 105 + i);
    chart.RenderToImage();
    EXPECT_EQ(chart.BottomAxis()->Minimum(), 0);
    EXPECT_EQ(chart.BottomAxis()->Maximum(), 99);
    EXPECT_EQ(chart.LeftAxis()->Minimum(), 90);   // lowest low
    EXPECT_EQ(chart.LeftAxis()->Maximum(), 209);  // highest high
    chart.BottomAxis()->SetAutomatic(false);
    // Bars 10 to 19 have lows from 100 and highs up to 129. The left axis is still automatic and
    // has to fit these bars alone after the next render.
    chart.BottomAxis()->SetMinMax(10, 19);
    chart.RenderToImage();
    EXPECT_EQ(chart.LeftAxis()->Minimum(), 100);
    EXPECT_EQ(chart.LeftAxis()->Maximum(), 129);
}

}  // namespace
}  // namespace kivo
