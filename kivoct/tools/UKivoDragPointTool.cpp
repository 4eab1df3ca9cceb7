/*
 * Turns mouse presses on one series into a sideways drag: a press records the hit point's index,
 * moves work on that index, and a release clears it. The pointer's pixel becomes a horizontal axis
 * value that steers a moving average's box, and listeners hear of each move that gets as far as
 * the axis conversion.
 */
#include "kivoct/tools/UKivoDragPointTool.h"

#include "kivoct/indicators/UKivoFuncMovAvg.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartShapeSeries.h"
#include "platform/chart/ChartWidget.h"

#include <cmath>

namespace kivo {

TDragPointToolEx::TDragPointToolEx(QObject* AOwner) : ChartSeriesTool(AOwner) {}

void TDragPointToolEx::ChartMouseEvent(ChartMouseKind AEvent, ChartButton, ChartShift, int X, int Y)
{
    ChartSeries* series = Series();
    if (!series) return;
    ChartWidget* chart = ParentChart();
    switch (AEvent) {
    case ChartMouseKind::Down:
        IDragging = series->Clicked(X, Y);
        // Claims the press only when a point was hit; a miss leaves IDragging negative, so later
        // moves do nothing.
        if (IDragging >= 0 && chart) chart->SetCancelMouse(true);
        break;
    case ChartMouseKind::Move: {
        if (IDragging < 0) break;
        ChartAxis* axis = series->GetHorizAxis();
        if (!axis) break;
        // A flat axis converts every pixel to one value: widen it a little.
        if (axis->Maximum() == axis->Minimum()) {
            axis->SetAutomaticMaximum(false);
            axis->SetMaximum(axis->Maximum() + 0.1 * axis->MinAxisIncrement());
        }
        const double x = axis->CalcPosPoint(X);
        // MoveBox takes a whole bar, so the axis value is rounded: 12.7 goes to bar 13.
        if (dynamic_cast<ChartShapeSeries*>(series))
            if (auto* ma = series->OwnerItemAs<TMovAvgFunction>()) ma->MoveBox(int(std::nearbyint(x)));
        if (OnDragPoint) OnDragPoint(this, IDragging);
        break;
    }
    case ChartMouseKind::Up: IDragging = -1; break;
    }
}

}  // namespace kivo
