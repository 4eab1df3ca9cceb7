// Price sub-line "Turn&Cross": the level a close must cross for the 5-day average of the daily closes to turn, on a minute chart.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/indicators/UKivoFuncStd.h"

namespace kivo {

class TTCSubLine final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TTCSubLine)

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
        if (GetPeriod() == 5 && TurnCrossLevel(iIndex, 5, 10, value))
            PlotBaseLine(value, QStringLiteral("Turn&Cross"), TColor(0xFF0000));
    }
};

KIVO_STD_REGISTER(TTCSubLine)

}  // namespace kivo
