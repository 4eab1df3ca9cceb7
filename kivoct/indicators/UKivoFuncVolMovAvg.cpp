/*
 * Draws a moving average of the volume as one line, coloured by its direction when UD is set.
 * RegClass and RegSetup describe the indicator and its defaults to the setup item. Reset then
 * turns those settings into the cached name, period and flag, which Execute uses for every bar, so
 * a changed setting shows only after another Reset.
 */
#include "kivoct/indicators/UKivoFuncVolMovAvg.h"

#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartSeries.h"

namespace kivo {

namespace {
const TFunctionClass RegisteredVolMovAvg = RegisterFunctionClass<TVolMovAvgFunction>(QStringLiteral("TVolMovAvgFunction"));
}

TVolMovAvgFunction::TVolMovAvgFunction(QObject* AOwner) : TInterFunction(AOwner) {}

void TVolMovAvgFunction::RegClass(TSetupChartItem* Item)
{
    TInterFunction::RegClass(Item);
    Item->SetSection(QStringLiteral("거래량 지표"));
    Item->SetStrategy(QStringLiteral("VMA"));
    Item->SetChartType(ctChart);
    Item->SetBandType(csVolume);
    Item->SetFuncClass(RegisteredVolMovAvg);
    Item->AddMode(QStringLiteral("상하표시 없음"), QString());
    Item->AddMode(QStringLiteral("상하표시     "), QString());
}

void TVolMovAvgFunction::RegSetup(TSetupChartItem* Item)
{
    TInterFunction::RegSetup(Item);
    Item->AddPlot(QStringLiteral("VMA"), QStringLiteral("LINE"), 1);
    Item->AddVar(QStringLiteral("PERIOD"), 1);
    Item->AddVar(QStringLiteral("UD"), false);
}

void TVolMovAvgFunction::Reset()
{
    // A PERIOD of 20 gives "VMA_20". Execute plots under this same string, so the plot item's
    // chart name and the plotted name must stay equal.
    FPlot = QStringLiteral("VMA_") + QString::number(GetVarToInt(QStringLiteral("PERIOD"), 0));
    if (TPlotItem* plot = PlotList() ? PlotList()->GetItem(0) : nullptr)
        plot->SetChartName(FPlot);
    // Read once per Reset: the setup changes only through a Reset.
    FPeriod = GetVarToInt(QStringLiteral("PERIOD"), 5);
    FUD = GetVarToBln(QStringLiteral("UD"), false);
    TInterFunction::Reset();
}

void TVolMovAvgFunction::Execute(int iIndex)
{
    TInterFunction::Execute(iIndex);
    const int p = FPeriod;
    if (FUD) {
        const int d = MaUpDown(V(), iIndex, p);
        // Falling is blue, rising red, and any other result yellow; the low byte of the colour is
        // red.
        const TColor colour = d == -1 ? TColor(0x00FF0000) : (d == 1 ? TColor(255) : TColor(0x0000FFFF));
        PlotEx(Ma(V(), p), FPlot, colour);
    } else {
        Plot(Ma(V(), p), FPlot, -1);
    }
}

}  // namespace kivo
