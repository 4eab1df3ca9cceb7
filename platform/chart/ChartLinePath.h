#pragma once
// The pixel path of a line over many points, shared by the line kinds: one
// vertex per point while points are sparse, and where several points fall in
// one pixel column, one stroke from the column's lowest to its highest value
// (entered at the first and left at the last point), so a line with many
// points per column costs what the columns cost. Null points break the path.
// User-interface thread only (reads the series and its axes).

#include <QPolygon>

#include <vector>

namespace kivo {

class ChartSeries;

// Appends the pieces of the path over points [first, last] to out (each
// piece a polyline of at least two vertices; a lone point gives a one-pixel
// piece).
void BuildLinePath(const ChartSeries& series, int first, int last, std::vector<QPolygon>* out);

}  // namespace kivo
