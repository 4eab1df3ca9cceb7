/*
 * Links a tool to its chart and passes repaint requests and canvas lookups on to it; the event
 * handlers do nothing until overridden.
 */
#include "platform/chart/ChartTool.h"

#include "platform/chart/ChartWidget.h"

namespace kivo {

ChartTool::ChartTool(QObject* owner) : QObject(owner) {}

ChartTool::~ChartTool() {
    if (chart_) chart_->DetachTool(this);
    chart_ = nullptr;
}

// chart_ is not assigned here: RemoveTool clears it and AddTool sets it, which keeps pointer and
// list in step.
void ChartTool::SetParentChart(ChartWidget* chart) {
    if (chart == chart_) return;
    if (chart_) chart_->RemoveTool(this);
    if (chart) chart->AddTool(this);
}

void ChartTool::SetActive(bool value) {
    if (active_ == value) return;
    active_ = value;
    Repaint();
}

void ChartTool::SetPen(const ChartPen& pen) {
    if (pen_ == pen) return;
    pen_ = pen;
    Repaint();
}

void ChartTool::ChartEvent(ChartToolEvent) {}

void ChartTool::ChartMouseEvent(ChartMouseKind, ChartButton, ChartShift, int, int) {}

void ChartTool::Repaint() {
    if (chart_) chart_->Invalidate();
}

ChartCanvas* ChartTool::Canvas() const { return chart_ ? chart_->Canvas() : nullptr; }

}  // namespace kivo
