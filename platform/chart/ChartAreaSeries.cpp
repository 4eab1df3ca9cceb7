/*
 * Fills the region between a line series and its base, one polygon for each pair of neighbouring
 * points, and then lets the line series draw its line on top. The origin plays two parts that must
 * agree: it is the base of the polygons and it widens the value range, so that an automatically
 * scaled axis can include it.
 */
#include "platform/chart/ChartAreaSeries.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"

#include <algorithm>

namespace kivo {

ChartAreaSeries::ChartAreaSeries(QObject* owner) : ChartLineSeries(owner) { areaLinesPen_.Visible = false; }

void ChartAreaSeries::SetUseOrigin(bool value) {
    useOrigin_ = value;
    Repaint();
}

void ChartAreaSeries::SetOrigin(double value) {
    origin_ = value;
    Repaint();
}

bool ChartAreaSeries::MinMaxY(int first, int last, double* min, double* max) const {
    if (!ChartSeries::MinMaxY(first, last, min, max)) return false;
    if (useOrigin_) {
        *min = std::min(*min, origin_);
        *max = std::max(*max, origin_);
    }
    return true;
}

void ChartAreaSeries::DrawAllValues() {
    ChartCanvas* c = Canvas();
    const ChartAxis* vy = GetVertAxis();
    if (!c || !vy || FirstValueIndex() < 0) return;
    // One point beyond each end is included, so the segments that cross the edges of the visible
    // range are filled too.
    const int first = std::max(FirstValueIndex() - 1, 0);
    const int last = std::min(LastValueIndex() + 1, Count() - 1);
    // Pixels grow downwards, so the larger end is the bottom; on an inverted axis the base moves
    // to the top, where the minimum then lies.
    const int base = useOrigin_ ? vy->CalcPosValue(origin_)
                                : (vy->Inverted() ? std::min(vy->IStartPos(), vy->IEndPos())
                                                  : std::max(vy->IStartPos(), vy->IEndPos()));
    BeginTransparency(*c);
    c->SetPen(ChartPen(clBlack, 1, psClear));
    QPoint prev;
    bool havePrev = false;
    for (int i = first; i <= last; ++i) {
        if (IsNull(i)) {
            // A null point ends the run: no segment is filled into it or out of it.
            havePrev = false;
            continue;
        }
        const QPoint p(CalcXPos(i), CalcYPos(i));
        if (havePrev) {
            c->SetBrush(ChartBrush{ValueColor(i), false});
            QPolygon poly;
            // A stair holds the previous height up to the new point: from (10,50) to (20,30) with
            // base 100 the top edge stays at 50.
            if (Stairs()) poly << QPoint(prev.x(), prev.y()) << QPoint(p.x(), prev.y()) << QPoint(p.x(), base) << QPoint(prev.x(), base);
            else poly << prev << p << QPoint(p.x(), base) << QPoint(prev.x(), base);
            c->Polygon(poly);
            if (areaLinesPen_.Draws()) {
                c->SetPen(areaLinesPen_);
                c->Line(p.x(), p.y(), p.x(), base);
                c->SetPen(ChartPen(clBlack, 1, psClear));
            }
        }
        prev = p;
        havePrev = true;
    }
    EndTransparency(*c);
    if (Pen().Draws()) ChartLineSeries::DrawAllValues();
}

}  // namespace kivo
