// TRIX: the one-bar percent change of a triple exponential average of the close, with a signal line.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TTRIXfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TTRIXfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        static const QString names[2] = {QStringLiteral("기간"), QStringLiteral("시그널기간")};
        int periods[2];
        GetPeriodVars(names, periods);
        const auto [n, g] = periods;
        if (!n || !g || n > iIndex)
            return;
        // The change is measured against the bar before (committed), not this bar's earlier pass.
        const double prev = FState->T3.Value;
        const double e1 = IdxMa(iIndex, n, Cv(iIndex), FState->T1);
        const double e2 = IdxMa(iIndex, n, e1, FState->T2);
        const double e3 = IdxMa(iIndex, n, e2, FState->T3);
        const double t = prev > 0 ? (e3 - prev) / prev * 100 : 0.0;
        const double sig = IdxMa(iIndex, g, t, FState->Sig);
        if (Beyond(iIndex, n, 3)) {
            Plot(t, QStringLiteral("TRIX"));
            Plot(sig, QStringLiteral("SIGNAL"));
        }
    }

private:
    struct TState {
        TEma T1, T2, T3, Sig;
    };
    TFuncState<TState> FState{this};
};

KIVO_STD_REGISTER(TTRIXfunction)

}  // namespace kivo
