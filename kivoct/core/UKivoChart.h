#pragma once
// The chart control the host places on its screens: the chart layer's chart
// with the chart package's parts composed on it. Here so far: the quote store,
// the bar store shown and the chart properties (Prop), which the legends and
// the plot lists read (legend font and gap). User-interface thread only.

#include "kivoct/Source/quote/UKivoQuoteChart.h"
#include "kivoct/core/UKivoChartSetupProp.h"
#include "platform/chart/ChartWidget.h"

#include <QPointer>

namespace kivo {

class TKivoChart : public ChartWidget {
    Q_OBJECT
public:
    explicit TKivoChart(QWidget* AOwner = nullptr);
    ~TKivoChart() override;

    TKivoChartQuote* Quote() const { return FQuote.data(); }
    void SetQuote(TKivoChartQuote* Value) { FQuote = Value; }
    TQuoteValue* QuoteValue() const { return FQuoteValue; }
    void SetValue(TQuoteValue* Value) { FQuoteValue = Value; }
    // The chart's properties (owned; never replaced).
    TChartSetupProp* Prop() const { return FProp; }

private:
    QPointer<TKivoChartQuote> FQuote;
    TQuoteValue* FQuoteValue = nullptr;
    TChartSetupProp* FProp;  // owned (child)
};

}  // namespace kivo
