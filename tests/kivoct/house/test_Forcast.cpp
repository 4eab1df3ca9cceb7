// TForcastFunction ("FORECASTING"): the expected high and low of the day and
// of the month, the fall-back around the open, the price-step cuts of stocks
// and futures, the month mode's six months, the two-line label, the period
// kinds, the harness rules and the picture.

#include "kivoct/house/UKivoHouseIndicator.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "support_house_bars.h"
#include "support_house_chart.h"
#include "support_signal_rules.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <set>

namespace kivo {
namespace {

TFunctionClass Forcast()
{
    return SignalClass(u"TForcastFunction");
}

// Six days of range Range around Base, then the last day.
std::vector<HarnessBar> Week(double Base, double Range, TOhlc Last)
{
    std::vector<TOhlc> v(6, TOhlc{Base, Base + Range / 2, Base - Range / 2, Base});
    v.push_back(Last);
    return ExactBars(TCalendar{}, v);
}

struct TLevelFacts {
    std::optional<double> High, Low;
    QStringList Facts;
};

TLevelFacts Levels(const std::vector<HarnessBar>& Bars, const QString& Market, int Mode = 0, int Float = 0)
{
    TSignalEnv env(Forcast(), Bars, {.Mode = Mode});
    env.Env().Store().Group()->SetMarket(Market);
    env.Env().Store().Group()->SetFloat(Float);
    env.Reset();
    const QStringList facts = env.Snapshot();
    return {LevelOf(facts, QStringLiteral("IHigh")), LevelOf(facts, QStringLiteral("ILow")), facts};
}

struct CutCase {
    const char* Name;
    const char* Market;
    double Base, Range;
    TOhlc Last;
    double High, Low;
};

class ForcastDay : public testing::TestWithParam<CutCase> {};

TEST_P(ForcastDay, LevelsFromTheFiveDaysBefore)
{
    const CutCase& c = GetParam();
    const TLevelFacts l = Levels(Week(c.Base, c.Range, c.Last), QString::fromLatin1(c.Market));
    ASSERT_TRUE(l.High && l.Low) << l.Facts.join(u'\n').toStdString();
    EXPECT_NEAR(*l.High, c.High, 1e-9);
    EXPECT_NEAR(*l.Low, c.Low, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ForcastDay,
    testing::Values(
        // lo = H - R, hi = L + R, uncut outside the stock and futures markets.
        CutCase{"Plain", "2", 12345, 62.5, {12345, 12400, 12300, 12345}, 12362.5, 12337.5},
        // A stock of 12,345: unit 100, step 50; 12,337.5 rounds to 12,300 (below), 12,362.5 to 12,400 (above).
        CutCase{"StockCut", "1", 12345, 62.5, {12345, 12400, 12300, 12345}, 12400, 12300},
        // Below 1,000 the step is 0: only rounded to whole units.
        // (805.5 rounds to 806, above it: a step of 0 leaves it there).
        CutCase{"StockBelow1000", "1", 812, 7.5, {812, 813, 811, 812}, 819, 806},
        // Futures: unit 0.1, step 0.05 (250.52 to 250.5; 252.53 to 252.5, below, so 252.55).
        CutCase{"Futures", "4", 251.5, 1.5, {251.5, 252.02, 251.03, 251.5}, 252.55, 250.5},
        // Today's range beyond twice the mean: both around the open.
        CutCase{"WideDayAroundOpen", "2", 1000, 10, {1000, 1030, 970, 1000}, 1010, 990},
        // hi below the open: hi = open + R.
        CutCase{"HighBelowOpen", "2", 1000, 10, {1020, 1021, 1005, 1020}, 1030, 1011},
        // lo above the open: lo = open - R.
        CutCase{"LowAboveOpen", "2", 1000, 10, {980, 995, 979, 985}, 989, 970}),
    [](const testing::TestParamInfo<CutCase>& Info) { return std::string(Info.param.Name); });

TEST(Forcast, TheDailyLabelBreaksBeforeTheAmplitude)
{
    QLocale::setDefault(QLocale::c());
    const TLevelFacts l = Levels(Week(12345, 62.5, {12345, 12400, 12300, 12345}), QStringLiteral("1"), 0, 0);
    EXPECT_TRUE(l.Facts.contains(QStringLiteral("예상 고점1 12,400")));
    EXPECT_TRUE(l.Facts.contains(QStringLiteral("진폭(100)")));
    EXPECT_TRUE(l.Facts.contains(QStringLiteral("예상 저점 12,300")));
    QLocale::setDefault(QLocale::system());
}

// Daily bars over Months calendar months from January, every day of range 20 around 1000.
std::vector<HarnessBar> Months(int Months)
{
    TCalendar cal;
    std::vector<TStamp> stamps = Stamps(cal, 300);
    std::vector<TOhlc> v;
    for (const TStamp& s : stamps) {
        if (s.Date.mid(4, 2).toInt() > Months)
            break;
        v.push_back({1000, 1010, 990, 1000});
    }
    return ExactBars(cal, v);
}

TEST(Forcast, TheMonthlyModeNeedsFiveWholeMonthsBefore)
{
    QLocale::setDefault(QLocale::c());
    const TLevelFacts five = Levels(Months(5), QStringLiteral("2"), 1);
    EXPECT_FALSE(five.High);
    TSignalEnv env(Forcast(), Months(5), {.Mode = 1});
    EXPECT_TRUE(env.Func().Error());
    const TLevelFacts six = Levels(Months(6), QStringLiteral("2"), 1);
    ASSERT_TRUE(six.High && six.Low);
    EXPECT_EQ(*six.High, 1010);
    EXPECT_EQ(*six.Low, 990);
    EXPECT_TRUE(six.Facts.contains(QStringLiteral("월 예상 고점 1,010진폭(20)")));
    EXPECT_TRUE(six.Facts.contains(QStringLiteral("월 예상 저점 990")));
    // Over the last 20 bars.
    const int last = int(Months(6).size()) - 1;
    EXPECT_TRUE(FactOf(six.Facts, QStringLiteral("IHigh")).startsWith(QStringLiteral("IHigh %1 .. %2").arg(last - 19.5).arg(last + 0.5)));
    QLocale::setDefault(QLocale::system());
}

TEST(Forcast, PeriodKindsThatDoNotCompute)
{
    // The daily mode on a weekly chart: nothing, no error.
    TSignalEnv week(Forcast(), RuleBars(TBarKind::Week), ForKind(TBarKind::Week));
    EXPECT_FALSE(week.Func().Error());
    EXPECT_FALSE(LevelOf(week.Snapshot(), QStringLiteral("IHigh")));
    // The monthly mode only on daily charts; the daily one on monthly charts.
    TSignalEnv monthMode(Forcast(), RuleBars(TBarKind::Month), ForKind(TBarKind::Month, {.Mode = 1}));
    EXPECT_FALSE(LevelOf(monthMode.Snapshot(), QStringLiteral("IHigh")));
    TSignalEnv dayMode(Forcast(), RuleBars(TBarKind::Month), ForKind(TBarKind::Month));
    EXPECT_TRUE(LevelOf(dayMode.Snapshot(), QStringLiteral("IHigh")));
}

int ForcastDays(const std::vector<HarnessBar>& Bars, int i)
{
    std::set<QString> days;
    for (int k = 0; k <= i; ++k)
        days.insert(Bars[size_t(k)].Date);
    return int(days.size());
}

TEST(Forcast, KeepsTheHarnessRules)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Day, TBarKind::Month, TBarKind::Minute};
    rules.Markable = [](const std::vector<HarnessBar>& Bars, int i) { return ForcastDays(Bars, i) >= 7; };
    rules.ExpectMarks = false;
    rules.ErrorOnOtherKinds = false;
    rules.BarsFor = FirstRuleBars(60);
    EXPECT_EQ(CheckSignalRules(Forcast(), rules).toStdString(), "");
    // The monthly mode on daily charts, into its sixth month.
    rules.Serves = {TBarKind::Day};
    rules.Modes = {1};
    rules.BarsFor = FirstRuleBars(140);
    EXPECT_EQ(CheckSignalRules(Forcast(), rules).toStdString(), "");
}

TEST(Forcast, ThePictureShowsTheTwoLinesWithTheirLabels)
{
    THouseChart chart(PathBars(TCalendar{}, Wiggle(WalkPath(12000, 90, 0.05, 8), 4, 20)));
    chart.Store().Group()->SetMarket(QStringLiteral("1"));
    ASSERT_NE(chart.Add(u"FORECASTING"), nullptr);
    chart.Update();
    const QImage image = chart.Render(QStringLiteral("forcast"));
    const QRect right(image.width() * 3 / 4, 0, image.width() / 4, image.height());
    EXPECT_GT(CountColour(image, right, TColor(0x000000FF), 30), 40);
    EXPECT_GT(CountColour(image, right, TColor(0x00FF0000), 30), 40);
}

}  // namespace
}  // namespace kivo
