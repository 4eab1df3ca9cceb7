// The top candles ("탑캔들") of the price pane: after a strong run (more than
// 49 % of the ten closes before the bar rose), a falling bar that opens below
// the previous close, itself higher than the one before, is redrawn as a
// candle. Registered in the chart package's class registry; user-interface
// thread only.

#include "kivoct/house/UKivoHouseIndicator.h"

namespace kivo {

class TTopCandleFunction final : public THouseIndicator {
public:
    using THouseIndicator::THouseIndicator;
    KIVO_HOUSE_REG(TTopCandleFunction)

    void Reset() override
    {
        SetPlotVar(Name(), QStringLiteral("COLOR_DOWN"), 0x00FFFF00);
        THouseIndicator::Reset();
    }

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        if (!Guard(QuoteValue() != nullptr && Index > 10))
            return;
        // The share of rising closes among the ten bars before this one.
        const double share = Simrido(C(), Index - 1, 10);
        const double c = Cv(Index), o = Ov(Index), c1 = Cv(Index - 1);
        if (share > 49 && c1 > Cv(Index - 2) && c < o && o < c1)
            Plot(o, Hv(Index), Lv(Index), c, Name());
    }

private:
    static QString Name() { return QStringLiteral("탑캔들"); }
};

KIVO_HOUSE_REGISTER(TTopCandleFunction)

}  // namespace kivo
