// The five-bar turn signal ("오상하") of any chart period: the 5-bar average
// of closes turning up (down) while it stays over (under) the 20-bar average,
// with the close beyond the 5-bar average, gives a buy (sell) "오상하"
// (image 0, no text); marks may repeat on consecutive bars. Registered in the
// chart package's class registry; user-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

namespace kivo {

class TFiveUpLowSignal final : public THouseSignal {
public:
    using THouseSignal::THouseSignal;
    KIVO_SIGNAL_REG(TFiveUpLowSignal)

    void Initialize() override { THouseSignal::Initialize(); }

    void Execute(int Index) override
    {
        THouseSignal::Execute(Index);
        if (!Guard(Index >= 60))
            return;
        CalcVip1();
    }

    void CalcVip1()
    {
        static const QString name = QStringLiteral("오상하");
        const int i = Index();
        const double c = Cv(i);
        const double a5 = Ma(C(), 5);
        const int u = MaUpLowerEx(C(), i, 20, 5, 2, 0, 0.5);
        if (u == 1 && c > a5)
            Buy(name, ImageArrow, QString());
        else if (u == -1 && c < a5)
            Sell(name, ImageArrow, QString());
        else
            NotSellBuy(name, -1);
    }
};

KIVO_SIGNAL_REGISTER(TFiveUpLowSignal)

}  // namespace kivo
