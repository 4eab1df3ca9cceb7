#pragma once
// The volume bars of the volume pane (TVolumeFunction, "거래량"), each bar
// coloured by one of five rules chosen by the display mode: against the
// previous volume, the previous close, the bar's open, the middle of its
// range, or the sign of the net trading fields "DFV" + "DIV" (daily charts).
// User-interface thread only; stateless from bar to bar.

#include "kivoct/indicators/UKivoFuncInter.h"

namespace kivo {

class TVolumeFunction : public TInterFunction {
public:
    explicit TVolumeFunction(QObject* AOwner = nullptr);

    static void RegClass(TSetupChartItem* Item);
    static void RegSetup(TSetupChartItem* Item);

    void Execute(int iIndex) override;

    // The colour of bar Index under Mode (mode 4 reads the net-trading sum S).
    static TColor BarColour(int Mode, int Index, double V, double PrevV, double C, double PrevC, double O, double H,
                            double L, double S);
};

}  // namespace kivo
