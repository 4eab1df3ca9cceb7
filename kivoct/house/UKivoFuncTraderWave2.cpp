// "순매매 물결2": the intraday net trading of the chart's instrument with a
// bar from the individuals' to the foreigners' value at each record, coloured
// by who buys: red when foreigners buy what individuals sell, orange when
// foreigners lead otherwise, blue when individuals buy what foreigners sell,
// cyan when individuals lead otherwise, yellow when level. Registered in the
// chart package's class registry; user-interface thread only.

#include "kivoct/house/UKivoTraderIntraday.h"

namespace kivo {

class TTraderWave2Function final : public TTraderIntraday {
public:
    explicit TTraderWave2Function(QObject* AOwner = nullptr)
        : TTraderIntraday(AOwner, {.HideInstitutions = true})
    {
    }
    KIVO_HOUSE_REG(TTraderWave2Function)

    // The colour of the bar from individuals' P to foreigners' F.
    static TColor WaveColor(double F, double P)
    {
        if (F > P)
            return F > 0 && P < 0 ? TColor(0x000000FF) : TColor(0x0055AAFF);
        if (F < P)
            return F < 0 && P > 0 ? TColor(0x00FF0000) : TColor(0x00FFFF00);
        return TColor(0x0000FFFF);
    }

protected:
    void Calc(const TNet& Net) override
    {
        if (Net.F && Net.P)
            PlotWave(*Net.P, *Net.F, WaveColor(*Net.F, *Net.P));
    }
};

KIVO_HOUSE_REGISTER(TTraderWave2Function)

}  // namespace kivo
