// The super-cycle signal ("슈퍼사이클") of the monthly chart: a buy on a rising
// month from January 1992 on, unless the twelve-month psychological line
// (share of rising monthly closes) is above 25 both on this month and on the
// month before. A buy blocks the bar after it, so while the condition holds
// the buys come every second month. Registered in the chart package's class
// registry; user-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

namespace kivo {

class TSuperTypeSignal final : public THouseSignal {
public:
    using THouseSignal::THouseSignal;
    KIVO_SIGNAL_REG(TSuperTypeSignal)

    void Reset() override
    {
        SetUseMon(true);
        THouseSignal::Reset();
    }

    void Execute(int Index) override
    {
        THouseSignal::Execute(Index);
        if (!Guard(GetPeriod() == 3))
            return;
        TState& s = *FState;
        const int ym = MonthCode(Index);
        const double s0 = Simrido(C(), Index, 12);
        const double s1 = Simrido(C(), Index - 1, 12);
        bool due = false;
        if (s0 > 25 && s1 > 25) {
            s.FCheck = false;
        } else if (Cv(Index) > Ov(Index) && !s.FCheck && ym > 199112) {
            due = true;
            s.FCheck = true;
        } else {
            s.FCheck = false;
        }
        static const QString name = QStringLiteral("슈퍼사이클");
        if (due)
            Buy(name, ImageArrow, QString());
        else
            NotSellBuy(name, -1);
    }

private:
    struct TState {
        bool FCheck = false;  // the bar before gave a buy
    };
    TFuncState<TState> FState{this};
};

KIVO_SIGNAL_REGISTER(TSuperTypeSignal)

}  // namespace kivo
