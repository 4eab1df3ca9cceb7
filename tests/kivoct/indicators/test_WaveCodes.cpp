// Wave codes, shape predicates, calendar, position and candle helpers: one
// row per case (series, Start, parameters -> result and the error flag), and
// a function plotting them per bar through the tick-equals-full harness.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "kivoct/signals/UKivoHouseFunction.h"
#include "platform/chart/ChartSeries.h"
#include "support_funcs.h"
#include "support_harness.h"
#include "support_std.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <functional>

namespace kivo {
namespace {

// Bars of one value each (O = H = L = C), dated from 2024-03-01 on.
std::vector<HarnessBar> Flat(const std::vector<double>& Values)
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

struct WaveRow {
    const char* Name;
    std::vector<double> Series;
    std::function<double(TInterFunction&)> Call;
    double Expected;
    bool Error;
};

void RunRows(const std::vector<WaveRow>& Rows, int Period = 1)
{
    for (const WaveRow& row : Rows) {
        SCOPED_TRACE(row.Name);
        TFuncOptions options;
        options.Period = Period;
        TFuncEnv env(PlainFactory(), nullptr, options, Flat(row.Series), int(row.Series.size()));
        TInterFunction& f = *env.Func();
        f.Execute(int(row.Series.size()) - 1);
        EXPECT_EQ(row.Call(f), row.Expected);
        EXPECT_EQ(f.Error(), row.Error);
    }
}

TEST(WaveCodes, RawValuesAndAverages)
{
    using F = TInterFunction;
    RunRows({
        {"LineUpDown up-up", {1, 2, 3}, [](F& f) { return f.LineUpDown(f.C(), 2); }, 1, false},
        {"LineUpDown flat-up", {2, 2, 3}, [](F& f) { return f.LineUpDown(f.C(), 2); }, 2, false},
        {"LineUpDown up-flat", {1, 2, 2}, [](F& f) { return f.LineUpDown(f.C(), 2); }, 3, false},
        {"LineUpDown peak", {1, 2, 1}, [](F& f) { return f.LineUpDown(f.C(), 2); }, 4, false},
        {"LineUpDown down-down", {3, 2, 1}, [](F& f) { return f.LineUpDown(f.C(), 2); }, 5, false},
        {"LineUpDown flat-down", {2, 2, 1}, [](F& f) { return f.LineUpDown(f.C(), 2); }, 6, false},
        {"LineUpDown down-flat", {3, 2, 2}, [](F& f) { return f.LineUpDown(f.C(), 2); }, 7, false},
        {"LineUpDown trough", {2, 1, 2}, [](F& f) { return f.LineUpDown(f.C(), 2); }, 8, false},
        {"LineUpDown flat-flat", {2, 2, 2}, [](F& f) { return f.LineUpDown(f.C(), 2); }, 0, false},
        {"LineUpDown on two values", {1, 2}, [](F& f) { return f.LineUpDown(f.C(), 1); }, 0, true},
        {"LineWaveEx skips flat steps", {1, 1, 2, 2, 2, 3}, [](F& f) { return f.LineWaveEx(f.C(), 5, 4); }, 1,
         false},
        {"LineWaveEx Count 1 compares the current step", {1, 2, 2, 2, 3},
         [](F& f) { return f.LineWaveEx(f.C(), 4, 1); }, 2, false},
        {"LineWaveEx stops at the nearest step in the same direction", {5, 5, 4, 5, 6, 5},
         [](F& f) { return f.LineWaveEx(f.C(), 5, 4); }, 5, false},
        {"LineWaveEx: the earliest non-flat step when none matches", {1, 2, 3, 4, 3},
         [](F& f) { return f.LineWaveEx(f.C(), 4, 3); }, 4, false},
        {"LineWaveEx Count not below Start", {1, 2, 3, 4, 3}, [](F& f) { return f.LineWaveEx(f.C(), 3, 3); }, 0,
         true},
        {"LineWaveEx Count 0", {1, 2, 3, 4, 3}, [](F& f) { return f.LineWaveEx(f.C(), 4, 0); }, 0, true},
        {"MaWave of the 1-bar average", {1, 2, 3, 4}, [](F& f) { return f.MaWave(f.C(), 3, 1); }, 1, false},
        {"MaWave of the 2-bar average, a trough", {8, 6, 4, 4, 8}, [](F& f) { return f.MaWave(f.C(), 4, 2); }, 8,
         false},
        {"MaWave Period + 1 = Start", {1, 2, 3, 4}, [](F& f) { return f.MaWave(f.C(), 2, 1); }, 0, true},
        {"MaWaveEx Count 1 rising", {1, 2, 2, 2, 2, 3}, [](F& f) { return f.MaWaveEx(f.C(), 5, 1, 1); }, 2, false},
        {"MaWaveEx Count 1 falling", {1, 2, 2, 2, 2, 1}, [](F& f) { return f.MaWaveEx(f.C(), 5, 1, 1); }, 6,
         false},
        {"MaWaveEx Count 1 flat", {1, 2, 2, 2, 2, 2}, [](F& f) { return f.MaWaveEx(f.C(), 5, 1, 1); }, 0, false},
        {"MaWaveEx rose, flat three steps, rose", {1, 2, 2, 2, 2, 3},
         [](F& f) { return f.MaWaveEx(f.C(), 5, 1, 5); }, 1, false},
        {"MaWaveEx with the rise outside the window", {1, 2, 2, 2, 2, 3},
         [](F& f) { return f.MaWaveEx(f.C(), 5, 1, 4); }, 2, false},
        {"MaWaveEx (Start, Period, Count) = (7, 1, 3)", {1, 2, 2, 2, 2, 3, 3, 4},
         [](F& f) { return f.MaWaveEx(f.C(), 7, 1, 3); }, 1, false},
        {"MaWaveEx the same numbers read as (Start, Count, Period)", {1, 2, 2, 2, 2, 3, 3, 4},
         [](F& f) { return f.MaWaveEx(f.C(), 7, 3, 1); }, 2, false},
        {"MaWaveEx Period + 1 = Start", {1, 2, 3}, [](F& f) { return f.MaWaveEx(f.C(), 2, 1, 3); }, 0, true},
        {"MaEdge front 0 back 0 sees one earlier step only", {5, 1, 1, 2},
         [](F& f) { return f.MaEdge(f.C(), 3, 1, 0, 0); }, 2, false},
        {"MaEdge back 1 sees the step before it", {5, 1, 1, 2}, [](F& f) { return f.MaEdge(f.C(), 3, 1, 0, 1); },
         8, false},
        {"MaEdge falling with a rise in the front window", {1, 2, 3, 2},
         [](F& f) { return f.MaEdge(f.C(), 3, 1, 2, 5); }, 4, false},
        {"MaEdge rising for the front window after a fall", {3, 2, 1, 2, 3},
         [](F& f) { return f.MaEdge(f.C(), 4, 1, 1, 0); }, 8, false},
        {"MaEdge a flat step takes the first direction", {1, 2, 3, 3},
         [](F& f) { return f.MaEdge(f.C(), 3, 1, 2, 0); }, 1, false},
        {"MaEdge guard", {1, 2, 3}, [](F& f) { return f.MaEdge(f.C(), 2, 1, 0, 0); }, 0, true},
    });
}

TEST(WaveCodes, CrossesTurnsAndTwins)
{
    using F = TInterFunction;
    const std::vector<double> bottom = {20, 20, 20, 20, 20, 15, 10, 15, 15, 15, 15, 9.9, 15};
    std::vector<double> lowBottom = bottom;
    lowBottom[11] = 9.7;
    const std::vector<double> top = {10, 10, 10, 10, 10, 15, 20, 15, 15, 15, 15, 19.7, 15};
    std::vector<double> highTop = top;
    highTop[11] = 19.9;
    std::vector<double> aboveTop = top;
    aboveTop[11] = 20.1;
    RunRows({
        {"MaMiddle crossed up within Count", {4, 4, 2, 2, 6}, [](F& f) { return f.MaMiddle(f.C(), 4, 1, 2, 2); }, 1,
         false},
        {"MaMiddle: an equal bar is not a bar below", {4, 4, 2, 2, 6},
         [](F& f) { return f.MaMiddle(f.C(), 4, 1, 2, 1); }, 0, false},
        {"MaMiddle equal at Start", {2, 2, 2, 2}, [](F& f) { return f.MaMiddle(f.C(), 3, 1, 2, 2); }, 0, false},
        // Equal only when each window is summed from its first bar on (in any
        // other order the 5-bar average lies a bit lower and the pair crosses).
        {"MaMiddle sums each window in bar order", {0.6, 0.1, 0.3, 0.2, 0.1, 0.3, 0.2},
         [](F& f) { return f.MaMiddle(f.C(), 6, 2, 5, 1); }, 0, false},
        {"MaMiddle sums each window in bar order, periods swapped", {0.6, 0.1, 0.3, 0.2, 0.1, 0.3, 0.2},
         [](F& f) { return f.MaMiddle(f.C(), 6, 5, 2, 1); }, 0, false},
        {"MaMiddle guard sets no error", {2, 2, 2, 2}, [](F& f) { return f.MaMiddle(f.C(), 3, 3, 2, 2); }, 0,
         false},
        {"MaMiddle period 0", {2, 2, 2, 2}, [](F& f) { return f.MaMiddle(f.C(), 3, 0, 2, 2); }, 0, false},
        {"MaCrossTurn turned up after falling from above", {5, 5, 5, 5, 10, 10, 10, 8, 6, 3, 4},
         [](F& f) { return f.MaCrossTurn(f.C(), 10, 1, 3, 0, 0); }, 1, false},
        {"MaCrossTurn guard sets no error", {1, 2, 3}, [](F& f) { return f.MaCrossTurn(f.C(), 2, 1, 3, 0, 0); }, 0,
         false},
        {"MaCrossTurn with MaEdge out of its window sets no error", {1, 2, 3},
         [](F& f) { return f.MaCrossTurn(f.C(), 2, 2, 1, 0, 0); }, 0, false},
        {"MaUpLower guard", {1, 2, 3}, [](F& f) { return f.MaUpLower(f.C(), 2, 1, 2, 1, 0); }, 0, false},
        {"MaUpLowerEx crossed within the window", {5, 5, 5, 1, 9, 1, 9},
         [](F& f) { return f.MaUpLowerEx(f.C(), 6, 1, 2, 1, 1, 0); }, 0, false},
        {"MaTwin second bottom 0.1 below the first", bottom,
         [](F& f) { return f.MaTwin(f.C(), 12, 1, 0, 1, 1, 0); }, 1, false},
        {"MaTwin second bottom 0.3 below the first", lowBottom,
         [](F& f) { return f.MaTwin(f.C(), 12, 1, 0, 1, 1, 0); }, 0, false},
        {"MaTwin second top 0.3 below the first", top, [](F& f) { return f.MaTwin(f.C(), 12, 1, 0, 1, 1, 0); }, -1,
         false},
        {"MaTwin second top 0.1 below the first", highTop,
         [](F& f) { return f.MaTwin(f.C(), 12, 1, 0, 1, 1, 0); }, 0, false},
        {"MaTwin second top above the first", aboveTop,
         [](F& f) { return f.MaTwin(f.C(), 12, 1, 0, 1, 1, 0); }, 0, false},
        {"MaTwin on too short a history sets no error", {1, 2, 1, 2},
         [](F& f) { return f.MaTwin(f.C(), 3, 1, 0, 1, 1, 0); }, 0, false},
        {"MaTwin negative Back", bottom, [](F& f) { return f.MaTwin(f.C(), 12, 1, 0, 1, -3, 0); }, 0, false},
        {"MaTwinEx on too short a history sets no error", {1, 2, 1, 2, 3},
         [](F& f) { return f.MaTwinEx(f.C(), 4, 1, 0, 1, 1, 0); }, 0, false},
        // The largest int as a period or a count: no window, no overflow, no room sized by it.
        {"MaTwin period of the largest int", bottom, [](F& f) { return f.MaTwin(f.C(), 12, INT_MAX, 0, 1, 1, 0); },
         0, false},
        {"MaTwin count of the largest int", bottom, [](F& f) { return f.MaTwin(f.C(), 12, 1, INT_MAX, 1, 1, 0); },
         0, false},
        {"MaTwinEx count of the largest int", bottom,
         [](F& f) { return f.MaTwinEx(f.C(), 12, 1, INT_MAX, 1, 1, 0); }, 0, false},
        {"MaTwinEx period of the largest int", bottom,
         [](F& f) { return f.MaTwinEx(f.C(), 12, INT_MAX, 0, 1, 1, 0); }, 0, false},
        {"MaUpDown period of the largest int", bottom, [](F& f) { return f.MaUpDown(f.C(), 12, INT_MAX); }, 0,
         true},
        {"MaWave period of the largest int", bottom, [](F& f) { return f.MaWave(f.C(), 12, INT_MAX); }, 0, true},
        {"MaWaveEx period of the largest int", bottom, [](F& f) { return f.MaWaveEx(f.C(), 12, INT_MAX, 3); }, 0,
         true},
        {"MaEdge period of the largest int", bottom, [](F& f) { return f.MaEdge(f.C(), 12, INT_MAX, 0, 3); }, 0,
         true},
    });
}

// Bars with their own dates and candles.
struct DatedBar {
    const char* Date;
    double O, H, L, C;
};

std::vector<HarnessBar> Dated(const std::vector<DatedBar>& Rows, const char* Time = "")
{
    std::vector<HarnessBar> bars;
    for (const DatedBar& r : Rows) {
        HarnessBar b;
        b.Date = QString::fromLatin1(r.Date);
        b.Time = QString::fromLatin1(Time);
        b.O = r.O;
        b.H = r.H;
        b.L = r.L;
        b.C = r.C;
        b.V = 100;
        bars.push_back(b);
    }
    return bars;
}

struct CalendarRow {
    const char* Name;
    int Bar;
    std::function<double(TInterFunction&)> Call;
    double Expected;
    bool Error;
};

void RunCalendar(const std::vector<HarnessBar>& Bars, int Period, const std::vector<CalendarRow>& Rows)
{
    TFuncOptions options;
    options.Period = Period;
    TFuncEnv env(PlainFactory(), nullptr, options, Bars, int(Bars.size()));
    TInterFunction& f = *env.Func();
    env.Store().Group()->SetDiffPrice(35);
    for (const CalendarRow& row : Rows) {
        SCOPED_TRACE(row.Name);
        f.Execute(row.Bar);
        EXPECT_EQ(row.Call(f), row.Expected);
        EXPECT_EQ(f.Error(), row.Error);
    }
}

TEST(CandleHelpers, MonthYearAndPositions)
{
    using F = TInterFunction;
    const std::vector<DatedBar> rows = {
        {"20231228", 10, 12, 9, 11},   // 0
        {"20240102", 20, 22, 19, 21},  // 1: the year's and January's first bar
        {"20240103", 21, 25, 20, 24},  // 2
        {"20240201", 30, 31, 28, 29},  // 3: February
        {"20240202", 29, 33, 27, 32},  // 4
        {"20240205", 32, 33, 26, 27},  // 5
        {"20240301", 40, 44, 39, 41},  // 6: March
        {"20240304", 41, 42, 38, 39},  // 7
    };
    RunCalendar(Dated(rows), 1,
                {
                    {"MonthOpen on the month's second bar", 7, [](F& f) { return f.MonthOpen(-1); }, 40, false},
                    {"MonthOpen on the month's first bar", 6, [](F& f) { return f.MonthOpen(6); }, 40, false},
                    {"MonthOpen of February from its third bar", 7, [](F& f) { return f.MonthOpen(5); }, 30, false},
                    {"MonthOpen of a month beginning at bar 1", 7, [](F& f) { return f.MonthOpen(2); }, 0, true},
                    {"MonthOpen at Start 0", 7, [](F& f) { return f.MonthOpen(0); }, 0, true},
                    {"MonthOpen with Start equal to the number of dates", 7, [](F& f) { return f.MonthOpen(8); }, 0,
                     true},
                    {"MonthOpen after an error", 7,
                     [](F& f) {
                         f.SetError(true);
                         return f.MonthOpen(7);
                     },
                     0, true},
                    {"YearOpen of 2024 from March", 7, [](F& f) { return f.YearOpen(7); }, 0, true},
                    {"YearOpen with Start equal to the number of dates", 7, [](F& f) { return f.YearOpen(8); }, 0,
                     true},
                    {"DayOpen on daily bars", 5, [](F& f) { return f.DayOpen(); }, 32, false},
                    {"DayHigh on daily bars", 5, [](F& f) { return f.DayHigh(); }, 33, false},
                    {"DayLow on daily bars", 5, [](F& f) { return f.DayLow(); }, 26, false},
                    {"DayDiff", 5, [](F& f) { return f.DayDiff(); }, 35, false},
                    {"DayOpen with Index equal to the number of dates", 8, [](F& f) { return f.DayOpen(); }, 0,
                     true},
                    {"DayHigh with Index equal to the number of dates", 8, [](F& f) { return f.DayHigh(); }, 0,
                     true},
                    {"DayLow with Index equal to the number of dates", 8, [](F& f) { return f.DayLow(); }, 0, true},
                    {"DayDiff with Index equal to the number of dates", 8, [](F& f) { return f.DayDiff(); }, 0,
                     true},
                    {"PosMonStart(0) in March: the last February bar", 7, [](F& f) { return f.PosMonStart(0, 7); },
                     5, false},
                    {"PosMonStart(1) in March: the last January bar", 7, [](F& f) { return f.PosMonStart(1, 7); },
                     2, false},
                    {"PosMonStart past the first month", 7, [](F& f) { return f.PosMonStart(5, 7); }, 0, false},
                    {"PosMonStart with Start equal to the number of dates", 7,
                     [](F& f) { return f.PosMonStart(0, 8); }, 0, false},
                    {"PosMonStart with a negative Start", 7, [](F& f) { return f.PosMonStart(0, -1); }, 0, false},
                    {"FindCandleMaxPos", 7, [](F& f) { return f.FindCandleMaxPos(7, 4); }, 6, false},
                    {"FindCandleMaxPos ties give the later bar", 5, [](F& f) { return f.FindCandleMaxPos(5, 3); }, 5,
                     false},
                    {"FindCandleMinPos", 7, [](F& f) { return f.FindCandleMinPos(7, 4); }, 5, false},
                    {"FindCandleMaxPos Count 1", 7, [](F& f) { return f.FindCandleMaxPos(7, 1); }, 7, false},
                    {"FindCandleMaxPos Start below Count", 7, [](F& f) { return f.FindCandleMaxPos(2, 3); }, -1,
                     false},
                    {"FindCandleMinPos beyond the bars", 7, [](F& f) { return f.FindCandleMinPos(8, 3); }, -1,
                     false},
                    {"MaxPosValue(H, 7, 5)", 7, [](F& f) { return f.MaxPosValue(f.H(), 7, 5); }, 44, false},
                    {"MaxPosValue Count 1", 7, [](F& f) { return f.MaxPosValue(f.H(), 7, 1); }, 42, false},
                    {"MinPosValue(L, 7, 5)", 7, [](F& f) { return f.MinPosValue(f.L(), 7, 5); }, 26, false},
                    {"MaxPosValue Count above Start still gives the value", 7,
                     [](F& f) { return f.MaxPosValue(f.H(), 2, 3); }, 25, true},
                    {"MinPosValue Start beyond the list", 7, [](F& f) { return f.MinPosValue(f.L(), 8, 2); }, 0,
                     true},
                    {"MaxPosValue of no list", 7, [](F& f) { return f.MaxPosValue(nullptr, 7, 2); }, 0, true},
                });
}

TEST(CandleHelpers, DayOpenOnMinuteBars)
{
    using F = TInterFunction;
    std::vector<HarnessBar> bars = Dated({
        {"20240112", 10, 11, 9, 10},
        {"20240112", 10, 12, 9, 11},
        {"20240115", 20, 22, 18, 21},  // 2: the day's first bar
        {"20240115", 21, 25, 20, 24},
        {"20240115", 24, 26, 23, 25},
    });
    for (size_t i = 0; i < bars.size(); ++i)
        bars[i].Time = QStringLiteral("0900%100").arg(int(i), 2, 10, QLatin1Char('0'));
    RunCalendar(bars, 5,
                {
                    {"DayOpen: the open of the day's first bar", 4, [](F& f) { return f.DayOpen(); }, 20, false},
                    {"DayHigh: the high of that bar", 4, [](F& f) { return f.DayHigh(); }, 22, false},
                    {"DayLow: the low of that bar", 4, [](F& f) { return f.DayLow(); }, 18, false},
                    {"DayOpen with no change of day", 1, [](F& f) { return f.DayOpen(); }, 0, true},
                    {"DayOpen with Index equal to the number of dates", 5, [](F& f) { return f.DayOpen(); }, 0, true},
                });
}

TEST(CandleHelpers, CandleTests)
{
    using F = TInterFunction;
    const std::vector<DatedBar> rows = {
        {"20240301", 500, 500, 500, 500},  // 0
        {"20240304", 10, 11, 9, 10},       // 1
        {"20240305", 10, 11, 9, 11},       // 2
        {"20240306", 12, 12, 3, 4},        // 3: a long bearish body
        {"20240307", 560, 560, 480, 480},  // 4
        {"20240308", 600, 600, 520, 525},  // 5
        {"20240311", 0, 0, 0, 0},          // 6
        {"20240312", 10, 10, 5, 5},        // 7
    };
    RunCalendar(Dated(rows), 1,
                {
                    {"IsLongMBong", 7, [](F& f) { return double(f.IsLongMBong(3, 2)); }, 1, false},
                    {"IsLongMBong with iCnt equal to Index", 7, [](F& f) { return double(f.IsLongMBong(3, 3)); }, 0,
                     false},
                    {"IsLongMBong with iCnt 0", 7, [](F& f) { return double(f.IsLongMBong(3, 0)); }, 0, false},
                    {"IsLongMBong with a negative iCnt", 7, [](F& f) { return double(f.IsLongMBong(3, -2)); }, 0,
                     false},
                    {"IsMinPrice on bar 0", 7, [](F& f) { return double(f.IsMinPrice(0)); }, 0, false},
                    {"IsMinPrice after a previous close of 0", 7, [](F& f) { return double(f.IsMinPrice(7)); }, 0,
                     false},
                });
    // A fall of 12.5 % closing at 480 is steep, closing at 520 it is not.
    std::vector<DatedBar> pair = {
        {"20240301", 548.5714285714286, 1, 1, 548.5714285714286},
        {"20240304", 1, 1, 1, 480},
        {"20240305", 1, 1, 1, 594.2857142857143},
        {"20240306", 1, 1, 1, 520},
        {"20240307", 1, 1, 1, 1000},
        {"20240308", 1, 1, 1, 850},
    };
    RunCalendar(Dated(pair), 1,
                {
                    {"IsMinPrice 12.5 % at 480", 5, [](F& f) { return double(f.IsMinPrice(1)); }, 1, false},
                    {"IsMinPrice 12.5 % at 520", 5, [](F& f) { return double(f.IsMinPrice(3)); }, 0, false},
                    {"IsMinPrice 15 % at 850 (the last bar)", 5, [](F& f) { return double(f.IsMinPrice(-1)); }, 1,
                     false},
                });
}

TEST(CandleHelpers, TrafficLights)
{
    using F = TInterFunction;
    constexpr double red = 255, yellow = 0x0000FFFF;
    const std::vector<DatedBar> rows = {
        {"20240228", 50, 50, 50, 50},     // 0
        {"20240229", 50, 50, 50, 50},     // 1
        {"20240301", 100, 100, 60, 60},   // 2: March opens at 100
        {"20240304", 61, 61, 61, 61},     // 3
        {"20240305", 62, 62, 62, 62},     // 4
        {"20240306", 70, 70, 70, 70},     // 5: a peak of the closes
        {"20240307", 65, 65, 65, 65},     // 6
        {"20240308", 66, 66, 66, 66},     // 7
        {"20240311", 71, 71, 71, 71},     // 8: above the peak, below the month's open
        {"20240312", 100, 100, 100, 100}, // 9: the close equals the month's open
    };
    RunCalendar(Dated(rows), 1,
                {
                    {"SignalWek before bar 5", 7, [](F& f) { return double(f.SignalWek(4)); }, yellow, false},
                    {"SignalWek without the peak's break", 7,
                     [](F& f) {
                         f.SignalWek(6);
                         return double(f.SignalWek(7));
                     },
                     yellow, false},
                    {"SignalWek red on the first close above the remembered peak", 8,
                     [](F& f) {
                         f.SignalWek(6);
                         f.SignalWek(7);
                         return double(f.SignalWek(8));
                     },
                     red, false},
                    {"SignalWek remembers the peak of the pass", 8,
                     [](F& f) {
                         f.SignalWek(6);
                         return f.SignalWeekHigh();
                     },
                     70, false},
                    {"SignalDay yellow when the close equals the month's open", 9,
                     [](F& f) { return double(f.SignalDay(9)); }, yellow, false},
                    {"SignalMon before bar 7", 6, [](F& f) { return double(f.SignalMon(6)); }, yellow, true},
                });
}

// A function plotting every wave code and traffic light per bar.
class TWavePlotter : public TInterFunction {
public:
    using TInterFunction::TInterFunction;
    void Execute(int iIndex) override
    {
        TInterFunction::Execute(iIndex);
        TValueList* c = C();
        const std::vector<std::pair<const char*, std::function<double()>>> plots = {
            {"LUD", [&] { return LineUpDown(c, iIndex); }},
            {"LWX", [&] { return LineWaveEx(c, iIndex, 5); }},
            {"MW", [&] { return MaWave(c, iIndex, 5); }},
            {"MWX", [&] { return MaWaveEx(c, iIndex, 5, 4); }},
            {"ME", [&] { return MaEdge(c, iIndex, 3, 2, 3); }},
            {"MM", [&] { return MaMiddle(c, iIndex, 5, 20, 5); }},
            {"MUL", [&] { return MaUpLower(c, iIndex, 5, 20, 2, 0); }},
            {"MULX", [&] { return MaUpLowerEx(c, iIndex, 5, 20, 2, 3, 0); }},
            {"MCT", [&] { return MaCrossTurn(c, iIndex, 5, 20, 1, 2); }},
            {"MT", [&] { return MaTwin(c, iIndex, 5, 2, 2, 2, 0); }},
            {"MTX", [&] { return MaTwinEx(c, iIndex, 5, 2, 2, 2, 0); }},
            {"MO", [&] { return MonthOpen(iIndex); }},
            {"YO", [&] { return YearOpen(iIndex); }},
            {"DO", [&] { return DayOpen(); }},
            {"PMS", [&] { return PosMonStart(0, iIndex); }},
            {"FMX", [&] { return FindCandleMaxPos(iIndex, 5); }},
            {"LMB", [&] { return double(IsLongMBong(iIndex, 5)); }},
            {"SD", [&] { return double(SignalDay(iIndex)); }},
            {"SW", [&] { return double(SignalWek(iIndex)); }},
            {"SM", [&] { return double(SignalMon(iIndex)); }},
            {"SWH", [&] { return SignalWeekHigh(); }},
            {"SMH", [&] { return SignalMonHigh(); }},
        };
        for (const auto& [name, call] : plots) {
            SetError(false);
            const double value = call();
            SetError(false);
            Plot(value, QString::fromLatin1(name), -1);
        }
    }
};

TEST(WaveCodes, EveryRoutinePerBarTickEqualsFull)
{
    const TFuncFactory make = [](QObject* Host) { return new TWavePlotter(Host); };
    // The history walks make each full recalculation quadratic: a part of the bars does.
    const auto head = [](const std::vector<HarnessBar>& Bars, size_t Count) {
        return std::vector<HarnessBar>(Bars.begin(), Bars.begin() + std::min(Count, Bars.size()));
    };
    EXPECT_EQ(CheckTickEqualsFull(make, nullptr, head(DailyBars(), 60)).toStdString(), "");
    TFuncOptions minute;
    minute.Period = 5;
    EXPECT_EQ(CheckTickEqualsFull(make, nullptr, head(MinuteBars(), 40), minute).toStdString(), "");
}

TEST(WaveCodes, WindowsInsideAListAnswerAsTheListsReadsDo)
{
    // The routines the house functions ask on every bar read a window inside
    // a list without a multiplier from its storage. The same values read
    // through the list (each list holding halves with a multiplier of 2) must
    // give the same answers, Error included, as must windows reaching past it.
    const std::vector<HarnessBar> bars = WalkBars(150);
    const int n = int(bars.size());
    TFuncEnv env(PlainFactory(), nullptr, {}, bars, n);
    TInterFunction& f = *env.Func();
    auto answers = [&] {
        std::vector<double> out;
        for (int i = 1; i <= n + 1; ++i) {
            f.Execute(std::min(i, n - 1));
            out.insert(out.end(), {double(f.LineWaveEx(f.C(), i, 3)), double(f.LineWaveEx(f.O(), i, 7)),
                                   double(f.MaWaveEx(f.C(), i, 5, 4)), double(f.MaWaveEx(f.O(), i, 3, 9)),
                                   double(f.MaWaveEx(f.C(), i, 20, 1)), double(f.IsLongMBong(i, 5)),
                                   double(f.IsLongMBong(i, 2)), double(f.Error())});
        }
        return out;
    };
    const std::vector<double> stored = answers();
    EXPECT_GE(std::count(stored.begin(), stored.end(), 8.0), 10);
    EXPECT_GE(std::count(stored.begin(), stored.end(), 4.0), 10);
    int longFalls = 0;
    for (size_t k = 5; k < stored.size(); k += 8)
        longFalls += stored[k] == 1.0;
    EXPECT_GE(longFalls, 3);
    for (TValueList* list : {f.C(), f.O()}) {
        for (int k = 0; k < list->Count(); ++k)
            list->SetValue(k, list->GetValue(k) / 2);
        list->SetMultiplier(2);
    }
    EXPECT_EQ(answers(), stored);
}

// One toolkit ask, made through the house seam (which answers the windows
// this pass summed already from its memo) and through TInterFunction alone.
struct TMemoRow {
    const char* Name;
    std::function<double(TInterFunction&, int)> Plain;
    std::function<double(THouseFunction&, int)> Seam;
};
template <class Call>
TMemoRow MemoRow(const char* Name, Call Ask)
{
    return {Name, Ask, Ask};
}

// At every pass of a bar makes each ask both ways, in an order in which the
// asks share windows (and windows of the same bounds on other lists, and
// windows whose plain ask raises Error), and records every difference in
// value (bit for bit) or Error.
class TMemoProbe : public THouseFunction {
public:
    using THouseFunction::THouseFunction;
    void Execute(int iIndex) override
    {
        THouseFunction::Execute(iIndex);
        static const std::vector<TMemoRow> rows = {
            MemoRow("Ma 20", [](auto& f, int) { return f.Ma(f.C(), 20); }),
            MemoRow("MaUpLowerEx 20/5", [](auto& f, int i) { return f.MaUpLowerEx(f.C(), i, 20, 5, 2, 0, 0.3); }),
            MemoRow("MaUpLowerEx 60/20", [](auto& f, int i) { return f.MaUpLowerEx(f.C(), i, 60, 20, 2, 0, 0.3); }),
            MemoRow("MaTwin 20", [](auto& f, int i) { return f.MaTwin(f.C(), i, 20, 5, 3, 3, 0.3); }),
            MemoRow("MaTwin 60", [](auto& f, int i) { return f.MaTwin(f.C(), i, 60, 5, 3, 3, 0.3); }),
            MemoRow("Ma 5", [](auto& f, int) { return f.Ma(f.C(), 5); }),
            MemoRow("Ma 60 at the bar", [](auto& f, int i) { return f.Ma(f.C(), i, 60); }),
            MemoRow("MaMiddle 5/20", [](auto& f, int i) { return f.MaMiddle(f.C(), i, 5, 20, 5); }),
            MemoRow("MaUpLower 5/60", [](auto& f, int i) { return f.MaUpLower(f.C(), i, 5, 60, 1, 0.3); }),
            MemoRow("MaEdge 5", [](auto& f, int i) { return f.MaEdge(f.C(), i, 5, 2, 3); }),
            MemoRow("MaCrossTurn 5/20", [](auto& f, int i) { return f.MaCrossTurn(f.C(), i, 5, 20, 1, 2); }),
            MemoRow("MaWave 5", [](auto& f, int i) { return f.MaWave(f.C(), i, 5); }),
            MemoRow("Ma 5 two bars back", [](auto& f, int i) { return f.Ma(f.C(), i - 2, 5); }),
            MemoRow("MaWaveEx 20", [](auto& f, int i) { return f.MaWaveEx(f.C(), i, 20, 4); }),
            MemoRow("MaTwinEx 20", [](auto& f, int i) { return f.MaTwinEx(f.C(), i, 20, 2, 2, 2, 0.3); }),
            MemoRow("MaWave of the longest window", [](auto& f, int i) { return f.MaWave(f.C(), i, i - 2); }),
            MemoRow("Ma of that window", [](auto& f, int i) { return f.Ma(f.C(), i - 2, i - 2); }),
            MemoRow("Ma of the whole history", [](auto& f, int i) { return f.Ma(f.C(), i, i + 1); }),
            MemoRow("Ma 20 of the highs", [](auto& f, int) { return f.Ma(f.H(), 20); }),
            MemoRow("MaEdge 20 of the lows", [](auto& f, int i) { return f.MaEdge(f.L(), i, 20, 2, 3); }),
            MemoRow("Ma 20 beyond the bars", [](auto& f, int i) { return f.Ma(f.C(), i + 1, 20); }),
            // Long windows, which a full recalculation carries from bar to bar.
            MemoRow("Ma 120", [](auto& f, int i) { return f.Ma(f.C(), i, 120); }),
            MemoRow("Ma 120 a bar back", [](auto& f, int i) { return f.Ma(f.C(), i - 1, 120); }),
            MemoRow("MaUpDown 60", [](auto& f, int i) { return f.MaUpDown(f.C(), i, 60); }),
            MemoRow("MaUpDown 4", [](auto& f, int i) { return f.MaUpDown(f.C(), i, 4); }),
            MemoRow("MaUpDown 60 beyond the bars", [](auto& f, int i) { return f.MaUpDown(f.C(), i + 1, 60); }),
            MemoRow("MaWaveEx 60 of the highs", [](auto& f, int i) { return f.MaWaveEx(f.H(), i, 60, 4); }),
            MemoRow("MaMiddle 20/60", [](auto& f, int i) { return f.MaMiddle(f.C(), i, 20, 60, 5); }),
            MemoRow("Ma 40 on every third bar",
                    [](auto& f, int i) { return i % 3 == 0 ? f.Ma(f.C(), i, 40) : 0.0; }),
            MemoRow("Ma 30 of the volumes, eight bars on",
                    [](auto& f, int i) { return f.Ma(f.V(), i + 8, 30); }),
        };
        for (const TMemoRow& row : rows) {
            SetError(false);
            const double seam = row.Seam(*this, iIndex);
            const bool seamError = Error();
            SetError(false);
            const double plain = row.Plain(*this, iIndex);
            if (std::bit_cast<std::uint64_t>(seam) != std::bit_cast<std::uint64_t>(plain) || seamError != Error())
                Differences.push_back(QStringLiteral("bar %1 %2: %3%4 alone, %5%6 through the seam")
                                          .arg(iIndex)
                                          .arg(QLatin1String(row.Name))
                                          .arg(plain, 0, 'g', 17)
                                          .arg(Error() ? " (Error)" : "")
                                          .arg(seam, 0, 'g', 17)
                                          .arg(seamError ? " (Error)" : ""));
        }
        SetError(false);
    }
    QStringList Differences;
};

TEST(WaveCodes, TheSeamsAveragesOfAPassAnswerAsTheRoutinesSumAlone)
{
    // The harness's days, and a longer walk on which the long windows fit.
    for (const std::vector<HarnessBar>& bars : {DailyBars(), WalkBars(300)}) {
        SCOPED_TRACE(bars.size());
        TFuncEnv env([](QObject* Host) { return new TMemoProbe(Host); }, nullptr, TFuncOptions(), bars,
                     int(bars.size()));
        auto& probe = static_cast<TMemoProbe&>(*env.Func());
        probe.Reset();
        EXPECT_EQ(probe.Differences.join(QLatin1Char('\n')).toStdString(), "");
        // Ticks of the live bar: each pass sums the moved close afresh.
        TQuoteValue& store = env.Store();
        const int last = store.Count() - 1;
        const HarnessBar& bar = bars.back();
        for (double close : {bar.L, bar.H, bar.C * 1.01, bar.L}) {
            store.UpdateOHLC(bar.Date, QString(), bar.O, std::max(bar.H, close), std::min(bar.L, close), close,
                             bar.V, 0, 0);
            probe.Differences.clear();
            probe.Execute(last);
            EXPECT_EQ(probe.Differences.join(QLatin1Char('\n')).toStdString(), "") << "close " << close;
        }
        // A full recalculation carries nothing over from the one before it,
        // after ticks or straight after the store changed.
        probe.Differences.clear();
        probe.Reset();
        EXPECT_EQ(probe.Differences.join(QLatin1Char('\n')).toStdString(), "");
        store.UpdateOHLC(bar.Date, QString(), bar.O, bar.H * 1.02, bar.L, bar.H * 1.02, bar.V, 0, 0);
        probe.Differences.clear();
        probe.Reset();
        EXPECT_EQ(probe.Differences.join(QLatin1Char('\n')).toStdString(), "");
    }
}

}  // namespace
}  // namespace kivo
