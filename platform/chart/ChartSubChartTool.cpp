/*
 * Keeps a list of small charts and paints them over the parent chart once its series are drawn.
 * Each entry pairs a chart widget with a pixel rectangle, and the parent's canvas painter is
 * handed to that widget's Render.
 */
#include "platform/chart/ChartSubChartTool.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartWidget.h"

namespace kivo {

ChartSubChart::ChartSubChart(const QString& name) : name_(name), chart_(std::make_unique<ChartWidget>()) {}

// Defined here because unique_ptr needs the complete ChartWidget type to delete it.
ChartSubChart::~ChartSubChart() = default;

bool ChartSubChart::LegendVisible() const { return chart_->Legend().Visible(); }

void ChartSubChart::SetLegendVisible(bool value) { chart_->Legend().SetVisible(value); }

void ChartSubChart::SetAxesVisible(bool value) {
    for (ChartAxis* a : {chart_->LeftAxis(), chart_->RightAxis(), chart_->TopAxis(), chart_->BottomAxis()}) a->SetVisible(value);
}

ChartSubChartTool::ChartSubChartTool(QObject* owner) : ChartTool(owner) {}

ChartSubChartTool::~ChartSubChartTool() = default;

ChartSubChart* ChartSubChartTool::AddChart(const QString& name) {
    charts_.push_back(std::make_unique<ChartSubChart>(name));
    Repaint();
    // The pointer stays valid while the list grows, since the vector moves the owning pointers and
    // not the sub charts. Delete ends its life.
    return charts_.back().get();
}

ChartSubChart* ChartSubChartTool::Chart(int index) const {
    return index >= 0 && index < Count() ? charts_[size_t(index)].get() : nullptr;
}

void ChartSubChartTool::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    charts_.erase(charts_.begin() + index);
    Repaint();
}

void ChartSubChartTool::ChartEvent(ChartToolEvent event) {
    if (event != ChartToolEvent::AfterDraw) return;
    ChartCanvas* c = Canvas();
    if (!c) return;
    for (const auto& sub : charts_) {
        if (sub->Width() <= 0 || sub->Height() <= 0) continue;
        sub->Chart()->resize(sub->Width(), sub->Height());
        // Render shifts the painter to the rectangle's corner, so the small chart draws from its
        // own (0, 0).
        sub->Chart()->Render(c->Painter(), sub->Rect());
    }
}

}  // namespace kivo
