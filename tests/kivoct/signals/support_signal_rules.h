#pragma once
// The rules every signal and house-indicator class passes, checked by one
// call on daily, weekly, monthly, minute and tick bars:
//
// - on the kinds it serves, after every tick of a live bar its marks and plots
//   equal those of a full recalculation over the same bars, and a second
//   Reset gives what a fresh function gives (the indicator harness), both
//   with the real toolkit and with chaotic toolkit results that flip with
//   every tick (TToolkitChaos), so the branches and their withdrawals run;
// - on the kinds it serves, a host that batches ticks (the closing tick of a
//   bar and the first of the next in one update; the first update of an
//   empty store bringing several bars) and a reset of the price function
//   "가격" (its "적용", or a full update with the class before it in the
//   pane) leave what a full recalculation shows; on minute and tick kinds
//   over the bars moved into a night session across midnight, where the tick
//   by tick feed must agree too (CheckBatchedEqualsFull, AcrossMidnight);
// - Reset twice gives the same marks;
// - fewer bars than its guards and windows need give no mark (and Error on
//   every tick, where the class raises it);
// - a period kind it does not serve gives no mark (and Error on every bar,
//   where the class raises it).
//
//   TSignalRules rules;
//   rules.Serves = {TBarKind::Day};
//   rules.Markable = [](const std::vector<HarnessBar>& b, int i) { return i > 39 && MonthCount(b, i) >= 8; };
//   EXPECT_EQ(CheckSignalRules(SignalClass(u"TMBCSignal"), rules).toStdString(), "");

#include "support_signal_env.h"

#include <functional>
#include <vector>

namespace kivo {

struct TSignalRules {
    std::vector<TBarKind> Serves{TBarKind::Day};
    // Whether bar i of Bars may carry a mark as far as the guards and windows
    // go (nullptr: every bar). The bars before the first such bar must give none.
    std::function<bool(const std::vector<HarnessBar>& Bars, int i)> Markable;
    bool ErrorWhileUnmarkable = true;  // the guards raise Error on every bar before it
    bool ErrorOnOtherKinds = true;     // a kind not served raises Error on every bar
    bool ExpectMarks = true;           // chaotic results give some mark on every kind served
    // The class plots: its plot points count with its marks (no point before
    // the first markable bar or on a kind not served; some point on a kind served).
    bool Plots = false;
    std::vector<int> Modes{0};
    // The modes checked on a kind (nullptr: Modes on every kind); a class
    // whose calculation does not depend on the kind may check all its modes
    // on one kind only.
    std::function<std::vector<int>(TBarKind Kind)> ModesFor;
    // The bars of a kind (nullptr: RuleBars).
    std::function<std::vector<HarnessBar>(TBarKind Kind)> BarsFor;
    // Compare every tick from the first bar, not only from a few bars before the first markable one.
    bool CheckAll = false;
};

// The standard bars of the rules: 260 trading days of 2023 (holidays, a
// week's gap), 120 weeks from 2021, 60 months from 1989, three days of
// five-minute bars with a lunch break, 240 tick bars of a morning.
const std::vector<HarnessBar>& RuleBars(TBarKind Kind);

// BarsFor giving the first Count bars (at most) of each kind's RuleBars.
std::function<std::vector<HarnessBar>(TBarKind Kind)> FirstRuleBars(int Count);

// "" when the class keeps every rule, else what failed first.
QString CheckSignalRules(TFunctionClass Class, const TSignalRules& Rules);

}  // namespace kivo
