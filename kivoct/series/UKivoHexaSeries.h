#pragma once
// The hexagon display of the house indicators: a sub-chart tool holding one
// 90 by 90 pixel sub chart named "HexaSeries" (legend and axes hidden) with a
// six-sided polar grid series in it (transparency 40, circled, not centred,
// both pens hidden). The indicator keeps the sub chart at the bottom of its
// pane by setting Top = pane bottom - Height. User-interface thread only.

#include "platform/chart/ChartSubChartTool.h"

namespace kivo {

class ChartPolarGridSeries;

class TKivoHexaSeries : public ChartSubChartTool {
public:
    explicit TKivoHexaSeries(QObject* AOwner = nullptr);

    ChartPolarGridSeries* Hexa() const { return FHexa; }
    int GetTransParency() const;
    void SetTransParency(int Value);
    int GetTop() const;
    void SetTop(int Value);
    int GetHeight() const;
    void SetHeight(int Value);
    int GetWidth() const;
    void SetWidth(int Value);

private:
    ChartPolarGridSeries* FHexa = nullptr;
};

}  // namespace kivo
