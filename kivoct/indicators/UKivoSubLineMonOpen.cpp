// Price sub-line "월시가": this month's open, red while the close is above it.
// Registered in the chart package's class registry; user-interface thread only.

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartWidget.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/script/UKivoScriptBase.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/setup/UKivoSetupObject.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <cmath>

namespace kivo {

class TMonOpenSubLine final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TMonOpenSubLine)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        if (!QuoteValue() || QuoteValue()->Count() != iIndex + 1)
            return;
        const double m = MonthOpen(-1);
        PlotBaseLine(m, QStringLiteral("월시가"), m < Cv(iIndex) ? TColor(0x0000FF) : TColor(0xFF0000));
    }
};

KIVO_STD_REGISTER(TMonOpenSubLine)

}  // namespace kivo
