#pragma once
// The plots of a running indicator. A TPlotItem is one named output: a chart
// series of the class its kind word chooses ("LINE", "CANDLE", "HIGHLOW", ...),
// the legend tool that shows it at the top of the pane and its plot setup in
// the indicator's setup item; it writes values into its series bar by bar
// (X = 0-based bar index, area series half a bar to the right). A TPlotList
// holds the plots of one script object plus its own signal plot, finds the
// value range of its plots over a range of bars for the pane's vertical axis
// and lays the legends out in a row. The script object owns the list; the
// pane keeps a free-standing signal plot of its own. User-interface thread
// only.
//
// A plot's series is owned by the indicator's series and its legend by the
// chart; both are freed with the plot, and the plot keeps guarded references
// to them, so a chart torn down first leaves nothing dangling.
//
//   TPlotList plots;
//   plots.SetParentSeries(hostSeries);
//   TPlotItem* ma = plots.Add("MA", "LINE", 1);
//   ma->Plot(3, 101.5);        // bar 3
//   ma->Plot(6, 102.0);        // bars 4, 5 and 6 take 102.0
//   ma->SetProp("linewidth", 2);

#include "kivoct/util/SetupValue.h"
// The legend tool's header leans on the chart widget being declared.
#include "platform/chart/ChartWidget.h"
#include "kivoct/series/UKivoMarkSeries.h"
#include "kivoct/tools/UKivoLegendTool.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/setup/UKivoSetupObject.h"
#include "platform/chart/ChartSeries.h"
#include "platform/vcl/Colors.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <vector>

namespace kivo {

class ChartFunction;
class TPlotList;

// The series class a kind word chooses.
enum class TPlotSeriesClass {
    None,        // no kind yet
    LineEx,      // "LINE", "LINEEX": TLineExSeries
    Volume,      // "VOLUME": ChartVolumeSeries
    CandleEx,    // "CANDLE": UKivoCandleExSeries::TCandleExSeries
    Area,        // "AREA", "UDAREA": ChartAreaSeries
    Shape,       // "BOX": ChartShapeSeries
    Bar,         // "UPDOWN": ChartBarSeries
    HighLow,     // "HIGHLOW": ChartHighLowSeries
    SellBuy,     // "SELLBUY": TSellBuySeries
    Signal,      // "SIGNAL": TSignalSeries
    Point,       // "POINT": ChartPointSeries
    FastLine,    // "FASTLINE": ChartFastLineSeries
    Line,        // any other word: ChartLineSeries
};

// The class of a kind word (exact, case-sensitive).
TPlotSeriesClass PlotSeriesClassOf(const QString& SeriesName);

class TPlotItem : public QObject {
    Q_OBJECT
public:
    // AOwner: the owning list, or nullptr for a free-standing signal plot.
    explicit TPlotItem(TPlotList* AOwner = nullptr);
    // Frees the series and the legend tool.
    ~TPlotItem() override;

    TPlotList* PlotList() const { return FPlotList; }
    TLegendTool* Legend() const { return FLegend.data(); }
    TSetupChartPlot* SetupPlot() const { return FSetupPlot.data(); }
    void SetSetupPlot(TSetupChartPlot* Value) { FSetupPlot = Value; }
    const QString& ChartName() const { return FChartName; }
    // Renames the plot and its plot setup.
    void SetChartName(const QString& Value);
    kivo::ChartSeries* ChartSeries() const { return FChartSeries.data(); }
    const QString& SeriesName() const { return FSeriesName; }
    // Another kind word re-creates the series (empty); the same one keeps it.
    void SetSeriesName(const QString& Value);
    TPlotSeriesClass SeriesClass() const { return FSeriesClass; }
    kivo::ChartSeries* ParentSeries() const { return FParentSeries.data(); }
    void SetParentSeries(kivo::ChartSeries* Value) { FParentSeries = Value; }
    int Period() const { return FPeriod; }
    // Values of 0 and below are ignored.
    void SetPeriod(int Value);
    TSetupChartItem* SetupItem() const { return FSetupItem.data(); }
    // Stores it; the legend tool takes it and its function.
    void SetSetupItem(TSetupChartItem* Value);

    // Creates the legend (once) and the series of the plot's class on the
    // parent series' chart; nothing without a parent series.
    void ChartCreate();
    // Removes every point of the series.
    void DataClear();

    // A single value at bar XValue: the last point is overwritten when its bar
    // is not before XValue; otherwise points are appended up to XValue, skipped
    // bars repeating the value.
    void Plot(int XValue, double YValue);
    // A pair (high and low of a high-low series) at bar XValue.
    void Plot(int XValue, double YValue1, double YValue2);
    // As Plot, with the point's own colour, without gap filling.
    void PlotEx(int XValue, double YValue, TColor Color);
    void PlotEx(int XValue, double YValue1, double YValue2, TColor Color);
    // The corners of a shape series; its colour too unless it has none.
    void Box(double dX0, double dY0, double dX1, double dY1, TColor aColor);
    // One display setting by its word (any letter case): PERIOD, COLOR,
    // LINEWIDTH, LINESTYLE, TRANSPARENT, COLOR_UP, COLOR_DOWN,
    // EFFECT_COLOR_UP, EFFECT_COLOR_DOWN, EFFECT_TIME, EFFECT_KEEP, BLINK,
    // COLOR_TARGET, COLOR_INVERT, LABEL_VISIBLE. Numbers are rounded, switches
    // taken as booleans; other words, and kinds a word does not fit, change nothing.
    void SetProp(const QString& PropName, const TSetupValue& Value);

    // Plot(XValue, YValue) for the common case, inline: the bar right after
    // the last point (or the first point) is appended in place.
    void PlotNext(int XValue, double YValue) {
        if (!AppendNext(XValue, YValue)) Plot(XValue, YValue);
    }
    // Its common case alone: the bar right after the last point (or the first
    // point) appended in place; false (nothing written) for any other.
    bool AppendNext(int XValue, double YValue) {
        return FSeries && !FAreaSeries && FSeries->AppendNext(XValue, YValue);
    }

    // The Y value Index points back from the last point (0 out of range).
    double Value(int Index) const;
    double operator[](int Index) const { return Value(Index); }
    // The Y value of point Index, when it exists.
    void SetValue(int Index, double Value);

private:
    TPlotList* FPlotList = nullptr;
    int FPeriod = 1;
    QString FChartName;
    QString FSeriesName;
    QPointer<TLegendTool> FLegend;
    TPlotSeriesClass FSeriesClass = TPlotSeriesClass::None;
    QPointer<kivo::ChartSeries> FChartSeries;
    // FChartSeries as a plain pointer, cleared when the series is destroyed:
    // every bar's write reads it.
    kivo::ChartSeries* FSeries = nullptr;
    bool FAreaSeries = false;  // area points sit half a bar right
    QPointer<kivo::ChartSeries> FParentSeries;
    QPointer<TSetupChartPlot> FSetupPlot;
    QPointer<TSetupChartItem> FSetupItem;
};

class TPlotList : public QObject {
    Q_OBJECT
public:
    explicit TPlotList(QObject* AOwner = nullptr);
    // Frees the signal plot and every plot.
    ~TPlotList() override;

    // The signal plot; its TSignalSeries is created on first access when the
    // list has a parent series.
    TPlotItem* Signal() { return GetSignal(); }
    TPlotItem* GetSignal();
    ChartSeries* ParentSeries() const { return FParentSeries.data(); }
    // Stores it and gives it to every plot (series are not re-created).
    void SetParentSeries(ChartSeries* Value);
    TSetupChartItem* SetupItem() const { return FSetupItem.data(); }
    void SetSetupItem(TSetupChartItem* Value);
    const TLegendClick& OnClick() const { return FOnClick; }
    void SetOnClick(const TLegendClick& Value);
    const TLegendClick& OnDblClick() const { return FOnDblClick; }
    void SetOnDblClick(const TLegendClick& Value);

    int Count() const { return GetCount(); }
    int GetCount() const { return int(FList.size()); }
    const std::vector<TPlotItem*>& List() const { return FList; }
    TPlotItem* GetItem(int i) const;
    TPlotItem* operator[](int i) const { return GetItem(i); }
    // Replaces plot i (in range) by p, which the list then owns.
    void SetItem(int i, TPlotItem* p);

    // The plot of that name unchanged, else a new one of that kind and period.
    TPlotItem* Add(const QString& ChartName, const QString& SeriesName, int Period);
    // First plot of exactly that name; nullptr when none. Functions ask for
    // their plots by the same name texts on every bar: a name found is
    // remembered by its text's data, which the memory keeps alive, until the
    // list or a plot's name changes.
    // A function writes its plots in the same order on every bar, so the
    // search starts after the name found last.
    TPlotItem* Find(const QString& ChartName) const {
        const size_t n = FHints.size();
        size_t j = FNextHint < n ? FNextHint : 0;
        for (size_t k = 0; k < n; ++k) {
            const TNameHint& hint = FHints[j];
            if (IsKey(hint, ChartName)) {
                FNextHint = j + 1;
                return hint.Plot;
            }
            if (++j == n) j = 0;
        }
        return FindAndRemember(ChartName);
    }
    // The first plot Find tries, when it has ChartName (else nullptr, and
    // Find looks further): the common case of Find, small enough to inline.
    TPlotItem* FindNext(const QString& ChartName) const {
        const size_t n = FHints.size();
        const size_t j = FNextHint < n ? FNextHint : 0;
        if (j < n && IsKey(FHints[j], ChartName)) {
            FNextHint = j + 1;
            return FHints[j].Plot;
        }
        // A function writing one plot asks for the name found last again
        // (another text of that name, remembered once, may come before it).
        const size_t last = FNextHint - 1;
        if (FNextHint > 0 && last < n && IsKey(FHints[last], ChartName))
            return FHints[last].Plot;
        return nullptr;
    }
    // A plot was added, removed, replaced or renamed: the remembered names are forgotten.
    void NamesChanged() { FHints.clear(); }
    // Room for Count points in the series of every plot, and in that of
    // every plot added later (a function's first pass creates its plots).
    void Reserve(int Count);
    void Delete(int Index);
    // Frees every plot (the signal plot stays).
    void Clear();
    // Removes the points of every plot, and from the signal plot the marks
    // Owner placed and the points without marks: the price function's signal
    // series carries every function's marks of the pane.
    void ClearData(const ChartFunction* Owner = nullptr);
    // Frees, from the last to the first, every plot without points and its plot setup.
    void ClearDebug();
    // With a parent series, every plot takes it and re-creates its series.
    void ChartCreate();
    // Every series takes the parent series' vertical axis.
    void ChangeVertAxis();

    // Widens the running extremes by the plots over bars StartPos..EndPos
    // (a plot on a time axis of its own: all its points). Plots are aligned
    // right with the parent series; an extreme reports its bar. Candles and
    // inactive series follow their own rules (see the source); marks give no
    // values but reach in pixels (MarkReach).
    void FindYMinMax(int StartPos, int EndPos, int& MinPos, int& MaxPos, double& MinValue, double& MaxValue);
    // Appends how far the marks on bars StartPos..EndPos reach, of the
    // sell/buy plots and of the signal plot alike.
    void MarkReach(int StartPos, int EndPos, std::vector<TMarkReach>& Reach) const;
    // Draws the legends in a row from TopLeft (only Top and TopLeft are used).
    void DrawLegend(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft,
                    QPoint& RightTop, QPoint& RightBottom);

private:
    struct TNameHint {
        QString Key;  // shares the caller's text: its data cannot be reused for another text
        TPlotItem* Plot = nullptr;
    };
    // Whether Hint was remembered for this very text.
    static bool IsKey(const TNameHint& Hint, const QString& ChartName) {
        return Hint.Key.constData() == ChartName.constData() && Hint.Key.size() == ChartName.size();
    }
    TPlotItem* FindAndRemember(const QString& ChartName) const;

    mutable std::vector<TNameHint> FHints;
    mutable size_t FNextHint = 0;
    int FReserve = 0;  // what Reserve asked for last
    std::vector<TPlotItem*> FList;  // owned
    TPlotItem* FSignal = nullptr;   // owned
    QPointer<ChartSeries> FParentSeries;
    QPointer<TSetupChartItem> FSetupItem;
    TLegendClick FOnClick;
    TLegendClick FOnDblClick;
};

}  // namespace kivo
