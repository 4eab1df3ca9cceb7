#include "controls/ladder/UKivoSpeed4OrderGrid.h"

#include <cmath>

namespace kivo::ladder {

namespace {

constexpr TColor kBlue = 0x00FF0000;
constexpr TColor kRed = 0x000000FF;
constexpr TColor kBlack = 0x00000000;
constexpr TColor kWhite = 0x00FFFFFF;
constexpr TColor kUpZone = 0x00E1BFF5;
constexpr TColor kDownZone = 0x00EBCDBE;


}  // namespace

TKivoSpeed4OrderGrid::TKivoSpeed4OrderGrid(QWidget* AOwner)
    : TQtyLadderGrid(AOwner)
{
    FCore.Rule.Present = 0.000001;
    FHeader9 = {"예약", "매도", "건수", "잔량", "호가", "잔량", "건수", "매수", "예약"};
    FHeader7 = {"매도", "건수", "잔량", "호가", "잔량", "건수", "매수"};
    FTailer9 = {"취소", "취소", "건수", "잔량", "일괄취소", "잔량", "건수", "취소", "취소"};
    FTailer7 = {"취소", "건수", "잔량", "일괄취소", "잔량", "건수", "취소"};
    SetColumStyle(cs9Colum);
    SetExchType(etKospi);
    SetHogaCount(20);
    SetDigitSize(2);
    SetTickSize(0.01);
    ResetList();
}

TKivoSpeed4OrderGrid::~TKivoSpeed4OrderGrid() = default;

// ------------------------------------------------------------------ layout

void TKivoSpeed4OrderGrid::SetColumStyle(TColumStyle v)
{
    FColumStyle = v;
    SetColCount(v == cs9Colum ? 11 : 9);
    const int c = ColCount() / 2;
    fHogaCol = c;
    fHogaLeftCol = c - 1;
    fHogaRightCol = c + 1;
    fSellQtyCol = c - 2;
    fBuyQtyCol = c + 2;
    fSellCntCol = c - 3;
    fBuyCntCol = c + 3;
    fSellOrderCol = c - 4;
    fBuyOrderCol = c + 4;
    fSellStopCol = c - 5 < 0 ? -1 : c - 5;
    fBuyStopCol = c - 5 < 0 ? -1 : c + 5;
    Resize();
}

void TKivoSpeed4OrderGrid::SetRowCount()
{
    SetRowsWithTail(FMarketOrder, FMarketOrderRow, FTailerRow);
}

void TKivoSpeed4OrderGrid::SetMarketOrder(bool v)
{
    FMarketOrder = v;
    SetRowCount();
}

void TKivoSpeed4OrderGrid::SetHogaCount(int Value)
{
    ApplyHogaCount(Value, true);
}

bool TKivoSpeed4OrderGrid::IsDataRow(int r) const
{
    return r > (FMarketOrder ? 1 : 0) && r < FTotHogaRow;
}

void TKivoSpeed4OrderGrid::Resize()
{
    FitRows();
    const int b = BorderPad();
    if (FColumStyle == cs9Colum)
        FitCols({FSizeStop, FSizeOrder, FSizeCnt, FSizeQty, 3, FSizeHoga, 3, FSizeQty, FSizeCnt, FSizeOrder, FSizeStop},
                10, width() - b, 0);
    else  // plus b in this layout, as it always was, and 3 pixels short of the width
        FitCols({FSizeOrder, FSizeCnt, FSizeQty, 3, FSizeHoga, 3, FSizeQty, FSizeCnt, FSizeOrder}, 8, width() + b, 3);
}

// ------------------------------------------------------------------ updates

void TKivoSpeed4OrderGrid::ResetHoga()
{
    FCore.ResetHoga(FHogaMove, FCenterPosValue);
}

void TKivoSpeed4OrderGrid::UpdatePrice(const TTRItem& Item)
{
    FCore.UpdatePrice(Item);
    RepaintPriceRows(fHogaLeftCol);  // the day's open, high and low may have moved
}

void TKivoSpeed4OrderGrid::UpdateStopLose(double dBenefit, double dLoss, double dTS, double dTSBase)
{
    FCore.Data.UpdateStopLose(dBenefit, dLoss, dTS, dTSBase);
    RepaintPriceRows(fHogaRightCol);
}

// ------------------------------------------------------------------ view

int TKivoSpeed4OrderGrid::ColOf(TLadderCol col) const
{
    switch (col) {
    case TLadderCol::SellStop:
        return fSellStopCol;
    case TLadderCol::SellOrder:
        return fSellOrderCol;
    case TLadderCol::SellCnt:
        return fSellCntCol;
    case TLadderCol::SellQty:
        return fSellQtyCol;
    case TLadderCol::Price:
        return fHogaCol;
    case TLadderCol::BuyQty:
        return fBuyQtyCol;
    case TLadderCol::BuyCnt:
        return fBuyCntCol;
    case TLadderCol::BuyOrder:
        return fBuyOrderCol;
    case TLadderCol::BuyStop:
        return fBuyStopCol;
    }
    return -1;
}

void TKivoSpeed4OrderGrid::RepaintPriceBlock()
{
    RepaintPriceRows(fHogaCol);
    RepaintPriceRows(fHogaLeftCol);
    RepaintPriceRows(fHogaRightCol);
}

// The price rows and the totals of a column: its header, button and tail
// cells show nothing a quote, price or position changes.
void TKivoSpeed4OrderGrid::RepaintPriceRows(int c)
{
    InvalidateCells(c, (FMarketOrder ? 2 : 1), FTotHogaRow);
}

void TKivoSpeed4OrderGrid::PriceListChanged()
{
    RepaintPriceBlock();
}

void TKivoSpeed4OrderGrid::RefreshHoga()
{
    for (int c : {fSellCntCol, fSellQtyCol, fBuyQtyCol, fBuyCntCol, fHogaCol, fHogaLeftCol, fHogaRightCol})
        InvalidateCell(c, FTotHogaRow);
    RepaintPriceBlock();
}

// ------------------------------------------------------------------ gestures

TCellRole TKivoSpeed4OrderGrid::RoleAt(int c, int r) const
{
    TCellRole role;
    if (c < 0 || r < 0)
        return role;
    role.Kind = TRoleKind::Other;
    if (r == FMarketOrderRow) {
        if (InSellBlock(c))
            role = {TRoleKind::Market, 11, -1, 0, taNone};
        else if (InPriceBlock(c))
            role = {TRoleKind::Market, 99, -1, 1, taNone};
        else if (InBuyBlock(c))
            role = {TRoleKind::Market, 12, -1, 2, taNone};
    } else if (r == FTailerRow) {
        if (c == fSellOrderCol)
            role = {TRoleKind::Tail, 0, -1, c, taAllOrderSell};
        else if (c == fBuyOrderCol)
            role = {TRoleKind::Tail, 0, -1, c, taAllOrderBuy};
        else if (c == fSellStopCol)
            role = {TRoleKind::Tail, 0, -1, c, taAllStopSell};
        else if (c == fBuyStopCol)
            role = {TRoleKind::Tail, 0, -1, c, taAllStopBuy};
        else if (InPriceBlock(c))
            role = {TRoleKind::Tail, 0, -1, fHogaCol, taAllOrderStop};
    } else if (IsDataRow(r)) {
        const int i = ListIndex(r);
        if (c == fSellOrderCol)
            role = {TRoleKind::Order, 1, i, -1, taNone};
        else if (c == fBuyOrderCol)
            role = {TRoleKind::Order, 2, i, -1, taNone};
        else if (c == fSellStopCol)
            role = {TRoleKind::Stop, 1, i, -1, taNone};
        else if (c == fBuyStopCol)
            role = {TRoleKind::Stop, 2, i, -1, taNone};
        else if (InPriceBlock(c))
            role = {TRoleKind::Price, 0, i, -1, taNone};
    }
    return role;
}

void TKivoSpeed4OrderGrid::RepaintPressed(int c, int r)
{
    if (c < 0 || r < 0)
        return;
    if (r == FMarketOrderRow || r == FTailerRow)
        InvalidateRow(r);
    else
        InvalidateCell(c, r);
}

// ------------------------------------------------------------------ painting

TColor TKivoSpeed4OrderGrid::SignColor(double v) const
{
    const double s = FCore.Rule.Scaled(v);
    return s >= 1 ? kRed : s < 0 ? kBlue : kBlack;
}

TColor TKivoSpeed4OrderGrid::PriceColor(double Price, double Open, double Base) const
{
    const TPriceRule& R = FCore.Rule;
    if (R.SamePrice(Price, Open))
        return 0x00000033;
    return R.Scaled(Price) > R.Scaled(Base) ? kRed : R.Scaled(Price) < R.Scaled(Base) ? kBlue : kBlack;
}

TColor TKivoSpeed4OrderGrid::RangeColor(TColor InColor, TColor OutColor, double Price, double Upper,
                                        double Lower) const
{
    return RangeStyle(false, Price, Upper, Lower) ? InColor : OutColor;
}

bool TKivoSpeed4OrderGrid::RangeStyle(bool, double Price, double Upper, double Lower) const
{
    const TPriceRule& R = FCore.Rule;
    return R.Scaled(Lower) <= R.Scaled(Price) && R.Scaled(Price) <= R.Scaled(Upper);
}

TColor TKivoSpeed4OrderGrid::PositionColor(int Side, TColor SellColor, TColor BuyColor, TExchType Exch,
                                           double Price, double AvgPrice) const
{
    const double P = FCore.Rule.Scaled(Price), A = FCore.Rule.Scaled(AvgPrice);
    const bool zone = Exch == etKospi;
    if (Side == 1 && (P == A || (zone && P >= 305 && A > P - 5 && A < P)))
        return SellColor;
    if (Side == 2 && (P == A || (zone && P >= 300 && A > P && A < P + 5)))
        return BuyColor;
    return kWhite;
}

QString TKivoSpeed4OrderGrid::Label(const QStringList& l9, const QStringList& l7, int c) const
{
    const QStringList& l = FColumStyle == cs9Colum ? l9 : l7;
    // The price block shares the entry at the left price column's index.
    const int i = InPriceBlock(c) ? fHogaLeftCol : c > fHogaRightCol ? c - 2 : c;
    // A short list leaves the missing labels empty.
    return i >= 0 && i < l.size() ? l[i] : QString();
}

TCellPaint TKivoSpeed4OrderGrid::DrawHeader(int c, int r) const
{
    TCellPaint s;
    s.Rect = InPriceBlock(c) ? Joined(fHogaLeftCol, fHogaRightCol, r) : CellRect(c, r);
    s.FixedFont = true;
    s.Text = Label(FHeader9, FHeader7, c);
    s.Align = caCenter;
    s.Fill = FHeadEffect && FGradient ? TCellPaint::fGradient : TCellPaint::fPlain;
    s.Back = FBackHeaderColor;
    if (FHeadEffect) {
        s.Edge = TEdgeKind::Raised;
        s.EdgeSides = EdgeRight | EdgeBottom;
    }
    return s;
}

TCellPaint TKivoSpeed4OrderGrid::DrawTailer(int c, int r) const
{
    TCellPaint s;
    s.Rect = CellRect(c, r);
    s.FixedFont = true;
    s.Text = Label(FTailer9, FTailer7, c);
    s.Align = caCenter;
    if (c == fSellQtyCol || c == fSellCntCol || c == fBuyQtyCol || c == fBuyCntCol) {
        s.Fill = TCellPaint::fPlain;
        s.Back = FBackHogaColor;
        return s;
    }
    s.Fill = FBtnEffect && FGradient ? TCellPaint::fGradient : TCellPaint::fPlain;
    s.Back = FBackTailerColor;
    const bool block = InPriceBlock(c);
    if (block)
        s.Rect = Joined(fHogaLeftCol, fHogaRightCol, r);
    if (block ? InPriceBlock(FCore.FPushCol) : FCore.FPushCol == c) {
        s.Edge = TEdgeKind::Sunken;
        s.EdgeSides = EdgeLeft | EdgeTop;
    } else if (FBtnEffect) {
        s.Edge = TEdgeKind::Raised;
        s.EdgeSides = EdgeRight | EdgeBottom;
    }
    return s;
}

TCellPaint TKivoSpeed4OrderGrid::DrawMarketOrder(int c, int r) const
{
    TCellPaint s;
    s.Rect = CellRect(c, r);
    if (c == fSellStopCol || c == fBuyStopCol) {
        s.Fill = TCellPaint::fPlain;
        s.Back = c == fSellStopCol ? FBackSellStopColor : FBackBuyStopColor;
        return s;
    }
    bool pushed = false;
    const int pc = FCore.FPushCol;
    if (InSellBlock(c)) {
        s.Rect = Joined(fSellOrderCol, fSellQtyCol, r);
        s.Text = QStringLiteral("매도시장가");
        s.Back = FBackMarketSellColor;
        pushed = InSellBlock(pc);
    } else if (InPriceBlock(c)) {
        s.Rect = Joined(fHogaLeftCol, fHogaRightCol, r);
        s.Text = QStringLiteral("일괄청산");
        s.Back = FBackMarketAllColor;
        pushed = InPriceBlock(pc);
    } else {
        s.Rect = Joined(fBuyQtyCol, fBuyOrderCol, r);
        s.Text = QStringLiteral("매수시장가");
        s.Back = FBackMarketBuyColor;
        pushed = InBuyBlock(pc);
    }
    s.TextColor = kBlack;
    s.Align = caCenter;
    s.Fill = FBtnEffect && FGradient ? TCellPaint::fGradient : TCellPaint::fPlain;
    if (pushed) {
        s.Edge = TEdgeKind::Sunken;
        s.EdgeSides = EdgeLeft | EdgeTop;
    } else if (FBtnEffect) {
        s.Edge = TEdgeKind::Raised;
        s.EdgeSides = EdgeRight | EdgeBottom;
    }
    return s;
}

TCellPaint TKivoSpeed4OrderGrid::DrawTotHoga(int c, int r) const
{
    const TSpeedOrderData& d = FCore.Data;
    TCellPaint s;
    s.Rect = CellRect(c, r);
    s.Fill = TCellPaint::fPlain;
    s.Back = FBackHogaColor;
    if (InPriceBlock(c)) {
        s.Rect = Joined(fHogaLeftCol, fHogaRightCol, r);
        s.Text = FormatNumber(0, d.TotHogaSum);
        s.TextColor = SignColor(d.TotHogaSum);
        s.Align = caCenter;
    } else if (c == fSellQtyCol || c == fSellCntCol || c == fSellOrderCol) {
        s.Text = FormatNumber(0, c == fSellQtyCol ? d.TotSellQty : c == fSellCntCol ? d.TotSellCnt : d.TotSellMatch);
        s.TextColor = kBlue;
    } else if (c == fBuyQtyCol || c == fBuyCntCol || c == fBuyOrderCol) {
        s.Text = FormatNumber(0, c == fBuyQtyCol ? d.TotBuyQty : c == fBuyCntCol ? d.TotBuyCnt : d.TotBuyMatch);
        s.TextColor = kRed;
    } else if (c == fSellStopCol || c == fBuyStopCol) {
        StopTotal(s, c == fSellStopCol);
    }
    return s;
}

TCellPaint TKivoSpeed4OrderGrid::DrawData(int c, int r) const
{
    const TSpeedOrderData& d = FCore.Data;
    const int i = ListIndex(r);
    const double p = FCore.RowPrice(i);
    TCellPaint s;
    s.Rect = CellRect(c, r);
    const bool hover = c == Col() && r == Row();
    const bool pushed = c == FCore.FPushCol && r == FCore.FPushRow;
    const TPriceRule& R = FCore.Rule;
    const bool present = p > R.Present;
    if (c == fHogaCol) {
        s.TextColor = PriceColor(p, d.OpenPrice, d.BasePrice);
        s.Align = caCenter;
        s.Fill = TCellPaint::fPlain;
        if (FHogaBackColor) {
            s.Back = RangeColor(FBackHogaColor, FCurrHogaColor, p, d.UpperPrice, d.LowerPrice);
        } else {
            s.Back = FBackHogaColor;
            s.Bold = RangeStyle(false, p, d.UpperPrice, d.LowerPrice);
        }
        if (SamePrice(p, d.CurrPrice) && present)
            s.Back = FCurrAmtColor;
        if (r == Row()) {
            s.FrameWidth = 1;
            s.FrameColor = kBlack;
            s.FrameRect = s.Rect;
        } else if (FJango) {
            const TColor fc = PositionColor(d.Jango.SellBuy, FJangoSellColor, FJangoBuyColor, R.ExchType, p,
                                            d.Jango.JangoPrice);
            if (fc != kWhite) {
                s.FrameWidth = 2;
                s.FrameColor = fc;
                s.FrameFill = s.Back;
                s.FrameRect = s.Rect.adjusted(1, 0, 0, 0);
            }
        }
        if (present)
            s.Text = FormatNumber(R.DigitSize(), p);
    } else if (c == fHogaLeftCol) {
        if (!present)
            return s;  // left as the grid filled it
        s.TextColor = kBlack;
        s.Align = caCenter;
        s.Fill = TCellPaint::fPlain;
        const double X = R.Scaled(p), O = R.Scaled(d.OpenPrice), Hi = R.Scaled(d.HighPrice),
                     Lo = R.Scaled(d.LowPrice);
        s.Back = kWhite;
        if (X > O && X <= Hi)
            s.Back = kUpZone;
        else if (X < O && X >= Lo)
            s.Back = kDownZone;
        if (X == O)
            s.Back = FBackHogaColor;
        if (X == O)
            s.Text = QStringLiteral("시");
        else if (X == Hi)
            s.Text = QStringLiteral("고");
        else if (X == Lo)
            s.Text = QStringLiteral("저");
    } else if (c == fHogaRightCol) {
        s.Fill = TCellPaint::fPlain;
        s.Back = kWhite;
        if (!present || d.Jango.Code != d.Code)
            return s;
        s.Align = caCenter;
        s.TextColor = kBlack;
        const double E = R.Scaled(d.Jango.JangoPrice), T = R.Scaled(d.Jango.BenefitPrice),
                     L = R.Scaled(d.Jango.LossPrice), X = R.Scaled(p);
        const bool tCounts = T >= 1, lCounts = L >= 1;
        if (d.Jango.SellBuy == 1) {
            if (E < X && X <= L && lCounts)
                s.Back = kDownZone;
            else if (T <= X && X < E && tCounts)
                s.Back = kUpZone;
            else if (X == E)
                s.Back = FBackHogaColor;
            s.Text = X == E ? QStringLiteral("S") : X == T ? QStringLiteral("P") : X == L ? QStringLiteral("L") : QString();
        } else {
            if (E < X && X <= T && tCounts)
                s.Back = FBackMarketBuyColor;
            else if (L <= X && X < E && lCounts)
                s.Back = FBackMarketSellColor;
            else if (X == E)
                s.Back = FBackHogaColor;
            s.Text = X == E ? QStringLiteral("B") : X == T ? QStringLiteral("P") : X == L ? QStringLiteral("L") : QString();
        }
    } else if (IsOrderCol(c)) {
        const int side = c == fSellOrderCol ? 1 : 2;
        s.Fill = TCellPaint::fPlain;
        s.Back = side == 1 ? FBackSellOrderColor : FBackBuyOrderColor;
        const int q = FCore.OrderEntry(side, i);
        if (q > 0)
            s.Text = QString::number(q);
    } else if (IsStopCol(c)) {
        const int side = c == fSellStopCol ? 1 : 2;
        s.Fill = TCellPaint::fPlain;
        s.Back = side == 1 ? FBackSellStopColor : FBackBuyStopColor;
        if (const TSTOP_ORDER* st = FCore.StopEntry(side, i)) {
            s.Text = FormatNumber(0, st->iOrderQty);
            if (FStopTick)
                s.Text += QStringLiteral("(") + FormatSigned(0, st->iOrderTick) + QStringLiteral(")");
        }
    } else {
        const bool sell = c == fSellQtyCol || c == fSellCntCol;
        const bool qty = c == fSellQtyCol || c == fBuyQtyCol;
        const int side = sell ? 1 : 2;
        const int e = qty ? FCore.QtyEntry(side, i) : FCore.CntEntry(side, i);
        if (e > 0) {
            s.Fill = TCellPaint::fPlain;
            s.Back = qty ? (sell ? FBackSellQtyColor : FBackBuyQtyColor) : (sell ? FBackSellCntColor : FBackBuyCntColor);
            const int k = e - 1;
            const int v = qty ? (sell ? d.GetSellQty(k) : d.GetBuyQty(k)) : (sell ? d.GetSellCnt(k) : d.GetBuyCnt(k));
            s.Text = FormatNumber(0, v);
        }
    }
    if (!InPriceBlock(c) && (hover || pushed)) {
        const bool sell = c == fSellStopCol || c == fSellOrderCol || c == fSellCntCol || c == fSellQtyCol;
        s.Fill = TCellPaint::fPlain;
        s.Back = sell ? fSelectSellColor : fSelectBuyColor;
        s.TextColor = kWhite;
    }
    if (pushed) {
        s.Edge = TEdgeKind::Sunken;
        s.EdgeSides = EdgeLeft | EdgeTop;
    }
    return s;
}

TCellPaint TKivoSpeed4OrderGrid::CellSpec(int c, int r) const
{
    if (r == 0)
        return DrawHeader(c, r);
    if (r == FTailerRow)
        return DrawTailer(c, r);
    if (r == FTotHogaRow)
        return DrawTotHoga(c, r);
    if (r == FMarketOrderRow)
        return DrawMarketOrder(c, r);
    return DrawData(c, r);
}

}  // namespace kivo::ladder
