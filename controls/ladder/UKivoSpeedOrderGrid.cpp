#include "controls/ladder/UKivoSpeedOrderGrid.h"

#include "controls/ladder/UKivoSpeed3OrderGrid.h"

#include <cmath>

namespace kivo::ladder {

namespace {

constexpr TColor kBlue = 0x00FF0000;
constexpr TColor kRed = 0x000000FF;
constexpr TColor kBlack = 0x00000000;
constexpr TColor kWhite = 0x00FFFFFF;

double H(double v)
{
    return std::nearbyint(v * 100.0);
}

}  // namespace

TKivoSpeedOrderGrid::TKivoSpeedOrderGrid(QWidget* AOwner)
    : TLadderGrid(AOwner), FRules(FCore, *this)
{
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
    FColumStyle = v;
    SetColCount(v == cs7Colum ? 7 : 5);
    const int c = ColCount() / 2;
    fHogaCol = c;
    fSellOrderCol = c - 1;
    fBuyOrderCol = c + 1;
    fSellMatchCol = c - 2;
    fBuyMatchCol = c + 2;
    fSellStopCol = v == cs7Colum ? c - 3 : -1;
    fBuyStopCol = v == cs7Colum ? 6 : -1;
    Resize();
    InvalidateGrid();
}

void TKivoSpeedOrderGrid::SetRowCount()
{
    if (FHogaCount < 2) {
        CellGrid::SetRowCount(0);
        FTot5HogaRow = FTotHogaRow = -1;
        return;
    }
    if (FTot5Hoga) {
        CellGrid::SetRowCount(FHogaCount + 3);
        FTot5HogaRow = 1;
    } else {
        CellGrid::SetRowCount(FHogaCount + 2);
        FTot5HogaRow = -1;
    }
    FTotHogaRow = RowCount() - 1;
    Resize();
}

void TKivoSpeedOrderGrid::SetTot5Hoga(bool v)
{
    FTot5Hoga = v;
    SetRowCount();
    InvalidateGrid();
}

void TKivoSpeedOrderGrid::SetHogaCount(int Value)
{
    ApplyHogaCount(Value, false);
}

bool TKivoSpeedOrderGrid::IsDataRow(int r) const
{
    return FHogaCount >= 2 && r >= (FTot5Hoga ? 2 : 1) && r < FTotHogaRow;
}

void TKivoSpeedOrderGrid::Resize()
{
    FitRows();
    if (fHogaCol < 0)
        return;
    const int b = BorderPad();
    if (FColumStyle == cs7Colum)
        FitCols({FSizeStop, FSizeMatch, FSizeOrder, FSizeHoga, FSizeOrder, FSizeMatch, FSizeStop}, 6, width() - b, 0);
    else
        FitCols({FSizeMatch, FSizeOrder, FSizeHoga, FSizeOrder, FSizeMatch}, 4, width() + b, 0);
}

// ------------------------------------------------------------------ view

int TKivoSpeedOrderGrid::ColOf(TLadderCol col) const
{
    switch (col) {
    case TLadderCol::SellStop:
        return fSellStopCol;
    case TLadderCol::SellOrder:
        return fSellMatchCol;  // own orders
    case TLadderCol::SellQty:
        return fSellOrderCol;  // the book
    case TLadderCol::Price:
        return fHogaCol;
    case TLadderCol::BuyQty:
        return fBuyOrderCol;
    case TLadderCol::BuyOrder:
        return fBuyMatchCol;
    case TLadderCol::BuyStop:
        return fBuyStopCol;
    default:
        return -1;
    }
}

void TKivoSpeedOrderGrid::PriceListChanged()
{
    if (fHogaCol >= 0 && FTotHogaRow >= 0)
        InvalidateCells(fHogaCol, FTot5Hoga ? 2 : 1, FTotHogaRow);
}

void TKivoSpeedOrderGrid::RefreshHoga()
{
    for (int r : {FTot5HogaRow, FTotHogaRow})
        if (r >= 0)
            for (int c : {fSellOrderCol, fBuyOrderCol, fHogaCol})
                if (c >= 0)
                    InvalidateCell(c, r);
}

// ------------------------------------------------------------------ gestures

TMatchCell TKivoSpeedOrderGrid::CellAt(int c, int r) const
{
    TMatchCell cell;
    cell.Col = c;
    cell.Row = r;
    if (c < 0 || r < 0)
        return cell;
    cell.Kind = TMatchRole::Other;
    if (!LaidOut())
        return cell;
    const int side = c < fHogaCol ? 1 : 2;
    cell.Side = side;
    if (r == FTot5HogaRow) {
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

bool TKivoSpeedOrderGrid::PressCell(int c, int r)
{
    return FRules.Press(CellAt(c, r), FOrderClickStyle, InDoubleClick());
}

void TKivoSpeedOrderGrid::ReleaseCell(int c, int r, bool outside)
{
    FRules.Release(CellAt(c, r), outside, FOrderClickStyle);
}

void TKivoSpeedOrderGrid::DblClickCell(int c, int r)
{
    FRules.DblClick(CellAt(c, r), FOrderClickStyle, false);
}

// ------------------------------------------------------------------ painting

TCellPaint TKivoSpeedOrderGrid::DrawHeader(int c, int r) const
{
    TCellPaint s;
    s.Rect = CellRect(c, r);
    s.FixedFont = true;
    const QStringList& l = FColumStyle == cs7Colum ? FHeader7 : FHeader5;
    // A short list leaves the missing labels empty.
    s.Text = c >= 0 && c < l.size() ? l[c] : QString();
    s.Align = caCenter;
    s.Fill = TCellPaint::fGradient;
    s.From = FFixedColor;
    s.Back = FFixedToColor;
    s.Edge = TEdgeKind::Raised;
    s.EdgeSides = EdgeRight | EdgeBottom;
    return s;
}

TCellPaint TKivoSpeedOrderGrid::DrawTot5Hoga(int c, int r) const
{
    const TSpeedOrderData& d = FCore.Data;
    TCellPaint s;
    s.Rect = CellRect(c, r);
    if (c == fHogaCol || c == fSellOrderCol || c == fBuyOrderCol) {
        s.Fill = TCellPaint::fPlain;
        s.Back = fBackHogaColor;
        if (c == fHogaCol) {
            s.Text = FormatNumber(0, d.Tot5HogaSum);
            s.TextColor = TKivoSpeed3OrderGrid::SignColor(d.Tot5HogaSum);
        } else {
            s.Text = FormatNumber(0, c == fSellOrderCol ? d.Tot5SellQty : d.Tot5BuyQty);
            s.TextColor = c == fSellOrderCol ? kBlue : kRed;
        }
        return s;
    }
    s.Text = (c == fSellStopCol || c == fBuyStopCol) ? FCancelStop : FCancelMatch;
    s.Align = caCenter;
    s.Fill = TCellPaint::fGradient;
    const bool pushed = c == FCore.FPushCol && r == FCore.FPushRow;
    s.From = pushed ? FFixedToColor : FFixedColor;
    s.Back = pushed ? FFixedColor : FFixedToColor;
    s.Edge = pushed ? TEdgeKind::Sunken : TEdgeKind::Raised;
    s.EdgeSides = pushed ? EdgeLeft | EdgeTop : EdgeRight | EdgeBottom;
    return s;
}

TCellPaint TKivoSpeedOrderGrid::DrawTotHoga(int c, int r) const
{
    const TSpeedOrderData& d = FCore.Data;
    TCellPaint s;
    s.Rect = CellRect(c, r);
    s.Fill = TCellPaint::fPlain;
    s.Back = fBackHogaColor;
    if (c == fHogaCol) {
        s.Text = FormatNumber(0, d.TotHogaSum);
        s.TextColor = TKivoSpeed3OrderGrid::SignColor(d.TotHogaSum);
    } else if (c == fSellOrderCol || c == fSellMatchCol) {
        s.Text = FormatNumber(0, c == fSellOrderCol ? d.TotSellQty : d.TotSellMatch);
        s.TextColor = kBlue;
    } else if (c == fBuyOrderCol || c == fBuyMatchCol) {
        s.Text = FormatNumber(0, c == fBuyOrderCol ? d.TotBuyQty : d.TotBuyMatch);
        s.TextColor = kRed;
    } else if (c == fSellStopCol || c == fBuyStopCol) {
        StopTotal(s, c == fSellStopCol);
    }
    return s;
}

TCellPaint TKivoSpeedOrderGrid::DrawData(int c, int r) const
{
    const TSpeedOrderData& d = FCore.Data;
    const int i = ListIndex(r);
    const double p = FCore.RowPrice(i);
    TCellPaint s;
    s.Rect = CellRect(c, r);
    if (c == fHogaCol) {
        s.TextColor = TKivoSpeed3OrderGrid::BaseColor(p, d.BasePrice);
        s.Bold = H(d.LowPrice) <= H(p) && H(p) <= H(d.HighPrice);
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
    const bool sell = c < fHogaCol;
    const int side = sell ? 1 : 2;
    if (c == fSellMatchCol || c == fBuyMatchCol) {
        const int q = FCore.OrderEntry(side, i);
        if (q > 0)
            s.Text = QString::number(q);
    } else if (c == fSellOrderCol || c == fBuyOrderCol) {
        const int e = FCore.QtyEntry(side, i);
        if (e > 0) {
            const int k = e - 1;
            s.Fill = TCellPaint::fPlain;
            s.Back = sell ? fBackSellColor : fBackBuyColor;
            s.Text = sell ? TKivoSpeed3OrderGrid::LevelText(d.GetSellQty(k), d.GetSellCnt(k))
                          : TKivoSpeed3OrderGrid::LevelText(d.GetBuyQty(k), d.GetBuyCnt(k));
        }
    } else if (c == fSellStopCol || c == fBuyStopCol) {
        s.Fill = TCellPaint::fPlain;
        s.Back = sell ? fBackSellStopColor : fBackBuyStopColor;
        if (const TSTOP_ORDER* st = FCore.StopEntry(side, i))
            s.Text = FormatNumber(0, st->iOrderQty) + QStringLiteral("(") + FormatSigned(0, st->iOrderTick) +
                     QStringLiteral(")");
    }
    const bool hover = c == Col() && r == Row();
    const bool pushed = c == FCore.FPushCol && r == FCore.FPushRow;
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

TCellPaint TKivoSpeedOrderGrid::CellSpec(int c, int r) const
{
    if (!LaidOut()) {
        TCellPaint s;
        s.Rect = CellRect(c, r);
        return s;
    }
    if (r == 0)
        return DrawHeader(c, r);
    if (r == FTotHogaRow)
        return DrawTotHoga(c, r);
    if (r == FTot5HogaRow)
        return DrawTot5Hoga(c, r);
    return DrawData(c, r);
}

}  // namespace kivo::ladder
