/*
 * Draws a small figure at each point and finds the point under a pixel position. DrawValue picks
 * the style, from the handler if there is one, and passes it to DrawPointer with the rectangle
 * from PointerRect. Clicked tests against that same rectangle, so a change to PointerRect moves
 * the drawing and the hit area together.
 */
#include "platform/chart/ChartPointSeries.h"

#include "platform/chart/ChartCanvas.h"

#include <algorithm>

namespace kivo {

ChartPointSeries::ChartPointSeries(QObject* owner) : ChartSeries(owner) {}

void ChartPointSeries::SetPointerWidth(int value) {
    pointerWidth_ = std::max(value, 0);
    Repaint();
}

void ChartPointSeries::SetPointerHeight(int value) {
    pointerHeight_ = std::max(value, 0);
    Repaint();
}

void ChartPointSeries::SetPointerStyle(ChartPointerStyle value) {
    pointerStyle_ = value;
    Repaint();
}

// A width of 4 at x 100 covers pixels 98 to 101. The setters allow a size of 0, which is raised to
// 1 here so that the rectangle is not empty.
QRect ChartPointSeries::PointerRect(int index) const {
    const int w = std::max(pointerWidth_, 1), h = std::max(pointerHeight_, 1);
    return QRect(CalcXPos(index) - w / 2, CalcYPos(index) - h / 2, w, h);
}

// Closed figures are filled with the point's colour and outlined with the pointer pen. The brush
// and pen stay set on the canvas afterwards.
void ChartPointSeries::DrawPointer(ChartCanvas& c, const QRect& r, TColor color, ChartPointerStyle style) {
    c.SetBrush(ChartBrush{color, false});
    ChartPen pen = pointerPen_;
    c.SetPen(pen);
    const QPoint m = r.center();
    switch (style) {
        case ChartPointerStyle::Nothing: return;
        case ChartPointerStyle::SmallDot:
        case ChartPointerStyle::Rectangle:
            if (!pen.Draws()) c.FillRect(r, color);
            else c.Rectangle(r);
            return;
        case ChartPointerStyle::Circle: c.Ellipse(r); return;
        case ChartPointerStyle::Triangle: c.Polygon(QPolygon({QPoint(r.left(), r.bottom()), QPoint(m.x(), r.top()), r.bottomRight()})); return;
        case ChartPointerStyle::DownTriangle: c.Polygon(QPolygon({r.topLeft(), r.topRight(), QPoint(m.x(), r.bottom())})); return;
        case ChartPointerStyle::Diamond:
            c.Polygon(QPolygon({QPoint(m.x(), r.top()), QPoint(r.right(), m.y()), QPoint(m.x(), r.bottom()), QPoint(r.left(), m.y())}));
            return;
        case ChartPointerStyle::Cross:
        case ChartPointerStyle::DiagCross:
        case ChartPointerStyle::Star: {
            // These figures consist of lines alone, so the pen copy takes the point's colour and
            // is made visible even when the pointer pen is hidden. Star draws both pairs of lines,
            // the other two styles one pair each.
            ChartPen p = pen;
            p.Color = color;
            p.Visible = true;
            c.SetPen(p);
            if (style != ChartPointerStyle::DiagCross) {
                c.Line(r.left(), m.y(), r.right(), m.y());
                c.Line(m.x(), r.top(), m.x(), r.bottom());
            }
            if (style != ChartPointerStyle::Cross) {
                c.Line(r.left(), r.top(), r.right(), r.bottom());
                c.Line(r.left(), r.bottom(), r.right(), r.top());
            }
            return;
        }
    }
}

void ChartPointSeries::DrawValue(int index) {
    ChartCanvas* c = Canvas();
    if (!c) return;
    const ChartPointerStyle style = onGetPointerStyle_ ? onGetPointerStyle_(this, index) : pointerStyle_;
    DrawPointer(*c, PointerRect(index), ValueColor(index), style);
}

int ChartPointSeries::Clicked(int x, int y) const {
    // Going from last to first lets the highest index win where pointers overlap. The test for i
    // >= 0 ends the loop at once when the last index is negative.
    for (int i = LastValueIndex(); i >= 0 && i >= FirstValueIndex(); --i) {
        // Two extra pixels on each side make small pointers easier to hit: a width of 4 at x 100
        // reacts from 96 to 103.
        if (!IsNull(i) && PointerRect(i).adjusted(-2, -2, 2, 2).contains(x, y)) return i;
    }
    return -1;
}

}  // namespace kivo
