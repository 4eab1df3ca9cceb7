#pragma once
// A horizontal level of a house indicator on the price pane: a dotted line
// from one bar to another at a price, drawn by a chart shape in axis values
// on the pane's vertical axis, with the label its indicator writes beside it
// after the chart drew (the limit lines, the expected high and low, the 2N
// levels). The indicator owns its levels, binds them in Initialize, places
// them when it computes and hides them on Reset, so a chart switched to
// another history shows no level of the one before. User-interface thread
// only.
//
//   THouseLevel high(this, TColor(255));
//   high.Bind(ParentSeries());                    // in Initialize
//   high.Place(10.5, 30.5, 1234.5);               // from bar 10 to bar 30
//   TLevelLabels(*this).Write(high.Rect(), -1, {"High 1,234.50"}, high.Color());

#include "kivoct/chart/UKivoChartDraw.h"
#include "platform/chart/ChartTypes.h"
#include "platform/vcl/Colors.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QObject;

namespace kivo {

class ChartCanvas;
class ChartSeries;
class ChartShapeSeries;
class TInterFunction;

class THouseLevel {
public:
    // The limit and expected lines end square (they were drawn flat), the 2N levels flat.
    enum class TEnds { Square, Flat };
    // A hidden level of Colour with dotted pen ends Ends, its shape owned by Owner.
    THouseLevel(QObject* Owner, TColor Colour, TEnds Ends = TEnds::Square);
    ~THouseLevel();
    THouseLevel(const THouseLevel&) = delete;
    THouseLevel& operator=(const THouseLevel&) = delete;

    // Puts the shape on the chart of Series with its vertical axis and draw
    // handlers: pen width 2, dotted, no filling, axis values.
    void Bind(ChartSeries* Series);
    // Shows the level from X0 to X1 (bar positions) at Level.
    void Place(double X0, double X1, double Level);
    void Hide();
    bool Shown() const;
    double X0() const;
    double X1() const;
    double Level() const;
    TColor Color() const { return FColor; }
    // The line's rectangle in chart pixels (valid once the chart placed its axes).
    QRect Rect() const;
    ChartShapeSeries* Shape() const { return FShape; }
    // "Name x0 .. x1 at level", or "Name hidden".
    QString Describe(const QString& Name) const;

private:
    ChartShapeSeries* FShape;
    TColor FColor;
};

// The level labels of a pane as one draw writes them, whatever function
// writes them: each keeps off the price function's highest and lowest price
// labels, the pane's legend line and the labels written before it on the
// pane, inside the pane's plotting area (a box over the price's own label
// hid it; a label moved right of another ran over the value axis). Where it
// would cover one it moves right of it, or left, staying over part of its
// line; failing both, a row further from its line, twice; failing that, the
// same on the other side of the line; failing that, it is left out. The
// pane's labels are the chart's (TChartDraw::PaneLabels), started afresh at
// each paint; on a chart without them, the function's own.
//
//   TLevelLabels labels(*this);                   // in Draw, after the chart drew
//   labels.Write(high.Rect(), -1, {"High 1,234"}, clRed);
class TLevelLabels {
public:
    explicit TLevelLabels(TInterFunction& Func);
    TLevelLabels(const TLevelLabels&) = delete;
    TLevelLabels& operator=(const TLevelLabels&) = delete;
    // Writes Lines (as WriteLines) by the line Line (a level's Rect), from
    // X (its left end when unset or beyond the line): above it (their
    // bottom 2 pixels over it) for Away -1, below it (their top 2 pixels
    // under it) for 1, or where they keep clear; false when left out.
    bool Write(const QRect& Line, int Away, const QStringList& Lines, TColor Colour, std::optional<int> X = {});

private:
    ChartCanvas* FCanvas = nullptr;
    TColor FBack = 0;
    QRect FRoom;
    TChartDraw::TPaneLabels FOwn;
    TChartDraw::TPaneLabels* FPane = &FOwn;
};

// The price as the labels write it: thousands separators and Decimals decimals.
QString LevelText(double Value, int Decimals);
// Writes Lines in Colour one below the other from (X, Y), each a font height
// apart and each on a box of Back (WriteOnBack); the canvas font colour is
// restored.
void WriteLines(ChartCanvas& Canvas, int X, int Y, const QStringList& Lines, TColor Colour, TColor Back);
// Writes Text where TextOut puts it, in the canvas font, on a box of Back
// that lets a fifth of what lies below show through: candles and areas
// under a label no longer cut through its letters, and are still seen.
void WriteOnBack(ChartCanvas& Canvas, int X, int Y, const QString& Text, ChartTextAlign Align, TColor Back);

}  // namespace kivo
