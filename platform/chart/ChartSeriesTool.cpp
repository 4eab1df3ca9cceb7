/*
 * Gives a tool its series and the axes to convert with, looked up afresh on each call.
 */
#include "platform/chart/ChartSeriesTool.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartWidget.h"

namespace kivo {

ChartSeriesTool::ChartSeriesTool(QObject* owner) : ChartTool(owner) {}

ChartSeries* ChartSeriesTool::Series() const { return series_.data(); }

void ChartSeriesTool::SetSeries(ChartSeries* series) {
    if (series_.data() == series) return;
    series_ = series;
    Repaint();
}

ChartAxis* ChartSeriesTool::GetHorizAxis() const {
    // The series' answer is final even when null; the tool's own chart is not asked then.
    if (series_) return series_->GetHorizAxis();
    return ParentChart() ? ParentChart()->BottomAxis() : nullptr;
}

ChartAxis* ChartSeriesTool::GetVertAxis() const {
    if (series_) return series_->GetVertAxis();
    return ParentChart() ? ParentChart()->LeftAxis() : nullptr;
}

}  // namespace kivo
