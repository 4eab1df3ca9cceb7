// Volume ratio: the volume of rising bars against that of falling ones, unchanged bars split half and half.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TVOLUMRTOFunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TVOLUMRTOFunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        static const QString names[1] = {QStringLiteral("기간")};
        int periods[1];
        GetPeriodVars(names, periods);
        const int n = periods[0];
        if (!n || Beyond(n, iIndex, -1) || iIndex <= 2)
            return;
        // From the newest bar back, in that order (the sums' last bits depend on it).
        const TBarReader close(C()), volume(V());
        double up = 0, down = 0;
        double c = close[iIndex];
        for (int k = iIndex; k > iIndex - n; --k) {
            const double cp = close[k - 1], v = volume[k];
            if (c > cp)
                up += v;
            else if (c < cp)
                down += v;
            else {
                up += v / 2;
                down += v / 2;
            }
            c = cp;
        }
        // Without falling or unchanged volume the ratio is undefined: no value.
        if (!(down > 0))
            return;
        Plot(up / down * 100, QStringLiteral("VOLUMRTO"));
    }
};

KIVO_STD_REGISTER(TVOLUMRTOFunction)

}  // namespace kivo
