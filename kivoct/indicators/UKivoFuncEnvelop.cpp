// Envelope: the simple average of the close and lines a set percentage above and below it.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TEnvelopfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TEnvelopfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const int p = GetPeriodVar(QStringLiteral("기간"));
        const int u = GetVarToInt(QStringLiteral("상한"), 0);
        const int d = GetVarToInt(QStringLiteral("하한"), 0);
        if (!p)
            return;
        const double m = Ma(C(), p);
        Plot(m, QStringLiteral("ENV_M"));
        Plot(m + u / 100.0 * m, QStringLiteral("ENV_H"));
        Plot(m - m * d / 100.0, QStringLiteral("ENV_L"));
    }
};

KIVO_STD_REGISTER(TEnvelopfunction)

}  // namespace kivo
