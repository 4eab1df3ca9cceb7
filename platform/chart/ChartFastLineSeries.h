#pragma once
// Fast line series: all points joined in one colour and pen, drawn as one
// path (one stroke per pixel column where points crowd). The host series of
// every indicator is one. User-interface thread only.

#include "platform/chart/ChartSeries.h"

namespace kivo {

class ChartFastLineSeries : public ChartSeries {
public:
    explicit ChartFastLineSeries(QObject* owner = nullptr);
    void SetSeriesColor(TColor value) override;
    int Clicked(int x, int y) const override;

protected:
    void DrawAllValues() override;
};

}  // namespace kivo
