// TSuperTypeSignal: rising months from 1992 on a monthly chart while the
// twelve-month psychological line is not high on both this and the month
// before; a buy blocks the month after it. The catalogue creates it; the
// branches with forced psychological lines; the live month keeping one
// answer over all its ticks; the harness's rules on every period kind.

#include "support_signal_catalogue.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kivo {
namespace {

TFunctionClass SuperType()
{
    return SignalClass(u"TSuperTypeSignal");
}

// Sixty months from January 1989, every one rising: 1992-01 is bar 36.
std::vector<HarnessBar> RisingMonths()
{
    return PathBars(TCalendar{.Kind = TBarKind::Month, .From = QDate(1989, 1, 2)}, Path(100, {{59, 400}}));
}
constexpr int jan1992 = 36;

std::vector<int> EverySecond(int From, int To = 59)
{
    std::vector<int> out;
    for (int i = From; i <= To; i += 2)
        out.push_back(i);
    return out;
}

TEST(SuperTypeSignal, TheCataloguesSignalListCreatesIt)
{
    EXPECT_EQ(CheckSignalListed({u"TSuperTypeSignal", u"슈퍼사이클", u"슈퍼사이클", ltStrategy}).toStdString(), "");
}

// ---- the branches: the psychological lines forced (0 unless a row says)

TForcedRow SuperTypeLine(int Bar, int Start, double Value)
{
    return {.Routine = TToolkitRoutine::Simrido, .List = QStringLiteral("C"), .Bar = Bar, .Start = Start, .Arg = 12,
            .Value = Value};
}

struct SuperTypeBranch {
    const char* Name;
    std::vector<TForcedRow> Forced;
    int FallingBar;  // a month that falls; -1 none
    std::vector<int> Buys;
};

class SuperTypeBranches : public testing::TestWithParam<SuperTypeBranch> {};

TEST_P(SuperTypeBranches, BuysAsTheLinesAndTheMonthsSay)
{
    const SuperTypeBranch& c = GetParam();
    TToolkitTable forced;
    forced.Add({.Routine = TToolkitRoutine::Simrido, .Value = 0});
    for (const TForcedRow& row : c.Forced)
        forced.Add(row);
    std::vector<HarnessBar> bars = RisingMonths();
    if (c.FallingBar >= 0)
        std::swap(bars[size_t(c.FallingBar)].O, bars[size_t(c.FallingBar)].C);
    TSignalEnv env(SuperType(), bars, {.Period = 3, .Toolkit = &forced});
    EXPECT_EQ(BarsOf(env.Marks()), c.Buys);
    for (const TMarkRecord& m : env.Marks())
        EXPECT_EQ(m, (TMarkRecord{u"슈퍼사이클"_qs, m.Bar, u"슈퍼사이클"_qs, SideBuy, 0, QString()}));
}

std::vector<int> Join(std::vector<int> A, const std::vector<int>& B)
{
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SuperTypeBranches,
    testing::Values(
        // From 1992 only; a buy blocks the month after it.
        SuperTypeBranch{"LowLineBuysEverySecondMonth", {}, -1, EverySecond(jan1992)},
        SuperTypeBranch{"HighLineNeverBuys", {{.Routine = TToolkitRoutine::Simrido, .Value = 26}}, -1, {}},
        SuperTypeBranch{"HighOnBothMonthsSkipsAndClears", {SuperTypeLine(40, 40, 26), SuperTypeLine(40, 39, 26)}, -1,
                        Join({36, 38}, EverySecond(41))},
        SuperTypeBranch{"HighOnlyNow", {SuperTypeLine(40, 40, 26)}, -1, EverySecond(jan1992)},
        SuperTypeBranch{"HighOnlyTheMonthBefore", {SuperTypeLine(40, 39, 26)}, -1, EverySecond(jan1992)},
        SuperTypeBranch{"TwentyFiveIsNotHigh", {SuperTypeLine(40, 40, 25), SuperTypeLine(40, 39, 25)}, -1, EverySecond(jan1992)},
        SuperTypeBranch{"AFallingMonthClears", {}, 36, EverySecond(37)}),
    [](const testing::TestParamInfo<SuperTypeBranch>& Info) { return std::string(Info.param.Name); });

// ---- a real-looking slide

TEST(SuperTypeSignal, ASlideBuysItsRisingMonthsFrom1992Only)
{
    // A flat 1989, then four years whose every fifth month rises: the line
    // stays at 25 or below from the slide's first year on, and a rising
    // month follows a falling one.
    std::vector<double> closes(12, 800);
    std::vector<int> rising;
    for (int k = 0; k < 48; ++k) {
        closes.push_back(std::round(closes.back() * (k % 5 == 4 ? 1.04 : 0.975) * 100) / 100);
        if (k % 5 == 4)
            rising.push_back(int(closes.size()) - 1);
    }
    const std::vector<HarnessBar> bars = PathBars(TCalendar{.Kind = TBarKind::Month, .From = QDate(1989, 1, 2)}, closes);
    std::vector<int> buys;
    std::copy_if(rising.begin(), rising.end(), std::back_inserter(buys), [](int i) { return i >= jan1992; });
    ASSERT_LT(rising.front(), jan1992);  // rising months of 1990 and 1991 that do not buy
    EXPECT_EQ(BarsOf(TSignalEnv(SuperType(), bars, {.Period = 3}).Marks()), buys);
}

// ---- the live month

TEST(SuperTypeSignal, EveryTickOfALiveMonthGivesTheSameAnswer)
{
    const std::vector<HarnessBar> bars = RisingMonths();
    TToolkitTable forced;
    forced.Add({.Routine = TToolkitRoutine::Simrido, .Value = 0});
    TSignalEnv env(SuperType(), std::vector<HarnessBar>(bars.begin(), bars.begin() + 39), {.Period = 3, .Toolkit = &forced});
    for (int bar : {39, 40}) {  // the month after a buy, then one that buys
        HarnessBar live = bars[size_t(bar)];
        env.Open(live);
        for (int tick = 0; tick < 5; ++tick) {
            live.C += 1;
            live.H = std::max(live.H, live.C);
            env.Tick(live);
            EXPECT_EQ(BarsOf(env.Marks()).back(), bar == 40 ? 40 : 38) << bar << " tick " << tick;
        }
    }
}

TEST(SuperTypeSignal, KeepsTheHarnessRulesOnEveryPeriodKind)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Month};
    rules.Markable = [](const std::vector<HarnessBar>& Bars, int i) {
        return i >= 13 && Bars[size_t(i)].Date >= QStringLiteral("19920101");
    };
    rules.ErrorWhileUnmarkable = false;  // 1990 and 1991 raise none
    EXPECT_EQ(CheckSignalRules(SuperType(), rules).toStdString(), "");
}

}  // namespace
}  // namespace kivo
