// The chart's mouse: moves in the cross-hair mode and hovering over drawings,
// beside one frame of the same chart in the same run.
//
// CrossMove: one mouse move in the cross-hair mode (pane search, labels on
// the shown frame, the cursor event) with the tooltip built, over a chart of
// 10 panes x 5 indicator functions x 2,000 bars; 1,000 moves per pass of the
// pointer over the panes. HoverDrawings: one move in the normal mode over a
// chart carrying 500 drawings (every drawing hit-tested). Frame: one frame of
// that chart. Target: each move within 10% of one frame.
//
// KIVO_BENCH_SHORT shrinks the bar count so CI runs stay short.

#include "tests/kivoct/chart/support_InteractionChart.h"

#include "kivoct/chart/UKivoChartCursor.h"
#include "kivoct/chart/UKivoChartFactory.h"
#include "kivoct/setup/UKivoChartSetupBand.h"
#include "kivoct/tools/UKivoDrawShapeTool.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartMarksTipTool.h"

#include <QApplication>
#include <QPainter>

#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

bool Short()
{
    return qEnvironmentVariableIsSet("KIVO_BENCH_SHORT");
}

std::unique_ptr<TFunctionClassRegistry> Registry()
{
    auto registry = std::make_unique<TFunctionClassRegistry>();
    RegisterFake(*registry, u"TCandleFunction", true, 1.0, 0);
    RegisterFake(*registry, u"TMovAvgFunction", false, 1.01, 0);
    RegisterFake(*registry, u"TVolumeFunction", false, 10.0, 0);
    RegisterFake(*registry, u"TVolMovAvgFunction", false, 9.0, 0);
    RegisterFake(*registry, u"TSimridoFunction", false, 0.5, 3);
    return registry;
}

struct BigChart {
    std::unique_ptr<TFunctionClassRegistry> registry = Registry();
    TKivoChartSetup setup{nullptr, registry.get()};
    TKivoChartQuote quote;
    TQuoteValue* bars = nullptr;
    QSlider slider;
    QScrollBar scroll;
    std::unique_ptr<TKivoChart> chart = std::make_unique<TKivoChart>();

    BigChart()
    {
        const int count = Short() ? 500 : 2000;
        bars = quote.Add(kKey, 1, 0);
        for (int i = 0; i < count; ++i) {
            const QDate d = QDate(1990, 1, 1).addDays(i);
            const double o = 100 + (i * 7919) % 50;
            bars->AddOHLC(d.toString(QStringLiteral("yyyyMMdd")), QStringLiteral("00000000"), o, o + 2, o - 3, o + 1,
                          1000 + i, 0, 0);
        }
        chart->resize(1600, 900);
        chart->Prop()->SetIndexKey(kKey);
        chart->Prop()->SetPeriod(1);
        chart->Prop()->SetFirstAdd(false);
        chart->SetQuote(&quote);
        chart->SetSetup(&setup);
        chart->SetValue(bars);
        chart->ChartBar()->SetTrack(&slider);
        chart->ChartBar()->SetScrol(&scroll);
        chart->Prop()->CurrentProp()->SetViewDefault(200);
        chart->Loaded();
        chart->Add(ctChart, QStringLiteral("가격"));
        for (int k = 0; k < 4; ++k) chart->Add(ctChart, QStringLiteral("MA"));
        chart->Add(ctChart, QStringLiteral("거래량"));
        for (int k = 0; k < 4; ++k) chart->Add(ctChart, QStringLiteral("VMA"));
        // Eight panes of their own, each with five functions.
        for (int p = 0; p < 8; ++p) {
            TSubChartItem* first = chart->Add(ctChart, QStringLiteral("심리선"));
            TChartItem* pane = first ? first->ChartItem() : nullptr;
            if (!pane || !pane->SetupBand()) continue;
            for (int k = 0; k < 4; ++k)
                if (TSetupChartItem* entry = pane->SetupBand()->Add(first->SetupItem()))
                    chart->ChartFactory()->AddChart(pane, entry);
        }
        chart->ChartUpdate(kKey, 1, 0, {});
        chart->RenderToImage();
    }
};

BigChart& Chart()
{
    static BigChart chart;
    return chart;
}

// Pointer positions sweeping every pane, left to right.
std::vector<QPoint> Sweep(TKivoChart& chart, int n)
{
    std::vector<QPoint> points;
    const QRect r = chart.ChartRect();
    for (int i = 0; i < n; ++i)
        points.emplace_back(r.left() + 1 + (i * 37) % (r.width() - 2), r.top() + 1 + (i * 53) % (r.height() - 2));
    return points;
}

void BM_CrossMove(benchmark::State& state)
{
    BigChart& c = Chart();
    TKivoChart& chart = *c.chart;
    chart.RenderToImage();
    const std::vector<QPoint> points = Sweep(chart, 1000);
    chart.DispatchMouse(ChartMouseKind::Down, ChartButton::Left, ssLeft, points[0].x(), points[0].y());
    size_t i = 0;
    QString tip;
    for (auto _ : state) {
        const QPoint p = points[i++ % points.size()];
        chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, ssLeft, p.x(), p.y());
        chart.Cursor()->OnMarksTipGetText(tip);
        benchmark::DoNotOptimize(tip);
    }
    chart.DispatchMouse(ChartMouseKind::Up, ChartButton::Left, 0, points[0].x(), points[0].y());
    state.counters["panes"] = chart.ChartGroup()->Count();
}
BENCHMARK(BM_CrossMove);

void BM_HoverDrawings(benchmark::State& state)
{
    BigChart& c = Chart();
    TKivoChart& chart = *c.chart;
    TDrawShapeTool* tool = chart.Cursor()->DrawTool();
    if (tool->Lines()->Count() == 0) {
        ChartAxis* bottom = chart.BottomAxis();
        for (int k = 0; k < 500; ++k) {
            const double x = bottom->Minimum() + (k * 13) % 190;
            TDrawShape* d = tool->Lines()->AddLine(x, 100 + k % 40, x + 5, 110 + k % 30);
            d->SetStyle(TDrawShapeStyle(k % 13));
        }
        tool->SetClickTolerance(3);
    }
    chart.RenderToImage();
    const std::vector<QPoint> points = Sweep(chart, 1000);
    size_t i = 0;
    for (auto _ : state) {
        const QPoint p = points[i++ % points.size()];
        chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, 0, p.x(), p.y());
    }
}
BENCHMARK(BM_HoverDrawings);

void BM_Frame(benchmark::State& state)
{
    BigChart& c = Chart();
    QImage img(1600, 900, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        c.chart->Render(p, img.rect());
    }
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    return kivo::bench::RunBenchmarks(argc, argv);
}
