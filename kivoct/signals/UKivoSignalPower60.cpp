// The "파워60" signal of the tick chart: three independent marks, each a buy
// or a sell from the 5-, 20- and 60-bar averages of closes, and only while the
// close lies within 0.4 (price units) of its 20-bar average. "P1": the 5-bar
// average turned, on the side of the 60-bar one; "P3": "P1" where the 5-bar
// average turned on the far side of the 20-bar one; "P2": the 20-bar average's
// direction with two bars beyond the 60-bar average. The first mode
// alternates each mark between buy and sell; the second has no memory.
// Registered in the chart package's class registry; user-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

#include <array>

namespace kivo {

class TPower60Signal final : public THouseSignal {
public:
    using THouseSignal::THouseSignal;
    KIVO_SIGNAL_REG(TPower60Signal)

    void Execute(int Index) override
    {
        THouseSignal::Execute(Index);
        if (!Guard(Index >= 60 && GetPeriod() == 6))
            return;
        Calc(Mode() != 1);
    }

    // Both modes: with Memory each mark alternates between buy and sell.
    void Calc(bool Memory)
    {
        TState& s = *FState;
        if (Memory)
            for (TMark& m : s.Marks) {
                if (m.FSignal_1 != 0 && m.FSignal_1 != m.FSignal)
                    m.FSignal = m.FSignal_1;
            }
        const std::array<int, 3> tests = Tests(Memory);
        for (size_t k = 0; k < tests.size(); ++k) {
            TMark& m = s.Marks[k];
            const QString& name = Name(k);
            const int side = tests[k];
            if (side == 1 && (!Memory || m.FSignal != 1)) {
                m.FSignal_1 = 1;
                Buy(name, ImageArrow, name);
            } else if (side == -1 && (!Memory || m.FSignal != -1)) {
                m.FSignal_1 = -1;
                Sell(name, ImageArrow, name);
            } else {
                m.FSignal_1 = 0;
                NotSellBuy(name, -1);
            }
        }
    }

private:
    // The tests of "P1", "P3" and "P2" on the current bar: 1 buy, -1 sell, 0 none.
    std::array<int, 3> Tests(bool FirstMode)
    {
        const int i = Index();
        const double c = Cv(i), o = Ov(i);
        const double c1 = Cv(i - 1), o1 = Ov(i - 1);
        const double a20 = Ma(C(), 20);
        // The 60-bar average keeps bar 60 silent (its window).
        const double a60 = Ma(C(), 60);
        const bool near = PriceDistance(c, a20) < 0.4;
        // Every mark needs the close near its 20-bar average: elsewhere the
        // short average and the waves cannot decide (their windows always fit
        // from bar 60), so they are not asked.
        if (!near)
            return {0, 0, 0};
        const double a5 = Ma(C(), 5);
        // The tests without their waves; each wave is asked only where the
        // rest of its test holds (forced results, which may raise Error,
        // always are).
        const bool p1BuySide = a5 > a60 && c > a60, p1SellSide = a5 < a60 && c < a20;
        const bool p2BuySide = c > a60 && o1 >= c1 && c1 > a60 && o < c;
        const bool p2SellSide = c < a60 && o1 <= c1 && c1 < a60 && o > c;
        const bool forced = ToolkitOverride() != nullptr;
        const int e5 = p1BuySide || p1SellSide || forced ? MaEdge(C(), i, 5, 0, 3) : 0;
        const int d20 =
            p2BuySide || p2SellSide || forced ? WaveDirection(MaEdge(C(), i, 20, 0, FirstMode ? 1 : 3)) : 0;

        const bool p1Buy = (e5 == 2 || e5 == 8) && p1BuySide;
        const bool p1Sell = (e5 == 4 || e5 == 6) && p1SellSide;
        // The cross-and-turn scan walks back through a fall (a rise) of the
        // 5-bar average: asked only where its answer can decide.
        const int x = p1Buy || p1Sell ? MaCrossTurn(C(), i, 5, 20, 0, 2) : 0;
        const bool p2Buy = d20 == 1 && p2BuySide;
        const bool p2Sell = d20 == -1 && p2SellSide;
        return {p1Buy ? 1 : p1Sell ? -1 : 0, p1Buy && x == 1 ? 1 : p1Sell && x == -1 ? -1 : 0,
                p2Buy ? 1 : p2Sell ? -1 : 0};
    }
    static const QString& Name(size_t k)
    {
        static const QString names[3] = {QStringLiteral("P1"), QStringLiteral("P3"), QStringLiteral("P2")};
        return names[k];
    }

    // One mark's committed and pending directions.
    struct TMark {
        int FSignal = 0;
        int FSignal_1 = 0;
    };
    struct TState {
        std::array<TMark, 3> Marks;  // "P1" (FSignal1), "P3" (FSignal3), "P2" (FSignal2)
    };
    TFuncState<TState> FState{this};
};

KIVO_SIGNAL_REGISTER(TPower60Signal)

}  // namespace kivo
