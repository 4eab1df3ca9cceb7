#include "controls/ladder/LadderPaint.h"

#include <QLocale>
#include <QPainter>

namespace kivo::ladder {

QString FormatNumber(int Digits, double v)
{
    return QLocale().toString(v, 'f', Digits);
}

QString FormatSigned(int Digits, double v)
{
    const QString s = FormatNumber(Digits, v);
    return v > 0 ? QStringLiteral("+") + s : s;
}

QRect InflateBy(const QRect& r, int n)
{
    return r.adjusted(-n, -n, n, n);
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

void PaintCell(QPainter& p, const TCellPaint& c, const QFont& font, const QFont& fixedFont)
{
    p.save();
    if (c.Fill == TCellPaint::fPlain)
        FillGradient(p, c.Back, clNone, false, c.Rect, 1);
    else if (c.Fill == TCellPaint::fGradient)
        FillGradient(p, clWhite, c.Back, false, c.Rect, 24);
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
    }
    if (c.EdgeSides)
        DrawEdge(p, c.Rect, c.Edge, c.EdgeSides);
    if (!c.Text.isEmpty()) {
        QFont f = c.FixedFont ? fixedFont : font;
        f.setBold(c.Bold);
        p.setFont(f);
        p.setPen(ColorToQColor(c.TextColor));
        p.setBrush(Qt::NoBrush);
        DrawCellText(p, InflateBy(c.Rect, -2), c.Text, CellAlignFlags(c.Align));
    }
    p.restore();
}

}  // namespace kivo::ladder
