#include "controls/ladder/UKivoSpeed2OrderGrid.h"

#include <cmath>

namespace kivo::ladder {

namespace {

constexpr TColor kBlue = 0x00FF0000;
constexpr TColor kRed = 0x000000FF;
constexpr TColor kBlack = 0x00000000;
constexpr TColor kWhite = 0x00FFFFFF;
constexpr TColor kMarketSell = 0x00EBCDBE;
constexpr TColor kMarketBuy = 0x00E1BFF5;

double H(double v)
{
    return std::nearbyint(v * 100.0);
}

}  // namespace

TKivoSpeed2OrderGrid::TKivoSpeed2OrderGrid(QWidget* AOwner)
    : TQtyLadderGrid(AOwner)
{
    FHeader9 = {"예약", "매도", "건수", "잔량", "호가", "잔량", "건수", "매수", "예약"};
    FHeader7 = {"매도", "건수", "잔량", "호가", "잔량", "건수", "매수"};
    FTailer9 = {"취소", "취소", "건수", "잔량", "취소", "잔량", "건수", "취소", "취소"};
    FTailer7 = {"취소", "건수", "잔량", "취소", "잔량", "건수", "취소"};
    SetColumStyle(cs9Colum);
    SetHogaCount(20);
    ResetList();
}

TKivoSpeed2OrderGrid::~TKivoSpeed2OrderGrid() = default;

// ------------------------------------------------------------------ layout

void TKivoSpeed2OrderGrid::SetColumStyle(TColumStyle v)
{
    FColumStyle = v;
    SetColCount(v == cs9Colum ? 9 : 7);
    const int c = ColCount() / 2;
    fHogaCol = c;
    fSellQtyCol = c - 1;
    fSellCntCol = c - 2;
    fSellOrderCol = c - 3;
    fBuyQtyCol = c + 1;
    fBuyCntCol = c + 2;
    fBuyOrderCol = c + 3;
    fSellStopCol = c - 4 < 0 ? -1 : c - 4;
    fBuyStopCol = c - 4 < 0 ? -1 : c + 4;
    Resize();
}

void TKivoSpeed2OrderGrid::SetRowCount()
{
    SetRowsWithTail(FTot5Hoga, FTot5HogaRow, FTailerRow);
}

void TKivoSpeed2OrderGrid::SetTot5Hoga(bool v)
{
    FTot5Hoga = v;
    SetRowCount();
}

void TKivoSpeed2OrderGrid::SetHogaCount(int Value)
{
    ApplyHogaCount(Value, true);
}

bool TKivoSpeed2OrderGrid::IsDataRow(int r) const
{
    return r >= (FTot5Hoga ? 2 : 1) && r < FTotHogaRow;
}

void TKivoSpeed2OrderGrid::Resize()
{
    FitRows();
    const int b = BorderPad();
    if (FColumStyle == cs9Colum)
        FitCols({FSizeStop, FSizeOrder, FSizeCnt, FSizeQty, FSizeHoga, FSizeQty, FSizeCnt, FSizeOrder, FSizeStop}, 8,
                width() - b, 0);
    else  // plus b in this layout, as it always was
        FitCols({FSizeOrder, FSizeCnt, FSizeQty, FSizeHoga, FSizeQty, FSizeCnt, FSizeOrder}, 6, width() + b, 0);
}

// ------------------------------------------------------------------ updates

// ------------------------------------------------------------------ view

int TKivoSpeed2OrderGrid::ColOf(TLadderCol col) const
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

// The price rows and the totals of a column: its header, button and tail
// cells show nothing a quote, price or position changes.
void TKivoSpeed2OrderGrid::RepaintPriceRows(int c)
{
    InvalidateCells(c, (FTot5Hoga ? 2 : 1), FTotHogaRow);
}

void TKivoSpeed2OrderGrid::PriceListChanged()
{
    RepaintPriceRows(fHogaCol);
}

void TKivoSpeed2OrderGrid::RefreshHoga()
{
    for (int r : {FTot5HogaRow, FTotHogaRow})
        if (r >= 0)
            for (int c : {fSellCntCol, fSellQtyCol, fBuyQtyCol, fBuyCntCol, fHogaCol})
                InvalidateCell(c, r);
}

// ------------------------------------------------------------------ gestures

TCellRole TKivoSpeed2OrderGrid::RoleAt(int c, int r) const
{
    TCellRole role;
    if (c < 0 || r < 0)
        return role;
    role.Kind = TRoleKind::Other;
    if (r == FTot5HogaRow) {
        if (c == fSellOrderCol || c == fSellStopCol)
            role = {TRoleKind::Market, 11, -1, 0, taNone};
        else if (c == fBuyOrderCol || c == fBuyStopCol)
            role = {TRoleKind::Market, 12, -1, 1, taNone};
    } else if (r == FTailerRow) {
        if (c == fSellOrderCol)
            role = {TRoleKind::Tail, 0, -1, c, taAllOrderSell};
        else if (c == fBuyOrderCol)
            role = {TRoleKind::Tail, 0, -1, c, taAllOrderBuy};
        else if (c == fSellStopCol)
            role = {TRoleKind::Tail, 0, -1, c, taAllStopSell};
        else if (c == fBuyStopCol)
            role = {TRoleKind::Tail, 0, -1, c, taAllStopBuy};
        else if (c == fHogaCol)
            role = {TRoleKind::Tail, 0, -1, c, taAllOrderStop};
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
        else if (c == fHogaCol)
            role = {TRoleKind::Price, 0, i, -1, taNone};
    }
    return role;
}

void TKivoSpeed2OrderGrid::RepaintPressed(int c, int r)
{
    if (c < 0 || r < 0)
        return;
    if (r == FTot5HogaRow)
        InvalidateRow(r);
    else
        InvalidateCell(c, r);
}

// ------------------------------------------------------------------ painting

TColor TKivoSpeed2OrderGrid::SignColor(double v)
{
    const double s = H(v);
    return s > 0 ? kRed : s < 0 ? kBlue : kBlack;
}

TColor TKivoSpeed2OrderGrid::PriceColor(double Price, double Open, double Base)
{
    if (H(Price) == H(Open))
        return 0x00000033;
    return H(Price) > H(Base) ? kRed : H(Price) < H(Base) ? kBlue : kBlack;
}

TColor TKivoSpeed2OrderGrid::RangeColor(TColor OutColor, TColor InColor, double Price, double High, double Low)
{
    return H(Low) <= H(Price) && H(Price) <= H(High) ? InColor : OutColor;
}

bool TKivoSpeed2OrderGrid::RangeStyle(bool, double Price, double High, double Low)
{
    return H(Low) <= H(Price) && H(Price) <= H(High);
}

TColor TKivoSpeed2OrderGrid::PositionColor(int Side, TColor SellColor, TColor BuyColor, double Price, double AvgPrice)
{
    const double P = H(Price), A = H(AvgPrice);
    if (Side == 1 && (P == A || (P >= 305 && A > P - 5 && A < P)))
        return SellColor;
    if (Side == 2 && (P == A || (P >= 300 && A > P && A < P + 5)))
        return BuyColor;
    return kWhite;
}

QString TKivoSpeed2OrderGrid::Label(const QStringList& l9, const QStringList& l7, int c) const
{
    const QStringList& l = FColumStyle == cs9Colum ? l9 : l7;
    // A short list leaves the missing labels empty.
    return c >= 0 && c < l.size() ? l[c] : QString();
}

TCellPaint TKivoSpeed2OrderGrid::DrawHeader(int c, int r) const
{
    TCellPaint s;
    s.Rect = CellRect(c, r);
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

TCellPaint TKivoSpeed2OrderGrid::DrawTailer(int c, int r) const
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
    if (FCore.FPushCol == c) {
        s.Edge = TEdgeKind::Sunken;
        s.EdgeSides = EdgeLeft | EdgeTop;
    } else if (FBtnEffect) {
        s.Edge = TEdgeKind::Raised;
        s.EdgeSides = EdgeRight | EdgeBottom;
    }
    return s;
}

TCellPaint TKivoSpeed2OrderGrid::DrawTot5Hoga(int c, int r) const
{
    const TSpeedOrderData& d = FCore.Data;
    TCellPaint s;
    s.Rect = CellRect(c, r);
    if (c == fHogaCol) {
        s.Fill = TCellPaint::fPlain;
        s.Back = FBackHogaColor;
        s.Text = FormatNumber(0, d.Tot5HogaSum);
        s.TextColor = SignColor(d.Tot5HogaSum);
    } else if (c == fSellQtyCol || c == fSellCntCol) {
        s.Text = FormatNumber(0, c == fSellQtyCol ? d.Tot5SellQty : d.Tot5SellCnt);
        s.TextColor = kBlue;
    } else if (c == fBuyQtyCol || c == fBuyCntCol) {
        s.Text = FormatNumber(0, c == fBuyQtyCol ? d.Tot5BuyQty : d.Tot5BuyCnt);
        s.TextColor = kRed;
    } else {
        const bool sell = c == fSellOrderCol || c == fSellStopCol;
        s.Rect = sell ? Joined(fSellStopCol, fSellOrderCol, r) : Joined(fBuyOrderCol, fBuyStopCol, r);
        s.Text = sell ? QStringLiteral("매도시장가") : QStringLiteral("매수시장가");
        s.Align = caCenter;
        s.Back = sell ? kMarketSell : kMarketBuy;
        s.Fill = FBtnEffect && FGradient ? TCellPaint::fGradient : TCellPaint::fPlain;
        const int pc = FCore.FPushCol;
        const bool pushed = pc >= 0 && (sell ? (pc == fSellOrderCol || pc == fSellStopCol)
                                             : (pc == fBuyOrderCol || pc == fBuyStopCol));
        if (pushed) {
            s.Edge = TEdgeKind::Sunken;
            s.EdgeSides = EdgeLeft | EdgeTop;
        } else if (FBtnEffect) {
            s.Edge = TEdgeKind::Raised;
            s.EdgeSides = EdgeRight | EdgeBottom;
        }
    }
    return s;
}

TCellPaint TKivoSpeed2OrderGrid::DrawTotHoga(int c, int r) const
{
    const TSpeedOrderData& d = FCore.Data;
    TCellPaint s;
    s.Rect = CellRect(c, r);
    s.Fill = TCellPaint::fPlain;
    s.Back = FBackHogaColor;
    if (c == fHogaCol) {
        s.Text = FormatNumber(0, d.TotHogaSum);
        s.TextColor = SignColor(d.TotHogaSum);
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

TCellPaint TKivoSpeed2OrderGrid::DrawData(int c, int r) const
{
    const TSpeedOrderData& d = FCore.Data;
    const int i = ListIndex(r);
    const double p = FCore.RowPrice(i);
    TCellPaint s;
    s.Rect = CellRect(c, r);
    const bool hover = c == Col() && r == Row();
    const bool pushed = c == FCore.FPushCol && r == FCore.FPushRow;
    if (c == fHogaCol) {
        s.TextColor = PriceColor(p, d.OpenPrice, d.BasePrice);
        s.Align = caCenter;
        s.Fill = TCellPaint::fPlain;
        if (FHogaBackColor) {
            s.Back = RangeColor(FBackHogaColor, FCurrHogaColor, p, d.HighPrice, d.LowPrice);
        } else {
            s.Back = FBackHogaColor;
            s.Bold = RangeStyle(false, p, d.HighPrice, d.LowPrice);
        }
        if (H(p) == H(d.CurrPrice) && p > 0.001)
            s.Back = FCurrAmtColor;
        if (r == Row()) {
            s.FrameWidth = 1;
            s.FrameColor = kBlack;
            s.FrameRect = s.Rect;
        } else if (FJango) {
            const TColor fc = PositionColor(d.Jango.SellBuy, FJangoSellColor, FJangoBuyColor, p, d.Jango.JangoPrice);
            if (fc != kWhite) {
                s.FrameWidth = 2;
                s.FrameColor = fc;
                s.FrameFill = s.Back;
                s.FrameRect = s.Rect.adjusted(1, 0, 0, 0);
            }
        }
        if (p > 0.001)
            s.Text = FormatNumber(2, p);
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
    if (c != fHogaCol && (hover || pushed)) {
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

TCellPaint TKivoSpeed2OrderGrid::CellSpec(int c, int r) const
{
    if (r == 0)
        return DrawHeader(c, r);
    if (r == FTailerRow)
        return DrawTailer(c, r);
    if (r == FTotHogaRow)
        return DrawTotHoga(c, r);
    if (r == FTot5HogaRow)
        return DrawTot5Hoga(c, r);
    return DrawData(c, r);
}

}  // namespace kivo::ladder
