// Pictures of the investor indicators on whole charts: the two net-trading
// traffic lights over a day of records as the host feeds them, and the daily
// net buying over "DFV" and "DIV" of the chart's own store.

#include "support_house_chart.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cmath>

namespace kivo {
namespace {

// Colour over white at a plot's TRANSPARENT percent.
TColor OverWhite(TColor Colour, int Transparent)
{
    const QColor c = ColorToQColor(Colour);
    const auto mix = [&](int v) { return int(std::lround(v * (100 - Transparent) / 100.0 + 255 * Transparent / 100.0)); };
    return TColor(mix(c.red()) | mix(c.green()) << 8 | mix(c.blue()) << 16);
}

TEST(InvestorPictures, TheTwoLightsOverADayOfRecords)
{
    THouseChart chart(PathBars(TCalendar{.Kind = TBarKind::Minute}, Wiggle(Path(330, {{70, 340}}), 1, 20)), 5, 1);
    for (const TNetRecord& r : NetRecords(391, 5, 1))
        AppendNet(chart.Quote(), THouseChart::Key, r);
    ASSERT_NE(chart.Add(u"순매매 신호등"), nullptr);
    ASSERT_NE(chart.Add(u"순매매 신호등2"), nullptr);
    chart.Update();
    const QImage image = chart.Render(QStringLiteral("trader_signals"));
    // The second light's pane (the lowest) has both its colours; the first
    // light's red and blue show in the pane above it.
    const int h = image.height();
    const QRect second(0, h * 3 / 4, image.width(), h / 4), first(0, h / 2, image.width(), h / 4);
    for (TColor c : {TColor(0x000000FF), TColor(0x00FF0000)}) {
        EXPECT_GT(CountColour(image, second, c, 30) + CountColour(image, second, OverWhite(c, 70), 20), 50) << c;
        EXPECT_GT(CountColour(image, first, c, 30) + CountColour(image, first, OverWhite(c, 70), 20), 50) << c;
    }
}

TEST(InvestorPictures, TheDailyNetBuyingInRedAndBlueColumns)
{
    const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Wiggle(Path(1000, {{119, 1200}}), 20, 9));
    THouseChart chart(bars, 1, 0);
    for (int k = 0; k < int(bars.size()); ++k)
        chart.Store().AddValue(bars[size_t(k)].Date, bars[size_t(k)].Time, {QStringLiteral("DFV"), QStringLiteral("DIV")},
                               {std::round(std::sin(k / 5.0) * 1000), std::round(std::cos(k / 7.0) * 800)});
    ASSERT_NE(chart.Add(u"일별 순매매"), nullptr);
    chart.Update();
    const QImage image = chart.Render(QStringLiteral("trader_day"));
    const QRect lower(0, image.height() / 2, image.width(), image.height() / 2);
    EXPECT_GT(CountColour(image, lower, TColor(0x000000FF), 30), 200);
    EXPECT_GT(CountColour(image, lower, TColor(0x00FF0000), 30), 200);
}

}  // namespace
}  // namespace kivo
