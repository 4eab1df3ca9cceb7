// Price sub-line "추세선": the four-day average of the daily closes, on a minute chart.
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

class TTrendSubLine final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TTrendSubLine)

    void Reset() override
    {
        if (GetPeriod() == 5)
            SetUseDay(true);
        TStdFunction::Reset();
    }

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        if (GetPeriod() != 5 || !DayC())
            return;
        const int last = DayC()->Count() - 1;
        if (last < 10)
            return;
        const double value = Ma(DayC(), last - DayOffset(iIndex), 4);
        PlotBaseLine(value, QStringLiteral("추세선"), TColor(0xFF0000));
    }
};

KIVO_STD_REGISTER(TTrendSubLine)

}  // namespace kivo
