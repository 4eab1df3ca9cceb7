// The aggressive honey bee ("공격형 꿀벌") of the daily chart: every sell setup
// arms it, and the next buy setup buys without a monthly confirmation. Buys
// of the closes' count and of the week are named "공격형 꿀벌", buys of the
// daily averages "꿀벌" (THoneyBeeSignal holds the rules). Registered in the
// chart package's class registry; user-interface thread only.

#include "kivoct/signals/UKivoSignalHoneyBee.h"

namespace kivo {

class THoneyBeeAttSignal final : public THoneyBeeSignal {
public:
    explicit THoneyBeeAttSignal(QObject* AOwner = nullptr) : THoneyBeeSignal(AOwner, false) {}
    KIVO_SIGNAL_REG(THoneyBeeAttSignal)

protected:
    QString BuyName(int Kind) const override
    {
        return Kind == 2 ? QStringLiteral("꿀벌") : QStringLiteral("공격형 꿀벌");
    }
};

KIVO_SIGNAL_REGISTER(THoneyBeeAttSignal)

}  // namespace kivo
