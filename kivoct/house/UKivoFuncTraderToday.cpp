// "일중 순매매": the intraday net trading of foreigners, institutions and
// individuals of the chart's instrument, record by record, on a time axis of
// its own. Registered in the chart package's class registry; user-interface
// thread only.

#include "kivoct/house/UKivoTraderIntraday.h"

namespace kivo {

class TTraderTodayFunction final : public TTraderIntraday {
public:
    explicit TTraderTodayFunction(QObject* AOwner = nullptr) : TTraderIntraday(AOwner, {}) {}
    KIVO_HOUSE_REG(TTraderTodayFunction)
};

KIVO_HOUSE_REGISTER(TTraderTodayFunction)

}  // namespace kivo
