#include "kivoct/indicators/UKivoAverageMemo.h"

#include "kivoct/indicators/UKivoFuncInter.h"

#include <cstring>

namespace kivo {

namespace {

// Averages[j] = the average of Data[j .. j + Period - 1], added from 0.0 in
// ascending order as a lone window's sum adds, for the N windows j; each
// window is a chain of its own, so the processor runs them side by side, two
// to an instruction (each lane adds as a lone sum would).
template <int N>
void SumWindows(const double* Data, int Period, double* Averages)
{
    static_assert(N % 2 == 0);
    using TPair = double __attribute__((vector_size(16)));
    std::array<TPair, N / 2> sums{};
    for (int k = 0; k < Period; ++k)
        for (int q = 0; q < N / 2; ++q) {
            TPair values;
            std::memcpy(&values, Data + k + 2 * q, sizeof values);
            sums[size_t(q)] += values;
        }
    for (int j = 0; j < N; ++j)
        Averages[j] = sums[size_t(j / 2)][j % 2] / Period;
}

}  // namespace

double TAverageMemo::SumCarried(int ListIndex, const TValueList* List, int Start, int Period)
{
    TBlock& b = BlockOf(ListIndex, List, Start, Period);
    const int at = Start - b.First;
    if (!(b.Mask >> at & 1u))
        b.Keep(Start, TInterFunction::SumRange(*List, Start - Period + 1, Start) / Period);
    return b.Average[size_t(at)];
}

// The block of the window ending at Start, taken over for it if its slot
// held another. When the block before was asked too (consecutive bars ask
// on), every window of a new block is summed at once where all fit.
TAverageMemo::TBlock& TAverageMemo::BlockOf(int ListIndex, const TValueList* List, int Start, int Period)
{
    if (!FBlocks)
        FBlocks = std::make_unique<std::array<TBlock, BlockSlots>>();
    std::array<TBlock, BlockSlots>& blocks = *FBlocks;
    const int block = Start / BlockBars, first = block * BlockBars;
    TBlock& b = blocks[BlockSlot(ListIndex, Period, block)];
    if (InBlock(b, List, Period, first))
        return b;
    const bool onward =
        block > 0 && InBlock(blocks[BlockSlot(ListIndex, Period, block - 1)], List, Period, first - BlockBars);
    b = TBlock{FEpoch, List, Period, first, 0, {}};
    if (onward && first - Period + 1 >= 0 && first + BlockBars <= List->Count()) {
        SumWindows<BlockBars>(List->Data() + first - Period + 1, Period, b.Average.data());
        b.Mask = (1u << BlockBars) - 1;
    }
    return b;
}

}  // namespace kivo
