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

namespace kivo::ladder {

class TKivoSpeed2OrderGrid : public TQtyLadderGrid {
    Q_OBJECT
public:
    explicit TKivoSpeed2OrderGrid(QWidget* AOwner = nullptr);
    ~TKivoSpeed2OrderGrid() override;

    // ---- published properties
    void SetColumStyle(TColumStyle v) { LayOutQtyColumns(v); }
    void SetHogaCount(int Value) { ApplyHogaCount(Value, true); }
    bool Tot5Hoga() const { return FSummary; }
    void SetTot5Hoga(bool v) { SetSummary(v); }

    // ---- what the ladder holds, read-only, for tests and tools
    int Tot5HogaRow() const { return FSummaryRow; }

    // Unit functions (prices compared × 100 rounded).
    static TColor SignColor(double v) { return ladder::SignColor(v); }
    static TColor PriceColor(double Price, double Open, double Base);
    static TColor RangeColor(TColor OutColor, TColor InColor, double Price, double High, double Low);
    static bool RangeStyle(bool Bold, double Price, double High, double Low);
    static TColor PositionColor(int Side, TColor SellColor, TColor BuyColor, double Price, double AvgPrice);

protected:
    void Resize() override;

private:
    // TLadderView
    void RefreshHoga() override;

    TCellPaint DrawSummary(int c, int r) const override;
};

}  // namespace kivo::ladder
