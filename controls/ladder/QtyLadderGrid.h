#pragma once
// What the quantity ladder and the exchange-aware ladder have alike on top of
// the ladder grid: separate quantity and count columns for each side, a tail
// row of cancel-all buttons, 7- or 9-column header and tail labels, column
// sizes, the colours and the look switches (Gradient, HeadEffect, BtnEffect,
// HogaBackColor, Jango, StopTick), and the looks of the cells they share: the
// header, the tail and totals rows, the side cells and the price column, with
// prices compared after scaling by 10^DigitSize. Each ladder keeps its price
// block (one column or three), its summary row and its roles.
// User-interface thread only.

#include "controls/ladder/LadderGrid.h"

#include <QStringList>

namespace kivo::ladder {

class TQtyLadderGrid : public TLadderGrid {
    Q_OBJECT
public:
    ~TQtyLadderGrid() override;

    // ---- published properties
    TColumStyle ColumStyle() const { return FColumStyle; }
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
    using TLadderGrid::UpdateJango;
    using TLadderGrid::UpdateMatchReal;
    using TLadderGrid::ResetList;

    // ---- what the ladder holds, read-only, for tests and tools
    int FPushCol() const { return FCore.FPushCol; }
    int FPushRow() const { return FCore.FPushRow; }
    int SellCntCol() const { return fSellCntCol; }
    int SellQtyCol() const { return fSellQtyCol; }
    int BuyQtyCol() const { return fBuyQtyCol; }
    int BuyCntCol() const { return fBuyCntCol; }

protected:
    explicit TQtyLadderGrid(QWidget* AOwner);

    // The columns of the style, with the left and right price columns
    // between the price and the quantity columns when given.
    void LayOutQtyColumns(TColumStyle v, int* priceLeft = nullptr, int* priceRight = nullptr);

    bool ButtonEffect() const override { return FBtnEffect; }
    bool IsSellCol(int c) const
    {
        return c >= 0 && (c == fSellStopCol || c == fSellOrderCol || c == fSellCntCol || c == fSellQtyCol);
    }

    // ---- the ladder's price block
    // The block's rectangle in row r, joined where it spans columns.
    virtual QRect PriceBlockRect(int r) const { return CellRect(fHogaCol, r); }
    // The joined cells: the price block in the header and totals, the
    // buttons in the summary and tail rows.
    QRect JoinedRect(int c, int r) const override;
    // The index of a column's label in the header and tail lists.
    virtual int LabelIndex(int c) const { return c; }
    // A cell of the price block on price row r (the price column's look by default).
    virtual TCellPaint PriceBlockCell(int c, int r, double p) const { return PriceCell(c, r, p); }

    // ---- looks
    TCellPaint DrawHeader(int c, int r) const override;
    TCellPaint DrawTailer(int c, int r) const override;
    TCellPaint DrawTotals(int c, int r) const override;
    TCellPaint DrawPriceRow(int c, int r) const override;
    // The price column's cell of a price row.
    TCellPaint PriceCell(int c, int r, double p) const;
    // A button of the summary or tail row (its rectangle set): text, colour,
    // fill and edge by BtnEffect and Gradient, sunken while pressed.
    void ButtonLook(TCellPaint& s, const QString& text, TColor back, bool pushed) const;
    QString Label(const QStringList& l9, const QStringList& l7, int c) const;

    // Colour rules by a tick rule's scale (the family's 100, or 10^DigitSize).
    static TColor PriceColorBy(const TPriceRule& R, double Price, double Open, double Base);
    static bool InRangeBy(const TPriceRule& R, double Price, double High, double Low);
    // zone: the 0.05-tick zone of the family's rule counts.
    static TColor PositionColorBy(const TPriceRule& R, bool zone, int Side, TColor SellColor, TColor BuyColor,
                                  double Price, double AvgPrice);

    int fSellCntCol = -1, fSellQtyCol = -1, fBuyQtyCol = -1, fBuyCntCol = -1;
    TColumStyle FColumStyle = cs9Colum;
    // The price background and bold by the limit prices (else by the day's
    // range), which also turns the two range colours round.
    bool FRangeByLimits = false;
    // The totals row's price text centred (else right-aligned).
    TCellAlign FTotalsPriceAlign = caRight;
    QStringList FHeader7, FHeader9, FTailer7, FTailer9;
    int FSizeHoga = 10, FSizeQty = 8, FSizeCnt = 8, FSizeOrder = 10, FSizeStop = 10;
    bool FGradient = true, FHeadEffect = true, FBtnEffect = true;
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
};

}  // namespace kivo::ladder
