// The intent map of the market-column, match-column and raw-record ladders:
// gestures made with real mouse input on shown offscreen ladders and the exact
// events they raise. The family's rules hold here too: one intent per gesture,
// a book order only when released on the pressed cell, a drag of own orders
// modifies within its column and cancels only outside the grid, a button acts
// only when released on itself.

#include "controls/ladder/LadderLog.h"
#include "controls/ladder/UKivoSpeed3OrderGrid.h"
#include "controls/ladder/UKivoSpeedGrid.h"
#include "controls/ladder/UKivoSpeedOrderGrid.h"
#include "tests/controls/ladder/support_LadderFeed.h"
#include "tests/controls/ladder/support_LadderHarness.h"
#include "tests/controls/ladder/support_RawRecords.h"

#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;

namespace {

// The ladders are set to this code and the own orders fed to them carry it too, so the 7, 9 and 11
// orders used by the tables belong to the displayed item.
const QString kIntentMatchCode = "201W9250";

// Where a gesture goes: a column by role, a row by price (0: header, -1:
// totals, -2: summary row, -3: tail row, -9: outside).
struct GestureAt {
    char col;  // 'S' sell stop, 's' sell order/book, 'm' sell market/match, 'P' price, 'M' buy market/match, 'b' buy order/book, 'B' buy stop
    // Either a ladder price or one of the row constants below. The constants are zero or negative,
    // so they cannot collide with the prices the gestures use, which lie between 2.41 and 2.58.
    double price;
};
// These are compared with == in RectOf, which works because the value is passed through unchanged.
// Real prices are matched with a tolerance instead.
constexpr double kHeader = 0, kTotals = -1, kSummary = -2, kTail = -3, kOut = -9;

// The rectangle of the cell (a pixel beyond the grid for kOut).
template <class G>
QRect RectOf(G& g, const TLadderCore& core, const GestureAt& a, int sellBook, int buyBook, int sellMatch, int buyMatch)
{
    // Tested before the column, so the letter paired with kOut has no effect: {'P', kOut} means
    // outside, not the price column. The one-pixel rectangle makes its center() that same pixel.
    if (a.price == kOut)
        return QRect(g.width() + 40, g.height() / 2, 1, 1);
    // A letter outside the switch leaves -1 in c, which ends in the qFatal below.
    int c = -1;
    switch (a.col) {
    case 'S': c = g.SellStopCol(); break;
    case 's': c = sellBook; break;
    case 'm': c = sellMatch; break;
    case 'P': c = g.HogaCol(); break;
    case 'M': c = buyMatch; break;
    case 'b': c = buyBook; break;
    case 'B': c = g.BuyStopCol(); break;
    }
    // kTail has no branch here. It would run through the price search, match no row and stop the
    // program, so a caller whose ladder has a tail row must resolve it before calling.
    int r = -1;
    if (a.price == kHeader)
        r = 0;
    else if (a.price == kTotals)
        r = g.TotHogaRow();
    else if (a.price == kSummary)
        r = g.Tot5HogaRow();
    else
        for (int i = 0; i < core.Count(); ++i)
            if (std::fabs(core.RowPrice(i) - a.price) < 1e-7)
                r = g.RowOfIndex(i);
    // Stops the whole program rather than failing one case: a mistyped column or a price that is
    // not on the ladder would otherwise send the mouse to some other cell, and a row that expects
    // no events would pass for the wrong reason.
    if (c < 0 || r < 0)
        qFatal("no such cell");
    return g.CellRect(c, r);
}

// One mouse gesture, filled by position through the Match... helpers below, so the order of the
// members must not change without changing those initializers.
struct Gesture {
    // Click presses and releases on a, Drag presses on a and releases on b, DClick is a double
    // click sent by QTest, and Quick is two separate presses close enough in time and place for Qt
    // to join them.
    enum K { Click, DClick, Quick, Drag } k;
    GestureAt a;
    // Read for Drag alone; the other kinds leave it at its default.
    GestureAt b{};
    // The quantity that answers the stop event a gesture may raise. It is handed over before each
    // gesture, so a step that names none resets it to 0.
    int stopQty = 0;
    // The release on the line 'b'elow or 'r'ight of its cell, on the grid's
    // outermost line 'R'ight of its row or 'B'elow its column, or on the
    // control's last pixel column in its row ('>') or last pixel row in its
    // column ('v'). Quick: the second press on the 'n'ext row, across the line
    // 'r'ight of the cell, or on the cell.
    char line = 0;
};
Gesture MatchClick(GestureAt a) { return {Gesture::Click, a}; }
// The empty braces fill the unused b, so that qty lands in stopQty.
Gesture MatchDClick(GestureAt a, int qty = 0) { return {Gesture::DClick, a, {}, qty}; }
Gesture MatchDrag(GestureAt a, GestureAt b) { return {Gesture::Drag, a, b}; }
// Two presses 12 ms apart, the second 2 px below the first (Qt makes it a
// double click): from a's last pixel row onto the next row, or both on a.
Gesture MatchQuickOntoNextRow(GestureAt a) { return {Gesture::Quick, a, {}, 0, 'n'}; }
Gesture MatchQuickOnCell(GestureAt a, int qty = 0) { return {Gesture::Quick, a, {}, qty, 0}; }
// The same 2 px to the right: from a's last pixel column onto the next column.
Gesture MatchQuickAcrossRight(GestureAt a) { return {Gesture::Quick, a, {}, 0, 'r'}; }
// The press is at the centre of a; the release alone goes to the line, so the ladder has to assign
// that line pixel to a cell.
Gesture MatchClickToLine(GestureAt a, char line) { return {Gesture::Click, a, {}, 0, line}; }
Gesture MatchDragToLine(GestureAt a, GestureAt b, char line) { return {Gesture::Drag, a, b, 0, line}; }

// Plays one gesture on a shown grid. Cell positions are asked from rect at the moment of the
// gesture, not kept from earlier steps. The checks inside are EXPECTs, so a failure is reported
// and the gesture still runs to its end.
void Run(const CellGrid& grid, const std::function<QRect(const GestureAt&)>& rect, const Gesture& g,
         const std::function<void(int)>& qty)
{
    // Input goes to the native window, which exists once the grid has been shown as a top-level
    // widget. Grid and window coordinates are then the same, so cell rectangles can be used
    // directly.
    QWindow* w = grid.windowHandle();
    // Must come before any mouse event, because a stop event asks for its quantity while the
    // gesture is still running.
    qty(g.stopQty);
    const QPoint a = rect(g.a).center();
    if (g.k == Gesture::Quick) {
        // QRect::bottom() and right() are the last pixels inside the cell. With a cell ending at y
        // 99, the first press is at 99 and the second at 101; y 100 is the grid line between them,
        // hence a step of 2 rather than 1.
        const QRect cell = rect(g.a);
        const int below = g.line == 'n' ? 1 : 0, right = g.line == 'r' ? 1 : 0;
        const QPoint first = below   ? QPoint(cell.center().x(), cell.bottom())
                             : right ? QPoint(cell.right(), cell.center().y())
                                     : cell.center() - QPoint(0, 1);
        const QPoint second = first + (right ? QPoint(2, 0) : QPoint(0, 2));
        // Confirms through the grid's own hit test that the second press is in the intended cell:
        // one row down for 'n', one column right for 'r', the same cell otherwise. A change of
        // cell size or line width then shows up here and not as a puzzling event list.
        const TGridCoord from = grid.MouseCoord(a.x(), a.y()), to = grid.MouseCoord(second.x(), second.y());
        EXPECT_EQ(to.Y, from.Y + below);
        EXPECT_EQ(to.X, from.X + right);
        // One double click is expected even when the presses fall in two cells, since Qt judges by
        // time and distance and knows nothing of cells. Telling two rows apart is the ladder's
        // task, and the rows with quick presses test exactly that.
        EXPECT_EQ(QuickPresses(const_cast<CellGrid&>(grid), first, second), 1) << "no double click from Qt";
        return;
    }
    QTest::mouseMove(w, a);
    // mouseDClick covers the complete double click, so the separate press and release below are
    // skipped.
    if (g.k == Gesture::DClick) {
        QTest::mouseDClick(w, Qt::LeftButton, {}, a);
        return;
    }
    QTest::mousePress(w, Qt::LeftButton, {}, a);
    // A Click uses its own cell as the target, so without a line letter it is released where it
    // was pressed.
    const QRect r = rect(g.k == Gesture::Drag ? g.b : g.a);
    // The pointer visits the centre of the target cell before moving on to the line, so the ladder
    // has seen the drag over that cell when the release comes.
    QTest::mouseMove(w, r.center());
    // The last cell in the target's row and the last in its column give the outermost lines for
    // 'R' and 'B'. Other releases do not use them.
    const QRect lastCol = grid.CellRect(grid.ColCount() - 1, grid.MouseCoord(r.left(), r.top()).Y);
    const QRect lastRow = grid.CellRect(grid.MouseCoord(r.left(), r.top()).X, grid.RowCount() - 1);
    // One past right() or bottom() is the line itself: a cell covering x 10 to 59 has right() 59,
    // so 'r' releases at x 60. '>' and 'v' take the last pixel of the control instead, wherever
    // the last cell ends.
    const QPoint b = g.line == 'b' ? QPoint(r.center().x(), r.bottom() + 1)
                     : g.line == 'r' ? QPoint(r.right() + 1, r.center().y())
                     : g.line == 'R' ? QPoint(lastCol.right() + 1, r.center().y())
                     : g.line == 'B' ? QPoint(r.center().x(), lastRow.bottom() + 1)
                     : g.line == '>' ? QPoint(grid.width() - 1, r.center().y())
                     : g.line == 'v' ? QPoint(r.center().x(), grid.height() - 1)
                                     : r.center();
    // For the outer lines the case is meaningful only if the pixel is inside the control and
    // painted as a line. A release outside the control would be a drag out, which cancels own
    // orders, and the expected result would be a different one.
    if (g.line == 'R' || g.line == 'B' || g.line == '>' || g.line == 'v') {
        EXPECT_TRUE(grid.rect().contains(b)) << "the outermost line is one the ladder draws";
        // The point is used directly as an image pixel, which presumes a device pixel ratio of 1.
        // The const_cast is needed because QWidget::grab() is not const.
        EXPECT_EQ(const_cast<CellGrid&>(grid).grab().toImage().pixelColor(b), ColorToQColor(grid.GridLineColor()))
            << b.x() << "," << b.y();
    }
    // The last move ends on the release point, so hover state and release refer to the same pixel.
    QTest::mouseMove(w, b);
    QTest::mouseRelease(w, Qt::LeftButton, {}, b);
}

// One table case: the steps are played in order on one fresh ladder, and the events of all of them
// together must equal want.
struct GestureRow {
    const char* name;
    TOrderClickStyle style;
    std::vector<Gesture> steps;
    // The exact events in order; an empty list demands that the gestures raise nothing.
    // Crr(2,2.45,2.47,8,2,[7,9]) reads as side 2, from 2.45 to 2.47, quantity 8, 2 orders, numbers
    // 7 and 9.
    QStringList want;
    // Needed where the layout changes the result: on the outermost line right of a row, a dragged
    // buy order meets its own column with 5 columns but a stop cell with 7, so one drag has two
    // expected outcomes. MarketColumnLadder is the reader of this field.
    int columns = 0;  // the market-column ladder: only with 5 or 7 columns (0: both)
};

// ---------------------------------------------------------------- market-column and match-column ladders

template <class G>
QStringList RunItemLadder(const GestureRow& row, bool seven)
{
    // Each call builds its own ladder, so orders and stops left by one table row cannot affect the
    // next.
    G g;
    g.SetColumStyle(seven ? G::cs7Colum : G::cs5Colum);
    g.SetHogaCount(20);
    g.SetTot5Hoga(true);
    g.SetCode(kIntentMatchCode);
    g.resize(520, 640);
    g.show();
    // The mouse input needs a live window. A timeout is only warned about here, and the event
    // comparison still follows.
    if (!QTest::qWaitForWindowExposed(&g))
        qWarning("not exposed");
    Recorder rec;
    rec.Attach(g, &g);
    HostItems host;
    g.UpdateMaster(host.Master(2.50, 3.25, 1.75));
    g.UpdateHoga(host.Hoga(LadderQuote(2.50, 2.49)));
    // These own orders explain the numbers in the tables: buys 7 and 9 at 2.45 with 3 + 5 = 8, and
    // sell 11 at 2.55 with 2. Changing a quantity or number here changes the expected Crr and Clr
    // lines.
    g.UpdateMatch(host.Match({{kIntentMatchCode, 7, 2, 2.45, 3}, {kIntentMatchCode, 9, 2, 2.45, 5}, {kIntentMatchCode, 11, 1, 2.55, 2}}));
    g.UpdatePrice(host.Price(2.52, 2.50, 2.56, 2.44));
    g.SetOrderClickStyle(row.style);
    // Drops whatever the feeding above recorded, so that the result holds the events of the
    // gestures alone.
    rec.lines.clear();
    // The two ladder classes name their inner columns differently, and if constexpr compiles only
    // the branch that fits G. So 'm' and 'M' mean the market columns on one ladder and the match
    // columns on the other.
    int sb, bb, sm, bm;
    if constexpr (std::is_same_v<G, TKivoSpeed3OrderGrid>) {
        sb = g.SellOrderCol(); bb = g.BuyOrderCol(); sm = g.SellMarketCol(); bm = g.BuyMarketCol();
    } else {
        sb = g.SellOrderCol(); bb = g.BuyOrderCol(); sm = g.SellMatchCol(); bm = g.BuyMatchCol();
    }
    auto pt = [&](const GestureAt& a) {
        // The tail row is resolved here for the market-column ladder. With the other ladder type
        // kTail goes on to RectOf, which stops the program.
        if (a.price == kTail) {
            if constexpr (std::is_same_v<G, TKivoSpeed3OrderGrid>) {
                // Letters other than the four named fall back to the price column. The case that
                // slides off the cancel-all sells button relies on this: its target {'m', kTail}
                // is the tail cell of the price column, a different cell from the button.
                const int c = a.col == 's' ? sb : a.col == 'b' ? bb : a.col == 'S' ? g.SellStopCol() : a.col == 'B' ? g.BuyStopCol() : g.HogaCol();
                return g.CellRect(c, g.TailerRow());
            }
        }
        return RectOf(g, g.Core(), a, sb, bb, sm, bm);
    };
    // The quantity is set afresh for each step, so a stop entered with 4 in the first step does
    // not carry its 4 into the second.
    for (const Gesture& s : row.steps)
        Run(g, pt, s, [&](int q) { rec.stopQty = q; rec.stopTick = 2; });
    // After the last release no cell may remain marked as pressed; a leftover would let a later
    // release act on an old press.
    EXPECT_EQ(g.Core().FPushCol, -1) << row.name;
    return rec.lines;
}

// clang-format off
const GestureRow kMarketRows[] = {
    {"one-click sell", osOneClick, {MatchClick({'s', 2.50})}, {"New(1,2.5)"}},
    {"one-click double click: one order", osOneClick, {MatchDClick({'b', 2.47})}, {"New(2,2.47)"}},
    {"two-click double click", osTwoClick, {MatchDClick({'s', 2.58})}, {"New(1,2.58)"}},
    // two quick presses are a double click only on one cell: on two rows they are two clicks
    {"one-click buy, quick second press on the next row: two orders", osOneClick, {MatchQuickOntoNextRow({'b', 2.47})}, {"New(2,2.47)", "New(2,2.46)"}},
    {"one-click buy, quick presses on one cell: one order", osOneClick, {MatchQuickOnCell({'b', 2.47})}, {"New(2,2.47)"}},
    {"two-click style, quick presses on two rows: two single clicks", osTwoClick, {MatchQuickOntoNextRow({'s', 2.58})}, {}},
    {"two-click style, quick presses on one cell: one order", osTwoClick, {MatchQuickOnCell({'s', 2.58})}, {"New(1,2.58)"}},
    {"drag buy orders", osOneClick, {MatchDrag({'b', 2.45}, {'b', 2.47})}, {"Crr(2,2.45,2.47,8,2,[7,9])"}},
    {"drag buy orders out", osOneClick, {MatchDrag({'b', 2.45}, {'P', kOut})}, {"Clr(2,2.45,8,2,[7,9])"}},
    {"market sell from its stop cell", osTwoClick, {MatchClick({'S', kSummary})}, {"New(11,0)"}},
    // quick presses across the line inside one market button are its double click: one order
    {"market sell, quick presses across its inside line", osOneClick, {MatchQuickAcrossRight({'S', kSummary})}, {"New(11,0)"}, 7},
    {"market sell, two-click style, quick presses across its inside line", osTwoClick, {MatchQuickAcrossRight({'S', kSummary})}, {"New(11,0)"}, 7},
    {"market buy, quick presses across its inside line", osOneClick, {MatchQuickAcrossRight({'b', kSummary})}, {"New(12,0)"}, 7},
    {"market buy, two-click style, quick presses across its inside line", osTwoClick, {MatchQuickAcrossRight({'b', kSummary})}, {"New(12,0)"}, 7},
    {"quick presses on two tail buttons side by side: each acts", osOneClick, {MatchQuickAcrossRight({'S', kTail})}, {"StopChange", "Clr(1,0,2,1,[11])"}, 7},
    {"market buy slid to market sell", osOneClick, {MatchDrag({'b', kSummary}, {'s', kSummary})}, {}},
    {"market cells take no gesture", osOneClick, {MatchClick({'m', 2.50}), MatchDClick({'M', 2.49})}, {}},
    {"cancel all buys", osOneClick, {MatchClick({'b', kTail})}, {"Clr(2,0,8,2,[7,9])"}},
    {"cancel all sells slid off", osOneClick, {MatchDrag({'s', kTail}, {'m', kTail})}, {}},
    {"new sell stop shows its offset", osOneClick, {MatchDClick({'S', 2.48}, 4)}, {"StopNew(1,2.48,0,0)", "StopChange"}},
    {"price click", osOneClick, {MatchClick({'P', 2.50})}, {"HogaClick(2.5)"}},
    // a release on a grid line belongs to the cell before the line
    {"one-click sell released on the line below", osOneClick, {MatchClickToLine({'s', 2.50}, 'b')}, {"New(1,2.5)"}},
    {"one-click sell released on the line right", osOneClick, {MatchClickToLine({'s', 2.50}, 'r')}, {"New(1,2.5)"}},
    {"two-click style: own buys clicked, released on the line below", osTwoClick, {MatchClickToLine({'b', 2.45}, 'b')}, {}},
    {"drag buy orders, released on the line below the row", osOneClick, {MatchDragToLine({'b', 2.45}, {'b', 2.47}, 'b')}, {"Crr(2,2.45,2.47,8,2,[7,9])"}},
    {"drag sell orders, released on the line right of the row", osOneClick, {MatchDragToLine({'s', 2.55}, {'s', 2.58}, 'r')}, {"Crr(1,2.55,2.58,2,1,[11])"}},
    {"market sell released on the line below its button", osOneClick, {MatchClickToLine({'s', kSummary}, 'b')}, {"New(11,0)"}},
    // the outermost lines too: released there, own orders are not dragged out
    {"drag buy orders, released on the outermost line right of another row: modified", osOneClick, {MatchDragToLine({'b', 2.45}, {'b', 2.47}, 'R')}, {"Crr(2,2.45,2.47,8,2,[7,9])"}, 5},
    {"drag buy orders, released on the outermost line right of a stop cell: nothing", osOneClick, {MatchDragToLine({'b', 2.45}, {'b', 2.47}, 'R')}, {}, 7},
    {"drag buy orders, released on the outermost line below the column", osOneClick, {MatchDragToLine({'b', 2.45}, {'b', 2.45}, 'B')}, {}},
    {"drag sell orders, released on the outermost line below the column", osOneClick, {MatchDragToLine({'s', 2.55}, {'s', 2.55}, 'B')}, {}},
    {"a stop dragged, released on the line below: moved", osOneClick, {MatchDClick({'S', 2.48}, 4), MatchDragToLine({'S', 2.48}, {'S', 2.46}, 'b')}, {"StopNew(1,2.48,0,0)", "StopChange"}},
    // the control's last pixel row and column, drawn in the line colour, are the grid's too
    {"drag buy orders, released on the last pixel column of another row: modified", osOneClick, {MatchDragToLine({'b', 2.45}, {'b', 2.47}, '>')}, {"Crr(2,2.45,2.47,8,2,[7,9])"}, 5},
    {"drag buy orders, released on the last pixel column of a stop cell: nothing", osOneClick, {MatchDragToLine({'b', 2.45}, {'b', 2.47}, '>')}, {}, 7},
    {"drag buy orders, released on the last pixel row below the column", osOneClick, {MatchDragToLine({'b', 2.45}, {'b', 2.45}, 'v')}, {}},
    {"drag sell orders, released on the last pixel row below the column", osOneClick, {MatchDragToLine({'s', 2.55}, {'s', 2.55}, 'v')}, {}},
};

// Shared by the match-column and the raw-record ladder. Here the match cells 'm' and 'M' hold the
// own orders to drag, while the book cells 's' and 'b' only place new ones, so dragging a book
// cell out raises nothing. In Clr(2,0,8,2,[7,9]) the price 0 stands for all prices. Dragging a
// stop adds no event, so those rows list only the two events of its creation.
const GestureRow kMatchRows[] = {
    {"book cell, one click", osOneClick, {MatchClick({'s', 2.50})}, {"New(1,2.5)"}},
    {"book cell, one-click double click: one order", osOneClick, {MatchDClick({'b', 2.47})}, {"New(2,2.47)"}},
    {"book cell, two-click double click", osTwoClick, {MatchDClick({'b', 2.47})}, {"New(2,2.47)"}},
    // two quick presses are a double click only on one cell: on two rows they are two clicks
    {"book cell, one-click, quick second press on the next row: two orders", osOneClick, {MatchQuickOntoNextRow({'b', 2.47})}, {"New(2,2.47)", "New(2,2.46)"}},
    {"book cell, one-click, quick presses on one cell: one order", osOneClick, {MatchQuickOnCell({'s', 2.58})}, {"New(1,2.58)"}},
    {"book cell, two-click, quick presses on two rows: two single clicks", osTwoClick, {MatchQuickOntoNextRow({'b', 2.47})}, {}},
    {"book cell, two-click, quick presses on one cell: one order", osTwoClick, {MatchQuickOnCell({'b', 2.47})}, {"New(2,2.47)"}},
    {"quick presses on two stop rows: no stop", osOneClick, {MatchQuickOntoNextRow({'S', 2.48})}, {}},
    {"quick presses on one stop cell: a stop", osOneClick, {MatchQuickOnCell({'S', 2.48}, 3)}, {"StopNew(1,2.48,0,0)", "StopChange"}},
    {"book cell dragged out of the grid: nothing", osOneClick, {MatchDrag({'s', 2.50}, {'P', kOut})}, {}},
    {"book cell released on its neighbour: nothing", osOneClick, {MatchDrag({'s', 2.50}, {'s', 2.51})}, {}},
    {"match drag, same column", osOneClick, {MatchDrag({'M', 2.45}, {'M', 2.47})}, {"Crr(2,2.45,2.47,8,2,[7,9])"}},
    {"match drag, other column: nothing", osOneClick, {MatchDrag({'M', 2.45}, {'b', 2.46})}, {}},
    {"match drag onto the price cell: nothing", osOneClick, {MatchDrag({'m', 2.55}, {'P', 2.57})}, {}},
    {"match drag, own row: nothing", osOneClick, {MatchDrag({'M', 2.45}, {'M', 2.45})}, {}},
    {"match drag onto header or totals of the column: nothing", osOneClick, {MatchDrag({'M', 2.45}, {'M', kHeader}), MatchDrag({'M', 2.45}, {'M', kTotals})}, {}},
    {"match drag outside: cancel", osOneClick, {MatchDrag({'m', 2.55}, {'P', kOut})}, {"Clr(1,2.55,2,1,[11])"}},
    {"cancel-all buys", osOneClick, {MatchClick({'M', kSummary})}, {"Clr(2,0,8,2,[7,9])"}},
    {"cancel-all released elsewhere: nothing", osOneClick, {MatchDrag({'M', kSummary}, {'m', kSummary}), MatchDrag({'m', kSummary}, {'P', kOut})}, {}},
    {"cancel-all stops", osOneClick, {MatchDClick({'S', 2.48}, 3), MatchClick({'S', kSummary})}, {"StopNew(1,2.48,0,0)", "StopChange", "StopChange"}},
    // a release on a grid line belongs to the cell before the line
    {"book cell released on the line below: one order", osOneClick, {MatchClickToLine({'s', 2.50}, 'b')}, {"New(1,2.5)"}},
    {"book cell released on the line right: one order", osOneClick, {MatchClickToLine({'b', 2.47}, 'r')}, {"New(2,2.47)"}},
    {"match cell clicked, released on the line below: nothing", osOneClick, {MatchClickToLine({'M', 2.45}, 'b')}, {}},
    {"match cell clicked, released on the line right: nothing", osOneClick, {MatchClickToLine({'m', 2.55}, 'r')}, {}},
    {"match drag released on the line below the row", osOneClick, {MatchDragToLine({'M', 2.45}, {'M', 2.47}, 'b')}, {"Crr(2,2.45,2.47,8,2,[7,9])"}},
    {"match drag released on the line right of the row", osOneClick, {MatchDragToLine({'M', 2.45}, {'M', 2.41}, 'r')}, {"Crr(2,2.45,2.41,8,2,[7,9])"}},
    {"a stop dragged, released on the line right: moved", osOneClick, {MatchDClick({'S', 2.48}, 3), MatchDragToLine({'S', 2.48}, {'S', 2.46}, 'r')}, {"StopNew(1,2.48,0,0)", "StopChange"}},
    {"cancel-all buys released on the line below", osOneClick, {MatchClickToLine({'M', kSummary}, 'b')}, {"Clr(2,0,8,2,[7,9])"}},
    // the outermost lines too: released there, own orders are not dragged out
    {"match drag released on the outermost line right of the row: nothing", osOneClick, {MatchDragToLine({'M', 2.45}, {'M', 2.47}, 'R')}, {}},
    {"match drag released on the outermost line right of its own row: nothing", osOneClick, {MatchDragToLine({'M', 2.45}, {'M', 2.45}, 'R')}, {}},
    {"match drag released on the outermost line below the column: nothing", osOneClick, {MatchDragToLine({'M', 2.45}, {'M', 2.45}, 'B')}, {}},
    {"sell match drag released on the outermost line below: nothing", osOneClick, {MatchDragToLine({'m', 2.55}, {'m', 2.55}, 'B')}, {}},
    {"a buy stop dragged, released on the outermost line right of its row: moved", osOneClick, {MatchDClick({'B', 2.56}, 3), MatchDragToLine({'B', 2.56}, {'B', 2.58}, 'R')}, {"StopNew(2,2.56,0,0)", "StopChange"}},
    // the control's last pixel row and column, drawn in the line colour, are the grid's too
    {"match drag released on the last pixel row below the column: nothing", osOneClick, {MatchDragToLine({'M', 2.45}, {'M', 2.45}, 'v')}, {}},
    {"sell match drag released on the last pixel row: nothing", osOneClick, {MatchDragToLine({'m', 2.55}, {'m', 2.55}, 'v')}, {}},
    {"match drag released on the last pixel column of the row: nothing", osOneClick, {MatchDragToLine({'M', 2.45}, {'M', 2.47}, '>')}, {}},
    {"a buy stop dragged, released on the last pixel column of its row: moved", osOneClick, {MatchDClick({'B', 2.56}, 3), MatchDragToLine({'B', 2.56}, {'B', 2.58}, '>')}, {"StopNew(2,2.56,0,0)", "StopChange"}},
    {"a sell stop dragged, released on the last pixel row: kept", osOneClick, {MatchDClick({'S', 2.48}, 3), MatchDragToLine({'S', 2.48}, {'S', 2.48}, 'v')}, {"StopNew(1,2.48,0,0)", "StopChange"}},
};
// clang-format on

TEST(IntentMapMatch, MarketColumnLadder)
{
    // The default locale is process-wide; C keeps locale-dependent number text from varying with
    // the machine, and it stays in force for tests that run later in the same process.
    QLocale::setDefault(QLocale::c());
    for (bool seven : {true, false})
        for (const GestureRow& row : kMarketRows) {
            // Cases that begin on a stop column run with seven columns only. Just the start of the
            // first step is looked at, so a case that reaches a stop column later has to say so
            // through its columns field.
            if (!seven && (row.steps.front().a.col == 'S' || row.steps.front().a.col == 'B'))
                continue;
            if (row.columns != 0 && row.columns != (seven ? 7 : 5))
                continue;
            SCOPED_TRACE(std::string(row.name) + (seven ? " [7]" : " [5]"));
            // Joining the events into one string compares content, order and count at once, and a
            // failure prints both sequences whole. An empty list becomes an empty string.
            EXPECT_EQ(RunItemLadder<TKivoSpeed3OrderGrid>(row, seven).join(" | ").toStdString(),
                      row.want.join(" | ").toStdString());
        }
}

TEST(IntentMapMatch, MatchColumnLadder)
{
    // The table uses the stop columns, so this ladder runs with seven columns throughout.
    for (const GestureRow& row : kMatchRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RunItemLadder<TKivoSpeedOrderGrid>(row, true).join(" | ").toStdString(),
                  row.want.join(" | ").toStdString());
    }
}

// ---------------------------------------------------------------- raw-record ladder

QStringList RunRaw(const GestureRow& row, bool dblClickCancel = true)
{
    using namespace kivo::UKivoSpeedGrid;
    using namespace kivo::UKivoSpeedGrid::test;
    // Plays the same gestures on the ladder fed with byte records. Its handlers write their events
    // in the notation of the table, which is what lets both ladders share kMatchRows.
    TKivoSpeedGrid g;
    g.SetTot5Hoga(true);
    g.SetDblClickCancel(dblClickCancel);
    g.resize(560, 640);
    g.show();
    if (!QTest::qWaitForWindowExposed(&g))
        qWarning("not exposed");
    QStringList lines;
    // Captured by reference by the stop handler, so the value set just before a gesture is the one
    // the handler returns.
    int stopQty = 0;
    // Prints the first n numbers only; the array has a fixed length and the slots after n hold no
    // orders.
    auto nos = [](int n, const TOrderNos& a) {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << QString::number(a[size_t(i)]);
        return "[" + l.join(',') + "]";
    };
    g.NewOrderEvent = [&](char s, double p) { lines << QStringLiteral("New(%1,%2)").arg(s).arg(P(p)); };
    g.CrrOrderEvent = [&](char s, double p, double c, int q, int n, const TOrderNos& a) {
        lines << QStringLiteral("Crr(%1,%2,%3,%4,%5,%6)").arg(s).arg(P(p), P(c)).arg(q).arg(n).arg(nos(n, a));
    };
    g.ClrOrderEvent = [&](char s, double p, int q, int n, const TOrderNos& a) {
        lines << QStringLiteral("Clr(%1,%2,%3,%4,%5)").arg(s).arg(P(p)).arg(q).arg(n).arg(nos(n, a));
    };
    // q is an answer to the ladder, not an input. The fixed 0,0 fills the two fields that the
    // shared expected lines carry and this event does not supply.
    g.StopAddEvent = [&](char s, double p, int& q) {
        lines << QStringLiteral("StopNew(%1,%2,0,0)").arg(s).arg(P(p));
        q = stopQty;
    };
    g.StopChangeEvent = [&](QObject*) { lines << "StopChange"; };
    // The records hold prices in hundredths: 250 here is the ladder price 2.5, and the orders at
    // 245 below appear in events as 2.45.
    g.SetPriceMastInfo(AsBytes(MastRec(kIntentMatchCode, 250)));
    g.SetPriceCurrInfo(AsBytes(CurrRec(252)));
    g.SetPriceHogaInfo(AsBytes(LadderHogaRec(250, 249)));
    g.SetOrderMatchInfo(AsBytes(TableRec({{kIntentMatchCode, 7, 2, 245, 3}, {kIntentMatchCode, 9, 2, 245, 5}, {kIntentMatchCode, 11, 1, 255, 2}})));
    g.SetOrderClickStyle(row.style);
    // Events raised while the records were loaded do not count as results of the gestures.
    lines.clear();
    auto pt = [&](const GestureAt& a) {
        return RectOf(g, g.Core(), a, g.SellOrderCol(), g.BuyOrderCol(), g.SellMatchCol(), g.BuyMatchCol());
    };
    for (const Gesture& s : row.steps)
        Run(g, pt, s, [&](int q) { stopQty = q; });
    EXPECT_EQ(g.Core().FPushCol, -1) << row.name;
    // lines is declared after g and therefore destroyed first. Detaching the handler keeps a stop
    // change raised during the ladder's destruction from writing to a list that is gone.
    g.StopChangeEvent = nullptr;
    return lines;
}

TEST(IntentMapMatch, RawRecordLadder)
{
    for (const GestureRow& row : kMatchRows) {
        SCOPED_TRACE(row.name);
        // The expected lines are taken over unchanged, since a side character '2' prints the same
        // as the number 2.
        QStringList want;
        for (QString w : row.want) {
            // Sides as characters; the raw ladder's events carry no tick.
            want << w;
        }
        EXPECT_EQ(RunRaw(row).join(" | ").toStdString(), want.join(" | ").toStdString());
    }
    // DblClickCancel: one cancel for a double click on own orders, none without it.
    const GestureRow dbl{"double click on own buys", osOneClick, {MatchDClick({'M', 2.45})}, {}};
    // Both orders at 2.45 go in a single event: 3 + 5 = 8, numbers 7 and 9.
    EXPECT_EQ(RunRaw(dbl).join(" | ").toStdString(), "Clr(2,2.45,8,2,[7,9])");
    EXPECT_EQ(RunRaw(dbl, false).join(" | ").toStdString(), "");
    // A quick second press onto own buys from the row above is a click of its own: no cancel.
    const GestureRow quick{"quick presses onto own buys", osOneClick, {MatchQuickOntoNextRow({'M', 2.46})}, {}};
    EXPECT_EQ(RunRaw(quick).join(" | ").toStdString(), "");
    // The hovered empty book cell shows its label and price.
}

}  // namespace

namespace {

// A row that moved under the pointer between press and release raises
// nothing (and says so in the log); a drag of own orders onto a row without
// price raises nothing.
TEST(IntentMapMatch, RowsThatMovedAndRowsWithoutPrice)
{
    // The log sink refers to this list, so the previous sink has to be put back before the test
    // ends and the list is destroyed.
    QStringList log;
    auto old = SetLadderLogSink([&](const QString& s) { log << s; });
    {
        TKivoSpeedOrderGrid g;
        g.SetColumStyle(TKivoSpeedOrderGrid::cs7Colum);
        g.SetHogaCount(20);
        g.SetCode(kIntentMatchCode);
        g.resize(520, 640);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        Recorder rec;
        rec.Attach(g, &g);
        HostItems host;
        g.UpdateMaster(host.Master(2.50, 3.25, 1.75));
        g.UpdateHoga(host.Hoga(LadderQuote(2.50, 2.49)));
        g.UpdateMatch(host.Match({{kIntentMatchCode, 7, 2, 2.45, 3}}));
        rec.lines.clear();
        // The cell is chosen by row index, not by price, and its pixel is kept: the release hits
        // the same spot even after the prices have moved.
        const QPoint book = g.CellRect(g.SellOrderCol(), 5).center();
        QTest::mouseMove(g.windowHandle(), book);
        QTest::mousePress(g.windowHandle(), Qt::LeftButton, {}, book);
        // The quote rises by one tick while the button is down, so the row under the pointer shows
        // another price at release than at press. An order sent now would carry a price the user
        // did not press on.
        g.UpdateHoga(host.Hoga(LadderQuote(2.51, 2.50)));
        QTest::mouseRelease(g.windowHandle(), Qt::LeftButton, {}, book);
        EXPECT_EQ(rec.lines.join(" | ").toStdString(), "");
        // The sink has been active since before the ladder was created, so this also demands that
        // setting it up and feeding it logged nothing.
        EXPECT_EQ(log.size(), 1);
    }
    log.clear();
    {
        using namespace kivo::UKivoSpeedGrid;
        using namespace kivo::UKivoSpeedGrid::test;
        TKivoSpeedGrid g;
        g.SetHogaMove(true);
        g.resize(520, 640);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        QStringList lines;
        g.CrrOrderEvent = [&](char, double, double, int, int, const TOrderNos&) { lines << "Crr"; };
        g.ClrOrderEvent = [&](char, double, int, int, const TOrderNos&) { lines << "Clr"; };
        // Prices near 0: the lowest rows have no price.
        g.SetPriceMastInfo(AsBytes(MastRec(kIntentMatchCode, 5)));
        g.SetPriceHogaInfo(AsBytes(LadderHogaRec(5, 4)));
        // One own buy order, number 1, at 2 hundredths (0.02) with quantity 4, close enough to
        // zero that rows without a price lie below it.
        g.SetOrderMatchInfo(AsBytes(TableRec({{kIntentMatchCode, 1, 2, 2, 4}})));
        // from is the row of the own order and empty the first row found whose price is below
        // 0.001, that is, without a price.
        int from = -1, empty = -1;
        for (int i = 0; i < g.HogaCount(); ++i) {
            if (std::fabs(g.RowPrice(i) - 0.02) < 1e-7)
                from = g.RowOfIndex(i);
            if (g.RowPrice(i) < 0.001 && empty < 0)
                empty = g.RowOfIndex(i);
        }
        // Both rows must exist before their cells are used; -1 would give a rectangle that belongs
        // to neither.
        ASSERT_GE(from, 0);
        ASSERT_GE(empty, 0);
        // Both points are in the buy match column, so the drag would count as a modification but
        // for the target's lack of a price.
        const QPoint a = g.CellRect(g.BuyMatchCol(), from).center(), b = g.CellRect(g.BuyMatchCol(), empty).center();
        QTest::mouseMove(g.windowHandle(), a);
        QTest::mousePress(g.windowHandle(), Qt::LeftButton, {}, a);
        QTest::mouseMove(g.windowHandle(), b);
        QTest::mouseRelease(g.windowHandle(), Qt::LeftButton, {}, b);
        EXPECT_EQ(lines.join(" | ").toStdString(), "");
        // The handlers refer to lines, which is destroyed before the ladder, so they are detached
        // first.
        g.CrrOrderEvent = nullptr;
        g.ClrOrderEvent = nullptr;
    }
    SetLadderLogSink(old);
}

// More than 500 own orders at one price: consecutive events, each order in one.
TEST(IntentMapMatch, MoreThanFiveHundredOrdersInConsecutiveEvents)
{
    using namespace kivo::UKivoSpeedGrid;
    using namespace kivo::UKivoSpeedGrid::test;
    TKivoSpeedGrid g;
    g.resize(520, 640);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    std::vector<RawOrder> orders;
    // Sell orders 5000 to 5619 at 2.55, with quantities cycling 1, 2, 3. That is 206 full cycles
    // of 6 plus 1 + 2, or 1239 in all. The varying quantities make a lost or repeated order likely
    // to show in the sum.
    for (int j = 0; j < 620; ++j)
        orders.push_back({kIntentMatchCode, 5000 + j, 1, 255, 1 + j % 3});
    g.SetPriceMastInfo(AsBytes(MastRec(kIntentMatchCode, 250)));
    g.SetPriceHogaInfo(AsBytes(LadderHogaRec(250, 249)));
    g.SetOrderMatchInfo(AsBytes(TableRec(orders)));
    std::vector<std::pair<int, int>> events;  // count, first number
    int total = 0;
    g.ClrOrderEvent = [&](char side, double p, int q, int n, const TOrderNos& nos) {
        EXPECT_EQ(side, '1');
        EXPECT_NEAR(p, 2.55, 1e-9);
        events.push_back({n, nos[0]});
        total += q;
        // Slots beyond the count must be zero, so that the numbers of a full event do not linger
        // in the shorter one that follows.
        for (int i = n; i < kOrderNoCount; ++i)
            EXPECT_EQ(nos[size_t(i)], 0);
    };
    int row = -1;
    for (int i = 0; i < g.HogaCount(); ++i)
        if (std::fabs(g.RowPrice(i) - 2.55) < 1e-7)
            row = g.RowOfIndex(i);
    const QPoint a = g.CellRect(g.SellMatchCol(), row).center();
    QTest::mouseMove(g.windowHandle(), a);
    // Double-click cancelling is not switched on explicitly here; the test relies on it being the
    // ladder's default.
    QTest::mouseDClick(g.windowHandle(), Qt::LeftButton, {}, a);
    // An ASSERT, because the next lines index both events.
    ASSERT_EQ(events.size(), 2u);
    // 620 orders split as 500 + 120. The first event starts at number 5000, the second at 5000 +
    // 500 = 5500, which shows that the split leaves no gap and no overlap at the boundary.
    EXPECT_EQ(events[0], std::make_pair(500, 5000));
    EXPECT_EQ(events[1], std::make_pair(120, 5500));
    // The quantities of both events together must equal the ladder's own sell total.
    EXPECT_EQ(total, g.TotSellMatch());
    g.ClrOrderEvent = nullptr;
}

}  // namespace

namespace {

// Over the tables: no intent with price 0 except at market or all prices, and
// none with quantity 0.
TEST(IntentMapMatch, NoZeroPricesOrQuantities)
{
    // Pointers are enough, since both tables live for the whole program.
    std::vector<const GestureRow*> all;
    for (const GestureRow& r : kMarketRows)
        all.push_back(&r);
    for (const GestureRow& r : kMatchRows)
        all.push_back(&r);
    for (const GestureRow* rp : all) {
        {
            const GestureRow& row = *rp;
            // Checks the expected lines and not a ladder, so it guards against a table entry that
            // demands an impossible event. StopNew and StopChange lines match none of the prefixes
            // and are passed over, though StopNew carries zeros.
            for (const QString& w : row.want) {
                SCOPED_TRACE(std::string(row.name) + ": " + w.toStdString());
                if (w.startsWith("New(")) {
                    // New(1,2.5) loses its first four characters and the closing bracket and
                    // splits into 1 and 2.5.
                    const QStringList a = w.mid(4).chopped(1).split(',');
                    // The equality works both ways: sides 11 and 12, the market orders, must have
                    // price 0, and other sides must not.
                    EXPECT_EQ(a[1] == "0", a[0] == "11" || a[0] == "12");
                } else if (w.startsWith("Crr(")) {
                    // For Crr(2,2.45,2.47,8,2,[7,9]) indexes 1 to 3 are 2.45, 2.47 and 8. The
                    // split also cuts inside the number list, but that lies behind the fields read
                    // here.
                    const QStringList a = w.mid(4).split(',');
                    EXPECT_NE(a[1], "0");
                    EXPECT_NE(a[2], "0");
                    EXPECT_NE(a[3], "0");
                } else if (w.startsWith("Clr(")) {
                    // Index 2 is the quantity. The price at index 1 is left unchecked because
                    // cancelling all prices legitimately sends 0 there.
                    EXPECT_NE(w.mid(4).split(',')[2], "0");
                }
            }
        }
    }
}

}  // namespace
