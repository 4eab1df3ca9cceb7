// The labels of the price pane on whole daily charts, large and small: the
// price function's highest and lowest price labels stay whole inside the
// pane wherever the high and the low lie, and the labels of the limit,
// expected and 2N levels keep off them and inside the pane (not over the
// value axis); with all three on one pane their labels stand apart, under
// the legend and near the lines they name. With the moving average's
// turn-and-cross rows too, on charts of one to seven digits, futures, a fall
// of a third and five-minute bars, at every size: no text over another, over
// the legend or the value axis; each level label by its own line with no
// other level's line between; the labels left out the same whatever order
// the functions draw in, and not all of one function. With the rows of one,
// two and three averages (and the volume and MACD panes below), at every
// size in both fonts: the candles keep 85 % of their height, the rows
// stand above the bars and lines under them (the last left out where they
// would not), nothing leaves its pane, no value label stands over another,
// the right ones read whole where their letters stand clear of the price
// label (the house pictures too), a level label is left out only where no
// place by its own line is free, and the room follows a resize.

#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/indicators/UKivoFuncCandle.h"
#include "kivoct/indicators/UKivoFuncMovAvg.h"
#include "kivoct/series/UKivoMarkSeries.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAxis.h"
#include "support_house.h"
#include "support_house_chart.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kivo {
namespace {

const QSize labelsSizes[] = {{1100, 650}, {600, 360}};

TCandleFunction* LabelsPrice(THouseChart& Chart)
{
    TSubChartItem* sub = Chart.Chart().ChartGroup()->Find(ctChart, QStringLiteral("가격"));
    return sub ? dynamic_cast<TCandleFunction*>(sub->Func()) : nullptr;
}

// 180 days rising to 73,400 at bar Peak and falling to 43,500 at the last.
std::vector<HarnessBar> LabelsPeakAt(int Peak)
{
    return PathBars(TCalendar{}, Wiggle(Path(60000, {{Peak, 73400}, {179 - Peak, 43500}}), 2, 13));
}

TEST(PricePaneLabels, TheHighAndLowLabelsStayWholeInsideThePane)
{
    for (const QSize size : labelsSizes)
        for (int peak : {8, 50, 90}) {
            const std::string name = std::to_string(size.width()) + " peak " + std::to_string(peak);
            THouseChart chart(LabelsPeakAt(peak), 1, 0, size);
            chart.Update();
            const QImage image = chart.Render(peak == 50 ? QStringLiteral("price_labels_%1").arg(size.width()) : QString());
            TCandleFunction* price = LabelsPrice(chart);
            ASSERT_NE(price, nullptr);
            const std::vector<TCandleFunction::TPriceLabel> labels = price->MaxMinLabels();
            ASSERT_EQ(labels.size(), 2u) << name;
            const ChartAxis* bottom = chart.Chart().BottomAxis();
            for (const TCandleFunction::TPriceLabel& l : labels) {
                const QRect& text = l.Place.Text;
                EXPECT_GE(text.left(), bottom->IStartPos()) << name << " " << l.Text.toStdString();
                EXPECT_LE(text.right(), bottom->IEndPos()) << name << " " << l.Text.toStdString();
                EXPECT_GT(CountColour(image, text, l.Colour), 10) << name << " " << l.Text.toStdString();
                // Nothing of it in the margin left of the pane (the value labels there are black).
                EXPECT_EQ(CountColour(image, QRect(0, text.top(), bottom->IStartPos() - 1, text.height()), l.Colour), 0)
                    << name << " " << l.Text.toStdString();
            }
        }
}

// Letters of a label in Colour (pure red or blue) within Rect of Plain that
// Full lost: pixels whose Colour channel stands well above the others in
// Plain and not in Full (a box of the background over them fades them to
// pink or light blue; a line of the same colour behind them keeps them).
int LabelsLost(const QImage& Plain, const QImage& Full, const QRect& Rect, TColor Colour)
{
    const QColor want = ColorToQColor(Colour);
    const auto letter = [&](QRgb p) {
        const int r = qRed(p), g = qGreen(p), b = qBlue(p);
        return want.red() > want.blue() ? r - std::max(g, b) > 80 : b - std::max(r, g) > 80;
    };
    int n = 0;
    const QRect r = Rect.intersected(Plain.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += letter(Plain.pixel(x, y)) && !letter(Full.pixel(x, y));
    return n;
}

// Pixels of Rect where the two pictures differ.
int LabelsChanged(const QImage& A, const QImage& B, const QRect& Rect)
{
    int n = 0;
    const QRect r = Rect.intersected(A.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += A.pixel(x, y) != B.pixel(x, y);
    return n;
}

TEST(PricePaneLabels, LevelLabelsKeepOffThePriceLabelsAndInsideThePane)
{
    const struct {
        const char* Name;
        std::vector<HarnessBar> Bars;
        std::vector<const char16_t*> Levels;
    } cases[] = {
        // The peak near the left: "5일선 High" starts where "최고가" is written.
        {"peak", LabelsPeakAt(8), {u"HIGHLOW"}},
        // The limit lines' highs start near the right (a label moved right of
        // the other ran over the value axis); the expected low and the lower
        // 2N level lie at "최저가".
        {"swings", HouseBars(TBarKind::Day, 260), {u"HIGHLOW", u"FORECASTING", u"2N"}},
    };
    for (const auto& c : cases)
        for (const QSize size : labelsSizes) {
            THouseChart plain(c.Bars, 1, 0, size);
            plain.Update();
            const QImage without = plain.Render();
            const ChartAxis* plainAxis = plain.Chart().ChartGroup()->GetItem(0)->RightAxis();
            for (const char16_t* level : c.Levels) {
                const QString strategy = QString::fromUtf16(level);
                const std::string name = c.Name + (" " + strategy.toStdString()) + " " + std::to_string(size.width());
                THouseChart full(c.Bars, 1, 0, size);
                ASSERT_NE(full.Add(level), nullptr) << name;
                full.Update();
                const QImage with = full.Render(QStringLiteral("level_labels_%1_%2_%3").arg(QString::fromLatin1(c.Name), strategy).arg(size.width()));
                const ChartAxis* axis = full.Chart().ChartGroup()->GetItem(0)->RightAxis();
                const ChartAxis* bottom = full.Chart().BottomAxis();
                ASSERT_EQ(axis->Minimum(), plainAxis->Minimum()) << name;
                ASSERT_EQ(axis->Maximum(), plainAxis->Maximum()) << name;
                // The price labels' letters as the chart without the levels writes them.
                TCandleFunction* price = LabelsPrice(full);
                ASSERT_NE(price, nullptr);
                const std::vector<TCandleFunction::TPriceLabel> labels = price->MaxMinLabels();
                ASSERT_EQ(labels.size(), 2u) << name;
                for (const TCandleFunction::TPriceLabel& l : labels)
                    EXPECT_EQ(LabelsLost(without, with, l.Place.Text, l.Colour), 0) << name << " " << l.Text.toStdString();
                // The levels' labels: in the pane, nothing of them beside it.
                const int top = axis->IStartPos(), rows = axis->IEndPos() - top + 1;
                EXPECT_GT(LabelsChanged(without, with, QRect(bottom->IStartPos(), top, bottom->IEndPos() - bottom->IStartPos(), rows)), 200)
                    << name;
                EXPECT_EQ(LabelsChanged(without, with, QRect(bottom->IEndPos() + 1, top, with.width(), rows)), 0) << name;
                EXPECT_EQ(LabelsChanged(without, with, QRect(0, top, bottom->IStartPos() - 1, rows)), 0) << name;
            }
        }
}

// Rows between a label's text and its line.
int LabelsRowsOff(const QRect& Label, const QRect& Line)
{
    return Label.bottom() < Line.top() ? Line.top() - Label.bottom() : std::max(0, Label.top() - Line.top());
}

TEST(PricePaneLabels, LevelLabelsOfEveryFunctionStandApartUnderTheLegendNearTheirLines)
{
    const struct {
        const char* Name;
        std::vector<HarnessBar> Bars;
    } cases[] = {
        {"swings", HouseBars(TBarKind::Day, 260)},
        {"peak", LabelsPeakAt(90)},
    };
    const QSize sizes[] = {{480, 300}, {600, 360}, {1100, 650}};
    for (const auto& c : cases)
        for (const QSize size : sizes) {
            const std::string name = c.Name + (" " + std::to_string(size.width()));
            THouseChart chart(c.Bars, 1, 0, size);
            for (const char16_t* level : {u"HIGHLOW", u"2N", u"FORECASTING"})
                ASSERT_NE(chart.Add(level), nullptr) << name;
            chart.Update();
            chart.Render(QStringLiteral("level_labels_together_%1_%2").arg(QString::fromLatin1(c.Name)).arg(size.width()));
            const ChartAxis* axis = chart.Chart().ChartGroup()->GetItem(0)->RightAxis();
            const ChartAxis* bottom = chart.Chart().BottomAxis();
            TChartDraw* draw = chart.Chart().ChartDraw();
            ASSERT_NE(draw, nullptr);
            const TChartDraw::TPaneLabels* pane = draw->PaneLabels(axis);
            ASSERT_NE(pane, nullptr) << name;
            const std::vector<TChartDraw::TPaneLabels::TLabel>& labels = pane->Labels();
            // Eight labels at most; where lines crowd some are left out (none
            // stands past another level's line), not most.
            EXPECT_GE(labels.size(), size.width() > 1000 ? 6u : 4u) << name;
            TCandleFunction* price = LabelsPrice(chart);
            ASSERT_NE(price, nullptr);
            const std::vector<TCandleFunction::TPriceLabel> priceLabels = price->MaxMinLabels();
            const QRect inside(QPoint(bottom->IStartPos(), draw->LegendBottom(axis)), QPoint(bottom->IEndPos(), axis->IEndPos()));
            for (size_t k = 0; k < labels.size(); ++k) {
                const TChartDraw::TPaneLabels::TLabel& l = labels[k];
                const std::string label = name + " \"" + l.Text.toStdString() + "\"";
                // In the pane, under its legend line.
                EXPECT_TRUE(inside.contains(l.Rect)) << label << " at " << l.Rect.top() << " legend ends " << inside.top();
                for (size_t j = 0; j < k; ++j)
                    EXPECT_FALSE(l.Rect.intersects(labels[j].Rect)) << label << " over \"" << labels[j].Text.toStdString() << "\"";
                for (const TCandleFunction::TPriceLabel& p : priceLabels)
                    EXPECT_FALSE(l.Rect.intersects(p.Area())) << label << " over " << p.Text.toStdString();
                // Beside its line: over part of it, a few rows off at most.
                EXPECT_TRUE(l.Rect.right() >= l.Line.left() && l.Rect.left() <= l.Line.right())
                    << label << " " << l.Rect.left() << ".." << l.Rect.right() << " line " << l.Line.left() << ".." << l.Line.right();
                EXPECT_LE(LabelsRowsOff(l.Rect, l.Line), 2 * (l.Rect.height() + 2) + 3) << label;
            }
        }
}


// ---- every text over the pane, the moving average's rows too

struct TTextsChart {
    const char* Name;
    std::vector<HarnessBar> Bars;
    int Period = 1, Step = 0, Float = 0;
    std::vector<const char16_t*> Extra = {};  // added before the levels
};

// Bars with every price times Factor; the last bar falls by Fall (a share)
// from the close before.
std::vector<HarnessBar> TextsScaled(std::vector<HarnessBar> Bars, double Factor, double Fall = 0)
{
    for (HarnessBar& b : Bars) {
        b.O *= Factor;
        b.H *= Factor;
        b.L *= Factor;
        b.C *= Factor;
    }
    if (Fall > 0) {
        HarnessBar& last = Bars.back();
        last.O = last.H = Bars[Bars.size() - 2].C;
        last.C = last.L = last.O * (1 - Fall);
    }
    return Bars;
}

const std::vector<TTextsChart>& TextsCharts()
{
    static const std::vector<TTextsChart> charts = {
        {"3,150", TextsScaled(HouseBars(TBarKind::Day, 260), 0.3)},
        {"63,590", TextsScaled(HouseBars(TBarKind::Day, 260), 6.3)},
        {"812,000", TextsScaled(LabelsPeakAt(90), 11)},
        {"1,234,000", TextsScaled(LabelsPeakAt(8), 17)},
        {"a fall of 35 %", TextsScaled(HouseBars(TBarKind::Day, 260), 80, 0.35)},
        {"a walk to 84,000", PathBars(TCalendar{}, WalkPath(63590, 200, 0.1))},
        {"futures 352.45", TextsScaled(HouseBars(TBarKind::Day, 260), 0.035), 1, 0, 2},
        // The direction word in the corner before the average's rows.
        {"5 minutes", HouseBars(TBarKind::Minute, 400, 5), 5, 5, 0, {u"시5"}},
    };
    return charts;
}

const QSize textsSizes[] = {{1100, 650}, {800, 500}, {600, 360}, {480, 300}};

// A chart of Chart at Size with the limit, 2N and expected levels (in
// Order) and a 5-day average with its turn-and-cross rows, drawn (into
// png/house_<Picture>.png when named), its font at Points.
std::unique_ptr<THouseChart> TextsDrawn(const TTextsChart& Chart, QSize Size,
                                        std::vector<const char16_t*> Order = {u"HIGHLOW", u"2N", u"FORECASTING"},
                                        const QString& Picture = QString(), int Points = 8)
{
    auto chart = std::make_unique<THouseChart>(Chart.Bars, Chart.Period, Chart.Step, Size);
    chart->Store().Group()->SetFloat(Chart.Float);
    chart->Chart().Font().Font.setPointSize(Points);
    for (const char16_t* extra : Chart.Extra)
        EXPECT_NE(chart->Add(extra), nullptr);
    for (const char16_t* level : Order)
        EXPECT_NE(chart->Add(level), nullptr);
    TSubChartItem* ma = chart->Add(u"MA");
    EXPECT_NE(ma, nullptr);
    if (ma)
        ma->SetupItem()->SetVar(QStringLiteral("TC"), true);
    chart->Update();
    chart->Render(Picture);
    return chart;
}

const TChartDraw::TPaneLabels* TextsOfPrice(THouseChart& Chart)
{
    const ChartAxis* axis = Chart.Chart().ChartGroup()->GetItem(0)->RightAxis();
    return Chart.Chart().ChartDraw()->PaneLabels(axis);
}

TEST(PricePaneLabels, EveryTextStandsClearOfTheOthersAndEachLevelLabelByItsOwnLine)
{
    std::map<QString, int> leftOut;
    for (size_t n = 0; n < TextsCharts().size(); ++n)
        for (const QSize size : textsSizes) {
            const TTextsChart& c = TextsCharts()[n];
            const std::string name = std::string(c.Name) + " " + std::to_string(size.width());
            const std::unique_ptr<THouseChart> chart =
                TextsDrawn(c, size, {u"HIGHLOW", u"2N", u"FORECASTING"},
                           QStringLiteral("level_texts_%1_%2").arg(n).arg(size.width()));
            const TChartDraw::TPaneLabels* pane = TextsOfPrice(*chart);
            ASSERT_NE(pane, nullptr) << name;
            const ChartAxis* axis = chart->Chart().ChartGroup()->GetItem(0)->RightAxis();
            const ChartAxis* bottom = chart->Chart().BottomAxis();
            const int row = QFontMetrics(chart->Chart().Font().Font).height();
            const int legendBottom = chart->Chart().ChartDraw()->LegendBottom(axis);
            ASSERT_FALSE(pane->Legend().isEmpty()) << name;
            std::vector<std::pair<QRect, std::string>> fixed = {{pane->Legend(), "the legend"}};
            for (const QRect& k : pane->Kept())
                fixed.emplace_back(k, "a text the pane showed before");
            if (TCandleFunction* price = LabelsPrice(*chart))
                for (const TCandleFunction::TPriceLabel& p : price->MaxMinLabels()) {
                    fixed.emplace_back(p.Area(), p.Text.toStdString());
                    EXPECT_FALSE(p.Place.Text.intersects(pane->Legend())) << name << " " << p.Text.toStdString();
                }
            const std::vector<TChartDraw::TPaneLabels::TLabel>& texts = pane->Labels();
            int rows = 0;
            for (size_t k = 0; k < texts.size(); ++k) {
                const TChartDraw::TPaneLabels::TLabel& t = texts[k];
                const std::string text = name + " \"" + t.Text.toStdString() + "\"";
                rows += t.Owner == QStringLiteral("MA");
                // In the plotting area, not over the value axis; a level label under the legend's row.
                EXPECT_GE(t.Rect.left(), bottom->IStartPos() + 2) << text;
                EXPECT_LE(t.Rect.right(), bottom->IEndPos() - 2) << text;
                EXPECT_GE(t.Rect.top(), t.Line.isEmpty() ? axis->IStartPos() : legendBottom) << text;
                EXPECT_LE(t.Rect.bottom(), axis->IEndPos()) << text;
                for (size_t j = 0; j < k; ++j)
                    EXPECT_FALSE(t.Rect.intersects(texts[j].Rect)) << text << " over \"" << texts[j].Text.toStdString() << "\"";
                for (const auto& [rect, what] : fixed)
                    EXPECT_FALSE(t.Rect.intersects(rect)) << text << " over " << what;
                if (t.Line.isEmpty())
                    continue;
                // By its own line: over it, two rows of the font off at most, and
                // no other level's line across its columns between them.
                const int level = t.Line.top();
                const int off = t.Rect.bottom() < level ? level - t.Rect.bottom() : t.Rect.top() - level;
                EXPECT_GE(off, 2) << text;
                EXPECT_LE(off, 2 + 2 * (row + 2) + 1) << text;
                EXPECT_TRUE(t.Rect.right() >= t.Line.left() && t.Rect.left() <= t.Line.right()) << text;
                const int from = std::min(level, t.Rect.top()), to = std::max(level, t.Rect.bottom());
                for (const QRect& l : pane->Lines())
                    if (l.top() != level && l.top() >= from && l.top() <= to)
                        EXPECT_FALSE(l.right() >= t.Rect.left() && l.left() <= t.Rect.right())
                            << text << " past the line at " << l.top() << " to its own at " << level;
            }
            // The average's rows are never left out: three on a daily chart, two on minutes.
            EXPECT_EQ(rows, c.Period == 1 ? 3 : 2) << name;
            for (const TChartDraw::TPaneLabels::TLabel& l : pane->LeftOut())
                ++leftOut[l.Owner];
        }
    // What is left out is left out where the lines crowd, whichever function's.
    int all = 0;
    for (const auto& [owner, n] : leftOut)
        all += n;
    for (const auto& [owner, n] : leftOut)
        EXPECT_LE(2 * n, all) << owner.toStdString() << " " << n << " of " << all;
}

// Where the lines crowd, a label a row off its own line stood right against
// another and named that one; the average's rows, moved down under "최고가",
// covered the newest bars and the level lines on their box. Both fonts.
TEST(PricePaneLabels, EachLevelLabelIsClearlyNearestItsLineAndTheCornerRowsHideNoBarNorLine)
{
    // Pixels another level's line over a label's columns stands further off than its own, at least.
    constexpr int clearer = 3;
    for (const int points : {8, 11})
        for (size_t n = 0; n < TextsCharts().size(); ++n)
            for (const QSize size : textsSizes) {
                const TTextsChart& c = TextsCharts()[n];
                const std::string name =
                    std::string(c.Name) + " " + std::to_string(size.width()) + " " + std::to_string(points) + " pt";
                const std::unique_ptr<THouseChart> chart = TextsDrawn(
                    c, size, {u"HIGHLOW", u"2N", u"FORECASTING"},
                    QStringLiteral("level_nearest_%1_%2_%3").arg(n).arg(size.width()).arg(points), points);
                const TChartDraw::TPaneLabels* pane = TextsOfPrice(*chart);
                ASSERT_NE(pane, nullptr) << name;
                TKivoChart& view = chart->Chart();
                const ChartAxis* axis = view.ChartGroup()->GetItem(0)->RightAxis();
                const ChartAxis* bottom = view.BottomAxis();
                // The rows' boxes: at the top right, under the legend row at the lowest.
                std::vector<QRect> boxes;
                int right = 0;
                for (const TChartDraw::TPaneLabels::TLabel& t : pane->Labels())
                    if (t.Line.isEmpty() && t.Owner == QStringLiteral("MA")) {
                        boxes.push_back(t.Rect.adjusted(-2, 0, 2, 0));
                        right = std::max(right, t.Rect.right());
                    }
                // All of them where the candles spare them the room, at the
                // larger sizes; else the first ones.
                ASSERT_GE(boxes.size(), size.height() >= 500 ? (c.Period == 1 ? 3u : 2u) : 1u) << name;
                ASSERT_LE(boxes.size(), c.Period == 1 ? 3u : 2u) << name;
                EXPECT_EQ(right, bottom->IEndPos() - 6) << name;
                EXPECT_LE(boxes.front().top(), view.ChartDraw()->LegendBottom(axis) + 3) << name;
                const auto across = [](const QRect& Box, int Left, int Right) {
                    return Right >= Box.left() && Left <= Box.right();
                };
                const int last = chart->Store().Count() - 1;
                const int half = view.Tag() / 2 + 1;
                for (int i = std::max(0, int(std::ceil(bottom->Minimum()))); i <= last; ++i) {
                    const int x = bottom->CalcPosValue(i);
                    const int high = axis->CalcPosValue(chart->Store().High()->GetValue(i));
                    for (const QRect& box : boxes)
                        EXPECT_FALSE(across(box, x - half, x + half) && high <= box.bottom())
                            << name << " bar " << i << (i == last ? " (the newest)" : "") << " under the rows";
                }
                for (const QRect& l : pane->Lines())
                    for (const QRect& box : boxes) {
                        const bool under = box.top() <= l.top() && l.top() <= box.bottom();
                        EXPECT_FALSE(under && across(box, l.left(), l.right()))
                            << name << " the level line at " << l.top() << " under the rows";
                    }
                // Each level label clearly nearest its own line: lines beyond its own are no matter.
                for (const TChartDraw::TPaneLabels::TLabel& t : pane->Labels()) {
                    if (t.Line.isEmpty())
                        continue;
                    const int level = t.Line.top();
                    const bool above = t.Rect.bottom() < level;
                    const int own = above ? level - t.Rect.bottom() : t.Rect.top() - level;
                    for (const QRect& l : pane->Lines()) {
                        const int y = l.top();
                        if (y == level || (above ? y > level : y < level) || !across(t.Rect, l.left(), l.right()))
                            continue;
                        const QRect& r = t.Rect;
                        const int near = y < r.top() ? r.top() - y : y > r.bottom() ? y - r.bottom() : 0;
                        EXPECT_GT(near, own + clearer) << name << " \"" << t.Text.toStdString() << "\" " << own
                                                       << " px from its line, " << near << " from the line at " << y;
                    }
                }
            }
}

// A level at the highest or lowest price (the highest close of a run to a
// new high) ran its line through the letters of "최고가": under a label's
// text, what is not its letters is the background, a line or a bar seen
// faintly through it. Both fonts, the small sizes, where lines crowd most.
TEST(PricePaneLabels, NoLevelLineRunsThroughTheHighAndLowLabels)
{
    int crossed = 0;
    for (const int points : {8, 11})
        for (size_t n = 0; n < TextsCharts().size(); ++n)
            for (const QSize size : {QSize(600, 360), QSize(480, 300)}) {
                const TTextsChart& c = TextsCharts()[n];
                const std::string name =
                    std::string(c.Name) + " " + std::to_string(size.width()) + " " + std::to_string(points) + " pt";
                const std::unique_ptr<THouseChart> chart = TextsDrawn(c, size, {u"HIGHLOW", u"2N", u"FORECASTING"},
                                                                      QString(), points);
                const QImage image = chart->Render().convertToFormat(QImage::Format_RGB32);
                const TChartDraw::TPaneLabels* pane = TextsOfPrice(*chart);
                TCandleFunction* price = LabelsPrice(*chart);
                ASSERT_TRUE(pane && price) << name;
                for (const TCandleFunction::TPriceLabel& l : price->MaxMinLabels()) {
                    const QRect text = l.Place.Text;
                    for (const QRect& line : pane->Lines())
                        crossed += line.top() >= text.top() && line.top() <= text.bottom() &&
                                   line.left() <= text.right() && line.right() >= text.left();
                    // The letters alone, a pixel wider all round for their smoothing.
                    QImage letters(image.size(), QImage::Format_ARGB32);
                    letters.fill(Qt::transparent);
                    {
                        QPainter p(&letters);
                        p.setFont(l.Font);
                        p.setPen(Qt::black);
                        p.drawText(text.left(), text.top() + QFontMetrics(l.Font).ascent(), l.Text);
                    }
                    int strong = 0;
                    const QRect r = text.intersected(image.rect());
                    for (int y = r.top(); y <= r.bottom(); ++y)
                        for (int x = r.left() + 1; x < r.right(); ++x) {
                            bool ink = false;
                            for (int dy = -1; dy <= 1 && !ink; ++dy)
                                for (int dx = -1; dx <= 1 && !ink; ++dx)
                                    ink = letters.rect().contains(x + dx, y + dy) &&
                                          qAlpha(letters.pixel(x + dx, y + dy)) > 0;
                            const QRgb px = image.pixel(x, y);
                            strong += !ink && std::min({qRed(px), qGreen(px), qBlue(px)}) < 170;
                        }
                    EXPECT_EQ(strong, 0) << name << " \"" << l.Text.toStdString() << "\"";
                }
            }
    // The charts hold such a meeting, else this shows nothing.
    EXPECT_GT(crossed, 0);
}

TEST(PricePaneLabels, WhatIsLeftOutDoesNotDependOnTheOrderTheFunctionsDraw)
{
    const std::vector<const char16_t*> orders[] = {{u"HIGHLOW", u"2N", u"FORECASTING"},
                                                   {u"FORECASTING", u"2N", u"HIGHLOW"}};
    for (const TTextsChart& c : TextsCharts())
        for (const QSize size : {QSize(600, 360), QSize(480, 300)}) {
            const std::string name = std::string(c.Name) + " " + std::to_string(size.width());
            std::map<QString, QRect> first;
            for (const auto& order : orders) {
                const std::unique_ptr<THouseChart> chart = TextsDrawn(c, size, order);
                const TChartDraw::TPaneLabels* pane = TextsOfPrice(*chart);
                ASSERT_NE(pane, nullptr) << name;
                std::map<QString, QRect> placed;
                for (const TChartDraw::TPaneLabels::TLabel& l : pane->Labels())
                    placed[l.Text] = l.Rect;
                for (const TChartDraw::TPaneLabels::TLabel& l : pane->LeftOut())
                    placed[l.Text] = QRect();
                if (first.empty())
                    first = placed;
                EXPECT_EQ(placed, first) << name << " drawn from " << QString::fromUtf16(order.front()).toStdString();
            }
        }
}

// ---- the room above the prices for the corner rows, and the value labels

// A chart of Chart at Size, its font at Points, with the limit, 2N and
// expected levels, the 5-, 20- and 60-bar averages (into Averages), and
// the volume and MACD panes below the prices.
std::unique_ptr<THouseChart> RoomChart(const TTextsChart& Chart, QSize Size, int Points,
                                       std::vector<TSubChartItem*>& Averages)
{
    auto chart = std::make_unique<THouseChart>(Chart.Bars, Chart.Period, Chart.Step, Size);
    chart->Store().Group()->SetFloat(Chart.Float);
    chart->Chart().Font().Font.setPointSize(Points);
    for (const char16_t* extra : Chart.Extra)
        EXPECT_NE(chart->Add(extra), nullptr);
    for (const char16_t* level : {u"HIGHLOW", u"2N", u"FORECASTING"})
        EXPECT_NE(chart->Add(level), nullptr);
    for (const int period : {5, 20, 60}) {
        TSubChartItem* ma = chart->Add(u"MA");
        EXPECT_NE(ma, nullptr);
        if (!ma)
            continue;
        ma->SetupItem()->SetVar(QStringLiteral("PERIOD"), period);
        Averages.push_back(ma);
    }
    EXPECT_NE(chart->Add(u"거래량"), nullptr);
    EXPECT_NE(chart->Add(u"MACD"), nullptr);
    chart->Update();
    return chart;
}

ChartAxis* RoomPriceAxis(THouseChart& Chart)
{
    return Chart.Chart().ChartGroup()->GetItem(0)->RightAxis();
}

// View (of the chart named Name) resized to Size, its font at Points; the
// case's name.
std::string RoomAt(TKivoChart& View, const char* Name, QSize Size, int Points)
{
    View.Font().Font.setPointSize(Points);
    ResizeAsAWindow(View, Size);
    return std::string(Name) + " " + std::to_string(Size.width()) + " " + std::to_string(Points) + " pt";
}

// The rows of the highest high and the lowest low of the bars in view.
std::pair<int, int> RoomCandles(THouseChart& Chart)
{
    const ChartAxis* axis = RoomPriceAxis(Chart);
    const ChartAxis* bottom = Chart.Chart().BottomAxis();
    double high = -1e300, low = 1e300;
    const int first = std::max(0, int(std::ceil(bottom->Minimum())));
    for (int i = first; i < Chart.Store().Count() && i <= bottom->Maximum(); ++i) {
        high = std::max(high, Chart.Store().High()->GetValue(i));
        low = std::min(low, Chart.Store().Low()->GetValue(i));
    }
    return {axis->CalcPosValue(high), axis->CalcPosValue(low)};
}

bool RoomInk(QRgb Pixel)
{
    return 765 - qRed(Pixel) - qGreen(Pixel) - qBlue(Pixel) > 120;
}

// The ink of Area (on white) cut to its bounding box, one byte a pixel;
// null when none.
QImage RoomInkOf(const QImage& Image, QRect Area)
{
    Area = Area.intersected(Image.rect());
    QRect ink;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (RoomInk(Image.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    if (ink.isEmpty())
        return QImage();
    QImage out(ink.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            out.setPixel(x, y, RoomInk(Image.pixel(ink.left() + x, ink.top() + y)) ? 0xFFFFFFFF : 0xFF000000);
    return out;
}

// Text written alone in Font on white: its ink (RoomInkOf), and the first
// and last rows any of its letters touch, from the top of its line.
struct TRoomText {
    QImage Ink;
    int Top = 0, Bottom = -1;
};

TRoomText RoomText(const QString& Text, const QFont& Font, const QPaintDevice* Device)
{
    const QFontMetrics fm(Font, Device);
    QImage probe(fm.horizontalAdvance(Text) + 40, fm.height() + 20, QImage::Format_RGB32);
    probe.fill(Qt::white);
    {
        QPainter p(&probe);
        p.setFont(Font);
        p.setPen(Qt::black);
        p.drawText(20, 10 + fm.ascent(), Text);
    }
    TRoomText out{RoomInkOf(probe, probe.rect())};
    bool any = false;
    for (int y = 0; y < probe.height(); ++y)
        for (int x = 0; x < probe.width(); ++x)
            if (probe.pixel(x, y) != qRgb(255, 255, 255)) {
                out.Top = any ? out.Top : y - 10;
                out.Bottom = y - 10;
                any = true;
            }
    return out;
}

// A value label of an axis where the chart writes it: its text and the
// row of its top.
struct TRoomValue {
    QString Text;
    int Y = 0;
};

// The value labels the chart writes beside Axis (left, and right where
// the price label leaves them room), as the chart reads them off the axis.
std::vector<TRoomValue> RoomValues(TKivoChart& Chart, ChartAxis* Axis, int Float, const QPaintDevice* Device)
{
    std::vector<TRoomValue> out;
    const int th = QFontMetrics(Axis->LabelsFont().Font, Device).height();
    const int lo = std::min(Axis->IStartPos(), Axis->IEndPos()), hi = std::max(Axis->IStartPos(), Axis->IEndPos());
    for (const double v : Axis->LabelValues()) {
        const int at = Axis->CalcPosValue(v), y = at - th / 2;
        if (at < lo || at > hi || y <= Axis->IStartPos() - 10 || y >= Axis->IEndPos() - 30)
            continue;
        out.push_back({TChartDraw::VertLabelText(ChartAxis::LabelText(v), Axis->MinimumOffset() == 5, Float,
                                                 Chart.ChartDraw()->PaneUnit(Axis))
                           .trimmed(),
                       y});
    }
    return out;
}

// The price pane's right value labels in Image: each one whose letters
// stand clear of the price label's rows shows whole (its ink as the text
// written alone), and of the others none shows in part beside the rows.
// Returns how many show whole clear of them.
int RoomRightValuesRead(THouseChart& Chart, const QImage& Image, const std::string& Name)
{
    TKivoChart& view = Chart.Chart();
    ChartAxis* axis = RoomPriceAxis(Chart);
    TSubChartItem* sub = view.ChartGroup()->Find(ctChart, QStringLiteral("가격"));
    const auto* price = sub ? dynamic_cast<TCandleFunction*>(sub->Func()) : nullptr;
    if (!price) {
        ADD_FAILURE() << Name << " no price";
        return 0;
    }
    const std::vector<QRect> rows = price->PriceRows();
    // What shows beside the price label's rows.
    QImage beside = Image;
    if (!rows.empty()) {
        QPainter p(&beside);
        p.fillRect(QRect(QPoint(0, rows.front().top()), QPoint(beside.width() - 1, rows.back().bottom())), Qt::white);
    }
    const QFont font = axis->LabelsFont().Font;
    int read = 0;
    for (const TRoomValue& v : RoomValues(view, axis, Chart.Store().Group()->Float(), &Image)) {
        if (v.Y < axis->IStartPos() + 20)
            continue;  // the close button's rows
        const TRoomText text = RoomText(v.Text, font, &Image);
        const int top = v.Y + text.Top, bottom = v.Y + text.Bottom;
        bool clear = true;
        for (const QRect& r : rows)
            clear = clear && (bottom < r.top() || top > r.bottom());
        // Between the axis' ticks and the chart's frame.
        const QRect band(QPoint(axis->PosAxis() + axis->TickLength() + 2, top), QPoint(Image.width() - 2, bottom));
        const QImage drawn = RoomInkOf(beside, band);
        if (clear) {
            EXPECT_TRUE(drawn == text.Ink) << Name << " right value \"" << v.Text.toStdString() << "\" at " << v.Y
                                           << " does not read whole";
            read += drawn == text.Ink;
        } else {
            EXPECT_TRUE(drawn.isNull() || drawn == text.Ink)
                << Name << " right value \"" << v.Text.toStdString() << "\" at " << v.Y
                << " shows in part by the price label";
        }
    }
    return read;
}

// The letters of no value label of any pane's axis stand over another's.
void RoomValuesApart(THouseChart& Chart, const QImage& Image, const std::string& Name)
{
    TKivoChart& view = Chart.Chart();
    for (int i = 0; i < view.ChartGroup()->Count(); ++i) {
        ChartAxis* axis = view.ChartGroup()->GetItem(i)->RightAxis();
        std::vector<std::pair<int, int>> inks;
        for (const TRoomValue& v : RoomValues(view, axis, Chart.Store().Group()->Float(), &Image)) {
            const TRoomText text = RoomText(v.Text, axis->LabelsFont().Font, &Image);
            inks.emplace_back(v.Y + text.Top, v.Y + text.Bottom);
        }
        std::sort(inks.begin(), inks.end());
        for (size_t k = 1; k < inks.size(); ++k)
            EXPECT_GT(inks[k].first, inks[k - 1].second)
                << Name << " pane " << i << ": value labels over each other at rows " << inks[k - 1].first << " and "
                << inks[k].first;
    }
}

// Whether a place by the line of Label (left out) was free: its size,
// beside its line on either side up to two rows of the font off, over the
// line for half its width, in Room, 6 pixels clear of every text beside
// it, and every other level's line across its columns, but those beyond
// its own, more than 3 pixels further off than its own.
std::optional<QRect> RoomFreePlace(const TChartDraw::TPaneLabels& Pane, const TChartDraw::TPaneLabels::TLabel& Label,
                                   const QRect& Room)
{
    const int level = Label.Line.top(), w = Label.Size.width(), h = Label.Size.height();
    std::vector<QRect> taken = Pane.Kept();
    for (const TChartDraw::TPaneLabels::TLabel& t : Pane.Labels())
        taken.push_back(t.Line.isEmpty() ? t.Rect.adjusted(0, 0, 0, 3) : t.Rect);
    const int need = std::min(w, Label.Line.width()) / 2;
    for (const int side : {-1, 1})
        for (int off = 0; off <= 2 * (h + 2); ++off)
            for (int x = Label.Line.left() - w + need; x <= Label.Line.right() - need + 1; ++x) {
                const QRect r(x, side < 0 ? level - 2 - h - off : level + 2 + off, w, h);
                bool free = Room.contains(r);
                for (const QRect& t : taken)
                    free = free && !r.adjusted(-6, 0, 6, 0).intersects(t);
                const int own = side < 0 ? level - r.bottom() : r.top() - level;
                for (const QRect& l : Pane.Lines()) {
                    const int y = l.top();
                    const bool beyond = side < 0 ? y > level : y < level;
                    if (y == level || beyond || l.right() < r.left() || l.left() > r.right())
                        continue;
                    free = free && (y < r.top() ? r.top() - y : y > r.bottom() ? y - r.bottom() : 0) > own + 3;
                }
                if (free)
                    return r;
            }
    return std::nullopt;
}

// Checks Chart's corner rows, with Averages of Rows written: of each
// average the first ones, the last left out first, at the top right on
// boxes over no bar in view and no level line. Returns how many stand.
int RoomCornerRows(THouseChart& Chart, const std::vector<TSubChartItem*>& Averages, const std::vector<int>& Rows,
                   const std::string& Name)
{
    TKivoChart& view = Chart.Chart();
    const ChartAxis* axis = RoomPriceAxis(Chart);
    const ChartAxis* bottom = view.BottomAxis();
    const TChartDraw::TPaneLabels* pane = TextsOfPrice(Chart);
    std::vector<TChartDraw::TPaneLabels::TLabel> written;
    for (const TChartDraw::TPaneLabels::TLabel& t : pane->Labels())
        if (t.Line.isEmpty() && t.Owner == QStringLiteral("MA"))
            written.push_back(t);
    size_t at = 0;
    for (const int k : Rows) {
        const QStringList texts = dynamic_cast<TMovAvgFunction*>(Averages[size_t(k)]->Func())->LevelTexts();
        for (int m = 0; m < texts.size() && at < written.size() && written[at].Text == texts[m]; ++m)
            ++at;
    }
    EXPECT_EQ(at, written.size()) << Name << ": rows out of order, or of one average with one before left out";
    // All of the first average's at the largest size, at least its first
    // row at the next; under that the candles may spare them no room.
    if (!Rows.empty()) {
        const auto* first = dynamic_cast<TMovAvgFunction*>(Averages[size_t(Rows.front())]->Func());
        const size_t all = size_t(first->LevelTexts().size());
        EXPECT_GE(written.size(), view.height() >= 600 ? all : view.height() >= 500 ? 1 : 0)
            << Name << ": rows of the first average left out";
    }
    int right = 0;
    const int last = Chart.Store().Count() - 1, half = view.Tag() / 2 + 1;
    for (const TChartDraw::TPaneLabels::TLabel& t : written) {
        const QRect box = t.Rect.adjusted(-2, 0, 2, 0);
        right = std::max(right, t.Rect.right());
        EXPECT_LE(t.Rect.top() - view.ChartDraw()->LegendBottom(axis), 3 + int(written.size()) * t.Rect.height())
            << Name << " \"" << t.Text.toStdString() << "\" not at the top";
        const auto across = [&](int Left, int Right) { return Right >= box.left() && Left <= box.right(); };
        for (int i = std::max(0, int(std::ceil(bottom->Minimum()))); i <= last; ++i) {
            const int x = bottom->CalcPosValue(i);
            const int high = axis->CalcPosValue(Chart.Store().High()->GetValue(i));
            EXPECT_FALSE(across(x - half, x + half) && high <= box.bottom())
                << Name << " bar " << i << (i == last ? " (the newest)" : "") << " under \"" << t.Text.toStdString()
                << "\"";
        }
        for (const QRect& l : pane->Lines())
            EXPECT_FALSE(box.top() <= l.top() && l.top() <= box.bottom() && across(l.left(), l.right()))
                << Name << " the level line at " << l.top() << " under \"" << t.Text.toStdString() << "\"";
    }
    if (!written.empty())
        EXPECT_EQ(right, bottom->IEndPos() - 6) << Name;
    return int(written.size());
}

// Room kept above the prices for every corner row, whatever stood under
// them, took the candles most of their height (at 480 x 300 in 11 points
// 12 of a 167-pixel pane with two averages' rows), and with nine rows more
// than the pane: the lows fell below it and "최고가" into the volume pane;
// the axes' numbers ran together. The candles now keep 85 % of their
// height with one average's rows and no less with more; rows that find no
// room over nothing are left out, the last first; every text and price
// stays in its pane, no value label stands over another, the right ones
// read whole wherever the price label leaves their letters clear, and a
// level label is left out only where no place by its own line is free.
TEST(PricePaneLabels, TheCornerRowsLeaveTheCandlesTheirHeightAndEveryTextItsPane)
{
    // Rows on none, the 20-bar, the 5- and 20-bar, and all three averages.
    const std::vector<int> rowsOn[] = {{}, {1}, {0, 1}, {0, 1, 2}};
    for (size_t n = 0; n < TextsCharts().size(); ++n) {
        const TTextsChart& c = TextsCharts()[n];
        std::vector<TSubChartItem*> averages;
        // One chart in both fonts at every size, resized as a window is.
        const std::unique_ptr<THouseChart> chart = RoomChart(c, textsSizes[0], 8, averages);
        ASSERT_EQ(averages.size(), 3u) << c.Name;
        TKivoChart& view = chart->Chart();
        ASSERT_EQ(view.ChartGroup()->Count(), 3) << c.Name;
        for (const int points : {8, 11})
            for (const QSize size : textsSizes) {
                const std::string name = RoomAt(view, c.Name, size, points);
                int plain = 0, one = 0;
                QImage without;
                for (const std::vector<int>& on : rowsOn) {
                    const std::string config = name + ", rows of " + std::to_string(on.size()) + " average(s)";
                    for (size_t k = 0; k < averages.size(); ++k)
                        averages[k]->SetupItem()->SetVar(QStringLiteral("TC"),
                                                         std::find(on.begin(), on.end(), int(k)) != on.end());
                    view.ChartGroup()->FindYMinMax();
                    // Kept for a look with the rows of one average and of all three.
                    const QString picture =
                        on.size() % 2 == 1
                            ? QStringLiteral("room_%1_%2_%3_%4").arg(n).arg(size.width()).arg(points).arg(on.size())
                            : QString();
                    const QImage image = chart->Render(picture).convertToFormat(QImage::Format_RGB32);
                    const ChartAxis* axis = RoomPriceAxis(*chart);
                    const ChartAxis* volume = view.ChartGroup()->GetItem(1)->RightAxis();
                    const ChartAxis* bottom = view.BottomAxis();

                    // The candles' height, and the prices inside their pane.
                    const auto [high, low] = RoomCandles(*chart);
                    EXPECT_GE(high, axis->IStartPos()) << config;
                    EXPECT_LE(low, axis->IEndPos()) << config;
                    if (on.empty()) {
                        plain = low - high;
                        without = image;
                    } else {
                        EXPECT_GE((low - high) * 100, plain * 85) << config << ": " << low - high << " of " << plain;
                        if (on.size() == 1)
                            one = low - high;
                        EXPECT_GE(low - high, one) << config;
                        // Nothing of the price pane in the panes below.
                        const QRect below(QPoint(0, volume->IStartPos() + 1),
                                          QPoint(image.width() - 1, image.height() - 1));
                        EXPECT_EQ(LabelsChanged(without, image, below), 0) << config << ": the panes below changed";
                    }

                    // Every text inside the pane, none over another.
                    const TChartDraw::TPaneLabels* pane = TextsOfPrice(*chart);
                    ASSERT_NE(pane, nullptr) << config;
                    const QRect inside(QPoint(bottom->IStartPos(), axis->IStartPos()),
                                       QPoint(bottom->IEndPos(), axis->IEndPos()));
                    const std::vector<TChartDraw::TPaneLabels::TLabel>& texts = pane->Labels();
                    for (size_t k = 0; k < texts.size(); ++k) {
                        const std::string text = config + " \"" + texts[k].Text.toStdString() + "\"";
                        EXPECT_TRUE(inside.contains(texts[k].Rect)) << text;
                        for (size_t j = 0; j < k; ++j)
                            EXPECT_FALSE(texts[k].Rect.intersects(texts[j].Rect))
                                << text << " over \"" << texts[j].Text.toStdString() << "\"";
                        for (const QRect& kept : pane->Kept())
                            EXPECT_FALSE(texts[k].Rect.intersects(kept)) << text << " over a text kept";
                    }
                    TCandleFunction* price = LabelsPrice(*chart);
                    ASSERT_NE(price, nullptr) << config;
                    for (const TCandleFunction::TPriceLabel& l : price->MaxMinLabels())
                        EXPECT_TRUE(inside.contains(l.Area())) << config << " " << l.Text.toStdString();
                    for (const QRect& r : price->PriceRows())
                        EXPECT_TRUE(r.top() >= axis->IStartPos() && r.bottom() <= axis->IEndPos())
                            << config << " price label";

                    RoomCornerRows(*chart, averages, on, config);
                    const QRect room(QPoint(bottom->IStartPos() + 2, view.ChartDraw()->LegendBottom(axis)),
                                     QPoint(bottom->IEndPos() - 2, axis->IEndPos()));
                    for (const TChartDraw::TPaneLabels::TLabel& l : pane->LeftOut())
                        if (!l.Line.isEmpty())
                            if (const std::optional<QRect> free = RoomFreePlace(*pane, l, room))
                                ADD_FAILURE() << config << " \"" << l.Text.toStdString() << "\" left out, its line at "
                                              << l.Line.top() << ", though free at " << free->left() << ","
                                              << free->top();

                    // The axes' numbers.
                    RoomValuesApart(*chart, image, config);
                    EXPECT_GE(RoomRightValuesRead(*chart, image, config), 1) << config;
                }
            }
    }
}

// The room for the rows was 15 % of the pane's rows for values, not of the
// candles' height: where the averages' marks above and below the bars keep
// rows of their own, the candles kept less (a chart of 1,234,000 at 800 x 500:
// 138 of 173 pixels). With the marks on, one chart of each kind
// resized through the sizes in both fonts: the candles keep 85 % of the
// height they have without the rows.
TEST(PricePaneLabels, TheCandlesKeep85PercentOfTheirHeightAlsoWhereMarksTakeRows)
{
    int marked = 0;
    for (size_t n = 0; n < TextsCharts().size(); ++n) {
        const TTextsChart& c = TextsCharts()[n];
        std::vector<TSubChartItem*> averages;
        const std::unique_ptr<THouseChart> chart = RoomChart(c, textsSizes[0], 8, averages);
        ASSERT_EQ(averages.size(), 3u) << c.Name;
        for (TSubChartItem* ma : averages) {
            ma->SetupItem()->SetVar(QStringLiteral("TP_CHECK"), 1);
            ma->SetupItem()->SetVar(QStringLiteral("BC_CHECK"), 1);
        }
        chart->Update();
        TKivoChart& view = chart->Chart();
        // Marks in view, which keep rows of their own.
        std::vector<TMarkReach> reach;
        int start = 0, end = 0;
        view.ChartGroup()->GetItem(0)->ViewRange(start, end);
        TSubChartGroup* subs = view.ChartGroup()->GetItem(0)->SubChart();
        for (int j = 0; j < subs->Count(); ++j)
            if (auto* f = dynamic_cast<TObjectFunction*>(subs->GetItem(j)->Func()))
                f->MarkReach(start, end, reach);
        marked += !reach.empty();
        for (const int points : {8, 11})
            for (const QSize size : textsSizes) {
                const std::string name = RoomAt(view, c.Name, size, points);
                int plain = 0;
                for (const bool rows : {false, true}) {
                    averages[1]->SetupItem()->SetVar(QStringLiteral("TC"), rows);
                    view.ChartGroup()->FindYMinMax();
                    chart->Render(rows && n == TextsCharts().size() - 1
                                      ? QStringLiteral("room_marks_%1_%2").arg(size.width()).arg(points)
                                      : QString());
                    const auto [high, low] = RoomCandles(*chart);
                    if (!rows) {
                        plain = low - high;
                        continue;
                    }
                    EXPECT_GE((low - high) * 100, plain * 85) << name << ": " << low - high << " of " << plain;
                }
            }
    }
    EXPECT_GE(marked, 4);
}

// The room above the prices for the corner rows is sized for the pane's
// pixels: after a resize the chart draws as one made at the new size, and
// back at the first size as it did, not with the room of the size before.
TEST(PricePaneLabels, TheRoomForTheCornerRowsFollowsAResize)
{
    const TTextsChart& c = TextsCharts()[5];  // a walk to a new high: rows over the newest bars
    const QSize large(1100, 650), small(480, 300);
    for (const int points : {8, 11}) {
        const std::string name = std::to_string(points) + " pt";
        const auto drawn = [&](QSize Size) {
            std::vector<TSubChartItem*> averages;
            std::unique_ptr<THouseChart> chart = RoomChart(c, Size, points, averages);
            if (averages.size() > 1)
                averages[1]->SetupItem()->SetVar(QStringLiteral("TC"), true);
            ResizeAsAWindow(chart->Chart(), Size);
            chart->Chart().ChartGroup()->FindYMinMax();
            return chart;
        };
        const std::unique_ptr<THouseChart> chart = drawn(large);
        const QImage first = chart->Render();
        for (const QSize size : {small, large}) {
            const QSize before = chart->Chart().size();
            ResizeAsAWindow(chart->Chart(), size);
            const QImage image = chart->Render();
            EXPECT_TRUE(image == (size == large ? first : drawn(size)->Render()))
                << name << " at " << size.width() << "x" << size.height() << " after " << before.width() << "x"
                << before.height();
        }
    }
}

// The house pictures (the classes on a daily and a five-minute chart at
// 480 x 300): a right value label whose box met the price label's percent
// row by a pixel, its letters clear of it, was left out ("340" near the
// last price 363 of the minutes, "10000" of the days), leaving no number
// between the ones above and below the price label.
TEST(PricePaneLabels, TheHousePicturesKeepEveryRightValueWhoseLettersStandClearOfThePriceLabel)
{
    const std::vector<HarnessBar> days = HouseBars(TBarKind::Day, 260);
    const std::vector<HarnessBar> minutes = HouseBars(TBarKind::Minute, 400, 5);
    const std::vector<TNetRecord> records = NetRecords(131, 5, 3);
    for (const int points : {8, 11})
        for (int k = 0; k < 2; ++k) {
            const std::string name = std::string(k == 0 ? "days" : "minutes") + " " + std::to_string(points) + " pt";
            THouseChart chart(k == 0 ? days : minutes, k == 0 ? 1 : 5, k == 0 ? 0 : 5, QSize(480, 300));
            chart.Chart().Font().Font.setPointSize(points);
            for (const TNetRecord& r : records)
                for (const QString& key : {THouseChart::Key, QStringLiteral("2..001")})
                    AppendNet(chart.Quote(), key, r);
            ASSERT_NE(chart.Add(u"순매매 물결"), nullptr) << name;
            chart.Update();
            const QImage image = chart.Render(QStringLiteral("wave_values_%1_%2").arg(k).arg(points))
                                     .convertToFormat(QImage::Format_RGB32);
            EXPECT_GE(RoomRightValuesRead(chart, image, name), 3) << name;
        }
}

}  // namespace
}  // namespace kivo
