// The layer's tools and canvas operations: magnifier, marks tip, sub charts,
// colour line dragging, callouts; anchored text, point-on-line, transparent
// pictures and blending.

#include "platform/chart/ChartAnnotationTool.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCallout.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartColorLineTool.h"
#include "platform/chart/ChartLabelShape.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartMagnifierTool.h"
#include "platform/chart/ChartMarksTipTool.h"
#include "platform/chart/ChartPointSeries.h"
#include "platform/chart/ChartPolarGridSeries.h"
#include "platform/chart/ChartSubChartTool.h"
#include "platform/chart/ChartWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace kivo {
namespace {

// Gives a chart colour in the form QImage::pixel returns, fully opaque, so that tests can compare
// pixels exactly.
QRgb ToolRgb(TColor c) { return ColorToQColor(c).rgb(); }

// Strips labels, ticks, axis lines and grid from the left and bottom axes, leaving a white ground
// on which a probed pixel can only come from the object under test. At the default 201 x 201 the
// fixed range 0 to 200 gives one unit per pixel. A test that passes another size and needs that
// match has to set the range again. The right axis is left as it is.
void Bare(ChartWidget& chart, int w = 201, int h = 201) {
    chart.resize(w, h);
    for (ChartAxis* a : {chart.LeftAxis(), chart.BottomAxis()}) {
        a->SetAutomatic(false);
        a->SetMinMax(0, 200);
        a->SetLabelsVisible(false);
        a->SetTickLength(0);
        a->AxisPen().Visible = false;
        a->GridPen().Visible = false;
    }
}

TEST(ChartMagnifier, LensShowsTheAreaUnderItsCentreEnlarged) {
    ChartWidget chart;
    Bare(chart, 300, 300);
    chart.SetOnAfterDraw(nullptr);
    auto* mag = new ChartMagnifierTool(&chart);
    mag->SetParentChart(&chart);
    mag->SetSize(100, 100);
    mag->SetLeftTop(100, 100);  // centre (150, 150): source 50 x 50 around it
    mag->Pen().Visible = false;
    // A small red square near the centre, drawn by the chart's before-series pass.
    chart.SetOnBeforeDraw([](ChartWidget*) {});
    auto* s = new ChartPointSeries(&chart);
    s->SetParentChart(&chart);
    s->SetSeriesColor(clRed);
    s->PointerPen().Visible = false;
    s->SetPointerWidth(10);
    s->SetPointerHeight(10);
    // Bare left the range at 0 to 200. With 300 pixels, 0 to 299 makes one unit one pixel again,
    // so the point can be placed by pixel. Values grow upwards and pixels downwards, hence 299 -
    // 160 = 139 for pixel row 160.
    chart.LeftAxis()->SetMinMax(0, 299);
    chart.BottomAxis()->SetMinMax(0, 299);
    s->AddXY(160, 299 - 160);  // centred at pixel (160, 160)
    const QImage img = chart.RenderToImage();
    // 10 pixels right and below the centre become 20 in the lens.
    EXPECT_EQ(img.pixel(150 + 20, 150 + 20), ToolRgb(clRed));
    // Lens pixel (130, 130) shows source pixel (140, 140), since the lens doubles distances from
    // its centre. That is 20 pixels from the middle of the square, so it stays white.
    EXPECT_EQ(img.pixel(150 - 20, 150 - 20), ToolRgb(clWhite));
    // Following the mouse moves the lens.
    chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, 0, 40, 60);
    // A lens of 100 centred on 40 spans -10 to 89, and QRect::center halves the sum 79 down to 39.
    // The same rounding turns 60 into 59.
    EXPECT_EQ(mag->LensRect().center(), QPoint(39, 59));
}

TEST(ChartMarksTip, ShowsThePointsTextOrWhatTheHandlerMakesOfIt) {
    ChartWidget chart;
    Bare(chart);
    auto* s = new ChartPointSeries(&chart);
    s->SetParentChart(&chart);
    s->AddXY(100, 100, QStringLiteral("종가"));
    // The point's pixel position is asked for below, so the chart is rendered first to have its
    // axes laid out.
    chart.RenderToImage();
    auto* tip = new ChartMarksTipTool(&chart);
    tip->SetParentChart(&chart);
    const QPoint at(s->CalcXPos(0), s->CalcYPos(0));
    // ShowTip takes no position. It works from the last mouse move, so each move has to be
    // dispatched before the call that depends on it.
    chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, 0, at.x(), at.y());
    tip->ShowTip();
    EXPECT_EQ(tip->CurrentText(), QStringLiteral("종가"));
    // The default style gave the label passed to AddXY. Value gives the point's number instead,
    // formatted without decimals.
    tip->SetStyle(ChartMarksStyle::Value);
    tip->ShowTip();
    EXPECT_EQ(tip->CurrentText(), QStringLiteral("100"));
    // Away from every point only the handler gives text.
    chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, 0, 5, 5);
    tip->ShowTip();
    EXPECT_TRUE(tip->CurrentText().isEmpty());
    // The handler gets the text by reference and is asked even when no point is under the mouse,
    // so it can supply a tip for empty space.
    tip->SetOnGetText([](ChartMarksTipTool*, QString& text) { text = QStringLiteral("일자 : 20261214"); });
    tip->ShowTip();
    EXPECT_EQ(tip->CurrentText(), QStringLiteral("일자 : 20261214"));
    // The handler is still set here, so the empty text shows that hiding clears the tip without
    // asking for a new one.
    tip->HideTip();
    EXPECT_TRUE(tip->CurrentText().isEmpty());
}

TEST(ChartSubCharts, DrawnInsideTheirRectangleOnly) {
    ChartWidget chart;
    Bare(chart, 300, 300);
    auto* tool = new ChartSubChartTool(&chart);
    tool->SetParentChart(&chart);
    ChartSubChart* sub = tool->AddChart(QStringLiteral("HexaSeries"));
    sub->SetLeft(180);
    sub->SetTop(200);
    sub->SetWidth(90);
    sub->SetHeight(90);
    sub->SetAxesVisible(false);
    // The series is constructed with the outer chart but its parent chart is the inner one, and
    // the parent decides where it is drawn.
    auto* hexa = new ChartPolarGridSeries(&chart);
    hexa->SetParentChart(sub->Chart());
    hexa->SetSeriesColor(clGreen);
    hexa->GridPen().Visible = false;
    for (int i = 0; i < 6; ++i) hexa->AddXY(i, 5);
    const QImage img = chart.RenderToImage();
    // The middle of the 90 x 90 rectangle at (180, 200). Six equal values fill the cells around it
    // in the series colour.
    EXPECT_EQ(img.pixel(180 + 45, 200 + 45), ToolRgb(clGreen));
    int strays = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixel(x, y) == ToolRgb(clGreen) && !sub->Rect().contains(x, y)) ++strays;
        }
    }
    EXPECT_EQ(strays, 0);
    EXPECT_EQ(tool->Count(), 1);
    tool->Delete(0);
    EXPECT_EQ(tool->Count(), 0);
}

TEST(ChartColorLine, DragMovesTheValueInsideTheAxisAndTakesTheMouse) {
    ChartWidget chart;
    Bare(chart);
    auto* line = new ChartColorLineTool(&chart);
    line->SetParentChart(&chart);
    line->SetAxis(chart.LeftAxis());
    line->SetValue(100);
    line->Pen() = ChartPen(clBlue, 1);
    QStringList events;
    line->SetOnBeginDragLine([&](ChartColorLineTool*) { events << "begin"; });
    line->SetOnDragLine([&](ChartColorLineTool*) { events << "drag"; });
    line->SetOnEndDragLine([&](ChartColorLineTool*) { events << "end"; });
    // Counts the presses that reach the chart's own handler. A press the line takes must not be
    // counted, which is why the number stays at 2 once dragging begins.
    int chartDowns = 0;
    chart.SetOnMouseDown([&](ChartWidget*, ChartButton, ChartShift, int, int) { ++chartDowns; });
    const QImage img = chart.RenderToImage();
    const int y = line->LinePos();
    EXPECT_EQ(img.pixel(50, y), ToolRgb(clBlue));
    // A press 4 pixels off misses; a right press never drags; 3 pixels hits.
    chart.DispatchMouse(ChartMouseKind::Down, ChartButton::Left, ssLeft, 50, y + 4);
    EXPECT_FALSE(line->Dragging());
    chart.DispatchMouse(ChartMouseKind::Down, ChartButton::Right, ssRight, 50, y);
    EXPECT_FALSE(line->Dragging());
    EXPECT_EQ(chartDowns, 2);
    chart.DispatchMouse(ChartMouseKind::Down, ChartButton::Left, ssLeft, 50, y + 3);
    EXPECT_TRUE(line->Dragging());
    EXPECT_EQ(chartDowns, 2);
    // The press was 3 pixels off the line, yet moving to the pixel of 150 gives exactly 150. The
    // value follows the mouse itself and the offset of the grab is not kept.
    chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, ssLeft, 50, chart.LeftAxis()->CalcPosValue(150));
    EXPECT_DOUBLE_EQ(line->Value(), 150);
    // A position outside the axis is held at its end, here the maximum 200, and the drag goes on
    // until the button is released.
    chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, ssLeft, 50, -500);  // above the axis
    EXPECT_DOUBLE_EQ(line->Value(), 200);
    chart.DispatchMouse(ChartMouseKind::Up, ChartButton::Left, 0, 50, -500);
    EXPECT_FALSE(line->Dragging());
    // One drag event for each of the two moves, the held one included. The presses that missed add
    // no events.
    EXPECT_EQ(events, (QStringList{"begin", "drag", "drag", "end"}));
    // Hovering over it shows the split cursor.
    chart.RenderToImage();
    // The drag left the line at 200, so its position is asked for again after the new render. The
    // y from before the drag would miss it.
    chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, 0, 50, line->LinePos());
    EXPECT_EQ(chart.ChartCursor(), int(crVSplit));
}

// The expected starts equal the target with each coordinate held within the box: (0, 0) goes to
// the corner (100, 100), (200, 110) to the right edge at 140. A target inside the box is its own
// start, which leaves an arrow of no length.
TEST(ChartCallout, ArrowStartsAtTheBoxEdgeNearestItsTarget) {
    const QRect box(QPoint(100, 100), QPoint(140, 120));
    struct Case {
        QPoint target;
        QPoint start;
    };
    for (const Case& c : {Case{{50, 110}, {100, 110}}, Case{{200, 110}, {140, 110}}, Case{{120, 50}, {120, 100}},
                          Case{{120, 300}, {120, 120}}, Case{{0, 0}, {100, 100}}, Case{{120, 110}, {120, 110}}}) {
        EXPECT_EQ(ChartCallout::CloserPoint(box, c.target), c.start) << c.target.x() << "," << c.target.y();
    }
    // Toward goes the given distance along the way to the target but never past it: 30 of 100 ends
    // at 30, while 30 of 10 ends at 10.
    EXPECT_EQ(ChartCallout::Toward(QPoint(0, 0), QPoint(100, 0), 30), QPoint(30, 0));
    EXPECT_EQ(ChartCallout::Toward(QPoint(0, 0), QPoint(10, 0), 30), QPoint(10, 0));

    ChartWidget chart;
    Bare(chart);
    auto* note = new ChartAnnotationTool(&chart);
    note->SetParentChart(&chart);
    note->SetText(QStringLiteral("목표가"));
    note->Shape().SetLeft(120);
    note->Shape().SetTop(20);
    note->Callout().SetVisible(true);
    note->Callout().ArrowPen() = ChartPen(clRed, 1);
    note->Callout().SetXPosition(20);
    // Level with the middle of the box, the arrow runs horizontally from x = 120 to 20, so one
    // probe on that row at x = 60 is enough to find it.
    note->Callout().SetYPosition(note->Bounds().center().y());
    const QImage img = chart.RenderToImage();
    EXPECT_EQ(img.pixel(60, note->Bounds().center().y()), ToolRgb(clRed));
    // With a distance the tip stops that far from the box's edge.
    note->Callout().SetDistance(30);
    const QImage shorter = chart.RenderToImage();
    // With the box's left edge at 120 the tip now ends near 90. The pixel 20 left of the box is
    // still on the arrow, while 60 is beyond the tip and white again.
    EXPECT_EQ(shorter.pixel(note->Bounds().left() - 20, note->Bounds().center().y()), ToolRgb(clRed));
    EXPECT_EQ(shorter.pixel(60, note->Bounds().center().y()), ToolRgb(clWhite));
}

TEST(ChartAxisLabel, CrossLabelsSitBesideTheirAxisWithOneLinePerCarriageReturn) {
    ChartWidget chart;
    Bare(chart, 300, 200);
    ChartAxis* right = chart.RightAxis();
    ChartAxis* bottom = chart.BottomAxis();
    const ChartLabelShape shape{clYellow, ChartPen(clBlack, 1), false, 0, clBlack};
    chart.RenderToImage();
    QRect value, date, lower;
    // DrawAxisLabel returns the box it drew, and those boxes are checked against the frame once
    // the live drawing is done.
    chart.DrawLive([&](ChartCanvas& c) {
        value = right->DrawAxisLabel(c, 250, 100, QStringLiteral("25,000\r(-5)"), shape);
        date = bottom->DrawAxisLabel(c, 150, 180, QStringLiteral("2026/12/14"), shape);
        // The left axis takes x as the first pixel after the box, so 51 puts its last column at
        // 50. The right axis takes x as the first column of the box itself.
        lower = chart.LeftAxis()->DrawAxisLabel(c, 51, 60, QStringLiteral("25,000"), shape);
    });
    const QImage& img = chart.Frame();
    // Right axis: the box starts at x and is centred on y; two lines tall.
    EXPECT_EQ(value.left(), 250);
    EXPECT_NEAR(value.center().y(), 100, 1);
    EXPECT_GT(value.height(), 2 * QFontMetrics(chart.font()).height());
    // Left axis: the box ends at x; bottom axis: centred on x, below y.
    EXPECT_EQ(lower.right(), 50);
    EXPECT_NEAR(date.center().x(), 150, 1);
    EXPECT_EQ(date.top(), 180);
    // One pixel in from the lower left corner lies inside the border and clear of the text, so it
    // shows the fill. The corner itself shows the border.
    EXPECT_EQ(img.pixel(value.left() + 1, value.bottom() - 1), ToolRgb(clYellow));
    EXPECT_EQ(img.pixel(value.left(), value.top()), ToolRgb(clBlack));
}

TEST(ChartAxisLabel, CrossLabelsFitTheirTextAndStayWholeInsideTheChart) {
    ChartWidget chart;
    Bare(chart, 300, 200);
    const ChartLabelShape shape{clYellow, ChartPen(clBlack, 1), false, 0, clBlack};
    chart.RenderToImage();
    const QRect bounds(0, 0, 300, 200);
    ChartAxis* bottom = chart.BottomAxis();
    // Start and end are sorted because the smaller pixel is needed as the left edge, whichever end
    // of the axis it belongs to.
    const int plotLeft = std::min(bottom->IStartPos(), bottom->IEndPos());
    const int plotRight = std::max(bottom->IStartPos(), bottom->IEndPos());
    // Value labels may use the whole chart, while dates must also stay between the ends of the
    // bottom axis. The + 1 in their width is there because both end pixels belong to the plot.
    const struct {
        const char* Name;
        ChartAxis* Axis;
        int X, Y;
        QString Text;
        QRect Inside;  // where the whole box must lie
    } rows[] = {
        {"a left box wider than the room before x", chart.LeftAxis(), 20, 100, QStringLiteral("1510000   \r(-5)"),
         bounds},
        {"a right box at the chart's right edge", chart.RightAxis(), 280, 100, QStringLiteral("1510000"), bounds},
        {"a box above the chart's top", chart.RightAxis(), 100, 2, QStringLiteral("72760     \r(-12)"), bounds},
        {"a box below the chart's bottom", chart.LeftAxis(), 150, 198, QStringLiteral("72760"), bounds},
        {"a date past the axis' end", bottom, plotRight, 150, QStringLiteral("2026/12/14"),
         QRect(plotLeft, 0, plotRight - plotLeft + 1, 200)},
        {"a date before the axis' start", bottom, plotLeft, 150, QStringLiteral("2026/12/14"),
         QRect(plotLeft, 0, plotRight - plotLeft + 1, 200)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        QRect padded, bare;
        chart.DrawLive([&](ChartCanvas& c) {
            padded = r.Axis->DrawAxisLabel(c, r.X, r.Y, r.Text, shape);
            // The same label without its blanks at the same place. QString::replace changes the
            // string it is called on, so it works on a copy of the const row.
            bare = r.Axis->DrawAxisLabel(c, r.X, r.Y, QString(r.Text).replace(QLatin1Char(' '), QString()), shape);
        });
        EXPECT_TRUE(r.Inside.contains(padded)) << padded.x() << "," << padded.y() << " " << padded.width() << "x"
                                               << padded.height();
        // The blanks ending a line take no room.
        EXPECT_EQ(padded, bare);
    }
}

TEST(ChartToolLife, ToolsAndSeriesOutlivingTheirChartStayUsable) {
    auto chart = std::make_unique<ChartWidget>();
    ChartAnnotationTool note;  // owned elsewhere than the chart
    note.SetParentChart(chart.get());
    ChartLineSeries series;
    series.SetParentChart(chart.get());
    // The chart makes this axis and it goes with the chart. The series must therefore drop its
    // axis pointer along with its parent chart.
    ChartAxis* pane = chart->AddCustomAxis(false);
    series.SetVertAxis(pane);
    // Local objects are destroyed in reverse order, which would end the tool and the series first.
    // The explicit reset makes the chart go before them.
    chart.reset();
    EXPECT_EQ(note.ParentChart(), nullptr);
    EXPECT_EQ(series.ParentChart(), nullptr);
    EXPECT_EQ(series.GetVertAxis(), nullptr);
    note.SetText(QStringLiteral("after"));  // repaints nothing, touches nothing gone
    note.Shape().SetLeft(5);
    series.AddXY(0, 1);
    series.Repaint();
}

TEST(ChartCanvasOps, TextIsAnchoredLeftCentreOrRightWithItsTopAtY) {
    QImage img(300, 60, QImage::Format_RGB32);
    for (ChartTextAlign align : {ChartTextAlign::Left, ChartTextAlign::Center, ChartTextAlign::Right}) {
        img.fill(Qt::white);
        QPainter p(&img);
        ChartCanvas c(p, img.rect());
        c.SetFontColor(clBlack);
        const QString text = QStringLiteral("가격 12,345");
        const int w = c.TextWidth(text), h = c.TextHeight();
        c.TextOut(150, 20, text, align);
        // The painter is finished before the image is read, so all drawing has reached the pixels.
        p.end();
        int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                // Only dark pixels count as text, so the faint edges of smoothed glyphs do not
                // widen the measured box.
                if (qGray(img.pixel(x, y)) < 128) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        // The x of 150 is the left edge, middle or right edge of the text. For a width of 80 the
        // text would start at 150, 110 or 70. The checks allow a pixel for glyphs that reach past
        // their box.
        const int left = align == ChartTextAlign::Left ? 150 : align == ChartTextAlign::Center ? 150 - w / 2 : 150 - w;
        EXPECT_GE(minX, left - 1) << int(align);
        EXPECT_LE(maxX, left + w) << int(align);
        EXPECT_GE(minY, 20) << int(align);
        EXPECT_LT(maxY, 20 + h) << int(align);
    }
}

// The distance is to the segment, not to the endless line: (15, 15) lies on the diagonal but about
// 7 pixels past its end. (5, 7) is about 1.4 from the diagonal, outside 1 and inside 2. A distance
// equal to the tolerance still counts, and a segment of no length acts as a point.
TEST(ChartCanvasOps, PointOnLineWithinTolerance) {
    struct Case {
        QPoint p, a, b;
        int tolerance;
        bool on;
    };
    for (const Case& c : {Case{{5, 5}, {0, 0}, {10, 10}, 0, true}, Case{{5, 7}, {0, 0}, {10, 10}, 1, false},
                          Case{{5, 7}, {0, 0}, {10, 10}, 2, true}, Case{{15, 15}, {0, 0}, {10, 10}, 3, false},
                          Case{{13, 10}, {0, 10}, {10, 10}, 3, true}, Case{{3, 3}, {3, 3}, {3, 3}, 0, true},
                          Case{{0, 6}, {0, 0}, {100, 0}, 5, false}, Case{{50, 5}, {0, 0}, {100, 0}, 5, true}}) {
        EXPECT_EQ(ChartCanvas::PointOnLine(c.p, c.a, c.b, c.tolerance), c.on)
            << c.p.x() << "," << c.p.y() << " tol " << c.tolerance;
    }
}

TEST(ChartCanvasOps, TransparentPicturesLeaveTheirKeyColourOut) {
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(Qt::white);
    pic.setPixel(1, 1, qRgb(255, 0, 0));
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 255));
    {
        QPainter p(&img);
        ChartCanvas c(p, img.rect());
        // Drawn at (2, 2), the red pixel (1, 1) of the picture lands on (3, 3) and its white
        // corner on (2, 2), where the blue below must remain.
        c.Draw(2, 2, pic, true);
        c.StretchDraw(QRect(6, 6, 4, 4), pic, false);
    }
    EXPECT_EQ(img.pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(2, 2), qRgb(0, 0, 255));  // white left out
    EXPECT_EQ(img.pixel(6, 6), qRgb(255, 255, 255));  // opaque drawing keeps it
    // The key colour is named here, so red becomes transparent and white stays opaque, the reverse
    // of the drawing above.
    const QImage keyed = ChartCanvas::MakeTransparent(pic, clRed);
    EXPECT_EQ(qAlpha(keyed.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 255);
}

TEST(ChartCanvasOps, BlendingShowsThePixelsBelowByTransparency) {
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        ChartCanvas c(p, img.rect());
        // The number is the transparency in percent. Half red over white leaves red at 255 and
        // brings green to about 128. The second rectangle, drawn after EndBlending, must be solid
        // again.
        c.BeginBlending(50);
        c.FillRect(QRect(0, 0, 5, 10), clRed);
        c.EndBlending();
        c.FillRect(QRect(5, 0, 5, 10), clRed);
    }
    const QColor blended(img.pixel(2, 2));
    EXPECT_EQ(blended.red(), 255);
    EXPECT_NEAR(blended.green(), 128, 2);
    EXPECT_EQ(img.pixel(7, 2), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace kivo
