// DeMark: the projected high and low of DeMark from the bar's own open, high, low and close.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TDeMarkfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TDeMarkfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        const double o = Ov(iIndex), h = Hv(iIndex), l = Lv(iIndex), c = Cv(iIndex);
        double x;
        if (o > c)
            x = (c + h + 2 * l) / 2;
        else if (o == c)
            x = (h + l + 2 * c) / 2;
        else
            x = (c + l + 2 * h) / 2;
        Plot(x - l, QStringLiteral("TG_HIGH"));
        Plot(x - h, QStringLiteral("TG_LOW"));
    }
};

KIVO_STD_REGISTER(TDeMarkfunction)

}  // namespace kivo
