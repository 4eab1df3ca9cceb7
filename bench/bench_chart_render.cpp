// Frame cost of the chart layer: a 1600 x 900 chart with three panes, 2,000
// visible candles and ten line series rendered offscreen into a QImage.
//
//   BM_ChartFrame/2000      the chart with 2,000 bars of history (all in view)
//   BM_ChartFrame/100000    the same view over 100,000 bars of history; the
//                           cost should follow the visible bars (target: at
//                           most 1.2x the frame above)
//   BM_QCustomPlotFrame     QCustomPlot drawing the same data and view, the
//                           peer for the first figure (target: ours at most
//                           1.0x); skipped with a message when the Qt 6 build
//                           of QCustomPlot was not found at configure time
//
// Both draw without antialiasing, as the chart does.

#include "bench/RunBenchmarks.h"
#include "tests/platform/chart/support_ChartScene.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#ifdef KIVO_HAVE_QCUSTOMPLOT
#include <qcustomplot.h>
#endif

namespace {

using kivo::testing::ChartSceneData;

constexpr int kVisible = 2000;
const QSize kSize(1600, 900);

const ChartSceneData& Data(int bars) {
    static std::map<int, ChartSceneData> cache;
    auto it = cache.find(bars);
    if (it == cache.end()) it = cache.emplace(bars, kivo::testing::MakeChartSceneData(bars)).first;
    return it->second;
}

void BM_ChartFrame(benchmark::State& state) {
    const int history = int(state.range(0));
    auto scene = kivo::testing::BuildChartScene(Data(history), kVisible, kSize);
    QImage image(kSize, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        scene->chart->Render(p, image.rect());
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bars"] = history;
    state.counters["visible"] = kVisible;
}
BENCHMARK(BM_ChartFrame)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);

#ifdef KIVO_HAVE_QCUSTOMPLOT

// The same three panes in QCustomPlot: candles and six averages, volume bars
// (up and down in their colours) with their average, MACD with two lines.
void BM_QCustomPlotFrame(benchmark::State& state) {
    const ChartSceneData& d = Data(kVisible);
    const int n = d.Bars();
    QCustomPlot plot;
    plot.resize(kSize);
    plot.setNotAntialiasedElements(QCP::aeAll);
    plot.plotLayout()->clear();
    QCPAxisRect* rects[3];
    const int stretch[3] = {60, 20, 20};
    for (int p = 0; p < 3; ++p) {
        rects[p] = new QCPAxisRect(&plot);
        plot.plotLayout()->addElement(p, 0, rects[p]);
        plot.plotLayout()->setRowStretchFactor(p, stretch[p]);
        rects[p]->setAutoMargins(QCP::msNone);
        rects[p]->setMargins(QMargins(55, 0, 55, p == 2 ? 20 : 0));
        rects[p]->axis(QCPAxis::atLeft)->setVisible(false);
        rects[p]->axis(QCPAxis::atRight)->setVisible(true);
        rects[p]->axis(QCPAxis::atBottom)->setRange(n - kVisible - 0.5, n - 0.5);
        rects[p]->axis(QCPAxis::atBottom)->setVisible(p == 2);
        rects[p]->axis(QCPAxis::atBottom)->grid()->setPen(QPen(QColor(128, 0, 128), 0, Qt::DotLine));
    }
    plot.plotLayout()->setRowSpacing(0);
    auto range = [&](QCPAxisRect* r, double lo, double hi) { r->axis(QCPAxis::atRight)->setRange(lo, hi); };

    auto* candles = new QCPFinancial(rects[0]->axis(QCPAxis::atBottom), rects[0]->axis(QCPAxis::atRight));
    candles->setChartStyle(QCPFinancial::csCandlestick);
    candles->setTwoColored(true);
    candles->setBrushPositive(QColor(255, 0, 0));
    candles->setBrushNegative(QColor(0, 0, 255));
    candles->setPenPositive(QPen(QColor(255, 0, 0)));
    candles->setPenNegative(QPen(QColor(0, 0, 255)));
    candles->setWidth(0.7);
    QVector<double> keys(n), open(n), high(n), low(n), close(n);
    double lo = 1e300, hi = -1e300;
    for (int i = 0; i < n; ++i) {
        keys[i] = i;
        open[i] = d.open[size_t(i)];
        high[i] = d.high[size_t(i)];
        low[i] = d.low[size_t(i)];
        close[i] = d.close[size_t(i)];
        lo = std::min(lo, low[i]);
        hi = std::max(hi, high[i]);
    }
    candles->setData(keys, open, high, low, close, true);
    range(rects[0], lo, hi);

    QVector<double> upKeys, upVol, downKeys, downVol;
    double vhi = 0;
    for (int i = 0; i < n; ++i) {
        (d.close[size_t(i)] >= d.open[size_t(i)] ? upKeys : downKeys).push_back(i);
        (d.close[size_t(i)] >= d.open[size_t(i)] ? upVol : downVol).push_back(d.volume[size_t(i)]);
        vhi = std::max(vhi, d.volume[size_t(i)]);
    }
    for (int side = 0; side < 2; ++side) {
        auto* bars = new QCPBars(rects[1]->axis(QCPAxis::atBottom), rects[1]->axis(QCPAxis::atRight));
        bars->setWidth(0.7);
        bars->setPen(Qt::NoPen);
        bars->setBrush(side == 0 ? QColor(255, 0, 0) : QColor(0, 0, 255));
        bars->setData(side == 0 ? upKeys : downKeys, side == 0 ? upVol : downVol, true);
    }
    range(rects[1], 0, vhi);

    const int paneOf[10] = {0, 0, 0, 0, 0, 0, 1, 2, 2, 2};
    double mlo = 1e300, mhi = -1e300;
    for (int l = 0; l < 10; ++l) {
        QCPAxisRect* r = rects[paneOf[l]];
        QCPGraph* g = plot.addGraph(r->axis(QCPAxis::atBottom), r->axis(QCPAxis::atRight));
        g->setPen(QPen(QColor::fromHsv(l * 36, 255, 200), 0));
        QVector<double> v(n);
        for (int i = 0; i < n; ++i) {
            v[i] = d.lines[size_t(l)][size_t(i)];
            if (paneOf[l] == 2) {
                mlo = std::min(mlo, v[i]);
                mhi = std::max(mhi, v[i]);
            }
        }
        g->setData(keys, v, true);
    }
    range(rects[2], mlo, mhi);

    QImage image(kSize, QImage::Format_RGB32);
    for (auto _ : state) {
        QCPPainter painter(&image);
        plot.toPainter(&painter, kSize.width(), kSize.height());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bars"] = n;
    state.counters["visible"] = kVisible;
}
BENCHMARK(BM_QCustomPlotFrame)->Unit(benchmark::kMillisecond);

#endif

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
#ifndef KIVO_HAVE_QCUSTOMPLOT
    std::printf("QCustomPlot (Qt 6 build) not found: the comparison with it is skipped\n");
#endif
    return kivo::bench::RunBenchmarks(argc, argv);
}
