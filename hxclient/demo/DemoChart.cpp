#include "DemoChart.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartBar.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncObject.h"
#include "platform/chart/ChartCandleSeries.h"

#include <QImage>
#include <QSaveFile>
#include <QtGlobal>
#include <QScrollBar>
#include <QSlider>

#include <algorithm>

namespace kivo::demo {

namespace {

const QString kKey = QStringLiteral("1.S.005930");

// The price pane's candles, red up and blue down, fitted to the bars in view.
class DemoCandleFunction : public TObjectFunction {
public:
    explicit DemoCandleFunction(QObject* owner) : TObjectFunction(owner) {}

    void Initialize() override
    {
        TObjectFunction::Initialize();
        if (ChartSeries* host = ParentSeries()) {
            host->SetActive(false);
            FCandles = new ChartCandleSeries(host);
            FCandles->SetParentChart(host->ParentChart());
            FCandles->SetVertAxis(host->GetVertAxis());
            FCandles->SetUpCloseColor(clRed);
            FCandles->SetDownCloseColor(clBlue);
            FCandles->SetBeforeDrawValues(host->BeforeDrawValues());
            FCandles->SetAfterDrawValues(host->AfterDrawValues());
        }
        Reset();
    }
    void Reset() override
    {
        TObjectFunction::Reset();
        if (FCandles) FCandles->Clear();
        ReExecute();
    }
    void Execute(int i) override
    {
        TObjectFunction::Execute(i);
        if (!FCandles || !O()) return;
        const double o = O()->GetValue(i), h = H()->GetValue(i), l = L()->GetValue(i), c = C()->GetValue(i);
        if (i < FCandles->Count()) {
            FCandles->OpenValues().SetValue(i, o);
            FCandles->HighValues().SetValue(i, h);
            FCandles->LowValues().SetValue(i, l);
            FCandles->CloseValues().SetValue(i, c);
        } else {
            FCandles->AddOHLC(i, o, h, l, c);
        }
    }
    void FindYMinMax(int s, int e, int& minPos, int& maxPos, double& minV, double& maxV) override
    {
        if (!FCandles) return;
        e = std::min(e, FCandles->Count() - 1);
        for (int i = s; i <= e; ++i) {
            if (FCandles->LowValues().Value(i) < minV) minV = FCandles->LowValues().Value(i), minPos = i;
            if (FCandles->HighValues().Value(i) > maxV) maxV = FCandles->HighValues().Value(i), maxPos = i;
        }
    }

private:
    ChartCandleSeries* FCandles = nullptr;
};

// The demo's catalogue holds the price class alone; the chart properties say
// so once for every period's averages, which is no news for the demo's reader.
QtMessageHandler g_previous = nullptr;

void QuietAboutAverages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QStringLiteral("TChartSetupPropItem:"))) return;
    if (g_previous) g_previous(type, context, text);
}

}  // namespace

bool WriteChartPng(const DemoBars& Bars, const QString& Path, int Width, int Height, QString* Error)
{
    const int n = int(Bars.Date.size());
    if (n == 0 || Bars.Open.size() != n || Bars.High.size() != n || Bars.Low.size() != n ||
        Bars.Close.size() != n || Bars.Volume.size() != n) {
        if (Error) *Error = QStringLiteral("no bars to draw");
        return false;
    }
    TFunctionClassRegistry registry;
    TFunctionClassRegistry* r = &registry;
    registry.Register(
        QStringLiteral("TCandleFunction"), [](QObject* owner) -> QObject* { return new DemoCandleFunction(owner); },
        [r](TSetupChartItem* item) {
            item->SetSection(QStringLiteral("가격 지표"));
            item->SetStrategy(QStringLiteral("가격"));
            item->SetChartType(ctChart);
            item->SetBandType(csCandle);
            item->SetSingle(true);
            item->SetFuncClass(r->FindClass(u"TCandleFunction"));
        },
        [](TSetupChartItem*) {});
    g_previous = qInstallMessageHandler(QuietAboutAverages);
    TKivoChartSetup setup(nullptr, &registry);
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

    QSlider slider;
    QScrollBar scroll;
    TKivoChart chart;
    qInstallMessageHandler(g_previous);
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
    chart.Prop()->CurrentProp()->SetViewDefault(n);
    if (!chart.Add(ctChart, QStringLiteral("가격"))) {
        if (Error) *Error = QStringLiteral("the price pane could not be made");
        return false;
    }
    chart.ChartUpdate(kKey, 1, 0, {});
    const QImage image = chart.RenderToImage();
    // Whole or not at all: runs at the same time may write the same file.
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        if (Error) *Error = QStringLiteral("cannot write %1").arg(Path);
        return false;
    }
    return true;
}

}  // namespace kivo::demo
