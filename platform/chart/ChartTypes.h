#pragma once
// Small value types every part of the chart layer shares: the pen, brush and
// font settings a canvas draws with, the mouse event kinds and shift flags that
// tools receive, cursor numbers, and the record that says which part of a
// chart lies under a point. Plain values, usable from any thread; the objects
// that use them (chart, series, tools) belong to the user-interface thread.
//
//   ChartPen pen{clRed, 2, psDot};           // red, two pixels, dotted
//   pen.Mode = ChartPenMode::NotXor;         // drawing twice restores the pixels

#include "platform/vcl/Colors.h"
#include "platform/vcl/KeyCodes.h"

#include <QFont>

namespace kivo {

class ChartSeries;
class ChartAxis;

// Pen styles by their numbers 0 to 5 (settings files store the numbers).
enum ChartPenStyle : int {
    psSolid = 0,
    psDash = 1,
    psDot = 2,
    psDashDot = 3,
    psDashDotDot = 4,
    psClear = 5,
};

// How a pen combines with the pixels below it. Xor and NotXor need a raster
// target (a QImage); the chart's frame is one.
enum class ChartPenMode { Copy, Xor, NotXor };

struct ChartPen {
    TColor Color = clBlack;
    int Width = 1;
    int Style = psSolid;
    bool Visible = true;
    bool FlatEnds = false;  // square line ends (bars and volume drawn as thick lines)
    ChartPenMode Mode = ChartPenMode::Copy;

    ChartPen() = default;
    ChartPen(TColor color, int width = 1, int style = psSolid) : Color(color), Width(width), Style(style) {}
    // Nothing is drawn with a hidden pen or the clear style.
    bool Draws() const { return Visible && Style != psClear; }
    bool operator==(const ChartPen&) const = default;
};

struct ChartBrush {
    TColor Color = clWhite;
    bool Clear = false;  // no filling
    bool operator==(const ChartBrush&) const = default;
};

struct ChartFont {
    QFont Font;
    TColor Color = clBlack;
};

// Which of a tool's mouse handlers runs.
enum class ChartMouseKind { Down, Move, Up };

enum class ChartButton { None, Left, Right, Middle };

// Shift state of a mouse event: keys, held buttons and the double-click flag.
// The flags are the controls' own (a host includes both packages in one file).
using ChartShiftFlag = TShiftStateFlag;
using ChartShift = TShiftState;

// Cursor numbers as the settings and tools carry them: 0 the default cursor,
// negative numbers the standard shapes, 5 to 9 the chart's own cursors
// registered in ChartCursors.
enum ChartCursorId : int {
    crDefault = 0,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crHSplit = -14,
    crVSplit = -15,
    crNo = -18,
    crHandPoint = -21,
    crSizeAll = -22,
};

// The part of a chart under a point (ChartWidget::ClickedPart).
enum ChartPartKind : int {
    cpNone = 0,
    cpLegend = 1,
    cpAxis = 2,
    cpSeries = 3,
    cpTitle = 4,
    cpFoot = 5,
    cpChartRect = 6,
    cpSeriesMarks = 7,
    cpSubTitle = 8,
    cpSubFoot = 9,
    cpAxisTitle = 10,
};

struct ChartClickedPart {
    int Part = cpNone;
    int PointIndex = -1;
    ChartSeries* Series = nullptr;
    ChartAxis* Axis = nullptr;
};

// Where text is anchored on its x coordinate; y is always the top of the text.
enum class ChartTextAlign { Left, Center, Right };

}  // namespace kivo
