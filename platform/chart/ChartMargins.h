#pragma once
// Inner margins of a positioned shape (text boxes, legends, annotations): four
// sides in pixels, or in percent of the box's width (left, right) and height
// (top, bottom). Plain value; user-interface thread like its shape.

#include <QMargins>

namespace kivo {

struct ChartMargins {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Percent = false;  // false: pixels

    // The margins in pixels for a box of that size; with percent margins the
    // font height stands for a height of 0.
    QMargins Calc(int width, int height, int fontHeight = 0) const {
        if (!Percent) return QMargins(Left, Top, Right, Bottom);
        const int h = height > 0 ? height : fontHeight;
        return QMargins(width * Left / 100, h * Top / 100, width * Right / 100, h * Bottom / 100);
    }
    bool operator==(const ChartMargins&) const = default;
};

}  // namespace kivo
