// TMidEntrySignal: buy entries where a short average turns up again inside a
// trend. The catalogue creates it; the golden-cross finder; the three cases
// and their tests with forced averages (every test and the "nothing" next to
// it); the spacing of matches; the live bar's match following its latest
// tick; the harness's rules on every period kind.

#include "kivoct/signals/UKivoSignalMidEntry.h"
#include "support_signal_catalogue.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

#include <array>

namespace kivo {
namespace {

TFunctionClass MidEntry()
{
    return SignalClass(u"TMidEntrySignal");
}

// 300 trading days rising by 1 a day: every bar rises and closes above its
// month's open; the real averages never match a case.
const std::vector<HarnessBar>& Rising()
{
    static const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Path(100, {{299, 399}}));
    return bars;
}

TEST(MidEntrySignal, TheCataloguesSignalListCreatesIt)
{
    EXPECT_EQ(CheckSignalListed({u"TMidEntrySignal", u"중간진입", u"중간진입", ltStrategy}).toStdString(), "");
}

TEST(MidEntrySignal, TheRealAveragesOfASteadyRiseMatchNothing)
{
    EXPECT_TRUE(TSignalEnv(MidEntry(), Rising()).Marks().empty());
}

TEST(MidEntrySignal, SwingsBuyOnRisingBarsAboveTheMonthsOpenNeverOnAdjacentBars)
{
    // Two years of trend legs with a weekly swing on them.
    const std::vector<HarnessBar> bars =
        PathBars(TCalendar{.From = QDate(2022, 1, 3)},
                 Wiggle(Path(10000, {{150, 13000}, {60, 11500}, {80, 14500}, {60, 12000}, {70, 14000}, {40, 12500}}), 2.5, 5));
    const std::vector<int> buys = BarsOf(TSignalEnv(MidEntry(), bars).Marks());
    ASSERT_GE(buys.size(), 3u) << testing::PrintToString(buys);
    for (size_t k = 0; k < buys.size(); ++k) {
        const int i = buys[k];
        SCOPED_TRACE(i);
        EXPECT_GT(i, 65);  // the older bars' 60-day averages must be formed
        EXPECT_LT(bars[size_t(i)].O, bars[size_t(i)].C);
        EXPECT_LT(bars[size_t(FirstBarOf(bars, bars[size_t(i)].Date.left(6).toInt()))].O, bars[size_t(i)].C);
        if (k > 0)
            EXPECT_GE(i - buys[k - 1], 2);
    }
}

// ---- the golden-cross finder

TEST(MidEntrySignal, TheGoldenCrossFinderLooksBackCountPlusOneBars)
{
    const int at = 200;
    struct Case {
        int Count;
        int Cross;  // bars back from at to the cross; -1 none
        int Found;
    };
    for (const Case& c : {Case{51, 0, 0}, Case{51, 49, 49}, Case{51, 50, 50}, Case{51, 51, 51}, Case{51, 52, -1},
                          Case{51, -1, -1}, Case{-1, 0, -1}, Case{0, 0, 0}, Case{0, 1, -1}}) {
        TToolkitTable forced;
        forced.Add({.Routine = TToolkitRoutine::Ma, .Arg = 60, .Value = 0});
        forced.Add({.Routine = TToolkitRoutine::Ma, .Arg = 20, .Value = c.Cross < 0 ? 1.0 : -1.0});
        for (int back = 0; c.Cross >= 0 && back <= c.Cross; ++back)
            forced.Add({.Routine = TToolkitRoutine::Ma, .Start = at - back, .Arg = 20, .Value = 1});
        TSignalEnv env(MidEntry(), Rising(), {.Toolkit = &forced});
        auto& mid = dynamic_cast<TMidEntrySignal&>(env.Func());
        EXPECT_EQ(mid.st_gold_find(c.Count, at), c.Found) << c.Count << " " << c.Cross;
    }
}

// ---- the cases, with the averages of the six newest bars forced

struct TSix {
    std::array<double, 6> A60, A20, A5, A4;  // offsets from the bar's close, k = 0 (the bar) .. 5
};

// Case 1 with every test passed: the 20 under the 60, the 5 above it, the
// 5 turning up after two falls, the close above the 5.
const TSix below = {{-10, -10, -10, -10, -10, -10}, {-20, -20, -20, -20, -20, -20}, {-5, -8, -6, -4, -2, -2},
                    {0, 0, 0, 0, 0, 0}};

std::vector<TForcedRow> Six(int Bar, const TSix& Six)
{
    const double close = Rising()[size_t(Bar)].C;
    std::vector<TForcedRow> rows;
    for (int k = 0; k < 6; ++k)
        for (const auto& [period, value] : {std::pair{60, Six.A60[k]}, {20, Six.A20[k]}, {5, Six.A5[k]}, {4, Six.A4[k]}})
            rows.push_back({.Routine = TToolkitRoutine::Ma, .Bar = Bar, .Start = Bar - k, .Arg = period,
                            .Value = close + value});
    return rows;
}

// The 20 above the 60 back to a golden cross Cross bars before Bar (none when -1).
std::vector<TForcedRow> CrossBefore(int Bar, int Cross)
{
    const double close = Rising()[size_t(Bar)].C;
    std::vector<TForcedRow> rows;
    for (int start = Bar - 53; start < Bar - 5; ++start) {
        const bool above = Cross < 0 || start >= Bar - Cross;
        rows.push_back({.Routine = TToolkitRoutine::Ma, .Bar = Bar, .Start = start, .Arg = 20,
                        .Value = close + (above ? -3 : -40)});
        rows.push_back({.Routine = TToolkitRoutine::Ma, .Bar = Bar, .Start = start, .Arg = 60, .Value = close - 30});
    }
    return rows;
}

TSix MidEntryWith(TSix Six, const std::function<void(TSix&)>& Change)
{
    Change(Six);
    return Six;
}

// Case 2: above, the 5 under the 20.
const TSix shortUnder = MidEntryWith(below, [](TSix& s) {
    s.A60.fill(-30);
    s.A20.fill(-3);
});
// Case 3: above, the 20 turning up with the close above it, the 5 not under it.
const TSix twentyUp = MidEntryWith(below, [](TSix& s) {
    s.A60.fill(-30);
    s.A20 = {-3, -4, -3.5, -3, -3, -3};
    s.A5 = {-2, -5, -4, -3, -2, -2};
});

constexpr int at = 200;

struct CaseRow {
    const char* Name;
    TSix Averages;
    int Cross;          // a golden cross this many bars before (case 3); -1 none
    bool FallingBar;    // the bar opens above its close
    bool HighMonthOpen; // the month opened above the bar's close
    bool Buy;
};

class MidEntryCases : public testing::TestWithParam<CaseRow> {};

TEST_P(MidEntryCases, TheBarBuysAsItsCaseSays)
{
    const CaseRow& c = GetParam();
    TToolkitTable forced;
    for (const TForcedRow& row : CrossBefore(at, c.Cross))
        forced.Add(row);
    for (const TForcedRow& row : Six(at, c.Averages))
        forced.Add(row);
    std::vector<HarnessBar> bars = Rising();
    if (c.FallingBar)
        bars[at].O = bars[at].H = bars[at].C + 1;
    if (c.HighMonthOpen) {
        HarnessBar& first = bars[size_t(FirstBarOf(bars, bars[at].Date.left(6).toInt()))];
        first.O = first.H = 1000;
    }
    TSignalEnv env(MidEntry(), bars, {.Toolkit = &forced});
    TMarks expected;
    if (c.Buy)
        expected.push_back({u"중간진입"_qs, at, u"중간진입"_qs, SideBuy, 0, QString()});
    EXPECT_EQ(env.Marks(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MidEntryCases,
    testing::Values(
        CaseRow{"BelowTheSixty", below, -1, false, false, true},
        CaseRow{"ShortAverageOnTheSixty", MidEntryWith(below, [](TSix& s) { s.A60.fill(-5); }), -1, false, false, false},
        CaseRow{"ShortAverageStillFalling", MidEntryWith(below, [](TSix& s) { s.A5[0] = -8; }), -1, false, false, false},
        CaseRow{"FourBarAverageTurns",
                MidEntryWith(below, [](TSix& s) {
                    s.A5[0] = -8;
                    s.A4 = {-1, -2, -1.5, 0, 0, 0};
                }),
                -1, false, false, true},
        CaseRow{"NoDeclineBefore", MidEntryWith(below, [](TSix& s) { s.A5[3] = -7; }), -1, false, false, false},
        CaseRow{"CloseOnTheShortAverage", MidEntryWith(below, [](TSix& s) { s.A5[0] = 0; }), -1, false, false, false},
        CaseRow{"FallingBar", below, -1, true, false, false},
        CaseRow{"CloseUnderTheMonthsOpen", below, -1, false, true, false},
        CaseRow{"AboveWithTheShortUnderTheTwenty", shortUnder, -1, false, false, true},
        CaseRow{"AboveWithTheShortOnTheTwenty", MidEntryWith(shortUnder, [](TSix& s) { s.A5[0] = -3; }), -1, false, false,
                false},
        CaseRow{"TwentyTurnsUpAfterARecentCross", twentyUp, 10, false, false, true},
        CaseRow{"TwentyTurnsUpCrossFortyNineBarsBack", twentyUp, 49, false, false, true},
        CaseRow{"TwentyTurnsUpCrossFiftyBarsBack", twentyUp, 50, false, false, false},
        CaseRow{"TwentyTurnsUpWithoutACross", twentyUp, -1, false, false, false},
        CaseRow{"TwentyTurnsUpOnTheClose",
                MidEntryWith(twentyUp, [](TSix& s) {
                    s.A20 = {0, -4, -3.5, -3, -3, -3};
                    s.A5[0] = 0;  // not under the 20: no case 2
                }),
                10, false, false, false},
        CaseRow{"TwentyTurnsDownUnderTheOpen", MidEntryWith(twentyUp, [](TSix& s) { s.A20 = {-3, -2, -3, -3, -3, -3}; }), 10,
                false, false, true},
        CaseRow{"TwentyTurnsDownAboveTheOpen",
                MidEntryWith(twentyUp, [](TSix& s) {
                    s.A20 = {-0.5, 0, -3, -3, -3, -3};
                    s.A5[0] = -0.5;
                }),
                10, false, false, false},
        // Case 3 with the close under the 5: the 4 not falling still enters.
        CaseRow{"EntryByTheFourBarAverage", MidEntryWith(twentyUp, [](TSix& s) { s.A5[0] = 1; }), 10, false, false, true},
        CaseRow{"NoEntryByEither",
                MidEntryWith(twentyUp, [](TSix& s) {
                    s.A5[0] = 1;
                    s.A4[0] = -1;
                }),
                10, false, false, false}),
    [](const testing::TestParamInfo<CaseRow>& Info) { return std::string(Info.param.Name); });

// ---- spacing

TEST(MidEntrySignal, AMatchBlocksTheNextBarEvenWithoutAnEntry)
{
    const int last = FirstBarOf(Rising(), 202311) - 1;  // the last bar of October
    struct Case {
        std::vector<int> Matches;
        bool HighOctoberOpen;  // October's match finds no entry
        std::vector<int> Buys;
    };
    for (const Case& c : {Case{{last, last + 1}, false, {last}}, Case{{last, last + 2}, false, {last, last + 2}},
                          Case{{last, last + 1}, true, {}}, Case{{last, last + 2}, true, {last + 2}}}) {
        TToolkitTable forced;
        for (int bar : c.Matches)
            for (const TForcedRow& row : Six(bar, below))
                forced.Add(row);
        std::vector<HarnessBar> bars = Rising();
        if (c.HighOctoberOpen)
            bars[size_t(FirstBarOf(bars, 202310))].O = bars[size_t(FirstBarOf(bars, 202310))].H = 1000;
        TSignalEnv env(MidEntry(), bars, {.Toolkit = &forced});
        EXPECT_EQ(BarsOf(env.Marks()), c.Buys) << c.Matches[1] - last << " " << c.HighOctoberOpen;
    }
}

// ---- the live bar

TEST(MidEntrySignal, ALiveMatchThatLapsesNeitherMarksNorBlocksTheNextBar)
{
    TToolkitTable forced;
    for (int bar : {at, at + 1})
        for (const TForcedRow& row : Six(bar, below))
            forced.Add(row);
    const std::vector<HarnessBar>& bars = Rising();
    TSignalEnv env(MidEntry(), std::vector<HarnessBar>(bars.begin(), bars.begin() + at), {.Toolkit = &forced});
    HarnessBar live = bars[at];
    env.Open(live);
    EXPECT_EQ(BarsOf(env.Marks()), std::vector<int>{at});
    live.C = live.L = live.O - 0.5;  // a falling bar: no match
    env.Tick(live);
    EXPECT_TRUE(env.Marks().empty());
    env.Feed(bars[at + 1]);
    EXPECT_EQ(BarsOf(env.Marks()), std::vector<int>{at + 1});
}

// ---- the rules of every signal

TEST(MidEntrySignal, KeepsTheHarnessRulesOnEveryPeriodKind)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Day, TBarKind::Week, TBarKind::Month, TBarKind::Minute, TBarKind::Tick};
    rules.Markable = [](const std::vector<HarnessBar>&, int i) { return i > 65; };
    // Each kind's bars a little past the first bar the chaotic toolkit marks;
    // sixty months cannot form the averages: 120 from 1980.
    rules.BarsFor = [](TBarKind Kind) {
        switch (Kind) {
        case TBarKind::Month:
            return PathBars(TCalendar{.Kind = Kind, .From = QDate(1980, 1, 2)}, Wiggle(WalkPath(600, 120, 0.3, 9), 12, 14));
        case TBarKind::Day: return FirstRuleBars(140)(Kind);
        case TBarKind::Week: return FirstRuleBars(85)(Kind);
        case TBarKind::Minute: return FirstRuleBars(155)(Kind);
        case TBarKind::Tick: return FirstRuleBars(110)(Kind);
        }
        return std::vector<HarnessBar>();
    };
    EXPECT_EQ(CheckSignalRules(MidEntry(), rules).toStdString(), "");
}

}  // namespace
}  // namespace kivo
