// The big-sell signal ("큰매도") of the daily chart: a sell on a day whose
// close is under its five-day average while the four- or five-day average
// turns down, in a month that opened below the month before's open and is so
// far a falling candle (read from the running entry of the month aggregate).
// Sells may come on several days in a row. On other chart periods it does
// nothing and raises no error. Registered in the chart package's class
// registry; user-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

namespace kivo {

class TBigSellSignal final : public THouseSignal {
public:
    using THouseSignal::THouseSignal;
    KIVO_SIGNAL_REG(TBigSellSignal)

    void Reset() override
    {
        SetUseMon(true);
        THouseSignal::Reset();
    }

    void Execute(int Index) override
    {
        THouseSignal::Execute(Index);
        if (GetPeriod() != 1 || !Guard(Index > 60))
            return;
        const int m = MonthLast();
        const double mo = MonO()->GetValue(m);
        const double mc = MonC()->GetValue(m);
        const double mop = MonO()->GetValue(m - 1);  // 0 before the chart's second month: no sell
        // The month decides first: the averages are asked only where they can
        // (past bar 60 their windows always fit).
        if (!(mo < mop && mo > mc))
            return;
        const double c = Cv(Index);
        const double a5 = Ma(C(), 5);
        const int u4 = MaUpDown(C(), Index, 4);
        const int u5 = MaUpDown(C(), Index, 5);
        // No withdrawal of its own: a live bar's sell that lapses at a later
        // tick is taken back by the base before that tick's pass.
        if ((u4 == -1 || u5 == -1) && c < a5)
            Sell(QStringLiteral("큰매도"), ImageArrow, QString());
    }
};

KIVO_SIGNAL_REGISTER(TBigSellSignal)

}  // namespace kivo
