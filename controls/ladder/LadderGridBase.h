#pragma once
// The ground all five order ladders stand on: a cell grid that owns the ladder
// core and holds what every ladder has alike. Columns mirrored around the
// price column with the core's columns mapped onto them; rows of a header, an
// optional summary row, the price rows, the totals and an optional tail; the
// sizes shared out over the control; the core's repaints mapped onto cells;
// every cell painted from the look the ladder gives (CellSpec); the hover, the
// press, the release and the double click run through the gesture rules of
// the family (the ladder's roles, RoleAt) or of the ladders that keep the book
// apart from own orders (MatchCellAt); a double click is one only with both
// presses on one cell, or on one button drawn over several. Which cells make
// one button is one rule, OneTarget: the double click, the blocks drawn as one
// (JoinedRect, ButtonRect) and the pressed look (Pushed) all ask it. Each
// ladder keeps its column map, its roles, its looks and what its own rules
// make different. Until the master or a quote gives a price (and for good
// after a failed master request), no row shows one: the ladder scrolls
// nowhere and no click makes an order or a stop, at market neither.
// User-interface thread only.
//
//   class TMyLadder : public TLadderGridBase {
//       void Layout() { LayOutColumns(7, {{&fSellOrderCol, &fBuyOrderCol}}); MapColumns({...}); }
//       TCellPaint DrawPriceRow(int c, int r) const override;  ...
//   };

#include "controls/ladder/LadderCore.h"
#include "controls/ladder/LadderPaint.h"
#include "controls/ladder/MatchLadderRules.h"
#include "platform/widgets/CellGrid.h"

#include <QFont>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

namespace kivo::ladder {

class TLadderGridBase : public CellGrid, protected TLadderView {
    Q_OBJECT
public:
    ~TLadderGridBase() override;

    TOrderClickStyle OrderClickStyle() const { return FOrderClickStyle; }
    void SetOrderClickStyle(TOrderClickStyle v) { FOrderClickStyle = v; }
    int HogaCount() const { return FHogaCount; }
    bool HogaMove() const { return FHogaMove; }
    void SetHogaMove(bool v) { FHogaMove = v; }
    const QFont& FixedFont() const { return FFixedFont; }

    // ---- read-only views for tests and tools
    const TLadderCore& Core() const { return FCore; }
    int FCenterPos() const { return FCenterPosValue; }
    // Column and row indices of the layout (-1: absent).
    int SellStopCol() const { return fSellStopCol; }
    int SellOrderCol() const { return fSellOrderCol; }
    int HogaCol() const { return fHogaCol; }
    int BuyOrderCol() const { return fBuyOrderCol; }
    int BuyStopCol() const { return fBuyStopCol; }
    int SummaryRow() const { return FSummaryRow; }
    int TotHogaRow() const { return FTotHogaRow; }
    int TailerRow() const { return FTailerRow; }
    // Laid out: the columns and at least two price rows.
    bool LaidOut() const { return fHogaCol >= 0 && FHogaCount >= 2 && FTotHogaRow >= 0; }
    // Price rows and their list indices.
    int FirstDataRow() const { return FSummaryRow >= 0 ? 2 : 1; }
    bool IsDataRow(int r) const { return r >= FirstDataRow() && r < FTotHogaRow; }
    int ListIndex(int r) const { return IsDataRow(r) ? r - FirstDataRow() : -1; }
    int RowOfIndex(int i) const { return i + FirstDataRow(); }
    // How a cell is painted (empty before the layout).
    TCellPaint CellSpec(int c, int r) const;
    // The gesture role of a cell under the family's rules: market buttons on
    // the order and stop cells of the summary row, cancel-all buttons in the
    // tail row, orders, stops and prices on the price rows; none before the
    // layout.
    virtual TCellRole RoleAt(int c, int r) const;
    // The gesture role of a cell under the match-column rules.
    TMatchCell MatchCellAt(int c, int r) const;
    // Whether two cells take presses as one: the same cell, or two cells of
    // one button that spans several (the roles the release compares).
    bool OneTarget(int c1, int r1, int c2, int r2) const;
    // CellGrid: the buttons of the summary and tail rows that span cells.
    QRect JoinedRect(int c, int r) const override;

protected:
    explicit TLadderGridBase(QWidget* AOwner);

    // ---- layout
    // count columns, the price column in the middle; pair k of sides takes the
    // columns k + 1 out from it on the sell and the buy side, or -1 both when
    // they would lie outside.
    void LayOutColumns(int count, std::initializer_list<std::pair<int*, int*>> sides);
    // The core's columns on the ladder's, in TLadderCol order.
    void MapColumns(const std::array<int, 9>& map) { FColMap = map; }
    // The columns of the ladders that keep the book apart: book, match and,
    // with seven, stop columns on each side.
    void LayOutMatchColumns(bool seven);
    // The header, the summary row when shown, HogaCount price rows, the
    // totals and the tail row of the ladders that have one; none with
    // HogaCount below 2.
    void SetRowCount();
    // Shows or hides the summary row.
    void SetSummary(bool v);
    // Row heights share the client height, the first rows taking the rest.
    void FitRows();
    // Column widths by nominal sizes: outer (outermost first) and the price
    // column's, mirrored; the stop columns left out without stops. The price
    // column takes what rounding leaves, shortBy pixels less.
    void FitColumns(std::vector<int> outer, int hoga, bool stops, int shortBy = 0);
    // HogaCount's new value: rows and empty lists (the stop book kept when
    // asked); false, nothing changed, for a value below 2.
    bool ResizeLists(int Value, bool keepStops);
    // The rectangle of two cells of row r joined; one of them when the other is absent.
    QRect Joined(int c1, int c2, int r) const;
    // The button that (c, r) is a cell of: the cells of its row that take
    // presses as one with it, joined; the cell alone where it is no button.
    QRect ButtonRect(int c, int r) const;

    // ---- repaints
    // The price rows and the totals of a column: its header, button and tail
    // cells show nothing a quote, price or position changes.
    void RepaintPriceRows(int c);
    // The cells of the columns in the summary and totals rows.
    void RepaintSummaries(std::initializer_list<int> cols);
    void PriceListChanged() override { RepaintPriceRows(fHogaCol); }

    // ---- looks
    // The highest price the ladder's prices reach, for the signs its price
    // column shows: the day's upper limit, or where none is known, the
    // highest row's price.
    virtual double PriceBound() const;
    virtual TCellPaint DrawHeader(int c, int r) const = 0;
    virtual TCellPaint DrawTailer(int c, int r) const;
    virtual TCellPaint DrawSummary(int c, int r) const = 0;
    virtual TCellPaint DrawTotals(int c, int r) const = 0;
    virtual TCellPaint DrawPriceRow(int c, int r) const = 0;
    // The sums of the five-level summary row (fiveLevels) and of the totals
    // row: the price column's the buy less the sell quantity, a side's quote
    // quantity and count, and its own open quantity.
    virtual double SumOf(TLadderCol col, bool fiveLevels) const;
    // A cell of those rows: the sum of its column, the price's in its sign's
    // colour, the sell side's blue, the buy side's red, plain back under the
    // price (under every cell with fillSides); a stop cell of the totals row
    // shows the side's stop total while the side holds stops.
    TCellPaint SumCell(int c, int r, bool fiveLevels, TColor back, bool fillSides) const;
    // The price column's cell of the narrow ladders: coloured against base,
    // centred, in curr on the last price's row, else in back (clNone: not
    // filled), framed on the hover row.
    TCellPaint PriceColumnCell(int c, int r, double p, double base, bool bold, TColor curr, TColor back) const;
    // A label cell of the header or tail: the fixed font, centred, a
    // gradient from white (or plain) in back, raised when asked.
    TCellPaint LabelCell(const QRect& rect, const QString& text, bool gradient, TColor back, bool raised) const;
    // A side cell hovered or pressed: plain in the side's select colour,
    // white text; pressed, sunken.
    void HoverLook(TCellPaint& s, int c, int r, TColor select) const;
    // A book cell: the quote level mapped to row i as quantity and count;
    // false (the cell left as it is) where no level is mapped.
    bool BookCell(TCellPaint& s, int side, int i, TColor sellBack, TColor buyBack) const;
    // The header cell of the match-column face: labels by column, a gradient.
    TCellPaint MatchHeader(int c, int r, const QStringList& labels, TColor from, TColor to) const;
    // A cancel-all button of the match-column face, its colours swapped while pressed.
    TCellPaint MatchButton(int c, int r, const QString& text, TColor from, TColor to) const;
    // Whether the press going on is on (c, r) or on another cell of its
    // button; a press in its column on another row is not.
    bool Pushed(int c, int r) const { return FCore.FPushCol >= 0 && OneTarget(c, r, FCore.FPushCol, FCore.FPushRow); }

    // ---- gestures
    // The price block: the price column, or the columns beside it that act as it.
    virtual bool InPriceBlock(int c) const { return c >= 0 && c == fHogaCol; }
    // The market button of a summary-row cell: the order and stop cells of a
    // side (none where the role is None).
    virtual TCellRole MarketRole(int c) const;
    bool IsStopCol(int c) const { return c >= 0 && (c == fSellStopCol || c == fBuyStopCol); }
    bool IsOrderCol(int c) const { return c >= 0 && (c == fSellOrderCol || c == fBuyOrderCol); }
    // Whether buttons act on press and release (BtnEffect where the ladder has it).
    virtual bool ButtonEffect() const { return true; }
    // A press on (c, r); whether the cell is now pressed.
    virtual bool PressCell(int c, int r);
    // Whether the press now going on is the second click of a double click:
    // one on the cell, or the button, of the press before it.
    bool SecondClick() const { return InDoubleClick() && FDoubleOnOneTarget; }
    // The release of the press on (c, r); outside: on no cell.
    virtual void ReleaseCell(int c, int r, bool outside);
    // A double click on the hover cell (c, r).
    virtual void DblClickCell(int c, int r);
    // A pressed cell repaints; a button of the summary or tail row may span
    // cells, so its whole row does.
    virtual void RepaintPressed(int c, int r);
    // After every release.
    virtual void Released() {}

    // CellGrid
    void DrawCell(QPainter& p, int ACol, int ARow, const QRect& ARect) override;
    void PaintBegin(QPainter& p) override;
    void MouseDown(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y) override;
    void MouseUp(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    void DblClick() override;
    void CurrentCellChanged(int OldCol, int OldRow) override;

    // TLadderView: the cells of the ladder's columns.
    void RepaintRowCell(TLadderCol col, int listIndex) override;
    void RepaintTotalCell(TLadderCol col) override;
    void RepaintColumn(TLadderCol col) override;
    void RepaintAll() override;
    int ColOf(TLadderCol col) const { return FColMap[size_t(col)]; }

    int fSellStopCol = -1, fSellOrderCol = -1, fHogaCol = -1, fBuyOrderCol = -1, fBuyStopCol = -1;
    int fSellMatchCol = -1, fBuyMatchCol = -1;
    int FSummaryRow = -1, FTotHogaRow = -1, FTailerRow = -1;
    // The summary row shown; a tail row of buttons.
    bool FSummary = false, FWithTail = false;
    TLadderCore FCore;
    TMatchLadderRules FMatchRules;
    // The gestures follow the match-column rules.
    bool FMatchGestures = false;
    // A double click on own orders cancels them (match-column rules).
    bool FDblClickCancel = false;
    QFont FFixedFont;
    TPaintFonts FFonts;
    QColor FBackColor;
    TOrderClickStyle FOrderClickStyle = osOneClick;
    int FHogaCount = 0;
    int FCenterPosValue = 0;
    bool FHogaMove = false;
    // The hover's new column repaints its cell on the row left too.
    bool FHoverRepaintsOldRow = false;
    // The cell of the last press, and whether the last double click landed on
    // it or on another cell of its button.
    int FLastPressCol = -1, FLastPressRow = -1;
    bool FDoubleOnOneTarget = false;

private:
    std::array<int, 9> FColMap{-1, -1, -1, -1, -1, -1, -1, -1, -1};
};

}  // namespace kivo::ladder
