#pragma once
// A horizontal level of a house indicator on the price pane: a dotted line
// from one bar to another at a price, drawn by a chart shape in axis values
// on the pane's vertical axis, with the label its indicator writes beside it
// after the chart drew (the limit lines, the expected high and low, the 2N
// levels) through TLevelLabels. The indicator owns its levels, binds them in
// Initialize, places them when it computes and hides them on Reset, so a
// chart switched to another history shows no level of the one before.
// User-interface thread only.
//
//   THouseLevel high(this, TColor(255));
//   high.Bind(ParentSeries());                    // in Initialize
//   high.Place(10.5, 30.5, 1234.5);               // from bar 10 to bar 30
//   TLevelLabels(*this).Write(high.Rect(), -1, {"High 1,234.50"}, high.Color());

#include "kivoct/chart/UKivoLevelLabels.h"
#include "platform/chart/ChartTypes.h"
#include "platform/vcl/Colors.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class QObject;

namespace kivo {

class ChartSeries;
class ChartShapeSeries;
struct TCornerReach;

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
    // Appends the line where it is shown over columns Left..Right: the
    // pane's corner rows keep above it (TObjectFunction::CornerReach).
    void Reach(int Left, int Right, std::vector<TCornerReach>& Reach) const;
    ChartShapeSeries* Shape() const { return FShape; }
    // "Name x0 .. x1 at level", or "Name hidden".
    QString Describe(const QString& Name) const;

private:
    ChartShapeSeries* FShape;
    TColor FColor;
};

// The price as the labels write it: thousands separators and Decimals decimals.
QString LevelText(double Value, int Decimals);

}  // namespace kivo
