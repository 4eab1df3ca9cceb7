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

#include "controls/ladder/LadderCore.h"
#include "controls/ladder/LadderPaint.h"
#include "platform/widgets/CellGrid.h"

#include <QFont>
#include <QStringList>

namespace kivo::ladder {

class TKivoSpeed3OrderGrid : public CellGrid, public TLadderEvents, private TLadderView {
    Q_OBJECT
public:
    enum TColumStyle { cs5Colum = 0, cs7Colum = 1 };

    explicit TKivoSpeed3OrderGrid(QWidget* AOwner = nullptr);
    ~TKivoSpeed3OrderGrid() override;

    // ---- published properties
    QString Code() const { return FCore.Data.Code; }
    void SetCode(const QString& v) { FCore.Data.Code = v; }
    TColumStyle ColumStyle() const { return FColumStyle; }
    // Lays out the columns; until the first call every column index is -1.
    void SetColumStyle(TColumStyle v);
    TOrderClickStyle OrderClickStyle() const { return FOrderClickStyle; }
    void SetOrderClickStyle(TOrderClickStyle v) { FOrderClickStyle = v; }
    int HogaCount() const { return FHogaCount; }
    void SetHogaCount(int Value);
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

    bool HogaMove() const { return FHogaMove; }
    void SetHogaMove(bool v) { FHogaMove = v; }
    bool Tot5Hoga() const { return FTot5Hoga; }
    void SetTot5Hoga(bool v);
    bool Gradient() const { return FGradient; }
    void SetGradient(bool v) { FGradient = v; InvalidateGrid(); }

    // ---- public operations
    void UpdateMaster(const TTRItem& Item);
    void UpdateHoga(const TTRItem& Item);
    void UpdatePrice(const TTRItem& Item);
    void UpdateMatch(const TTRItem& Item);
    void UpdateMatchReal(const TTRItem& Item);
    void MoveHoga(int iTic);
    void MoveCenter();
    void ResetList();

    // ---- read-only views for tests and tools
    const TLadderCore& Core() const { return FCore; }
    int FCenterPos() const { return FCenterPosValue; }
    int SellStopCol() const { return fSellStopCol; }
    int SellOrderCol() const { return fSellOrderCol; }
    int SellMarketCol() const { return fSellMarketCol; }
    int HogaCol() const { return fHogaCol; }
    int BuyMarketCol() const { return fBuyMarketCol; }
    int BuyOrderCol() const { return fBuyOrderCol; }
    int BuyStopCol() const { return fBuyStopCol; }
    int Tot5HogaRow() const { return FTot5HogaRow; }
    int TotHogaRow() const { return FTotHogaRow; }
    int TailerRow() const { return FTailerRow; }
    bool IsDataRow(int r) const;
    int ListIndex(int r) const { return IsDataRow(r) ? r - (FTot5Hoga ? 2 : 1) : -1; }
    int RowOfIndex(int i) const { return i + (FTot5Hoga ? 2 : 1); }
    TCellRole RoleAt(int c, int r) const;
    TCellPaint CellSpec(int c, int r) const;

    // Unit functions.
    static TColor BaseColor(double Price, double Base);
    // Whether the price cell is bold: inside the day's range, not at the open.
    static bool OpenRangeStyle(bool Bold, double Price, double Low, double High, double Open);
    // "1,234 /  5": the quantity, " /", the count right-aligned in 3.
    static QString LevelText(int Qty, int Cnt);
    static TColor SignColor(double v);

    static constexpr TColor fSelectSellColor = 0x00FF0000;
    static constexpr TColor fSelectBuyColor = 0x000000FF;

protected:
    void DrawCell(QPainter& p, int ACol, int ARow, const QRect& ARect) override;
    void PaintBegin(QPainter& p) override;
    void Resize() override;
    void MouseDown(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y) override;
    void MouseUp(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    void DblClick() override;
    bool DoMouseWheelDown(Qt::KeyboardModifiers Shift, const QPoint& MousePos) override;
    bool DoMouseWheelUp(Qt::KeyboardModifiers Shift, const QPoint& MousePos) override;
    void CurrentCellChanged(int OldCol, int OldRow) override;

private:
    void RepaintRowCell(TLadderCol col, int listIndex) override;
    void RepaintTotalCell(TLadderCol col) override;
    void RepaintColumn(TLadderCol col) override;
    void RepaintAll() override;
    void PriceListChanged() override;
    void RefreshHoga() override;

    int ColOf(TLadderCol col) const;
    void SetRowCount();
    void RepaintPressed(int c, int r);
    QRect Joined(int c1, int c2, int r) const;
    QString Label(const QStringList& l7, const QStringList& l5, int c) const;
    TCellPaint DrawHeader(int c, int r) const;
    TCellPaint DrawTailer(int c, int r) const;
    TCellPaint DrawTot5Hoga(int c, int r) const;
    TCellPaint DrawTotHoga(int c, int r) const;
    TCellPaint DrawData(int c, int r) const;
    bool IsMarketCol(int c) const { return c >= 0 && (c == fSellMarketCol || c == fBuyMarketCol); }

    // -1 until the columns are laid out: no gesture, empty cells.
    int fSellStopCol = -1, fSellOrderCol = -1, fSellMarketCol = -1, fHogaCol = -1;
    int fBuyMarketCol = -1, fBuyOrderCol = -1, fBuyStopCol = -1;
    int FTot5HogaRow = -1, FTotHogaRow = -1, FTailerRow = -1;
    TLadderCore FCore;
    QFont FFixedFont;
    TPaintFonts FFonts;
    QColor FBackColor;
    TColumStyle FColumStyle = cs5Colum;
    TOrderClickStyle FOrderClickStyle = osOneClick;
    int FHogaCount = 20;
    int FCenterPosValue = 10;
    QStringList FHeader5, FHeader7, FTailer5, FTailer7;
    int FSizeHoga = 12, FSizeMarket = 15, FSizeOrder = 12, FSizeStop = 12;
    bool FHogaMove = false, FTot5Hoga = true, FGradient = true;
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
