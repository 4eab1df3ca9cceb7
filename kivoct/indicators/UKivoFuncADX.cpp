// ADX: the directional lines and the smoothed spread between them (average directional index).
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

// Each bar feeds four running averages held in FState: the two directional moves, the true range
// and the spread. All use the same period.
class TADXfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TADXfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const int p = GetPeriodVar(QStringLiteral("기간"));
        if (!p || iIndex < 1)
            return;
        const TBarReader h(H()), l(L()), c(C());
        // Highs 100 to 103 with lows 95 to 94 give 3 and 1, so only the upward move is kept.
        double pdm = std::max(h[iIndex] - h[iIndex - 1], 0.0);
        double mdm = std::max(l[iIndex - 1] - l[iIndex], 0.0);
        // On a tie +DM is cleared and -DM keeps its value.
        if (pdm > mdm)
            mdm = 0;
        else
            pdm = 0;
        const double cp = c[iIndex - 1];
        // The previous close brings gaps in: high 103, low 101 and previous close 98 give 2, 5 and
        // 3, so 5 counts.
        const double tr3[3] = {std::fabs(h[iIndex] - l[iIndex]), std::fabs(h[iIndex] - cp),
                               std::fabs(l[iIndex] - cp)};
        // The averages advance in a copy, so a bar that leaves through a return below keeps no
        // partial update.
        TState next = *FState;
        const double sp = IdxMa(iIndex, p, pdm, next.PDM);
        const double sm = IdxMa(iIndex, p, mdm, next.MDM);
        const double st = IdxMa(iIndex, p, MaxTr(3, tr3), next.TR);
        // Written as a negation so that a NaN leaves here too, before the division.
        if (!(st > 0))
            return;
        const double pdi = sp / st * 100;
        const double mdi = sm / st * 100;
        if (!(pdi + mdi > 0))
            return;
        // Lines at 30 and 10 give 20 / 40 * 100 = 50.
        const double dx = std::fabs(pdi - mdi) / (pdi + mdi) * 100;
        const double adx = IdxMa(iIndex, p, dx, next.ADX);
        *FState = next;
        // The state is stored before this test, so the averages go on building on bars that plot
        // nothing.
        if (Beyond(iIndex, p, 3)) {
            Plot(adx, QStringLiteral("ADX"));
            Plot(pdi, QStringLiteral("PDI"));
            Plot(mdi, QStringLiteral("MDI"));
        }
    }

private:
    struct TState {
        TEma PDM, MDM, TR, ADX;
    };
    TFuncState<TState> FState{this};
};

KIVO_STD_REGISTER(TADXfunction)

}  // namespace kivo
