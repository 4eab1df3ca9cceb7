/*
 * Lays out the rows and columns of an order ladder, decides how each cell looks, and turns mouse
 * input into gestures. Layout comes first: it sets the column fields, the column map and the row
 * indexes, with -1 for a column or row the layout lacks, and both painting and gestures read them.
 * A paint prepares the fonts in PaintBegin, then DrawCell gets a look from CellSpec and paints it.
 * A press, release or double click becomes a role through RoleAt or MatchCellAt, as FMatchGestures
 * selects, and the press state stays in FCore for either set of rules. The core asks for repaints
 * through the Repaint methods, which invalidate cells rather than draw them.
 */
#include "controls/ladder/LadderGridBase.h"

#include "controls/ladder/LadderLog.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kivo::ladder {

// The core gets the grid twice, as the view it asks for repaints and as the sender its events
// name. The match rules work on this same core, so the mouse handlers can read one press state
// whichever rules are in use.
TLadderGridBase::TLadderGridBase(QWidget* AOwner)
    : CellGrid(AOwner), FCore(*this, this), FMatchRules(FCore), FFixedFont(font())
{
    SetPreFill(false);  // DrawCell fills what its look leaves
    SetFillsControl(true);  // rows and columns are fitted to the control
}

TLadderGridBase::~TLadderGridBase() = default;

// ------------------------------------------------------------------ layout

void TLadderGridBase::LayOutColumns(int count, std::initializer_list<std::pair<int*, int*>> sides)
{
    // The pairs are listed from the price column outward. With 7 columns the price is column 3 and
    // three pairs take 2 and 4, 1 and 5, 0 and 6.
    SetColCount(count);
    const int c = count / 2;
    fHogaCol = c;
    int k = 1;
    for (const auto& [sell, buy] : sides) {
        // A pair that no longer fits gets -1 on both sides: with 5 columns the price is column 2
        // and a third pair would need column -1.
        const bool inside = c - k >= 0;
        *sell = inside ? c - k : -1;
        *buy = inside ? c + k : -1;
        ++k;
    }
}

// Five columns leave no room for the third pair, so both stop columns become -1 and go into the
// map as missing.
void TLadderGridBase::LayOutMatchColumns(bool seven)
{
    LayOutColumns(seven ? 7 : 5,
                  {{&fSellOrderCol, &fBuyOrderCol}, {&fSellMatchCol, &fBuyMatchCol}, {&fSellStopCol, &fBuyStopCol}});
    // Own orders in the match columns, the quote in the book columns.
    MapColumns({fSellStopCol, fSellMatchCol, -1, fSellOrderCol, fHogaCol, fBuyOrderCol, -1, fBuyMatchCol, fBuyStopCol});
}

void TLadderGridBase::SetSummary(bool v)
{
    // The flag must be set before SetRowCount, which reads it to place the summary, totals and
    // tail rows.
    FSummary = v;
    SetRowCount();
    InvalidateGrid();
}

void TLadderGridBase::SetRowCount()
{
    const bool summary = FSummary, tail = FWithTail;
    // Fewer than two price rows means no ladder: the grid is emptied and the row indexes go to -1,
    // so no row is taken for a summary, totals or tail.
    if (FHogaCount < 2) {
        CellGrid::SetRowCount(0);
        FSummaryRow = FTotHogaRow = FTailerRow = -1;
        return;
    }
    // The fixed 2 are the header and the totals row. With 20 price rows, a summary and a tail
    // there are 24 rows: summary 1, totals 22, tail 23. Without the tail there are 23, and the
    // totals row is still 22.
    CellGrid::SetRowCount(FHogaCount + 2 + (summary ? 1 : 0) + (tail ? 1 : 0));
    FSummaryRow = summary ? 1 : -1;
    FTailerRow = tail ? RowCount() - 1 : -1;
    FTotHogaRow = RowCount() - (tail ? 2 : 1);
    Resize();
}

bool TLadderGridBase::ResizeLists(int Value, bool keepStops)
{
    // Refused before anything changes, so the caller keeps its old rows and lists and can stop at
    // the false result.
    if (Value < 2)
        return false;
    FHogaCount = Value;
    SetRowCount();
    FCore.ResetList(FHogaCount, keepStops);
    return true;
}

void TLadderGridBase::FitRows()
{
    // Height left over by the division goes to the top rows one pixel each. With 24 rows, a height
    // of 500, grid lines of 1 and a border of 4, 472 pixels remain: 19 per row, and the first 16
    // rows get 20.
    const int b = BorderStyle() == TBorderStyle::bsSingle ? 4 : 1;
    const int n = RowCount();
    if (n > 0) {
        const int avail = height() - GridLineWidth() * n - b;
        const int h = std::max(0, avail / n);
        // Without this test a control too low for its lines would give a negative remainder; here
        // the rows get height 0 and no extra pixel.
        const int extra = avail > 0 ? avail % n : 0;
        SetDefaultRowHeight(h);
        for (int r = 0; r < extra; ++r)
            SetRowHeights(r, h + 1);
    }
}

void TLadderGridBase::FitColumns(std::vector<int> outer, int hoga, bool stops, int shortBy)
{
    if (fHogaCol < 0)
        return;
    // The sizes run from the edge inward, so the stop column is the first entry. The list is taken
    // by value because it is shortened here.
    if (!stops && !outer.empty())
        outer.erase(outer.begin());
    // The sizes are mirrored around the price column: 50, 60, 70 with a price of 80 becomes 50,
    // 60, 70, 80, 70, 60, 50.
    std::vector<int> sizes = outer;
    sizes.push_back(hoga);
    sizes.insert(sizes.end(), outer.rbegin(), outer.rend());
    int sum = 0;
    for (int s : sizes)
        sum += s;
    // A size list that does not match the current columns leaves the widths as they are; the test
    // on the sum also keeps the division below from dividing by 0.
    if (sum <= 0 || int(sizes.size()) != ColCount())
        return;
    const int b = BorderStyle() == TBorderStyle::bsSingle ? 4 : 1;
    // With stops the border comes off the width; the narrow styles add it.
    const int span = stops ? width() - b : width() + b;
    const int lines = int(sizes.size()) - 1;
    int total = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        // Each column gives up one pixel for its grid line. With the sizes above (sum 440), a
        // width of 444 and a border of 4, the span is 440 and the widths are 49, 59, 69, 79, 69,
        // 59, 49.
        SetColWidths(int(i), int(std::nearbyint(double(sizes[i]) / sum * span)) - 1);
        total += ColWidths(int(i));
    }
    // The price column takes what rounding left, so the columns fill the control. In the example
    // the widths sum to 433, plus 6 lines and the border makes 443, so the price column grows from
    // 79 to 80, less shortBy.
    SetColWidths(fHogaCol, ColWidths(fHogaCol) + width() - (total + lines + b) - shortBy);
}

QRect TLadderGridBase::Joined(int c1, int c2, int r) const
{
    // A column of -1 is not in this layout; the other column then stands alone instead of being
    // joined with a cell that does not exist.
    if (c1 < 0)
        return CellRect(c2, r);
    if (c2 < 0)
        return CellRect(c1, r);
    return CellRect(c1, r).united(CellRect(c2, r));
}

QRect TLadderGridBase::ButtonRect(int c, int r) const
{
    // The union of every cell in the row that acts as one target with this one, so the drawn
    // button and the gesture target cannot differ. A cell is its own target, so a single cell
    // yields its own rectangle.
    QRect button;
    for (int k = 0; k < ColCount(); ++k)
        if (OneTarget(c, r, k, r))
            button |= CellRect(k, r);
    return button;
}

QRect TLadderGridBase::JoinedRect(int c, int r) const
{
    // The row indexes may be -1, so a negative r must be refused first or it would pass for an
    // absent summary or tail. An empty result means the cell is not joined with others.
    if (r < 0 || (r != FSummaryRow && r != FTailerRow))
        return {};
    const QRect button = ButtonRect(c, r);
    return button == CellRect(c, r) ? QRect() : button;
}

// ------------------------------------------------------------------ repaints

void TLadderGridBase::RepaintPriceRows(int c)
{
    InvalidateCells(c, FirstDataRow(), FTotHogaRow);
}

void TLadderGridBase::RepaintSummaries(std::initializer_list<int> cols)
{
    for (int r : {FSummaryRow, FTotHogaRow})
        if (r >= 0)
            for (int c : cols)
                if (c >= 0)
                    InvalidateCell(c, r);
}

void TLadderGridBase::RepaintRowCell(TLadderCol col, int listIndex)
{
    // The core asks by meaning, without knowing which columns this layout shows. A column the map
    // lacks comes back negative and the request is dropped.
    const int c = ColOf(col);
    if (c >= 0 && listIndex >= 0 && listIndex < FHogaCount)
        InvalidateCell(c, RowOfIndex(listIndex));
}

void TLadderGridBase::RepaintTotalCell(TLadderCol col)
{
    const int c = ColOf(col);
    if (c >= 0 && FTotHogaRow >= 0)
        InvalidateCell(c, FTotHogaRow);
}

void TLadderGridBase::RepaintColumn(TLadderCol col)
{
    const int c = ColOf(col);
    if (c >= 0)
        InvalidateCol(c);
}

void TLadderGridBase::RepaintAll()
{
    InvalidateGrid();
}

// ------------------------------------------------------------------ looks

TCellPaint TLadderGridBase::CellSpec(int c, int r) const
{
    // Before the columns are laid out a cell has only its rectangle, because the row drawers
    // depend on the column fields.
    if (!LaidOut()) {
        TCellPaint s;
        s.Rect = CellRect(c, r);
        return s;
    }
    if (r == 0)
        return DrawHeader(c, r);
    if (r == FTailerRow)
        return DrawTailer(c, r);
    // An absent summary or tail has index -1 and matches no row here, so what reaches the last
    // line is a price row.
    if (r == FTotHogaRow)
        return DrawTotals(c, r);
    if (r == FSummaryRow)
        return DrawSummary(c, r);
    return DrawPriceRow(c, r);
}

TCellPaint TLadderGridBase::DrawTailer(int c, int r) const
{
    TCellPaint s;
    s.Rect = CellRect(c, r);
    return s;
}

// The highest price the fonts must allow for: the upper limit when it is known, else the highest
// price in the rows, and 0 when they show none.
double TLadderGridBase::PriceBound() const
{
    if (FCore.Data.UpperPrice > 0)
        return FCore.Data.UpperPrice;
    double top = 0;
    for (double p : FCore.fHogaList)
        top = std::max(top, p);
    return top;
}

double TLadderGridBase::SumOf(TLadderCol col, bool fiveLevels) const
{
    const TSpeedOrderData& d = FCore.Data;
    switch (col) {
    case TLadderCol::Price:
        return fiveLevels ? d.Tot5HogaSum : d.TotHogaSum;
    case TLadderCol::SellQty:
        return fiveLevels ? d.Tot5SellQty : d.TotSellQty;
    case TLadderCol::SellCnt:
        return fiveLevels ? d.Tot5SellCnt : d.TotSellCnt;
    case TLadderCol::BuyQty:
        return fiveLevels ? d.Tot5BuyQty : d.TotBuyQty;
    case TLadderCol::BuyCnt:
        return fiveLevels ? d.Tot5BuyCnt : d.TotBuyCnt;
    // The ladder's own open quantity has no five-level variant, so both kinds of sum give the same
    // total.
    case TLadderCol::SellOrder:
        return d.TotSellMatch;
    case TLadderCol::BuyOrder:
        return d.TotBuyMatch;
    default:
        return 0;
    }
}

TCellPaint TLadderGridBase::SumCell(int c, int r, bool fiveLevels, TColor back, bool fillSides) const
{
    TCellPaint s;
    s.Rect = CellRect(c, r);
    // The map is searched backwards, from grid column to meaning, and relies on its order being
    // that of TLadderCol. Missing columns are stored as -1, so a negative c must be refused or it
    // would match one of them.
    const auto at = std::find(FColMap.begin(), FColMap.end(), c);
    if (c < 0 || at == FColMap.end())
        return s;
    const TLadderCol col = TLadderCol(at - FColMap.begin());
    s.Kind = col == TLadderCol::Price ? TNumberKind::SignedGrouped : TNumberKind::Grouped;
    if (col == TLadderCol::Price || fillSides) {
        s.Fill = TCellPaint::fPlain;
        s.Back = back;
    }
    if (col == TLadderCol::SellStop || col == TLadderCol::BuyStop) {
        const bool sell = col == TLadderCol::SellStop;
        // The stop total appears in the full sums only, and only while the side's book holds a
        // stop; otherwise the cell stays blank.
        if (!fiveLevels && !(sell ? FCore.SellStopList() : FCore.BuyStopList()).empty())
            s.Text = FormatNumber(0, sell ? FCore.Data.TotSellStop : FCore.Data.TotBuyStop);
        s.TextColor = sell ? clBlue : clRed;
        return s;
    }
    const double v = SumOf(col, fiveLevels);
    s.Text = FormatNumber(0, v);
    // The colour relies on the enum order: columns before Price are the sell side, those after it
    // the buy side.
    s.TextColor = col == TLadderCol::Price ? SignColor(v) : col < TLadderCol::Price ? clBlue : clRed;
    return s;
}

TCellPaint TLadderGridBase::PriceColumnCell(int c, int r, double p, double base, bool bold, TColor curr,
                                            TColor back) const
{
    TCellPaint s;
    s.Rect = CellRect(c, r);
    s.TextColor = BaseColor(p, base);
    s.Bold = bold;
    s.Align = caCenter;
    s.Kind = TNumberKind::Price;
    // A row without price must not be compared with the last price: both would be 0 before the
    // first trade and every empty row would take the highlight.
    const bool present = p > 0.001;
    const TColor fill = present && FCore.Rule.SamePrice(p, FCore.Data.CurrPrice) ? curr : back;
    if (fill != clNone) {
        s.Fill = TCellPaint::fPlain;
        s.Back = fill;
    }
    if (r == Row())
        SetHoverFrame(s);
    if (present)
        s.Text = FormatNumber(2, p);
    return s;
}

TCellPaint TLadderGridBase::LabelCell(const QRect& rect, const QString& text, bool gradient, TColor back,
                                      bool raised) const
{
    TCellPaint s;
    s.Rect = rect;
    s.FixedFont = true;
    s.Text = text;
    s.Align = caCenter;
    s.Fill = gradient ? TCellPaint::fGradient : TCellPaint::fPlain;
    s.Back = back;
    SetPressedEdge(s, false, raised);
    return s;
}

void TLadderGridBase::HoverLook(TCellPaint& s, int c, int r, TColor select) const
{
    // A pressed cell looks selected even when the hover has moved off it, until the release ends
    // the press.
    const bool pushed = Pushed(c, r);
    if (pushed || (c == Col() && r == Row()))
        SetSelected(s, select);
    SetPressedEdge(s, pushed, false);
}

bool TLadderGridBase::BookCell(TCellPaint& s, int side, int i, TColor sellBack, TColor buyBack) const
{
    // The entry is the level index plus 1, with 0 for none: entry 3 reads level 2. On false the
    // look is untouched and the caller's own settings stand.
    const int e = FCore.QtyEntry(side, i);
    if (e <= 0)
        return false;
    const TSpeedOrderData& d = FCore.Data;
    const int k = e - 1;
    s.Fill = TCellPaint::fPlain;
    s.Back = side == 1 ? sellBack : buyBack;
    s.Kind = TNumberKind::Level;
    s.Text = side == 1 ? LevelText(d.GetSellQty(k), d.GetSellCnt(k)) : LevelText(d.GetBuyQty(k), d.GetBuyCnt(k));
    return true;
}

TCellPaint TLadderGridBase::MatchHeader(int c, int r, const QStringList& labels, TColor from, TColor to) const
{
    TCellPaint s;
    s.Rect = CellRect(c, r);
    s.FixedFont = true;
    // A short list leaves the missing labels empty.
    s.Text = c >= 0 && c < labels.size() ? labels[c] : QString();
    s.Align = caCenter;
    s.Fill = TCellPaint::fGradient;
    s.From = from;
    s.Back = to;
    SetPressedEdge(s, false, true);
    return s;
}

TCellPaint TLadderGridBase::MatchButton(int c, int r, const QString& text, TColor from, TColor to) const
{
    TCellPaint s;
    s.Rect = CellRect(c, r);
    s.Text = text;
    s.Align = caCenter;
    s.Fill = TCellPaint::fGradient;
    const bool pushed = Pushed(c, r);
    // The two ends of the gradient change places while the button is held down.
    s.From = pushed ? to : from;
    s.Back = pushed ? from : to;
    SetPressedEdge(s, pushed, true);
    return s;
}

void TLadderGridBase::PaintBegin(QPainter&)
{
    FFonts.Reset(font(), FFixedFont);
    FFonts.SetKinds(FCore.Rule.DigitSize(), PriceBound());
    FBackColor = ColorToQColor(Color());
    // Every text sized for the shortest row of numbers (from the summary to
    // the totals; the header's and tail's labels take no more than their
    // own): rows a pixel apart show one size.
    int shortest = -1;
    const bool rows = LaidOut();
    // Rows of height 0 are skipped, as they would force the smallest text on the whole grid. If no
    // row has a height, -1 is passed on.
    for (int r = rows ? 1 : 0; r <= (rows ? FTotHogaRow : RowCount() - 1); ++r)
        if (RowHeights(r) > 0 && (shortest < 0 || RowHeights(r) < shortest))
            shortest = RowHeights(r);
    FFonts.TextHeight = shortest;
}

void TLadderGridBase::DrawCell(QPainter& p, int ACol, int ARow, const QRect& ARect)
{
    const TCellPaint look = CellSpec(ACol, ARow);
    // The grid's background under the cell; a plain fill of the cell itself
    // leaves only its last pixel row to it.
    if (look.Fill == TCellPaint::fPlain && look.Rect == ARect)
        p.fillRect(QRect(ARect.left(), ARect.bottom(), ARect.width(), 1), FBackColor);
    else
        p.fillRect(ARect, FBackColor);
    PaintCell(p, look, ARect, FFonts);
}

// ------------------------------------------------------------------ gestures

TCellRole TLadderGridBase::MarketRole(int c) const
{
    // The order and stop columns of a side return the same role, block included, which is what
    // makes OneTarget treat them as one button.
    if (c == fSellOrderCol || c == fSellStopCol)
        return {TRoleKind::Market, 11, -1, 0, taNone};
    if (c == fBuyOrderCol || c == fBuyStopCol)
        return {TRoleKind::Market, 12, -1, 1, taNone};
    return {};
}

TCellRole TLadderGridBase::RoleAt(int c, int r) const
{
    TCellRole role;
    if (c < 0 || r < 0)
        return role;
    role.Kind = TRoleKind::Other;
    if (fHogaCol < 0)
        return role;  // not laid out: no cell takes a gesture
    // The column fields may be -1, but c is known to be 0 or more here, so a column the layout
    // lacks is never matched.
    if (r == FSummaryRow) {
        const TCellRole market = MarketRole(c);
        if (market.Kind != TRoleKind::None)
            role = market;
    } else if (r == FTailerRow) {
        // The role's block tells the buttons of this row apart: each order or stop button uses its
        // own column, while all cells of the price block share fHogaCol.
        const TTailAction a = c == fSellOrderCol  ? taAllOrderSell
                              : c == fBuyOrderCol ? taAllOrderBuy
                              : c == fSellStopCol ? taAllStopSell
                              : c == fBuyStopCol  ? taAllStopBuy
                              : InPriceBlock(c)   ? taAllOrderStop
                                                  : taNone;
        // The price block is one button, whichever of its cells.
        if (a != taNone)
            role = {TRoleKind::Tail, 0, -1, a == taAllOrderStop ? fHogaCol : c, a};
    } else if (IsDataRow(r)) {
        const int i = ListIndex(r);
        if (IsOrderCol(c))
            role = {TRoleKind::Order, c == fSellOrderCol ? 1 : 2, i, -1, taNone};
        else if (IsStopCol(c))
            role = {TRoleKind::Stop, c == fSellStopCol ? 1 : 2, i, -1, taNone};
        else if (InPriceBlock(c))
            role = {TRoleKind::Price, 0, i, -1, taNone};
    }
    return role;
}

TMatchCell TLadderGridBase::MatchCellAt(int c, int r) const
{
    TMatchCell cell;
    cell.Col = c;
    cell.Row = r;
    if (c < 0 || r < 0)
        return cell;
    cell.Kind = TMatchRole::Other;
    if (!LaidOut())
        return cell;
    // The side comes from the position alone, so the price column itself counts as 2; its kind,
    // Price, is what sets it apart.
    cell.Side = c < fHogaCol ? 1 : 2;
    if (r == FSummaryRow) {
        if (c == fSellMatchCol || c == fBuyMatchCol)
            cell.Kind = TMatchRole::CancelMatch;
        else if (c == fSellStopCol || c == fBuyStopCol)
            cell.Kind = TMatchRole::CancelStop;
    } else if (IsDataRow(r)) {
        cell.ListIndex = ListIndex(r);
        if (c == fSellOrderCol || c == fBuyOrderCol)
            cell.Kind = TMatchRole::Book;
        else if (c == fSellMatchCol || c == fBuyMatchCol)
            cell.Kind = TMatchRole::Match;
        else if (c == fSellStopCol || c == fBuyStopCol)
            cell.Kind = TMatchRole::Stop;
        else if (c == fHogaCol)
            cell.Kind = TMatchRole::Price;
    }
    return cell;
}

bool TLadderGridBase::OneTarget(int c1, int r1, int c2, int r2) const
{
    if (c1 == c2 && r1 == r2)
        return true;
    if (FMatchGestures)
        return false;  // the match-column face has no button of several cells
    const TCellRole a = RoleAt(c1, r1);
    // The whole role is compared, so two cells are one button only with the same side, block and
    // action. Order, stop and price cells are never joined, even next to each other.
    return (a.Kind == TRoleKind::Market || a.Kind == TRoleKind::Tail) && a == RoleAt(c2, r2);
}

bool TLadderGridBase::PressCell(int c, int r)
{
    if (FMatchGestures)
        return FMatchRules.Press(MatchCellAt(c, r), FOrderClickStyle, SecondClick());
    return FCore.Press(c, r, RoleAt(c, r), FOrderClickStyle, ButtonEffect(), SecondClick());
}

void TLadderGridBase::ReleaseCell(int c, int r, bool outside)
{
    if (FMatchGestures)
        FMatchRules.Release(MatchCellAt(c, r), outside, FOrderClickStyle);
    else
        FCore.Release(RoleAt(c, r), outside, FOrderClickStyle);
}

void TLadderGridBase::DblClickCell(int c, int r)
{
    if (FMatchGestures)
        FMatchRules.DblClick(MatchCellAt(c, r), FOrderClickStyle, FDblClickCancel);
    else
        FCore.DblClick(RoleAt(c, r), FOrderClickStyle, ButtonEffect());
}

void TLadderGridBase::RepaintPressed(int c, int r)
{
    if (c < 0 || r < 0)
        return;
    // A button in these rows may span several cells, so the whole row repaints; a price row needs
    // just the one cell.
    if (r == FSummaryRow || r == FTailerRow)
        InvalidateRow(r);
    else
        InvalidateCell(c, r);
}

void TLadderGridBase::MouseDown(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    CellGrid::MouseDown(Button, Shift, X, Y);
    const TGridCoord at = MouseCoord(X, Y);
    // Taken before PressCell, which may replace the press: the cell pressed until now has to
    // repaint too, or it would keep its pressed look.
    const int oc = FCore.FPushCol, orow = FCore.FPushRow;
    if (PressCell(at.X, at.Y))
        RepaintPressed(at.X, at.Y);
    // Stored even when the press took no effect, since DblClick compares its cell with the last
    // cell pressed, whether or not that cell can be pressed.
    FLastPressCol = at.X;
    FLastPressRow = at.Y;
    if (oc >= 0 && (oc != FCore.FPushCol || orow != FCore.FPushRow))
        RepaintPressed(oc, orow);
}

void TLadderGridBase::MouseUp(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    CellGrid::MouseUp(Button, Shift, X, Y);
    // Copied before the release, which ends the press and with it the position to repaint.
    const int oc = FCore.FPushCol, orow = FCore.FPushRow;
    if (oc >= 0) {
        const TGridCoord at = MouseCoord(X, Y);
        // A release off the grid is still passed on, marked as outside, so that the press ends and
        // does not remain set.
        ReleaseCell(at.X, at.Y, at.X < 0);
        RepaintPressed(oc, orow);
    }
    // Runs after every release, even when no cell was pressed, so a derived ladder can repaint
    // whatever depends on it.
    Released();
}

void TLadderGridBase::DblClick()
{
    CellGrid::DblClick();
    const TGridCoord at = MouseCoord(LastMousePos().x(), LastMousePos().y());
    // Qt makes a double click of two quick presses a few pixels apart, across
    // a row's edge too, and the second press would be swallowed as the second
    // click: on another cell than the first press it is a click of its own.
    // A button drawn over several cells is one target: across a line inside
    // it the second press would otherwise send its order a second time.
    FDoubleOnOneTarget = OneTarget(at.X, at.Y, FLastPressCol, FLastPressRow);
    if (!FDoubleOnOneTarget)
        return;
    // The hover cell acts only under the pointer: after arrow keys, or with
    // the pointer outside the grid, it may be another cell than the one clicked.
    if (at.X != Col() || at.Y != Row()) {
        LadderLog(QStringLiteral("double click off the hover cell (%1, %2) dropped").arg(Col()).arg(Row()));
        return;
    }
    const int oc = FCore.FPushCol, orow = FCore.FPushRow;
    DblClickCell(Col(), Row());
    // A double click may start, move or end a press. The cell that lost it and the one that gained
    // it both repaint; an unchanged press needs nothing.
    const bool moved = oc != FCore.FPushCol || orow != FCore.FPushRow;
    if (moved && oc >= 0)
        RepaintPressed(oc, orow);
    if (moved && FCore.FPushCol >= 0)
        RepaintPressed(FCore.FPushCol, FCore.FPushRow);
}

void TLadderGridBase::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    CellGrid::MouseMove(Shift, X, Y);
    // References into the core: the assignments below update its record of the previous hover cell
    // directly.
    int& oldCol = FCore.FOldPosCol;
    int& oldRow = FCore.FOldPosRow;
    const TGridCoord cell = MouseCoord(X, Y);
    if (cell.X >= 0) {
        // Compared with the hover cell, not the one before it: a pointer back
        // on the cell it came from would leave the hover (and a double click)
        // on the other cell.
        if (cell.X == Col() && cell.Y == Row())
            return;
        // Read before SetCurrent, after which Col and Row already name the new cell.
        oldCol = Col();
        oldRow = Row();
        SetCurrent(cell.X, cell.Y);
        InvalidateCell(cell.X, cell.Y);
        if (FHoverRepaintsOldRow)
            InvalidateCell(cell.X, oldRow);
        InvalidateCell(oldCol, oldRow);
        InvalidateCell(fHogaCol, oldRow);
    } else if (oldCol >= 0) {
        InvalidateCell(oldCol, oldRow);
        InvalidateCell(fHogaCol, oldRow);
        // With -1 stored, further moves outside the grid find nothing to repaint.
        oldCol = -1;
        oldRow = -1;
    }
}

void TLadderGridBase::CurrentCellChanged(int OldCol, int OldRow)
{
    CellGrid::CurrentCellChanged(OldCol, OldRow);
    // PriceColumnCell frames the price of the current row, so a change of row repaints the price
    // cell that loses the frame and the one that gains it. Doing it here also covers changes that
    // do not come from MouseMove.
    InvalidateCell(fHogaCol, OldRow);
    InvalidateCell(fHogaCol, Row());
}

}  // namespace kivo::ladder
