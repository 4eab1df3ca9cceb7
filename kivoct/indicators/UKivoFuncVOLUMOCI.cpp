// Volume oscillator: the spread of a short and a long exponential average of the volume against the short one.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TVOLUMOCIFunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TVOLUMOCIFunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const int s = GetPeriodVar(QStringLiteral("단기"));
        const int l = GetPeriodVar(QStringLiteral("장기"));
        if (!s || !l)
            return;
        TState next = *FState;
        const double v = Vv(iIndex);
        const double sa = IdxMa(iIndex, s, v, next.S);
        const double la = IdxMa(iIndex, l, v, next.L);
        if (!(sa > 0))
            return;
        *FState = next;
        const double o = (sa - la) / sa * 100;
        if (iIndex > 2)
            PlotEx(o, QStringLiteral("VOLUMOCI"), UpDownColor(o));
    }

private:
    struct TState {
        TEma S, L;
    };
    TFuncState<TState> FState{this};
};

KIVO_STD_REGISTER(TVOLUMOCIFunction)

}  // namespace kivo
