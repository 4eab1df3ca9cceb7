// The standard indicators.
//
// Full/<class>: a full recalculation (Reset) of each member over 100,000 bars.
// Every iteration also times, in turn and on the same bars, the member's floor
// and its peer, so that the ratios hold on a machine whose speed drifts:
//   floor_ms  the engine's own cost for a member with as many plots
//             (TFloorFunction: the bar cycle and the plotted values, no
//             calculation), which no member can undercut;
//   peer_ms   TA-Lib's C counterpart where the reference build provides one,
//             or, for a member whose own per-bar window sums TA-Lib
//             keeps as running sums, a plain loop summing windows of the same
//             total length (window counter) at every bar (with TA-Lib's MACD
//             for the two members that also run MACD's averages);
//   x_peer        the member's time over the peer's (target: 1.5);
//   x_floor_peer  the member's time over floor + peer: what the member adds
//                 beyond the engine's floor, against the peer.
// Floor/<plots> shows the floor alone. Where floor_ms alone exceeds 1.5 times
// peer_ms, the peer target lies below what a per-bar engine that writes chart
// series allows.
// ChartTick/<bars>: one tick on the live bar through every function of a chart
// (these members, and the moving averages, candles and volume where they are
// registered) at 1,000 and 100,000 bars (target: the larger within 1.5x).
//
// KIVO_BENCH_SHORT shrinks the bar counts so CI runs stay short.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QApplication>

#include "bench/IndicatorFloor.h"
#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#ifdef KIVO_HAVE_TALIB
#include "ta_libc.h"
#endif

#include <chrono>
#include <functional>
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
        return Bind(new bench::TFloorFunction(host, Plots), item);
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

using TPeer = std::function<void()>;

void BM_Full(benchmark::State& state, QString ClassName, TPeer Peer, int Window, TPeer TaLib)
{
    Chart chart(LargeCount());
    TInterFunction* func = chart.Add(ClassName);
    if (!func) {
        state.SkipWithError("not registered");
        return;
    }
    const int plots = func->PlotList() ? func->PlotList()->Count() : 0;
    TInterFunction* floor = chart.AddFloor(plots);
    std::vector<double> closes(size_t(chart.store->Count()));
    for (size_t i = 0; i < closes.size(); ++i)
        closes[i] = chart.store->Close()->GetValue(int(i));
    // A window member that also runs TA-Lib's counterpart of its other part
    // (MACD's averages) takes both.
    if (Window > 0)
        Peer = [&closes, Window, Other = Peer] {
            if (Other)
                Other();
            benchmark::DoNotOptimize(bench::PlainWindow(closes, Window));
        };
    double member = 0, floorMs = 0, peerMs = 0, taLibMs = 0;
    for (auto _ : state) {
        const double ms = bench::TimeMs([&] { func->Reset(); });
        member += ms;
        floorMs += bench::TimeMs([&] { floor->Reset(); });
        if (Peer)
            peerMs += bench::TimeMs(Peer);
        if (TaLib)
            taLibMs += bench::TimeMs(TaLib);
        state.SetIterationTime(ms / 1000);
    }
    const double n = double(state.iterations());
    state.counters["plots"] = plots;
    state.counters["floor_ms"] = floorMs / n;
    if (Peer) {
        state.counters["peer_ms"] = peerMs / n;
        state.counters["x_peer"] = member / peerMs;
        state.counters["x_floor_peer"] = member / (floorMs + peerMs);
    } else {
        state.counters["x_floor"] = member / floorMs;
    }
    if (Window > 0)
        state.counters["window"] = Window;
    // TA-Lib's running-sum counterpart of a window member, shown beside it.
    if (TaLib)
        state.counters["talib_ms"] = taLibMs / n;
}

void BM_FloorOnly(benchmark::State& state)
{
    Chart chart(LargeCount());
    TInterFunction* func = chart.AddFloor(int(state.range(0)));
    for (auto _ : state)
        func->Reset();
    state.SetItemsProcessed(state.iterations() * chart.store->Count());
}
BENCHMARK(BM_FloorOnly)->Name("Floor")->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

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
    // Members whose own per-bar window sums TA-Lib keeps as running
    // sums: the total length of their windows at the default parameters.
    const std::map<QString, int> windows = {
        {QStringLiteral("TPRI_OSCfunction"), 5 + 20}, {QStringLiteral("TFomulafunction"), 5 + 5},
        {QStringLiteral("TVHFfunction"), 14},         {QStringLiteral("TRSIfunction"), 14},
        {QStringLiteral("TRMIfunction"), 14},         {QStringLiteral("TSTOC_SLWfunction"), 5},
        {QStringLiteral("TSTOC_FSTfunction"), 5},     {QStringLiteral("TMACDSTOCfunction"), 14},
        {QStringLiteral("TMACDRSIfunction"), 14},     {QStringLiteral("TSPR_Sfunction"), 5 + 10 + 20 + 60},
        {QStringLiteral("TCCIFunction"), 14 + 14},    {QStringLiteral("TMFIfunction"), 14},
        {QStringLiteral("TVOLUMRTOFunction"), 20},    {QStringLiteral("TBBandfunction"), 20 + 20},
        {QStringLiteral("TBand_Bfunction"), 20 + 20}, {QStringLiteral("TEnvelopfunction"), 13},
        {QStringLiteral("TStdDevFunction"), 11 + 11},
    };
    std::map<QString, TPeer> peers, taLib;
#ifdef KIVO_HAVE_TALIB
    TA_Initialize();
    const std::map<QString, TaCall> calls = {
        {QStringLiteral("TMACDFunction"), TaMACD},       {QStringLiteral("TMACDOCIFunction"), TaMACD},
        {QStringLiteral("TTRIXfunction"), TaTRIX},       {QStringLiteral("TERBULLFunction"), TaEMA13},
        {QStringLiteral("TERBEARFunction"), TaEMA13},    {QStringLiteral("TDMIfunction"), TaDMI},
        {QStringLiteral("TADXfunction"), TaADX},         {QStringLiteral("TParabolicfunction"), TaSAR},
        {QStringLiteral("TSPR_Jfunction"), TaEMA4},      {QStringLiteral("TOBVfunction"), TaOBV},
        {QStringLiteral("TADLINEfunction"), TaAD},       {QStringLiteral("TVOLUMOCIFunction"), TaPVO},
        {QStringLiteral("TMACDSTOCfunction"), TaMACD},   {QStringLiteral("TMACDRSIfunction"), TaMACD},
    };
    for (const auto& entry : calls)
        peers[entry.first] = [call = entry.second] { call(Ta()); };
    const std::map<QString, TaCall> runningSums = {
        {QStringLiteral("TPRI_OSCfunction"), TaPPO},   {QStringLiteral("TRSIfunction"), TaRSI},
        {QStringLiteral("TSTOC_SLWfunction"), TaSTOCH}, {QStringLiteral("TSTOC_FSTfunction"), TaSTOCHF},
        {QStringLiteral("TSPR_Sfunction"), TaSMA4},    {QStringLiteral("TCCIFunction"), TaCCI},
        {QStringLiteral("TMFIfunction"), TaMFI},       {QStringLiteral("TBBandfunction"), TaBBANDS},
        {QStringLiteral("TBand_Bfunction"), TaBBANDS}, {QStringLiteral("TEnvelopfunction"), TaSMA13},
        {QStringLiteral("TStdDevFunction"), TaSTDDEV},
    };
    for (const auto& entry : runningSums)
        taLib[entry.first] = [call = entry.second] { call(Ta()); };
#endif
    for (const TStdEntry& e : StdCatalogue()) {
        const QString name = QString::fromUtf16(e.ClassName);
        const auto w = windows.find(name);
        const auto p = peers.find(name);
        const auto t = taLib.find(name);
        benchmark::RegisterBenchmark(("Full/" + name.toStdString()).c_str(), BM_Full, name,
                                     p != peers.end() ? p->second : TPeer(), w != windows.end() ? w->second : 0,
                                     t != taLib.end() ? t->second : TPeer())
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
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
