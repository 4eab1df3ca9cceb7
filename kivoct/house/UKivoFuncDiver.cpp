// The diver picture ("잠수부") of the daily price pane: over the last "PERIOD"
// + 1 bars, from their highest high to their lowest low, a rising picture (a
// dragon, moved 85 pixels down) when the close rose over that span, a falling
// one (a diver, moved 85 pixels up) when it fell, nothing when it stayed. The
// picture lies behind the candles. Only the last bar computes; the registered
// plot stays empty. Registered in the chart package's class registry;
// user-interface thread only.

#include "kivoct/house/UKivoHouseIndicator.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/series/UKivoChartShape.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartResources.h"
#include "platform/chart/ChartWidget.h"

#include <algorithm>

namespace kivo {

class TDiverFunction final : public THouseIndicator {
public:
    explicit TDiverFunction(QObject* AOwner = nullptr) : THouseIndicator(AOwner), FDiver(new TChartShapeEx(this))
    {
        FDiver->SetActive(false);
    }
    ~TDiverFunction() override { delete FDiver; }
    KIVO_HOUSE_REG(TDiverFunction)

    void Initialize() override
    {
        if (ChartSeries* series = ParentSeries(); series && series->ParentChart()) {
            FDiver->SetParentChart(series->ParentChart());
            FDiver->SetVertAxis(series->GetVertAxis());
            FDiver->SetBeforeDrawValues(series->BeforeDrawValues());
            FDiver->SetAfterDrawValues(series->AfterDrawValues());
        }
        FDiver->Pen().Width = 2;
        FDiver->SetStyle(ChartShapeStyle::Rectangle);
        FDiver->SetXYStyle(ChartShapeXYStyle::AxisValues);
        FDiver->UpBmp = ChartCanvas::MakeTransparent(ChartResources::Picture(QStringLiteral("DRAGON_UP")), clWhite);
        FDiver->DownBmp = ChartCanvas::MakeTransparent(ChartResources::Picture(QStringLiteral("DIVER_DOWN")), clWhite);
        FDiver->MarginUp = 85;
        FDiver->MarginDown = -85;
        THouseIndicator::Initialize();
    }

    void Reset() override
    {
        FDiver->SetActive(false);
        THouseIndicator::Reset();
        // Behind the candles: to the front of the series list, the others
        // keeping their order behind it.
        if (ChartWidget* chart = FDiver->ParentChart())
            for (int k = chart->SeriesIndexOf(FDiver); k > 0; --k)
                chart->ExchangeSeries(k, k - 1);
    }

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        if (!Guard(QuoteValue() != nullptr) || !O() || Index < O()->Count() - 1)
            return;
        const int n = GetVarToInt(QStringLiteral("PERIOD"), 20);
        const int e = C()->Count() - 1;
        const int s = e - n;
        if (n < 1 || s < 0)
            return;
        const double first = C()->GetValue(s), last = C()->GetValue(e);
        FDiver->UpDown = last > first ? 1 : first > last ? -1 : 0;
        double hi = H()->GetValue(s), lo = L()->GetValue(s);
        for (int k = s + 1; k <= e; ++k) {
            hi = std::max(hi, H()->GetValue(k));
            lo = std::min(lo, L()->GetValue(k));
        }
        FDiver->SetX0(s - 0.5);
        FDiver->SetX1(e + 0.55);
        FDiver->SetY0(hi);
        FDiver->SetY1(lo);
        FDiver->SetActive(true);
    }

    QStringList Drawing() const override
    {
        if (!FDiver->Active())
            return {QStringLiteral("diver hidden")};
        return {QStringLiteral("diver %1 x %2 .. %3 y %4 .. %5")
                    .arg(FDiver->UpDown)
                    .arg(FDiver->X0(), 0, 'g', 17)
                    .arg(FDiver->X1(), 0, 'g', 17)
                    .arg(FDiver->Y0(), 0, 'g', 17)
                    .arg(FDiver->Y1(), 0, 'g', 17)};
    }

private:
    TChartShapeEx* FDiver;  // owned
};

KIVO_HOUSE_REGISTER(TDiverFunction)

}  // namespace kivo
