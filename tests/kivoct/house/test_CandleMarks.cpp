// The candles and marks of the price pane: TSameCandleFunction ("동캔들"),
// TTopCandleFunction ("탑캔들") and TBigGDFunction ("빅"). Branch tables with
// forced toolkit results, the live bar's candle and mark following its latest
// tick, the first bars they judge, the harness's rules and a path each.

#include "support_house.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Trading days from 2024-01-02 at 100.
std::vector<HarnessBar> Flat(int Count)
{
    return PathBars(TCalendar{}, std::vector<double>(size_t(Count), 100.0));
}

TCandlePoint CandleOf(const HarnessBar& Bar, double X)
{
    return {X, Bar.O, Bar.H, Bar.L, Bar.C, 0};
}

// ---- same-direction candles

const QString same = QStringLiteral("동캔들");

TFunctionClass SameCandle()
{
    return SignalClass(u"TSameCandleFunction");
}

// The directions of the 5- and 20-bar averages on bar Bar.
void Directions(TToolkitTable& Forced, int Bar, int Ma5, int Ma20)
{
    Forced.Add({.Routine = TToolkitRoutine::MaUpDown, .List = u"C"_qs, .Bar = Bar, .Arg = 5, .Value = double(Ma5)});
    Forced.Add({.Routine = TToolkitRoutine::MaUpDown, .List = u"C"_qs, .Bar = Bar, .Arg = 20, .Value = double(Ma20)});
}

TMarkRecord SameMark(int Bar, int Side)
{
    return {same, Bar, same, Side, 0, QString()};
}

TEST(SameCandle, MarksAndRedrawsTheBarWhereBothAveragesFirstTurnAgainstTheLastSignal)
{
    TToolkitTable forced;
    Directions(forced, 30, 1, 1);   // buy
    Directions(forced, 31, 1, 1);   // the same direction again: nothing
    Directions(forced, 33, 1, -1);  // apart: nothing
    Directions(forced, 35, -1, -1); // sell
    Directions(forced, 37, 0, 0);   // both flat: nothing
    Directions(forced, 38, -1, -1); // still the last signal's direction
    Directions(forced, 40, 1, 1);   // buy
    const std::vector<HarnessBar> bars = Flat(45);  // flat closes: the real directions are 0
    TSignalEnv env(SameCandle(), bars, {.Toolkit = &forced});
    EXPECT_EQ(env.Marks(), (TMarks{SameMark(30, SideBuy), SameMark(35, SideSell), SameMark(40, SideBuy)}));
    EXPECT_EQ(CandlePoints(env.Func(), same),
              (std::vector<TCandlePoint>{CandleOf(bars[30], 30), CandleOf(bars[35], 35), CandleOf(bars[40], 40)}));
}

TEST(SameCandle, TheLiveBarsCandleAndMarkGoWhenALaterTickNoLongerQualifies)
{
    TToolkitTable forced;
    const std::vector<HarnessBar> bars = Flat(41);
    TSignalEnv env(SameCandle(), std::vector<HarnessBar>(bars.begin(), bars.begin() + 40), {.Toolkit = &forced});
    Directions(forced, 40, 1, 1);
    env.Open(bars[40]);
    EXPECT_EQ(env.Marks(), TMarks{SameMark(40, SideBuy)});
    EXPECT_EQ(CandlePoints(env.Func(), same).size(), 1u);
    forced.Clear();  // the next tick: both averages flat again
    env.Tick(bars[40]);
    EXPECT_TRUE(env.Marks().empty());
    EXPECT_TRUE(CandlePoints(env.Func(), same).empty());
    const TSignalEnv full(SameCandle(), bars, {.Toolkit = &forced});
    EXPECT_EQ(env.Snapshot(), full.Snapshot());
}

TEST(SameCandle, SignalsAlternateOnAPath)
{
    // Up, down, up: the first mark is a buy, then they alternate.
    const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Path(100, {{40, 130}, {40, 100}, {40, 125}}));
    TSignalEnv env(SameCandle(), bars);
    const TMarks marks = env.Marks();
    ASSERT_GE(marks.size(), 3u);
    EXPECT_GE(marks.front().Bar, 22);  // the 20-bar direction needs bar 22
    for (size_t k = 0; k < marks.size(); ++k)
        EXPECT_EQ(marks[k].Side, k % 2 == 0 ? SideBuy : SideSell) << marks[k].Bar;
    EXPECT_EQ(CandlePoints(env.Func(), same).size(), marks.size());
}

// ---- top candles

const QString top = QStringLiteral("탑캔들");

TFunctionClass TopCandle()
{
    return SignalClass(u"TTopCandleFunction");
}

struct TopCase {
    const char* Name;
    double Share;      // rising closes among the ten bars before, in percent
    double OpenBelow;  // how far the bar opens below the close before
    double Body;       // close - open
    bool RisingBefore; // the close before is above the one before it
    bool Drawn;
};

class TopCandles : public testing::TestWithParam<TopCase> {};

TEST_P(TopCandles, FollowTheShareAndTheOpeningGap)
{
    const TopCase& c = GetParam();
    std::vector<HarnessBar> bars = Flat(31);
    bars[28].C = c.RisingBefore ? 101 : 103;
    bars[29].O = bars[28].C;
    bars[29].C = 102;
    bars[30].O = bars[29].C - c.OpenBelow;
    bars[30].C = bars[30].O + c.Body;
    for (HarnessBar& b : bars) {
        b.H = std::max(b.O, b.C) + 1;
        b.L = std::min(b.O, b.C) - 1;
    }
    TToolkitTable forced;
    forced.Add({.Routine = TToolkitRoutine::Simrido, .List = u"C"_qs, .Bar = 30, .Start = 29, .Arg = 10,
                .Value = c.Share});
    TSignalEnv env(TopCandle(), bars, {.Toolkit = &forced});
    EXPECT_EQ(CandlePoints(env.Func(), top),
              c.Drawn ? std::vector<TCandlePoint>{CandleOf(bars[30], 30)} : std::vector<TCandlePoint>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, TopCandles,
    testing::Values(TopCase{"close_before_fell", 50, 1, -2, false, false},
                    TopCase{"half_rising_after_a_rise", 50, 1, -2, true, true},
                    TopCase{"four_of_ten", 40, 1, -2, true, false},
                    TopCase{"opens_at_the_close_before", 60, 0, -2, true, false},
                    TopCase{"rising_bar", 60, 1, 0.5, true, false},
                    TopCase{"flat_bar", 60, 1, 0, true, false}),
    [](const testing::TestParamInfo<TopCase>& Info) { return std::string(Info.param.Name); });

TEST(TopCandle, Bar11IsJudgedByTheTenBarsBeforeIt)
{
    // Ten rising closes, then a falling bar opening below the close before.
    std::vector<HarnessBar> bars = PathBars(TCalendar{}, Path(100, {{10, 110}, {1, 108}}));
    bars[11].O = 109.5;
    bars[11].H = 109.6;
    TSignalEnv env(TopCandle(), bars);
    EXPECT_EQ(CandlePoints(env.Func(), top), std::vector<TCandlePoint>{CandleOf(bars[11], 11)});
    TSignalEnv ten(TopCandle(), std::vector<HarnessBar>(bars.begin(), bars.begin() + 11));
    EXPECT_TRUE(ten.Func().Error());  // bar 10 is too early
}

// ---- the big cross

const QString big = QStringLiteral("빅");

TFunctionClass BigGD()
{
    return SignalClass(u"TBigGDFunction");
}

// The 60- and 240-bar averages on bar Bar.
void Averages(TToolkitTable& Forced, int Bar, double Ma60, double Ma240)
{
    Forced.Add({.Routine = TToolkitRoutine::Ma, .List = u"C"_qs, .Bar = Bar, .Arg = 60, .Value = Ma60});
    Forced.Add({.Routine = TToolkitRoutine::Ma, .List = u"C"_qs, .Bar = Bar, .Arg = 240, .Value = Ma240});
}

TEST(BigGD, CrossesOfTheSixtyAndTheTwoHundredFortyBarAverages)
{
    TToolkitTable forced;
    Averages(forced, 241, 90, 110);   // a cross against bar 240's missing average: nothing
    Averages(forced, 242, 100, 101);
    Averages(forced, 243, 102, 101);  // up: "빅골드" at the 60-bar average
    Averages(forced, 244, 103, 101);
    Averages(forced, 245, 100, 101);  // down: "빅데드"
    Averages(forced, 246, 101, 101);  // equal
    Averages(forced, 247, 102, 101);  // through an equal bar: nothing
    Averages(forced, 248, 100, 101);  // down again
    TSignalEnv env(BigGD(), Flat(250), {.Toolkit = &forced});
    EXPECT_EQ(OwnMarks(env.Func(), big),
              (std::vector<TOwnMark>{{243, big, SideBuy, 2, u"빅골드"_qs, 102},
                                     {245, big, SideSell, 2, u"빅데드"_qs, 100},
                                     {248, big, SideSell, 2, u"빅데드"_qs, 100}}));
}

TEST(BigGD, ALiveCrossLastsOnlyWhileItsTickHoldsIt)
{
    TToolkitTable forced;
    Averages(forced, 250, 100, 101);
    Averages(forced, 251, 102, 101);
    const std::vector<HarnessBar> bars = Flat(252);
    TSignalEnv env(BigGD(), std::vector<HarnessBar>(bars.begin(), bars.begin() + 251), {.Toolkit = &forced});
    env.Open(bars[251]);
    EXPECT_EQ(OwnMarks(env.Func(), big).size(), 1u);
    forced.Clear();
    Averages(forced, 250, 100, 101);
    Averages(forced, 251, 100, 101);
    env.Tick(bars[251]);
    EXPECT_TRUE(OwnMarks(env.Func(), big).empty());
    const TSignalEnv full(BigGD(), bars, {.Toolkit = &forced});
    EXPECT_EQ(env.Snapshot(), full.Snapshot());
}

TEST(BigGD, APathCrossesUpThenDown)
{
    const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Path(100, {{200, 60}, {60, 120}, {100, 40}}));
    TSignalEnv env(BigGD(), bars);
    const std::vector<TOwnMark> marks = OwnMarks(env.Func(), big);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].Name, big);
    EXPECT_EQ(marks[0].Text, u"빅골드"_qs);
    EXPECT_EQ(marks[1].Text, u"빅데드"_qs);
    EXPECT_LT(marks[0].Bar, marks[1].Bar);
}

// ---- the rules

struct CandleRulesCase {
    const char* Name;
    const char16_t* Class;
    int First;  // the first bar that can carry a candle or mark
    bool ErrorBefore;
    int Bars;
};

class CandleMarkRules : public testing::TestWithParam<CandleRulesCase> {};

TEST_P(CandleMarkRules, HoldOnEveryPeriodKind)
{
    const CandleRulesCase& c = GetParam();
    TSignalRules rules;
    rules.Serves = {TBarKind::Day, TBarKind::Week, TBarKind::Month, TBarKind::Minute, TBarKind::Tick};
    const int first = c.First;
    rules.Markable = [first](const std::vector<HarnessBar>&, int i) { return i >= first; };
    rules.ErrorWhileUnmarkable = c.ErrorBefore;
    rules.Plots = true;
    const int count = c.Bars;
    // Bars that open at the close before never make a top candle: some open below it.
    rules.BarsFor = [count](TBarKind Kind) { return OpeningGaps(HouseBars(Kind, count)); };
    EXPECT_EQ(CheckSignalRules(SignalClass(c.Class), rules).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Classes, CandleMarkRules,
                         testing::Values(CandleRulesCase{"SameCandle", u"TSameCandleFunction", 22, true, 60},
                                         CandleRulesCase{"TopCandle", u"TTopCandleFunction", 11, true, 64},
                                         CandleRulesCase{"BigGD", u"TBigGDFunction", 242, false, 256}),
                         [](const testing::TestParamInfo<CandleRulesCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace kivo
