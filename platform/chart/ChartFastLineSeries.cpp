/*
 * Draws a series as one joined line and finds the point under the mouse. Both walk the visible
 * points plus one neighbour on each side, so the segments crossing the plot's edges are included.
 */
#include "platform/chart/ChartFastLineSeries.h"

#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartLinePath.h"

#include <algorithm>

namespace kivo {

ChartFastLineSeries::ChartFastLineSeries(QObject* owner) : ChartSeries(owner) { Pen().Color = SeriesColor(); }

void ChartFastLineSeries::SetSeriesColor(TColor value) {
    // The pen keeps the series colour, since drawing uses the pen alone.
    Pen().Color = value;
    ChartSeries::SetSeriesColor(value);
}

void ChartFastLineSeries::DrawAllValues() {
    ChartCanvas* c = Canvas();
    if (!c || FirstValueIndex() < 0 || !Pen().Draws()) return;
    std::vector<QPolygon> path;
    // With points 10 to 20 visible out of 100, the path covers 9 to 21; the limits stop at the
    // first and last point.
    BuildLinePath(*this, std::max(FirstValueIndex() - 1, 0), std::min(LastValueIndex() + 1, Count() - 1), &path);
    c->SetPen(Pen());
    for (const QPolygon& piece : path) c->Polyline(piece);
}

int ChartFastLineSeries::Clicked(int x, int y) const {
    if (FirstValueIndex() < 0) return -1;
    QPoint prev;
    bool havePrev = false;
    for (int i = std::max(FirstValueIndex() - 1, 0); i <= std::min(LastValueIndex() + 1, Count() - 1); ++i) {
        if (IsNull(i)) {
            // A null point breaks the line, so no segment is tested across the gap.
            havePrev = false;
            continue;
        }
        const QPoint p(CalcXPos(i), CalcYPos(i));
        // A hit on a segment returns the index of its end point, the later of the two.
        if (havePrev && ChartCanvas::PointOnLine(QPoint(x, y), prev, p, 3)) return i;
        // Catches points with no segment before them, such as the first one or one after a gap.
        if (std::abs(p.x() - x) <= 3 && std::abs(p.y() - y) <= 3) return i;
        prev = p;
        havePrev = true;
    }
    return -1;
}

}  // namespace kivo
