#pragma once
// The exchange-aware ladder: the member of the ladder family for instruments
// whose exchange has its own tick rule and price precision. As the quantity
// ladder it shows one row per price with the five-level quote, the user's open
// orders and stops, and turns gestures into order events for the host; beside
// the price column a left column marks the day's open, high and low and a
// right column the position's entry price, profit target and loss cut; row 1
// holds three buttons: sell at market, liquidate all (side 99), buy at market.
// Prices step by the family's rule (etKospi) or a fixed TickSize (etGlobal)
// and compare after scaling by 10^DigitSize. User-interface thread only; event
// handlers run inside the gesture or update that raised them and may call the
// ladder.
//
//   TKivoSpeed4OrderGrid g(form);  g.SetExchType(etGlobal);  g.SetTickSize(0.25);
//   g.OnOrderNew = [](int side, double price) { ... };  // 99: liquidate all
//   g.UpdateMaster(master);  g.UpdateHoga(quote);

#include "controls/ladder/QtyLadderGrid.h"

namespace kivo::ladder {

class TKivoSpeed4OrderGrid : public TQtyLadderGrid {
    Q_OBJECT
public:
    explicit TKivoSpeed4OrderGrid(QWidget* AOwner = nullptr);
    ~TKivoSpeed4OrderGrid() override;

    // ---- published properties
    void SetColumStyle(TColumStyle v) { LayOutQtyColumns(v, &fHogaLeftCol, &fHogaRightCol); }
    void SetHogaCount(int Value) { ApplyHogaCount(Value, true); }
    TExchType ExchType() const { return FCore.Rule.ExchType; }
    void SetExchType(TExchType v) { FCore.Rule.ExchType = v; }
    int DigitSize() const { return FCore.Rule.DigitSize(); }
    // 0 to 6; another value is refused (logged), the old one kept.
    void SetDigitSize(int v) { FCore.Rule.SetDigitSize(v); }
    double TickSize() const { return FCore.Rule.TickSize; }
    // Above 0; another value is refused (logged), the old one kept.
    void SetTickSize(double v) { FCore.Rule.SetTickSize(v); }
    bool MarketOrder() const { return FSummary; }
    void SetMarketOrder(bool v) { SetSummary(v); }
    TColor BackMarketSellColor() const { return FBackMarketSellColor; }
    void SetBackMarketSellColor(TColor v) { FBackMarketSellColor = v; InvalidateGrid(); }
    TColor BackMarketBuyColor() const { return FBackMarketBuyColor; }
    void SetBackMarketBuyColor(TColor v) { FBackMarketBuyColor = v; InvalidateGrid(); }
    TColor BackMarketAllColor() const { return FBackMarketAllColor; }
    void SetBackMarketAllColor(TColor v) { FBackMarketAllColor = v; InvalidateGrid(); }

    // ---- public operations
    // UpdatePrice also repaints the day's open, high and low beside the prices.
    void UpdatePrice(const TTRItem& Item) override;
    // The part of UpdateHoga after the data model's update, on the quote held.
    void ResetHoga();
    void UpdateStopLose(double dBenefit, double dLoss, double dTS, double dTSBase);

    // The owned data model, for the host.
    TSpeedOrderData& Data() { return FCore.Data; }

    // ---- what the ladder holds, read-only, for tests and tools
    int HogaLeftCol() const { return fHogaLeftCol; }
    int HogaRightCol() const { return fHogaRightCol; }
    int MarketOrderRow() const { return FSummaryRow; }

    // Unit functions, comparing after scaling by 10^DigitSize.
    bool SamePrice(double a, double b) const { return FCore.Rule.SamePrice(a, b); }
    TColor SignColor(double v) const;
    TColor PriceColor(double Price, double Open, double Base) const { return PriceColorBy(FCore.Rule, Price, Open, Base); }
    TColor RangeColor(TColor InColor, TColor OutColor, double Price, double Upper, double Lower) const
    {
        return InRangeBy(FCore.Rule, Price, Upper, Lower) ? InColor : OutColor;
    }
    bool RangeStyle(bool, double Price, double Upper, double Lower) const { return InRangeBy(FCore.Rule, Price, Upper, Lower); }
    TColor PositionColor(int Side, TColor SellColor, TColor BuyColor, TExchType Exch, double Price,
                         double AvgPrice) const
    {
        return PositionColorBy(FCore.Rule, Exch == etKospi, Side, SellColor, BuyColor, Price, AvgPrice);
    }

protected:
    void Resize() override;

private:
    // TLadderView
    void PriceListChanged() override;
    void RefreshHoga() override;

    // Sell at market, liquidate all and buy at market, each over its block.
    TCellRole MarketRole(int c) const override;
    bool InPriceBlock(int c) const override
    {
        return c >= 0 && (c == fHogaLeftCol || c == fHogaCol || c == fHogaRightCol);
    }
    QRect PriceBlockRect(int r) const override { return Joined(fHogaLeftCol, fHogaRightCol, r); }
    // The price block shares the entry at the left price column's index.
    int LabelIndex(int c) const override { return InPriceBlock(c) ? fHogaLeftCol : c > fHogaRightCol ? c - 2 : c; }
    TCellPaint PriceBlockCell(int c, int r, double p) const override;
    TCellPaint DrawSummary(int c, int r) const override;
    bool InSellBlock(int c) const { return c >= 0 && (c == fSellOrderCol || c == fSellCntCol || c == fSellQtyCol); }
    bool InBuyBlock(int c) const { return c >= 0 && (c == fBuyOrderCol || c == fBuyCntCol || c == fBuyQtyCol); }

    int fHogaLeftCol = -1, fHogaRightCol = -1;
    TColor FBackMarketSellColor = 0x00EBCDBE;
    TColor FBackMarketBuyColor = 0x00E1BFF5;
    TColor FBackMarketAllColor = 0x00C7A0B1;
};

}  // namespace kivo::ladder
