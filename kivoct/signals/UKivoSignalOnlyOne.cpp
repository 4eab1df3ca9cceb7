// The "딱1" signal of minute and tick charts: two independent marks, "딱1"
// and "딱2", each given when a shorter average turns while it stays beyond a
// longer one (above it and turning up: buy; below it and turning down: sell)
// and the close lies beyond a short average. "딱1" pairs the shorter averages
// (minute chart 5 over 20, tick chart 20 over 60), "딱2" the longer ones
// (20 over 60, 60 over 240). The first mode alternates each mark between buy
// and sell; the second lets a mark repeat its direction once more than three
// bars passed since its last change. Registered in the chart package's class
// registry; user-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

namespace kivo {

class TOnlyOneSignal final : public THouseSignal {
public:
    using THouseSignal::THouseSignal;
    KIVO_SIGNAL_REG(TOnlyOneSignal)

    void Execute(int Index) override
    {
        THouseSignal::Execute(Index);
        if (!Guard(Index > 60 && (GetPeriod() == 5 || GetPeriod() == 6)))
            return;
        if (Mode() == 1)
            CalcVip2();
        else
            CalcVip1();
    }

    void CalcVip1()
    {
        TState& s = *FState;
        for (TMark& m : s.Marks) {
            if (m.FSignal_1 != 0)
                m.FSignal = m.FSignal_1;
            m.FSignal_1 = 0;
        }
        const TInputs in = Inputs();
        for (int k = 0; k < 2; ++k) {
            TMark& m = s.Marks[size_t(k)];
            const QString& name = Name(k);
            if (m.FSignal != 1 && in.Close > in.P && in.Turn[k] == 1) {
                m.FSignal_1 = 1;
                Buy(name, ImageArrow, name);
            } else if (m.FSignal == -1) {
                NotSellBuy(name, -1);
            } else if (in.Close < in.P && in.Turn[k] == -1) {
                m.FSignal_1 = -1;
                Sell(name, ImageArrow, name);
            } else {
                NotSellBuy(name, -1);
            }
        }
    }

    void CalcVip2()
    {
        TState& s = *FState;
        const int i = Index();
        for (TMark& m : s.Marks) {
            if (m.FSignal_1 != 0 && m.FSignal_1 != m.FSignal) {
                m.FPos = i - 1;
                m.FSignal = m.FSignal_1;
            }
            m.FSignal_1 = 0;
        }
        const TInputs in = Inputs();
        for (int k = 0; k < 2; ++k) {
            TMark& m = s.Marks[size_t(k)];
            const QString& name = Name(k);
            const bool spaced = m.FPos + 3 < i;
            if ((m.FSignal != 1 || spaced) && in.Close > in.P && in.Turn[k] == 1) {
                m.FSignal_1 = 1;
                Buy(name, ImageArrow, name);
            } else if ((m.FSignal != -1 || spaced) && in.Close < in.P && in.Turn[k] == -1) {
                m.FSignal_1 = -1;
                Sell(name, ImageArrow, name);
            } else {
                NotSellBuy(name, -1);
            }
        }
    }

private:
    // The close, the short average it is held against and the turns of "딱1" and "딱2".
    struct TInputs {
        double Close = 0;
        double P = 0;
        int Turn[2] = {0, 0};
    };
    TInputs Inputs()
    {
        const int i = Index();
        const bool minute = GetPeriod() == 5;
        TInputs in;
        in.Close = Cv(i);
        in.P = Ma(C(), minute ? 5 : 20);
        in.Turn[0] = minute ? MaUpLowerEx(C(), i, 20, 5, 1, 0, 0.5) : MaUpLowerEx(C(), i, 60, 20, 1, 0, 0.5);
        in.Turn[1] = minute ? MaUpLowerEx(C(), i, 60, 20, 1, 0, 0.5) : MaUpLowerEx(C(), i, 240, 60, 1, 0, 0.5);
        return in;
    }
    static const QString& Name(int k)
    {
        static const QString names[2] = {QStringLiteral("딱1"), QStringLiteral("딱2")};
        return names[k];
    }

    // One mark's committed and pending states and the bar of its last committed change.
    struct TMark {
        int FSignal = 0;
        int FSignal_1 = 0;
        int FPos = 0;
    };
    struct TState {
        std::array<TMark, 2> Marks;  // "딱1" (FSignal1, FSignal1_1, FPos1) and "딱2"
    };
    TFuncState<TState> FState{this};
};

KIVO_SIGNAL_REGISTER(TOnlyOneSignal)

}  // namespace kivo
