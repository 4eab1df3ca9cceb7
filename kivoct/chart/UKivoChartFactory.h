#pragma once
// Builds the chart objects the pane group asks for: the vertical axis of a new
// pane, the separator line at a pane's top edge and, above all, a running
// indicator for a setup item: a sub item in the pane, the indicator's host
// series on the chart and an instance of the setup item's function class
// (made through the class registry), bound to the chart's quote data and
// initialised (which runs its first full calculation). It also owns the
// chart's base parent series, an inactive series that parents the panes'
// signal plots. One factory per chart component, created by it; the chart
// cursor sets its events. User-interface thread only.

#include "kivoct/series/UKivoColorLineTool.h"
#include "kivoct/tools/UKivoLegendTool.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/chart/UKivoChartItem.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace kivo {

class ChartAxis;
class ChartSeries;
class TChartDraw;
class TChartSetupProp;
class TKivoChart;
class TKivoChartQuote;
class TKivoChartSetup;
class TQuoteValue;
class TSetupChartItem;

class TChartFactory : public QObject {
    Q_OBJECT
public:
    // Chart, catalogue, properties and drawing object come from the chart.
    explicit TChartFactory(TKivoChart* AOwner);
    // Frees the base parent series.
    ~TChartFactory() override;

    const QString& Path() const { return FPath; }
    void SetPath(const QString& Value) { FPath = Value; }
    TKivoChart* Chart() const { return FChart.data(); }
    TKivoChartQuote* Quote() const { return FQuote.data(); }
    void SetQuote(TKivoChartQuote* Value) { FQuote = Value; }
    TQuoteValue* QuoteValue() const { return FQuoteValue; }
    void SetQuoteValue(TQuoteValue* Value) { FQuoteValue = Value; }
    TKivoChartSetup* Setup() const { return FSetup.data(); }
    void SetSetup(TKivoChartSetup* Value) { FSetup = Value; }
    TChartDraw* ChartDraw() const;
    ChartSeries* ParentSeries() const { return FParentSeries.data(); }

    TSubChartItem::TNotifyEvent OnMenuClick;
    TLegendClick OnLegendClick;
    TLegendClick OnLegendDblClick;
    TColorLineToolExOnDrag OnBeginDragLine;
    TColorLineToolExOnDrag OnEndDragLine;

    // Makes the base parent series (once).
    void Initialize();
    ChartAxis* AddAxis();
    TColorLineToolEx* AddColorLine(TChartItem* Item);
    // nullptr without catalogue, and for a setup item without a function class.
    TSubChartItem* AddChart(TChartItem* Item, TSetupChartItem* SetupItem);
    void DoCalculate() {}
    // The candle series class for "CANDLE" (exactly), the line series class
    // for any other word.
    static TSeriesClass StrToSeriesClass(const QString& S);

private:
    QString FPath;
    QPointer<TKivoChart> FChart;
    QPointer<TKivoChartQuote> FQuote;
    TQuoteValue* FQuoteValue = nullptr;
    QPointer<TKivoChartSetup> FSetup;
    QPointer<ChartSeries> FParentSeries;  // owned
};

}  // namespace kivo
