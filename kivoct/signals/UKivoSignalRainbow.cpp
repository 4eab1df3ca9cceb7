// The aggressive rainbow ("공격형레인보우", plot "레인보우") of daily and minute
// charts: eight patterns of the 5/20/60/240-bar averages, tried "5" first;
// after a buy a further buy comes only below the entry price (a sell above
// it), and a "20-3" mark never follows another within two bars
// (TRainBowBase holds the patterns and the modes). Registered in the chart
// package's class registry; user-interface thread only.

#include "kivoct/signals/UKivoSignalRainbowBase.h"

namespace kivo {

class TRainBowSignal final : public TRainBowBase {
public:
    explicit TRainBowSignal(QObject* AOwner = nullptr) : TRainBowBase(AOwner, true) {}
    KIVO_SIGNAL_REG(TRainBowSignal)
};

KIVO_SIGNAL_REGISTER(TRainBowSignal)

}  // namespace kivo
