// The house indicators that draw: limit and expected lines, the investor net
// trading, hexagons, stamp and diver, the direction word.
//
// Full/<class>: a full recalculation (Reset) over 5,000 daily bars (the
// intraday investor classes: 5,000 net-trading records), timed in turn with
// the engine's floor for as many plots and the same aggregation families
// (TFloorFunction) and with a plain loop doing the class's own arithmetic over
// plain arrays, iteration by iteration: x_floor is the class's time over the
// floor's, x_goal over floor + loop (goal: 1.5). The program ends with the
// table of all classes.
// HighLowTick/<bars>: one tick on the live bar of the limit lines at 1,000
// and 100,000 daily bars, timed in turn; x_small is the larger chart's tick
// over the smaller's (target: 1.5).
// Paint/<chart>: one paint of the price pane with the hexagons and the stamp
// (daily) or the word (30-minute), timed in turn with the same pane without
// them; x_plain is the paint with them over the paint without (target: 1.2).
// CornerTick/<size>/<averages>: a tick on the live bar that leaves the high
// and low in view as they were, through the chart (the functions' last bar
// and the panes' fit), with the turn-and-cross rows on one average or on
// three, at 480 x 300 and 1100 x 650, timed in turn with the same tick on
// the same chart without rows; x_plain is the one over the other (target:
// 1.5).
// CornerFit: the price pane's fit of a tick (the limit, 2N and expected
// levels and an average) with the average's turn-and-cross rows, which
// sizes the room above the prices for them, timed in turn with the same fit
// without the rows; x_plain is the one over the other (target: 5; some
// 25 microseconds a tick, mostly in measuring and formatting the rows'
// and the price labels' texts).
//
// KIVO_BENCH_SHORT shrinks the bar counts so CI runs stay short.

#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartBar.h"
#include "kivoct/chart/UKivoChartGroup.h"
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
#include "bench/PlainWave.h"
#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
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

// ---- plain loops: each class's own arithmetic over plain arrays

// The bars (and the net-trading records) a plain loop reads.
struct TDrawBars {
    std::vector<double> O, H, L, C;
    std::vector<int> Month;  // yyyymm of each bar
    std::vector<int> Week;   // year * 100 + ISO week of each bar
    std::vector<int> Day;    // yyyymmdd of each bar
    std::vector<double> DFV;
    std::vector<double> F, I, P;  // the net-trading records
    std::vector<int> Hour;        // the hour of each record
};

TDrawBars DrawBars(TQuoteValue& Store, TKivoChartQuote& Quote)
{
    TDrawBars b;
    const int n = Store.Count();
    TValueList* dfv = Store.Find(QStringLiteral("DFV"));
    for (int i = 0; i < n; ++i) {
        b.O.push_back(Store.Open()->GetValue(i));
        b.H.push_back(Store.High()->GetValue(i));
        b.L.push_back(Store.Low()->GetValue(i));
        b.C.push_back(Store.Close()->GetValue(i));
        const QString date = Store.Date().value(i);
        const QDate d = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
        int year = 0;
        const int week = d.weekNumber(&year);
        b.Day.push_back(date.toInt());
        b.Month.push_back(date.left(6).toInt());
        b.Week.push_back(year * 100 + week);
        b.DFV.push_back(dfv ? dfv->GetValue(i) : 0);
    }
    if (TQuoteValue* net = Quote.Find(Key, 0, 0)) {
        TValueList* lists[3] = {net->Find(QStringLiteral("TFV")), net->Find(QStringLiteral("TIV")),
                                net->Find(QStringLiteral("TPV"))};
        for (int k = 0; k < net->Count(); ++k) {
            b.F.push_back(lists[0] ? lists[0]->GetValue(k) : 0);
            b.I.push_back(lists[1] ? lists[1]->GetValue(k) : 0);
            b.P.push_back(lists[2] ? lists[2]->GetValue(k) : 0);
            b.Hour.push_back(net->Time().value(k).left(2).toInt());
        }
    }
    return b;
}

// What the plain loops write: one value (and colour) a bar, and what the
// last bar draws.
struct TDrawOut {
    std::vector<double> Value;
    std::vector<unsigned> Colour;
    double Drawn[4] = {0, 0, 0, 0};
    void Size(size_t N)
    {
        Value.assign(N, 0);
        Colour.assign(N, 0);
    }
};

// The toolkit's window arithmetic over a plain array, summed as the toolkit sums.
double Avg(const std::vector<double>& V, int Start, int Period)
{
    double sum = 0;
    for (int k = Start - Period + 1; k <= Start; ++k)
        sum += V[size_t(k)];
    return sum / Period;
}

int Dir(double Earlier, double Later)
{
    return bench::PlainDir(Earlier, Later);
}

int Wave(int Earlier, int Later)
{
    return bench::PlainWave(Earlier, Later);
}

int UpDown(const std::vector<double>& V, int Start, int Period)
{
    if (Period + 1 >= Start)
        return 0;
    const double m1 = Avg(V, Start - 1, Period);
    const double m2 = m1 + (V[size_t(Start)] - V[size_t(Start - Period)]) / Period;
    return m1 == m2 ? 0 : m1 > m2 ? -1 : 1;
}

int AvgWave(const std::vector<double>& V, int Start, int Period, int Count)
{
    if (Period + 1 >= Start)
        return 0;
    double later = Avg(V, Start, Period);
    double earlier = later - (V[size_t(Start)] - V[size_t(Start - Period)]) / Period;
    const int s = Dir(earlier, later);
    int e = 0;
    for (int k = 2; k <= Count; ++k) {
        later = earlier;
        const int at = Start - k + 1;
        earlier = later - (V[size_t(at)] - V[size_t(at - Period)]) / Period;
        const int d = Dir(earlier, later);
        if (d == 0)
            continue;
        e = d;
        if (e == s)
            break;
    }
    return Wave(e, s);
}

int LineWave(const std::vector<double>& V, int Start, int Count)
{
    const int s = Dir(V[size_t(Start - 1)], V[size_t(Start)]);
    int e = 0;
    for (int k = 2; k <= Count; ++k) {
        const int d = Dir(V[size_t(Start - k)], V[size_t(Start - k + 1)]);
        if (d == 0)
            continue;
        e = d;
        if (e == s)
            break;
    }
    return Wave(e, s);
}

// The open of the first bar of the month holding bar Start, scanned back.
double MonthOpenAt(const TDrawBars& B, int Start)
{
    const int m = B.Month[size_t(Start)];
    if (B.Month[size_t(Start - 1)] != m)
        return B.O[size_t(Start)];
    for (int n = Start - 1; n >= 2; --n)
        if (B.Month[size_t(n - 1)] != m)
            return B.O[size_t(n)];
    return 0;
}

unsigned DayColour(double Close, double Open, double A5, bool Rising)
{
    if (Close > Open)
        return Close > A5 || Rising ? 1 : 2;
    if (Close < Open)
        return Close >= A5 && Rising ? 2 : 3;
    return 2;
}

unsigned DayLight(const TDrawBars& B, int i)
{
    return DayColour(B.C[size_t(i)], MonthOpenAt(B, i), Avg(B.C, i, 5), Avg(B.C, i, 4) > Avg(B.C, i - 1, 4));
}

// The week and month candles' closes and opens, kept as the bars come.
struct TCandles {
    std::vector<double> WC, MC, MO;
    void Step(const TDrawBars& B, int i)
    {
        const bool newWeek = i == 0 || B.Week[size_t(i)] != B.Week[size_t(i - 1)];
        const bool newMonth = i == 0 || B.Month[size_t(i)] != B.Month[size_t(i - 1)];
        if (newWeek)
            WC.push_back(B.C[size_t(i)]);
        else
            WC.back() = B.C[size_t(i)];
        if (newMonth) {
            MC.push_back(B.C[size_t(i)]);
            MO.push_back(B.O[size_t(i)]);
        } else {
            MC.back() = B.C[size_t(i)];
        }
    }
};

unsigned WeekLight(const std::vector<double>& W, double& High, double MonthOpen)
{
    const int s = int(W.size()) - 1;
    const double w = W[size_t(s)], w1 = W[size_t(s - 1)];
    if (W[size_t(s - 2)] < w1 && w1 > w)
        High = w1;
    const unsigned colour = DayColour(w, MonthOpen, Avg(W, s, 5), UpDown(W, s, 4) == 1);
    return colour != 1 && High > w1 && w > High ? 1 : colour;
}

unsigned MonthLight(const std::vector<double>& M, const std::vector<double>& O, double& High)
{
    const int s = int(M.size()) - 1;
    const double m = M[size_t(s)], m1 = M[size_t(s - 1)];
    if (M[size_t(s - 2)] < m1 && m1 > m)
        High = m1;
    const double a6 = Avg(M, s, 6);
    const int d = UpDown(M, s, 6);
    unsigned colour = d == 1 && m > a6 ? 1 : d == -1 && m < a6 ? 3 : 2;
    if (colour != 1 && m1 < O[size_t(s - 1)] && m > O[size_t(s)] && m1 < High && High < m && m > a6)
        colour = 1;
    return colour;
}

// The wave memory and the inputs of the hexagons' sell conditions.
struct THexaLoop {
    int Up1 = -1, Up2 = -1;
    double LowValue = 0, Ma5Low = 0;
    // The conditions that hold at bar i (bit k: condition k + 1), as the
    // hexagon (History false) or the history (true) combines them.
    unsigned Step(const TDrawBars& B, int i, unsigned Light, bool History = false)
    {
        const std::vector<double>& c = B.C;
        if (Up1 > 0 && Up1 + 3 < i) {
            if (AvgWave(c, Up1 + 2, 5, 4) == 5)
                Up2 = Up1;
            Up1 = -1;
        }
        if (LineWave(c, i, 3) == 8)
            LowValue = c[size_t(i - 1)];
        const int w = AvgWave(c, i, 5, 4);
        if (w == 4)
            Up1 = i;
        else if (w == 8)
            Ma5Low = Avg(c, i - 1, 5);
        const double close = c[size_t(i)], a5 = Avg(c, i, 5), a20 = Avg(c, i, 20);
        const bool fall5 = UpDown(c, i, 5) < 0, fall20 = UpDown(c, i, 20) < 0;
        // The history leaves the 20-bar turn out.
        const int turn = History ? 0 : AvgWave(c, i, 20, 4);
        const bool turn20 = turn == 2 || turn == 8;
        bool lowerTop = false;
        if (Up1 > 0 && Up2 > 0 && Up1 == i) {
            double m1 = c[size_t(Up2)], m2 = c[size_t(Up1)];
            for (int k = 1; k < 10; ++k) {
                m1 = std::max(m1, c[size_t(Up2 - k)]);
                m2 = std::max(m2, c[size_t(Up1 - k)]);
            }
            lowerTop = m1 > m2;
        }
        const double rate = (close - c[size_t(i - 1)]) / c[size_t(i - 1)] * 100;
        bool longFall = false;
        if (close < B.O[size_t(i)] && close < B.O[size_t(i - 1)] && close < c[size_t(i - 1)]) {
            double sum = 0;
            for (int k = i - 1; k >= i - 5; --k)
                sum += std::fabs(c[size_t(k)] - B.O[size_t(k)]);
            longFall = std::fabs(close - B.O[size_t(i)]) > 2 * sum / 5;
        }
        const bool notRed = History || (Light != 1 && !turn20);
        const bool crash = rate <= -14 || (close < 500 && rate <= -12);
        const bool conditions[6] = {Light == 2 || rate < -7 || longFall,
                                    Light == 3 || close < LowValue,
                                    Light == 3 && fall5 && close < a5,
                                    lowerTop && close < a5 && notRed,
                                    close < a20 && fall20 && notRed,
                                    History ? a5 < Ma5Low || crash : close < Ma5Low && fall20 && notRed};
        unsigned bits = 0;
        for (int k = 0; k < 6; ++k)
            bits |= conditions[k] ? 1u << k : 0;
        return bits;
    }
};

void LoopHexa(const TDrawBars& B, TDrawOut& Out)
{
    const int n = int(B.C.size());
    Out.Size(size_t(n));
    TCandles candles;
    THexaLoop hexa;
    double weekHigh = 0, monthHigh = 0;
    int days[6] = {-1, -1, -1, -1, -1, -1};
    for (int i = 0; i < n; ++i) {
        candles.Step(B, i);
        if (i < 20)
            continue;
        const unsigned day = DayLight(B, i);
        const unsigned week = candles.WC.size() < 6 ? 2 : WeekLight(candles.WC, weekHigh, MonthOpenAt(B, i));
        const unsigned month = candles.MC.size() < 7 ? 2 : MonthLight(candles.MC, candles.MO, monthHigh);
        const unsigned bits = hexa.Step(B, i, day);
        int count = 0;
        for (int k = 0; k < 6; ++k) {
            if (bits & (1u << k)) {
                count = k + 1;
                if (days[k] < 0)
                    days[k] = i;
            } else {
                days[k] = -1;
            }
        }
        Out.Value[size_t(i)] = count;
        Out.Colour[size_t(i)] = day | week << 2 | month << 4;
    }
}

void LoopHexaHistory(const TDrawBars& B, TDrawOut& Out)
{
    const int n = int(B.C.size());
    Out.Size(size_t(n));
    THexaLoop hexa;
    for (int i = 20; i < n; ++i) {
        const unsigned bits = hexa.Step(B, i, DayLight(B, i), true);
        int level = 0;
        for (int k = 0; k < 6; ++k)
            if (bits & (1u << k))
                level = k + 1;
        Out.Value[size_t(i)] = level;
    }
}

void LoopStamp(const TDrawBars& B, TDrawOut& Out)
{
    const int n = int(B.C.size());
    Out.Size(size_t(n));
    TCandles candles;
    double high = 0;
    for (int i = 0; i < n; ++i) {
        candles.Step(B, i);
        Out.Colour[size_t(i)] = candles.MC.size() < 7 ? 2 : MonthLight(candles.MC, candles.MO, high);
    }
}

// The turning points of the closes and of their 5-bar average, from the last
// bar back to where a run breaks, and the extreme over the span.
void LoopHighLow(const TDrawBars& B, TDrawOut& Out)
{
    const int n = int(B.C.size());
    Out.Size(size_t(n));
    std::vector<double>& ma5 = Out.Value;
    for (int i = 6; i < n; ++i)
        ma5[size_t(i)] = Avg(B.C, i, 5);
    const int last = n - 1;
    for (int line = 0; line < 4; ++line) {
        const std::vector<double>& v = line < 2 ? ma5 : B.C;
        const bool troughs = line % 2 == 0;
        auto isTurn = [&](int t) {
            const double value = v[size_t(t)], before = v[size_t(t - 1)];
            if (troughs ? !(before > value) : !(before < value))
                return false;
            for (int k = t + 1; k <= std::min(t + 199, last); ++k)
                if (v[size_t(k)] != value)
                    return troughs ? v[size_t(k)] > value : v[size_t(k)] < value;
            return false;
        };
        int newest = -1, oldest = -1;
        double before = 0;
        for (int t = last - 1; t >= 2; --t) {
            if (!isTurn(t))
                continue;
            const double value = v[size_t(t)];
            if (newest >= 0 && (troughs ? value > before : value < before))
                break;
            oldest = t;
            if (newest < 0)
                newest = t;
            before = value;
        }
        double level = troughs ? B.L[size_t(std::max(oldest, 0))] : B.H[size_t(std::max(oldest, 0))];
        for (int k = std::max(oldest, 0); k <= std::max(newest, 0); ++k)
            level = troughs ? std::min(level, B.L[size_t(k)]) : std::max(level, B.H[size_t(k)]);
        Out.Drawn[line] = level;
    }
}

void LoopForcast(const TDrawBars& B, TDrawOut& Out)
{
    const int last = int(B.C.size()) - 1;
    Out.Size(size_t(last + 1));
    double sum = 0;
    for (int k = last - 5; k < last; ++k)
        sum += B.H[size_t(k)] - B.L[size_t(k)];
    const double range = sum / 5, o = B.O[size_t(last)];
    double lo = B.H[size_t(last)] - range, hi = B.L[size_t(last)] + range;
    if (lo >= hi) {
        lo = o - range;
        hi = o + range;
    }
    Out.Drawn[0] = std::trunc(hi / 100 + 0.5) * 100;
    Out.Drawn[1] = std::trunc(lo / 100 + 0.5) * 100;
}

void LoopDiver(const TDrawBars& B, TDrawOut& Out)
{
    const int e = int(B.C.size()) - 1, s = e - 20;
    Out.Size(size_t(e + 1));
    double hi = B.H[size_t(s)], lo = B.L[size_t(s)];
    for (int k = s + 1; k <= e; ++k) {
        hi = std::max(hi, B.H[size_t(k)]);
        lo = std::min(lo, B.L[size_t(k)]);
    }
    Out.Drawn[0] = hi;
    Out.Drawn[1] = lo;
    Out.Drawn[2] = Dir(B.C[size_t(s)], B.C[size_t(e)]);
}

// A daily chart: each bar's close against the first open of its day (the
// word itself is for minute and tick charts).
void LoopOpenFive(const TDrawBars& B, TDrawOut& Out)
{
    const int n = int(B.C.size());
    Out.Size(size_t(n));
    double open = 0;
    for (int i = 0; i < n; ++i) {
        if (i == 0 || B.Day[size_t(i)] != B.Day[size_t(i - 1)])
            open = B.O[size_t(i)];
        Out.Value[size_t(i)] = Dir(open, B.C[size_t(i)]);
    }
}

// A daily chart: the area is for 30-minute charts; each bar is only checked.
void LoopSameWay(const TDrawBars& B, TDrawOut& Out)
{
    const int n = int(B.C.size());
    Out.Size(size_t(n));
    for (int i = 0; i < n; ++i)
        Out.Colour[size_t(i)] = B.Day[size_t(i)] != 0;
}

void LoopTraderDay(const TDrawBars& B, TDrawOut& Out)
{
    const int n = int(B.C.size());
    Out.Size(size_t(n));
    for (int i = 0; i < n; ++i) {
        const double v = B.DFV[size_t(i)];
        Out.Value[size_t(i)] = v;
        Out.Colour[size_t(i)] = v > 0 ? 0x0000FF : 0xFF0000;
    }
}

// The intraday records: the three lines (and an hour label where the hour
// changes), and the class's own area.
template <class Area>
void LoopTrader(const TDrawBars& B, TDrawOut& Out, std::vector<double>& Lines, Area&& AreaOf)
{
    const int n = int(B.F.size());
    Out.Size(size_t(n));
    Lines.resize(size_t(3 * n));
    int hour = 9, labels = 1;
    for (int i = 0; i < n; ++i) {
        if (B.Hour[size_t(i)] != hour) {
            hour = B.Hour[size_t(i)];
            ++labels;
        }
        Lines[size_t(3 * i)] = B.F[size_t(i)];
        Lines[size_t(3 * i + 1)] = B.I[size_t(i)];
        Lines[size_t(3 * i + 2)] = B.P[size_t(i)];
        AreaOf(i, Out);
    }
    Out.Drawn[0] = labels;
}

void LoopTraderSignal(const TDrawBars& B, TDrawOut& Out)
{
    std::vector<double> lines;
    LoopTrader(B, Out, lines, [&](int i, TDrawOut& O) {
        if (i < 20)
            return;
        const double v = B.F[size_t(i)], a = Avg(B.F, i, 20);
        const int u1 = UpDown(B.F, i, 19), u2 = UpDown(B.F, i, 20);
        unsigned colour = 2;
        if ((u1 == 1 || u2 == 1) && v > a)
            colour = 1;
        if ((u1 == -1 || u2 == -1) && v < a)
            colour = 3;
        O.Value[size_t(i)] = v;
        O.Colour[size_t(i)] = colour;
    });
}

void LoopTraderSignal2(const TDrawBars& B, TDrawOut& Out)
{
    std::vector<double> lines;
    LoopTrader(B, Out, lines, [&](int i, TDrawOut& O) {
        const double f = B.F[size_t(i)];
        O.Value[size_t(i)] = f;
        O.Colour[size_t(i)] = f + B.P[size_t(i)] > f ? 0xFF0000 : 0x0000FF;
    });
}

// ---- the full recalculations beside the floor and the plain loop

// One class of the table: the families it keeps (its floor keeps them too),
// its plain loop, and how its floor writes (as the class writes its values).
struct TMember {
    const char* Class;
    bool Min, Day, Week, Month;
    void (*Loop)(const TDrawBars&, TDrawOut&);
    bench::TFloorWrite Write = bench::TFloorWrite::Line;
};

struct TResult {
    int Plots = 0;
    double Runs = 0;
    double Member = 0, Floor = 0, Loop = 0;
};
std::map<std::string, TResult>& Results()
{
    static std::map<std::string, TResult> results;
    return results;
}

void BM_Full(benchmark::State& state, TMember Member)
{
    Bars bars(FullCount());
    TInterFunction* func = bars.Add(QString::fromLatin1(Member.Class));
    if (!func) {
        state.SkipWithError("not registered");
        return;
    }
    const int plots = func->PlotList() ? func->PlotList()->Count() : 0;
    TInterFunction* floor = bars.AddFloor(std::max(1, plots), Member.Month, Member.Write);
    static_cast<bench::TFloorFunction*>(floor)->KeepFamilies(Member.Min, Member.Day, Member.Week);
    const TDrawBars plain = DrawBars(*bars.store, bars.quote);
    TDrawOut out;
    double member = 0, floorMs = 0, loopMs = 0;
    for (auto _ : state) {
        const double ms = bench::TimeMs([&] { func->Reset(); });
        member += ms;
        floorMs += bench::TimeMs([&] { floor->Reset(); });
        loopMs += bench::TimeMs([&] {
            Member.Loop(plain, out);
            benchmark::DoNotOptimize(out.Value.data());
            benchmark::DoNotOptimize(out.Colour.data());
            benchmark::DoNotOptimize(out.Drawn);
        });
        state.SetIterationTime(ms / 1000);
    }
    const double n = double(state.iterations());
    state.counters["plots"] = plots;
    state.counters["floor_ms"] = floorMs / n;
    state.counters["loop_ms"] = loopMs / n;
    state.counters["x_floor"] = member / floorMs;
    state.counters["x_goal"] = member / (floorMs + loopMs);
    TResult& r = Results()[Member.Class];
    r.Plots = plots;
    r.Runs += n;
    r.Member += member;
    r.Floor += floorMs;
    r.Loop += loopMs;
}

// Tick K of the live bar of Store: its close moves within its range, so no
// new high or low comes.
void TickLiveBar(TQuoteValue& Store, int K)
{
    const int last = Store.Count() - 1;
    const double low = Store.Low()->GetValue(last), high = Store.High()->GetValue(last);
    Store.UpdateOHLC(Store.Date().value(last), Store.Time().value(last), Store.Open()->GetValue(last), high, low,
                     low + double(K % 5) * (high - low) / 4, 1500 + K, 0, 0);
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
            TickLiveBar(store, k);
            ms[c] += bench::TimeMs([&] { lines[c]->Execute(store.Count() - 1); });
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
    Pane(bool HalfHours, const std::vector<const char16_t*>& Strategies, QSize Size = QSize(960, 560))
    {
        const int period = HalfHours ? 5 : 1, step = HalfHours ? 30 : 0;
        store = quote.Add(Key, period, step);
        store->Group()->SetFloat(0);
        Fill(*store, 200, HalfHours);
        chart = std::make_unique<TKivoChart>();
        chart->resize(Size);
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

void BM_CornerFit(benchmark::State& state)
{
    Pane pane(false, {u"HIGHLOW", u"2N", u"FORECASTING", u"MA"});
    TSubChartItem* ma = pane.chart->ChartGroup()->Find(ctChart, QStringLiteral("MA"));
    if (!ma) {
        state.SkipWithError("no average");
        return;
    }
    pane.chart->RenderToImage();
    double ms[2] = {0, 0};
    for (auto _ : state) {
        ma->SetupItem()->SetVar(QStringLiteral("TC"), false);
        ms[0] += bench::TimeMs([&] { pane.chart->ChartGroup()->FindYMinMax(); });
        ma->SetupItem()->SetVar(QStringLiteral("TC"), true);
        const double d = bench::TimeMs([&] { pane.chart->ChartGroup()->FindYMinMax(); });
        ms[1] += d;
        state.SetIterationTime(d / 1000);
    }
    state.counters["plain_us"] = ms[0] * 1000 / double(state.iterations());
    state.counters["x_plain"] = ms[1] / ms[0];
}

// A tick on the live bar (the close moves within the bar's range: no new
// high or low) through the chart (ChartLastUpdate: the functions' last bar
// and the panes' fit) with the averages' rows on Rows of the 5-, 20- and
// 60-day averages, timed in turn with the same tick on the same chart
// without rows; x_plain is the one over the other (target: 1.5).
void BM_CornerTick(benchmark::State& state, QSize Size, int Rows)
{
    const std::vector<const char16_t*> strategies = {u"HIGHLOW", u"2N", u"FORECASTING", u"MA", u"MA", u"MA"};
    Pane plain(false, strategies, Size), rows(false, strategies, Size);
    for (Pane* pane : {&plain, &rows}) {
        TSubChartGroup* subs = pane->chart->ChartGroup()->GetItem(0)->SubChart();
        int k = 0;
        for (int j = 0; j < subs->Count(); ++j)
            if (TSubChartItem* sub = subs->GetItem(j); sub->SetupItem()->Strategy() == QStringLiteral("MA")) {
                sub->SetupItem()->SetVar(QStringLiteral("PERIOD"), k == 0 ? 5 : k == 1 ? 20 : 60);
                // One average's rows: the 20-day one's.
                sub->SetupItem()->SetVar(QStringLiteral("TC"), pane == &rows && (Rows == 3 || k == 1));
                ++k;
            }
        pane->chart->ChartUpdate(Key, 1, 0, {});
        pane->chart->RenderToImage();
    }
    double ms[2] = {0, 0};
    int k = 0;
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c) {
            Pane& pane = c ? rows : plain;
            TickLiveBar(*pane.store, k);
            ms[c] += bench::TimeMs([&] { pane.chart->ChartLastUpdate(Key, 1, 0, {}); });
        }
        ++k;
        state.SetIterationTime(ms[1] / 1000 / double(k));
    }
    state.counters["plain_us"] = ms[0] * 1000 / double(k);
    state.counters["rows_us"] = ms[1] * 1000 / double(k);
    state.counters["x_plain"] = ms[1] / ms[0];
}

// The table: the families each class keeps, and its plain loop.
const TMember Members[] = {
    {"TDiverFunction", false, false, false, false, LoopDiver},
    {"TForcastFunction", false, true, false, true, LoopForcast},
    {"THexaFunction", false, false, true, true, LoopHexa},
    {"THexaHistoryFunction", false, false, false, false, LoopHexaHistory},
    {"THighLowFunction", false, false, false, false, LoopHighLow},
    {"TOpenFiveFunction", true, false, false, false, LoopOpenFive},
    {"TSameWayFunction", false, true, false, false, LoopSameWay, bench::TFloorWrite::Coloured},
    {"TStampFunction", false, false, false, true, LoopStamp},
    {"TTraderDayFunction", false, false, false, false, LoopTraderDay, bench::TFloorWrite::Coloured},
    {"TTraderSignalFunction", false, false, false, false, LoopTraderSignal, bench::TFloorWrite::LinesColoured},
    {"TTraderSignal2Function", false, false, false, false, LoopTraderSignal2, bench::TFloorWrite::LinesColoured},
};

void Register()
{
    for (const TMember& m : Members)
        benchmark::RegisterBenchmark((std::string("Full/") + m.Class).c_str(), BM_Full, m)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Paint/DailyHexagonsStamp", BM_Paint, false)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Paint/HalfHourWord", BM_Paint, true)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CornerFit", BM_CornerFit)->UseManualTime()->Unit(benchmark::kMicrosecond);
    for (const QSize size : {QSize(480, 300), QSize(1100, 650)})
        for (const int rows : {1, 3})
            benchmark::RegisterBenchmark(
                (std::string("CornerTick/") + std::to_string(size.width()) + "x" + std::to_string(size.height()) + "/" +
                 (rows == 1 ? "one_average" : "three_averages"))
                    .c_str(),
                BM_CornerTick, size, rows)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
}

// The closing table, in Markdown: a ratio above its goal (1.5) is marked with "!".
void PrintTable()
{
    if (Results().empty())
        return;
    std::printf("\n| class | plots | member ms | floor ms | loop ms | x floor | x (floor+loop) |\n"
                "|---|---:|---:|---:|---:|---:|---:|\n");
    for (const TMember& m : Members) {
        const auto it = Results().find(m.Class);
        if (it == Results().end())
            continue;
        const TResult& r = it->second;
        const double goal = r.Member / (r.Floor + r.Loop);
        std::printf("| %s | %d | %.3f | %.3f | %.3f | %.2f | %.2f%s |\n", m.Class, r.Plots, r.Member / r.Runs,
                    r.Floor / r.Runs, r.Loop / r.Runs, r.Member / r.Floor, goal, goal > 1.5 ? " !" : "");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Register();
    const int result = kivo::bench::RunBenchmarks(argc, argv);
    PrintTable();
    return result;
}
