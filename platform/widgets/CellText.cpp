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
const QString kSignChars = QString::fromUtf16(kCellSigns.data(), qsizetype(kCellSigns.size()));
constexpr size_t kSignCount = kCellSigns.size();
static_assert(kSignCount <= 32, "a kind is a mask of the signs");

// The digits and signs of kind, in order.
QString KindChars(std::uint32_t kind)
{
    QString out;
    for (size_t i = 0; i < kSignCount; ++i)
        if (kind & (std::uint32_t(1) << i))
            out += QChar(kCellSigns[i]);
    return out;
}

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
// white, at ratio device pixels to the pixel: the device rows holding a pixel
// that is not white.
std::vector<TCellInk> Measure(const QFont& font, const QStringList& texts, double ratio)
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
    auto device = [ratio](int v) { return int(std::lround(v * ratio)); };
    QImage img(std::max(device(x), 1), device(2 * band), QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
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
        const int x0 = device(left[i] - line), x1 = std::min(device(left[i] + width[i] + line), img.width());
        for (int k = 0; k < 2; ++k) {
            // The rectangle's top, in device rows.
            const int y0 = device(k * band + margin);
            for (int y = device(k * band); y < device((k + 1) * band); ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
                for (int c = x0; c < x1; ++c)
                    if ((row[c] & 0xFFFFFFu) != 0xFFFFFFu) {
                        top[k] = std::min(top[k], y - y0);
                        bottom[k] = std::max(bottom[k], y - y0);
                        break;
                    }
            }
        }
        out.push_back(top[0] == INT_MAX || top[1] == INT_MAX
                          ? TCellInk()
                          : TCellInk::Rows(even, top[0], bottom[0], odd, top[1], bottom[1], ratio));
    }
    return out;
}

TCellInk MeasureText(const QFont& font, const QString& text, double ratio)
{
    return Measure(font, {text}, ratio).front();
}

}  // namespace

// ------------------------------------------------------------------ the ink of signs

// The ink of each digit and sign in one font at one ratio.
struct TCellFitter::TSigns {
    bool Valid = false;  // every sign is drawn in the font itself, on its own line
    std::array<TCellInk, kSignCount> Ink;
};

namespace {

std::shared_ptr<const TCellFitter::TSigns> MeasureSigns(const QFont& font, double ratio)
{
    // Kept for every font and ratio measured (a grid's few sizes of a few fonts).
    static std::mutex lock;
    static QHash<QString, std::shared_ptr<const TCellFitter::TSigns>> kept;
    const QFontInfo info(font);
    const QString key = font.key() + u'|' + info.family() + u'|' + info.styleName() + u'|' +
                        QString::number(info.pixelSize()) + u'|' + QString::number(ratio);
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
        const std::vector<TCellInk> ink = Measure(font, each, ratio);
        for (size_t i = 0; i < ink.size(); ++i)
            signs->Ink[i] = ink[i];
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
        f.Signs = MeasureSigns(f.Font, FRatio);
    return *f.Signs;
}

// ------------------------------------------------------------------ ink

TCellInk TCellInk::Rows(int even, int evenTop, int evenBottom, int odd, int oddTop, int oddBottom, double ratio)
{
    TCellInk ink;
    ink.FEmpty = false;
    ink.FRatio = ratio;
    ink.FSlack = std::fabs(ratio - std::round(ratio)) < 1e-9 ? 0 : 1;
    ink.FTop[0] = evenTop - (even / 2) * ratio;
    ink.FBottom[0] = evenBottom - (even / 2) * ratio;
    ink.FTop[1] = oddTop - (odd / 2) * ratio;
    ink.FBottom[1] = oddBottom - (odd / 2) * ratio;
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

int TCellInk::Move(int height) const
{
    if (FEmpty)
        return 0;
    const int rows = int(height * FRatio + 1e-9), top = Top(height), bottom = Bottom(height);
    // Judged centred only, a quantity in a 9-pixel row of a screen scaled
    // twice was marked: its comma inked the 19th device row at every size.
    // Fewer device rows than a pixel: the line stays on its pixel row, and
    // at one device pixel to the pixel it never moves.
    const int most = int(std::ceil(FRatio - 1e-9)) - 1;
    for (int k = 0; k <= most; ++k)
        for (int move : {-k, k})
            if (top + move >= 0 && bottom + move < rows)
                return move;
    return kNowhere;
}

TCellInk CellInk(const QFont& font, const QString& text, double pixelRatio)
{
    TCellFitter fitter(font, pixelRatio);
    return fitter.InkOf(0, text);
}

double PixelRatio(const QPainter& p)
{
    // The device transform holds the device's ratio and the painter's own
    // scale; a widget rendered into a plain image has none, whatever its screen.
    const double ratio = std::fabs(p.deviceTransform().m22());
    // Between whole device pixels (a screen scaled 1.5 times) a line's rows
    // depend on where its cell starts: judged a row wider each way, every
    // price of a 9-pixel row was marked. Judged at pixels, as unscaled.
    const double whole = std::round(ratio);
    return whole >= 1 && std::fabs(ratio - whole) < 1e-9 ? whole : 1.0;
}

// ------------------------------------------------------------------ the fitting

TCellFitter::TCellFitter(const QFont& font, double pixelRatio) : FRatio(pixelRatio > 0 ? pixelRatio : 1.0)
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
    return InkOf(FFaces[size_t(face)], text, 0);
}

TCellInk TCellFitter::InkOf(TFace& f, const QString& text, std::uint32_t kind)
{
    if (SignText(text)) {
        const TSigns& signs = SignsOf(f);
        if (signs.Valid) {
            TCellInk ink;
            for (size_t i = 0; i < kSignCount; ++i)
                if (kind & (std::uint32_t(1) << i))
                    ink |= signs.Ink[i];
            for (QChar c : text)
                if (c != u' ')
                    ink |= signs.Ink[size_t(kSignChars.indexOf(c))];
            return ink;
        }
    }
    // Drawn with the kind's digits and signs on one line: their ink united on that line.
    const QString drawn = kind ? text + KindChars(kind) : text;
    if (auto at = f.Inks.find(drawn); at != f.Inks.end())
        return at.value();
    if (f.Inks.size() >= 256)
        f.Inks.clear();
    return f.Inks.insert(drawn, MeasureText(f.Font, drawn, FRatio)).value();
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

int TCellFitter::Largest(int first, int width, int height, const QString& text, std::uint32_t kind, qreal* advances)
{
    // Digits and signs: their ink is known, their width may need measuring;
    // other text the reverse.
    const bool inkFirst = SignText(text);
    auto inside = [&](TFace& f) { return InkOf(f, text, kind).Move(height) != TCellInk::kNowhere; };
    for (int i = first; i < Faces(); ++i) {
        TFace& f = FFaces[size_t(i)];
        if (inkFirst && height >= 0 && !inside(f))
            continue;
        if (!WidthFits(i, text, width, advances))
            continue;
        if (!inkFirst && height >= 0 && !inside(f))
            continue;
        return i;
    }
    return -1;
}

TCellFitter::TFit TCellFitter::Placed(int i, int height, const QString& text, std::uint32_t kind)
{
    TFit fit{i, true, false, 0};
    // At a pixel's device pixel or less nothing moves.
    if (height < 0 || FRatio < 1 + 1e-9)
        return fit;
    // Where its column's ink lies centred in this row, so does the text's;
    // moved, it moves with its column's.
    TFace& f = FFaces[size_t(i)];
    int move = InkOf(f, text, kind).Move(height);
    if (move == TCellInk::kNowhere && kind)
        move = InkOf(f, text, 0).Move(height);
    fit.Move = move == TCellInk::kNowhere ? 0 : move;
    return fit;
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
    // the digits and signs of its kind; where that is too short for the
    // floor, in its own height with them.
    if (sizing.Height > 0 && height >= 0) {
        const int sized = std::min(sizing.Height, height);
        const std::uint32_t kind = number ? sizing.Kind : 0;
        int i = Largest(first, width, sized, text, kind, advances);
        if (i < 0 && sized < height)
            i = Largest(first, width, height, text, kind, advances);
        if (i >= 0)
            return Placed(i, height, text, kind);
    }
    // Alone: a number is marked only where it cannot be whole.
    const int i = Largest(first, width, height, text, 0, advances);
    if (i >= 0)
        return Placed(i, height, text, 0);
    const int last = Faces() - 1;
    if (!number && WidthFits(last, text, width, advances))
        return {last, true, false};
    return {-1, false, false};
}

TCellText TCellFitter::Shown(const TFit& fit, const QString& text, int width, int height)
{
    if (fit.Whole)
        return {text, Face(fit.Face), true, fit.Move / FRatio};
    if (!IsNumberText(text))
        return {QFontMetricsF(Font()).elidedText(text, Qt::ElideRight, width), Font(), false};
    // The mark in the largest size whose mark lies inside the height, moved
    // as a number would be (the floor's where none does): in a short row or
    // a frame the font's own ran onto the lines around it.
    int face = Faces() - 1, move = 0;
    const QString one(u'#');
    for (int i = 0; i < Faces(); ++i) {
        const int m = height < 0 ? 0 : InkOf(FFaces[size_t(i)], one, 0).Move(height);
        if (m != TCellInk::kNowhere) {
            face = i;
            move = m;
            break;
        }
    }
    // As many marks as the cell holds, and one where it holds none.
    const double mark = QFontMetricsF(Face(face)).horizontalAdvance(u'#');
    const int n = mark > 0 ? std::max(1, int(std::floor(width / mark))) : 1;
    return {QString(n, u'#'), Face(face), false, move / FRatio};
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

TCellText FitCellText(const QFont& font, int width, int height, const QString& text, const TCellSizing& sizing,
                      double pixelRatio)
{
    if (text.isEmpty())
        return {text, font, true};
    TCellFitter fitter(font, pixelRatio);
    return fitter.Shown(fitter.Fit(width, height, text, sizing, nullptr), text, width, height);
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
