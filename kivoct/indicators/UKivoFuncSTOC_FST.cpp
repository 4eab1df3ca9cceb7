// Fast stochastic: the raw position of the close in the range of the last bars and its exponential average.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TSTOC_FSTfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TSTOC_FSTfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const int n = GetPeriodVar(QStringLiteral("D기간"));
        const int kp = GetPeriodVar(QStringLiteral("K기간"));
        // No value until the window fits (i >= N - 1).
        if (!n || !kp || Beyond(n, iIndex, 1))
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
        Plot(raw, QStringLiteral("STOC_FST"));
        Plot(kv, QStringLiteral("STOC_KFST"));
    }

private:
    struct TState {
        TEma K;
    };
    TFuncState<TState> FState{this};
};

KIVO_STD_REGISTER(TSTOC_FSTfunction)

}  // namespace kivo
