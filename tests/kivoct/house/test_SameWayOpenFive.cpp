// TSameWayFunction ("동방향") and TOpenFiveFunction ("시5") on intraday
// charts: the six area colours and their deepening against the month's open,
// the direction word's colours by period and step, the day's open of each
// bar, the blink of a word that changed within the live bar and its timer,
// the word drawn at the corner and kept clear of the legend and the
// average's rows, the legend inside the plot, a full
// recalculation's one repaint, the harness rules on the 30-minute, minute and
// tick charts, and pictures.

#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/house/UKivoFuncOpenFive.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartWidget.h"
#include "support_house.h"
#include "support_house_bars.h"
#include "support_house_chart.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>

namespace kivo {
namespace {

TFunctionClass SameWay()
{
    return SignalClass(u"TSameWayFunction");
}

TFunctionClass OpenFive()
{
    return SignalClass(u"TOpenFiveFunction");
}

const TSignalOptions kOpenFiveHalfHours{.Period = 5, .Step = 30};

TCalendar HalfHourDays()
{
    return {.Kind = TBarKind::Minute, .From = QDate(2024, 1, 29), .StepMinutes = 30};
}

// Ten days of 30-minute bars rising (or falling) steadily.
std::vector<HarnessBar> Trend(bool Rising, int Count = 130)
{
    return PathBars(HalfHourDays(), Rising ? Path(1000, {{Count - 1, 1300}}) : Path(1300, {{Count - 1, 1000}}));
}

// ---- the same-direction area

struct AreaCase {
    const char* Name;
    bool Rising;     // the close above the daily close five days back
    double Average;  // forced 5-bar average (-1: the last close)
    int Direction;   // forced direction of the average
    double MonthOpen;
    TColor Colour;
};

class SameWayColours : public testing::TestWithParam<AreaCase> {};

TEST_P(SameWayColours, ByTheAverageTheDailyCloseAndTheMonthsOpen)
{
    const AreaCase& c = GetParam();
    const std::vector<HarnessBar> bars = Trend(c.Rising);
    const int last = int(bars.size()) - 1;
    TToolkitTable forced;
    forced.Add({.Routine = TToolkitRoutine::Ma, .Bar = last, .Value = c.Average < 0 ? bars.back().C : c.Average});
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Bar = last, .Value = double(c.Direction)});
    forced.Add({.Routine = TToolkitRoutine::MonthOpen, .Bar = last, .Value = c.MonthOpen, .Error = false});
    TSignalOptions options = kOpenFiveHalfHours;
    options.Toolkit = &forced;
    TSignalEnv env(SameWay(), bars, options);
    ChartSeries* area = env.Func().PlotList()->Find(QStringLiteral("동방향"))->ChartSeries();
    ASSERT_GT(area->Count(), 0);
    EXPECT_EQ(area->XValues().Value(area->Count() - 1), last + 0.5);
    EXPECT_EQ(area->YValues().Value(area->Count() - 1), bars.back().L);  // at the bar's low
    EXPECT_EQ(area->ValueColor(area->Count() - 1), c.Colour);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SameWayColours,
    testing::Values(AreaCase{"UpAboveTheMonthsOpen", true, 0, 1, 0, 0x003333FF},
                    AreaCase{"UpAtTheMonthsOpen", true, 0, 1, 1300, 0x00FF00FF},
                    AreaCase{"PreUpFlat", true, 0, 0, 0, 0x0055AAFF},
                    AreaCase{"PreUpFalling", true, 0, -1, 0, 0x0055AAFF},
                    AreaCase{"UnderTheAverage", true, 1e9, 1, 0, 0x00FFFFFF},
                    AreaCase{"OnTheAverage", true, -1, 1, 0, 0x00FFFFFF},
                    AreaCase{"DownUnderTheMonthsOpen", false, 1e9, -1, 1e9, 0x00717171},
                    AreaCase{"DownAtTheMonthsOpen", false, 1e9, -1, 1000, 0x00FFB9B9},
                    AreaCase{"PreDownFlat", false, 1e9, 0, 1e9, 0x00FFFF78},
                    AreaCase{"PreDownRising", false, 1e9, 1, 1e9, 0x00FFFF78},
                    AreaCase{"DownAboveTheAverage", false, 0, -1, 1e9, 0x00FFFFFF}),
    [](const testing::TestParamInfo<AreaCase>& Info) { return std::string(Info.param.Name); });

// The harness's tick-equals-full on 30-minute bars, with chaotic and with real toolkit results.
QString CheckHalfHours(TFunctionClass Class, const std::vector<HarnessBar>& Bars)
{
    TFuncOptions options = FuncOptions(kOpenFiveHalfHours);
    options.FreshEachTick = false;
    TToolkitChaos chaos;
    for (TToolkitOverride* toolkit : {static_cast<TToolkitOverride*>(&chaos), static_cast<TToolkitOverride*>(nullptr)}) {
        const QString failed =
            CheckTickEqualsFull(HouseFactory(Class, toolkit), ClassFiller(Class, kOpenFiveHalfHours.Period), Bars, options);
        if (!failed.isEmpty())
            return failed;
    }
    return QString();
}

std::vector<HarnessBar> Swings()
{
    return PathBars(HalfHourDays(), Wiggle(WalkPath(1000, 100, 0.0, 4), 3, 17));
}

TEST(SameWay, KeepsTheRulesOnThirtyMinuteChartsAndNothingElse)
{
    EXPECT_EQ(CheckHalfHours(SameWay(), Swings()).toStdString(), "");
    TSignalRules rules;
    rules.Serves = {};  // the rules' minute bars are five-minute bars
    EXPECT_EQ(CheckSignalRules(SameWay(), rules).toStdString(), "");
}

TEST(SameWay, ThePictureShowsTheAreaBehindTheCandles)
{
    THouseChart chart(Swings(), 5, 30);
    // The 30-minute step reaches the item from the chart's store.
    ASSERT_NE(chart.Add(u"동방향"), nullptr);
    chart.Update();
    const QImage image = chart.Render(QStringLiteral("sameway"));
    // Some of the six colours, 70 % see-through over the white pane.
    int coloured = 0;
    for (TColor c : {TColor(0x003333FF), TColor(0x00717171), TColor(0x00FF00FF), TColor(0x0055AAFF),
                     TColor(0x00FFB9B9), TColor(0x00FFFF78)}) {
        const QColor q = ColorToQColor(c);
        const auto mix = [](int v) { return (v * 3 + 255 * 7 + 5) / 10; };
        coloured += CountColour(image, image.rect(), TColor(mix(q.red()) | mix(q.green()) << 8 | mix(q.blue()) << 16), 6);
    }
    EXPECT_GT(coloured, 2000);
}

// ---- the direction word

struct WordCase {
    const char* Name;
    bool Rising;    // the day above its open
    int Direction;  // forced direction of the 5-bar average
    TColor Colour;
};

class OpenFiveWords : public testing::TestWithParam<WordCase> {};

TEST_P(OpenFiveWords, TheDaysDirectionAgainstTheAverages)
{
    const WordCase& c = GetParam();
    const std::vector<HarnessBar> bars = Trend(c.Rising);
    TToolkitTable forced;
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Value = double(c.Direction)});
    TSignalOptions options = kOpenFiveHalfHours;
    options.Toolkit = &forced;
    TSignalEnv env(OpenFive(), bars, options);
    auto& word = static_cast<TOpenFiveFunction&>(env.Func());
    EXPECT_EQ(word.Color(), c.Colour);
    EXPECT_EQ(word.DayUpDown(), c.Rising ? 1 : -1);
}

INSTANTIATE_TEST_SUITE_P(Table, OpenFiveWords,
                         testing::Values(WordCase{"BothUp", true, 1, TOpenFiveFunction::UpColor},
                                         WordCase{"DayUpAverageDown", true, -1, TOpenFiveFunction::OutColor},
                                         WordCase{"DayUpAverageFlat", true, 0, TOpenFiveFunction::OutColor},
                                         WordCase{"BothDown", false, -1, TOpenFiveFunction::DownColor},
                                         WordCase{"DayDownAverageUp", false, 1, TOpenFiveFunction::OutColor}),
                         [](const testing::TestParamInfo<WordCase>& Info) { return std::string(Info.param.Name); });

TEST(OpenFive, AnUnchangedDayIsAlwaysOutOfStep)
{
    std::vector<TOhlc> flat(60, TOhlc{100, 100, 100, 100});
    for (int direction : {1, -1, 0}) {
        TToolkitTable forced;
        forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Value = double(direction)});
        TSignalOptions options = kOpenFiveHalfHours;
        options.Toolkit = &forced;
        TSignalEnv env(OpenFive(), ExactBars(HalfHourDays(), flat), options);
        const auto& word = static_cast<const TOpenFiveFunction&>(env.Func());
        EXPECT_EQ(word.DayUpDown(), 0);
        EXPECT_EQ(word.Word(), QStringLiteral("엇박자 "));
    }
}

TEST(OpenFive, ShortStepsReadTheHalfHourCandlesAndTicksTheLongAverages)
{
    // Five-minute bars: the half-hour aggregate's closes, from its sixth candle.
    TToolkitTable log;
    TSignalEnv minutes(OpenFive(), RuleBars(TBarKind::Minute), ForKind(TBarKind::Minute, {.Toolkit = &log}));
    const int last = minutes.Count() - 1;
    const QStringList calls = log.CallsAt(last);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].startsWith(QStringLiteral("MaUpDown(MinC,"))) << calls[0].toStdString();
    TSignalEnv early(OpenFive(), FirstRuleBars(20)(TBarKind::Minute), ForKind(TBarKind::Minute));
    EXPECT_TRUE(early.Func().Error());
    EXPECT_EQ(static_cast<const TOpenFiveFunction&>(early.Func()).Word(), QString());
    // Ticks: the 60- and 240-bar averages and the 60-bar direction.
    struct Case {
        double A60, A240;
        int Direction;
        TColor Colour;
    } cases[] = {{2, 1, 1, TOpenFiveFunction::UpColor},
                 {1, 2, -1, TOpenFiveFunction::DownColor},
                 {2, 1, -1, TOpenFiveFunction::OutColor},
                 {1, 1, 1, TOpenFiveFunction::OutColor}};
    for (const Case& c : cases) {
        TToolkitTable forced;
        forced.Add({.Routine = TToolkitRoutine::Ma, .Arg = 60, .Value = c.A60});
        forced.Add({.Routine = TToolkitRoutine::Ma, .Arg = 240, .Value = c.A240});
        forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Value = double(c.Direction)});
        // Ticks a minute apart over four hours: eight half-hour candles.
        TSignalEnv ticks(OpenFive(), PathBars(TCalendar{.Kind = TBarKind::Tick, .TickSeconds = 60}, WalkPath(300, 240, 0, 3)),
                         ForKind(TBarKind::Tick, {.Toolkit = &forced}));
        EXPECT_EQ(static_cast<const TOpenFiveFunction&>(ticks.Func()).Color(), c.Colour);
    }
    // Daily charts and minute charts of more than 30 minutes: no word.
    TSignalEnv days(OpenFive(), RuleBars(TBarKind::Day));
    EXPECT_TRUE(days.Func().Error());
    EXPECT_EQ(static_cast<const TOpenFiveFunction&>(days.Func()).Word(), QString());
}

TEST(OpenFive, EachBarAgainstTheOpenOfItsOwnDay)
{
    // Day one rises from 1000 to 1100, day two opens at 1200 and stays under it.
    std::vector<TOhlc> v;
    for (int k = 0; k < 13; ++k)
        v.push_back({1000.0 + k * 5, 1000.0 + k * 8, 1000.0 + k * 5, 1000.0 + k * 8});
    for (int k = 0; k < 13; ++k)
        v.push_back({1200.0 - k * 5, 1200.0 - k * 5, 1190.0 - k * 5, 1190.0 - k * 5});
    const std::vector<HarnessBar> bars = ExactBars(HalfHourDays(), v);
    // Day one ending: up against its own open, whatever the quote says of today.
    TSignalEnv dayOne(OpenFive(), std::vector<HarnessBar>(bars.begin(), bars.begin() + 13), kOpenFiveHalfHours);
    EXPECT_EQ(static_cast<const TOpenFiveFunction&>(dayOne.Func()).DayUpDown(), 1);
    TSignalEnv both(OpenFive(), bars, kOpenFiveHalfHours);
    const auto& word = static_cast<const TOpenFiveFunction&>(both.Func());
    EXPECT_EQ(word.DayUpDown(), -1);
    // Today's bars follow the live quote's open once it is known.
    both.Env().Store().Group()->SetOpenPrice(1000);
    both.Reset();
    EXPECT_EQ(word.DayUpDown(), 1);
}

TEST(OpenFive, BlinksWhileTheLiveBarsWordDiffersFromTheBarBefore)
{
    const std::vector<HarnessBar> bars = Trend(true, 60);
    TToolkitTable forced;
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Value = 1});
    TSignalOptions options = kOpenFiveHalfHours;
    options.Toolkit = &forced;
    TSignalEnv env(OpenFive(), std::vector<HarnessBar>(bars.begin(), bars.end() - 1), options);
    auto& word = static_cast<TOpenFiveFunction&>(env.Func());
    ASSERT_EQ(word.Color(), TOpenFiveFunction::UpColor);
    EXPECT_FALSE(word.Blinking());
    // A new bar keeping the colour: no blink.
    const HarnessBar live = bars.back();
    env.Open(live);
    EXPECT_FALSE(word.Blinking());
    // A tick that turns the word green: it blinks; back to red: it stops.
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Value = -1});
    env.Tick(live);
    EXPECT_EQ(word.Color(), TOpenFiveFunction::OutColor);
    EXPECT_TRUE(word.Blinking());
    word.OnTimer();
    EXPECT_TRUE(word.Hidden());
    word.OnTimer();
    EXPECT_FALSE(word.Hidden());
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Value = 1});
    env.Tick(live);
    EXPECT_FALSE(word.Blinking());
    // Green again, then a new bar that stays green: the blink ends with the bar.
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Value = -1});
    env.Tick(live);
    EXPECT_TRUE(word.Blinking());
    HarnessBar next = live;
    next.Time = QStringLiteral("15300000");
    env.Open(next);
    EXPECT_FALSE(word.Blinking());
}

TEST(OpenFive, APassWithoutAWordStopsTheBlink)
{
    const std::vector<HarnessBar> bars = Trend(true, 60);
    TToolkitTable forced;
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Value = 1});
    TSignalOptions options = kOpenFiveHalfHours;
    options.Toolkit = &forced;
    TSignalEnv env(OpenFive(), bars, options);
    auto& word = static_cast<TOpenFiveFunction&>(env.Func());
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Value = -1});
    env.Tick(bars.back());
    ASSERT_TRUE(word.Blinking());
    // The chart turned to 60-minute bars: no bar gets a word, nothing blinks.
    env.Env().SetupItem()->SetStep(60);
    env.Reset();
    EXPECT_EQ(word.Word(), QString());
    EXPECT_FALSE(word.Blinking());
}

TEST(OpenFive, TheWordAtTheCornerAndNothingInTheDarkPhase)
{
    const std::vector<HarnessBar> bars = Trend(true, 60);
    THouseChart chart(bars, 5, 30);
    auto* word = chart.Add<TOpenFiveFunction>(u"시5");
    ASSERT_NE(word, nullptr);
    // Red up to the bar before the last, green on the last: the live word blinks.
    TToolkitTable forced;
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Value = 1});
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Bar = int(bars.size()) - 1, .Value = -1});
    word->SetToolkitOverride(&forced);
    chart.Update();
    ASSERT_EQ(word->Word(), QStringLiteral("엇박자 "));
    ASSERT_TRUE(word->Blinking());
    const QImage shown = chart.Render(QStringLiteral("openfive"));
    const int right = chart.Chart().BottomAxis()->IEndPos();  // placed by the drawing
    const QRect corner(right - 120, 0, 120, 40);
    EXPECT_GT(CountColour(shown, corner, TOpenFiveFunction::OutColor, 40), 20);
    word->OnTimer();
    ASSERT_TRUE(word->Hidden());
    EXPECT_EQ(CountColour(chart.Render(), corner, TOpenFiveFunction::OutColor, 40), 0);
    word->OnTimer();
    EXPECT_GT(CountColour(chart.Render(), corner, TOpenFiveFunction::OutColor, 40), 20);
    word->SetToolkitOverride(nullptr);
}

// Bars at Size in Points with the direction word (added before the rest,
// or after with WordLast), the limit, 2N and expected levels and the 5-,
// 20- and 60-bar averages, the 20-bar one's rows on; the legends cleared
// without Legends.
std::unique_ptr<THouseChart> WordChart(const std::vector<HarnessBar>& Bars, QSize Size, int Points, bool WordLast,
                                       bool Legends, TOpenFiveFunction** Word)
{
    auto chart = std::make_unique<THouseChart>(Bars, 5, 5, Size);
    chart->Chart().Font().Font.setPointSize(Points);
    *Word = WordLast ? nullptr : chart->Add<TOpenFiveFunction>(u"시5");
    AddLevelsAndAverages(*chart);
    if (WordLast)
        *Word = chart->Add<TOpenFiveFunction>(u"시5");
    TSubChartGroup* subs = chart->Chart().ChartGroup()->GetItem(0)->SubChart();
    for (int j = 0; j < subs->Count() && !Legends; ++j)
        for (int k = 0; k < subs->GetItem(j)->SetupItem()->Plots()->Count(); ++k)
            subs->GetItem(j)->SetupItem()->Plots()->Items(k)->SetLegendType(TLegendType());
    return chart;
}

// A narrow minute pane's legend runs to its top right corner, where the
// direction word stands: a legend line that would meet the word is left out,
// also while the word blinks dark, so that neither is written over the other;
// the lines before it stay. Checked against the same chart without legends:
// in the word's place, the two pictures are alike.
TEST(OpenFive, NoLegendLineIsWrittenOverTheWord)
{
    const std::vector<HarnessBar> bars = HouseBars(TBarKind::Minute, 400, 5);
    TToolkitTable forced;
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Value = 1});
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Bar = int(bars.size()) - 1, .Value = -1});
    // The legend meets the word at 480 px; wider, every line is written.
    const QSize sizes[] = {{480, 300}, {600, 360}, {800, 500}};
    for (const QSize size : sizes)
        for (const int points : {8, 11}) {
            SCOPED_TRACE(std::to_string(size.width()) + " px, " + std::to_string(points) + " pt");
            auto drawn = [&](bool Legends, bool Dark, QRect* Word) {
                TOpenFiveFunction* word = nullptr;
                const std::unique_ptr<THouseChart> made = WordChart(bars, size, points, false, Legends, &word);
                THouseChart& chart = *made;
                word->SetToolkitOverride(&forced);
                chart.Update();
                EXPECT_TRUE(word->Blinking());
                if (Dark)
                    word->OnTimer();
                EXPECT_EQ(word->Hidden(), Dark);
                const QImage image = chart.Render();
                const auto* pane = chart.Chart().ChartDraw()->PaneLabels(chart.Chart().ChartGroup()->GetItem(0)->RightAxis());
                EXPECT_TRUE(pane && pane->CornerWords().size() == 1u);
                if (pane && !pane->CornerWords().empty())
                    *Word = pane->CornerWords()[0];
                word->SetToolkitOverride(nullptr);
                return image.convertToFormat(QImage::Format_RGB32);
            };
            for (const bool dark : {false, true}) {
                QRect word, plainWord;
                const QImage full = drawn(true, dark, &word);
                const QImage plain = drawn(false, dark, &plainWord);
                ASSERT_EQ(word, plainWord);
                int differ = 0;
                for (int y = word.top(); y <= word.bottom(); ++y)
                    for (int x = word.left(); x <= word.right(); ++x)
                        differ += full.pixel(x, y) != plain.pixel(x, y);
                EXPECT_EQ(differ, 0) << (dark ? "dark" : "shown") << ": legend ink in the word's place";
                // The legend left of the word is written.
                int legend = 0;
                for (int y = word.top(); y <= word.bottom(); ++y)
                    for (int x = 0; x < word.left(); ++x)
                        legend += full.pixel(x, y) != plain.pixel(x, y);
                EXPECT_GT(legend, 100) << (dark ? "dark" : "shown");
            }
        }
}

// With the average's rows drawn before the word, the word went left of
// them even where they were left out, onto "MA_20 MA_60" written before it,
// and the legend ran on past the plot under the close button, cut in a
// word. At the narrow sizes in both fonts, the word drawn after the legends
// and before them, shown and dark: nothing else is written in the word's
// place (the chart with the word dark shows nothing there but the time
// axis' grid), the word and the legend's words stand inside the plot and
// apart, the rows clear of both, and no legend ink shows right of the plot.
TEST(OpenFive, TheWordAndEveryLegendLineReadWholeInsideThePlotBesideTheRows)
{
    const std::vector<HarnessBar> bars = HouseBars(TBarKind::Minute, 400, 5);
    TToolkitTable forced;
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Value = 1});
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Bar = int(bars.size()) - 1, .Value = -1});
    for (const QSize size : {QSize(480, 300), QSize(600, 360)})
        for (const int points : {8, 11})
            for (const bool wordLast : {false, true}) {
                const std::string name = std::to_string(size.width()) + " px, " + std::to_string(points) + " pt, the word " +
                                         (wordLast ? "after" : "before") + " the averages";
                struct TDrawn {
                    QImage Image;
                    QRect Word, Words, Plot;
                    int Top = 0, LegendBottom = 0;
                    std::vector<QRect> Rows;
                };
                const auto drawn = [&](bool Legends, bool Dark) {
                    TOpenFiveFunction* word = nullptr;
                    const std::unique_ptr<THouseChart> made = WordChart(bars, size, points, wordLast, Legends, &word);
                    THouseChart& chart = *made;
                    TDrawn out;
                    if (!word) {
                        ADD_FAILURE() << name << ": no word";
                        return out;
                    }
                    word->SetToolkitOverride(&forced);
                    chart.Update();
                    if (Dark)
                        word->OnTimer();
                    EXPECT_EQ(word->Hidden(), Dark) << name;
                    out.Image = chart.Render(Legends && !Dark ? QStringLiteral("openfive_rows_%1_%2_%3")
                                                                    .arg(size.width())
                                                                    .arg(points)
                                                                    .arg(wordLast ? "last" : "first")
                                                              : QString())
                                    .convertToFormat(QImage::Format_RGB32);
                    const ChartAxis* axis = chart.Chart().ChartGroup()->GetItem(0)->RightAxis();
                    const ChartAxis* bottom = chart.Chart().BottomAxis();
                    const auto* pane = chart.Chart().ChartDraw()->PaneLabels(axis);
                    EXPECT_TRUE(pane && pane->CornerWords().size() == 1u) << name << ": the word's place not kept";
                    if (!pane || pane->CornerWords().empty())
                        return out;
                    out.Word = pane->CornerWords().front();
                    // The legend's words, without the gap after the last.
                    if (!pane->Legend().isEmpty())
                        out.Words = pane->Legend().adjusted(0, 0, -chart.Chart().Prop()->LegendGap(), 0);
                    out.Plot = QRect(QPoint(bottom->IStartPos(), axis->IStartPos()), QPoint(bottom->IEndPos(), axis->IEndPos()));
                    out.Top = axis->IStartPos();
                    out.LegendBottom = chart.Chart().ChartDraw()->LegendBottom(axis);
                    for (const TChartDraw::TPaneLabels::TLabel& l : pane->Labels())
                        if (l.Line.isEmpty())
                            out.Rows.push_back(l.Rect.adjusted(-2, 0, 2, 0));
                    word->SetToolkitOverride(nullptr);
                    return out;
                };
                const TDrawn shown = drawn(true, false), dark = drawn(true, true), plain = drawn(false, false);
                if (shown.Word.isEmpty() || dark.Word.isEmpty())
                    continue;
                ASSERT_EQ(shown.Word, dark.Word) << name;
                const QRect& word = shown.Word;
                EXPECT_TRUE(shown.Plot.contains(word)) << name << ": the word past the plot";
                EXPECT_TRUE(word.top() == shown.Top + TChartDraw::LegendTop) << name << ": the word not in the legend's row";
                // The word dark: its place shows nothing but the background and the time axis' grid.
                int ink = 0, words = 0;
                for (int y = word.top(); y <= word.bottom(); ++y)
                    for (int x = word.left(); x <= word.right(); ++x) {
                        const QRgb p = dark.Image.pixel(x, y);
                        ink += p != qRgb(255, 255, 255) && p != ChartCanvas::ToQColor(TColor(0x00800080)).rgb();
                        words += shown.Image.pixel(x, y) != p;
                    }
                EXPECT_EQ(ink, 0) << name << ": " << ink << " px of other texts in the word's place";
                EXPECT_GT(words, 50) << name << ": the word not written";
                // The legend's words inside the plot, clear of the word; the rows clear of both.
                EXPECT_FALSE(shown.Words.isEmpty()) << name << ": no legend";
                EXPECT_LE(shown.Words.right(), shown.Plot.right()) << name << ": the legend past the plot";
                EXPECT_FALSE(shown.Words.intersects(word)) << name << ": the legend meets the word";
                for (const QRect& row : shown.Rows) {
                    EXPECT_FALSE(row.intersects(word)) << name << ": a row over the word";
                    EXPECT_FALSE(row.intersects(shown.Words)) << name << ": a row over the legend";
                }
                // Nothing of the legend right of the plot, beside the close button.
                int past = 0;
                for (int y = shown.Top; y < shown.LegendBottom; ++y)
                    for (int x = shown.Plot.right() + 1; x < shown.Image.width(); ++x)
                        past += shown.Image.pixel(x, y) != plain.Image.pixel(x, y);
                EXPECT_EQ(past, 0) << name << ": " << past << " px of the legend right of the plot";
            }
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        Paints += e->type() == QEvent::Paint;
        return false;
    }
};

TEST(OpenFive, AFullRecalculationAsksForOneRepaint)
{
    // Colours that change from bar to bar: each stops a blink somewhere in the pass.
    THouseChart chart(Swings(), 5, 30);
    auto* word = chart.Add<TOpenFiveFunction>(u"시5");
    ASSERT_NE(word, nullptr);
    chart.Chart().show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    chart.Chart().installEventFilter(&counter);
    word->Reset();
    word->Reset();
    QCoreApplication::processEvents();
    EXPECT_LE(counter.Paints, 1);
    chart.Chart().removeEventFilter(&counter);
}

TEST(OpenFive, KeepsTheRulesOnMinuteTickAndThirtyMinuteCharts)
{
    EXPECT_EQ(CheckHalfHours(OpenFive(), Swings()).toStdString(), "");
    TSignalRules rules;
    rules.Serves = {TBarKind::Minute, TBarKind::Tick};
    rules.ExpectMarks = false;
    rules.ErrorWhileUnmarkable = false;
    rules.ErrorOnOtherKinds = true;
    // The tick rule needs its 240-bar average: the whole morning there, a day elsewhere.
    rules.BarsFor = [](TBarKind Kind) { return Kind == TBarKind::Tick ? RuleBars(Kind) : FirstRuleBars(80)(Kind); };
    EXPECT_EQ(CheckSignalRules(OpenFive(), rules).toStdString(), "");
}

}  // namespace
}  // namespace kivo
