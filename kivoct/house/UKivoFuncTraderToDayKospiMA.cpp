// "일중KOSPI순매매MA": the "주기"-record averages of the intraday net trading of
// foreigners, institutions and individuals in the composite index (store
// "2..001"), on a time axis of its own labelled where the hour grows.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/house/UKivoTraderIntraday.h"
#include "kivoct/quote/UKivoQuoteList.h"

namespace kivo {

class TTraderTodayKospiMaFunction final : public TTraderIntraday {
public:
    explicit TTraderTodayKospiMaFunction(QObject* AOwner = nullptr)
        : TTraderIntraday(AOwner, {.Composite = true, .EveryHour = false, .KeepAxis = true, .RawLines = false})
    {
    }
    KIVO_HOUSE_REG(TTraderTodayKospiMaFunction)

protected:
    void Calc(const TNet& Net) override
    {
        const int n = Cycle(5);
        if (!Guard(n >= 1))
            return;
        for (int w = 0; w < 3; ++w) {
            TValueList* list = Net.Lists[size_t(w)];
            if (list && list->Count() > Index())
                PlotLine(w, Ma(list, Index(), n) * Net.Scale, Index());
        }
    }
};

KIVO_HOUSE_REGISTER(TTraderTodayKospiMaFunction)

}  // namespace kivo
