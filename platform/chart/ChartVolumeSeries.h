#pragma once
// Volume series: one upright stroke per point from the origin (0 by default)
// to its value, as wide as the pen (the chart package sets the pen width to
// the bar width), in the point's colour. User-interface thread only.

#include "platform/chart/ChartSeries.h"

namespace kivo {

class ChartVolumeSeries : public ChartSeries {
public:
    explicit ChartVolumeSeries(QObject* owner = nullptr);

    bool UseOrigin() const { return useOrigin_; }
    void SetUseOrigin(bool value);
    double Origin() const { return origin_; }
    void SetOrigin(double value);
    // The stroke of point index in pixels.
    QRect StrokeRect(int index) const;

    int Clicked(int x, int y) const override;
    bool MinMaxY(int first, int last, double* min, double* max) const override;

protected:
    void DrawValue(int index) override;

private:
    bool useOrigin_ = true;
    double origin_ = 0.0;
};

}  // namespace kivo
