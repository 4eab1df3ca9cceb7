// The cell grid under the ladders: geometry, the mouse order it hands on (a
// double click as press, release, DblClick, press, release), captured
// releases, wheel notches, keys, coalesced repaints; and the bevel painter.

#include "platform/widgets/BevelPainter.h"
#include "platform/widgets/CellGrid.h"
#include "tests/support/Pixels.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using namespace kivo;
using kivo::test::PixelsOf;

namespace {

class Recording : public CellGrid {
public:
    Recording()
    {
        SetColCount(3);
        SetRowCount(4);
        SetDefaultRowHeight(20);
        SetColWidths(0, 30);
        SetColWidths(1, 40);
        SetColWidths(2, 50);
    }
    QStringList calls;
    std::vector<std::pair<int, int>> painted;

protected:
    void DrawCell(QPainter&, int c, int r, const QRect&) override { painted.push_back({c, r}); }
    QString Where(int X, int Y) const
    {
        const TGridCoord g = MouseCoord(X, Y);
        return QStringLiteral("%1,%2").arg(g.X).arg(g.Y);
    }
    void MouseDown(TGridMouseButton b, Qt::KeyboardModifiers, int X, int Y) override
    {
        calls << QStringLiteral("Down%1(%2)%3").arg(b == TGridMouseButton::mbRight ? "R" : "")
                     .arg(Where(X, Y))
                     .arg(InDoubleClick() ? "*" : "");
    }
    void MouseUp(TGridMouseButton, Qt::KeyboardModifiers, int X, int Y) override
    {
        calls << QStringLiteral("Up(%1)").arg(Where(X, Y));
    }
    void DblClick() override { calls << QStringLiteral("Dbl(%1,%2)").arg(Col()).arg(Row()); }
    bool DoMouseWheelDown(Qt::KeyboardModifiers, const QPoint&) override
    {
        calls << "WheelDown";
        return true;
    }
    bool DoMouseWheelUp(Qt::KeyboardModifiers, const QPoint&) override
    {
        calls << "WheelUp";
        return true;
    }
};

void Show(QWidget& w)
{
    w.resize(200, 120);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

}  // namespace

TEST(CellGrid, CellsRectanglesAndPointsOutside)
{
    Recording g;
    g.resize(200, 120);
    g.SetBorderStyle(TBorderStyle::bsSingle);
    EXPECT_EQ(g.CellRect(0, 0), QRect(1, 1, 30, 20));
    EXPECT_EQ(g.CellRect(2, 3), QRect(1 + 30 + 1 + 40 + 1, 1 + 3 * 21, 50, 20));
    EXPECT_EQ(g.CellRect(3, 0), QRect());
    struct Case {
        int x, y, c, r;
    };
    const Case cases[] = {
        {1, 1, 0, 0},    {30, 20, 0, 0},
        {31, 5, 0, 0},   {31, 21, 0, 0},                    // the lines after a cell belong to it
        {32, 5, 1, 0},   {0, 5, -1, -1},                    // the border
        {80, 83, 2, 3},  {-3, 10, -1, -1}, {300, 10, -1, -1},  // beyond the last cells
        {80, 84, 2, 3},  {123, 10, 2, 0},  {123, 84, 2, 3},    // the lines after the last cells are drawn
        {80, 85, -1, -1}, {124, 10, -1, -1},                   // and beyond them is off the grid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.x).arg(c.y).toStdString());
        EXPECT_EQ(g.MouseCoord(c.x, c.y), (TGridCoord{c.c, c.r}));
    }
    // Where the control ends (or its border begins) the grid shows nothing:
    // the last line and the cells' pixels there are off the grid.
    g.resize(124, 85);
    EXPECT_EQ(g.MouseCoord(123, 10), (TGridCoord{-1, -1}));
    EXPECT_EQ(g.MouseCoord(80, 84), (TGridCoord{-1, -1}));
    EXPECT_EQ(g.MouseCoord(122, 83), (TGridCoord{2, 3}));
    g.resize(125, 86);
    EXPECT_EQ(g.MouseCoord(123, 84), (TGridCoord{2, 3}));
    g.resize(100, 70);
    EXPECT_EQ(g.MouseCoord(98, 68), (TGridCoord{2, 3}));
    EXPECT_EQ(g.MouseCoord(99, 10), (TGridCoord{-1, -1}));
    EXPECT_EQ(g.MouseCoord(10, 69), (TGridCoord{-1, -1}));
    // Cells fitted to the control: what is left right of and below the last
    // lines is drawn as line and belongs to the last column and row, up to
    // the border.
    g.SetFillsControl(true);
    g.resize(127, 88);
    const Case fitted[] = {
        {80, 84, 2, 3},  {80, 85, 2, 3},  {80, 86, 2, 3},  {80, 87, -1, -1},  // rows
        {123, 10, 2, 0}, {125, 10, 2, 0}, {126, 10, -1, -1},                  // columns
        {125, 86, 2, 3}, {0, 86, -1, -1}, {31, 86, 0, 3},
    };
    for (const Case& c : fitted) {
        SCOPED_TRACE(QStringLiteral("fitted %1,%2").arg(c.x).arg(c.y).toStdString());
        EXPECT_EQ(g.MouseCoord(c.x, c.y), (TGridCoord{c.c, c.r}));
    }
    g.SetFillsControl(false);
    g.resize(200, 120);
    // Wider lines: each half goes to the nearer cell, the middle to the one before.
    g.SetGridLineWidth(3);
    EXPECT_EQ(g.CellRect(1, 1), QRect(1 + 30 + 3, 1 + 20 + 3, 40, 20));
    const Case wide[] = {
        {31, 5, 0, 0}, {32, 5, 0, 0}, {33, 5, 1, 0}, {34, 5, 1, 0},  // columns 0 and 1
        {5, 21, 0, 0}, {5, 22, 0, 0}, {5, 23, 0, 1},                   // rows 0 and 1
        {32, 22, 0, 0}, {33, 23, 1, 1},
    };
    for (const Case& c : wide) {
        SCOPED_TRACE(QStringLiteral("wide %1,%2").arg(c.x).arg(c.y).toStdString());
        EXPECT_EQ(g.MouseCoord(c.x, c.y), (TGridCoord{c.c, c.r}));
    }
}

TEST(CellGrid, DoubleClickIsHandedOnAsPressReleaseDblClickPressRelease)
{
    Recording g;
    Show(g);
    const QPoint p = g.CellRect(1, 2).center();
    QTest::mouseMove(g.windowHandle(), p);
    g.SetCurrent(1, 2);
    QTest::mouseDClick(g.windowHandle(), Qt::LeftButton, {}, p);
    EXPECT_EQ(g.calls.join(" ").toStdString(), "Down(1,2) Up(1,2) Dbl(1,2) Down(1,2)* Up(1,2)");
    EXPECT_FALSE(g.InDoubleClick());
    g.calls.clear();
    QTest::mouseDClick(g.windowHandle(), Qt::RightButton, {}, p);
    EXPECT_EQ(g.calls.join(" ").toStdString(), "DownR(1,2) Up(1,2) Dbl(1,2) DownR(1,2)* Up(1,2)");
    // Two clicks farther apart in time are two clicks.
    g.calls.clear();
    QTest::mouseClick(g.windowHandle(), Qt::LeftButton, {}, p);
    QTest::mouseClick(g.windowHandle(), Qt::LeftButton, {}, p);
    EXPECT_EQ(g.calls.join(" ").toStdString(), "Down(1,2) Up(1,2) Down(1,2) Up(1,2)");
}

TEST(CellGrid, ReleaseOutsideIsDeliveredWithNoCell)
{
    Recording g;
    Show(g);
    QTest::mousePress(g.windowHandle(), Qt::LeftButton, {}, g.CellRect(0, 1).center());
    QTest::mouseMove(g.windowHandle(), QPoint(400, 60));
    QTest::mouseRelease(g.windowHandle(), Qt::LeftButton, {}, QPoint(400, 60));
    EXPECT_EQ(g.calls.join(" ").toStdString(), "Down(0,1) Up(-1,-1)");
}

TEST(CellGrid, WheelNotches)
{
    Recording g;
    Show(g);
    auto wheel = [&](int dy) {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&g, &e);
    };
    wheel(120);
    wheel(40);
    wheel(40);
    EXPECT_EQ(g.calls.join(" ").toStdString(), "WheelUp");
    wheel(40);
    wheel(-240);
    wheel(-60);
    wheel(60);  // a change of direction starts again
    wheel(60);
    EXPECT_EQ(g.calls.join(" ").toStdString(), "WheelUp WheelUp WheelDown WheelDown WheelUp");
}

TEST(CellGrid, KeysMoveTheCurrentCell)
{
    Recording g;
    Show(g);
    struct Case {
        Qt::Key key;
        int c, r;
    };
    const Case cases[] = {{Qt::Key_Right, 1, 0}, {Qt::Key_Down, 1, 1}, {Qt::Key_Tab, 2, 1}, {Qt::Key_Tab, 0, 2},
                          {Qt::Key_Up, 0, 1},    {Qt::Key_Left, 0, 1}, {Qt::Key_Backtab, 2, 0}};
    for (const Case& c : cases) {
        QTest::keyClick(&g, c.key);
        EXPECT_EQ(g.Col(), c.c);
        EXPECT_EQ(g.Row(), c.r);
    }
    EXPECT_TRUE(g.hasFocus());  // Tab stays in the grid
    EXPECT_TRUE(g.calls.isEmpty());
}

TEST(CellGrid, RepaintsOnlyWhatWasAskedFor)
{
    Recording g;
    Show(g);
    QTest::qWait(20);
    g.painted.clear();
    g.InvalidateCell(1, 1);
    g.InvalidateCell(2, 3);
    QImage img(g.size(), QImage::Format_RGB32);
    QPainter p(&img);
    g.PaintCells(p, g.TakePending());
    std::sort(g.painted.begin(), g.painted.end());
    EXPECT_EQ(g.painted, (std::vector<std::pair<int, int>>{{1, 1}, {2, 3}}));
    g.painted.clear();
    g.InvalidateRow(2);
    g.InvalidateCol(0);
    g.PaintCells(p, g.TakePending());
    EXPECT_EQ(g.painted.size(), 3u + 3u);  // row 2 and column 0 share one cell
}

namespace {

// Cells 0 and 1 of row 1 joined into one block, each cell filled red.
class Joining : public Recording {
public:
    QRect Block() const { return CellRect(0, 1).united(CellRect(1, 1)); }
    QRect JoinedRect(int c, int r) const override { return r == 1 && (c == 0 || c == 1) ? Block() : QRect(); }

protected:
    void DrawCell(QPainter& p, int c, int r, const QRect& rect) override
    {
        Recording::DrawCell(p, c, r, rect);
        p.fillRect(rect, Qt::red);
    }
};

}  // namespace

TEST(CellGrid, JoinedCellsRepaintAndPaintAsOneBlockWithNoLineInside)
{
    Joining g;
    Show(g);
    const QColor line = ColorToQColor(g.GridLineColor());
    QImage img(g.size(), QImage::Format_RGB32);
    QPainter p(&img);
    g.TakePending();
    g.PaintCells(p, QRegion());
    EXPECT_EQ(PixelsOf(img, g.Block(), line), 0);
    EXPECT_GT(PixelsOf(img, g.CellRect(0, 2).united(g.CellRect(1, 2)), line), 0);  // cells on their own
    // A repaint of one cell, its row or column, or some of its column's cells
    // takes the whole block, the line inside it too.
    const std::function<void()> asks[] = {[&] { g.InvalidateCell(1, 1); }, [&] { g.InvalidateCol(0); },
                                          [&] { g.InvalidateCells(1, 1, 2); }, [&] { g.InvalidateRow(1); }};
    for (const auto& ask : asks) {
        ask();
        const QRegion pending = g.TakePending();
        EXPECT_TRUE((QRegion(g.Block()) - pending).isEmpty());
        img.fill(line);
        g.PaintCells(p, pending);
        EXPECT_EQ(PixelsOf(img, g.Block(), line), 0);
    }
}

// Repaints asked for in a batch reach the window at its end, as one region
// of exactly the cells asked for (the lines between cells of one column
// with them); nested batches end with the outermost.
TEST(CellGrid, RepaintsOfABatchAreAskedAtItsEnd)
{
    Recording g;
    Show(g);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g.painted.empty(); }));  // the first paint
    g.TakePending();
    g.painted.clear();
    {
        const TRepaintBatch outer(g);
        {
            const TRepaintBatch inner(g);
            g.InvalidateCell(1, 1);
            g.InvalidateCell(2, 3);
            g.InvalidateCell(1, 2);
        }
        g.InvalidateCell(0, 0);
        EXPECT_TRUE(g.PendingRegion().isEmpty());
    }
    const QRegion asked = g.PendingRegion();
    EXPECT_TRUE((QRegion(g.CellRect(1, 1).united(g.CellRect(1, 2))) - asked).isEmpty());
    EXPECT_TRUE(asked.contains(g.CellRect(2, 3)) && asked.contains(g.CellRect(0, 0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.painted.size() >= 4; }));
    std::sort(g.painted.begin(), g.painted.end());
    EXPECT_EQ(g.painted, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {1, 2}, {2, 3}}));
}

TEST(BevelPainter, GradientBandsAndPlainFill)
{
    QImage img(10, 26, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        FillGradient(p, clWhite, clBlack, false, QRect(0, 0, 10, 25), 24);
    }
    // 24 bands over Top..Bottom-1 (24 pixels): band i at i, colour 255 - i*255/24.
    for (int i : {0, 1, 12, 23}) {
        SCOPED_TRACE(i);
        const int want = 255 + int(std::nearbyint(i * -255.0 / 24));
        EXPECT_EQ(qRed(img.pixel(5, i)), want);
        EXPECT_EQ(qBlue(img.pixel(5, i)), want);
    }
    img.fill(Qt::black);
    {
        QPainter p(&img);
        FillGradient(p, RGBColor(10, 20, 30), clNone, true, QRect(0, 0, 10, 25), 24);
    }
    EXPECT_EQ(img.pixel(9, 23), qRgb(10, 20, 30));
    EXPECT_EQ(img.pixel(9, 24), qRgb(0, 0, 0));  // the last line is left
}

TEST(BevelPainter, EdgesOnChosenSides)
{
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::gray);
    {
        QPainter p(&img);
        DrawEdge(p, QRect(0, 0, 20, 20), TEdgeKind::Raised, EdgeRight | EdgeBottom);
    }
    EXPECT_EQ(img.pixel(0, 10), QColor(Qt::gray).rgb());    // no left edge
    EXPECT_NE(img.pixel(19, 10), QColor(Qt::gray).rgb());   // right edge
    EXPECT_LT(qRed(img.pixel(19, 10)), 128);                // dark on a raised edge
    img.fill(Qt::gray);
    {
        QPainter p(&img);
        DrawEdge(p, QRect(0, 0, 20, 20), TEdgeKind::Sunken, EdgeLeft | EdgeTop);
    }
    EXPECT_LT(qRed(img.pixel(0, 10)), 200);
    EXPECT_EQ(img.pixel(19, 10), QColor(Qt::gray).rgb());
}
