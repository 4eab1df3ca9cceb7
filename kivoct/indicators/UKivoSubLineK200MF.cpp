// Price sub-line "K200MF": a band of "구간" percent around the close of the latest expiry day, widened outward to the 2.5 grid.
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

class TK200MFSubLine final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TK200MFSubLine)

    void Reset() override
    {
        SetUseExpDate(true);
        TStdFunction::Reset();
    }

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        if (iIndex < 1) {
            SetError(true);
            return;
        }
        const QStringList* dates = Date();
        TQuoteValue* quote = QuoteValue();
        if (!dates || !quote || iIndex > dates->size() || dates->at(iIndex - 1) != quote->ExpDate())
            return;
        const int p = GetVarToInt(QStringLiteral("구간"), 0);
        const double c = Cv(iIndex - 1);
        // A level on the grid but for representation error stays on it.
        const double up = std::ceil((c + c * 0.01 * p) / 2.5 - 1e-9) * 2.5;
        const double down = std::trunc((c - c * 0.01 * p) / 2.5 + 1e-9) * 2.5;
        PlotBaseLine(up, QStringLiteral("K200MF_UP"), TColor(0x0000FF));
        PlotBaseLine(down, QStringLiteral("K200MF_DOWN"), TColor(0xFF0000));
    }
};

KIVO_STD_REGISTER(TK200MFSubLine)

}  // namespace kivo
