#pragma once
// The quantity ladder: the click-to-trade price ladder a host screen places to
// show one instrument, one row per price with the five-level quote as
// quantities and counts, the user's open orders and stops in their own
// columns, market-order buttons in the five-level summary row and cancel-all
// buttons in the tail row. Mouse gestures become order events for the host
// (OnOrderNew ...); the ladder never sends an order. Fed by the host through
// the Update... operations with transaction items. User-interface thread only;
// event handlers run inside the gesture or update that raised them and may
// call the ladder.
//
//   TKivoSpeed2OrderGrid g(form);  g.SetCode("201W9250");
//   g.OnOrderNew = [](int side, double price) { ... };
//   g.UpdateMaster(master);  g.UpdateHoga(quote);  g.UpdatePrice(last);

#include "controls/ladder/QtyLadderGrid.h"

#include <QStringList>

namespace kivo::ladder {

class TKivoSpeed2OrderGrid : public TQtyLadderGrid {
    Q_OBJECT
public:
    explicit TKivoSpeed2OrderGrid(QWidget* AOwner = nullptr);
    ~TKivoSpeed2OrderGrid() override;

    // ---- published properties
    void SetColumStyle(TColumStyle v);
    void SetHogaCount(int Value);
    bool Tot5Hoga() const { return FTot5Hoga; }
    void SetTot5Hoga(bool v);

    // ---- what the ladder holds, read-only, for tests and tools
    int Tot5HogaRow() const { return FTot5HogaRow; }
    bool IsDataRow(int r) const;
    int ListIndex(int r) const { return IsDataRow(r) ? r - (FTot5Hoga ? 2 : 1) : -1; }
    int RowOfIndex(int i) const { return i + (FTot5Hoga ? 2 : 1); }
    // The gesture role of a cell.
    TCellRole RoleAt(int c, int r) const override;
    TCellPaint CellSpec(int c, int r) const override;

    // Unit functions.
    static TColor SignColor(double v);
    static TColor PriceColor(double Price, double Open, double Base);
    static TColor RangeColor(TColor OutColor, TColor InColor, double Price, double High, double Low);
    static bool RangeStyle(bool Bold, double Price, double High, double Low);
    static TColor PositionColor(int Side, TColor SellColor, TColor BuyColor, double Price, double AvgPrice);

protected:
    void Resize() override;

private:
    // TLadderView
    void PriceListChanged() override;
    void RefreshHoga() override;

    int ColOf(TLadderCol col) const override;
    int FirstDataRow() const override { return FTot5Hoga ? 2 : 1; }
    void SetRowCount() override;
    void RepaintPressed(int c, int r) override;
    void RepaintPriceRows(int c);
    QString Label(const QStringList& l9, const QStringList& l7, int c) const;
    TCellPaint DrawHeader(int c, int r) const;
    TCellPaint DrawTailer(int c, int r) const;
    TCellPaint DrawTot5Hoga(int c, int r) const;
    TCellPaint DrawTotHoga(int c, int r) const;
    TCellPaint DrawData(int c, int r) const;

    int FTot5HogaRow = -1;
    bool FTot5Hoga = true;
};

}  // namespace kivo::ladder
