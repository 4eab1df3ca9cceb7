// MACD oscillator: the MACD less its signal line, red above 0 and blue otherwise.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TMACDOCIFunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TMACDOCIFunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const int s = GetPeriodVar(QStringLiteral("단기"));
        const int l = GetPeriodVar(QStringLiteral("장기"));
        const int g = GetPeriodVar(QStringLiteral("시그널"));
        if (!s || !l || !g)
            return;
        const double c = Cv(iIndex);
        const double m = IdxMa(iIndex, s, c, FState->S) - IdxMa(iIndex, l, c, FState->L);
        const double o = m - IdxMa(iIndex, g, m, FState->G);
        if (iIndex > 2)
            PlotEx(o, QStringLiteral("MACDOCI"), UpDownColor(o));
    }

private:
    struct TState {
        TEma S, L, G;
    };
    TFuncState<TState> FState{this};
};

KIVO_STD_REGISTER(TMACDOCIFunction)

}  // namespace kivo
