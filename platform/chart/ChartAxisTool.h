#pragma once
// Base of the tools that work on one axis (colour lines): the axis, which
// clears itself when the axis is deleted. User-interface thread only.

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartTool.h"

#include <QPointer>

namespace kivo {

class ChartAxisTool : public ChartTool {
public:
    explicit ChartAxisTool(QObject* owner = nullptr);

    ChartAxis* Axis() const { return axis_.data(); }
    virtual void SetAxis(ChartAxis* axis);

private:
    QPointer<ChartAxis> axis_;
};

}  // namespace kivo
