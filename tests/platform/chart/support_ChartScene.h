#pragma once
// A price chart as the chart package lays it out, for the snapshot test and
// the render benchmark: 55-pixel margins, a bottom axis showing the last
// `visible` bars with a dotted purple grid, and three panes with their own
// right-hand axes: candles with six moving averages (60 percent of the
// height), volume with its average (20), and MACD with its signal and
// oscillator lines (20). Every series is clipped to its pane the way the
// package's drawing handlers do it, candles are one pixel narrower than a bar,
// and each pane's range fits the bars in view with the package's offsets.
// Data: a seeded random walk, the same on every run. UI thread only.

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCandleSeries.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartVolumeSeries.h"
#include "platform/chart/ChartWidget.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace kivo::testing {

struct ChartSceneData {
    std::vector<double> open, high, low, close, volume;
    // Ten indicator lines: MA 5, 10, 20, 60, 120, 240 of the close; MA 20 of
    // the volume; MACD, its signal and the oscillator.
    std::vector<std::vector<double>> lines;
    int Bars() const { return int(close.size()); }
};

inline std::vector<double> MovingAverage(const std::vector<double>& v, int period) {
    std::vector<double> out(v.size());
    double sum = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        sum += v[i];
        if (i >= size_t(period)) sum -= v[i - size_t(period)];
        out[i] = sum / double(std::min<size_t>(i + 1, size_t(period)));
    }
    return out;
}

inline std::vector<double> Ema(const std::vector<double>& v, int period) {
    std::vector<double> out(v.size());
    const double k = 2.0 / (period + 1);
    for (size_t i = 0; i < v.size(); ++i) out[i] = i == 0 ? v[0] : v[i] * k + out[i - 1] * (1 - k);
    return out;
}

inline ChartSceneData MakeChartSceneData(int bars, unsigned seed = 20261214u) {
    ChartSceneData d;
    std::mt19937 rng(seed);
    std::normal_distribution<double> step(0.0, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double price = 25000;
    for (int i = 0; i < bars; ++i) {
        const double open = price;
        const double close = std::max(1000.0, open + step(rng) * 120);
        const double high = std::max(open, close) + unit(rng) * 80;
        const double low = std::min(open, close) - unit(rng) * 80;
        d.open.push_back(open);
        d.close.push_back(close);
        d.high.push_back(high);
        d.low.push_back(low);
        d.volume.push_back(50000 + unit(rng) * 150000);
        price = close;
    }
    for (int p : {5, 10, 20, 60, 120, 240}) d.lines.push_back(MovingAverage(d.close, p));
    d.lines.push_back(MovingAverage(d.volume, 20));
    const std::vector<double> fast = Ema(d.close, 12), slow = Ema(d.close, 26);
    std::vector<double> macd(fast.size());
    for (size_t i = 0; i < macd.size(); ++i) macd[i] = fast[i] - slow[i];
    const std::vector<double> signal = Ema(macd, 9);
    std::vector<double> osc(macd.size());
    for (size_t i = 0; i < osc.size(); ++i) osc[i] = macd[i] - signal[i];
    d.lines.push_back(macd);
    d.lines.push_back(signal);
    d.lines.push_back(osc);
    return d;
}

struct ChartScene {
    std::unique_ptr<ChartWidget> chart;
    ChartAxis* panes[3] = {};
    ChartCandleSeries* candles = nullptr;
    ChartVolumeSeries* volume = nullptr;
    std::vector<ChartLineSeries*> lines;
};

// Fits a pane's axis to its series over the bars in view, with offsets.
inline void FitPane(ChartAxis* axis, const std::vector<ChartSeries*>& series, int first, int last, int maxOffset, int minOffset) {
    double lo = 0, hi = 0;
    bool any = false;
    for (ChartSeries* s : series) {
        double mn, mx;
        if (!s->MinMaxY(first, last, &mn, &mx)) continue;
        lo = any ? std::min(lo, mn) : mn;
        hi = any ? std::max(hi, mx) : mx;
        any = true;
    }
    if (!any) return;
    axis->SetMaximumOffset(maxOffset);
    axis->SetMinimumOffset(minOffset);
    axis->SetMinMax(lo, hi);
}

inline std::unique_ptr<ChartScene> BuildChartScene(const ChartSceneData& d, int visible, QSize size) {
    auto scene = std::make_unique<ChartScene>();
    scene->chart = std::make_unique<ChartWidget>();
    ChartWidget* chart = scene->chart.get();
    chart->resize(size);
    chart->SetMarginLeft(55);
    chart->SetMarginRight(55);
    chart->SetColor(clWhite);
    ChartAxis* bottom = chart->BottomAxis();
    bottom->SetAutomatic(false);
    bottom->AxisPen().Width = 1;
    bottom->GridPen() = ChartPen(clPurple, 1, psDot);
    bottom->SetMaximumOffset(20);
    const int n = d.Bars();
    bottom->SetMinMax(n - visible - 0.5, n - 0.5);
    chart->LeftAxis()->SetVisible(false);

    const double bounds[4] = {0, 60, 80, 100};
    for (int p = 0; p < 3; ++p) {
        ChartAxis* a = chart->AddCustomAxis(false);
        a->SetOtherSide(true);
        a->SetAutomatic(false);
        a->SetStartPosition(bounds[p]);
        a->SetEndPosition(bounds[p + 1]);
        a->SetLabelsSize(55);
        a->AxisPen().Width = 1;
        a->GridPen() = ChartPen(clSilver, 1, psDot);
        scene->panes[p] = a;
    }
    // Clipping of every series to its pane, as the package's drawing object does.
    auto clip = [chart](ChartSeries* s) {
        const ChartAxis* h = s->GetHorizAxis();
        const ChartAxis* v = s->GetVertAxis();
        chart->Canvas()->ClipRectangle(
            QRect(QPoint(h->IStartPos(), v->IStartPos()), QPoint(h->IEndPos() - chart->BottomAxis()->MaximumOffset(), v->IEndPos())));
    };
    auto unclip = [chart](ChartSeries*) { chart->Canvas()->UnClipRectangle(); };
    auto place = [&](ChartSeries* s, int pane) {
        s->SetParentChart(chart);
        s->SetVertAxis(scene->panes[pane]);
        s->SetBeforeDrawValues(clip);
        s->SetAfterDrawValues(unclip);
    };

    // Bar width as the package computes it; candles one pixel narrower.
    const int barWidth = (size.width() - 110 - visible) / std::max(visible, 1);
    chart->SetTag(barWidth);

    scene->candles = new ChartCandleSeries(chart);
    place(scene->candles, 0);
    scene->candles->SetUpCloseColor(clRed);
    scene->candles->SetDownCloseColor(clBlue);
    scene->candles->SetCandleWidth(barWidth - 1);
    for (int i = 0; i < n; ++i) scene->candles->AddOHLC(i, d.open[size_t(i)], d.high[size_t(i)], d.low[size_t(i)], d.close[size_t(i)]);

    scene->volume = new ChartVolumeSeries(chart);
    place(scene->volume, 1);
    scene->volume->Pen().Width = std::max(barWidth, 1);
    for (int i = 0; i < n; ++i) {
        scene->volume->AddXY(i, d.volume[size_t(i)], QString(), d.close[size_t(i)] >= d.open[size_t(i)] ? clRed : clBlue);
    }

    const TColor colours[10] = {RGBColor(255, 128, 0), RGBColor(0, 160, 0),  clPurple, RGBColor(0, 128, 255), clOlive,
                                clGray,                RGBColor(0, 0, 128), clRed,    clBlue,                RGBColor(0, 150, 150)};
    const int paneOf[10] = {0, 0, 0, 0, 0, 0, 1, 2, 2, 2};
    for (int l = 0; l < 10; ++l) {
        auto* s = new ChartLineSeries(chart);
        place(s, paneOf[l]);
        s->SetSeriesColor(colours[l]);
        const auto& v = d.lines[size_t(l)];
        for (int i = 0; i < n; ++i) s->AddXY(i, v[size_t(i)]);
        scene->lines.push_back(s);
    }

    const int first = std::max(n - visible, 0), last = n - 1;
    std::vector<ChartSeries*> price{scene->candles};
    std::vector<ChartSeries*> vol{scene->volume, scene->lines[6]};
    std::vector<ChartSeries*> macd{scene->lines[7], scene->lines[8], scene->lines[9]};
    for (int l = 0; l < 6; ++l) price.push_back(scene->lines[size_t(l)]);
    FitPane(scene->panes[0], price, first, last, 36, 18);
    FitPane(scene->panes[1], vol, first, last, 18, 5);
    FitPane(scene->panes[2], macd, first, last, 18, 5);
    return scene;
}

}  // namespace kivo::testing
