// Price oscillator: the spread of a short and a long simple average of the close against the short one, with a signal line.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TPRI_OSCfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TPRI_OSCfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const int s = GetPeriodVar(QStringLiteral("단기"));
        const int l = GetPeriodVar(QStringLiteral("장기"));
        const int g = GetPeriodVar(QStringLiteral("시그널"));
        if (!s || !l || !g || iIndex <= 60)
            return;
        const double a = Ma(C(), s);
        const double b = Ma(C(), l);
        // An average that could not be formed stores nothing.
        if (Error() || !(a > 0))
            return;
        const double o = (a - b) / a * 100;
        const double sig = IdxMa(iIndex, g, o, FState->Sig);
        Plot(o, QStringLiteral("PRI_OSC"));
        Plot(sig, QStringLiteral("SIGNAL"));
    }

private:
    struct TState {
        TEma Sig;
    };
    TFuncState<TState> FState{this};
};

KIVO_STD_REGISTER(TPRI_OSCfunction)

}  // namespace kivo
