#pragma once
// Selector tool: lets the user pick a part of the chart with the mouse
// (legend, axis, series, titles, the plotting area, series marks, axis
// title), marks the pick with small handles, drags the legend and titles
// (after more than 2 pixels of movement), resizes the whole chart from its
// lower-right corner when allowed, and reports every new pick through
// OnSelected. Removing the selected series from the chart clears the pick.
// The chart cursor creates one per chart. User-interface thread only.
//
//   auto* sel = new TKivoSelectorTool(&chart);
//   sel->SetParentChart(&chart);
//   sel->OnSelected = [](QObject* s) { ... static_cast<TKivoSelectorTool*>(s)->Part.Part ... };

#include "platform/chart/ChartTool.h"

#include <QPoint>
#include <QPointer>

#include <functional>

namespace kivo {

class ChartAnnotationTool;
class ChartSeries;
class ChartShapePosition;

// The walls a chart may select: the flat chart has only its back wall (the
// plotting area).
enum class TChartWall { None, Back, Other };

class TKivoSelectorTool : public ChartTool {
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit TKivoSelectorTool(QObject* AOwner = nullptr);
    ~TKivoSelectorTool() override;

    bool AllowDrag = true;
    bool AllowResizeChart = false;
    int Cursor = crHandPoint;
    // On after creation; off keeps the pick without drawing its handles.
    bool DrawHandles = true;
    TNotifyEvent OnDragged, OnDragging, OnResized, OnResizing, OnSelected;
    // The clicked part of the current pick.
    ChartClickedPart Part;

    int HandleSize() const { return FHandleSize; }
    // Repaints on change.
    void SetHandleSize(int Value);
    ChartAnnotationTool* Annotation() const;
    void SetAnnotation(ChartAnnotationTool* Value);
    ChartShapePosition* DraggingShape() const { return FShape; }
    ChartSeries* Series() const;
    void SetSeries(ChartSeries* Value);
    TChartWall Wall() const { return FWall; }
    void SetWall(TChartWall Value);
    // What is picked: the annotation, else by part the chart, axis, series,
    // wall, the series (marks), the axis (title), or the picked shape.
    QObject* GetSelection() const;
    // The title, foot, sub-title or sub-foot picked, else nullptr.
    ChartShapePosition* SelectedTitle() const;

    void ClearSelection();
    void EmptySelection();
    void StopDragging();
    bool ClickedCorner(int X, int Y) const;
    bool Dragging() const { return IDragging; }
    bool Dragged() const { return IDragged; }
    bool ResizingChart() const { return IResizingChart; }

    void SetParentChart(ChartWidget* Value) override;
    void ChartEvent(ChartToolEvent AEvent) override;
    void ChartMouseEvent(ChartMouseKind AEvent, ChartButton Button, ChartShift Shift, int X, int Y) override;

protected:
    virtual void DoSelected();

private:
    void SeriesRemoved(ChartSeries* Value);
    ChartShapePosition* ShapeOfPart(int Part) const;

    int FHandleSize = 3;
    QPointer<ChartAnnotationTool> FAnnotation;
    ChartShapePosition* FShape = nullptr;  // one of the chart's boxes
    TChartWall FWall = TChartWall::None;
    QPointer<ChartSeries> FSeries;
    ChartWidget* FListenChart = nullptr;  // used only while it is still ParentChart
    int FListenerId = 0;
    bool IDragging = false;
    bool IDragged = false;
    QPoint IDif;
    bool IResizingChart = false;
    bool IResized = false;
    bool IDestroying = false;
};

}  // namespace kivo
