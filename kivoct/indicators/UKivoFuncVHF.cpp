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
        const int p = GetPeriodVar(QStringLiteral("기간"));
        if (!p || p > iIndex)
            return;
        double hi = Cv(iIndex), lo = hi, sum = 0;
        for (int k = 0; k < p; ++k) {
            const double c = Cv(iIndex - k);
            if (c > hi)
                hi = c;
            else if (c < lo)
                lo = c;
            sum += std::fabs(Cv(iIndex - k - 1) - c);
        }
        if (sum > 0)
            Plot(std::fabs(hi - lo) / sum, QStringLiteral("VHF"));
    }
};

KIVO_STD_REGISTER(TVHFfunction)

}  // namespace kivo
