// The house indicators of the investors' intraday net trading and the 2N
// levels.
//
// Full/<class>: a full recalculation (Reset) over 5,000 bars: the records of
// the net-trading store the host fills (the instrument's, or the composite
// index's) for the intraday investor classes, the chart's daily bars for "2N".
// Every iteration also times, in turn, the engine's floor over as many bars of
// the chart's own store (TFloorFunction with as many plots: the bar cycle and
// the plotted values, no calculation), so the ratio holds on a machine whose
// speed drifts:
//   floor_ms  the floor's time;
//   x_floor   the member's time over the floor's.
//
// KIVO_BENCH_SHORT shrinks the bar count so CI runs stay short.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QApplication>
#include <QDate>

#include "bench/IndicatorChart.h"
#include "bench/IndicatorFloor.h"
#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace kivo;

namespace {

const QString Instrument = QStringLiteral("1..005930");
const QString Composite = QStringLiteral("2..001");

int BarCount()
{
    return qEnvironmentVariableIsSet("KIVO_BENCH_SHORT") ? 300 : 5000;
}

// Daily bars of the instrument (weekdays from 2000) and records of both
// net-trading stores, one a minute from 09:00 on, as many as the bars.
void Fill(TKivoChartQuote& Quote, TQuoteValue& Days, int Count)
{
    QDate d(2000, 1, 3);
    double price = 30000;
    const QStringList fields{QStringLiteral("TFV"), QStringLiteral("TIV"), QStringLiteral("TPV")};
    TQuoteValue* stores[] = {Quote.Add(Instrument, 0, 0), Quote.Add(Composite, 0, 0)};
    for (int i = 0; i < Count; ++i) {
        while (d.dayOfWeek() > 5)
            d = d.addDays(1);
        const double next = price + double((i * 7919) % 13) * 20 - 120.0;
        Days.AddOHLC(d.toString(QStringLiteral("yyyyMMdd")), QString(), price, std::max(price, next) + 40,
                     std::min(price, next) - 40, next, 1000 + (i * 31) % 5000, 0, 0);
        price = next;
        d = d.addDays(1);
        const int minute = 9 * 60 + i;
        const QString time = QStringLiteral("%1%2").arg(minute / 60 % 24, 2, 10, QLatin1Char('0'))
                                 .arg(minute % 60, 2, 10, QLatin1Char('0')) + QStringLiteral("00");
        const std::vector<double> values{std::round(std::sin(i / 17.0) * 900), std::round(std::cos(i / 11.0) * 700),
                                         std::round(std::sin(i / 23.0) * -800)};
        for (TQuoteValue* store : stores)
            store->AddValue(QStringLiteral("20240129"), time, fields, values);
    }
}

struct Chart : bench::TBenchChart {
    explicit Chart(int Count) : TBenchChart(1, 0, Instrument, true) { Fill(quote, *store, Count); }
};

void BM_Full(benchmark::State& state, QString ClassName)
{
    Chart chart(BarCount());
    TInterFunction* func = chart.Add(ClassName);
    if (!func) {
        state.SkipWithError("not registered");
        return;
    }
    const int plots = func->PlotList() ? func->PlotList()->Count() : 0;
    TInterFunction* floor = chart.AddFloor(plots);
    bench::FullBesideFloor(state, *func, *floor);
    state.counters["bars"] = BarCount();
    state.counters["plots"] = plots;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const char* name : {"TTraderTodayFunction", "TTraderTodayKospiFunction", "TTraderTodayKospiMaFunction",
                             "TTraderWaveFunction", "TTraderWave2Function", "TVolN2Function"})
        benchmark::RegisterBenchmark((std::string("Full/") + name).c_str(), BM_Full, QString::fromLatin1(name))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return kivo::bench::RunBenchmarks(argc, argv);
}
