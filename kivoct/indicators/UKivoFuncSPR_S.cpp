// Simple disparity: the close against four simple averages, in percent.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TSPR_Sfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TSPR_Sfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        static const QString vars[4] = {QStringLiteral("기간1"), QStringLiteral("기간2"), QStringLiteral("기간3"),
                                        QStringLiteral("기간4")};
        static const QString plots[4] = {QStringLiteral("단순이격1"), QStringLiteral("이격2"),
                                         QStringLiteral("이격3"), QStringLiteral("이격4")};
        // The limit is fixed and does not follow the periods: whatever they are set to, bar 61 is
        // the first that can get values.
        if (iIndex <= 60)
            return;
        double value[4];
        const double c = Cv(iIndex);
        for (int k = 0; k < 4; ++k) {
            const int p = GetPeriodVar(vars[k]);
            // One period missing or below 1 silences all four lines, since nothing has been
            // plotted yet.
            if (!p)
                return;
            const double a = Ma(C(), p);
            // The test keeps the division off a zero average. A close of 105 over an average of
            // 100 gives 105, so 100 means no disparity.
            value[k] = a > 0 ? c / a * 100 : 0.0;
        }
        for (int k = 0; k < 4; ++k)
            Plot(value[k], plots[k]);
    }
};

KIVO_STD_REGISTER(TSPR_Sfunction)

}  // namespace kivo
