// The bearish-engulfing signal ("음포선"): a falling month whose body covers
// the body of the rising month before it (opens above that month's close and
// closes below its open), while the 6-month average of monthly closes still
// runs upward and the twelve-month psychological line is above 50. One sell
// per calendar month (TMonthSellSignal). Registered in the chart package's
// class registry; user-interface thread only.

#include "kivoct/signals/UKivoSignalMonthSell.h"

namespace kivo {

class TMinusParaSignal final : public TMonthSellSignal {
public:
    using TMonthSellSignal::TMonthSellSignal;
    KIVO_SIGNAL_REG(TMinusParaSignal)

protected:
    QString SignalName() const override { return QStringLiteral("음포선"); }
    int MinMonths() const override { return 13; }
    bool Holds(int, int Cur, int Prev) override
    {
        const TValueList& o = *MonO();
        const TValueList& c = *MonC();
        return c.GetValue(Cur) < o.GetValue(Cur) && c.GetValue(Prev) > o.GetValue(Prev) &&
               o.GetValue(Prev) > c.GetValue(Cur) && c.GetValue(Prev) < o.GetValue(Cur) && MonthWaveUp(Cur) &&
               Simrido(MonC(), Cur, 12) > 50;
    }
};

KIVO_SIGNAL_REGISTER(TMinusParaSignal)

}  // namespace kivo
