// The house indicators on a whole chart: what lies behind the price candles
// (the double chart's longer candles, the see-through areas and bands, drawn
// before the candles whatever order the functions were added in, so every
// candle pixel keeps its colour), the price range holding both values of a
// band, the level labels under locales with separators outside ASCII, the
// pen ends of the dotted levels, the marks stacked on a bar inside the
// pane, the labels over the traffic light and the candles on a box of the
// background, and every class drawn on a daily and a five-minute chart (kept
// in pictures/ beside this file).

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

TEST(HousePanes, EveryMarkStackedOnABarStaysInsideThePriceRows)
{
    struct TCase {
        TBarKind Kind;
        int Period, Step, Stack;
        QSize Size;
    };
    const TCase cases[] = {
        {TBarKind::Day, 1, 0, 3, {960, 560}},
        {TBarKind::Minute, 5, 5, 4, {960, 560}},
        {TBarKind::Day, 1, 0, 2, {480, 300}},
    };
    for (const TCase& c : cases) {
        const std::vector<HarnessBar> bars = HouseBars(c.Kind, 120, 5);
        THouseChart chart(bars, c.Period, c.Step, c.Size);
        chart.Update();
        chart.Render();
        TChartItem* pane = nullptr;
        TSignalSeries* marks = PanesSignals(chart, &pane);
        ASSERT_NE(marks, nullptr);
        // Sells over the highest high, buys under the lowest low, each with its word.
        int top = 0, bottom = 0;
        for (int b = 0; b < int(bars.size()); ++b) {
            top = bars[size_t(b)].H > bars[size_t(top)].H ? b : top;
            bottom = bars[size_t(b)].L < bars[size_t(bottom)].L ? b : bottom;
        }
        for (int k = 0; k < c.Stack; ++k) {
            const QString n = QString::number(k + 1);
            marks->Signal(nullptr, top, 1, bars[size_t(top)].H, QStringLiteral("S") + n, k % 3, QStringLiteral("매도") + n);
            marks->Signal(nullptr, bottom, 2, bars[size_t(bottom)].L, QStringLiteral("B") + n, k % 3, QStringLiteral("매수") + n);
        }
        chart.Chart().ChartGroup()->FindYMinMax();
        const QImage image = chart.Render(c.Size.width() > 500 && c.Kind == TBarKind::Day ? QStringLiteral("marks_stacked") : QString());
        ChartAxis* axis = pane->RightAxis();
        const int first = axis->IStartPos() + axis->MaximumOffset(), last = axis->IEndPos() - axis->MinimumOffset();
        QFont font = chart.Chart().Font().Font;
        font.setBold(true);
        font.setPointSize(10);
        const int text = QFontMetrics(font).height();
        const TSignalList* sells = marks->SignalList(marks->FindListPoint(top));
        const TSignalList* buys = marks->SignalList(marks->FindListPoint(bottom));
        ASSERT_TRUE(sells && buys);
        ASSERT_EQ(sells->Count(), c.Stack);
        // The highest word's top and the lowest word's foot, in the rows of the prices.
        EXPECT_GE(sells->Items(c.Stack - 1)->Pos, first) << c.Stack;
        EXPECT_LE(buys->Items(c.Stack - 1)->Pos + text, last + 1) << c.Stack;
        // Nothing of the marks over the legend: the legend rows show the colours of neither side's arrows.
        const int x = chart.Chart().BottomAxis()->CalcPosValue(top);
        EXPECT_FALSE(HasColour(image, QRect(x - 2, axis->IStartPos(), 5, first - axis->IStartPos()), marks->SellColor(), 30));
        // Not squeezed either: the prices keep a good share of the rows.
        EXPECT_GE(axis->CalcPosValue(bars[size_t(bottom)].L) - axis->CalcPosValue(bars[size_t(top)].H),
                  (last - first) / 3);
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
        const char* Start;  // the level whose start the label starts at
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

    ChartAxis* axis = chart.Chart().ChartGroup()->GetItem(0)->RightAxis();
    const int h = QFontMetrics(w.Font().Font).height();
    int behind = 0;  // candle or area pixels the boxes must hide: some
    for (const TLabelled& l : labelled) {
        // "Name x0 .. x1 at level"
        const QStringList low = FactOf(l.Func->Drawing(), QString::fromLatin1(l.Low) + u' ').split(u' ');
        const QStringList start = FactOf(l.Func->Drawing(), QString::fromLatin1(l.Start) + u' ').split(u' ');
        ASSERT_EQ(low.size(), 6) << l.Low;
        ASSERT_EQ(start.size(), 6) << l.Start;
        const int x = w.BottomAxis()->CalcPosValue(start[1].toDouble());
        const int y = axis->CalcPosValue(low[5].toDouble());
        // The first letters of the label under the line, and the pane under them
        // a little lower, beyond the label.
        const QRect label(x + 1, y + 3, 36, h - 2);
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
