#pragma once
// High-low series: two lines of values per point (high in the Y list, low in
// the "Low" list) and the band between them filled segment by segment, with
// the high brush where the high lies above the low and the low brush where it
// lies below, with the series' transparency; the high and low lines have pens
// of their own. User-interface thread only.

#include "platform/chart/ChartSeries.h"

namespace kivo {

class ChartHighLowSeries : public ChartSeries {
public:
    explicit ChartHighLowSeries(QObject* owner = nullptr);

    int AddHighLow(double x, double high, double low, const QString& label = QString(), TColor color = clDefault);
    ChartValueList& HighValues() { return YValues(); }
    ChartValueList& LowValues() { return *low_; }
    const ChartValueList& LowValues() const { return *low_; }
    ChartPen& HighPen() { return highPen_; }
    ChartPen& LowPen() { return lowPen_; }
    ChartBrush& HighBrush() { return highBrush_; }
    ChartBrush& LowBrush() { return lowBrush_; }

    bool MinMaxY(int first, int last, double* min, double* max) const override;

protected:
    void DrawAllValues() override;

private:
    ChartValueList* low_;
    ChartPen highPen_;
    ChartPen lowPen_;
    ChartBrush highBrush_{clRed, false};
    ChartBrush lowBrush_{clBlue, false};
};

}  // namespace kivo
