#pragma once
// The box that an axis draws a free label into (the cross-hair's value, date
// and time labels): background colour, frame pen, transparency, bevel width
// and text colour. Plain value; user-interface thread like the chart.

#include "platform/chart/ChartTypes.h"

namespace kivo {

struct ChartLabelShape {
    TColor Color = clWhite;
    ChartPen Pen{clBlack, 1};
    bool Transparent = false;
    int Bevel = 0;  // width of a raised edge, 0 for none
    TColor FontColor = clBlack;
};

}  // namespace kivo
