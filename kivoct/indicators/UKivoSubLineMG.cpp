// Price sub-line "마틴게일6개월", the six-month martingale: below a rising six-month average of the monthly closes, with lines 5 % above and 10 % and 20 % below; on a daily chart.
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

class TMGSubLine final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TMGSubLine)

    void Reset() override
    {
        if (GetPeriod() == 1)
            SetUseMon(true);
        TStdFunction::Reset();
    }

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        TValueList* list = MonC();
        if (GetPeriod() != 1 || !list || list->Count() < 3) {
            SetError(true);
            return;
        }
        const int n = list->Count();
        const double base = Ma(list, n - 1, 6) > Ma(list, n - 2, 6) ? Ma(list, n - 2, 5) : 0.0;
        // Rounded to the nearest integer, a half to the even neighbour.
        PlotBaseLine(std::nearbyint(base), QStringLiteral("마틴게일6개월"), TColor(0xFF0000));
        PlotBaseLine(std::nearbyint(base * 1.05), QStringLiteral("마틴게일5%"), TColor(0x0000FF));
        PlotBaseLine(std::nearbyint(base * 0.9), QStringLiteral("마틴게일-10%"), TColor(0x0000FF));
        PlotBaseLine(std::nearbyint(base * 0.8), QStringLiteral("마틴게일-20%"), TColor(0x0000FF));
    }
};

KIVO_STD_REGISTER(TMGSubLine)

}  // namespace kivo
