#pragma once
// The floor of a house signal: a function that keeps the aggregation families
// of a model signal and does nothing else (the bar cycle, the state holders,
// the families, no calculation, no mark), which no signal with those families
// can undercut. Benchmark thread only.

#include "kivoct/indicators/UKivoFuncStd.h"

namespace kivo::bench {

class TSignalFloor final : public TStdFunction {
public:
    TSignalFloor(QObject* Owner, const TObjectFunction& Model) : TStdFunction(Owner), FModel(Model) {}
    void Reset() override
    {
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
};

}  // namespace kivo::bench
