// Price sub-line "시가": the month's, year's or today's open by the chart's period, blinking near the close in mode "깜박".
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

// Execute picks the reference open by period kind, colours the line by comparing that open with
// the close, and sets the blink flag on the entry from BaseList before plotting. Reset sets the
// flag on the setup entry instead, from the mode alone.
class TOpenSubLine final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TOpenSubLine)

    void Reset() override
    {
        if (TSetupChartItem* item = SetupItem())
            if (TSetupChartBaseLine* line = item->Bases()->Find(u"시가"))
                line->SetBlink(item->Mode() == 1);
        TStdFunction::Reset();
    }

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        double value;
        switch (GetPeriod()) {
        case 1:
        case 2:
            value = MonthOpen(-1);
            break;
        case 3:
            value = YearOpen(-1);
            break;
        case 5:
        case 6:
            // Without a store or group the open is 0, which is still plotted; the blink test below
            // skips it.
            value = QuoteValue() && QuoteValue()->Group() ? QuoteValue()->Group()->OpenPrice() : 0.0;
            break;
        // Other kinds, such as 4, raise the error and plot nothing.
        default:
            SetError(true);
            return;
        }
        const double close = Cv(iIndex);
        // A close equal to the open counts as not red.
        const bool red = value < close;
        const TColor color = red ? TColor(0x0000FF) : TColor(0xFF0000);
        TSetupChartItem* item = SetupItem();
        if (item)
            if (TSetupChartBaseLine* line = item->Bases()->Find(u"시가"))
                line->SetInvertColor(red ? TColor(0xFFB9FF) : TColor(0xFFFF00));
        if (TBaseList* bases = BaseList())
            if (TBaseItem* line = bases->Find(QStringLiteral("시가"))) {
                // Starting from false on each call switches the blink off once the close moves
                // away. With an open of 10000, a close of 10005 gives 0.0005 and blinks, while
                // 10007 gives 0.0007 and does not.
                bool blink = false;
                if (item && item->Mode() == 1 && value != 0)
                    blink = std::fabs((value - close) / value) < 0.0006;
                line->SetBlink(blink);
            }
        PlotBaseLine(value, QStringLiteral("시가"), color);
    }
};

KIVO_STD_REGISTER(TOpenSubLine)

}  // namespace kivo
