// Price sub-line "만기선": the label "만기일" on the bottom axis at each expiry day.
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
        const QString& expiry = quote->ExpDate();
        if (!IsAdd() || iIndex <= 1 || !dates || iIndex >= dates->size() || expiry.isEmpty())
            return;
        // A Wednesday expiry (Thursday a holiday) is known only once the next
        // bar exists: the label goes to the first bar of the expiry day then,
        // where a full recalculation puts it.
        int first = -1;
        if (dates->at(iIndex) == expiry)
            first = iIndex;
        else if (dates->at(iIndex - 1) == expiry)
            first = iIndex - 1;
        else
            return;
        while (first > 0 && dates->at(first - 1) == expiry)
            --first;
        if (first <= 1)
            return;
        ChartWidget* chart = ParentChart();
        ChartAxis* axis = chart ? chart->BottomAxis() : nullptr;
        if (!axis)
            return;
        for (const ChartAxis::CustomLabel& label : axis->CustomLabels())
            if (label.Value == first + 0.5 && label.Text == Label())
                return;
        axis->AddCustomLabel(first + 0.5, Label());
    }

private:
    static QString Label() { return QStringLiteral("만기일"); }
};

KIVO_STD_REGISTER(TExPirySubLine)

}  // namespace kivo
