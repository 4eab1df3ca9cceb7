#pragma once
// A pane of a chart-layer chart with running indicators, for the tests of the
// script object, plot list and legends: a TKivoChart, a quote store with one
// bar store, one pane (TChartItem) on its own right axis, and indicators made
// as the chart factory makes them (a sub item, a host series on the pane's
// axis, a function owned by the host series, its setup item and its script
// object). The price function is an indicator named "가격" whose script
// object's signal plot carries the pane's marks. UI thread only.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/series/UKivoSignalSeries.h"
#include "kivoct/indicators/UKivoFuncObject.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartFastLineSeries.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace kivo::test {

// An indicator function as the chart drives it, without a formula of its own.
class FakeIndicator : public TObjectFunction {
public:
    explicit FakeIndicator(QObject* hostSeries) : TObjectFunction(hostSeries) {}
};

struct Indicator {
    TSetupChartItem* Item = nullptr;  // the band's entry (kept by the pane fixture)
    QPointer<TSubChartItem> Sub;
    QPointer<ChartSeries> Host;
    QPointer<FakeIndicator> Func;
    QPointer<TKivoScriptObject> Script;
    TKivoScriptObject* operator->() const { return Script.data(); }
};

struct IndicatorPane {
    TKivoChart chart;
    TKivoChartQuote quote;
    TQuoteValue* bars = nullptr;
    std::vector<std::unique_ptr<TSetupChartItem>> items;  // outlive the pane
    std::unique_ptr<TChartItem> pane;
    ChartAxis* axis = nullptr;

    // count bars: bar i opens at 100 + i, high +2, low -3, closes at 100 + i + 1.
    explicit IndicatorPane(int count = 20, const QString& time = QStringLiteral("090000"))
    {
        chart.resize(600, 300);
        chart.SetTag(6);
        bars = quote.Add(QStringLiteral("2..001"), 1, 0);
        for (int i = 0; i < count; ++i) {
            const double o = 100 + i;
            bars->AddOHLC(QStringLiteral("202401%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')), time, o, o + 2, o - 3,
                          o + 1, 1000, 100000, 0);
        }
        pane = std::make_unique<TChartItem>();
        pane->SetChart(&chart);
        axis = chart.AddCustomAxis(false);
        pane->SetRightAxis(axis);
    }

    // A setup item for an indicator of that name (a signal item when signal).
    static std::unique_ptr<TSetupChartItem> MakeItem(const QString& strategy, bool signal = false)
    {
        auto item = std::make_unique<TSetupChartItem>();
        item->SetStrategy(strategy);
        item->SetChartType(signal ? ctSignal : ctChart);
        return item;
    }

    // An indicator in the pane, bound and initialised as the factory does.
    Indicator Add(std::unique_ptr<TSetupChartItem> item)
    {
        Indicator ind;
        ind.Item = item.get();
        items.push_back(std::move(item));
        TSubChartItem* sub = pane->SubChart()->Add();
        auto* host = new ChartFastLineSeries(&chart);
        host->SetParentChart(&chart);
        host->SetVertAxis(axis);
        host->SetOwnerItem(sub);
        auto* func = new FakeIndicator(host);
        sub->SetChart(host);
        sub->SetFunc(func);
        sub->SetStrategy(ind.Item->Strategy());
        sub->SetQuote(&quote);
        sub->SetSetupItem(ind.Item);
        ind.Item->SetFunc(func);
        func->SetSetupItem(ind.Item);
        func->SetSubItem(sub);
        func->SetQuote(&quote);
        func->SetQuoteValue(bars);
        auto* script = new TKivoScriptObject(func);
        script->SetFunc(func);
        script->SetQuote(&quote);
        script->SetQuoteValue(bars);
        script->SetSetupItem(ind.Item);
        script->Initialize();
        ind.Sub = sub;
        ind.Host = host;
        ind.Func = func;
        ind.Script = script;
        return ind;
    }

    Indicator Add(const QString& strategy, bool signal = false) { return Add(MakeItem(strategy, signal)); }

    // The price function with its signal plot on the chart.
    Indicator AddPrice()
    {
        Indicator price = Add(QStringLiteral("가격"));
        price->PlotList()->GetSignal();
        return price;
    }

    static TSignalSeries* SignalSeries(const Indicator& ind)
    {
        return dynamic_cast<TSignalSeries*>(ind->PlotList()->GetSignal()->ChartSeries());
    }

    // Frees the indicator as the pane does (sub item with function and series).
    static void Remove(Indicator& ind) { delete ind.Sub.data(); }
};

}  // namespace kivo::test
