#pragma once
// The chart's drawing handlers: the legends of every pane (drawn after the
// chart, indicator by indicator, then right-aligned in reverse order), the
// pane close buttons, the labels of the time axis (alarm marks, date lines)
// and of the panes' value axes (abbreviated values, left and right labels),
// the clipping of each indicator's series to its pane, and the bar width that
// candle, volume and bar series use (kept in the chart's Tag). It also keeps
// a copy of the finished chart image. The texts the functions write over a
// pane (level labels, corner rows) are placed together and written when the
// pane's legends are done (TPaneLabels). Created by the chart right after its
// properties; the factory attaches its series and axis handlers to every new
// indicator series and pane axis. Before every drawing it widens the side
// margins to the widest value label and price label, so none is cut.
// User-interface thread only (drawing).

#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoPaneLabels.h"
#include "platform/chart/ChartPointSeries.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <vector>

namespace kivo {

class ChartAxis;
class ChartCanvas;
class ChartSeries;
class TChartGroup;
class TChartSetupProp;
class TKivoChart;

class TChartDraw : public QObject {
    Q_OBJECT
public:
    // Hooks the time axis' labels and the chart's before- and after-draw handlers.
    explicit TChartDraw(TKivoChart* AOwner);
    ~TChartDraw() override;

    const QImage& ChartBmp() const { return FChartBmp; }
    TChartGroup* ChartGroup() const { return FChartGroup.data(); }
    void SetChartGroup(TChartGroup* Value) { FChartGroup = Value; }

    void ChartAfterDraw();
    // Sizes the side margins to the label room before the chart places its axes.
    void ChartBeforeDraw();
    void DrawLegend();
    // Clips the canvas to the sender's pane (a mark series': under the
    // pane's legend row), and back to the plotting area.
    void SeriesBeforeDraw(ChartSeries* Sender);
    void SeriesAfterDraw(ChartSeries* Sender);
    // Bar width from the time axis' range, into the chart's Tag and the series.
    void ChangeSize();
    void HorizAxisDrawLabel(ChartAxis* Sender, int& X, int& Y, int& Z, QString& Text, bool& DrawLabel);
    void VertAxisDrawLabel(ChartAxis* Sender, int& X, int& Y, int& Z, QString& Text, bool& DrawLabel);
    // A point series' pointer-style handler (nothing attaches it): outlines
    // point ValueIndex in the point's own colour, as a rectangle.
    ChartPointerStyle CandleGetPointerStyle(ChartPointSeries* Sender, int ValueIndex);

    // The text of a value label: "M" from 90,000,000, "K" above 900,000,
    // right-aligned in ten characters on a pane axis (minimum offset 5), else
    // with Digits decimals. The sign is kept. The value is first divided by
    // Unit, the multiplier the pane's legends take off.
    static QString VertLabelText(const QString& Text, bool PaneAxis, int Digits, double Unit = 1);
    // The multiplier the legends of the pane of Axis take off their values
    // when all its indicators share one; else 1.
    double PaneUnit(const ChartAxis* Axis) const;
    // Whether Label, the letters of a right value label of Axis, meets the
    // price label's rows: drawn over it, they left half a number showing
    // under their edge.
    bool UnderPriceLabel(const ChartAxis* Axis, const QRect& Label) const;
    // The text an alarm label "경보n" shows: the title, else the time's hh:mm.
    static QString AlarmLabelText(const QString& Title, const QString& Time);
    // (Width - Right - Left - n) div n; 0 when n <= 0. With Bottom (the time
    // axis, its range set) at most the whole pixels a bar has on it.
    static int BarWidth(int Width, int Left, int Right, int n, const ChartAxis* Bottom = nullptr);
    // Rows from a pane's top edge to its legends' top.
    static constexpr int LegendTop = 3;
    // The row under the legend line of the pane of Axis.
    int LegendBottom(const ChartAxis* Axis) const;
    // Pixels a side margin needs for the widest value label of the panes now
    // (LabelRoom) and for the price label of the price pane (PriceRoom),
    // measured on Canvas; never less than the properties' label margin.
    int LabelRoom(ChartCanvas& Canvas) const;
    int PriceRoom(ChartCanvas& Canvas) const;
    // Free pixels between a label and the edge of its room.
    static constexpr int LabelGap = 2;
    // The price label's rows start this far into the right margin.
    static constexpr int PriceLabelInset = 6;

    // The texts the functions of the pane of Axis write over it (the level
    // labels, the corner rows) in the paint under way, else in the last one;
    // nullptr for an axis of no pane. Started afresh for every pane at each
    // paint, placed and written once the pane's legends are done.
    using TPaneLabels = kivo::TPaneLabels;
    TPaneLabels* PaneLabels(const ChartAxis* Axis);
    // The pane placement of the chart of Series for its vertical axis while
    // that chart draws its legends; nullptr otherwise (the caller places its
    // texts itself).
    static TPaneLabels* PaneLabelsOf(const ChartSeries* Series);

private:
    QImage FChartBmp;
    int FIndex = 0;
    QPointer<TKivoChart> FOwner;
    QPointer<TChartGroup> FChartGroup;
    std::vector<TPaneLabels> FPaneLabels;
    bool FDrawingLegends = false;
};

}  // namespace kivo
