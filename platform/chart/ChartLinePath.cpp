/*
 * Turns a run of points into pixel polylines whose size depends on the pixel columns crossed, not
 * on the point count. The loop gathers consecutive points of equal x into one column, flushColumn
 * turns that column into at most four vertices, and flushPiece ends a polyline at a null point or
 * at the end of the run.
 */
#include "platform/chart/ChartLinePath.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartSeries.h"

#include <algorithm>

namespace kivo {

void BuildLinePath(const ChartSeries& series, int first, int last, std::vector<QPolygon>* out) {
    const ChartAxis* hx = series.GetHorizAxis();
    const ChartAxis* vy = series.GetVertAxis();
    if (!hx || !vy) return;
    first = std::max(first, 0);
    last = std::min(last, series.Count() - 1);
    const auto& xs = series.XValues().Values();
    const auto& ys = series.YValues().Values();
    QPolygon piece;
    bool inColumn = false;
    int colX = 0, colFirst = 0, colMin = 0, colMax = 0, colLast = 0;
    auto flushColumn = [&]() {
        if (!inColumn) return;
        // Pixel rows 5, 9, 2, 6 in one column become the vertices 5, 2, 9, 6. The comparisons drop
        // a vertex that repeats the one before it, so a column with a single point gives one
        // vertex.
        piece << QPoint(colX, colFirst);
        if (colMin != colFirst) piece << QPoint(colX, colMin);
        if (colMax != colMin) piece << QPoint(colX, colMax);
        if (colLast != colMax) piece << QPoint(colX, colLast);
        inColumn = false;
    };
    auto flushPiece = [&]() {
        flushColumn();
        // A lone point is doubled to meet the minimum of two vertices.
        if (piece.size() == 1) piece << piece.first();
        if (piece.size() >= 2) out->push_back(piece);
        piece.clear();
    };
    for (int i = first; i <= last; ++i) {
        if (series.IsNull(i)) {
            flushPiece();
            continue;
        }
        const int x = hx->CalcPosValue(xs[size_t(i)]);
        const int y = vy->CalcPosValue(ys[size_t(i)]);
        if (inColumn && x == colX) {
            colMin = std::min(colMin, y);
            colMax = std::max(colMax, y);
            colLast = y;
            continue;
        }
        flushColumn();
        inColumn = true;
        colX = x;
        colFirst = colMin = colMax = colLast = y;
    }
    flushPiece();
}

}  // namespace kivo
