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

#include <QStringList>

namespace kivo::ladder {

class TKivoSpeed4OrderGrid : public TQtyLadderGrid {
    Q_OBJECT
public:
    explicit TKivoSpeed4OrderGrid(QWidget* AOwner = nullptr);
    ~TKivoSpeed4OrderGrid() override;

    // ---- published properties
    void SetColumStyle(TColumStyle v);
    void SetHogaCount(int Value);
    TExchType ExchType() const { return FCore.Rule.ExchType; }
    void SetExchType(TExchType v) { FCore.Rule.ExchType = v; }
    int DigitSize() const { return FCore.Rule.DigitSize(); }
    // 0 to 6; another value is refused (logged), the old one kept.
    void SetDigitSize(int v) { FCore.Rule.SetDigitSize(v); }
    double TickSize() const { return FCore.Rule.TickSize; }
    // Above 0; another value is refused (logged), the old one kept.
    void SetTickSize(double v) { FCore.Rule.SetTickSize(v); }
    bool MarketOrder() const { return FMarketOrder; }
    void SetMarketOrder(bool v);
    TColor BackMarketSellColor() const { return FBackMarketSellColor; }
    void SetBackMarketSellColor(TColor v) { FBackMarketSellColor = v; InvalidateGrid(); }
    TColor BackMarketBuyColor() const { return FBackMarketBuyColor; }
    void SetBackMarketBuyColor(TColor v) { FBackMarketBuyColor = v; InvalidateGrid(); }
    TColor BackMarketAllColor() const { return FBackMarketAllColor; }
    void SetBackMarketAllColor(TColor v) { FBackMarketAllColor = v; InvalidateGrid(); }

    // ---- public operations
    // UpdatePrice also repaints the day's open, high and low beside the prices.
    void UpdatePrice(const TTRItem& Item);
    // The part of UpdateHoga after the data model's update, on the quote held.
    void ResetHoga();
    void UpdateStopLose(double dBenefit, double dLoss, double dTS, double dTSBase);

    // The owned data model, for the host.
    TSpeedOrderData& Data() { return FCore.Data; }

    // ---- what the ladder holds, read-only, for tests and tools
    int HogaLeftCol() const { return fHogaLeftCol; }
    int HogaRightCol() const { return fHogaRightCol; }
    int MarketOrderRow() const { return FMarketOrderRow; }
    bool IsDataRow(int r) const;
    int ListIndex(int r) const { return IsDataRow(r) ? r - (FMarketOrder ? 2 : 1) : -1; }
    int RowOfIndex(int i) const { return i + (FMarketOrder ? 2 : 1); }
    // The gesture role of a cell.
    TCellRole RoleAt(int c, int r) const override;
    TCellPaint CellSpec(int c, int r) const override;

    // Unit functions, comparing after scaling by 10^DigitSize.
    bool SamePrice(double a, double b) const { return FCore.Rule.SamePrice(a, b); }
    TColor SignColor(double v) const;
    TColor PriceColor(double Price, double Open, double Base) const;
    TColor RangeColor(TColor InColor, TColor OutColor, double Price, double Upper, double Lower) const;
    bool RangeStyle(bool Bold, double Price, double Upper, double Lower) const;
    TColor PositionColor(int Side, TColor SellColor, TColor BuyColor, TExchType Exch, double Price,
                         double AvgPrice) const;

protected:
    void Resize() override;

private:
    // TLadderView
    void PriceListChanged() override;
    void RefreshHoga() override;

    int ColOf(TLadderCol col) const override;
    int FirstDataRow() const override { return FMarketOrder ? 2 : 1; }
    void SetRowCount() override;
    void RepaintPressed(int c, int r) override;
    void RepaintPriceRows(int c);
    QString Label(const QStringList& l9, const QStringList& l7, int c) const;
    TCellPaint DrawHeader(int c, int r) const;
    TCellPaint DrawTailer(int c, int r) const;
    TCellPaint DrawMarketOrder(int c, int r) const;
    TCellPaint DrawTotHoga(int c, int r) const;
    TCellPaint DrawData(int c, int r) const;
    bool InPriceBlock(int c) const { return c >= 0 && (c == fHogaLeftCol || c == fHogaCol || c == fHogaRightCol); }
    bool InSellBlock(int c) const { return c >= 0 && (c == fSellOrderCol || c == fSellCntCol || c == fSellQtyCol); }
    bool InBuyBlock(int c) const { return c >= 0 && (c == fBuyOrderCol || c == fBuyCntCol || c == fBuyQtyCol); }
    void RepaintPriceBlock();

    int fHogaLeftCol = -1, fHogaRightCol = -1;
    int FMarketOrderRow = -1;
    bool FMarketOrder = true;
    TColor FBackMarketSellColor = 0x00EBCDBE;
    TColor FBackMarketBuyColor = 0x00E1BFF5;
    TColor FBackMarketAllColor = 0x00C7A0B1;
};

}  // namespace kivo::ladder
