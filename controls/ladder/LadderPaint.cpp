#include "controls/ladder/LadderPaint.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>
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

namespace {

double SizeOf(const QFont& f)
{
    return f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize();
}

// The kind of the numbers written like sample.
std::uint32_t KindLike(const QString& sample)
{
    return CellKind(std::u16string_view(reinterpret_cast<const char16_t*>(sample.utf16()), size_t(sample.size())));
}

}  // namespace

void TPaintFonts::SetKinds(int digits, double bound)
{
    // Each kind from what its format writes in the user's locale.
    Kinds[size_t(TNumberKind::Any)] = kAnyNumber;
    Kinds[size_t(TNumberKind::Price)] = KindLike(FormatNumber(digits, std::max(bound, 0.0)));
    Kinds[size_t(TNumberKind::Grouped)] = KindLike(FormatNumber(0, 1000));
    Kinds[size_t(TNumberKind::SignedGrouped)] = KindLike(FormatNumber(0, -1000));
    Kinds[size_t(TNumberKind::Plain)] = KindLike(QString());
    Kinds[size_t(TNumberKind::Level)] = KindLike(LevelText(1000, 1));
    Kinds[size_t(TNumberKind::Stop)] = KindLike(StopText(1000, FormatSigned(0, -1)) + FormatSigned(0, 1));
    Kinds[size_t(TNumberKind::StopPrice)] = KindLike(StopText(1000, FormatSigned(2, -0.01)) + FormatSigned(2, 0.01));
}

TFrameLook FrameLook(const QPainter& p, const TCellPaint& c, const QRect& text, TCellTextCache& texts,
                      const TCellSizing& sizing)
{
    auto inside = [&](int w) { return text & c.FrameRect.adjusted(w, w, -w, -w); };
    const int w = c.FrameWidth;
    const QRect sides = text & c.FrameRect.adjusted(w, 0, -w, 0);
    const TCellText column = texts.Fit(p, text, c.Text, sizing);
    const double size = column.Whole ? SizeOf(column.Font) : 0;
    if (column.Whole) {
        // At its column's size inside the look's width, else a thinner one.
        for (int k = w; k >= 1; --k) {
            const TCellText t = texts.Fit(p, inside(k), c.Text, {-1, size});
            if (t.Whole && SizeOf(t.Font) == size)
                return {k, false, inside(k), size};
        }
        // Smaller, as large as the thinnest frame holds it: a shorter row
        // never holds it larger.
        if (texts.Fit(p, inside(1), c.Text, {-1, size}).Whole)
            return {1, false, inside(1), size};
        // Between the sides at the floor, where no whole frame holds it.
        const double floor = CellFontFloor(p.font());
        if (texts.Fit(p, sides, c.Text, {-1, floor}).Whole)
            return {w, true, sides, floor};
    }
    // Marked for its width: the mark inside the whole frame (a thinner one
    // where only that holds it, the sides alone where none does). Drawn at
    // the sides alone, the frame gained the mark nothing and hid the row.
    for (int k = w; k >= 1; --k) {
        const TCellText mark = texts.Fit(p, inside(k), c.Text, {-1, size});
        if (CellInk(mark.Font, mark.Text.left(1), PixelRatio(p)).Move(inside(k).height()) != TCellInk::kNowhere)
            return {k, false, inside(k), size};
    }
    return {w, true, sides, size};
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
    TCellTextCache* texts = nullptr;
    if (!c.Text.isEmpty()) {
        const QFont* f = c.FixedFont ? (c.Bold ? &fonts.FixedBold : &fonts.Fixed) : (c.Bold ? &fonts.Bold : &fonts.Normal);
        if (fonts.Current != f) {
            p.setFont(*f);
            fonts.Current = f;
        }
        texts = &fonts.TextsOf(f);
    }
    // The whole height: in short rows the ink needs all of it, and the line
    // stays centred where the 2-pixel inset centred it.
    QRect text = c.Rect.adjusted(2, 0, -2, 0);
    TCellSizing sizing{fonts.TextHeight, 0, fonts.KindOf(c.Kind)};
    if (c.FrameWidth > 0) {
        // A framed text is sized alone, the largest its frame leaves room
        // for, but no larger than its column's.
        const TFrameLook look =
            texts ? FrameLook(p, c, text, *texts, sizing) : TFrameLook{c.FrameWidth, false, text, 0};
        text = look.Text;
        sizing = {-1, look.Largest};
        const QColor color = ColorToQColor(c.FrameColor);
        const int w = look.Width;
        const QRect& f = c.FrameRect;
        if (look.SidesOnly) {
            if (c.FrameFill != clNone)
                p.fillRect(f.adjusted(w, 0, -w, 0), ColorToQColor(c.FrameFill));
            p.fillRect(QRect(f.left(), f.top(), w, f.height()), color);
            p.fillRect(QRect(f.right() - w + 1, f.top(), w, f.height()), color);
        } else {
            QPen pen(color, w);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            if (c.FrameFill != clNone)
                p.setBrush(ColorToQColor(c.FrameFill));
            else
                p.setBrush(Qt::NoBrush);
            // A pen of width w centred on the rectangle of the Windows call.
            p.drawRect(QRectF(f).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0));
            p.setBrush(Qt::NoBrush);
        }
    }
    if (c.EdgeSides)
        DrawEdge(p, c.Rect, c.Edge, c.EdgeSides);
    if (texts) {
        p.setPen(ColorToQColor(c.TextColor));
        texts->Draw(p, text, c.Text, CellAlignFlags(c.Align), sizing);
    }
    if (clip)
        p.setClipping(false);
}

}  // namespace kivo::ladder
