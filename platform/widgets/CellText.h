#pragma once
// How one line of cell text fits its rectangle: whole in the cell's font,
// whole in a smaller font down to a floor, or - where even that is too wide
// or too tall - a mark that says so: "#"s in place of a number (as a
// spreadsheet shows), the text cut with "…" otherwise. A clipped number would
// read as another number (12,845 as "2,845", -1,156 as "1,156"; cut at the
// top and bottom 352.95 reads "352 95" and 1,771 "1.771"), so a number is
// never cut. Whole means the text's advance fits the width and every pixel it
// inks, drawn as QPainter::drawText draws one line vertically centred in the
// rectangle, lies inside the height (measured at the device's pixels, not by
// the glyphs' outlines: a glyph's outline may reach into a row it leaves
// blank, and on a screen of two device pixels to the pixel a comma's tail
// reaches a device row that the same comma drawn at one does not). On such a
// screen the line may stand a device row or so off its centred place (less
// than a pixel, TCellText::Down) where that holds the ink inside: a 9-pixel
// row is 18 device rows, and a quantity's comma that inks one past them
// centred is whole one row higher rather than marked.
//
// A grid whose rows differ by a pixel sizes its texts for its shortest row
// (TCellSizing), so a row a pixel shorter than the next does not make its
// number smaller; a number is then judged with the digits and signs its
// column's numbers may show (its kind) beside its own characters, so that
// numbers take one size whatever their digits (1,156 with its comma as 986
// without, in a column of quantities), and no larger one than their own
// column's signs allow (a futures price has no comma: the comma's tail does
// not make the prices smaller).
// Any thread that owns the painter; the probe is for tests on one thread.
//
//   const TCellText t = FitCellText(font, rect.width(), rect.height(), "12,845");
//   p.setFont(t.Font);  p.drawText(rect, flags, t.Text);

#include <QFont>
#include <QRect>
#include <QString>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>

class QPainter;

namespace kivo {

struct TCellText {
    QString Text;       // what is drawn: the text itself or the mark
    QFont Font;         // the font it is drawn in
    bool Whole = true;  // Text is the whole text asked for
    // Pixels the line stands below its centred place (above: below 0): on a
    // scaled screen, the device rows within a pixel that hold its ink inside
    // the rectangle where centred it would ink a row past it; else 0.
    qreal Down = 0;
};

// The digits and signs whose ink is measured one by one (a number made of
// them is judged from their ink).
inline constexpr std::u16string_view kCellSigns = u"0123456789+-.,/()";

// The kind of a column's numbers: every digit, and those of the signs
// "+-.,/()" among signs (other characters are measured with the text).
constexpr std::uint32_t CellKind(std::u16string_view signs)
{
    std::uint32_t kind = 0x3FF;  // the digits
    for (char16_t c : signs)
        if (const size_t i = kCellSigns.find(c); i != std::u16string_view::npos)
            kind |= std::uint32_t(1) << i;
    return kind;
}
// The signs of every number: what a number of no known kind is judged with.
inline constexpr std::uint32_t kAnyNumber = CellKind(u"+-.,");

// How a text's size is chosen besides its rectangle: the height it is sized
// for, with the rest of its column (the grid's shortest row; 0 or below: its
// rectangle's, the text alone), the largest size it may take (in points, or
// pixels for a font sized in pixels; 0: its font's), and the kind of its
// column's numbers, whose ink a number sized with its column is judged with.
struct TCellSizing {
    int Height = -1;
    double Largest = 0;
    std::uint32_t Kind = kAnyNumber;
    bool operator==(const TCellSizing&) const = default;
};

// The smallest size a cell's font is taken down to: two thirds of it, not
// below 6 points (or 8 pixels) unless the font is smaller already.
double CellFontFloor(const QFont& font);

// Text in font, whole when it fits width by height pixels (height below 0:
// any height); else the largest size on half-point (or one-pixel) steps down
// to the floor that holds it; else the mark, in the largest of those sizes
// whose mark lies inside the height. With sizing.Height above 0, the size is
// first the largest that holds the text in that many pixels (or height, the
// less) with the ink of its kind (sizing.Kind) beside a number's own
// characters, so that the texts of one column take one size (where no size
// holds it so, the same in height pixels); where none does, the text is
// fitted alone as above: a number is marked only where the floor cannot draw
// it whole. A label no size holds whose width fits at the floor is drawn
// there, the least of it cut. No size above sizing.Largest is taken (the
// floor where that is below it). The ink is judged at pixelRatio device
// pixels to the pixel (the painter's; PixelRatio), the line moved by device
// rows within a pixel where centred it would not lie inside (TCellInk::Move).
TCellText FitCellText(const QFont& font, int width, int height, const QString& text, const TCellSizing& sizing = {},
                      double pixelRatio = 1.0);
// Fitted to the width alone.
inline TCellText FitCellText(const QFont& font, int width, const QString& text)
{
    return FitCellText(font, width, -1, text);
}

// The device pixels to the pixel a painter draws with now (its device's
// ratio with any scale of its own): 1 on a plain screen or image, 2 on a
// screen scaled twice; 1 where the ratio is no whole number (a screen scaled
// 1.5 times), whose rows a text's ink falls on depend on where its cell starts.
double PixelRatio(const QPainter& p);

// The device pixel rows a text inks when QPainter::drawText draws it in its
// font as one line vertically centred in a rectangle, counted from the
// rectangle's top, for a rectangle of any height (in pixels): measured at one
// even and one odd height (two pixels more height move the line down by
// exactly the device pixels of one pixel). At a ratio of whole device pixels
// the rows are exact; at another the line may stand a device row either side,
// and the rows count one more each way.
class TCellInk {
public:
    bool Empty() const { return FEmpty; }
    int Top(int height) const { return Row(FTop[height & 1], height, -FSlack); }
    int Bottom(int height) const { return Row(FBottom[height & 1], height, FSlack); }
    // Whether every row it inks lies inside height pixels.
    bool Fits(int height) const
    {
        return FEmpty || (Top(height) >= 0 && Bottom(height) < int(height * FRatio + 1e-9));
    }
    // The device rows the line is moved down (up: below 0) for every row it
    // inks to lie inside height pixels: 0 where it does centred, else the
    // least move of fewer device rows than a pixel holds (none at one device
    // pixel to the pixel); kNowhere where no such move does.
    static constexpr int kNowhere = INT_MIN;
    int Move(int height) const;
    // Both texts' ink on one line of one font (at one ratio).
    TCellInk& operator|=(const TCellInk& other);
    // The device rows inked in a rectangle of an even and of an odd height,
    // at ratio device pixels to the pixel.
    static TCellInk Rows(int even, int evenTop, int evenBottom, int odd, int oddTop, int oddBottom, double ratio = 1.0);

private:
    int Row(double at, int height, int slack) const
    {
        const double row = at + (height / 2) * FRatio;
        return (slack < 0 ? int(std::floor(row + 1e-9)) : int(std::ceil(row - 1e-9))) + slack;
    }
    bool FEmpty = true;
    double FRatio = 1.0;
    int FSlack = 0;  // a device row either way where the ratio is not whole
    double FTop[2] = {0, 0}, FBottom[2] = {0, 0};
};

// The ink of text in font at pixelRatio: a text of digits and signs from the
// ink of each of them (measured once a font and ratio), any other text drawn.
TCellInk CellInk(const QFont& font, const QString& text, double pixelRatio = 1.0);

// True when text holds a digit: such text is a number and is never cut.
bool IsNumberText(const QString& text);

// Sees every cell text drawn by DrawCellText: the rectangle, the text asked
// for and what was drawn. Returns the probe it replaces; empty: none.
using TCellTextProbe = std::function<void(const QRect& r, const QString& asked, const TCellText& drawn)>;
TCellTextProbe SetCellTextProbe(TCellTextProbe probe);

// The probe in place now (DrawCellText and controls that draw cell text).
const TCellTextProbe& CellTextProbe();

}  // namespace kivo
