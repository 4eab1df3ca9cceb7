// TTraderDayFunction ("일별 순매매") fed day by day as the host feeds it: each
// day's bar opens, "DFV" and "DIV" arrive and then move within the day; after
// every step, in every mode, the function equals a full recalculation.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "support_signal_env.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kivo {
namespace {

TEST(TraderDay, EveryTickOfEveryModeEqualsAFullRecalculation)
{
    const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Wiggle(Path(100, {{29, 130}}), 3, 7));
    const QStringList fields{QStringLiteral("DFV"), QStringLiteral("DIV")};
    for (int mode = 0; mode < 3; ++mode) {
        TSignalEnv live(SignalClass(u"TTraderDayFunction"), {}, {.Mode = mode});
        for (int k = 0; k < int(bars.size()); ++k) {
            const HarnessBar& b = bars[size_t(k)];
            const double f = std::round(std::sin(k / 3.0) * 1000), i = std::round(std::cos(k / 4.0) * 800);
            // The day's values open at nothing, swing across zero and settle.
            const std::vector<double> steps[] = {{0, 0}, {f + 900, i - 700}, {-f - 50, -i}, {f, i}};
            live.Open(b);
            for (int t = 0; t < 4; ++t) {
                if (t == 0)
                    live.Env().Store().AddValue(b.Date, b.Time, fields, steps[0]);
                else
                    live.Env().Store().UpdateValue(b.Date, b.Time, fields, steps[t]);
                live.Func().Execute(k);
                TSignalEnv fresh(SignalClass(u"TTraderDayFunction"), {}, {.Mode = mode});
                for (int d = 0; d <= k; ++d)
                    fresh.Open(bars[size_t(d)]);
                for (int d = 0; d <= k; ++d) {
                    const double fd = std::round(std::sin(d / 3.0) * 1000), id = std::round(std::cos(d / 4.0) * 800);
                    const std::vector<double> v = d < k ? std::vector{fd, id} : steps[t];
                    fresh.Env().Store().AddValue(bars[size_t(d)].Date, bars[size_t(d)].Time, fields, v);
                }
                fresh.Reset();
                ASSERT_EQ(CompareSnapshots(fresh.Snapshot(), live.Snapshot()).toStdString(), "")
                    << "mode " << mode << " day " << k << " tick " << t;
            }
        }
    }
}

}  // namespace
}  // namespace kivo
