// VHF: the range of the closes over the sum of their absolute changes (vertical horizontal filter).
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TVHFfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TVHFfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        static const QString names[1] = {QStringLiteral("기간")};
        int periods[1];
        GetPeriodVars(names, periods);
        const int p = periods[0];
        if (!p || p > iIndex)
            return;
        const TBarReader close(C());
        double hi = close[iIndex], lo = hi, sum = 0;
        double c = hi;
        for (int k = 0; k < p; ++k) {
            // Selects as "if above, else if below" does (lo <= hi), without a branch to mispredict.
            hi = c > hi ? c : hi;
            lo = c < lo ? c : lo;
            const double before = close[iIndex - k - 1];
            sum += std::fabs(before - c);
            c = before;
        }
        if (sum > 0)
            Plot(std::fabs(hi - lo) / sum, QStringLiteral("VHF"));
    }
};

KIVO_STD_REGISTER(TVHFfunction)

}  // namespace kivo
