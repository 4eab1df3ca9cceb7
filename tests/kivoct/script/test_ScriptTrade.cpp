// Virtual trades: scenarios of entries, clearing, exits, loss cut, trailing
// stop, profit target, day exit and each duplicate policy, with the results
// worked out by hand; fees are set in some to show the calculations ignore
// them.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/script/UKivoScriptTrade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace kivo {
namespace {

// One call made on the trade list. An Auto step carries the bar's close in price and leaves qty at
// 0. RunScenario moves on before it reads accepted for such a step, so its effect shows only in
// the final table.
struct Step {
    enum Kind { Buy, Sell, Auto } kind;
    QString name;
    int bar;
    int qty = 0;
    double price = 0;  // entry price, or the bar's close for Auto
    double high = 0, low = 0;
    bool accepted = true;  // Buy and Sell: a trade was recorded
};

// An entry that the list must refuse has to pass accepted as false here, because the default
// expects a trade to be recorded.
Step B(const char* name, int bar, int qty, double price, bool accepted = true)
{
    return {Step::Buy, name, bar, qty, price, 0, 0, accepted};
}
Step S(const char* name, int bar, int qty, double price, bool accepted = true)
{
    return {Step::Sell, name, bar, qty, price, 0, 0, accepted};
}
// The prices come in the order close, high, low, not the order of an OHLC bar.
Step A(int bar, double close, double high, double low)
{
    return {Step::Auto, "", bar, 0, close, high, low, true};
}

// An expected row of the trade list, in the order the trades are recorded. clear is the total
// cleared so far, so the quantity still open is qty minus clear: a buy with 10 and 4 has 6 open.
struct Trade {
    int sellBuy;
    int entryExit;
    int qty;
    int clear;
    TTradeState state;
};

struct Scenario {
    const char* name;
    std::function<void(TTradeSetup&)> setup;
    std::vector<Step> steps;
    std::vector<Trade> result;
    // Bar i takes the i-th time. A scenario that gives fewer than ten leaves the later bars at
    // "090000".
    std::vector<QString> times = {};  // bar times; "090000" when empty
};

// Ten flat bars at 100 on a single date, with a trade list attached. The steps pass their own
// prices, so from the bars the tests vary only the time. quote is declared before bars because
// members are built in that order and the initializer of bars calls quote.Add.
struct TradeFixture {
    TKivoChartQuote quote;
    TQuoteValue* bars = quote.Add(QStringLiteral("2..001"), 5, 1);
    TTradeSetup setup;
    TTradeList trades;
    explicit TradeFixture(const std::vector<QString>& times)
    {
        for (int i = 0; i < 10; ++i) {
            const QString t = i < int(times.size()) ? times[size_t(i)] : QStringLiteral("090000");
            bars->AddOHLC(QStringLiteral("20240105"), t, 100, 100, 100, 100, 0, 0, 0);
        }
        trades.SetValues(bars);
        // The list is given the address of setup, and the tests change setup after this call. The
        // changes must still take effect in the list.
        trades.SetTradeSetup(&setup);
    }
};

void RunScenario(const Scenario& sc)
{
    SCOPED_TRACE(sc.name);
    TradeFixture f(sc.times);
    // These values are set before the scenario's own function runs, so a scenario that names
    // neither gets futures with the strictest duplicate rule. A nullptr setup becomes an empty
    // std::function, which tests false and is not called.
    f.setup.IsStock = false;
    f.setup.Duplicate = 0;
    if (sc.setup) sc.setup(f.setup);
    for (size_t i = 0; i < sc.steps.size(); ++i) {
        const Step& s = sc.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        if (s.kind == Step::Auto) {
            f.trades.CheckAutoExit(s.bar, s.price, s.high, s.low);
            continue;
        }
        TTradeItem* t = s.kind == Step::Buy ? f.trades.EntryBuy(s.name, s.bar, 0, s.qty, s.price)
                                            : f.trades.EntrySell(s.name, s.bar, 0, s.qty, s.price);
        // A refused entry shows as a null pointer. The check comes inside the loop, so a wrong
        // refusal is reported with its step number.
        EXPECT_EQ(t != nullptr, s.accepted);
    }
    // ASSERT rather than EXPECT: the loop indexes the result by the list's count, and a longer
    // list would read past its end.
    ASSERT_EQ(f.trades.Count(), int(sc.result.size()));
    for (int i = 0; i < f.trades.Count(); ++i) {
        SCOPED_TRACE("trade " + std::to_string(i));
        const TTradeItem* t = f.trades.Items(i);
        const Trade& e = sc.result[size_t(i)];
        EXPECT_EQ(t->SellBuy, e.sellBuy);
        EXPECT_EQ(t->EntryExit, e.entryExit);
        EXPECT_EQ(t->OrderQty, e.qty);
        EXPECT_EQ(t->ClearQty, e.clear);
        EXPECT_EQ(t->State, e.state);
        // The trail price has no expected value in the table. It only has to be finite, which
        // catches a division by an entry price of 0.
        EXPECT_TRUE(std::isfinite(t->TrailPrice));
    }
}

// SELL and ENTRY share the value 1, BUY and EXIT the value 2, so a swapped column in a result row
// still compiles.
constexpr int SELL = 1, BUY = 2, ENTRY = 1, EXIT = 2;

TEST(ScriptTrade, Scenarios)
{
    // Each row gives a name, a setup, the steps, the expected trades and, if needed, bar times. In
    // futures mode an entry first clears opposite entries and is then recorded with its full
    // quantity: the buy of 10 that clears 3 and 4 still enters 10, not the 3 left over.
    const Scenario scenarios[] = {
        {"futures: a sell clears part of a buy and opens a sell",
         nullptr,
         {B("a", 1, 10, 100), S("b", 2, 4, 101)},
         {{BUY, ENTRY, 10, 4, ssEntry}, {SELL, ENTRY, 4, 0, ssEntry}}},
        {"a buy of 10 against sells of 3 and 4 clears both (7) and enters 10",
         [](TTradeSetup& s) { s.Duplicate = 2; },
         {S("s1", 1, 3, 100), S("s2", 2, 4, 100), B("b", 3, 10, 99)},
         {{SELL, ENTRY, 3, 3, ssExit}, {SELL, ENTRY, 4, 4, ssExit}, {BUY, ENTRY, 10, 0, ssEntry}}},
        {"stock: a sell of 5 against a buy of 10 records an exit of 5",
         [](TTradeSetup& s) { s.IsStock = true; },
         {B("b", 1, 10, 100), S("s", 2, 5, 103)},
         {{BUY, ENTRY, 10, 5, ssEntry}, {SELL, EXIT, 5, 5, ssExit}}},
        {"stock: a sell without an open buy records nothing",
         [](TTradeSetup& s) { s.IsStock = true; },
         {S("s", 2, 5, 103, false)},
         {}},
        {"stock: a sell beyond the open buy exits what was open",
         [](TTradeSetup& s) { s.IsStock = true; },
         {B("b", 1, 3, 100), S("s", 2, 5, 103)},
         {{BUY, ENTRY, 3, 3, ssExit}, {SELL, EXIT, 3, 3, ssExit}}},
        {"an entry cleared exactly is closed and no longer blocks",
         [](TTradeSetup& s) { s.IsStock = true; },
         {B("b", 1, 5, 100), S("s", 2, 5, 103), B("b", 3, 5, 101)},
         {{BUY, ENTRY, 5, 5, ssExit}, {SELL, EXIT, 5, 5, ssExit}, {BUY, ENTRY, 5, 0, ssEntry}}},
        {"duplicate 0: a second buy is refused",
         nullptr,
         {B("a", 1, 1, 100), B("b", 2, 1, 100, false)},
         {{BUY, ENTRY, 1, 0, ssEntry}}},
        {"duplicate 1: another name is allowed, the same name refused",
         [](TTradeSetup& s) { s.Duplicate = 1; },
         {B("a", 1, 1, 100), B("b", 2, 1, 100), B("a", 3, 1, 100, false)},
         {{BUY, ENTRY, 1, 0, ssEntry}, {BUY, ENTRY, 1, 0, ssEntry}}},
        {"duplicate 2: always",
         [](TTradeSetup& s) { s.Duplicate = 2; },
         {B("a", 1, 1, 100), B("a", 2, 1, 100)},
         {{BUY, ENTRY, 1, 0, ssEntry}, {BUY, ENTRY, 1, 0, ssEntry}}},
        {"loss cut 3 %: 97 holds (-3 %), 96.9 cuts",
         [](TTradeSetup& s) {
             // The comparison is strict and uses the close. At bar 2 the close of 97 is exactly -3
             // % and holds, although the low of 96 is already -4 %. At bar 3, 96.9 is -3.1 % and
             // cuts.
             s.ActiveLoss = true;
             s.LossRate = 3;
         },
         {B("b", 1, 1, 100), A(2, 97, 98, 96), A(3, 96.9, 97, 96)},
         {{BUY, ENTRY, 1, 1, ssLoss}}},
        {"loss cut of a sell entry when the close rises 3.5 %",
         [](TTradeSetup& s) {
             // For a sell the sign turns: (100 - 103.5) / 100 is -3.5 %. The cut clears the whole
             // quantity of 2.
             s.ActiveLoss = true;
             s.LossRate = 3;
         },
         {S("s", 1, 2, 100), A(2, 103.5, 104, 101)},
         {{SELL, ENTRY, 2, 2, ssLoss}}},
        {"profit target 5 %: 105 holds, 105.5 takes profit; fees are not read",
         [](TTradeSetup& s) {
             // A close of exactly 5 % holds even though the high of 106 is 6 % up. The next close
             // gives 5.5 % and takes the profit.
             s.ActiveProfit = true;
             s.ProfitRate = 5;
             s.FeeType = 1;
             s.BuyFee = 3;
             s.SellFee = 3;
         },
         {B("b", 1, 1, 100), A(2, 105, 106, 104), A(3, 105.5, 106, 104)},
         {{BUY, ENTRY, 1, 1, ssProfit}}},
        {"trailing stop 2 % of a buy: high 110, close 108 holds (1.82 %), 107.7 exits (2.09 %)",
         [](TTradeSetup& s) {
             // The peak is kept between bars. Bar 3 has a high of only 109, from which 107.7 is
             // 1.19 % down and would hold; measured from the earlier 110 it is 2.09 % and exits.
             // The state is ssLoss although the close is above the entry price.
             s.ActiveTrail = true;
             s.TrailLoss = 2;
         },
         {B("b", 1, 1, 100), A(2, 108, 110, 104), A(3, 107.7, 109, 107)},
         {{BUY, ENTRY, 1, 1, ssLoss}}},
        {"trailing stop 2 % of a sell: low 90, close 91 holds (1.11 %), 92 exits (2.22 %)",
         [](TTradeSetup& s) {
             // The mirror case keeps the lowest low. Bar 3's own low is 92, equal to its close, so
             // the exit depends on the 90 remembered from bar 2: (92 - 90) / 90 is 2.22 %.
             s.ActiveTrail = true;
             s.TrailLoss = 2;
         },
         {S("s", 1, 1, 100), A(2, 91, 95, 90), A(3, 92, 93, 92)},
         {{SELL, ENTRY, 1, 1, ssLoss}}},
        {"the first rule that holds applies: loss before trail",
         [](TTradeSetup& s) {
             s.ActiveLoss = true;
             s.LossRate = 1;
             s.ActiveTrail = true;
             s.TrailLoss = 50;
         },
         {B("b", 1, 1, 100), A(2, 98, 120, 97)},
         {{BUY, ENTRY, 1, 1, ssLoss}}},
        {"an entry at the bar being checked or later is not examined",
         [](TTradeSetup& s) {
             // A close of 50 would be a loss of 50 %, far beyond the limit, so the entry stays
             // open only because neither check is at a bar after 5.
             s.ActiveLoss = true;
             s.LossRate = 1;
         },
         {B("b", 5, 1, 100), A(5, 50, 50, 50), A(4, 50, 50, 50)},
         {{BUY, ENTRY, 1, 0, ssEntry}}},
        {"entry and trail prices of 0 give no rate and exit nothing",
         [](TTradeSetup& s) {
             // All three rules are active, and both the entry price and the bar's high are 0, so
             // each rate would have a divisor of 0. The entry must stay open with a finite trail
             // price.
             s.ActiveLoss = true;
             s.LossRate = 1;
             s.ActiveProfit = true;
             s.ProfitRate = 1;
             s.ActiveTrail = true;
             s.TrailLoss = 1;
         },
         {B("b", 1, 1, 0), A(2, 5, 0, 0)},
         {{BUY, ENTRY, 1, 0, ssEntry}}},
        {"an earlier open entry stays in the exit checks after a later clearing",
         [](TTradeSetup& s) {
             // The close of 90 is 10 % below both buys, so b1 and b2 are cut. The two sells were
             // cleared in full before that and keep ssExit.
             s.Duplicate = 2;
             s.ActiveLoss = true;
             s.LossRate = 3;
         },
         // s1 is cleared by b1 (which still enters 3), s2 clears 1 of b1,
         // b2 clears s2: b1 (open 2) must still be cut at bar 5.
         {S("s1", 1, 2, 100), B("b1", 2, 3, 100), S("s2", 3, 1, 100), B("b2", 4, 5, 100), A(5, 90, 91, 89)},
         {{SELL, ENTRY, 2, 2, ssExit},
          {BUY, ENTRY, 3, 3, ssLoss},
          {SELL, ENTRY, 1, 1, ssExit},
          {BUY, ENTRY, 5, 5, ssLoss}}},
        {"day exit at 15:00: entries at or after it are refused, open ones exit as losses",
         [](TTradeSetup& s) {
             // The sell falls at exactly 15:00. Its refusal also means it clears nothing: the buy
             // ends as ssLoss from the check at bar 3, not as ssExit from the sell.
             s.ActiveDayExit = true;
             s.DayExitTime = 150000;
         },
         {B("b", 1, 1, 100), S("s", 2, 1, 100, false), A(3, 100, 100, 100)},
         {{BUY, ENTRY, 1, 1, ssLoss}},
         {"145900", "145900", "150000", "150100"}},
        {"day exit with eight-digit bar times compares HHMMSS",
         [](TTradeSetup& s) {
             // Compared as a plain number, 14590000 would exceed 150000 and the first buy would be
             // refused. Only its leading six digits, 145900, may count.
             s.ActiveDayExit = true;
             s.DayExitTime = 150000;
             // Open duplicates are allowed so that the refusal of the second buy can come only
             // from the day exit time.
             s.Duplicate = 2;
         },
         {B("b", 1, 1, 100), B("c", 2, 1, 100, false), A(1, 100, 100, 100)},
         {{BUY, ENTRY, 1, 0, ssEntry}},
         {"14590000", "14590000", "15010000"}},
    };
    for (const Scenario& sc : scenarios) RunScenario(sc);
}

TEST(ScriptTrade, DayExitAfterTheLastTradeMovesThePositionToIt)
{
    TradeFixture f({"090000", "090000", "090000", "153000"});
    f.setup.Duplicate = 2;
    f.trades.EntryBuy("a", 0, 0, 1, 100);
    f.trades.EntryBuy("b", 1, 0, 1, 100);
    EXPECT_EQ(f.trades.EntryPos(), 0);
    // The day exit is switched on after both entries, and DayExitTime keeps its default. The test
    // therefore relies on that default being no later than 153000, the time of bar 3.
    f.setup.ActiveDayExit = true;
    f.trades.CheckAutoExit(3, 100, 100, 100);
    EXPECT_EQ(f.trades.Items(0)->State, ssLoss);
    EXPECT_EQ(f.trades.Items(1)->State, ssLoss);
    // With both trades closed the position stops at the last index, 1, and does not run on to the
    // count of 2.
    EXPECT_EQ(f.trades.EntryPos(), 1);
    EXPECT_EQ(f.trades.AddSignal(), -1);
    f.trades.Clear();
    EXPECT_EQ(f.trades.Count(), 0);
    EXPECT_EQ(f.trades.EntryPos(), 0);
    // With an empty list the last index would be -1, so the check has to leave the position at 0.
    f.trades.CheckAutoExit(3, 100, 100, 100);
    EXPECT_EQ(f.trades.EntryPos(), 0);
}

// SetClearQty returns what it really cleared, which can differ from the request, and the state
// turns to ssExit once ClearQty reaches OrderQty.
TEST(ScriptTrade, SetClearQty)
{
    TTradeItem t;
    t.OrderQty = 10;
    t.State = ssEntry;
    EXPECT_EQ(t.SetClearQty(4), 4);
    EXPECT_EQ(t.ClearQty, 4);
    EXPECT_EQ(t.State, ssEntry);
    EXPECT_EQ(t.SetClearQty(0), 6) << "0 clears the whole open quantity";
    EXPECT_EQ(t.ClearQty, 10);
    EXPECT_EQ(t.State, ssExit);
    TTradeItem u;
    u.OrderQty = 3;
    u.State = ssEntry;
    // A request above the open quantity is capped: 5 against 3 clears 3.
    EXPECT_EQ(u.SetClearQty(5), 3);
    EXPECT_EQ(u.State, ssExit);
}

// The fourth argument of CheckExit is a quantity for each matching entry, not a total to share
// out, and the result is the sum cleared. The steps build on each other, so their order matters.
TEST(ScriptTrade, CheckExitClearsByOptionAndTarget)
{
    TradeFixture f({});
    f.setup.Duplicate = 2;
    f.trades.EntryBuy("a", 0, 0, 4, 100);
    f.trades.EntryBuy("b", 1, 0, 4, 100);
    f.trades.EntryBuy("a", 2, 0, 4, 100);
    // Recording the exit clears nothing by itself, although it names "a": entry 0 shows 1 cleared
    // only after the first CheckExit.
    f.trades.AddExit("x", 3, 1, 0, 1, 100, "a", 0);
    // Option 1: only the first eligible entry.
    EXPECT_EQ(f.trades.CheckExit(1, "x", "", 1, 1), 1);
    EXPECT_EQ(f.trades.Items(0)->ClearQty, 1);
    EXPECT_EQ(f.trades.Items(1)->ClearQty, 0);
    // Option 0 with a target: every entry of that name.
    EXPECT_EQ(f.trades.CheckExit(1, "x", "a", 2, 0), 4);
    EXPECT_EQ(f.trades.Items(0)->ClearQty, 3);
    EXPECT_EQ(f.trades.Items(1)->ClearQty, 0);
    EXPECT_EQ(f.trades.Items(2)->ClearQty, 2);
    // Option 0 without a target; a quantity of 0 clears the rest.
    EXPECT_EQ(f.trades.CheckExit(1, "x", "", 0, 0), 1 + 4 + 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.trades.Items(i)->State, ssExit);
    EXPECT_EQ(f.trades.Items(3)->ClearQty, 1) << "exits are not cleared";
}

TEST(ScriptTrade, EntriesRecordTheBarAndItsTime)
{
    TradeFixture f({"090000", "093000", "abc"});
    TTradeItem* t = f.trades.EntryBuy("a", 1, 7, 3, 101.5);
    // The pointer is read on the next lines, so the test must stop here if the entry was refused.
    ASSERT_NE(t, nullptr);
    // The time is held as a number, so "093000" loses its leading zero.
    EXPECT_EQ(t->Time, 93000);
    EXPECT_EQ(t->XValue, 1);
    EXPECT_EQ(t->TradeType, 7);
    EXPECT_EQ(t->OrderPrice, 101.5);
    EXPECT_EQ(t->EntryName, "a");
    EXPECT_EQ(t->EntryExit, 1);
    // In futures mode a sell is recorded as an entry, so the pointer returned below can be read
    // directly.
    f.setup.IsStock = false;
    EXPECT_EQ(f.trades.EntrySell("s", 2, 0, 1, 100)->Time, 0) << "a time that is not a number";
    // The fixture has ten bars, so index 50 is out of range.
    EXPECT_EQ(f.trades.AddEntry("z", 50, 1, 0, 1, 1)->Time, 0) << "no such bar";
    // Without a bar store or setup nothing breaks.
    TTradeList bare;
    // With no setup attached the entry is accepted, and the exit check that follows must cope with
    // having neither rules nor bars.
    EXPECT_NE(bare.EntryBuy("a", 0, 0, 1, 100), nullptr);
    bare.CheckAutoExit(1, 90, 90, 90);
}

}  // namespace
}  // namespace kivo
