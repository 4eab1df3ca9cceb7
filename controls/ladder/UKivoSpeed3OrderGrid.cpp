/*
 * Draws a ladder of five or seven columns in which one market cell per side carries both quantity
 * and count. The constructor fills labels and row settings but leaves the columns unmapped;
 * SetColumStyle then assigns the column indices, which the Draw methods, Resize and RefreshHoga
 * all depend on. Each Draw method turns a cell position into a TCellPaint and changes nothing in
 * the ladder, reading prices, orders and stops from FCore.
 */
#include "controls/ladder/UKivoSpeed3OrderGrid.h"

namespace kivo::ladder {

TKivoSpeed3OrderGrid::TKivoSpeed3OrderGrid(QWidget* AOwner)
    : TLadderGrid(AOwner)
{
    FHogaCount = 20;
    FSummary = FWithTail = true;
    FHeader5 = {"매도", "건수", "호가", "건수", "매수"};
    FHeader7 = {"예약", "매도", "건수", "호가", "건수", "매수", "예약"};
    FTailer5 = {"취소", "잔량", "일괄취소", "잔량", "취소"};
    FTailer7 = {"취소", "취소", "잔량", "일괄취소", "잔량", "취소", "취소"};
    // The base grid's five columns, not laid out: every column index stays -1
    // until ColumStyle is assigned, so no cell is at once of both sides.
    SetColCount(5);
    // The centre row is HogaCount div 2 from the start (a price list built
    // before HogaCount is assigned is centred, not hung from the top row).
    FCenterPosValue = FHogaCount / 2;
    SetRowCount();
    ResetList();
}

TKivoSpeed3OrderGrid::~TKivoSpeed3OrderGrid() = default;

// ------------------------------------------------------------------ layout

void TKivoSpeed3OrderGrid::SetColumStyle(TColumStyle v)
{
    // Stored before the layout because Resize, called below, reads FColumStyle to decide whether
    // there are stop columns to size.
    FColumStyle = v;
    LayOutColumns(v == cs7Colum ? 7 : 5,
                  {{&fSellMarketCol, &fBuyMarketCol}, {&fSellOrderCol, &fBuyOrderCol}, {&fSellStopCol, &fBuyStopCol}});
    // No count columns: the market cell shows the count.
    MapColumns({fSellStopCol, fSellOrderCol, -1, fSellMarketCol, fHogaCol, fBuyMarketCol, -1, fBuyOrderCol, fBuyStopCol});
    Resize();
    InvalidateGrid();
}

void TKivoSpeed3OrderGrid::Resize()
{
    FitRows();
    FitColumns({FSizeStop, FSizeOrder, FSizeMarket}, FSizeHoga, FColumStyle == cs7Colum);
}

void TKivoSpeed3OrderGrid::RefreshHoga()
{
    // The market columns stand in for separate quantity and count columns, so these two and the
    // price column are the ones to repaint.
    RepaintSummaries({fSellMarketCol, fBuyMarketCol, fHogaCol});
}

// ------------------------------------------------------------------ painting

bool TKivoSpeed3OrderGrid::OpenRangeStyle(bool, double Price, double Low, double High, double Open)
{
    // Bold needs a price within low and high, both ends included, that differs from the open. With
    // open 250.00, low 249.50 and high 251.00, the price 250.10 gives 24950 <= 25010 <= 25100 and
    // is bold, while 250.00 is not. Low precedes High in this parameter list, unlike in RangeStyle
    // of the sibling ladders.
    const double p = Hundredths(Price);
    return p != Hundredths(Open) && Hundredths(Low) <= p && p <= Hundredths(High);
}

QString TKivoSpeed3OrderGrid::Label(const QStringList& l7, const QStringList& l5, int c) const
{
    // Styles other than cs7Colum use the five-label list, which also serves the five columns
    // present before the first layout. An index outside the list yields an empty label.
    const QStringList& l = FColumStyle == cs7Colum ? l7 : l5;
    return c >= 0 && c < l.size() ? l[c] : QString();
}

TCellPaint TKivoSpeed3OrderGrid::DrawHeader(int c, int r) const
{
    return LabelCell(CellRect(c, r), Label(FHeader7, FHeader5, c), FGradient, fBackHeaderColor, true);
}

TCellPaint TKivoSpeed3OrderGrid::DrawTailer(int c, int r) const
{
    // The market columns carry a plain caption in the tail row; the remaining cells, the price
    // column included, are cancel buttons with a pressed look.
    if (IsMarketCol(c))
        return LabelCell(CellRect(c, r), Label(FTailer7, FTailer5, c), false, fBackHogaColor, false);
    TCellPaint s = LabelCell(ButtonRect(c, r), Label(FTailer7, FTailer5, c), FGradient, fBackTailerColor, false);
    SetPressedEdge(s, Pushed(c, r), true);
    return s;
}

TCellPaint TKivoSpeed3OrderGrid::DrawSummary(int c, int r) const
{
    if (!IsOrderCol(c) && !IsStopCol(c))
        return SumCell(c, r, true, fBackHogaColor, false);
    // The market buttons span the stop and order cells of their side.
    TCellPaint s;
    const bool sell = c == fSellOrderCol || c == fSellStopCol;
    s.Rect = ButtonRect(c, r);
    s.Text = sell ? QStringLiteral("매도시장가") : QStringLiteral("매수시장가");
    s.Align = caCenter;
    s.Back = sell ? 0x00EBCDBE : 0x00E1BFF5;
    s.Fill = FGradient ? TCellPaint::fGradient : TCellPaint::fPlain;
    SetPressedEdge(s, Pushed(c, r), true);
    return s;
}

TCellPaint TKivoSpeed3OrderGrid::DrawTotals(int c, int r) const
{
    return SumCell(c, r, false, fBackHogaColor, true);
}

TCellPaint TKivoSpeed3OrderGrid::DrawPriceRow(int c, int r) const
{
    const TSpeedOrderData& d = FCore.Data;
    // The grid row becomes a price-list index once, and price, order, stop and quote lookups all
    // use it, so a row's cells describe the same price.
    const int i = ListIndex(r);
    const double p = FCore.RowPrice(i);
    TCellPaint s;
    s.Rect = CellRect(c, r);
    if (c == fHogaCol)
        return PriceColumnCell(c, r, p, d.BasePrice, OpenRangeStyle(false, p, d.LowPrice, d.HighPrice, d.OpenPrice),
                               fCurrAmtColor, fBackHogaColor);
    // Columns left of the price are the sell side, 1, and those right of it the buy side, 2.
    // Before the layout no column matches a branch below, so the cell stays without text.
    const bool sell = c < fHogaCol;
    const int side = sell ? 1 : 2;
    if (IsOrderCol(c)) {
        s.Fill = TCellPaint::fPlain;
        s.Back = sell ? fBackSellOrderColor : fBackBuyOrderColor;
        s.Kind = TNumberKind::Plain;
        const int q = FCore.OrderEntry(side, i);
        if (q > 0)
            s.Text = QString::number(q);
    } else if (IsStopCol(c)) {
        s.Fill = TCellPaint::fPlain;
        s.Back = sell ? fBackSellStopColor : fBackBuyStopColor;
        s.Kind = TNumberKind::Stop;
        // StopEntry gives null when this price has no stop on that side; the cell then keeps its
        // background and no text.
        if (const TSTOP_ORDER* st = FCore.StopEntry(side, i))
            s.Text = StopText(st->iOrderQty, FormatSigned(0, st->iOrderTick));
    } else if (IsMarketCol(c)) {
        BookCell(s, side, i, fBackSellMarketColor, fBackBuyMarketColor);
    }
    HoverLook(s, c, r, sell ? fSelectSellColor : fSelectBuyColor);
    return s;
}

}  // namespace kivo::ladder
