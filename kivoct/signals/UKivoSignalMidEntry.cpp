#include "kivoct/signals/UKivoSignalMidEntry.h"

#include <algorithm>
#include <array>

namespace kivo {

void TMidEntrySignal::Reset()
{
    SetUseMon(true);
    THouseSignal::Reset();
}

void TMidEntrySignal::Execute(int Index)
{
    THouseSignal::Execute(Index);
    Calc(Index);
}

int TMidEntrySignal::st_gold_find(int Count, int Index)
{
    if (Count < 0)
        return -1;
    double a20 = Ma(C(), Index, 20);
    double a60 = Ma(C(), Index, 60);
    for (int j = Index; j >= Index - Count; --j) {
        // The averages at j - 1 are those of the next, older step.
        const double b20 = Ma(C(), j - 1, 20);
        const double b60 = Ma(C(), j - 1, 60);
        if (a20 > a60 && b20 < b60)
            return Index - j;
        a20 = b20;
        a60 = b60;
    }
    return -1;
}

void TMidEntrySignal::Averages(int i, TAverages& A)
{
    // The older bars' 60-bar averages raise Error up to bar 65, which silences
    // the marks there; averages taken with an error or with forced toolkit
    // results are not passed on.
    if (A.Bar == i - 1 && !ToolkitOverride()) {
        for (std::array<double, 6>* a : {&A.A60, &A.A20, &A.A5, &A.A4})
            std::copy_backward(a->begin(), a->end() - 1, a->end());
        A.A60[0] = Ma(C(), i, 60);
        A.A20[0] = Ma(C(), i, 20);
        A.A5[0] = Ma(C(), i, 5);
        A.A4[0] = Ma(C(), i, 4);
    } else {
        for (size_t k = 0; k < 6; ++k) {
            A.A60[k] = Ma(C(), i - int(k), 60);
            A.A20[k] = Ma(C(), i - int(k), 20);
            A.A5[k] = Ma(C(), i - int(k), 5);
            A.A4[k] = Ma(C(), i - int(k), 4);
        }
    }
    A.Bar = Error() || ToolkitOverride() ? -1 : i;
}

void TMidEntrySignal::Calc(int i)
{
    TState& s = *FState;
    Averages(i, s.FAverages);
    const auto& [a60, a20, a5, a4, taken] = s.FAverages;
    const double c = Cv(i);
    const double o = Ov(i);
    const double monthOpen = MonO()->GetValue(MonthLast());
    const bool turn = (a5[0] > a5[1] && a5[1] < a5[2]) || (a4[0] > a4[1] && a4[1] < a4[2]);
    const bool decline = a5[1] < a5[2] && a5[2] < a5[3];
    const bool rising = o < c;
    const bool entry = (c >= a5[0] || a4[0] >= a4[1]) && monthOpen < c;
    const auto spaced = [&] { return s.FCount + 1 < i; };

    // A case that matches takes the bar (FCount := i), so the later ones fail the spacing.
    bool buy = false;
    if (a20[0] < a60[0] && a5[0] > a60[0] && turn && c > a5[0] && decline && spaced() && rising) {
        s.FCount = i;
        buy = entry;
    }
    if (a20[0] > a60[0] && a5[0] < a20[0] && turn && c > a5[0] && decline && spaced() && rising) {
        s.FCount = i;
        buy = entry;
    }
    const bool turn20 = (a20[0] > a20[1] && a20[1] < a20[2] && c > a20[0]) ||
                        (a20[0] < a20[1] && a20[1] > a20[2] && o > a20[0] && o < c);
    if (a20[0] > a60[0] && turn20 && decline && spaced() && rising) {
        s.FCount = i;
        const int g = st_gold_find(51, i);
        buy = g >= 0 && g < 50 && entry;
    }
    // No withdrawal of its own: a live bar's entry that lapses at a later
    // tick is taken back by the base before that tick's pass.
    if (buy)
        Buy(QStringLiteral("중간진입"), ImageArrow, QString());
}

KIVO_SIGNAL_REGISTER(TMidEntrySignal)

}  // namespace kivo
