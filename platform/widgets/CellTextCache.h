#pragma once
// The cell texts of one font, laid out once and kept, for grids that paint
// the same texts again and again (a ladder repaints its prices and sizes on
// every quote): each text's width, to fit it to its cell without measuring it
// again, and its laid-out glyphs, to draw it without shaping it again. Draw
// shows exactly what DrawCellText (BevelPainter.h) shows, pixel for pixel: a
// text that fits is drawn whole from the cache; a text too wide for its cell
// or with ink too tall for it, or one the cache does not lay out (spaces at its ends, tabs, line breaks,
// right-to-left painting, a turned or scaled painter), goes to DrawCellText,
// which fits it (smaller, or marked). The probe of CellText.h sees both.
// The texts of the last paints are kept (two generations of at most
// kGeneration texts each, about a kilobyte a text); all are dropped when the
// painter's font or resolution changes. A number seen for the first time in
// a cell it surely fits (no wider than its length in the font's widest digit
// or sign, and tall enough for the ink of all of them) is drawn as it is and
// kept only when it comes again, so a grid of
// numbers that never repeat costs no more than drawing them. Any thread that
// owns the painter and the cache.
//
//   TCellTextCache texts;  // one per font the grid paints in, kept with the grid
//   texts.Draw(p, rect.adjusted(2, 2, -2, -2), "12,845", Qt::AlignRight);

#include "platform/widgets/CellText.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <array>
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

    // Takes the painter's font, dropping what was kept for another.
    void Hold(const QPainter& p);
    // The kept layout of text, or null.
    const TLaid* Find(const QString& text);
    // Lays text out in the held font and keeps it.
    const TLaid& Add(const QString& text);
    // Whether text is a number that fits width by height whatever its characters.
    bool SurelyFits(const QString& text, int width, int height);
    // Whether text was not drawn lately; it is from now on.
    bool FirstSight(const QString& text);

    QFont FFont;
    int FDpi = 0;
    qreal FNumberWidth = -1;  // the widest digit or sign; -1: not measured
    TCellInk FNumberInk;      // the ink of all digits and signs on one line
    TTexts FNew, FOld;
    std::array<quint32, 512> FSeen{};  // hashes of texts drawn lately, by their low bits
};

}  // namespace kivo
