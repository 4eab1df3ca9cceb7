// TForeCastMonFunction ("Option Band"): the levels from the expiry close (the
// 251.3 example and the 2.5 grid), the bar they start on, the yellow points
// beyond a level, the instruments and period kinds it serves, a Wednesday
// expiry decided only when its next bar comes, the harness's rules.

#include "kivoct/setup/UKivoSetupItem.h"
#include "support_house.h"
#include "support_signal_rules.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Checks the two band lines, which run from the bar after one expiry through the next expiry day.
// Tests lay out closes with a known expiry close, run the function in a TSignalEnv and read the
// points back by line name: Levels gives heights, BarColours gives colours by bar. Later tests
// cover refused instruments and period kinds, a run fed bar by bar, and the shared rule check.
const QString upper = QStringLiteral("상한"), lower = QStringLiteral("하한");
constexpr TColor kMonRed = 0x0000FF, kMonBlue = 0xFF0000, kMonYellow = 0x00FFFF;

TFunctionClass Band()
{
    return SignalClass(u"TForeCastMonFunction");
}

// Trading days from 2024-01-02 at 250; 2024-01-11 (bar 7) and 2024-02-08
// (bar 27) are expiry Thursdays.
constexpr int janExpiry = 7, febExpiry = 27;
// A bar that isn't listed closes at 250. The index is not checked, so each listed bar must be
// below Count: febExpiry (27) fits the default 32 but not a count of 12.
std::vector<HarnessBar> MonDays(std::initializer_list<std::pair<int, double>> Closes, int Count = 32)
{
    std::vector<double> closes(size_t(Count), 250.0);
    for (const auto& [bar, close] : Closes)
        closes[size_t(bar)] = close;
    return PathBars(TCalendar{.From = QDate(2024, 1, 2)}, closes);
}

std::vector<double> Levels(TInterFunction& Func, const QString& Name)
{
    std::vector<double> out;
    for (const TPlotPoint& p : PlotPoints(Func, Name))
        out.push_back(p.Y);
    return out;
}

struct ForeCastMonLevel {
    double Close;
    int Band;
    double Up, Down;
};

class BandLevels : public testing::TestWithParam<ForeCastMonLevel> {};

TEST_P(BandLevels, RoundOutwardToTheGridFromTheBarAfterTheExpiry)
{
    const ForeCastMonLevel& c = GetParam();
    TSignalEnv env(Band(), MonDays({{janExpiry, c.Close}}, 12));
    // The environment was already built on these bars with the default band, so Reset must follow
    // before the points are read.
    env.Func().SetupItem()->SetVar(QStringLiteral("구간"), c.Band);
    env.Reset();
    const std::vector<TPlotPoint> up = PlotPoints(env.Func(), upper);
    ASSERT_FALSE(up.empty());
    EXPECT_EQ(up.front().X, janExpiry + 1);  // the expiry day itself has no band yet
    // Twelve bars with the expiry at bar 7 leave bars 8 to 11, hence four points. Multiples of 2.5
    // are exact in a double, so plain equality works.
    EXPECT_EQ(Levels(env.Func(), upper), std::vector<double>(4, c.Up));
    EXPECT_EQ(Levels(env.Func(), lower), std::vector<double>(4, c.Down));
}

// In doubles 100 * 1.1 lands a hair above 110, and a bare round-up to the grid would give 112.5;
// the last row pins 110. Band 0 still rounds outward, as 251.3 shows.
INSTANTIATE_TEST_SUITE_P(Table, BandLevels,
                         testing::Values(ForeCastMonLevel{251.3, 5, 265.0, 237.5},  // 263.865 and 238.735
                                         ForeCastMonLevel{250.0, 5, 262.5, 237.5},  // on the grid already
                                         ForeCastMonLevel{250.0, 0, 250.0, 250.0},
                                         ForeCastMonLevel{251.3, 0, 252.5, 250.0},
                                         ForeCastMonLevel{100.0, 10, 110.0, 90.0}));

TEST(OptionBand, TheExpiryDayShowsTheBandBeforeIt)
{
    TSignalEnv env(Band(), MonDays({{janExpiry, 251.3}, {febExpiry, 200.0}}));
    const std::vector<TPlotPoint> up = PlotPoints(env.Func(), upper);
    // Bars 8 to 31 make 24 points, so the line has no gap at the second expiry. Its close of 200
    // counts from bar 28 on: 200 * 1.05 = 210.
    ASSERT_EQ(up.size(), size_t(32 - janExpiry - 1));
    for (const TPlotPoint& p : up)
        EXPECT_EQ(p.Y, p.X <= febExpiry ? 265.0 : 210.0) << p.X;
}

TEST(OptionBand, APointBeyondItsLevelTurnsYellowAndOneOnItDoesNot)
{
    // Band 265.0 / 237.5 from bar 8 on.
    TSignalEnv env(Band(), MonDays({{janExpiry, 251.3}, {8, 265.0}, {9, 265.05}, {10, 237.5}, {11, 237.45}}, 13));
    const std::map<int, TColor> up = BarColours(env.Func(), upper), down = BarColours(env.Func(), lower);
    EXPECT_EQ(up.at(8), kMonRed);
    EXPECT_EQ(up.at(9), kMonYellow);
    EXPECT_EQ(up.at(10), kMonRed);
    EXPECT_EQ(down.at(9), kMonBlue);
    EXPECT_EQ(down.at(10), kMonBlue);
    EXPECT_EQ(down.at(11), kMonYellow);
    // Bar 12 closes back at 250, so the yellow of bar 11 must not carry over.
    EXPECT_EQ(down.at(12), kMonBlue);
}

TEST(OptionBand, ServesTheFuturesTheCompositeIndexAndMarketFour)
{
    const struct {
        const char* Key;
        bool Drawn;
    } rows[] = {{"2..001", true}, {"2..051", true}, {"2..101", false}, {"4..ABC", true}, {"1..005930", false}};
    for (const auto& r : rows) {
        TSignalEnv env(Band(), MonDays({{janExpiry, 251.3}}, 12), {.Key = QString::fromLatin1(r.Key)});
        EXPECT_EQ(PlotPoints(env.Func(), upper).empty(), !r.Drawn) << r.Key;
        EXPECT_EQ(env.Func().Error(), !r.Drawn) << r.Key;
    }
    TSignalEnv weekly(Band(), PathBars(TCalendar{.Kind = TBarKind::Week}, std::vector<double>(30, 250.0)),
                      {.Period = 2});
    // The key is the default one the daily tests draw with, so the refusal comes from the weekly
    // chart.
    EXPECT_TRUE(PlotPoints(weekly.Func(), upper).empty());
    EXPECT_TRUE(weekly.Func().Error());
}

TEST(OptionBand, AWednesdayExpiryDecidedByItsNextBarGivesItsBandLiveAsInAFullPass)
{
    // 2024-01-11 is a holiday: the Wednesday before (bar 6) is the expiry day,
    // known only once Friday (bar 7) exists.
    TCalendar cal{.From = QDate(2024, 1, 2)};
    cal.Closed = {QDate(2024, 1, 11)};
    std::vector<double> closes(12, 250.0);
    closes[6] = 251.3;
    const std::vector<HarnessBar> bars = PathBars(cal, closes);
    TSignalEnv live(Band(), {});
    for (const HarnessBar& b : bars)
        live.Feed(b);
    const TSignalEnv full(Band(), bars);
    EXPECT_EQ(live.Snapshot(), full.Snapshot());
    // Equal snapshots would also hold if both runs drew nothing, so the levels are checked too:
    // bars 7 to 11, five points.
    EXPECT_EQ(Levels(live.Func(), upper), std::vector<double>(5, 265.0));
}

TEST(OptionBand, KeepsTheRules)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Day};
    rules.Plots = true;
    rules.ErrorWhileUnmarkable = false;
    // DailyBars: expiry days 2023-11-09, 2023-12-14, 2024-01-10 (a Wednesday), 2024-02-08, 2024-03-14.
    rules.Markable = [](const std::vector<HarnessBar>& Bars, int i) { return Bars[size_t(i)].Date > u"20231109"; };
    // Markable names a date of DailyBars, so the daily check has to run on those bars.
    rules.BarsFor = [](TBarKind Kind) { return Kind == TBarKind::Day ? DailyBars() : RuleBars(Kind); };
    EXPECT_EQ(CheckSignalRules(Band(), rules).toStdString(), "");
}

}  // namespace
}  // namespace kivo
