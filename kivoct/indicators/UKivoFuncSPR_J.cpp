// Exponential disparity: the close against four exponential averages, in percent.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TSPR_Jfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TSPR_Jfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        static const QString vars[4] = {QStringLiteral("기간1"), QStringLiteral("기간2"), QStringLiteral("기간3"),
                                        QStringLiteral("기간4")};
        static const QString plots[4] = {QStringLiteral("지수이격1"), QStringLiteral("이격2"),
                                         QStringLiteral("이격3"), QStringLiteral("이격4")};
        if (iIndex <= 60)
            return;
        int p[4];
        for (int k = 0; k < 4; ++k)
            if (!(p[k] = GetPeriodVar(vars[k])))
                return;
        const double c = Cv(iIndex);
        // The averages begin at their first input (bar 61), not from 0.
        for (int k = 0; k < 4; ++k) {
            const double e = IdxMa(iIndex, p[k], c, FState->Avg[k]);
            Plot(e > 0 ? c / e * 100 : 0.0, plots[k]);
        }
    }

private:
    struct TState {
        TEma Avg[4];
    };
    TFuncState<TState> FState{this};
};

KIVO_STD_REGISTER(TSPR_Jfunction)

}  // namespace kivo
