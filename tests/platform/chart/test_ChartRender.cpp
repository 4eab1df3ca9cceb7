// Pixel probes of the drawing: candle bodies in their colour at their mapped
// pixels, series clipped to their pane, xor and not-xor figures that erase
// themselves, candles never narrower than one pixel, crowded lines drawn by
// column with the same pixels, and visible ranges found without walking the
// history.

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCandleSeries.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartFastLineSeries.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <random>

namespace kivo {
namespace {

// Renders charts off screen and compares exact pixels with the colours and positions the series
// report. The drawing tests fix the axis ranges, attach a series, fill it and take an image with
// RenderToImage; mapped positions are read after that render, so they belong to the layout that
// was painted. Expected colours go through ColorToQColor, because image pixels hold QRgb values
// and not TColor. The xor tests draw on the live frame through DrawLive and read it back with
// Frame, and the last test checks index ranges without painting.
QRgb Rgb(TColor c) { return ColorToQColor(c).rgb(); }

// A bare chart: no margins, no labels, fixed axes, so pixels are predictable.
struct BareChart {
    ChartWidget chart;
    // The odd sizes give round scales: 401 columns are 400 steps, so a bottom axis of 0 to 10 gets
    // 40 pixels per unit and x = 5 lands on column 200. With 301 rows, a left axis of 0 to 200
    // gets 1.5 pixels per unit.
    explicit BareChart(int w = 401, int h = 301) {
        chart.resize(w, h);
        for (ChartAxis* a : {chart.LeftAxis(), chart.BottomAxis()}) {
            // An automatic axis would refit itself to the points at render time and undo the
            // ranges the tests set.
            a->SetAutomatic(false);
            a->SetLabelsVisible(false);
            a->SetTickLength(0);
            a->AxisPen().Visible = false;
            a->GridPen().Visible = false;
        }
    }
};

// One bar and the colour it must take. Close against open decides first; when they are equal, the
// close before decides, so 120 after 150 is blue and 120 after 100 is red. An unchanged bar with
// nothing before it counts as a rise.
struct CandleCase {
    const char* name;
    double prevClose;  // the bar before (NaN: the probed bar is the first)
    double open, high, low, close;
    TColor expected;
};

void PrintTo(const CandleCase& c, std::ostream* os) { *os << c.name; }

class CandleBody : public ::testing::TestWithParam<CandleCase> {};

TEST_P(CandleBody, BodyTakesItsColourAtTheMappedPixel) {
    const CandleCase& c = GetParam();
    BareChart b;
    b.chart.BottomAxis()->SetMinMax(0, 10);
    b.chart.LeftAxis()->SetMinMax(0, 200);
    auto* s = new ChartCandleSeries(&b.chart);
    s->SetParentChart(&b.chart);
    s->SetUpCloseColor(clRed);
    s->SetDownCloseColor(clBlue);
    s->SetCandleWidth(9);
    int x = 5;
    // The earlier bar is flat at prevClose and stands 40 pixels to the left, too far to touch the
    // probes. NaN needs isnan because it compares unequal even to itself; the probed bar then goes
    // in as index 0.
    if (!std::isnan(c.prevClose)) s->AddOHLC(4, c.prevClose, c.prevClose, c.prevClose, c.prevClose);
    else x = 4;
    const int index = s->AddOHLC(x, c.open, c.high, c.low, c.close);
    const QImage img = b.chart.RenderToImage();
    const int px = s->CalcXPos(index);
    // In the unchanged cases the midpoint is open and close at once, so (120 + 120) / 2 probes the
    // row of a body without height, which must still be nine pixels wide.
    const int mid = s->CalcYPosValue((c.open + c.close) / 2);
    EXPECT_EQ(img.pixel(px, mid), Rgb(c.expected)) << c.name;
    EXPECT_EQ(img.pixel(px - 4, mid), Rgb(c.expected)) << c.name << " left edge of the body";
    EXPECT_EQ(img.pixel(px + 4, mid), Rgb(c.expected)) << c.name << " right edge of the body";
    EXPECT_EQ(img.pixel(px + 6, mid), Rgb(clWhite)) << c.name << " beside the body";
    // The wick reaches the high and the low in the bar's colour, not beyond.
    EXPECT_EQ(img.pixel(px, s->CalcYPosValue(c.high)), Rgb(c.expected)) << c.name;
    EXPECT_EQ(img.pixel(px, s->CalcYPosValue(c.low)), Rgb(c.expected)) << c.name;
    EXPECT_EQ(img.pixel(px, s->CalcYPosValue(c.high) - 2), Rgb(clWhite)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Candles, CandleBody,
    ::testing::Values(CandleCase{"rise", 100, 100, 160, 80, 150, clRed},
                      CandleCase{"fall", 100, 150, 160, 80, 100, clBlue},
                      CandleCase{"unchanged after a higher close", 150, 120, 160, 80, 120, clBlue},
                      CandleCase{"unchanged after a lower close", 100, 120, 160, 80, 120, clRed},
                      CandleCase{"unchanged first bar", std::nan(""), 120, 160, 80, 120, clRed}),
    [](const ::testing::TestParamInfo<CandleCase>& info) {
        // GoogleTest accepts letters, digits and underscores in parameter names, so the spaces
        // have to go. The cast matters because isalnum is undefined for a negative char.
        std::string n = info.param.name;
        for (char& ch : n) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

TEST(ChartRender, CandleStylesDrawWicksTicksBodiesOrLines) {
    struct StyleCase {
        ChartCandleStyle style;
        bool wick, body, openTick, closeLine;
    };
    for (const StyleCase& c : {StyleCase{ChartCandleStyle::Stick, true, true, false, false},
                               StyleCase{ChartCandleStyle::OpenClose, false, true, false, false},
                               StyleCase{ChartCandleStyle::Bar, true, false, true, false},
                               StyleCase{ChartCandleStyle::Line, false, false, false, true}}) {
        BareChart b;
        b.chart.BottomAxis()->SetMinMax(0, 10);
        b.chart.LeftAxis()->SetMinMax(0, 200);
        auto* s = new ChartCandleSeries(&b.chart);
        s->SetParentChart(&b.chart);
        s->SetUpCloseColor(clRed);
        s->SetCandleWidth(9);
        s->SetCandleStyle(c.style);
        // The prices give each part a height of its own: the body covers 100 to 140, which leaves
        // 150 to the wick, 120 to the body and 100 to the open tick. The second bar is there
        // because a line of closes needs two points.
        s->AddOHLC(4, 100, 160, 40, 140);
        s->AddOHLC(6, 100, 160, 40, 140);
        const QImage img = b.chart.RenderToImage();
        const int x = s->CalcXPos(0);
        const int st = int(c.style);
        EXPECT_EQ(img.pixel(x, s->CalcYPosValue(150)) == Rgb(clRed), c.wick) << st << " wick";
        EXPECT_EQ(img.pixel(x - 3, s->CalcYPosValue(120)) == Rgb(clRed), c.body) << st << " body";
        // A body begins at the open too, so its edge colours this pixel even in styles without an
        // open tick.
        EXPECT_EQ(img.pixel(x - 3, s->CalcYPosValue(100)) == Rgb(clRed), c.openTick || c.body) << st << " open tick";
        // The bars stand at columns 160 and 240 and nine-pixel candles end at 164 and 236, so at
        // column 200 just a line from close to close can be red.
        const int between = (s->CalcXPos(0) + s->CalcXPos(1)) / 2;
        EXPECT_EQ(img.pixel(between, s->CalcYPosValue(140)) == Rgb(clRed), c.closeLine) << st << " line of closes";
    }
}

TEST(ChartRender, CandleWidthStaysOnePixelAtTwoThousandBarsOnSixHundredPixels) {
    ChartWidget chart;
    chart.resize(600, 300);
    chart.SetMarginLeft(55);
    chart.SetMarginRight(55);
    chart.BottomAxis()->SetAutomatic(false);
    chart.BottomAxis()->SetMinMax(-0.5, 1999.5);
    chart.LeftAxis()->SetAutomatic(false);
    chart.LeftAxis()->SetMinMax(0, 100);
    auto* s = new ChartCandleSeries(&chart);
    s->SetParentChart(&chart);
    s->SetUpCloseColor(clRed);
    for (int i = 0; i < 2000; ++i) s->AddOHLC(i, 40, 60, 30, 50);
    // The bar width of 600 pixels for 2,000 bars, less one, is below one pixel.
    const int barWidth = (600 - 110 - 2000) / 2000;
    // Integer division truncates toward zero: -1510 / 2000 is 0, so the series is handed -1 and
    // has to raise it to 1.
    s->SetCandleWidth(barWidth - 1);
    EXPECT_EQ(s->CandleWidth(), 1);
    const QImage img = chart.RenderToImage();
    const ChartCandleSeries::Item first = s->CalcItem(0), last = s->CalcItem(1999);
    EXPECT_EQ(first.Left + first.Right, 1);
    // Every column from the first to the last bar holds a body; none outside.
    const int y = s->CalcYPosValue(45);
    // The margins leave about 490 columns for 2,000 bars, roughly a quarter of a pixel from bar to
    // bar, so no column may be skipped. ASSERT stops at the first gap instead of reporting each
    // one.
    for (int x = first.X; x <= last.X; ++x) ASSERT_EQ(img.pixel(x, y), Rgb(clRed)) << "column " << x;
    EXPECT_NE(img.pixel(first.X - 1, y), Rgb(clRed));
    EXPECT_NE(img.pixel(last.X + 1, y), Rgb(clRed));

    // A lone candle of width 0 is one column wide, not none.
    BareChart b;
    b.chart.BottomAxis()->SetMinMax(0, 10);
    b.chart.LeftAxis()->SetMinMax(0, 100);
    auto* one = new ChartCandleSeries(&b.chart);
    one->SetParentChart(&b.chart);
    one->SetUpCloseColor(clRed);
    one->SetCandleWidth(0);
    one->AddOHLC(5, 40, 60, 30, 50);
    const QImage single = b.chart.RenderToImage();
    const int px = one->CalcXPos(0), py = one->CalcYPosValue(45);
    EXPECT_EQ(single.pixel(px, py), Rgb(clRed));
    EXPECT_EQ(single.pixel(px - 1, py), Rgb(clWhite));
    EXPECT_EQ(single.pixel(px + 1, py), Rgb(clWhite));
}

TEST(ChartRender, SeriesStayInsideTheirPaneWhenClipped) {
    ChartWidget chart;
    chart.resize(400, 300);
    chart.BottomAxis()->SetAutomatic(false);
    chart.BottomAxis()->SetMinMax(0, 99);
    chart.BottomAxis()->SetVisible(false);
    ChartAxis* top = chart.AddCustomAxis(false);
    top->SetStartPosition(0);
    top->SetEndPosition(50);
    top->SetAutomatic(false);
    // The series alternates between -20 and 30. Against this range those values lie two pane
    // heights below and two above the pane, so each segment runs right through it and far out on
    // both sides.
    top->SetMinMax(0, 10);
    top->SetVisible(false);
    auto* s = new ChartLineSeries(&chart);
    s->SetParentChart(&chart);
    s->SetVertAxis(top);
    s->SetSeriesColor(clBlue);
    s->Pen().Width = 3;
    // Values far outside the pane's range: unclipped they cross the lower half.
    for (int i = 0; i < 100; ++i) s->AddXY(i, i % 2 ? 30.0 : -20.0);
    // The pane clipping the chart package installs on every series.
    s->SetBeforeDrawValues([&chart](ChartSeries* series) {
        // The axes are asked when the series is drawn, not when the hook is set, so the clip
        // follows the current layout. A QRect built from two points includes both corners.
        const ChartAxis* v = series->GetVertAxis();
        const ChartAxis* h = series->GetHorizAxis();
        chart.Canvas()->ClipRectangle(QRect(QPoint(h->IStartPos(), v->IStartPos()), QPoint(h->IEndPos(), v->IEndPos())));
    });
    // The clip must be lifted once the series is done, or it would go on cutting whatever is
    // painted next on this canvas.
    s->SetAfterDrawValues([&chart](ChartSeries*) { chart.Canvas()->UnClipRectangle(); });
    const QImage img = chart.RenderToImage();
    int inside = 0, outside = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixel(x, y) != Rgb(clBlue)) continue;
            (y <= top->IEndPos() ? inside : outside)++;
        }
    }
    // Demands a real amount of line inside the pane, so an image with nothing drawn cannot pass
    // for lack of strays.
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(outside, 0);

    // Without a pane clip the chart still keeps series inside its plotting
    // rectangle (margins stay clean).
    chart.SetMarginLeft(40);
    chart.SetMarginTop(30);
    s->SetBeforeDrawValues(nullptr);
    s->SetAfterDrawValues(nullptr);
    const QImage whole = chart.RenderToImage();
    const QRect r = chart.ChartRect();
    int strays = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            if (!r.contains(x, y) && whole.pixel(x, y) == Rgb(clBlue)) ++strays;
        }
    }
    EXPECT_EQ(strays, 0);
}

struct XorCase {
    const char* name;
    ChartPenMode mode;
    int width;
    int style;
    int figure;  // 0 line, 1 rectangle, 2 ellipse, 3 polygon, 4 text-free cross
};

void PrintTo(const XorCase& c, std::ostream* os) { *os << c.name; }

class XorFigure : public ::testing::TestWithParam<XorCase> {};

// Both modes undo themselves when repeated with the same pen: p ^ k ^ k is p, and the two
// inversions of not-xor cancel as well. A pixel hit several times in one pass is hit as often in
// the next, so the total is even and the old value returns.
TEST_P(XorFigure, DrawnTwiceRestoresEveryPixel) {
    const XorCase& c = GetParam();
    BareChart b;
    b.chart.BottomAxis()->SetMinMax(0, 99);
    b.chart.LeftAxis()->SetMinMax(0, 100);
    auto* s = new ChartCandleSeries(&b.chart);
    s->SetParentChart(&b.chart);
    s->SetUpCloseColor(clRed);
    s->SetDownCloseColor(clBlue);
    for (int i = 0; i < 100; ++i) s->AddOHLC(i, 40 + i % 7, 70, 20, 40 + i % 5);
    b.chart.SetColor(RGBColor(240, 240, 200));
    const QImage before = b.chart.RenderToImage();
    auto draw = [&](ChartCanvas& canvas) {
        // Xor with black changes nothing; the tools xor their colour with the background.
        ChartPen pen(c.mode == ChartPenMode::Xor ? RGBColor(200, 100, 50) ^ b.chart.BackColor() : clBlack, c.width, c.style);
        // Over plain background the xor pen shows as the intended colour, since (colour ^ back) ^
        // back is colour. Not-xor with black inverts the pixel beneath it.
        pen.Mode = c.mode;
        canvas.SetPen(pen);
        canvas.SetBrushClear(true);
        switch (c.figure) {
            case 0: canvas.Line(10, 290, 390, 15); break;
            case 1: canvas.Rectangle(QRect(QPoint(50, 40), QPoint(300, 250))); break;
            case 2: canvas.Ellipse(QRect(QPoint(60, 30), QPoint(330, 270))); break;
            case 3: canvas.Polygon(QPolygon({QPoint(200, 10), QPoint(390, 150), QPoint(200, 290), QPoint(10, 150)})); break;
            case 4:
                // The two lines cross at (211, 123), where the pixel is flipped twice in one pass
                // and keeps its old colour; the second pass flips it twice more.
                canvas.HorizLine(0, 400, 123);
                canvas.VertLine(211, 0, 300);
                break;
        }
        // Puts the mode back so that later drawing replaces pixels instead of combining with them.
        canvas.SetPenMode(ChartPenMode::Copy);
    };
    b.chart.DrawLive(draw);
    // Without this check, a figure that draws nothing would pass the comparison below.
    EXPECT_NE(b.chart.Frame(), before) << c.name << ": the figure shows";
    b.chart.DrawLive(draw);
    EXPECT_EQ(b.chart.Frame(), before) << c.name << ": drawn again, it is gone";
}

INSTANTIATE_TEST_SUITE_P(
    PenModes, XorFigure,
    ::testing::Values(XorCase{"xor_line", ChartPenMode::Xor, 1, psSolid, 0},
                      XorCase{"notxor_line", ChartPenMode::NotXor, 1, psSolid, 0},
                      XorCase{"xor_wide_dotted_line", ChartPenMode::Xor, 3, psDot, 0},
                      XorCase{"notxor_rectangle", ChartPenMode::NotXor, 1, psSolid, 1},
                      XorCase{"xor_ellipse", ChartPenMode::Xor, 2, psSolid, 2},
                      XorCase{"notxor_polygon", ChartPenMode::NotXor, 1, psDash, 3},
                      XorCase{"xor_crosshair", ChartPenMode::Xor, 1, psSolid, 4}),
    [](const ::testing::TestParamInfo<XorCase>& info) { return std::string(info.param.name); });

TEST(ChartRender, CrowdedLineDrawsTheSamePixelsAsOneSegmentPerPoint) {
    BareChart b(401, 201);
    const int n = 20000;  // 50 points per pixel column
    b.chart.BottomAxis()->SetMinMax(0, n - 1);
    auto* fast = new ChartFastLineSeries(&b.chart);
    fast->SetParentChart(&b.chart);
    fast->SetSeriesColor(clBlack);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    double v = 0;
    for (int i = 0; i < n; ++i) fast->AddXY(i, v += step(rng));
    double lo, hi;
    // Fitting the axis to the extremes keeps the whole walk inside the plot, so clipping cannot
    // account for a differing pixel.
    fast->YValues().MinMax(0, n - 1, &lo, &hi);
    b.chart.LeftAxis()->SetMinMax(lo, hi);
    const QImage drawn = b.chart.RenderToImage();

    // The same points, one segment each, straight on a painter.
    QImage reference(drawn.size(), QImage::Format_RGB32);
    reference.fill(Qt::white);
    {
        QPainter p(&reference);
        p.setPen(QPen(Qt::black, 0));
        for (int i = 1; i < n; ++i) {
            // The end points come from the series' own mapping, so a difference points to how
            // segments are merged and not to rounding.
            p.drawLine(fast->CalcXPos(i - 1), fast->CalcYPos(i - 1), fast->CalcXPos(i), fast->CalcYPos(i));
        }
    }
    int differ = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) differ += drawn.pixel(x, y) != reference.pixel(x, y);
    }
    EXPECT_EQ(differ, 0);
}

TEST(ChartRender, VisibleRangeBySearchWhileSortedAndByScanAfterwards) {
    ChartWidget chart;
    chart.resize(400, 300);
    chart.BottomAxis()->SetAutomatic(false);
    auto* s = new ChartLineSeries(&chart);
    s->SetParentChart(&chart);
    for (int i = 0; i < 100000; ++i) s->AddXY(i, i);
    struct Range {
        double min, max;
        int first, last;
    };
    // X equals the index here and both ends count: 500 to 600 includes points 500 and 600. A range
    // past the last point and one between points 10 and 11 both give -1 twice.
    for (const Range& r : {Range{97999.5, 99999.5, 98000, 99999}, Range{-0.5, 9.5, 0, 9}, Range{500, 600, 500, 600},
                           Range{200000, 300000, -1, -1}, Range{10.2, 10.8, -1, -1}}) {
        chart.BottomAxis()->SetMinMax(r.min, r.max);
        s->CalcFirstLastVisibleIndex();
        EXPECT_EQ(s->FirstValueIndex(), r.first) << r.min;
        EXPECT_EQ(s->LastValueIndex(), r.last) << r.min;
    }
    // A point out of order: the range is scanned and the late point counts.
    EXPECT_TRUE(s->XSorted());
    // The late point gets index 100000 although its X of 550 belongs much earlier. The range then
    // runs from 500 to 100000, so first and last bound the visible points without promising that
    // each index between them is in view.
    const int late = s->AddXY(550, 1);
    EXPECT_FALSE(s->XSorted());
    chart.BottomAxis()->SetMinMax(500, 600);
    s->CalcFirstLastVisibleIndex();
    EXPECT_EQ(s->FirstValueIndex(), 500);
    EXPECT_EQ(s->LastValueIndex(), late);
    s->Clear();
    EXPECT_TRUE(s->XSorted());
}

}  // namespace
}  // namespace kivo
