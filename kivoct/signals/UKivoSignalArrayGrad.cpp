// The "배기" signal of any chart: buys and sells from the alignment of the 20-,
// 60- and 240-bar averages of closes, the shape of the 20-bar average, its
// turn beyond the 60-bar average, its double bottoms and tops, and the
// half-hour momentum. Five rules, tried in order, name the reason in the mark
// text ("매수(추1)" .. "매도(쌍봉)"). The first two modes alternate buys and
// sells on the one mark "배기" (the second with exits); the third marks each
// rule on a name of its own ("배기1" .. "배기5"). As the system has it, rule 1
// also buys on a bullish break while the 20-bar average falls. Registered in
// the chart package's class registry; user-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

#include <array>

namespace kivo {

class TArrayGradSignal final : public THouseSignal {
public:
    using THouseSignal::THouseSignal;
    KIVO_SIGNAL_REG(TArrayGradSignal)

    void Reset() override
    {
        SetUseMin(true);
        THouseSignal::Reset();
    }

    void Execute(int Index) override
    {
        THouseSignal::Execute(Index);
        if (!Guard(Index >= 240))
            return;
        if (Mode() == 2)
            CalcVip3();
        else
            CalcVip1();
    }

    // Modes "1" and "2": one mark, buys and sells alternating.
    void CalcVip1()
    {
        TState& s = *FState;
        CommitBody(s.FBC20, s.FOldBC20);
        CommitSignal(s.Book);
        const TRules r = Rules();
        static const QString name = QStringLiteral("배기");
        const int side = s.Book.FSignal == 1 ? -1 : 1;
        const std::array<bool, 5>& rules = side == 1 ? r.Buy : r.Sell;
        size_t k = 0;
        while (k < rules.size() && !rules[k])
            ++k;
        if (k < rules.size()) {
            Mark(name, side, k);
            s.Book.FSignal_1 = side;
        } else {
            NotSellBuy(name, -1);
        }
        if (Mode() == 1)
            CheckExit(s.Book);
    }

    // Mode "3": every rule on its own mark; rule 3 at least four bars apart.
    void CalcVip3()
    {
        TState& s = *FState;
        const int i = Index();
        CommitBody(s.FBC20, s.FOldBC20);
        if (s.FOldsignal3 != 0)
            s.FPos3 = i - 1;
        s.FOldsignal3 = 0;
        const TRules r = Rules();
        const bool spaced = s.FPos3 + 3 < i;
        std::array<bool, 5> marked{};
        for (size_t k = 0; k < 5; ++k) {
            if (!r.Buy[k] || (k == 2 && !spaced))
                continue;
            Mark(RuleName(k), 1, k);
            marked[k] = true;
            if (k == 2)
                s.FOldsignal3 = 1;
        }
        // S1 skips S2 and S3, S2 skips S3.
        const bool sell[5] = {r.Sell[0], r.Sell[1] && !r.Sell[0], r.Sell[2] && !r.Sell[0] && !r.Sell[1] && spaced,
                              r.Sell[3], r.Sell[4]};
        for (size_t k = 0; k < 5; ++k) {
            if (!sell[k])
                continue;
            Mark(RuleName(k), -1, k);
            marked[k] = true;
            if (k == 2)
                s.FOldsignal3 = -1;
        }
        for (size_t k = 0; k < 5; ++k)
            if (!marked[k])
                NotSellBuy(RuleName(k), -1);
    }

private:
    // Which of the five buy and five sell rules hold on the current bar.
    struct TRules {
        std::array<bool, 5> Buy{};
        std::array<bool, 5> Sell{};
    };
    TRules Rules()
    {
        TState& s = *FState;
        const int i = Index();
        const double c = Cv(i);
        const double a20 = Ma(C(), 20);
        const double a60 = Ma(C(), 60);
        // The 240-bar average keeps bar 240 silent (its window).
        const double a240 = Ma(C(), 240);
        const int m = HalfHourMomentum(c);
        s.FOldBC20 = CandleBody(Ov(i), c, a20, s.FBC20);
        const int e = MaEdge(C(), i, 20, 0, 3);
        const int d = WaveDirection(e);
        const int x = MaUpLowerEx(C(), i, 60, 20, 3, 0, 0.5);
        const int tw = MaTwin(C(), i, 20, 3, 3, 3, 0.2);
        const bool up = e == 2 || e == 8;
        const bool down = e == 4 || e == 6;
        const int bc = s.FOldBC20;
        TRules r;
        // Rule 4 reads "a20 > a240 with (e 2 or 8, or a bullish break)": the
        // break state joins the alignment test, it does not stand alone
        // (mirrored for the sell).
        r.Buy = {a60 > a240 && m == 1 && c > a20 && ((bc == 2 && d == -1) || up),
                 a60 > a240 && m != 1 && c > a20 && up,
                 x == 1 && c > a20,
                 c > a20 && ((a20 > a240 && (up || bc == 2)) || (a20 < a240 && tw == 1)),
                 tw == 1 && c > a20};
        r.Sell = {a60 < a240 && m == -1 && c < a20 && ((bc == 1 && d == 1) || down),
                  a60 < a240 && m != -1 && c < a20 && down,
                  x == -1 && c < a20,
                  c < a20 && ((a20 < a240 && (down || bc == 1)) || (a20 > a240 && tw == -1)),
                  tw == -1 && c < a20};
        return r;
    }
    // Rule k's mark (k from 0) on Side under Name, with the rule's text.
    void Mark(const QString& Name, int Side, size_t k)
    {
        static const QString buys[5] = {QStringLiteral("매수(추1)"), QStringLiteral("매수(추2)"),
                                        QStringLiteral("매수(추3)"), QStringLiteral("매수(추4)"),
                                        QStringLiteral("매수(쌍바닥)")};
        static const QString sells[5] = {QStringLiteral("매도(추1)"), QStringLiteral("매도(추2)"),
                                         QStringLiteral("매도(추3)"), QStringLiteral("매도(추4)"),
                                         QStringLiteral("매도(쌍봉)")};
        if (Side == 1)
            Buy(Name, ImageArrow, buys[k]);
        else
            Sell(Name, ImageArrow, sells[k]);
    }
    static const QString& RuleName(size_t k)
    {
        static const QString names[5] = {QStringLiteral("배기1"), QStringLiteral("배기2"), QStringLiteral("배기3"),
                                         QStringLiteral("배기4"), QStringLiteral("배기5")};
        return names[k];
    }

    struct TState {
        TSignalBook Book;     // FSignal / FOldSignal with FEnterPrice, FClearPrice, FClearPrice_1
        int FOldsignal3 = 0;  // mode 3: the direction of rule 3 on this bar
        int FPos3 = 0;        // mode 3: the bar of the last rule-3 mark
        int FBC20 = 0;        // committed candle-body state against the 20-bar average
        int FOldBC20 = 0;     // pending
    };
    TFuncState<TState> FState{this};
};

KIVO_SIGNAL_REGISTER(TArrayGradSignal)

}  // namespace kivo
