/*
 * Runs each bar through two opposed halves: Arm looks for a sell setup, TryBuy spends it on a buy.
 * Execute first rolls the month's counters, then asks Arm; a pass that arms ends there without a
 * buy. Otherwise the three buy checks are tried in order until one gives a buy. The halves meet in
 * FState, where FSellCheck carries the arming from one to the other.
 */
#include "kivoct/signals/UKivoSignalHoneyBee.h"

namespace kivo {

void THoneyBeeSignal::Reset()
{
    SetUseMon(true);
    SetUseWek(true);
    THouseSignal::Reset();
}

void THoneyBeeSignal::Execute(int Index)
{
    THouseSignal::Execute(Index);
    TState& s = *FState;
    const int month = MonthCode(Index);
    if (month != s.FMonthOpen) {
        s.FCheck = false;
        s.FMonthOpen = month;
        // The close before the month is the base of both counts, so the first day can already
        // count: after 100, a close of 98 is falling close number one.
        s.FMonClose = s.FHighClose[0] = s.FLowClose[0] = Cv(Index - 1);
        s.FHighCount = s.FLowCount = 0;
    }
    // Other periods: nothing, and no error.
    if (GetPeriod() != 1)
        return;
    const int m = MonthLast();
    if (!Guard(m >= 3))
        return;
    if (Arm(Index, m))
        return;
    // The far-reaching checks of the arming do not silence the buys.
    SetError(false);
    // The check stands left of && so that its count moves on even while the signal is unarmed; a
    // setup TryBuy refuses falls through to the next kind.
    if (New1BuyCheck(Index) == 2 && TryBuy(Index, m, 1))
        return;
    if (New2BuyCheck(Index) == 2 && TryBuy(Index, m, 2))
        return;
    if (Ov(Index) > Cv(Index)) {
        SetError(true);
        return;
    }
    if (BuyCheck(Index, WeekLast()) == 2)
        TryBuy(Index, m, 3);
}

bool THoneyBeeSignal::Arm(int Index, int mCount)
{
    TState& s = *FState;
    auto arm = [&](int Kind) {
        s.FSellCheck = true;
        s.FSellRecord = {Index, Kind};
        if (FSteady)
            s.FSmileCheck = true;
        return true;
    };
    const int setup = SellSetup(Index, mCount);
    // With a setup on record the confirmation alone arms, before the daily checks run, so the
    // falling count does not move in this pass.
    if (FSteady && setup == 2 && !s.FSellCheck && s.FSmileValue > 0)
        return arm(1);
    // A bar that carries a buy is never armed (a pass starts from the state
    // before its bar, so this holds for every bar but a repeat of a bought one).
    const bool carriesBuy = s.FBuyRecord.Bar == Index;
    for (int kind = 1; kind <= 2; ++kind) {
        // Formed before the armed test because New1SellCheck advances the falling count; through
        // || that happens only where SellCheck does not hold.
        const bool held = kind == 1 ? SellCheck(Index) == -1 || New1SellCheck(Index) == 2 : New2SellCheck(Index) == 1;
        if (!held || s.FSellCheck || carriesBuy)
            continue;
        if (setup == 2)
            return arm(kind);
        const double c = Cv(Index);
        // An unconfirmed setup is only recorded, and only after a buy or an unarmed buy setup
        // cleared FSmileCheck. With 105 on record, 103 changes nothing and 108 replaces it.
        if (FSteady && !s.FSmileCheck && c > s.FSmileValue) {
            s.FSmileCheck = true;
            s.FSmileValue = c;
        }
    }
    return false;
}

bool THoneyBeeSignal::TryBuy(int Index, int mCount, int Kind)
{
    TState& s = *FState;
    if (!s.FSellCheck) {
        if (FSteady)
            s.FSmileCheck = false;
        return false;
    }
    // A buy of any kind sets FCheck, so kind 3 is refused once the month has had a buy.
    if ((Kind == 3 && s.FCheck) || !BuyConfirmed(Index, mCount))
        return false;
    s.FCheck = true;
    s.FSellCheck = false;
    s.FBuyRecord = {Index, Kind};
    if (FSteady) {
        s.FSmileCheck = false;
        s.FSmileValue = 0;
    }
    Buy(BuyName(Kind), ImageArrow, BuyText());
    return true;
}

// ---- the checks

int THoneyBeeSignal::SellCheck(int Index)
{
    const double a5 = Ma(C(), Index, 5);
    const double a4 = Ma(C(), Index, 4);
    const double a4Before = Ma(C(), Index - 1, 4);
    return CandleSide(MonO()->GetValue(MonthLast()), Cv(Index), a5, a4, a4Before) == -1 ? -1 : 0;
}

int THoneyBeeSignal::CountClose(double Close, double* Closes, int& Count, bool Rising)
{
    // From base 100 the falling closes 98, 99, 97, 95 give counts 1, 1, 2, 3, and so 2 on the
    // last. A fourth counted close ends that until the month rolls.
    if ((Rising ? Close > Closes[Count] : Close < Closes[Count]) && Count < 4)
        Closes[++Count] = Close;
    return Count == 3 ? 2 : 0;
}

int THoneyBeeSignal::New1SellCheck(int Index)
{
    TState& s = *FState;
    return CountClose(Cv(Index), s.FLowClose, s.FLowCount, false);
}

int THoneyBeeSignal::New1BuyCheck(int Index)
{
    TState& s = *FState;
    return CountClose(Cv(Index), s.FHighClose, s.FHighCount, true);
}

int THoneyBeeSignal::AveragesSide(int Index)
{
    const double a5 = Ma(C(), Index, 5);
    const double a5Before = Ma(C(), Index - 1, 5);
    const double a20 = Ma(C(), Index, 20);
    const double a20Before = Ma(C(), Index - 1, 20);
    const double c = Cv(Index);
    const double mo = MonO()->GetValue(MonthLast());
    if (a5 < a5Before && a20 < a20Before && c < a5 && c < a20 && c < mo)
        return -1;
    if (a5 > a5Before && a20 > a20Before && c > a5 && c > a20 && c > mo)
        return 1;
    return 0;
}

int THoneyBeeSignal::New2SellCheck(int Index)
{
    return AveragesSide(Index) == -1 ? 1 : 0;
}

int THoneyBeeSignal::New2BuyCheck(int Index)
{
    return AveragesSide(Index) == 1 ? 2 : 0;
}

int THoneyBeeSignal::BuyCheck(int /*Index*/, int wCount)
{
    const int w = wCount;
    const double open = WekO()->GetValue(MonthFirstWeek(w));
    // The week before is measured against its own month's open, which differs from the current one
    // when a month has just begun.
    const double openBefore = WekO()->GetValue(MonthFirstWeek(w - 1));
    const double c = WekC()->GetValue(w);
    const double cBefore = WekC()->GetValue(w - 1);
    const double w5 = Ma(WekC(), w, 5);
    const double w5Before = Ma(WekC(), w - 1, 5);
    const double w4 = Ma(WekC(), w, 4);
    const double w4Before = Ma(WekC(), w - 1, 4);
    const double w4Earlier = Ma(WekC(), w - 2, 4);
    if (CandleSide(open, c, w5, w4, w4Before) == 1 && CandleSide(openBefore, cBefore, w5Before, w4Before, w4Earlier) != 1)
        return 2;
    if (open < c && c < w5 && w4 < w4Before)
        return 1;
    return 0;
}

}  // namespace kivo
