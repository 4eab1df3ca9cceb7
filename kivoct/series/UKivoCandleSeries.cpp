/*
 * Chooses between a candle's up and down colours from its open, its close and the previous close,
 * and provides a plain candle series that applies the choice to its pens before the base class
 * draws.
 */
#include "kivoct/series/UKivoCandleSeries.h"

#include "platform/chart/ChartAxis.h"

namespace kivo {

TColor CandleRuleColor(const ChartCandleSeries& Series, int ValueIndex, TColor Base, TColor Other)
{
    const double open = Series.OpenValues().Value(ValueIndex);
    const double close = Series.CloseValues().Value(ValueIndex);
    if (open > close) return Other;
    // A bar with open and close at 100 takes Other after a close of 105, but Base after 100 or 95.
    // Bar 0 has no predecessor and takes Base.
    if (open == close && ValueIndex > 0 && Series.CloseValues().Value(ValueIndex - 1) > close) return Other;
    return Base;
}

namespace UKivoCandleSeries {

TCandleExSeries::TCandleExSeries(QObject* AOwner) : ChartCandleSeries(AOwner)
{
    FSizeValues = AddValueList(QStringLiteral("Size"));
}

void TCandleExSeries::DrawValue(int ValueIndex)
{
    TColor base = UpCloseColor(), other = DownCloseColor();
    // The rule knows nothing of the axis, so the colours must be exchanged before it is called.
    if (GetVertAxis() && GetVertAxis()->Inverted()) std::swap(base, other);
    const TColor colour = CandleRuleColor(*this, ValueIndex, base, other);
    Pen().Color = colour;
    HighLowPen().Color = colour;
    ChartCandleSeries::DrawValue(ValueIndex);
}

}  // namespace UKivoCandleSeries
}  // namespace kivo
