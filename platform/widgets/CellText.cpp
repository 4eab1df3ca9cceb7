#include "platform/widgets/CellText.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

TCellTextProbe& Probe()
{
    static TCellTextProbe probe;
    return probe;
}

bool FitsWidth(const QFont& font, int width, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text) <= width;
}

bool Fits(const QFont& font, int width, int height, const QString& text)
{
    return FitsWidth(font, width, text) && (height < 0 || InkFits(CellInk(font, text), height));
}

bool PixelSized(const QFont& font)
{
    return font.pointSizeF() <= 0 && font.pixelSize() > 0;
}

}  // namespace

double CellFontFloor(const QFont& font)
{
    const double size = PixelSized(font) ? font.pixelSize() : font.pointSizeF();
    const double least = PixelSized(font) ? 8.0 : 6.0;
    return std::max(size * 2.0 / 3.0, std::min(size, least));
}

bool IsNumberText(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

TCellInk CellInk(const QFont& font, const QString& text, qreal ascent, qreal descent)
{
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
    return {ascent + descent, ascent + ink.top(), ascent + ink.bottom()};
}

TCellInk CellInk(const QFont& font, const QString& text)
{
    // One line as drawText lays it out: a fallback font for some of the
    // glyphs may make it taller than the font's own ascent and descent.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    layout.endLayout();
    return CellInk(font, text, line.ascent(), line.descent());
}

bool InkFits(const TCellInk& ink, int height)
{
    const qreal top = (height - ink.LineHeight) / 2;
    return top + ink.Top >= 0 && top + ink.Bottom <= height;
}

TCellText FitCellText(const QFont& font, int width, int height, const QString& text)
{
    if (text.isEmpty() || Fits(font, width, height, text))
        return {text, font, true};
    const bool pixels = PixelSized(font);
    const double step = pixels ? 1.0 : 0.5;
    const double floor = CellFontFloor(font);
    QFont smaller = font;
    for (double size = (pixels ? font.pixelSize() : font.pointSizeF()) - step; size >= floor - 1e-9; size -= step) {
        if (pixels)
            smaller.setPixelSize(int(size));
        else
            smaller.setPointSizeF(size);
        if (Fits(smaller, width, height, text))
            return {text, smaller, true};
    }
    if (!IsNumberText(text)) {
        if (FitsWidth(smaller, width, text))
            return {text, smaller, true};
        const QString cut = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
        return {cut, font, false};
    }
    // As many marks as the cell holds, and one where it holds none.
    const double mark = QFontMetricsF(font).horizontalAdvance(u'#');
    const int n = mark > 0 ? std::max(1, int(std::floor(width / mark))) : 1;
    return {QString(n, u'#'), font, false};
}

TCellTextProbe SetCellTextProbe(TCellTextProbe probe)
{
    std::swap(Probe(), probe);
    return probe;
}

const TCellTextProbe& CellTextProbe()
{
    return Probe();
}

}  // namespace kivo
