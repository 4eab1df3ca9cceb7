#include "controls/ladder/QtyLadderGrid.h"

namespace kivo::ladder {

TQtyLadderGrid::TQtyLadderGrid(QWidget* AOwner) : TLadderGrid(AOwner)
{
    FHoverRepaintsOldRow = true;
}

TQtyLadderGrid::~TQtyLadderGrid() = default;

}  // namespace kivo::ladder
