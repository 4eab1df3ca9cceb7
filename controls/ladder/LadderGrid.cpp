#include "controls/ladder/LadderGrid.h"

#include "controls/ladder/LadderLog.h"

#include <QPainter>

#include <cmath>

namespace kivo::ladder {

int LadderBorderPad(const CellGrid& g)
{
    return g.BorderStyle() == TBorderStyle::bsSingle ? 4 : 1;
}

void FitLadderRows(CellGrid& g)
{
    const int b = LadderBorderPad(g);
    const int n = g.RowCount();
    if (n > 0) {
        const int avail = g.height() - g.GridLineWidth() * n - b;
        const int h = std::max(0, avail / n);
        const int extra = avail > 0 ? avail % n : 0;
        g.SetDefaultRowHeight(h);
        for (int r = 0; r < extra; ++r)
            g.SetRowHeights(r, h + 1);
    }
}

void FitLadderCols(CellGrid& g, const std::vector<int>& sizes, int lines, int span, int shortBy, int hogaCol)
{
    int sum = 0;
    for (int s : sizes)
        sum += s;
    if (sum <= 0 || int(sizes.size()) != g.ColCount())
        return;
    int total = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        g.SetColWidths(int(i), int(std::nearbyint(double(sizes[i]) / sum * span)) - 1);
        total += g.ColWidths(int(i));
    }
    g.SetColWidths(hogaCol, g.ColWidths(hogaCol) + g.width() - (total + lines + LadderBorderPad(g)) - shortBy);
}

void MoveLadderHover(CellGrid& g, int& oldCol, int& oldRow, int hogaCol, bool oldRowCell, int X, int Y)
{
    const TGridCoord cell = g.MouseCoord(X, Y);
    if (cell.X >= 0) {
        // Compared with the hover cell, not the one before it: a pointer back
        // on the cell it came from would leave the hover (and a double click)
        // on the other cell.
        if (cell.X == g.Col() && cell.Y == g.Row())
            return;
        oldCol = g.Col();
        oldRow = g.Row();
        g.SetCurrent(cell.X, cell.Y);
        g.InvalidateCell(cell.X, cell.Y);
        if (oldRowCell)
            g.InvalidateCell(cell.X, oldRow);
        g.InvalidateCell(oldCol, oldRow);
        g.InvalidateCell(hogaCol, oldRow);
    } else if (oldCol >= 0) {
        g.InvalidateCell(oldCol, oldRow);
        g.InvalidateCell(hogaCol, oldRow);
        oldCol = -1;
        oldRow = -1;
    }
}

TLadderGrid::TLadderGrid(QWidget* AOwner) : CellGrid(AOwner), FCore(*this, *this, this), FFixedFont(font())
{
    SetPreFill(false);  // DrawCell fills what its look leaves
}

TLadderGrid::~TLadderGrid() = default;

// ------------------------------------------------------------------ layout

void TLadderGrid::ApplyHogaCount(int Value, bool counts)
{
    if (Value < 2)
        return;
    FHogaCount = Value;
    SetRowCount();
    ResetList();
    FCenterPosValue = FHogaCount / 2;
    FCore.ChangeHogaList(FHogaMove, FCenterPosValue);
    if (!FCore.Data.Code.isEmpty()) {
        FCore.ChangeQtyPos();
        if (counts)
            FCore.ChangeCntPos();
        FCore.ChangeMatchPos();
        FCore.ChangeStopPos();
    }
    InvalidateGrid();
}

void TLadderGrid::SetRowsWithTail(bool wanted, int& summaryRow, int& tailerRow)
{
    if (wanted) {
        CellGrid::SetRowCount(FHogaCount + 4);
        summaryRow = 1;
    } else {
        CellGrid::SetRowCount(FHogaCount + 3);
        summaryRow = -1;
    }
    FTotHogaRow = RowCount() - 2;
    tailerRow = RowCount() - 1;
    Resize();
}

QRect TLadderGrid::Joined(int c1, int c2, int r) const
{
    if (c1 < 0)
        return CellRect(c2, r);
    if (c2 < 0)
        return CellRect(c1, r);
    return CellRect(c1, r).united(CellRect(c2, r));
}

void TLadderGrid::StopTotal(TCellPaint& s, bool sell) const
{
    const TSpeedOrderData& d = FCore.Data;
    if (!(sell ? FCore.SellStopList() : FCore.BuyStopList()).empty())
        s.Text = FormatNumber(0, sell ? d.TotSellStop : d.TotBuyStop);
    s.TextColor = sell ? 0x00FF0000 : 0x000000FF;  // blue, red
}

// ------------------------------------------------------------------ updates

void TLadderGrid::ResetList()
{
    FCore.ResetList(FHogaCount);
}

void TLadderGrid::UpdateMaster(const TTRItem& Item)
{
    FCore.UpdateMaster(Item, FHogaCount);
}

void TLadderGrid::UpdateHoga(const TTRItem& Item)
{
    FCore.UpdateHoga(Item, FHogaMove, FCenterPosValue);
}

void TLadderGrid::UpdatePrice(const TTRItem& Item)
{
    FCore.UpdatePrice(Item);
}

void TLadderGrid::UpdateJango(const TTRItem& Item)
{
    FCore.UpdateJango(Item);
}

void TLadderGrid::UpdateMatch(const TTRItem& Item)
{
    FCore.UpdateMatch(Item);
}

void TLadderGrid::UpdateMatchReal(const TTRItem& Item)
{
    FCore.UpdateMatchReal(Item);
}

void TLadderGrid::MoveHoga(int iTic)
{
    FCore.MoveHoga(iTic, FHogaMove);
}

void TLadderGrid::MoveCenter()
{
    FCore.MoveCenter(FHogaMove, FCenterPosValue);
}

// ------------------------------------------------------------------ view

void TLadderGrid::RepaintRowCell(TLadderCol col, int listIndex)
{
    const int c = ColOf(col);
    if (c >= 0 && listIndex >= 0 && listIndex < FHogaCount)
        InvalidateCell(c, listIndex + FirstDataRow());
}

void TLadderGrid::RepaintTotalCell(TLadderCol col)
{
    const int c = ColOf(col);
    if (c >= 0 && FTotHogaRow >= 0)
        InvalidateCell(c, FTotHogaRow);
}

void TLadderGrid::RepaintColumn(TLadderCol col)
{
    const int c = ColOf(col);
    if (c >= 0)
        InvalidateCol(c);
}

void TLadderGrid::RepaintAll()
{
    InvalidateGrid();
}

// ------------------------------------------------------------------ gestures

TCellRole TLadderGrid::RoleAt(int, int) const
{
    return {};
}

bool TLadderGrid::PressCell(int c, int r)
{
    return FCore.Press(c, r, RoleAt(c, r), FOrderClickStyle, ButtonEffect(), InDoubleClick());
}

void TLadderGrid::ReleaseCell(int c, int r, bool outside)
{
    FCore.Release(RoleAt(c, r), outside, FOrderClickStyle);
}

void TLadderGrid::DblClickCell(int c, int r)
{
    const int oc = FCore.FPushCol, orow = FCore.FPushRow;
    FCore.DblClick(RoleAt(c, r), FOrderClickStyle, ButtonEffect());
    if (oc >= 0 && FCore.FPushCol < 0)
        RepaintPressed(oc, orow);
}

void TLadderGrid::RepaintPressed(int c, int r)
{
    if (c >= 0 && r >= 0)
        InvalidateCell(c, r);
}

void TLadderGrid::MouseDown(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    CellGrid::MouseDown(Button, Shift, X, Y);
    const TGridCoord at = MouseCoord(X, Y);
    const int oc = FCore.FPushCol, orow = FCore.FPushRow;
    if (PressCell(at.X, at.Y))
        RepaintPressed(at.X, at.Y);
    if (oc >= 0 && (oc != FCore.FPushCol || orow != FCore.FPushRow))
        RepaintPressed(oc, orow);
}

void TLadderGrid::MouseUp(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    CellGrid::MouseUp(Button, Shift, X, Y);
    const int oc = FCore.FPushCol, orow = FCore.FPushRow;
    if (oc >= 0) {
        const TGridCoord at = MouseCoord(X, Y);
        ReleaseCell(at.X, at.Y, at.X < 0);
        RepaintPressed(oc, orow);
    }
    PriceListChanged();
}

void TLadderGrid::DblClick()
{
    CellGrid::DblClick();
    // The hover cell acts only under the pointer: after arrow keys, or with
    // the pointer on a line, it may be another row than the one clicked.
    const TGridCoord at = MouseCoord(LastMousePos().x(), LastMousePos().y());
    if (at.X != Col() || at.Y != Row()) {
        LadderLog(QStringLiteral("double click off the hover cell (%1, %2) dropped").arg(Col()).arg(Row()));
        return;
    }
    DblClickCell(Col(), Row());
}

void TLadderGrid::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    CellGrid::MouseMove(Shift, X, Y);
    MoveLadderHover(*this, FCore.FOldPosCol, FCore.FOldPosRow, fHogaCol, FHoverRepaintsOldRow, X, Y);
}

void TLadderGrid::CurrentCellChanged(int OldCol, int OldRow)
{
    CellGrid::CurrentCellChanged(OldCol, OldRow);
    InvalidateCell(fHogaCol, OldRow);
    InvalidateCell(fHogaCol, Row());
}

bool TLadderGrid::DoMouseWheelDown(Qt::KeyboardModifiers, const QPoint&)
{
    MoveHoga(-1);
    return true;
}

bool TLadderGrid::DoMouseWheelUp(Qt::KeyboardModifiers, const QPoint&)
{
    MoveHoga(+1);
    return true;
}

// ------------------------------------------------------------------ painting

void TLadderGrid::PaintBegin(QPainter&)
{
    FFonts.Reset(font(), FFixedFont);
    FBackColor = ColorToQColor(Color());
}

void TLadderGrid::DrawCell(QPainter& p, int ACol, int ARow, const QRect& ARect)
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

}  // namespace kivo::ladder
