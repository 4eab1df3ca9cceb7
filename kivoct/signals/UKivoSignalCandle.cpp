// The "캔" signal of the tick chart: single bars judged against the 20- and
// 60-bar averages of closes. A falling bar that closes above the averages
// gives a "캔" sell, a rising bar closing below them a "캔" buy; a further
// sell needs a higher close than the sell before (a further buy a lower one).
// After the 20-bar average crossed the 60-bar one and then turned, the
// stronger "빅캔" marks are armed until one is given or the averages cross
// again. As the system has it, the "빅캔" buy takes the conditions of the "캔"
// sell and the "빅캔" sell those of the "캔" buy. No modes. Registered in the
// chart package's class registry; user-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

namespace kivo {

class TCandleSignal final : public THouseSignal {
public:
    using THouseSignal::THouseSignal;
    KIVO_SIGNAL_REG(TCandleSignal)

    void Execute(int Index) override
    {
        THouseSignal::Execute(Index);
        if (!Guard(Index >= 60 && GetPeriod() == 6))
            return;
        CalcVip2();
    }

    void CalcVip2()
    {
        TState& s = *FState;
        const int i = Index();
        // What the bar before left, in this order.
        if (s.FOldMiddle != 0) {
            s.FHPrice = s.FLPrice = 0;
            s.FMiddle = s.FOldMiddle;
            s.FOldBig = 0;
        }
        if (s.FSignal == 1) {
            s.FLPrice = 0;
            s.FHPrice = Cv(i - 1);
        } else if (s.FSignal == -1) {
            s.FHPrice = 0;
            s.FLPrice = Cv(i - 1);
        }
        if (s.FUpLow != 0 && s.FMiddle != 0) {
            s.FOldBig = s.FUpLow;
            s.FMiddle = 0;
            s.FHPrice = s.FLPrice = 0;
        }
        if (s.FBig != 0)
            s.FOldBig = 0;

        const double c = Cv(i);
        const double o = Ov(i);
        // A falling bar above the averages, beyond the reference close of the last sell.
        const bool fallAbove = o > c && (s.FHPrice == 0 || c > s.FHPrice);
        const bool riseBelow = o < c && (s.FLPrice == 0 || c < s.FLPrice);
        // The averages decide only such bars. The 60-bar average keeps bar 60
        // silent (its window); past it both windows fit, so elsewhere they are
        // not asked (forced results, which may raise Error, always are).
        const bool judged = fallAbove || riseBelow || i <= 60 || ToolkitOverride();
        const double a20 = judged ? Ma(C(), 20) : 0;
        const double a60 = judged ? Ma(C(), 60) : 0;
        s.FOldMiddle = MaMiddle(C(), i, 20, 60, 1);
        // The turn is read by the next bar only while a cross stands (its
        // committed one or this bar's); the routine raises no Error, so
        // elsewhere it is not asked (forced results are asked for always).
        const bool crossed = s.FOldMiddle != 0 || s.FMiddle != 0;
        s.FUpLow = crossed || ToolkitOverride() ? MaUpLowerEx(C(), i, 60, 20, 2, 0, 0.5) : 0;

        static const QString can = QStringLiteral("캔");
        if (((a20 < a60 && c > a60) || (a20 > a60 && s.FMiddle != 0 && c > a20)) && fallAbove) {
            Sell(can, ImageSmile, QString());
            s.FSignal = 1;
        } else if (((a20 > a60 && c < a60) || (a20 < a60 && s.FMiddle != 0 && c < a20)) && riseBelow) {
            Buy(can, ImageSmile, QString());
            s.FSignal = -1;
        } else {
            NotSellBuy(can, -1);
            s.FSignal = 0;
        }

        static const QString big = QStringLiteral("빅캔");
        if (s.FOldBig != 0 && ((a20 < a60 && c > a60) || (a20 > a60 && c > a20)) && fallAbove) {
            Buy(big, ImageBigSmile, QString());
            s.FBig = -1;
        } else if (s.FOldBig != 0 && ((a20 > a60 && c < a60) || (a20 < a60 && c < a20)) && riseBelow) {
            Sell(big, ImageBigSmile, QString());
            s.FBig = 1;
        } else {
            NotSellBuy(big, -1);
            s.FBig = 0;
        }
    }

private:
    struct TState {
        int FSignal = 0;     // the latest "캔": 1 after a sell, -1 after a buy, 0 none
        int FUpLow = 0;      // the latest turn of the 20-bar average beyond the 60-bar one (0 while no cross stands)
        int FMiddle = 0;     // committed 20/60 cross direction
        int FOldMiddle = 0;  // pending: the cross on this bar
        int FBig = 0;        // the latest "빅캔": -1 after a buy, 1 after a sell, 0 none
        int FOldBig = 0;     // arms the "빅캔" marks (0 disarmed)
        double FHPrice = 0;  // close of the bar of the last "캔" sell (0 none)
        double FLPrice = 0;  // close of the bar of the last "캔" buy (0 none)
    };
    TFuncState<TState> FState{this};
};

KIVO_SIGNAL_REGISTER(TCandleSignal)

}  // namespace kivo
