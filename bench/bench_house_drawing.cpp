// The house indicators that draw: limit and expected lines, the investor net
// trading, hexagons, stamp and diver, the direction word.
//
// Full/<class>: a full recalculation (Reset) over 5,000 daily bars (the
// intraday investor classes: 5,000 net-trading records), timed in turn with
// the engine's floor for as many plots (TFloorFunction), iteration by
// iteration: x_floor is the class's time over the floor's.
// HighLowTick/<bars>: one tick on the live bar of the limit lines at 1,000
// and 100,000 daily bars, timed in turn; x_small is the larger chart's tick
// over the smaller's (target: 1.5).
// Paint/<chart>: one paint of the price pane with the hexagons and the stamp
// (daily) or the word (30-minute), timed in turn with the same pane without
// them; x_plain is the paint with them over the paint without (target: 1.2).
//
// KIVO_BENCH_SHORT shrinks the bar counts so CI runs stay short.

#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartBar.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QApplication>
#include <QDate>
#include <QScrollBar>
#include <QSlider>

#include "bench/IndicatorChart.h"
#include "bench/IndicatorFloor.h"
#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

using namespace kivo;

namespace {

const QString Key = QStringLiteral("1..005930");

bool Short()
{
    return qEnvironmentVariableIsSet("KIVO_BENCH_SHORT");
}

int FullCount()
{
    return Short() ? 600 : 5000;
}

// The price of bar i: a long swing with a short wiggle and some flat days.
double Price(int i)
{
    const double swing = 20000 + 6000 * std::sin(i / 90.0) + 1500 * std::sin(i / 13.0);
    return std::round((swing + double((i * 7919) % 11) * 40 - 200) / 10) * 10;
}

// Daily bars on weekdays from 1990 (or 30-minute bars, 13 a day) with the
// daily net buying "DFV" and "DIV" the host adds beside them.
void Fill(TQuoteValue& Store, int Count, bool HalfHours = false)
{
    QDate day(1990, 1, 2);
    for (int i = 0; i < Count; ++i) {
        int slot = 0;
        if (HalfHours) {
            slot = i % 13;
            if (i > 0 && slot == 0)
                day = day.addDays(1);
        } else if (i > 0) {
            day = day.addDays(1);
        }
        while (day.dayOfWeek() > 5)
            day = day.addDays(1);
        const int minutes = 9 * 60 + 30 * slot;
        const QString date = day.toString(QStringLiteral("yyyyMMdd"));
        const QString time = HalfHours ? QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                                 .arg(minutes % 60, 2, 10, QLatin1Char('0')) +
                                             QStringLiteral("0000")
                                       : QStringLiteral("00000000");
        const double open = Price(i), close = Price(i + 1);
        Store.AddOHLC(date, time, open, std::max(open, close) + 100, std::min(open, close) - 100, close,
                      1000 + (i * 31) % 5000, 0, 0);
        Store.AddValue(date, time, {QStringLiteral("DFV"), QStringLiteral("DIV")},
                       {std::round(std::sin(i / 3.0) * 1000), std::round(std::cos(i / 4.0) * 800)});
    }
}

// The net-trading records of the instrument, one every five seconds from 09:00.
void FillNet(TKivoChartQuote& Quote, int Count)
{
    TQuoteValue* net = Quote.Add(Key, 0, 0);
    for (int k = 0; k < Count; ++k) {
        const int seconds = 9 * 3600 + 5 * k;
        const QString time = QStringLiteral("%1%2%3").arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0')) + QStringLiteral("00");
        net->AddValue(QStringLiteral("20240129"), time,
                      {QStringLiteral("TFV"), QStringLiteral("TIV"), QStringLiteral("TPV")},
                      {std::round(800 * std::sin(k / 40.0)), std::round(500 * std::cos(k / 25.0)),
                       std::round(-700 * std::sin(k / 33.0))});
    }
}

// Functions of registered classes over one daily store, each with its setup item.
struct Bars : bench::TBenchChart {
    explicit Bars(int Count) : TBenchChart(1, 0, Key)
    {
        store->Group()->SetFloat(0);
        Fill(*store, Count);
        FillNet(quote, Count);
    }
};

void BM_Full(benchmark::State& state, QString ClassName, bool UseMonth)
{
    Bars bars(FullCount());
    TInterFunction* func = bars.Add(ClassName);
    if (!func) {
        state.SkipWithError("not registered");
        return;
    }
    const int plots = func->PlotList() ? func->PlotList()->Count() : 0;
    TInterFunction* floor = bars.AddFloor(std::max(1, plots), UseMonth);
    bench::FullBesideFloor(state, *func, *floor);
    state.counters["plots"] = plots;
}

// One tick on the live bar of the limit lines, at two history lengths in turn.
void BM_HighLowTick(benchmark::State& state)
{
    const int large = Short() ? 5000 : 100000;
    Bars small(1000), big(large);
    TInterFunction* lines[2] = {small.Add(QStringLiteral("THighLowFunction")),
                                big.Add(QStringLiteral("THighLowFunction"))};
    if (!lines[0] || !lines[1]) {
        state.SkipWithError("not registered");
        return;
    }
    lines[0]->Reset();
    lines[1]->Reset();
    double ms[2] = {0, 0};
    int k = 0;
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c) {
            TQuoteValue& store = *(c ? big : small).store;
            const int last = store.Count() - 1;
            const double low = store.Low()->GetValue(last), high = store.High()->GetValue(last);
            store.UpdateOHLC(store.Date().value(last), store.Time().value(last), store.Open()->GetValue(last), high,
                             low, low + double(k % 5) * (high - low) / 4, 1500, 0, 0);
            ms[c] += bench::TimeMs([&] { lines[c]->Execute(last); });
        }
        ++k;
        state.SetIterationTime(ms[1] / 1000 / double(k));
    }
    state.counters["small_us"] = ms[0] * 1000 / double(k);
    state.counters["large_us"] = ms[1] * 1000 / double(k);
    state.counters["bars"] = large;
    state.counters["x_small"] = ms[1] / ms[0];
}
BENCHMARK(BM_HighLowTick)->Name("HighLowTick/1000_vs_100000")->UseManualTime()->Unit(benchmark::kMicrosecond);

// A whole chart with its price pane, and the indicators added by strategy name.
struct Pane {
    Pane(bool HalfHours, const std::vector<const char16_t*>& Strategies)
    {
        const int period = HalfHours ? 5 : 1, step = HalfHours ? 30 : 0;
        store = quote.Add(Key, period, step);
        store->Group()->SetFloat(0);
        Fill(*store, 200, HalfHours);
        chart = std::make_unique<TKivoChart>();
        chart->resize(960, 560);
        chart->Prop()->SetIndexKey(Key);
        chart->Prop()->SetPeriod(period);
        chart->Prop()->SetStep(step);
        chart->Prop()->SetFirstAdd(false);
        chart->SetQuote(&quote);
        chart->SetSetup(&setup);
        chart->SetValue(store);
        chart->ChartBar()->SetTrack(&slider);
        chart->ChartBar()->SetScrol(&scroll);
        chart->Loaded();
        chart->Prop()->CurrentProp()->SetViewDefault(200);
        chart->Add(ctChart, QStringLiteral("가격"));
        for (const char16_t* s : Strategies)
            chart->Add(ctChart, QString::fromUtf16(s));
        chart->ChartUpdate(Key, period, step, {});
    }
    QSlider slider;
    QScrollBar scroll;
    TKivoChartQuote quote;
    TKivoChartSetup setup;
    TQuoteValue* store = nullptr;
    std::unique_ptr<TKivoChart> chart;
};

void BM_Paint(benchmark::State& state, bool HalfHours)
{
    Pane plain(HalfHours, {});
    Pane drawn(HalfHours, HalfHours ? std::vector<const char16_t*>{u"시5"}
                                    : std::vector<const char16_t*>{u"육각형", u"합격불합격"});
    double ms[2] = {0, 0};
    for (auto _ : state) {
        ms[0] += bench::TimeMs([&] { benchmark::DoNotOptimize(plain.chart->RenderToImage()); });
        const double d = bench::TimeMs([&] { benchmark::DoNotOptimize(drawn.chart->RenderToImage()); });
        ms[1] += d;
        state.SetIterationTime(d / 1000);
    }
    state.counters["plain_ms"] = ms[0] / double(state.iterations());
    state.counters["x_plain"] = ms[1] / ms[0];
}

void Register()
{
    // The classes that keep the month aggregate get a floor that keeps it too.
    const std::map<QString, bool> classes = {
        {QStringLiteral("THighLowFunction"), false},      {QStringLiteral("TForcastFunction"), true},
        {QStringLiteral("TTraderDayFunction"), false},    {QStringLiteral("TTraderSignalFunction"), false},
        {QStringLiteral("TTraderSignal2Function"), false}, {QStringLiteral("THexaFunction"), true},
        {QStringLiteral("THexaHistoryFunction"), true},   {QStringLiteral("TStampFunction"), true},
        {QStringLiteral("TDiverFunction"), false},        {QStringLiteral("TSameWayFunction"), true},
        {QStringLiteral("TOpenFiveFunction"), false},
    };
    for (const auto& [name, month] : classes)
        benchmark::RegisterBenchmark(("Full/" + name.toStdString()).c_str(), BM_Full, name, month)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Paint/DailyHexagonsStamp", BM_Paint, false)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Paint/HalfHourWord", BM_Paint, true)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Register();
    return kivo::bench::RunBenchmarks(argc, argv);
}
