#pragma once
// Polar grid series: a many-sided grid (six sides by default, for hexagon
// displays) of concentric rings inside the series' rectangle, and the points
// drawn as one filled figure, point i on spoke i (of Sides spokes, clockwise
// from the top) at the distance of its value over the largest value. Rings
// may be drawn as circles (Circled); the pens of the grid and of the figure
// may be hidden. User-interface thread only.

#include "platform/chart/ChartSeries.h"

namespace kivo {

class ChartPolarGridSeries : public ChartSeries {
public:
    explicit ChartPolarGridSeries(QObject* owner = nullptr);

    int Sides() const { return sides_; }
    void SetSides(int value);
    int Rings() const { return rings_; }
    void SetRings(int value);
    bool Circled() const { return circled_; }
    void SetCircled(bool value);
    // Centred: the figure is measured from the middle value instead of 0.
    bool Centered() const { return centered_; }
    void SetCentered(bool value);
    ChartPen& GridPen() { return gridPen_; }
    // The rectangle drawn in (the plotting rectangle when empty).
    QRect Bounds() const { return bounds_; }
    void SetBounds(const QRect& r);

    // The pixel of value on spoke.
    QPoint SpokePoint(int spoke, double value) const;

protected:
    void DrawAllValues() override;

private:
    QRect Area() const;
    double MaxValue() const;

    int sides_ = 6;
    int rings_ = 3;
    bool circled_ = false;
    bool centered_ = false;
    ChartPen gridPen_{clGray, 1};
    QRect bounds_;
};

}  // namespace kivo
