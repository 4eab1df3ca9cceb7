#pragma once
// Colour line: a straight line across the plotting rectangle at a value of
// its axis (horizontal for a vertical axis, vertical for a horizontal one),
// in the tool's pen, drawn behind the series (DrawBehind) or in front of
// them. With AllowDrag the user drags it: a press within 3 pixels takes the
// mouse from the chart, moves set the value (kept inside the axis range
// unless NoLimitDrag), and the drag handlers report start, each move and the
// end. User-interface thread only.

#include "platform/chart/ChartAxisTool.h"

#include <functional>

namespace kivo {

class ChartColorLineTool : public ChartAxisTool {
public:
    using DragHandler = std::function<void(ChartColorLineTool* sender)>;

    explicit ChartColorLineTool(QObject* owner = nullptr);

    double Value() const { return value_; }
    void SetValue(double value);
    bool AllowDrag() const { return allowDrag_; }
    void SetAllowDrag(bool value) { allowDrag_ = value; }
    bool DrawBehind() const { return drawBehind_; }
    void SetDrawBehind(bool value);
    bool NoLimitDrag() const { return noLimitDrag_; }
    void SetNoLimitDrag(bool value) { noLimitDrag_ = value; }
    bool Dragging() const { return dragging_; }
    void SetOnBeginDragLine(DragHandler h) { onBeginDrag_ = std::move(h); }
    void SetOnDragLine(DragHandler h) { onDrag_ = std::move(h); }
    void SetOnEndDragLine(DragHandler h) { onEndDrag_ = std::move(h); }

    // Pixel of the line on its axis.
    int LinePos() const;
    // Whether (x, y) is on the line (within 3 pixels, inside the plotting
    // rectangle).
    bool Clicked(int x, int y) const;
    // The value clamped to the axis' visible range.
    double LimitValue(double value) const;

    void ChartEvent(ChartToolEvent event) override;
    void ChartMouseEvent(ChartMouseKind kind, ChartButton button, ChartShift shift, int x, int y) override;

protected:
    virtual void DrawLine(ChartCanvas& canvas);

private:
    double value_ = 0.0;
    bool allowDrag_ = true;
    bool drawBehind_ = false;
    bool noLimitDrag_ = false;
    bool dragging_ = false;
    DragHandler onBeginDrag_;
    DragHandler onDrag_;
    DragHandler onEndDrag_;
};

}  // namespace kivo
