/*
 * Holds the axis a tool works on and repaints only when that axis changes.
 */
#include "platform/chart/ChartAxisTool.h"

#include "platform/chart/ChartAxis.h"

namespace kivo {

ChartAxisTool::ChartAxisTool(QObject* owner) : ChartTool(owner) {}

void ChartAxisTool::SetAxis(ChartAxis* axis) {
    if (axis_.data() == axis) return;
    axis_ = axis;
    Repaint();
}

}  // namespace kivo
