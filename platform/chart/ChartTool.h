#pragma once
// Base of every chart tool: an object on a chart that draws in the chart's
// drawing passes and takes the chart's mouse events before the chart does.
// The chart calls ChartEvent for every active tool, in tool-list order, at
// each pass: BeforeDraw (before anything), BeforeDrawSeries (the back pass,
// after the axes and grid, before the series) and AfterDraw (the front pass,
// after the series). It calls ChartMouseEvent for every active tool, in
// tool-list order, with each mouse press, move and release; a tool that takes
// the event sets the chart's cancel-mouse flag (ChartWidget::SetCancelMouse),
// and the chart's own mouse handlers then do not run.
//
// Ownership: the owner given at construction (a QObject parent) frees the
// tool; SetParentChart adds it to a chart's tool list, which does not own it.
// Deleting a tool takes it off its chart. User-interface thread only.
//
//   class Crosshair : public ChartTool {
//       void ChartEvent(ChartToolEvent e) override { if (e == ChartToolEvent::AfterDraw) ... }
//       void ChartMouseEvent(ChartMouseKind k, ChartButton b, ChartShift s, int x, int y) override;
//   };

#include "platform/chart/ChartTypes.h"

#include <QObject>

namespace kivo {

class ChartWidget;
class ChartCanvas;

enum class ChartToolEvent { BeforeDraw, BeforeDrawSeries, AfterDraw };

class ChartTool : public QObject {
public:
    explicit ChartTool(QObject* owner = nullptr);
    ~ChartTool() override;

    ChartWidget* ParentChart() const { return chart_; }
    // Moves the tool to chart's tool list (at its end); nullptr takes it off.
    virtual void SetParentChart(ChartWidget* chart);

    bool Active() const { return active_; }
    virtual void SetActive(bool value);
    ChartPen& Pen() { return pen_; }
    const ChartPen& Pen() const { return pen_; }
    virtual void SetPen(const ChartPen& pen);
    ChartBrush& Brush() { return brush_; }
    const ChartBrush& Brush() const { return brush_; }

    // A drawing pass of the chart.
    virtual void ChartEvent(ChartToolEvent event);
    // A mouse event of the chart, in chart pixels; shift holds the keys, the
    // held buttons and ssDouble on the second press of a double click.
    virtual void ChartMouseEvent(ChartMouseKind kind, ChartButton button, ChartShift shift, int x, int y);

    // Asks the chart to repaint.
    void Repaint();
    // The chart's canvas during its drawing passes (nullptr otherwise).
    ChartCanvas* Canvas() const;

private:
    friend class ChartWidget;
    ChartWidget* chart_ = nullptr;
    bool active_ = true;
    ChartPen pen_;
    ChartBrush brush_;
};

}  // namespace kivo
