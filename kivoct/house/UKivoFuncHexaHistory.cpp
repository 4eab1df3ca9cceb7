// The hexagon history ("육각형과거"), in a pane of its own: a level 0 to 6 per
// bar from a simpler form of the hexagon's sell conditions, so that their
// history can be read: 1 caution, 2 a blue light or a close below the latest
// low, 3 a blue light with the close under a falling 5-bar average, 4 a lower
// top of the 5-bar average with the close under it, 5 the close under a
// falling 20-bar average, 6 the average under its latest low or a crash; the
// highest that holds. Registered in the chart package's class registry;
// user-interface thread only.

#include "kivoct/house/UKivoHexaConditions.h"
#include "kivoct/house/UKivoHouseIndicator.h"
#include "kivoct/indicators/UKivoTrafficLight.h"

namespace kivo {

class THexaHistoryFunction final : public THouseIndicator {
public:
    explicit THexaHistoryFunction(QObject* AOwner = nullptr) : THouseIndicator(AOwner) {}
    KIVO_HOUSE_REG(THexaHistoryFunction)

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        if (!QuoteValue() || !C() || Index < 20)
            return;
        THexaWave& wave = *FWave;
        const THexaInputs in = HexaInputs(*this, Index, wave);
        const bool levels[6] = {in.Caution(),
                                in.Light == LightBlue || in.Close < wave.FLowValue,
                                in.Light == LightBlue && in.Fall5 && in.Below5(),
                                in.LowerTop && in.Below5(),
                                in.Below20() && in.Fall20,
                                in.Average5 < wave.FMa5LowValue || IsMinPrice(Index)};
        int level = 0;
        for (int k = 0; k < 6; ++k)
            if (levels[k])
                level = k + 1;
        Plot(level, QStringLiteral("육각형과거"));
    }

private:
    TFuncState<THexaWave> FWave{this};
};

KIVO_HOUSE_REGISTER(THexaHistoryFunction)

}  // namespace kivo
