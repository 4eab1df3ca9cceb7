/*
 * Paints chart primitives on a borrowed QPainter while keeping its own pen, brush and font
 * records. The setters store the new value and push it to the painter through ApplyPen, ApplyBrush
 * or ApplyMode, skipping the push where nothing changed, so the records and the painter must stay
 * in step. Drawing calls then use the painter as it stands, and those that need another pen, brush
 * or composition mode put the old one back. Lines share one current point, which LineTo continues
 * from.
 */
#include "platform/chart/ChartCanvas.h"

#include <QHash>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

Qt::PenStyle QtPenStyle(int style) {
    switch (style) {
        case psDash: return Qt::DashLine;
        case psDot: return Qt::DotLine;
        case psDashDot: return Qt::DashDotLine;
        case psDashDotDot: return Qt::DashDotDotLine;
        case psClear: return Qt::NoPen;
        default: return Qt::SolidLine;
    }
}

// Transparent copies of pictures drawn often (marks, arrows): converted once.
QHash<qint64, QImage>& TransparentCache() {
    // One cache for the process, created on first use and shared by all canvases.
    static QHash<qint64, QImage> cache;
    return cache;
}

const QImage& TransparentCopy(const QImage& image) {
    auto& cache = TransparentCache();
    // The key changes when a picture's pixels are modified, so an edited picture is converted
    // afresh instead of matching its old copy.
    const qint64 key = image.cacheKey();
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Bounds the memory: the cache grows to 257 entries, and the next new picture empties it.
        // References returned earlier die with that, so callers draw from the result at once and
        // don't keep it.
        if (cache.size() > 256) cache.clear();
        it = cache.insert(key, ChartCanvas::MakeTransparent(image));
    }
    return it.value();
}

}  // namespace

ChartCanvas::ChartCanvas(QPainter& painter, const QRect& bounds) : painter_(painter), bounds_(bounds) {
    // Without antialiasing, lines and edges land on whole pixels, which the one-pixel corrections
    // in Rectangle and Ellipse count on.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    font_.Font = painter_.font();
    // Pushes the default pen and brush now, because the setters return early on equal values and
    // would otherwise leave the painter with whatever it held before.
    ApplyPen();
    ApplyBrush();
}

QColor ChartCanvas::ToQColor(TColor color) {
    const QColor c = ColorToQColor(color);
    // Colours that convert to no valid QColor are painted black.
    return c.isValid() ? c : QColor(Qt::black);
}

QImage* ChartCanvas::TargetImage() const {
    QPaintDevice* device = painter_.device();
    // The device type is checked before the cast, so a painter on a widget, pixmap or printer
    // yields null.
    if (device && device->devType() == QInternal::Image) return static_cast<QImage*>(device);
    return nullptr;
}

void ChartCanvas::ApplyPen() {
    if (!pen_.Draws()) {
        painter_.setPen(Qt::NoPen);
    } else {
        QPen p(ToQColor(pen_.Color));
        // Width 1 stays cosmetic: exactly one pixel whatever the transform.
        p.setWidth(pen_.Width <= 1 ? 0 : pen_.Width);
        p.setStyle(QtPenStyle(pen_.Style));
        // A square cap extends past the end point, so the last pixel is painted; flat ends stop at
        // it.
        p.setCapStyle(pen_.FlatEnds ? Qt::FlatCap : Qt::SquareCap);
        p.setJoinStyle(Qt::MiterJoin);
        painter_.setPen(p);
    }
    // The composition mode follows the pen's mode, so a new pen can switch xor on or off. The mode
    // belongs to the whole painter and affects brush fills too.
    ApplyMode();
}

void ChartCanvas::ApplyMode() {
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // Raster operations exist on the raster engine only; elsewhere copy.
    if (TargetImage()) {
        if (pen_.Mode == ChartPenMode::Xor) mode = QPainter::RasterOp_SourceXorDestination;
        if (pen_.Mode == ChartPenMode::NotXor) mode = QPainter::RasterOp_NotSourceXorDestination;
    }
    if (painter_.compositionMode() != mode) painter_.setCompositionMode(mode);
}

void ChartCanvas::ApplyBrush() {
    if (brush_.Clear) painter_.setBrush(Qt::NoBrush);
    else painter_.setBrush(ToQColor(brush_.Color));
}

void ChartCanvas::SetPen(const ChartPen& pen) {
    // Code that changes the pen directly through Painter() must restore it, since an equal pen
    // isn't pushed again.
    if (pen == pen_) return;
    pen_ = pen;
    ApplyPen();
}

void ChartCanvas::SetPenColor(TColor color) {
    if (pen_.Color == color) return;
    pen_.Color = color;
    ApplyPen();
}

void ChartCanvas::SetPenWidth(int width) {
    if (pen_.Width == width) return;
    pen_.Width = width;
    ApplyPen();
}

void ChartCanvas::SetPenStyle(int style) {
    if (pen_.Style == style) return;
    pen_.Style = style;
    ApplyPen();
}

void ChartCanvas::SetPenMode(ChartPenMode mode) {
    // No early return is needed here, as ApplyMode compares with the painter's current mode
    // itself.
    pen_.Mode = mode;
    ApplyMode();
}

void ChartCanvas::SetBrush(const ChartBrush& brush) {
    if (brush == brush_) return;
    brush_ = brush;
    ApplyBrush();
}

void ChartCanvas::SetBrushColor(TColor color) {
    // Choosing a colour also ends the clear state, so the same colour on a clear brush must still
    // go through.
    if (brush_.Color == color && !brush_.Clear) return;
    brush_.Color = color;
    brush_.Clear = false;
    ApplyBrush();
}

void ChartCanvas::SetBrushClear(bool clear) {
    if (brush_.Clear == clear) return;
    brush_.Clear = clear;
    ApplyBrush();
}

void ChartCanvas::SetFont(const ChartFont& font) {
    font_ = font;
    painter_.setFont(font_.Font);
}

void ChartCanvas::SetFontColor(TColor color) { font_.Color = color; }

void ChartCanvas::Line(int x0, int y0, int x1, int y1) {
    if (pen_.Draws()) painter_.drawLine(x0, y0, x1, y1);
    // The current point moves even when the pen draws nothing, so a following LineTo starts from
    // the right place.
    penPos_ = QPoint(x1, y1);
}

void ChartCanvas::MoveTo(int x, int y) { penPos_ = QPoint(x, y); }

void ChartCanvas::LineTo(int x, int y) { Line(penPos_.x(), penPos_.y(), x, y); }

void ChartCanvas::Polyline(const QPolygon& points) {
    // With fewer than two points the current point stays where it was.
    if (points.size() < 2) return;
    if (pen_.Draws()) painter_.drawPolyline(points);
    penPos_ = points.last();
}

void ChartCanvas::Rectangle(const QRect& r) {
    if (r.width() <= 0 || r.height() <= 0) return;
    if (!brush_.Clear) painter_.fillRect(r, painter_.brush());
    if (pen_.Draws()) {
        const QBrush saved = painter_.brush();
        // The interior is already filled. Drawing the outline with the brush still set would fill
        // it again, and in xor mode a second fill undoes the first.
        painter_.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen covers one pixel more than the given width and height. For
        // x from 0 to 9 the width is 10, so 9 is passed and pixels 0 to 9 are covered. A rectangle
        // one pixel wide or high would shrink to zero, so it's drawn as a line.
        if (r.width() == 1 || r.height() == 1) painter_.drawLine(r.topLeft(), r.bottomRight());
        else painter_.drawRect(r.adjusted(0, 0, -1, -1));
        painter_.setBrush(saved);
    }
}

void ChartCanvas::FillRect(const QRect& r, TColor color) {
    if (r.width() <= 0 || r.height() <= 0) return;
    painter_.fillRect(r, ToQColor(color));
}

void ChartCanvas::Ellipse(const QRect& r) {
    if (r.width() <= 0 || r.height() <= 0) return;
    // Shrunk by one pixel for the same reason as in Rectangle.
    painter_.drawEllipse(r.adjusted(0, 0, -1, -1));
}

void ChartCanvas::Polygon(const QPolygon& points) {
    if (points.size() < 2) return;
    painter_.drawPolygon(points);
}

void ChartCanvas::TextOut(int x, int y, const QString& text, ChartTextAlign align) {
    if (text.isEmpty()) return;
    const QFontMetrics fm = painter_.fontMetrics();
    const int w = fm.horizontalAdvance(text);
    int left = x;
    // Integer halving: with x = 100 and a text 41 pixels wide, the text starts at 100 - 20 = 80.
    if (align == ChartTextAlign::Center) left = x - w / 2;
    else if (align == ChartTextAlign::Right) left = x - w;
    if (!backTransparent_) painter_.fillRect(QRect(left, y, w, fm.height()), ToQColor(brush_.Color));
    const QPen saved = painter_.pen();
    const QPainter::CompositionMode mode = painter_.compositionMode();
    // Text and its glyph edges are blended normally, even while the pen is in an xor mode.
    if (mode != QPainter::CompositionMode_SourceOver) painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.setPen(ToQColor(font_.Color));
    // drawText expects the baseline, so the ascent is added to make y the top of the text.
    painter_.drawText(left, y + fm.ascent(), text);
    painter_.setPen(saved);
    if (mode != QPainter::CompositionMode_SourceOver) painter_.setCompositionMode(mode);
}

int ChartCanvas::TextWidth(const QString& text) const { return painter_.fontMetrics().horizontalAdvance(text); }

int ChartCanvas::TextHeight(const QString&) const { return painter_.fontMetrics().height(); }

QImage ChartCanvas::MakeTransparent(const QImage& image, TColor transparentColor) {
    if (image.isNull()) return image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    // The alpha bits are forced on in the key, so the comparison below is about colour alone.
    const QRgb key = transparentColor == clNone
                         ? (out.pixel(0, out.height() - 1) | 0xFF000000u)
                         : (ToQColor(transparentColor).rgb() | 0xFF000000u);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Only fully opaque pixels are cleared; a half-transparent pixel of the same colour
            // keeps its alpha.
            if ((line[x] | 0xFF000000u) == key && qAlpha(line[x]) == 255) line[x] = 0;
        }
    }
    return out;
}

void ChartCanvas::Draw(int x, int y, const QImage& image, bool transparent) {
    if (image.isNull()) return;
    const QPainter::CompositionMode mode = painter_.compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver) painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A picture with an alpha channel is drawn as it is, without looking for a transparent colour.
    if (transparent && !image.hasAlphaChannel()) painter_.drawImage(x, y, TransparentCopy(image));
    else painter_.drawImage(x, y, image);
    if (mode != QPainter::CompositionMode_SourceOver) painter_.setCompositionMode(mode);
}

void ChartCanvas::StretchDraw(const QRect& r, const QImage& image, bool transparent) {
    if (image.isNull() || r.width() <= 0 || r.height() <= 0) return;
    // At equal size no scaling is needed, so Draw does the work.
    if (r.size() == image.size()) {
        Draw(r.left(), r.top(), image, transparent);
        return;
    }
    const QPainter::CompositionMode mode = painter_.compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver) painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (transparent && !image.hasAlphaChannel()) painter_.drawImage(r, TransparentCopy(image));
    else painter_.drawImage(r, image);
    if (mode != QPainter::CompositionMode_SourceOver) painter_.setCompositionMode(mode);
}

void ChartCanvas::BeginBlending(int transparency) {
    // Only the outermost call saves the opacity, so nested calls compute from that same starting
    // value. Each call needs its own EndBlending.
    if (blendDepth_++ == 0) savedOpacity_ = painter_.opacity();
    const int t = std::clamp(transparency, 0, 100);
    // With a saved opacity of 1.0 and a transparency of 30, the painter gets 1.0 * 70 / 100 = 0.7.
    // Values outside 0 to 100 are clamped first.
    painter_.setOpacity(savedOpacity_ * (100 - t) / 100.0);
}

void ChartCanvas::EndBlending() {
    // A surplus call is ignored, which keeps the depth from going negative.
    if (blendDepth_ == 0) return;
    if (--blendDepth_ == 0) painter_.setOpacity(savedOpacity_);
}

void ChartCanvas::ClipRectangle(const QRect& r) { painter_.setClipRect(r); }

void ChartCanvas::UnClipRectangle() { painter_.setClipping(false); }

QRect ChartCanvas::ClipRect() const {
    // The clip bounds are fractional; the aligned rectangle is the smallest whole-pixel one that
    // contains them.
    if (painter_.hasClipping()) return painter_.clipBoundingRect().toAlignedRect();
    return bounds_;
}

QImage ChartCanvas::Grab(const QRect& r) const {
    QImage* image = TargetImage();
    if (!image) return QImage();
    return image->copy(r);
}

bool ChartCanvas::PointOnLine(const QPoint& p, const QPoint& a, const QPoint& b, int tolerance) {
    const double px = p.x(), py = p.y(), ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = 0.0;
    // t is the position along the segment of the point nearest to p, clamped to its ends. For a =
    // (0, 0), b = (10, 0) and p = (12, 0), 1.2 becomes 1 and the distance is 2. When a equals b, t
    // stays 0 and the distance is measured to a.
    if (len2 > 0.0) t = std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0);
    const double cx = ax + t * dx - px, cy = ay + t * dy - py;
    return std::sqrt(cx * cx + cy * cy) <= double(std::max(tolerance, 0));
}

}  // namespace kivo
