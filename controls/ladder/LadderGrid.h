#pragma once
// The ladders fed with transaction items (quantity, exchange-aware,
// market-column and match-column): the ladder grid base with the item
// updates forwarded to the core, the code, the order events as public
// members, the wheel that scrolls the prices and the repaint of the price
// column after every release. User-interface thread only.
//
//   class TMyLadder : public TLadderGrid { ... };
//   ladder.OnOrderNew = [](int side, double price) { ... };
//   ladder.UpdateMaster(master);  ladder.UpdateHoga(quote);

#include "controls/ladder/LadderGridBase.h"

namespace kivo::ladder {

class TLadderGrid : public TLadderGridBase, public TLadderEvents {
    Q_OBJECT
public:
    ~TLadderGrid() override;

    // ---- published properties
    QString Code() const { return FCore.Data.Code; }
    void SetCode(const QString& v) { FCore.Data.Code = v; }

    // ---- public operations
    void UpdateMaster(const TTRItem& Item);
    void UpdateHoga(const TTRItem& Item);
    // Virtual: the exchange ladder repaints its open, high and low marks too,
    // which stayed stale when a host held it by this base.
    virtual void UpdatePrice(const TTRItem& Item);
    void UpdateMatch(const TTRItem& Item);
    void MoveHoga(int iTic);
    void MoveCenter();

    static constexpr TColor fSelectSellColor = 0x00FF0000;
    static constexpr TColor fSelectBuyColor = 0x000000FF;

protected:
    explicit TLadderGrid(QWidget* AOwner);

    // Made public by the ladders that have them. A position update also
    // repaints the price block, where the position's frame stands.
    void UpdateJango(const TTRItem& Item);
    void UpdateMatchReal(const TTRItem& Item);
    void ResetList();

    bool DoMouseWheelDown(Qt::KeyboardModifiers Shift, const QPoint& MousePos) override;
    bool DoMouseWheelUp(Qt::KeyboardModifiers Shift, const QPoint& MousePos) override;
    void Released() override { PriceListChanged(); }

    // HogaCount's new value: rows, lists and the price list, and the level
    // mappings when a code is set (the count levels with counts).
    void ApplyHogaCount(int Value, bool counts);
};

}  // namespace kivo::ladder
