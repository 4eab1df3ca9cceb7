// The standard indicators.
//
// Full/<class>: a full recalculation (Reset) of each member over 100,000 bars,
// beside TaLib/<class>: TA-Lib's C counterpart over the same bars, where the
// reference build provides it (target: within 1.5x of it). Members whose
// window sums TA-Lib keeps as running sums are held to PlainWindow/<n>, a
// plain loop doing the same window sums (target: within 1.5x).
// ChartTick/<bars>: one tick on the live bar through every function of a chart
// (these members, and the moving averages, candles and volume where they are
// registered) at 1,000 and 100,000 bars (target: the larger within 1.5x).
//
// KIVO_BENCH_SHORT shrinks the bar counts so CI runs stay short.

#include "kivoct/Source/quote/UKivoQuoteChart.h"
#include "kivoct/core/UKivoFunctionClass.h"
#include "kivoct/core/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QApplication>

#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#ifdef KIVO_HAVE_TALIB
#include "ta_libc.h"
#endif

#include <map>
#include <memory>
#include <vector>

using namespace kivo;

namespace {

bool Short()
{
    return qEnvironmentVariableIsSet("KIVO_BENCH_SHORT");
}

int LargeCount()
{
    return Short() ? 3000 : 100000;
}

// Minute bars: 390 a day, eight-digit times, a walk with some flat stretches.
void Fill(TQuoteValue& Store, int Count)
{
    double price = 30000;
    for (int i = 0; i < Count; ++i) {
        const int day = i / 390;
        const int minute = 9 * 60 + i % 390;
        const QString date = QStringLiteral("%1").arg(20000101 + (day / 28) * 100 + day % 28 + 1);
        const QString time = QStringLiteral("%1%2").arg(minute / 60, 2, 10, QLatin1Char('0'))
                                 .arg(minute % 60, 2, 10, QLatin1Char('0')) + QStringLiteral("0000");
        const double next = price + double((i * 7919) % 13) * 5 - 30.0;
        Store.AddOHLC(date, time, price, std::max(price, next) + 10, std::min(price, next) - 10, next,
                      1000 + (i * 31) % 5000, 0, 0);
        price = next;
    }
}

// The engine's own cost of a member: the bar cycle (placeholder point, state
// holders, the script object's step) and Plots plotted values a bar, with no
// calculation. No member can recalculate faster than the floor of its plots.
class TFloorFunction final : public TStdFunction {
public:
    TFloorFunction(QObject* AOwner, int Plots) : TStdFunction(AOwner), FPlots(Plots) {}
    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        static const QString names[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        for (int k = 0; k < FPlots; ++k)
            Plot(double(iIndex + k), names[k]);
    }

private:
    int FPlots;
};

// One chart: a bar store and functions of registered classes, each with its setup item.
struct Chart {
    explicit Chart(int Count)
    {
        store = quote.Add(QStringLiteral("2..001"), 5, 1);
        Fill(*store, Count);
    }
    TInterFunction* Add(const QString& ClassName)
    {
        const TFunctionClass cls = TFunctionClassRegistry::Global().FindClass(ClassName);
        if (!cls)
            return nullptr;
        TSetupChartItem* item = items.Add(QStringLiteral("BENCH"), ClassName);
        item->SetPeriod(5);
        item->SetStep(1);
        cls->RegClass(item);
        cls->RegSetup(item);
        auto* host = new ChartLineSeries(&widget);
        host->SetParentChart(&widget);
        auto* func = dynamic_cast<TInterFunction*>(cls->Create(host));
        if (!func)
            return nullptr;
        return Bind(func, item);
    }
    TInterFunction* AddFloor(int Plots)
    {
        TSetupChartItem* item = items.Add(QStringLiteral("BENCH"), QStringLiteral("TFloorFunction"));
        item->SetPeriod(5);
        item->SetStep(1);
        auto* host = new ChartLineSeries(&widget);
        host->SetParentChart(&widget);
        return Bind(new TFloorFunction(host, Plots), item);
    }
    TInterFunction* Bind(TInterFunction* func, TSetupChartItem* item)
    {
        func->SetQuote(&quote);
        func->SetQuoteValue(store);
        func->SetSetupItem(item);
        func->Initialize();
        funcs.push_back(func);
        return func;
    }
    ChartWidget widget;
    TKivoChartQuote quote;
    TSetupChartItems items{nullptr, ctChart, 5};
    TQuoteValue* store = nullptr;
    std::vector<TInterFunction*> funcs;
};

void BM_Full(benchmark::State& state, QString ClassName)
{
    Chart chart(LargeCount());
    TInterFunction* func = chart.Add(ClassName);
    if (!func) {
        state.SkipWithError("not registered");
        return;
    }
    for (auto _ : state)
        func->Reset();
    state.SetItemsProcessed(state.iterations() * chart.store->Count());
}

void BM_Floor(benchmark::State& state)
{
    Chart chart(LargeCount());
    TInterFunction* func = chart.AddFloor(int(state.range(0)));
    for (auto _ : state)
        func->Reset();
    state.SetItemsProcessed(state.iterations() * chart.store->Count());
}
BENCHMARK(BM_Floor)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

// The plain floor of the window-sum members: n-value sums at every bar.
void BM_PlainWindow(benchmark::State& state)
{
    Chart chart(LargeCount());
    std::vector<double> values(size_t(chart.store->Count()));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = chart.store->Close()->GetValue(int(i));
    const int n = int(state.range(0));
    for (auto _ : state) {
        double total = 0;
        for (int i = n; i < int(values.size()); ++i) {
            double sum = 0;
            for (int k = i - n + 1; k <= i; ++k)
                sum += values[size_t(k)];
            total += sum / n;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(values.size()));
}
BENCHMARK(BM_PlainWindow)->Arg(11)->Arg(14)->Arg(20)->Arg(95)->Unit(benchmark::kMillisecond);

#ifdef KIVO_HAVE_TALIB
struct TaBars {
    std::vector<double> O, H, L, C, V, out1, out2, out3;
    explicit TaBars(int Count)
    {
        Chart chart(Count);
        for (int i = 0; i < Count; ++i) {
            O.push_back(chart.store->Open()->GetValue(i));
            H.push_back(chart.store->High()->GetValue(i));
            L.push_back(chart.store->Low()->GetValue(i));
            C.push_back(chart.store->Close()->GetValue(i));
            V.push_back(chart.store->Totvol()->GetValue(i));
        }
        out1.resize(size_t(Count));
        out2.resize(size_t(Count));
        out3.resize(size_t(Count));
    }
};

TaBars& Ta()
{
    static TaBars bars(LargeCount());
    return bars;
}

using TaCall = void (*)(TaBars&);
void BM_TaLib(benchmark::State& state, TaCall Call)
{
    TaBars& b = Ta();
    for (auto _ : state) {
        Call(b);
        benchmark::DoNotOptimize(b.out1.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(b.C.size()));
}

int Last(TaBars& b)
{
    return int(b.C.size()) - 1;
}

#define TA(Name, Body)                                                                                        \
    void Ta##Name(TaBars& b)                                                                                  \
    {                                                                                                         \
        int beg, cnt;                                                                                         \
        Body;                                                                                                 \
    }

TA(MACD, TA_MACD(0, Last(b), b.C.data(), 12, 26, 9, &beg, &cnt, b.out1.data(), b.out2.data(), b.out3.data()))
TA(TRIX, TA_TRIX(0, Last(b), b.C.data(), 12, &beg, &cnt, b.out1.data()))
TA(PPO, TA_PPO(0, Last(b), b.C.data(), 5, 20, TA_MAType_SMA, &beg, &cnt, b.out1.data()))
TA(EMA13, TA_EMA(0, Last(b), b.C.data(), 13, &beg, &cnt, b.out1.data()))
TA(DMI, (TA_PLUS_DI(0, Last(b), b.H.data(), b.L.data(), b.C.data(), 14, &beg, &cnt, b.out1.data()),
         TA_MINUS_DI(0, Last(b), b.H.data(), b.L.data(), b.C.data(), 14, &beg, &cnt, b.out2.data())))
TA(ADX, (TA_ADX(0, Last(b), b.H.data(), b.L.data(), b.C.data(), 14, &beg, &cnt, b.out1.data()),
         TA_PLUS_DI(0, Last(b), b.H.data(), b.L.data(), b.C.data(), 14, &beg, &cnt, b.out2.data()),
         TA_MINUS_DI(0, Last(b), b.H.data(), b.L.data(), b.C.data(), 14, &beg, &cnt, b.out3.data())))
TA(SAR, TA_SAR(0, Last(b), b.H.data(), b.L.data(), 0.02, 0.2, &beg, &cnt, b.out1.data()))
TA(RSI, TA_RSI(0, Last(b), b.C.data(), 14, &beg, &cnt, b.out1.data()))
TA(STOCH, TA_STOCH(0, Last(b), b.H.data(), b.L.data(), b.C.data(), 5, 3, TA_MAType_EMA, 3, TA_MAType_EMA, &beg,
                   &cnt, b.out1.data(), b.out2.data()))
TA(STOCHF, TA_STOCHF(0, Last(b), b.H.data(), b.L.data(), b.C.data(), 5, 3, TA_MAType_EMA, &beg, &cnt,
                     b.out1.data(), b.out2.data()))
TA(SMA4, for (int p : {5, 10, 20, 60}) TA_SMA(0, Last(b), b.C.data(), p, &beg, &cnt, b.out1.data()))
TA(EMA4, for (int p : {5, 10, 20, 60}) TA_EMA(0, Last(b), b.C.data(), p, &beg, &cnt, b.out1.data()))
TA(CCI, TA_CCI(0, Last(b), b.H.data(), b.L.data(), b.C.data(), 14, &beg, &cnt, b.out1.data()))
TA(OBV, TA_OBV(0, Last(b), b.C.data(), b.V.data(), &beg, &cnt, b.out1.data()))
TA(MFI, TA_MFI(0, Last(b), b.H.data(), b.L.data(), b.C.data(), b.V.data(), 14, &beg, &cnt, b.out1.data()))
TA(AD, TA_AD(0, Last(b), b.H.data(), b.L.data(), b.C.data(), b.V.data(), &beg, &cnt, b.out1.data()))
TA(PVO, TA_PPO(0, Last(b), b.V.data(), 5, 10, TA_MAType_EMA, &beg, &cnt, b.out1.data()))
TA(BBANDS, TA_BBANDS(0, Last(b), b.C.data(), 20, 2, 2, TA_MAType_SMA, &beg, &cnt, b.out1.data(), b.out2.data(),
                     b.out3.data()))
TA(SMA13, TA_SMA(0, Last(b), b.C.data(), 13, &beg, &cnt, b.out1.data()))
TA(STDDEV, TA_STDDEV(0, Last(b), b.C.data(), 11, 1, &beg, &cnt, b.out1.data()))
#endif

// One tick through every function of a chart.
void BM_ChartTick(benchmark::State& state)
{
    static std::map<int, std::unique_ptr<Chart>> charts;
    const int count = state.range(0) > 1000 ? LargeCount() : int(state.range(0));
    auto& chart = charts[count];
    if (!chart) {
        chart = std::make_unique<Chart>(count);
        for (const TStdEntry& e : StdCatalogue())
            chart->Add(QString::fromUtf16(e.ClassName));
        for (const char* other : {"TCandleFunction", "TVolumeFunction"})
            chart->Add(QString::fromLatin1(other));
        for (int period : {5, 20, 60, 120})
            if (TInterFunction* ma = chart->Add(QStringLiteral("TMovAvgFunction"))) {
                ma->SetupItem()->AddVar(QStringLiteral("PERIOD"), TSetupValue(period));
                ma->Reset();
            }
    }
    TQuoteValue& store = *chart->store;
    const int last = store.Count() - 1;
    const QString date = store.Date().value(last), time = store.Time().value(last);
    const double open = store.Open()->GetValue(last), high = store.High()->GetValue(last),
                 low = store.Low()->GetValue(last);
    int k = 0;
    for (auto _ : state) {
        const double close = low + double(k++ % 5) * (high - low) / 4;
        store.UpdateOHLC(date, time, open, high, low, close, 1500 + k % 7, 0, 0);
        for (TInterFunction* f : chart->funcs)
            f->Execute(last);
    }
    state.counters["functions"] = double(chart->funcs.size());
}
BENCHMARK(BM_ChartTick)->Arg(1000)->Arg(100000);

void Register()
{
#ifdef KIVO_HAVE_TALIB
    TA_Initialize();
    const std::map<QString, TaCall> peers = {
        {QStringLiteral("TMACDFunction"), TaMACD},       {QStringLiteral("TMACDOCIFunction"), TaMACD},
        {QStringLiteral("TTRIXfunction"), TaTRIX},       {QStringLiteral("TPRI_OSCfunction"), TaPPO},
        {QStringLiteral("TERBULLFunction"), TaEMA13},    {QStringLiteral("TERBEARFunction"), TaEMA13},
        {QStringLiteral("TDMIfunction"), TaDMI},         {QStringLiteral("TADXfunction"), TaADX},
        {QStringLiteral("TParabolicfunction"), TaSAR},   {QStringLiteral("TRSIfunction"), TaRSI},
        {QStringLiteral("TSTOC_SLWfunction"), TaSTOCH},  {QStringLiteral("TSTOC_FSTfunction"), TaSTOCHF},
        {QStringLiteral("TSPR_Sfunction"), TaSMA4},      {QStringLiteral("TSPR_Jfunction"), TaEMA4},
        {QStringLiteral("TCCIFunction"), TaCCI},         {QStringLiteral("TOBVfunction"), TaOBV},
        {QStringLiteral("TMFIfunction"), TaMFI},         {QStringLiteral("TADLINEfunction"), TaAD},
        {QStringLiteral("TVOLUMOCIFunction"), TaPVO},    {QStringLiteral("TBBandfunction"), TaBBANDS},
        {QStringLiteral("TBand_Bfunction"), TaBBANDS},   {QStringLiteral("TEnvelopfunction"), TaSMA13},
        {QStringLiteral("TStdDevFunction"), TaSTDDEV},
    };
#endif
    for (const TStdEntry& e : StdCatalogue()) {
        const QString name = QString::fromUtf16(e.ClassName);
        benchmark::RegisterBenchmark(("Full/" + name.toStdString()).c_str(), BM_Full, name)
            ->Unit(benchmark::kMillisecond);
#ifdef KIVO_HAVE_TALIB
        if (const auto it = peers.find(name); it != peers.end())
            benchmark::RegisterBenchmark(("TaLib/" + name.toStdString()).c_str(), BM_TaLib, it->second)
                ->Unit(benchmark::kMillisecond);
#endif
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Register();
    return kivo::bench::RunBenchmarks(argc, argv);
}
