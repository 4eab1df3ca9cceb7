// The house indicators on a whole chart: what lies behind the price candles
// (the double chart's longer candles, the see-through areas and bands, drawn
// before the candles whatever order the functions were added in, so every
// candle pixel keeps its colour), the price range holding both values of a
// band, the level labels under locales with separators outside ASCII, the
// pen ends of the dotted levels, the marks stacked on a bar inside the
// pane with the prices keeping three fifths of it, no axis below zero for
// values that are not, the labels over the traffic light and the candles on
// a box of the background, and every class drawn on a daily and a
// five-minute chart (kept in pictures/ beside this file).

#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/house/UKivoFuncHexa.h"
#include "kivoct/house/UKivoHouseIndicator.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/series/UKivoSignalSeries.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartHighLowSeries.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartShapeSeries.h"
#include "platform/chart/ChartWidget.h"
#include "support_house.h"
#include "support_house_bars.h"
#include "support_house_chart.h"

#include <QDir>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace kivo {
namespace {

// The price candles' colours.
constexpr TColor panesUp = TColor(0x000000FF), panesDown = TColor(0x00FF0000);

bool PanesNear(QRgb Pixel, TColor Colour)
{
    const QColor want = ColorToQColor(Colour), got(Pixel);
    // Whole candle pixels: an edge smoothed into what lies below may change.
    return std::abs(got.red() - want.red()) < 12 && std::abs(got.green() - want.green()) < 12 &&
           std::abs(got.blue() - want.blue()) < 12;
}

struct TPanesCount {
    int Candle = 0;  // candle pixels of the picture without the overlay
    int Changed = 0;  // of them, those the overlay changed
};

TPanesCount PanesCompare(const QImage& Without, const QImage& With, const QRect& Area)
{
    TPanesCount n;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x) {
            const QRgb p = Without.pixel(x, y);
            if (!PanesNear(p, panesUp) && !PanesNear(p, panesDown))
                continue;
            ++n.Candle;
            n.Changed += With.pixel(x, y) != p;
        }
    return n;
}

ChartSeries* PanesSeries(TSubChartItem* Sub, const QString& Plot)
{
    auto* f = Sub ? dynamic_cast<TInterFunction*>(Sub->Func()) : nullptr;
    TPlotItem* p = f && f->PlotList() ? f->PlotList()->Find(Plot) : nullptr;
    return p ? p->ChartSeries() : nullptr;
}

// The overlay's series shown against hidden on the chart as it stands.
TPanesCount PanesLayers(THouseChart& Chart, ChartSeries* Overlay, const QString& Name = QString())
{
    const QImage with = Chart.Render(Name);
    Overlay->SetActive(false);
    const QImage without = Chart.Render();
    Overlay->SetActive(true);
    return PanesCompare(without, with, Chart.Chart().ChartRect());
}

TEST(HousePanes, TheDoubleChartLiesBehindTheCandlesWhateverTheOrderOfAdding)
{
    const std::vector<HarnessBar> bars = HouseBars(TBarKind::Day, 160);
    for (bool first : {true, false}) {
        for (int mode : {0, 1, 2}) {
            THouseChart chart(bars);
            TSubChartItem* overlay = nullptr;
            if (first)
                overlay = chart.Add(u"더블차트");
            ASSERT_NE(chart.Add(u"MA"), nullptr);
            if (!first)
                overlay = chart.Add(u"더블차트");
            ASSERT_NE(overlay, nullptr);
            overlay->SetupItem()->SetMode(mode);
            chart.Update();
            ChartSeries* candles = PanesSeries(overlay, QStringLiteral("더블차트"));
            ASSERT_NE(candles, nullptr);
            const TPanesCount n = PanesLayers(chart, candles, first && mode == 1 ? QStringLiteral("layers_double") : QString());
            EXPECT_GT(n.Candle, 5000) << first << mode;
            EXPECT_EQ(n.Changed, 0) << first << mode;
        }
    }
}

struct TPanesArea {
    const char16_t* Strategy;
    const char16_t* Plot;
    TBarKind Kind;
    int Bars;
    int Step;  // minutes of a minute chart
    int Mode;
};

TEST(HousePanes, SeeThroughAreasLieBehindTheCandlesAndLeaveTheirColours)
{
    const TPanesArea cases[] = {
        {u"신호등", u"신호등", TBarKind::Day, 160, 0, 1},
        {u"과열구간", u"과열구간", TBarKind::Day, 200, 0, 0},
        {u"물결", u"신물결", TBarKind::Day, 300, 0, 0},
        {u"동방향", u"동방향", TBarKind::Minute, 120, 30, 0},
    };
    for (const TPanesArea& c : cases) {
        const QString name = QString::fromUtf16(c.Strategy);
        const int period = c.Kind == TBarKind::Day ? 1 : 5;
        THouseChart chart(HouseBars(c.Kind, c.Bars, c.Step == 0 ? 5 : c.Step), period, c.Step);
        TSubChartItem* area = chart.Add(c.Strategy);
        ASSERT_NE(area, nullptr) << name.toStdString();
        area->SetupItem()->SetMode(c.Mode);
        chart.Update();
        ChartSeries* series = PanesSeries(area, QString::fromUtf16(c.Plot));
        ASSERT_NE(series, nullptr) << name.toStdString();
        ASSERT_GT(series->Count(), 20) << name.toStdString();
        const TPanesCount n = PanesLayers(chart, series, QStringLiteral("layers_") + name);
        EXPECT_GT(n.Candle, 3000) << name.toStdString();
        // At most a few smoothed pixels of the notes written over the pane.
        EXPECT_LE(n.Changed, n.Candle / 500) << name.toStdString();
    }
}

TEST(HousePanes, ThePriceRangeHoldsBothValuesOfABand)
{
    // Flat, then a steep rise in view: the 240-bar average lies far below the
    // candles in view, the 120-bar one between.
    const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Wiggle(Path(1000, {{250, 1000}, {90, 1500}}), 3, 11));
    THouseChart chart(bars);
    TSubChartItem* wave = chart.Add(u"물결");
    ASSERT_NE(wave, nullptr);
    chart.Chart().Prop()->CurrentProp()->SetViewDefault(60);
    chart.Update();
    auto* band = dynamic_cast<ChartHighLowSeries*>(PanesSeries(wave, QStringLiteral("신물결")));
    ASSERT_NE(band, nullptr);
    ChartAxis* axis = band->GetVertAxis();
    ASSERT_NE(axis, nullptr);
    const int from = int(std::ceil(chart.Chart().BottomAxis()->Minimum()));
    const int to = int(std::floor(chart.Chart().BottomAxis()->Maximum()));
    ASSERT_LT(to - from, 80);
    // Band points are right-aligned with the bars.
    const int offset = int(bars.size()) - band->Count();
    double lo = 1e300, hi = -1e300;
    for (int b = std::max(from, offset); b <= to && b < int(bars.size()); ++b) {
        lo = std::min({lo, band->LowValues().Value(b - offset), band->HighValues().Value(b - offset)});
        hi = std::max({hi, band->LowValues().Value(b - offset), band->HighValues().Value(b - offset)});
    }
    ASSERT_LT(lo, 1300);  // the long average is far below the candles in view
    EXPECT_LE(axis->Minimum(), lo);
    EXPECT_GE(axis->Maximum(), hi);
    // In the picture: just above the band's lower edge at the last bar, inside
    // the pane, the band's red seen through.
    const QImage image = chart.Render(QStringLiteral("wave_range"));
    const int last = int(bars.size()) - 1;
    const int x = chart.Chart().BottomAxis()->CalcPosValue(last);
    const int y = axis->CalcPosValue(band->LowValues().Value(last - offset));
    EXPECT_LT(y, axis->IEndPos());
    EXPECT_TRUE(HasColour(image, QRect(x - 2, y - 6, 5, 4), TColor(0xB3B3FF), 20));
}

TEST(HousePanes, PriceLabelsKeepTheLocalesSeparators)
{
    // Prices near 10,000 with two decimals; separators outside ASCII.
    THouseChart chart(HouseBars(TBarKind::Day, 120));
    chart.Store().Group()->SetFloat(2);
    std::vector<THouseIndicator*> levels;
    for (const char16_t* name : {u"HIGHLOW", u"FORECASTING", u"2N"}) {
        TSubChartItem* sub = chart.Add(name);
        ASSERT_NE(sub, nullptr);
        levels.push_back(dynamic_cast<THouseIndicator*>(sub->Func()));
        ASSERT_NE(levels.back(), nullptr);
    }
    chart.Update();
    const QLocale before;
    for (const char* name : {"fr_FR", "de_CH"}) {
        const QLocale locale(QString::fromLatin1(name));
        QLocale::setDefault(locale);
        int labels = 0, grouped = 0;
        for (const THouseIndicator* f : levels)
            for (const QString& fact : f->Drawing()) {
                if (!fact.contains(locale.decimalPoint()) || fact.contains(QStringLiteral(" at ")))
                    continue;  // not a label
                ++labels;
                grouped += fact.contains(locale.groupSeparator());
                for (const QChar ch : fact)
                    EXPECT_FALSE(ch == u'?' || (ch.unicode() >= 0x80 && ch.unicode() < 0x100))
                        << name << " " << fact.toStdString();
            }
        EXPECT_GE(labels, 8) << name;
        EXPECT_GE(grouped, 8) << name;
        // The 2N label as the locale writes the level.
        const QStringList n2 = levels[2]->Drawing();
        const std::optional<double> level = LevelOf(n2, QStringLiteral("IHigh"));
        ASSERT_TRUE(level);
        EXPECT_TRUE(n2.contains(QStringLiteral("2N ") + locale.toString(*level, 'f', 2))) << name;
    }
    QLocale::setDefault(before);
}

// The drawn share of a dotted level's length: its dots with square ends
// cover about two thirds, with flat ends a third.
double PanesDotCover(const QString& Strategy, const QString& Level)
{
    THouseChart chart(HouseBars(TBarKind::Day, 120));
    TSubChartItem* sub = chart.Add(Strategy);
    auto* f = sub ? dynamic_cast<THouseIndicator*>(sub->Func()) : nullptr;
    if (!f)
        return -1;
    chart.Update();
    chart.Render();  // places the axes
    const QString fact = FactOf(f->Drawing(), Level + u' ');
    const QStringList words = fact.split(u' ');  // "Name x0 .. x1 at level"
    if (words.size() != 6)
        return -1;
    ChartWidget& w = chart.Chart();
    // The level alone: every other series hidden.
    for (int k = 0; k < w.SeriesCount(); ++k)
        if (!dynamic_cast<ChartShapeSeries*>(w.Series(k)))
            w.Series(k)->SetActive(false);
    const QImage image = chart.Render();
    ChartAxis* axis = nullptr;
    for (int k = 0; k < w.SeriesCount() && !axis; ++k)
        if (dynamic_cast<ChartShapeSeries*>(w.Series(k)))
            axis = w.Series(k)->GetVertAxis();
    if (!axis)
        return -1;
    const int y = axis->CalcPosValue(words[5].toDouble());
    const int x0 = w.BottomAxis()->CalcPosValue(words[1].toDouble()) + 3;
    const int x1 = w.BottomAxis()->CalcPosValue(words[3].toDouble()) - 3;
    int on = 0;
    for (int x = x0; x <= x1; ++x)
        on += HasColour(image, QRect(x, y - 1, 1, 3), TColor(0x000000FF), 60);
    return x1 > x0 + 30 ? double(on) / (x1 - x0 + 1) : -1;
}

TEST(HousePanes, LimitAndExpectedLinesEndSquareTheTwoNLevelsFlat)
{
    const double limit = PanesDotCover(QStringLiteral("HIGHLOW"), QStringLiteral("IHigh_Close"));
    const double expected = PanesDotCover(QStringLiteral("FORECASTING"), QStringLiteral("IHigh"));
    const double n2 = PanesDotCover(QStringLiteral("2N"), QStringLiteral("IHigh"));
    EXPECT_GT(limit, 0.55);
    EXPECT_GT(expected, 0.55);
    EXPECT_GT(n2, 0.2);
    EXPECT_LT(n2, 0.45);
}

// The price function's signal series: every mark of the price pane.
TSignalSeries* PanesSignals(THouseChart& Chart, TChartItem** Pane)
{
    TChartGroup* group = Chart.Chart().ChartGroup();
    *Pane = group && group->Count() > 0 ? group->GetItem(0) : nullptr;
    TSubChartItem* price = *Pane ? (*Pane)->SubChart()->Find(QStringLiteral("가격")) : nullptr;
    auto* f = price ? dynamic_cast<TInterFunction*>(price->Func()) : nullptr;
    return f && f->PlotList() ? dynamic_cast<TSignalSeries*>(f->PlotList()->GetSignal()->ChartSeries()) : nullptr;
}

// The bars of the highest high and of the lowest low.
std::pair<int, int> PanesHighestAndLowest(const std::vector<HarnessBar>& Bars)
{
    int top = 0, bottom = 0;
    for (int b = 0; b < int(Bars.size()); ++b) {
        top = Bars[size_t(b)].H > Bars[size_t(top)].H ? b : top;
        bottom = Bars[size_t(b)].L < Bars[size_t(bottom)].L ? b : bottom;
    }
    return {top, bottom};
}

// The marks of one bar placed as the signals place them: Stack sells over
// the bar's high and Stack buys under its low, each with its word.
void PanesMark(TSignalSeries& Marks, const std::vector<HarnessBar>& Bars, int Bar, int Side, int Stack)
{
    for (int k = 0; k < Stack; ++k) {
        const QString n = QString::number(k + 1);
        const HarnessBar& b = Bars[size_t(Bar)];
        if (Side == 1)
            Marks.Signal(nullptr, Bar, 1, b.H, QStringLiteral("S") + n, k % 3, QStringLiteral("매도") + n);
        else
            Marks.Signal(nullptr, Bar, 2, b.L, QStringLiteral("B") + n, k % 3, QStringLiteral("매수") + n);
    }
}

// The font of the words the marks write.
QFont PanesWordFont(THouseChart& Chart)
{
    QFont font = Chart.Chart().Font().Font;
    font.setBold(true);
    font.setPointSize(10);
    return font;
}

// Columns from Left on whose rows Top..Bottom a letter is drawn: the first
// and the last (-1 when none). A letter is near black; arrows, candles and
// lines are not.
std::pair<int, int> PanesLetterColumns(const QImage& Image, int Left, int Right, int Top, int Bottom)
{
    int first = -1, last = -1;
    for (int x = std::max(Left, 0); x <= Right; ++x)
        for (int y = std::max(Top, 0); y <= std::min(Bottom, Image.height() - 1); ++y) {
            const QColor c(Image.pixel(x, y));
            if (std::max({c.red(), c.green(), c.blue()}) >= 100)
                continue;
            first = first < 0 ? x : first;
            last = x;
            break;
        }
    return {first, last};
}

TEST(HousePanes, EveryMarkStackedOnABarStaysInsideThePriceRows)
{
    struct TCase {
        TBarKind Kind;
        int Period, Step, Stack;
        QSize Size;
        bool Panes;  // volume and MACD panes under the prices
    };
    const TCase cases[] = {
        {TBarKind::Day, 1, 0, 3, {1100, 650}, true},
        {TBarKind::Day, 1, 0, 3, {600, 360}, true},
        {TBarKind::Minute, 5, 5, 1, {600, 360}, true},
        {TBarKind::Day, 1, 0, 3, {960, 560}, false},
        {TBarKind::Minute, 5, 5, 4, {960, 560}, false},
        {TBarKind::Day, 1, 0, 2, {480, 300}, false},
    };
    for (const TCase& c : cases) {
        const std::string where = std::string(KindName(c.Kind)) + " " + std::to_string(c.Size.width()) + "x" +
                                  std::to_string(c.Size.height()) + " stack " + std::to_string(c.Stack);
        const std::vector<HarnessBar> bars = HouseBars(c.Kind, 120, 5);
        THouseChart chart(bars, c.Period, c.Step, c.Size);
        if (c.Panes) {
            ASSERT_NE(chart.Add(u"거래량"), nullptr);
            ASSERT_NE(chart.Add(u"MACD"), nullptr);
        }
        chart.Update();
        chart.Render();
        TChartItem* pane = nullptr;
        TSignalSeries* marks = PanesSignals(chart, &pane);
        ASSERT_NE(marks, nullptr);
        // Sells over the highest high and the last bar, buys under the lowest
        // low and the first bar in view.
        const auto [top, bottom] = PanesHighestAndLowest(bars);
        const int lastBar = int(bars.size()) - 1;
        PanesMark(*marks, bars, top, 1, c.Stack);
        PanesMark(*marks, bars, bottom, 2, c.Stack);
        PanesMark(*marks, bars, 0, 2, c.Stack);
        PanesMark(*marks, bars, lastBar, 1, c.Stack);
        chart.Chart().ChartGroup()->FindYMinMax();
        const bool named = c.Size == QSize(960, 560) && c.Kind == TBarKind::Day;
        const QImage image = chart.Render(named ? QStringLiteral("marks_stacked") : QString());
        ChartAxis* axis = pane->RightAxis();
        const int first = axis->IStartPos() + axis->MaximumOffset(), last = axis->IEndPos() - axis->MinimumOffset();
        // The marks' room: under the legend row, down to the pane's foot, between its sides.
        const int roomTop = chart.Chart().ChartDraw()->LegendBottom(axis), roomBottom = axis->IEndPos();
        const ChartAxis* time = chart.Chart().BottomAxis();
        const int roomLeft = time->IStartPos(), roomRight = time->IEndPos() - time->MaximumOffset();
        const int text = QFontMetrics(PanesWordFont(chart)).height();
        for (const int bar : {top, lastBar}) {
            const TSignalList* sells = marks->SignalList(marks->FindListPoint(bar));
            ASSERT_TRUE(sells) << where;
            ASSERT_EQ(sells->Count(), c.Stack) << where;
            EXPECT_GE(sells->Items(c.Stack - 1)->Pos, roomTop) << where;
            // Nothing of the arrows over the legend.
            const int x = std::min(time->CalcPosValue(bar), roomRight - 8);
            const QRect legend(x - 2, axis->IStartPos(), 5, roomTop - axis->IStartPos());
            EXPECT_FALSE(HasColour(image, legend, marks->SellColor(), 30)) << where;
        }
        for (const int bar : {bottom, 0}) {
            const TSignalList* buys = marks->SignalList(marks->FindListPoint(bar));
            ASSERT_TRUE(buys) << where;
            EXPECT_LE(buys->Items(c.Stack - 1)->Pos + text, roomBottom + 1) << where;
        }
        // The words of the first bar in view whole, inside the pane's left edge.
        const TSignalList* firstBar = marks->SignalList(marks->FindListPoint(0));
        const int wordTop = firstBar->Items(0)->Pos + 3;
        const auto [from, to] = PanesLetterColumns(image, roomLeft, roomLeft + 60, wordTop, wordTop + text - 6);
        EXPECT_GE(from, roomLeft) << where;
        const int word = QFontMetrics(PanesWordFont(chart)).horizontalAdvance(QStringLiteral("매수1"));
        EXPECT_GE(to - from + 1, word - 4) << where;
        // The prices keep three fifths of the value rows.
        EXPECT_GE(axis->CalcPosValue(bars[size_t(bottom)].L) - axis->CalcPosValue(bars[size_t(top)].H),
                  3 * (last - first) / 5 - 1)
            << where;
    }
}

// Prices from 1,990 climbing towards 63,590 with swings, in view whole.
std::vector<HarnessBar> PanesClimb()
{
    std::vector<TOhlc> values;
    double close = 1990;
    for (int k = 0; k < 120; ++k) {
        const double next = 1990 * std::pow(63590.0 / 1990, k / 119.0) * (1 + 0.2 * std::sin(k / 5.0));
        values.push_back({close, std::max(close, next) * 1.01, std::min(close, next) * 0.99, next});
        close = next;
    }
    return ExactBars(TCalendar{}, values);
}

TEST(HousePanes, MarksTakeNoAxisOfValuesAtOrAboveZeroBelowZero)
{
    struct TCase {
        bool Climb;  // else swinging daily bars with an RSI pane
        QSize Size;
        int Stack;
    };
    const TCase cases[] = {{true, {1100, 650}, 1}, {true, {600, 360}, 3}, {false, {600, 360}, 1}};
    for (const TCase& c : cases) {
        const std::vector<HarnessBar> bars = c.Climb ? PanesClimb() : HouseBars(TBarKind::Day, 120);
        THouseChart chart(bars, 1, 0, c.Size);
        TSubChartItem* rsi = c.Climb ? nullptr : chart.Add(u"RSI");
        chart.Update();
        chart.Render();
        TChartItem* pane = nullptr;
        TSignalSeries* marks = PanesSignals(chart, &pane);
        ASSERT_NE(marks, nullptr);
        const auto [top, bottom] = PanesHighestAndLowest(bars);
        PanesMark(*marks, bars, bottom, 2, c.Stack);
        PanesMark(*marks, bars, top, 1, c.Stack);
        if (rsi) {
            // Buys on the RSI, at its lowest and every thirty bars, on its own signal series.
            auto* f = dynamic_cast<TInterFunction*>(rsi->Func());
            ASSERT_TRUE(f && f->PlotList());
            auto* rsiMarks = dynamic_cast<TSignalSeries*>(f->PlotList()->GetSignal()->ChartSeries());
            const ChartSeries* line = f->PlotList()->GetItem(0)->ChartSeries();
            ASSERT_TRUE(rsiMarks && line && line->Count() > 30);
            const int offset = int(bars.size()) - line->Count();
            int lowest = 20;
            for (int p = lowest; p < line->Count(); ++p)
                lowest = line->YValues().Value(p) < line->YValues().Value(lowest) ? p : lowest;
            const QString name = QStringLiteral("R"), word = QStringLiteral("매수");
            for (int p = 20; p < line->Count(); p += 30)
                rsiMarks->Signal(f, p + offset, 2, line->YValues().Value(p), name, 0, word);
            rsiMarks->Signal(f, lowest + offset, 2, line->YValues().Value(lowest), name, 0, word);
        }
        chart.Chart().ChartGroup()->FindYMinMax();
        const QImage image = chart.Render();
        const std::string where = std::to_string(c.Size.width()) + "x" + std::to_string(c.Size.height());
        TChartGroup* group = chart.Chart().ChartGroup();
        for (int p = 0; p < group->Count(); ++p) {
            ChartAxis* axis = group->GetItem(p)->RightAxis();
            EXPECT_GE(axis->Minimum(), 0) << where << " pane " << p;
            // No line along zero (the functions' own series hold 0 for every bar).
            const int zero = axis->CalcPosValue(0);
            if (zero < axis->IStartPos() || zero > axis->IEndPos())
                continue;
            const ChartAxis* time = chart.Chart().BottomAxis();
            const int width = time->IEndPos() - time->IStartPos();
            EXPECT_LT(CountColour(image, QRect(time->IStartPos(), zero, width, 1), clRed, 30), width / 4)
                << where << " pane " << p;
        }
    }
}

// Pixels of Rect in Full that are neither light nor a letter: a letter is a
// pixel that is not white where only the levels and labels were drawn.
int PanesDarkBehind(const QImage& Full, const QImage& Plain, const QRect& Rect)
{
    int n = 0;
    const QRect r = Rect.intersected(Full.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (QColor(Plain.pixel(x, y)) != QColor(Qt::white))
                continue;
            const QColor c(Full.pixel(x, y));
            n += std::min({c.red(), c.green(), c.blue()}) < 190;
        }
    return n;
}

TEST(HousePanes, LabelsOverTheTrafficLightAndTheCandlesSitOnTheBackground)
{
    THouseChart chart(HouseBars(TBarKind::Day, 120));
    TSubChartItem* light = chart.Add(u"신호등");
    ASSERT_NE(light, nullptr);
    light->SetupItem()->SetMode(1);  // over every bar
    struct TLabelled {
        const char16_t* Strategy;
        const char* Low;  // the level whose label goes under its line
        const char* Start;  // the level whose start the label starts at (not before its own line's)
        THouseIndicator* Func = nullptr;
    };
    TLabelled labelled[] = {{u"HIGHLOW", "ILow_Close", "IHigh_Close"},
                            {u"HIGHLOW", "ILow_5D", "IHigh_5D"},
                            {u"FORECASTING", "ILow", "IHigh"},
                            {u"2N", "ILow", "IHigh"}};
    for (TLabelled& l : labelled) {
        TSubChartItem* sub = chart.Add(l.Strategy);
        if (!sub)  // added once
            sub = chart.Chart().ChartGroup()->GetItem(0)->SubChart()->Find(QString::fromUtf16(l.Strategy));
        ASSERT_NE(sub, nullptr);
        l.Func = dynamic_cast<THouseIndicator*>(sub->Func());
        ASSERT_NE(l.Func, nullptr);
    }
    auto* hexa = chart.Add<THexaFunction>(u"육각형");
    ASSERT_NE(hexa, nullptr);
    chart.Update();
    const QImage full = chart.Render(QStringLiteral("labels_on_back"));
    ChartAxis* axis = chart.Chart().ChartGroup()->GetItem(0)->RightAxis();
    const TPaneLabels* pane = chart.Chart().ChartDraw()->PaneLabels(axis);
    ASSERT_NE(pane, nullptr);
    const std::vector<TPaneLabels::TLabel> written = pane->Labels();
    ChartWidget& w = chart.Chart();
    std::vector<ChartSeries*> hidden;
    for (int k = 0; k < w.SeriesCount(); ++k)
        if (!dynamic_cast<ChartShapeSeries*>(w.Series(k)) && w.Series(k)->Active()) {
            w.Series(k)->SetActive(false);
            hidden.push_back(w.Series(k));
        }
    const QImage plain = chart.Render();
    for (ChartSeries* s : hidden)
        s->SetActive(true);

    const int h = QFontMetrics(w.Font().Font).height();
    int behind = 0;  // candle or area pixels the boxes must hide: some
    for (const TLabelled& l : labelled) {
        // "Name x0 .. x1 at level"
        const QStringList low = FactOf(l.Func->Drawing(), QString::fromLatin1(l.Low) + u' ').split(u' ');
        const QStringList start = FactOf(l.Func->Drawing(), QString::fromLatin1(l.Start) + u' ').split(u' ');
        ASSERT_EQ(low.size(), 6) << l.Low;
        ASSERT_EQ(start.size(), 6) << l.Start;
        // Under the line, from the high line's start or its own line's when
        // that is later, or moved right of a label that took that place.
        const int x = w.BottomAxis()->CalcPosValue(std::max(start[1].toDouble(), low[1].toDouble()));
        const int y = axis->CalcPosValue(low[5].toDouble());
        const auto own = std::find_if(written.begin(), written.end(), [&](const TPaneLabels::TLabel& t) {
            return t.Line.top() == y && t.Line.left() == w.BottomAxis()->CalcPosValue(low[1].toDouble());
        });
        ASSERT_NE(own, written.end()) << l.Low;
        EXPECT_EQ(own->Rect.top(), y + 2) << l.Low;
        EXPECT_GE(own->Rect.left(), x) << l.Low;
        // The first letters of the label, and the pane under them a little
        // lower, beyond the label.
        const QRect label(own->Rect.left() + 1, own->Rect.top() + 1, 36, h - 2);
        EXPECT_EQ(PanesDarkBehind(full, plain, label), 0) << l.Low;
        behind += PanesDarkBehind(full, plain, label.translated(0, h + 2));
    }
    // The hexagons' words.
    const int labelY = hexa->ShortCenter().y() - THexaFunction::Radius - h + 2;
    for (const QPoint c : {hexa->ShortCenter(), hexa->LongCenter()})
        EXPECT_EQ(PanesDarkBehind(full, plain, QRect(c.x() - 10, labelY + 1, 21, h - 2)), 0);
    EXPECT_GT(behind, 50);
}

// Every house indicator on a daily and a five-minute chart, side by side in
// png/house_class_<Class>.png for a person to look at. The investor classes
// read a day of net-trading records, one every three minutes, of the
// instrument and of the composite index.
TEST(HousePanes, EveryClassDrawsOnADailyAndAMinuteChart)
{
    const std::vector<HarnessBar> days = HouseBars(TBarKind::Day, 260);
    const std::vector<HarnessBar> minutes = HouseBars(TBarKind::Minute, 400, 5);
    const std::vector<TNetRecord> records = NetRecords(131, 5, 3);
    for (const THouseEntry& e : HouseCatalogue()) {
        const QString name = QString::fromUtf16(e.ClassName);
        QImage both(960, 300, QImage::Format_RGB32);
        both.fill(Qt::white);
        QPainter painter(&both);
        int drawn = 0;
        for (int k = 0; k < 2; ++k) {
            THouseChart chart(k == 0 ? days : minutes, k == 0 ? 1 : 5, k == 0 ? 0 : 5, QSize(480, 300));
            for (const TNetRecord& r : records)
                for (const QString& key : {THouseChart::Key, QStringLiteral("2..001")})
                    AppendNet(chart.Quote(), key, r);
            drawn += chart.Add(e.Strategy) != nullptr;
            chart.Update();
            painter.drawImage(480 * k, 0, chart.Render());
        }
        painter.end();
        EXPECT_EQ(drawn, 2) << name.toStdString();
        const QDir dir(QStringLiteral(KIVO_PNG_DIR));
        dir.mkpath(QStringLiteral("."));
        EXPECT_TRUE(both.save(dir.absoluteFilePath(QStringLiteral("house_class_") + name + QStringLiteral(".png"))));
    }
}

}  // namespace
}  // namespace kivo
