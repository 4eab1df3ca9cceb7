// TStampFunction ("합격불합격") and TDiverFunction ("잠수부"): the stamp's
// colour from the monthly light on the month aggregate, its square and the
// corner it moves, the rendered stamps; the diver's span, state and picture,
// its place behind the candles; the pictures themselves; the harness rules.

#include "kivoct/house/UKivoFuncStamp.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/signals/UKivoHouseFunction.h"
#include "kivoct/series/UKivoChartShape.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartResources.h"
#include "platform/chart/ChartSeries.h"
#include "support_house_bars.h"
#include "support_house_chart.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace kivo {
namespace {

TFunctionClass Stamp()
{
    return SignalClass(u"TStampFunction");
}

TFunctionClass Diver()
{
    return SignalClass(u"TDiverFunction");
}

// A year of daily bars rising (or falling) steadily: the monthly light turns red (or blue).
std::vector<HarnessBar> Year(bool Rising)
{
    return PathBars(TCalendar{}, Rising ? Path(1000, {{250, 2000}}) : Path(2000, {{250, 1000}}));
}

TEST(Stamp, TheMonthlyLightOfTheMonthAggregate)
{
    for (bool rising : {true, false}) {
        TSignalEnv env(Stamp(), Year(rising));
        const auto& stamp = static_cast<const TStampFunction&>(env.Func());
        EXPECT_EQ(stamp.Color(), rising ? LightRed : LightBlue);
        EXPECT_EQ(env.Snapshot().last(), rising ? QStringLiteral("stamp pass") : QStringLiteral("stamp fail"));
    }
    // Forced to yellow through the six-month average's direction: no stamp.
    TToolkitTable forced;
    forced.Add({.Routine = TToolkitRoutine::MaUpDown, .Value = 0});
    TSignalEnv flat(Stamp(), Year(true), {.Toolkit = &forced});
    EXPECT_EQ(static_cast<const TStampFunction&>(flat.Func()).Color(), LightYellow);
}

TEST(Stamp, SixMonthsOrAnotherPeriodKindIsAnErrorAndYellow)
{
    const std::vector<HarnessBar> year = Year(true);
    int july = 0;
    while (!year[size_t(july)].Date.startsWith(QStringLiteral("202307")))
        ++july;
    TSignalEnv six(Stamp(), std::vector<HarnessBar>(year.begin(), year.begin() + july));
    EXPECT_TRUE(six.Func().Error());
    EXPECT_EQ(static_cast<const TStampFunction&>(six.Func()).Color(), LightYellow);
    // The seventh month passes the guard; the six-month direction has its window from the ninth.
    int september = july;
    while (!year[size_t(september)].Date.startsWith(QStringLiteral("202309")))
        ++september;
    TSignalEnv nine(Stamp(), std::vector<HarnessBar>(year.begin(), year.begin() + september + 1));
    EXPECT_FALSE(nine.Func().Error());
    EXPECT_EQ(static_cast<const TStampFunction&>(nine.Func()).Color(), LightRed);
    TSignalEnv week(Stamp(), RuleBars(TBarKind::Week), ForKind(TBarKind::Week));
    EXPECT_TRUE(week.Func().Error());
    EXPECT_EQ(static_cast<const TStampFunction&>(week.Func()).Color(), LightYellow);
}

TEST(Stamp, TheSquareAtTheCornerAndTheCornerMovesLeftEvenWithoutAStamp)
{
    TSignalEnv env(Stamp(), Year(true));
    auto& stamp = static_cast<TStampFunction&>(env.Func());
    for (int size : {60, 40, 0, -5}) {
        env.Env().SetupItem()->SetVar(QStringLiteral("SIZE"), size);
        const int edge = size > 0 ? size : 60;
        EXPECT_EQ(stamp.Square(10, QPoint(500, 10)), QRect(QPoint(500 - edge - 2, 10), QPoint(498, 10 + edge)));
    }
    // Yellow: nothing drawn, the corner still moves.
    TSignalEnv yellow(Stamp(), RuleBars(TBarKind::Week), ForKind(TBarKind::Week));
    QPoint a(0, 0), b(0, 0), rightTop(700, 10), d(0, 0);
    yellow.Func().Draw(10, 300, 0, 700, a, b, rightTop, d);
    EXPECT_EQ(rightTop.x(), 700 - 62);
}

TEST(Stamp, ThePicturesAreDrawnIntoTheSquare)
{
    for (bool rising : {true, false}) {
        THouseChart chart(Year(rising));
        auto* stamp = chart.Add<TStampFunction>(u"합격불합격");
        ASSERT_NE(stamp, nullptr);
        chart.Update();
        const QImage image = chart.Render(rising ? QStringLiteral("stamp_pass") : QStringLiteral("stamp_fail"));
        // Top right of the price pane, left of the value axis.
        const int right = chart.Chart().BottomAxis()->IEndPos();
        const int top = chart.Chart().ChartGroup()->GetItem(0)->RightAxis()->IStartPos() + 3;
        const QRect square(QPoint(right - 62, top), QPoint(right - 2, top + 60));
        const TColor ink = rising ? TColor(0x000000FF) : TColor(0x00FF0000);
        EXPECT_GT(CountColour(image, square, ink, 10), 200) << rising;
        // Transparent where the picture is white: the pane shows through (no white box over the grid).
        EXPECT_LT(CountColour(image, square, rising ? TColor(0x00FF0000) : TColor(0x000000FF), 10), 30);
    }
}

TEST(Stamp, KeepsTheHarnessRules)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Day};
    rules.Markable = [](const std::vector<HarnessBar>& Bars, int i) { return MonthCount(Bars, i) >= 7; };
    rules.ExpectMarks = false;
    EXPECT_EQ(CheckSignalRules(Stamp(), rules).toStdString(), "");
}

// ---- the diver

TEST(Diver, SpansPeriodPlusOneBarsFromTheHighestHighToTheLowestLow)
{
    const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Wiggle(Path(100, {{40, 140}}), 3, 7));
    TSignalEnv env(Diver(), bars);
    const int e = int(bars.size()) - 1, s = e - 20;
    double hi = -1e300, lo = 1e300;
    for (int k = s; k <= e; ++k) {
        hi = std::max(hi, bars[size_t(k)].H);
        lo = std::min(lo, bars[size_t(k)].L);
    }
    EXPECT_EQ(env.Snapshot().last(), QStringLiteral("diver 1 x %1 .. %2 y %3 .. %4")
                                         .arg(s - 0.5, 0, 'g', 17)
                                         .arg(e + 0.55, 0, 'g', 17)
                                         .arg(hi, 0, 'g', 17)
                                         .arg(lo, 0, 'g', 17));
}

TEST(Diver, UpDownOrEqualByTheClosesAtTheEnds)
{
    struct Case {
        double First, Last;
        int State;
    } cases[] = {{100, 110, 1}, {110, 100, -1}, {100, 100, 0}};
    for (const Case& c : cases) {
        std::vector<TOhlc> v(21, TOhlc{105, 106, 104, 105});
        v.front() = {c.First, c.First + 1, c.First - 1, c.First};
        v.back() = {c.Last, c.Last + 1, c.Last - 1, c.Last};
        TSignalEnv env(Diver(), ExactBars(TCalendar{}, v));
        EXPECT_TRUE(env.Snapshot().last().startsWith(QStringLiteral("diver %1 x -0.5 .. 20.55").arg(c.State)))
            << env.Snapshot().last().toStdString();
    }
    // Fewer than PERIOD + 1 bars: none.
    std::vector<TOhlc> v(20, TOhlc{105, 106, 104, 105});
    TSignalEnv few(Diver(), ExactBars(TCalendar{}, v));
    EXPECT_EQ(few.Snapshot().last(), QStringLiteral("diver hidden"));
}

TEST(Diver, ResetPutsThePictureBehindTheCandlesAndLeavesTheOthersInOrder)
{
    THouseChart chart(PathBars(TCalendar{}, Wiggle(Path(1000, {{60, 1300}}), 3, 11)));
    ASSERT_NE(chart.Add(u"MA"), nullptr);
    TSubChartItem* sub = chart.Add(u"잠수부");
    ASSERT_NE(sub, nullptr);
    chart.Update();
    ChartWidget& w = chart.Chart();
    auto* shape = dynamic_cast<TChartShapeEx*>(w.Series(0));
    ASSERT_NE(shape, nullptr);
    // Moved to the end (drawn over everything), the others as they are.
    for (int k = 0; k + 1 < w.SeriesCount(); ++k)
        w.ExchangeSeries(k, k + 1);
    ASSERT_EQ(w.Series(w.SeriesCount() - 1), shape);
    std::vector<ChartSeries*> others;
    for (int k = 0; k + 1 < w.SeriesCount(); ++k)
        others.push_back(w.Series(k));
    dynamic_cast<THouseFunction*>(sub->Func())->Reset();
    // In front again; the series that was first is second, not moved to the end.
    EXPECT_EQ(w.Series(0), shape);
    for (size_t k = 0; k < others.size(); ++k)
        EXPECT_EQ(w.Series(int(k) + 1), others[k]) << k;
}

TEST(Diver, ThePicturesShowUpAndDown)
{
    for (bool rising : {true, false}) {
        THouseChart chart(PathBars(TCalendar{}, rising ? Path(1000, {{60, 1000}, {30, 1300}})
                                                       : Path(1300, {{60, 1300}, {30, 1000}})));
        ASSERT_NE(chart.Add(u"잠수부"), nullptr);
        chart.Update();
        const QImage image = chart.Render(rising ? QStringLiteral("diver_up") : QStringLiteral("diver_down"));
        // The dragon is red, the diver blue, in the right third of the pane.
        const QRect right(image.width() * 2 / 3, 0, image.width() / 3, image.height());
        EXPECT_GT(CountColour(image, right, rising ? TColor(0x000000FF) : TColor(0x00FF0000), 10), 400) << rising;
    }
}

TEST(Diver, ThePicturesAreSmoothAndStayInsideThePane)
{
    // The span's low (rising) or high (falling) is the pane's edge: moved by
    // 85 pixels the picture would leave the pane.
    for (bool rising : {true, false}) {
        THouseChart chart(PathBars(TCalendar{}, rising ? Path(1000, {{19, 1000}, {21, 1300}})
                                                       : Path(1300, {{19, 1300}, {21, 1000}})));
        ASSERT_NE(chart.Add(u"잠수부"), nullptr);
        chart.Update();
        ChartWidget& w = chart.Chart();
        TChartShapeEx* shape = nullptr;
        for (int k = 0; k < w.SeriesCount() && !shape; ++k)
            shape = dynamic_cast<TChartShapeEx*>(w.Series(k));
        ASSERT_NE(shape, nullptr);
        const QImage with = chart.Render(rising ? QStringLiteral("diver_edge_up") : QString());
        shape->SetActive(false);
        const QImage without = chart.Render();
        const ChartAxis* axis = shape->GetVertAxis();
        QSet<QRgb> colours;
        int top = with.height(), bottom = -1;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y)) {
                    colours.insert(with.pixel(x, y));
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        // Whole and inside the pane: its ink as tall as the picture's at the size shown.
        const QImage picture = rising ? shape->UpBmp : shape->DownBmp;
        int inkTop = picture.height(), inkBottom = -1;
        QSet<QRgb> source;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                source.insert(picture.pixel(x, y));
                if (qAlpha(picture.pixel(x, y)) != 0)
                    inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
            }
        const double shown = double(inkBottom - inkTop + 1) / picture.height() * shape->AdjustedRectangle().height();
        EXPECT_GE(top, axis->IStartPos()) << rising;
        EXPECT_LE(bottom, axis->IEndPos()) << rising;
        EXPECT_GE(bottom - top + 1, shown - 4) << rising;
        // Scaled pixel by pixel it holds no colour its picture lacks.
        EXPECT_GT(colours.size(), 2 * source.size()) << rising;
    }
}

TEST(Diver, KeepsTheHarnessRulesOnEveryPeriodKind)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Day, TBarKind::Week, TBarKind::Month, TBarKind::Minute, TBarKind::Tick};
    rules.ExpectMarks = false;
    rules.ErrorWhileUnmarkable = false;
    rules.BarsFor = FirstRuleBars(70);
    EXPECT_EQ(CheckSignalRules(Diver(), rules).toStdString(), "");
}

// ---- the pictures of the chart package

TEST(HousePictures, StampsDragonAndDiverWithWhiteAsTheirTransparentColour)
{
    for (const char* name : {"STAMP_SUCC", "STAMP_FAIL", "DRAGON_UP", "DIVER_DOWN"}) {
        const QImage image = ChartResources::Picture(QString::fromLatin1(name));
        ASSERT_FALSE(image.isNull()) << name;
        // White around the figure: the corners are white and become transparent.
        EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::white)) << name;
        const QImage clear = ChartCanvas::MakeTransparent(image, clWhite);
        EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0) << name;
        int ink = 0;
        for (int y = 0; y < clear.height(); ++y)
            for (int x = 0; x < clear.width(); ++x)
                ink += qAlpha(clear.pixel(x, y)) != 0;
        EXPECT_GT(ink, clear.width() * clear.height() / 20) << name;
    }
}

}  // namespace
}  // namespace kivo
