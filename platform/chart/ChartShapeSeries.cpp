/*
 * Draws a single figure spanned by the series' first two points and answers hits on it. The
 * setters store a value and ask for a repaint, and the corner setters first make sure that both
 * points exist. AdjustedRectangle turns the corners into an ordered pixel rectangle, which drawing
 * and hit testing share. DrawValue paints the figure between BeginTransparency and
 * EndTransparency, then the text on top, outside that pair.
 */
#include "platform/chart/ChartShapeSeries.h"

#include "platform/chart/ChartCanvas.h"

#include <algorithm>

namespace kivo {

ChartShapeSeries::ChartShapeSeries(QObject* owner) : ChartSeries(owner) {}

void ChartShapeSeries::SetStyle(ChartShapeStyle value) {
    style_ = value;
    Repaint();
}

void ChartShapeSeries::SetXYStyle(ChartShapeXYStyle value) {
    xyStyle_ = value;
    Repaint();
}

void ChartShapeSeries::SetTransparent(bool value) {
    transparent_ = value;
    Repaint();
}

// Tops the series up to two points; a point already there is kept. SetValue ignores an index
// outside the list, so without this call a corner set on an empty series would be lost.
void ChartShapeSeries::EnsureCorners() {
    while (Count() < 2) AddXY(0.0, 0.0);
}

void ChartShapeSeries::SetX0(double value) {
    EnsureCorners();
    XValues().SetValue(0, value);
    Repaint();
}

void ChartShapeSeries::SetY0(double value) {
    EnsureCorners();
    YValues().SetValue(0, value);
    Repaint();
}

void ChartShapeSeries::SetX1(double value) {
    EnsureCorners();
    XValues().SetValue(1, value);
    Repaint();
}

void ChartShapeSeries::SetY1(double value) {
    EnsureCorners();
    YValues().SetValue(1, value);
    Repaint();
}

// In pixel mode the cast drops the fraction, so 10.9 becomes 10; otherwise the axes convert the
// values.
QRect ChartShapeSeries::AdjustedRectangle() const {
    int x0, y0, x1, y1;
    if (xyStyle_ == ChartShapeXYStyle::Pixels) {
        x0 = int(X0());
        y0 = int(Y0());
        x1 = int(X1());
        y1 = int(Y1());
    } else {
        x0 = CalcXPosValue(X0());
        y0 = CalcYPosValue(Y0());
        x1 = CalcXPosValue(X1());
        y1 = CalcYPosValue(Y1());
    }
    // Pixel y normally grows downwards while axis values grow upwards, so the corners can arrive
    // in either order. Corners (30, 5) and (10, 25) give left 10, top 5, right 30, bottom 25; both
    // corners belong to the rectangle, so it is 21 pixels wide.
    return QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1)));
}

bool ChartShapeSeries::MinMaxY(int, int, double* min, double* max) const {
    // Pixel corners mean nothing on the axis scale, so returning false keeps them out of the
    // automatic range.
    if (Count() < 2 || xyStyle_ == ChartShapeXYStyle::Pixels) return false;
    *min = std::min(Y0(), Y1());
    *max = std::max(Y0(), Y1());
    return true;
}

int ChartShapeSeries::Clicked(int x, int y) const {
    if (Count() < 2) return -1;
    // The margin of two pixels makes a flat or very thin figure easier to hit. The whole rectangle
    // counts, even the corners outside a circle, and a hit reports point 0.
    return AdjustedRectangle().adjusted(-2, -2, 2, 2).contains(x, y) ? 0 : -1;
}

void ChartShapeSeries::DrawAllValues() {
    for (int i = 0; i < Count(); ++i) DrawValue(i);
}

void ChartShapeSeries::DrawValue(int index) {
    ChartCanvas* c = Canvas();
    // DrawAllValues calls this for both corners; stopping at index 0 keeps the figure from being
    // painted twice.
    if (!c || index != 0 || Count() < 2) return;
    const QRect r = AdjustedRectangle();
    BeginTransparency(*c);
    DrawShape(*c, r);
    EndTransparency(*c);
    DrawText(*c, r);
}

void ChartShapeSeries::DrawShape(ChartCanvas& c, const QRect& r) {
    ChartPen pen = Pen();
    c.SetPen(pen);
    c.SetBrush(ChartBrush{SeriesColor(), transparent_});
    const QPoint m = r.center();
    switch (style_) {
        case ChartShapeStyle::Rectangle:
        case ChartShapeStyle::Cube: c.Rectangle(r); break;
        case ChartShapeStyle::Circle: c.Ellipse(r); break;
        case ChartShapeStyle::VertLine: c.VertLine(m.x(), r.top(), r.bottom()); break;
        case ChartShapeStyle::HorizLine: c.HorizLine(r.left(), r.right(), m.y()); break;
        case ChartShapeStyle::Triangle:
        case ChartShapeStyle::Pyramid: c.Polygon(QPolygon({QPoint(r.left(), r.bottom()), QPoint(m.x(), r.top()), r.bottomRight()})); break;
        case ChartShapeStyle::InvertTriangle:
        case ChartShapeStyle::InvertPyramid: c.Polygon(QPolygon({r.topLeft(), r.topRight(), QPoint(m.x(), r.bottom())})); break;
        // The ordered rectangle no longer tells a rising line from a falling one, so this style
        // goes back to the stored corners.
        case ChartShapeStyle::Line: {
            // From the first corner to the second, whichever way they lie.
            const QPoint p0(CalcXPosValue(X0()), CalcYPosValue(Y0()));
            const QPoint p1(CalcXPosValue(X1()), CalcYPosValue(Y1()));
            if (XYStyle() == ChartShapeXYStyle::Pixels) c.Line(int(X0()), int(Y0()), int(X1()), int(Y1()));
            else c.Line(p0.x(), p0.y(), p1.x(), p1.y());
            break;
        }
        case ChartShapeStyle::Diamond:
            c.Polygon(QPolygon({QPoint(m.x(), r.top()), QPoint(r.right(), m.y()), QPoint(m.x(), r.bottom()), QPoint(r.left(), m.y())}));
            break;
        case ChartShapeStyle::Cross:
            c.HorizLine(r.left(), r.right(), m.y());
            c.VertLine(m.x(), r.top(), r.bottom());
            break;
        case ChartShapeStyle::DiagCross:
            c.Line(r.left(), r.top(), r.right(), r.bottom());
            c.Line(r.left(), r.bottom(), r.right(), r.top());
            break;
        case ChartShapeStyle::Star:
            c.HorizLine(r.left(), r.right(), m.y());
            c.VertLine(m.x(), r.top(), r.bottom());
            c.Line(r.left(), r.top(), r.right(), r.bottom());
            c.Line(r.left(), r.bottom(), r.right(), r.top());
            break;
    }
}

void ChartShapeSeries::DrawText(ChartCanvas& c, const QRect& r) {
    if (text_.isEmpty()) return;
    c.SetFont(font_);
    const int th = c.TextHeight();
    // Centres the block of lines vertically: three lines of 12 pixels around y 50 start at 50 - 18
    // = 32, then 44 and 56.
    int y = r.center().y() - th * int(text_.size()) / 2;
    for (const QString& line : text_) {
        c.TextOut(r.center().x(), y, line, ChartTextAlign::Center);
        y += th;
    }
}

}  // namespace kivo
