// Price sub-line "전일종가": the instrument's previous close.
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

class TPrePriceSubLine final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TPrePriceSubLine)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        if (TQuoteValue* quote = QuoteValue())
            if (TQuoteGroup* group = quote->Group())
                PlotBaseLine(group->PrePrice(), QStringLiteral("전일종가"), TColor(0));
    }
};

KIVO_STD_REGISTER(TPrePriceSubLine)

}  // namespace kivo
