// The traffic light ("신호등") of the price pane: a half-transparent area up
// to each bar's high in red (rising), yellow (undecided) or blue (falling),
// by the colour rule of the chart's period kind: the daily, weekly or monthly
// rule, or the average rule on the closes or the half-hour aggregate of a
// minute or tick chart. In mode 0 a daily or weekly chart shows the current
// month and a minute chart the current day, each with the bar before it, so
// that the area joins. Registered in the chart package's class registry;
// user-interface thread only.

#include "kivoct/house/UKivoHouseIndicator.h"
#include "kivoct/indicators/UKivoTrafficLight.h"
#include "kivoct/script/UKivoScriptPlot.h"

namespace kivo {

class TSignalFunction final : public THouseIndicator {
public:
    using THouseIndicator::THouseIndicator;
    KIVO_HOUSE_REG(TSignalFunction)

    void Reset() override
    {
        SetUseMin(GetPeriod() == 5 || GetPeriod() == 6);
        THouseIndicator::Reset();
    }

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        TState& s = *FState;
        const double c = Cv(Index);
        TColor colour = LightYellow;
        switch (GetPeriod()) {
        case 1:
            colour = DayLight(C(), Index, MonthOpen(Index));
            break;
        case 2:
            colour = WeeklyLight(*this, C(), Index, s.FHigh, MonthOpen(Index));
            break;
        case 3:
            if (!Guard(Index >= 7))
                return;
            colour = MonthlyLight(*this, C(), O(), Index, s.FHigh);
            break;
        case 5:
            if (!Guard(Index > 4))
                return;
            if (Mode() == 1 && GetStep() <= 15) {
                if (!Guard(HalfHours() >= 6))
                    return;
                colour = AverageLight(*this, MinC(), HalfHours() - 1, 5, c);
            } else {
                colour = AverageLight(*this, C(), Index, 5, c);
            }
            break;
        case 6:
            if (Mode() == 0) {
                if (!Guard(Index >= 60))
                    return;
                colour = AverageLight(*this, C(), Index, 60, c);
            } else {
                if (!Guard(HalfHours() >= 6))
                    return;
                colour = AverageLight(*this, MinC(), HalfHours() - 1, 5, c);
            }
            break;
        default:
            Plot(MonthOpen(-1), Name(), -1);
            return;
        }
        if (Shown(Index))
            PlotEx(Hv(Index), Name(), colour);
    }

private:
    struct TState {
        double FHigh = 0;  // the recent high of the weekly and monthly rules
    };
    TFuncState<TState> FState{this};

    static QString Name() { return QStringLiteral("신호등"); }

    int HalfHours() const { return MinC() ? MinC()->Count() : 0; }

    // The key of mode 0's window: the month (daily and weekly charts) or the
    // day (minute charts) of bar i; 0 where every bar is shown.
    int WindowKey(int i) const
    {
        if (Mode() != 0)
            return 0;
        if (GetPeriod() == 1 || GetPeriod() == 2)
            return MonthCode(i);
        if (GetPeriod() == 5) {
            const QStringList* dates = Date();
            return dates && i >= 0 && i < dates->size() ? dates->at(i).toInt() : 0;
        }
        return 0;
    }

    // Whether bar i is drawn: in mode 0 the bars of the latest month or day and
    // the bar just before them. A new month or day on the live bar takes the
    // points of the one before off the pane, except its last.
    bool Shown(int i)
    {
        const int key = WindowKey(i);
        if (key == 0)
            return true;
        const int last = Date() ? int(Date()->size()) - 1 : -1;
        const int latest = WindowKey(last);
        if (i > 0 && key != WindowKey(i - 1))
            DropPointsBefore(Plot(Name()), i - 1);
        return key == latest || (i < last && WindowKey(i + 1) == latest);
    }
};

KIVO_HOUSE_REGISTER(TSignalFunction)

}  // namespace kivo
