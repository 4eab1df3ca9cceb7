// The "공격3중2필" signal of the tick chart: the triple-average signal with the
// attack rule (UKivoSignalTriple.h). Registered in the chart package's class
// registry; user-interface thread only.

#include "kivoct/signals/UKivoSignalTriple.h"

namespace kivo {

class TAttackTripleSignal final : public TTripleSignal {
public:
    explicit TAttackTripleSignal(QObject* AOwner = nullptr) : TTripleSignal(AOwner, true) {}
    KIVO_SIGNAL_REG(TAttackTripleSignal)
};

KIVO_SIGNAL_REGISTER(TAttackTripleSignal)

}  // namespace kivo
