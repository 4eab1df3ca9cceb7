#pragma once
// The drawing surface that the chart, its series and its tools paint on: a thin
// layer over a QPainter that keeps a current pen, brush and font the way the
// chart code sets them (pen styles 0 to 5, copy, xor and not-xor modes, a clear
// brush, a transparent text background), and offers the drawing operations the
// chart code calls: lines with a current point, rectangles, ellipses,
// polygons, anchored text and its extent, pictures drawn transparent or
// stretched, blending for transparency, clipping, and the point-on-line test
// that tools use for hit testing.
//
// The canvas does not own the painter. Xor and not-xor modes need a raster
// target (QImage); on other targets they draw as copy. User-interface thread
// only, like every painter.
//
//   QImage img(200, 100, QImage::Format_RGB32);
//   QPainter p(&img);
//   ChartCanvas c(p, img.rect());
//   c.SetPen(ChartPen(clRed, 2));
//   c.Line(0, 0, 199, 99);
//   c.TextOut(10, 10, "가격", ChartTextAlign::Left);

#include "platform/chart/ChartTypes.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRect>

namespace kivo {

class ChartCanvas {
public:
    // Draws through painter; bounds is the whole drawing area (the chart's
    // rectangle in painter coordinates).
    ChartCanvas(QPainter& painter, const QRect& bounds);
    ChartCanvas(const ChartCanvas&) = delete;
    ChartCanvas& operator=(const ChartCanvas&) = delete;

    QPainter& Painter() { return painter_; }
    const QRect& Bounds() const { return bounds_; }
    // The image drawn on, when the target is one (xor modes and grabs need it).
    QImage* TargetImage() const;

    // Current pen, brush and font; each setter takes effect on the next call.
    const ChartPen& Pen() const { return pen_; }
    void SetPen(const ChartPen& pen);
    void SetPenColor(TColor color);
    void SetPenWidth(int width);
    void SetPenStyle(int style);
    void SetPenMode(ChartPenMode mode);
    const ChartBrush& Brush() const { return brush_; }
    void SetBrush(const ChartBrush& brush);
    void SetBrushColor(TColor color);
    void SetBrushClear(bool clear);
    const ChartFont& Font() const { return font_; }
    void SetFont(const ChartFont& font);
    void SetFontColor(TColor color);
    // Text background: transparent (default) or filled with the brush colour.
    void SetBackTransparent(bool transparent) { backTransparent_ = transparent; }
    bool BackTransparent() const { return backTransparent_; }

    // Lines: from (x0, y0) to (x1, y1), the last pixel included as the pen
    // covers it; MoveTo/LineTo keep a current point.
    void Line(int x0, int y0, int x1, int y1);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    QPoint PenPos() const { return penPos_; }
    void HorizLine(int x0, int x1, int y) { Line(x0, y, x1, y); }
    void VertLine(int x, int y0, int y1) { Line(x, y0, x, y1); }
    void Polyline(const QPolygon& points);

    // Rectangle outlined with the pen and filled with the brush, covering the
    // pixels from r.left() to r.right() and r.top() to r.bottom().
    void Rectangle(const QRect& r);
    void Rectangle(int left, int top, int right, int bottom) { Rectangle(QRect(QPoint(left, top), QPoint(right, bottom))); }
    // Fills r with colour, no outline, whatever the brush.
    void FillRect(const QRect& r, TColor color);
    void Ellipse(const QRect& r);
    void Polygon(const QPolygon& points);

    // Text with its top at y, anchored at x by align; the font's colour.
    void TextOut(int x, int y, const QString& text, ChartTextAlign align = ChartTextAlign::Left);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text = QStringLiteral("W")) const;

    // Pictures: at their own size with the top-left at (x, y), or stretched
    // into r. Transparent drawing leaves out the pixels of the picture's
    // transparent colour (its bottom-left pixel, as bitmaps are usually made)
    // and keeps the picture's own alpha.
    void Draw(int x, int y, const QImage& image, bool transparent = false);
    void StretchDraw(const QRect& r, const QImage& image, bool transparent = false);
    // The picture with every pixel of transparentColor made transparent
    // (clNone: the bottom-left pixel's colour).
    static QImage MakeTransparent(const QImage& image, TColor transparentColor = clNone);

    // Blending: what is drawn until EndBlending shows the pixels below through
    // it by transparency percent (0 opaque, 100 invisible).
    void BeginBlending(int transparency);
    void EndBlending();

    // Clipping to a rectangle; UnClipRectangle returns to the bounds.
    void ClipRectangle(const QRect& r);
    void UnClipRectangle();
    QRect ClipRect() const;
    bool SupportsClipping() const { return true; }

    // A copy of rectangle r of the target image (empty when the target is not
    // an image).
    QImage Grab(const QRect& r) const;

    // Whether p lies within tolerance pixels of the segment a-b.
    static bool PointOnLine(const QPoint& p, const QPoint& a, const QPoint& b, int tolerance);
    static bool PointInRect(const QRect& r, const QPoint& p) { return r.contains(p); }

    static QColor ToQColor(TColor color);

private:
    void ApplyPen();
    void ApplyBrush();
    void ApplyMode();

    QPainter& painter_;
    QRect bounds_;
    ChartPen pen_;
    ChartBrush brush_;
    ChartFont font_;
    bool backTransparent_ = true;
    QPoint penPos_;
    int blendDepth_ = 0;
    qreal savedOpacity_ = 1.0;
};

}  // namespace kivo
