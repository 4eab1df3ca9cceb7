// The 2N levels ("2N") of the daily price pane: with N the mean true range of
// the last 20 bars, a red level at the last bar's low plus 2N and a blue level
// at its high minus 2N, from the start of the previous month to the last bar,
// each labelled "2N " and its price. While the month start is in view the
// pane's range takes both levels in. Only the last bar computes; the
// registered plot stays empty. Registered in the chart package's class
// registry; user-interface thread only.

#include "kivoct/house/UKivoHouseIndicator.h"
#include "kivoct/house/UKivoHouseLevel.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"

#include <algorithm>
#include <cmath>

namespace kivo {

class TVolN2Function final : public THouseIndicator {
public:
    explicit TVolN2Function(QObject* AOwner = nullptr) : THouseIndicator(AOwner) {}
    KIVO_HOUSE_REG(TVolN2Function)

    void Initialize() override
    {
        FHigh.Bind(ParentSeries());
        FLow.Bind(ParentSeries());
        THouseIndicator::Initialize();
    }

    void Reset() override
    {
        FHigh.Hide();
        FLow.Hide();
        THouseIndicator::Reset();
    }

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        if (!Guard(IsLast() && Index >= 21))
            return;
        if (GetPeriod() == 1)
            CalcVolN2Day(Index);
    }

    // The true range of bar Pos: the largest of its high - low and the
    // distances of its high and low from the close before.
    double CalcVolN2(int Pos) const
    {
        if (Index() <= 0)
            return 0;
        const double h = H()->GetValue(Pos), l = L()->GetValue(Pos), c = C()->GetValue(Pos - 1);
        return std::max({h - l, std::fabs(c - h), std::fabs(c - l)});
    }

    void CalcVolN2Day(int Pos)
    {
        double sum = 0;
        for (int k = Pos - 19; k <= Pos; ++k)
            sum += CalcVolN2(k);
        const double n2 = std::fabs(sum / 20) * 2;
        const double x0 = PosMonStart(1, Pos) + 0.5;
        FHigh.Place(x0, Pos + 0.5, L()->GetValue(Pos) + n2);
        FLow.Place(x0, Pos + 0.5, H()->GetValue(Pos) - n2);
    }

    void Draw(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft, QPoint& RightTop,
              QPoint& RightBottom) override
    {
        THouseIndicator::Draw(Top, Bottom, Left, Right, TopLeft, BottomLeft, RightTop, RightBottom);
        if (!FHigh.Shown())
            return;
        TLevelLabels labels(*this);
        labels.Write(FHigh.Rect(), -1, {Label(FHigh)}, FHigh.Color());
        labels.Write(FLow.Rect(), 1, {Label(FLow)}, FLow.Color());
    }

    void FindYMinMax(int aStartPos, int aEndPos, int& aMinPos, int& aMaxPos, double& aMinValue,
                     double& aMaxValue) override
    {
        THouseIndicator::FindYMinMax(aStartPos, aEndPos, aMinPos, aMaxPos, aMinValue, aMaxValue);
        // Only while the month start is in view.
        if (!FHigh.Shown() || !(FHigh.X0() > aStartPos && FHigh.X0() < aEndPos))
            return;
        aMinValue = std::min(aMinValue, FLow.Level());
        aMaxValue = std::max(aMaxValue, FHigh.Level());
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
            out << Label(FHigh) << Label(FLow);
        return out;
    }

private:
    QString Label(const THouseLevel& Level) const
    {
        const int decimals = QuoteValue() && QuoteValue()->Group() ? QuoteValue()->Group()->Float() : 0;
        return QStringLiteral("2N ") + LevelText(Level.Level(), decimals);
    }

    THouseLevel FHigh{this, TColor(0x000000FF), THouseLevel::TEnds::Flat};  // low + 2N
    THouseLevel FLow{this, TColor(0x00FF0000), THouseLevel::TEnds::Flat};   // high - 2N
};

KIVO_HOUSE_REGISTER(TVolN2Function)

}  // namespace kivo
