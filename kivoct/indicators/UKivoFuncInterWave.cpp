// Wave codes and shape predicates of TInterFunction: the recent shape of a
// series or of its simple average, turns, crossings and double bottoms and
// tops. The house signals call them on every bar with fixed parameters, so the
// windows, the exact comparisons of rolled averages and the order of the tests
// are their contract. Averages are summed once (ascending, from 0.0) and then
// rolled one value at a time; a step is flat exactly when the rolled value
// equals the previous one.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "kivoct/indicators/UKivoFuncInterWave.h"
#include "platform/chart/ChartSeries.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace kivo {

namespace {

using wave::At;
using wave::RollBack;
using wave::SumAverage;

// avg(k + 1, P) from avg(k, P).
double RollForward(const TValueList& List, double Average, int k, int Period)
{
    return Average + (At(List, k + 1) - At(List, k - Period + 1)) / Period;
}

// avg(Start, Period1) and avg(Start, Period2), each summed as SumAverage sums
// it; the two sums run side by side where their windows overlap, so that the
// second costs little more than the first. With a memo, an average the pass
// has summed already is taken from it and the other summed alone; in a full
// recalculation both go through the memo, which sums a run of bars' windows
// together.
std::pair<double, double> SumAverages(const TValueList& List, int Start, int Period1, int Period2, TAverageMemo* Memo)
{
    if (Memo && Memo->Fits(&List, Start, Period1) && Memo->Fits(&List, Start, Period2)) {
        const double* kept1 = Memo->Find(&List, Start, Period1);
        const double* kept2 = Memo->Find(&List, Start, Period2);
        if (kept1 || kept2 || Memo->Carried(Period1) || Memo->Carried(Period2))
            return {kept1 ? *kept1 : SumAverage(List, Start, Period1, Memo),
                    kept2 ? *kept2 : SumAverage(List, Start, Period2, Memo)};
    }
    const double* data = List.Data();
    const double multiplier = List.Multiplier();
    const int last = std::min(Start, List.Count() - 1);
    const int from1 = std::max(Start - Period1 + 1, 0), from2 = std::max(Start - Period2 + 1, 0);
    const int both = std::max(from1, from2);
    double sum1 = 0.0, sum2 = 0.0;
    double& longer = from1 < from2 ? sum1 : sum2;
    for (int k = std::min(from1, from2); k < both && k <= last; ++k)
        longer += data[k] * multiplier;
    for (int k = both; k <= last; ++k) {
        const double v = data[k] * multiplier;
        sum1 += v;
        sum2 += v;
    }
    const std::pair<double, double> averages{sum1 / Period1, sum2 / Period2};
    if (Memo) {
        Memo->Keep(&List, Start, Period1, averages.first);
        Memo->Keep(&List, Start, Period2, averages.second);
    }
    return averages;
}

// Room for the averages a routine examines: on the stack for the few dozen
// a call usually needs, spilling into a vector kept per thread from call to
// call when a search goes far back (the house signals call these routines on
// every bar of a full recalculation; neither the heap nor the thread's
// storage is touched on the usual path).
class TAverageRoom {
public:
    // Which: the spill vector of this room (two rooms live at once).
    explicit TAverageRoom(int Which) : FWhich(Which) {}
    TAverageRoom(const TAverageRoom&) = delete;
    TAverageRoom& operator=(const TAverageRoom&) = delete;

    void clear() { FSize = 0; }
    size_t size() const { return FSize; }
    double& operator[](size_t i) { return FData[i]; }
    double operator[](size_t i) const { return FData[i]; }
    double back() const { return FData[FSize - 1]; }
    void push_back(double Value)
    {
        if (FSize == FCapacity) [[unlikely]]
            Grow(FSize + 1);
        FData[FSize++] = Value;
    }
    void resize(size_t Size)
    {
        if (Size > FCapacity) [[unlikely]]
            Grow(Size);
        FSize = Size;
    }

private:
    void Grow(size_t Need)
    {
        thread_local std::vector<double> spill[2];
        std::vector<double>& v = spill[FWhich];
        const size_t capacity = std::max(Need, 2 * FCapacity);
        if (FData == v.data()) {
            v.resize(capacity);
        } else {
            v.resize(capacity);
            std::copy_n(FData, FSize, v.data());
        }
        FData = v.data();
        FCapacity = capacity;
    }

    static constexpr size_t LocalCount = 96;
    std::array<double, LocalCount> FLocal;
    double* FData = FLocal.data();
    size_t FSize = 0;
    size_t FCapacity = LocalCount;
    int FWhich = 0;
};

// m[0] := First, the average at Start; then the averages at Start-1, ...,
// Start-Last, each rolled back from the one after it.
void AveragesBack(const TValueList& List, double First, int Start, int Period, int Last, TAverageRoom& m)
{
    m.resize(size_t(Last) + 1);
    m[0] = First;
    WithListValues(List, Start - Last + 1 - Period, Start, [&](auto ValueOf) {
        for (int i = 1; i <= Last; ++i)
            m[size_t(i)] = wave::RollBackBy(ValueOf, m[size_t(i) - 1], Start - i + 1, Period);
    });
}

// Routines documented without an error flag leave it as they found it,
// whatever the helpers they call do to it.
class TKeepError {
public:
    explicit TKeepError(TInterFunction& Func) : FFunc(Func), FError(Func.Error()) {}
    ~TKeepError() { FFunc.SetError(FError); }
    TKeepError(const TKeepError&) = delete;
    TKeepError& operator=(const TKeepError&) = delete;

private:
    TInterFunction& FFunc;
    bool FError;
};

}  // namespace

int TInterFunction::LineUpDown(TValueList* VList, int Start)
{
    // Start below 2 as well: a full recalculation of bars 0 and 1 would
    // otherwise see a code a live tick of them, with two bars stored, does not.
    if (!VList || VList->Count() <= 2 || Start < 2) {
        SetError(true);
        return 0;
    }
    const double a = At(*VList, Start - 2);
    const double b = At(*VList, Start - 1);
    const double c = At(*VList, Start);
    return WaveCode(Direction(a, b), Direction(b, c));
}

int wave::MaWave(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period)
{
    if (!VList || Start <= 0 || Period <= 0 || ReachesStart(Period, 1, Start)) {
        Func.SetError(true);
        return 0;
    }
    const double f = SumAverage(*VList, Start - 2, Period, Memo);
    const double g = RollForward(*VList, f, Start - 2, Period);
    const double e = RollForward(*VList, g, Start - 1, Period);
    return TInterFunction::WaveCode(TInterFunction::Direction(f, g), TInterFunction::Direction(g, e));
}

int wave::MaEdge(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period, int front,
                 int back)
{
    if (!VList || Start <= 0 || Period <= 0 || ReachesStart(Period, 1, Start)) {
        Func.SetError(true);
        return 0;
    }
    double later = SumAverage(*VList, Start, Period, Memo);
    double earlier = RollBack(*VList, later, Start, Period);
    int s = TInterFunction::Direction(earlier, later);
    int k = 1;  // the step examined last ran from avg(Start-k) to avg(Start-k+1)
    auto nextStep = [&]() {
        ++k;
        later = earlier;
        earlier = RollBack(*VList, later, Start - k + 1, Period);
        return TInterFunction::Direction(earlier, later);
    };
    for (int f = 0; f < front; ++f) {
        const int d = nextStep();
        if (d == 0 || d == s)
            continue;
        if (s == 0) {
            s = d;
            continue;
        }
        return s < 0 ? 4 : 8;
    }
    int e = 0;
    for (int b = 0; b <= back; ++b) {
        const int d = nextStep();
        if (d != 0) {
            e = d;
            break;
        }
    }
    return TInterFunction::WaveCode(e, s);
}

int wave::MaMiddle(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period1, int Period2,
                   int Count)
{
    // A period of 0 or below has no average (it would divide by zero).
    if (!VList || Period1 >= Start || Period2 >= Start || Count <= 0 || Period1 <= 0 || Period2 <= 0)
        return 0;
    auto [m1, m2] = SumAverages(*VList, Start, Period1, Period2, Memo);
    const int side = m1 > m2 ? 1 : (m1 < m2 ? -1 : 0);
    if (side == 0)
        return 0;
    for (int k = 1; k <= Count; ++k) {
        m1 = RollBack(*VList, m1, Start - k + 1, Period1);
        m2 = RollBack(*VList, m2, Start - k + 1, Period2);
        if (side > 0 && m1 < m2)
            return 1;
        if (side < 0 && m1 > m2)
            return -1;
    }
    return 0;
}

int TInterFunction::MaUpLower(TValueList* VList, int Start, int Period1, int Period2, int Seq, double MaxGap)
{
    return MaUpLowerEx(VList, Start, Period1, Period2, Seq, 0, MaxGap);
}

int wave::MaUpLowerEx(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period1,
                      int Period2, int Seq, int Front)
{
    if (!VList || Start <= 0 || Seq < 0 || Front < 0 || Period1 <= 0 || Period1 >= Start || Period2 <= 0 ||
        Period2 >= Start)
        return 0;
    const int n = Front + Seq + 1;
    TAverageRoom m1(0), m2(1);
    const auto [first1, first2] = SumAverages(*VList, Start, Period1, Period2, Memo);
    AveragesBack(*VList, first1, Start, Period1, n + 1, m1);
    AveragesBack(*VList, first2, Start, Period2, n + 1, m2);
    for (int i = 0; i < n; ++i) {
        const size_t u = size_t(i);
        if ((m1[u] > m2[u] && m1[u + 1] < m2[u + 1]) || (m1[u] < m2[u] && m1[u + 1] > m2[u + 1]))
            return 0;
    }
    int side = 0;
    if (m1[0] < m2[0])
        side = 1;
    else if (m1[0] > m2[0])
        side = -1;
    else
        return 0;
    int found = -1;
    for (int j = 1; j <= Front + 1; ++j) {
        const double before = m2[size_t(j) + 1], at = m2[size_t(j)], after = m2[size_t(j) - 1];
        const bool turn = side > 0 ? (before >= at && at < after) : (before <= at && at > after);
        if (turn) {
            found = j;
            break;
        }
    }
    if (found < 0)
        return 0;
    for (int k = 0; k <= found - 2; ++k) {
        const double newer = m2[size_t(k)], older = m2[size_t(k) + 1];
        if (side > 0 ? !(older <= newer) : !(older >= newer))
            return 0;
    }
    for (int t = found; t <= found + Seq - 1; ++t) {
        const double newer = m2[size_t(t)], older = m2[size_t(t) + 1];
        if (side > 0 ? !(newer <= older) : !(newer >= older))
            return 0;
    }
    return side;
}

int wave::MaCrossTurn(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period1,
                      int Period2, int Front, int Back)
{
    // A period of 0 or below has no average (it would divide by zero).
    if (!VList || Start < Period1 || Start < Period2 || Period1 <= 0 || Period2 <= 0)
        return 0;
    TKeepError keep(Func);
    double m1 = SumAverage(*VList, Start, Period1, Memo);
    double m2 = SumAverage(*VList, Start, Period2, Memo);
    int side = 0;
    if (m1 < m2)
        side = 1;
    else if (m1 > m2)
        side = -1;
    else
        return 0;
    if (wave::MaEdge(Func, Memo, VList, Start, Period1, Front, Back) != (side > 0 ? 8 : 4))
        return 0;
    const int stay = Front + Back + 1;
    int i = 1;
    for (; i <= stay; ++i) {
        m1 = RollBack(*VList, m1, Start - i + 1, Period1);
        m2 = RollBack(*VList, m2, Start - i + 1, Period2);
        if (side > 0 ? !(m1 < m2) : !(m1 > m2))
            return 0;
    }
    // The walk back before the stay window, newest first.
    for (i = stay + 1; i <= Start - Period2 - 1; ++i) {
        const double newer = m1;
        m1 = RollBack(*VList, m1, Start - i + 1, Period1);
        m2 = RollBack(*VList, m2, Start - i + 1, Period2);
        if (side > 0) {
            if (m1 < newer)
                return 0;
            if (m1 > m2)
                return 1;
        } else {
            if (m1 > newer)
                return 0;
            if (m1 < m2)
                return -1;
        }
    }
    return 0;
}

namespace {

// The turn and its two sides at candidate j of series s (double bottom: Side 1).
bool TwinTurn(const TAverageRoom& s, int j, int Front, int Back, int Side)
{
    const double at = s[size_t(j)];
    const double newer = s[size_t(j) - 1];
    if (Side > 0 ? !(newer > at) : !(newer < at))
        return false;
    for (int i = j - Front; i <= j - 1; ++i)
        if (Side > 0 ? !(s[size_t(i)] >= at) : !(s[size_t(i)] <= at))
            return false;
    for (int i = j + 1; i <= j + Back; ++i)
        if (Side > 0 ? !(s[size_t(i)] >= at) : !(s[size_t(i)] <= at))
            return false;
    return true;
}

// A twin found at bar r (r <= 1: none) counts when the lows of the last five
// bars hold the earlier ones (double bottom, Side 1), or the highs stay below.
int TwinVerdict(TInterFunction& Func, int Start, int r, int Side)
{
    if (r <= 1)
        return 0;
    if (Side > 0) {
        const double lowA = Func.MinPosValue(Func.L(), Start, 5);
        const double lowB = Func.MinPosValue(Func.L(), r, 5);
        return (Func.L() && lowA - lowB >= -0.2) ? 1 : 0;
    }
    const double highA = Func.MaxPosValue(Func.H(), Start, 5);
    const double highB = Func.MaxPosValue(Func.H(), r, 5);
    return (Func.H() && highA - highB <= -0.2) ? -1 : 0;
}

}  // namespace

int wave::MaTwin(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period, int Count,
                 int Front, int Back)
{
    // Negative windows would reach averages not yet computed.
    if (!VList || ReachesStart(Period, 1, Start) || Start <= 0 || Period <= 0 || Count < 0 || Front < 0 || Back < 0)
        return 0;
    // No twin can be searched for before Start (the walk below would not run):
    // 0, as the walk gives, without a sum or a room sized by a count near the largest int.
    if (2 * (std::int64_t(Count) + 3) + Period > Start)
        return 0;
    TKeepError keep(Func);
    const int c0 = Count + 3;
    // Grown as the search goes back: a call costs the steps it examines, not the history.
    TAverageRoom m(0);
    m.push_back(SumAverage(*VList, Start, Period, Memo));
    m.push_back(RollBack(*VList, m[0], Start, Period));
    const int s = TInterFunction::Direction(m[1], m[0]);
    if (s == 0)
        return 0;
    for (int i = 2; i <= Count + 2; ++i) {
        m.push_back(RollBack(*VList, m.back(), Start - i + 1, Period));
        if (s > 0 ? !(m[size_t(i)] >= m[1]) : !(m[size_t(i)] <= m[1]))
            return 0;
    }
    int r = 0;
    for (int k = c0; k <= Start - c0 - Period; ++k) {
        m.push_back(RollBack(*VList, m.back(), Start - k + 1, Period));
        if (k > c0 + Front + Back) {
            const int j = k - Back;
            if (TwinTurn(m, j, Front, Back, s)) {
                r = Start - j + 1;
                break;
            }
        }
    }
    return TwinVerdict(Func, Start, r, s);
}

int wave::MaTwinEx(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period, int Count,
                   int Front, int Back)
{
    // Negative windows would reach averages not yet computed.
    if (!VList || ReachesStart(Period, 1, Start) || Start <= 0 || Period <= 0 || Count < 0 || Front < 0 || Back < 0)
        return 0;
    // As in MaTwin: 0 where the search below would not run.
    if (2 * (std::int64_t(Count) + 5) + Period - 2 > Start)
        return 0;
    TKeepError keep(Func);
    const int c0 = Count + 5;
    // Grown as the search goes back, as in MaTwin.
    TAverageRoom m(0), sm(1);
    m.push_back(SumAverage(*VList, Start, Period, Memo));
    for (int i = 1; i <= Count + 4; ++i)
        m.push_back(RollBack(*VList, m.back(), Start - i + 1, Period));
    for (int i = 0; i <= Count + 2; ++i)
        sm.push_back((m[size_t(i)] + m[size_t(i) + 1] + m[size_t(i) + 2]) / 3);
    const int s = TInterFunction::Direction(sm[1], sm[0]);
    if (s == 0)
        return 0;
    for (int i = 2; i <= Count + 2; ++i)
        if (s > 0 ? !(sm[size_t(i)] >= sm[1]) : !(sm[size_t(i)] <= sm[1]))
            return 0;
    int r = 0;
    for (int k = c0; k <= Start - c0 - Period + 2; ++k) {
        m.push_back(RollBack(*VList, m.back(), Start - k + 1, Period));
        sm.push_back((m[size_t(k) - 2] + m[size_t(k) - 1] + m[size_t(k)]) / 3);
        if (k > c0 + Front + Back) {
            const int j = k - Back - 2;
            if (TwinTurn(sm, j, Front, Back, s)) {
                r = Start - j - 3;
                break;
            }
        }
    }
    return TwinVerdict(Func, Start, r, s);
}


// ---- the TInterFunction forms: the routines without a memo

int TInterFunction::MaWave(TValueList* VList, int Start, int Period)
{
    return wave::MaWave(*this, nullptr, VList, Start, Period);
}

int TInterFunction::MaWaveEx(TValueList* VList, int Start, int Period, int Count)
{
    return wave::MaWaveEx(*this, nullptr, VList, Start, Period, Count);
}

int TInterFunction::MaEdge(TValueList* VList, int Start, int Period, int front, int back)
{
    return wave::MaEdge(*this, nullptr, VList, Start, Period, front, back);
}

int TInterFunction::MaMiddle(TValueList* VList, int Start, int Period1, int Period2, int Count)
{
    return wave::MaMiddle(*this, nullptr, VList, Start, Period1, Period2, Count);
}

int TInterFunction::MaUpLowerEx(TValueList* VList, int Start, int Period1, int Period2, int Seq, int Front,
                                double /*MaxGap*/)
{
    return wave::MaUpLowerEx(*this, nullptr, VList, Start, Period1, Period2, Seq, Front);
}

int TInterFunction::MaCrossTurn(TValueList* VList, int Start, int Period1, int Period2, int Front, int Back)
{
    return wave::MaCrossTurn(*this, nullptr, VList, Start, Period1, Period2, Front, Back);
}

int TInterFunction::MaTwin(TValueList* VList, int Start, int Period, int Count, int Front, int Back, double /*MaxGap*/)
{
    return wave::MaTwin(*this, nullptr, VList, Start, Period, Count, Front, Back);
}

int TInterFunction::MaTwinEx(TValueList* VList, int Start, int Period, int Count, int Front, int Back,
                             double /*MaxGap*/)
{
    return wave::MaTwinEx(*this, nullptr, VList, Start, Period, Count, Front, Back);
}

}  // namespace kivo
