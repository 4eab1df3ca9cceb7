/*
 * Paints parts of a cell with QPainter: two-line edges, banded gradients and a single line of
 * text. DrawCellText fits the text to the rectangle first and hands the result to
 * DrawShownCellText, which callers with a fit of their own use directly. The painter's pen, clip
 * and font are put back where a function changes them, so one cell's drawing does not leak into
 * the next.
 */
#include "platform/widgets/BevelPainter.h"

#include "platform/widgets/CellText.h"

#include <QPainter>

#include <cmath>

namespace kivo {

namespace {

// Windows' 3-D colours: highlight, light, shadow, dark shadow.
const QColor kHighlight(255, 255, 255);
const QColor kLight(227, 227, 227);
const QColor kShadow(160, 160, 160);
const QColor kDarkShadow(105, 105, 105);

void Line(QPainter& p, const QColor& c, int x1, int y1, int x2, int y2)
{
    p.setPen(QPen(c, 1));
    p.drawLine(x1, y1, x2, y2);
}

}  // namespace

void DrawEdge(QPainter& p, const QRect& r, TEdgeKind kind, unsigned sides)
{
    // The edge is two pixels deep, so a smaller rectangle has no room for its inner line.
    if (r.width() < 2 || r.height() < 2)
        return;
    p.save();
    const bool raised = kind == TEdgeKind::Raised;
    const QColor outerLT = raised ? kLight : kShadow;
    const QColor innerLT = raised ? kHighlight : kDarkShadow;
    const QColor outerRB = raised ? kDarkShadow : kHighlight;
    const QColor innerRB = raised ? kShadow : kLight;
    // QRect's right and bottom are the last pixels inside it, so the lines drawn there stay within
    // the rectangle. The sides are drawn in a fixed order and share their corners: with all four
    // chosen, the right side repaints the top right corner and the bottom side both lower ones.
    const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    if (sides & EdgeLeft) {
        Line(p, outerLT, l, t, l, b);
        Line(p, innerLT, l + 1, t + 1, l + 1, b - 1);
    }
    if (sides & EdgeTop) {
        Line(p, outerLT, l, t, rt, t);
        Line(p, innerLT, l + 1, t + 1, rt - 1, t + 1);
    }
    if (sides & EdgeRight) {
        Line(p, outerRB, rt, t, rt, b);
        Line(p, innerRB, rt - 1, t + 1, rt - 1, b - 1);
    }
    if (sides & EdgeBottom) {
        Line(p, outerRB, l, b, rt, b);
        Line(p, innerRB, l + 1, b - 1, rt - 1, b - 1);
    }
    p.restore();
}

void FillGradient(QPainter& p, TColor Color1, TColor Color2, bool Across, const QRect& r, int Steps)
{
    // Right and Bottom as the Windows rectangle has them: one past the last pixel.
    const int left = r.left(), top = r.top();
    const int right = left + r.width(), bottom = top + r.height();
    if (Color2 == clNone) {
        // A QRect made from two points includes both, so bottom - 2 leaves the last pixel row of r
        // unpainted.
        p.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 2)), ColorToQColor(Color1));
        return;
    }
    if (Steps <= 0)
        Steps = 1;
    // Going down a height of 49 in 24 steps, size is 48 / 24 = 2 and thick is 3. Band 1 starts at
    // row 2 and covers the last row of band 0; the extra pixel closes the gaps that rounding the
    // starts would leave when size is not whole.
    const double size = Across ? double(right - left) / Steps : double(bottom - 1 - top) / Steps;
    const int thick = int(std::nearbyint(size)) + 1;
    const int r1 = ColorRed(Color1), g1 = ColorGreen(Color1), b1 = ColorBlue(Color1);
    const int r2 = ColorRed(Color2), g2 = ColorGreen(Color2), b2 = ColorBlue(Color2);
    p.save();
    // The last band can run past the rectangle: across a width of 48 in 24 steps it starts at 46
    // and is 3 thick, one pixel too far. Intersecting keeps a clip the caller has set.
    p.setClipRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), Qt::IntersectClip);
    for (int i = 0; i < Steps; ++i) {
        const int start = int(std::nearbyint(i * size));
        // The colour approaches Color2 without reaching it, since i stops at Steps - 1: from 255
        // to 227 in 24 steps the last band has 255 - 27 = 228.
        const QColor c(r1 + int(std::nearbyint(double(i) * (r2 - r1) / Steps)),
                       g1 + int(std::nearbyint(double(i) * (g2 - g1) / Steps)),
                       b1 + int(std::nearbyint(double(i) * (b2 - b1) / Steps)));
        if (Across)
            p.fillRect(QRect(left + start, top, thick, bottom - 1 - top), c);
        else
            p.fillRect(QRect(left, top + start, right - left, thick), c);
    }
    p.restore();
}

void DrawCellText(QPainter& p, const QRect& r, const QString& text, Qt::Alignment horizontal, const TCellSizing& sizing)
{
    // Nothing is fitted or drawn here, so the probe is not told of such a cell either.
    if (text.isEmpty() || r.width() <= 0 || r.height() <= 0)
        return;
    // Clipped to the cell, a right-aligned 12,845 read "2,845" and -1,156
    // "1,156", and in a short row 352.95 "352 95": a text too wide or too
    // tall is drawn smaller, or marked, never cut.
    DrawShownCellText(p, r, text, horizontal,
                      FitCellText(p.font(), r.width(), r.height(), text, sizing, PixelRatio(p)));
}

void DrawShownCellText(QPainter& p, const QRect& r, const QString& text, Qt::Alignment horizontal,
                       const TCellText& shown)
{
    const int flags = int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine);
    auto draw = [&] {
        if (shown.Down == 0) {
            p.drawText(r, flags, shown.Text);
            return;
        }
        // Moved by device rows, clipped to the rectangle itself: the moved
        // rectangle would clip the row the ink was moved into.
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        p.drawText(QRectF(r).translated(0, shown.Down), flags | Qt::TextDontClip, shown.Text);
        p.restore();
    };
    if (shown.Font == p.font()) {
        draw();
    } else {
        // The fitted font is for this text alone; the caller's font goes back so that later cells
        // are measured and drawn with it.
        const QFont font = p.font();
        p.setFont(shown.Font);
        draw();
        p.setFont(font);
    }
    // Runs after the drawing, with the text and font as shown, which may differ from the text
    // asked for. An unset probe tests false and is skipped.
    if (const TCellTextProbe& probe = CellTextProbe())
        probe(r, text, shown);
}

}  // namespace kivo
