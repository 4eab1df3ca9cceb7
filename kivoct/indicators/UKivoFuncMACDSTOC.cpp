// MACDSTOC: a stochastic of the MACD, smoothed twice. The MACD values are kept per bar for the window.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TMACDSTOCfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TMACDSTOCfunction)

    void Reset() override
    {
        FMACDList.clear();
        TStdFunction::Reset();
    }

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        if (iIndex <= 1)
            return;
        static const QString names[5] = {QStringLiteral("기간"), QStringLiteral("K기간"), QStringLiteral("D기간"),
                                         QStringLiteral("단기"), QStringLiteral("장기")};
        int periods[5];
        GetPeriodVars(names, periods);
        const auto [n, kp, dp, s, l] = periods;
        if (!n || !kp || !dp || !s || !l)
            return;
        // The averages begin at bar 2, at their first input.
        const double c = Cv(iIndex);
        const double m = IdxMa(iIndex, s, c, FState->S) - IdxMa(iIndex, l, c, FState->L);
        // One entry per bar of the chart, however long it is.
        if (FMACDList.size() <= size_t(iIndex))
            FMACDList.resize(size_t(iIndex) + 1, 0.0);
        FMACDList[size_t(iIndex)] = m;
        // A window reaching before the first MACD value (bar 2) gives no value.
        if (Beyond(n, iIndex, -1))
            return;
        double hh = m, ll = m;
        for (int k = iIndex - 1; k >= iIndex - n + 1; --k) {
            const double v = FMACDList[size_t(k)];
            if (v > hh)
                hh = v;
            if (v < ll)
                ll = v;
        }
        if (!(hh > ll))
            return;
        const double raw = (m - ll) / (hh - ll) * 100;
        const double kv = IdxMa(iIndex, kp, raw, FState->K);
        const double dv = IdxMa(iIndex, dp, kv, FState->D);
        Plot(kv, QStringLiteral("STOC_KSLW"));
        Plot(dv, QStringLiteral("STOC_DSLW"));
    }

private:
    struct TState {
        TEma S, L, K, D;
    };
    TFuncState<TState> FState{this};
    std::vector<double> FMACDList;
};

KIVO_STD_REGISTER(TMACDSTOCfunction)

}  // namespace kivo
