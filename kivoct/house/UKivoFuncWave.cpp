// The wave band ("물결") of the price pane: the band between the "시작"-bar
// and the ("시작" + "기간")-bar averages of the close, red where the shorter
// average is above, blue where it is below, yellow where they meet. The modes
// draw alike and "간격" is not used. Registered in the chart package's class
// registry; user-interface thread only.

#include "kivoct/house/UKivoHouseIndicator.h"

#include <climits>
#include <utility>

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
        static const QString startName = QStringLiteral("시작"), lengthName = QStringLiteral("기간");
        const auto [startDefault, lengthDefault] = Defaults();
        const int start = GetVarToInt(startName, startDefault);
        const int length = GetVarToInt(lengthName, lengthDefault);
        // Both from a setup file: a sum beyond the integers is no window either.
        if (!Guard(start > 0 && length > 0 && static_cast<long long>(start) + length <= INT_MAX))
            return;
        const double a = Ma(C(), start);
        const double b = Ma(C(), start + length);
        const TColor colour = a > b ? TColor(0x0000FF) : a < b ? TColor(0xFF0000) : TColor(0x00FFFF);
        PlotEx(a, b, QStringLiteral("신물결"), colour);
    }

private:
    // The catalogue's defaults of "시작" and "기간" for the chart's period
    // kind (used when the setup has none), looked up once per period kind.
    std::pair<int, int> Defaults()
    {
        const int period = GetPeriod();
        if (period != FDefaultsOf) {
            FDefaultsOf = period;
            FStart = int(HouseVarDefault(u"TWaveFunction", u"시작", period));
            FLength = int(HouseVarDefault(u"TWaveFunction", u"기간", period));
        }
        return {FStart, FLength};
    }
    int FDefaultsOf = INT_MIN;
    int FStart = 0;
    int FLength = 0;
};

KIVO_HOUSE_REGISTER(TWaveFunction)

}  // namespace kivo
