// RSI: the share of rises among the last changes of the close (simple sums), with a signal line.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TRSIfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TRSIfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        static const QString names[2] = {QStringLiteral("기간"), QStringLiteral("시그널")};
        int periods[2];
        GetPeriodVars(names, periods);
        const auto [n, g] = periods;
        if (!n || !g || !Beyond(iIndex, n, 3))
            return;
        // The changes from the newest bar back, in that order (the sums' last bits depend on it).
        const TBarReader close(C());
        double up = 0, down = 0;
        double c = close[iIndex];
        for (int k = iIndex; k > iIndex - n; --k) {
            const double before = close[k - 1];
            const double d = c - before;
            c = before;
            if (d > 0)
                up += d;
            else
                down += d;
        }
        if (!(up + std::fabs(down) > 0))
            return;
        const double r = up / (up + std::fabs(down)) * 100;
        const double sig = IdxMa(iIndex, g, r, FState->Sig);
        Plot(r, QStringLiteral("RSI"));
        Plot(sig, QStringLiteral("SIGNAL"));
    }

private:
    struct TState {
        TEma Sig;
    };
    TFuncState<TState> FState{this};
};

KIVO_STD_REGISTER(TRSIfunction)

}  // namespace kivo
