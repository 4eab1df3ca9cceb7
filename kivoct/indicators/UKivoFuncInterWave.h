#pragma once
// The wave codes and shape predicates of TInterFunction (UKivoFuncInterWave.cpp)
// in the form the house functions' toolkit seam calls: the same routines with
// a memo of the bar's window averages (UKivoAverageMemo.h), so that the
// averages several routines of one pass examine are summed once. Each gives
// exactly what the TInterFunction routine of the same name gives (which is
// this form without a memo), Error included. User-interface thread only.

#include "kivoct/indicators/UKivoAverageMemo.h"
#include "kivoct/indicators/UKivoFuncInter.h"

#include <algorithm>

namespace kivo {

namespace wave {

// ---- the steps the routines share

// The value at Index of List as the routines read it (0 outside the list).
inline double At(const TValueList& List, int Index)
{
    return List.GetValue(Index);
}

// avg(Start, Period) by summation. A window inside the list of a list
// without a multiplier is read from its storage (the same values, in the
// same order, as At reads them); the memo, if any, keeps it for the pass.
inline double SumAverage(const TValueList& List, int Start, int Period, TAverageMemo* Memo)
{
    if (Start - Period + 1 >= 0 && Start < List.Count() && List.Multiplier() == 1.0) {
        auto sum = [&] {
            const double* data = List.Data();
            double total = 0.0;
            for (int k = Start - Period + 1; k <= Start; ++k)
                total += data[k];
            return total / Period;
        };
        return Memo ? Memo->Average(&List, Start, Period, sum) : sum();
    }
    double sum = 0.0;
    for (int k = Start - Period + 1; k <= Start; ++k)
        sum += At(List, k);
    return sum / Period;
}

// avg(k - 1, P) from avg(k, P), reading values with ValueOf.
template <class TValueOf>
double RollBackBy(TValueOf&& ValueOf, double Average, int k, int Period)
{
    return Average - (ValueOf(k) - ValueOf(k - Period)) / Period;
}

inline double RollBack(const TValueList& List, double Average, int k, int Period)
{
    return RollBackBy([&List](int i) { return At(List, i); }, Average, k, Period);
}

// ---- the routines

int MaWave(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period);
// Inline: the house functions ask with fixed periods and counts on every bar.
int MaWaveEx(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period, int Count);
int MaEdge(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period, int Front, int Back);
int MaMiddle(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period1, int Period2,
             int Count);
int MaUpLowerEx(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period1, int Period2,
                int Seq, int Front);
int MaCrossTurn(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period1, int Period2,
                int Front, int Back);
int MaTwin(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period, int Count, int Front,
           int Back);
int MaTwinEx(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period, int Count,
             int Front, int Back);

inline int MaWaveEx(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period, int Count)
{
    if (!VList || Start <= 0 || Period <= 0 || ReachesStart(Period, 1, Start)) {
        Func.SetError(true);
        return 0;
    }
    const double average = SumAverage(*VList, Start, Period, Memo);
    // The steps read from Start back to the window before the last step's.
    const int lowest = Start - std::max(Count, 1) + 1 - Period;
    return WithListValues(*VList, lowest, Start, [&](auto ValueOf) {
        double later = average;
        double earlier = RollBackBy(ValueOf, later, Start, Period);
        const int s = TInterFunction::Direction(earlier, later);
        int e = 0;
        // Step k runs from avg(Start-k) to avg(Start-k+1).
        for (int k = 2; k <= Count; ++k) {
            later = earlier;
            earlier = RollBackBy(ValueOf, later, Start - k + 1, Period);
            const int d = TInterFunction::Direction(earlier, later);
            if (d == 0)
                continue;
            e = d;
            if (e == s)
                break;
        }
        return TInterFunction::WaveCode(e, s);
    });
}

}  // namespace wave
}  // namespace kivo
