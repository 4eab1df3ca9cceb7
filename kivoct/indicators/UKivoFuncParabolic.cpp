// Parabolic stop-and-reverse: a stop point per bar under a rising run (red) or above a falling one (blue).
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

class TParabolicfunction final : public TStdFunction {
public:
    using TStdFunction::TStdFunction;
    KIVO_STD_REG(TParabolicfunction)

    void Execute(int iIndex) override
    {
        TStdFunction::Execute(iIndex);
        // Bar 0 has no bar before it.
        if (iIndex < 1)
            return;
        const double h = Hv(iIndex), l = Lv(iIndex);
        // A bar without trades would pin an extreme at 0: no value, state as it was.
        if (h == 0 || l == 0)
            return;
        const double c = Cv(iIndex), cp = Cv(iIndex - 1);
        TState& s = *FState;
        if (iIndex == 1) {
            s.MaxHigh = h;
            s.MinLow = l;
            s.Trend = 0;
            s.Today = s.Tomorrow = 0;
        }
        if (s.Today == 0) {
            if (s.Trend == 0) {
                if (c > cp)
                    s.Trend = 1;
                else if (c < cp)
                    s.Trend = -1;
            } else if (s.Trend == 1) {
                if (c < cp) {
                    s.Trend = -1;
                    s.Today = s.MaxHigh;
                    s.Acce = 0.02;
                }
            } else if (c > cp) {
                s.Trend = 1;
                s.Today = s.MinLow;
                s.Acce = 0.02;
            }
            s.MaxHigh = std::max(s.MaxHigh, h);
            s.MinLow = std::min(s.MinLow, l);
        } else if (s.Today > 0) {
            // The running trend: only when no stop was set in this pass.
            if (s.Trend == -1) {
                if (h >= s.Tomorrow) {
                    s.Trend = 1;
                    s.Today = s.MinLow;
                    s.MinLow = 0;
                    s.MaxHigh = h;
                    s.Acce = 0.02;
                } else {
                    s.Today = s.Tomorrow;
                    s.MaxHigh = 0;
                    if (l < s.MinLow) {
                        s.MinLow = l;
                        s.Acce = std::min(s.Acce + 0.02, 0.2);
                    }
                }
            } else if (s.Trend == 1) {
                if (l > s.Tomorrow) {
                    s.Today = s.Tomorrow;
                    s.MinLow = 0;
                    if (h > s.MaxHigh) {
                        s.MaxHigh = h;
                        s.Acce = std::min(s.Acce + 0.02, 0.2);
                    }
                } else {
                    s.Trend = -1;
                    s.Today = s.MaxHigh;
                    s.MaxHigh = 0;
                    s.MinLow = l;
                    s.Acce = 0.02;
                }
            }
        }
        s.Tomorrow = s.Today + (std::max(s.MaxHigh, s.MinLow) - s.Today) * s.Acce;
        // No point before the first stop exists.
        if (s.Today <= 0)
            return;
        if (s.Trend == 1)
            PlotEx(s.Today, QStringLiteral("PSAR"), TColor(0x0000FF));
        else if (s.Trend == -1)
            PlotEx(s.Today, QStringLiteral("PSAR"), TColor(0xFF0000));
    }

private:
    struct TState {
        double MaxHigh = 0, MinLow = 0, Acce = 0;
        int Trend = 0;
        double Today = 0, Tomorrow = 0;
    };
    TFuncState<TState> FState{this};
};

KIVO_STD_REGISTER(TParabolicfunction)

}  // namespace kivo
