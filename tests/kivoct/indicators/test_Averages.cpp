// Averages and direction: the guards, the summation order and the results.

#include "platform/chart/ChartSeries.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "support_funcs.h"
#include "support_harness.h"

#include <gtest/gtest.h>

#include <functional>

namespace kivo {
namespace {

// The expected results below are worked out from these closes by index, so changing one value
// shifts several cases. The equal neighbours, such as bars 4 and 5, supply the flat steps.
const std::vector<double> AveragesCloses = {10, 11, 11, 12, 10, 10, 13, 14, 14, 15, 16, 15};

// One bar per value with all four prices equal, so a result depends on the closes alone. The day
// is the index plus one, which keeps the dates real for up to 31 values.
std::vector<HarnessBar> ClosingBars(const std::vector<double>& Values)
{
    std::vector<HarnessBar> bars;
    for (size_t i = 0; i < Values.size(); ++i) {
        HarnessBar b;
        b.Date = QStringLiteral("202403%1").arg(int(i) + 1, 2, 10, QLatin1Char('0'));
        b.O = b.H = b.L = b.C = Values[i];
        b.V = 100;
        bars.push_back(b);
    }
    return bars;
}

// The mean of Values[From .. To] summed in ascending order from 0.0.
double Mean(int From, int To)
{
    double sum = 0.0;
    // Indexes outside the list count as 0.0 but stay in the divisor, as Ma is expected to do. The
    // order of the additions matters because the results are compared exactly.
    for (int k = From; k <= To; ++k)
        sum += k >= 0 && k < int(AveragesCloses.size()) ? AveragesCloses[size_t(k)] : 0.0;
    return sum / (To - From + 1);
}

// One call with its expected result and error flag. A refused call returns 0, so only Error tells
// it from a true zero such as a flat direction.
struct RoutineCase {
    const char* Name;
    int Bar;  // the current bar (Execute)
    std::function<double(TInterFunction&)> Call;
    double Expected;
    bool Error;
};

TEST(Averages, GuardsAndResults)
{
    // Ma needs Start above Period: 10 with 9 averages bars 2 to 10, while 10 with 10 is refused.
    // MaUpDown needs Start above Period + 1 and compares the entering close with the leaving one:
    // for 6 and 3, bar 6 (13) against bar 3 (12) gives 1. Simrido is the percentage of rising
    // bars: bars 1, 3, 6, 7, 9 and 10 rise, so 6 of 10 gives 60. With Start 12 the last position
    // lies past the closes and is no rise, leaving 2 of 4.
    const RoutineCase cases[] = {
        {"Ma(C, 5) at bar 5 does not fit", 5, [](TInterFunction& f) { return f.Ma(f.C(), 5); }, 0, true},
        {"Ma(C, 5) at bar 6 is the mean of bars 2 .. 6", 6, [](TInterFunction& f) { return f.Ma(f.C(), 5); },
         Mean(2, 6), false},
        {"Ma of no list", 6, [](TInterFunction& f) { return f.Ma(nullptr, 5); }, 0, true},
        {"Ma(C, 0, 5)", 11, [](TInterFunction& f) { return f.Ma(f.C(), 0, 5); }, 0, true},
        {"Ma(C, 10, 0)", 11, [](TInterFunction& f) { return f.Ma(f.C(), 10, 0); }, 0, true},
        {"Ma(C, 10, 10): Start = Period does not fit", 11, [](TInterFunction& f) { return f.Ma(f.C(), 10, 10); },
         0, true},
        {"Ma(C, 10, 9)", 11, [](TInterFunction& f) { return f.Ma(f.C(), 10, 9); }, Mean(2, 10), false},
        {"Ma(C, 13, 5) beyond the list reads zeros", 11, [](TInterFunction& f) { return f.Ma(f.C(), 13, 5); },
         (0.0 + 15 + 16 + 15 + 0 + 0) / 5, false},
        {"MaUpDown at Start = P + 1 does not fit", 11, [](TInterFunction& f) { return f.MaUpDown(f.C(), 4, 3); },
         0, true},
        {"MaUpDown rising", 11, [](TInterFunction& f) { return f.MaUpDown(f.C(), 6, 3); }, 1, false},
        {"MaUpDown falling", 11, [](TInterFunction& f) { return f.MaUpDown(f.C(), 5, 3); }, -1, false},
        {"MaUpDown flat when the entering value equals the leaving one", 11,
         [](TInterFunction& f) { return f.MaUpDown(f.C(), 5, 1); }, 0, false},
        {"MaUpDown Period 0", 11, [](TInterFunction& f) { return f.MaUpDown(f.C(), 5, 0); }, 0, true},
        {"Simrido(C, 10, 10) counts rises over bars 1 .. 10", 11,
         [](TInterFunction& f) { return f.Simrido(f.C(), 10, 10); }, 60, false},
        {"Simrido with Start = count", 11, [](TInterFunction& f) { return f.Simrido(f.C(), 12, 4); }, 50, false},
        {"Simrido beyond the list", 11, [](TInterFunction& f) { return f.Simrido(f.C(), 13, 4); }, 0, true},
        {"Simrido Start below Period", 11, [](TInterFunction& f) { return f.Simrido(f.C(), 3, 4); }, 0, true},
        {"Simrido Start 0", 11, [](TInterFunction& f) { return f.Simrido(f.C(), 0, 0); }, 0, true},
        {"CalcRate(0)", 11, [](TInterFunction& f) { return f.CalcRate(0); }, 0, false},
        {"CalcRate of the last bar", 11, [](TInterFunction& f) { return f.CalcRate(11); },
         (15.0 - 16.0) / 16.0 * 100, false},
        {"CalcRate beyond the bars", 11, [](TInterFunction& f) { return f.CalcRate(12); }, 0, false},
        {"AccumN of the last 3 values", 11, [](TInterFunction& f) { return f.AccumN(f.C(), 3); }, 46, false},
        {"AccumN of all values", 11, [](TInterFunction& f) { return f.AccumN(f.C(), 12); }, 151, false},
        {"AccumN when fewer exist", 11, [](TInterFunction& f) { return f.AccumN(f.C(), 13); }, 0, false},
        {"AccumN period 0", 11, [](TInterFunction& f) { return f.AccumN(f.C(), 0); }, 0, false},
    };
    TFuncEnv env(PlainFactory(), nullptr, {}, ClosingBars(AveragesCloses), int(AveragesCloses.size()));
    TInterFunction& f = *env.Func();
    for (const RoutineCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Also sets the current bar, which Ma without a Start argument takes as its end. All cases
        // share one function, so this call keeps an error from reaching the next case.
        f.Execute(c.Bar);  // clears the error flag
        // The call must come before the Error check, since it is what raises the flag.
        EXPECT_EQ(c.Call(f), c.Expected);
        EXPECT_EQ(f.Error(), c.Error);
    }
}

TEST(Averages, ValuesCarryTheListsMultiplier)
{
    TFuncEnv env(PlainFactory(), nullptr, {}, ClosingBars(AveragesCloses), int(AveragesCloses.size()));
    TInterFunction& f = *env.Func();
    // The factor applies to each value read: bar 10 gives 16 * 10 = 160, and the last two closes
    // give (16 + 15) * 10 = 310.
    f.C()->SetMultiplier(10);
    f.Execute(11);
    EXPECT_EQ(f.Ma(f.C(), 10, 1), 160);
    EXPECT_EQ(f.AccumN(f.C(), 2), 310);
}

TEST(Averages, CalcRateWithAPreviousCloseOfZeroIsZero)
{
    TFuncEnv env(PlainFactory(), nullptr, {}, ClosingBars({10, 0, 12}), 3);
    TInterFunction& f = *env.Func();
    // The previous close is the divisor, so a zero there yields 0 without raising the error. A
    // current close of zero is ordinary: (0 - 10) / 10 * 100 = -100.
    EXPECT_EQ(f.CalcRate(2), 0.0);
    EXPECT_EQ(f.CalcRate(1), -100.0);
    EXPECT_FALSE(f.Error());
}

TEST(Averages, CalcRateWithoutAStoreIsZero)
{
    ChartSeries host;
    // The host series owns the function, so the test does not delete it. It is never bound to a
    // chart or store.
    auto* f = new TInterFunction(&host);
    EXPECT_EQ(f->CalcRate(1), 0.0);
    EXPECT_EQ(f->Ma(nullptr, 1), 0.0);
    EXPECT_TRUE(f->Error());
}

}  // namespace
}  // namespace kivo
