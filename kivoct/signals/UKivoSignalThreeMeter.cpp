// The three-beat signal ("삼박자") of the daily chart: a buy on the first day
// of a run on which the 20-day and the 120-day averages both rise and the
// month candle (the running entry of the month aggregate) rises; no second
// buy before a day on which the condition failed. Registered in the chart
// package's class registry; user-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

namespace kivo {

class TThreeMeterSignal final : public THouseSignal {
public:
    using THouseSignal::THouseSignal;
    KIVO_SIGNAL_REG(TThreeMeterSignal)

    void Reset() override
    {
        SetUseMon(true);
        THouseSignal::Reset();
    }

    void Execute(int Index) override
    {
        THouseSignal::Execute(Index);
        const int m = MonthLast();
        if (!Guard(m >= 6 && GetPeriod() == 1))
            return;
        TState& s = *FState;
        // Up to bar 121 the averages raise Error: no mark, and the run's state
        // stays as the bar before left it.
        const double a20 = Ma(C(), Index, 20);
        const double a20p = Ma(C(), Index - 1, 20);
        const double a120 = Ma(C(), Index, 120);
        const double a120p = Ma(C(), Index - 1, 120);
        if (a20 > a20p && a120 > a120p && MonC()->GetValue(m) > MonO()->GetValue(m)) {
            if (!s.FCheck)
                Buy(QStringLiteral("삼박자"), ImageArrow, QString());
            s.FCheck = true;
        } else {
            s.FCheck = false;
        }
    }

private:
    struct TState {
        bool FCheck = false;  // the condition held on the bar before (a buy was given for the run)
    };
    TFuncState<TState> FState{this};
};

KIVO_SIGNAL_REGISTER(TThreeMeterSignal)

}  // namespace kivo
