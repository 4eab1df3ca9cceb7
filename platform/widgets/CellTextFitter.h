#pragma once
// The fitting of CellText.h for one font at one ratio of device pixels, with
// what it measured kept: its size steps down to the floor (faces), the ink of
// the digits and signs at each, and the ink of other texts it measured. FitCellText makes one for a
// call; a text cache keeps one for its font, so that fitting a text again
// costs lookups, not layouts. Any thread that owns it.
//
//   TCellFitter fit(font, PixelRatio(painter));
//   const TCellFitter::TFit f = fit.Fit(width, height, "12,845", {}, nullptr);
//   if (f.Whole) draw in fit.Face(f.Face);

#include "platform/widgets/CellText.h"

#include <QFont>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace kivo {

class TCellFitter {
public:
    explicit TCellFitter(const QFont& font, double pixelRatio = 1.0);
    ~TCellFitter();
    TCellFitter(const TCellFitter&) = delete;
    TCellFitter& operator=(const TCellFitter&) = delete;

    // Face: the size step the text is whole in (0: the font itself), or -1
    // when it is marked (a number) or cut (a label) in the font.
    struct TFit {
        int Face = 0;
        bool Whole = true;
        bool Measured = false;  // the text was shaped to measure its width
        int Move = 0;           // device rows the line stands below its centred place (TCellInk::Move)
    };
    // FitCellText(font, width, height, text, sizing) as a face. advances,
    // when given, holds Faces() advances of the text (below 0: not known
    // yet), filled as they are measured.
    TFit Fit(int width, int height, const QString& text, const TCellSizing& sizing, qreal* advances);
    // What that fit draws in width by height pixels (height below 0: any).
    TCellText Shown(const TFit& fit, const QString& text, int width, int height);

    const QFont& Font() const { return FFaces.front().Font; }
    double PixelRatio() const { return FRatio; }
    int Faces() const { return int(FFaces.size()); }
    const QFont& Face(int i) const { return FFaces[size_t(i)].Font; }
    // Whether text is digits, signs and spaces alone: its width is bounded
    // by the widest of them and its ink is theirs.
    static bool SignText(const QString& text);
    // The text's own ink in face i.
    TCellInk InkOf(int i, const QString& text);

    // The ink of the digits and signs of one font, kept for every font.
    struct TSigns;

private:
    struct TFace {
        QFont Font;
        std::shared_ptr<const TSigns> Signs;  // measured when first asked
        qreal SignWidth = -1;                 // the widest digit or sign; -1: not measured
        QHash<QString, TCellInk> Inks;        // other texts measured
    };
    const TSigns& SignsOf(TFace& f);
    double SizeOf(int i) const;
    // The ink text is judged by: its own, with that of the digits and signs
    // of kind (none: 0).
    TCellInk InkOf(TFace& f, const QString& text, std::uint32_t kind);
    bool WidthFits(int i, const QString& text, int width, qreal* advances);
    TFit FitFaces(int width, int height, const QString& text, const TCellSizing& sizing, qreal* advances);
    // The first face from first on that holds text in width by height
    // (below 0: any height), judged by its ink with that of kind; -1: none.
    int Largest(int first, int width, int height, const QString& text, std::uint32_t kind, qreal* advances);
    // Text whole in face i, moved as the ink it was judged by (that of kind,
    // else its own) lies inside height.
    TFit Placed(int i, int height, const QString& text, std::uint32_t kind);

    std::vector<TFace> FFaces;
    double FRatio = 1.0;
    bool FMeasured = false;  // the fit going on shaped the text
};

}  // namespace kivo
