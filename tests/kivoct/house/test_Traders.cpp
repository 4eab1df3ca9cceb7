// The investor net-trading indicators: the seven intraday classes over a
// net-trading store fed as the host feeds it ("TFV", "TIV", "TPV" with their
// times) and the daily one over "DFV" and "DIV" of the chart's own store. The
// wave colours, the hour labels of both kinds, the signal's period, the
// multiplier in values and legend, the labels from the start, every tick equal
// to a full recalculation, and a picture.

#include "kivoct/house/UKivoTraderIntraday.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/tools/UKivoLegendTool.h"
#include "platform/chart/ChartSeries.h"
#include "support_house_chart.h"
#include "support_signal_rules.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace kivo {
namespace {

// The chart of the harness is "2..001": the instrument's store and the composite index's are one.
const QString NetKey = QStringLiteral("2..001");
// Shared by the intraday tests: five-minute period options, mostly paired with an empty bar list,
// so that the points come from the net-trading records and not from price bars.
const TSignalOptions kTradersMinutes{.Period = 5, .Step = 1};

// Appends one record at a time and executes after each, so the function sees the store grow as in
// live use. Appending everything first would hide errors in state carried from record to record.
void Feed(TSignalEnv& Env, const std::vector<TNetRecord>& Records)
{
    for (const TNetRecord& r : Records) {
        AppendNet(Env.Env().Quote(), NetKey, r);
        // The count is read after the append, so count minus one is the index of the record just
        // added.
        Env.Func().Execute(Env.Env().Quote().DataCount(NetKey + QStringLiteral(".0.0")) - 1);
    }
}

TNetRecord At(const char* Time, double F, double P, double I = 0)
{
    return {QString::fromLatin1(Time), F, I, P};
}

// Gives null when the function has no plot of that name, so a misspelt name shows up as a null
// series.
ChartSeries* Series(TSignalEnv& Env, const QString& Plot)
{
    TPlotItem* p = Env.Func().PlotList()->Find(Plot);
    return p ? p->ChartSeries() : nullptr;
}

// Keeps the drawing lines that hold a label, each written as "label", position and text. The cast
// is unchecked, so the function must be a THouseIndicator.
QStringList Labels(TSignalEnv& Env)
{
    return static_cast<THouseIndicator&>(Env.Func()).Drawing().filter(QStringLiteral("label "));
}

// The tick comparison further down runs over this list; a new intraday class has to be added here
// to be covered by it.
const char16_t* const intraday[] = {u"TTraderWave2Function",        u"TTraderWaveFunction",
                                    u"TTraderSignal2Function",      u"TTraderSignalFunction",
                                    u"TTraderTodayKospiMaFunction", u"TTraderTodayKospiFunction",
                                    u"TTraderTodayFunction"};

TEST(Traders, Wave2ColoursTheBarByWhoBuys)
{
    TSignalEnv env(SignalClass(u"TTraderWave2Function"), {}, kTradersMinutes);
    Feed(env, {At("090000", 5, -3), At("090100", 5, 2), At("090200", -5, -8), At("090300", -5, 3),
               At("090400", 2, 7), At("090500", 4, 4)});
    ChartSeries* wave = Series(env, QStringLiteral("투자자물결"));
    ASSERT_NE(wave, nullptr);
    ASSERT_EQ(wave->Count(), 6);
    // Colours are blue-green-red, so 0x000000FF is red. F above P gives red when the signs differ
    // (5, -3) and orange when they agree (5, 2 or -5, -8). F below P gives blue when they differ
    // (-5, 3) and cyan when they agree (2, 7). Equal values give yellow.
    const TColor expected[] = {0x000000FF, 0x0055AAFF, 0x0055AAFF, 0x00FF0000, 0x00FFFF00, 0x0000FFFF};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(wave->ValueColor(k), expected[k]) << k;
    // The institutions' line is computed but not shown.
    EXPECT_FALSE(Series(env, QStringLiteral("기관"))->Active());
    EXPECT_EQ(Series(env, QStringLiteral("기관"))->Count(), 6);
}

// The high and low lines cover both F and P over the records so far: from 5, -3, -7, 2, 4 and 4
// they end at 5 and -7. The last record lies inside that range and must not move them.
TEST(Traders, WaveSpansFAndPAndMovesTheHighAndLowLines)
{
    TSignalEnv env(SignalClass(u"TTraderWaveFunction"), {}, kTradersMinutes);
    Feed(env, {At("090000", 5, -3), At("090100", -7, 2), At("090200", 4, 4)});
    ChartSeries* wave = Series(env, QStringLiteral("투자자물결"));
    ASSERT_EQ(wave->Count(), 3);
    const TColor expected[] = {0x000000FF, 0x00FF0000, 0x0000FFFF};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(wave->ValueColor(k), expected[k]) << k;
    // Fields are counted from zero, with "base" as field 0; field 2 is the line's name and field 4
    // its value. The part after # is the bit pattern of the double, 4014000000000000 being 5.0, so
    // the match is exact.
    QStringList bases;
    for (const QString& line : env.Snapshot())
        if (line.startsWith(QStringLiteral("base ")))
            bases << line.section(u' ', 2, 2) + u' ' + line.section(u' ', 4, 4);
    EXPECT_TRUE(bases.contains(QStringLiteral("고점 5#4014000000000000"))) << bases.join(u'\n').toStdString();
    EXPECT_TRUE(bases.contains(QStringLiteral("저점 -7#c01c000000000000")));
}

// F stays out of the decision: with F at 5 the colour turns from blue to red when P goes from 3 to
// -3. P at zero does not count as buying and is red.
TEST(Traders, Signal2IsBlueWhileIndividualsBuy)
{
    TSignalEnv env(SignalClass(u"TTraderSignal2Function"), {}, kTradersMinutes);
    Feed(env, {At("090000", 5, 3), At("090100", 5, -3), At("090200", -5, 0)});
    ChartSeries* area = Series(env, QStringLiteral("신호등"));
    ASSERT_EQ(area->Count(), 3);
    EXPECT_EQ(area->ValueColor(0), 0x00FF0000);
    EXPECT_EQ(area->ValueColor(1), 0x000000FF);
    EXPECT_EQ(area->ValueColor(2), 0x000000FF);
}

// Period 3 must give the same points as period 20. Forty records leave room for points after a
// window of twenty, and a real period of 3 would start plotting well before index 20.
TEST(Traders, SignalWithAPeriodBelowFiveWorksWithTwenty)
{
    const std::vector<TNetRecord> records = NetRecords(40);
    std::vector<TPlotRecord> plots[2];
    for (int k = 0; k < 2; ++k) {
        TSignalEnv env(SignalClass(u"TTraderSignalFunction"), {}, kTradersMinutes);
        env.Env().SetupItem()->SetVar(QStringLiteral("주기"), k == 0 ? 3 : 20);
        Feed(env, records);
        for (const TPlotRecord& p : env.Plots())
            if (p.Plot == QStringLiteral("신호등"))
                plots[k].push_back(p);
    }
    // Without this two empty lists would compare equal, and front() below needs an element.
    ASSERT_FALSE(plots[1].empty());
    EXPECT_EQ(plots[0], plots[1]);
    EXPECT_GE(plots[1].front().X, 20);
}

TEST(Traders, HourLabelsOnEveryChangeOrWhereTheHourGrows)
{
    // 9, 9, 10 and 9 again (a correction record).
    const std::vector<TNetRecord> hours = {At("090500", 1, 1), At("095500", 1, 1), At("100000", 1, 1),
                                           At("095900", 1, 1)};
    TSignalEnv today(SignalClass(u"TTraderTodayFunction"), {}, kTradersMinutes);
    Feed(today, hours);
    // The first label is a fixed "9:00" although the first record is from 09:05. This class labels
    // each change of hour, also backwards, one position after the record: index 2 gives label 3,
    // index 3 gives label 4.
    EXPECT_EQ(Labels(today), (QStringList{"label 0 9:00", "label 3 10:00", "label 4 09:59"}));
    for (const char16_t* composite : {u"TTraderTodayKospiFunction", u"TTraderTodayKospiMaFunction"}) {
        TSignalEnv env(SignalClass(composite), {}, kTradersMinutes);
        Feed(env, hours);
        // The composite classes label at the record's own index and only where the hour grows, so
        // the step back to 09:59 adds nothing.
        EXPECT_EQ(Labels(env), (QStringList{"label 0 9:00", "label 2 10:00"}))
            << QString::fromUtf16(composite).toStdString();
        // A full recalculation starts again at "9:00", not after the labels of the pass before.
        env.Reset();
        EXPECT_EQ(Labels(env), (QStringList{"label 0 9:00", "label 2 10:00"}));
    }
}

TEST(Traders, TheLabelsAreThereAsSoonAsTheAxisIs)
{
    THouseChart chart(PathBars(TCalendar{.Kind = TBarKind::Minute}, Path(100, {{50, 110}})), 5, 1);
    // The records must be in the store before the indicator is added, since no update follows. At
    // five-minute steps 10:00 is index 12 and 11:00 index 24, hence labels 13 and 25.
    for (const TNetRecord& r : NetRecords(30))
        AppendNet(chart.Quote(), THouseChart::Key, r);
    auto* today = chart.Add<TTraderIntraday>(u"일중 순매매");
    ASSERT_NE(today, nullptr);
    ASSERT_NE(today->HorizAxis(), nullptr);
    // Without any update after the chart made it: 09:00 .. 11:25, every five minutes.
    EXPECT_EQ(today->Drawing().filter(QStringLiteral("label ")),
              (QStringList{"label 0 9:00", "label 13 10:00", "label 25 11:00"}));
}

TEST(Traders, TheCompositeIndexValuesCarryTheMultiplierTheLegendTakesOff)
{
    // The default locale is process-wide and can change how numbers are written in the legend
    // text, so it is fixed here and set back at the end.
    QLocale::setDefault(QLocale::c());
    THouseChart chart(PathBars(TCalendar{.Kind = TBarKind::Minute}, Path(100, {{50, 110}})), 5, 1);
    for (const TNetRecord& r : {At("090000", 3, -5, 7), At("090500", 12, -4, 1)})
        AppendNet(chart.Quote(), QStringLiteral("2..001"), r);
    auto* kospi = chart.Add<TTraderIntraday>(u"일중KOSPI순매매");
    ASSERT_NE(kospi, nullptr);
    EXPECT_EQ(kospi->SetupItem()->Multiplier(), 100000);
    TPlotItem* foreigners = kospi->PlotList()->Find(QStringLiteral("외국인"));
    ASSERT_EQ(foreigners->ChartSeries()->Count(), 2);
    // The plotted value is the record's F times the multiplier, 12 x 100000; the legend divides it
    // back to 12.
    EXPECT_EQ(foreigners->ChartSeries()->YValues().Value(1), 1200000);
    chart.Update();
    chart.Render(QStringLiteral("trader_kospi"));
    EXPECT_TRUE(foreigners->Legend()->Text().endsWith(QStringLiteral("(12) "))) << foreigners->Legend()->Text().toStdString();
    // The instrument's classes: multiplier 1.
    auto* today = chart.Add<TTraderIntraday>(u"일중 순매매");
    EXPECT_EQ(today->SetupItem()->Multiplier(), 1);
    QLocale::setDefault(QLocale::system());
}

TEST(Traders, KospiMaAveragesThePeriodAndNeedsOne)
{
    TSignalEnv env(SignalClass(u"TTraderTodayKospiMaFunction"), {}, kTradersMinutes);
    Feed(env, {At("090000", 10, 0), At("090100", 20, 0), At("090200", 60, 0), At("090300", 30, 0)});
    // Two-record averages from where the window fits (after the third record).
    env.Env().SetupItem()->SetVar(QStringLiteral("주기"), 2);
    // The records were first calculated with the earlier period; Reset replays them with the new
    // one.
    env.Reset();
    ChartSeries* f = Series(env, QStringLiteral("외국인"));
    ASSERT_EQ(f->Count(), 1);
    EXPECT_EQ(f->XValues().Value(0), 3);
    // The mean of the last two F values, (60 + 30) / 2 = 45, times the multiplier.
    EXPECT_EQ(f->YValues().Value(0), 45 * 100000.0);
    env.Env().SetupItem()->SetVar(QStringLiteral("주기"), 0);
    env.Reset();
    EXPECT_TRUE(env.Func().Error());
    // The point plotted with period 2 must be gone too, not just followed by no new ones.
    EXPECT_EQ(Series(env, QStringLiteral("외국인"))->Count(), 0);
}

// Index 2 is past a store of two records, so the function falls back to index 1. It must replace
// that point, leaving two points with the last at X 1 and value 20.
TEST(Traders, AStoreShorterThanTheIndexPlotsItsLastRecordAgain)
{
    TSignalEnv env(SignalClass(u"TTraderTodayFunction"), {}, kTradersMinutes);
    Feed(env, {At("090000", 10, 1), At("090100", 20, 2)});
    env.Func().Execute(2);  // a record the store does not hold (yet)
    ChartSeries* f = Series(env, QStringLiteral("외국인"));
    ASSERT_EQ(f->Count(), 2);
    EXPECT_EQ(f->XValues().Value(1), 1);
    EXPECT_EQ(f->YValues().Value(1), 20);
}

TEST(Traders, EveryTickOfARecordEqualsAFullRecalculation)
{
    const std::vector<TNetRecord> records = NetRecords(30, 7);
    for (const char16_t* name : intraday) {
        TSignalOptions options = kTradersMinutes;
        // The helper returns an empty text on agreement and otherwise a description, which the
        // failure prints.
        EXPECT_EQ(CheckNetTickEqualsFull(SignalClass(name), NetKey, records, options).toStdString(), "")
            << QString::fromUtf16(name).toStdString();
    }
}

// ---- the daily net buying

// Daily bars with "DFV" (and "DIV" unless Foreigners only) as the host puts them into the store.
void FeedDaily(TSignalEnv& Env, const std::vector<HarnessBar>& Bars, bool ForeignersOnly = false)
{
    for (int k = 0; k < int(Bars.size()); ++k) {
        // Rounded to whole numbers, so that the sum of two modes can be compared exactly. Day 0
        // gives 0 and 800, which also covers a value of zero.
        const double dfv = std::round(std::sin(k / 3.0) * 1000), div = std::round(std::cos(k / 4.0) * 800);
        const HarnessBar& b = Bars[size_t(k)];
        Env.Open(b);
        Env.Env().Store().AddValue(b.Date, b.Time, ForeignersOnly ? QStringList{"DFV"} : QStringList{"DFV", "DIV"},
                                   ForeignersOnly ? std::vector{dfv} : std::vector{dfv, div});
        // Runs after the bar is opened and its values are stored, because the function reads day k
        // from the store.
        Env.Func().Execute(k);
    }
}

TEST(TraderDay, ModesReadForeignersInstitutionsOrBoth)
{
    const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Path(100, {{10, 110}}));
    std::vector<TPlotRecord> plots[3];
    for (int mode = 0; mode < 3; ++mode) {
        TSignalEnv env(SignalClass(u"TTraderDayFunction"), {}, {.Mode = mode});
        FeedDaily(env, bars);
        plots[mode] = env.Plots();
        // Equal sizes are required here because the loop at the end indexes the three lists side
        // by side.
        ASSERT_EQ(plots[mode].size(), bars.size()) << mode;
        ChartSeries* s = Series(env, QStringLiteral("일별순매수"));
        for (int k = 0; k < s->Count(); ++k)
            EXPECT_EQ(s->ValueColor(k), s->YValues().Value(k) > 0 ? 0x000000FF : 0x00FF0000);
    }
    for (size_t k = 0; k < bars.size(); ++k)
        EXPECT_EQ(plots[2][k].Y, plots[0][k].Y + plots[1][k].Y);
}

// Mode 2 adds both fields, so a store with "DFV" alone must give an error and no points, not a sum
// with the missing half taken as zero.
TEST(TraderDay, BothWithoutInstitutionsIsAnError)
{
    const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Path(100, {{3, 110}}));
    TSignalEnv env(SignalClass(u"TTraderDayFunction"), {}, {.Mode = 2});
    FeedDaily(env, bars, true);
    EXPECT_TRUE(env.Func().Error());
    EXPECT_TRUE(env.Plots().empty());
}

TEST(TraderDay, TheLiveBarShowsItsLatestValue)
{
    const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Path(100, {{4, 110}}));
    TSignalEnv env(SignalClass(u"TTraderDayFunction"), {}, {.Mode = 0});
    FeedDaily(env, bars);
    const HarnessBar& last = bars.back();
    for (double dfv : {-300.0, 450.0}) {
        // The store changes first and the tick follows, so the tick finds the new value. The two
        // values also turn the bar from blue to red.
        env.Env().Store().UpdateValue(last.Date, last.Time, {"DFV"}, {dfv});
        env.Tick(last);
        ChartSeries* s = Series(env, QStringLiteral("일별순매수"));
        ASSERT_EQ(s->Count(), int(bars.size()));
        EXPECT_EQ(s->YValues().Value(s->Count() - 1), dfv);
        EXPECT_EQ(s->ValueColor(s->Count() - 1), dfv > 0 ? 0x000000FF : 0x00FF0000);
        TSignalEnv fresh(SignalClass(u"TTraderDayFunction"), {}, {.Mode = 0});
        FeedDaily(fresh, bars);
        fresh.Env().Store().UpdateValue(last.Date, last.Time, {"DFV"}, {dfv});
        // FeedDaily calculated the last day with its old value; the full recalculation has to come
        // after the update to be a fair comparison.
        fresh.Reset();
        EXPECT_EQ(CompareSnapshots(fresh.Snapshot(), env.Snapshot()).toStdString(), "");
    }
}

TEST(Traders, ThePictureShowsTheLinesTheWaveAndTheHours)
{
    THouseChart chart(PathBars(TCalendar{.Kind = TBarKind::Minute}, Wiggle(Path(330, {{70, 340}}), 1, 20)), 5, 1);
    // A day of records, one a minute, from 09:00 to 15:30.
    for (const TNetRecord& r : NetRecords(391, 5, 1))
        AppendNet(chart.Quote(), THouseChart::Key, r);
    ASSERT_NE(chart.Add(u"순매매 물결2"), nullptr);
    chart.Update();
    const QImage image = chart.Render(QStringLiteral("trader_wave2"));
    // The wave's red and blue bars, drawn see-through over the pane.
    EXPECT_GT(CountColour(image, image.rect(), TColor(0x00B3B3FF), 20), 100);
    // The pale tones are pure colours at about 30 percent over white: the other channels come to
    // 0.7 x 255, about 179 or B3.
    EXPECT_GT(CountColour(image, image.rect(), TColor(0x00FFB3B3), 20), 100);
}

}  // namespace
}  // namespace kivo
