// The colour line: hit testing, the value by style and its limit, a drag by
// real mouse events (value, style, events in order, the not-xor outline on the
// shown frame), the right button, blink phases, and what the back and front
// passes draw; the sub-line collection built from such lines.

#include "kivoct/series/UKivoColorLineTool.h"
#include "kivoct/tools/UKivoSubLineTool.h"
#include "tests/kivoct/support/support_BareChart.h"

#include "platform/chart/ChartShapeSeries.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kivo {
namespace {

using testing::BareChart;
using testing::HasDark;
using testing::Rgb;

// Checks a chart line that can be dragged, and the collection that makes four such lines per item,
// by comparing positions, stored values, events and rendered pixels. The colour line tests, except
// the one for Assign, start from a LineScene: a bare chart with a 20 pixel left margin and one
// black line at 100. The left axis starts at 0 to 300 with one row per unit, so row = 300 - value.
// The constructor uses the left axis when given null, and lays the axes out after changing the
// margin because some tests read positions without rendering first. Every test builds its own
// scene, so no setting carries over.
struct LineScene {
    BareChart b;
    TColorLineToolEx* line;
    explicit LineScene(ChartAxis* axis = nullptr)
    {
        b.chart.SetMarginLeft(20);
        b.chart.CalcAxes();
        line = new TColorLineToolEx(&b.chart);
        line->SetParentChart(&b.chart);
        line->SetAxis(axis ? axis : b.chart.LeftAxis());
        line->Pen() = ChartPen(clBlack, 1);
        line->SetValue(100);  // row 200
    }
};

TEST(ColorLineTool, ClickedWithinFivePixelsInsideThePlottingRectangle)
{
    LineScene s;
    // The line is at row 200: five rows either side still hit and the sixth misses. Along the
    // line, the plotting rectangle's own edge columns, 20 and 400, count as inside, while 19 and
    // 401 do not.
    const struct { int x, y; bool hit; } horiz[] = {
        {100, 200, true}, {100, 195, true}, {100, 194, false}, {100, 205, true}, {100, 206, false},
        {20, 200, true}, {19, 200, false}, {400, 202, true}, {401, 200, false},
    };
    for (const auto& c : horiz) EXPECT_EQ(s.line->Clicked(c.x, c.y), c.hit) << c.x << "," << c.y;

    LineScene v(nullptr);
    v.line->SetAxis(v.b.chart.BottomAxis());
    // The expected column comes from the axis itself, so the test does not depend on the bottom
    // axis's scale.
    const int p = v.b.chart.BottomAxis()->CalcPosValue(100);
    EXPECT_EQ(v.line->LinePos(), p);
    // On a bottom axis the line is vertical, so the tolerance applies to x, and y only has to stay
    // within the plot: row 300 hits, row 301 misses.
    const struct { int dx, y; bool hit; } vert[] = {{5, 10, true}, {-5, 10, true}, {6, 10, false}, {0, 300, true}, {0, 301, false}};
    for (const auto& c : vert) EXPECT_EQ(v.line->Clicked(p + c.dx, c.y), c.hit) << c.dx << "," << c.y;
}

TEST(ColorLineTool, ValueByStyleAndLimit)
{
    LineScene s;
    ChartAxis* a = s.b.chart.LeftAxis();
    // SetStyle leaves the stored value alone. That is why clStart and clEnd still report the
    // scene's 100 although their positions come from the two ends of the axis.
    const struct { TColorLineStyleEx style; double value; int pos; } cases[] = {
        {clCustom, 100, 200}, {clMaximum, 300, 0}, {clCenter, 150, 150}, {clMinimum, 0, 300},
        {clStart, 100, a->IStartPos()}, {clEnd, 100, a->IEndPos()},
    };
    for (const auto& c : cases) {
        s.line->SetStyle(c.style);
        EXPECT_EQ(s.line->CalcValue(), c.value) << c.style;
        EXPECT_EQ(s.line->LinePos(), c.pos) << c.style;
    }
    // The maximum style follows the axis; a value switches back to custom.
    s.line->SetStyle(clMaximum);
    // The style is not set again after this change, so CalcValue has to read the axis maximum at
    // the time of the call.
    a->SetMaximum(500);
    EXPECT_EQ(s.line->CalcValue(), 500);
    s.line->SetValue(120);
    EXPECT_EQ(s.line->Style(), clCustom);
    // The limit checks below expect the axis to run from 0 to 300 again.
    a->SetMaximum(300);

    EXPECT_EQ(s.line->LimitValue(350), 300);
    EXPECT_EQ(s.line->LimitValue(-5), 0);
    EXPECT_EQ(s.line->LimitValue(42.5), 42.5);
    // Inverting swaps the ends on screen but not the minimum and maximum, so 350 must still be cut
    // to 300.
    a->SetInverted(true);
    EXPECT_EQ(s.line->LimitValue(350), 300);
    a->SetInverted(false);
}

TEST(ColorLineTool, DraggableLineOffScreenIsPulledToTheBorder)
{
    LineScene s;
    // 500 lies above the axis maximum of 300. After the render the stored value itself must be
    // 300, which is row 0, and not just the drawn position.
    s.line->SetValue(500);
    QImage img = s.b.chart.RenderToImage();
    EXPECT_EQ(s.line->Value(), 300);
    EXPECT_EQ(img.pixel(100, 0), Rgb(clBlack));
    // Not draggable, or without a limit: the value stays and nothing is drawn.
    LineScene t;
    // Set before the value and the render, so the limit is already off when either of them runs.
    t.line->NoLimitDrag = true;
    t.line->SetValue(500);
    img = t.b.chart.RenderToImage();
    EXPECT_EQ(t.line->Value(), 500);
    EXPECT_NE(img.pixel(100, 0), Rgb(clBlack));
}

TEST(ColorLineTool, DragByMouseGivesValueStyleAndEventsInOrder)
{
    LineScene s;
    QStringList log;
    // Only the position moves to the centre; the stored value stays 100. The first event in the
    // log is therefore "begin 100" although the line is grabbed at row 150.
    s.line->SetStyle(clCenter);  // at 150, row 150
    s.line->OnBeginDragLine = [&](TColorLineToolEx* l) { log << QStringLiteral("begin %1").arg(l->Value()); };
    s.line->OnDragLine = [&](TColorLineToolEx* l) { log << QStringLiteral("drag %1").arg(l->Value()); };
    s.line->InternalOnEndDragLine = [&](TColorLineToolEx* l) { log << QStringLiteral("internal %1").arg(l->Value()); };
    s.line->OnEndDragLine = [&](TColorLineToolEx* l) { log << QStringLiteral("end %1").arg(l->Value()); };
    bool chartPressed = false;
    s.b.chart.SetOnMouseDown([&](ChartWidget*, ChartButton, ChartShift, int, int) { chartPressed = true; });
    s.b.chart.show();
    // Real mouse events and the shown frame need an exposed window. The events processed next let
    // the first paint finish before Frame() is read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.b.chart));
    QApplication::processEvents();
    // An assertion that ends the test, because the presses below make sense only if the line
    // really is on row 150.
    ASSERT_EQ(s.b.chart.Frame().pixel(100, 150), Rgb(clBlack));

    // A right press on the line never drags.
    QTest::mousePress(&s.b.chart, Qt::RightButton, {}, QPoint(100, 152));
    QTest::mouseRelease(&s.b.chart, Qt::RightButton, {}, QPoint(100, 152));
    // The press was two rows from the line, within reach, yet the chart's own handler got it, so
    // the line did not take the right button.
    EXPECT_TRUE(chartPressed);
    EXPECT_FALSE(s.line->Dragging());
    EXPECT_TRUE(log.isEmpty());

    chartPressed = false;
    // Three rows below the line is still a hit. The distance is not kept as an offset: moving to
    // row 100 gives exactly 300 - 100 = 200.
    QTest::mousePress(&s.b.chart, Qt::LeftButton, {}, QPoint(100, 153));
    EXPECT_TRUE(s.line->Dragging());
    // A press that the line takes must not reach the chart's own mouse handler.
    EXPECT_FALSE(chartPressed);
    QTest::mouseMove(&s.b.chart, QPoint(100, 100));
    EXPECT_EQ(s.line->Value(), 200);
    EXPECT_EQ(s.line->Style(), clCustom);
    // The outline moved on the shown frame: erased where it was, drawn where it is.
    EXPECT_EQ(s.b.chart.Frame().pixel(100, 150), Rgb(clWhite));
    EXPECT_EQ(s.b.chart.Frame().pixel(100, 100), Rgb(clBlack));
    // Row -50 would mean 350, which the limit cuts to 300.
    QTest::mouseMove(&s.b.chart, QPoint(100, -50));  // kept inside the axis
    EXPECT_EQ(s.line->Value(), 300);
    QTest::mouseRelease(&s.b.chart, Qt::LeftButton, {}, QPoint(100, -50));
    EXPECT_FALSE(s.line->Dragging());
    // The release adds no further drag event, and the internal handler runs before the public one,
    // both with the final value.
    EXPECT_EQ(log, (QStringList{"begin 100", "drag 200", "drag 300", "internal 300", "end 300"}));

    // A press beside the line does not take the mouse.
    log.clear();
    // The line is now at 300, row 0, so row 60 is far outside the five pixel reach.
    QTest::mousePress(&s.b.chart, Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_FALSE(s.line->Dragging());
    EXPECT_TRUE(chartPressed);
    QTest::mouseRelease(&s.b.chart, Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_TRUE(log.isEmpty());

    // With DragRepaint the value is set through SetValue; not draggable: nothing.
    s.line->DragRepaint = true;
    // The line still stands on row 0 from the earlier drag, so this press hits it. Moving to row
    // 60 then gives 300 - 60 = 240.
    s.b.chart.DispatchMouse(ChartMouseKind::Down, ChartButton::Left, ssLeft, 100, 0);
    s.b.chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, ssLeft, 100, 60);
    s.b.chart.DispatchMouse(ChartMouseKind::Up, ChartButton::Left, 0, 100, 60);
    EXPECT_EQ(s.line->Value(), 240);
    s.line->AllowDrag = false;
    // Row 60 is exactly where the line now lies, so only AllowDrag can be what refuses the drag.
    s.b.chart.DispatchMouse(ChartMouseKind::Down, ChartButton::Left, ssLeft, 100, 60);
    EXPECT_FALSE(s.line->Dragging());
}

TEST(ColorLineTool, HoverShowsTheSplitCursor)
{
    LineScene s;
    s.b.chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, 0, 100, 202);
    EXPECT_EQ(s.b.chart.ChartCursor(), crVSplit);
    EXPECT_TRUE(s.b.chart.CancelMouse());
    // The same line turns vertical on the bottom axis, so its position has to be read again and
    // the cursor changes to the horizontal split.
    s.line->SetAxis(s.b.chart.BottomAxis());
    const int p = s.line->LinePos();
    s.b.chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, 0, p + 2, 100);
    EXPECT_EQ(s.b.chart.ChartCursor(), crHSplit);
}

TEST(ColorLineTool, BlinkPhases)
{
    LineScene s;
    s.line->Color = clBlack;
    s.line->InvertColor = clRed;
    EXPECT_EQ(s.line->Timer()->interval(), 3000);
    s.line->SetBlink(true);
    EXPECT_TRUE(s.line->Timer()->isActive());
    // The tick is called directly, so the test need not wait for the real timer. Phase 1 shows the
    // invert colour for 1000 ms, phase 0 the normal one for 3000 ms.
    s.line->OnTimer();
    EXPECT_EQ(s.line->BlinkPhase(), 1);
    EXPECT_EQ(s.line->Timer()->interval(), 1000);
    EXPECT_EQ(s.line->Pen().Color, clRed);
    EXPECT_EQ(s.b.chart.RenderToImage().pixel(100, 200), Rgb(clRed));
    s.line->OnTimer();
    EXPECT_EQ(s.line->BlinkPhase(), 0);
    EXPECT_EQ(s.line->Timer()->interval(), 3000);
    EXPECT_EQ(s.line->Pen().Color, clBlack);
    // This third tick enters phase 1 again, so that blinking is switched off while the pen is red.
    s.line->OnTimer();
    s.line->SetBlink(false);  // stops in the invert colour
    EXPECT_FALSE(s.line->Timer()->isActive());
    EXPECT_EQ(s.line->Pen().Color, clRed);
}

TEST(ColorLineTool, BackAndFrontPasses)
{
    struct Case {
        const char* name;
        bool draw3D, behind, wide;
        bool overSeries, caption, wideEnd;
    };
    // The caption is expected only with draw3D or behind set. The line crosses the block in every
    // case but "behind", where the block covers it.
    const Case cases[] = {
        {"behind", false, true, false, false, true, false},
        {"3-D default", true, false, false, true, true, false},
        {"flat front only", false, false, false, true, false, false},
        {"wide", false, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        LineScene s;
        // A green block over the right half, drawn between the passes.
        auto* block = new ChartShapeSeries(&s.b.chart);
        block->SetParentChart(&s.b.chart);
        block->SetStyle(ChartShapeStyle::Rectangle);
        block->SetSeriesColor(clGreen);
        block->Pen().Color = clGreen;
        // In pixel coordinates the block covers columns 250 to 400 over the plot's full height,
        // whatever the axes hold. Column 300 is inside it and column 100 is not.
        block->SetXYStyle(ChartShapeXYStyle::Pixels);
        block->AddXY(250, 0);
        block->AddXY(400, 300);
        s.line->SetDraw3D(c.draw3D);
        s.line->SetDrawBehind(c.behind);
        s.line->WideColorLine = c.wide;
        s.line->Text = QStringLiteral("기준선");
        s.line->TextVisible = true;
        s.line->ValueVisible = true;
        const QImage img = s.b.chart.RenderToImage();
        EXPECT_EQ(img.pixel(100, 200), Rgb(clBlack)) << c.name;
        EXPECT_EQ(img.pixel(300, 200) == Rgb(clBlack), c.overSeries) << c.name;
        // The probe starts three rows under the line, so the line's own black pixels cannot pass
        // for text, and it ends well left of the block.
        EXPECT_EQ(HasDark(img, QRect(22, 203, 60, 10)), c.caption) << c.name;
        // Column 5 lies in the left margin, outside the plotting rectangle that starts at 20; only
        // a wide line reaches it.
        EXPECT_EQ(img.pixel(5, 200) == Rgb(clBlack), c.wideEnd) << c.name;
    }
}

TEST(ColorLineTool, AssignCopiesTheSettings)
{
    TColorLineToolEx a, b;
    a.AllowDrag = false;
    a.DragRepaint = true;
    a.SetDraw3D(false);
    a.SetDrawBehind(true);
    a.NoLimitDrag = true;
    a.SetValue(77);
    // The style must come after the value, because SetValue switches the style back to clCustom.
    a.SetStyle(clCenter);
    b.Assign(a);
    EXPECT_FALSE(b.AllowDrag);
    EXPECT_TRUE(b.DragRepaint);
    EXPECT_FALSE(b.Draw3D());
    EXPECT_TRUE(b.DrawBehind());
    EXPECT_TRUE(b.NoLimitDrag);
    EXPECT_EQ(b.Value(), 77);
    EXPECT_EQ(b.Style(), clCenter);
}

TEST(SubLineTool, LinesAtPercentOffsets)
{
    BareChart b;
    TSubLine lines;
    // The chart is set before Add. One item then puts four tools on it: the colour line and three
    // sub-lines.
    lines.Chart = &b.chart;
    TSubLineItem* item = lines.Add();
    EXPECT_EQ(item->LineType, slOpen);
    EXPECT_EQ(item->LineWidth, 1);
    EXPECT_EQ(b.chart.ToolCount(), 4);
    EXPECT_TRUE(item->ColorLine()->Active());
    EXPECT_FALSE(item->ColorLine()->AllowDrag);
    EXPECT_FALSE(item->ColorLine()->Draw3D());
    for (TColorLineToolEx* l : {item->SubLine1(), item->SubLine2(), item->SubLine3()}) EXPECT_FALSE(l->Active());
    // The offsets are percentages of the item's value: 10000 with 5 gives 10500, and with -5 gives
    // 9500. The third offset is never set, so its line stays inactive.
    item->SubValue1 = 5;
    item->SubValue2 = -5;
    item->SetValue(10000);
    EXPECT_EQ(item->GetValue(), 10000);
    EXPECT_EQ(item->SubLine1()->Value(), 10500);
    EXPECT_EQ(item->SubLine2()->Value(), 9500);
    EXPECT_TRUE(item->SubLine1()->Active());
    EXPECT_TRUE(item->SubLine2()->Active());
    EXPECT_FALSE(item->SubLine3()->Active());

    ChartAxis* pane = b.chart.AddCustomAxis(false);
    // Only the colour line takes the collection's axis; the sub-line checked here has none.
    // Clearing the collection's axis afterwards does not take it from the colour line.
    lines.SetAxis(pane);
    EXPECT_EQ(item->ColorLine()->Axis(), pane);
    EXPECT_EQ(item->SubLine1()->Axis(), nullptr);
    lines.SetAxis(nullptr);
    EXPECT_EQ(lines.Axis(), nullptr);
    EXPECT_EQ(item->ColorLine()->Axis(), pane);
    EXPECT_EQ(lines.GetBaseValue(), 0);
    EXPECT_EQ(lines.GetMartin120(), 0);

    TSubLineItem* second = lines.Add();
    // SetItem copies into the item already at that index, so the pointer from Add stays valid and
    // shows the copied values.
    lines.SetItem(1, *item);
    EXPECT_EQ(second->GetValue(), 10000);
    EXPECT_EQ(second->SubLine2()->Value(), 9500);
    // Two items exist, so index 2 is one past the end and gives null.
    EXPECT_EQ(lines.GetItem(2), nullptr);
}

TEST(SubLineTool, ItemsOutliveTheirChartSafely)
{
    TSubLine lines;
    {
        // The chart lives only in this inner block while the collection outlives it. Reading the
        // item afterwards must give 0, not the 5 that was set.
        BareChart b;
        lines.Chart = &b.chart;
        lines.Add()->SetValue(5);
    }
    EXPECT_EQ(lines.GetItem(0)->GetValue(), 0);
}

}  // namespace
}  // namespace kivo
