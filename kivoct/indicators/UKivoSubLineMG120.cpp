// Price sub-line "마틴게일120일", the 120-day martingale: below a rising 120-day average of the daily closes, with lines 5 % above and 10 % and 20 % below; on a daily chart.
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

class TMG120SubLine final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TMG120SubLine)

    void Reset() override
    {
        if (GetPeriod() == 1)
            SetUseDay(true);
        TStdFunction::Reset();
    }

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        TValueList* list = DayC();
        if (GetPeriod() != 1 || !list || list->Count() < 3) {
            SetError(true);
            return;
        }
        const int n = list->Count();
        double base = 0;
        if (Ma(list, n - 1, 120) > Ma(list, n - 2, 120)) {
            const int t = TimeValue(iIndex);
            const bool today = t != 0 && (t <= 15000000 || t <= 16000000);
            base = today ? Ma(list, n - 1, 119) : Ma(list, n - 2, 119);
        }
        // Rounded to the nearest integer, a half to the even neighbour.
        PlotBaseLine(std::nearbyint(base), QStringLiteral("마틴게일120일"), TColor(0xFF0000));
        PlotBaseLine(std::nearbyint(base * 1.05), QStringLiteral("마틴게일5%"), TColor(0x0000FF));
        PlotBaseLine(std::nearbyint(base * 0.9), QStringLiteral("마틴게일-10%"), TColor(0x0000FF));
        PlotBaseLine(std::nearbyint(base * 0.8), QStringLiteral("마틴게일-20%"), TColor(0x0000FF));
    }
};

KIVO_STD_REGISTER(TMG120SubLine)

}  // namespace kivo
