// PVI: the positive volume index: the close's percent moves summed over the bars whose volume rose, from 100, with a signal line.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TPVIfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TPVIfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const int g = GetPeriodVar(QStringLiteral("시그널"));
        if (iIndex == 0) {
            FState->Index = 100;
            return;
        }
        const double cp = Cv(iIndex - 1);
        // After a close of 0 the move has no meaning: no value, the index carries over.
        if (!g || cp == 0)
            return;
        double index = FState->Index;
        if (Vv(iIndex) > Vv(iIndex - 1))
            index += (Cv(iIndex) - cp) / cp * 100;
        const double sig = IdxMa(iIndex, g, index, FState->Sig);
        FState->Index = index;
        Plot(index, QStringLiteral("PVI"));
        Plot(sig, QStringLiteral("SIGNAL"));
    }

private:
    struct TState {
        TEma Sig;
        double Index = 0;
    };
    TFuncState<TState> FState{this};
};

KIVO_STD_REGISTER(TPVIfunction)

}  // namespace kivo
