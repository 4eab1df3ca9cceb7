#include "controls/ladder/LadderPaint.h"

#include <QLocale>
#include <QPainter>

#include <cmath>

namespace kivo::ladder {

QString FormatNumber(int Digits, double v)
{
    // A whole number reads the same either way; the integer form is quicker
    // to make (every quote formats dozens of them).
    if (Digits == 0 && v == std::trunc(v) && std::fabs(v) < 9.0e15 && v != 0.0)
        return QLocale().toString(qint64(v));
    return QLocale().toString(v, 'f', Digits);
}

QString FormatSigned(int Digits, double v)
{
    const QString s = FormatNumber(Digits, v);
    return v > 0 ? QStringLiteral("+") + s : s;
}

Qt::Alignment CellAlignFlags(TCellAlign a)
{
    switch (a) {
    case caLeft:
        return Qt::AlignLeft;
    case caCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignRight;
    }
}

double Hundredths(double v)
{
    return std::nearbyint(v * 100.0);
}

TColor SignColor(double v)
{
    const double s = Hundredths(v);
    return s > 0 ? clRed : s < 0 ? clBlue : clBlack;
}

TColor BaseColor(double Price, double Base)
{
    return Hundredths(Price) > Hundredths(Base) ? clRed : Hundredths(Price) < Hundredths(Base) ? clBlue : clBlack;
}

QString LevelText(int Qty, int Cnt)
{
    return FormatNumber(0, Qty) + QStringLiteral(" /") + FormatNumber(0, Cnt).rightJustified(3, u' ');
}

QString StopText(int Qty, const QString& Offset)
{
    const QString qty = FormatNumber(0, Qty);
    return Offset.isEmpty() ? qty : qty + QStringLiteral("(") + Offset + QStringLiteral(")");
}

void SetPressedEdge(TCellPaint& s, bool pushed, bool raised)
{
    if (pushed) {
        s.Edge = TEdgeKind::Sunken;
        s.EdgeSides = EdgeLeft | EdgeTop;
    } else if (raised) {
        s.Edge = TEdgeKind::Raised;
        s.EdgeSides = EdgeRight | EdgeBottom;
    }
}

void SetHoverFrame(TCellPaint& s)
{
    s.FrameWidth = 1;
    s.FrameColor = clBlack;
    s.FrameRect = s.Rect;
}

void SetSelected(TCellPaint& s, TColor back)
{
    s.Fill = TCellPaint::fPlain;
    s.Back = back;
    s.TextColor = clWhite;
}

void TPaintFonts::Reset(const QFont& font, const QFont& fixed)
{
    Normal = font;
    Bold = font;
    Bold.setBold(true);
    Fixed = fixed;
    FixedBold = fixed;
    FixedBold.setBold(true);
    Current = nullptr;
}

TCellTextCache& TPaintFonts::TextsOf(const QFont* f)
{
    return f == &Bold ? BoldTexts : f == &Fixed ? FixedTexts : f == &FixedBold ? FixedBoldTexts : NormalTexts;
}

void PaintCell(QPainter& p, const TCellPaint& c, const QRect& cell, TPaintFonts& fonts)
{
    const bool clip = c.Rect != cell;
    if (clip)
        p.setClipRect(cell);
    if (c.Fill == TCellPaint::fPlain)
        FillGradient(p, c.Back, clNone, false, c.Rect, 1);
    else if (c.Fill == TCellPaint::fGradient)
        FillGradient(p, c.From, c.Back, false, c.Rect, 24);
    if (c.FrameWidth > 0) {
        QPen pen(ColorToQColor(c.FrameColor), c.FrameWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        if (c.FrameFill != clNone)
            p.setBrush(ColorToQColor(c.FrameFill));
        else
            p.setBrush(Qt::NoBrush);
        // A pen of width w centred on the rectangle of the Windows call.
        const QRectF r = QRectF(c.FrameRect).adjusted(c.FrameWidth / 2.0, c.FrameWidth / 2.0, -c.FrameWidth / 2.0,
                                                      -c.FrameWidth / 2.0);
        p.drawRect(r);
        p.setBrush(Qt::NoBrush);
    }
    if (c.EdgeSides)
        DrawEdge(p, c.Rect, c.Edge, c.EdgeSides);
    if (!c.Text.isEmpty()) {
        const QFont* f = c.FixedFont ? (c.Bold ? &fonts.FixedBold : &fonts.Fixed) : (c.Bold ? &fonts.Bold : &fonts.Normal);
        if (fonts.Current != f) {
            p.setFont(*f);
            fonts.Current = f;
        }
        p.setPen(ColorToQColor(c.TextColor));
        // The whole height: in short rows the ink needs all of it, and the
        // line stays centred where the 2-pixel inset centred it.
        fonts.TextsOf(f).Draw(p, c.Rect.adjusted(2, 0, -2, 0), c.Text, CellAlignFlags(c.Align));
    }
    if (clip)
        p.setClipping(false);
}

}  // namespace kivo::ladder
