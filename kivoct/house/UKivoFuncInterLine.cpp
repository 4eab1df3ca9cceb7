// The interval line ("인터벌선") of the price pane: a dotted line of points on
// the "주기"-bar average of the close, shifted "간격" above it (red) while it
// rises and below it (blue) while it falls, on it (yellow) while it stays.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/house/UKivoHouseIndicator.h"

namespace kivo {

class TInterLineFunction final : public THouseIndicator {
public:
    using THouseIndicator::THouseIndicator;
    KIVO_HOUSE_REG(TInterLineFunction)

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        if (!Guard(QuoteValue() != nullptr))
            return;
        const int n = GetVarToInt(QStringLiteral("주기"), 240);
        const double gap = GetVarToDbl(QStringLiteral("간격"), 0.3);
        const double a = Ma(C(), n);
        const int u = MaUpDown(C(), Index, n);
        const QString name = QStringLiteral("인터벌선");
        if (u == 1)
            PlotEx(a + gap, name, TColor(0x0000FF));
        else if (u == -1)
            PlotEx(a - gap, name, TColor(0xFF0000));
        else
            PlotEx(a, name, TColor(0x00FFFF));
    }
};

KIVO_HOUSE_REGISTER(TInterLineFunction)

}  // namespace kivo
