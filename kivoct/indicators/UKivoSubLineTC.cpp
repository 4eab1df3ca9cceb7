// Price sub-line "Turn&Cross": the level a close must cross for the 5-day average of the daily closes to turn, on a minute chart.
// Registered in the chart package's class registry; user-interface thread only.

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartWidget.h"
#include "kivoct/Source/quote/UKivoQuoteChart.h"
#include "kivoct/Source/quote/UKivoQuoteList.h"
#include "kivoct/core/UKivoScriptBase.h"
#include "kivoct/core/UKivoSetupItem.h"
#include "kivoct/core/UKivoSetupObject.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <cmath>

namespace kivo {

class TTCSubLine final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TTCSubLine)

    void Reset() override
    {
        if (GetPeriod() == 5)
            SetUseDay(true);
        TStdFunction::Reset();
    }

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        constexpr int n = 5;
        TValueList* day = DayC();
        if (GetPeriod() != 5 || !day)
            return;
        const int last = day->Count() - 1;
        if (last < 10)
            return;
        const int off = DayOffset(iIndex);
        int direction = 1;
        for (int j = off; j <= 8; ++j) {
            const double a = Ma(day, last - j, n);
            const double b = Ma(day, last - j - 1, n);
            const double c = day->GetValue(last - j);
            if (a > b && a < c) {
                direction = 1;
                break;
            }
            if (a < b && a > c) {
                direction = 2;
                break;
            }
        }
        const double x = day->GetValue(last - off - (n - 1));
        const double m = Ma(day, last - off, n - 1);
        const double value = direction == 1 ? std::min(m, x) : std::max(m, x);
        PlotBaseLine(value, QStringLiteral("Turn&Cross"), TColor(0xFF0000));
    }
};

KIVO_STD_REGISTER(TTCSubLine)

}  // namespace kivo
