// RMI: the relative momentum index, rises against falls of the momentum over a distance.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TRMIfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TRMIfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        static const QString names[2] = {QStringLiteral("RS기간"), QStringLiteral("RMI기간")};
        int periods[2];
        GetPeriodVars(names, periods);
        const auto [rs, r] = periods;
        if (!rs || !r || !Beyond(iIndex, rs, r))
            return;
        const TBarReader c(C());
        double up = 0, down = 0;
        for (int k = 0; k < rs; ++k) {
            const double d = c[iIndex - k] - c[iIndex - k - r];
            if (d > 0)
                up += d;
            else
                down += d;
        }
        if (!(up + std::fabs(down) > 0))
            return;
        const double au = up / rs;
        const double ad = std::fabs(down) / rs;
        const double value = ad > 0 ? 100 - 100 / (au / ad + 1) : 100.0;
        if (Beyond(iIndex, rs, 3))
            Plot(value, QStringLiteral("RMI"));
    }
};

KIVO_STD_REGISTER(TRMIfunction)

}  // namespace kivo
