// The MBC signal ("MBC") of the daily chart: judges each day by the candle of
// the month it belongs to (the running entry of the month aggregate) against
// the six-month average of monthly closes. The first day on which the month
// candle rises with its upper-third point above the average gives a buy, the
// first on which it falls with that point below gives a sell, and the signal
// alternates: no second buy before a sell-side state was committed. Registered
// in the chart package's class registry; user-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

namespace kivo {

class TMBCSignal final : public THouseSignal {
public:
    using THouseSignal::THouseSignal;
    KIVO_SIGNAL_REG(TMBCSignal)

    void Initialize() override { THouseSignal::Initialize(); }

    void Reset() override
    {
        SetUseMon(true);
        THouseSignal::Reset();
    }

    void Execute(int Index) override
    {
        THouseSignal::Execute(Index);
        if (!Guard(Index > 39 && GetPeriod() == 1))
            return;
        CalcVip1();
    }

    void CalcVip1()
    {
        TState& s = *FState;
        CommitBody(s.FBC6, s.FOldBC6);
        const int m = MonthLast();
        if (!Guard(m >= 6))
            return;
        // Raises Error up to the seventh month (the window needs m > 6): no
        // mark, and the state below is dropped with the pass.
        const double a6 = Ma(MonC(), m, 6);
        s.FOldBC6 = CandleBody(MonO()->GetValue(m), MonC()->GetValue(m), a6, s.FBC6);
        static const QString name = QStringLiteral("MBC");
        if (s.FOldBC6 == 2)
            Buy(name, ImageArrow, BuyText());
        else if (s.FOldBC6 == 1)
            Sell(name, ImageArrow, SellText());
        else
            NotSellBuy(name, -1);
    }

private:
    struct TState {
        int FOldBC6 = 0;  // pending: the state the latest evaluation of the bar computed
        int FBC6 = 0;     // committed: the last non-zero pending state of an earlier bar
    };
    TFuncState<TState> FState{this};
};

KIVO_SIGNAL_REGISTER(TMBCSignal)

}  // namespace kivo
