#pragma once
// The market-column ladder: the narrow click-to-trade price ladder (5 or 7
// columns) whose market columns show, beside each price, the quantity and the
// count of the quote level at that price in one cell; market-order buttons in
// the five-level summary row, cancel-all buttons in the tail row. Built like
// the quantity ladder on the same core and gesture rules, with its buttons
// always acting on press and release. Gestures become order events for the
// host; the ladder never sends an order. Fed through the Update... operations
// with transaction items. User-interface thread only; handlers may call back.
//
//   TKivoSpeed3OrderGrid g(form);
//   g.SetColumStyle(TKivoSpeed3OrderGrid::cs7Colum);  g.SetHogaCount(20);
//   g.SetCode("201W9250");  g.OnOrderNew = [](int side, double price) { ... };
//   g.UpdateMaster(master);  g.UpdateHoga(quote);

#include "controls/ladder/LadderGrid.h"

#include <QStringList>

namespace kivo::ladder {

class TKivoSpeed3OrderGrid : public TLadderGrid {
    Q_OBJECT
public:
    enum TColumStyle { cs5Colum = 0, cs7Colum = 1 };

    explicit TKivoSpeed3OrderGrid(QWidget* AOwner = nullptr);
    ~TKivoSpeed3OrderGrid() override;

    // ---- published properties
    TColumStyle ColumStyle() const { return FColumStyle; }
    // Lays out the columns; until the first call every column index is -1.
    void SetColumStyle(TColumStyle v);
    void SetHogaCount(int Value) { ApplyHogaCount(Value, false); }
    int SizeHoga() const { return FSizeHoga; }
    int SizeMarket() const { return FSizeMarket; }
    int SizeOrder() const { return FSizeOrder; }
    int SizeStop() const { return FSizeStop; }
    void SetSizeHoga(int v) { FSizeHoga = v; Resize(); }
    void SetSizeMarket(int v) { FSizeMarket = v; Resize(); }
    void SetSizeOrder(int v) { FSizeOrder = v; Resize(); }
    void SetSizeStop(int v) { FSizeStop = v; Resize(); }

    // Colours ($00BBGGRR); a setter repaints.
    TColor CurrAmtColor() const { return fCurrAmtColor; }
    void SetCurrAmtColor(TColor v) { fCurrAmtColor = v; InvalidateGrid(); }
    TColor BackHeaderColor() const { return fBackHeaderColor; }
    void SetBackHeaderColor(TColor v) { fBackHeaderColor = v; InvalidateGrid(); }
    TColor BackTailerColor() const { return fBackTailerColor; }
    void SetBackTailerColor(TColor v) { fBackTailerColor = v; InvalidateGrid(); }
    TColor BackHogaColor() const { return fBackHogaColor; }
    void SetBackHogaColor(TColor v) { fBackHogaColor = v; InvalidateCol(fHogaCol); }
    TColor BackSellStopColor() const { return fBackSellStopColor; }
    void SetBackSellStopColor(TColor v) { fBackSellStopColor = v; InvalidateCol(fSellStopCol); }
    TColor BackSellOrderColor() const { return fBackSellOrderColor; }
    void SetBackSellOrderColor(TColor v) { fBackSellOrderColor = v; InvalidateCol(fSellOrderCol); }
    TColor BackSellMarketColor() const { return fBackSellMarketColor; }
    void SetBackSellMarketColor(TColor v) { fBackSellMarketColor = v; InvalidateCol(fSellMarketCol); }
    TColor BackBuyStopColor() const { return fBackBuyStopColor; }
    void SetBackBuyStopColor(TColor v) { fBackBuyStopColor = v; InvalidateCol(fBuyStopCol); }
    TColor BackBuyOrderColor() const { return fBackBuyOrderColor; }
    void SetBackBuyOrderColor(TColor v) { fBackBuyOrderColor = v; InvalidateCol(fBuyOrderCol); }
    TColor BackBuyMarketColor() const { return fBackBuyMarketColor; }
    void SetBackBuyMarketColor(TColor v) { fBackBuyMarketColor = v; InvalidateCol(fBuyMarketCol); }

    bool Tot5Hoga() const { return FSummary; }
    void SetTot5Hoga(bool v) { SetSummary(v); }
    bool Gradient() const { return FGradient; }
    void SetGradient(bool v) { FGradient = v; InvalidateGrid(); }

    // ---- public operations
    using TLadderGrid::UpdateMatchReal;
    using TLadderGrid::ResetList;

    // ---- read-only views for tests and tools
    int SellMarketCol() const { return fSellMarketCol; }
    int BuyMarketCol() const { return fBuyMarketCol; }
    int Tot5HogaRow() const { return FSummaryRow; }

    // Unit functions.
    static TColor BaseColor(double Price, double Base) { return ladder::BaseColor(Price, Base); }
    // Whether the price cell is bold: inside the day's range, not at the open.
    static bool OpenRangeStyle(bool Bold, double Price, double Low, double High, double Open);
    // "1,234 /  5": the quantity, " /", the count right-aligned in 3.
    static QString LevelText(int Qty, int Cnt) { return ladder::LevelText(Qty, Cnt); }
    static TColor SignColor(double v) { return ladder::SignColor(v); }

protected:
    void Resize() override;

private:
    void RefreshHoga() override;

    TCellPaint DrawHeader(int c, int r) const override;
    TCellPaint DrawTailer(int c, int r) const override;
    TCellPaint DrawSummary(int c, int r) const override;
    TCellPaint DrawTotals(int c, int r) const override;
    TCellPaint DrawPriceRow(int c, int r) const override;
    QString Label(const QStringList& l7, const QStringList& l5, int c) const;
    bool IsMarketCol(int c) const { return c >= 0 && (c == fSellMarketCol || c == fBuyMarketCol); }

    // -1 until the columns are laid out: no gesture, empty cells.
    int fSellMarketCol = -1, fBuyMarketCol = -1;
    TColumStyle FColumStyle = cs5Colum;
    QStringList FHeader5, FHeader7, FTailer5, FTailer7;
    int FSizeHoga = 12, FSizeMarket = 15, FSizeOrder = 12, FSizeStop = 12;
    bool FGradient = true;
    TColor fCurrAmtColor = 0x0000FFFF;
    TColor fBackHeaderColor = 0x00E3E3E3;
    TColor fBackTailerColor = 0x00E3E3E3;
    TColor fBackHogaColor = 0x00F1F1F1;
    TColor fBackSellStopColor = 0x00FFEEEE;
    TColor fBackSellOrderColor = 0x00FFFFFF;
    TColor fBackSellMarketColor = 0x00FFD9D9;
    TColor fBackBuyStopColor = 0x00ECECFF;
    TColor fBackBuyOrderColor = 0x00FFFFFF;
    TColor fBackBuyMarketColor = 0x00DBDBFF;
};

}  // namespace kivo::ladder
