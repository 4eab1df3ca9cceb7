// The overheated zone ("과열구간") of the price pane: an area up to each
// bar's low, purple on a bar where an overheated price turns down (the bar
// before closed at 120 % or more of its 120-bar average and this bar's close
// falls through its 5-bar average), white elsewhere. Any period kind.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/house/UKivoHouseIndicator.h"

namespace kivo {

class TEightMntFunction final : public THouseIndicator {
public:
    using THouseIndicator::THouseIndicator;
    KIVO_HOUSE_REG(TEightMntFunction)

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        if (Index < 120)
            return;
        TState& s = *FState;
        const double a120 = Ma(C(), Index, 120);
        const double a5 = Ma(C(), Index, 5);
        const double a5Before = Ma(C(), Index - 1, 5);
        if (a120 <= 0)
            return;
        const double c = Cv(Index);
        // The ratio of the bar before (committed), not of an earlier pass of this bar.
        const bool overheatedDown = s.FPSPR_S >= 120 && Cv(Index - 1) > a5Before && c < a5;
        s.FPSPR_S = c / a120 * 100;
        PlotEx(Lv(Index), QStringLiteral("과열구간"), overheatedDown ? TColor(0x800080) : TColor(0xFFFFFF));
    }

private:
    struct TState {
        double FPSPR_S = 0;  // the close as a percentage of its 120-bar average, of the bar before
    };
    TFuncState<TState> FState{this};
};

KIVO_HOUSE_REGISTER(TEightMntFunction)

}  // namespace kivo
