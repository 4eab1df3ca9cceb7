#pragma once
// The arrow of a text box that points at something on the chart: visibility,
// arrow pen, the distance kept from the target, and the arrow head's size.
// Draw paints it between two points; CloserPoint gives the point on a box's
// edge nearest a target, where the arrow starts. Plain value; user-interface
// thread like the chart.

#include "platform/chart/ChartTypes.h"

#include <QPoint>
#include <QRect>

namespace kivo {

class ChartCanvas;

class ChartCallout {
public:
    bool Visible() const { return visible_; }
    void SetVisible(bool value) { visible_ = value; }
    ChartPen& ArrowPen() { return arrowPen_; }
    const ChartPen& ArrowPen() const { return arrowPen_; }
    // Pixels kept between the arrow's tip and its target.
    int Distance() const { return distance_; }
    void SetDistance(int value) { distance_ = value; }
    // Length of the head's sides in pixels (0: no head).
    int HeadSize() const { return headSize_; }
    void SetHeadSize(int value) { headSize_ = value; }
    // The target in chart pixels.
    int XPosition() const { return x_; }
    int YPosition() const { return y_; }
    void SetXPosition(int value) { x_ = value; }
    void SetYPosition(int value) { y_ = value; }

    // On r's edge: right or left side when p lies beyond it, else the middle;
    // likewise vertically.
    static QPoint CloserPoint(const QRect& r, const QPoint& p);
    // The point at distance pixels from `from` towards `to` (`to` itself when
    // the distance is 0 or reaches past it).
    static QPoint Toward(const QPoint& from, const QPoint& to, int distance);
    // The arrow from `from` to `to` with its head at `to`.
    void Draw(ChartCanvas& canvas, const QPoint& from, const QPoint& to) const;

private:
    bool visible_ = false;
    ChartPen arrowPen_{clBlack, 1};
    int distance_ = 0;
    int headSize_ = 6;
    int x_ = 0;
    int y_ = 0;
};

}  // namespace kivo
