// The safe rainbow ("안전형레인보우", plot "안정형레인보우") of daily and minute
// charts: the four patterns "60-02", "60-01", "5" and "2" of the 5/20/60/240
// bar averages, "5" only while a 60/240 cross stands; buys and sells strictly
// alternate (TRainBowBase holds the patterns and the modes). Registered in
// the chart package's class registry; user-interface thread only.

#include "kivoct/signals/UKivoSignalRainbowBase.h"

namespace kivo {

class TRainBowSignal2 final : public TRainBowBase {
public:
    explicit TRainBowSignal2(QObject* AOwner = nullptr) : TRainBowBase(AOwner, false) {}
    KIVO_SIGNAL_REG(TRainBowSignal2)
};

KIVO_SIGNAL_REGISTER(TRainBowSignal2)

}  // namespace kivo
