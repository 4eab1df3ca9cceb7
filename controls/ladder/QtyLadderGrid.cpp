/*
 * Lays out the columns of a ladder with separate quantity and count columns and works out the look
 * of its cells. LayOutQtyColumns sets the column indexes, and the Draw methods compare a cell's
 * column with them to choose its colours, number kind and value from the core's data. They return
 * a TCellPaint and change nothing, so a cell's look depends only on the current state. The price
 * block goes through virtual methods, which lets a ladder widen it to several columns.
 */
#include "controls/ladder/QtyLadderGrid.h"

namespace kivo::ladder {

TQtyLadderGrid::TQtyLadderGrid(QWidget* AOwner) : TLadderGrid(AOwner)
{
    // No columns are laid out here: the quantity and count indexes stay -1 until LayOutQtyColumns
    // is called.
    FHoverRepaintsOldRow = true;
    FSummary = FWithTail = true;
}

TQtyLadderGrid::~TQtyLadderGrid() = default;

// ------------------------------------------------------------------ layout

void TQtyLadderGrid::LayOutQtyColumns(TColumStyle v, int* priceLeft, int* priceRight)
{
    FColumStyle = v;
    // Nine columns are the price and four pairs, seven the price and three. The extra price pair
    // makes that 11 or 9; only priceLeft is tested, so priceRight must be given with it.
    const int count = v == cs9Colum ? 9 : 7;
    const std::pair<int*, int*> qty{&fSellQtyCol, &fBuyQtyCol}, cnt{&fSellCntCol, &fBuyCntCol},
        order{&fSellOrderCol, &fBuyOrderCol}, stop{&fSellStopCol, &fBuyStopCol};
    if (priceLeft)
        LayOutColumns(count + 2, {{priceLeft, priceRight}, qty, cnt, order, stop});
    else
        LayOutColumns(count, {qty, cnt, order, stop});
    // Passes the indexes by value, so it must come after LayOutColumns has set them.
    MapColumns({fSellStopCol, fSellOrderCol, fSellCntCol, fSellQtyCol, fHogaCol, fBuyQtyCol, fBuyCntCol, fBuyOrderCol,
                fBuyStopCol});
    Resize();
}

// ------------------------------------------------------------------ colour rules

TColor TQtyLadderGrid::PriceColorBy(const TPriceRule& R, double Price, double Open, double Base)
{
    // The opening price is tested first, so its colour wins over red and blue.
    if (R.SamePrice(Price, Open))
        return 0x00000033;
    return R.Scaled(Price) > R.Scaled(Base) ? clRed : R.Scaled(Price) < R.Scaled(Base) ? clBlue : clBlack;
}

bool TQtyLadderGrid::InRangeBy(const TPriceRule& R, double Price, double High, double Low)
{
    return R.Scaled(Low) <= R.Scaled(Price) && R.Scaled(Price) <= R.Scaled(High);
}

TColor TQtyLadderGrid::PositionColorBy(const TPriceRule& R, bool zone, int Side, TColor SellColor, TColor BuyColor,
                                       double Price, double AvgPrice)
{
    // Outside the zone only an equal price matches. Inside it, an average between two ticks goes
    // to the tick above for a sell and the tick below for a buy. At a scale of 100, an average of
    // 3.07 (307) marks 3.10 for a sell, as 305 < 307 < 310, and 3.05 for a buy. The limits 305 and
    // 300 let both sides begin with averages just above 300. White means no match.
    const double P = R.Scaled(Price), A = R.Scaled(AvgPrice);
    if (Side == 1 && (P == A || (zone && P >= 305 && A > P - 5 && A < P)))
        return SellColor;
    if (Side == 2 && (P == A || (zone && P >= 300 && A > P && A < P + 5)))
        return BuyColor;
    return clWhite;
}

// ------------------------------------------------------------------ looks

QString TQtyLadderGrid::Label(const QStringList& l9, const QStringList& l7, int c) const
{
    const QStringList& l = FColumStyle == cs9Colum ? l9 : l7;
    const int i = LabelIndex(c);
    // A short list leaves the missing labels empty.
    return i >= 0 && i < l.size() ? l[i] : QString();
}

void TQtyLadderGrid::ButtonLook(TCellPaint& s, const QString& text, TColor back, bool pushed) const
{
    s.Text = text;
    s.Align = caCenter;
    s.Back = back;
    // The gradient needs both switches and runs from the default From, white, to back. Without
    // BtnEffect the button is flat, but a press still shows.
    s.Fill = FBtnEffect && FGradient ? TCellPaint::fGradient : TCellPaint::fPlain;
    SetPressedEdge(s, pushed, FBtnEffect);
}

QRect TQtyLadderGrid::JoinedRect(int c, int r) const
{
    if (r != 0 && r != FTotHogaRow)
        return TLadderGridBase::JoinedRect(c, r);
    if (c < 0 || r < 0 || !LaidOut() || !InPriceBlock(c))
        return {};
    // A price block of one column is a cell of its own.
    const QRect block = PriceBlockRect(r);
    return block.width() > ColWidths(c) ? block : QRect();
}

TCellPaint TQtyLadderGrid::DrawHeader(int c, int r) const
{
    // Every column of the block gets the whole block's rectangle, so their texts agree only where
    // LabelIndex gives them the same label.
    return LabelCell(InPriceBlock(c) ? PriceBlockRect(r) : CellRect(c, r), Label(FHeader9, FHeader7, c),
                     FHeadEffect && FGradient, FBackHeaderColor, FHeadEffect);
}

TCellPaint TQtyLadderGrid::DrawTailer(int c, int r) const
{
    if (c == fSellQtyCol || c == fSellCntCol || c == fBuyQtyCol || c == fBuyCntCol)
        return LabelCell(CellRect(c, r), Label(FTailer9, FTailer7, c), false, FBackHogaColor, false);
    TCellPaint s;
    s.Rect = ButtonRect(c, r);
    s.FixedFont = true;
    ButtonLook(s, Label(FTailer9, FTailer7, c), FBackTailerColor, Pushed(c, r));
    return s;
}

TCellPaint TQtyLadderGrid::DrawTotals(int c, int r) const
{
    // The price block is one cell with the price column's total.
    const bool block = InPriceBlock(c);
    // The sum is asked for the price column whichever block column is painted, so each part of the
    // joined cell shows the same text.
    TCellPaint s = SumCell(block ? fHogaCol : c, r, false, FBackHogaColor, true);
    if (block) {
        s.Rect = PriceBlockRect(r);
        s.Align = FTotalsPriceAlign;
    }
    return s;
}

TCellPaint TQtyLadderGrid::PriceCell(int c, int r, double p) const
{
    const TSpeedOrderData& d = FCore.Data;
    const TPriceRule& R = FCore.Rule;
    const bool present = p > R.Present;
    TCellPaint s;
    s.Rect = CellRect(c, r);
    s.TextColor = PriceColorBy(R, p, d.OpenPrice, d.BasePrice);
    s.Align = caCenter;
    s.Kind = TNumberKind::Price;
    s.Fill = TCellPaint::fPlain;
    const bool in = FRangeByLimits ? InRangeBy(R, p, d.UpperPrice, d.LowerPrice) : InRangeBy(R, p, d.HighPrice, d.LowPrice);
    if (FHogaBackColor) {
        // The day's range marks the prices inside it; the limits mark those outside.
        s.Back = in != FRangeByLimits ? FCurrHogaColor : FBackHogaColor;
    } else {
        s.Back = FBackHogaColor;
        s.Bold = in;
    }
    // Comes after the range colours so that the current price wins, and before the frame below,
    // whose fill copies Back.
    if (R.SamePrice(p, d.CurrPrice) && present)
        s.Back = FCurrAmtColor;
    // The hover frame takes the place of the position frame; a hovered row shows no position.
    if (r == Row()) {
        SetHoverFrame(s);
    } else if (FJango) {
        const TColor fc = PositionColorBy(R, R.ExchType == etKospi, d.Jango.SellBuy, FJangoSellColor, FJangoBuyColor, p,
                                          d.Jango.JangoPrice);
        if (fc != clWhite) {
            s.FrameWidth = 2;
            s.FrameColor = fc;
            s.FrameFill = s.Back;
            s.FrameRect = s.Rect.adjusted(1, 0, 0, 0);
        }
    }
    if (present)
        s.Text = FormatNumber(R.DigitSize(), p);
    return s;
}

TCellPaint TQtyLadderGrid::DrawPriceRow(int c, int r) const
{
    const TSpeedOrderData& d = FCore.Data;
    const int i = ListIndex(r);
    if (InPriceBlock(c))
        return PriceBlockCell(c, r, FCore.RowPrice(i));
    TCellPaint s;
    s.Rect = CellRect(c, r);
    s.Fill = TCellPaint::fPlain;
    const bool sell = IsSellCol(c);
    const int side = sell ? 1 : 2;
    if (IsOrderCol(c)) {
        s.Back = sell ? FBackSellOrderColor : FBackBuyOrderColor;
        s.Kind = TNumberKind::Plain;
        const int q = FCore.OrderEntry(side, i);
        if (q > 0)
            s.Text = QString::number(q);
    } else if (IsStopCol(c)) {
        s.Back = sell ? FBackSellStopColor : FBackBuyStopColor;
        s.Kind = FStopTick ? TNumberKind::Stop : TNumberKind::Grouped;
        // With StopTick on, 1500 with a tick of -3 reads "1,500(-3)"; with it off the offset is
        // empty and the quantity stands alone.
        if (const TSTOP_ORDER* st = FCore.StopEntry(side, i))
            s.Text = StopText(st->iOrderQty, FStopTick ? FormatSigned(0, st->iOrderTick) : QString());
    } else {
        const bool qty = c == fSellQtyCol || c == fBuyQtyCol;
        const int e = qty ? FCore.QtyEntry(side, i) : FCore.CntEntry(side, i);
        s.Fill = TCellPaint::fNone;
        s.Kind = TNumberKind::Grouped;
        if (e > 0) {
            s.Fill = TCellPaint::fPlain;
            s.Back = qty ? (sell ? FBackSellQtyColor : FBackBuyQtyColor) : (sell ? FBackSellCntColor : FBackBuyCntColor);
            // Entries count from 1, levels from 0: entry 1 reads level 0, and an entry of 0 leaves
            // the cell without fill or text.
            const int k = e - 1;
            const int v = qty ? (sell ? d.GetSellQty(k) : d.GetBuyQty(k)) : (sell ? d.GetSellCnt(k) : d.GetBuyCnt(k));
            s.Text = FormatNumber(0, v);
        }
    }
    HoverLook(s, c, r, sell ? fSelectSellColor : fSelectBuyColor);
    return s;
}

}  // namespace kivo::ladder
