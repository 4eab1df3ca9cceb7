// The house indicators of the investors' intraday net trading and the 2N
// levels.
//
// Full/<class>: a full recalculation (Reset) over 5,000 bars: the records of
// the net-trading store the host fills (the instrument's, or the composite
// index's) for the intraday investor classes, the chart's daily bars for "2N".
// Every iteration also times, in turn, the engine's floor over as many bars of
// the chart's own store (TFloorFunction with as many plots: the bar cycle and
// the plotted values, no calculation) and a plain loop doing the class's own
// arithmetic over plain arrays of the records, so the ratios hold on a
// machine whose speed drifts:
//   floor_ms  the floor's time;
//   x_floor   the member's time over the floor's;
//   loop_ms   the plain loop's time;
//   x_goal    the member's time over floor + loop (goal 1.5).
// The program ends with these as a table.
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

#include "bench/HousePeers.h"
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

// ---- the plain loops: each class's arithmetic at every record as it is
// defined, over plain arrays, writing what the class writes

// The records of a net-trading store as plain arrays.
struct TRecords {
    std::vector<double> F, I, P;  // foreigners, institutions, individuals
    std::vector<int> Time;        // hhmmss
    explicit TRecords(const TQuoteValue* Store)
    {
        if (!Store)
            return;
        for (int i = 0; i < Store->Count(); ++i) {
            F.push_back(Store->Find(QStringLiteral("TFV"))->GetValue(i));
            I.push_back(Store->Find(QStringLiteral("TIV"))->GetValue(i));
            P.push_back(Store->Find(QStringLiteral("TPV"))->GetValue(i));
            Time.push_back(Store->Time().value(i).toInt());
        }
    }
};

// What an intraday loop writes: the three lines, a band and its colour, the
// hour labels, the high and low levels.
struct TTraderOut {
    std::vector<double> Lines[3], Upper, Lower;
    std::vector<int> Colour, Labels;
    double High = 0, Low = 0;
    void Size(size_t n)
    {
        for (auto& l : Lines)
            l.assign(n, 0.0);
        Upper.assign(n, 0.0);
        Lower.assign(n, 0.0);
        Colour.assign(n, 0);
        Labels.clear();
    }
};

// The hour labels of record i: where the hour differs from the last label's
// (after the record), or where it grows (at it).
void HourLabel(const TRecords& r, int i, bool EveryHour, int& Hour, TTraderOut& out)
{
    const int hour = r.Time[size_t(i)] / 10000;
    if (EveryHour ? hour != Hour : hour > Hour) {
        Hour = hour;
        out.Labels.push_back(EveryHour ? i + 1 : i);
    }
}

void Lines(const TRecords& r, double Scale, bool EveryHour, TTraderOut& out)
{
    int hour = 9;
    for (int i = 0; i < int(r.F.size()); ++i) {
        HourLabel(r, i, EveryHour, hour, out);
        out.Lines[0][size_t(i)] = r.F[size_t(i)] * Scale;
        out.Lines[1][size_t(i)] = r.I[size_t(i)] * Scale;
        out.Lines[2][size_t(i)] = r.P[size_t(i)] * Scale;
    }
}

void LoopToday(const TRecords& r, TTraderOut& out)
{
    Lines(r, 1, true, out);
}

void LoopTodayKospi(const TRecords& r, TTraderOut& out)
{
    Lines(r, 100000, false, out);
}

void LoopTodayKospiMa(const TRecords& r, TTraderOut& out)
{
    int hour = 9;
    const std::vector<double>* lists[] = {&r.F, &r.I, &r.P};
    for (int i = 6; i < int(r.F.size()); ++i) {
        HourLabel(r, i, false, hour, out);
        for (int w = 0; w < 3; ++w)
            out.Lines[w][size_t(i)] = bench::WinMa(lists[w]->data(), i, 5) * 100000;
    }
}

void LoopWave(const TRecords& r, TTraderOut& out)
{
    Lines(r, 1, true, out);
    for (int i = 0; i < int(r.F.size()); ++i) {
        const double f = r.F[size_t(i)], p = r.P[size_t(i)];
        if (i == 0 || f < out.Low)
            out.Low = f;
        if (i == 0 || f > out.High)
            out.High = f;
        out.Upper[size_t(i)] = std::max(f, p);
        out.Lower[size_t(i)] = std::min(f, p);
        out.Colour[size_t(i)] = f > p ? 0xFF : f < p ? 0xFF0000 : 0xFFFF;
    }
}

void LoopWave2(const TRecords& r, TTraderOut& out)
{
    Lines(r, 1, true, out);
    for (int i = 0; i < int(r.F.size()); ++i) {
        const double f = r.F[size_t(i)], p = r.P[size_t(i)];
        out.Upper[size_t(i)] = p;
        out.Lower[size_t(i)] = f;
        out.Colour[size_t(i)] = f > p ? (f > 0 && p < 0 ? 0xFF : 0x55AAFF)
                                : f < p ? (f < 0 && p > 0 ? 0xFF0000 : 0xFFFF00)
                                        : 0xFFFF;
    }
}

using TTraderLoop = void (*)(const TRecords&, TTraderOut&);

void BM_Full(benchmark::State& state, QString ClassName, TTraderLoop Loop, bool OnComposite)
{
    Chart chart(BarCount());
    TInterFunction* func = chart.Add(ClassName);
    if (!func) {
        state.SkipWithError("not registered");
        return;
    }
    // The floor writes as the class writes: its lines, and its band (two
    // values and a colour a record, "투자자물결") where it has one.
    const int plots = func->PlotList() ? func->PlotList()->Count() : 0;
    const bool band = func->PlotList() && func->PlotList()->Find(QStringLiteral("투자자물결"));
    auto* floor = static_cast<bench::TFloorFunction*>(
        chart.AddFloor(plots, false, band ? bench::TFloorWrite::LinesBand : bench::TFloorWrite::Line));
    const TRecords records(chart.quote.Find(OnComposite ? Composite : Instrument, 0, 0));
    TTraderOut out;
    std::function<void()> loop;
    if (Loop)
        loop = [&] {
            out.Size(records.F.size());
            Loop(records, out);
            benchmark::DoNotOptimize(out.Lines[0].data());
        };
    bench::FullBesideFloorAndLoop(state, *func, *floor, loop, ClassName.toStdString(), plots);
    state.counters["bars"] = BarCount();
    state.counters["plots"] = plots;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The class, its loop (none where the class is within 1.5x its bare
    // floor: "2N" computes on the last bar only) and its store.
    const struct {
        const char* Name;
        TTraderLoop Loop;
        bool Composite;
    } classes[] = {
        {"TTraderTodayFunction", LoopToday, false},          {"TTraderTodayKospiFunction", LoopTodayKospi, true},
        {"TTraderTodayKospiMaFunction", LoopTodayKospiMa, true}, {"TTraderWaveFunction", LoopWave, false},
        {"TTraderWave2Function", LoopWave2, false},          {"TVolN2Function", nullptr, false},
    };
    for (const auto& c : classes)
        benchmark::RegisterBenchmark((std::string("Full/") + c.Name).c_str(), BM_Full, QString::fromLatin1(c.Name),
                                     c.Loop, c.Composite)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    const int result = kivo::bench::RunBenchmarks(argc, argv);
    kivo::bench::PrintPeerTable();
    return result;
}
