/*
 * Plots the volume of each bar and picks its colour from the display mode. RegClass offers the
 * modes, Execute reads the chosen one from the setup item, gathers the bar's values and its
 * predecessor's, and hands them to BarColour, which holds the colour rules and touches no state.
 * Without a quote or closes nothing is plotted.
 */
#include "kivoct/indicators/UKivoFuncVolume.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartSeries.h"

namespace kivo {

namespace {

const TFunctionClass RegisteredVolume = RegisterFunctionClass<TVolumeFunction>(QStringLiteral("TVolumeFunction"));

constexpr TColor Red = 255;
constexpr TColor Blue = 0x00FF0000;
constexpr TColor Green = 0x00008000;

}  // namespace

TVolumeFunction::TVolumeFunction(QObject* AOwner) : TInterFunction(AOwner) {}

void TVolumeFunction::RegClass(TSetupChartItem* Item)
{
    TInterFunction::RegClass(Item);
    Item->SetSection(QStringLiteral("거래량 지표"));
    Item->SetStrategy(QStringLiteral("거래량"));
    Item->SetChartType(ctChart);
    Item->SetBandType(csVolume);
    Item->SetSingle(true);
    Item->SetFuncClass(RegisteredVolume);
    Item->AddMode(QStringLiteral("전일거래량대비"), QStringLiteral("전일 거래량 < 당일 거래량"));
    Item->AddMode(QStringLiteral("전일종가대비  "), QStringLiteral("전일 종가   < 당일 종가"));
    Item->AddMode(QStringLiteral("당일시가대비  "), QStringLiteral("전일 시가   < 당일 종가"));
    Item->AddMode(QStringLiteral("양선형        "), QString());
    Item->AddMode(QStringLiteral("세력동향      "), QString());
}

void TVolumeFunction::RegSetup(TSetupChartItem* Item)
{
    TInterFunction::RegSetup(Item);
    Item->AddPlot(QStringLiteral("거래량"), QStringLiteral("VOLUME"), 1)->SetLegendType(TLegendType(ltStrategy) | ltMode);
}

// The case numbers follow the order of the AddMode calls in RegClass, so a mode must be added or
// moved in both places. A number outside 0 to 4 gives green.
TColor TVolumeFunction::BarColour(int Mode, int Index, double V, double PrevV, double C, double PrevC, double O,
                                  double H, double L, double S)
{
    switch (Mode) {
    case 0:
        // The first bar has no predecessor, so it is green and PrevV is ignored. Equal volumes
        // count as rising.
        return Index >= 1 ? (V >= PrevV ? Red : Blue) : Green;
    case 1:
        return Index >= 1 ? (C >= PrevC ? Red : Blue) : Green;
    case 2:
        return C >= O ? Red : Blue;
    case 3:
        // With a high of 108 and a low of 100 the middle is 104: a close of 104 is red, 103 blue.
        return C >= (H + L) / 2 ? Red : Blue;
    case 4:
        return S > 0 ? Red : (S < 0 ? Blue : Green);
    default:
        return Green;
    }
}

void TVolumeFunction::Execute(int iIndex)
{
    TInterFunction::Execute(iIndex);
    if (!QuoteValue() || !C())
        return;
    TSetupChartItem* item = SetupItem();
    int mode = item ? item->Mode() : 0;
    if (mode == 4 && item && item->Period() != 1) {
        // Net trading exists for daily bars only: the setting itself goes back to mode 0.
        item->SetMode(0);
        mode = 0;
    }
    double s = 0;
    if (mode == 4) {
        TValueList* dfv = GetList(QStringLiteral("DFV"));
        TValueList* div = GetList(QStringLiteral("DIV"));
        // A missing list counts as zero. For example 300 and -500 sum to -200, which BarColour
        // turns blue; a sum of zero is green.
        s = (dfv ? dfv->GetValue(iIndex) : 0.0) + (div ? div->GetValue(iIndex) : 0.0);
    }
    const TColor colour = BarColour(mode, iIndex, V()->GetValue(iIndex), V()->GetValue(iIndex - 1),
                                    C()->GetValue(iIndex), C()->GetValue(iIndex - 1), O()->GetValue(iIndex),
                                    H()->GetValue(iIndex), L()->GetValue(iIndex), s);
    PlotEx(V()->GetValue(iIndex), QStringLiteral("거래량"), colour);
}

}  // namespace kivo
