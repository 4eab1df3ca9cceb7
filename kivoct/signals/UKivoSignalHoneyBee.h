#pragma once
// What the two honey-bee signals of the daily chart share (THoneyBeeSignal):
// the steady "안정형 꿀벌" (UKivoSignalHoneyStab) and the aggressive "공격형 꿀벌"
// (UKivoSignalHoneyAtt). Both give buys only. A sell setup arms the signal
// (it starts armed); a buy needs an arming no buy has consumed. The sell
// setups: a falling day under the month's open, the third falling close
// counted in the month, or both daily averages falling with the close under
// them; the buys mirror them, plus the week turning to the buy side (once a
// month). The steady variant also needs its monthly and daily-high checks
// (virtual SellSetup / BuyConfirmed) and keeps a record of the sell setups
// it saw unarmed.
//
// State lives in the engine's holders: every pass of the live bar starts from
// the state after the bar before, so an arming or a buy that a later tick no
// longer confirms leaves no trace. User-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

namespace kivo {

class THoneyBeeSignal : public THouseSignal {
public:
    THoneyBeeSignal(QObject* AOwner, bool Steady) : THouseSignal(AOwner), FSteady(Steady) {}

    void Initialize() override { THouseSignal::Initialize(); }
    void Reset() override;
    void Execute(int Index) override;

    // -1 when the month's open is above the close and (the close is at or
    // under the 5-day average or the 4-day average did not rise); else 0.
    int SellCheck(int Index);
    // The falling (rising) closes of the month: a close under (over) the last
    // counted one is counted while fewer than four are; 2 when three are.
    int New1SellCheck(int Index);
    int New1BuyCheck(int Index);
    // 1 (2) when the 5- and 20-day averages both fell (rose) and the close is
    // under (over) both and the month's open; else 0.
    int New2SellCheck(int Index);
    int New2BuyCheck(int Index);
    // The week wCount: 2 when it turned to the buy side against the open of
    // its month's first week (the week before was not), 1 when it closes over
    // that open with both weekly averages against it; else 0.
    int BuyCheck(int Index, int wCount);

protected:
    // The grade of a sell setup the steady variant needs to arm (2 arms);
    // the aggressive variant arms on every setup.
    virtual int SellSetup(int /*Index*/, int /*mCount*/) { return 2; }
    // Whether a buy of the steady variant has its monthly confirmation.
    virtual bool BuyConfirmed(int /*Index*/, int /*mCount*/) { return true; }
    // The name of a buy of Kind (1, 2, 3).
    virtual QString BuyName(int Kind) const = 0;

private:
    struct TRecord {
        int Bar = -1;  // -1: none yet
        int Kind = 0;  // 1, 2, 3
    };
    struct TState {
        bool FCheck = false;       // a buy of kind 3 in the current month
        bool FSellCheck = true;    // armed
        bool FSmileCheck = true;   // steady: a sell setup recorded since the last buy
        int FMonthOpen = 0;        // yyyymm of the current month
        double FMonClose = 0;      // the close before the month's first bar
        double FSmileValue = 0;    // steady: the highest close of a setup seen unarmed
        double FHighClose[6] = {}; // the month's counted rising closes; [0] the close before it
        double FLowClose[6] = {};  // and falling ones
        TRecord FBuyRecord;
        TRecord FSellRecord;
        int FHighCount = 0;
        int FLowCount = 0;
    };

    // Arms with a sell setup; true when the evaluation ends there.
    bool Arm(int Index, int mCount);
    // The buy of Kind when the signal is armed (and, kind 3, no such buy this
    // month); true when it was given.
    bool TryBuy(int Index, int mCount, int Kind);
    static int CountClose(double Close, double* Closes, int& Count, bool Rising);
    // -1 when both daily averages fell and the close is under them and the
    // month's open, 1 the mirror, else 0.
    int AveragesSide(int Index);

    const bool FSteady;
    TFuncState<TState> FState{this};
};

}  // namespace kivo
