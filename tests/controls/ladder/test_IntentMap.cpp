// The intent map: every gesture of the quantity and exchange-aware ladders,
// made with real mouse and key input on shown offscreen ladders, and the exact
// events with their arguments (order-number arrays included) that it raises.
// Over the whole table: no gesture raises an intent twice; no intent carries
// price 0 or quantity 0 except at market, liquidate or all prices; no intent
// for a row that moved under the pointer; a button acts only when released on
// itself.

#include "controls/ladder/LadderLog.h"
#include "tests/controls/ladder/support_LadderHarness.h"

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;

namespace {

// One line of a gesture script, read by the switch in RunRow. Besides the input kinds, Shift and
// Last feed the ladder a new quote or last price in between, and Dump, Top and Cur send nothing
// but write the ladder's state into the recorder's lines, so that it is compared in order with the
// events around it. A kind reads only the members it needs.
struct Step {
    enum K { Click, DClick, DClickHere, DClickLine, Quick, Drag, Press, Release, Move, Shift, Wheel, Key, Dump, Top, Cur, Last } k;
    Cell a{};
    Cell b{};
    Qt::MouseButton btn = Qt::LeftButton;
    // For Quick it picks the second point: 0 stays on the cell, 1 goes down onto the next row, 2
    // goes right onto the next column.
    int n = 0;         // wheel delta, key
    int qty = 0;       // the host's answer to OnStopNew
    // The host's tick answer beside qty, given unsigned: the table's sell stop answered with 4 and
    // 3 is stored as 4,-3.
    int tick = 0;
    double price = 0;  // Last
    // Drag: where the release lands: on b, the line below or right of it, the
    // grid's outermost line right of b's row or below b's column, or the
    // control's last pixel column in b's row or last pixel row in b's column.
    enum Line { OnCell, Below, Right, EdgeRight, EdgeBelow, WidgetRight, WidgetBottom } line = OnCell;
};
Step Click(Cell a, Qt::MouseButton b = Qt::LeftButton) { return {Step::Click, a, {}, b}; }
// With qty left at 0 the host's answer is no quantity, and the table expects no stop from that
// even on a stop cell.
Step DClick(Cell a, int qty = 0, int tick = 0) { return {Step::DClick, a, {}, Qt::LeftButton, 0, qty, tick}; }
// No move goes before it, so a hover cell that the arrow keys took elsewhere stays there until the
// click itself.
Step DClickHere(Cell a) { return {Step::DClickHere, a}; }
// Moves to the cell first, then double-clicks one pixel below its last row, on the grid line.
Step DClickLine(Cell a) { return {Step::DClickLine, a}; }
Step RDClick(Cell a) { return {Step::DClick, a, {}, Qt::RightButton}; }
// Two presses 12 ms apart, the second 2 px below the first (Qt makes it a
// double click): from a's last pixel row onto the next row, or both on a.
Step QuickOntoNextRow(Cell a) { return {Step::Quick, a, {}, Qt::LeftButton, 1}; }
// The same 2 px to the right: from a's last pixel column onto the next column.
Step QuickAcrossRight(Cell a) { return {Step::Quick, a, {}, Qt::LeftButton, 2}; }
// Both points lie on the cell, one pixel above and one below its centre, so here the ladder too
// should take the pair as one double click.
Step QuickOnCell(Cell a, int qty = 0, int tick = 0) { return {Step::Quick, a, {}, Qt::LeftButton, 0, qty, tick}; }
Step Drag(Cell a, Cell b, Qt::MouseButton btn = Qt::LeftButton) { return {Step::Drag, a, b, btn}; }
// A press on a and a release on the line below (or right of) b, or of a itself.
Step DragToLine(Cell a, Cell b, Step::Line line)
{
    // The button stays the left one and line says where near b the release lands.
    Step s{Step::Drag, a, b};
    s.line = line;
    return s;
}
// Press and release share the cell, so this is a plain click whose release slips onto a line.
Step ClickToLine(Cell a, Step::Line line) { return DragToLine(a, a, line); }
// The separate halves of a click, for scripts that feed a quote while the button is down. Press
// makes no move itself, so the scripts put a Move before it.
Step Press(Cell a) { return {Step::Press, a}; }
Step Release(Cell a) { return {Step::Release, a}; }
Step Move(Cell a) { return {Step::Move, a}; }
Step ShiftQuote() { return {Step::Shift}; }
Step WheelBy(int d) { return {Step::Wheel, {}, {}, Qt::NoButton, d}; }
Step KeyPress(int k) { return {Step::Key, {}, {}, Qt::NoButton, k}; }
Step DumpStops() { return {Step::Dump}; }
Step TopRow() { return {Step::Top}; }
Step Current() { return {Step::Cur}; }
// The price is the eighth member, hence the fillers; line keeps its default.
Step LastAt(double p) { return {Step::Last, {}, {}, Qt::NoButton, 0, 0, 0, p}; }

// The kinds a row runs on. A row that names Left or Right must be E, since the quantity ladder has
// no such column and Ladder::Point would abort the run.
enum class Which { Q, E, Both };

// One case: a new ladder is brought to preset, set to style and btn, put through steps, and what
// it raised is compared with want. Leaving logs, layout and hogaMove out gives no log lines, nine
// columns and no wheel scrolling.
struct IntentRow {
    const char* name;
    Which which;
    TOrderClickStyle style;
    // Button effect. Without it in two-click style the market and tail buttons need a double
    // click; in the other three combinations a release on the button is enough.
    bool btn;
    Preset preset;
    std::vector<Step> steps;
    // The recorder's lines in the order raised. New is side and price, with side 1 sell, 2 buy, 11
    // and 12 the same at market and 99 liquidate. Crr is side, old price, new price, open
    // quantity, number of orders and their numbers; Clr is the same with one price, 0 for all
    // prices. Dragging the standard buys from 2.45 to 2.47 gives Crr(2,2.45,2.47,8,2,[7,9]):
    // orders 7 and 9 with 3 + 5 open.
    QStringList want;
    // How many lines the ladder's log must get during the steps: one where a quote moves the rows
    // between press and release, none elsewhere.
    int logs = 0;
    TColumStyle layout = cs9Colum;
    bool hogaMove = false;
};

// Gives Cur lines a column name that does not depend on kind or layout, by asking the ladder for
// each column's index until one equals c.
const char* ColName(const Ladder& l, int c)
{
    // Same order as enum Col, which the cast in the loop relies on; a column added there needs its
    // name here and a higher bound than 11.
    static const char* names[] = {"SellStop", "SellOrder", "SellCnt", "SellQty", "Left", "Price",
                                  "Right",    "BuyQty",    "BuyCnt",  "BuyOrder", "BuyStop"};
    for (int i = 0; i < 11; ++i)
        if (l.ColIndex(Col(i)) == c)
            return names[i];
    return "?";
}

// Row::Market is a different grid row in each ladder; RowIndex finds it. In the nine-column
// quantity ladder the sell button spans the stop and order cells, in the exchange ladder the
// order, count and quantity cells.
const Cell kMktSell = On(Col::SellOrder, Row::Market);
const Cell kMktSellStop = On(Col::SellStop, Row::Market);
const Cell kMktBuy = On(Col::BuyOrder, Row::Market);
// With the price cell between them, Left and Right make up the liquidate-all block, which the
// table tests on the exchange ladder.
const Cell kMktAllLeft = On(Col::Left, Row::Market);
const Cell kMktAllRight = On(Col::Right, Row::Market);
const Cell kMktSellQty = On(Col::SellQty, Row::Market);

// clang-format off
const IntentRow kRows[] = {
    // ---- new orders on price rows
    {"one-click sell", Which::Both, osOneClick, true, Preset::Standard, {Click(At(Col::SellOrder, 2.50))}, {"New(1,2.5)"}},
    {"one-click buy, right button", Which::Both, osOneClick, true, Preset::Standard, {Click(At(Col::BuyOrder, 2.47), Qt::RightButton)}, {"New(2,2.47)"}},
    {"two-click style, single click", Which::Both, osTwoClick, true, Preset::Standard, {Click(At(Col::SellOrder, 2.50))}, {}},
    {"two-click style, double click", Which::Both, osTwoClick, true, Preset::Standard, {DClick(At(Col::BuyOrder, 2.47))}, {"New(2,2.47)"}},
    {"two-click style, right double click", Which::Both, osTwoClick, false, Preset::Standard, {RDClick(At(Col::SellOrder, 2.58))}, {"New(1,2.58)"}},
    // the second click of a double click raises nothing (as written: two orders)
    {"one-click style, double click: one order", Which::Both, osOneClick, true, Preset::Standard, {DClick(At(Col::SellOrder, 2.50))}, {"New(1,2.5)"}},
    {"two-click style, double click on a row with own orders: one order", Which::Both, osTwoClick, true, Preset::Standard, {DClick(At(Col::BuyOrder, 2.45))}, {"New(2,2.45)"}},
    {"double click where the pointer came back to", Which::Both, osTwoClick, true, Preset::Standard, {Move(At(Col::SellOrder, 2.50)), Move(At(Col::BuyOrder, 2.47)), DClick(At(Col::SellOrder, 2.50))}, {"New(1,2.5)"}},
    // the hover cell acts only under the pointer
    {"arrow key moved the hover, double click where the pointer is", Which::Both, osTwoClick, true, Preset::Standard, {Move(At(Col::SellOrder, 2.50)), KeyPress(Qt::Key_Down), DClickHere(At(Col::SellOrder, 2.50))}, {"New(1,2.5)"}},
    {"double click on the line below a cell: the cell's", Which::Both, osTwoClick, true, Preset::Standard, {DClickLine(At(Col::SellOrder, 2.50))}, {"New(1,2.5)"}},
    // two quick presses are a double click only on one cell: on two rows they are two clicks
    {"one-click buy, quick second press on the next row: two orders", Which::Both, osOneClick, true, Preset::Standard, {QuickOntoNextRow(At(Col::BuyOrder, 2.47))}, {"New(2,2.47)", "New(2,2.46)"}},
    {"one-click sell without button effect, quick second press on the next row: two orders", Which::Both, osOneClick, false, Preset::Standard, {QuickOntoNextRow(At(Col::SellOrder, 2.58))}, {"New(1,2.58)", "New(1,2.57)"}},
    {"one-click buy, quick presses on one cell: one order", Which::Both, osOneClick, true, Preset::Standard, {QuickOnCell(At(Col::BuyOrder, 2.47))}, {"New(2,2.47)"}},
    {"two-click style, quick presses on two rows: two single clicks", Which::Both, osTwoClick, true, Preset::Standard, {QuickOntoNextRow(At(Col::BuyOrder, 2.47))}, {}},
    {"two-click style, quick presses on one cell: one order", Which::Both, osTwoClick, false, Preset::Standard, {QuickOnCell(At(Col::BuyOrder, 2.47))}, {"New(2,2.47)"}},
    {"order cell of a row without price", Which::Both, osOneClick, true, Preset::Low, {Click(At(Col::SellOrder, 0)), DClick(At(Col::BuyOrder, 0))}, {}},
    {"press, release on another column", Which::Both, osOneClick, true, Preset::Standard, {Drag(At(Col::SellOrder, 2.50), At(Col::BuyOrder, 2.50))}, {}},

    // ---- moving and cancelling own orders
    {"drag buy orders to another row", Which::Both, osOneClick, true, Preset::Standard, {Drag(At(Col::BuyOrder, 2.45), At(Col::BuyOrder, 2.47))}, {"Crr(2,2.45,2.47,8,2,[7,9])"}},
    {"drag buy orders, two-click style", Which::Both, osTwoClick, false, Preset::Standard, {Drag(At(Col::BuyOrder, 2.45), At(Col::BuyOrder, 2.41))}, {"Crr(2,2.45,2.41,8,2,[7,9])"}},
    {"drag with the right button", Which::Both, osOneClick, true, Preset::Standard, {Drag(At(Col::SellOrder, 2.55), At(Col::SellOrder, 2.58), Qt::RightButton)}, {"Crr(1,2.55,2.58,2,1,[11])"}},
    {"drag buy orders out of the ladder", Which::Both, osOneClick, true, Preset::Standard, {Drag(At(Col::BuyOrder, 2.45), Outside())}, {"Clr(2,2.45,8,2,[7,9])"}},
    {"drag from a row without own orders", Which::Both, osOneClick, true, Preset::Standard, {Drag(At(Col::BuyOrder, 2.46), At(Col::BuyOrder, 2.47)), Drag(At(Col::BuyOrder, 2.46), Outside())}, {}},
    {"two-click style: a row without own orders is not pressed", Which::Both, osTwoClick, true, Preset::Standard, {Drag(At(Col::BuyOrder, 2.46), Outside())}, {}},
    {"drag orders onto a row without price", Which::Both, osOneClick, true, Preset::Low, {Drag(At(Col::BuyOrder, 0.02), At(Col::BuyOrder, 0))}, {}},
    {"drag orders onto the totals row", Which::Both, osOneClick, true, Preset::Standard, {Drag(At(Col::BuyOrder, 2.45), On(Col::BuyOrder, Row::Totals))}, {}},

    // ---- a release on a grid line belongs to the cell before the line
    {"one-click sell released on the line below", Which::Both, osOneClick, true, Preset::Standard, {ClickToLine(At(Col::SellOrder, 2.50), Step::Below)}, {"New(1,2.5)"}},
    {"one-click sell released on the line right of it", Which::Both, osOneClick, true, Preset::Standard, {ClickToLine(At(Col::SellOrder, 2.50), Step::Right)}, {"New(1,2.5)"}},
    {"two-click style: own buys clicked, released on the line below", Which::Both, osTwoClick, false, Preset::Standard, {ClickToLine(At(Col::BuyOrder, 2.45), Step::Below)}, {}},
    {"two-click style: own buys clicked, released on the line right", Which::Both, osTwoClick, true, Preset::Standard, {ClickToLine(At(Col::BuyOrder, 2.45), Step::Right)}, {}},
    {"drag buy orders, released on the line below the row", Which::Both, osOneClick, true, Preset::Standard, {DragToLine(At(Col::BuyOrder, 2.45), At(Col::BuyOrder, 2.47), Step::Below)}, {"Crr(2,2.45,2.47,8,2,[7,9])"}},
    {"drag sell orders, released on the line right of the row", Which::Both, osOneClick, true, Preset::Standard, {DragToLine(At(Col::SellOrder, 2.55), At(Col::SellOrder, 2.58), Step::Right)}, {"Crr(1,2.55,2.58,2,1,[11])"}},
    {"drag a stop, released on the line below", Which::Both, osOneClick, true, Preset::WithStops, {DragToLine(At(Col::SellStop, 2.47), At(Col::SellStop, 2.44), Step::Below), DumpStops()}, {"S[3,-1,2.44] B[2,2,2.57]"}},
    {"drag a stop, released on the line right", Which::Both, osOneClick, true, Preset::WithStops, {DragToLine(At(Col::SellStop, 2.47), At(Col::SellStop, 2.45), Step::Right), DumpStops()}, {"S[3,-1,2.45] B[2,2,2.57]"}},
    {"a stop clicked, released on the line below", Which::Both, osOneClick, true, Preset::WithStops, {ClickToLine(At(Col::BuyStop, 2.57), Step::Below), DumpStops()}, {"S[3,-1,2.47] B[2,2,2.57]"}},
    {"market sell released on the line below its button", Which::Both, osOneClick, true, Preset::Standard, {ClickToLine(kMktSell, Step::Below)}, {"New(11,0)"}},
    // the outermost lines too: released there, own orders are not dragged out
    {"drag buy orders, released on the outermost line right of the row", Which::Both, osOneClick, true, Preset::Standard, {DragToLine(At(Col::BuyOrder, 2.45), At(Col::BuyOrder, 2.47), Step::EdgeRight)}, {"Crr(2,2.45,2.47,8,2,[7,9])"}, 0, cs7Colum},
    {"drag buy orders, released on the outermost line right of their stop cell", Which::Both, osOneClick, true, Preset::Standard, {DragToLine(At(Col::BuyOrder, 2.45), At(Col::BuyStop, 2.45), Step::EdgeRight)}, {}},
    {"drag buy orders, released on the outermost line below the column", Which::Both, osOneClick, true, Preset::Standard, {DragToLine(At(Col::BuyOrder, 2.45), At(Col::BuyOrder, 2.45), Step::EdgeBelow)}, {}},
    {"drag sell orders, released on the outermost line below, seven columns", Which::Both, osOneClick, true, Preset::Standard, {DragToLine(At(Col::SellOrder, 2.55), At(Col::SellOrder, 2.55), Step::EdgeBelow)}, {}, 0, cs7Colum},
    {"drag a stop, released on the outermost line right of its row", Which::Both, osOneClick, true, Preset::WithStops, {DragToLine(At(Col::BuyStop, 2.57), At(Col::BuyStop, 2.55), Step::EdgeRight), DumpStops()}, {"S[3,-1,2.47] B[2,2,2.55]"}},
    // the control's last pixel row and column, drawn in the line colour, are the grid's too
    {"drag buy orders, released on the last pixel row below the column", Which::Both, osOneClick, true, Preset::Standard, {DragToLine(At(Col::BuyOrder, 2.45), At(Col::BuyOrder, 2.45), Step::WidgetBottom)}, {}},
    {"drag sell orders, released on the last pixel row, seven columns", Which::Both, osOneClick, true, Preset::Standard, {DragToLine(At(Col::SellOrder, 2.55), At(Col::SellOrder, 2.55), Step::WidgetBottom)}, {}, 0, cs7Colum},
    {"drag buy orders, released on the last pixel column of another row", Which::Both, osOneClick, true, Preset::Standard, {DragToLine(At(Col::BuyOrder, 2.45), At(Col::BuyOrder, 2.47), Step::WidgetRight)}, {"Crr(2,2.45,2.47,8,2,[7,9])"}, 0, cs7Colum},
    {"drag buy orders, released on the last pixel column of their stop cell", Which::Both, osOneClick, true, Preset::Standard, {DragToLine(At(Col::BuyOrder, 2.45), At(Col::BuyStop, 2.45), Step::WidgetRight)}, {}},
    {"drag a stop, released on the last pixel column of its row", Which::Both, osOneClick, true, Preset::WithStops, {DragToLine(At(Col::BuyStop, 2.57), At(Col::BuyStop, 2.55), Step::WidgetRight), DumpStops()}, {"S[3,-1,2.47] B[2,2,2.55]"}},
    {"drag a stop, released on the last pixel row", Which::Both, osOneClick, true, Preset::WithStops, {DragToLine(At(Col::SellStop, 2.47), At(Col::SellStop, 2.47), Step::WidgetBottom), DumpStops()}, {"S[3,-1,2.47] B[2,2,2.57]"}},
    {"cancel all sells released on the line right of the button", Which::Both, osOneClick, true, Preset::Standard, {ClickToLine(On(Col::SellOrder, Row::Tail), Step::Right)}, {"Clr(1,0,2,1,[11])"}},

    // ---- market buttons
    {"market sell", Which::Both, osOneClick, true, Preset::Standard, {Click(kMktSell)}, {"New(11,0)"}},
    {"market buy, right button", Which::Both, osOneClick, true, Preset::Standard, {Click(kMktBuy, Qt::RightButton)}, {"New(12,0)"}},
    {"market sell from its stop cell", Which::Q, osOneClick, true, Preset::Standard, {Click(kMktSellStop)}, {"New(11,0)"}},
    {"market sell released on another cell of its button", Which::Q, osOneClick, true, Preset::Standard, {Drag(kMktSell, kMktSellStop)}, {"New(11,0)"}},
    {"market sell released on another cell of its block", Which::E, osOneClick, true, Preset::Standard, {Drag(kMktSell, kMktSellQty)}, {"New(11,0)"}},
    // sliding off aborts (as written the pressed button still orders)
    {"market sell, slid off to the buy button", Which::Both, osOneClick, true, Preset::Standard, {Drag(kMktSell, kMktBuy)}, {}},
    {"market sell, slid off the ladder", Which::Both, osOneClick, true, Preset::Standard, {Drag(kMktSell, Outside())}, {}},
    {"market sell, slid onto a price row", Which::Both, osOneClick, true, Preset::Standard, {Drag(kMktSell, At(Col::SellOrder, 2.55))}, {}},
    {"market buy, two-click style with button effect", Which::Both, osTwoClick, true, Preset::Standard, {Click(kMktBuy)}, {"New(12,0)"}},
    {"market buy, two-click style without button effect: click", Which::Both, osTwoClick, false, Preset::Standard, {Click(kMktBuy)}, {}},
    {"market buy, two-click style without button effect: double click", Which::Both, osTwoClick, false, Preset::Standard, {DClick(kMktBuy)}, {"New(12,0)"}},
    {"market sell, one-click style double click: one order", Which::Both, osOneClick, true, Preset::Standard, {DClick(kMktSell)}, {"New(11,0)"}},
    {"market buy, two-click style with button effect, double click: one order", Which::Both, osTwoClick, true, Preset::Standard, {DClick(kMktBuy)}, {"New(12,0)"}},
    {"liquidate all", Which::E, osOneClick, true, Preset::Standard, {Click(kMktAllLeft)}, {"New(99,0)"}},
    {"liquidate all across its block", Which::E, osOneClick, true, Preset::Standard, {Drag(kMktAllLeft, kMktAllRight)}, {"New(99,0)"}},
    {"liquidate all, slid off to market sell", Which::E, osOneClick, true, Preset::Standard, {Drag(On(Col::Price, Row::Market), kMktSell)}, {}},
    {"liquidate all, one-click double click: once", Which::E, osOneClick, true, Preset::Standard, {DClick(On(Col::Price, Row::Market))}, {"New(99,0)"}},
    {"liquidate all, two-click without button effect", Which::E, osTwoClick, false, Preset::Standard, {Click(On(Col::Price, Row::Market)), DClick(kMktAllRight)}, {"New(99,0)"}},
    {"market row stop cells are no buttons", Which::E, osOneClick, true, Preset::Standard, {Click(kMktSellStop), DClick(On(Col::BuyStop, Row::Market))}, {}},

    // ---- tail buttons
    {"cancel all sells", Which::Both, osOneClick, true, Preset::Standard, {Click(On(Col::SellOrder, Row::Tail))}, {"Clr(1,0,2,1,[11])"}},
    {"cancel all buys, right button", Which::Both, osOneClick, true, Preset::Standard, {Click(On(Col::BuyOrder, Row::Tail), Qt::RightButton)}, {"Clr(2,0,8,2,[7,9])"}},
    {"cancel everything", Which::Q, osOneClick, true, Preset::WithStops, {Click(On(Col::Price, Row::Tail)), DumpStops()}, {"Clr(1,0,2,1,[11])", "Clr(2,0,8,2,[7,9])", "StopChange", "StopChange", "S[] B[]"}},
    {"cancel everything from the right price cell", Which::E, osOneClick, true, Preset::WithStops, {Drag(On(Col::Left, Row::Tail), On(Col::Right, Row::Tail)), DumpStops()}, {"Clr(1,0,2,1,[11])", "Clr(2,0,8,2,[7,9])", "StopChange", "StopChange", "S[] B[]"}},
    {"cancel sell stops", Which::Both, osOneClick, true, Preset::WithStops, {Click(On(Col::SellStop, Row::Tail)), DumpStops()}, {"StopChange", "S[] B[2,2,2.57]"}},
    {"tail button slid to its neighbour", Which::Both, osOneClick, true, Preset::Standard, {Drag(On(Col::SellOrder, Row::Tail), On(Col::SellStop, Row::Tail))}, {}},
    {"tail, two-click style without button effect", Which::Both, osTwoClick, false, Preset::Standard, {Click(On(Col::BuyOrder, Row::Tail)), DClick(On(Col::BuyOrder, Row::Tail))}, {"Clr(2,0,8,2,[7,9])"}},
    {"tail, one-click double click: once", Which::Both, osOneClick, true, Preset::Standard, {DClick(On(Col::SellOrder, Row::Tail))}, {"Clr(1,0,2,1,[11])"}},
    {"tail quantity cells are no buttons", Which::Both, osOneClick, true, Preset::Standard, {Click(On(Col::BuyQty, Row::Tail)), DClick(On(Col::SellCnt, Row::Tail))}, {}},

    // ---- stops
    {"new buy stop, then merged", Which::Q, osOneClick, true, Preset::Standard, {DClick(At(Col::BuyStop, 2.55), 5, 2), DClick(At(Col::BuyStop, 2.55), 3, 1), DumpStops()}, {"StopNew(2,2.55,0,0)", "StopChange", "StopNew(2,2.55,0,0)", "StopChange", "S[] B[8,1,2.55]"}},
    {"new sell stop, two-click style", Which::E, osTwoClick, false, Preset::Standard, {DClick(At(Col::SellStop, 2.48), 4, 3), DumpStops()}, {"StopNew(1,2.48,0,0)", "StopChange", "S[4,-3,2.48] B[]"}},
    {"host answers quantity 0", Which::Both, osOneClick, true, Preset::Standard, {DClick(At(Col::SellStop, 2.48), 0, 3), DumpStops()}, {"StopNew(1,2.48,0,0)", "StopChange", "S[] B[]"}},
    {"no stop on the last price's row", Which::Both, osOneClick, true, Preset::Standard, {DClick(At(Col::BuyStop, 2.52), 5, 1), DumpStops()}, {"S[] B[]"}},
    {"no stop on a row without price", Which::Both, osOneClick, true, Preset::Low, {DClick(At(Col::BuyStop, 0), 5, 1), DumpStops()}, {"S[] B[]"}},
    {"drag a stop", Which::Both, osOneClick, true, Preset::WithStops, {Drag(At(Col::SellStop, 2.47), At(Col::SellStop, 2.44)), DumpStops()}, {"S[3,-1,2.44] B[2,2,2.57]"}},
    {"drag a stop onto another", Which::Both, osOneClick, true, Preset::WithStops, {DClick(At(Col::SellStop, 2.44), 2, 2), Drag(At(Col::SellStop, 2.44), At(Col::SellStop, 2.47)), DumpStops()}, {"StopNew(1,2.44,0,0)", "StopChange", "S[5,-2,2.47] B[2,2,2.57]"}},
    {"drag a stop onto a row without price", Which::Both, osOneClick, true, Preset::Low, {DClick(At(Col::SellStop, 0.03), 2, 1), Drag(At(Col::SellStop, 0.03), At(Col::SellStop, 0)), DumpStops()}, {"StopNew(1,0.03,0,0)", "StopChange", "S[2,-1,0.03] B[]"}},
    {"drag a stop out", Which::Both, osOneClick, true, Preset::WithStops, {Drag(At(Col::BuyStop, 2.57), Outside()), DumpStops()}, {"StopChange", "S[3,-1,2.47] B[]"}},
    {"drag a stop onto the last price's row", Which::Both, osOneClick, true, Preset::WithStops, {Drag(At(Col::BuyStop, 2.57), At(Col::BuyStop, 2.52)), DumpStops()}, {"S[3,-1,2.47] B[2,2,2.57]"}},
    {"press and release on a stop", Which::Both, osOneClick, true, Preset::WithStops, {Click(At(Col::SellStop, 2.47)), DumpStops()}, {"S[3,-1,2.47] B[2,2,2.57]"}},
    {"quick presses on two stop rows: no stop", Which::Both, osOneClick, true, Preset::Standard, {QuickOntoNextRow(At(Col::BuyStop, 2.55)), DumpStops()}, {"S[] B[]"}},
    {"quick presses on one stop cell: a stop", Which::Both, osTwoClick, true, Preset::Standard, {QuickOnCell(At(Col::BuyStop, 2.55), 5, 2), DumpStops()}, {"StopNew(2,2.55,0,0)", "StopChange", "S[] B[5,2,2.55]"}},
    {"no stop gestures in seven columns", Which::Both, osOneClick, true, Preset::Standard, {DClick(At(Col::SellOrder, 2.58)), DumpStops()}, {"New(1,2.58)", "S[] B[]"}, 0, cs7Colum},

    // ---- price clicks
    {"price click", Which::Both, osOneClick, true, Preset::Standard, {Click(At(Col::Price, 2.50))}, {"HogaClick(2.5)"}},
    {"price double click: one price click", Which::Both, osTwoClick, true, Preset::Standard, {DClick(At(Col::Price, 2.49))}, {"HogaClick(2.49)"}},
    {"quick presses on two price rows: two price clicks", Which::Both, osOneClick, true, Preset::Standard, {QuickOntoNextRow(At(Col::Price, 2.50))}, {"HogaClick(2.5)", "HogaClick(2.49)"}},
    {"left and right price cells", Which::E, osOneClick, true, Preset::Standard, {Click(At(Col::Left, 2.50)), Click(At(Col::Right, 2.50))}, {"HogaClick(2.5)", "HogaClick(2.5)"}},
    {"price click on a row without price", Which::Both, osOneClick, true, Preset::Low, {Click(At(Col::Price, 0))}, {}},

    // ---- a row that moved under the pointer
    {"quote between press and release", Which::Both, osOneClick, true, Preset::Standard, {Move(At(Col::SellOrder, 2.50)), Press(At(Col::SellOrder, 2.50)), ShiftQuote(), Release(At(Col::SellOrder, 2.51))}, {}, 1},
    {"quote during a drag of orders", Which::Both, osOneClick, true, Preset::Standard, {Move(At(Col::BuyOrder, 2.45)), Press(At(Col::BuyOrder, 2.45)), ShiftQuote(), Release(At(Col::BuyOrder, 2.48))}, {}, 1},
    {"quote during a drag out", Which::Both, osOneClick, true, Preset::Standard, {Move(At(Col::BuyOrder, 2.45)), Press(At(Col::BuyOrder, 2.45)), ShiftQuote(), Release(Outside())}, {}, 1},
    {"quote during a stop drag", Which::Both, osOneClick, true, Preset::WithStops, {Move(At(Col::SellStop, 2.47)), Press(At(Col::SellStop, 2.47)), ShiftQuote(), Release(At(Col::SellStop, 2.45)), DumpStops()}, {"S[3,-1,2.47] B[2,2,2.57]"}, 1},
    {"a quote that keeps the row prices changes nothing", Which::Both, osOneClick, true, Preset::Standard, {Move(At(Col::SellOrder, 2.50)), Press(At(Col::SellOrder, 2.50)), LastAt(2.53), Release(At(Col::SellOrder, 2.50))}, {"New(1,2.5)"}},

    // ---- wheel, keys, cells without gestures
    {"wheel scrolls one tick per notch", Which::Both, osOneClick, true, Preset::Standard, {TopRow(), WheelBy(120), TopRow(), WheelBy(60), WheelBy(60), TopRow(), WheelBy(-120), WheelBy(-120), TopRow()}, {"Top(2.6)", "Top(2.61)", "Top(2.62)", "Top(2.6)"}, 0, cs9Colum, true},
    {"wheel without HogaMove", Which::Both, osOneClick, true, Preset::Standard, {WheelBy(120), TopRow()}, {"Top(2.6)"}},
    {"arrow and Tab keys move the hover cell only", Which::Both, osOneClick, true, Preset::Standard, {Move(At(Col::SellOrder, 2.50)), KeyPress(Qt::Key_Down), KeyPress(Qt::Key_Tab), KeyPress(Qt::Key_Return), KeyPress(Qt::Key_Space), Current()}, {"Cur(SellCnt,2.49)"}},
    {"header, totals, quantity and count cells", Which::Both, osOneClick, true, Preset::Standard, {Click(On(Col::SellOrder, Row::Header)), Click(On(Col::BuyOrder, Row::Totals)), Click(At(Col::SellQty, 2.50)), DClick(At(Col::BuyCnt, 2.49)), Click(Outside())}, {}},
};
// clang-format on

void RunRow(const IntentRow& row, Kind kind)
{
    // A failure names the row and the ladder, as all rows share the checks below.
    SCOPED_TRACE(std::string(row.name) + (kind == Kind::Qty ? " [quantity ladder]" : " [exchange ladder]"));
    QStringList log;
    // The sink holds log by reference, so it must be put back before log goes out of scope. Only
    // EXPECT checks stand in between, and a failed one does not return early.
    auto oldSink = SetLadderLogSink([&](const QString& s) { log << s; });
    // A new ladder for each run, so no stop, hover cell or pressed button is left from the row
    // before.
    Ladder l(kind, row.layout);
    Recorder rec;
    // Ahead of Apply: Preset::WithStops makes its stops by double click, and the recorder is the
    // host that answers with their quantity and tick.
    rec.Attach(l.events(), &l.widget());
    l.SetHogaMove(row.hogaMove);
    l.Apply(row.preset, rec);
    // After Apply, so the preset's own gestures run in the ladder's initial style for every row.
    l.SetStyle(row.style, row.btn);
    // Apply has cleared the recorder's lines itself; the log is cleared here so that logs counts
    // the steps alone.
    log.clear();
    for (const Step& s : row.steps) {
        // The answer has to be in place before the gesture, since OnStopNew is raised while the
        // double click is handled. A step that gives none sets it back to 0, so a stop asked for
        // by surprise still shows up as StopNew in the lines.
        rec.stopQty = s.qty;
        rec.stopTick = s.tick;
        switch (s.k) {
        case Step::Click:
            l.Click(s.a, s.btn);
            break;
        case Step::DClick:
            l.DoubleClick(s.a, s.btn);
            break;
        case Step::DClickHere:
            // Only the point is computed here; the pointer may already be on it while the hover
            // cell is another, as after an arrow key.
            l.DoubleClickAt(l.Point(s.a));
            break;
        case Step::DClickLine:
            l.Move(s.a);
            l.DoubleClickAt(l.LineBelow(s.a));
            break;
        case Step::Quick: {
            const int r = l.RowIndex(s.a), c = l.ColIndex(s.a.col);
            const QRect cell = l.widget().CellRect(c, r);
            const bool down = s.n == 1, right = s.n == 2;
            // Downwards the first press is on the cell's last pixel row. If that is y 37, the line
            // is 38 and the second press, 2 px on, is 39, the next row's first pixel; to the right
            // it goes the same way with x.
            const QPoint first = down    ? QPoint(cell.center().x(), cell.bottom())
                                 : right ? QPoint(cell.right(), cell.center().y())
                                         : cell.center() - QPoint(0, 1);
            const QPoint second = first + (right ? QPoint(2, 0) : QPoint(0, 2));
            // Ask the grid itself which cell the second point hits. If cell sizes or line width
            // changed, a press meant for the next row could fall on the same one, and the test
            // would pass or fail for the wrong reason.
            const TGridCoord at = l.widget().MouseCoord(second.x(), second.y());
            EXPECT_EQ(at.Y, r + (down ? 1 : 0));
            EXPECT_EQ(at.X, c + (right ? 1 : 0));
            // Qt must have made a double click of the pair, even across two rows; otherwise the
            // row would only show two ordinary clicks and prove nothing about the ladder telling
            // the cells apart.
            EXPECT_EQ(QuickPresses(l.widget(), first, second, s.btn), 1) << "no double click from Qt";
            break;
        }
        case Step::Drag:
            // Move first so the hover cell is the pressed one, then press, move and release, as a
            // hand would.
            l.Move(s.a);
            l.Press(s.a, s.btn);
            // Outside has its move in Release; doing it here as well would only repeat it.
            if (s.b.row != Row::Outside)
                l.Move(s.b);
            if (s.line == Step::OnCell) {
                l.Release(s.b, s.btn);
            } else {
                // Each point is taken from b's row or column. EdgeRight keeps the row but goes
                // past the last column: in seven columns that is the line after BuyOrder, so
                // dragged buys move to b's price, while in nine columns it is the line after
                // BuyStop and the table wants nothing.
                const QPoint at = s.line == Step::Below         ? l.LineBelow(s.b)
                                  : s.line == Step::Right       ? l.LineRight(s.b)
                                  : s.line == Step::EdgeRight   ? l.EdgeRight(s.b)
                                  : s.line == Step::EdgeBelow   ? l.EdgeBelow(s.b)
                                  : s.line == Step::WidgetRight ? l.WidgetRight(s.b)
                                                                : l.WidgetBottom(s.b);
                // The outermost lines are ones the ladder draws.
                EXPECT_TRUE(l.widget().rect().contains(at)) << at.x() << "," << at.y();
                // Below and Right are one pixel past a cell's rectangle. The other four depend on
                // how the columns and rows fill the control, so the widget is drawn and the pixel
                // must have the grid line's colour.
                if (s.line != Step::Below && s.line != Step::Right)
                    EXPECT_EQ(l.widget().grab().toImage().pixelColor(at), ColorToQColor(l.widget().GridLineColor()))
                        << at.x() << "," << at.y();
                // Ladder::Move and Release aim at cell centres, so a point on a line needs QTest
                // directly.
                QTest::mouseMove(l.widget().windowHandle(), at);
                QTest::mouseRelease(l.widget().windowHandle(), s.btn, {}, at);
            }
            break;
        case Step::Press:
            l.Press(s.a);
            break;
        case Step::Release:
            // The cell is looked up by price now, not at the press. After Shift, releasing on 2.51
            // means the pixel where 2.50 was pressed: the pointer stayed, the price under it
            // changed, and no order may go out.
            l.Release(s.a);
            break;
        case Step::Move:
            l.Move(s.a);
            break;
        case Step::Shift:
            l.Hoga(LadderQuote(2.51, 2.50));
            break;
        case Step::Wheel:
            // 120 is one notch and one tick. Two steps of 60 add up to one: in the table the top
            // row goes 2.6, 2.61, 2.62 and, after two notches back, 2.6.
            l.Wheel(s.n);
            break;
        case Step::Key:
            // Goes to the widget itself, so it does not hang on which window has the focus.
            QTest::keyClick(&l.widget(), Qt::Key(s.n));
            break;
        case Step::Dump:
            rec.lines << l.Stops();
            break;
        case Step::Top:
            rec.lines << QStringLiteral("Top(%1)").arg(P(l.core().RowPrice(0)));
            break;
        case Step::Cur: {
            const int r = l.widget().Row();
            // Row() counts grid rows with the header, RowPrice wants an index into the price list,
            // and ListIndex is the way from one to the other. From SellOrder at 2.50, Down and Tab
            // lead to SellCnt at 2.49; Return and Space must leave that as it is.
            const int i = kind == Kind::Qty ? l.qty()->ListIndex(r) : l.exch()->ListIndex(r);
            rec.lines << QStringLiteral("Cur(%1,%2)").arg(ColName(l, l.widget().Col())).arg(P(l.core().RowPrice(i)));
            break;
        }
        case Step::Last:
            // Open, high and low take the defaults of Ladder::LastPrice. A move from 2.52 to 2.53
            // leaves the row prices alone, so the pending click still counts.
            l.LastPrice(s.price);
            break;
        }
    }
    // Joined into one string, so that a missing, extra, doubled or misplaced event fails and the
    // message shows both sequences whole.
    EXPECT_EQ(rec.lines.join(" | ").toStdString(), row.want.join(" | ").toStdString());
    EXPECT_EQ(log.size(), row.logs) << log.join("\n").toStdString();
    // The press never outlives its release.
    EXPECT_EQ(l.core().FPushCol, -1);
    SetLadderLogSink(oldSink);
}

}  // namespace

TEST(IntentMap, EveryGestureOfTheTable)
{
    for (const IntentRow& row : kRows) {
        // Both passes this comparison and the next, so such a row runs twice, first on the
        // quantity ladder.
        if (row.which != Which::E)
            RunRow(row, Kind::Qty);
        if (row.which != Which::Q)
            RunRow(row, Kind::Exch);
    }
}

// Two quick presses 2 px apart across a line: inside one drawn button (the
// market buttons of the nine-column quantity ladder, the three blocks of the
// exchange ladder's market row, its tail's cancel-all) they are one double
// click on that button and act once in every style; across the line between
// two buttons they are a press on each.
struct LineRow {
    const char* name;
    Which which;
    // The row is run in each of these; rows that touch a stop cell name cs9Colum alone, as seven
    // columns offer no stop gestures.
    std::vector<TColumStyle> layouts;
    // The first press falls on its last pixel column, the second 2 px further, in the next column.
    Cell left;           // the cell left of the line
    QStringList first;   // the action of the button left of the line
    QStringList second;  // the button's right of it; none: the line lies inside one button
};

// The sells are order 11 with 2 open, the buys 7 and 9 with 8. StopChange comes once for each
// side's stops, here even though the standard position has none.
const QStringList kCancelEverything{"Clr(1,0,2,1,[11])", "Clr(2,0,8,2,[7,9])", "StopChange", "StopChange"};

// clang-format off
const LineRow kLines[] = {
    {"market sell, stop | order", Which::Q, {cs9Colum}, kMktSellStop, {"New(11,0)"}, {}},
    {"market buy, order | stop", Which::Q, {cs9Colum}, kMktBuy, {"New(12,0)"}, {}},
    {"market sell, order | count", Which::E, {cs9Colum, cs7Colum}, kMktSell, {"New(11,0)"}, {}},
    {"market sell, count | quantity", Which::E, {cs9Colum, cs7Colum}, On(Col::SellCnt, Row::Market), {"New(11,0)"}, {}},
    {"liquidate all, left | price", Which::E, {cs9Colum, cs7Colum}, kMktAllLeft, {"New(99,0)"}, {}},
    {"liquidate all, price | right", Which::E, {cs9Colum, cs7Colum}, On(Col::Price, Row::Market), {"New(99,0)"}, {}},
    {"market buy, quantity | count", Which::E, {cs9Colum, cs7Colum}, On(Col::BuyQty, Row::Market), {"New(12,0)"}, {}},
    {"market buy, count | order", Which::E, {cs9Colum, cs7Colum}, On(Col::BuyCnt, Row::Market), {"New(12,0)"}, {}},
    {"cancel everything, left | price", Which::E, {cs9Colum, cs7Colum}, On(Col::Left, Row::Tail), kCancelEverything, {}},
    {"cancel everything, price | right", Which::E, {cs9Colum, cs7Colum}, On(Col::Price, Row::Tail), kCancelEverything, {}},
    // two buttons side by side stay two presses
    {"market sell | liquidate all", Which::E, {cs9Colum, cs7Colum}, On(Col::SellQty, Row::Market), {"New(11,0)"}, {"New(99,0)"}},
    {"liquidate all | market buy", Which::E, {cs9Colum, cs7Colum}, kMktAllRight, {"New(99,0)"}, {"New(12,0)"}},
    {"tail, sell stops | sell orders", Which::Both, {cs9Colum}, On(Col::SellStop, Row::Tail), {"StopChange"}, {"Clr(1,0,2,1,[11])"}},
};
// clang-format on

TEST(IntentMap, QuickPressesAcrossALineInsideOneButtonActOnce)
{
    // Every pairing of style and button effect, since a button's trigger depends on both.
    const std::pair<TOrderClickStyle, bool> styles[] = {
        {osOneClick, true}, {osOneClick, false}, {osTwoClick, true}, {osTwoClick, false}};
    for (const LineRow& line : kLines)
        for (const TColumStyle layout : line.layouts)
            for (const auto& [style, btn] : styles) {
                // A button acts on its release in these styles, else on a double click.
                const bool onRelease = style == osOneClick || btn;
                // Within one button the pair is one double click and the action comes once
                // whatever the style, so want starts as first alone.
                QStringList want = line.first;
                // Between two buttons each gets a press of its own. If buttons act on release both
                // actions follow, New(11,0) then New(99,0) for market sell beside liquidate all;
                // if they wait for a double click neither is given one, and nothing is raised.
                if (!line.second.isEmpty())
                    want = onRelease ? line.first + line.second : QStringList{};
                // Kept in a variable because row.name only points at its characters and is read
                // inside RunRow.
                const std::string name = std::string(line.name) + (layout == cs9Colum ? " [9]" : " [7]") +
                                         (style == osOneClick ? " one-click" : " two-click") +
                                         (btn ? " with button effect" : " without button effect");
                // From here it is an ordinary table row with a single step; RunRow also checks
                // that the second press lands one column to the right and that Qt saw a double
                // click.
                const IntentRow row{name.c_str(), line.which, style, btn, Preset::Standard,
                                    {QuickAcrossRight(line.left)}, want, 0, layout};
                if (line.which != Which::E)
                    RunRow(row, Kind::Qty);
                if (line.which != Which::Q)
                    RunRow(row, Kind::Exch);
            }
}

// Over the whole table: no intent with price 0 except at market, liquidate or
// all prices, none with quantity 0, and no event raised twice in a row by one
// gesture where the table does not ask for it.
TEST(IntentMap, NoZeroPricesOrQuantities)
{
    // No ladder is run here: the wanted texts themselves are checked, and RunRow holds the ladders
    // to those texts. A row added with a zero where none belongs fails here.
    for (const IntentRow& row : kRows) {
        for (const QString& w : row.want) {
            SCOPED_TRACE(std::string(row.name) + ": " + w.toStdString());
            // StopNew lines do not start this way and are passed over, so their trailing zeros do
            // not matter.
            if (w.startsWith("New(")) {
                // Off come the four characters of New( and the closing bracket: New(2,2.47) leaves
                // 2 and 2.47.
                const QStringList a = w.mid(4).chopped(1).split(',');
                const int side = a[0].toInt();
                // Checked both ways: price 0 belongs to sides 11, 12 and 99, and these sides may
                // carry no other price.
                EXPECT_EQ(a[1] == "0", side == 11 || side == 12 || side == 99);
            } else if (w.startsWith("Crr(")) {
                // Fields 1 to 3 are old price, new price and quantity. The order numbers are split
                // at their commas too, but they come after these and shift nothing.
                const QStringList a = w.mid(4).split(',');
                EXPECT_NE(a[1], "0");
                EXPECT_NE(a[2], "0");
                EXPECT_NE(a[3], "0");
            } else if (w.startsWith("Clr(")) {
                // Field 2 is the quantity. The price in field 1 is left unchecked, as 0 there
                // means all prices.
                EXPECT_NE(w.mid(4).split(',')[2], "0");
            }
        }
    }
}
