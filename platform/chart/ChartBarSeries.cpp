/*
 * Draws each point as a filled rectangle between its value and a base line. BarWidth gives the
 * width and the vertical axis the base; BarRect joins the two. DrawValue and Clicked both go
 * through BarRect, so painting and hit testing use the same geometry.
 */
#include "platform/chart/ChartBarSeries.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"

#include <algorithm>
#include <cmath>

namespace kivo {

ChartBarSeries::ChartBarSeries(QObject* owner) : ChartSeries(owner) {}

void ChartBarSeries::SetCustomBarWidth(int value) {
    customBarWidth_ = value;
    Repaint();
}

void ChartBarSeries::SetUseOrigin(bool value) {
    useOrigin_ = value;
    Repaint();
}

void ChartBarSeries::SetOrigin(double value) {
    origin_ = value;
    Repaint();
}

int ChartBarSeries::BarWidth() const {
    if (customBarWidth_ > 0) return customBarWidth_;
    // The spacing is that of one whole X unit, not the measured distance between points: 10 pixels
    // per unit give a bar of 7.
    const ChartAxis* hx = GetHorizAxis();
    const double spacing = hx ? hx->CalcSizeValue(1.0) : 1.0;
    // An axis of a tiny range spaces bars further apart than an int reaches:
    // bounded as pixel positions are.
    const double width = spacing * 0.7;
    // The bound is tested before the cast, because converting a double beyond int's range is
    // undefined.
    return width < 1.0 ? 1 : width < kPixelLimit ? int(width) : int(kPixelLimit);
}

QRect ChartBarSeries::BarRect(int index) const {
    const ChartAxis* vy = GetVertAxis();
    const int w = BarWidth();
    const int x = CalcXPos(index) - w / 2;
    const int y = CalcYPos(index);
    int base = 0;
    if (vy) {
        base = useOrigin_ ? vy->CalcPosValue(origin_)
                          : (vy->Inverted() ? std::min(vy->IStartPos(), vy->IEndPos()) : std::max(vy->IStartPos(), vy->IEndPos()));
    }
    // Both corners belong to the rectangle, hence the - 1: width 7 at pixel 100 covers 97 to 103.
    // Taking min and max keeps it upright for values below the origin.
    return QRect(QPoint(x, std::min(y, base)), QPoint(x + w - 1, std::max(y, base)));
}

bool ChartBarSeries::MinMaxY(int first, int last, double* min, double* max) const {
    if (!ChartSeries::MinMaxY(first, last, min, max)) return false;
    // The base joins the range: values 5 to 9 with origin 0 report 0 to 9.
    if (useOrigin_) {
        *min = std::min(*min, origin_);
        *max = std::max(*max, origin_);
    }
    return true;
}

void ChartBarSeries::DrawValue(int index) {
    ChartCanvas* c = Canvas();
    if (!c) return;
    const QRect r = BarRect(index);
    c->FillRect(r, ValueColor(index));
    if (Pen().Draws()) {
        c->SetBrushClear(true);
        c->SetPen(Pen());
        c->Rectangle(r);
    }
}

void ChartBarSeries::DrawAllValues() {
    ChartCanvas* c = Canvas();
    if (!c) return;
    BeginTransparency(*c);
    ChartSeries::DrawAllValues();
    EndTransparency(*c);
}

int ChartBarSeries::Clicked(int x, int y) const {
    // A negative first index skips the loop. Where bars overlap, the lowest index wins.
    for (int i = FirstValueIndex(); i >= 0 && i <= LastValueIndex(); ++i) {
        if (!IsNull(i) && BarRect(i).contains(x, y)) return i;
    }
    return -1;
}

}  // namespace kivo
