/*
 * Plots how many of the last closes rose above the one before, in percent of the window. The class
 * registers itself when the program loads; RegClass and RegSetup then fill a setup item with its
 * pane, plot, window length and two levels. Reset rebuilds the axis labels for those levels, and
 * Execute recounts the whole window on every pass.
 */
#include "kivoct/indicators/UKivoFuncSimrido.h"

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartSeries.h"

namespace kivo {

namespace {
const TFunctionClass RegisteredSimrido = RegisterFunctionClass<TSimridoFunction>(QStringLiteral("TSimridoFunction"));
}

TSimridoFunction::TSimridoFunction(QObject* AOwner) : TInterFunction(AOwner) {}

void TSimridoFunction::RegClass(TSetupChartItem* Item)
{
    TInterFunction::RegClass(Item);
    Item->SetSection(QStringLiteral("기간활용 지표"));
    Item->SetStrategy(QStringLiteral("심리선"));
    Item->SetChartType(ctChart);
    Item->SetBandType(csChart);
    Item->SetFuncClass(RegisteredSimrido);
}

void TSimridoFunction::RegSetup(TSetupChartItem* Item)
{
    TInterFunction::RegSetup(Item);
    Item->AddPlot(QStringLiteral("심리선"), QStringLiteral("LINE"), 1)->SetLegendType(TLegendType(ltTitle) | ltValue);
    const int period = Item->Period();
    if (period <= 0)
        return;
    const bool month = period == 3;
    Item->AddVar(QStringLiteral("기간"), month ? 12 : 10);
    Item->AddBase(QStringLiteral("하단"), month ? 25 : 30, 0, 1, 0, false);
    Item->AddBase(QStringLiteral("상단"), month ? 75 : 70, 0, 1, 0, false);
}

void TSimridoFunction::Reset()
{
    TInterFunction::Reset();
    ChartSeries* series = ParentSeries();
    ChartAxis* axis = series ? series->GetVertAxis() : nullptr;
    if (!axis)
        return;
    // The same choice of levels as in RegSetup: change both together, or the labels leave their
    // base lines.
    const bool month = GetPeriod() == 3;
    axis->ClearCustomLabels();
    axis->AddCustomLabel(month ? 25 : 30, QString::number(month ? 25 : 30));
    axis->AddCustomLabel(month ? 75 : 70, QString::number(month ? 75 : 70));
}

void TSimridoFunction::Execute(int iIndex)
{
    TInterFunction::Execute(iIndex);
    const int p = GetVarToInt(QStringLiteral("기간"), 0);
    // The oldest comparison reads bar iIndex - p, which this keeps at 1 or above; with p = 10 the
    // first value comes at bar 11.
    if (!C() || p <= 0 || p >= iIndex)
        return;
    int count = 0;
    for (int k = iIndex - p + 1; k <= iIndex; ++k)
        if (C()->GetValue(k) > C()->GetValue(k - 1))
            ++count;
    // An unchanged close is no rise. 7 rises in 10 bars give 70.
    Plot(double(count) / p * 100, QStringLiteral("심리선"), -1);
}

}  // namespace kivo
