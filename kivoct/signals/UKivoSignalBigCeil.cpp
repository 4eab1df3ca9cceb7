// The big-ceiling signal ("대천정"): a monthly top confirmed on the chart's
// own bars. The month falls after a rising month and closes below that
// month's open, the 6-month average of monthly closes still runs upward, the
// twelve-month psychological line is at least 75 now or was last month, and
// the close has just fallen through its 5-bar average. One sell per calendar
// month (TMonthSellSignal). Registered in the chart package's class registry;
// user-interface thread only.

#include "kivoct/signals/UKivoSignalMonthSell.h"

namespace kivo {

class TBigCeilSignal final : public TMonthSellSignal {
public:
    using TMonthSellSignal::TMonthSellSignal;
    KIVO_SIGNAL_REG(TBigCeilSignal)

protected:
    QString SignalName() const override { return QStringLiteral("대천정"); }
    int MinMonths() const override { return 14; }
    bool Holds(int Index, int Cur, int Prev) override
    {
        const TValueList& o = *MonO();
        const TValueList& c = *MonC();
        return c.GetValue(Cur) < o.GetValue(Cur) && c.GetValue(Prev) > o.GetValue(Prev) &&
               o.GetValue(Prev) > c.GetValue(Cur) && MonthWaveUp(Cur) &&
               (Simrido(MonC(), Cur, 12) >= 75 || Simrido(MonC(), Prev, 12) >= 75) &&
               Ma(C(), Index, 5) > Cv(Index) && Ma(C(), Index - 1, 5) < Cv(Index - 1);
    }
};

KIVO_SIGNAL_REGISTER(TBigCeilSignal)

}  // namespace kivo
