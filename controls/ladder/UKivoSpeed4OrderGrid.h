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

#include "controls/ladder/LadderGrid.h"

#include <QStringList>

namespace kivo::ladder {

class TKivoSpeed4OrderGrid : public TLadderGrid {
    Q_OBJECT
public:
    explicit TKivoSpeed4OrderGrid(QWidget* AOwner = nullptr);
    ~TKivoSpeed4OrderGrid() override;

    // ---- published properties
    TColumStyle ColumStyle() const { return FColumStyle; }
    void SetColumStyle(TColumStyle v);
    void SetHogaCount(int Value);
    const QStringList& Header7() const { return FHeader7; }
    const QStringList& Header9() const { return FHeader9; }
    const QStringList& Tailer7() const { return FTailer7; }
    const QStringList& Tailer9() const { return FTailer9; }
    void SetHeader7(const QStringList& v) { FHeader7 = v; InvalidateGrid(); }
    void SetHeader9(const QStringList& v) { FHeader9 = v; InvalidateGrid(); }
    void SetTailer7(const QStringList& v) { FTailer7 = v; InvalidateGrid(); }
    void SetTailer9(const QStringList& v) { FTailer9 = v; InvalidateGrid(); }
    int SizeHoga() const { return FSizeHoga; }
    int SizeQty() const { return FSizeQty; }
    int SizeCnt() const { return FSizeCnt; }
    int SizeOrder() const { return FSizeOrder; }
    int SizeStop() const { return FSizeStop; }
    void SetSizeHoga(int v) { FSizeHoga = v; Resize(); }
    void SetSizeQty(int v) { FSizeQty = v; Resize(); }
    void SetSizeCnt(int v) { FSizeCnt = v; Resize(); }
    void SetSizeOrder(int v) { FSizeOrder = v; Resize(); }
    void SetSizeStop(int v) { FSizeStop = v; Resize(); }

    // Colours ($00BBGGRR); a setter repaints the control.
    TColor CurrAmtColor() const { return FCurrAmtColor; }
    void SetCurrAmtColor(TColor v) { FCurrAmtColor = v; InvalidateGrid(); }
    TColor CurrHogaColor() const { return FCurrHogaColor; }
    void SetCurrHogaColor(TColor v) { FCurrHogaColor = v; InvalidateGrid(); }
    TColor BackHogaColor() const { return FBackHogaColor; }
    void SetBackHogaColor(TColor v) { FBackHogaColor = v; InvalidateGrid(); }
    TColor JangoSellColor() const { return FJangoSellColor; }
    void SetJangoSellColor(TColor v) { FJangoSellColor = v; InvalidateGrid(); }
    TColor JangoBuyColor() const { return FJangoBuyColor; }
    void SetJangoBuyColor(TColor v) { FJangoBuyColor = v; InvalidateGrid(); }
    TColor BackHeaderColor() const { return FBackHeaderColor; }
    void SetBackHeaderColor(TColor v) { FBackHeaderColor = v; InvalidateGrid(); }
    TColor BackTailerColor() const { return FBackTailerColor; }
    void SetBackTailerColor(TColor v) { FBackTailerColor = v; InvalidateGrid(); }
    TColor BackSellStopColor() const { return FBackSellStopColor; }
    void SetBackSellStopColor(TColor v) { FBackSellStopColor = v; InvalidateGrid(); }
    TColor BackSellOrderColor() const { return FBackSellOrderColor; }
    void SetBackSellOrderColor(TColor v) { FBackSellOrderColor = v; InvalidateGrid(); }
    TColor BackSellQtyColor() const { return FBackSellQtyColor; }
    void SetBackSellQtyColor(TColor v) { FBackSellQtyColor = v; InvalidateGrid(); }
    TColor BackSellCntColor() const { return FBackSellCntColor; }
    void SetBackSellCntColor(TColor v) { FBackSellCntColor = v; InvalidateGrid(); }
    TColor BackBuyStopColor() const { return FBackBuyStopColor; }
    void SetBackBuyStopColor(TColor v) { FBackBuyStopColor = v; InvalidateGrid(); }
    TColor BackBuyOrderColor() const { return FBackBuyOrderColor; }
    void SetBackBuyOrderColor(TColor v) { FBackBuyOrderColor = v; InvalidateGrid(); }
    TColor BackBuyQtyColor() const { return FBackBuyQtyColor; }
    void SetBackBuyQtyColor(TColor v) { FBackBuyQtyColor = v; InvalidateGrid(); }
    TColor BackBuyCntColor() const { return FBackBuyCntColor; }
    void SetBackBuyCntColor(TColor v) { FBackBuyCntColor = v; InvalidateGrid(); }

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
    bool Gradient() const { return FGradient; }
    bool HeadEffect() const { return FHeadEffect; }
    bool BtnEffect() const { return FBtnEffect; }
    bool HogaBackColor() const { return FHogaBackColor; }
    bool Jango() const { return FJango; }
    bool StopTick() const { return FStopTick; }
    void SetGradient(bool v) { FGradient = v; InvalidateGrid(); }
    void SetHeadEffect(bool v) { FHeadEffect = v; InvalidateGrid(); }
    void SetBtnEffect(bool v) { FBtnEffect = v; InvalidateGrid(); }
    void SetHogaBackColor(bool v) { FHogaBackColor = v; InvalidateGrid(); }
    void SetJango(bool v) { FJango = v; InvalidateGrid(); }
    void SetStopTick(bool v) { FStopTick = v; InvalidateGrid(); }

    // ---- public operations
    // UpdatePrice also repaints the day's open, high and low beside the prices.
    void UpdatePrice(const TTRItem& Item);
    using TLadderGrid::UpdateJango;
    using TLadderGrid::UpdateMatchReal;
    using TLadderGrid::ResetList;
    // The part of UpdateHoga after the data model's update, on the quote held.
    void ResetHoga();
    void UpdateStopLose(double dBenefit, double dLoss, double dTS, double dTSBase);

    // The owned data model, for the host.
    TSpeedOrderData& Data() { return FCore.Data; }
    // ---- what the ladder holds, read-only, for tests and tools
    int FPushCol() const { return FCore.FPushCol; }
    int FPushRow() const { return FCore.FPushRow; }
    int SellCntCol() const { return fSellCntCol; }
    int SellQtyCol() const { return fSellQtyCol; }
    int BuyQtyCol() const { return fBuyQtyCol; }
    int BuyCntCol() const { return fBuyCntCol; }
    int HogaLeftCol() const { return fHogaLeftCol; }
    int HogaRightCol() const { return fHogaRightCol; }
    int MarketOrderRow() const { return FMarketOrderRow; }
    int TailerRow() const { return FTailerRow; }
    bool IsDataRow(int r) const;
    int ListIndex(int r) const { return IsDataRow(r) ? r - (FMarketOrder ? 2 : 1) : -1; }
    int RowOfIndex(int i) const { return i + (FMarketOrder ? 2 : 1); }
    // The gesture role of a cell.
    TCellRole RoleAt(int c, int r) const override;
    TCellPaint CellSpec(int c, int r) const override;
    const QFont& FixedFont() const { return FFixedFont; }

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
    bool ButtonEffect() const override { return FBtnEffect; }
    void RepaintPressed(int c, int r) override;
    void RepaintPriceRows(int c);
    QRect Joined(int c1, int c2, int r) const;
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
    bool IsStopCol(int c) const { return c >= 0 && (c == fSellStopCol || c == fBuyStopCol); }
    bool IsOrderCol(int c) const { return c >= 0 && (c == fSellOrderCol || c == fBuyOrderCol); }

    int fSellCntCol = -1, fSellQtyCol = -1, fBuyQtyCol = -1, fBuyCntCol = -1;
    int fHogaLeftCol = -1, fHogaRightCol = -1;
    int FMarketOrderRow = -1, FTailerRow = -1;
    TColumStyle FColumStyle = cs9Colum;
    QStringList FHeader7, FHeader9, FTailer7, FTailer9;
    int FSizeHoga = 10, FSizeQty = 8, FSizeCnt = 8, FSizeOrder = 10, FSizeStop = 10;
    bool FMarketOrder = true, FGradient = true, FHeadEffect = true, FBtnEffect = true;
    bool FHogaBackColor = true, FJango = false, FStopTick = true;
    TStopPriceStyle fStopPriceStyle = spTick;
    TColor FCurrAmtColor = 0x0032C8C8;
    TColor FCurrHogaColor = 0x00FBFFFF;
    TColor FBackHogaColor = 0x00E6FFFF;
    TColor FJangoSellColor = 0x00FF0000;
    TColor FJangoBuyColor = 0x000000FF;
    TColor FBackHeaderColor = 0x00E3E3E3;
    TColor FBackTailerColor = 0x00E3E3E3;
    TColor FBackSellStopColor = 0x00FFEEEE;
    TColor FBackSellOrderColor = 0x00FFFFFF;
    TColor FBackSellQtyColor = 0x00FFD9D9;
    TColor FBackSellCntColor = 0x00FFD9D9;
    TColor FBackBuyStopColor = 0x00ECECFF;
    TColor FBackBuyOrderColor = 0x00FFFFFF;
    TColor FBackBuyQtyColor = 0x00DBDBFF;
    TColor FBackBuyCntColor = 0x00DBDBFF;
    TColor FBackMarketSellColor = 0x00EBCDBE;
    TColor FBackMarketBuyColor = 0x00E1BFF5;
    TColor FBackMarketAllColor = 0x00C7A0B1;

};

}  // namespace kivo::ladder
