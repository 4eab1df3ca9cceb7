#pragma once
// What the house-indicator benchmarks hold each class to, and the table they
// print. A full recalculation of the class (Reset) is timed in turn with the
// engine's floor for it (TFloorFunction with as many plots, written as the
// class writes them, keeping the aggregation families the class keeps) and
// with a plain loop over plain arrays doing the class's own arithmetic as it
// is defined: its window averages summed over the window at every bar, its
// scans back as far as it scans, its comparisons, writing as many values.
// The loops are the benchmark files' own, one function a class; the bars'
// dates, times and the engine's buckets and expiry days come ready in
// THouseBars, since the floor already pays for them. Benchmark thread only.

#include "bench/IndicatorFloor.h"
#include "bench/PlainWave.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"

#include <benchmark/benchmark.h>

#include <QDate>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kivo::bench {

// The bars of a store as plain arrays.
struct THouseBars : TLoopBars {
    std::vector<int> Date;         // yyyymmdd
    std::vector<long long> Time;   // the time field as a number (0 on daily bars)
    std::vector<int> Day;          // the day bucket of the bar (0, 1, ...)
    std::vector<int> HalfHour;     // the half-hour bucket of the bar
    std::vector<int> Month;        // the month bucket of the bar
    std::vector<char> Expiry;      // the bar is an option expiry day
};

inline THouseBars HouseBars(const TQuoteValue& Store)
{
    THouseBars b;
    const int n = Store.Count();
    for (int i = 0; i < n; ++i) {
        b.O.push_back(Store.Open()->GetValue(i));
        b.H.push_back(Store.High()->GetValue(i));
        b.L.push_back(Store.Low()->GetValue(i));
        b.C.push_back(Store.Close()->GetValue(i));
        b.V.push_back(Store.Totvol()->GetValue(i));
        b.Date.push_back(Store.Date().value(i).toInt());
        b.Time.push_back(Store.Time().value(i).toLongLong());
    }
    for (int i = 0; i < n; ++i) {
        const long long t = b.Time[size_t(i)] % 1000000, hour = b.Time[size_t(i)] / 1000000;
        const bool newDay = i == 0 || b.Date[size_t(i)] != b.Date[size_t(i - 1)];
        const long long prev = i > 0 ? b.Time[size_t(i - 1)] : 0;
        const bool sameHalf = !newDay && (prev / 1000000 == hour && (prev % 1000000) / 300000 == t / 300000);
        const bool closes = !newDay && t % 300000 == 0;  // a bar on a boundary closes the half hour before
        b.Day.push_back(i == 0 ? 0 : b.Day.back() + (newDay ? 1 : 0));
        b.HalfHour.push_back(i == 0 ? 0 : b.HalfHour.back() + (sameHalf || closes ? 0 : 1));
        b.Month.push_back(i == 0 ? 0 : b.Month.back() + (b.Date[size_t(i)] / 100 != b.Date[size_t(i - 1)] / 100));
        const QDate d = QDate::fromString(Store.Date().value(i), QStringLiteral("yyyyMMdd"));
        const int dom = b.Date[size_t(i)] % 100;
        b.Expiry.push_back(dom >= 8 && dom <= 14 && d.dayOfWeek() == Qt::Thursday);
    }
    return b;
}

// ---- the window arithmetic the classes use, on plain arrays

// The Period average ending at s, summed over its window in index order.
inline double WinMa(const double* v, int s, int p)
{
    double sum = 0;
    for (int k = s - p + 1; k <= s; ++k)
        sum += v[k];
    return sum / p;
}

// The direction of the Period average from s - 1 to s: the earlier one summed,
// the later one rolled from it.
inline int WinUpDown(const double* v, int s, int p)
{
    double sum = 0;
    for (int k = s - p; k <= s - 1; ++k)
        sum += v[k];
    const double m1 = sum / p;
    const double m2 = m1 + (v[s] - v[s - p]) / p;
    return m1 == m2 ? 0 : m1 > m2 ? -1 : 1;
}

// The turn code of the Period average at s: summed once, rolled back a step at
// a time through Front steps and at most Back + 1 more.
inline int WinEdge(const double* v, int s, int p, int front, int back)
{
    return PlainEdge(WinMa(v, s, p), s, front, back, [&](int at, double a) { return a - (v[at] - v[at - p]) / p; });
}

// What a loop writes: up to four values a bar, a colour and a mark.
struct TPeerOut {
    std::vector<double> A, B, C, D;
    std::vector<int> Colour;
    std::vector<signed char> Mark;
    void Size(size_t n)
    {
        for (auto* v : {&A, &B, &C, &D})
            v->assign(n, 0.0);
        Colour.assign(n, 0);
        Mark.assign(n, 0);
    }
};

// ---- the closing table

struct TPeerRow {
    int Plots = 0;
    double Runs = 0;
    double Member = 0, Floor = 0, Loop = 0;
    bool HasLoop = false;
};

inline std::map<std::string, TPeerRow>& PeerRows()
{
    static std::map<std::string, TPeerRow> rows;
    return rows;
}

// Full recalculations of Member, of Floor (keeping Member's families) and, when
// given, of Loop, in turn, iteration by iteration; the benchmark's time is the
// member's. Row names the line of the closing table.
inline void FullBesideFloorAndLoop(benchmark::State& state, TInterFunction& Member, TFloorFunction& Floor,
                                   const std::function<void()>& Loop, const std::string& Row, int Plots,
                                   TFloorFunction* Interleaved = nullptr)
{
    Floor.KeepFamiliesOf(Member);
    if (Interleaved)
        Interleaved->KeepFamiliesOf(Member);
    double member = 0, floorMs = 0, loopMs = 0, interMs = 0;
    for (auto _ : state) {
        const double ms = TimeMs([&] { Member.Reset(); });
        member += ms;
        floorMs += TimeMs([&] { Floor.Reset(); });
        if (Loop)
            loopMs += TimeMs(Loop);
        if (Interleaved)
            interMs += TimeMs([&] { Interleaved->Reset(); });
        state.SetIterationTime(ms / 1000);
    }
    if (Interleaved) {
        state.counters["inter_ms"] = interMs / double(state.iterations());
        state.counters["x_inter"] = interMs / (floorMs + loopMs);
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floorMs / n;
    state.counters["x_floor"] = member / floorMs;
    if (Loop) {
        state.counters["loop_ms"] = loopMs / n;
        state.counters["x_goal"] = member / (floorMs + loopMs);
    }
    TPeerRow& r = PeerRows()[Row];
    r.Plots = Plots;
    r.Runs += n;
    r.Member += member;
    r.Floor += floorMs;
    r.Loop += loopMs;
    r.HasLoop = bool(Loop);
}

// The table in Markdown: member, floor and loop in ms, the member over floor +
// loop ("!" above 1.5; with no loop, over the floor alone).
inline void PrintPeerTable()
{
    if (PeerRows().empty())
        return;
    std::printf("\n| class | plots | member ms | floor ms | loop ms | x (floor+loop) |\n"
                "|---|---:|---:|---:|---:|---:|\n");
    for (const auto& [name, r] : PeerRows()) {
        const double x = r.Member / (r.Floor + r.Loop);
        char loop[32] = "-";
        if (r.HasLoop)
            std::snprintf(loop, sizeof loop, "%.3f", r.Loop / r.Runs);
        std::printf("| %s | %d | %.3f | %.3f | %s | %.2f%s |\n", name.c_str(), r.Plots, r.Member / r.Runs,
                    r.Floor / r.Runs, loop, x, x > 1.5 ? " !" : "");
    }
}

}  // namespace kivo::bench
