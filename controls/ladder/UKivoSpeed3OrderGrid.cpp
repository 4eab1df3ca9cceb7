#include "controls/ladder/UKivoSpeed3OrderGrid.h"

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

TKivoSpeed3OrderGrid::TKivoSpeed3OrderGrid(QWidget* AOwner)
    : TLadderGrid(AOwner)
{
    FHogaCount = 20;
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
    FColumStyle = v;
    SetColCount(v == cs7Colum ? 7 : 5);
    const int c = ColCount() / 2;
    fHogaCol = c;
    fSellMarketCol = c - 1;
    fBuyMarketCol = c + 1;
    fSellOrderCol = c - 2;
    fBuyOrderCol = c + 2;
    fSellStopCol = v == cs7Colum ? c - 3 : -1;
    fBuyStopCol = v == cs7Colum ? 6 : -1;
    Resize();
    InvalidateGrid();
}

void TKivoSpeed3OrderGrid::SetRowCount()
{
    SetRowsWithTail(FTot5Hoga, FTot5HogaRow, FTailerRow);
}

void TKivoSpeed3OrderGrid::SetTot5Hoga(bool v)
{
    FTot5Hoga = v;
    SetRowCount();
    InvalidateGrid();
}

void TKivoSpeed3OrderGrid::SetHogaCount(int Value)
{
    ApplyHogaCount(Value, false);
}

bool TKivoSpeed3OrderGrid::IsDataRow(int r) const
{
    return r >= (FTot5Hoga ? 2 : 1) && r < FTotHogaRow;
}

void TKivoSpeed3OrderGrid::Resize()
{
    FitRows();
    if (fHogaCol < 0)
        return;
    const int b = BorderPad();
    if (FColumStyle == cs7Colum)
        FitCols({FSizeStop, FSizeOrder, FSizeMarket, FSizeHoga, FSizeMarket, FSizeOrder, FSizeStop}, 6, width() - b, 0);
    else  // the narrow rule of the family adds b
        FitCols({FSizeOrder, FSizeMarket, FSizeHoga, FSizeMarket, FSizeOrder}, 4, width() + b, 0);
}

// ------------------------------------------------------------------ view

int TKivoSpeed3OrderGrid::ColOf(TLadderCol col) const
{
    switch (col) {
    case TLadderCol::SellStop:
        return fSellStopCol;
    case TLadderCol::SellOrder:
        return fSellOrderCol;
    case TLadderCol::SellQty:
        return fSellMarketCol;
    case TLadderCol::Price:
        return fHogaCol;
    case TLadderCol::BuyQty:
        return fBuyMarketCol;
    case TLadderCol::BuyOrder:
        return fBuyOrderCol;
    case TLadderCol::BuyStop:
        return fBuyStopCol;
    default:
        return -1;  // no count columns: the market cell shows the count
    }
}

void TKivoSpeed3OrderGrid::PriceListChanged()
{
    if (fHogaCol >= 0)
        InvalidateCells(fHogaCol, FTot5Hoga ? 2 : 1, FTotHogaRow);
}

void TKivoSpeed3OrderGrid::RefreshHoga()
{
    for (int r : {FTot5HogaRow, FTotHogaRow})
        if (r >= 0)
            for (int c : {fSellMarketCol, fBuyMarketCol, fHogaCol})
                if (c >= 0)
                    InvalidateCell(c, r);
}

// ------------------------------------------------------------------ gestures

TCellRole TKivoSpeed3OrderGrid::RoleAt(int c, int r) const
{
    TCellRole role;
    if (c < 0 || r < 0)
        return role;
    role.Kind = TRoleKind::Other;
    if (fHogaCol < 0)
        return role;  // not laid out: no cell takes a gesture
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

void TKivoSpeed3OrderGrid::RepaintPressed(int c, int r)
{
    if (c < 0 || r < 0)
        return;
    if (r == FTot5HogaRow)
        InvalidateRow(r);
    else
        InvalidateCell(c, r);
}

// ------------------------------------------------------------------ painting

TColor TKivoSpeed3OrderGrid::SignColor(double v)
{
    const double s = H(v);
    return s > 0 ? kRed : s < 0 ? kBlue : kBlack;
}

TColor TKivoSpeed3OrderGrid::BaseColor(double Price, double Base)
{
    return H(Price) > H(Base) ? kRed : H(Price) < H(Base) ? kBlue : kBlack;
}

bool TKivoSpeed3OrderGrid::OpenRangeStyle(bool, double Price, double Low, double High, double Open)
{
    return H(Price) != H(Open) && H(Low) <= H(Price) && H(Price) <= H(High);
}

QString TKivoSpeed3OrderGrid::LevelText(int Qty, int Cnt)
{
    return FormatNumber(0, Qty) + QStringLiteral(" /") + FormatNumber(0, Cnt).rightJustified(3, u' ');
}

QString TKivoSpeed3OrderGrid::Label(const QStringList& l7, const QStringList& l5, int c) const
{
    const QStringList& l = FColumStyle == cs7Colum ? l7 : l5;
    return c >= 0 && c < l.size() ? l[c] : QString();
}

TCellPaint TKivoSpeed3OrderGrid::DrawHeader(int c, int r) const
{
    TCellPaint s;
    s.Rect = CellRect(c, r);
    s.FixedFont = true;
    s.Text = Label(FHeader7, FHeader5, c);
    s.Align = caCenter;
    s.Fill = FGradient ? TCellPaint::fGradient : TCellPaint::fPlain;
    s.Back = fBackHeaderColor;
    s.Edge = TEdgeKind::Raised;
    s.EdgeSides = EdgeRight | EdgeBottom;
    return s;
}

TCellPaint TKivoSpeed3OrderGrid::DrawTailer(int c, int r) const
{
    TCellPaint s;
    s.Rect = CellRect(c, r);
    s.FixedFont = true;
    s.Text = Label(FTailer7, FTailer5, c);
    s.Align = caCenter;
    if (IsMarketCol(c)) {
        s.Fill = TCellPaint::fPlain;
        s.Back = fBackHogaColor;
        return s;
    }
    s.Fill = FGradient ? TCellPaint::fGradient : TCellPaint::fPlain;
    s.Back = fBackTailerColor;
    if (FCore.FPushCol == c && FCore.FPushRow == r) {
        s.Edge = TEdgeKind::Sunken;
        s.EdgeSides = EdgeLeft | EdgeTop;
    } else {
        s.Edge = TEdgeKind::Raised;
        s.EdgeSides = EdgeRight | EdgeBottom;
    }
    return s;
}

TCellPaint TKivoSpeed3OrderGrid::DrawTot5Hoga(int c, int r) const
{
    const TSpeedOrderData& d = FCore.Data;
    TCellPaint s;
    s.Rect = CellRect(c, r);
    if (c == fHogaCol) {
        s.Fill = TCellPaint::fPlain;
        s.Back = fBackHogaColor;
        s.Text = FormatNumber(0, d.Tot5HogaSum);
        s.TextColor = SignColor(d.Tot5HogaSum);
    } else if (c == fSellMarketCol) {
        s.Text = FormatNumber(0, d.Tot5SellQty);
        s.TextColor = kBlue;
    } else if (c == fBuyMarketCol) {
        s.Text = FormatNumber(0, d.Tot5BuyQty);
        s.TextColor = kRed;
    } else {
        const bool sell = c == fSellOrderCol || c == fSellStopCol;
        s.Rect = sell ? Joined(fSellStopCol, fSellOrderCol, r) : Joined(fBuyOrderCol, fBuyStopCol, r);
        s.Text = sell ? QStringLiteral("매도시장가") : QStringLiteral("매수시장가");
        s.Align = caCenter;
        s.Back = sell ? kMarketSell : kMarketBuy;
        s.Fill = FGradient ? TCellPaint::fGradient : TCellPaint::fPlain;
        const int pc = FCore.FPushRow == r ? FCore.FPushCol : -1;
        const bool pushed = pc >= 0 && (sell ? (pc == fSellOrderCol || pc == fSellStopCol)
                                             : (pc == fBuyOrderCol || pc == fBuyStopCol));
        s.Edge = pushed ? TEdgeKind::Sunken : TEdgeKind::Raised;
        s.EdgeSides = pushed ? EdgeLeft | EdgeTop : EdgeRight | EdgeBottom;
    }
    return s;
}

TCellPaint TKivoSpeed3OrderGrid::DrawTotHoga(int c, int r) const
{
    const TSpeedOrderData& d = FCore.Data;
    TCellPaint s;
    s.Rect = CellRect(c, r);
    s.Fill = TCellPaint::fPlain;
    s.Back = fBackHogaColor;
    if (c == fHogaCol) {
        s.Text = FormatNumber(0, d.TotHogaSum);
        s.TextColor = SignColor(d.TotHogaSum);
    } else if (c == fSellMarketCol || c == fSellOrderCol) {
        s.Text = FormatNumber(0, c == fSellMarketCol ? d.TotSellQty : d.TotSellMatch);
        s.TextColor = kBlue;
    } else if (c == fBuyMarketCol || c == fBuyOrderCol) {
        s.Text = FormatNumber(0, c == fBuyMarketCol ? d.TotBuyQty : d.TotBuyMatch);
        s.TextColor = kRed;
    } else if (c == fSellStopCol || c == fBuyStopCol) {
        StopTotal(s, c == fSellStopCol);
    }
    return s;
}

TCellPaint TKivoSpeed3OrderGrid::DrawData(int c, int r) const
{
    const TSpeedOrderData& d = FCore.Data;
    const int i = ListIndex(r);
    const double p = FCore.RowPrice(i);
    TCellPaint s;
    s.Rect = CellRect(c, r);
    const bool hover = c == Col() && r == Row();
    const bool pushed = c == FCore.FPushCol && r == FCore.FPushRow;
    if (c == fHogaCol) {
        s.TextColor = BaseColor(p, d.BasePrice);
        s.Bold = OpenRangeStyle(false, p, d.LowPrice, d.HighPrice, d.OpenPrice);
        s.Align = caCenter;
        s.Fill = TCellPaint::fPlain;
        s.Back = H(p) == H(d.CurrPrice) && p > 0.001 ? fCurrAmtColor : fBackHogaColor;
        if (r == Row()) {
            s.FrameWidth = 1;
            s.FrameColor = kBlack;
            s.FrameRect = s.Rect;
        }
        if (p > 0.001)
            s.Text = FormatNumber(2, p);
        return s;
    }
    bool sell = false;
    if (c == fSellOrderCol || c == fBuyOrderCol) {
        sell = c == fSellOrderCol;
        s.Fill = TCellPaint::fPlain;
        s.Back = sell ? fBackSellOrderColor : fBackBuyOrderColor;
        const int q = FCore.OrderEntry(sell ? 1 : 2, i);
        if (q > 0)
            s.Text = QString::number(q);
    } else if (c == fSellStopCol || c == fBuyStopCol) {
        sell = c == fSellStopCol;
        s.Fill = TCellPaint::fPlain;
        s.Back = sell ? fBackSellStopColor : fBackBuyStopColor;
        if (const TSTOP_ORDER* st = FCore.StopEntry(sell ? 1 : 2, i))
            s.Text = FormatNumber(0, st->iOrderQty) + QStringLiteral("(") + FormatSigned(0, st->iOrderTick) +
                     QStringLiteral(")");
    } else if (IsMarketCol(c)) {
        sell = c == fSellMarketCol;
        const int e = FCore.QtyEntry(sell ? 1 : 2, i);
        if (e > 0) {
            const int k = e - 1;
            s.Fill = TCellPaint::fPlain;
            s.Back = sell ? fBackSellMarketColor : fBackBuyMarketColor;
            s.Text = sell ? LevelText(d.GetSellQty(k), d.GetSellCnt(k)) : LevelText(d.GetBuyQty(k), d.GetBuyCnt(k));
        }
    } else {
        return s;  // not laid out: an empty cell
    }
    if (hover || pushed) {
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

TCellPaint TKivoSpeed3OrderGrid::CellSpec(int c, int r) const
{
    if (fHogaCol < 0) {
        TCellPaint s;
        s.Rect = CellRect(c, r);
        return s;
    }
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
