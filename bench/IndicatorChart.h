#pragma once
// A chart for the indicator benchmarks: one bar store of a period and step, and
// functions of registered classes (or the engine's floor) bound to it, each
// with its setup item, as the chart binds them. The caller fills the store.
// Benchmark thread only (the user-interface thread of the benchmark program).

#include "bench/IndicatorFloor.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace kivo::bench {

struct TBenchChart {
    // RightAxis: the functions' series on the chart's right axis (those that
    // label an axis of their own need one).
    TBenchChart(int Period, int Step, const QString& Key = QStringLiteral("2..001"), bool RightAxis = false)
        : period(Period), step(Step), items(nullptr, ctChart, Period), rightAxis(RightAxis)
    {
        store = quote.Add(Key, Period, Step);
    }
    // A function of ClassName; Adjust sets its item (a mode, ...) before the
    // function's first recalculation. nullptr when the class is not registered.
    TInterFunction* Add(const QString& ClassName, const std::function<void(TSetupChartItem*)>& Adjust = {})
    {
        const TFunctionClass cls = TFunctionClassRegistry::Global().FindClass(ClassName);
        if (!cls)
            return nullptr;
        TSetupChartItem* item = NewItem(ClassName);
        cls->RegClass(item);
        cls->RegSetup(item);
        if (Adjust)
            Adjust(item);
        auto* func = dynamic_cast<TInterFunction*>(cls->Create(Host()));
        return func ? Bind(func, item) : nullptr;
    }
    TInterFunction* AddFloor(int Plots, bool UseMonth = false, TFloorWrite Write = TFloorWrite::Line)
    {
        return Bind(new TFloorFunction(Host(), Plots, UseMonth, Write), NewItem(QStringLiteral("TFloorFunction")));
    }

    int period;
    int step;
    ChartWidget widget;
    TKivoChartQuote quote;
    TSetupChartItems items;
    TQuoteValue* store = nullptr;
    std::vector<TInterFunction*> funcs;

    TSetupChartItem* NewItem(const QString& Name)
    {
        TSetupChartItem* item = items.Add(QStringLiteral("BENCH"), Name);
        item->SetPeriod(period);
        item->SetStep(step);
        return item;
    }
    ChartLineSeries* Host()
    {
        auto* host = new ChartLineSeries(&widget);
        host->SetParentChart(&widget);
        if (rightAxis)
            host->SetVertAxis(widget.RightAxis());
        return host;
    }
    // func bound to the store with its item; nullptr stays nullptr.
    TInterFunction* Bind(TInterFunction* func, TSetupChartItem* item)
    {
        if (!func)
            return nullptr;
        func->SetQuote(&quote);
        func->SetQuoteValue(store);
        func->SetSetupItem(item);
        func->Initialize();
        funcs.push_back(func);
        return func;
    }

private:
    bool rightAxis;
};

// Full recalculations of Member and of Floor in turn, iteration by iteration;
// the benchmark's time is the member's. Sets floor_ms and x_floor.
inline void FullBesideFloor(benchmark::State& state, TInterFunction& Member, TInterFunction& Floor)
{
    double member = 0, floorMs = 0;
    for (auto _ : state) {
        const double ms = TimeMs([&] { Member.Reset(); });
        member += ms;
        floorMs += TimeMs([&] { Floor.Reset(); });
        state.SetIterationTime(ms / 1000);
    }
    state.counters["floor_ms"] = floorMs / double(state.iterations());
    state.counters["x_floor"] = member / floorMs;
}

}  // namespace kivo::bench
