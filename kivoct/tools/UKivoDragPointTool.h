#pragma once
// Drag point tool: the user grabs a point of one series with the mouse and
// drags it sideways. The point itself does not move: every move is reported
// through OnDragPoint with the grabbed index, and when the series is the
// period box of a moving average (its owner back-reference is that
// function), the box goes to the bar under the pointer (MoveBox). The chart
// cursor creates one per chart and gives it the shape series the user picks
// with the selector. User-interface thread only.

#include "platform/chart/ChartSeriesTool.h"

#include <functional>

namespace kivo {

enum TDragPointStyle { dsX, dsY, dsBoth };

class TDragPointToolEx;
using TDragPointToolExEvent = std::function<void(TDragPointToolEx* Sender, int Index)>;

class TDragPointToolEx : public ChartSeriesTool {
public:
    explicit TDragPointToolEx(QObject* AOwner = nullptr);

    // Stored only.
    TDragPointStyle DragStyle = dsBoth;
    TDragPointToolExEvent OnDragPoint;

    // Index of the grabbed point, -1 when none.
    int DraggingIndex() const { return IDragging; }

    void ChartMouseEvent(ChartMouseKind AEvent, ChartButton Button, ChartShift Shift, int X, int Y) override;

private:
    int IDragging = -1;
};

}  // namespace kivo
