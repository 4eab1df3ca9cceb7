// The LevelOne signal ("LevelOne") of the tick chart: a short trigger inside a
// longer trend. The half-hour aggregate gives the trend's direction (its 4-
// and 5-bucket averages turning, the close beyond their 5-bucket average); the
// bar's candle body breaking through the 20-bar average gives the trigger; a
// close beyond the 60- or 240-bar average confirms. Buys and sells alternate
// (mark text "L1"); the second mode adds the exit marks. Registered in the
// chart package's class registry; user-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

namespace kivo {

class TLevelOneSignal final : public THouseSignal {
public:
    using THouseSignal::THouseSignal;
    KIVO_SIGNAL_REG(TLevelOneSignal)

    void Reset() override
    {
        SetUseMin(true);
        THouseSignal::Reset();
    }

    void Execute(int Index) override
    {
        THouseSignal::Execute(Index);
        if (!Guard(Index > 60 && GetPeriod() == 6))
            return;
        CalcVip1();
    }

    void CalcVip1()
    {
        TState& s = *FState;
        CommitSignal(s.Book);
        if (s.FMa30Signal_1 != 0 && s.FMa30Signal_1 != s.FMa30Signal)
            s.FMa30Signal = s.FMa30Signal_1;
        CommitBody(s.FBC20, s.FOldBC20);

        const int i = Index();
        const double c = Cv(i);
        // The 240-bar average keeps the marks silent up to bar 240 (its window).
        const double a20 = Ma(C(), 20);
        const double a60 = Ma(C(), 60);
        const double a240 = Ma(C(), 240);
        s.FMa30Signal_1 = HalfHourMomentum(c);
        const int turn = s.FMa30Signal_1 != s.FMa30Signal ? s.FMa30Signal_1 : 0;
        const int k = CandleBody(Ov(i), c, a20, s.FBC20);
        s.FOldBC20 = k;

        static const QString name = QStringLiteral("LevelOne");
        static const QString text = QStringLiteral("L1");
        const bool buy = (s.FMa30Signal == 1 && k == 2) || (turn == 1 && s.FBC20 == 2) || (turn == 1 && k == 2);
        const bool sell = (s.FMa30Signal == -1 && k == 1) || (turn == -1 && s.FBC20 == 1) || (turn == -1 && k == 1);
        if (s.Book.FSignal != 1 && buy && (c > a60 || c > a240)) {
            s.Book.FSignal_1 = 1;
            Buy(name, ImageArrow, text);
        } else if (s.Book.FSignal == -1) {
            NotSellBuy(name, -1);
        } else if (sell && (c < a60 || c < a240)) {
            s.Book.FSignal_1 = -1;
            Sell(name, ImageArrow, text);
        } else {
            NotSellBuy(name, -1);
        }
        if (Mode() == 1)
            CheckExit(s.Book);
    }

private:
    struct TState {
        TSignalBook Book;       // FSignal1 / FSignal1_1 with the entry and exit prices
        int FMa30Signal = 0;    // committed half-hour direction
        int FMa30Signal_1 = 0;  // pending: the direction this bar computed
        int FBC20 = 0;          // committed candle-body state against the 20-bar average
        int FOldBC20 = 0;       // pending
    };
    TFuncState<TState> FState{this};
};

KIVO_SIGNAL_REGISTER(TLevelOneSignal)

}  // namespace kivo
