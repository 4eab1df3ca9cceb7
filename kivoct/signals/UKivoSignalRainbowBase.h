#pragma once
// What the two rainbow signals share (TRainBowBase): the aggressive
// "공격형레인보우" (UKivoSignalRainbow, eight patterns, further entries beyond
// the entry price) and the safe "안전형레인보우" (UKivoSignalRainbow2, four
// patterns, strictly alternating). On daily and minute charts they read the
// "rainbow" of the 5-, 20-, 60- and 240-bar averages of closes (turns, double
// bottoms and tops, crosses, the candle body against the 20-bar average) and
// mark entries by a fixed list of patterns, each named by a short text.
// Modes "1" and "2" give one mark "레인보우" a bar ("2" adds the exits), mode
// "3" a mark per pattern, "레인보우1" .. "레인보우8", without memory.
// User-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

#include <span>

namespace kivo {

class TRainBowBase : public THouseSignal {
public:
    TRainBowBase(QObject* AOwner, bool Aggressive) : THouseSignal(AOwner), FAggressive(Aggressive) {}

    void Initialize() override { THouseSignal::Initialize(); }
    void Execute(int Index) override;

    // Modes "1" and "2" (one mark a bar; "2" with exits) and mode "3" (a mark a pattern).
    void CalcVip1();
    void CalcVip2();

    // The patterns by number (1 .. 8) and their texts ("60-02", ...).
    static constexpr int PatternCount = 8;
    static QString PatternText(int Pattern);

private:
    // What an evaluation of a bar reads.
    struct TRainbow {
        double c = 0, o = 0, A5 = 0, A20 = 0, A60 = 0, A240 = 0;
        int E20 = 0, E60 = 0, D20 = 0, D60 = 0;  // wave codes of the 20/60 averages and their directions
        int T = 0;                               // double bottom (1) or top (-1) of the 60-bar average
        int U5 = 0, U20 = 0, U60 = 0, U20L = 0;  // turns of one average on the far side of another
        int M = 0;                               // the 60-bar average crossed the 240-bar one
        int K = 0;                               // the candle body against the 20-bar average
    };
    struct TState {
        int FPos1 = 0;  // aggressive: the bar of the last "20-3" mark
        int FBC20 = 0;
        int FOldBC20 = 0;
        int FUpLow60240 = 0;  // U60 of the latest evaluation
        int FMD60240 = 0;     // the last 60/240 cross, until the 60-bar average turns
        int FOldMD60240 = 0;
        TSignalBook Book;                       // FSignal1 and FSignal1_1, entry and exit prices
        int FSignal_1[PatternCount + 1] = {};   // FSignal2_1 .. FSignal8_1 at 2 .. 8
    };

    // The commit on a new bar, the quantities, the pending states cleared.
    TRainbow Begin(bool Entries);
    int& Pending(TState& s, int Pattern) { return Pattern == 1 ? s.Book.FSignal_1 : s.FSignal_1[Pattern]; }
    // Whether Pattern holds on Side (1 buy, -1 sell).
    bool Holds(int Pattern, int Side, const TRainbow& q, const TState& s) const;
    // The variant's patterns in the order mode "1" tries them.
    std::span<const int> Order() const;

    const bool FAggressive;
    TFuncState<TState> FState{this};
};

}  // namespace kivo
