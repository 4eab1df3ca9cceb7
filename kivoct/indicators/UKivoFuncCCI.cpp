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
        static const QString names[2] = {QStringLiteral("기간"), QStringLiteral("시그널기간")};
        int periods[2];
        GetPeriodVars(names, periods);
        const auto [n, g] = periods;
        // Indexed by bar and written at the bar: a tick rewrites its own bar.
        const size_t at = size_t(iIndex);
        if (FMid.size() <= at) {
            FMid.resize(at + 1, 0.0);
            FAvg.resize(at + 1, 0.0);
            FDev.resize(at + 1, 0.0);
        }
        const TBarReader c(C()), h(H()), l(L());
        const double tp = (c[iIndex] + h[iIndex] + l[iIndex]) / 3;
        FMid[at] = tp;
        if (!n || !g || !Beyond(iIndex, n, 2))
            return;
        // The average of the n typical prices before this bar, oldest first.
        const double* mid = FMid.data();
        double sum = 0;
        for (int k = iIndex - n; k < iIndex; ++k)
            sum += mid[k];
        const double a = sum / n;
        FAvg[at] = a;
        FDev[at] = std::fabs(tp - a);
        if (!Beyond(iIndex, 2LL * n, 2))
            return;
        const double* devs = FDev.data();
        double dev = 0;
        for (int k = iIndex - n + 1; k <= iIndex; ++k)
            dev += devs[k];
        const double md = dev / n;
        // Equal prices that differ by rounding only are no deviation.
        if (!(md > 0) || md < 1e-12 * std::fabs(a))
            return;
        const double cci = (tp - a) / (0.015 * md);
        const double sig = IdxMa(iIndex, g, cci, FState->Sig);
        Plot(cci, QStringLiteral("CCI"));
        Plot(sig, QStringLiteral("SIGNAL"));
    }

protected:
    // A full pass sizes the lists for its bars once instead of growing them bar by bar;
    // each bar writes its entries before any later bar reads them.
    void BeginFullPass(int Count) override
    {
        for (std::vector<double>* list : {&FMid, &FAvg, &FDev})
            list->assign(size_t(std::max(Count, 0)), 0.0);
        TStdFunction::BeginFullPass(Count);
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
