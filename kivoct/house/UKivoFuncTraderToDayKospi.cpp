// "일중KOSPI순매매": the intraday net trading of foreigners, institutions and
// individuals in the composite index (store "2..001"), record by record, on a
// time axis of its own labelled where the hour grows. Registered in the chart
// package's class registry; user-interface thread only.

#include "kivoct/house/UKivoTraderIntraday.h"

namespace kivo {

class TTraderTodayKospiFunction final : public TTraderIntraday {
public:
    explicit TTraderTodayKospiFunction(QObject* AOwner = nullptr)
        : TTraderIntraday(AOwner, {.Composite = true, .KeyWithoutCode = true, .EveryHour = false, .KeepAxis = true})
    {
    }
    KIVO_HOUSE_REG(TTraderTodayKospiFunction)
};

KIVO_HOUSE_REGISTER(TTraderTodayKospiFunction)

}  // namespace kivo
