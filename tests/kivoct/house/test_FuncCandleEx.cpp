// TCandleExFunction ("더블차트"): the five-minute candles of a one-minute chart
// (the bucket table, a bar on a five-minute mark, a gap in the data), the
// aggregate each period kind, step and mode choose, the series mode, the live
// bar updating its candle without widening it, and the harness's rules.

#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/series/UKivoCandleExSeries.h"
#include "support_house.h"
#include "support_signal_rules.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

const QString kDoubleChartPlot = QStringLiteral("더블차트");

TFunctionClass Double()
{
    return SignalClass(u"TCandleExFunction");
}

// One-minute bars stamped at the given times (hhmmss) of 2024-01-29, with closes 300 + k.
std::vector<HarnessBar> CandleExMinutes(std::initializer_list<int> Times)
{
    std::vector<TStamp> stamps;
    std::vector<double> closes;
    for (int t : Times) {
        stamps.push_back({QStringLiteral("20240129"), QStringLiteral("%1").arg(t * 100, 8, 10, QLatin1Char('0'))});
        closes.push_back(300 + double(closes.size()));
    }
    return PathBars(stamps, closes);
}

std::vector<double> Sizes(TInterFunction& Func)
{
    std::vector<double> out;
    for (const TCandlePoint& c : CandlePoints(Func, kDoubleChartPlot))
        out.push_back(c.Size);
    return out;
}

TEST(DoubleChart, OneMinuteBarsMakeFiveMinuteCandlesCentredOverTheirBars)
{
    // 09:01 to 09:05 one candle (09:05 closes it), 09:06 the next.
    const std::vector<HarnessBar> bars = CandleExMinutes({90100, 90200, 90300, 90400, 90500, 90600, 90700});
    TSignalEnv env(Double(), bars, {.Period = 5, .Step = 1, .Mode = 1});
    const std::vector<TCandlePoint> candles = CandlePoints(env.Func(), kDoubleChartPlot);
    ASSERT_EQ(candles.size(), 2u);
    double high = bars[0].H, low = bars[0].L;
    for (int k = 1; k < 5; ++k)
        high = std::max(high, bars[size_t(k)].H), low = std::min(low, bars[size_t(k)].L);
    EXPECT_EQ(candles[0], (TCandlePoint{2.0, bars[0].O, high, low, bars[4].C, 5}));  // over bars 0 to 4
    EXPECT_EQ(candles[1].X, 5.5);  // bars 5 and 6
    EXPECT_EQ(candles[1].Size, 2);
    EXPECT_EQ(candles[1].O, bars[5].O);
    EXPECT_EQ(candles[1].C, bars[6].C);
}

TEST(DoubleChart, ABarOnAFiveMinuteMarkAfterAGapStartsACandle)
{
    // 09:01-09:03, then nothing until 10:05:00: the 09:00 candle does not end
    // at 10:05, so that bar starts a candle (which 10:06 joins, as the
    // half-hour aggregate's first bar on a mark does).
    const std::vector<HarnessBar> bars = CandleExMinutes({90100, 90200, 90300, 100500, 100600, 101100});
    TSignalEnv env(Double(), bars, {.Period = 5, .Step = 1, .Mode = 1});
    EXPECT_EQ(Sizes(env.Func()), (std::vector<double>{3, 2, 1}));
    // A day later at the same minute is a day later: no join either.
    std::vector<HarnessBar> days = CandleExMinutes({90100, 90200});
    days.push_back(CandleExMinutes({90300}).front());
    days.back().Date = QStringLiteral("20240130");
    TSignalEnv next(Double(), days, {.Period = 5, .Step = 1, .Mode = 1});
    EXPECT_EQ(Sizes(next.Func()), (std::vector<double>{2, 1}));
}

TEST(DoubleChart, ARepeatedBarUpdatesItsCandleWithoutWideningIt)
{
    const std::vector<HarnessBar> bars = CandleExMinutes({90100, 90200, 90300, 90600});
    TSignalEnv env(Double(), std::vector<HarnessBar>(bars.begin(), bars.begin() + 3), {.Period = 5, .Step = 1});
    HarnessBar live = bars[3];  // the first bar of a candle, then 1,000 ticks
    env.Open(live);
    const size_t points = CandlePoints(env.Func(), kDoubleChartPlot).size();
    for (int tick = 0; tick < 1000; ++tick) {
        live.C = bars[3].C + (tick % 11) - 5;
        live.H = std::max(live.H, live.C);
        live.L = std::min(live.L, live.C);
        env.Tick(live);
    }
    EXPECT_EQ(CandlePoints(env.Func(), kDoubleChartPlot).size(), points);
    EXPECT_EQ(Sizes(env.Func()), (std::vector<double>{3, 1}));
    std::vector<HarnessBar> final = bars;
    final[3] = live;
    EXPECT_EQ(env.Snapshot(), TSignalEnv(Double(), final, {.Period = 5, .Step = 1}).Snapshot());
}

// The aggregate each period kind, step and mode take, seen in the widths of the candles.
struct AggregateCase {
    const char* Name;
    TBarKind Kind;
    int Step;
    int Mode;
    std::vector<double> Sizes;
    int SeriesMode;
};

class DoubleChartAggregates : public testing::TestWithParam<AggregateCase> {};

TEST_P(DoubleChartAggregates, GiveTheCandles)
{
    const AggregateCase& c = GetParam();
    TCalendar cal{.Kind = c.Kind, .From = QDate(2024, 1, 29), .StepMinutes = std::max(1, c.Step)};
    const int count = c.Kind == TBarKind::Month ? 30 : 60;
    const std::vector<HarnessBar> bars = PathBars(cal, Wiggle(std::vector<double>(size_t(count), 300.0), 3, 9));
    TSignalEnv env(Double(), bars, {.Period = PeriodOf(c.Kind), .Step = c.Step, .Mode = c.Mode});
    EXPECT_EQ(Sizes(env.Func()), c.Sizes);
    auto* series = dynamic_cast<UKivoCandleExSeries::TCandleExSeries*>(env.Func().Plot(kDoubleChartPlot)->ChartSeries());
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->Mode(), c.SeriesMode);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DoubleChartAggregates,
    testing::Values(
        // 2024-01-29 .. 2024-04-19: 3 days of January, 21 of February, 21 of March, 15 of April.
        AggregateCase{"days_latest_month", TBarKind::Day, 0, 0, {3, 21, 21, 15}, 1},
        AggregateCase{"days_months", TBarKind::Day, 0, 1, {3, 21, 21, 15}, 2},
        AggregateCase{"days_weeks", TBarKind::Day, 0, 2, std::vector<double>(12, 5), 2},
        // Weeks carry their Friday: four in February 2024, five in March, ...
        AggregateCase{"weeks_months", TBarKind::Week, 0, 1, {4, 5, 4, 5, 4, 4, 5, 4, 4, 5, 4, 5, 4, 3}, 2},
        AggregateCase{"months_years", TBarKind::Month, 0, 0, {12, 12, 6}, 1},
        AggregateCase{"minutes_3_half_hours", TBarKind::Minute, 3, 1, {10, 10, 10, 10, 10, 10}, 2},
        AggregateCase{"minutes_30_days", TBarKind::Minute, 30, 1, {11, 11, 11, 11, 11, 5}, 2}),
    [](const testing::TestParamInfo<AggregateCase>& Info) { return std::string(Info.param.Name); });

TEST(DoubleChart, TickChartsAndYearChartsGetNoCandle)
{
    for (int period : {6, 4}) {
        TSignalEnv env(Double(), PathBars(TCalendar{}, std::vector<double>(20, 100.0)), {.Period = period});
        EXPECT_TRUE(CandlePoints(env.Func(), kDoubleChartPlot).empty()) << period;
        EXPECT_TRUE(env.Func().Error()) << period;
    }
}

TEST(DoubleChart, KeepsTheRulesInEveryMode)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Day, TBarKind::Week, TBarKind::Month, TBarKind::Minute};
    rules.Modes = {0, 1, 2};
    rules.Plots = true;
    rules.CheckAll = true;
    rules.BarsFor = FirstRuleBars(70);
    EXPECT_EQ(CheckSignalRules(Double(), rules).toStdString(), "");
}

}  // namespace
}  // namespace kivo
