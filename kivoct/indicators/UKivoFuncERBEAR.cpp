// Elder-ray bear power: the low less the exponential average of the close.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TERBEARFunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TERBEARFunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const int p = GetPeriodVar(QStringLiteral("기간"));
        if (!p)
            return;
        TEma e = FState->Avg;
        const double avg = IdxMa(iIndex, p, Cv(iIndex), e);
        if (!(avg > 0))
            return;
        FState->Avg = e;
        const double power = Lv(iIndex) - avg;
        if (iIndex > 2)
            PlotEx(power, QStringLiteral("Elder Ray Bear"), UpDownColor(power));
    }

private:
    struct TState {
        TEma Avg;
    };
    TFuncState<TState> FState{this};
};

KIVO_STD_REGISTER(TERBEARFunction)

}  // namespace kivo
