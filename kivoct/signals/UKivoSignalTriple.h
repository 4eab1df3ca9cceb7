#pragma once
// The triple-average signals of the tick chart, "3중2필" (TTripleSignal) and
// "공격3중2필" (TAttackTripleSignal, UKivoSignalAttackTriple.cpp): buys and
// sells from the directions and turns of the 20-, 60- and 240-bar averages of
// closes, with the age of the 20-bar direction, filters against the 20- and
// 60-bar averages and the half-hour momentum, and a cluster mark "뭉" from the
// wave of the 60-bar average. The first mode alternates one mark "3" ("매수(3)"
// strong, "매수(2)" plain); the second adds exits; the third marks strong
// signals as "3" and plain ones as "2" with repeats suppressed for three bars.
// The attack variant adds the attack rule ("공"), which turns bars without a
// signal into signals where the 240-bar average and the bar's candle agree.
// Created by the chart through the class registry; user-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

namespace kivo {

class TTripleSignal : public THouseSignal {
public:
    explicit TTripleSignal(QObject* AOwner = nullptr) : TTripleSignal(AOwner, false) {}
    KIVO_SIGNAL_REG(TTripleSignal)

    void Reset() override;
    void Execute(int Index) override;

    // Modes "1" and "2" (the second with exits).
    void CalcVip1();
    // Mode "3".
    void CalcVip3();

protected:
    TTripleSignal(QObject* AOwner, bool Attack) : THouseSignal(AOwner), FAttack(Attack) {}

private:
    // What every calculation computes of a bar.
    struct TBar {
        double Close = 0, Open = 0;
        double A20 = 0, A60 = 0, A240 = 0;
        int M = 0;                    // half-hour momentum
        int E20 = 0, W60 = 0;         // wave codes of the 20-bar average and the 60-bar one
        int D20 = 0, D60 = 0, D240 = 0;
        bool T20 = false, T60 = false, T240 = false;  // turns
        int K = 0;                    // age of the 20-bar direction
        QString G;                    // "G" when the close is 0.5 or more from the 20-bar average
    };
    // A direction with its strength and whether the attack rule gave it.
    struct TSignalDir {
        int U = 0;
        bool Strong = false;
        bool Attack = false;
    };

    TBar Measure();
    // The direction from the averages; with Twosided, only against the committed signal S.
    static TSignalDir Direction(const TBar& B, int S, bool Twosided);
    // The filters against the 20- and 60-bar averages and the momentum.
    static void Filter(const TBar& B, TSignalDir& D);
    // The attack rule against the committed signal S.
    void Attack(const TBar& B, int S, TSignalDir& D) const;
    void CommitDirection();
    void Exits(const TBar& B);

    struct TState {
        int FBC20 = 0;       // committed candle-body state (modes 1 and 2)
        int FOldBC20 = 0;    // pending
        int FSignal2 = 0;    // committed direction of the last signal (mode 3: plain)
        int FSignal2_1 = 0;  // pending
        int FSignal3 = 0;    // mode 3: committed direction of the last strong signal
        int FSignal3_1 = 0;  // pending
        int FPos2 = 0, FPos3 = 0;  // mode 3: bars of the last plain and strong signals
        int FMa20UD = 0;     // last non-flat direction of the 20-bar average, as of the bar before
        int FMa20UD_1 = 0;   // the direction on this bar
        int FMa20UDCnt = 0;  // bars since FMa20UD changed, as of the bar before
        double FEnterPrice = 0;
        double FClearPrice1 = 0, FClearPrice1_1 = 0;  // the candle-break level
        double FClearPrice2 = 0, FClearPrice2_1 = 0;  // the exit level
    };
    TFuncState<TState> FState{this};
    const bool FAttack;
};

}  // namespace kivo
