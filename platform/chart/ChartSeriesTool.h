#pragma once
// Base of the tools that work on one series (cursor, drag point, drawing
// tools): the series, and the axes to convert with: the series' axes, or the
// chart's bottom and left axes when no series is set. The series reference
// clears itself when the series is deleted. User-interface thread only.

#include "platform/chart/ChartTool.h"

#include <QPointer>

namespace kivo {

class ChartSeries;
class ChartAxis;

class ChartSeriesTool : public ChartTool {
public:
    explicit ChartSeriesTool(QObject* owner = nullptr);

    ChartSeries* Series() const;
    virtual void SetSeries(ChartSeries* series);

    ChartAxis* GetHorizAxis() const;
    ChartAxis* GetVertAxis() const;

private:
    QPointer<ChartSeries> series_;
};

}  // namespace kivo
