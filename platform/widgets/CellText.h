#pragma once
// How one line of cell text fits its rectangle: whole in the cell's font,
// whole in a smaller font down to a floor, or - where even that is too wide
// or too tall - a mark that says so: "#"s in place of a number (as a
// spreadsheet shows), the text cut with "…" otherwise. A clipped number would
// read as another number (12,845 as "2,845", -1,156 as "1,156"; cut at the
// top and bottom 352.95 reads "352 95" and 1,771 "1.771"), so a number is
// never cut. Whole means the text's advance fits the width and its ink, on a
// line centred as QPainter::drawText centres one, lies inside the height.
// Any thread that owns the painter; the probe is for tests on one thread.
//
//   const TCellText t = FitCellText(font, rect.width(), rect.height(), "12,845");
//   p.setFont(t.Font);  p.drawText(rect, flags, t.Text);

#include <QFont>
#include <QRect>
#include <QString>

#include <functional>

namespace kivo {

struct TCellText {
    QString Text;       // what is drawn: the text itself or the mark
    QFont Font;         // the font it is drawn in
    bool Whole = true;  // Text is the whole text asked for
};

// The smallest size a cell's font is taken down to: two thirds of it, not
// below 6 points (or 8 pixels) unless the font is smaller already.
double CellFontFloor(const QFont& font);

// Text in font, whole when it fits width by height pixels (height below 0:
// any height); else the largest size on half-point (or one-pixel) steps down
// to the floor that holds it; else the mark. A label no size holds whose
// width fits at the floor is drawn there, the least of it cut.
TCellText FitCellText(const QFont& font, int width, int height, const QString& text);
// Fitted to the width alone.
inline TCellText FitCellText(const QFont& font, int width, const QString& text)
{
    return FitCellText(font, width, -1, text);
}

// Where a text's ink lies on its line, from the line's top: the line as
// QPainter::drawText lays out one (its ascent and descent), the ink as the
// glyphs' outlines bound it.
struct TCellInk {
    qreal LineHeight = 0;
    qreal Top = 0, Bottom = 0;
};
TCellInk CellInk(const QFont& font, const QString& text);
// The same for a line laid out already, of that ascent and descent.
TCellInk CellInk(const QFont& font, const QString& text, qreal ascent, qreal descent);
// Whether that ink, on its line centred in height pixels, stays inside them:
// the rows it touches lie inside at any whole-pixel offset.
bool InkFits(const TCellInk& ink, int height);

// True when text holds a digit: such text is a number and is never cut.
bool IsNumberText(const QString& text);

// Sees every cell text drawn by DrawCellText: the rectangle, the text asked
// for and what was drawn. Returns the probe it replaces; empty: none.
using TCellTextProbe = std::function<void(const QRect& r, const QString& asked, const TCellText& drawn)>;
TCellTextProbe SetCellTextProbe(TCellTextProbe probe);

// The probe in place now (DrawCellText and controls that draw cell text).
const TCellTextProbe& CellTextProbe();

}  // namespace kivo
