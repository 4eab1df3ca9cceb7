// Every class of the catalogue enters the one class registry of the chart
// package as a toolkit function. Indicator issues add their classes one by
// one; this walk lists the classes still without an entry and checks that
// every entry present makes a TInterFunction that registers the catalogue's
// strategy name.

#include "platform/chart/ChartLineSeries.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncInter.h"

#include <gtest/gtest.h>

#include <iostream>

namespace kivo {
namespace {

// The catalogue's classes without an entry in Registry; checks the others.
QStringList Walk(TFunctionClassRegistry& Registry)
{
    QStringList missing;
    for (const TCatalogueEntry& entry : CatalogueOrder) {
        const QString name = QString::fromUtf16(entry.ClassName);
        const TInterClass cls = Registry.FindClass(name);
        if (!cls) {
            missing << name;
            continue;
        }
        SCOPED_TRACE(name.toStdString());
        ChartLineSeries host;
        QObject* made = cls->Create(&host);
        EXPECT_NE(dynamic_cast<TInterFunction*>(made), nullptr);
        TSetupChartItem item;
        cls->RegClass(&item);
        cls->RegSetup(&item);
        EXPECT_EQ(item.Strategy(), QString::fromUtf16(entry.Strategy));
        EXPECT_EQ(item.ChartType(), entry.ChartType);
    }
    return missing;
}

// A stand-in registered under a catalogue name in a registry of its own.
class TPsychology : public TInterFunction {
public:
    using TInterFunction::TInterFunction;
    static void RegClass(TSetupChartItem* Item)
    {
        TInterFunction::RegClass(Item);
        Item->SetStrategy(QStringLiteral("심리선"));
        Item->SetChartType(ctChart);
    }
    static void RegSetup(TSetupChartItem* Item) { TInterFunction::RegSetup(Item); }
};

TEST(Catalogue, WalkChecksTheClassesPresent)
{
    TFunctionClassRegistry registry;
    RegisterFunctionClass<TPsychology>(QStringLiteral("TSimridoFunction"), registry);
    const QStringList missing = Walk(registry);
    EXPECT_EQ(missing.size(), 98);
    EXPECT_FALSE(missing.contains(QStringLiteral("TSimridoFunction")));
}

TEST(Catalogue, EveryRegisteredClassIsAToolkitFunction)
{
    ASSERT_EQ(CatalogueOrder.size(), 99u);
    const QStringList missing = Walk(TFunctionClassRegistry::Global());
    std::cout << "classes without a registry entry (" << missing.size() << " of 99): "
              << missing.join(QStringLiteral(", ")).toStdString() << "\n";
    RecordProperty("missing", int(missing.size()));
}

}  // namespace
}  // namespace kivo
