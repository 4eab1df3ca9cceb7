// The trend-following bars ("TrendFollow") in a pane of their own: a column
// of +100 (red) where the short-term direction and the 60-bar average agree
// upward, -100 (blue) where they agree downward, and magenta (+100) or cyan
// (-100) where, within an unchanged arrangement of the 5- and 20-bar averages,
// the 5-bar average has just turned in the arrangement's direction.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/house/UKivoHouseIndicator.h"

namespace kivo {

class TTrendFollowFunction final : public THouseIndicator {
public:
    using THouseIndicator::THouseIndicator;
    KIVO_HOUSE_REG(TTrendFollowFunction)

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        if (!Guard(Index >= 60))
            return;
        CalcMin(Index);
    }

    // Flattened: its averages and directions, asked on every bar with fixed
    // periods, fold into it.
    [[gnu::flatten]] void CalcMin(int i)
    {
        TState& s = *FState;
        s.FCross = s.FOldCross;
        const double c = Cv(i);
        s.FMa5 = Ma(C(), 5);
        s.FMa20 = Ma(C(), 20);
        const int u4 = MaUpDown(C(), i, 4), u5 = MaUpDown(C(), i, 5), u60 = MaUpDown(C(), i, 60);
        int shortWay = 0;
        if ((u4 == 1 || u5 == 1) && c > s.FMa5)
            shortWay = 1;
        else if ((u4 == -1 || u5 == -1) && c < s.FMa5)
            shortWay = -1;
        s.FOldColor = clWhite;
        if (u60 == 1 && shortWay == 1)
            s.FOldColor = TColor(0x0000FF);
        else if (u60 == -1 && shortWay == -1)
            s.FOldColor = TColor(0xFF0000);
        if (s.FMa5 > s.FMa20)
            s.FOldCross = 1;
        else if (s.FMa5 < s.FMa20)
            s.FOldCross = -1;
        const int edge = MaEdge(C(), i, 5, 0, 4);
        if (s.FOldCross == s.FCross && s.FOldCross == 1 && edge == 8)
            s.FOldColor = TColor(0xFF00FF);
        else if (s.FOldCross == s.FCross && s.FOldCross == -1 && edge == 4)
            s.FOldColor = TColor(0xFFFF00);
        if (s.FOldColor == TColor(0x0000FF) || s.FOldColor == TColor(0xFF00FF))
            PlotEx(100, QStringLiteral("TrendFollow"), s.FOldColor);
        else if (s.FOldColor == TColor(0xFF0000) || s.FOldColor == TColor(0xFFFF00))
            PlotEx(-100, QStringLiteral("TrendFollow"), s.FOldColor);
    }

private:
    struct TState {
        TColor FOldColor = 0;  // the bar's colour
        double FMa5 = 0;       // the bar's 5- and 20-bar averages
        double FMa20 = 0;
        int FCross = 0;        // the arrangement of the 5- and 20-bar averages after the bar before (1 above, -1 below)
        int FOldCross = 0;     // the bar's own
    };
    TFuncState<TState> FState{this};
};

KIVO_HOUSE_REGISTER(TTrendFollowFunction)

}  // namespace kivo
