// The labels of the price pane on whole daily charts, large and small: the
// price function's highest and lowest price labels stay whole inside the
// pane wherever the high and the low lie, and the labels of the limit,
// expected and 2N levels keep off them and inside the pane (not over the
// value axis); with all three on one pane their labels stand apart, under
// the legend and near the lines they name.

#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/indicators/UKivoFuncCandle.h"
#include "platform/chart/ChartAxis.h"
#include "support_house.h"
#include "support_house_chart.h"

#include <QColor>

#include <gtest/gtest.h>

#include <algorithm>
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
            const std::vector<TChartDraw::TPaneLabels::TLabel>& labels = pane->Labels;
            // Eight labels at most; where lines crowd a few are left out, not most.
            EXPECT_GE(labels.size(), size.width() > 1000 ? 7u : 5u) << name;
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

}  // namespace
}  // namespace kivo
