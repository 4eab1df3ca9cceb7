// AD line: the running total of the volume weighted by the close against the open within the bar's range, with a signal line.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TADLINEfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TADLINEfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const int g = GetPeriodVar(QStringLiteral("시그널기간"));
        if (iIndex == 0) {
            *FState = TState{};
            return;
        }
        const double range = Hv(iIndex) - Lv(iIndex);
        if (!g || !(range > 0))
            return;
        const double ad = FState->AD + (Cv(iIndex) - Ov(iIndex)) / range * Vv(iIndex);
        const double sig = IdxMa(iIndex, g, ad, FState->Sig);
        FState->AD = ad;
        Plot(ad, QStringLiteral("ADLINE"));
        Plot(sig, QStringLiteral("SIGNAL"));
    }

private:
    struct TState {
        TEma Sig;
        double AD = 0;
    };
    TFuncState<TState> FState{this};
};

KIVO_STD_REGISTER(TADLINEfunction)

}  // namespace kivo
