// The cursor tool: the clicked part at the tolerance and the crossing, the
// nearest point and its ties, snapping by style, value setters and their
// events, following the mouse inside its rectangle, dragging one line, and
// every scope style drawn in xor mode and erased by a second drawing.

#include "kivoct/tools/UKivoCursorTool.h"
#include "tests/kivoct/support/support_BareChart.h"

#include "platform/chart/ChartLineSeries.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

namespace kivo {
namespace {

using testing::BareChart;
using testing::Rgb;

// A scene puts one cursor tool on a 401 by 301 chart whose pixels equal its axis units, so value
// (100, 100) stands at column 100, row 200. The tests drive it through value setters, style
// changes or dispatched mouse events, then read back its values, the log filled by both handlers,
// or pixels of the rendered frame. The constructor moves the cursor before it clears the log, so
// each test starts from an empty log and the same crossing. Both handlers capture the scene
// itself, so a scene must stay where it was built.
struct CursorScene {
    BareChart b;
    TCursorToolEx* cursor;
    QStringList log;
    CursorScene()
    {
        cursor = new TCursorToolEx(&b.chart);
        cursor->SetParentChart(&b.chart);
        cursor->OnChange = [this](TCursorToolEx*, int x, int y, double xv, double yv, ChartSeries*, int i) {
            log << QStringLiteral("change %1,%2 %3,%4 %5").arg(x).arg(y).arg(xv).arg(yv).arg(i);
        };
        cursor->OnSnapChange = [this](TCursorToolEx*, int, int, double, double, ChartSeries*, int i) {
            log << QStringLiteral("snap %1").arg(i);
        };
        cursor->SetXValue(100);  // column 100
        cursor->SetYValue(100);  // row 200
        log.clear();
    }
    ChartLineSeries* AddSeries(std::initializer_list<std::pair<double, double>> points)
    {
        auto* s = new ChartLineSeries(&b.chart);
        s->SetParentChart(&b.chart);
        for (const auto& [x, y] : points) s->AddXY(x, y);
        return s;
    }
};

TEST(CursorTool, ClickedPartAtTheToleranceAndTheCrossing)
{
    CursorScene s;
    EXPECT_EQ(s.cursor->Point(), QPoint(100, 200));
    // The default tolerance reaches 3 pixels inclusive: (103, 203) is 3 off both lines and hits
    // both, while (104, 203) is 4 off the vertical one and leaves only the horizontal. With one
    // line style the other line cannot be hit, so the crossing itself answers with that single
    // part.
    const struct { TCursorToolStyle style; int x, y; TCursorClicked part; } cases[] = {
        {cssBoth, 100, 200, ccBoth},          {cssBoth, 103, 203, ccBoth},       {cssBoth, 104, 203, ccHorizontal},
        {cssBoth, 103, 204, ccVertical},      {cssBoth, 250, 197, ccHorizontal}, {cssBoth, 250, 196, ccNone},
        {cssBoth, 97, 20, ccVertical},        {cssBoth, 96, 301, ccNone},        {cssHorizontal, 100, 200, ccHorizontal},
        {cssHorizontal, 100, 50, ccNone},     {cssVertical, 100, 200, ccVertical}, {cssVertical, 300, 200, ccNone},
        {cssScopeOnly, 102, 198, ccBoth},     {cssScope, 150, 200, ccHorizontal},
    };
    for (const auto& c : cases) {
        s.cursor->SetStyle(c.style);
        EXPECT_EQ(s.cursor->Clicked(c.x, c.y), c.part) << c.style << " " << c.x << "," << c.y;
    }
    // At tolerance 1, column 102 is 2 away from the vertical line and misses it, while row 200 is
    // exact.
    s.cursor->SetStyle(cssBoth);
    s.cursor->ClickTolerance = 1;
    EXPECT_EQ(s.cursor->Clicked(102, 200), ccHorizontal);
}

TEST(CursorTool, NearestPointTiesGoToTheLowerIndex)
{
    CursorScene s;
    ChartLineSeries* series = s.AddSeries({{0, 10}, {2, 40}, {3, 60}, {5, 90}});
    s.cursor->SetSeries(series);
    s.cursor->SetXValue(2.5);
    s.cursor->SetYValue(50);
    double d = 0;
    // The x distances from 2.5 are 2.5, 0.5, 0.5 and 2.5, so points 1 and 2 tie and the lower
    // index wins.
    s.cursor->SnapStyle = snsHorizontal;  // by x
    EXPECT_EQ(s.cursor->NearestPoint(cssBoth, d), 1);
    EXPECT_EQ(d, 0.5);
    s.cursor->SnapStyle = snsVertical;  // by y: 40 and 60 tie
    EXPECT_EQ(s.cursor->NearestPoint(cssBoth, d), 1);
    EXPECT_EQ(d, 10);
    // With the default snap style the style passed in picks the measure. For both lines point 3
    // wins with offsets 2.5 and 2, about 3.2 in all, against about 28 for point 2.
    s.cursor->SnapStyle = snsDefault;
    s.cursor->SetYValue(88);
    EXPECT_EQ(s.cursor->NearestPoint(cssHorizontal, d), 3);  // y distance
    EXPECT_EQ(s.cursor->NearestPoint(cssVertical, d), 1);    // x distance
    EXPECT_EQ(s.cursor->NearestPoint(cssBoth, d), 3);        // straight, in axis units
    EXPECT_DOUBLE_EQ(d, std::sqrt(2.5 * 2.5 + 2 * 2));
    // A series without points gives -1 as index and also overwrites the distance with -1.
    s.cursor->SetSeries(s.AddSeries({}));
    EXPECT_EQ(s.cursor->NearestPoint(cssBoth, d), -1);
    EXPECT_EQ(d, -1);
}

TEST(CursorTool, SnapMovesTheValuesOfItsStyle)
{
    // By x, 2.2 is nearest to point (2, 40). A horizontal line takes only its y, a vertical line
    // only its x, and the other value stays at 2.2 or 77.
    const struct { TCursorToolStyle style; double x, y; } cases[] = {
        {cssHorizontal, 2.2, 40}, {cssVertical, 2, 77}, {cssBoth, 2, 40}, {cssScope, 2, 40},
    };
    for (const auto& c : cases) {
        CursorScene s;
        ChartLineSeries* series = s.AddSeries({{0, 10}, {2, 40}, {5, 90}});
        s.cursor->SetXValue(2.2);
        s.cursor->SetYValue(44);
        s.cursor->SetYValue(77);
        s.cursor->SetStyle(c.style);
        s.cursor->Snap = true;
        // Measured by y, 77 would be nearer to 90 than to 40, so the expected point depends on
        // this style. Snap and style are set before the series because assigning the series is
        // what moves the values here.
        s.cursor->SnapStyle = snsHorizontal;
        s.cursor->SetSeries(series);
        EXPECT_EQ(s.cursor->XValue(), c.x) << c.style;
        EXPECT_EQ(s.cursor->YValue(), c.y) << c.style;
    }
}

TEST(CursorTool, ValueSettersFireOnlyOnAChange)
{
    CursorScene s;
    const int frames = s.b.chart.FrameCount();
    s.cursor->SetXValue(100);
    s.cursor->SetYValue(100);
    EXPECT_TRUE(s.log.isEmpty());
    s.cursor->SetXValue(150);
    // The entry holds the pixel, then the values, then the point index, which is -1 without a
    // series. The unchanged frame count shows that moving the cursor renders no new frame.
    EXPECT_EQ(s.log, QStringList{"change 150,200 150,100 -1"});
    EXPECT_EQ(s.b.chart.FrameCount(), frames);
}

TEST(CursorTool, FollowsTheMouseInsideItsRectangle)
{
    CursorScene s;
    s.cursor->FollowMouse = true;
    ChartLineSeries* series = s.AddSeries({{0, 10}, {250, 40}});
    s.cursor->SetSeries(series);
    s.b.chart.RenderToImage();
    s.b.chart.DispatchMouse(ChartMouseKind::Down, ChartButton::Left, ssLeft, 10, 10);
    EXPECT_FALSE(s.b.chart.CancelMouse());
    // Row 100 is value 300 - 100 = 200. Snap is still off, so the log shows index -1 although a
    // series is set.
    s.b.chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, 0, 120, 100);
    EXPECT_EQ(s.cursor->XValue(), 120);
    EXPECT_EQ(s.cursor->YValue(), 200);
    s.b.chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, 0, 420, 50);  // outside: stays
    EXPECT_EQ(s.cursor->XValue(), 120);
    s.cursor->Snap = true;
    s.b.chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, 0, 200, 100);
    s.b.chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, 0, 210, 100);
    // Both snapped moves land on point 1, (250, 40), at row 260. Each logs a change, but only the
    // first logs a snap because the index stays the same afterwards; the move outside logs
    // nothing.
    EXPECT_EQ(s.log, (QStringList{"change 120,100 120,200 -1", "change 250,260 250,40 1", "snap 1",
                                  "change 250,260 250,40 1"}));
    // On the shown frame the cross stands once, at the snapped point.
    EXPECT_EQ(s.b.chart.Frame().pixel(250, 100), Rgb(clBlack));
    EXPECT_EQ(s.b.chart.Frame().pixel(50, 260), Rgb(clBlack));
    // Row 200 held the horizontal line when the frame was first rendered, so a black pixel here
    // would be a line left unerased.
    EXPECT_NE(s.b.chart.Frame().pixel(50, 200), Rgb(clBlack));
}

TEST(CursorTool, DraggingOneLineMovesOnlyItsValue)
{
    CursorScene s;
    s.b.chart.DispatchMouse(ChartMouseKind::Down, ChartButton::Left, ssLeft, 102, 50);  // the vertical line
    EXPECT_EQ(s.cursor->Dragging(), ccVertical);
    EXPECT_TRUE(s.b.chart.CancelMouse());
    // Row 70 would be value 230, but only the vertical line is held, so y stays at 100.
    s.b.chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, ssLeft, 180, 70);
    EXPECT_EQ(s.cursor->XValue(), 180);
    EXPECT_EQ(s.cursor->YValue(), 100);
    s.b.chart.DispatchMouse(ChartMouseKind::Up, ChartButton::Left, 0, 180, 70);
    EXPECT_EQ(s.cursor->Dragging(), ccNone);
    // Hovering shows the part's cursor.
    s.b.chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, 0, 300, 201);
    // The lines now cross at column 180, row 200; each of these moves lies within the tolerance of
    // one line or both.
    EXPECT_EQ(s.b.chart.ChartCursor(), crVSplit);
    s.b.chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, 0, 181, 20);
    EXPECT_EQ(s.b.chart.ChartCursor(), crHSplit);
    s.b.chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, 0, 180, 200);
    EXPECT_EQ(s.b.chart.ChartCursor(), crSizeAll);
}

// Searches the 3 by 3 block around a point, which allows for rounding on a circle's edge. The
// block is not clipped, so the point must lie at least one pixel inside the image.
bool DarkNear(const QImage& img, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (img.pixel(x + dx, y + dy) == Rgb(clBlack)) return true;
        }
    }
    return false;
}

TEST(CursorTool, ScopeStylesDrawnInXorAndErasedByASecondDrawing)
{
    struct Probe {
        TCursorScopeStyle scope;
        // Each flag tells whether a probe pixel is black: the diamond's edge halfway at (-5, -5),
        // the circle at about 10 / 1.414 = 7 on the diagonal, and the arms at 25, between 10 and
        // 10 + 20.
        bool corner, diamond, circle, cross, arm;
    };
    const Probe cases[] = {
        {scsBox, true, false, false, false, true},     {scsCircle, false, false, true, false, true},
        {scsDiamond, false, true, false, false, true}, {scsEmpty, false, false, false, false, true},
        {scsCrossBox, true, false, false, true, false},
    };
    for (const Probe& p : cases) {
        CursorScene s;
        s.cursor->SetStyle(cssScopeOnly);
        s.cursor->SetScopeSize(10);
        s.cursor->SetHorizSize(20);
        s.cursor->SetVertSize(20);
        s.cursor->SetScopeStyle(p.scope);
        const QImage img = s.b.chart.RenderToImage();
        const int x = 100, y = 200;
        if (p.scope == scsCrossBox) {
            // The cross box is larger than the plain one: its corner lies at scope size plus line
            // size, 10 + 20 = 30.
            EXPECT_EQ(img.pixel(x - 30, y - 30), Rgb(clBlack));
        } else {
            EXPECT_EQ(img.pixel(x - 10, y - 10) == Rgb(clBlack), p.corner) << p.scope;
        }
        EXPECT_EQ(img.pixel(x - 5, y - 5) == Rgb(clBlack), p.diamond) << p.scope;
        EXPECT_EQ(DarkNear(img, x - 7, y - 7), p.circle) << p.scope;
        EXPECT_EQ(img.pixel(x - 5, y) == Rgb(clBlack), p.cross) << p.scope;
        EXPECT_EQ(img.pixel(x - 25, y) == Rgb(clBlack), p.arm) << p.scope;
        EXPECT_EQ(img.pixel(x + 25, y) == Rgb(clBlack), p.arm) << p.scope;
        EXPECT_NE(img.pixel(x - 50, y), Rgb(clBlack));  // no line: scope only
        // Nothing may change between the two drawings, since xor restores the background only when
        // the same pixels are hit again. The window of 35 covers the farthest mark at 30, and the
        // assertion stops at the first bad pixel.
        s.cursor->RedrawCursor();
        for (int yy = y - 35; yy <= y + 35; ++yy) {
            for (int xx = x - 35; xx <= x + 35; ++xx) ASSERT_EQ(s.b.chart.Frame().pixel(xx, yy), Rgb(clWhite)) << p.scope;
        }
    }
}

TEST(CursorTool, LineStylesAndSizes)
{
    CursorScene s;
    s.cursor->SetStyle(cssScope);
    QImage img = s.b.chart.RenderToImage();
    EXPECT_EQ(img.pixel(10, 200), Rgb(clBlack));
    EXPECT_EQ(img.pixel(100, 10), Rgb(clBlack));
    EXPECT_EQ(img.pixel(96, 196), Rgb(clBlack));  // the box of size 4
    s.cursor->SetStyle(cssHorizontal);
    s.cursor->SetHorizSize(30);
    img = s.b.chart.RenderToImage();
    // Size 30 reaches from column 70 to the centre at 100, so column 69 is already outside.
    EXPECT_EQ(img.pixel(70, 200), Rgb(clBlack));
    EXPECT_NE(img.pixel(69, 200), Rgb(clBlack));
    EXPECT_NE(img.pixel(100, 10), Rgb(clBlack));
    // A chart of another colour: the pen is xor-ed with it, so it still shows black.
    s.b.chart.SetColor(clYellow);
    img = s.b.chart.RenderToImage();
    // Yellow xor-ed with its own value gives black, whereas the mask that suits a white chart
    // would leave blue.
    EXPECT_EQ(img.pixel(80, 200), Rgb(clBlack));
}

}  // namespace
}  // namespace kivo
