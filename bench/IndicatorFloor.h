#pragma once
// The floors the indicator benchmarks hold their functions to. TFloorFunction
// is the engine's own cost of a chart function: the bar cycle (placeholder
// point, state holders, the script object's step, the aggregation families it
// keeps) and Plots plotted values a bar, written as the function writes them
// (lines, lines with a colour per point, candles), with no calculation. No
// function with as many plots, writes and families recalculates faster than
// this floor.

#include "kivoct/indicators/UKivoFuncStd.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace kivo::bench {

// How a function writes its values (LinesColoured: lines, the last plot with
// a colour per point; LinesBand: lines, the last plot a band of two values and
// a colour a bar; Span: a candle stretched over the bars it covers so far,
// five at most).
enum class TFloorWrite { Line, Coloured, Candle, LinesColoured, LinesBand, Span };

class TFloorFunction final : public TStdFunction {
public:
    TFloorFunction(QObject* AOwner, int Plots, bool UseMonth = false, TFloorWrite Write = TFloorWrite::Line)
        : TStdFunction(AOwner), FPlots(Plots), FUseMonth(UseMonth), FWrite(Write)
    {
    }
    // The families kept beside the month's (a function keeping the half-hour,
    // day or week candles pays for them in the engine's bar cycle).
    void KeepFamilies(bool Min, bool Day, bool Week)
    {
        FUseMin = Min;
        FUseDay = Day;
        FUseWeek = Week;
    }
    // Keeps the aggregation families and the expiry detection Member keeps
    // (as its own Reset chose them): the engine's work for them is floor too.
    void KeepFamiliesOf(const TObjectFunction& Member)
    {
        KeepFamilies(Member.UseMin(), Member.UseDay(), Member.UseWek());
        FUseMonthOf = Member.UseMon();
        FUseYear = Member.UseYer();
        FUseExpDate = Member.UseExpDate();
    }
    void Reset() override
    {
        SetUseMon(FUseMonth || FUseMonthOf);
        SetUseMin(FUseMin);
        SetUseDay(FUseDay);
        SetUseWek(FUseWeek);
        SetUseYer(FUseYear);
        SetUseExpDate(FUseExpDate);
        TStdFunction::Reset();
    }
    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        if (FBarWork)
            FBarWork(FBarContext, iIndex);
        static const QString names[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                        QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"),
                                        QStringLiteral("G"), QStringLiteral("H")};
        for (int k = 0; k < std::min(FPlots, 8); ++k) {
            const double v = double(iIndex + k);
            switch (FWrite) {
            case TFloorWrite::Line: Plot(v, names[k]); break;
            case TFloorWrite::Coloured: PlotEx(v, names[k], (iIndex & 1) ? 0x0000FF : 0xFF0000); break;
            case TFloorWrite::Candle: Plot(v, v + 2, v - 2, v + 1, names[k]); break;
            case TFloorWrite::LinesColoured:
                if (k + 1 < std::min(FPlots, 8))
                    Plot(v, names[k]);
                else
                    PlotEx(v, names[k], (iIndex & 1) ? 0x0000FF : 0xFF0000);
                break;
            case TFloorWrite::LinesBand:
                if (k + 1 < std::min(FPlots, 8))
                    Plot(v, names[k]);
                else
                    PlotEx(v + 1, v - 1, names[k], (iIndex & 1) ? 0x0000FF : 0xFF0000);
                break;
            case TFloorWrite::Span: Plot(v, v + 2, v - 2, v + 1, iIndex % 5 + 1, 0, names[k]); break;
            }
        }
    }

    // Work run at every bar inside the engine's frame (a plain loop's bar body):
    // the same arithmetic paying for the frame between two bars.
    void SetBarWork(void (*Work)(void*, int), void* Context)
    {
        FBarWork = Work;
        FBarContext = Context;
    }

private:
    void (*FBarWork)(void*, int) = nullptr;
    void* FBarContext = nullptr;
    int FPlots;
    bool FUseMonth;
    bool FUseMin = false, FUseDay = false, FUseWeek = false;
    bool FUseMonthOf = false, FUseYear = false, FUseExpDate = false;
    TFloorWrite FWrite;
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

// What a chart function computes at every bar, as its definition writes it:
// the plain loop a full recalculation is held to (beside the engine's floor).
//   Sum  values added in window sums (all windows of the bar together)
//   Ext  values compared in window highs and lows
//   Split  changes in a window added to a rising or a falling sum by their sign
//   Typ  typical prices formed and weighted by volume in a window
//   Dev  a window's mean and the root of its mean squared difference from it
//   Dm  directional movement and true range, each smoothed, over the true
//       range in percent (1); and the smoothed spread of the two lines (2)
//   Sar  the stop-and-reverse step (trend, extremes, acceleration, stop)
//   Ema  exponential smoothing steps
struct TWork {
    int Sum = 0;
    int Ext = 0;
    int Split = 0;
    int Typ = 0;
    int Dev = 0;
    int Dm = 0;
    bool Sar = false;
    int Ema = 0;
};

// The bars a plain loop reads, as plain arrays.
struct TLoopBars {
    std::vector<double> O, H, L, C, V;
};

// The plain loop of Work over Bars: every bar from the first whole window on
// computes what Work says and writes Plots values into Out (one array each),
// in index order, from plain arrays, with nothing of the engine around it.
inline void PlainLoop(const TLoopBars& Bars, const TWork& Work, int Plots, std::vector<std::vector<double>>& Out)
{
    const int n = int(Bars.C.size());
    Out.resize(size_t(std::max(Plots, 1)));
    for (auto& o : Out)
        o.resize(size_t(n));
    const double* c = Bars.C.data();
    const double* h = Bars.H.data();
    const double* l = Bars.L.data();
    const double* v = Bars.V.data();
    double ema[16] = {};
    // Dm: the smoothed +DM, -DM, true range and spread; Sar: its state.
    double dm[4] = {};
    double sarHigh = h[0], sarLow = l[0], sarAcc = 0.02, sarStop = 0, sarNext = 0;
    int sarTrend = 0;
    const int from = std::max({Work.Sum, Work.Ext, Work.Split + 1, Work.Typ + 1, Work.Dev, 1});
    for (int i = from; i < n; ++i) {
        double x = c[i];
        if (Work.Sum > 0) {
            double sum = 0;
            for (int k = i - Work.Sum + 1; k <= i; ++k)
                sum += c[k];
            x = sum / Work.Sum;
        }
        if (Work.Ext > 0) {
            double hh = h[i], ll = l[i];
            for (int k = i - Work.Ext + 1; k < i; ++k) {
                hh = std::max(hh, h[k]);
                ll = std::min(ll, l[k]);
            }
            x = (x - ll) / (hh - ll + 1);
        }
        if (Work.Split > 0) {
            double up = 0, down = 0;
            for (int k = i - Work.Split + 1; k <= i; ++k) {
                const double d = c[k] - c[k - 1];
                if (d > 0)
                    up += d;
                else
                    down += d;
            }
            x += up / (up - down + 1);
        }
        if (Work.Typ > 0) {
            double pos = 0, neg = 0, prev = (h[i - Work.Typ] + l[i - Work.Typ] + c[i - Work.Typ]) / 3;
            for (int k = i - Work.Typ + 1; k <= i; ++k) {
                const double tp = (h[k] + l[k] + c[k]) / 3;
                if (tp > prev)
                    pos += tp * v[k];
                else if (tp < prev)
                    neg += tp * v[k];
                prev = tp;
            }
            x += pos / (neg + 1);
        }
        if (Work.Dev > 0) {
            double sum = 0;
            for (int k = i - Work.Dev + 1; k <= i; ++k)
                sum += c[k];
            const double mean = sum / Work.Dev;
            double sq = 0;
            for (int k = i; k > i - Work.Dev; --k) {
                const double d = mean - c[k];
                sq += d * d;
            }
            x = mean + 2 * std::sqrt(sq / Work.Dev);
        }
        if (Work.Dm > 0) {
            double pdm = std::max(h[i] - h[i - 1], 0.0), mdm = std::max(l[i - 1] - l[i], 0.0);
            if (pdm > mdm)
                mdm = 0;
            else
                pdm = 0;
            const double tr = std::max({std::fabs(h[i] - l[i]), std::fabs(h[i] - c[i - 1]), std::fabs(l[i] - c[i - 1])});
            dm[0] = pdm * 0.1 + 0.9 * dm[0];
            dm[1] = mdm * 0.1 + 0.9 * dm[1];
            dm[2] = tr * 0.1 + 0.9 * dm[2];
            const double pdi = dm[0] / dm[2] * 100, mdi = dm[1] / dm[2] * 100;
            x = pdi - mdi;
            if (Work.Dm > 1) {
                dm[3] = std::fabs(pdi - mdi) / (pdi + mdi) * 100 * 0.1 + 0.9 * dm[3];
                x += dm[3];
            }
        }
        if (Work.Sar) {
            if (sarStop == 0) {
                if (sarTrend == 0)
                    sarTrend = c[i] > c[i - 1] ? 1 : c[i] < c[i - 1] ? -1 : 0;
                else if (sarTrend * (c[i] - c[i - 1]) < 0) {
                    sarStop = sarTrend == 1 ? sarHigh : sarLow;
                    sarTrend = -sarTrend;
                    sarAcc = 0.02;
                }
                sarHigh = std::max(sarHigh, h[i]);
                sarLow = std::min(sarLow, l[i]);
            } else if (sarTrend == 1 ? l[i] > sarNext : h[i] < sarNext) {
                sarStop = sarNext;
                if (sarTrend == 1 ? h[i] > sarHigh : l[i] < sarLow) {
                    (sarTrend == 1 ? sarHigh : sarLow) = sarTrend == 1 ? h[i] : l[i];
                    sarAcc = std::min(sarAcc + 0.02, 0.2);
                }
            } else {
                sarStop = sarTrend == 1 ? sarHigh : sarLow;
                sarTrend = -sarTrend;
                sarHigh = h[i];
                sarLow = l[i];
                sarAcc = 0.02;
            }
            sarNext = sarStop + ((sarTrend == 1 ? sarHigh : sarLow) - sarStop) * sarAcc;
            x = sarStop;
        }
        for (int e = 0; e < std::min(Work.Ema, 16); ++e) {
            ema[e] = x * 0.1 + 0.9 * ema[e];
            x = ema[e];
        }
        for (int p = 0; p < Plots; ++p)
            Out[size_t(p)][size_t(i)] = x + p;
    }
}

// Milliseconds of this thread's processor time one call of Fn takes. A
// benchmark that times a function and its floor or peer in turn, iteration by
// iteration, keeps their ratio on a machine whose speed drifts; processor
// time leaves out what other programs take while the thread waits.
template <class F>
double TimeMs(F&& Fn)
{
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    Fn();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
}

}  // namespace kivo::bench
