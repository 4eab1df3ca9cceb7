#pragma once
// What one ladder cell looks like, as data: fill, frame, edge and text. The
// ladders compute a TCellPaint per cell from their state (so the looks can be
// checked as tables) and hand it to PaintCell, which draws it with QPainter.
// Also the number formats, colour rules and pieces of looks that the ladder
// units share. User-interface thread (painting and the user's locale).

#include "controls/ladder/LadderCore.h"
#include "platform/vcl/Colors.h"
#include "platform/widgets/BevelPainter.h"
#include "platform/widgets/CellTextCache.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>

class QPainter;

namespace kivo::ladder {

// What the numbers of a cell's column are, for the size they share: each
// kind is judged by the digits and signs its format may write (TPaintFonts).
enum class TNumberKind {
    Any,           // not known: every number's signs
    Price,         // the ladder's prices: its decimals, grouped where its prices reach thousands
    Grouped,       // quantities, counts and their sums: "1,204"
    SignedGrouped, // the price column's sums: "-1,156"
    Plain,         // own open quantities: "1150"
    Level,         // a quote level's quantity and count: "1,204 /  23"
    Stop,          // a stop with its tick: "1,500(-3)"
    StopPrice,     // a stop with its distance: "10(-0.02)"
};

struct TCellPaint {
    enum TFill { fNone, fPlain, fGradient };
    QRect Rect;             // the cell, or the joined rectangle of a button
    TFill Fill = fNone;     // gradient: From to Back, 24 bands from the top
    TColor Back = clNone;
    TColor From = clWhite;
    int FrameWidth = 0;     // 0: no frame
    TColor FrameColor = clNone;
    TColor FrameFill = clNone;  // inside of the frame, clNone: not filled
    QRect FrameRect;
    unsigned EdgeSides = 0;  // 0: no edge
    TEdgeKind Edge = TEdgeKind::Raised;
    QString Text;
    TColor TextColor = clBlack;
    bool Bold = false;
    TCellAlign Align = caRight;
    bool FixedFont = false;  // the header font taken at construction
    TNumberKind Kind = TNumberKind::Any;
};

// v with thousands separators and Digits decimals in the user's locale.
QString FormatNumber(int Digits, double v);
// FormatNumber with "+" in front when v is above 0.
QString FormatSigned(int Digits, double v);
Qt::Alignment CellAlignFlags(TCellAlign a);

// A price in hundredths, halves to even: how the family compares prices on screen.
double Hundredths(double v);
// Red above 0, blue below, black at 0 (in hundredths).
TColor SignColor(double v);
// Red above the base price, blue below, black at it (in hundredths).
TColor BaseColor(double Price, double Base);
// "1,234 /  5": the quantity, " /", the count right-aligned in 3.
QString LevelText(int Qty, int Cnt);
// A stop's cell text: its quantity, then its offset in brackets when there is one.
QString StopText(int Qty, const QString& Offset);

// Pieces of looks: a pressed cell sunken (top and left), else raised (right
// and bottom) when raised is asked; the hover row's 1-pixel black frame; a
// hovered or pressed cell of a side, plain in the side's colour, white text.
void SetPressedEdge(TCellPaint& s, bool pushed, bool raised);
void SetHoverFrame(TCellPaint& s);
void SetSelected(TCellPaint& s, TColor back);

// The fonts of one paint: the control's and the header font, each also bold;
// the texts drawn in each, kept from paint to paint; the height every text is
// sized for, the ladder's shortest row (-1: each its own cell's); and the
// digits and signs each kind of number is judged with (CellKind), made from
// what the user's locale writes: a column's numbers take the largest size at
// which every number of their kind is whole, so that no quote changes it,
// and no other kind's signs make them smaller (a comma's tail the prices of
// a future, which never show one).
struct TPaintFonts {
    QFont Normal, Bold, Fixed, FixedBold;
    const QFont* Current = nullptr;  // what the painter holds
    TCellTextCache NormalTexts, BoldTexts, FixedTexts, FixedBoldTexts;
    int TextHeight = -1;
    std::array<std::uint32_t, 8> Kinds = [] {
        std::array<std::uint32_t, 8> any;
        any.fill(kAnyNumber);
        return any;
    }();
    void Reset(const QFont& font, const QFont& fixed);
    // The kinds, the prices' written with digits decimals up to bound.
    void SetKinds(int digits, double bound);
    std::uint32_t KindOf(TNumberKind k) const { return Kinds[size_t(k)]; }
    TCellTextCache& TextsOf(const QFont* f);
};

// How a cell's frame is drawn around its text (in the text rectangle of an
// unframed cell, sized as asked): its rectangle whole, the look's width, or
// 1 pixel where the text is whole at its column's size only inside that;
// where the text is whole at its column's size inside neither, inside the
// 1-pixel frame at the largest size that holds it there; at the sides alone,
// the text at the floor, only where no size holds it inside the whole frame
// but the floor's does between the sides. A text marked for its width keeps
// the whole frame, its mark sized to lie inside it (the 1-pixel frame where
// only that holds the mark, the sides alone where none does). Text: the
// rectangle the text takes, clear of the frame, and the largest size it may
// take there.
struct TFrameLook {
    int Width = 0;
    bool SidesOnly = false;
    QRect Text;
    double Largest = 0;
};
TFrameLook FrameLook(const QPainter& p, const TCellPaint& c, const QRect& text, TCellTextCache& texts,
                     const TCellSizing& sizing);

// Draws the cell: fill, frame, edge, then the text with a transparent brush in
// the rectangle 2 pixels in from its sides and inside its frame, one line,
// vertically centred, from the font's text cache: sized for
// fonts.TextHeight with the kind of its column (smaller where it is too
// wide, or its ink too tall). A frame leaves the text the pixels it needs
// (FrameLook), and the text inside it is sized alone, no larger than
// unframed in its column. A joined rectangle
// is clipped to the cell being painted, which takes the lines inside the
// block beside it (CellGrid::DrawCell), so the block shows no line. Every
// painter setting that the cell uses is set here, so nothing carries over
// from the cell before.
void PaintCell(QPainter& p, const TCellPaint& c, const QRect& cell, TPaintFonts& fonts);

}  // namespace kivo::ladder
