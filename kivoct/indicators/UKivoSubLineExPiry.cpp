// Price sub-line "만기선": the label "만기일" on the bottom axis at each expiry day.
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

class TExPirySubLine final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TExPirySubLine)

    void Reset() override
    {
        SetUseExpDate(true);
        // Its labels go, so that a recalculation does not pile them up.
        if (ChartWidget* chart = ParentChart())
            if (ChartAxis* axis = chart->BottomAxis()) {
                const std::vector<ChartAxis::CustomLabel> labels = axis->CustomLabels();
                axis->ClearCustomLabels();
                for (const ChartAxis::CustomLabel& label : labels)
                    if (label.Text != Label())
                        axis->AddCustomLabel(label.Value, label.Text);
            }
        TStdFunction::Reset();
    }

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        TQuoteValue* quote = QuoteValue();
        if (!quote) {
            SetError(true);
            return;
        }
        const QStringList* dates = Date();
        if (!IsAdd() || iIndex <= 1 || !dates || iIndex >= dates->size())
            return;
        if (dates->at(iIndex) != dates->at(iIndex - 1) && dates->at(iIndex) == quote->ExpDate())
            if (ChartWidget* chart = ParentChart())
                if (ChartAxis* axis = chart->BottomAxis())
                    axis->AddCustomLabel(iIndex + 0.5, Label());
    }

private:
    static QString Label() { return QStringLiteral("만기일"); }
};

KIVO_STD_REGISTER(TExPirySubLine)

}  // namespace kivo
