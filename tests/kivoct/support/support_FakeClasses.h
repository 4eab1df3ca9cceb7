#pragma once
// Stand-ins for the 99 catalogue classes, made from the catalogue's order
// table, registered into a registry of the test's own. RegClass sets what the
// table says; RegSetup gives each class a plot, a parameter whose default
// depends on the period (so per-period registration shows), a base line for
// classes with a pane of their own, and two modes for every third class.
// Header-only so that the fuzz targets can use it as well.

#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"

#include <QObject>

#include <initializer_list>
#include <memory>

namespace kivo::test {

// The object a fake class creates: remembers its owner series.
class FakeFunction : public QObject {
public:
    explicit FakeFunction(QObject* ownerSeries) : QObject(ownerSeries), Owner(ownerSeries) {}
    QObject* Owner;
};

inline void FakeRegClass(TFunctionClassRegistry* registry, int row, TSetupChartItem* item)
{
    const TCatalogueEntry& e = CatalogueOrder[size_t(row)];
    item->SetSection(QString::fromUtf16(e.Section));
    item->SetStrategy(QString::fromUtf16(e.Strategy));
    item->SetChartType(e.ChartType);
    item->SetBandType(e.BandType);
    item->SetSingle(e.Single);
    item->SetSingleLegend(e.SingleLegend);
    if (e.Multiplier)
        item->SetMultiplier(e.Multiplier);
    item->SetFuncClass(registry->FindClass(QStringView(e.ClassName)));
    if (row % 3 == 0) {
        item->AddMode(QStringLiteral("일반  "), QStringLiteral("일반 표시"));
        item->AddMode(QStringLiteral("확장"), QStringLiteral("확장 표시"));
    }
}

inline void FakeRegSetup(int row, TSetupChartItem* item)
{
    const TCatalogueEntry& e = CatalogueOrder[size_t(row)];
    const QString name = QString::fromUtf16(e.Strategy);
    TSetupChartPlot* plot = item->AddPlot(name, e.ChartType == ctSignal ? QStringLiteral("SELLBUY") : QStringLiteral("LINE"), 1);
    plot->SetLegendType(ltStrategy);
    item->AddVar(QStringLiteral("기간"), 5 + item->Period());
    if (e.BandType == csChart)
        item->AddBase(QStringLiteral("기준"), 0, 0, 1, 0, false);
}

// Registers the fakes of the given rows of the order into registry.
inline void RegisterFakeRows(TFunctionClassRegistry& registry, std::initializer_list<int> rows)
{
    for (int row : rows) {
        TFunctionClassRegistry* r = &registry;
        registry.Register(
            QString::fromUtf16(CatalogueOrder[size_t(row)].ClassName),
            [](QObject* owner) -> QObject* { return new FakeFunction(owner); },
            [r, row](TSetupChartItem* item) { FakeRegClass(r, row, item); },
            [row](TSetupChartItem* item) { FakeRegSetup(row, item); });
    }
}

// Registers the 99 fakes into registry.
inline void RegisterFakeCatalogue(TFunctionClassRegistry& registry)
{
    for (int row = 0; row < CatalogueClassCount; ++row)
        RegisterFakeRows(registry, {row});
}

// A registry holding the 99 fakes.
inline std::unique_ptr<TFunctionClassRegistry> MakeFakeRegistry()
{
    auto registry = std::make_unique<TFunctionClassRegistry>();
    RegisterFakeCatalogue(*registry);
    return registry;
}

}  // namespace kivo::test
