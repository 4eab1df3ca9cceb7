// The wave band ("물결") of the price pane: the band between the "시작"-bar
// and the ("시작" + "기간")-bar averages of the close, red where the shorter
// average is above, blue where it is below, yellow where they meet. The modes
// draw alike and "간격" is not used. Registered in the chart package's class
// registry; user-interface thread only.

#include "kivoct/house/UKivoHouseIndicator.h"

#include <climits>

namespace kivo {

class TWaveFunction final : public THouseIndicator {
public:
    using THouseIndicator::THouseIndicator;
    KIVO_HOUSE_REG(TWaveFunction)

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        DrawHighLow();
    }

    void DrawHighLow()
    {
        const int start = Var(u"시작");
        const int length = Var(u"기간");
        // Both from a setup file: a sum beyond the integers is no window either.
        if (!Guard(start > 0 && length > 0 && static_cast<long long>(start) + length <= INT_MAX))
            return;
        const double a = Ma(C(), start);
        const double b = Ma(C(), start + length);
        const TColor colour = a > b ? TColor(0x0000FF) : a < b ? TColor(0xFF0000) : TColor(0x00FFFF);
        PlotEx(a, b, QStringLiteral("신물결"), colour);
    }

private:
    // A parameter; the default of the chart's period when the setup has none.
    int Var(const char16_t* Name)
    {
        const QString name = QString::fromUtf16(Name);
        return GetVarToInt(name, int(HouseVarDefault(u"TWaveFunction", name, GetPeriod())));
    }
};

KIVO_HOUSE_REGISTER(TWaveFunction)

}  // namespace kivo
