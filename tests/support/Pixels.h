#pragma once
// Counting the pixels of one colour in a part of a picture.

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>

namespace kivo::test {

// The pixels of colour inside r (an RGB32 or ARGB32 picture).
inline int PixelsOf(const QImage& img, const QRect& r, const QColor& colour)
{
    const QImage rgb = img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32
                           ? img
                           : img.convertToFormat(QImage::Format_RGB32);
    const QRgb c = colour.rgb();
    const QRect in = r & rgb.rect();
    int n = 0;
    for (int y = in.top(); y <= in.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        n += int(std::count_if(line + in.left(), line + in.right() + 1,
                               [c](QRgb p) { return (p | 0xFF000000u) == c; }));
    }
    return n;
}

}  // namespace kivo::test
