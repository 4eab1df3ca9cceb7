// CCI: the typical price against the average of the typical prices before it, in units of 0.015 mean deviations.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TCCIFunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TCCIFunction)

    void Reset() override
    {
        FMid.clear();
        FAvg.clear();
        FDev.clear();
        TStdFunction::Reset();
    }

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const int n = GetPeriodVar(QStringLiteral("기간"));
        const int g = GetPeriodVar(QStringLiteral("시그널기간"));
        // Indexed by bar and written at the bar: a tick rewrites its own bar.
        const size_t at = size_t(iIndex);
        if (FMid.size() <= at) {
            FMid.resize(at + 1, 0.0);
            FAvg.resize(at + 1, 0.0);
            FDev.resize(at + 1, 0.0);
        }
        const double tp = (Cv(iIndex) + Hv(iIndex) + Lv(iIndex)) / 3;
        FMid[at] = tp;
        if (!n || !g || !Beyond(iIndex, n, 2))
            return;
        // The average of the n typical prices before this bar.
        double sum = 0;
        for (int k = iIndex - n; k < iIndex; ++k)
            sum += FMid[size_t(k)];
        const double a = sum / n;
        FAvg[at] = a;
        FDev[at] = std::fabs(tp - a);
        if (!Beyond(iIndex, 2LL * n, 2))
            return;
        double dev = 0;
        for (int k = iIndex - n + 1; k <= iIndex; ++k)
            dev += FDev[size_t(k)];
        const double md = dev / n;
        // Equal prices that differ by rounding only are no deviation.
        if (!(md > 0) || md < 1e-12 * std::fabs(a))
            return;
        const double cci = (tp - a) / (0.015 * md);
        const double sig = IdxMa(iIndex, g, cci, FState->Sig);
        Plot(cci, QStringLiteral("CCI"));
        Plot(sig, QStringLiteral("SIGNAL"));
    }

private:
    struct TState {
        TEma Sig;
    };
    TFuncState<TState> FState{this};
    std::vector<double> FMid, FAvg, FDev;
};

KIVO_STD_REGISTER(TCCIFunction)

}  // namespace kivo
