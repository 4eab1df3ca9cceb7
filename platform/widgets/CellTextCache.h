#pragma once
// The cell texts of one font, laid out once and kept, for grids that paint
// the same texts again and again (a ladder repaints its prices and sizes on
// every quote): each text's width, to fit it to its cell without measuring it
// again, and its laid-out glyphs, to draw it without shaping it again. Draw
// shows exactly what DrawCellText (BevelPainter.h) shows, pixel for pixel: a
// text that fits is drawn whole from the cache; a text too wide for its cell,
// or one the cache does not lay out (spaces at its ends, tabs, line breaks,
// right-to-left painting, a turned or scaled painter), goes to DrawCellText,
// which fits it (smaller, or marked). The probe of CellText.h sees both.
// The texts of the last paints are kept (two generations of at most
// kGeneration texts each); all are dropped when the painter's font or
// resolution changes. Any thread that owns the painter and the cache.
//
//   TCellTextCache texts;  // one per font the grid paints in, kept with the grid
//   texts.Draw(p, rect.adjusted(2, 2, -2, -2), "12,845", Qt::AlignRight);

#include <QFont>
#include <QRect>
#include <QString>

#include <memory>
#include <unordered_map>

class QPainter;
class QTextLayout;

namespace kivo {

class TCellTextCache {
public:
    static constexpr size_t kGeneration = 512;

    TCellTextCache();
    ~TCellTextCache();
    TCellTextCache(const TCellTextCache&) = delete;
    TCellTextCache& operator=(const TCellTextCache&) = delete;

    // One line in the painter's font and pen, vertically centred in r,
    // aligned by horizontal, as DrawCellText draws it.
    void Draw(QPainter& p, const QRect& r, const QString& text, Qt::Alignment horizontal);
    // Texts kept now.
    size_t Size() const { return FNew.size() + FOld.size(); }

private:
    struct TLaid;
    struct THash {
        size_t operator()(const QString& s) const noexcept;
    };
    using TTexts = std::unordered_map<QString, std::unique_ptr<TLaid>, THash>;

    // The kept layout of text in the painter's font, made when missing.
    const TLaid& Laid(const QPainter& p, const QString& text);

    QFont FFont;
    int FDpi = 0;
    TTexts FNew, FOld;
};

}  // namespace kivo
