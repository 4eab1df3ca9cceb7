// OBV: on-balance volume, the running total of the volume signed by the close's direction, with a signal line.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TOBVfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TOBVfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const int g = GetPeriodVar(QStringLiteral("시그널"));
        if (iIndex == 0) {
            FState->OBV = 0;
            return;
        }
        if (!g)
            return;
        // From the total after the bar before: a tick does not count its volume twice.
        const double c = Cv(iIndex), cp = Cv(iIndex - 1);
        double o = FState->OBV;
        if (c > cp)
            o += Vv(iIndex);
        else if (c < cp)
            o -= Vv(iIndex);
        const double sig = IdxMa(iIndex, g, o, FState->Sig);
        FState->OBV = o;
        Plot(o, QStringLiteral("OBV"));
        Plot(sig, QStringLiteral("SIGNAL"));
    }

private:
    struct TState {
        TEma Sig;
        double OBV = 0;
    };
    TFuncState<TState> FState{this};
};

KIVO_STD_REGISTER(TOBVfunction)

}  // namespace kivo
