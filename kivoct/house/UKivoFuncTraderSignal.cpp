// "순매매 신호등": the intraday net trading of the chart's instrument with an
// area at the foreigners' value, coloured by the average rule on the
// foreigners' records: red while either of the "주기" - 1 and "주기" record
// averages rises and the value is above the "주기" average, blue while either
// falls and the value is below it, else yellow ("주기" below 5 counts as 20).
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/house/UKivoTraderIntraday.h"
#include "kivoct/indicators/UKivoTrafficLight.h"
#include "kivoct/quote/UKivoQuoteList.h"

#include <algorithm>

namespace kivo {

class TTraderSignalFunction final : public TTraderIntraday {
public:
    explicit TTraderSignalFunction(QObject* AOwner = nullptr)
        : TTraderIntraday(AOwner, {.HideInstitutions = true})
    {
    }
    KIVO_HOUSE_REG(TTraderSignalFunction)

protected:
    // The area of the current record from the foreigners' list.
    void Calc(const TNet& Net) override
    {
        int n = Cycle(20);
        if (n < 5)
            n = 20;
        TValueList* list = Net.Lists[0];
        const int x = list ? std::min(Index(), list->Count() - 1) : -1;
        if (x < n)
            return;
        const double v = list->GetValue(x);
        PlotLight(v * Net.Scale, AverageLight(*this, list, x, n, v));
    }
};

KIVO_HOUSE_REGISTER(TTraderSignalFunction)

}  // namespace kivo
