#include "kivoct/house/UKivoHexaConditions.h"

#include "kivoct/indicators/UKivoTrafficLight.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/house/UKivoHouseIndicator.h"

namespace kivo {

bool THexaInputs::Caution() const
{
    return Light == LightYellow || Rate < -7 || LongFall;
}

// Flattened: both hexagons ask it on every bar, and the toolkit routines it
// asks with fixed windows fold into it.
[[gnu::flatten]] THexaInputs HexaInputs(THouseIndicator& Func, int i, THexaWave& Wave)
{
    TValueList* c = Func.C();
    // Wave codes of the toolkit: 4 turned down after rising, 5 kept falling,
    // 8 turned up after falling, 2 started rising from flat.
    if (Wave.FUpWave1 > 0 && Wave.FUpWave1 + 3 < i) {
        if (Func.MaWaveEx(c, Wave.FUpWave1 + 2, 5, 4) == 5)
            Wave.FUpWave2 = Wave.FUpWave1;
        Wave.FUpWave1 = -1;
    }
    if (Func.LineWaveEx(c, i, 3) == 8)
        Wave.FLowValue = c->GetValue(i - 1);
    const int w = Func.MaWaveEx(c, i, 5, 4);
    if (w == 4)
        Wave.FUpWave1 = i;
    else if (w == 8)
        Wave.FMa5LowValue = Func.Ma(c, i - 1, 5);

    THexaInputs in;
    // The 5-bar average the light was judged by is the current bar's when i is.
    std::optional<double> average5;
    in.Light = Func.SignalDay(i, &average5);
    in.Close = c->GetValue(i);
    in.Average5 = average5 && i == Func.Index() ? *average5 : Func.Ma(c, 5);
    in.Average20 = Func.Ma(c, 20);
    in.Fall5 = Func.MaUpDown(c, i, 5) < 0;
    in.Fall20 = Func.MaUpDown(c, i, 20) < 0;
    in.LowerTop = Wave.FUpWave1 > 0 && Wave.FUpWave2 > 0 && Wave.FUpWave1 == i &&
                  Func.MaxPosValue(c, Wave.FUpWave2, 10) > Func.MaxPosValue(c, Wave.FUpWave1, 10);
    in.Rate = Func.CalcRate(i);
    in.LongFall = Func.IsLongMBong(i, 5);
    return in;
}

}  // namespace kivo
