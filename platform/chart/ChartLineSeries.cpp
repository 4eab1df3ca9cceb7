/*
 * Draws the points as a joined line and finds the point under a pixel position. DrawAllValues
 * either hands a dense line of one colour to BuildLinePath or calls DrawValue point by point. In
 * the second case prevIndex_ and prev_ carry the last drawn point from call to call, so the calls
 * must come in index order and a null point must reset prevIndex_.
 */
#include "platform/chart/ChartLineSeries.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartLinePath.h"

#include <algorithm>

namespace kivo {

ChartLineSeries::ChartLineSeries(QObject* owner) : ChartSeries(owner) { Pen().Color = SeriesColor(); }

void ChartLineSeries::SetStairs(bool value) {
    stairs_ = value;
    Repaint();
}

void ChartLineSeries::SetSeriesColor(TColor value) {
    Pen().Color = value;
    ChartSeries::SetSeriesColor(value);
}

void ChartLineSeries::DrawValue(int index) {
    ChartCanvas* c = Canvas();
    if (!c) return;
    const QPoint p(CalcXPos(index), CalcYPos(index));
    // The first point after a reset draws nothing and only becomes the start of the next segment.
    if (prevIndex_ >= 0 && Pen().Draws()) {
        ChartPen pen = Pen();
        pen.Color = ValueColor(index);
        c->SetPen(pen);
        if (stairs_) {
            c->Line(prev_.x(), prev_.y(), p.x(), prev_.y());
            c->Line(p.x(), prev_.y(), p.x(), p.y());
        } else {
            c->Line(prev_.x(), prev_.y(), p.x(), p.y());
        }
    }
    prevIndex_ = index;
    prev_ = p;
}

void ChartLineSeries::DrawAllValues() {
    ChartCanvas* c = Canvas();
    if (!c || FirstValueIndex() < 0) return;
    // One point beyond each end, so the segments that leave the view show.
    const int first = std::max(FirstValueIndex() - 1, 0);
    const int last = std::min(LastValueIndex() + 1, Count() - 1);
    const ChartAxis* hx = GetHorizAxis();
    const int columns = hx ? std::abs(hx->IEndPos() - hx->IStartPos()) + 1 : 1;
    bool ownColours = false;
    for (int i = first; i <= last && !ownColours; ++i) ownColours = ValueColor(i) != SeriesColor();
    // An axis from pixel 100 to 499 has 400 columns, so 401 points are enough for this path.
    // Stairs are excluded because BuildLinePath makes no corner vertices, and own colours because
    // each piece is drawn with one pen. DrawValue is not called here.
    if (!stairs_ && !ownColours && last - first + 1 > columns && Pen().Draws()) {
        std::vector<QPolygon> path;
        BuildLinePath(*this, first, last, &path);
        ChartPen pen = Pen();
        pen.Color = SeriesColor();
        c->SetPen(pen);
        for (const QPolygon& piece : path) c->Polyline(piece);
        return;
    }
    prevIndex_ = -1;
    for (int i = first; i <= last; ++i) {
        if (IsNull(i)) {
            prevIndex_ = -1;
            continue;
        }
        DrawValue(i);
    }
    prevIndex_ = -1;
}

// Returns the lowest index that matches within 3 pixels, or -1. A hit on a segment counts for the
// point it ends at, and the search reaches one point beyond the view at each end, as the drawing
// does.
int ChartLineSeries::Clicked(int x, int y) const {
    if (FirstValueIndex() < 0) return -1;
    const int first = std::max(FirstValueIndex() - 1, 0);
    const int last = std::min(LastValueIndex() + 1, Count() - 1);
    QPoint prev;
    bool havePrev = false;
    for (int i = first; i <= last; ++i) {
        if (IsNull(i)) {
            havePrev = false;
            continue;
        }
        const QPoint p(CalcXPos(i), CalcYPos(i));
        if (std::abs(p.x() - x) <= 3 && std::abs(p.y() - y) <= 3) return i;
        if (havePrev && ChartCanvas::PointOnLine(QPoint(x, y), prev, p, 3)) return i;
        prev = p;
        havePrev = true;
    }
    return -1;
}

}  // namespace kivo
