#pragma once
// The texts the functions of one pane write over it in a paint, placed
// together so that none covers another: the labels of the levels beside
// their lines (the limit lines, the expected high and low, the 2N levels)
// and the rows a function keeps in the pane's top right corner (the moving
// average's turn-and-cross levels), clear of what the pane showed before
// them (the legend's words, the highest and lowest price labels, the legend
// texts along the bottom), the corner rows above the bars and level lines
// under them. The functions ask as they draw (TLevelLabels), after the
// chart wrote the pane's legends; the corner rows take their places as they
// are asked, and the chart places the level labels and writes everything
// once the functions drew (TChartDraw::DrawLegend). Placed function by function, the last one
// found the places near its lines taken and its labels were left out, and a
// label did not know the lines of the functions drawn after it. It keeps a
// record of where it wrote each text. User-interface thread only.
//
//   TPaneLabels pane(axis);
//   pane.SetRoom(QRect(left, legendTop, width, height), legendBottom);
//   pane.Keep(priceLabel);
//   const int rows = pane.AddCorner({"추세선 1,234(5)"}, {clBlue}, font, right, legendTop, "MA");
//   pane.AddLevel(line.Rect(), -1, {"2N 1,234"}, clRed, font, {}, "2N");
//   pane.Write(canvas, chart->BackColor());

#include "platform/chart/ChartTypes.h"
#include "platform/vcl/Colors.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kivo {

class ChartAxis;
class ChartCanvas;

class TPaneLabels {
public:
    // A text written (or a level label left out: its Rect empty).
    struct TLabel {
        QRect Rect;     // the text's rectangle
        QRect Line;     // the line it names; empty for a corner row
        QString Text;   // its first line
        QString Owner;  // the strategy of the function that asked
        QSize Size;     // its text's, also of one left out
    };

    explicit TPaneLabels(const ChartAxis* Axis = nullptr) : FAxis(Axis) {}

    const ChartAxis* Axis() const { return FAxis; }
    // Area: the columns the texts may take (their boxes reach 2 pixels
    // further) from the top of the legend row to the pane's bottom; the
    // level labels stand under LegendBottom.
    void SetRoom(const QRect& Area, int LegendBottom);
    // Something the pane shows that nothing written covers; the legend's
    // words are also kept as Legend.
    void Keep(const QRect& Rect);
    void KeepLegend(const QRect& Words);
    // A word a function holds in the legend's row at the top right (the
    // direction word), kept: the legend lines written after it that would
    // meet it are left out (TLegendTool::DrawLegend).
    void KeepCornerWord(const QRect& Rect);
    const std::vector<QRect>& CornerWords() const { return FCornerWords; }
    // The words of a legend line written (TLegendTool::DrawLegend), which
    // the corner rows keep off. Once a line is left out (CutLegend), so is
    // every one after it: the legend reads from its start, its last lines
    // left out first.
    void KeepLegendLine(const QRect& Words);
    const std::vector<QRect>& LegendLines() const { return FLegendLines; }
    void CutLegend() { FLegendCut = true; }
    bool LegendCut() const { return FLegendCut; }
    // True the first time a legend (a function's plot list) asks in a
    // paint: the chart writes the legends before the functions draw, and a
    // function's Draw asks again.
    bool FirstLegend(const void* Legend);
    // Something drawn over the columns of Rect from its top down (a bar, a
    // level line): the corner rows stand above it, CornerGap pixels clear.
    // A level label may stand over it.
    void KeepUnderCorner(const QRect& Rect);
    // Whether rows were asked for in the corner since the last Write.
    bool CornerAsked() const;

    // A label of Lines in Colour and Font by the line Line (a level's
    // rectangle), from X (its left end when unset or beyond the line):
    // above it (its bottom 2 pixels over it) for Away -1, below it (its top
    // 2 pixels under it) for 1, else up to two rows of the font further out,
    // else the same on the other side; moved right or left of what it would
    // cover while over half of it stands over its line; never with another
    // level's line over its columns less than 4 pixels further off than its
    // own (lines beyond its own aside). Left out where no place is clear.
    void AddLevel(const QRect& Line, int Away, const QStringList& Lines, TColor Colour, const ChartFont& Font,
                  std::optional<int> X, const QString& Owner);
    // Rows of Lines one below the other, each in its colour, ending 5 pixels
    // short of Right, from Top down: where that covers a text, lower, or
    // where texts cover them down to the bottom further left; never over
    // what the pane keeps under them (KeepUnderCorner, asked before): where
    // all of them would stand over it, the last rows are left out, on
    // record (not moved left over the pane's middle). The pane keeps room
    // for them above its values as far as its candles can spare it
    // (TObjectFunction::CornerRows). Only the first Most rows are placed
    // (all when negative), the others left out. Placed now, among what the
    // pane holds (the legend written), measured on Canvas (with none, in
    // Font on the screen); written by Write. Returns how many are placed.
    int AddCorner(const QStringList& Lines, const std::vector<TColor>& Colours, const ChartFont& Font, int Right,
                  int Top, const QString& Owner, int Most = -1, ChartCanvas* Canvas = nullptr);

    // Places the level labels asked since the last Write, those with the
    // fewest clear places first, and writes them and the corner rows placed
    // on Canvas, each on a box of Back; the canvas font is restored.
    void Write(ChartCanvas& Canvas, TColor Back);

    const std::vector<TLabel>& Labels() const { return FLabels; }
    const std::vector<TLabel>& LeftOut() const { return FLeftOut; }
    // The lines of every level label asked for, written or left out.
    const std::vector<QRect>& Lines() const { return FLines; }
    // What was kept before the texts were written, and the legend's words.
    const std::vector<QRect>& Kept() const { return FKept; }
    QRect Legend() const { return FLegend; }

    // Least pixels between the corner rows and what stands under them.
    static constexpr int CornerGap = 3;

private:
    // Least pixels between a text and another beside it.
    static constexpr int Gap = 6;

    struct TRequest {
        QStringList Lines;
        std::vector<TColor> Colours;  // one a row
        ChartFont Font;
        QString Owner;
        bool Corner = false;
        QRect Line;  // a level's
        int Away = -1;
        std::optional<int> X;
        int Right = 0, Top = 0;  // a corner's
        QSize Size;
        std::vector<int> Widths;  // the rows'
        int Row = 0;  // the font's line height
        std::optional<QRect> Placed;  // a corner's rows, Rows of them
        int Rows = 0;
    };

    TRequest& Pending(const QStringList& Lines, std::vector<TColor> Colours, const ChartFont& Font,
                      const QString& Owner);
    // The widths of Request's lines and its size, on Canvas (the screen without).
    static void Measure(TRequest& Request, ChartCanvas* Canvas);
    // The place of rows of Size: lower past texts against the right, else
    // (Left) further left; Over tells that one stood over what the rows keep above.
    std::optional<QRect> PlaceCorner(const TRequest& Request, QSize Size, bool Left, bool* Over) const;
    std::optional<QRect> PlaceLevel(const TRequest& Request, int* Freedom) const;
    void Written(ChartCanvas& Canvas, TColor Back, const TRequest& Request, const QRect& Rect, int Rows);

    const ChartAxis* FAxis = nullptr;
    QRect FArea;
    int FLegendBottom = 0;
    QRect FLegend;
    std::vector<QRect> FKept;
    std::vector<QRect> FCornerWords;
    std::vector<const void*> FLegends;
    std::vector<QRect> FLegendLines;
    bool FLegendCut = false;
    std::vector<QRect> FTaken;  // what a new text keeps off: the kept and the written
    std::vector<QRect> FLines;
    std::vector<QRect> FUnderCorner;
    std::vector<TRequest> FPending;
    std::vector<TLabel> FLabels;
    std::vector<TLabel> FLeftOut;
};

// Writes Lines in Colour one below the other from (X, Y), each a font height
// apart and each on a box of Back (WriteOnBack); the canvas font colour is
// restored.
void WriteLines(ChartCanvas& Canvas, int X, int Y, const QStringList& Lines, TColor Colour, TColor Back);
// Writes Text where TextOut puts it, in the canvas font, on a box of Back
// that lets a fifth of what lies below show through: candles and areas
// under a label no longer cut through its letters, and are still seen.
void WriteOnBack(ChartCanvas& Canvas, int X, int Y, const QString& Text, ChartTextAlign Align, TColor Back);

}  // namespace kivo
