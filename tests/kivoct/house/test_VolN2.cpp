// TVolN2Function ("2N"): the levels from the 20-bar true range (the 1.5
// example), crossed levels, the start at the previous month, the labels, the
// pane's range while the month start is in view, the harness rules and the
// picture.

#include "kivoct/house/UKivoHouseIndicator.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "support_house_bars.h"
#include "support_house_chart.h"
#include "support_signal_rules.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace kivo {
namespace {

TFunctionClass VolN2()
{
    return SignalClass(u"TVolN2Function");
}

// Two quiet bars, then 19 bars of true ranges 1 (14), 2 (3) and 3 (2) around
// 100 (their sum 26), then Last.
std::vector<HarnessBar> Ranges(TOhlc Last, double Centre = 100)
{
    std::vector<TOhlc> v{{Centre, Centre + 0.5, Centre - 0.5, Centre}, {Centre, Centre + 0.5, Centre - 0.5, Centre}};
    for (int k = 0; k < 19; ++k) {
        const double tr = k < 14 ? 1 : k < 17 ? 2 : 3;
        v.push_back({Centre, Centre + tr / 2, Centre - tr / 2, Centre});
    }
    v.push_back(Last);
    return ExactBars(TCalendar{}, v);
}

TEST(VolN2, AMeanTrueRangeOf15Gives103And101)
{
    // The last bar's range 4 makes the sum 30: N = 1.5, 2N = 3.
    TSignalEnv env(VolN2(), Ranges({100, 104, 100, 103}));
    const QStringList facts = env.Snapshot();
    EXPECT_EQ(LevelOf(facts, QStringLiteral("IHigh")), 103.0);  // low + 2N, red
    EXPECT_EQ(LevelOf(facts, QStringLiteral("ILow")), 101.0);   // high - 2N, blue
    // From the left edge of the previous month's first bar: the bars are all in January, so 0.5.
    EXPECT_TRUE(FactOf(facts, QStringLiteral("IHigh")).startsWith(QStringLiteral("IHigh 0.5 .. 21.5 at")));
}

TEST(VolN2, ASmall2NPutsTheBlueLevelAboveTheRed)
{
    // 2N = 3 against a last range of 8: low + 3 < high - 3.
    TSignalEnv env(VolN2(), Ranges({100, 108, 100, 103}));
    const QStringList facts = env.Snapshot();
    ASSERT_TRUE(LevelOf(facts, QStringLiteral("IHigh")) && LevelOf(facts, QStringLiteral("ILow")));
    EXPECT_LT(*LevelOf(facts, QStringLiteral("IHigh")), *LevelOf(facts, QStringLiteral("ILow")));
}

TEST(VolN2, StartsAtThePreviousMonthsFirstBar)
{
    const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Wiggle(WalkPath(100, 70, 0.1, 2), 3, 9));
    TSignalEnv env(VolN2(), bars);
    // 70 trading days from January 2: the last is in April, the previous month's first bar the first of March.
    int march = 0;
    while (!bars[size_t(march)].Date.startsWith(QStringLiteral("202303")))
        ++march;
    EXPECT_TRUE(FactOf(env.Snapshot(), QStringLiteral("IHigh"))
                    .startsWith(QStringLiteral("IHigh %1 .. 69.5 at").arg(march - 0.5)));
}

TEST(VolN2, NeedsTheLastBarAndTwentyTwoBars)
{
    const std::vector<HarnessBar> bars = Ranges({100, 104, 100, 103});
    TSignalEnv short21(VolN2(), std::vector<HarnessBar>(bars.begin(), bars.end() - 1));
    EXPECT_TRUE(short21.Func().Error());
    EXPECT_FALSE(LevelOf(short21.Snapshot(), QStringLiteral("IHigh")));
    TSignalEnv week(VolN2(), RuleBars(TBarKind::Week), ForKind(TBarKind::Week));
    EXPECT_FALSE(LevelOf(week.Snapshot(), QStringLiteral("IHigh")));
}

TEST(VolN2, LabelsWithThousandsSeparatorsAndTheInstrumentsDecimals)
{
    QLocale::setDefault(QLocale::c());
    TSignalEnv env(VolN2(), Ranges({1234, 1238, 1234, 1237}, 1234));
    env.Env().Store().Group()->SetFloat(2);
    env.Reset();
    const QStringList facts = env.Snapshot();
    EXPECT_TRUE(facts.contains(QStringLiteral("2N 1,237.00"))) << facts.join(u'\n').toStdString();
    EXPECT_TRUE(facts.contains(QStringLiteral("2N 1,235.00")));
    QLocale::setDefault(QLocale::system());
}

TEST(VolN2, ThePanesRangeTakesTheLevelsInWhileTheMonthStartIsInView)
{
    const std::vector<HarnessBar> bars = Ranges({100, 104, 100, 103});
    TSignalEnv env(VolN2(), bars);
    struct Case {
        int From, To;
        double Min, Max;
    } cases[] = {
        {0, 21, 101, 103},      // the month start 0.5 in view: widened
        {1, 21, 102, 102.5},    // scrolled past it: the bars' own range
    };
    for (const Case& c : cases) {
        int minPos = 0, maxPos = 0;
        double lo = 102, hi = 102.5;
        env.Func().FindYMinMax(c.From, c.To, minPos, maxPos, lo, hi);
        EXPECT_EQ(lo, c.Min) << c.From;
        EXPECT_EQ(hi, c.Max) << c.From;
    }
}

TEST(VolN2, KeepsTheHarnessRules)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Day};
    rules.Markable = [](const std::vector<HarnessBar>&, int i) { return i >= 21; };
    rules.ExpectMarks = false;
    rules.ErrorOnOtherKinds = false;
    rules.BarsFor = FirstRuleBars(120);
    EXPECT_EQ(CheckSignalRules(VolN2(), rules).toStdString(), "");
}

TEST(VolN2, ThePictureShowsTwoLabelledLevels)
{
    THouseChart chart(PathBars(TCalendar{}, Wiggle(WalkPath(20000, 90, 0.1, 12), 5, 25)));
    ASSERT_NE(chart.Add(u"2N"), nullptr);
    chart.Update();
    const QImage image = chart.Render(QStringLiteral("voln2"));
    const QRect right(image.width() / 2, 0, image.width() / 2, image.height());
    EXPECT_GT(CountColour(image, right, TColor(0x000000FF), 30), 40);
    EXPECT_GT(CountColour(image, right, TColor(0x00FF0000), 30), 40);
}

}  // namespace
}  // namespace kivo
