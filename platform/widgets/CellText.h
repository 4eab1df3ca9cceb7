#pragma once
// How one line of cell text fits its rectangle: whole in the cell's font,
// whole in a smaller font down to a floor, or - where even that is too wide
// or too tall - a mark that says so: "#"s in place of a number (as a
// spreadsheet shows), the text cut with "…" otherwise. A clipped number would
// read as another number (12,845 as "2,845", -1,156 as "1,156"; cut at the
// top and bottom 352.95 reads "352 95" and 1,771 "1.771"), so a number is
// never cut. Whole means the text's advance fits the width and every pixel it
// inks, drawn as QPainter::drawText draws one line vertically centred in the
// rectangle, lies inside the height (measured at pixels, not by the glyphs'
// outlines: a glyph's outline may reach into a row it leaves blank).
//
// A grid whose rows differ by a pixel sizes its texts for its shortest row
// (TCellSizing), so a row a pixel shorter than the next does not make its
// number smaller; a number is then judged with the digits, commas, points
// and signs ("0123456789,.+-") beside its own characters, so that numbers
// take one size whatever their digits (1,156 with its comma as 986 without).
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

// How a text's size is chosen besides its rectangle: the height it is sized
// for, with the rest of its column (the grid's shortest row; 0 or below: its
// rectangle's, the text alone), and the largest size it may take (in points,
// or pixels for a font sized in pixels; 0: its font's).
struct TCellSizing {
    int Height = -1;
    double Largest = 0;
    bool operator==(const TCellSizing&) const = default;
};

// The smallest size a cell's font is taken down to: two thirds of it, not
// below 6 points (or 8 pixels) unless the font is smaller already.
double CellFontFloor(const QFont& font);

// Text in font, whole when it fits width by height pixels (height below 0:
// any height); else the largest size on half-point (or one-pixel) steps down
// to the floor that holds it; else the mark. With sizing.Height above 0, the
// size is first the largest that holds the text in that many pixels (or
// height, the less) with the signs of every number beside a number's own
// characters, so that the texts of one column take one size (where no size
// holds it so, the same in height pixels); where none does, the text is
// fitted alone as above: a number is marked only where the floor cannot draw
// it whole. A label no size holds whose width fits at the floor is drawn
// there, the least of it cut. No size above sizing.Largest is taken (the
// floor where that is below it).
TCellText FitCellText(const QFont& font, int width, int height, const QString& text, const TCellSizing& sizing = {});
// Fitted to the width alone.
inline TCellText FitCellText(const QFont& font, int width, const QString& text)
{
    return FitCellText(font, width, -1, text);
}

// The pixel rows a text inks when QPainter::drawText draws it in its font as
// one line vertically centred in a rectangle, counted from the rectangle's
// top, for a rectangle of any height: measured at one even and one odd height
// (two pixels more height move the line down by exactly one pixel).
class TCellInk {
public:
    bool Empty() const { return FEmpty; }
    int Top(int height) const { return FTop[height & 1] + height / 2; }
    int Bottom(int height) const { return FBottom[height & 1] + height / 2; }
    // Whether every row it inks lies inside height pixels.
    bool Fits(int height) const { return FEmpty || (Top(height) >= 0 && Bottom(height) < height); }
    // Both texts' ink on one line of one font.
    TCellInk& operator|=(const TCellInk& other);
    // The rows inked in a rectangle of an even and of an odd height.
    static TCellInk Rows(int even, int evenTop, int evenBottom, int odd, int oddTop, int oddBottom);

private:
    bool FEmpty = true;
    int FTop[2] = {0, 0}, FBottom[2] = {0, 0};
};

// The ink of text in font: a text of digits and signs from the ink of each of
// them (measured once a font), any other text drawn.
TCellInk CellInk(const QFont& font, const QString& text);

// True when text holds a digit: such text is a number and is never cut.
bool IsNumberText(const QString& text);

// Sees every cell text drawn by DrawCellText: the rectangle, the text asked
// for and what was drawn. Returns the probe it replaces; empty: none.
using TCellTextProbe = std::function<void(const QRect& r, const QString& asked, const TCellText& drawn)>;
TCellTextProbe SetCellTextProbe(TCellTextProbe probe);

// The probe in place now (DrawCellText and controls that draw cell text).
const TCellTextProbe& CellTextProbe();

}  // namespace kivo
