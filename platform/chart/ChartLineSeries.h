#pragma once
// Line series: the points joined in order, each segment in the colour of the
// point it ends at, with the series' pen width and style; optionally in
// stairs (across, then up or down). The chart package's own line kinds derive
// from it and override DrawValue to change point colours before the segment
// is drawn. While no point has its own colour and the points outnumber the
// pixel columns, the series draws one stroke per column instead of one
// segment per point. User-interface thread only.

#include "platform/chart/ChartSeries.h"

namespace kivo {

class ChartLineSeries : public ChartSeries {
public:
    explicit ChartLineSeries(QObject* owner = nullptr);

    bool Stairs() const { return stairs_; }
    void SetStairs(bool value);
    // The pen draws the line in ValueColor, so a colour change shows at once.
    void SetSeriesColor(TColor value) override;

    int Clicked(int x, int y) const override;

protected:
    // The segment from the previous drawn point to point index.
    void DrawValue(int index) override;
    void DrawAllValues() override;

    // Previous drawn point of this pass (DrawValue), -1 after a null point.
    int PreviousIndex() const { return prevIndex_; }

private:
    bool stairs_ = false;
    int prevIndex_ = -1;
    QPoint prev_;
};

}  // namespace kivo
