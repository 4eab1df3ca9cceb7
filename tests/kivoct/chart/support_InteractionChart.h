#pragma once
// An assembled chart for the mouse tests: the chart component with its tools
// made (Loaded), daily bars, and fake indicators in three panes: the price
// ("가격", a candle plot), the volume ("거래량", a line) and the psychological
// line ("심리선", a line with three display modes). The fakes derive from
// the indicator base, so they have plot lists, legends and menus as the real
// ones, and plot the close (times a factor, or times their parameter "배율"
// when they have one) at every bar. UI thread only.

#include "support_ChartFixture.h"

#include "kivoct/chart/UKivoChartCursor.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/indicators/UKivoFuncInter.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace kivo::test {

class FakeIndicatorFunc : public TInterFunction {
public:
    explicit FakeIndicatorFunc(QObject* owner) : TInterFunction(owner) {}
    bool Candle = false;
    double Factor = 1.0;
    void Execute(int i) override
    {
        TInterFunction::Execute(i);
        if (!PlotList() || PlotList()->Count() == 0 || !C()) return;
        const QString name = PlotList()->GetItem(0)->ChartName();
        const TSetupChartVar* scale = SetupItem() ? SetupItem()->Vars()->Find(u"배율") : nullptr;
        if (Candle)
            Plot(O()->GetValue(i), H()->GetValue(i), L()->GetValue(i), C()->GetValue(i), name);
        else
            Plot(C()->GetValue(i) * (scale ? scale->AsDouble() : Factor), name);
    }
};

// Setup the test adds to a fake's registration (parameters, base lines).
using TFakeSetup = std::function<void(TSetupChartItem* item)>;

inline void RegisterFake(TFunctionClassRegistry& registry, const char16_t* className, bool candle, double factor,
                         int modes, TFakeSetup extra = {})
{
    const int row = CatalogueRow(className);
    TFunctionClassRegistry* r = &registry;
    registry.Register(
        QString::fromUtf16(className),
        [candle, factor](QObject* owner) -> QObject* {
            auto* f = new FakeIndicatorFunc(owner);
            f->Candle = candle;
            f->Factor = factor;
            return f;
        },
        [r, row, modes](TSetupChartItem* item) {
            const TCatalogueEntry& e = CatalogueOrder[size_t(row)];
            item->SetSection(QString::fromUtf16(e.Section));
            item->SetStrategy(QString::fromUtf16(e.Strategy));
            item->SetChartType(e.ChartType);
            item->SetBandType(e.BandType);
            item->SetSingle(e.Single);
            item->SetSingleLegend(e.SingleLegend);
            item->SetFuncClass(r->FindClass(QStringView(e.ClassName)));
            for (int m = 0; m < modes; ++m) item->AddMode(QStringLiteral("모드%1").arg(m), QString());
        },
        [row, candle, extra](TSetupChartItem* item) {
            const TCatalogueEntry& e = CatalogueOrder[size_t(row)];
            TSetupChartPlot* plot =
                item->AddPlot(QString::fromUtf16(e.Strategy), candle ? QStringLiteral("CANDLE") : QStringLiteral("LINE"), 1);
            plot->SetLegendType(ltStrategy);
            if (extra) extra(item);
        });
}

inline std::unique_ptr<TFunctionClassRegistry> FakeIndicatorRegistry()
{
    auto registry = std::make_unique<TFunctionClassRegistry>();
    RegisterFake(*registry, u"TCandleFunction", true, 1.0, 0);
    RegisterFake(*registry, u"TVolumeFunction", false, 10.0, 0);
    RegisterFake(*registry, u"TSimridoFunction", false, 0.5, 3);
    return registry;
}

struct InteractionChart {
    std::unique_ptr<TFunctionClassRegistry> registry;
    TKivoChartSetup setup{nullptr, registry.get()};
    TKivoChartQuote quote;
    TQuoteValue* bars = nullptr;
    QSlider slider;
    QScrollBar scroll;
    std::unique_ptr<TKivoChart> chart = std::make_unique<TKivoChart>();
    TSubChartItem* price = nullptr;
    TSubChartItem* volume = nullptr;
    TSubChartItem* simrido = nullptr;

    explicit InteractionChart(int count = 120, int width = 800, int height = 600,
                              std::unique_ptr<TFunctionClassRegistry> classes = FakeIndicatorRegistry())
        : registry(std::move(classes))
    {
        bars = quote.Add(kKey, 1, 0);
        for (int i = 0; i < count; ++i) {
            const QDate d = QDate(2024, 1, 1).addDays(i);
            const double o = 100 + i;
            bars->AddOHLC(d.toString(QStringLiteral("yyyyMMdd")), QStringLiteral("00000000"), o, o + 2, o - 3, o + 1,
                          1000 + i, 0, 0);
        }
        chart->resize(width, height);
        chart->Prop()->SetIndexKey(kKey);
        chart->Prop()->SetPeriod(1);
        chart->Prop()->SetStep(0);
        chart->Prop()->SetFirstAdd(false);
        chart->SetQuote(&quote);
        chart->SetSetup(&setup);
        chart->SetValue(bars);
        chart->ChartBar()->SetTrack(&slider);
        chart->ChartBar()->SetScrol(&scroll);
        chart->Loaded();
        price = chart->Add(ctChart, QStringLiteral("가격"));
        volume = chart->Add(ctChart, QStringLiteral("거래량"));
        simrido = chart->Add(ctChart, QStringLiteral("심리선"));
        chart->ChartUpdate(kKey, 1, 0, {});
        Render();
    }

    TChartCursor* cursor() const { return chart->Cursor(); }
    TChartGroup* group() const { return chart->ChartGroup(); }
    void Render() { frame = chart->RenderToImage(); }
    QImage frame;
};

}  // namespace kivo::test
