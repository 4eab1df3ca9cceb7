// Slow stochastic: where the close stands in the range of the last bars, smoothed twice.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TSTOC_SLWfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TSTOC_SLWfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const int n = GetPeriodVar(QStringLiteral("기간"));
        const int kp = GetPeriodVar(QStringLiteral("K기간"));
        const int dp = GetPeriodVar(QStringLiteral("D기간"));
        // No value until the window fits (i >= N - 1): bars before 0 are no low of 0.
        if (!n || !kp || !dp || iIndex <= 1 || Beyond(n, iIndex, 1))
            return;
        double hh = Hv(iIndex), ll = Lv(iIndex);
        for (int k = iIndex - 1; k >= iIndex - n + 1; --k) {
            hh = std::max(hh, Hv(k));
            ll = std::min(ll, Lv(k));
        }
        if (!(hh > ll))
            return;
        const double raw = (Cv(iIndex) - ll) / (hh - ll) * 100;
        const double kv = IdxMa(iIndex, kp, raw, FState->K);
        const double dv = IdxMa(iIndex, dp, kv, FState->D);
        Plot(kv, QStringLiteral("STOC_KSLW"));
        Plot(dv, QStringLiteral("STOC_DSLW"));
    }

private:
    struct TState {
        TEma K, D;
    };
    TFuncState<TState> FState{this};
};

KIVO_STD_REGISTER(TSTOC_SLWfunction)

}  // namespace kivo
