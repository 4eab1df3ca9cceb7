#pragma once
// The class registry of chart functions. Every indicator, signal and sub-line
// class is known to the chart package as a TFunctionClass: an entry found by
// its class name that creates an instance for an owner series (the host series
// of our chart layer, passed as a QObject) and fills a setup item through the
// class-level RegClass and RegSetup. The catalogue (UKivoSetupChart) registers
// the classes it finds here; the chart's factory creates instances from a
// setup item's class. Register classes on the user-interface thread (or at
// static initialization); lookups afterwards from that thread.
//
//   // in the indicator's unit:
//   static const TFunctionClass registered = RegisterFunctionClass<TMovAvgFunction>(u"TMovAvgFunction");
//   // TMovAvgFunction has TMovAvgFunction(QObject* OwnerSeries) and the static
//   // RegClass(TSetupChartItem*) and RegSetup(TSetupChartItem*).

#include "kivoct/util/UKivoChartDef.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

namespace kivo {

class TSetupChartItem;

class TFunctionClassInfo {
public:
    // Creates an instance for the owner series; the owner series owns it.
    using TCreate = std::function<QObject*(QObject* OwnerSeries)>;
    // Fills a fresh setup item.
    using TRegister = std::function<void(TSetupChartItem* Item)>;

    TFunctionClassInfo(const QString& ClassName, TCreate Create, TRegister RegClass, TRegister RegSetup);

    const QString& ClassName() const { return FClassName; }
    // nullptr when the class has no constructor entry.
    QObject* Create(QObject* OwnerSeries) const;
    void RegClass(TSetupChartItem* Item) const;
    void RegSetup(TSetupChartItem* Item) const;

private:
    QString FClassName;
    TCreate FCreate;
    TRegister FRegClass;
    TRegister FRegSetup;
};

class TFunctionClassRegistry {
public:
    TFunctionClassRegistry() = default;
    TFunctionClassRegistry(const TFunctionClassRegistry&) = delete;
    TFunctionClassRegistry& operator=(const TFunctionClassRegistry&) = delete;

    // The registry of the package, which the catalogue uses unless given another.
    static TFunctionClassRegistry& Global();

    // Adds a class; a name registered already keeps its first entry (logged),
    // which comes back. Entries live as long as the registry.
    TFunctionClass Register(const QString& ClassName, TFunctionClassInfo::TCreate Create,
                            TFunctionClassInfo::TRegister RegClass, TFunctionClassInfo::TRegister RegSetup);
    // Exact class name; nullptr when not registered.
    TFunctionClass FindClass(QStringView ClassName) const;
    int Count() const { return int(FItems.size()); }
    TFunctionClass Item(int Index) const;

private:
    std::vector<std::unique_ptr<TFunctionClassInfo>> FItems;
};

// Registers class T (constructor from the owner series, static RegClass and RegSetup).
template <class T>
TFunctionClass RegisterFunctionClass(const QString& ClassName,
                                     TFunctionClassRegistry& Registry = TFunctionClassRegistry::Global())
{
    return Registry.Register(
        ClassName, [](QObject* OwnerSeries) -> QObject* { return new T(OwnerSeries); },
        [](TSetupChartItem* Item) { T::RegClass(Item); }, [](TSetupChartItem* Item) { T::RegSetup(Item); });
}

}  // namespace kivo
