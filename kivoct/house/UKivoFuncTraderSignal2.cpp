// "순매매 신호등2": the intraday net trading of the chart's instrument with an
// area at the foreigners' value, blue while the individuals buy on balance and
// red otherwise. Registered in the chart package's class registry;
// user-interface thread only.

#include "kivoct/house/UKivoTraderIntraday.h"

namespace kivo {

class TTraderSignal2Function final : public TTraderIntraday {
public:
    explicit TTraderSignal2Function(QObject* AOwner = nullptr)
        : TTraderIntraday(AOwner, {.HideInstitutions = true})
    {
    }
    KIVO_HOUSE_REG(TTraderSignal2Function)

protected:
    void Calc(const TNet& Net) override
    {
        if (!Net.F || !Net.P)
            return;
        const double f = *Net.F;
        PlotLight(f, f + *Net.P > f ? TColor(0x00FF0000) : TColor(0x000000FF));
    }
};

KIVO_HOUSE_REGISTER(TTraderSignal2Function)

}  // namespace kivo
