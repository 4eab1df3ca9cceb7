#pragma once
// The pieces several indicator tests build their functions from.

#include "kivoct/indicators/UKivoFuncInter.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "support_harness.h"

#include <QString>

#include <utility>
#include <vector>

namespace kivo {

// The base function with no calculation of its own.
inline TFuncFactory PlainFactory()
{
    return [](QObject* Host) { return new TInterFunction(Host); };
}

// A setup item filled by the class's own RegClass and RegSetup.
inline TSetupFiller RegFiller(TFunctionClass Class)
{
    return [Class](TSetupChartItem* Item) {
        Class->RegClass(Item);
        Class->RegSetup(Item);
    };
}

// Options setting parameters (name, value) and a mode.
inline TFuncOptions VarsOptions(std::vector<std::pair<QString, TSetupValue>> Vars, int Mode = 0, int Period = 1)
{
    TFuncOptions options;
    options.Period = Period;
    options.Adjust = [Vars, Mode](TSetupChartItem* Item) {
        for (const auto& [name, value] : Vars)
            Item->SetVar(name, value);
        Item->SetMode(Mode);
    };
    return options;
}

}  // namespace kivo
