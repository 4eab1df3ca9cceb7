// The expected high and low lines ("FORECASTING") of the price pane: in the
// first mode ("FORCAST") today's expected high and low from the mean range of
// the five days before, on the last bar of a daily, minute or monthly chart;
// in the second ("FORCAST2") this month's from the mean range of the five
// months before, on every bar of a daily chart. The levels are rounded to the
// price steps of stocks and futures and drawn over the last 20 bars with
// their prices and the expected amplitude. The registered plots stay empty.
// Registered in the chart package's class registry; user-interface thread only.
//
// Without five whole months before the current one the monthly mode gives no
// lines: a missing month would count as a range of 0.

#include "kivoct/house/UKivoHouseIndicator.h"
#include "kivoct/house/UKivoHouseLevel.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"

#include <cmath>

namespace kivo {

namespace {

// The mean of High - Low over the five entries before the last one of the lists.
double MeanRange(const TValueList* High, const TValueList* Low)
{
    const int last = High->Count() - 1;
    double sum = 0;
    for (int k = last - 5; k < last; ++k)
        sum += High->GetValue(k) - Low->GetValue(k);
    return sum / 5;
}

// The price step and rounding unit of a market class (1 stocks by the close,
// 4 futures); false for other markets.
bool PriceSteps(int Market, double Close, double& Step, double& Unit)
{
    if (Market == 4) {
        Unit = 0.1;
        Step = 0.05;
        return true;
    }
    if (Market != 1)
        return false;
    struct TRow {
        double Below;
        double Step;
        double Unit;
    };
    static constexpr TRow rows[] = {{1000, 0, 1},      {5000, 5, 10},      {10000, 10, 10},   {50000, 50, 100},
                                    {100000, 100, 100}, {500000, 500, 1000}, {1e300, 1000, 1000}};
    const double c = std::trunc(Close);
    for (const TRow& r : rows)
        if (c < r.Below) {
            Step = r.Step;
            Unit = r.Unit;
            break;
        }
    return true;
}

// Value rounded half up to Unit, then moved a step down (Low) or up so that it
// does not cross Value.
double Cut(double Value, double Step, double Unit, bool Low)
{
    const double r = std::trunc(Value / Unit + 0.5) * Unit;
    if (Low)
        return r <= Value ? r : r - Step;
    return r >= Value ? r : r + Step;
}

}  // namespace

class TForcastFunction final : public THouseIndicator {
public:
    explicit TForcastFunction(QObject* AOwner = nullptr) : THouseIndicator(AOwner) {}
    KIVO_HOUSE_REG(TForcastFunction)

    void Initialize() override
    {
        FHigh.Bind(ParentSeries());
        FLow.Bind(ParentSeries());
        THouseIndicator::Initialize();
    }

    void Reset() override
    {
        SetUseDay(true);
        SetUseMon(true);
        FHigh.Hide();
        FLow.Hide();
        THouseIndicator::Reset();
    }

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        const int period = GetPeriod();
        if (period != 1 && period != 5 && period != 3)
            return;
        if (!Guard(DayL() && DayL()->Count() >= 7))
            return;
        const int day = DayL()->Count() - 1;
        const double h = DayH()->GetValue(day), l = DayL()->GetValue(day), o = DayO()->GetValue(day);
        const bool monthly = Mode() == 1;
        double range = 0;
        if (!monthly) {
            if (!IsLast())
                return;
            range = MeanRange(DayH(), DayL());
        } else {
            if (period != 1)
                return;
            if (!Guard(MonL() && MonL()->Count() >= 6))
                return;
            range = MeanRange(MonH(), MonL());
        }
        double lo = h - range, hi = l + range;
        if (monthly ? lo > hi : lo >= hi) {
            lo = o - range;
            hi = o + range;
        } else if (hi < o) {
            hi = o + range;
        } else if (lo > o) {
            lo = o - range;
        }
        const QString market = QuoteValue() && QuoteValue()->Group() ? QuoteValue()->Group()->Market() : QString();
        double step = 0, unit = 1;
        if (PriceSteps(market == u"4" ? 4 : market == u"1" ? 1 : 0, C()->GetValue(Index), step, unit)) {
            lo = Cut(lo, step, unit, true);
            hi = Cut(hi, step, unit, false);
        }
        FMonthly = monthly;
        FHigh.Place(Index - 20 + 0.5, Index + 0.5, hi);
        FLow.Place(Index - 20 + 0.5, Index + 0.5, lo);
    }

    void Draw(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft, QPoint& RightTop,
              QPoint& RightBottom) override
    {
        THouseIndicator::Draw(Top, Bottom, Left, Right, TopLeft, BottomLeft, RightTop, RightBottom);
        if (!FHigh.Shown())
            return;
        TLevelLabels labels(*this);
        labels.Write(FHigh.Rect(), -1, HighLabel(), clRed);
        labels.Write(FLow.Rect(), 1, {LowLabel()}, clBlue);
    }

    void CornerReach(int Left, int Right, std::vector<TCornerReach>& Reach) const override
    {
        FHigh.Reach(Left, Right, Reach);
        FLow.Reach(Left, Right, Reach);
    }

    QStringList Drawing() const override
    {
        QStringList out{FHigh.Describe(QStringLiteral("IHigh")), FLow.Describe(QStringLiteral("ILow"))};
        if (FHigh.Shown())
            out << HighLabel() << LowLabel();
        return out;
    }

private:
    int Decimals() const { return QuoteValue() && QuoteValue()->Group() ? QuoteValue()->Group()->Float() : 0; }
    // The high label's lines: the daily one breaks before the amplitude.
    QStringList HighLabel() const
    {
        const QString high = LevelText(FHigh.Level(), Decimals());
        const QString amplitude =
            QStringLiteral("진폭(") + LevelText(FHigh.Level() - FLow.Level(), Decimals()) + u')';
        if (FMonthly)
            return {QStringLiteral("월 예상 고점 ") + high + amplitude};
        return {QStringLiteral("예상 고점1 ") + high, amplitude};
    }
    QString LowLabel() const
    {
        return (FMonthly ? QStringLiteral("월 예상 저점 ") : QStringLiteral("예상 저점 ")) +
               LevelText(FLow.Level(), Decimals());
    }

    THouseLevel FHigh{this, clRed};
    THouseLevel FLow{this, clBlue};
    bool FMonthly = false;  // the lines are the monthly ones
};

KIVO_HOUSE_REGISTER(TForcastFunction)

}  // namespace kivo
