#pragma once
// A candle series the host may create: the platform's candle with a "Size"
// value list (which nobody fills) and the chart's candle colour rule applied
// to the candle pen and the high-low pen before the platform draws a bar.
// Its name is shared with the price candles of UKivoCandleExSeries, hence the
// unit's namespace. User-interface thread only.

#include "platform/chart/ChartCandleSeries.h"

namespace kivo {

// The candle colour rule of the chart: Base (the up colour) unless the bar
// opens above its close, or opens at its close below a higher close of the
// bar before (index above 0), which take Other (the down colour).
TColor CandleRuleColor(const ChartCandleSeries& Series, int ValueIndex, TColor Base, TColor Other);

namespace UKivoCandleSeries {

class TCandleExSeries : public ChartCandleSeries {
public:
    explicit TCandleExSeries(QObject* AOwner = nullptr);

    ChartValueList* SizeValues() const { return FSizeValues; }

protected:
    void DrawValue(int ValueIndex) override;

private:
    ChartValueList* FSizeValues = nullptr;
};

}  // namespace UKivoCandleSeries
}  // namespace kivo
