#include "DemoChart.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartBar.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "platform/chart/ChartSeries.h"
#include "platform/vcl/Colors.h"

#include <QImage>
#include <QSaveFile>
#include <QScrollBar>
#include <QSlider>

#include <algorithm>
#include <utility>
#include <vector>

namespace kivo::demo {

namespace {

const QString kKey = QStringLiteral("1.S.005930");

// A moving average of the price pane: its period and its line's colour.
struct DemoAverage {
    int Period;
    TColor Color;
};
constexpr DemoAverage kAverages[] = {{5, TColor(0x000000FF)}, {20, TColor(0x00008000)}, {60, TColor(0x00FF00FF)}};

// The bars in view: the last half year; the averages and the signal read the whole history.
constexpr int kView = 125;

// The house indicator drawn over the price: the first of these the catalogue holds.
constexpr const char16_t* kHouse[] = {u"신호등", u"육각형"};

}  // namespace

bool WriteChartPng(const DemoBars& Bars, const QString& Path, int Width, int Height, QString* Error)
{
    const int n = int(Bars.Date.size());
    if (n == 0 || Bars.Open.size() != n || Bars.High.size() != n || Bars.Low.size() != n ||
        Bars.Close.size() != n || Bars.Volume.size() != n) {
        if (Error) *Error = QStringLiteral("no bars to draw");
        return false;
    }
    // The chart package's own catalogue: every indicator, signal and house indicator it registers.
    TKivoChartSetup setup(nullptr);
    TKivoChartQuote quote;
    TQuoteValue* store = quote.Add(kKey, 1, 0);
    for (int i = 0; i < n; ++i) {
        bool ok[5] = {};
        const double o = Bars.Open[i].trimmed().toDouble(&ok[0]);
        const double h = Bars.High[i].trimmed().toDouble(&ok[1]);
        const double l = Bars.Low[i].trimmed().toDouble(&ok[2]);
        const double c = Bars.Close[i].trimmed().toDouble(&ok[3]);
        const double v = Bars.Volume[i].trimmed().toDouble(&ok[4]);
        if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; })) {
            if (Error) *Error = QStringLiteral("bar %1 is not a number").arg(i);
            return false;
        }
        store->AddOHLC(Bars.Date[i].trimmed(), QStringLiteral("00000000"), o, h, l, c, v, 0, 0);
    }
    if (n > 1) store->Group()->SetPrePrice(store->Close()->GetValue(n - 2));

    QSlider slider;
    QScrollBar scroll;
    TKivoChart chart;
    chart.resize(Width, Height);
    chart.Prop()->SetIndexKey(kKey);
    chart.Prop()->SetPeriod(1);
    chart.Prop()->SetFirstAdd(false);
    chart.SetQuote(&quote);
    chart.SetSetup(&setup);
    chart.SetValue(store);
    chart.ChartBar()->SetTrack(&slider);
    chart.ChartBar()->SetScrol(&scroll);
    chart.Loaded();
    chart.Prop()->CurrentProp()->SetViewDefault(std::min(n, kView));
    const auto fail = [Error](const QString& Why) {
        if (Error) *Error = Why;
        return false;
    };
    // The price pane with its averages and a house indicator, the volume pane,
    // MACD, and a signal's marks on the price.
    if (!chart.Add(ctChart, QStringLiteral("가격"))) return fail(QStringLiteral("the price pane could not be made"));
    std::vector<std::pair<TSubChartItem*, TColor>> averages;
    for (const DemoAverage& a : kAverages) {
        TSubChartItem* sub = chart.Add(ctChart, QStringLiteral("MA"));
        TSetupChartItem* item = sub ? sub->SetupItem() : nullptr;
        if (!item) return fail(QStringLiteral("the moving averages could not be made"));
        item->SetVar(QStringLiteral("PERIOD"), a.Period);
        averages.emplace_back(sub, a.Color);
    }
    const auto house = std::find_if(std::begin(kHouse), std::end(kHouse), [&setup](const char16_t* s) {
        return setup.GetSetupGroup(1)->Find(ctChart, QString::fromUtf16(s)) != nullptr;
    });
    if (house == std::end(kHouse) || !chart.Add(ctChart, QString::fromUtf16(*house)))
        return fail(QStringLiteral("the house indicator could not be made"));
    if (!chart.Add(ctChart, QStringLiteral("거래량")) || !chart.Add(ctChart, QStringLiteral("MACD")))
        return fail(QStringLiteral("the volume and MACD panes could not be made"));
    if (!chart.Add(ctSignal, QStringLiteral("MBC"))) return fail(QStringLiteral("the signal could not be made"));
    chart.ChartUpdate(kKey, 1, 0, {});
    // The averages' lines in colours of their own (the line is named by its period once calculated).
    for (const auto& [sub, colour] : averages) {
        auto* func = dynamic_cast<TInterFunction*>(sub->Func());
        TPlotItem* line = func && func->PlotList() ? func->PlotList()->GetItem(0) : nullptr;
        if (line && line->ChartSeries()) line->ChartSeries()->SetSeriesColor(colour);
    }
    const QImage image = chart.RenderToImage();
    // Whole or not at all: runs at the same time may write the same file.
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        return fail(QStringLiteral("cannot write %1").arg(Path));
    }
    return true;
}

}  // namespace kivo::demo
