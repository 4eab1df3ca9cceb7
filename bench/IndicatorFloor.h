#pragma once
// The floors the indicator benchmarks hold their functions to. TFloorFunction
// is the engine's own cost of a chart function: the bar cycle (placeholder
// point, state holders, the script object's step, the aggregation families it
// keeps) and Plots plotted values a bar, with no calculation. No function with
// as many plots and families recalculates faster than this floor.

#include "kivoct/indicators/UKivoFuncStd.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <vector>

namespace kivo::bench {

class TFloorFunction final : public TStdFunction {
public:
    TFloorFunction(QObject* AOwner, int Plots, bool UseMonth = false)
        : TStdFunction(AOwner), FPlots(Plots), FUseMonth(UseMonth)
    {
    }
    void Reset() override
    {
        SetUseMon(FUseMonth);
        TStdFunction::Reset();
    }
    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        static const QString names[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                        QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"),
                                        QStringLiteral("G"), QStringLiteral("H")};
        for (int k = 0; k < std::min(FPlots, 8); ++k)
            Plot(double(iIndex + k), names[k]);
    }

private:
    int FPlots;
    bool FUseMonth;
};

// A plain loop averaging a window of Window values at every bar from Window
// on, summed in index order: the floor of a window average kept in no
// running sum.
inline double PlainWindow(const std::vector<double>& Values, int Window)
{
    double total = 0;
    for (int i = Window; i < int(Values.size()); ++i) {
        double sum = 0;
        for (int k = i - Window + 1; k <= i; ++k)
            sum += Values[size_t(k)];
        total += sum / Window;
    }
    return total;
}

// Milliseconds one call of Fn takes. A benchmark that times a function and its
// floor or peer in turn, iteration by iteration, keeps their ratio on a
// machine whose speed drifts.
template <class F>
double TimeMs(F&& Fn)
{
    const auto start = std::chrono::steady_clock::now();
    Fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace kivo::bench
