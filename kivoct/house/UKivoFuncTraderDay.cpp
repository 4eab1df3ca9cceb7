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
        const int mode = Mode();
        double v = 0;
        if (mode != 1 && !Read(0, Index, v))
            return;
        if (mode != 0) {
            double i = 0;
            if (!Read(1, Index, i))
                return;
            v += i;
        }
        PlotEx(v, QStringLiteral("일별순매수"), v > 0 ? TColor(0x000000FF) : TColor(0x00FF0000));
    }

protected:
    void BeginFullPass(int Count) override
    {
        FPass = {};
        THouseIndicator::BeginFullPass(Count);
    }
    void EndFullPass() override
    {
        FPass = {};
        THouseIndicator::EndFullPass();
    }

private:
    // The value of list Which (0 "DFV", 1 "DIV") at Index into Value; Error
    // and false when the store has no such value.
    bool Read(int Which, int Index, double& Value)
    {
        const TValueList* list = List(Which);
        if (!Guard(list && Index < list->Count()))
            return false;
        Value += list->GetValue(Index);
        return true;
    }
    // The list Which, asked of the host when missing and recorded as read.
    // A full pass asks once: the lists stay put while it runs, unless the
    // host's answer to a later request cleared the store; then they are
    // looked up again, and a list that went is asked for again.
    const TValueList* List(int Which)
    {
        static const QString fields[2] = {QStringLiteral("DFV"), QStringLiteral("DIV")};
        if (!InFullPass())
            return GetList(fields[Which]);
        if (!FPass.Asked[Which]) {
            TValueList* list = GetList(fields[Which]);
            FPass.Asked[Which] = true;
            FPass.Lists[Which] = list;
            for (int k = 0; k < 2; ++k)
                if (k != Which && FPass.Asked[k]) {
                    FPass.Lists[k] = QuoteValue()->Find(fields[k]);
                    FPass.Asked[k] = FPass.Lists[k] != nullptr;
                }
        }
        return FPass.Lists[Which];
    }

    struct TPassLists {
        bool Asked[2] = {false, false};
        const TValueList* Lists[2] = {nullptr, nullptr};
    };
    TPassLists FPass;
};

KIVO_HOUSE_REGISTER(TTraderDayFunction)

}  // namespace kivo
