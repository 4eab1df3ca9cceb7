// The three-colour trend bars ("선물삼색") of a minute chart, in a pane of
// their own: a column of +100 or -100 per bar whose colour says whether the
// 60-, 20- and 5-bar averages of the close rise or fall together, confirmed by
// the direction of the 20-day average of the daily closes and by a short-term
// momentum. Other period kinds show nothing. Registered in the chart
// package's class registry; user-interface thread only.

#include "kivoct/house/UKivoHouseIndicator.h"

namespace kivo {

class TThreeColorFunction final : public THouseIndicator {
public:
    using THouseIndicator::THouseIndicator;
    KIVO_HOUSE_REG(TThreeColorFunction)

    void Reset() override
    {
        SetUseDay(true);
        THouseIndicator::Reset();
    }

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        if (GetPeriod() != 5)
            return;
        if (!Guard(Index > 60))
            return;
        // Fewer than 24 days: nothing to judge the daily direction by, and no error.
        if (!DayC() || DayC()->Count() < 24)
            return;
        Calc(Index);
    }

private:
    // 1 when the Period average rose from the bar before, -1 when it fell, 0 when equal.
    int Step(int i, int Period)
    {
        const double now = Ma(C(), i, Period);
        const double before = Ma(C(), i - 1, Period);
        return now > before ? 1 : now < before ? -1 : 0;
    }

    void Calc(int i)
    {
        const int s60 = Step(i, 60), s20 = Step(i, 20), s5 = Step(i, 5);
        const double c = Cv(i);
        const double a5 = Ma(C(), 5);
        const int d = MaUpDown(DayC(), DayC()->Count() - 1, 20);
        const int u4 = MaUpDown(C(), i, 4), u5 = MaUpDown(C(), i, 5);
        int k = 0;
        if ((u4 == 1 || u5 == 1) && c > a5)
            k = 2;
        if ((u4 == -1 || u5 == -1) && c < a5)
            k = 1;

        const bool up = s60 == 1 && s20 == 1, down = s60 == -1 && s20 == -1;
        // The first rule that holds gives the column.
        const struct {
            bool Holds;
            double Value;
            TColor Colour;
        } rules[] = {
            {up && s5 == 1 && k != 1 && d == 1, 100, TColor(255)},           // red
            {up && s5 == 1 && k != 1 && d == -1, 100, TColor(0x800080)},     // purple
            {down && s5 == -1 && d == 1 && k != 2, -100, TColor(0xFF0000)},  // blue
            {down && s5 == -1 && d == -1 && k != 2, -100, TColor(0)},        // black
            {up && k == 2, 100, TColor(0xA5FF)},                             // orange
            {down && k == 1, -100, TColor(0xF0CAA6)},                        // light blue
        };
        for (const auto& r : rules)
            if (r.Holds) {
                PlotEx(r.Value, QStringLiteral("ThreeColor"), r.Colour);
                return;
            }
    }
};

KIVO_HOUSE_REGISTER(TThreeColorFunction)

}  // namespace kivo
