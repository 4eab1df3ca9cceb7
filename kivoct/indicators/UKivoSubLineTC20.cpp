// Price sub-line "Turn&Cross20": the level a close must cross for the 20-day average of the daily closes to turn, on a minute chart.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/indicators/UKivoFuncStd.h"

namespace kivo {

class TTC20SubLine final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TTC20SubLine)

    void Reset() override
    {
        if (GetPeriod() == 5)
            SetUseDay(true);
        TStdFunction::Reset();
    }

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        double value = 0;
        if (GetPeriod() == 5 && TurnCrossLevel(iIndex, 20, 30, value))
            PlotBaseLine(value, QStringLiteral("Turn&Cross20"), TColor(0x0000FF));
    }
};

KIVO_STD_REGISTER(TTC20SubLine)

}  // namespace kivo
