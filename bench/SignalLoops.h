/*
 * Recomputes signal marks from flat arrays, so that a benchmark can time the bare arithmetic.
 * SignalLoopBars resets a TAggregateRecorder and copies its store and aggregates into a
 * TSignalLoopBars; SignalLoop then picks the function for a class name. That function zeroes the
 * output through plain::Marks and walks the bars from old to new, first committing what the bar
 * before left pending and then measuring the current one. Its carried state lives in locals, so a
 * run starts fresh and leaves the bars untouched. The helpers in plain roll averages backwards one
 * bar at a time instead of summing each again. TSignalTable gathers the measured times under the
 * run's name until Print is called.
 */
#pragma once
// The plain loops the house trading signals' full recalculations are held to
// (beside the engine's floor): one function per signal that walks plain arrays
// of the bars and of the month or half-hour aggregate, as the engine keeps it
// (its newest entry still running), and does at every bar what the signal
// computes: its window averages summed over their windows, its wave codes,
// turns and crossings rolled back as far as they look, its scans back through
// history as far as they go, its comparisons, counters and carried state,
// writing one value per mark name and bar (1 buy, -1 sell, 0 none) into plain
// arrays. Nothing of the engine runs inside them. Also the closing table the
// signal benchmarks print. Benchmark thread only.

#include "bench/PlainWave.h"
#include "kivoct/indicators/UKivoFuncStd.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kivo::bench {

// The bars of a chart as plain arrays, with the aggregates a signal reads.
struct TSignalLoopBars {
    // Most loops return early for a period they do not handle, leaving their marks at 0.
    // LoopSuperType also tests for 3, the monthly chart.
    int Period = 1;  // 1 day, 5 minute, 6 tick
    std::vector<double> O, H, L, C;
    std::vector<int> Date;       // yyyymmdd
    std::vector<int> Time;       // hhmmsscc; -1 unless eight digits
    std::vector<QString> DateText, TimeText;  // the store's own texts, for a loop that reads them per bar
    // Indexes MonO and MonC. It is -1 where the recorder found no month aggregate, so a loop has
    // to check the entry or rely on the aggregate being there.
    std::vector<int> Mon;        // month entry of each bar
    std::vector<double> MonO;    // each month's open
    // Holds each month's final close, which a bar inside the month must not see. Loops that need
    // the running close copy this array and overwrite the current entry as they go.
    std::vector<double> MonC;    // each month's last close
    std::vector<int> Half;       // half-hour entry of each bar
    // Final closes again, so HalfMomentum works on a caller's copy and puts the bar's own close
    // into the running bucket.
    std::vector<double> HalfC;   // each half hour's last close
    int Count() const { return int(C.size()); }
};

// One array a mark name: the marks of a plain loop.
using TLoopMarks = std::vector<std::vector<signed char>>;

// Records the aggregates the engine keeps for a chart (the month and the
// half-hour families): the entry each bar belongs to on its pass.
class TAggregateRecorder final : public TStdFunction {
public:
    explicit TAggregateRecorder(QObject* Owner) : TStdFunction(Owner) {}
    void Reset() override
    {
        // The families are switched on and the old entries dropped before the base Reset, because
        // SignalLoopBars reads Mon and Half as soon as this call returns.
        SetUseMon(true);
        SetUseMin(true);
        Mon.clear();
        Half.clear();
        TStdFunction::Reset();
    }
    void Execute(int i) override
    {
        TStdFunction::Execute(i);
        // Sizing to i + 1 and then assigning makes a second pass over the same bar overwrite its
        // entry instead of adding another.
        Mon.resize(size_t(i) + 1);
        Half.resize(size_t(i) + 1);
        // The bar belongs to the newest entry at the moment it is executed, hence Count() - 1.
        // Read after the pass, the same expression would give the last month for every bar.
        Mon[size_t(i)] = MonC() ? MonC()->Count() - 1 : -1;
        Half[size_t(i)] = MinC() ? MinC()->Count() - 1 : -1;
    }
    std::vector<int> Mon, Half;
};

// The bars of Store at Period, with the aggregates Recorder (bound to Store) keeps.
inline TSignalLoopBars SignalLoopBars(TQuoteValue& Store, int Period, TAggregateRecorder& Recorder)
{
    // Has to come first: the entries copied further down are those recorded after this reset.
    Recorder.Reset();
    TSignalLoopBars b;
    b.Period = Period;
    const auto number = [](const QString& Text) {
        // Text that is not a whole number becomes -1, so a malformed date or time stays
        // recognisable instead of turning into 0.
        bool ok = false;
        const int v = Text.toInt(&ok);
        return ok ? v : -1;
    };
    for (int i = 0; i < Store.Count(); ++i) {
        b.O.push_back(Store.Open()->GetValue(i));
        b.H.push_back(Store.High()->GetValue(i));
        b.L.push_back(Store.Low()->GetValue(i));
        b.C.push_back(Store.Close()->GetValue(i));
        b.Date.push_back(number(Store.Date().value(i)));
        const QString t = Store.Time().value(i);
        // The length is tested because a shorter text could still parse as a number and pass for a
        // time early in the day.
        b.Time.push_back(t.size() == 8 ? number(t) : -1);
        b.DateText.push_back(Store.Date().value(i));
        b.TimeText.push_back(t);
    }
    b.Mon = Recorder.Mon;
    b.Half = Recorder.Half;
    // The null test guards a recorder without the aggregate; MonO and MonC then stay empty and
    // match the -1 entries in Mon.
    for (int k = 0; Recorder.MonC() && k < Recorder.MonC()->Count(); ++k) {
        b.MonO.push_back(Recorder.MonO()->GetValue(k));
        b.MonC.push_back(Recorder.MonC()->GetValue(k));
    }
    for (int k = 0; Recorder.MinC() && k < Recorder.MinC()->Count(); ++k)
        b.HalfC.push_back(Recorder.MinC()->GetValue(k));
    return b;
}

namespace plain {

// A series read as the toolkit reads it: 0 outside.
struct TSeries {
    const double* V;
    int N;
    // Reading 0 outside the range lets windows reach before bar 0 without a check at each caller.
    // It also makes a positive first value count as a rise over the one before it.
    double operator[](int k) const { return k >= 0 && k < N ? V[k] : 0.0; }
};

// Average of the Period values ending at Start. The window is clipped to the data but the divisor
// stays Period, just as if the absent values were 0: values 10 and 20 with Start 1 and Period 4
// give 30 / 4 = 7.5.
inline double Avg(TSeries S, int Start, int Period)
{
    double sum = 0;
    for (int k = std::max(Start - Period + 1, 0); k <= std::min(Start, S.N - 1); ++k)
        sum += S.V[k];
    return sum / Period;
}

inline int Dir(double Earlier, double Later)
{
    return PlainDir(Earlier, Later);
}

// Both directions must be -1, 0 or 1, since they index a 3 by 3 table after 1 is added.
inline int Wave(int e, int s)
{
    return PlainWave(e, s);
}

// Recovers the later of the two directions in a wave code. Codes 1, 2 and 8 are the table's
// entries for a later rise, 4, 5 and 6 those for a later fall, and 0, 3 and 7 end flat. For
// example, Wave(-1, 1) is 8 and gives 1 here.
inline int WaveDir(int Code)
{
    return Code == 1 || Code == 2 || Code == 8 ? 1 : (Code == 4 || Code == 5 || Code == 6 ? -1 : 0);
}

// Turns the average ending at k into the one ending at k - 1 by taking S[k] out and letting S[k -
// Period] in. With values 3, 4, 8 and Period 2, the average 6 becomes 6 - (8 - 3) / 2 = 3.5, which
// is (3 + 4) / 2. Rounding may differ slightly from a fresh Avg, which matters where callers
// compare for equality.
inline double Back(TSeries S, double A, int k, int Period)
{
    return A - (S[k] - S[k - Period]) / Period;
}

// Tells whether the average ending at Start is above (1), below (-1) or equal to the one ending a
// bar earlier.
inline int UpDown(TSeries S, int Start, int Period)
{
    double sum = 0;
    for (int k = Start - Period; k <= Start - 1; ++k)
        sum += S[k];
    const double m1 = sum / Period;
    // Derived from m1 rather than summed anew: when the value entering equals the one leaving,
    // exactly 0 is added and the equality test below holds. Two separate sums could differ by
    // rounding and report a false direction.
    const double m2 = m1 + (S[Start] - S[Start - Period]) / Period;
    return m1 == m2 ? 0 : m1 > m2 ? -1 : 1;
}

// Percentage of the last Period steps that rose; an unchanged value does not count. Nine rises in
// 12 steps give 900 / 12 = 75. The oldest step compares with S[Start - Period], so Period + 1
// values are read.
inline double Simrido(TSeries S, int Start, int Period)
{
    int count = 0;
    for (int k = Start - Period + 1; k <= Start; ++k)
        if (S[k] > S[k - 1])
            ++count;
    return double(count * 100) / Period;
}

// Wave code of the last two steps of the average: f, g and e end at Start - 2, Start - 1 and
// Start. Averages of 10, 9 and 11 give a fall and then a rise, code 8.
inline int WaveOf(TSeries S, int Start, int Period)
{
    const double f = Avg(S, Start - 2, Period);
    const double g = f + (S[Start - 1] - S[Start - 1 - Period]) / Period;
    const double e = g + (S[Start] - S[Start - Period]) / Period;
    return Wave(Dir(f, g), Dir(g, e));
}

// Binds PlainEdge to a moving average over S. The search rolls back at most Front + BackSteps + 2
// bars from Start, so its cost does not grow with the history.
inline int Edge(TSeries S, int Start, int Period, int Front, int BackSteps)
{
    return PlainEdge(Avg(S, Start, Period), Start, Front, BackSteps,
                     [&](int At, double A) { return Back(S, A, At, Period); });
}

// Looks for a crossing of the P1 and P2 averages within the last Count steps: 1 when P1 is above
// now and was below, -1 for the reverse. Bars where the two are equal are passed over, so a
// crossing that pauses on a tie is still found.
inline int Middle(TSeries S, int Start, int P1, int P2, int Count)
{
    double m1 = Avg(S, Start, P1), m2 = Avg(S, Start, P2);
    const int side = m1 > m2 ? 1 : m1 < m2 ? -1 : 0;
    if (side == 0)
        return 0;
    for (int k = 1; k <= Count; ++k) {
        m1 = Back(S, m1, Start - k + 1, P1);
        m2 = Back(S, m2, Start - k + 1, P2);
        if (side > 0 && m1 < m2)
            return 1;
        if (side < 0 && m1 > m2)
            return -1;
    }
    return 0;
}

// Returns 1 when the P2 average lies above the P1 average and has just turned up from a low, -1
// for the mirrored case. Seq is how many steps the average must have moved towards the turn
// beforehand, Front how many extra bars old the turn may be.
inline int UpLowerEx(TSeries S, int Start, int P1, int P2, int Seq, int Front)
{
    const int n = Front + Seq + 1;
    // Index 0 is the newest bar and the highest index filled is n + 1 = Front + Seq + 2, so 16
    // slots hold Front + Seq up to 13. The callers here pass Front 0 and Seq 1 to 3; larger values
    // need larger arrays.
    double m1[16], m2[16];
    m1[0] = Avg(S, Start, P1);
    m2[0] = Avg(S, Start, P2);
    for (int i = 1; i <= n + 1; ++i) {
        m1[i] = Back(S, m1[i - 1], Start - i + 1, P1);
        m2[i] = Back(S, m2[i - 1], Start - i + 1, P2);
    }
    // The averages must not have changed sides on any of these steps, since a crossing so close to
    // the turn belongs to a different pattern.
    for (int i = 0; i < n; ++i)
        if ((m1[i] > m2[i] && m1[i + 1] < m2[i + 1]) || (m1[i] < m2[i] && m1[i + 1] > m2[i + 1]))
            return 0;
    const int side = m1[0] < m2[0] ? 1 : m1[0] > m2[0] ? -1 : 0;
    if (side == 0)
        return 0;
    // Searches for the turn from the newest candidate back. With Front 0 only j = 1 is tried, so
    // the low or high must lie exactly one bar back.
    int found = -1;
    for (int j = 1; j <= Front + 1; ++j) {
        const double before = m2[j + 1], at = m2[j], after = m2[j - 1];
        if (side > 0 ? (before >= at && at < after) : (before <= at && at > after)) {
            found = j;
            break;
        }
    }
    if (found < 0)
        return 0;
    // Since the turn the average may not have reversed again. With found at 1 there is nothing
    // between it and the newest bar, and the loop does not run.
    for (int k = 0; k <= found - 2; ++k)
        if (side > 0 ? !(m2[k + 1] <= m2[k]) : !(m2[k + 1] >= m2[k]))
            return 0;
    // Before the turn the average must have moved towards it for Seq steps, ties allowed. With Seq
    // 2 and averages 12, 10, 11, 13 from the newest back, the low is at index 1 and 10 <= 11 <= 13
    // holds, so the result is 1.
    for (int t = found; t <= found + Seq - 1; ++t)
        if (side > 0 ? !(m2[t] <= m2[t + 1]) : !(m2[t] >= m2[t + 1]))
            return 0;
    return side;
}

// Finds a P1 average that has turned towards P2 after crossing away from it and moving steadily
// since. The cheap tests on the current bar come first because the scan below can run through much
// of the history.
inline int CrossTurn(TSeries S, int Start, int P1, int P2, int Front, int BackSteps)
{
    double m1 = Avg(S, Start, P1), m2 = Avg(S, Start, P2);
    const int side = m1 < m2 ? 1 : m1 > m2 ? -1 : 0;
    if (side == 0 || Edge(S, Start, P1, Front, BackSteps) != (side > 0 ? 8 : 4))
        return 0;
    // The averages must keep their order over all the bars Edge may have looked at, so the
    // crossing has to be older than the turn itself.
    const int stay = Front + BackSteps + 1;
    int i = 1;
    for (; i <= stay; ++i) {
        m1 = Back(S, m1, Start - i + 1, P1);
        m2 = Back(S, m2, Start - i + 1, P2);
        if (side > 0 ? !(m1 < m2) : !(m1 > m2))
            return 0;
    }
    // Going back, the P1 average may not reverse its course before the crossing is met. The bound
    // keeps the oldest average ending at bar P2 + 1 or later, so its whole window lies inside the
    // data.
    for (i = stay + 1; i <= Start - P2 - 1; ++i) {
        const double newer = m1;
        m1 = Back(S, m1, Start - i + 1, P1);
        m2 = Back(S, m2, Start - i + 1, P2);
        // For side 1 the average was falling towards the turn, so each older value must be at
        // least as high as the newer one; the first lower one ends the search.
        if (side > 0 ? m1 < newer : m1 > newer)
            return 0;
        if (side > 0 ? m1 > m2 : m1 < m2)
            return side;
    }
    return 0;
}

// Tests whether s[j] is a low (Side 1) or high (Side -1) among its neighbours. s runs from the
// newest bar back, so j - 1 is the newer neighbour, which must differ strictly; the others may
// tie. Entries j - Front to j + BackSteps must exist.
inline bool TwinTurn(const std::vector<double>& s, int j, int Front, int BackSteps, int Side)
{
    const double at = s[size_t(j)];
    if (Side > 0 ? !(s[size_t(j) - 1] > at) : !(s[size_t(j) - 1] < at))
        return false;
    for (int i = j - Front; i <= j + BackSteps; ++i)
        if (i != j && (Side > 0 ? !(s[size_t(i)] >= at) : !(s[size_t(i)] <= at)))
            return false;
    return true;
}

// The double bottom (1) or top (-1) of the average, with its low (high) tolerance.
inline int Twin(TSeries S, TSeries Low, TSeries High, int Start, int Period, int Count, int Front, int BackSteps,
                std::vector<double>& m)
{
    const int c0 = Count + 3;
    // The caller's vector is emptied but keeps its storage, so the scan does not allocate afresh
    // on every bar. From here on m[k] is the average ending k bars before Start.
    m.clear();
    m.push_back(Avg(S, Start, Period));
    m.push_back(Back(S, m[0], Start, Period));
    const int s = Dir(m[1], m[0]);
    if (s == 0)
        return 0;
    // The value one bar back must be the extreme of the recent stretch: with s = 1 none of the
    // older ones may lie below m[1]. This places the newer of the two turns right next to Start.
    for (int i = 2; i <= Count + 2; ++i) {
        m.push_back(Back(S, m.back(), Start - i + 1, Period));
        if (s > 0 ? !(m[size_t(i)] >= m[1]) : !(m[size_t(i)] <= m[1]))
            return 0;
    }
    int r = 0;
    for (int k = c0; k <= Start - c0 - Period; ++k) {
        m.push_back(Back(S, m.back(), Start - k + 1, Period));
        // A turn can only be judged once BackSteps older values are known, so step k examines k -
        // BackSteps. The lower limit keeps the whole neighbourhood clear of the stretch already
        // used for the newer turn.
        if (k > c0 + Front + BackSteps && TwinTurn(m, k - BackSteps, Front, BackSteps, s)) {
            // One bar after the older turn, just as Start is one bar after the newer one, so both
            // price windows sit alike around their turns. For Start 300, k 20 and BackSteps 3 the
            // turn is on bar 283 and r is 284.
            r = Start - (k - BackSteps) + 1;
            break;
        }
    }
    // Catches the scan that found nothing, which leaves r at 0.
    if (r <= 1)
        return 0;
    // Lowest low or highest high of the five bars ending at At.
    const auto extreme = [](TSeries L, int At, bool Max) {
        double v = L[At];
        for (int i = At - 1; i >= At - 4; --i)
            v = Max ? std::max(v, L[i]) : std::min(v, L[i]);
        return v;
    };
    // The newer low may undercut the older by up to 0.2: 249.9 against 250.0 differs by about -0.1
    // and counts as a double bottom, while 249.5 does not.
    if (s > 0)
        return extreme(Low, Start, false) - extreme(Low, r, false) >= -0.2 ? 1 : 0;
    return extreme(High, Start, true) - extreme(High, r, true) <= -0.2 ? -1 : 0;
}

// Compares the point a third of the way from open to close with the average: 2 for a rising candle
// above it, 1 for a falling one below it, otherwise 0. Open 100 and close 103 give 101, so an
// average of 100.5 yields 2. A side equal to Committed is not reported again.
inline int CandleBody(double Open, double Close, double Average, int Committed)
{
    const double t = Open + (Close - Open) / 3;
    if (t > Average && Committed != 2 && Close > Open)
        return 2;
    if (t < Average && Committed != 1 && Close < Open)
        return 1;
    return 0;
}

// Rounding to eight decimals removes binary noise before the result meets a limit: a difference a
// hair under 0.4 becomes 0.4 and no longer passes a test for less than 0.4.
inline double Distance(double A, double B)
{
    return std::round(std::abs(A - B) * 1e8) / 1e8;
}

// The half-hour momentum on bar i (its bucket's close running at Close);
// Quiet is set where its averages' windows do not fit (six or seven buckets).
inline int HalfMomentum(const TSignalLoopBars& B, std::vector<double>& HalfC, int i, double Close, bool& Quiet)
{
    const int n = B.Half[size_t(i)];
    // Also stops an entry of -1 before it is used as an index.
    if (n < 5)
        return 0;
    // Quiet is only ever raised here, so a reason the caller already had for suppressing marks
    // survives.
    Quiet = Quiet || n <= 6;
    // Replaces the bucket's final close by the close known on this bar. The bucket's last bar
    // leaves the final value behind, so later buckets read a finished entry.
    HalfC[size_t(n)] = Close;
    // The series ends at bucket n, which keeps the closes of later buckets out of every window.
    const TSeries h{HalfC.data(), n + 1};
    const double a5 = Avg(h, n, 5);
    const int u4 = UpDown(h, n, 4), u5 = UpDown(h, n, 5);
    // The rise is tested first, but when the 4 and 5 averages disagree the close's side of a5
    // decides the result.
    if ((u4 == 1 || u5 == 1) && Close > a5)
        return 1;
    if ((u4 == -1 || u5 == -1) && Close < a5)
        return -1;
    return 0;
}

// A signal with its pending twin and the exit prices.
struct TBook {
    // Signal is the side in force, Signal_1 the side marked on the current bar. Keeping them apart
    // means that a mark affects the rules only from the next bar on.
    int Signal = 0, Signal_1 = 0;
    double Enter = 0, Clear = 0, Clear_1 = 0;
    // Runs once at the start of each bar with the previous close, which becomes the entry price
    // when the side changes. The exit price starts again from the same value.
    void Commit(double PrevClose)
    {
        if (Signal_1 != 0 && Signal_1 != Signal) {
            Signal = Signal_1;
            Enter = Clear = PrevClose;
        }
        if (Clear_1 != 0)
            Clear = Clear_1;
        Signal_1 = 0;
    }
    // The exit mark of the bar (Open, Close).
    signed char Exit(double Open, double Close)
    {
        // Call this after Signal_1 has been set for the bar, because a fresh signal suppresses the
        // exit. Entered at 100, a falling bar closing at 102 gives an exit mark and Commit later
        // moves Clear to 102, so the next exit needs a close above 102.
        Clear_1 = 0;
        if (Signal_1 == 0 && Signal == 1 && Close > Enter && Close < Open && Close > Clear) {
            Clear_1 = Close;
            return -1;
        }
        if (Signal_1 == 0 && Signal == -1 && Close < Enter && Close > Open && Close < Clear) {
            Clear_1 = Close;
            return 1;
        }
        return 0;
    }
};

inline signed char Side(int Value)
{
    return static_cast<signed char>(Value);
}

inline void Marks(TLoopMarks& Out, int Names, int Bars)
{
    // Every mark is set to 0 up front, so loops that return early or skip bars leave valid arrays,
    // and an Out reused from another run carries nothing over.
    Out.resize(size_t(Names));
    for (auto& o : Out)
        o.assign(size_t(Bars), 0);
}

}  // namespace plain

// ---- the daily signals

inline void LoopMBC(const TSignalLoopBars& B, int, TLoopMarks& Out)
{
    using namespace plain;
    plain::Marks(Out, 1, B.Count());
    if (B.Period != 1)
        return;
    // A copy, because the running month's entry is overwritten at each bar with the close known by
    // then.
    std::vector<double> mc = B.MonC;
    int bc6 = 0, old = 0;
    for (int i = 40; i < B.Count(); ++i) {
        // The candle side found on the bar before becomes the committed one, so the same side is
        // marked again only after the opposite one has appeared.
        if (old > 0)
            bc6 = old;
        const int m = B.Mon[size_t(i)];
        if (m < 6)
            continue;
        mc[size_t(m)] = B.C[size_t(i)];
        const double a6 = Avg({mc.data(), m + 1}, m, 6);
        old = CandleBody(B.MonO[size_t(m)], mc[size_t(m)], a6, bc6);
        // Month entry 6 already updates the carried side but its mark is held back, so the first
        // visible mark depends on a state that has been built up.
        Out[0][size_t(i)] = m <= 6 ? 0 : old == 2 ? 1 : old == 1 ? -1 : 0;
    }
}

// Marks a sell while the month trades under its open, that open is below the previous month's, and
// the daily close is under a falling short average. No state is carried, so consecutive bars can
// each get a mark.
inline void LoopBigSell(const TSignalLoopBars& B, int, TLoopMarks& Out)
{
    using namespace plain;
    plain::Marks(Out, 1, B.Count());
    if (B.Period != 1)
        return;
    const TSeries c{B.C.data(), B.Count()};
    for (int i = 61; i < B.Count(); ++i) {
        const int m = B.Mon[size_t(i)];
        const double mo = B.MonO[size_t(m)], mc = c[i], mop = m > 0 ? B.MonO[size_t(m) - 1] : 0;
        const double a5 = Avg(c, i, 5);
        const int u4 = UpDown(c, i, 4), u5 = UpDown(c, i, 5);
        if ((u4 == -1 || u5 == -1) && c[i] < a5 && mo < mop && mo > mc)
            Out[0][size_t(i)] = -1;
    }
}

// Marks the first bar of a stretch in which the 20 and 120 averages both rise and the close is
// above the month's open.
inline void LoopThreeMeter(const TSignalLoopBars& B, int, TLoopMarks& Out)
{
    using namespace plain;
    plain::Marks(Out, 1, B.Count());
    if (B.Period != 1)
        return;
    const TSeries c{B.C.data(), B.Count()};
    bool check = false;
    for (int i = 0; i < B.Count(); ++i) {
        const int m = B.Mon[size_t(i)];
        if (m < 6)
            continue;
        const double a20 = Avg(c, i, 20), a20p = Avg(c, i - 1, 20), a120 = Avg(c, i, 120),
                     a120p = Avg(c, i - 1, 120);
        if (a20 > a20p && a120 > a120p && c[i] > B.MonO[size_t(m)]) {
            // A stretch that begins by bar 121 still sets check, so it yields no late mark once
            // the limit is passed.
            if (!check && i > 121)
                Out[0][size_t(i)] = 1;
            check = true;
        } else {
            check = false;
        }
    }
}

// Marks at most one sell a month, on the first bar whose close is under the month's open, the
// 5-bar and six-month averages, and a month close five or six entries back.
inline void LoopBackHand(const TSignalLoopBars& B, int, TLoopMarks& Out)
{
    using namespace plain;
    plain::Marks(Out, 1, B.Count());
    if (B.Period != 1)
        return;
    const TSeries c{B.C.data(), B.Count()};
    std::vector<double> mc = B.MonC;
    bool check = false;
    int monthOpen = 0;
    for (int i = 0; i < B.Count(); ++i) {
        const int m = B.Mon[size_t(i)];
        if (m < 6)
            continue;
        const int ym = B.Date[size_t(i)] / 100;
        // Dates are yyyymmdd, so dividing by 100 leaves the month: 20240315 becomes 202403. A new
        // month allows a new mark.
        if (ym != monthOpen) {
            check = false;
            monthOpen = ym;
        }
        mc[size_t(m)] = c[i];
        const double a5 = Avg(c, i, 5);
        // The guard m >= 6 above keeps both indices at 0 or more.
        const double c5 = mc[size_t(m) - 5], c6 = mc[size_t(m) - 6];
        const double a6 = Avg({mc.data(), m + 1}, m, 6);
        if ((c[i] < c5 || c[i] < c6) && c[i] < a6 && c[i] < B.MonO[size_t(m)] && c[i] < a5 && !check) {
            // check is set even when the mark is withheld in month entry 6, so that month stays
            // without one.
            Out[0][size_t(i)] = m > 6 ? -1 : 0;
            check = true;
        }
    }
}

// Monthly charts only: on the daily and tick charts its guard leaves every bar.
inline void LoopSuperType(const TSignalLoopBars& B, int, TLoopMarks& Out)
{
    using namespace plain;
    plain::Marks(Out, 1, B.Count());
    if (B.Period != 3)
        return;
    const TSeries c{B.C.data(), B.Count()};
    bool check = false;
    for (int i = 0; i < B.Count(); ++i) {
        const double s0 = Simrido(c, i, 12), s1 = Simrido(c, i - 1, 12);
        bool due = false;
        // Above 25 means at least four rises in 12 steps, as three give exactly 25. Two such bars
        // in a row clear the state.
        if (s0 > 25 && s1 > 25)
            check = false;
        else if (c[i] > B.O[size_t(i)] && !check && B.Date[size_t(i)] / 100 > 199112)
            due = check = true;
        else
            check = false;
        Out[0][size_t(i)] = due ? 1 : 0;
    }
}

// Looks for a rising candle after the short averages have turned up, in three setups that depend
// on how the 5, 20 and 60 averages lie. It has no period guard and reads the month's open on bars
// that reach the entry test.
inline void LoopMidEntry(const TSignalLoopBars& B, int, TLoopMarks& Out)
{
    using namespace plain;
    plain::Marks(Out, 1, B.Count());
    const TSeries c{B.C.data(), B.Count()};
    int count = 0;
    for (int i = 0; i < B.Count(); ++i) {
        double a60[6], a20[6], a5[6], a4[6];
        // Element k is the average ending k bars back, so index 1 in the tests below is the bar of
        // the turn.
        for (int k = 0; k < 6; ++k) {
            a60[k] = Avg(c, i - k, 60);
            a20[k] = Avg(c, i - k, 20);
            a5[k] = Avg(c, i - k, 5);
            a4[k] = Avg(c, i - k, 4);
        }
        const double o = B.O[size_t(i)];
        const bool turn = (a5[0] > a5[1] && a5[1] < a5[2]) || (a4[0] > a4[1] && a4[1] < a4[2]);
        const bool decline = a5[1] < a5[2] && a5[2] < a5[3];
        const bool rising = o < c[i];
        const bool entry = (c[i] >= a5[0] || a4[0] >= a4[1]) && B.MonO[size_t(B.Mon[size_t(i)])] < c[i];
        bool buy = false;
        // count is the bar of the last setup, and the next has to be at least two bars later:
        // after bar 100 the earliest is 102. It moves even when entry fails, and since it then
        // equals i, no later setup can fire on the same bar.
        if (a20[0] < a60[0] && a5[0] > a60[0] && turn && c[i] > a5[0] && decline && count + 1 < i && rising) {
            count = i;
            buy = entry;
        }
        if (a20[0] > a60[0] && a5[0] < a20[0] && turn && c[i] > a5[0] && decline && count + 1 < i && rising) {
            count = i;
            buy = entry;
        }
        const bool turn20 = (a20[0] > a20[1] && a20[1] < a20[2] && c[i] > a20[0]) ||
                            (a20[0] < a20[1] && a20[1] > a20[2] && o > a20[0] && o < c[i]);
        if (a20[0] > a60[0] && turn20 && decline && count + 1 < i && rising) {
            count = i;
            // The newest golden cross of the 20 over the 60 within 52 bars.
            int g = -1;
            // g20 and g60 belong to bar j, b20 and b60 to the bar before it. Passing the older
            // pair on saves half of the window sums.
            double g20 = Avg(c, i, 20), g60 = Avg(c, i, 60);
            for (int j = i; j >= i - 51; --j) {
                const double b20 = Avg(c, j - 1, 20), b60 = Avg(c, j - 1, 60);
                if (g20 > g60 && b20 < b60) {
                    g = i - j;
                    break;
                }
                g20 = b20;
                g60 = b60;
            }
            // The scan reaches crosses up to 51 bars old, but only those less than 50 bars old
            // count.
            buy = g >= 0 && g < 50 && entry;
        }
        Out[0][size_t(i)] = buy && i > 65 ? 1 : 0;
    }
}

// The monthly sells: Holds is the class's test on bar i (month entries m, m - 1).
inline void LoopMonthSell(const TSignalLoopBars& B, int MinMonths, TLoopMarks& Out,
                          const std::function<bool(plain::TSeries, plain::TSeries, int, int)>& Holds)
{
    using namespace plain;
    plain::Marks(Out, 1, B.Count());
    const TSeries c{B.C.data(), B.Count()};
    std::vector<double> mc = B.MonC;
    int signalMon = 0;
    for (int i = 0; i < B.Count(); ++i) {
        const int ym = B.Date[size_t(i)] / 100;
        const int m = B.Mon[size_t(i)];
        // After a mark the rest of the month is skipped. m is an index, so m + 1 is the number of
        // month entries there are.
        if (ym == signalMon || m + 1 < MinMonths)
            continue;
        mc[size_t(m)] = c[i];
        if (Holds(c, {mc.data(), m + 1}, i, m)) {
            Out[0][size_t(i)] = -1;
            signalMon = ym;
        }
    }
}

inline void LoopBigCeil(const TSignalLoopBars& B, int, TLoopMarks& Out)
{
    using namespace plain;
    const std::vector<double>& o = B.MonO;
    // Fourteen months make m at least 13 and p at least 12, so the 12-step Simrido at p reads back
    // to entry 0 and no further.
    LoopMonthSell(B, 14, Out, [&o](TSeries c, TSeries mc, int i, int m) {
        const int p = m - 1;
        // The running month is under its open and also under the open of the previous month, which
        // itself closed higher than it opened.
        if (!(mc[m] < o[size_t(m)] && mc[p] > o[size_t(p)] && o[size_t(p)] > mc[m]))
            return false;
        const int w = WaveOf(mc, m, 6);
        // Codes 1 to 4 are those where the six-month average rose in the earlier step, or was flat
        // and then rose.
        return w >= 1 && w <= 4 && (Simrido(mc, m, 12) >= 75 || Simrido(mc, p, 12) >= 75) && Avg(c, i, 5) > c[i] &&
               Avg(c, i - 1, 5) < c[i - 1];
    });
}

inline void LoopMinusPara(const TSignalLoopBars& B, int, TLoopMarks& Out)
{
    using namespace plain;
    const std::vector<double>& o = B.MonO;
    // Thirteen months suffice here because Simrido is taken only at m, which is then at least 12.
    LoopMonthSell(B, 13, Out, [&o](TSeries, TSeries mc, int, int m) {
        const int p = m - 1;
        // Together these order the prices as this close, last month's open, last month's close,
        // this open, from low to high: the falling month covers the whole of the rising one before
        // it.
        if (!(mc[m] < o[size_t(m)] && mc[p] > o[size_t(p)] && o[size_t(p)] > mc[m] && mc[p] < o[size_t(m)]))
            return false;
        const int w = WaveOf(mc, m, 6);
        return w >= 1 && w <= 4 && Simrido(mc, m, 12) > 50;
    });
}

// ---- the intraday signals

inline void LoopLevelOne(const TSignalLoopBars& B, int Mode, TLoopMarks& Out)
{
    using namespace plain;
    // The second name holds the exit marks and stays 0 unless Mode is 1.
    plain::Marks(Out, 2, B.Count());
    if (B.Period != 6)
        return;
    const TSeries c{B.C.data(), B.Count()};
    std::vector<double> half = B.HalfC;
    TBook book;
    int ma30 = 0, ma30_1 = 0, bc20 = 0, old = 0;
    for (int i = 61; i < B.Count(); ++i) {
        book.Commit(c[i - 1]);
        if (ma30_1 != 0 && ma30_1 != ma30)
            ma30 = ma30_1;
        if (old > 0)
            bc20 = old;
        const double a20 = Avg(c, i, 20), a60 = Avg(c, i, 60), a240 = Avg(c, i, 240);
        // Early bars are computed in full and only their marks are withheld, so the carried state
        // is already in place when marks begin.
        bool quiet = i <= 240;
        ma30_1 = HalfMomentum(B, half, i, c[i], quiet);
        // Nonzero only on the bar where the half-hour momentum takes a side other than the
        // committed one. A momentum of 0 is no turn.
        const int turn = ma30_1 != ma30 ? ma30_1 : 0;
        const int k = CandleBody(B.O[size_t(i)], c[i], a20, bc20);
        old = k;
        // The momentum and the candle must agree, but either may come first: momentum standing and
        // candle new, momentum turning and candle standing, or both new on this bar.
        const bool buy = (ma30 == 1 && k == 2) || (turn == 1 && bc20 == 2) || (turn == 1 && k == 2);
        const bool sell = (ma30 == -1 && k == 1) || (turn == -1 && bc20 == 1) || (turn == -1 && k == 1);
        signed char mark = 0;
        // A side in force blocks its own repetition, so buys and sells alternate.
        if (book.Signal != 1 && buy && (c[i] > a60 || c[i] > a240)) {
            book.Signal_1 = 1;
            mark = 1;
        } else if (book.Signal != -1 && sell && (c[i] < a60 || c[i] < a240)) {
            book.Signal_1 = -1;
            mark = -1;
        }
        Out[0][size_t(i)] = quiet ? 0 : mark;
        if (Mode == 1) {
            const signed char exit = book.Exit(B.O[size_t(i)], c[i]);
            Out[1][size_t(i)] = quiet ? 0 : exit;
        }
    }
}

inline void LoopOnlyOne(const TSignalLoopBars& B, int Mode, TLoopMarks& Out)
{
    using namespace plain;
    plain::Marks(Out, 2, B.Count());
    if (B.Period != 5 && B.Period != 6)
        return;
    const TSeries c{B.C.data(), B.Count()};
    const bool minute = B.Period == 5;
    struct TMark {
        int Signal = 0, Signal_1 = 0, Pos = 0;
    } marks[2];
    for (int i = 61; i < B.Count(); ++i) {
        for (TMark& m : marks) {
            // Mode 0 takes over each pending side, Mode 1 only a change of side, so Pos there
            // keeps the bar on which the current side began.
            if (m.Signal_1 != 0 && (Mode == 0 || m.Signal_1 != m.Signal)) {
                if (Mode == 1)
                    m.Pos = i - 1;
                m.Signal = m.Signal_1;
            }
            m.Signal_1 = 0;
        }
        const double p = Avg(c, i, minute ? 5 : 20);
        // Each name watches one pair of averages, with the shorter turning on the far side of the
        // longer. Minute charts use 20/5 and 60/20, tick charts 60/20 and 240/60.
        const int turn[2] = {minute ? UpLowerEx(c, i, 20, 5, 1, 0) : UpLowerEx(c, i, 60, 20, 1, 0),
                             minute ? UpLowerEx(c, i, 60, 20, 1, 0) : UpLowerEx(c, i, 240, 60, 1, 0)};
        for (int k = 0; k < 2; ++k) {
            TMark& m = marks[k];
            // In Mode 1 the same side may be marked again after a pause: with Pos 100 the first
            // bar allowed is 104.
            const bool spaced = Mode == 1 && m.Pos + 3 < i;
            signed char mark = 0;
            if ((m.Signal != 1 || spaced) && c[i] > p && turn[k] == 1)
                mark = 1;
            else if ((Mode == 0 ? m.Signal != -1 : m.Signal != -1 || spaced) && c[i] < p && turn[k] == -1)
                mark = -1;
            m.Signal_1 = mark;
            Out[size_t(k)][size_t(i)] = mark;
        }
    }
}

inline void LoopCandle(const TSignalLoopBars& B, int, TLoopMarks& Out)
{
    using namespace plain;
    plain::Marks(Out, 2, B.Count());
    if (B.Period != 6)
        return;
    const TSeries c{B.C.data(), B.Count()};
    int signal = 0, upLow = 0, middle = 0, oldMiddle = 0, big = 0, oldBig = 0;
    double hPrice = 0, lPrice = 0;
    for (int i = 60; i < B.Count(); ++i) {
        // A crossing seen on the bar before starts a new phase, dropping the price limits and any
        // armed reversal. The order of these blocks matters, as later ones overwrite what earlier
        // ones set.
        if (oldMiddle != 0) {
            hPrice = lPrice = 0;
            middle = oldMiddle;
            oldBig = 0;
        }
        // Remembers the close of the last marked bar, so that the next mark on the same side needs
        // a more extreme close. A sell at 251 requires a later falling bar to close above 251.
        if (signal == 1) {
            lPrice = 0;
            hPrice = c[i - 1];
        } else if (signal == -1) {
            hPrice = 0;
            lPrice = c[i - 1];
        }
        // A turn that follows a crossing arms the second mark and uses the crossing up, so one
        // crossing arms it once.
        if (upLow != 0 && middle != 0) {
            oldBig = upLow;
            middle = 0;
            hPrice = lPrice = 0;
        }
        if (big != 0)
            oldBig = 0;
        const double o = B.O[size_t(i)];
        const double a20 = Avg(c, i, 20), a60 = Avg(c, i, 60);
        upLow = UpLowerEx(c, i, 60, 20, 2, 0);
        oldMiddle = Middle(c, i, 20, 60, 1);
        // A limit of 0 means that none is set.
        const bool fallAbove = o > c[i] && (hPrice == 0 || c[i] > hPrice);
        const bool riseBelow = o < c[i] && (lPrice == 0 || c[i] < lPrice);
        if (((a20 < a60 && c[i] > a60) || (a20 > a60 && middle != 0 && c[i] > a20)) && fallAbove)
            signal = 1;
        else if (((a20 > a60 && c[i] < a60) || (a20 < a60 && middle != 0 && c[i] < a20)) && riseBelow)
            signal = -1;
        else
            signal = 0;
        if (oldBig != 0 && ((a20 < a60 && c[i] > a60) || (a20 > a60 && c[i] > a20)) && fallAbove)
            big = -1;
        else if (oldBig != 0 && ((a20 > a60 && c[i] < a60) || (a20 < a60 && c[i] < a20)) && riseBelow)
            big = 1;
        else
            big = 0;
        // signal is 1 on a falling bar above the averages, which is a sell, hence the change of
        // sign. Bar 60 only builds up state.
        Out[0][size_t(i)] = i > 60 ? Side(-signal) : 0;
        Out[1][size_t(i)] = i > 60 ? Side(-big) : 0;
    }
}

inline void LoopNight(const TSignalLoopBars& B, int Mode, TLoopMarks& Out)
{
    using namespace plain;
    plain::Marks(Out, 2, B.Count());
    if (B.Period != 6)
        return;
    const TSeries c{B.C.data(), B.Count()};
    TBook book;
    // The bar's time text as a number, -1 unless eight digits: read per bar, as the signal reads it.
    const auto time = [&B](int i) {
        const QString& text = B.TimeText[size_t(i)];
        if (text.size() != 8)
            return -1;
        int value = 0;
        for (const QChar ch : text) {
            if (ch < u'0' || ch > u'9')
                return -1;
            value = value * 10 + (ch.unicode() - u'0');
        }
        return value;
    };
    for (int i = 60; i < B.Count(); ++i) {
        // Commit must come before the change of day is handled: it moves the previous day's last
        // mark into Signal, where the reset below clears it. The other way round, that mark would
        // carry into the new day.
        book.Commit(c[i - 1]);
        if (i > 1 && B.DateText[size_t(i)] != B.DateText[size_t(i) - 1])
            book.Signal = 0, book.Enter = 0, book.Clear = 0;
        const int t = time(i);
        // In hhmmsscc the limits are 09:00:00.00 and 17:00:00.00, and bars strictly between them
        // are skipped, as are bars without a valid time.
        if (t < 0 || (t > 9000000 && t < 17000000))
            continue;
        // Only the latest direction of the 20 average is kept, whether the code was a turn or a
        // steady course.
        const int e = WaveDir(Edge(c, i, 20, 1, 3));
        const double a20 = Avg(c, i, 20);
        signed char mark = 0;
        if (book.Signal != 1 && e == 1 && c[i] > a20)
            mark = 1;
        else if (book.Signal != -1 && e == -1 && c[i] < a20)
            mark = -1;
        // Stored before Exit is called, which gives no exit on a bar with a fresh mark.
        book.Signal_1 = mark;
        Out[0][size_t(i)] = mark;
        if (Mode == 1)
            Out[1][size_t(i)] = book.Exit(B.O[size_t(i)], c[i]);
    }
}

// Both triple-average signals (Attack: the attack rule).
inline void LoopTripleOf(const TSignalLoopBars& B, int Mode, bool Attack, TLoopMarks& Out)
{
    using namespace plain;
    // "3", "2", "공", "뭉", "청산".
    plain::Marks(Out, 5, B.Count());
    if (B.Period != 6)
        return;
    const TSeries c{B.C.data(), B.Count()};
    std::vector<double> half = B.HalfC;
    int bc20 = 0, oldBc20 = 0, sig2 = 0, sig2_1 = 0, sig3 = 0, sig3_1 = 0, pos2 = 0, pos3 = 0, ud = 0, ud_1 = 0,
        udCnt = 0;
    double enter = 0, clear1 = 0, clear1_1 = 0, clear2 = 0, clear2_1 = 0;
    for (int i = 240; i < B.Count(); ++i) {
        // Mode 2 tracks the last side and bar of the strong and ordinary marks separately. The
        // other modes share one side, sig2, and add entry and exit prices.
        if (Mode == 2) {
            if (sig2_1 != 0)
                sig2 = sig2_1, pos2 = i - 1;
            if (sig3_1 != 0)
                sig3 = sig3_1, pos3 = i - 1;
        } else {
            if (clear1_1 != 0)
                clear1 = clear1_1;
            if (clear2_1 != 0)
                clear2 = clear2_1;
            // Comes after the exit prices are taken over, so a change of side resets all of them
            // to the previous close.
            if (sig2_1 != 0 && sig2_1 != sig2) {
                sig2 = sig2_1;
                enter = clear1 = clear2 = c[i - 1];
            }
        }
        // Counts how long the 20 average has kept its direction. A flat bar leaves ud alone and
        // does not end the run.
        if (ud_1 != 0 && ud_1 != ud)
            ud = ud_1, udCnt = 1;
        else
            udCnt += 1;
        // Mode 2 never commits a candle side, so bc20 stays 0 there and CandleBody may report the
        // same side on consecutive bars.
        if (Mode != 2 && oldBc20 > 0)
            bc20 = oldBc20;
        // Measure.
        const double close = c[i], open = B.O[size_t(i)];
        bool quiet = i < 242;
        const int m = HalfMomentum(B, half, i, close, quiet);
        const int e20 = Edge(c, i, 20, 3, 3), e60 = Edge(c, i, 60, 3, 3), e240 = Edge(c, i, 240, 0, 3);
        const int w60 = WaveOf(c, i, 60);
        const double a20 = Avg(c, i, 20), a60 = Avg(c, i, 60), a240 = Avg(c, i, 240);
        const bool t20 = e20 == 4 || e20 == 8, t60 = e60 == 4 || e60 == 8, t240 = e240 == 4 || e240 == 8;
        const int d20 = WaveDir(e20), d60 = WaveDir(e60), d240 = WaveDir(e240);
        ud_1 = d20;
        oldBc20 = CandleBody(open, close, a20, bc20);
        // Length of the run including this bar: 1 when the direction is new, 2 on the bar after
        // it.
        const int k = ud == d20 ? udCnt + 1 : 1;
        const bool g = Distance(close, a20) >= 0.5;
        // Direction.
        const bool against = Mode == 2 || d20 != sig2;
        int u = 0;
        bool strong = false, attack = false;
        // Three grades, tried in order. All three averages agreeing early in a run is strong; the
        // 20 agreeing with the 60 is ordinary; the 20 agreeing with the 240 counts only if the 60
        // lies on the matching side of the 240.
        if (against && (t20 || t60 || t240) && k < 10 && d60 == d20 && d60 == d240)
            u = d20, strong = true;
        else if (against && (t20 || t60) && d60 == d20)
            u = d20;
        else if (against && (t20 || t240) && d20 == d240 && ((d20 == 1 && a60 > a240) || (d20 == -1 && a60 < a240)))
            u = d20;
        strong = strong && u != 0;
        // Filter.
        if (u == 1) {
            // A buy below the 20 average is dropped. Below the 60 average it survives only when
            // the half-hour momentum is up, and then loses its strong grade.
            if (close < a20 || (close < a60 && m != 1))
                u = 0, strong = false;
            else if (close < a60)
                strong = false;
        } else if (u == -1) {
            if (close > a20 || (close > a60 && m != -1))
                u = 0, strong = false;
            else if (close > a60)
                strong = false;
        }
        // The same side and grade is dropped while fewer than four bars old: after bar 100, bars
        // 101 to 103 stay silent and 104 may mark again.
        if (Mode == 2 && u != 0 && (strong ? u == sig3 && i - pos3 < 4 : u == sig2 && i - pos2 < 4))
            u = 0, strong = false;
        // The attack rule may replace a direction in Mode 2, but otherwise only fills in where the
        // rules above found none.
        if (Attack && (Mode == 2 || u == 0)) {
            if (sig2 != 1 && d240 == 1 && (oldBc20 == 2 || ((e20 == 2 || e20 == 8) && close > a20)))
                u = 1, attack = true;
            else if (sig2 != -1 && d240 == -1 && (oldBc20 == 1 || ((e20 == 4 || e20 == 6) && close < a20)))
                u = -1, attack = true;
        }
        // Withholds marks on quiet bars without touching the pending sides, which are set
        // separately.
        const auto put = [&](int Name, int Side) { Out[size_t(Name)][size_t(i)] = quiet ? 0 : plain::Side(Side); };
        sig2_1 = 0;
        sig3_1 = 0;
        if (Mode == 2) {
            put(2, attack ? u : 0);
            put(0, strong ? u : 0);
            put(1, !strong ? u : 0);
            if (u != 0)
                (strong ? sig3_1 : sig2_1) = u;
            put(3, a60 > a240 && w60 == 8 && close > a60 ? 1 : a60 < a240 && w60 == 4 && close < a60 ? -1 : 0);
            continue;
        }
        put(0, u);
        sig2_1 = u;
        // This mark also becomes the pending side, so an entry through it opens a position just
        // like one through the first name.
        if (sig2 != 1 && u != 1 && a60 > a240 && w60 == 8 && close > a60)
            put(3, 1), sig2_1 = 1;
        else if (sig2 != -1 && u != -1 && a60 < a240 && w60 == 4 && close < a60)
            put(3, -1), sig2_1 = -1;
        if (Mode == 1) {
            clear1_1 = clear2_1 = 0;
            // sig2_1 is final by now, so an exit is considered only on a bar without a new entry.
            const bool calm = sig2_1 == 0;
            int exit = 0;
            if (calm && sig2 == 1 && enter < close) {
                // An opposing candle side raises clear1 without giving a mark. Only the second
                // branch writes an exit, and it compares with its own price, clear2.
                if (oldBc20 == 1 && close > clear1)
                    clear1_1 = close;
                else if (close < open && close > clear2)
                    exit = -1, clear2_1 = close;
            } else if (calm && sig2 == -1 && enter > close) {
                if (oldBc20 == 2 && close < clear1)
                    clear1_1 = close;
                else if (close > open && close < clear2)
                    exit = 1, clear2_1 = close;
            }
            put(4, exit);
        }
        (void)g;
    }
}

inline void LoopTriple(const TSignalLoopBars& B, int Mode, TLoopMarks& Out)
{
    LoopTripleOf(B, Mode, false, Out);
}

inline void LoopAttackTriple(const TSignalLoopBars& B, int Mode, TLoopMarks& Out)
{
    LoopTripleOf(B, Mode, true, Out);
}

inline void LoopPower60(const TSignalLoopBars& B, int Mode, TLoopMarks& Out)
{
    using namespace plain;
    plain::Marks(Out, 3, B.Count());
    if (B.Period != 6)
        return;
    const TSeries c{B.C.data(), B.Count()};
    // In Mode 1 no side is remembered, so a rule that keeps holding is marked on each bar.
    // Otherwise a side is marked again only after the opposite one.
    const bool memory = Mode != 1;
    struct TMark {
        int Signal = 0, Signal_1 = 0;
    } marks[3];
    for (int i = 60; i < B.Count(); ++i) {
        if (memory)
            for (TMark& m : marks)
                if (m.Signal_1 != 0 && m.Signal_1 != m.Signal)
                    m.Signal = m.Signal_1;
        const double o = B.O[size_t(i)], c1 = c[i - 1], o1 = B.O[size_t(i) - 1];
        const double a5 = Avg(c, i, 5), a20 = Avg(c, i, 20), a60 = Avg(c, i, 60);
        const int e5 = Edge(c, i, 5, 0, 3);
        const int d20 = WaveDir(Edge(c, i, 20, 0, memory ? 1 : 3));
        const bool near = Distance(c[i], a20) < 0.4;
        const bool p1Buy = (e5 == 2 || e5 == 8) && a5 > a60 && c[i] > a60 && near;
        const bool p1Sell = (e5 == 4 || e5 == 6) && a5 < a60 && c[i] < a20 && near;
        // The crossing scan can run far back, so it is made only when the cheaper tests have
        // passed.
        const int x = p1Buy || p1Sell ? CrossTurn(c, i, 5, 20, 0, 2) : 0;
        // Needs a flat or falling bar followed by a rising one, both closing above the current 60
        // average, close to the 20 average while that rises.
        const bool p2Buy = d20 == 1 && c[i] > a60 && o1 >= c1 && c1 > a60 && o < c[i] && near;
        const bool p2Sell = d20 == -1 && c[i] < a60 && o1 <= c1 && c1 < a60 && o > c[i] && near;
        const int tests[3] = {p1Buy ? 1 : p1Sell ? -1 : 0, p1Buy && x == 1 ? 1 : p1Sell && x == -1 ? -1 : 0,
                              p2Buy ? 1 : p2Sell ? -1 : 0};
        for (int k = 0; k < 3; ++k) {
            TMark& m = marks[k];
            const int side = tests[k];
            m.Signal_1 = (side == 1 || side == -1) && (!memory || m.Signal != side) ? side : 0;
            Out[size_t(k)][size_t(i)] = i > 60 ? Side(m.Signal_1) : 0;
        }
    }
}

inline void LoopArrayGrad(const TSignalLoopBars& B, int Mode, TLoopMarks& Out)
{
    using namespace plain;
    // "배기", "청산", "배기1" .. "배기5".
    plain::Marks(Out, 7, B.Count());
    const TSeries c{B.C.data(), B.Count()}, low{B.L.data(), B.Count()}, high{B.H.data(), B.Count()};
    // twin is scratch space for Twin, kept outside the loop so that its storage is reused from bar
    // to bar.
    std::vector<double> half = B.HalfC, twin;
    TBook book;
    int bc20 = 0, old = 0, oldSignal3 = 0, pos3 = 0;
    for (int i = 240; i < B.Count(); ++i) {
        if (old > 0)
            bc20 = old;
        if (Mode == 2) {
            // Only the third rule has a minimum distance, so pos3 follows that rule alone.
            if (oldSignal3 != 0)
                pos3 = i - 1;
            oldSignal3 = 0;
        } else {
            book.Commit(c[i - 1]);
        }
        const double close = c[i];
        const double a20 = Avg(c, i, 20), a60 = Avg(c, i, 60), a240 = Avg(c, i, 240);
        bool quiet = i == 240;
        const int m = HalfMomentum(B, half, i, close, quiet);
        old = CandleBody(B.O[size_t(i)], close, a20, bc20);
        const int e = Edge(c, i, 20, 0, 3);
        const int d = WaveDir(e);
        const int x = UpLowerEx(c, i, 60, 20, 3, 0);
        const int tw = Twin(c, low, high, i, 20, 3, 3, 3, twin);
        const bool up = e == 2 || e == 8, down = e == 4 || e == 6;
        // The order counts: outside Mode 2 the first rule that holds is taken, and in Mode 2 some
        // sells give way to earlier ones.
        const bool buy[5] = {a60 > a240 && m == 1 && close > a20 && ((old == 2 && d == -1) || up),
                             a60 > a240 && m != 1 && close > a20 && up, x == 1 && close > a20,
                             close > a20 && ((a20 > a240 && (up || old == 2)) || (a20 < a240 && tw == 1)),
                             tw == 1 && close > a20};
        const bool sell[5] = {a60 < a240 && m == -1 && close < a20 && ((old == 1 && d == 1) || down),
                              a60 < a240 && m != -1 && close < a20 && down, x == -1 && close < a20,
                              close < a20 && ((a20 < a240 && (down || old == 1)) || (a20 > a240 && tw == -1)),
                              tw == -1 && close < a20};
        if (Mode == 2) {
            const bool spaced = pos3 + 3 < i;
            // The second sell gives way to the first and the third to both, while the fourth and
            // fifth stand alone. Buys are not ranked among themselves, but a sell under the same
            // name wins.
            const bool s[5] = {sell[0], sell[1] && !sell[0], sell[2] && !sell[0] && !sell[1] && spaced, sell[3],
                               sell[4]};
            for (int k = 0; k < 5; ++k) {
                const bool b = buy[k] && (k != 2 || spaced);
                if (k == 2)
                    oldSignal3 = s[k] ? -1 : b ? 1 : 0;
                Out[size_t(k) + 2][size_t(i)] = quiet ? 0 : s[k] ? -1 : b ? 1 : 0;
            }
            continue;
        }
        // Looks only for the side opposite to the one in force. With no side yet it looks for a
        // buy, so the first mark is always one.
        const int side = book.Signal == 1 ? -1 : 1;
        const bool* rules = side == 1 ? buy : sell;
        int k = 0;
        while (k < 5 && !rules[k])
            ++k;
        Out[0][size_t(i)] = quiet || k == 5 ? 0 : Side(side);
        // The side is taken over even on a quiet bar, so the state can already be set when visible
        // marks begin.
        if (k < 5)
            book.Signal_1 = side;
        if (Mode == 1) {
            const signed char exit = book.Exit(B.O[size_t(i)], close);
            Out[1][size_t(i)] = quiet ? 0 : exit;
        }
    }
}

// The marks a plain loop placed (to hold beside the class's).
inline double LoopMarkCount(const TLoopMarks& Marks)
{
    // Counts marks on either side under all names, which gives a quick check that a loop did the
    // expected work.
    double n = 0;
    for (const auto& name : Marks)
        n += double(std::count_if(name.begin(), name.end(), [](signed char v) { return v != 0; }));
    return n;
}

// The plain loop of a signal class; nullptr for a class without one.
using TSignalLoop = void (*)(const TSignalLoopBars&, int Mode, TLoopMarks&);
inline TSignalLoop SignalLoop(const QString& ClassName)
{
    // Built on the first call and kept for later ones. The names must match the class names
    // exactly; any other text gives nullptr.
    static const std::map<QString, TSignalLoop> loops = {
        {QStringLiteral("TMBCSignal"), LoopMBC},
        {QStringLiteral("TBigSellSignal"), LoopBigSell},
        {QStringLiteral("TThreeMeterSignal"), LoopThreeMeter},
        {QStringLiteral("TBackHandSignal"), LoopBackHand},
        {QStringLiteral("TSuperTypeSignal"), LoopSuperType},
        {QStringLiteral("TMidEntrySignal"), LoopMidEntry},
        {QStringLiteral("TBigCeilSignal"), LoopBigCeil},
        {QStringLiteral("TMinusParaSignal"), LoopMinusPara},
        {QStringLiteral("TLevelOneSignal"), LoopLevelOne},
        {QStringLiteral("TOnlyOneSignal"), LoopOnlyOne},
        {QStringLiteral("TCandleSignal"), LoopCandle},
        {QStringLiteral("TNightSignal"), LoopNight},
        {QStringLiteral("TTripleSignal"), LoopTriple},
        {QStringLiteral("TAttackTripleSignal"), LoopAttackTriple},
        {QStringLiteral("TPower60Signal"), LoopPower60},
        {QStringLiteral("TArrayGradSignal"), LoopArrayGrad},
    };
    const auto it = loops.find(ClassName);
    return it == loops.end() ? nullptr : it->second;
}

// The closing table of a signal benchmark: what each run measured, summed
// over its iterations, printed in Markdown in the order the runs came ("!"
// marks a ratio above 1.5: x (floor+loop), or x floor for a class without a
// plain loop).
class TSignalTable {
public:
    // One table for the whole process, so separate benchmark functions add to the same rows.
    // Access is not locked.
    static TSignalTable& Global()
    {
        static TSignalTable table;
        return table;
    }
    void Add(const std::string& Name, double Runs, double Member, double Floor, double Loop, bool HasLoop)
    {
        // Runs with the same name are added to one row, and a new name goes to the end, which
        // keeps the order of first appearance. A linear search is enough for a short list.
        auto it = std::find_if(FRows.begin(), FRows.end(), [&](const TRow& r) { return r.Name == Name; });
        if (it == FRows.end())
            it = FRows.insert(FRows.end(), TRow{Name});
        it->Runs += Runs;
        it->Member += Member;
        it->Floor += Floor;
        it->Loop += Loop;
        it->HasLoop = HasLoop;
    }
    void Print() const
    {
        if (FRows.empty())
            return;
        std::printf("\n| signal | member ms | floor ms | loop ms | x floor | x (floor+loop) |\n"
                    "|---|---:|---:|---:|---:|---:|\n");
        for (const TRow& r : FRows) {
            // A ratio of sums, so the number of runs cancels out and needs no division here. The
            // floor time must be above 0 for the figure to mean anything.
            const double xFloor = r.Member / r.Floor;
            std::printf("| %s | %.2f | %.2f |", r.Name.c_str(), r.Member / r.Runs, r.Floor / r.Runs);
            if (r.HasLoop) {
                // A member time of 30 with a floor of 10 and a loop of 15 gives 30 / 25 = 1.20 and
                // no mark, although it is 3.00 times the floor.
                const double goal = r.Member / (r.Floor + r.Loop);
                std::printf(" %.2f | %.2f | %.2f%s |\n", r.Loop / r.Runs, xFloor, goal, goal > 1.5 ? " !" : "");
            } else {
                // The loop and last columns stay empty, and the 1.5 limit is applied to the floor
                // ratio instead.
                std::printf(" | %.2f%s | |\n", xFloor, xFloor > 1.5 ? " !" : "");
            }
        }
    }

private:
    struct TRow {
        std::string Name;
        // Sums over all iterations, not averages; Print divides by Runs to show the time of one
        // pass.
        double Runs = 0, Member = 0, Floor = 0, Loop = 0;
        bool HasLoop = false;
    };
    std::vector<TRow> FRows;
};

}  // namespace kivo::bench
