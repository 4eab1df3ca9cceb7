/*
 * Sets up the quantity ladder on top of TQtyLadderGrid: the constructor supplies labels, column
 * style and row count, then resets the list. Painting and gestures come from the base, which calls
 * back into Resize, RefreshHoga and DrawSummary. The static colour and range functions hold no
 * state and compare prices through one shared two-decimal rule.
 */
#include "controls/ladder/UKivoSpeed2OrderGrid.h"

namespace kivo::ladder {

namespace {

// The family's comparisons at 2 decimals.
const TPriceRule kHundredths;

}  // namespace

TKivoSpeed2OrderGrid::TKivoSpeed2OrderGrid(QWidget* AOwner)
    : TQtyLadderGrid(AOwner)
{
    // Each seven-label list is the nine-label one without its first and last entries, which belong
    // to the stop columns.
    FHeader9 = {"예약", "매도", "건수", "잔량", "호가", "잔량", "건수", "매수", "예약"};
    FHeader7 = {"매도", "건수", "잔량", "호가", "잔량", "건수", "매수"};
    FTailer9 = {"취소", "취소", "건수", "잔량", "취소", "잔량", "건수", "취소", "취소"};
    FTailer7 = {"취소", "건수", "잔량", "취소", "잔량", "건수", "취소"};
    SetColumStyle(cs9Colum);
    SetHogaCount(20);
    ResetList();
}

TKivoSpeed2OrderGrid::~TKivoSpeed2OrderGrid() = default;

void TKivoSpeed2OrderGrid::Resize()
{
    FitRows();
    FitColumns({FSizeStop, FSizeOrder, FSizeCnt, FSizeQty}, FSizeHoga, FColumStyle == cs9Colum);
}

void TKivoSpeed2OrderGrid::RefreshHoga()
{
    RepaintSummaries({fSellCntCol, fSellQtyCol, fBuyQtyCol, fBuyCntCol, fHogaCol});
}

// ------------------------------------------------------------------ painting

TColor TKivoSpeed2OrderGrid::PriceColor(double Price, double Open, double Base)
{
    return PriceColorBy(kHundredths, Price, Open, Base);
}

TColor TKivoSpeed2OrderGrid::RangeColor(TColor OutColor, TColor InColor, double Price, double High, double Low)
{
    // OutColor comes first here, while TKivoSpeed4OrderGrid::RangeColor takes InColor first;
    // swapped arguments still compile.
    return InRangeBy(kHundredths, Price, High, Low) ? InColor : OutColor;
}

bool TKivoSpeed2OrderGrid::RangeStyle(bool, double Price, double High, double Low)
{
    return InRangeBy(kHundredths, Price, High, Low);
}

TColor TKivoSpeed2OrderGrid::PositionColor(int Side, TColor SellColor, TColor BuyColor, double Price, double AvgPrice)
{
    return PositionColorBy(kHundredths, true, Side, SellColor, BuyColor, Price, AvgPrice);
}

TCellPaint TKivoSpeed2OrderGrid::DrawSummary(int c, int r) const
{
    if (!IsOrderCol(c) && !IsStopCol(c))
        return SumCell(c, r, true, FBackHogaColor, false);
    // The market buttons span the stop and order cells of their side.
    TCellPaint s;
    // Only order and stop columns get this far, so whatever is not on the sell side is on the buy
    // side.
    const bool sell = c == fSellOrderCol || c == fSellStopCol;
    s.Rect = ButtonRect(c, r);
    ButtonLook(s, sell ? QStringLiteral("매도시장가") : QStringLiteral("매수시장가"), sell ? 0x00EBCDBE : 0x00E1BFF5,
               Pushed(c, r));
    return s;
}

}  // namespace kivo::ladder
