/*
 * Extends the quantity ladder with a column on each side of the price and a row of three market
 * buttons. Prices are compared through FCore.Rule, so the exchange type, digit size and tick size
 * set on it govern the painting as well. Updates change the data model first and then repaint the
 * columns that show it; PriceBlockCell works out the marks and zones afresh from that model on
 * each paint. MarketRole and DrawSummary split the button row into the same blocks and must stay
 * in step.
 */
#include "controls/ladder/UKivoSpeed4OrderGrid.h"

namespace kivo::ladder {

namespace {

constexpr TColor kUpZone = 0x00E1BFF5;
constexpr TColor kDownZone = 0x00EBCDBE;

}  // namespace

TKivoSpeed4OrderGrid::TKivoSpeed4OrderGrid(QWidget* AOwner)
    : TQtyLadderGrid(AOwner)
{
    // PriceBlockCell treats a price at or below this threshold as absent, which keeps rows at
    // price zero free of marks.
    FCore.Rule.Present = 0.000001;
    FRangeByLimits = true;
    FTotalsPriceAlign = caCenter;
    // Nine labels serve eleven columns, because LabelIndex maps the three price columns to one
    // entry. With the left price column at 4, columns 4 to 6 use entry 4 and column 7 uses entry 7
    // - 2 = 5.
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

void TKivoSpeed4OrderGrid::Resize()
{
    FitRows();
    // The side price columns weigh 3; the narrow style ends 3 pixels short.
    const bool stops = FColumStyle == cs9Colum;
    FitColumns({FSizeStop, FSizeOrder, FSizeCnt, FSizeQty, 3}, FSizeHoga, stops, stops ? 0 : 3);
}

// ------------------------------------------------------------------ updates

void TKivoSpeed4OrderGrid::ResetHoga()
{
    FCore.ResetHoga(FHogaMove, FCenterPosValue);
}

void TKivoSpeed4OrderGrid::UpdatePrice(const TTRItem& Item)
{
    // Declared first so that its scope covers both the base update and the extra column repaint.
    const TRepaintBatch batch(*this);
    TLadderGrid::UpdatePrice(Item);
    RepaintPriceRows(fHogaLeftCol);  // the day's open, high and low may have moved
}

void TKivoSpeed4OrderGrid::UpdateStopLose(double dBenefit, double dLoss, double dTS, double dTSBase)
{
    FCore.Data.UpdateStopLose(dBenefit, dLoss, dTS, dTSBase);
    RepaintPriceRows(fHogaRightCol);
}

void TKivoSpeed4OrderGrid::PriceListChanged()
{
    for (int c : {fHogaCol, fHogaLeftCol, fHogaRightCol})
        RepaintPriceRows(c);
}

void TKivoSpeed4OrderGrid::RefreshHoga()
{
    // Only the totals row is invalidated besides the prices: the summary row holds buttons with
    // fixed captions here, not sums.
    for (int c : {fSellCntCol, fSellQtyCol, fBuyQtyCol, fBuyCntCol, fHogaCol, fHogaLeftCol, fHogaRightCol})
        InvalidateCell(c, FTotHogaRow);
    PriceListChanged();
}

// ------------------------------------------------------------------ gestures

TCellRole TKivoSpeed4OrderGrid::MarketRole(int c) const
{
    // The second value is the side of the order: 11 sells at market, 99 liquidates all, 12 buys at
    // market. Stop columns fall through to the empty role, matching the blank cells DrawSummary
    // paints there.
    if (InSellBlock(c))
        return {TRoleKind::Market, 11, -1, 0, taNone};
    if (InPriceBlock(c))
        return {TRoleKind::Market, 99, -1, 1, taNone};
    if (InBuyBlock(c))
        return {TRoleKind::Market, 12, -1, 2, taNone};
    return {};
}

// ------------------------------------------------------------------ painting

TColor TKivoSpeed4OrderGrid::SignColor(double v) const
{
    // With DigitSize 2, 0.05 scales to 5 and is red, -0.05 scales to -5 and is blue, and zero is
    // black.
    const double s = FCore.Rule.Scaled(v);
    return s >= 1 ? clRed : s < 0 ? clBlue : clBlack;
}

TCellPaint TKivoSpeed4OrderGrid::DrawSummary(int c, int r) const
{
    TCellPaint s;
    s.Rect = CellRect(c, r);
    if (IsStopCol(c)) {
        s.Fill = TCellPaint::fPlain;
        s.Back = c == fSellStopCol ? FBackSellStopColor : FBackBuyStopColor;
        return s;
    }
    s.Rect = ButtonRect(c, r);
    const bool pushed = Pushed(c, r);
    if (InSellBlock(c))
        ButtonLook(s, QStringLiteral("매도시장가"), FBackMarketSellColor, pushed);
    else if (InPriceBlock(c))
        ButtonLook(s, QStringLiteral("일괄청산"), FBackMarketAllColor, pushed);
    else
        ButtonLook(s, QStringLiteral("매수시장가"), FBackMarketBuyColor, pushed);
    return s;
}

TCellPaint TKivoSpeed4OrderGrid::PriceBlockCell(int c, int r, double p) const
{
    if (c == fHogaCol)
        return PriceCell(c, r, p);
    const TSpeedOrderData& d = FCore.Data;
    const TPriceRule& R = FCore.Rule;
    const bool present = p > R.Present;
    TCellPaint s;
    s.Rect = CellRect(c, r);
    if (c == fHogaLeftCol) {
        if (!present)
            return s;  // left as the grid filled it
        // The day's move from the open, with the open, high and low marked.
        s.Align = caCenter;
        s.Fill = TCellPaint::fPlain;
        const double X = R.Scaled(p), O = R.Scaled(d.OpenPrice), Hi = R.Scaled(d.HighPrice), Lo = R.Scaled(d.LowPrice);
        s.Back = clWhite;
        // With open 250.00, high 251.00 and low 249.00, the row 250.50 lies in the up zone and
        // 249.20 in the down zone; rows beyond high or low stay white.
        if (X > O && X <= Hi)
            s.Back = kUpZone;
        else if (X < O && X >= Lo)
            s.Back = kDownZone;
        if (X == O)
            s.Back = FBackHogaColor;
        // One mark fits in a cell, so the open wins over the high and the high over the low when
        // they coincide.
        s.Text = X == O ? QStringLiteral("시") : X == Hi ? QStringLiteral("고") : X == Lo ? QStringLiteral("저") : QString();
        return s;
    }
    // The right column: the position's entry, target and cut, of this code only.
    s.Fill = TCellPaint::fPlain;
    s.Back = clWhite;
    if (!present || d.Jango.Code != d.Code)
        return s;
    s.Align = caCenter;
    const double E = R.Scaled(d.Jango.JangoPrice), T = R.Scaled(d.Jango.BenefitPrice), L = R.Scaled(d.Jango.LossPrice),
                 X = R.Scaled(p);
    // A target or cut that scales below 1 counts as unset. Without this test a sell position with
    // target 0 would satisfy T <= X for every price under its entry and shade all those rows.
    const bool tCounts = T >= 1, lCounts = L >= 1;
    // A sell position loses above its entry and gains below it; the other branch mirrors this.
    // Selling at 250.00 with target 249.00 and cut 250.50 shades 250.30 as loss and 249.50 as
    // profit.
    if (d.Jango.SellBuy == 1) {
        if (E < X && X <= L && lCounts)
            s.Back = kDownZone;
        else if (T <= X && X < E && tCounts)
            s.Back = kUpZone;
        else if (X == E)
            s.Back = FBackHogaColor;
    } else {
        if (E < X && X <= T && tCounts)
            s.Back = FBackMarketBuyColor;
        else if (L <= X && X < E && lCounts)
            s.Back = FBackMarketSellColor;
        else if (X == E)
            s.Back = FBackHogaColor;
    }
    const QString entry = d.Jango.SellBuy == 1 ? QStringLiteral("S") : QStringLiteral("B");
    // The entry letter takes precedence over P, and P over L, where prices coincide.
    s.Text = X == E ? entry : X == T ? QStringLiteral("P") : X == L ? QStringLiteral("L") : QString();
    return s;
}

}  // namespace kivo::ladder
