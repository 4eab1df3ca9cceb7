/*
 * Builds a small sub chart with a six-sided polar series in its constructor, then acts as a thin
 * front for the two. The transparency methods pass straight to the series, while position and size
 * pass to the sub chart, so nothing is stored twice and a change made directly on either shows up
 * in the getters.
 */
#include "kivoct/series/UKivoHexaSeries.h"

#include "platform/chart/ChartPolarGridSeries.h"
#include "platform/chart/ChartWidget.h"

namespace kivo {

TKivoHexaSeries::TKivoHexaSeries(QObject* AOwner) : ChartSubChartTool(AOwner)
{
    ChartSubChart* sub = AddChart(QStringLiteral("HexaSeries"));
    sub->SetHeight(90);
    sub->SetWidth(90);
    sub->SetLegendVisible(false);
    sub->SetAxesVisible(false);
    // Owned by the owner component, as the tool's other parts; by the tool without one.
    FHexa = new ChartPolarGridSeries(AOwner ? AOwner : this);
    FHexa->SetParentChart(sub->Chart());
    FHexa->SetSides(6);
    FHexa->SetTransparency(40);
    FHexa->SetCircled(true);
    FHexa->SetCentered(false);
    FHexa->Pen().Visible = false;
    FHexa->GridPen().Visible = false;
}

int TKivoHexaSeries::GetTransParency() const { return FHexa->Transparency(); }

void TKivoHexaSeries::SetTransParency(int Value) { FHexa->SetTransparency(Value); }

// Index 0 stands for the sub chart added in the constructor, so it has to stay the tool's first
// one.
int TKivoHexaSeries::GetTop() const { return Chart(0)->Top(); }

void TKivoHexaSeries::SetTop(int Value) { Chart(0)->SetTop(Value); }

int TKivoHexaSeries::GetHeight() const { return Chart(0)->Height(); }

void TKivoHexaSeries::SetHeight(int Value) { Chart(0)->SetHeight(Value); }

int TKivoHexaSeries::GetWidth() const { return Chart(0)->Width(); }

void TKivoHexaSeries::SetWidth(int Value) { Chart(0)->SetWidth(Value); }

}  // namespace kivo
