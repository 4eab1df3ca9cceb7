/*
 * Keeps a list of chart function classes, each with a class name and callbacks that build an
 * instance or fill a setup item. Register appends an entry and returns its address, and FindClass
 * and Item hand out that same address later. An entry built without a callback still counts as
 * registered: its Create gives nullptr and its fill methods do nothing.
 */
#include "kivoct/setup/UKivoFunctionClass.h"

#include <QDebug>

#include <utility>

namespace kivo {

TFunctionClassInfo::TFunctionClassInfo(const QString& ClassName, TCreate Create, TRegister RegClass,
                                       TRegister RegSetup)
    : FClassName(ClassName), FCreate(std::move(Create)), FRegClass(std::move(RegClass)), FRegSetup(std::move(RegSetup))
{
}

QObject* TFunctionClassInfo::Create(QObject* OwnerSeries) const
{
    return FCreate ? FCreate(OwnerSeries) : nullptr;
}

void TFunctionClassInfo::RegClass(TSetupChartItem* Item) const
{
    if (FRegClass && Item)
        FRegClass(Item);
}

void TFunctionClassInfo::RegSetup(TSetupChartItem* Item) const
{
    if (FRegSetup && Item)
        FRegSetup(Item);
}

TFunctionClassRegistry& TFunctionClassRegistry::Global()
{
    // Built on the first call, so registrations made during static initialization of other units
    // find it ready.
    static TFunctionClassRegistry registry;
    return registry;
}

TFunctionClass TFunctionClassRegistry::Register(const QString& ClassName, TFunctionClassInfo::TCreate Create,
                                                TFunctionClassInfo::TRegister RegClass,
                                                TFunctionClassInfo::TRegister RegSetup)
{
    if (TFunctionClass found = FindClass(ClassName)) {
        qWarning().noquote() << "TFunctionClassRegistry::Register:" << ClassName << "is registered already";
        return found;
    }
    // Each entry has its own heap block, so growth of the vector leaves addresses returned earlier
    // valid.
    FItems.push_back(std::make_unique<TFunctionClassInfo>(ClassName, std::move(Create), std::move(RegClass),
                                                          std::move(RegSetup)));
    return FItems.back().get();
}

TFunctionClass TFunctionClassRegistry::FindClass(QStringView ClassName) const
{
    for (const auto& info : FItems)
        if (info->ClassName() == ClassName)
            return info.get();
    return nullptr;
}

TFunctionClass TFunctionClassRegistry::Item(int Index) const
{
    if (Index < 0 || Index >= int(FItems.size()))
        return nullptr;
    return FItems[size_t(Index)].get();
}

}  // namespace kivo
