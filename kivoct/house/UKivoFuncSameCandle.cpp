// The same-direction candles ("동캔들") of the price pane: the bar on which the
// 5- and the 20-bar averages of the close first point the same way, opposite
// to the last signal, gets a buy (both rising) or sell (both falling) mark
// "동캔들" and is redrawn as a coloured candle; buys and sells alternate.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/house/UKivoHouseIndicator.h"

namespace kivo {

class TSameCandleFunction final : public THouseIndicator {
public:
    using THouseIndicator::THouseIndicator;
    KIVO_HOUSE_REG(TSameCandleFunction)

    void Reset() override
    {
        SetPlotVar(Name(), QStringLiteral("COLOR_UP"), 0x00FF80FF);
        SetPlotVar(Name(), QStringLiteral("COLOR_DOWN"), 0x00FFFF00);
        THouseIndicator::Reset();
    }

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        if (!Guard(QuoteValue() != nullptr))
            return;
        TState& s = *FState;
        if (s.FSignal_1 != 0)
            s.FSignal = s.FSignal_1;
        s.FMa5_1 = MaUpDown(C(), Index, 5);
        s.FMa20_1 = MaUpDown(C(), Index, 20);
        s.FSignal_1 = s.FMa5_1 == s.FMa20_1 && s.FMa5_1 != s.FSignal ? s.FMa5_1 : 0;
        if (s.FSignal_1 == 1)
            Buy(Name(), 0, QString());
        else if (s.FSignal_1 == -1)
            Sell(Name(), 0, QString());
        else
            NotSellBuy(Name(), -1);
        if (s.FSignal_1 != 0)
            Plot(Ov(Index), Hv(Index), Lv(Index), Cv(Index), Name());
    }

private:
    struct TState {
        int FMa5_1 = 0;     // directions of the 5- and 20-bar averages on the bar
        int FMa20_1 = 0;
        int FSignal = 0;    // committed: the last signal of an earlier bar (1 buy, -1 sell)
        int FSignal_1 = 0;  // the bar's own signal, 0 none
    };
    TFuncState<TState> FState{this};

    static QString Name() { return QStringLiteral("동캔들"); }
};

KIVO_HOUSE_REGISTER(TSameCandleFunction)

}  // namespace kivo
