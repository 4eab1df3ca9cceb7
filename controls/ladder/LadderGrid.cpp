#include "controls/ladder/LadderGrid.h"

namespace kivo::ladder {

TLadderGrid::TLadderGrid(QWidget* AOwner) : TLadderGridBase(AOwner)
{
    FCore.SetEvents(*this);
}

TLadderGrid::~TLadderGrid() = default;

void TLadderGrid::ApplyHogaCount(int Value, bool counts)
{
    if (!ResizeLists(Value, false))
        return;
    FCenterPosValue = FHogaCount / 2;
    FCore.ChangeHogaList(FHogaMove, FCenterPosValue);
    if (!FCore.Data.Code.isEmpty()) {
        FCore.ChangeQtyPos();
        if (counts)
            FCore.ChangeCntPos();
        FCore.ChangeMatchPos();
        FCore.ChangeStopPos();
    }
    InvalidateGrid();
}

void TLadderGrid::ResetList()
{
    FCore.ResetList(FHogaCount);
}

void TLadderGrid::UpdateMaster(const TTRItem& Item)
{
    FCore.UpdateMaster(Item, FHogaCount);
}

void TLadderGrid::UpdateHoga(const TTRItem& Item)
{
    const TRepaintBatch batch(*this);  // a quote repaints dozens of cells
    FCore.UpdateHoga(Item, FHogaMove, FCenterPosValue);
}

void TLadderGrid::UpdatePrice(const TTRItem& Item)
{
    const TRepaintBatch batch(*this);  // a new high or low repaints a span of prices
    FCore.UpdatePrice(Item);
}

void TLadderGrid::UpdateJango(const TTRItem& Item)
{
    const TRepaintBatch batch(*this);
    FCore.UpdateJango(Item);
    // The position's frame stands on the row of its average price: repainting
    // the summaries alone left it on the old average until the next rebuild.
    PriceListChanged();
}

void TLadderGrid::UpdateMatch(const TTRItem& Item)
{
    FCore.UpdateMatch(Item);
}

void TLadderGrid::UpdateMatchReal(const TTRItem& Item)
{
    FCore.UpdateMatchReal(Item);
}

void TLadderGrid::MoveHoga(int iTic)
{
    FCore.MoveHoga(iTic, FHogaMove);
}

void TLadderGrid::MoveCenter()
{
    FCore.MoveCenter(FHogaMove, FCenterPosValue);
}

bool TLadderGrid::DoMouseWheelDown(Qt::KeyboardModifiers, const QPoint&)
{
    MoveHoga(-1);
    return true;
}

bool TLadderGrid::DoMouseWheelUp(Qt::KeyboardModifiers, const QPoint&)
{
    MoveHoga(+1);
    return true;
}

}  // namespace kivo::ladder
