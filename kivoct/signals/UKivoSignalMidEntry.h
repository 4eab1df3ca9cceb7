#pragma once
// The mid-entry signal ("중간진입"): buy entries in the middle of a trend, on
// any chart period. A short average (5 or 4 bars) turning up again after a
// decline, with the 20- and 60-bar averages in one of three orders (below;
// above with the short average under the 20; above with the 20 itself
// turning, after a golden cross of the 20 over the 60 within the newest 50
// bars), on a rising bar; the entry is marked when the close also stands
// above the month's open. A matching bar blocks the bar after it. Buys only.
// Registered in the chart package's class registry (the chart creates it
// from the catalogue); user-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

#include <array>

namespace kivo {

class TMidEntrySignal final : public THouseSignal {
public:
    using THouseSignal::THouseSignal;
    KIVO_SIGNAL_REG(TMidEntrySignal)

    void Reset() override;
    void Execute(int Index) override;

    // Bars back from Index (0 .. Count) to the newest golden cross of the
    // 20-bar average over the 60-bar average (above on that bar, below on the
    // bar before); -1 when Count < 0 or none lies within the Count + 1 bars.
    int st_gold_find(int Count, int Index);

private:
    void Calc(int i);

    // The 60-, 20-, 5- and 4-bar averages at the bar and the five before it (0 the bar itself).
    struct TAverages {
        std::array<double, 6> A60{}, A20{}, A5{}, A4{};
        int Bar = -1;  // the bar they were taken on; -1 when a later bar must not reuse them
    };
    struct TState {
        int FCount = 0;  // the last bar on which an entry pattern matched
        // Five of the next bar's six averages are these, one bar older: they
        // are all of closed bars, so the next bar takes them over and asks
        // the toolkit only for its own.
        TAverages FAverages;
    };
    void Averages(int i, TAverages& A);
    TFuncState<TState> FState{this};
};

}  // namespace kivo
