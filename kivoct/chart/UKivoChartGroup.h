#pragma once
// The panes of one chart component (TKivoChart) and the routing of every
// recalculation. TChartGroup creates and removes panes and the indicators in
// them (each a sub item of a pane, made by the chart factory), keeps the pane
// layout of the current period (the chart properties' bands) in step, and
// drives the indicators only through the virtual operations of the indicator
// base: Reset for a full recalculation after data arrived, Execute and
// LastAdd for the real-time last bar, FindYMinMax / SetYMinMax to fit each
// pane to the values in view. It also copies the chart's "MA" and "VMA"
// indicators to and from the properties' moving-average lists.
//
// Keys: a data key is IndexKey "." Period "." Step "." Field; an execution key
// IndexKey "." Period "." Step. An indicator's QuoteList (data keys it read)
// is searched ignoring letter case; its ExecuteKey is compared exactly.
//
// User-interface thread only; the host calls the chart's update operations
// from its message handling.

#include "kivoct/util/UKivoChartDef.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "platform/vcl/Collection.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace kivo {

class TChartFactory;
class TChartSetupBands;
class TChartSetupProp;
class TKivoChart;
class TKivoChartSetup;
class TObjectFunction;
class TSetupChartItem;

class TChartGroup : public TCollection {
    Q_OBJECT
public:
    // Takes chart, properties, catalogue and factory from the chart.
    explicit TChartGroup(TKivoChart* AChart);
    ~TChartGroup() override;

    TKivoChart* Chart() const { return FChart.data(); }
    TKivoChartSetup* Setup() const;
    TChartFactory* ChartFactory() const;
    TChartSetupProp* Prop() const;

    TChartItem* GetItem(int Index) const { return static_cast<TChartItem*>(Item(Index)); }
    TChartItem* operator[](int Index) const { return GetItem(Index); }
    // Moves Item to position Index.
    void SetItem(int Index, TChartItem* Item);

    // ---- panes and indicators
    // A new pane (at the top when FirstAdd) with close button and axis.
    TChartItem* Add(bool FirstAdd);
    TSubChartItem* AddChart(TSetupChartItem* SetupItem);
    TSubChartItem* MovChart(TBandType csType, TSetupChartItem* SetupItem);
    void DeleteSubItem(TSubChartItem* SubItem);
    // Every indicator of that type and exactly that name.
    void DeleteSubItem(TChartType ChartType, const QString& Strategy);
    void DeleteItem(TChartItem* Item);
    // Deletes the pane once control is back in the event loop (close button).
    void DeleteItemLater(TChartItem* Item);
    // Builds the panes of the current period from its bands.
    void Reset();
    void ClearSignal();
    TSubChartItem* Find(TChartType ChartType) const;
    // Strategy compared with ASCII letters upper-cased.
    TSubChartItem* Find(TChartType ChartType, const QString& Strategy) const;
    TChartItem* FindChartItem(TBandType csType) const;
    TChartItem* FindChartItem(const TSetupChartItem* SetupItem) const;
    void Invert();
    // Whether the sub item is one of this chart's indicators.
    bool Holds(const TSubChartItem* SubItem) const;

    // ---- recalculation
    void ReExecute(const QString& IndexKey, int Period, int Step, const QStringList& Fields);
    void ReExecute();
    bool LastUpdate(const QString& IndexKey, int Period, int Step, const QStringList& Fields);
    // The real-time step of one function whose bar store ends at bar Last:
    // that bar again when the function is there already, else the bar it
    // evaluated last again (its closing tick may have come with the new
    // bars) and then every bar it has not run yet, in order, from the first
    // when it ran none (a quiet step on a minute chart appends several at
    // once). True when bars were appended.
    static bool LastUpdate(TObjectFunction* Func, int Last);
    // Every indicator recalculated in full (Reset), as ReExecute() does.
    void ReCalculate();
    // Every indicator that read one of the data keys Fields, recalculated in full.
    void ReCalculate(const QStringList& Fields);
    void FindYMinMax();
    void FindYMinMax(const QString& IndexKey, int Period, int Step, const QStringList& Fields);
    void FindYMinMax(const QString& KeyEx, const QStringList& Fields);

    // ---- moving averages kept in the chart properties
    void ChangeCandleMA();
    void ChangeVolumeMA();
    void UpdateCandleMA();
    void UpdateVolumeMA();

    // Calls f for every indicator function of every pane.
    void ForEachFunction(const std::function<void(TSubChartItem*, TObjectFunction*)>& f) const;

protected:
    TCollectionItem* NewItem() override;

private:
    TChartSetupBands* CurrentBands() const;
    bool IsOwn(const QString& IndexKey, int Period) const;
    void FinishNewPane(TChartItem* Pane);
    void SetAxisOffsets(TChartItem* Pane);
    void PriceToFront();
    TChartItem* NewPaneFor(TBandType csType);
    void ChangeMA(const QString& Strategy, bool Volume);
    void UpdateMA(const QString& Strategy, bool Volume);

    QPointer<TKivoChart> FChart;
};

// Data key of one field; execution key of a store.
QString ChartDataKey(const QString& IndexKey, int Period, int Step, const QString& Field);
QString ChartExecuteKey(const QString& IndexKey, int Period, int Step);

}  // namespace kivo
