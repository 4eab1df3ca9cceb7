// Price sub-line "기준선": a level the user sets in the setup dialog; its legend shows the value.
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

class TBaseSubLine final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TBaseSubLine)

    void Reset() override
    {
        if (TSetupChartItem* item = SetupItem())
            if (TSetupChartBaseLine* line = item->Bases()->Find(u"기준선"))
                item->SetLegend(QString::number(line->Value(), 'g', 15));
        TStdFunction::Reset();
    }
};

KIVO_STD_REGISTER(TBaseSubLine)

}  // namespace kivo
