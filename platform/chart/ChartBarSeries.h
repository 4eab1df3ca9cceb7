#pragma once
// Bar series: one upright bar per point from the origin (UseOrigin, Origin)
// or the bottom of the vertical axis to the point's value, in the point's
// colour, CustomBarWidth pixels wide (0: 70 percent of the space between two
// bars, at least 1 pixel), outlined with the pen when it is shown, with the
// series' transparency. User-interface thread only.

#include "platform/chart/ChartSeries.h"

namespace kivo {

class ChartBarSeries : public ChartSeries {
public:
    explicit ChartBarSeries(QObject* owner = nullptr);

    int CustomBarWidth() const { return customBarWidth_; }
    void SetCustomBarWidth(int value);
    bool UseOrigin() const { return useOrigin_; }
    void SetUseOrigin(bool value);
    double Origin() const { return origin_; }
    void SetOrigin(double value);
    // Width of one bar in pixels as drawn now.
    int BarWidth() const;
    // The bar's rectangle in pixels.
    QRect BarRect(int index) const;

    int Clicked(int x, int y) const override;
    bool MinMaxY(int first, int last, double* min, double* max) const override;

protected:
    void DrawValue(int index) override;
    void DrawAllValues() override;

private:
    int customBarWidth_ = 0;
    bool useOrigin_ = true;
    double origin_ = 0.0;
};

}  // namespace kivo
