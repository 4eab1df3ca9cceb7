// TNightSignal: "밤야" on a tick chart, outside the day trading hours. The
// trading-hours window and its bounds (and times that are not eight digits);
// the branches with forced wave codes and averages; the alternation and its
// fresh start on every date; the exits of the second mode; the harness's
// rules on every period kind and sessions of day and night ticks.

#include "support_intraday.h"
#include "support_signal_rules.h"

#include <gtest/gtest.h>

#include <cctype>

namespace kivo {
namespace {

TFunctionClass Night()
{
    return SignalClass(u"TNightSignal");
}

TMarkRecord NightMark(int Bar, int Side)
{
    return {QStringLiteral("밤야"), Bar, QStringLiteral("밤야"), Side, 0,
            Side == SideBuy ? QStringLiteral("매수") : QStringLiteral("매도")};
}

TMarkRecord NightExit(int Bar, int Side)
{
    return {QStringLiteral("밤야"), Bar, QStringLiteral("청산"), Side, 9, QString()};
}

// The 20-bar average's wave code and the average at Bar.
void Edge(TToolkitTable& Table, int Bar, int Code, double Average)
{
    Table.Add(Forced(TToolkitRoutine::MaEdge, "C", 20, Bar, Code));
    Table.Add(Forced(TToolkitRoutine::Ma, "C", 20, Bar, Average));
}

// Night ticks every 90 seconds from 18:01:30 at 300: bar 238 ends at 23:58:30,
// bar 239 at midnight (the next date).
std::vector<HarnessBar> NightBars(int Count)
{
    return FlatTicks(Count, 300, 90, true);
}

struct NightEvent {
    int Bar;
    int Code;
    double Average;
};

TMarks NightMarked(const std::vector<NightEvent>& Events, int Mode = 0, std::vector<HarnessBar> Bars = NightBars(260))
{
    TToolkitTable forced;
    forced.Add(Forced(TToolkitRoutine::MaEdge, "C", std::nullopt, -1, 0));
    for (const NightEvent& e : Events)
        Edge(forced, e.Bar, e.Code, e.Average);
    TSignalEnv env(Night(), Bars, ForKind(TBarKind::Tick, {.Mode = Mode, .Toolkit = &forced}));
    return OwnMarks(env);
}

struct NightBranch {
    const char* Name;
    std::vector<NightEvent> Events;
    TMarks Expected;
};

class NightBranches : public testing::TestWithParam<NightBranch> {};

constexpr int NightB = 100;

TEST_P(NightBranches, MarksAsTheConditionsSay)
{
    for (int mode : {0, 1})
        EXPECT_EQ(NightMarked(GetParam().Events, mode), GetParam().Expected) << "mode " << mode;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NightBranches,
    testing::Values(
        // A rising 20-bar average (codes 1, 2, 8) with the close above it buys.
        NightBranch{"RisingBuys1", {{NightB, 1, 299.9}}, {NightMark(NightB, SideBuy)}},
        NightBranch{"RisingBuys2", {{NightB, 2, 299.9}}, {NightMark(NightB, SideBuy)}},
        NightBranch{"RisingBuys8", {{NightB, 8, 299.9}}, {NightMark(NightB, SideBuy)}},
        NightBranch{"RisingCloseOnTheAverage", {{NightB, 8, 300}}, {}},
        NightBranch{"FlatAfterRiseNothing", {{NightB, 3, 299.9}}, {}},
        NightBranch{"FlatNothing", {{NightB, 0, 299.9}}, {}},
        // A falling one (codes 4, 5, 6) with the close below it sells.
        NightBranch{"FallingSells4", {{NightB, 4, 300.1}}, {NightMark(NightB, SideSell)}},
        NightBranch{"FallingSells5", {{NightB, 5, 300.1}}, {NightMark(NightB, SideSell)}},
        NightBranch{"FallingSells6", {{NightB, 6, 300.1}}, {NightMark(NightB, SideSell)}},
        NightBranch{"FallingCloseOnTheAverage", {{NightB, 5, 300}}, {}},
        NightBranch{"FlatAfterFallNothing", {{NightB, 7, 300.1}}, {}},
        // Alternation within a date.
        NightBranch{"NoSecondBuy",
                    {{NightB, 8, 299.9}, {NightB + 3, 1, 299.9}, {NightB + 5, 5, 300.1}, {NightB + 7, 4, 300.1}},
                    {NightMark(NightB, SideBuy), NightMark(NightB + 5, SideSell)}},
        // Every date starts without a position: the buy before midnight does not block the one after.
        NightBranch{"ANewDateStartsAfresh", {{237, 8, 299.9}, {239, 8, 299.9}}, {NightMark(237, SideBuy), NightMark(239, SideBuy)}},
        NightBranch{"SameDateBlocks", {{236, 8, 299.9}, {238, 8, 299.9}}, {NightMark(236, SideBuy)}}),
    [](const testing::TestParamInfo<NightBranch>& Info) { return std::string(Info.param.Name); });

// ---- the trading-hours window

struct WindowCase {
    const char* Time;
    bool Evaluated;
};

class NightWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(NightWindow, DayHoursAreNotEvaluated)
{
    std::vector<HarnessBar> bars = NightBars(61);
    bars[60].Time = QString::fromLatin1(GetParam().Time);
    TToolkitTable forced;
    Edge(forced, 60, 8, 299.9);
    TSignalEnv env(Night(), bars, ForKind(TBarKind::Tick, {.Toolkit = &forced}));
    EXPECT_EQ(OwnMarks(env), GetParam().Evaluated ? TMarks{NightMark(60, SideBuy)} : TMarks{});
    EXPECT_EQ(env.Func().Error(), !GetParam().Evaluated);
}

INSTANTIATE_TEST_SUITE_P(Bounds, NightWindow,
                         testing::Values(WindowCase{"08595999", true}, WindowCase{"09000000", true},
                                         WindowCase{"09000001", false}, WindowCase{"12000000", false},
                                         WindowCase{"16595999", false}, WindowCase{"17000000", true},
                                         WindowCase{"17000001", true}, WindowCase{"23595999", true},
                                         // Not eight digits: cannot be placed outside the day hours.
                                         WindowCase{"1800000", false}, WindowCase{"180000000", false},
                                         WindowCase{"18a00000", false}, WindowCase{"", false},
                                         // Just below '0', just above '9', beyond ASCII.
                                         WindowCase{"/8000000", false}, WindowCase{"18:00000", false},
                                         WindowCase{"1800000\xB9", false}),
                         [](const testing::TestParamInfo<WindowCase>& Info) {
                             const std::string t = Info.param.Time;
                             std::string name = "T" + t;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name + (t.empty() ? "Empty" : "");
                         });

TEST(NightSignal, TheFirstMarkOfADayAndNightChartComesAtTheNightSession)
{
    // 60-second ticks: the day session (bars 0 .. 329) is not evaluated; the
    // night session from 18:01 is, and its first bar buys at once.
    const std::vector<HarnessBar> bars = FuturesBars(DayAndNight(QDate(2024, 3, 12), 340, 60), std::vector<double>(340, 300));
    TToolkitTable forced;
    forced.Add(Forced(TToolkitRoutine::MaEdge, "C", 20, -1, 8));
    forced.Add(Forced(TToolkitRoutine::Ma, "C", 20, -1, 250));
    TSignalEnv env(Night(), bars, ForKind(TBarKind::Tick, {.Toolkit = &forced}));
    ASSERT_EQ(bars[330].Time.left(4), QStringLiteral("1801"));
    EXPECT_EQ(OwnMarks(env), (TMarks{NightMark(330, SideBuy)}));
    TSignalEnv day(Night(), std::vector<HarnessBar>(bars.begin(), bars.begin() + 330),
                   ForKind(TBarKind::Tick, {.Toolkit = &forced}));
    EXPECT_TRUE(day.Func().Error());
}

// ---- the exits of the second mode

TEST(NightSignal, TheSecondModeExitsWithinTheDateOnly)
{
    // Bought at 230 (close 300.00): falling bars closing 300.30 (exit), 300.20
    // (below the last exit), 300.40 (exit); after midnight the position is gone.
    std::vector<HarnessBar> bars = NightBars(250);
    for (const auto& [bar, open, close] :
         {std::tuple{232, 300.6, 300.3}, std::tuple{234, 300.5, 300.2}, std::tuple{236, 300.7, 300.4},
          std::tuple{241, 300.9, 300.6}})
        SetCandle(bars[size_t(bar)], open, close);
    const TMarks second = NightMarked({{230, 8, 299.9}}, 1, bars);
    EXPECT_EQ(second, (TMarks{NightMark(230, SideBuy), NightExit(232, SideSell), NightExit(236, SideSell)}));
    EXPECT_EQ(NightMarked({{230, 8, 299.9}}, 0, bars), (TMarks{NightMark(230, SideBuy)}));
}

TEST(NightSignal, TheSecondModeExitsAShortAtRisingBarsBelowTheEntry)
{
    std::vector<HarnessBar> bars = NightBars(120);
    SetCandle(bars[NightB + 2], 299.5, 299.8);
    SetCandle(bars[NightB + 4], 299.6, 299.9);  // above the last exit: none
    SetCandle(bars[NightB + 6], 299.4, 299.7);
    EXPECT_EQ(NightMarked({{NightB, 5, 300.1}}, 1, bars), (TMarks{NightMark(NightB, SideSell), NightExit(NightB + 2, SideBuy), NightExit(NightB + 6, SideBuy)}));
}

// ---- the rules and real-looking sessions

// Day and night sessions of 60-second ticks on index-futures prices.
const std::vector<HarnessBar>& Sessions()
{
    static const std::vector<HarnessBar> bars = [] {
        const std::vector<double> closes = FuturesWalk(300, 1400, 37);
        return FuturesBars(DayAndNight(QDate(2024, 3, 12), int(closes.size()), 60), closes);
    }();
    return bars;
}

TEST(NightSignal, KeepsTheHarnessRulesOnEveryPeriodKind)
{
    // From the last day bars into the night session.
    TSignalRules rules = IntradayRules({TBarKind::Tick}, {0, 1}, &Sessions(), 360);
    rules.Markable = [](const std::vector<HarnessBar>& Bars, int i) {
        const QString& t = Bars[size_t(i)].Time;
        return i >= 60 && !(t > QStringLiteral("09000000") && t < QStringLiteral("17000000"));
    };
    EXPECT_EQ(CheckSignalRules(Night(), rules).toStdString(), "");
}

TEST(NightSignal, DayAndNightSessionsMarkOnlyAtNightAndAlternateWithinADate)
{
    for (int mode : {0, 1}) {
        TSignalEnv env(Night(), Sessions(), ForKind(TBarKind::Tick, {.Mode = mode}));
        const TMarks marks = OwnMarks(env);
        const TMarkRecord* last = nullptr;
        int entries = 0;
        for (const TMarkRecord& m : marks) {
            const HarnessBar& b = Sessions()[size_t(m.Bar)];
            EXPECT_TRUE(b.Time <= QStringLiteral("09000000") || b.Time >= QStringLiteral("17000000")) << m.Bar;
            if (m.Name != QStringLiteral("밤야"))
                continue;
            ++entries;
            if (last && Sessions()[size_t(last->Bar)].Date == b.Date)
                EXPECT_NE(m.Side, last->Side) << m.Bar;
            last = &m;
        }
        EXPECT_GT(entries, 2) << mode;
    }
}

}  // namespace
}  // namespace kivo
