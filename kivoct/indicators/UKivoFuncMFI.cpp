// MFI: the money flow index, the money of rising typical prices against that of falling ones, with a signal line.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TMFIfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TMFIfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        static const QString names[2] = {QStringLiteral("기간"), QStringLiteral("시그널")};
        int periods[2];
        GetPeriodVars(names, periods);
        const auto [n, g] = periods;
        if (!n || !g || Beyond(n, iIndex, -5))
            return;
        // The window's flows from the newest bar back, in the listed order
        // (the sums' last bits depend on it).
        const TBarReader c(C()), h(H()), l(L()), v(V());
        const auto typical = [&](int i) { return (c[i] + h[i] + l[i]) / 3; };
        double pos = 0, neg = 0;
        double tp = typical(iIndex);
        for (int k = 0; k < n; ++k) {
            const int bar = iIndex - k;
            const double before = typical(bar - 1);
            if (tp > before)
                pos += tp * v[bar];
            else if (tp < before)
                neg += tp * v[bar];
            tp = before;
        }
        if (!(neg > 0))
            return;
        const double mfi = 100 - 100 / (pos / neg + 1);
        const double sig = IdxMa(iIndex, g, mfi, FState->Sig);
        Plot(mfi, QStringLiteral("MFI"));
        Plot(sig, QStringLiteral("SIGNAL"));
    }

private:
    struct TState {
        TEma Sig;
    };
    TFuncState<TState> FState{this};
};

KIVO_STD_REGISTER(TMFIfunction)

}  // namespace kivo
