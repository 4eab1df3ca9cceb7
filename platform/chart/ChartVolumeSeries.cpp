/*
 * Draws each point as a filled upright bar between its value and a base line. StrokeRect computes
 * the bar, and both painting and hit testing use it, so they agree.
 */
#include "platform/chart/ChartVolumeSeries.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"

#include <algorithm>

namespace kivo {

ChartVolumeSeries::ChartVolumeSeries(QObject* owner) : ChartSeries(owner) { Pen().FlatEnds = true; }

void ChartVolumeSeries::SetUseOrigin(bool value) {
    useOrigin_ = value;
    Repaint();
}

void ChartVolumeSeries::SetOrigin(double value) {
    origin_ = value;
    Repaint();
}

QRect ChartVolumeSeries::StrokeRect(int index) const {
    const ChartAxis* vy = GetVertAxis();
    // Width 5 covers two pixels on both sides of the centre; width 4 covers two to the left and
    // one to the right.
    const int w = std::max(Pen().Width, 1);
    const int x = CalcXPos(index) - w / 2;
    const int y = CalcYPos(index);
    int base = 0;
    if (vy) {
        // Without an origin the bars stand on the lower end of the axis, or hang from the upper
        // end when it is inverted.
        base = useOrigin_ ? vy->CalcPosValue(origin_)
                          : (vy->Inverted() ? std::min(vy->IStartPos(), vy->IEndPos()) : std::max(vy->IStartPos(), vy->IEndPos()));
    }
    return QRect(QPoint(x, std::min(y, base)), QPoint(x + w - 1, std::max(y, base)));
}

bool ChartVolumeSeries::MinMaxY(int first, int last, double* min, double* max) const {
    if (!ChartSeries::MinMaxY(first, last, min, max)) return false;
    // Keeps the base in view: values 100 to 200 with origin 0 give 0 to 200.
    if (useOrigin_) {
        *min = std::min(*min, origin_);
        *max = std::max(*max, origin_);
    }
    return true;
}

void ChartVolumeSeries::DrawValue(int index) {
    ChartCanvas* c = Canvas();
    if (!c || !Pen().Draws()) return;
    c->FillRect(StrokeRect(index), ValueColor(index));
}

int ChartVolumeSeries::Clicked(int x, int y) const {
    for (int i = FirstValueIndex(); i >= 0 && i <= LastValueIndex(); ++i) {
        if (!IsNull(i) && StrokeRect(i).adjusted(-1, -1, 1, 1).contains(x, y)) return i;
    }
    return -1;
}

}  // namespace kivo
