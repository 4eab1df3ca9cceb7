#pragma once
// Sub-chart tool: small charts drawn inside a chart, each at its own left,
// top, width and height (pixels), with its own series, axes hidden or shown
// and legend hidden or shown; drawn in the chart's front pass. The chart
// package's hexagon display is one sub chart holding a polar grid series.
// The tool owns its sub charts. User-interface thread only.
//
//   auto* tool = new ChartSubChartTool(&chart);
//   tool->SetParentChart(&chart);
//   ChartSubChart* sub = tool->AddChart("HexaSeries");
//   sub->SetHeight(90); sub->SetWidth(90);
//   (new ChartPolarGridSeries(&chart))->SetParentChart(sub->Chart());

#include "platform/chart/ChartTool.h"

#include <QRect>
#include <QString>

#include <memory>
#include <vector>

namespace kivo {

class ChartWidget;

class ChartSubChart {
public:
    explicit ChartSubChart(const QString& name);
    ~ChartSubChart();

    const QString& Name() const { return name_; }
    // The small chart (never shown as a window of its own).
    ChartWidget* Chart() const { return chart_.get(); }
    int Left() const { return rect_.left(); }
    int Top() const { return rect_.top(); }
    int Width() const { return rect_.width(); }
    int Height() const { return rect_.height(); }
    void SetLeft(int value) { rect_.moveLeft(value); }
    void SetTop(int value) { rect_.moveTop(value); }
    void SetWidth(int value) { rect_.setWidth(value); }
    void SetHeight(int value) { rect_.setHeight(value); }
    QRect Rect() const { return rect_; }
    bool LegendVisible() const;
    void SetLegendVisible(bool value);
    // Shows or hides all four axes of the small chart.
    void SetAxesVisible(bool value);

private:
    QString name_;
    std::unique_ptr<ChartWidget> chart_;
    QRect rect_{0, 0, 100, 100};
};

class ChartSubChartTool : public ChartTool {
public:
    explicit ChartSubChartTool(QObject* owner = nullptr);
    ~ChartSubChartTool() override;

    ChartSubChart* AddChart(const QString& name);
    int Count() const { return int(charts_.size()); }
    ChartSubChart* Chart(int index) const;
    void Delete(int index);

    void ChartEvent(ChartToolEvent event) override;

private:
    std::vector<std::unique_ptr<ChartSubChart>> charts_;
};

}  // namespace kivo
