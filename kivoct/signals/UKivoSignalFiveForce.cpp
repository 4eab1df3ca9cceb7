// The five-force signal ("오강제") of any chart period: four independent
// marks from the 5-, 20- and 60-bar averages of closes. "5강1" and "5강2"
// (image 0) follow a turn of the 5-bar (20-bar) average on the far side of
// the 20-bar (60-bar) one while the three averages are stacked in order;
// "5강3" and "5강4" (image 10) follow a double bottom or top of the 20-bar
// (60-bar) average. Mode "1" makes each mark alternate between buys and
// sells, mode "2" repeats a mark on every bar its condition holds.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/signals/UKivoHouseSignal.h"

namespace kivo {

class TFiveForceSignal final : public THouseSignal {
public:
    using THouseSignal::THouseSignal;
    KIVO_SIGNAL_REG(TFiveForceSignal)

    void Initialize() override { THouseSignal::Initialize(); }

    void Execute(int Index) override
    {
        THouseSignal::Execute(Index);
        if (SetupItem() && SetupItem()->Mode() == 1)
            CalcVip2();
        else
            CalcVip1();
    }

    // Mode "1": each signal alternates through its committed state.
    void CalcVip1()
    {
        TState& s = *FState;
        for (int n = 0; n < 4; ++n)
            if (s.Pending[n] != 0)
                s.Committed[n] = s.Pending[n];
        const TSides sides = Sides();
        for (int n = 0; n < 4; ++n) {
            s.Pending[n] = 0;
            if (sides[n] == 1 && s.Committed[n] != 1)
                s.Pending[n] = 1;
            else if (sides[n] == -1 && s.Committed[n] != -1)
                s.Pending[n] = -1;
            Mark(n, s.Pending[n]);
        }
    }

    // Mode "2": every bar its condition holds carries the mark.
    void CalcVip2()
    {
        const TSides sides = Sides();
        for (int n = 0; n < 4; ++n)
            Mark(n, sides[n]);
    }

private:
    using TSides = std::array<int, 4>;
    struct TState {
        std::array<int, 4> Committed{};  // FSignal1 .. FSignal4: 1 after a buy, -1 after a sell
        std::array<int, 4> Pending{};    // FSignal1_1 .. FSignal4_1
    };
    TFuncState<TState> FState{this};

    // The side (1 buy, -1 sell, 0 none) each of the four conditions gives on the current bar.
    TSides Sides()
    {
        const int i = Index();
        TValueList* close = C();
        const double c = Cv(i);
        const double a5 = Ma(close, 5);
        const double a20 = Ma(close, 20);
        const double a60 = Ma(close, 60);
        const int u5 = MaUpLowerEx(close, i, 20, 5, 2, 0, 0.3);
        const int u20 = MaUpLowerEx(close, i, 60, 20, 2, 0, 0.3);
        const int w20 = MaTwin(close, i, 20, 5, 3, 3, 0.3);
        const int w60 = MaTwin(close, i, 60, 5, 3, 3, 0.3);
        auto side = [](bool Buy, bool Sell) { return Buy ? 1 : Sell ? -1 : 0; };
        const bool rising = a5 > a20 && a20 > a60;
        const bool falling = a5 < a20 && a20 < a60;
        return {side(u5 == 1 && rising && c > a5, u5 == -1 && falling && c < a5),
                side(u20 == 1 && rising && c > a20, u20 == -1 && falling && c < a20),
                side(w20 == 1 && c > a20, w20 == -1 && c < a20),
                side(w60 == 1 && c > a60, w60 == -1 && c < a60)};
    }

    // Signal n's mark for Side: a buy, a sell, or none.
    void Mark(int n, int Side)
    {
        static const QString names[4] = {QStringLiteral("5강1"), QStringLiteral("5강2"), QStringLiteral("5강3"),
                                         QStringLiteral("5강4")};
        static const QString buys[4] = {QStringLiteral("매수1"), QStringLiteral("매수2"), QStringLiteral("매수3"),
                                        QStringLiteral("매수4")};
        static const QString sells[4] = {QStringLiteral("매도1"), QStringLiteral("매도2"), QStringLiteral("매도3"),
                                         QStringLiteral("매도4")};
        const int image = n < 2 ? ImageArrow : ImageSmile;
        if (Side > 0)
            Buy(names[n], image, buys[n]);
        else if (Side < 0)
            Sell(names[n], image, sells[n]);
        else
            NotSellBuy(names[n], -1);
    }
};

KIVO_SIGNAL_REGISTER(TFiveForceSignal)

}  // namespace kivo
