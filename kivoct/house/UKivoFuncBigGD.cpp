// The big cross ("빅") of the price pane: "빅골드" where the 60-bar average of
// the close crosses above the 240-bar average, "빅데드" where it crosses
// below, each a mark at the height of the 60-bar average in the function's own
// "SELLBUY" plot. Registered in the chart package's class registry;
// user-interface thread only.

#include "kivoct/house/UKivoHouseIndicator.h"

namespace kivo {

class TBigGDFunction final : public THouseIndicator {
public:
    using THouseIndicator::THouseIndicator;
    KIVO_HOUSE_REG(TBigGDFunction)

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        if (!Guard(Index > 239))
            return;
        TState& s = *FState;
        s.FOldMa60 = s.FOldMa60_1;
        s.FOldMa240 = s.FOldMa240_1;
        const double a60 = Ma(C(), 60);
        const double a240 = Ma(C(), 240);
        static const QString name = QStringLiteral("빅");
        // A cross needs the 240-bar average on this bar and the one before:
        // on bar 241 the bar before has none (its 0 is no average to cross).
        if (Index > 241 && s.FOldMa60 > s.FOldMa240 && a60 < a240)
            PlotSell(name, a60, 2, QStringLiteral("빅데드"), -1);
        else if (Index > 241 && s.FOldMa60 < s.FOldMa240 && a60 > a240)
            PlotBuy(name, a60, 2, QStringLiteral("빅골드"), -1);
        else
            PlotNotSellBuy(name, -1);
        s.FOldMa60_1 = a60;
        s.FOldMa240_1 = a240;
    }

private:
    struct TState {
        double FOldMa60 = 0;     // committed: the averages of the bar before
        double FOldMa240 = 0;
        double FOldMa60_1 = 0;   // the bar's own
        double FOldMa240_1 = 0;
    };
    TFuncState<TState> FState{this};
};

KIVO_HOUSE_REGISTER(TBigGDFunction)

}  // namespace kivo
