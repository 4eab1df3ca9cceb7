/*
 * Makes a repeatable series of daily bars from a seed, and runs one registered indicator class
 * over given bars so that a test can read what it plotted. The constructor of the run does the
 * whole calculation through the harness environment, which it then keeps. The two readers look a
 * plot up by name in that environment and copy its non-null points into maps keyed by bar.
 */
#include "support_std.h"

#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "platform/chart/ChartSeries.h"

#include <QDate>

#include <cmath>

namespace kivo {

std::vector<HarnessBar> WalkBars(int Count, unsigned Seed)
{
    std::vector<HarnessBar> bars;
    bars.reserve(size_t(Count));
    // Seed reaches only the low bits of the constant, so the state never starts at zero, a value
    // xorshift could not leave.
    unsigned long long state = 0x9E3779B97F4A7C15ULL ^ Seed;
    auto next = [&state]() {  // xorshift, uniform in [0, 1)
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // 53 bits fit a double exactly, so the result cannot round up to 1.
        return double(state >> 11) / double(1ULL << 53);
    };
    QDate date(2001, 1, 2);
    double close = 10000;
    int flat = 0;
    for (int i = 0; i < Count; ++i) {
        while (date.dayOfWeek() > 5)
            date = date.addDays(1);
        HarnessBar b;
        b.Date = date.toString(QStringLiteral("yyyyMMdd"));
        date = date.addDays(1);
        // The order of the draws fixes the series: one more call to next changes what follows for
        // the same seed.
        const double r = next();
        if (flat > 0) {
            --flat;
            b.O = b.H = b.L = b.C = close;
        } else if (r < 0.01) {
            // With this bar the run lasts 6 to 25 bars.
            flat = 5 + int(next() * 20);  // a flat run
            b.O = b.H = b.L = b.C = close;
        } else {
            double move = (next() - 0.5) * 0.04;
            if (r > 0.99)
                move = next() < 0.5 ? 0.3 : -0.3;  // a limit move
            const double open = close;
            close = std::round(close * (1 + move));
            if (close < 100)
                close = 100;
            b.O = open;
            b.C = close;
            // Open and close are whole numbers, so rounding cannot bring the high below either of
            // them, nor the low above.
            b.H = std::round(std::max(open, close) * (1 + next() * 0.01));
            b.L = std::round(std::min(open, close) * (1 - next() * 0.01));
        }
        b.V = std::round(1000 + next() * 100000);
        b.M = b.V * b.C;
        bars.push_back(b);
    }
    return bars;
}

TStdRun::TStdRun(const QString& ClassName, const std::vector<HarnessBar>& Bars, const TParams& Params, int Period)
{
    const TFunctionClass cls = TFunctionClassRegistry::Global().FindClass(ClassName);
    TFuncOptions options;
    options.Period = Period;
    options.Adjust = [Params](TSetupChartItem* Item) {
        for (const auto& [name, value] : Params)
            Item->AddVar(name, TSetupValue(value));
    };
    // A name that is not registered, or a class that is not a TInterFunction, makes the factory
    // return null.
    FEnv = std::make_unique<TFuncEnv>(
        [cls](QObject* Host) { return cls ? dynamic_cast<TInterFunction*>(cls->Create(Host)) : nullptr; },
        [cls](TSetupChartItem* Item) {
            if (cls) {
                cls->RegClass(Item);
                cls->RegSetup(Item);
            }
        },
        options, Bars, int(Bars.size()));
}

std::map<int, double> TStdRun::Values(const QString& Name) const
{
    std::map<int, double> out;
    // An unknown name gives an empty map, just like a plot without values.
    const TPlotItem* plot = FEnv->Func()->PlotList()->Find(Name);
    const ChartSeries* s = plot ? plot->ChartSeries() : nullptr;
    if (!s)
        return out;
    for (int i = 0; i < s->Count(); ++i)
        if (!s->IsNull(i))
            out[int(s->XValues().Value(i))] = s->YValues().Value(i);
    return out;
}

std::map<int, int> TStdRun::Colors(const QString& Name) const
{
    std::map<int, int> out;
    const TPlotItem* plot = FEnv->Func()->PlotList()->Find(Name);
    const ChartSeries* s = plot ? plot->ChartSeries() : nullptr;
    if (!s)
        return out;
    for (int i = 0; i < s->Count(); ++i)
        if (!s->IsNull(i))
            out[int(s->XValues().Value(i))] = int(s->ValueColor(i));
    return out;
}

}  // namespace kivo
