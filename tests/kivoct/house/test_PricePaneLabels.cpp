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
// the functions draw in, and not all of one function.

#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/indicators/UKivoFuncCandle.h"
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
                ASSERT_EQ(boxes.size(), c.Period == 1 ? 3u : 2u) << name;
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

}  // namespace
}  // namespace kivo
