// The trend-break signal ("추세이탈(손등형)", marks "추세이탈") of the daily
// chart: a sell on a day that closes below its five-day average, below the
// six-month average of monthly closes and below the month close of five or
// six months before, in a month whose candle (the running entry of the month
// aggregate) is falling; at most one sell per calendar month. Registered in
// the chart package's class registry; user-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

namespace kivo {

class TBackHandSignal final : public THouseSignal {
public:
    using THouseSignal::THouseSignal;
    KIVO_SIGNAL_REG(TBackHandSignal)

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
        const int ym = MonthCode(Index);
        if (ym != s.FMonthOpen) {
            s.FCheck = false;
            s.FMonthOpen = ym;
        }
        const double c = Cv(Index);
        const double a5 = Ma(C(), Index, 5);
        const double mc = MonC()->GetValue(m);
        const double mo = MonO()->GetValue(m);
        const double c5 = MonC()->GetValue(m - 5);
        const double c6 = MonC()->GetValue(m - 6);
        // Raises Error in the seventh month (the window needs m > 6): a sell
        // there is silenced but still closes the month.
        const double a6 = Ma(MonC(), m, 6);
        if ((c < c5 || c < c6) && c < a6 && mc < mo && c < a5 && !s.FCheck) {
            Sell(QStringLiteral("추세이탈"), ImageArrow, QString());
            s.FCheck = true;
        }
    }

private:
    struct TState {
        bool FCheck = false;  // a sell was given in the current month
        int FMonthOpen = 0;   // yyyymm of the bar executed before
    };
    TFuncState<TState> FState{this};
};

KIVO_SIGNAL_REGISTER(TBackHandSignal)

}  // namespace kivo
