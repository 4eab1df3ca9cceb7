// TPower60Signal: "P1", "P3" and "P2" on a tick chart, only near the 20-bar
// average. The calls each mode makes; the branch table with forced wave
// codes, averages and cross-and-turn answers (each mark's buy and sell, the
// nearness bound, several marks on one bar in either direction); the
// alternation of the first mode against the memoryless second; the guards;
// the harness's rules and a real-looking tick session.

#include "support_intraday.h"
#include "support_signal_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace kivo {
namespace {

// Each table row starts as small events that the helpers build: forced wave codes, averages and
// candles for one bar. One runner lays them over flat ticks, runs the signal in the asked mode and
// returns its marks, which the tests compare in order with the expected records. The runner can
// also hand back the toolkit's log, so that the calls themselves can be checked. The last two
// tests leave the forced answers out and use one shared generated session, where the averages come
// from the bars themselves.
TFunctionClass Power60()
{
    return SignalClass(u"TPower60Signal");
}

// The name fills both the name and the text field, so a comparison with this record also checks
// that the label shown equals the mark's name.
TMarkRecord P(int Bar, const char* Name, int Side)
{
    return {QStringLiteral("파워60"), Bar, QString::fromLatin1(Name), Side, 0, QString::fromLatin1(Name)};
}

// A bar with its toolkit answers forced; its open and close, and the bar before's.
struct Power60Ev {
    int Bar;
    // E5 and E20 are the answers MaEdge gives for the 5-bar and 20-bar averages, X the one of
    // MaCrossTurn. At 0 none of them starts a mark, so an event sets only the codes it is about.
    int E5 = 0, E20 = 0, X = 0;
    // The defaults stand in buying order, 5 over 20 over 60, and the 20-bar value equals the
    // default close, so nearness holds. A buy therefore needs little more than a code, while a
    // sell has to move the averages as well.
    double A5 = 300.1, A20 = 300, A60 = 299.9;
    double O = 300, C = 300;
    double PrevO = 300, PrevC = 300;
};

constexpr int PowerB = 100;

// Code 8 is enough here: the default close of 300 and the five-bar 300.1 both lie over the 60-bar
// 299.9.
Power60Ev P1Buy(int Bar)
{
    return {.Bar = Bar, .E5 = 8};
}
// The order is turned round: 299.8 under 300.1 under 300.2. The close of 300 is under the 20-bar
// average but only 0.1 away, so it still counts as near.
Power60Ev P1Sell(int Bar)
{
    return {.Bar = Bar, .E5 = 6, .A5 = 299.8, .A20 = 300.1, .A60 = 300.2};
}
// Opening at 299.9 makes the bar rise to 300, while the bar before stays flat; both closes are
// over the 60-bar 299.9. E5 stays 0, which keeps "P1" out of the result.
Power60Ev P2Buy(int Bar)
{
    return {.Bar = Bar, .E20 = 1, .O = 299.9};
}
// The 60-bar average has to move to 300.1 so that both closes of 300 lie under it; the open of
// 300.1 makes the bar fall.
Power60Ev P2Sell(int Bar)
{
    return {.Bar = Bar, .E20 = 5, .A60 = 300.1, .O = 300.1};
}

TMarks Power60Marked(const std::vector<Power60Ev>& Events, int Mode, int Count = 130, TToolkitTable* Log = nullptr)
{
    std::vector<HarnessBar> bars = FlatTicks(Count);
    TToolkitTable own;
    // A caller's table does both jobs, giving the forced answers and recording the calls. It is
    // added to here, so pass a fresh one for each run.
    TToolkitTable& forced = Log ? *Log : own;
    // The catch-all zeros keep the other bars quiet, since the candles set below would otherwise
    // bend the averages computed from the flat run. The entries added for an event's own bar have
    // to win over them.
    forced.Add(Forced(TToolkitRoutine::MaEdge, "C", std::nullopt, -1, 0));
    forced.Add(Forced(TToolkitRoutine::MaCrossTurn, "C", std::nullopt, -1, 0));
    for (const Power60Ev& e : Events) {
        // An event writes the bar before its own too, so its bar must be at least 1 and below
        // Count. Events on neighbouring bars would clash: the later one replaces the earlier one's
        // candle with its own PrevO and PrevC.
        SetCandle(bars[size_t(e.Bar) - 1], e.PrevO, e.PrevC);
        SetCandle(bars[size_t(e.Bar)], e.O, e.C);
        forced.Add(Forced(TToolkitRoutine::MaEdge, "C", 5, e.Bar, e.E5));
        forced.Add(Forced(TToolkitRoutine::MaEdge, "C", 20, e.Bar, e.E20));
        forced.Add(Forced(TToolkitRoutine::MaCrossTurn, "C", 5, e.Bar, e.X));
        // The averages are forced apart from the candles, so a row can move one of them and leave
        // the closes alone. Computed from nearly flat bars they would all sit close to 300.
        forced.Add(Forced(TToolkitRoutine::Ma, "C", 5, e.Bar, e.A5));
        forced.Add(Forced(TToolkitRoutine::Ma, "C", 20, e.Bar, e.A20));
        forced.Add(Forced(TToolkitRoutine::Ma, "C", 60, e.Bar, e.A60));
    }
    TSignalEnv env(Power60(), bars, ForKind(TBarKind::Tick, {.Mode = Mode, .Toolkit = &forced}));
    return OwnMarks(env);
}

TEST(Power60Signal, TheModesAskForTheTwentyBarWaveOverOneOrThreeSteps)
{
    for (const auto& [mode, edge20] : {std::pair{0, "MaEdge(C,100,20,0,1)"}, std::pair{1, "MaEdge(C,100,20,0,3)"}}) {
        TToolkitTable log;
        // With 101 bars PowerB is the last one. The marks are ignored; only the calls logged for
        // that bar matter.
        Power60Marked({P1Buy(PowerB)}, mode, 101, &log);
        const QStringList calls = log.CallsAt(PowerB);
        EXPECT_TRUE(calls.contains(QString::fromLatin1(edge20))) << calls.join(u' ').toStdString();
        EXPECT_TRUE(calls.contains(QStringLiteral("MaEdge(C,100,5,0,3)")));
        EXPECT_TRUE(calls.contains(QStringLiteral("MaCrossTurn(C,100,5,20,0,2)")));
    }
    // Without a "P1" the cross-and-turn scan is not asked.
    TToolkitTable log;
    // P2Buy leaves E5 at 0, so "P1" cannot hold and the scan that "P3" depends on has nothing to
    // confirm.
    Power60Marked({P2Buy(PowerB)}, 0, 101, &log);
    EXPECT_FALSE(log.CallsAt(PowerB).join(u' ').contains(QStringLiteral("MaCrossTurn")));
}

struct Power60Branch {
    const char* Name;
    std::vector<Power60Ev> Events;
    TMarks Expected;
};

class Power60Branches : public testing::TestWithParam<Power60Branch> {};

TEST_P(Power60Branches, MarksAsTheConditionsSay)
{
    // A row holds a single event, so the first mode has no earlier mark to alternate against and
    // both modes must give the same result.
    for (int mode : {0, 1})
        EXPECT_EQ(Power60Marked(GetParam().Events, mode), GetParam().Expected) << "mode " << mode;
}

// The event is taken by value, so a row changes its own copy. Change is a plain function pointer,
// which means the lambdas passed in cannot capture anything.
Power60Ev Power60With(Power60Ev E, void (*Change)(Power60Ev&))
{
    Change(E);
    return E;
}

// The rows that expect no mark mostly break one condition of a marking event. With the 60-bar
// average at 300.05 the close of 300 is under it though the five-bar 300.1 is not; with the
// five-bar at 299.85 it is the other way round. Nearness counts on both sides: 299.65 is 0.35 away
// and marks, 300.5 is 0.5 away and does not. Expected lists keep the order "P1", "P3", "P2",
// because the comparison is ordered.
INSTANTIATE_TEST_SUITE_P(
    Table, Power60Branches,
    testing::Values(
        Power60Branch{"P1BuyOnAnUpturn", {P1Buy(PowerB)}, {P(PowerB, "P1", SideBuy)}},
        Power60Branch{"P1BuyOnARiseFromFlat", {Power60With(P1Buy(PowerB), [](Power60Ev& e) { e.E5 = 2; })}, {P(PowerB, "P1", SideBuy)}},
        Power60Branch{"NoP1WhileRisingOn", {Power60With(P1Buy(PowerB), [](Power60Ev& e) { e.E5 = 1; })}, {}},
        Power60Branch{"NoP1BuyBelowThe60", {Power60With(P1Buy(PowerB), [](Power60Ev& e) { e.A60 = 300.05; e.A5 = 300.1; e.C = 300; })}, {}},
        Power60Branch{"NoP1BuyWithTheFiveBelowThe60", {Power60With(P1Buy(PowerB), [](Power60Ev& e) { e.A5 = 299.85; })}, {}},
        Power60Branch{"P1SellOnADownturn", {P1Sell(PowerB)}, {P(PowerB, "P1", SideSell)}},
        Power60Branch{"P1SellOnAFallFromFlat", {Power60With(P1Sell(PowerB), [](Power60Ev& e) { e.E5 = 4; })}, {P(PowerB, "P1", SideSell)}},
        Power60Branch{"NoP1WhileFallingOn", {Power60With(P1Sell(PowerB), [](Power60Ev& e) { e.E5 = 5; })}, {}},
        Power60Branch{"NoP1SellAboveThe20", {Power60With(P1Sell(PowerB), [](Power60Ev& e) { e.A20 = 299.95; })}, {}},
        // Near: the close strictly within 0.4 of the 20-bar average.
        Power60Branch{"JustNear", {Power60With(P1Buy(PowerB), [](Power60Ev& e) { e.A20 = 299.65; })}, {P(PowerB, "P1", SideBuy)}},
        Power60Branch{"NotNearAt0_4", {Power60With(P1Buy(PowerB), [](Power60Ev& e) { e.A20 = 299.6; })}, {}},
        Power60Branch{"NotNearAbove", {Power60With(P1Buy(PowerB), [](Power60Ev& e) { e.A20 = 300.5; })}, {}},
        // P3: P1 where the five-bar average turned on the far side of the 20-bar one.
        Power60Branch{"P3WithP1", {Power60With(P1Buy(PowerB), [](Power60Ev& e) { e.X = 1; })}, {P(PowerB, "P1", SideBuy), P(PowerB, "P3", SideBuy)}},
        Power60Branch{"P3SellWithP1", {Power60With(P1Sell(PowerB), [](Power60Ev& e) { e.X = -1; })},
                      {P(PowerB, "P1", SideSell), P(PowerB, "P3", SideSell)}},
        Power60Branch{"CrossAgainstP1", {Power60With(P1Buy(PowerB), [](Power60Ev& e) { e.X = -1; })}, {P(PowerB, "P1", SideBuy)}},
        Power60Branch{"CrossWithoutP1", {{.Bar = PowerB, .X = 1}}, {}},
        // P2: the 20-bar direction and two bars beyond the 60-bar average.
        Power60Branch{"P2Buy", {P2Buy(PowerB)}, {P(PowerB, "P2", SideBuy)}},
        Power60Branch{"P2BuyOnAnUpturnOfThe20", {Power60With(P2Buy(PowerB), [](Power60Ev& e) { e.E20 = 8; })}, {P(PowerB, "P2", SideBuy)}},
        Power60Branch{"NoP2AfterARisingBar", {Power60With(P2Buy(PowerB), [](Power60Ev& e) { e.PrevO = 299.9; })}, {}},
        Power60Branch{"NoP2OnAFlatBar", {Power60With(P2Buy(PowerB), [](Power60Ev& e) { e.O = 300; })}, {}},
        Power60Branch{"NoP2WhenTheBarBeforeIsBelowThe60", {Power60With(P2Buy(PowerB), [](Power60Ev& e) { e.PrevC = 299.85; e.PrevO = 299.9; })}, {}},
        Power60Branch{"P2Sell", {P2Sell(PowerB)}, {P(PowerB, "P2", SideSell)}},
        Power60Branch{"NoP2SellAfterAFallingBar", {Power60With(P2Sell(PowerB), [](Power60Ev& e) { e.PrevO = 300.1; })}, {}},
        // Marks on one bar, in either direction each.
        Power60Branch{"AllThreeBuy", {Power60With(P2Buy(PowerB), [](Power60Ev& e) { e.E5 = 8; e.X = 1; })},
                      {P(PowerB, "P1", SideBuy), P(PowerB, "P3", SideBuy), P(PowerB, "P2", SideBuy)}},
        Power60Branch{"P1AndP3SellP2Buy",
                      {{.Bar = PowerB, .E5 = 6, .E20 = 1, .X = -1, .A5 = 299.8, .A20 = 300.2, .A60 = 299.9, .O = 299.9}},
                      {P(PowerB, "P1", SideSell), P(PowerB, "P3", SideSell), P(PowerB, "P2", SideBuy)}},
        // The 60-bar average keeps bar 60 silent.
        Power60Branch{"Bar60Silent", {P1Buy(60)}, {}},
        Power60Branch{"Bar61Marks", {P1Buy(61)}, {P(61, "P1", SideBuy)}}),
    [](const testing::TestParamInfo<Power60Branch>& Info) { return std::string(Info.param.Name); });

TEST(Power60Signal, TheFirstModeAlternatesEachMarkTheSecondRepeats)
{
    // The events are two bars apart, so none of them overwrites the candle of the one before.
    const std::vector<Power60Ev> events = {P2Buy(PowerB), P2Buy(PowerB + 2), Power60With(P1Buy(PowerB + 4), [](Power60Ev& e) { e.X = 1; }),
                                           P2Sell(PowerB + 6), Power60With(P1Buy(PowerB + 8), [](Power60Ev& e) { e.X = 1; })};
    // The memory is kept per name. The "P2" buy at 102 repeats the one at 100 and is dropped; the
    // "P1" and "P3" buys at 108 are dropped as well, because the sell at 106 was a "P2" and does
    // not reopen them.
    EXPECT_EQ(Power60Marked(events, 0), (TMarks{P(PowerB, "P2", SideBuy), P(PowerB + 4, "P1", SideBuy), P(PowerB + 4, "P3", SideBuy),
                                      P(PowerB + 6, "P2", SideSell)}));
    // Without memory all five events mark, the two with a cross giving two marks each: seven in
    // total.
    EXPECT_EQ(Power60Marked(events, 1), (TMarks{P(PowerB, "P2", SideBuy), P(PowerB + 2, "P2", SideBuy), P(PowerB + 4, "P1", SideBuy),
                                      P(PowerB + 4, "P3", SideBuy), P(PowerB + 6, "P2", SideSell), P(PowerB + 8, "P1", SideBuy),
                                      P(PowerB + 8, "P3", SideBuy)}));
}

// ---- the rules and a real-looking session

const std::vector<HarnessBar>& Power60Session()
{
    // Built once on first use and kept until the program ends, so the rules below can hold a
    // pointer to it.
    static const std::vector<HarnessBar> bars = [] {
        TCalendar cal{.Kind = TBarKind::Tick, .From = QDate(2024, 3, 12), .TickSeconds = 60};
        const std::vector<double> closes = FuturesWalk(300, 660, 43);
        return FuturesBars(Stamps(cal, int(closes.size())), closes);
    }();
    return bars;
}

TEST(Power60Signal, KeepsTheHarnessRulesOnEveryPeriodKind)
{
    TSignalRules rules = IntradayRules({TBarKind::Tick}, {0, 1}, &Power60Session(), 95);
    // Bar 61 is the first that may carry a mark, the same bound the rows for bars 60 and 61 set.
    rules.Markable = [](const std::vector<HarnessBar>&, int i) { return i > 60; };
    EXPECT_EQ(CheckSignalRules(Power60(), rules).toStdString(), "");
}

TEST(Power60Signal, ASessionMarksOnlyNearTheTwentyBarAverageAndAlternatesInTheFirstMode)
{
    const std::vector<HarnessBar>& bars = Power60Session();
    for (int mode : {0, 1}) {
        // No table is passed here, so the signal works from averages of the session's real closes.
        TSignalEnv env(Power60(), bars, ForKind(TBarKind::Tick, {.Mode = mode}));
        std::map<QString, int> last;
        int marks = 0;
        for (const TMarkRecord& m : OwnMarks(env)) {
            ++marks;
            EXPECT_GT(m.Bar, 60);
            double a20 = 0;
            // The average is summed again from the raw closes, independently of the toolkit: for a
            // mark on bar 61 these are the 20 closes of bars 42 to 61.
            for (int k = m.Bar - 19; k <= m.Bar; ++k)
                a20 += bars[size_t(k)].C;
            EXPECT_LT(std::abs(bars[size_t(m.Bar)].C - a20 / 20), 0.4) << m.Bar;
            // The first mark of a name has nothing to differ from; without the count check,
            // operator[] would insert a side of 0 and compare against that.
            if (mode == 0 && last.count(m.Name))
                EXPECT_NE(m.Side, last[m.Name]) << m.Name.toStdString() << " " << m.Bar;
            last[m.Name] = m.Side;
        }
        // The checks in the loop run per mark, so a session without marks would pass them
        // unnoticed.
        EXPECT_GT(marks, 2) << mode;
    }
}

}  // namespace
}  // namespace kivo
