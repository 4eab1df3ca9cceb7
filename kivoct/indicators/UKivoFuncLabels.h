#pragma once
// Placement of the texts the price-pane functions draw beside the bars: the
// right-aligned level lines of the moving average, the three rows of the
// current-price label and the highest and lowest price labels. Pure functions
// of the pane's geometry and the text sizes (measured with QFontMetrics by the
// caller), so the drawing code and its tests share one answer. Any thread.

#include <QFontMetrics>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

namespace kivo {

// Lines from Top down, each as high as the font's line, all starting at one
// x where the widest ends 5 pixels short of Right.
std::vector<QRect> RightAlignedLines(const QFontMetrics& Metrics, const QStringList& Lines, int Right, int Top);

// The current-price label: three rows of 14 pixels from (PlotRight + 6) to
// ChartRight, starting at the close's pixel - 6, or higher where the third row
// would pass AxisBottom (never above AxisTop). Empty when the first row lies
// above AxisTop or the label's bottom (y + 24) below AxisBottom.
std::vector<QRect> PriceLabelRows(int PlotRight, int ChartRight, int CloseY, int AxisTop, int AxisBottom);

// A highest or lowest price label: the text to the right of the point, 40
// pixels away, when AxisRight lies further right than the point's x + the text
// width + Room; otherwise ending 40 pixels left of it, unless it would start
// left of AxisLeft: then it goes right all the same, or, when it would pass
// AxisRight there too, to the side that cuts less of it. The text's top is 8
// pixels above the point. Arrow: from ArrowFrom to the point, with an open
// head (a closed outline, tip on the point) 8 pixels across and 7 long.
struct TMaxMinLabel {
    QRect Text;
    QPoint ArrowFrom;
    QPolygon Head;
    bool Right = true;
};
TMaxMinLabel MaxMinLabel(QPoint Point, QSize TextSize, int AxisLeft, int AxisRight, int Room);

}  // namespace kivo
