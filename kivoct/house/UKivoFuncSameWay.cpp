// The same-direction area ("동방향") of a 30-minute price pane: behind each
// bar, at its low, one of six colours from where the close stands against its
// 5-bar average and against the daily close five days back, and from the
// direction of the 5-bar average; the two strong ones deepen when the close is
// also on the same side of the month's opening price. Registered in the chart
// package's class registry; user-interface thread only.

#include "kivoct/house/UKivoHouseIndicator.h"
#include "kivoct/quote/UKivoQuoteList.h"

namespace kivo {

class TSameWayFunction final : public THouseIndicator {
public:
    static constexpr TColor PowerUpColor = TColor(0x003333FF);
    static constexpr TColor PowerDownColor = TColor(0x00717171);
    static constexpr TColor UpColor = TColor(0x00FF00FF);
    static constexpr TColor PreUpColor = TColor(0x0055AAFF);
    static constexpr TColor DownColor = TColor(0x00FFB9B9);
    static constexpr TColor PreDownColor = TColor(0x00FFFF78);

    explicit TSameWayFunction(QObject* AOwner = nullptr) : THouseIndicator(AOwner) {}
    KIVO_HOUSE_REG(TSameWayFunction)

    void Reset() override
    {
        SetUseDay(true);
        THouseIndicator::Reset();
    }

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        if (!Guard(DayC() && DayC()->Count() > 5 && GetPeriod() == 5 && GetStep() == 30))
            return;
        const double c = C()->GetValue(Index);
        const double a5 = Ma(C(), 5);
        const double d5 = DayC()->GetValue(DayC()->Count() - 1 - 5);
        const int u = MaUpDown(C(), Index, 5);
        const int sa = Sign(c - a5), sd = Sign(c - d5);
        TColor colour = TColor(0x00FFFFFF);
        if (sd == -1 && sa == -1)
            colour = u == -1 ? DownColor : PreDownColor;
        else if (sd == 1 && sa == 1)
            colour = u == 1 ? UpColor : PreUpColor;
        // The month's open only where it can deepen the colour.
        if (colour == DownColor && c < MonthOpen(Index))
            colour = PowerDownColor;
        else if (colour == UpColor && c > MonthOpen(Index))
            colour = PowerUpColor;
        PlotEx(L()->GetValue(Index), QStringLiteral("동방향"), colour);
    }

private:
    static int Sign(double Value) { return Value > 0 ? 1 : Value < 0 ? -1 : 0; }
};

KIVO_HOUSE_REGISTER(TSameWayFunction)

}  // namespace kivo
