#include "platform/widgets/CellTextCache.h"

#include "platform/widgets/BevelPainter.h"

#include <QHashFunctions>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace kivo {

// A text laid out on one line as QPainter::drawText lays out a single-line
// text in a rectangle, with the measures that place it there.
struct TCellTextCache::TLine {
    QTextLayout Layout;
    qreal Advance = 0;  // what the alignment takes off the rectangle, and the fitting measures
    qreal Natural = 0;  // what must lie inside the rectangle unclipped
    qreal Height = 0;   // ascent and descent

    TLine(const QString& text, const QFont& font)
    {
        Layout.setText(text);
        Layout.setFont(font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        Layout.setTextOption(option);
        Layout.setCacheEnabled(true);
        Layout.beginLayout();
        QTextLine line = Layout.createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        Layout.endLayout();
        Advance = line.horizontalAdvance();
        Natural = line.naturalTextWidth();
        Height = line.ascent() + line.descent();
    }

    // Placed as QPainter::drawText places one line in a rectangle, down
    // pixels lower.
    void Draw(QPainter& p, const QRect& r, Qt::Alignment horizontal, qreal down) const
    {
        const qreal x = (horizontal & Qt::AlignRight)     ? r.width() - Advance
                        : (horizontal & Qt::AlignHCenter) ? (r.width() - Advance) / 2
                                                          : 0;
        const qreal y = (r.height() - Height) / 2 + down;
        const bool clip = Natural > r.width() || Height > r.height();
        if (clip) {
            p.save();
            p.setClipRect(r, Qt::IntersectClip);
        }
        Layout.lineAt(0).draw(&p, QPointF(r.x() + x, r.y() + y));
        if (clip)
            p.restore();
    }
};

// A kept text: laid out in the font, its advance in each size measured so
// far, how it last fitted and in which rectangle, and its layout in the
// smaller size it fitted last.
struct TCellTextCache::TLaid {
    TLine Own;
    std::vector<qreal> Advances;  // by face; below 0: not measured
    int FitWidth = -1, FitHeight = -1;
    TCellSizing FitSizing;
    TCellFitter::TFit Fit;
    std::unique_ptr<TLine> Smaller;
    int SmallerFace = -1;

    TLaid(const QString& text, const QFont& font, int faces) : Own(text, font), Advances(size_t(faces), -1)
    {
        Advances[0] = Own.Advance;
    }
};

namespace {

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
    const double ratio = PixelRatio(p);
    if (FFitter && dpi == FDpi && ratio == FFitter->PixelRatio() && font == FFont)
        return;
    FNew.clear();
    FOld.clear();
    FSeen.fill(0);
    FFont = font;
    FDpi = dpi;
    FFitter = std::make_unique<TCellFitter>(font, ratio);
}

TCellTextCache::TLaid* TCellTextCache::Find(const QString& text)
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

TCellTextCache::TLaid& TCellTextCache::Add(const QString& text)
{
    auto laid = std::make_unique<TLaid>(text, FFont, FFitter->Faces());
    // The older generation goes when the newer one is full: texts not drawn
    // for a generation are laid out again when they come back.
    if (FNew.size() >= kGeneration)
        FOld = std::exchange(FNew, TTexts());
    return *FNew.emplace(text, std::move(laid)).first->second;
}

TCellFitter::TFit TCellTextCache::FitOf(TLaid& t, const QString& text, const QRect& r, const TCellSizing& sizing)
{
    if (t.FitWidth != r.width() || t.FitHeight != r.height() || !(t.FitSizing == sizing)) {
        t.Fit = FFitter->Fit(r.width(), r.height(), text, sizing, t.Advances.data());
        t.FitWidth = r.width();
        t.FitHeight = r.height();
        t.FitSizing = sizing;
    }
    return t.Fit;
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

TCellText TCellTextCache::Fit(const QPainter& p, const QRect& r, const QString& text, const TCellSizing& sizing)
{
    if (text.isEmpty() || r.width() <= 0 || r.height() <= 0 || !Plain(text))
        return FitCellText(p.font(), r.width(), r.height(), text, sizing, PixelRatio(p));
    Hold(p);
    TLaid* laid = Find(text);
    TLaid& t = laid ? *laid : Add(text);
    return FFitter->Shown(FitOf(t, text, r, sizing), text, r.width(), r.height());
}

void TCellTextCache::Draw(QPainter& p, const QRect& r, const QString& text, Qt::Alignment horizontal,
                          const TCellSizing& sizing)
{
    if (text.isEmpty() || r.width() <= 0 || r.height() <= 0)
        return;
    if (!Plain(text) || p.layoutDirection() == Qt::RightToLeft || p.transform().type() > QTransform::TxTranslate ||
        (horizontal & Qt::AlignJustify)) {
        DrawCellText(p, r, text, horizontal, sizing);
        return;
    }
    Hold(p);
    TLaid* laid = Find(text);
    TCellFitter::TFit fit;
    const bool fitted = !laid && TCellFitter::SignText(text);
    if (fitted) {
        // A number seen for the first time in a cell it surely fits (by the
        // ink and widths of its digits and signs, in the font or smaller):
        // drawn as DrawCellText draws it, kept when it comes again.
        fit = FFitter->Fit(r.width(), r.height(), text, sizing, nullptr);
        if (fit.Whole && !fit.Measured && FirstSight(text)) {
            DrawShownCellText(p, r, text, horizontal, FFitter->Shown(fit, text, r.width(), r.height()));
            return;
        }
    }
    TLaid& t = laid ? *laid : Add(text);
    if (fitted) {
        t.Fit = fit;
        t.FitWidth = r.width();
        t.FitHeight = r.height();
        t.FitSizing = sizing;
    }
    fit = FitOf(t, text, r, sizing);
    if (!fit.Whole) {
        DrawShownCellText(p, r, text, horizontal, FFitter->Shown(fit, text, r.width(), r.height()));
        return;
    }
    const qreal down = fit.Move / FFitter->PixelRatio();
    if (fit.Face == 0) {
        t.Own.Draw(p, r, horizontal, down);
    } else {
        if (t.SmallerFace != fit.Face) {
            t.Smaller = std::make_unique<TLine>(text, FFitter->Face(fit.Face));
            t.SmallerFace = fit.Face;
        }
        t.Smaller->Draw(p, r, horizontal, down);
    }
    if (const TCellTextProbe& probe = CellTextProbe())
        probe(r, text, {text, FFitter->Face(fit.Face), true, down});
}

}  // namespace kivo
