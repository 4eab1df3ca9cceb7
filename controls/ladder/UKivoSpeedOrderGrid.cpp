/*
 * Paints a price ladder whose sell columns lie left of the price column and buy columns right of
 * it. A change of style or size refits rows and columns, and the style also picks the header
 * texts. The Draw methods are const: each builds one cell's TCellPaint from the column index and,
 * for price rows, the data in FCore.
 */
#include "controls/ladder/UKivoSpeedOrderGrid.h"

namespace kivo::ladder {

TKivoSpeedOrderGrid::TKivoSpeedOrderGrid(QWidget* AOwner)
    : TLadderGrid(AOwner)
{
    FMatchGestures = true;
    FHeader5 = {"미체결", "매도주문", "호가", "매수주문", "미체결"};
    FHeader7 = {"예약", "미체결", "매도주문", "호가", "매수주문", "미체결", "예약"};
    // Nothing is laid out: no rows, no columns until the host assigns
    // ColumStyle and HogaCount; it paints empty and takes no gesture.
    SetColCount(0);
    SetRowCount();
}

TKivoSpeedOrderGrid::~TKivoSpeedOrderGrid() = default;

// ------------------------------------------------------------------ layout

void TKivoSpeedOrderGrid::SetColumStyle(TColumStyle v)
{
    // Stored before the refit, because Resize reads FColumStyle to choose between five and seven
    // columns.
    FColumStyle = v;
    LayOutMatchColumns(v == cs7Colum);
    Resize();
    InvalidateGrid();
}

void TKivoSpeedOrderGrid::Resize()
{
    FitRows();
    FitColumns({FSizeStop, FSizeMatch, FSizeOrder}, FSizeHoga, FColumStyle == cs7Colum);
}

void TKivoSpeedOrderGrid::RefreshHoga()
{
    RepaintSummaries({fSellOrderCol, fBuyOrderCol, fHogaCol});
}

// ------------------------------------------------------------------ painting

TCellPaint TKivoSpeedOrderGrid::DrawHeader(int c, int r) const
{
    return MatchHeader(c, r, FColumStyle == cs7Colum ? FHeader7 : FHeader5, FFixedColor, FFixedToColor);
}

TCellPaint TKivoSpeedOrderGrid::DrawSummary(int c, int r) const
{
    // What is neither price nor order column is a match or stop column, and gets a cancel button
    // instead of a sum.
    if (c != fHogaCol && !IsOrderCol(c))
        return MatchButton(c, r, IsStopCol(c) ? FCancelStop : FCancelMatch, FFixedColor, FFixedToColor);
    return SumCell(c, r, true, fBackHogaColor, true);
}

TCellPaint TKivoSpeedOrderGrid::DrawTotals(int c, int r) const
{
    return SumCell(c, r, false, fBackHogaColor, true);
}

TCellPaint TKivoSpeedOrderGrid::DrawPriceRow(int c, int r) const
{
    const TSpeedOrderData& d = FCore.Data;
    const int i = ListIndex(r);
    const double p = FCore.RowPrice(i);
    TCellPaint s;
    s.Rect = CellRect(c, r);
    if (c == fHogaCol) {
        // Both bounds count as inside: a price equal to the day's low or high is in range.
        const bool inRange = Hundredths(d.LowPrice) <= Hundredths(p) && Hundredths(p) <= Hundredths(d.HighPrice);
        return PriceColumnCell(c, r, p, d.BasePrice, inRange, fCurrAmtColor, fBackHogaColor);
    }
    const bool sell = c < fHogaCol;
    const int side = sell ? 1 : 2;
    if (c == fSellMatchCol || c == fBuyMatchCol) {
        s.Kind = TNumberKind::Plain;
        // An entry of zero or less leaves the cell without text.
        const int q = FCore.OrderEntry(side, i);
        if (q > 0)
            s.Text = QString::number(q);
    } else if (IsOrderCol(c)) {
        BookCell(s, side, i, fBackSellColor, fBackBuyColor);
    } else if (IsStopCol(c)) {
        s.Fill = TCellPaint::fPlain;
        s.Back = sell ? fBackSellStopColor : fBackBuyStopColor;
        s.Kind = TNumberKind::Stop;
        // Without a stop order here the cell keeps its side's colour but shows no text.
        if (const TSTOP_ORDER* st = FCore.StopEntry(side, i))
            s.Text = StopText(st->iOrderQty, FormatSigned(0, st->iOrderTick));
    }
    HoverLook(s, c, r, sell ? fSelectSellColor : fSelectBuyColor);
    return s;
}

}  // namespace kivo::ladder
