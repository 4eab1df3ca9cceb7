// Standard deviation: the population deviation of the last closes, in a pane of its own.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TStdDevFunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TStdDevFunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const int n = GetPeriodVar(QStringLiteral("기간"));
        if (!n || Beyond(n, iIndex, -5))
            return;
        // Newest close first, in the sum and in the deviation.
        const TBarReader c(C());
        const auto close = [&](int j) { return c[iIndex - j]; };
        double sum = 0;
        for (int j = 0; j < n; ++j)
            sum += close(j);
        Plot(CalStdOf(n, close, sum / n), QStringLiteral("STDDEV"));
    }
};

KIVO_STD_REGISTER(TStdDevFunction)

}  // namespace kivo
