// MACD+RSI: the share of rises among the last changes of the MACD, with a signal line.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

// Turns the changes of the difference between a short and a long average into a share from 0 to
// 100, and smooths that share into a signal line. Execute keeps one difference per bar in
// FMACDList because its window looks back over n changes, so bars must come in ascending order
// after a Reset.
class TMACDRSIfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TMACDRSIfunction)

    void Reset() override
    {
        FMACDList.clear();
        TStdFunction::Reset();
    }

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const int n = GetPeriodVar(QStringLiteral("RSI기간"));
        const int s = GetPeriodVar(QStringLiteral("단기"));
        const int l = GetPeriodVar(QStringLiteral("장기"));
        const int g = GetPeriodVar(QStringLiteral("시그널"));
        if (!n || !s || !l || !g)
            return;
        const double c = Cv(iIndex);
        const double m = IdxMa(iIndex, s, c, FState->S) - IdxMa(iIndex, l, c, FState->L);
        if (FMACDList.size() <= size_t(iIndex))
            FMACDList.resize(size_t(iIndex) + 1, 0.0);
        // Stored before the early returns, since later windows read this bar even when it plots
        // nothing itself. A repeated pass overwrites the same entry.
        FMACDList[size_t(iIndex)] = m;
        if (!Beyond(iIndex, l, 10))
            return;
        // A change window reaching before bar 0 gives no value.
        if (Beyond(n, iIndex))
            return;
        double up = 0, down = 0;
        for (int k = iIndex; k > iIndex - n; --k) {
            const double d = FMACDList[size_t(k)] - FMACDList[size_t(k - 1)];
            if (d > 0)
                up += d;
            else
                down += d;
        }
        // A window without any change has no share: nothing is plotted and the signal average gets
        // no input.
        if (!(up + std::fabs(down) > 0))
            return;
        // The falls add up to a negative sum, hence fabs: changes of +3, -1 and +2 give 5 / (5 +
        // 1) * 100 = 83.3.
        const double r = up / (up + std::fabs(down)) * 100;
        const double sig = IdxMa(iIndex, g, r, FState->G);
        if (Beyond(iIndex, n, 10)) {
            Plot(r, QStringLiteral("MACDRSI"));
            Plot(sig, QStringLiteral("SIGNAL"));
        }
    }

private:
    struct TState {
        TEma S, L, G;
    };
    TFuncState<TState> FState{this};
    std::vector<double> FMACDList;
};

KIVO_STD_REGISTER(TMACDRSIfunction)

}  // namespace kivo
