// The chart's data core and setup model.
//
// Ticks: UpdatePrice over a day's worth of ticks for day bars, minute bars of
// steps 1 and 3 and tick bars of step 3, beside AddOHLC of one bar per tick in
// the same run (the floor: a tick should cost within 2x of it).
// Catalogue: construction with 99 stand-in classes (792 items), and a save
// plus load of the whole catalogue file beside TMemIniFile alone reading and
// writing the same file (target: within 3x of it).
//
// KIVO_BENCH_SHORT shrinks the tick count so CI runs stay short.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "platform/vcl/IniFiles.h"
#include "tests/kivoct/support/support_FakeClasses.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace kivo;

namespace {

struct Ticks {
    std::vector<QString> date, time;
    std::vector<double> price, volume, money;
};

int TickCount()
{
    return qEnvironmentVariableIsSet("KIVO_BENCH_SHORT") ? 20000 : 1000000;
}

// 20,000 ticks a day over the 6.5 hours of a session, a price walking by one
// step, the day totals growing.
const Ticks& MakeTicks()
{
    static const Ticks ticks = [] {
        Ticks t;
        const int n = TickCount();
        t.date.reserve(size_t(n));
        t.time.reserve(size_t(n));
        double price = 50000, volume = 0;
        for (int i = 0; i < n; ++i) {
            const int day = i / 20000;
            const int sec = 9 * 3600 + (i % 20000) * 23400 / 20000;
            if (i % 20000 == 0)
                volume = 0;
            t.date.push_back(QStringLiteral("2024%1").arg(101 + day, 4, 10, QLatin1Char('0')));
            t.time.push_back(QStringLiteral("%1%2%3")
                                 .arg(sec / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(sec / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(sec % 60, 2, 10, QLatin1Char('0')));
            price += (i * 7919 % 3) - 1;
            volume += 1 + i % 10;
            t.price.push_back(price);
            t.volume.push_back(volume);
            t.money.push_back(volume * price);
        }
        return t;
    }();
    return ticks;
}

void BM_UpdatePrice(benchmark::State& state)
{
    const Ticks& t = MakeTicks();
    const int period = int(state.range(0));
    const int step = int(state.range(1));
    const int n = int(t.date.size());
    for (auto _ : state) {
        TKivoChartQuote quote;
        TQuoteValue* q = quote.Add("1..005930", period, step);
        for (int i = 0; i < n; ++i)
            q->UpdatePrice(t.date[size_t(i)], t.time[size_t(i)], t.price[size_t(i)], t.volume[size_t(i)],
                           t.money[size_t(i)], 0);
        benchmark::DoNotOptimize(q->Count());
        state.counters["bars"] = q->Count();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UpdatePrice)->Args({1, 0})->Args({5, 1})->Args({5, 3})->Args({6, 3})->Unit(benchmark::kMillisecond);

// The floor: one new bar for every tick.
void BM_AddOHLCPerTick(benchmark::State& state)
{
    const Ticks& t = MakeTicks();
    const int n = int(t.date.size());
    for (auto _ : state) {
        TKivoChartQuote quote;
        TQuoteValue* q = quote.Add("1..005930", 6, 1);
        for (int i = 0; i < n; ++i) {
            const double p = t.price[size_t(i)];
            q->AddOHLC(t.date[size_t(i)], t.time[size_t(i)], p, p, p, p, t.volume[size_t(i)], t.money[size_t(i)], 0);
        }
        benchmark::DoNotOptimize(q->Count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddOHLCPerTick)->Unit(benchmark::kMillisecond);

TFunctionClassRegistry& Fakes()
{
    static auto registry = test::MakeFakeRegistry();
    return *registry;
}

void BM_CatalogueConstruction(benchmark::State& state)
{
    for (auto _ : state) {
        TKivoChartSetup setup(nullptr, &Fakes());
        benchmark::DoNotOptimize(setup.GetSetupGroup(7));
    }
}
BENCHMARK(BM_CatalogueConstruction)->Unit(benchmark::kMillisecond);

struct CatalogueFile {
    QTemporaryDir dir;
    QString file = dir.filePath("catalogue.INF");
    TKivoChartSetup setup{nullptr, &Fakes()};
    CatalogueFile() { setup.Save(file); }
};

CatalogueFile& TheFile()
{
    static CatalogueFile f;
    return f;
}

void BM_CatalogueSaveLoad(benchmark::State& state)
{
    CatalogueFile& f = TheFile();
    const QString out = f.dir.filePath("out.INF");
    for (auto _ : state) {
        if (!f.setup.Save(out) || !f.setup.Load(out)) {
            state.SkipWithError("save or load failed");
            return;
        }
    }
}
BENCHMARK(BM_CatalogueSaveLoad)->Unit(benchmark::kMillisecond);

// The floor: the in-memory ini reading and writing the same file.
void BM_MemIniReadWrite(benchmark::State& state)
{
    CatalogueFile& f = TheFile();
    const QString out = f.dir.filePath("ini.INF");
    QFile::copy(f.file, out);
    for (auto _ : state) {
        TMemIniFile ini(out);
        if (!ini.UpdateFile()) {
            state.SkipWithError("write failed");
            return;
        }
    }
}
BENCHMARK(BM_MemIniReadWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return kivo::bench::RunBenchmarks(argc, argv);
}
