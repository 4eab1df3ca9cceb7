#pragma once
// The cell texts of one font, laid out once and kept, for grids that paint
// the same texts again and again (a ladder repaints its prices and sizes on
// every quote): each text's width and how it last fitted its cell, to fit it
// again without measuring it, and its laid-out glyphs - in the font and in the
// smaller size it was last fitted to - to draw it without shaping it again.
// Draw shows exactly what DrawCellText (BevelPainter.h) shows, pixel for
// pixel: a text that fits, in the font or smaller, is drawn whole from the
// cache; a marked or cut text is drawn as DrawCellText draws it; a text the
// cache does not lay out (spaces at its ends, tabs, line breaks, right-to-left
// painting, a turned or scaled painter) goes to DrawCellText. The probe of
// CellText.h sees them all. The fitting of the font (CellTextFitter.h) is kept
// with the texts: the ink of digits and signs and the widths of the sizes.
// The texts of the last paints are kept (two generations of at most
// kGeneration texts each, about a kilobyte a text); all are dropped when the
// painter's font or resolution (dots per inch, device pixels to the pixel)
// changes. A number seen for the first time is fitted from the ink and
// widths of its digits and signs (measuring it only when it may be too wide),
// drawn as DrawCellText draws it and kept only when it comes again, so a grid
// of numbers that never repeat costs little more than drawing them. Any thread that owns the painter and the cache.
//
//   TCellTextCache texts;  // one per font the grid paints in, kept with the grid
//   texts.Draw(p, rect.adjusted(2, 2, -2, -2), "12,845", Qt::AlignRight);

#include "platform/widgets/CellText.h"
#include "platform/widgets/CellTextFitter.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <array>
#include <memory>
#include <unordered_map>

class QPainter;

namespace kivo {

class TCellTextCache {
public:
    static constexpr size_t kGeneration = 512;

    TCellTextCache();
    ~TCellTextCache();
    TCellTextCache(const TCellTextCache&) = delete;
    TCellTextCache& operator=(const TCellTextCache&) = delete;

    // One line in the painter's font and pen, vertically centred in r,
    // aligned by horizontal, sized as asked, as DrawCellText draws it.
    void Draw(QPainter& p, const QRect& r, const QString& text, Qt::Alignment horizontal,
              const TCellSizing& sizing = {});
    // What Draw would draw in r, drawing nothing.
    TCellText Fit(const QPainter& p, const QRect& r, const QString& text, const TCellSizing& sizing = {});
    // Texts kept now.
    size_t Size() const { return FNew.size() + FOld.size(); }

private:
    struct TLine;
    struct TLaid;
    struct THash {
        size_t operator()(const QString& s) const noexcept;
    };
    using TTexts = std::unordered_map<QString, std::unique_ptr<TLaid>, THash>;

    // Takes the painter's font, dropping what was kept for another.
    void Hold(const QPainter& p);
    // The kept layout of text, or null.
    TLaid* Find(const QString& text);
    // Lays text out in the held font and keeps it.
    TLaid& Add(const QString& text);
    // How the kept text fits r, sized as asked.
    TCellFitter::TFit FitOf(TLaid& t, const QString& text, const QRect& r, const TCellSizing& sizing);
    // Whether text was not drawn lately; it is from now on.
    bool FirstSight(const QString& text);

    QFont FFont;
    int FDpi = 0;
    std::unique_ptr<TCellFitter> FFitter;
    TTexts FNew, FOld;
    std::array<quint32, 512> FSeen{};  // hashes of texts drawn lately, by their low bits
};

}  // namespace kivo
