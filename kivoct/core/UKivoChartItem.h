#pragma once
// The panes of a chart and the indicators in them. TChartItem is one pane: a
// band of the chart's height with its own vertical axis on the right, a
// pane-level signal plot and the list of its indicators (TSubChartGroup).
// TSubChartItem is one indicator in a pane: the indicator function, its host
// series and its setup item. The chart group creates the panes, the chart
// factory the sub items; the script object of an indicator finds the price
// function of its pane ("가격") through them. User-interface thread only.
//
// A sub item owns its function and host series and frees them with itself;
// it points its setup item back to itself and takes that reference away
// again when it goes, so nobody reaches a freed sub item through the setup.

#include "kivoct/Source/quote/UKivoQuoteChart.h"
#include "kivoct/core/UKivoChart.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartFunction.h"
#include "platform/chart/ChartSeries.h"
#include "platform/vcl/Collection.h"

#include <QPointer>
#include <QString>

namespace kivo {

class TSetupChartItem;
class TSubChartGroup;
class TSubChartItem;

class TChartItem : public TCollectionItem {
    Q_OBJECT
public:
    explicit TChartItem(TCollection* Collection = nullptr);
    // Frees the sub-item list (with its indicators).
    ~TChartItem() override;

    int Pos() const { return FPos; }
    void SetPos(int Value) { FPos = Value; }
    TKivoChart* Chart() const { return FChart.data(); }
    void SetChart(TKivoChart* Value);
    bool IsCandle() const { return FIsCandle; }
    void SetIsCandle(bool Value) { FIsCandle = Value; }
    TKivoChartQuote* Quote() const { return FQuote.data(); }
    void SetQuote(TKivoChartQuote* Value);
    int MaxPos() const { return FMaxPos; }
    void SetMaxPos(int Value) { FMaxPos = Value; }
    int MinPos() const { return FMinPos; }
    void SetMinPos(int Value) { FMinPos = Value; }
    ChartAxis* RightAxis() const { return FRightAxis.data(); }
    void SetRightAxis(ChartAxis* Value) { FRightAxis = Value; }
    TSubChartGroup* SubChart() const { return FSubChart; }

private:
    int FPos = 0;
    QPointer<TKivoChart> FChart;
    bool FIsCandle = false;
    QPointer<TKivoChartQuote> FQuote;
    int FMaxPos = 0;
    int FMinPos = 0;
    QPointer<ChartAxis> FRightAxis;
    TSubChartGroup* FSubChart;  // owned
};

class TSubChartGroup : public TCollection {
    Q_OBJECT
public:
    explicit TSubChartGroup(TChartItem* AOwner = nullptr);

    TChartItem* ChartItem() const { return FChartItem; }
    TSubChartItem* Add();
    TSubChartItem* GetItem(int Index) const;
    // The last sub item of exactly that strategy; nullptr when none.
    TSubChartItem* Find(const QString& Strategy) const;

protected:
    TCollectionItem* NewItem() override;

private:
    TChartItem* FChartItem = nullptr;
};

class TSubChartItem : public TCollectionItem {
    Q_OBJECT
public:
    // Joins the list and takes its pane.
    explicit TSubChartItem(TCollection* Collection = nullptr);
    // Frees the function and the host series.
    ~TSubChartItem() override;

    TSubChartGroup* Owner() const { return FOwner; }
    TChartItem* ChartItem() const { return FChartItem.data(); }
    TKivoChartQuote* Quote() const { return FQuote.data(); }
    void SetQuote(TKivoChartQuote* Value);
    const QString& Strategy() const { return FStrategy; }
    void SetStrategy(const QString& Value) { FStrategy = Value; }
    // The host series (owned).
    ChartSeries* Chart() const { return FChart.data(); }
    void SetChart(ChartSeries* Value) { FChart = Value; }
    // The indicator function (owned).
    ChartFunction* Func() const { return FFunc.data(); }
    void SetFunc(ChartFunction* Value) { FFunc = Value; }
    TSetupChartItem* SetupItem() const { return FSetupItem.data(); }
    // Stores it and points it back to this sub item.
    void SetSetupItem(TSetupChartItem* Value);
    // Forgets function and host series without freeing them.
    void Clear();

private:
    TSubChartGroup* FOwner = nullptr;
    QPointer<TChartItem> FChartItem;
    QPointer<TKivoChartQuote> FQuote;
    QString FStrategy;
    QPointer<ChartSeries> FChart;
    QPointer<ChartFunction> FFunc;
    QPointer<TSetupChartItem> FSetupItem;
};

}  // namespace kivo
