// FOMULAR: the slope of the simple average of the close in pseudo-degrees (180 / 3.14).
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TFomulafunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TFomulafunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const int p = GetPeriodVar(QStringLiteral("기간"));
        if (!p || Beyond(p, iIndex, -1))
            return;
        const double f = (Ma(C(), iIndex, p) - Ma(C(), iIndex - 1, p)) * 180 / 3.14;
        Plot(f, QStringLiteral("FOMULA"));
    }
};

KIVO_STD_REGISTER(TFomulafunction)

}  // namespace kivo
