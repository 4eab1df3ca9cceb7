#pragma once
// What one function writes over its pane in a draw: the labels of its
// levels beside their lines and its rows in the pane's top right corner.
// While the chart draws its legends they join the pane's one placement
// (TPaneLabels, written when the pane's legends are done); on a chart
// without it they are placed among themselves and the price's own labels
// and written when this ends. User-interface thread only.
//
//   TLevelLabels labels(*this);                   // in Draw, after the chart drew
//   labels.Write(high.Rect(), -1, {"High 1,234"}, clRed);
//   const int rows = labels.WriteCorner({"추세선 1,234(5)"}, {clBlue}, chart->Font(), Right, RightTop.y());

#include "kivoct/chart/UKivoPaneLabels.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kivo {

class ChartCanvas;
class TInterFunction;

class TLevelLabels {
public:
    explicit TLevelLabels(TInterFunction& Func);
    ~TLevelLabels();
    TLevelLabels(const TLevelLabels&) = delete;
    TLevelLabels& operator=(const TLevelLabels&) = delete;

    // Lines in Colour by the line Line (a level's rectangle), from X (its
    // left end when unset or beyond the line): above it (their bottom 2
    // pixels over it) for Away -1, below it (their top 2 pixels under it)
    // for 1, or where they keep clear (TPaneLabels::AddLevel).
    void Write(const QRect& Line, int Away, const QStringList& Lines, TColor Colour, std::optional<int> X = {});
    // Rows ending 5 pixels short of Right from Top down, each in its colour,
    // in Font (TPaneLabels::AddCorner), placed now; no more than the
    // function's pane sized its room for (TChartItem::CornerRowsMost).
    // Returns how many are placed, the others left out.
    int WriteCorner(const QStringList& Lines, const std::vector<TColor>& Colours, const ChartFont& Font, int Right,
                    int Top);

private:
    const TInterFunction* FFunc = nullptr;
    ChartCanvas* FCanvas = nullptr;
    TColor FBack = 0;
    QString FOwner;
    TPaneLabels FOwn;
    TPaneLabels* FPane = &FOwn;
};

}  // namespace kivo
