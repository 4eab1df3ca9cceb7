#include "platform/widgets/CellText.h"

#include "platform/widgets/CellTextFitter.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <mutex>

namespace kivo {

namespace {

// The characters whose ink is measured one by one, once a font.
const QString kSignChars = QStringLiteral("0123456789+-.,/()");
// What every number's height is judged with besides its own characters.
const QString kNumberSigns = QStringLiteral("0123456789,.+-");

TCellTextProbe& Probe()
{
    static TCellTextProbe probe;
    return probe;
}

bool PixelSized(const QFont& font)
{
    return font.pointSizeF() <= 0 && font.pixelSize() > 0;
}

// The ink of each text, drawn alone in font by QPainter::drawText as one line
// vertically centred in a rectangle of an even and of an odd height, black on
// white: the rows holding a pixel that is not white.
std::vector<TCellInk> Measure(const QFont& font, const QStringList& texts)
{
    const QFontMetricsF metrics(font);
    // Room above and below the line and beside the text for ink beyond them.
    const int line = int(std::ceil(metrics.height())) + 1;
    const int even = 2 * line, odd = even + 1, margin = line + 4, band = odd + 2 * margin;
    std::vector<int> left, width;
    int x = 0;
    for (const QString& t : texts) {
        left.push_back(x + line);
        width.push_back(int(std::ceil(metrics.horizontalAdvance(t))) + 1);
        x += width.back() + 2 * line;
    }
    QImage img(std::max(x, 1), 2 * band, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setFont(font);
        p.setPen(Qt::black);
        for (size_t i = 0; i < size_t(texts.size()); ++i)
            for (int k = 0; k < 2; ++k)
                p.drawText(QRect(left[i], k * band + margin, width[i], k ? odd : even),
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                           texts[qsizetype(i)]);
    }
    std::vector<TCellInk> out;
    for (size_t i = 0; i < size_t(texts.size()); ++i) {
        int top[2] = {INT_MAX, INT_MAX}, bottom[2] = {INT_MIN, INT_MIN};
        const int x0 = left[i] - line, x1 = left[i] + width[i] + line;
        for (int k = 0; k < 2; ++k)
            for (int y = k * band; y < (k + 1) * band; ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
                for (int c = x0; c < x1; ++c)
                    if ((row[c] & 0xFFFFFFu) != 0xFFFFFFu) {
                        top[k] = std::min(top[k], y - k * band - margin);
                        bottom[k] = std::max(bottom[k], y - k * band - margin);
                        break;
                    }
            }
        out.push_back(top[0] == INT_MAX || top[1] == INT_MAX
                          ? TCellInk()
                          : TCellInk::Rows(even, top[0], bottom[0], odd, top[1], bottom[1]));
    }
    return out;
}

TCellInk MeasureText(const QFont& font, const QString& text)
{
    return Measure(font, {text}).front();
}

}  // namespace

// ------------------------------------------------------------------ the ink of signs

// The ink of each digit and sign in one font, and of all a number is judged with.
struct TCellFitter::TSigns {
    bool Valid = false;  // every sign is drawn in the font itself, on its own line
    std::array<TCellInk, 17> Ink;
    TCellInk Number;
};

namespace {

std::shared_ptr<const TCellFitter::TSigns> MeasureSigns(const QFont& font)
{
    // Kept for every font measured (a grid's few sizes of a few fonts).
    static std::mutex lock;
    static QHash<QString, std::shared_ptr<const TCellFitter::TSigns>> kept;
    const QFontInfo info(font);
    const QString key = font.key() + u'|' + info.family() + u'|' + info.styleName() + u'|' +
                        QString::number(info.pixelSize());
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (auto at = kept.find(key); at != kept.end())
            return at.value();
    }
    auto signs = std::make_shared<TCellFitter::TSigns>();
    const QFontMetricsF metrics(font);
    signs->Valid = std::all_of(kSignChars.begin(), kSignChars.end(), [&](QChar c) { return metrics.inFont(c); });
    if (signs->Valid) {
        QStringList each;
        for (QChar c : kSignChars)
            each << QString(c);
        const std::vector<TCellInk> ink = Measure(font, each);
        for (size_t i = 0; i < ink.size(); ++i)
            signs->Ink[i] = ink[i];
        for (QChar c : kNumberSigns)
            signs->Number |= signs->Ink[size_t(kSignChars.indexOf(c))];
    }
    const std::lock_guard<std::mutex> hold(lock);
    if (kept.size() >= 256)
        kept.clear();
    kept.insert(key, signs);
    return signs;
}

}  // namespace

const TCellFitter::TSigns& TCellFitter::SignsOf(TFace& f)
{
    if (!f.Signs)
        f.Signs = MeasureSigns(f.Font);
    return *f.Signs;
}

// ------------------------------------------------------------------ ink

TCellInk TCellInk::Rows(int even, int evenTop, int evenBottom, int odd, int oddTop, int oddBottom)
{
    TCellInk ink;
    ink.FEmpty = false;
    ink.FTop[0] = evenTop - even / 2;
    ink.FBottom[0] = evenBottom - even / 2;
    ink.FTop[1] = oddTop - odd / 2;
    ink.FBottom[1] = oddBottom - odd / 2;
    return ink;
}

TCellInk& TCellInk::operator|=(const TCellInk& other)
{
    if (other.FEmpty)
        return *this;
    if (FEmpty) {
        *this = other;
        return *this;
    }
    for (int k = 0; k < 2; ++k) {
        FTop[k] = std::min(FTop[k], other.FTop[k]);
        FBottom[k] = std::max(FBottom[k], other.FBottom[k]);
    }
    return *this;
}

TCellInk CellInk(const QFont& font, const QString& text)
{
    TCellFitter fitter(font);
    return fitter.InkOf(0, text);
}

// ------------------------------------------------------------------ the fitting

TCellFitter::TCellFitter(const QFont& font)
{
    FFaces.push_back({font, nullptr, -1, {}});
    const bool pixels = PixelSized(font);
    const double step = pixels ? 1.0 : 0.5;
    const double floor = CellFontFloor(font);
    QFont smaller = font;
    for (double size = (pixels ? font.pixelSize() : font.pointSizeF()) - step; size >= floor - 1e-9; size -= step) {
        if (pixels)
            smaller.setPixelSize(int(size));
        else
            smaller.setPointSizeF(size);
        FFaces.push_back({smaller, nullptr, -1, {}});
    }
}

TCellFitter::~TCellFitter() = default;

bool TCellFitter::SignText(const QString& text)
{
    for (QChar c : text)
        if (c != u' ' && !kSignChars.contains(c))
            return false;
    return true;
}

TCellInk TCellFitter::InkOf(int face, const QString& text)
{
    return InkOf(FFaces[size_t(face)], text, false);
}

TCellInk TCellFitter::InkOf(TFace& f, const QString& text, bool withSigns)
{
    if (SignText(text)) {
        const TSigns& signs = SignsOf(f);
        if (signs.Valid) {
            TCellInk ink = withSigns ? signs.Number : TCellInk();
            for (QChar c : text)
                if (c != u' ')
                    ink |= signs.Ink[size_t(kSignChars.indexOf(c))];
            return ink;
        }
    }
    // Drawn with the signs on one line: their ink united on that line.
    const QString drawn = withSigns ? text + kNumberSigns : text;
    if (auto at = f.Inks.find(drawn); at != f.Inks.end())
        return at.value();
    if (f.Inks.size() >= 256)
        f.Inks.clear();
    return f.Inks.insert(drawn, MeasureText(f.Font, drawn)).value();
}

bool TCellFitter::WidthFits(int i, const QString& text, int width, qreal* advances)
{
    if (advances && advances[i] >= 0)
        return advances[i] <= width;
    TFace& f = FFaces[size_t(i)];
    if (SignText(text) && f.Font.letterSpacing() == 0 && f.Font.wordSpacing() == 0) {
        if (f.SignWidth < 0) {
            const QFontMetricsF metrics(f.Font);
            f.SignWidth = metrics.horizontalAdvance(u' ');
            for (QChar c : kSignChars)
                f.SignWidth = std::max(f.SignWidth, metrics.horizontalAdvance(c));
        }
        // No wider than its length in the widest of them, a pixel for any kerning.
        if (text.size() * f.SignWidth + 1 <= width)
            return true;
    }
    const qreal advance = QFontMetricsF(f.Font).horizontalAdvance(text);
    FMeasured = true;
    if (advances)
        advances[i] = advance;
    return advance <= width;
}

TCellFitter::TFit TCellFitter::Fit(int width, int height, const QString& text, const TCellSizing& sizing,
                                   qreal* advances)
{
    FMeasured = false;
    TFit fit = FitFaces(width, height, text, sizing, advances);
    fit.Measured = FMeasured;
    return fit;
}

double TCellFitter::SizeOf(int i) const
{
    const QFont& f = FFaces[size_t(i)].Font;
    return PixelSized(f) ? f.pixelSize() : f.pointSizeF();
}

int TCellFitter::Largest(int first, int width, int height, const QString& text, bool withSigns, qreal* advances)
{
    // Digits and signs: their ink is known, their width may need measuring;
    // other text the reverse.
    const bool inkFirst = SignText(text);
    for (int i = first; i < Faces(); ++i) {
        TFace& f = FFaces[size_t(i)];
        if (inkFirst && height >= 0 && !InkOf(f, text, withSigns).Fits(height))
            continue;
        if (!WidthFits(i, text, width, advances))
            continue;
        if (!inkFirst && height >= 0 && !InkOf(f, text, withSigns).Fits(height))
            continue;
        return i;
    }
    return -1;
}

TCellFitter::TFit TCellFitter::FitFaces(int width, int height, const QString& text, const TCellSizing& sizing,
                                         qreal* advances)
{
    if (text.isEmpty())
        return {0, true, false};
    const bool number = IsNumberText(text);
    // No size above the largest asked for; the floor at least.
    int first = 0;
    while (sizing.Largest > 0 && first < Faces() - 1 && SizeOf(first) > sizing.Largest + 1e-9)
        ++first;
    // Sized with the rest of its column: in the height given, a number with
    // the signs of every number; where that is too short for the floor, in
    // its own height with them.
    if (sizing.Height > 0 && height >= 0) {
        const int sized = std::min(sizing.Height, height);
        int i = Largest(first, width, sized, text, number, advances);
        if (i < 0 && sized < height)
            i = Largest(first, width, height, text, number, advances);
        if (i >= 0)
            return {i, true, false};
    }
    // Alone: a number is marked only where it cannot be whole.
    const int i = Largest(first, width, height, text, false, advances);
    if (i >= 0)
        return {i, true, false};
    const int last = Faces() - 1;
    if (!number && WidthFits(last, text, width, advances))
        return {last, true, false};
    return {-1, false, false};
}

TCellText TCellFitter::Shown(const TFit& fit, const QString& text, int width)
{
    if (fit.Whole)
        return {text, Face(fit.Face), true};
    const QFontMetricsF metrics(Font());
    if (!IsNumberText(text))
        return {metrics.elidedText(text, Qt::ElideRight, width), Font(), false};
    // As many marks as the cell holds, and one where it holds none.
    const double mark = metrics.horizontalAdvance(u'#');
    const int n = mark > 0 ? std::max(1, int(std::floor(width / mark))) : 1;
    return {QString(n, u'#'), Font(), false};
}

// ------------------------------------------------------------------ the rest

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

TCellText FitCellText(const QFont& font, int width, int height, const QString& text, const TCellSizing& sizing)
{
    if (text.isEmpty())
        return {text, font, true};
    TCellFitter fitter(font);
    return fitter.Shown(fitter.Fit(width, height, text, sizing, nullptr), text, width);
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
