// The plotting house indicators: three-colour bars, overheated zone, option
// band, traffic light, same-direction and top candles, big cross, double
// chart, trend-following bars, interval line and wave band.
//
// Full/<class>/<day|tick|minute>: a full recalculation (Reset) over 5,000
// daily bars, over 20,000 tick bars and over 20,000 one-minute bars. Every
// iteration also times, in turn and on the same bars, the engine's floor for
// a function with as many plots keeping the same aggregation families
// (TFloorFunction: floor_ms, x_floor) and a plain loop doing the class's own
// arithmetic (loop_ms; x_goal: the class over floor + loop, goal 1.5), so the
// ratios hold on a machine whose speed drifts. The program ends with these as
// a table. The trend-following bars also time the floor running the loop's
// bar body inside the engine's frame at every bar (inter_ms; x_inter: over
// floor + loop), which shows what the frame between two bars costs the
// arithmetic itself.
// ChartTick/<day|minute>: one tick of the live bar through all eleven on a
// chart of 1,000 and of 100,000 bars, in turn (x_large: the larger over the
// smaller, target at most 1.5); the double chart's candle points after the
// first tick and after every tick of the bar (candles_first, candles_now:
// equal).
//
// KIVO_BENCH_SHORT shrinks the bar counts so CI runs stay short.

#include "kivoct/house/UKivoHouseIndicator.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"

#include <QApplication>
#include <QDate>

#include "bench/HousePeers.h"
#include "bench/IndicatorChart.h"
#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

using namespace kivo;

namespace {

const char* const houseClasses[] = {
    "TThreeColorFunction", "TEightMntFunction", "TForeCastMonFunction", "TSignalFunction",
    "TSameCandleFunction", "TTopCandleFunction", "TBigGDFunction",      "TCandleExFunction",
    "TTrendFollowFunction", "TInterLineFunction", "TWaveFunction",
};

bool Short()
{
    return qEnvironmentVariableIsSet("KIVO_BENCH_SHORT");
}

enum class TKind { Day, Tick, Minute };

int PeriodOf(TKind Kind)
{
    return Kind == TKind::Day ? 1 : Kind == TKind::Tick ? 6 : 5;
}

// A close with swings of a few weeks and a slow drift.
double Close(int i)
{
    return 300 + 40 * std::sin(i / 37.0) + 15 * std::sin(i / 7.3) + 0.002 * i;
}

// Daily bars from 1700 on weekdays; tick bars every two seconds of a 09:00-15:30
// session; one-minute bars of the same session.
void Fill(TQuoteValue& Store, TKind Kind, int Count)
{
    QDate day(1700, 1, 4);
    int second = 0;
    for (int i = 0; i < Count; ++i) {
        QString time;
        if (Kind == TKind::Day) {
            while (day.dayOfWeek() > 5)
                day = day.addDays(1);
        } else {
            const int step = Kind == TKind::Tick ? 2 : 60;
            if (second + step > 6 * 3600 + 30 * 60) {
                second = 0;
                day = day.addDays(day.dayOfWeek() >= 5 ? 8 - day.dayOfWeek() : 1);
            }
            second += step;
            const int t = 9 * 3600 + second;
            time = QStringLiteral("%1%2%3").arg(t / 3600, 2, 10, QLatin1Char('0'))
                       .arg(t / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(t % 60, 2, 10, QLatin1Char('0')) + QStringLiteral("00");
        }
        const double o = Close(i - 1), c = Close(i);
        Store.AddOHLC(day.toString(QStringLiteral("yyyyMMdd")), time, o, std::max(o, c) + 0.6, std::min(o, c) - 0.6,
                      c, 1000 + (i * 31) % 5000, 0, 0);
        if (Kind == TKind::Day)
            day = day.addDays(1);
    }
}

// One chart of Count bars of Kind; its functions in mode 1 (every candle, every bar).
struct Chart : bench::TBenchChart {
    Chart(TKind Kind, int Count) : TBenchChart(PeriodOf(Kind), Kind == TKind::Day ? 0 : 1) { Fill(*store, Kind, Count); }
    TInterFunction* Add(const QString& ClassName)
    {
        return TBenchChart::Add(ClassName, [](TSetupChartItem* Item) { Item->SetMode(1); });
    }
};

// The floor's writes as the class writes its values.
bench::TFloorWrite WriteOf(const QString& ClassName)
{
    if (ClassName == QLatin1String("TCandleExFunction"))
        return bench::TFloorWrite::Span;
    if (ClassName.contains(QLatin1String("Candle")))
        return bench::TFloorWrite::Candle;
    if (ClassName == QLatin1String("TWaveFunction"))
        return bench::TFloorWrite::LinesBand;
    return bench::TFloorWrite::Coloured;
}

int Plots(TInterFunction* Func)
{
    return Func && Func->PlotList() ? std::max(1, Func->PlotList()->Count()) : 1;
}

// ---- the plain loops: each class's arithmetic at every bar as it is defined,
// over plain arrays, writing what the class writes (period: the chart's kind)

using bench::THouseBars;
using bench::TPeerOut;
using bench::WinEdge;
using bench::WinMa;
using bench::WinUpDown;

// The closes of the buckets up to bar i (the bucket's latest close), kept as
// the loop goes.
struct TBucketCloses {
    std::vector<double> C;
    void At(const std::vector<int>& Bucket, const std::vector<double>& Closes, int i)
    {
        C.resize(size_t(Bucket[size_t(i)]) + 1);
        C[size_t(Bucket[size_t(i)])] = Closes[size_t(i)];
    }
};

void LoopThreeColor(const THouseBars& b, int Period, TPeerOut& out)
{
    if (Period != 5)
        return;
    const double* c = b.C.data();
    TBucketCloses days;
    const auto step = [c](int i, int p) {
        const double now = WinMa(c, i, p), before = WinMa(c, i - 1, p);
        return now > before ? 1 : now < before ? -1 : 0;
    };
    for (int i = 0; i < int(b.C.size()); ++i) {
        days.At(b.Day, b.C, i);
        if (i <= 60 || days.C.size() < 24)
            continue;
        const int s60 = step(i, 60), s20 = step(i, 20), s5 = step(i, 5);
        const double a5 = WinMa(c, i, 5);
        const int d = WinUpDown(days.C.data(), int(days.C.size()) - 1, 20);
        const int u4 = WinUpDown(c, i, 4), u5 = WinUpDown(c, i, 5);
        int k = 0;
        if ((u4 == 1 || u5 == 1) && c[i] > a5)
            k = 2;
        if ((u4 == -1 || u5 == -1) && c[i] < a5)
            k = 1;
        const bool up = s60 == 1 && s20 == 1, down = s60 == -1 && s20 == -1;
        int colour = -1;
        if (up && s5 == 1 && k != 1 && d == 1)
            colour = 255;
        else if (up && s5 == 1 && k != 1 && d == -1)
            colour = 0x800080;
        else if (down && s5 == -1 && d == 1 && k != 2)
            colour = 0xFF0000;
        else if (down && s5 == -1 && d == -1 && k != 2)
            colour = 0;
        else if (up && k == 2)
            colour = 0xA5FF;
        else if (down && k == 1)
            colour = 0xF0CAA6;
        if (colour >= 0) {
            out.A[size_t(i)] = colour == 255 || colour == 0x800080 || colour == 0xA5FF ? 100 : -100;
            out.Colour[size_t(i)] = colour;
        }
    }
}

void LoopEightMnt(const THouseBars& b, int, TPeerOut& out)
{
    const double* c = b.C.data();
    double ratio = 0;
    for (int i = 120; i < int(b.C.size()); ++i) {
        const double a120 = WinMa(c, i, 120), a5 = WinMa(c, i, 5), a5Before = WinMa(c, i - 1, 5);
        if (a120 <= 0)
            continue;
        const bool down = ratio >= 120 && c[i - 1] > a5Before && c[i] < a5;
        ratio = c[i] / a120 * 100;
        out.A[size_t(i)] = b.L[size_t(i)];
        out.Colour[size_t(i)] = down ? 0x800080 : 0xFFFFFF;
    }
}

void LoopForeCastMon(const THouseBars& b, int Period, TPeerOut& out)
{
    if (Period != 1)
        return;
    const double* c = b.C.data();
    int expiry = 0, from = -1;
    bool check = false;
    double up = 0, down = 0;
    const auto band = [&](int i) {
        check = true;
        up = std::ceil((c[i] + c[i] * 0.01 * 5) / 2.5) * 2.5;
        down = std::trunc((c[i] - c[i] * 0.01 * 5) / 2.5) * 2.5;
        from = i;
    };
    for (int i = 1; i < int(b.C.size()); ++i) {
        if (b.Expiry[size_t(i)])
            expiry = b.Date[size_t(i)];
        if (from != i - 1 && b.Date[size_t(i - 1)] == expiry)
            band(i - 1);
        if (check) {
            out.A[size_t(i)] = up;
            out.B[size_t(i)] = down;
            out.Colour[size_t(i)] = (c[i] > up ? 1 : 0) | (c[i] < down ? 2 : 0);
        }
        if (b.Date[size_t(i)] == expiry)
            band(i);
    }
}

// The month's open at bar i: scanned back to the first bar of i's month.
double MonthOpenAt(const THouseBars& b, int i)
{
    const int m = b.Date[size_t(i)] / 100;
    if (b.Date[size_t(i - 1)] / 100 != m)
        return b.O[size_t(i)];
    for (int n = i - 1; n >= 2; --n)
        if (b.Date[size_t(n - 1)] / 100 != m)
            return b.O[size_t(n)];
    return 0;
}

void LoopSignal(const THouseBars& b, int Period, TPeerOut& out)
{
    const double* c = b.C.data();
    TBucketCloses halves;
    for (int i = 0; i < int(b.C.size()); ++i) {
        int colour = 0xFFFF;
        if (Period == 1) {
            if (i < 5)
                continue;
            const double open = MonthOpenAt(b, i);
            const double a4 = WinMa(c, i, 4), a4Before = WinMa(c, i - 1, 4), a5 = WinMa(c, i, 5);
            const bool rising = a4 > a4Before;
            if (c[i] > open)
                colour = c[i] > a5 || rising ? 0xFF : 0xFFFF;
            else if (c[i] < open)
                colour = c[i] >= a5 && rising ? 0xFFFF : 0xFF0000;
        } else {
            // Minute and tick charts in mode 1: the average rule on the half-hour closes.
            halves.At(b.HalfHour, b.C, i);
            const int s = int(halves.C.size()) - 1;
            if (s < 6)
                continue;
            const double* h = halves.C.data();
            const double a = WinMa(h, s, 5);
            const int u1 = WinUpDown(h, s, 4), u2 = WinUpDown(h, s, 5);
            if ((u1 == 1 || u2 == 1) && c[i] > a)
                colour = 0xFF;
            if ((u1 == -1 || u2 == -1) && c[i] < a)
                colour = 0xFF0000;
        }
        out.A[size_t(i)] = b.H[size_t(i)];
        out.Colour[size_t(i)] = colour;
    }
}

void LoopSameCandle(const THouseBars& b, int, TPeerOut& out)
{
    const double* c = b.C.data();
    int signal = 0;
    for (int i = 22; i < int(b.C.size()); ++i) {
        const int u5 = WinUpDown(c, i, 5), u20 = WinUpDown(c, i, 20);
        const int own = u5 == u20 && u5 != signal ? u5 : 0;
        out.Mark[size_t(i)] = static_cast<signed char>(own);
        if (own != 0) {
            signal = own;
            out.A[size_t(i)] = b.O[size_t(i)];
            out.B[size_t(i)] = b.H[size_t(i)];
            out.C[size_t(i)] = b.L[size_t(i)];
            out.D[size_t(i)] = c[i];
        }
    }
}

void LoopTopCandle(const THouseBars& b, int, TPeerOut& out)
{
    const double* c = b.C.data();
    const double* o = b.O.data();
    for (int i = 11; i < int(b.C.size()); ++i) {
        int rising = 0;
        for (int k = i - 10; k <= i - 1; ++k)
            if (c[k] > c[k - 1])
                ++rising;
        const double share = double(rising * 100) / 10;
        if (share > 49 && c[i - 1] > c[i - 2] && c[i] < o[i] && o[i] < c[i - 1]) {
            out.A[size_t(i)] = o[i];
            out.B[size_t(i)] = b.H[size_t(i)];
            out.C[size_t(i)] = b.L[size_t(i)];
            out.D[size_t(i)] = c[i];
        }
    }
}

void LoopBigGD(const THouseBars& b, int, TPeerOut& out)
{
    const double* c = b.C.data();
    double old60 = 0, old240 = 0;
    for (int i = 240; i < int(b.C.size()); ++i) {
        const double a60 = WinMa(c, i, 60), a240 = WinMa(c, i, 240);
        if (i > 241 && old60 > old240 && a60 < a240)
            out.Mark[size_t(i)] = -1;
        else if (i > 241 && old60 < old240 && a60 > a240)
            out.Mark[size_t(i)] = 1;
        out.A[size_t(i)] = a60;
        old60 = a60;
        old240 = a240;
    }
}

void LoopCandleEx(const THouseBars& b, int Period, TPeerOut& out)
{
    if (Period != 1 && Period != 5)
        return;
    // Daily charts: the running month's candle (the engine's month family);
    // one-minute charts: the class's own five-minute candles.
    long long key = -1;
    double o = 0, h = 0, l = 0, c = 0;
    int count = 0;
    for (int i = 0; i < int(b.C.size()); ++i) {
        long long k = b.Month[size_t(i)];
        if (Period == 5) {
            const long long whole = b.Time[size_t(i)], t = whole % 1000000, hour = whole / 1000000, slot = t / 50000;
            const auto keyOf = [&](long long Hour, long long Slot) {
                return (b.Date[size_t(i)] * 100LL + Hour) * 100 + Slot;
            };
            k = keyOf(hour, slot);
            if (key >= 0 && t % 50000 == 0 && key == (slot == 0 ? keyOf(hour - 1, 11) : keyOf(hour, slot - 1)))
                k = key;
        }
        if (k != key) {
            key = k;
            o = b.O[size_t(i)], h = b.H[size_t(i)], l = b.L[size_t(i)], c = b.C[size_t(i)];
            count = 1;
        } else {
            h = std::max(h, b.H[size_t(i)]);
            l = std::min(l, b.L[size_t(i)]);
            c = b.C[size_t(i)];
            ++count;
        }
        out.A[size_t(i)] = o;
        out.B[size_t(i)] = h;
        out.C[size_t(i)] = l;
        out.D[size_t(i)] = c;
        out.Colour[size_t(i)] = count;
    }
}

// One bar of the trend-following loop (the loop below runs it bar by bar; the
// interleaved floor runs it inside the engine's frame).
struct TTrendFollowBar {
    const double* c;
    TPeerOut* out;
    int cross = 0, oldCross = 0;
    void operator()(int i)
    {
        cross = oldCross;
        const double a5 = WinMa(c, i, 5), a20 = WinMa(c, i, 20);
        const int u4 = WinUpDown(c, i, 4), u5 = WinUpDown(c, i, 5), u60 = WinUpDown(c, i, 60);
        int shortWay = 0;
        if ((u4 == 1 || u5 == 1) && c[i] > a5)
            shortWay = 1;
        else if ((u4 == -1 || u5 == -1) && c[i] < a5)
            shortWay = -1;
        int colour = 0xFFFFFF;
        if (u60 == 1 && shortWay == 1)
            colour = 0xFF;
        else if (u60 == -1 && shortWay == -1)
            colour = 0xFF0000;
        if (a5 > a20)
            oldCross = 1;
        else if (a5 < a20)
            oldCross = -1;
        const int edge = WinEdge(c, i, 5, 0, 4);
        if (oldCross == cross && oldCross == 1 && edge == 8)
            colour = 0xFF00FF;
        else if (oldCross == cross && oldCross == -1 && edge == 4)
            colour = 0xFFFF00;
        if (colour == 0xFF || colour == 0xFF00FF)
            out->A[size_t(i)] = 100;
        else if (colour == 0xFF0000 || colour == 0xFFFF00)
            out->A[size_t(i)] = -100;
        out->Colour[size_t(i)] = colour;
    }
};

void LoopTrendFollow(const THouseBars& b, int, TPeerOut& out)
{
    TTrendFollowBar bar{b.C.data(), &out};
    for (int i = 60; i < int(b.C.size()); ++i)
        bar(i);
}

void LoopInterLine(const THouseBars& b, int, TPeerOut& out)
{
    const double* c = b.C.data();
    for (int i = 242; i < int(b.C.size()); ++i) {
        const double a = WinMa(c, i, 240);
        const int u = WinUpDown(c, i, 240);
        out.A[size_t(i)] = u == 1 ? a + 0.3 : u == -1 ? a - 0.3 : a;
        out.Colour[size_t(i)] = u == 1 ? 0xFF : u == -1 ? 0xFF0000 : 0xFFFF;
    }
}

void LoopWave(const THouseBars& b, int Period, TPeerOut& out)
{
    const double* c = b.C.data();
    const int start = int(HouseVarDefault(u"TWaveFunction", u"시작", Period));
    const int length = int(HouseVarDefault(u"TWaveFunction", u"기간", Period));
    for (int i = start + length + 1; i < int(b.C.size()); ++i) {
        const double a = WinMa(c, i, start), w = WinMa(c, i, start + length);
        out.A[size_t(i)] = a;
        out.B[size_t(i)] = w;
        out.Colour[size_t(i)] = a > w ? 0xFF : a < w ? 0xFF0000 : 0xFFFF;
    }
}

using TLoop = void (*)(const THouseBars&, int, TPeerOut&);

const std::map<std::string, TLoop>& Loops()
{
    static const std::map<std::string, TLoop> loops{
        {"TThreeColorFunction", LoopThreeColor}, {"TEightMntFunction", LoopEightMnt},
        {"TForeCastMonFunction", LoopForeCastMon}, {"TSignalFunction", LoopSignal},
        {"TSameCandleFunction", LoopSameCandle}, {"TTopCandleFunction", LoopTopCandle},
        {"TBigGDFunction", LoopBigGD},           {"TCandleExFunction", LoopCandleEx},
        {"TTrendFollowFunction", LoopTrendFollow}, {"TInterLineFunction", LoopInterLine},
        {"TWaveFunction", LoopWave},
    };
    return loops;
}

const char* LabelOf(TKind Kind)
{
    return Kind == TKind::Day ? "day" : Kind == TKind::Tick ? "tick" : "minute";
}

void BM_Full(benchmark::State& state, QString ClassName, TKind Kind)
{
    const int count = Kind == TKind::Day ? (Short() ? 500 : 5000) : (Short() ? 2000 : 20000);
    Chart chart(Kind, count);
    TInterFunction* func = chart.Add(ClassName);
    if (!func) {
        state.SkipWithError("not registered");
        return;
    }
    auto* floor = static_cast<bench::TFloorFunction*>(chart.AddFloor(Plots(func), false, WriteOf(ClassName)));
    const THouseBars bars = bench::HouseBars(*chart.store);
    const TLoop loop = Loops().at(ClassName.toStdString());
    TPeerOut out;
    TPeerOut interOut;
    interOut.Size(bars.C.size());
    TTrendFollowBar interBar{bars.C.data(), &interOut};
    bench::TFloorFunction* inter = nullptr;
    if (ClassName == QLatin1String("TTrendFollowFunction")) {
        inter = static_cast<bench::TFloorFunction*>(chart.AddFloor(Plots(func), false, WriteOf(ClassName)));
        inter->SetBarWork([](void* c, int i) { if (i >= 60) (*static_cast<TTrendFollowBar*>(c))(i); }, &interBar);
    }
    bench::FullBesideFloorAndLoop(
        state, *func, *floor,
        [&] {
            out.Size(bars.C.size());
            loop(bars, PeriodOf(Kind), out);
            benchmark::DoNotOptimize(out.A.data());
        },
        ClassName.toStdString() + " " + LabelOf(Kind), Plots(func), inter);
    state.counters["bars"] = count;
}

// One live tick through all eleven on the chart.
struct TTicker {
    TTicker(TKind Kind, int Count) : chart(Kind, Count)
    {
        for (const char* name : houseClasses)
            chart.Add(QString::fromLatin1(name));
        last = chart.store->Count() - 1;
        open = chart.store->Open()->GetValue(last);
        high = chart.store->High()->GetValue(last);
        low = chart.store->Low()->GetValue(last);
    }
    void Tick()
    {
        TQuoteValue& store = *chart.store;
        const double close = low + double(k++ % 5) * (high - low) / 4;
        store.UpdateOHLC(store.Date().value(last), store.Time().value(last), open, high, low, close, 1500 + k % 7,
                         0, 0);
        for (TInterFunction* f : chart.funcs)
            f->Execute(last);
    }
    // The points of the double chart's candle plot.
    int Candles() const
    {
        for (TInterFunction* f : chart.funcs)
            if (TPlotItem* p = f->PlotList() ? f->PlotList()->Find(QStringLiteral("더블차트")) : nullptr)
                return p->ChartSeries() ? p->ChartSeries()->Count() : 0;
        return 0;
    }
    Chart chart;
    int last = 0, k = 0;
    double open = 0, high = 0, low = 0;
};

// A tick at 1,000 bars and one at 100,000 bars, timed in turn.
void BM_ChartTick(benchmark::State& state, TKind Kind)
{
    static std::map<int, std::pair<std::unique_ptr<TTicker>, std::unique_ptr<TTicker>>> tickers;
    std::unique_ptr<TTicker>& small = tickers[int(Kind)].first;
    std::unique_ptr<TTicker>& large = tickers[int(Kind)].second;
    if (!small) {
        small = std::make_unique<TTicker>(Kind, 1000);
        large = std::make_unique<TTicker>(Kind, Short() ? 3000 : 100000);
        small->Tick();
        large->Tick();
    }
    const int first = large->Candles();
    double smallMs = 0, largeMs = 0;
    for (auto _ : state) {
        smallMs += bench::TimeMs([&] { small->Tick(); });
        const double ms = bench::TimeMs([&] { large->Tick(); });
        largeMs += ms;
        state.SetIterationTime(ms / 1000);
    }
    const double n = double(state.iterations());
    state.counters["bars"] = large->chart.store->Count();
    state.counters["small_us"] = smallMs * 1000 / n;
    state.counters["large_us"] = largeMs * 1000 / n;
    state.counters["x_large"] = largeMs / smallMs;
    state.counters["candles_first"] = first;
    state.counters["candles_now"] = large->Candles();
}

void Register()
{
    for (const char* name : houseClasses)
        for (const TKind kind : {TKind::Day, TKind::Tick, TKind::Minute})
            benchmark::RegisterBenchmark(("Full/" + std::string(name + 1) + "/" + LabelOf(kind)).c_str(), BM_Full,
                                         QString::fromLatin1(name), kind)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    for (const auto& [kind, label] : {std::pair{TKind::Day, "day"}, {TKind::Minute, "minute"}})
        benchmark::RegisterBenchmark((std::string("ChartTick/") + label).c_str(), BM_ChartTick, kind)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Register();
    const int result = bench::RunBenchmarks(argc, argv);
    bench::PrintPeerTable();
    return result;
}
