#include "kivoct/signals/UKivoSignalMonthSell.h"

namespace kivo {

void TMonthSellSignal::Reset()
{
    SetUseMon(true);
    THouseSignal::Reset();
}

void TMonthSellSignal::Execute(int Index)
{
    THouseSignal::Execute(Index);
    TState& s = *FState;
    const QStringList* dates = Date();
    const QStringView ym =
        dates && Index >= 0 && Index < dates->size() ? QStringView(dates->at(Index)).left(6) : QStringView();
    // The month has its sell: its later bars leave it as it is.
    if (!Guard(ym != s.FSignalMon.View()))
        return;
    const int n = MonC() ? MonC()->Count() : 0;
    if (!Guard(n >= MinMonths()))
        return;
    // A live bar's sell stands only while its latest tick passes the test:
    // the base withdraws it before each pass, and the month memory of an
    // earlier pass is not the bar's (it starts from the bar before's).
    if (Holds(Index, n - 1, n - 2)) {
        Sell(SignalName(), ImageArrow, QString());
        s.FSignalMon.Assign(ym);
    } else {
        NotSellBuy(SignalName(), -1);
    }
}

bool TMonthSellSignal::MonthWaveUp(int Cur)
{
    const int wave = MaWave(MonC(), Cur, 6);
    return wave >= 1 && wave <= 4;
}

}  // namespace kivo
