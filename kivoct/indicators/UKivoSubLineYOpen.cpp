// Price sub-line "연초선": the open of the year's first bar, on a daily chart.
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

class TYOpenSubLine final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TYOpenSubLine)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        if (GetPeriod() != 1 || !Date() || iIndex >= Date()->size()) {
            SetError(true);
            return;
        }
        const int year = Date()->at(iIndex).left(4).toInt();
        if (year != FState->FYEAR) {
            FState->FYEAR = year;
            FState->FYOpen = Ov(iIndex);
        }
        PlotBaseLine(FState->FYOpen, QStringLiteral("연초선"), TColor(0xFF0000));
    }

private:
    struct TState {
        double FYOpen = 0;
        int FYEAR = 0;
    };
    TFuncState<TState> FState{this};
};

KIVO_STD_REGISTER(TYOpenSubLine)

}  // namespace kivo
