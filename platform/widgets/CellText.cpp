#include "platform/widgets/CellText.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

TCellTextProbe& Probe()
{
    static TCellTextProbe probe;
    return probe;
}

bool Fits(const QFont& font, int width, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text) <= width;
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

TCellText FitCellText(const QFont& font, int width, const QString& text)
{
    if (text.isEmpty() || Fits(font, width, text))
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
        if (Fits(smaller, width, text))
            return {text, smaller, true};
    }
    if (!IsNumberText(text)) {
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
