// Pivot: the pivot point of the bar's own high, low and close and two resistance and support levels.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TPivotfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TPivotfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const double h = Hv(iIndex), l = Lv(iIndex);
        const double p = (h + l + Cv(iIndex)) / 3;
        Plot(p, QStringLiteral("PIVOT"));
        Plot(2 * p - l, QStringLiteral("RST_01"));
        Plot(p + h - l, QStringLiteral("RST_02"));
        Plot(2 * p - h, QStringLiteral("SPO_01"));
        Plot(p - (h - l), QStringLiteral("SPO_02"));
    }
};

KIVO_STD_REGISTER(TPivotfunction)

}  // namespace kivo
