// Bollinger bands: the simple average of the close two population deviations up and down.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TBBandfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TBBandfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const int n = GetPeriodVar(QStringLiteral("기간"));
        const int k = 2;
        if (!n || Beyond(n, iIndex, -1))
            return;
        const double m = Ma(C(), n);
        if (Error())
            return;
        // The deviation from the newest close back.
        const TBarReader c(C());
        const double sd = CalStdOf(n, [&](int j) { return c[iIndex - j]; }, m);
        Plot(m, QStringLiteral("BBAND_M"));
        Plot(m + k * sd, QStringLiteral("BBAND_H"));
        Plot(m - k * sd, QStringLiteral("BBAND_L"));
    }
};

KIVO_STD_REGISTER(TBBandfunction)

}  // namespace kivo
