#pragma once
// Area series: the region between the line of points and a base (the origin
// value when UseOrigin is set, else the bottom of the vertical axis), filled
// segment by segment in the colour of the point each segment ends at, with the
// series' transparency; optionally in stairs. The line pen (Pen) and the pen
// of the lines down to the base (AreaLinesPen) may be hidden. User-interface
// thread only.

#include "platform/chart/ChartLineSeries.h"

namespace kivo {

class ChartAreaSeries : public ChartLineSeries {
public:
    explicit ChartAreaSeries(QObject* owner = nullptr);

    ChartPen& AreaLinesPen() { return areaLinesPen_; }
    bool UseOrigin() const { return useOrigin_; }
    void SetUseOrigin(bool value);
    double Origin() const { return origin_; }
    void SetOrigin(double value);
    // Several areas stacked (kept for settings; every area draws on its own).
    bool MultiAreaNone() const { return true; }

    bool MinMaxY(int first, int last, double* min, double* max) const override;

protected:
    void DrawAllValues() override;

private:
    ChartPen areaLinesPen_;
    bool useOrigin_ = false;
    double origin_ = 0.0;
};

}  // namespace kivo
