#include "platform/widgets/CellTextCache.h"

#include "platform/widgets/BevelPainter.h"
#include "platform/widgets/CellText.h"

#include <QFontMetricsF>
#include <QHashFunctions>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace kivo {

// A text laid out on one line as QPainter::drawText lays out a single-line
// text in a rectangle, with the measures that place it there.
struct TCellTextCache::TLaid {
    QTextLayout Layout;
    qreal Advance = 0;  // what the alignment takes off the rectangle, and the fitting measures
    qreal Natural = 0;  // what must lie inside the rectangle unclipped
    qreal Height = 0;   // ascent and descent
    TCellInk Ink;       // what must lie inside the rectangle uncut
};

namespace {

void Probe(const QPainter& p, const QRect& r, const QString& text)
{
    if (const TCellTextProbe& probe = CellTextProbe())
        probe(r, text, {text, p.font(), true});
}

// Texts that QPainter::drawText lays out otherwise than one plain line: its
// own placement rules take them.
bool Plain(const QString& text)
{
    if (text.front().isSpace() || text.back().isSpace())
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\t' || u == u'\n' || u == u'\r' || u == 0x9c || u == QChar::LineSeparator ||
            u == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

}  // namespace

TCellTextCache::TCellTextCache() = default;
TCellTextCache::~TCellTextCache() = default;

size_t TCellTextCache::THash::operator()(const QString& s) const noexcept
{
    return qHash(s);
}

void TCellTextCache::Hold(const QPainter& p)
{
    const QFont& font = p.font();
    const int dpi = p.device() ? p.device()->logicalDpiY() : 0;
    if (dpi == FDpi && font == FFont)
        return;
    FNew.clear();
    FOld.clear();
    FSeen.fill(0);
    FFont = font;
    FDpi = dpi;
    FNumberWidth = -1;
}

const TCellTextCache::TLaid* TCellTextCache::Find(const QString& text)
{
    if (auto at = FNew.find(text); at != FNew.end())
        return at->second.get();
    auto old = FOld.find(text);
    if (old == FOld.end())
        return nullptr;
    // Drawn again: into the newer generation.
    std::unique_ptr<TLaid> laid = std::move(old->second);
    FOld.erase(old);
    if (FNew.size() >= kGeneration)
        FOld = std::exchange(FNew, TTexts());
    return FNew.emplace(text, std::move(laid)).first->second.get();
}

const TCellTextCache::TLaid& TCellTextCache::Add(const QString& text)
{
    auto laid = std::make_unique<TLaid>();
    laid->Layout.setText(text);
    laid->Layout.setFont(FFont);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    laid->Layout.setTextOption(option);
    laid->Layout.setCacheEnabled(true);
    laid->Layout.beginLayout();
    QTextLine line = laid->Layout.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    laid->Layout.endLayout();
    laid->Advance = line.horizontalAdvance();
    laid->Natural = line.naturalTextWidth();
    laid->Height = line.ascent() + line.descent();
    laid->Ink = CellInk(FFont, text, line.ascent(), line.descent());
    // The older generation goes when the newer one is full: texts not drawn
    // for a generation are laid out again when they come back.
    if (FNew.size() >= kGeneration)
        FOld = std::exchange(FNew, TTexts());
    return *FNew.emplace(text, std::move(laid)).first->second;
}

bool TCellTextCache::SurelyFits(const QString& text, int width, int height)
{
    static const QString signs = QStringLiteral("0123456789+-.,/() ");
    for (QChar c : text)
        if (!signs.contains(c))
            return false;
    if (FFont.letterSpacing() != 0 || FFont.wordSpacing() != 0)
        return false;
    if (FNumberWidth < 0) {
        const QFontMetricsF metrics(FFont);
        FNumberWidth = 0;
        for (QChar c : signs)
            FNumberWidth = std::max(FNumberWidth, metrics.horizontalAdvance(c));
        // On one line the signs ink at least as far up and down as any of them.
        FNumberInk = CellInk(FFont, signs);
    }
    // A pixel for any kerning between them.
    return text.size() * FNumberWidth + 1 <= width && InkFits(FNumberInk, height);
}

bool TCellTextCache::FirstSight(const QString& text)
{
    // Never 0, the empty slot; another text in the slot only costs a layout.
    const quint32 hash = quint32(qHash(text)) | 1u;
    quint32& slot = FSeen[hash % FSeen.size()];
    const bool first = slot != hash;
    slot = hash;
    return first;
}

void TCellTextCache::Draw(QPainter& p, const QRect& r, const QString& text, Qt::Alignment horizontal)
{
    if (text.isEmpty() || r.width() <= 0 || r.height() <= 0)
        return;
    if (!Plain(text) || p.layoutDirection() == Qt::RightToLeft || p.transform().type() > QTransform::TxTranslate ||
        (horizontal & Qt::AlignJustify)) {
        DrawCellText(p, r, text, horizontal);
        return;
    }
    Hold(p);
    const TLaid* laid = Find(text);
    if (!laid && SurelyFits(text, r.width(), r.height()) && FirstSight(text)) {
        // Whole, as the fitting would find it: drawn as it draws a whole text.
        p.drawText(r, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), text);
        Probe(p, r, text);
        return;
    }
    const TLaid& t = laid ? *laid : Add(text);
    if (t.Advance > r.width() || !InkFits(t.Ink, r.height())) {
        DrawCellText(p, r, text, horizontal);
        return;
    }
    // Placed as QPainter::drawText places one line in a rectangle.
    const qreal x = (horizontal & Qt::AlignRight)     ? r.width() - t.Advance
                    : (horizontal & Qt::AlignHCenter) ? (r.width() - t.Advance) / 2
                                                      : 0;
    const qreal y = (r.height() - t.Height) / 2;
    const bool clip = t.Natural > r.width() || t.Height > r.height();
    if (clip) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
    }
    t.Layout.lineAt(0).draw(&p, QPointF(r.x() + x, r.y() + y));
    if (clip)
        p.restore();
    Probe(p, r, text);
}

}  // namespace kivo
