// "일별 순매매": the daily net buying of foreigners (mode "외국인", list
// "DFV"), institutions ("기  관", "DIV") or both ("외국인+기관") as red (net
// buying) or blue columns on the chart's own daily bars. The host feeds the
// two lists into the chart's bar store. Registered in the chart package's
// class registry; user-interface thread only.
//
// The live bar shows its latest value: every tick replaces the column.

#include "kivoct/house/UKivoHouseIndicator.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"

namespace kivo {

class TTraderDayFunction final : public THouseIndicator {
public:
    explicit TTraderDayFunction(QObject* AOwner = nullptr) : THouseIndicator(AOwner) {}
    KIVO_HOUSE_REG(TTraderDayFunction)

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        if (!QuoteValue())
            return;
        static const QString foreigners = QStringLiteral("DFV"), institutions = QStringLiteral("DIV");
        const int mode = Mode();
        double v = 0;
        if (mode != 1 && !Read(foreigners, Index, v))
            return;
        if (mode != 0) {
            double i = 0;
            if (!Read(institutions, Index, i))
                return;
            v += i;
        }
        PlotEx(v, QStringLiteral("일별순매수"), v > 0 ? TColor(0x000000FF) : TColor(0x00FF0000));
    }

private:
    // The value of Field at Index into Value; Error and false when the store
    // has no such value.
    bool Read(const QString& Field, int Index, double& Value)
    {
        // Asked of the host when missing, and recorded as read.
        const TValueList* list = GetList(Field);
        if (!Guard(list && Index < list->Count()))
            return false;
        Value += list->GetValue(Index);
        return true;
    }
};

KIVO_HOUSE_REGISTER(TTraderDayFunction)

}  // namespace kivo
