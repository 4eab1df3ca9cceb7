/*
 * Works out where a callout's arrow starts and ends, and paints it. Draw uses the points as given:
 * applying visible_ and distance_ is up to the caller.
 */
#include "platform/chart/ChartCallout.h"

#include "platform/chart/ChartCanvas.h"

#include <cmath>

namespace kivo {

// Each coordinate is settled on its own, so a p inside r yields the centre, not an edge.
QPoint ChartCallout::CloserPoint(const QRect& r, const QPoint& p) {
    int x, y;
    if (p.x() > r.right()) x = r.right();
    else if (p.x() < r.left()) x = r.left();
    else x = (r.left() + r.right()) / 2;
    if (p.y() > r.bottom()) y = r.bottom();
    else if (p.y() < r.top()) y = r.top();
    else y = (r.top() + r.bottom()) / 2;
    return QPoint(x, y);
}

QPoint ChartCallout::Toward(const QPoint& from, const QPoint& to, int distance) {
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    const double len = std::sqrt(dx * dx + dy * dy);
    // Also keeps a zero length out of the division below. From (0,0) to (30,40) with distance 10,
    // the result is (6,8).
    if (distance <= 0 || len <= distance) return to;
    return QPoint(int(std::lrint(from.x() + dx * distance / len)), int(std::lrint(from.y() + dy * distance / len)));
}

void ChartCallout::Draw(ChartCanvas& canvas, const QPoint& from, const QPoint& to) const {
    if (!arrowPen_.Draws()) return;
    canvas.SetPen(arrowPen_);
    canvas.Line(from.x(), from.y(), to.x(), to.y());
    if (headSize_ <= 0 || from == to) return;
    // The angle points from the tip back to the start, so both head sides trail behind the tip.
    const double angle = std::atan2(double(from.y() - to.y()), double(from.x() - to.x()));
    for (double side : {-0.45, 0.45}) {
        const int hx = int(std::lrint(to.x() + headSize_ * std::cos(angle + side)));
        const int hy = int(std::lrint(to.y() + headSize_ * std::sin(angle + side)));
        canvas.Line(to.x(), to.y(), hx, hy);
    }
}

}  // namespace kivo
