#pragma once
// Small painting helpers of the grids' cells in place of the Windows edge and
// text calls: a raised or sunken two-line edge on chosen sides, the banded
// gradient fill of the ladders, and one line of text in a rectangle. Colours
// are $00BBGGRR values (Colors.h). Any thread that owns the painter.
//
//   FillGradient(p, clWhite, 0x00E3E3E3, false, rect, 24);
//   DrawEdge(p, rect, TEdgeKind::Raised, EdgeRight | EdgeBottom);
//   DrawCellText(p, rect.adjusted(2, 2, -2, -2), "호가", Qt::AlignCenter);

#include "platform/vcl/Colors.h"
#include "platform/widgets/CellText.h"

#include <QRect>
#include <QString>

class QPainter;

namespace kivo {

enum class TEdgeKind { Raised, Sunken };
enum TEdgeSide : unsigned { EdgeLeft = 1, EdgeTop = 2, EdgeRight = 4, EdgeBottom = 8, EdgeAll = 15 };

// Light and shadow lines on the chosen sides, inside the rectangle: a raised
// edge is light on the left and top and dark on the right and bottom, a sunken
// one the reverse; the outer line is the stronger one.
void DrawEdge(QPainter& p, const QRect& r, TEdgeKind kind, unsigned sides);

// Color2 clNone: a plain Color1 fill of Left..Right, Top..Bottom - 1. Else
// Steps bands (1 for 0) across (Across) or down, band i at round(i * size),
// round(size) + 1 pixels thick, its colour Color1 + i * (Color2 - Color1) /
// Steps per component, rounded half to even.
void FillGradient(QPainter& p, TColor Color1, TColor Color2, bool Across, const QRect& r, int Steps);

// One line, vertically centred, in the painter's pen, inside r: in the
// painter's font, or as FitCellText (CellText.h) fits it to r, sized as
// asked, when too wide or its ink too tall (at the painter's device pixels).
void DrawCellText(QPainter& p, const QRect& r, const QString& text, Qt::Alignment horizontal,
                  const TCellSizing& sizing = {});

// Draws text as a fitting showed it (shown), as DrawCellText does, and tells
// the cell text probe: for callers that keep their fits.
void DrawShownCellText(QPainter& p, const QRect& r, const QString& text, Qt::Alignment horizontal,
                       const TCellText& shown);

}  // namespace kivo
