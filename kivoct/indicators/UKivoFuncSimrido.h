#pragma once
// The psychological line (TSimridoFunction, "심리선"): the share of rising
// closes over a period, in percent, in its own pane with two reference levels
// and their axis labels. User-interface thread only; stateless from bar to bar.

#include "kivoct/indicators/UKivoFuncInter.h"

namespace kivo {

class TSimridoFunction : public TInterFunction {
public:
    explicit TSimridoFunction(QObject* AOwner = nullptr);

    static void RegClass(TSetupChartItem* Item);
    static void RegSetup(TSetupChartItem* Item);

    void Reset() override;
    void Execute(int iIndex) override;
};

}  // namespace kivo
