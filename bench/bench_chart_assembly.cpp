// The chart assembled: a chart of four panes and ten functions (price, five
// averages, volume, volume average, two oscillators), each function doing a
// bar's worth of work per pass and plotting into a series of its own.
//
// LastTick: ChartLastUpdate of the last bar (the close moves every tick) at
// 1,000 and 100,000 bars (target: the larger within 1.5x of the smaller).
// NewBarTick: a tick that starts a bar (the bar appended, ChartLastUpdate
// with the view following the end) on a chart of 1,000 bars and one of
// 100,000 in turn, each made before the timing and grown by the 250 timed
// ticks only (x_history, target: the larger within 1.5x of the smaller).
// FullUpdate: ChartUpdate without fields at both sizes (target: the larger
// within 120x of the smaller).
// Frame: a 1600x900 frame of that chart (legends, axis label handlers, pane
// clipping and the frame copy) beside the chart layer drawing the same series
// on the same axes without them (target: within 1.5x), in the same run.
//
// KIVO_BENCH_SHORT shrinks the larger bar count so CI runs stay short.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartBar.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncObject.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCandleSeries.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>

#include "bench/IndicatorFloor.h"
#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

using namespace kivo;

namespace {

// Tests for presence alone: the variable set to 0, or to nothing at all, still shortens the run.
bool Short()
{
    return qEnvironmentVariableIsSet("KIVO_BENCH_SHORT");
}

// The store is filed under this key and the chart is updated by it, so both sides have to use the
// same constant.
const QString kKey = QStringLiteral("1.F.101");

// A function plotting its own line: an average of the last few closes.
class LineFunction : public TObjectFunction {
public:
    explicit LineFunction(QObject* owner) : TObjectFunction(owner) {}
    void Initialize() override
    {
        TObjectFunction::Initialize();
        if (ChartSeries* host = ParentSeries()) {
            host->SetActive(false);  // a placeholder of the function's bars
            // The line takes over the chart, vertical axis and draw handlers of the host, so it is
            // drawn where the host would have been and under the same handlers.
            Line = new ChartLineSeries(host);
            Line->SetParentChart(host->ParentChart());
            Line->SetVertAxis(host->GetVertAxis());
            Line->SetBeforeDrawValues(host->BeforeDrawValues());
            Line->SetAfterDrawValues(host->AfterDrawValues());
        }
        // Comes last because Execute plots nothing while Line is null.
        Reset();
    }
    void Reset() override
    {
        TObjectFunction::Reset();
        // The list is looked up by name on each reset, so a change of Field takes effect at the
        // next Reset and not before.
        Src = GetList(Field);
        // Execute chooses between overwriting and appending by the number of points, so the line
        // is emptied first; otherwise points of an earlier, longer run could stay behind.
        if (Line) Line->Clear();
        ReExecute();
    }
    void Execute(int i) override
    {
        TObjectFunction::Execute(i);
        if (!Src || !Line) return;
        double sum = 0;
        // The window is cut short at the start of the data: bar 2 averages bars 0 to 2 and divides
        // by 3, bar 10 averages bars 6 to 10 and divides by 5.
        const int from = std::max(0, i - 4);
        for (int k = from; k <= i; ++k) sum += Src->GetValue(k);
        const double v = sum / (i - from + 1) + Shift;
        // A bar already plotted is recalculated in place, as when the last one moves with a tick;
        // a new bar is appended. Bars must arrive in order without gaps, since SetValue addresses
        // a point by position and AddXY adds at the end.
        if (i < Line->Count())
            Line->YValues().SetValue(i, v);
        else
            Line->AddXY(i, v);
    }
    // Widens the range passed in and does not start a new one, so the caller supplies the initial
    // limits. Given 301 and 310 with values 300, 300 and 305 at bars 4 to 6, it sets minV to 300
    // and minPos to 4 and leaves the maximum alone. The strict comparisons keep the earliest bar
    // on a tie.
    void FindYMinMax(int s, int e, int& minPos, int& maxPos, double& minV, double& maxV) override
    {
        if (!Line) return;
        // An empty line makes e -1, so the loop does not run and the limits stay as they came.
        e = std::min(e, Line->Count() - 1);
        for (int i = s; i <= e; ++i) {
            const double v = Line->YValues().Value(i);
            if (v < minV) minV = v, minPos = i;
            if (v > maxV) maxV = v, maxPos = i;
        }
    }
    QString Field = QStringLiteral("Close");
    // Added to each average to keep lines over the same field apart. Points already plotted keep
    // their old value until Execute runs for them again.
    double Shift = 0;
    TValueList* Src = nullptr;
    // Stays null when there is no parent series, which is why the other methods test it.
    ChartLineSeries* Line = nullptr;
};

// The same five-bar average over another field. Setting Field in the constructor is early enough,
// because the list is fetched in Reset.
class VolumeFunction : public LineFunction {
public:
    explicit VolumeFunction(QObject* owner) : LineFunction(owner) { Field = QStringLiteral("Totvol"); }
};

// The price: candles of the bars.
class PriceFunction : public TObjectFunction {
public:
    explicit PriceFunction(QObject* owner) : TObjectFunction(owner) {}
    void Initialize() override
    {
        TObjectFunction::Initialize();
        if (ChartSeries* host = ParentSeries()) {
            host->SetActive(false);
            Candles = new ChartCandleSeries(host);
            Candles->SetParentChart(host->ParentChart());
            Candles->SetVertAxis(host->GetVertAxis());
            Candles->SetBeforeDrawValues(host->BeforeDrawValues());
            Candles->SetAfterDrawValues(host->AfterDrawValues());
        }
        Reset();
    }
    void Reset() override
    {
        TObjectFunction::Reset();
        if (Candles) Candles->Clear();
        ReExecute();
    }
    void Execute(int i) override
    {
        TObjectFunction::Execute(i);
        // The open list stands for the four of them: H(), L() and C() have to exist whenever O()
        // does.
        if (!Candles || !O()) return;
        const double o = O()->GetValue(i), h = H()->GetValue(i), l = L()->GetValue(i), c = C()->GetValue(i);
        // As with the line, a bar already there has its four prices rewritten and a new one is
        // appended, so bars have to come in order.
        if (i < Candles->Count()) {
            Candles->OpenValues().SetValue(i, o);
            Candles->HighValues().SetValue(i, h);
            Candles->LowValues().SetValue(i, l);
            Candles->CloseValues().SetValue(i, c);
        } else {
            Candles->AddOHLC(i, o, h, l, c);
        }
    }
    // The minimum is taken from the lows and the maximum from the highs, so the wicks fit in the
    // range and a single bar can set both limits.
    void FindYMinMax(int s, int e, int& minPos, int& maxPos, double& minV, double& maxV) override
    {
        if (!Candles) return;
        e = std::min(e, Candles->Count() - 1);
        for (int i = s; i <= e; ++i) {
            if (Candles->LowValues().Value(i) < minV) minV = Candles->LowValues().Value(i), minPos = i;
            if (Candles->HighValues().Value(i) > maxV) maxV = Candles->HighValues().Value(i), maxPos = i;
        }
    }
    ChartCandleSeries* Candles = nullptr;
};

// Files F under a catalogue class name, so the chart creates the benchmark's function while the
// setup item keeps the section, strategy and chart type of the catalogue. The callbacks hold
// pointers to the registry and to the name, so both must outlive them; the callers pass string
// literals.
template <class F>
void Register(TFunctionClassRegistry& registry, const char16_t* className)
{
    // The setup callback indexes the catalogue with this row without a further test, so className
    // must be one that the catalogue lists.
    int row = 0;
    while (row < CatalogueClassCount && QStringView(CatalogueOrder[size_t(row)].ClassName) != QStringView(className))
        ++row;
    TFunctionClassRegistry* r = &registry;
    registry.Register(
        QString::fromUtf16(className), [](QObject* owner) -> QObject* { return new F(owner); },
        [r, row, className](TSetupChartItem* item) {
            const TCatalogueEntry& e = CatalogueOrder[size_t(row)];
            item->SetSection(QString::fromUtf16(e.Section));
            item->SetStrategy(QString::fromUtf16(e.Strategy));
            item->SetChartType(e.ChartType);
            item->SetBandType(e.BandType);
            item->SetSingle(e.Single);
            // The class is looked up when the callback runs, through the pointer, so it reads the
            // registry itself and not a copy.
            item->SetFuncClass(r->FindClass(QStringView(className)));
        },
        [](TSetupChartItem*) {});
}

// The order of the members matters: they are destroyed in reverse, so the chart goes before the
// slider, scroll bar, quote, setup and registry it was given pointers to.
struct Chart {
    TFunctionClassRegistry registry;
    std::unique_ptr<TKivoChartSetup> setup;
    TKivoChartQuote quote;
    TQuoteValue* store = nullptr;
    QSlider slider;
    QScrollBar scroll;
    std::unique_ptr<TKivoChart> chart;

    explicit Chart(int count)
    {
        Register<PriceFunction>(registry, u"TCandleFunction");
        Register<LineFunction>(registry, u"TMovAvgFunction");
        Register<VolumeFunction>(registry, u"TVolumeFunction");
        Register<VolumeFunction>(registry, u"TVolMovAvgFunction");
        Register<LineFunction>(registry, u"TSimridoFunction");
        setup = std::make_unique<TKivoChartSetup>(nullptr, &registry);
        store = quote.Add(kKey, 1, 0);
        double price = 300;
        for (int i = 0; i < count; ++i) {
            const QDate d = QDate(1990, 1, 1).addDays(i);
            // A repeatable walk without random numbers: the steps are -3, -1, 1, 3, -2, 0, 2 and
            // add up to zero, so the price is back at 300 after seven bars and stays in a narrow
            // band at any length. The int product holds for i up to 271,181, well above the
            // 100,000 bars used here.
            const double next = price + double((i * 7919) % 7) - 3.0;
            // One bar per calendar day keeps the dates rising. The high lies one above the larger
            // of open and close and the low one below the smaller, so the first bar, from 300 to
            // 297, gets 301 and 296.
            store->AddOHLC(d.toString(QStringLiteral("yyyyMMdd")), QStringLiteral("00000000"), price,
                           std::max(price, next) + 1, std::min(price, next) - 1, next, 100 + i % 50, 0, 0);
            price = next;
        }
        chart = std::make_unique<TKivoChart>();
        chart->resize(1600, 900);
        chart->Prop()->SetIndexKey(kKey);
        chart->Prop()->SetPeriod(1);
        chart->Prop()->SetFirstAdd(false);
        chart->SetQuote(&quote);
        chart->SetSetup(setup.get());
        chart->SetValue(store);
        chart->ChartBar()->SetTrack(&slider);
        chart->ChartBar()->SetScrol(&scroll);
        chart->Prop()->CurrentProp()->SetViewDefault(200);
        chart->Add(ctChart, QStringLiteral("가격"));
        for (int k = 0; k < 5; ++k) {
            TSubChartItem* ma = chart->Add(ctChart, QStringLiteral("MA"));
            // Shifts of 0 to 4 separate the five averages, which would otherwise lie on top of
            // each other. If Add gives no item, or its function is of another type, the shift is
            // skipped.
            if (auto* f = dynamic_cast<LineFunction*>(ma ? ma->Func() : nullptr)) f->Shift = k;
        }
        chart->Add(ctChart, QStringLiteral("거래량"));
        chart->Add(ctChart, QStringLiteral("VMA"));
        chart->Add(ctChart, QStringLiteral("심리선"));
        chart->Add(ctChart, QStringLiteral("심리선"));
        // A full update once the functions are added, so the benchmarks start from a chart that
        // has already been through one.
        chart->ChartUpdate(kKey, 1, 0, {});
    }
};

// Builds a chart on the first request for a bar count and hands out the same one afterwards, so
// building it is not repeated when a benchmark is called again. Changes persist: the last bar
// moved by BM_LastTick is what later users of that chart find.
Chart& ChartOf(int count)
{
    static std::map<int, std::unique_ptr<Chart>> charts;
    auto& c = charts[count];
    if (!c) c = std::make_unique<Chart>(count);
    return *c;
}

// With the short run, 100000 becomes 20000 and 1000 stays as it is. The benchmark's name still
// shows the registered argument.
int Size(const benchmark::State& state)
{
    return state.range(0) > 1000 && Short() ? 20000 : int(state.range(0));
}

void BM_LastTick(benchmark::State& state)
{
    Chart& c = ChartOf(Size(state));
    TQuoteValue* s = c.store;
    const int last = s->Count() - 1;
    const QString date = s->Date().at(last);
    const QString time = s->Time().at(last);
    const double o = s->Open()->GetValue(last);
    int tick = 0;
    for (auto _ : state) {
        // The close cycles through o to o + 4, inside the high of o + 5 and the low of o - 1
        // passed below. The tick is already incremented when the volume is computed, so the first
        // pass sends 1001.
        const double close = o + (tick++ % 5);
        s->UpdateOHLC(date, time, o, o + 5, o - 1, close, 1000 + tick, 0, 0);
        c.chart->ChartLastUpdate(kKey, 1, 0, {});
    }
}
BENCHMARK(BM_LastTick)->Arg(1000)->Arg(100000);

// Appends the bar after the last of Chart and updates the chart with it.
void NewBar(Chart& C)
{
    TQuoteValue* s = C.store;
    // The day after the last bar, which places the new one at the end. The store must already hold
    // a bar, since its last date and close are read here.
    const QDate day = QDate::fromString(s->Date().last(), QStringLiteral("yyyyMMdd")).addDays(1);
    const double price = s->Close()->GetValue(s->Count() - 1) + 1;
    s->AddOHLC(day.toString(QStringLiteral("yyyyMMdd")), QStringLiteral("00000000"), price, price + 1, price - 1, price,
               100, 0, 0);
    C.chart->ChartLastUpdate(kKey, 1, 0, {});
}

// A tick that starts a bar on a chart of 1,000 bars and on one of 100,000,
// in turn: x_history is the second over the first (goal: 1.5).
void BM_NewBarTick(benchmark::State& state)
{
    // These charts are separate from those of ChartOf, because the appended bars would otherwise
    // lengthen the charts the other benchmarks share.
    Chart small(1000), large(Size(state));
    double smallMs = 0, largeMs = 0;
    for (auto _ : state) {
        // Taking turns within one loop lets a slow spell of the machine fall on both charts alike.
        // The benchmark's own time covers the pair; the counters below tell them apart.
        smallMs += bench::TimeMs([&] { NewBar(small); });
        largeMs += bench::TimeMs([&] { NewBar(large); });
    }
    const double n = double(state.iterations());
    // Milliseconds in total become microseconds per tick: 50 ms over 250 iterations gives 200. The
    // ratio below needs no such division, as both sums cover the same number of ticks.
    state.counters["us_1000"] = smallMs * 1000 / n;
    state.counters["us_large"] = largeMs * 1000 / n;
    state.counters["x_history"] = largeMs / smallMs;
}
// The fixed count limits the growth: the small chart ends at 1,250 bars, where a count chosen by
// the library could take it far from its starting size.
BENCHMARK(BM_NewBarTick)->Arg(100000)->Iterations(250);

void BM_FullUpdate(benchmark::State& state)
{
    Chart& c = ChartOf(Size(state));
    for (auto _ : state) c.chart->ChartUpdate(kKey, 1, 0, {});
}
BENCHMARK(BM_FullUpdate)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FrameKivo(benchmark::State& state)
{
    Chart& c = ChartOf(1000);
    QImage img(1600, 900, QImage::Format_RGB32);
    for (auto _ : state) {
        // The painter is made anew for each frame, here and in BM_FrameLayer, so its setup weighs
        // equally on both sides of the comparison.
        QPainter p(&img);
        c.chart->Render(p, img.rect());
    }
}
BENCHMARK(BM_FrameKivo)->Unit(benchmark::kMillisecond);

// The same series on the same axes, drawn by the chart layer alone.
struct Layer {
    ChartWidget chart;
    // Takes a snapshot: axis ranges and values are copied once, and later changes to the source
    // chart do not reach this one.
    explicit Layer(TKivoChart& from)
    {
        chart.resize(1600, 900);
        chart.SetMarginLeft(from.MarginLeft());
        chart.SetMarginRight(from.MarginRight());
        chart.SetMarginTop(0);
        chart.SetMarginBottom(0);
        chart.SetColor(from.Color());
        chart.TopAxis()->SetVisible(false);
        ChartAxis* bottom = chart.BottomAxis();
        // Automatic scaling is turned off so that the copied limits hold and the same bars are in
        // view.
        bottom->SetAutomatic(false);
        bottom->SetMinMax(from.BottomAxis()->Minimum(), from.BottomAxis()->Maximum());
        bottom->SetMaximumOffset(from.BottomAxis()->MaximumOffset());
        // Maps each source axis to its copy, so that a series can be hung on the counterpart of
        // its own axis further down.
        std::map<ChartAxis*, ChartAxis*> axes;
        for (ChartAxis* a : from.CustomAxes()) {
            ChartAxis* b = chart.AddCustomAxis(a->Horizontal());
            b->SetOtherSide(a->OtherSide());
            b->SetAutomatic(false);
            b->SetStartPosition(a->StartPosition());
            b->SetEndPosition(a->EndPosition());
            b->SetMinMax(a->Minimum(), a->Maximum());
            b->SetMinimumOffset(a->MinimumOffset());
            b->SetMaximumOffset(a->MaximumOffset());
            b->SetLabelsSize(a->LabelsSize());
            b->SetLabelsAlignOpposite(a->LabelsAlignOpposite());
            b->GridPen() = a->GridPen();
            axes[a] = b;
        }
        for (int i = 0; i < from.SeriesCount(); ++i) {
            ChartSeries* s = from.Series(i);
            // Leaves out the placeholder hosts that Initialize made inactive; the lines and
            // candles the functions created are series of their own.
            if (!s->Active()) continue;
            ChartSeries* copy = nullptr;
            if (auto* candle = dynamic_cast<ChartCandleSeries*>(s)) {
                auto* c = new ChartCandleSeries(&chart);
                for (int k = 0; k < candle->Count(); ++k)
                    c->AddOHLC(candle->XValues().Value(k), candle->OpenValues().Value(k), candle->HighValues().Value(k),
                               candle->LowValues().Value(k), candle->CloseValues().Value(k));
                c->SetCandleWidth(candle->CandleWidth());
                copy = c;
            } else if (dynamic_cast<ChartLineSeries*>(s)) {
                auto* l = new ChartLineSeries(&chart);
                for (int k = 0; k < s->Count(); ++k) l->AddXY(s->XValues().Value(k), s->YValues().Value(k));
                copy = l;
            }
            // A series that is neither candles nor a line has no copy and is missing from this
            // frame.
            if (!copy) continue;
            copy->SetParentChart(&chart);
            // An axis that is not among the custom axes has no entry, and the lookup then yields
            // null.
            copy->SetVertAxis(axes[s->GetVertAxis()]);
        }
    }
};

void BM_FrameLayer(benchmark::State& state)
{
    Chart& c = ChartOf(1000);
    // Static because the library may call this function several times while it settles the
    // iteration count; the series are copied on the first call.
    static Layer layer(*c.chart);
    QImage img(1600, 900, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        layer.chart.Render(p, img.rect());
    }
}
BENCHMARK(BM_FrameLayer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // An empty value counts as unset and is replaced too, while a platform chosen by the caller is
    // kept. This has to come before QApplication, which reads the variable when constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    return kivo::bench::RunBenchmarks(argc, argv);
}
