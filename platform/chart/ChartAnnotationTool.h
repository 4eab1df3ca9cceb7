#pragma once
// A text box on the chart: text in a positioned shape (frame, background,
// font, margins), placed at a corner or the centre of the chart, or at its own
// left and top when the shape has a custom position, with an optional callout
// arrow, drawn in the chart's front pass. A hover over the box shows the
// tool's cursor and takes the mouse from the chart; a press on it fires
// OnClick (a pane's close button is one). User-interface thread only.
//
//   auto* note = new ChartAnnotationTool(&chart);
//   note->SetParentChart(&chart);
//   note->SetText("손절");
//   note->Shape().SetLeft(100); note->Shape().SetTop(40);

#include "platform/chart/ChartCallout.h"
#include "platform/chart/ChartShapePosition.h"
#include "platform/chart/ChartTool.h"

#include <functional>

namespace kivo {

enum class ChartAnnotationPosition { LeftTop = 0, LeftBottom = 1, RightTop = 2, RightBottom = 3, Center = 4 };

class ChartAnnotationTool : public ChartTool {
public:
    using ClickHandler = std::function<void(ChartAnnotationTool* sender, ChartButton button, ChartShift shift, int x, int y)>;

    explicit ChartAnnotationTool(QObject* owner = nullptr);

    void SetParentChart(ChartWidget* chart) override;

    ChartShapePosition& Shape() { return shape_; }
    ChartCallout& Callout() { return callout_; }
    virtual QString Text() const { return shape_.Text(); }
    void SetText(const QString& value) { shape_.SetText(value); }
    ChartAnnotationPosition Position() const { return position_; }
    void SetPosition(ChartAnnotationPosition value);
    ChartTextAlign TextAlignment() const { return alignment_; }
    void SetTextAlignment(ChartTextAlign value);
    // Size follows the text (true) or the shape's width and height.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool ClipText() const { return clipText_; }
    void SetClipText(bool value) { clipText_ = value; }
    // Cursor shown over the box (0: leave the chart's cursor alone).
    int Cursor() const { return cursor_; }
    void SetCursor(int value) { cursor_ = value; }
    void SetOnClick(ClickHandler handler) { onClick_ = std::move(handler); }
    void SetOnDblClick(ClickHandler handler) { onDblClick_ = std::move(handler); }

    // The box's rectangle as the text and position give it now.
    QRect Bounds() const;
    bool Clicked(int x, int y) const { return Active() && Bounds().contains(x, y); }

    void ChartEvent(ChartToolEvent event) override;
    void ChartMouseEvent(ChartMouseKind kind, ChartButton button, ChartShift shift, int x, int y) override;

protected:
    // Draws the box, its text and its callout.
    virtual void DrawText(ChartCanvas& canvas);

private:
    ChartShapePosition shape_;
    ChartCallout callout_;
    ChartAnnotationPosition position_ = ChartAnnotationPosition::LeftTop;
    ChartTextAlign alignment_ = ChartTextAlign::Left;
    bool autoSize_ = true;
    bool clipText_ = true;
    int cursor_ = crDefault;
    ClickHandler onClick_;
    ClickHandler onDblClick_;
};

}  // namespace kivo
