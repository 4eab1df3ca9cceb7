#pragma once
// The window averages one pass of a bar has summed, for the toolkit calls
// that follow in the same pass. A house signal asks several routines about
// the same averages on one bar (the five-force signal sums the 20-bar average
// of closes in four of them); each window is summed once, in bar order as the
// routines sum it, and later asks get that very value.
//
// Only windows lying wholly inside one of the price lists named by Bind (the
// quote store's, which nothing changes while a function runs) are kept, and
// Open empties the memo: THouseFunction opens it at the top of every pass of
// a bar, so a live tick never sees the averages of the tick before, binds the
// lists at the first toolkit ask after its store was set, and unbinds them
// when the store changes. The
// toolkit reads it through the memo argument of its routines
// (UKivoFuncInterWave.h); a call without one sums as always.
// User-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"

#include <array>
#include <initializer_list>

namespace kivo {

class TAverageMemo {
public:
    // Forgets what earlier passes kept; the lists Bind named stay named.
    void Open() { ++FPass; }
    // Forgets the lists as well (the store changed); until Bind names them
    // again, nothing is kept.
    void Unbind() { FListCount = -1; }
    // Whether lists are named.
    bool Bound() const { return FListCount >= 0; }
    // Windows of Lists (null entries ignored) are kept for the rest of the pass.
    void Bind(std::initializer_list<const TValueList*> Lists)
    {
        FListCount = 0;
        for (const TValueList* list : Lists)
            if (list && FListCount < int(FLists.size()))
                FLists[size_t(FListCount++)] = list;
    }

    // Whether the window of Period values ending at Start lies wholly inside
    // List, a list named by Open, whose values are read as stored.
    bool Fits(const TValueList* List, int Start, int Period) const
    {
        if (Period <= 0 || Start - Period + 1 < 0 || !List || Start >= List->Count() || List->Multiplier() != 1.0)
            return false;
        for (int k = 0; k < FListCount; ++k)
            if (FLists[size_t(k)] == List)
                return true;
        return false;
    }

    // The kept average of that window; nullptr when this pass has not kept it.
    const double* Find(const TValueList* List, int Start, int Period) const
    {
        const TEntry& e = FEntries[Slot(Start, Period)];
        return Holds(e, List, Start, Period) ? &e.Average : nullptr;
    }

    // Keeps the average of a window that fits, in place of what its slot held.
    void Keep(const TValueList* List, int Start, int Period, double Average)
    {
        if (Fits(List, Start, Period))
            FEntries[Slot(Start, Period)] = TEntry{FPass, List, Start, Period, Average};
    }

    // The average of the window: kept, or Sum() (its own summation) kept for
    // the next ask. Sum must give the window's summed average.
    template <class TSum>
    double Average(const TValueList* List, int Start, int Period, TSum&& Sum)
    {
        if (!Fits(List, Start, Period))
            return Sum();
        TEntry& e = FEntries[Slot(Start, Period)];
        if (Holds(e, List, Start, Period))
            return e.Average;
        const double average = Sum();
        e = TEntry{FPass, List, Start, Period, average};
        return average;
    }

private:
    struct TEntry {
        unsigned long long Pass = 0;  // the pass that kept it (0: none)
        const TValueList* List = nullptr;
        int Start = 0;
        int Period = 0;
        double Average = 0;
    };
    // One slot per window: the windows a pass asks about end on a few bars
    // with a few periods, which these bits keep apart.
    static constexpr unsigned SlotCount = 32;
    static size_t Slot(int Start, int Period) { return (unsigned(Start) * 7u + unsigned(Period)) % SlotCount; }
    // Whether E is that window's average, kept in this pass.
    bool Holds(const TEntry& E, const TValueList* List, int Start, int Period) const
    {
        return E.Pass == FPass && E.List == List && E.Start == Start && E.Period == Period;
    }

    std::array<TEntry, SlotCount> FEntries{};
    unsigned long long FPass = 1;  // never 0, so an empty slot never answers
    std::array<const TValueList*, 6> FLists{};
    int FListCount = -1;
};

}  // namespace kivo
