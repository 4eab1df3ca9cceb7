#include "kivoct/indicators/UKivoFuncLabels.h"

#include <algorithm>

namespace kivo {

std::vector<QRect> RightAlignedLines(const QFontMetrics& Metrics, const QStringList& Lines, int Right, int Top)
{
    std::vector<QRect> rects;
    if (Lines.isEmpty())
        return rects;
    // The widest line ends 5 pixels short of Right: set by the first, a longer
    // "월TC" line ran over the value axis.
    int width = 0;
    for (const QString& line : Lines)
        width = std::max(width, Metrics.horizontalAdvance(line));
    const int x = Right - width - 5;
    int y = Top;
    for (const QString& line : Lines) {
        const int height = Metrics.height();
        rects.emplace_back(x, y, Metrics.horizontalAdvance(line), height);
        y += height;
    }
    return rects;
}

std::vector<QRect> PriceLabelRows(int PlotRight, int ChartRight, int CloseY, int AxisTop, int AxisBottom)
{
    const int x = PlotRight + 6;
    int y = CloseY - 6;
    if (y < AxisTop || y + 24 > AxisBottom)
        return {};
    // A close near the pane's bottom put the percent row in the pane below, where
    // that pane's close button covered its ")": the rows move up into their pane.
    y = std::max(AxisTop, std::min(y, AxisBottom - 14 * 3 + 1));
    std::vector<QRect> rows;
    for (int i = 0; i < 3; ++i)
        rows.emplace_back(QPoint(x, y + 14 * i), QPoint(ChartRight, y + 14 * (i + 1) - 1));
    return rows;
}

TMaxMinLabel MaxMinLabel(QPoint Point, QSize TextSize, int AxisLeft, int AxisRight, int Room)
{
    TMaxMinLabel label;
    const int top = Point.y() - 8;
    bool right = AxisRight > Point.x() + TextSize.width() + Room;
    // A high or low near the left put its label past the pane's left edge
    // ("고가 12,444" for "최고가 12,444", or nothing at all): without the room
    // on the left the label goes right, or to the side that cuts less of it.
    const int pastLeft = AxisLeft - (Point.x() - 40 - TextSize.width());
    if (!right && pastLeft > 0)
        right = Point.x() + 40 + TextSize.width() - AxisRight < pastLeft;
    if (right) {
        label.Right = true;
        label.ArrowFrom = QPoint(Point.x() + 40, Point.y());
        label.Text = QRect(Point.x() + 40, top, TextSize.width(), TextSize.height());
    } else {
        label.Right = false;
        label.ArrowFrom = QPoint(Point.x() - 40, Point.y());
        label.Text = QRect(Point.x() - 40 - TextSize.width(), top, TextSize.width(), TextSize.height());
    }
    const int back = label.Right ? 7 : -7;
    label.Head = QPolygon({Point, QPoint(Point.x() + back, Point.y() - 4), QPoint(Point.x() + back, Point.y() + 4),
                           Point});
    return label;
}

}  // namespace kivo
