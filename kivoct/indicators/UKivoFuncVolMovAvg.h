#pragma once
// The simple moving average of the volume on the volume pane
// (TVolMovAvgFunction, "VMA"), optionally coloured by its direction. The chart
// properties keep a list of these per period for the volume pane.
// User-interface thread only; stateless from bar to bar.

#include "kivoct/indicators/UKivoFuncInter.h"

namespace kivo {

class TVolMovAvgFunction : public TInterFunction {
public:
    explicit TVolMovAvgFunction(QObject* AOwner = nullptr);

    static void RegClass(TSetupChartItem* Item);
    static void RegSetup(TSetupChartItem* Item);

    void Reset() override;
    void Execute(int iIndex) override;

    const QString& PlotName() const { return FPlot; }

private:
    QString FPlot;
    int FPeriod = 5;
    bool FUD = false;
};

}  // namespace kivo
