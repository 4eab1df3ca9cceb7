#pragma once
// Magnifier: a lens on the chart that shows the part of the finished chart
// under its centre enlarged (Percent of its size, 200 by default). It follows
// the mouse while active and is drawn in the chart's front pass from a grab
// of what the chart drew so far, so it needs a raster target (the chart's
// frame is one). User-interface thread only.

#include "platform/chart/ChartTool.h"

#include <QRect>

namespace kivo {

class ChartMagnifierTool : public ChartTool {
public:
    explicit ChartMagnifierTool(QObject* owner = nullptr);

    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetSize(int width, int height);
    int Left() const { return left_; }
    int Top() const { return top_; }
    void SetLeftTop(int left, int top);
    int Percent() const { return percent_; }
    void SetPercent(int value);
    // Whether the lens moves with the mouse.
    bool FollowMouse() const { return followMouse_; }
    void SetFollowMouse(bool value) { followMouse_ = value; }

    QRect LensRect() const { return QRect(left_, top_, width_, height_); }
    // The chart rectangle that the lens shows enlarged.
    QRect SourceRect() const;

    void ChartEvent(ChartToolEvent event) override;
    void ChartMouseEvent(ChartMouseKind kind, ChartButton button, ChartShift shift, int x, int y) override;

private:
    int width_ = 150;
    int height_ = 150;
    int left_ = 0;
    int top_ = 0;
    int percent_ = 200;
    bool followMouse_ = true;
};

}  // namespace kivo
