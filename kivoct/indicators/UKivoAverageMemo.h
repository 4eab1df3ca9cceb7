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
//
// Inside a full recalculation the store holds still from its first bar to its
// last, so there the memo carries long windows (LongWindow values or more)
// over from one bar to the next: once a list and period are asked on
// consecutive blocks of BlockBars bars, the next block's windows are summed
// together, each in its own chain in the order a lone sum adds (the processor
// overlaps the chains, where one window's additions each wait for the one
// before). Renew forgets them; it is called when a full recalculation begins
// and ends and when the store changes, and every pass outside one forgets
// them as it opens.
// User-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"

#include <array>
#include <initializer_list>
#include <memory>

namespace kivo {

class TAverageMemo {
public:
    // Forgets what earlier passes kept; the lists Bind named stay named.
    // Carry: the pass is one bar of a full recalculation, whose earlier bars'
    // windows still hold.
    void Open(bool Carry = false)
    {
        ++FPass;
        FCarry = Carry;
        if (!Carry)
            Renew();
    }
    // Whether the pass carries windows of Period values over from the bar
    // before: the long ones, whose additions a processor cannot overlap with
    // the rest of a bar's work (a short window's sum costs less than a look-up).
    bool Carried(int Period) const { return FCarry && Period >= LongWindow; }
    // Forgets the windows carried from bar to bar.
    void Renew() { ++FEpoch; }
    // Forgets the lists as well (the store changed); until Bind names them
    // again, nothing is kept.
    void Unbind()
    {
        FListCount = -1;
        Renew();
    }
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
    // List, a list named by Bind, whose values are read as stored.
    bool Fits(const TValueList* List, int Start, int Period) const { return ListOf(List, Start, Period) >= 0; }

    // The kept average of that window; nullptr when this pass has not kept it.
    const double* Find(const TValueList* List, int Start, int Period) const
    {
        if (Carried(Period)) {
            const int list = ListOf(List, Start, Period);
            return list < 0 ? nullptr : FindCarried(list, List, Start, Period);
        }
        const TEntry& e = FEntries[Slot(Start, Period)];
        return Holds(e, List, Start, Period) ? &e.Average : nullptr;
    }

    // Keeps the average of a window that fits, in place of what its slot
    // held; a carried window is kept only as Average sums it.
    void Keep(const TValueList* List, int Start, int Period, double Average)
    {
        if (Fits(List, Start, Period) && !Carried(Period))
            FEntries[Slot(Start, Period)] = TEntry{FPass, List, Start, Period, Average};
    }

    // The average of the window: kept, or Sum() (its own summation) kept for
    // the next ask. Sum must give the window's summed average: the values
    // added from 0.0 in ascending order, over Period (a carried window is
    // summed so by the memo itself).
    template <class TSum>
    double Average(const TValueList* List, int Start, int Period, TSum&& Sum)
    {
        const int list = ListOf(List, Start, Period);
        if (list < 0)
            return Sum();
        if (Carried(Period))
            return CarriedAverage(list, List, Start, Period);
        TEntry& e = FEntries[Slot(Start, Period)];
        if (Holds(e, List, Start, Period))
            return e.Average;
        const double average = Sum();
        e = TEntry{FPass, List, Start, Period, average};
        return average;
    }

    // Windows carried over in a full recalculation: the BlockBars bars from a
    // multiple of BlockBars on.
    static constexpr int BlockBars = 8;
    static constexpr int LongWindow = 30;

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

    // The index among the named lists of List when the window fits (as Fits
    // says), else -1.
    int ListOf(const TValueList* List, int Start, int Period) const
    {
        if (Period <= 0 || Start - Period + 1 < 0 || !List || Start >= List->Count() || List->Multiplier() != 1.0)
            return -1;
        for (int k = 0; k < FListCount; ++k)
            if (FLists[size_t(k)] == List)
                return k;
        return -1;
    }

    // The averages of the windows of one list and period ending on the bars of a block.
    struct TBlock {
        unsigned long long Epoch = 0;  // the carry that kept them (0: none)
        const TValueList* List = nullptr;
        int Period = 0;
        int First = 0;                 // the block's first bar
        unsigned Mask = 0;             // bit k: Average[k] is kept
        std::array<double, BlockBars> Average{};
        void Keep(int Start, double Value)
        {
            Average[size_t(Start - First)] = Value;
            Mask |= 1u << (Start - First);
        }
    };
    static constexpr unsigned BlockSlots = 64;
    static size_t BlockSlot(int ListIndex, int Period, int Block)
    {
        return (unsigned(Block) + unsigned(Period) * 9u + unsigned(ListIndex) * 23u) % BlockSlots;
    }
    bool InBlock(const TBlock& B, const TValueList* List, int Period, int First) const
    {
        return B.Epoch == FEpoch && B.List == List && B.Period == Period && B.First == First;
    }
    // The carried windows, for windows that fit, of the named list ListIndex;
    // what is not kept yet is summed out of line (UKivoAverageMemo.cpp).
    const double* FindCarried(int ListIndex, const TValueList* List, int Start, int Period) const
    {
        if (!FBlocks)
            return nullptr;
        const TBlock& b = (*FBlocks)[BlockSlot(ListIndex, Period, Start / BlockBars)];
        const int at = Start % BlockBars;
        return InBlock(b, List, Period, Start - at) && (b.Mask >> at & 1u) ? &b.Average[size_t(at)] : nullptr;
    }
    double CarriedAverage(int ListIndex, const TValueList* List, int Start, int Period)
    {
        const double* kept = FindCarried(ListIndex, List, Start, Period);
        return kept ? *kept : SumCarried(ListIndex, List, Start, Period);
    }
    double SumCarried(int ListIndex, const TValueList* List, int Start, int Period);
    TBlock& BlockOf(int ListIndex, const TValueList* List, int Start, int Period);

    std::array<TEntry, SlotCount> FEntries{};
    unsigned long long FPass = 1;  // never 0, so an empty slot never answers
    std::array<const TValueList*, 6> FLists{};
    int FListCount = -1;
    bool FCarry = false;             // the pass carries windows over (a full recalculation's bar)
    unsigned long long FEpoch = 1;   // never 0, so an empty block never answers
    // Made at the first long window carried, so that a function asking none
    // carries no room for them.
    std::unique_ptr<std::array<TBlock, BlockSlots>> FBlocks;
};

}  // namespace kivo
