/*
 * Walks the bars once per loop, oldest first, and turns averages of the closes into marks. Each
 * loop sizes its TLoopMarks, keeps its running state in locals, and asks a TLoopMath over the day,
 * week or month closes for averages and shapes. That helper's err flag is sticky, so a loop clears
 * it at each bar and writes 0 if a window did not fit. The term return's week and month modes and
 * the honey bees also overwrite WekC and MonC as they go, so two such passes must not share one
 * TTrendBars at the same time. A full pass leaves each bucket it touched at the close of its last
 * bar.
 */
#pragma once
// The plain loops the daily trend signals (term return, honey bees, rainbows,
// five-force, five-bar turn) are held to in bench_signals_trend_families: at
// every bar each does what its signal computes, over plain arrays, with
// nothing of the engine around it. Averages are summed over their windows
// where the signal sums them and rolled back a bar at a time where it rolls
// them, double bottoms and tops are searched back as far as the signal
// searches, and every mark is written into a plain array of sides (2 buy,
// 1 sell, 0 none) per bar and mark name. The week and month buckets are the
// engine's (the floor pays for them): the loops read them from arrays made
// before the timing and, as the engine does, write the running bucket's close
// at each bar. Benchmark thread only.

#include "bench/PlainWave.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kivo::bench::trend {

// The bars and, for each, the entries of the week and month buckets that hold
// it; a bucket's close at bar i is bar i's close while i is in it.
struct TTrendBars {
    std::vector<double> O, H, L, C;
    std::vector<int> Month, Week;           // the bucket entry holding bar i
    std::vector<int> MonthCode, Weekday;    // yyyymm and 1 (Sunday) .. 7 (Saturday) of bar i
    // MonC and WekC are rewritten during a pass: entries before the running bucket hold final
    // closes, the running one holds the current bar's close, and later entries must not be read
    // because they lie in the future.
    std::vector<double> MonO, MonC, WekO, WekC;  // each bucket's open and final close
    std::vector<int> WeekMonth;             // yyyymm of each week's last bar
};

// The marks of one pass: Side[name][bar].
struct TLoopMarks {
    std::vector<std::vector<char>> Side;
    // Assigning zeros wipes the marks of an earlier pass, so the bars a loop skips read as no
    // mark.
    void Size(int Names, int Bars)
    {
        Side.resize(size_t(Names));
        for (auto& s : Side)
            s.assign(size_t(Bars), 0);
    }
    int Count() const
    {
        int n = 0;
        for (const auto& s : Side)
            n += int(std::count_if(s.begin(), s.end(), [](char v) { return v != 0; }));
        return n;
    }
};

// ---- the averages and their shapes over a plain array x (what the signals' toolkit computes)

struct TLoopMath {
    // Borrowed from the vector it was made from, which must not be resized while this object is in
    // use.
    const double* x = nullptr;
    bool err = false;  // a window that did not fit (its marks are silent)

    // The mean of the p values ending at s. It demands p < s, stricter than the window itself
    // needs: a 5-bar average is first given at index 6, and at 5 or below it returns 0 and raises
    // err.
    double Avg(int s, int p)
    {
        if (s <= 0 || p <= 0 || p >= s) {
            err = true;
            return 0;
        }
        double t = 0;
        for (int k = std::max(s - p + 1, 0); k <= s; ++k)
            t += x[k];
        return t / p;
    }
    // Despite its name this returns the mean, not the total. It checks nothing, so callers first
    // make sure that p is below s.
    double Sum(int s, int p) const
    {
        double t = 0;
        for (int k = s - p + 1; k <= s; ++k)
            t += x[k];
        return t / p;
    }
    // Values before the first bar read as 0.
    double Back(double a, int k, int p) const { return a - (x[k] - (k >= p ? x[k - p] : 0.0)) / p; }
    static int Dir(double a, double b) { return PlainDir(a, b); }
    // Unlike Middle, UpLower and Twin, which return 0 quietly when history is short, this raises
    // err and so silences the whole bar.
    int Edge(int s, int p, int front, int back)
    {
        if (p + 1 >= s) {
            err = true;
            return 0;
        }
        // PlainEdge gets the average at s and a way to step it back one bar, so older averages
        // need no fresh summing.
        return PlainEdge(Sum(s, p), s, front, back, [&](int at, double a) { return Back(a, at, p); });
    }
    // Tells whether the p1 average crossed the p2 average between s - 1 and s: 1 if it went from
    // below to above, -1 for the reverse. Equality on either bar gives 0.
    int Middle(int s, int p1, int p2)
    {
        if (p1 >= s || p2 >= s)
            return 0;
        double m1 = Sum(s, p1), m2 = Sum(s, p2);
        const int side = m1 > m2 ? 1 : (m1 < m2 ? -1 : 0);
        m1 = Back(m1, s, p1);
        m2 = Back(m2, s, p2);
        return side > 0 && m1 < m2 ? 1 : (side < 0 && m1 > m2 ? -1 : 0);
    }
    // Looks for a fresh turn of the p2 average that stays on one side of the p1 average: 1 for a
    // trough above it, -1 for a peak below it. With seq 2 and front 0, p2 averages of 10.4, 10.2,
    // 10.0 and 10.1 up to bar s, over a p1 average of 9.5, give 1.
    int UpLower(int s, int p1, int p2, int seq, int front)
    {
        if (p1 >= s || p2 >= s)
            return 0;
        // Index k below means k bars back. The loop fills up to front + seq + 2, which must stay
        // under the 16 slots; front 2 and seq 2 reach index 6.
        const int n = front + seq + 1;
        std::array<double, 16> a{}, b{};
        a[0] = Sum(s, p1);
        b[0] = Sum(s, p2);
        // Stepping back drops the newest value and takes in the one before the window: for p 5,
        // going from bar 10 to bar 9 removes x[10] and adds x[5], each over 5.
        for (int k = 1; k <= n + 1; ++k) {
            a[size_t(k)] = Back(a[size_t(k) - 1], s - k + 1, p1);
            b[size_t(k)] = Back(b[size_t(k) - 1], s - k + 1, p2);
        }
        // The two averages may touch but not strictly swap sides anywhere in the stretch examined.
        for (size_t u = 0; u < size_t(n); ++u)
            if ((a[u] > b[u] && a[u + 1] < b[u + 1]) || (a[u] < b[u] && a[u + 1] > b[u + 1]))
                return 0;
        const int side = a[0] < b[0] ? 1 : (a[0] > b[0] ? -1 : 0);
        if (side == 0)
            return 0;
        int j = 1;
        // Takes the most recent turn, from 1 to front + 1 bars back. With front 0 it must be the
        // bar just before s.
        for (; j <= front + 1; ++j) {
            const double before = b[size_t(j) + 1], at = b[size_t(j)], after = b[size_t(j) - 1];
            if (side > 0 ? (before >= at && at < after) : (before <= at && at > after))
                break;
        }
        if (j > front + 1)
            return 0;
        // From the turn to bar s the average may not move back against the new direction.
        for (int k = 0; k <= j - 2; ++k)
            if (side > 0 ? !(b[size_t(k) + 1] <= b[size_t(k)]) : !(b[size_t(k) + 1] >= b[size_t(k)]))
                return 0;
        // Before the turn it must have moved the other way, or stood flat, for seq steps.
        for (int t = j; t <= j + seq - 1; ++t)
            if (side > 0 ? !(b[size_t(t)] <= b[size_t(t) + 1]) : !(b[size_t(t)] >= b[size_t(t) + 1]))
                return 0;
        return side;
    }
    // A double bottom (1) or top (-1) of the p-bar average, searched back
    // through history; Smooth: of its three-bar means. l and h: the lows and highs.
    int Twin(int s, int p, int count, int front, int back, bool Smooth, const double* l, const double* h,
             std::vector<double>& m, std::vector<double>& sm)
    {
        // The caller owns m and sm as scratch, so their storage is reused from bar to bar; nothing
        // in them carries over between calls. Entry k of m is the average at bar s - k.
        if (p + 1 >= s)
            return 0;
        const int lead = Smooth ? 2 : 0;
        // Smoothing needs two older averages for each value, so everything that counts averages is
        // lengthened by lead.
        const int c0 = count + 3 + lead;
        m.clear();
        sm.clear();
        m.push_back(Sum(s, p));
        for (int k = 1; k <= count + 2 + lead; ++k)
            m.push_back(Back(m.back(), s - k + 1, p));
        std::vector<double>& v = Smooth ? sm : m;
        if (Smooth)
            for (int k = 0; k <= count + 2; ++k)
                sm.push_back((m[size_t(k)] + m[size_t(k) + 1] + m[size_t(k) + 2]) / 3);
        const int d = Dir(v[1], v[0]);
        if (d == 0)
            return 0;
        // The first of the two turns is the recent one: v[1] must be the lowest (or highest) of
        // itself and the count + 1 values before it.
        for (int k = 2; k <= count + 2; ++k)
            if (d > 0 ? !(v[size_t(k)] >= v[1]) : !(v[size_t(k)] <= v[1]))
                return 0;
        int r = 0;
        // Goes back one bar a step, appending averages as needed, and stops at the first older
        // turn. The upper bound keeps a full window available for every average formed.
        for (int k = c0; k <= s - c0 - p + lead && r == 0; ++k) {
            m.push_back(Back(m.back(), s - k + 1, p));
            if (Smooth)
                sm.push_back((m[size_t(k) - 2] + m[size_t(k) - 1] + m[size_t(k)]) / 3);
            if (k <= c0 + front + back)
                continue;
            // A candidate is tested only once the back older values beside it exist. With count 5,
            // front 3 and back 3 the first one tested lies 12 bars back, smoothed or not.
            const int j = k - back - lead;
            const double at = v[size_t(j)];
            // The neighbour on the newer side must differ strictly; the others in the window may
            // equal the turn, so a flat stretch is judged at its newer end.
            bool turn = d > 0 ? v[size_t(j) - 1] > at : v[size_t(j) - 1] < at;
            for (int q = j - front; turn && q <= j + back; ++q)
                turn = q == j || (d > 0 ? v[size_t(q)] >= at : v[size_t(q)] <= at);
            // Turns the offset into the bar whose prices are compared: for s 200 and j 12 it is
            // bar 189 for plain averages and 185 for smoothed ones.
            if (turn)
                r = Smooth ? s - j - 3 : s - j + 1;
        }
        if (r <= 1)
            return 0;
        // The lowest low or highest high of the five bars ending at the given bar.
        auto extreme = [&](const double* y, int at, bool low) {
            double e = y[at];
            for (int q = at - 1; q >= at - 4; --q)
                e = low ? std::min(e, y[q]) : std::max(e, y[q]);
            return e;
        };
        // The two sides are not mirror images. A bottom may undercut the earlier low by up to 0.2:
        // 49.9 after 50.0 passes, 49.7 does not. A top must lie at least 0.2 under the earlier
        // high.
        if (d > 0)
            return extreme(l, s, true) - extreme(l, r, true) >= -0.2 ? 1 : 0;
        return extreme(h, s, false) - extreme(h, r, false) <= -0.2 ? -1 : 0;
    }
};

// The side of a candle by its averages (1 buy side, -1 sell side, 0 neither).
inline int LoopSide(double o, double c, double a5, double a4, double a4Before)
{
    // One of the two average conditions is enough. Open 100, close 103 and a5 104 still give 1 if
    // a4 rose from 101 to 102. An open equal to the close gives 0.
    if (o < c && (c >= a5 || a4 >= a4Before))
        return 1;
    if (o > c && (c <= a5 || a4 <= a4Before))
        return -1;
    return 0;
}

inline char MarkOf(int Side)
{
    return Side > 0 ? 2 : (Side < 0 ? 1 : 0);
}

// ---- one loop a signal

// The five-bar turn: one mark.
inline void LoopFiveUpLow(const TTrendBars& B, TLoopMarks& Out)
{
    const int n = int(B.C.size());
    Out.Size(1, n);
    TLoopMath t{B.C.data()};
    // From here every window used, 20 bars at the longest, fits; earlier bars keep 0.
    for (int i = 60; i < n; ++i) {
        t.err = false;
        const double c = B.C[size_t(i)], a5 = t.Avg(i, 5);
        const int u = t.UpLower(i, 20, 5, 2, 0);
        Out.Side[0][size_t(i)] = t.err ? 0 : MarkOf(u == 1 && c > a5 ? 1 : (u == -1 && c < a5 ? -1 : 0));
    }
}

// The five-force signal: four marks; Alternate (mode "1") lets each alternate.
inline void LoopFiveForce(const TTrendBars& B, bool Alternate, TLoopMarks& Out)
{
    const int n = int(B.C.size());
    Out.Size(4, n);
    TLoopMath t{B.C.data()};
    std::vector<double> m, sm;
    int committed[4] = {}, pending[4] = {};
    // Starts at the first bar, but the 60-bar average raises err up to bar 60, so marks can appear
    // only from bar 61.
    for (int i = 0; i < n; ++i) {
        t.err = false;
        const double c = B.C[size_t(i)];
        const double a5 = t.Avg(i, 5), a20 = t.Avg(i, 20), a60 = t.Avg(i, 60);
        const int u5 = t.UpLower(i, 20, 5, 2, 0), u20 = t.UpLower(i, 60, 20, 2, 0);
        const int w20 = t.Twin(i, 20, 5, 3, 3, false, B.L.data(), B.H.data(), m, sm);
        const int w60 = t.Twin(i, 60, 5, 3, 3, false, B.L.data(), B.H.data(), m, sm);
        const bool rising = a5 > a20 && a20 > a60, falling = a5 < a20 && a20 < a60;
        auto side = [](bool Buy, bool Sell) { return Buy ? 1 : (Sell ? -1 : 0); };
        const int sides[4] = {side(u5 == 1 && rising && c > a5, u5 == -1 && falling && c < a5),
                              side(u20 == 1 && rising && c > a20, u20 == -1 && falling && c < a20),
                              side(w20 == 1 && c > a20, w20 == -1 && c < a20),
                              side(w60 == 1 && c > a60, w60 == -1 && c < a60)};
        for (int k = 0; k < 4; ++k) {
            int s = sides[k];
            // The last side marked is committed on the following bar, and a repeat of it is
            // dropped: buy, buy, sell becomes buy, none, sell. Pending is set even when err keeps
            // the mark out of the array.
            if (Alternate) {
                if (pending[k] != 0)
                    committed[k] = pending[k];
                s = s != 0 && committed[k] != s ? s : 0;
                pending[k] = s;
            }
            Out.Side[size_t(k)][size_t(i)] = t.err ? 0 : MarkOf(s);
        }
    }
}

// The rainbows: Aggressive (eight patterns, further entries) or safe (four);
// Mode 0/1 one mark a bar (1 with exits), 2 a mark a pattern.
inline void LoopRainbow(const TTrendBars& B, bool Aggressive, int Mode, TLoopMarks& Out)
{
    const int n = int(B.C.size());
    Out.Size(10, n);  // 0 the one mark, 1 .. 8 the patterns, 9 the exits
    TLoopMath t{B.C.data()};
    std::vector<double> m, sm;
    static constexpr int safe[] = {1, 2, 7, 8}, aggressive[] = {7, 1, 2, 3, 4, 5, 6, 8};
    const int* order = Aggressive ? aggressive : safe;
    const int orderCount = Aggressive ? 8 : 4;
    // What a bar decides goes into pending, oldBc20, upLow and oldMd and takes effect at the start
    // of the next bar. In modes 0 and 1 pending[1] holds the single mark's side; in mode 2 each
    // entry belongs to its pattern.
    int pos1 = 0, bc20 = 0, oldBc20 = 0, upLow = 0, md = 0, oldMd = 0, pending[9] = {};
    int sig = 0;
    double enter = 0, clear = 0, clear1 = 0;
    auto onSide = [](double a, double b, int s) { return s > 0 ? a > b : a < b; };
    // The 240-bar average needs an index above 240, so bar 240 is still silent.
    for (int i = 240; i < n; ++i) {
        t.err = false;
        if (oldBc20 > 0)
            bc20 = oldBc20;
        // The mark was made one bar ago, so the entry price is that bar's close. Mode 2 is kept
        // out because pending[1] there means pattern 1 alone.
        if (Mode != 2 && pending[1] != 0 && (Aggressive || pending[1] != sig)) {
            sig = pending[1];
            enter = clear = B.C[size_t(i) - 1];
        }
        if (clear1 != 0)
            clear = clear1;
        if (Aggressive && pending[6] != 0)
            pos1 = i - 1;
        if (oldMd != 0)
            md = oldMd;
        // A cross of the 60 and 240 averages sets md, and it lasts until a turn of the 60 against
        // the 240 clears it. Clearing comes second, so it wins if both happened on one bar.
        if (upLow != 0)
            md = 0;
        const double c = B.C[size_t(i)], o = B.O[size_t(i)];
        const double a5 = t.Avg(i, 5), a20 = t.Avg(i, 20), a60 = t.Avg(i, 60), a240 = t.Avg(i, 240);
        const int e20 = t.Edge(i, 20, 0, 3), e60 = t.Edge(i, 60, 0, 3);
        auto wd = [](int e) { return e == 1 || e == 2 || e == 8 ? 1 : (e == 4 || e == 5 || e == 6 ? -1 : 0); };
        const int d20 = wd(e20), d60 = wd(e60);
        const int tw = t.Twin(i, 60, 5, 3, 3, true, B.L.data(), B.H.data(), m, sm);
        const int u5 = t.UpLower(i, 20, 5, 2, 0), u20 = t.UpLower(i, 60, 20, 2, 2);
        const int u60 = t.UpLower(i, 240, 60, 2, 0), u20l = t.UpLower(i, 240, 20, 2, 0);
        const int mid = t.Middle(i, 60, 240);
        // A third of the way from open to close: open 10 and close 13 give 11, which clears an
        // average of 10.5. The value k fires once per side, because bc20 blocks a repeat until the
        // other side has fired.
        const double body = o + (c - o) / 3;
        const int k = body > a20 && bc20 != 2 && c > o ? 2 : (body < a20 && bc20 != 1 && c < o ? 1 : 0);
        upLow = u60;
        oldMd = mid;
        oldBc20 = k;
        std::fill(std::begin(pending), std::end(pending), 0);
        auto holds = [&](int p, int s) {
            switch (p) {
            case 1: return tw == s && u5 == s && onSide(c, a5, s);
            case 2: return tw == s && onSide(c, a60, s);
            case 3: return u60 == s && onSide(c, a60, s);
            case 4: return u20l == s && onSide(c, a20, s) && onSide(a20, a60, s);
            case 5:
                return onSide(a60, a240, s) && onSide(c, a20, s) &&
                       (s > 0 ? e20 == 2 || e20 == 8 || k == 2 : e20 == 4 || e20 == 6 || k == 1);
            // Spaces out pattern 6: after a mark at bar 300, whichever its side, bar 303 is the
            // first that may use it again. The position is recorded only in the aggressive set.
            case 6: return onSide(a240, a60, s) && u20 == s && onSide(c, a20, s) && i - pos1 > 2;
            case 7:
                return u5 == s && onSide(c, a5, s) && onSide(c, a20, s) && onSide(a60, a5, s) &&
                       (Aggressive || md != 0);
            case 8: return md != 0 && d20 == s && d60 == s && (s > 0 ? e20 == 8 || e60 == 8 : e20 == 4 || e60 == 4);
            default: return false;
            }
        };
        if (Mode == 2) {
            for (int q = 0; q < orderCount; ++q) {
                const int p = order[q];
                const int s = holds(p, 1) ? 1 : (holds(p, -1) ? -1 : 0);
                pending[p] = s;
                Out.Side[size_t(p)][size_t(i)] = t.err ? 0 : MarkOf(s);
            }
            continue;
        }
        // A side already held may be entered again only in the aggressive set and at a better
        // price: a lower close than the last entry for a buy, a higher one for a sell.
        const bool buys = sig != 1 || (Aggressive && enter > c), sells = sig != -1 || (Aggressive && enter < c);
        // Buys are tried first, and a buy found here blocks the sell test on the same bar.
        for (int s : {1, -1}) {
            if (pending[1] != 0 || !(s > 0 ? buys : sells))
                continue;
            // The first pattern that holds wins. The order matters even though the mark is the
            // same, because only a win by pattern 6 restarts its spacing.
            for (int q = 0; q < orderCount; ++q)
                if (holds(order[q], s)) {
                    Out.Side[0][size_t(i)] = t.err ? 0 : MarkOf(s);
                    pending[1] = s;
                    if (order[q] == 6)
                        pending[6] = s;
                    break;
                }
        }
        clear1 = 0;
        if (Mode == 1 && pending[1] == 0) {
            // An exit from a buy is a falling candle that closes above both the entry and the last
            // exit, so successive exits need ever higher closes.
            if (sig == 1 && c > enter && c < o && c > clear) {
                Out.Side[9][size_t(i)] = t.err ? 0 : 1;
                clear1 = c;
            } else if (sig == -1 && c < enter && c > o && c < (clear == enter ? clear : clear * 0.99)) {
                // After a sell, the first exit only needs a close under the entry; later ones must
                // beat the last exit by one percent. With an exit at 95 the next needs a close
                // below 94.05.
                Out.Side[9][size_t(i)] = t.err ? 0 : 2;
                clear1 = c;
            }
        }
    }
}

// The term return: Mode 0 the day against the month's open, 1 the week
// against its month's first week, 2 the month; a switch per horizon (and per
// kind of bar: week end, month end, other) opens with a buy and closes with a sell.
inline void LoopTermRate(TTrendBars& B, int Mode, TLoopMarks& Out)
{
    const int n = int(B.C.size());
    Out.Size(1, n);
    TLoopMath t{B.C.data()};
    bool day = false, wek1 = false, wek0 = false, monM = false, monW = false, monD = false;
    // A sell closes its own switch and also those listed in closes, which get no mark of their
    // own. A side that matches the switch's state does nothing.
    auto flip = [](bool& sw, int side, std::initializer_list<bool*> closes) {
        if (!sw && side == 1) {
            sw = true;
            return 1;
        }
        if (sw && side == -1) {
            sw = false;
            for (bool* b : closes)
                *b = false;
            return -1;
        }
        return 0;
    };
    for (int i = 0; i < n; ++i) {
        const size_t u = size_t(i);
        const int m = B.Month[u];
        if (m < 3)
            continue;
        t.err = false;
        const double c = B.C[u];
        int side = 0;
        if (Mode == 0) {
            side = LoopSide(B.MonO[size_t(m)], c, t.Avg(i, 5), t.Avg(i, 4), t.Avg(i - 1, 4));
        } else if (Mode == 1) {
            const int w = B.Week[u];
            // Walks back to the first week of the bar's month. The running week is taken by the
            // bar's own month, since WeekMonth holds the month of its last bar, which may be a
            // later one.
            int f = w;
            while (f > 0 && (f == w ? B.MonthCode[u] : B.WeekMonth[size_t(f)]) == B.WeekMonth[size_t(f) - 1])
                --f;
            // Must come before the averages, or they would use the week's final close, which is
            // not known at this bar.
            B.WekC[size_t(w)] = c;  // the running week closes at this bar
            TLoopMath wk{B.WekC.data()};
            side = LoopSide(B.WekO[size_t(f)], c, wk.Avg(w, 5), wk.Avg(w, 4), wk.Avg(w - 1, 4));
            t.err = t.err || wk.err;
        } else {
            std::vector<double>& mcs = B.MonC;
            mcs[size_t(m)] = c;  // the running month closes at this bar
            TLoopMath mo{B.MonC.data()};
            // Index k is k months back. The peak search below reads as far as mc[6], hence seven
            // entries.
            double mc[7], a6[3];
            for (int k = 0; k < 7; ++k)
                mc[k] = m - k >= 0 ? mcs[size_t(m - k)] : 0;
            // The oldest of these needs m - 2 above 6, so month marks start at entry 9.
            for (int k = 0; k < 3; ++k)
                a6[k] = mo.Avg(m - k, 6);
            t.err = mo.err;
            side = a6[0] > a6[1] ? (mc[0] > a6[0] ? 1 : 0) : (a6[0] < a6[1] ? (mc[0] < a6[0] ? -1 : 0) : 0);
            // Finds the nearest earlier peak among closes two to five months back. For 12, 9, 11,
            // 10 (newest first) it is 11, and 12 passes it. Left at mc[0] when no older close is
            // higher, it makes the breakout below fail.
            double peak = mc[0];
            for (int j = 2; j <= 5; ++j)
                if (mc[j] > mc[j - 1]) {
                    peak = mc[j];
                    if (mc[j + 1] < mc[j])
                        break;
                }
            const double o = B.MonO[size_t(m)];
            // A breakout over that peak, after a month that closed below its open, buys even where
            // the average has not yet turned up.
            if (mc[0] > mc[1] && mc[0] > a6[0] && o < mc[0] && mc[1] < B.MonO[size_t(m) - 1] && mc[0] > peak)
                side = 1;
        }
        const bool last = i + 1 >= n;
        // The calendar of the next bar decides, for instance Friday 6 followed by Monday 2. The
        // last bar has no successor and counts as an ordinary one.
        const bool weekEnd = !last && B.Weekday[u + 1] < B.Weekday[u];
        const bool monthEnd = !last && B.MonthCode[u + 1] != B.MonthCode[u];
        int mark = 0;
        if (Mode == 1)
            mark = weekEnd ? flip(wek1, side, {&wek0}) : flip(wek0, side, {});
        else if (Mode == 2)
            mark = monthEnd ? flip(monM, side, {&monW, &monD}) : (weekEnd ? flip(monW, side, {}) : flip(monD, side, {}));
        else
            mark = flip(day, side, {});
        Out.Side[0][u] = t.err ? 0 : MarkOf(mark);
    }
}

// The honey bees: a sell setup arms, a buy setup consumes the arming;
// Steady adds the monthly and daily-high confirmations and the record of
// setups seen unarmed.
inline void LoopHoneyBee(TTrendBars& B, bool Steady, TLoopMarks& Out)
{
    const int n = int(B.C.size());
    Out.Size(1, n);
    TLoopMath t{B.C.data()};
    // sellCheck means armed. It starts true, so the first buy needs no sell setup before it.
    bool check = false, sellCheck = true, smileCheck = true;
    int monthOpen = 0, highCount = 0, lowCount = 0;
    double smileValue = 0, highClose[6] = {}, lowClose[6] = {};
    int peakPeriod = 20, scanned = 9, peak = -1;
    double peakValue = 0;
    std::vector<double>& mcs = B.MonC;
    std::vector<double>& wcs = B.WekC;
    // Counts successive new extremes of the close since the month began, and answers yes while the
    // count is 3. From a base of 100, closes of 101, 100.5, 102 and 103 count 1, 1, 2, 3; a later
    // 104 makes it 4 and ends it for the month. Calling it changes the count.
    auto count = [](double c, double* closes, int& k, bool up) {
        if ((up ? c > closes[k] : c < closes[k]) && k < 4)
            closes[++k] = c;
        return k == 3;
    };
    for (int i = 0; i < n; ++i) {
        const size_t u = size_t(i);
        const double c = B.C[u], o = B.O[u];
        // Runs before the skip of early months, so the base is the last close of the previous
        // month whenever marking begins.
        if (B.MonthCode[u] != monthOpen) {
            check = false;
            monthOpen = B.MonthCode[u];
            highClose[0] = lowClose[0] = i > 0 ? B.C[u - 1] : 0;
            highCount = lowCount = 0;
        }
        const int m = B.Month[u];
        if (m < 3)
            continue;
        const int w = B.Week[u];
        mcs[size_t(m)] = c;  // the running buckets close at this bar
        wcs[size_t(w)] = c;
        TLoopMath mo{B.MonC.data()};
        const double mOpen = B.MonO[size_t(m)];
        // With 2 it confirms a buy: the six-month average rises and the close is above it.
        // Otherwise it supports a sell setup: that average falls and neither recovery pattern
        // shows.
        auto sigCheck = [&](int desc) {
            double a5[3], a6[3];
            for (int k = 0; k < 3; ++k) {
                a5[k] = mo.Avg(m - k, 5);
                a6[k] = mo.Avg(m - k, 6);
            }
            const double mc = mcs[size_t(m)];
            if (desc == 2)
                return a6[0] > a6[1] && mc > a6[0];
            const bool up = mc > a6[0] && a5[0] > a5[1] && a5[1] < a5[2];
            const bool above = mc > a6[0] && mOpen > a6[0] && mOpen < mc;
            return a6[0] < a6[1] && !up && !above;
        };
        // The month is falling after a rising one, and the nearest earlier falling month, two to
        // five back, opened higher than this one.
        auto posCheck = [&] {
            auto fell = [&](int k) { return mcs[size_t(m - k)] < B.MonO[size_t(m - k)]; };
            auto rose = [&](int k) { return mcs[size_t(m - k)] > B.MonO[size_t(m - k)]; };
            if (!fell(0) || !rose(1))
                return false;
            for (int k = 2; k <= 5; ++k)
                if (m - k >= 0 && fell(k))
                    return B.MonO[size_t(m - k)] > mOpen;
            return false;
        };
        auto highPoint = [&] {
            // Catches up on peaks of the 20-bar average as far as bar i - 7. The window search
            // below reaches back to i - 6, so the two meet without a gap.
            while (scanned < i - 7) {
                const int q = ++scanned;
                if (q < 10)
                    continue;
                const double at = t.Avg(q, peakPeriod);
                if (at > t.Avg(q - 1, peakPeriod) && at > t.Avg(q + 1, peakPeriod)) {
                    peak = q;
                    peakValue = at;
                }
            }
            // Averages are formed once each; the tests reach at most seven bars back, hence eight
            // slots.
            double a[8];
            bool formed[8] = {};
            auto avg = [&](int j) {
                const size_t d = size_t(i - j);
                if (!formed[d]) {
                    a[d] = t.Avg(j, peakPeriod);
                    formed[d] = true;
                }
                return a[d];
            };
            auto top = [&](int j) { return avg(j) > avg(j - 1) && avg(j) > avg(j + 1); };
            if (!(avg(i) < avg(i - 1)))
                return false;
            int recent = -1;
            for (int k = 2; k <= 6 && recent < 0; ++k)
                if (top(i - k + 1))
                    recent = i - k + 1;
            if (recent < 0)
                return false;
            // A top in the window is preferred to the recorded peak because it is nearer. Either
            // must be higher than the recent top, so the tops are falling.
            for (int q = recent - 1; q >= std::max(10, i - 6); --q)
                if (top(q))
                    return avg(q) > avg(recent);
            return peak >= 0 && peakValue > avg(recent);
        };
        auto averagesSide = [&] {
            const double a5 = t.Avg(i, 5), a5b = t.Avg(i - 1, 5), a20 = t.Avg(i, 20), a20b = t.Avg(i - 1, 20);
            if (a5 < a5b && a20 < a20b && c < a5 && c < a20 && c < mOpen)
                return -1;
            if (a5 > a5b && a20 > a20b && c > a5 && c > a20 && c > mOpen)
                return 1;
            return 0;
        };
        t.err = false;
        // Arming.
        const bool setup = !Steady || highPoint() || sigCheck(1) || posCheck();
        bool armed = false;
        // A setup noted earlier without confirmation arms as soon as confirmation arrives, with no
        // need for the setup to show again.
        if (Steady && setup && !sellCheck && smileValue > 0) {
            armed = true;
        } else {
            for (int kind = 1; kind <= 2 && !armed; ++kind) {
                // The count is reached only if the candle test fails, and it moves lowCount, so
                // swapping the two would change later bars.
                const bool held = kind == 1 ? LoopSide(mOpen, c, t.Avg(i, 5), t.Avg(i, 4), t.Avg(i - 1, 4)) == -1 ||
                                                  count(c, lowClose, lowCount, false)
                                            : averagesSide() == -1;
                if (!held || sellCheck)
                    continue;
                if (setup) {
                    armed = true;
                } else if (Steady && !smileCheck && c > smileValue) {
                    // Keeps the close of an unconfirmed setup. Another is noted only after a buy
                    // condition met while unarmed, or a buy, has cleared smileCheck, and only at a
                    // higher close.
                    smileCheck = true;
                    smileValue = c;
                }
            }
        }
        if (armed) {
            sellCheck = true;
            smileCheck = smileCheck || Steady;
        } else {
            // Drops errors raised by the arming tests, so that only the buy tests can silence the
            // mark. An arming bar never reaches this point and cannot buy.
            t.err = mo.err = false;
            auto tryBuy = [&](int kind) {
                if (!sellCheck) {
                    smileCheck = smileCheck && !Steady;
                    return false;
                }
                // The weekly buy is refused if any buy was already taken this month; the other two
                // kinds are not limited that way.
                if ((kind == 3 && check) || (Steady && !sigCheck(2)))
                    return false;
                check = true;
                sellCheck = false;
                if (Steady) {
                    smileCheck = false;
                    smileValue = 0;
                }
                Out.Side[0][u] = t.err || mo.err ? 0 : 2;
                return true;
            };
            // The count runs on every bar that does not arm, even if the buy is then refused; a
            // refusal lets the next kind try.
            bool done = count(c, highClose, highCount, true) && tryBuy(1);
            done = done || (averagesSide() == 1 && tryBuy(2));
            if (!done && o <= c) {
                // The week turning to the buy side against its month's first week.
                auto first = [&](int v) {
                    int f = v;
                    while (f > 0 && (f == w ? B.MonthCode[u] : B.WeekMonth[size_t(f)]) == B.WeekMonth[size_t(f) - 1])
                        --f;
                    return std::max(f, 0);
                };
                TLoopMath wk{B.WekC.data()};
                const double w5 = wk.Avg(w, 5), w5b = wk.Avg(w - 1, 5), w4 = wk.Avg(w, 4), w4b = wk.Avg(w - 1, 4),
                             w4e = wk.Avg(w - 2, 4);
                t.err = t.err || wk.err;
                // A turn, not a state: the running week is on the buy side while the week before,
                // judged at its final close, was not.
                if (LoopSide(B.WekO[size_t(first(w))], c, w5, w4, w4b) == 1 &&
                    LoopSide(B.WekO[size_t(first(w - 1))], wcs[size_t(w) - 1], w5b, w4b, w4e) != 1)
                    tryBuy(3);
            }
        }
    }
}

}  // namespace kivo::bench::trend
