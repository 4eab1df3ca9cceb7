/*
 * Creates the chart's property object and deletes it before the base destructor runs.
 */
#include "kivoct/core/UKivoChart.h"

#include "kivoct/Source/quote/UKivoQuoteChart.h"

namespace kivo {

TKivoChart::TKivoChart(QWidget* AOwner) : ChartWidget(AOwner), FProp(new TChartSetupProp(this)) {}

TKivoChart::~TKivoChart()
{
    delete FProp;
}

}  // namespace kivo
