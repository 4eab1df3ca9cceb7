// "순매매 물결": the intraday net trading of the chart's instrument with a bar
// between the foreigners' and the individuals' value at each record, red when
// foreigners are above, blue when below, yellow when level, and the base lines
// "고점" and "저점" at the highest and lowest foreigners' value since the
// reset. Registered in the chart package's class registry; user-interface
// thread only.
//
// The highest and lowest value are committed state: a record's latest value
// counts, not the passing values of its earlier ticks.

#include "kivoct/house/UKivoTraderIntraday.h"

#include <algorithm>

namespace kivo {

class TTraderWaveFunction final : public TTraderIntraday {
public:
    explicit TTraderWaveFunction(QObject* AOwner = nullptr) : TTraderIntraday(AOwner, {.HideInstitutions = true}) {}
    KIVO_HOUSE_REG(TTraderWaveFunction)

protected:
    void Calc(const TNet& Net) override
    {
        TRange& r = *FRange;
        if (Net.F) {
            const double f = *Net.F;
            if (r.FLowF == MissingValue || f < r.FLowF)
                r.FLowF = f;
            if (r.FHighF == MissingValue || f > r.FHighF)
                r.FHighF = f;
        }
        // A full recalculation leaves the levels of its last record: the
        // records before it would only move them on the way there.
        if (!InFullPass() || LastRecord()) {
            if (r.FHighF != MissingValue)
                PlotBaseLine(r.FHighF, QStringLiteral("고점"));
            if (r.FLowF != MissingValue)
                PlotBaseLine(r.FLowF, QStringLiteral("저점"));
        }
        if (!Net.F || !Net.P)
            return;
        const double f = *Net.F, p = *Net.P;
        const TColor colour = f > p ? TColor(0x000000FF) : f < p ? TColor(0x00FF0000) : TColor(0x0000FFFF);
        PlotWave(std::max(f, p), std::min(f, p), colour);
    }

private:
    struct TRange {
        double FHighF = MissingValue;
        double FLowF = MissingValue;
    };
    TFuncState<TRange> FRange{this};
};

KIVO_HOUSE_REGISTER(TTraderWaveFunction)

}  // namespace kivo
