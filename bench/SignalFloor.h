#pragma once
// The floor of a house signal: a function that keeps the aggregation families
// of a model signal and does nothing else (the bar cycle, the state holders,
// the families, no calculation), which no signal with those families can
// undercut. Given the marks a pass of the signal left, it places the same
// marks on the same bars, with no calculation: the engine's cost of writing
// them. Benchmark thread only.

#include "kivoct/indicators/UKivoFuncStd.h"

#include <QString>

#include <utility>
#include <vector>

namespace kivo::bench {

// A mark to place: a buy (Buy) or a sell on bar Bar.
struct TFloorMark {
    int Bar = 0;
    bool Buy = false;
    QString Name;
    int Image = 0;
    QString Text;
};

class TSignalFloor final : public TStdFunction {
public:
    // Marks in the order of their bars.
    TSignalFloor(QObject* Owner, const TObjectFunction& Model, std::vector<TFloorMark> Marks = {})
        : TStdFunction(Owner), FModel(Model), FMarks(std::move(Marks))
    {
    }
    void Execute(int Index) override
    {
        TStdFunction::Execute(Index);
        while (FNext < FMarks.size() && FMarks[FNext].Bar < Index)
            ++FNext;
        for (; FNext < FMarks.size() && FMarks[FNext].Bar == Index; ++FNext) {
            const TFloorMark& m = FMarks[FNext];
            if (m.Buy)
                Buy(m.Name, m.Image, m.Text);
            else
                Sell(m.Name, m.Image, m.Text);
        }
    }
    void Reset() override
    {
        FNext = 0;
        SetUseMin(FModel.UseMin());
        SetUseDay(FModel.UseDay());
        SetUseWek(FModel.UseWek());
        SetUseMon(FModel.UseMon());
        SetUseYer(FModel.UseYer());
        SetUseExpDate(FModel.UseExpDate());
        TStdFunction::Reset();
    }

private:
    const TObjectFunction& FModel;
    std::vector<TFloorMark> FMarks;
    size_t FNext = 0;
};

}  // namespace kivo::bench
