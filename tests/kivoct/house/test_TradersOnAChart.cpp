// The intraday investor indicators on a whole chart, fed as the host feeds
// it: records appended to the net-trading stores and moved, each change
// followed by the chart's update of that store, end where a full update ends;
// the wave's high and low lines follow the records, not the passing values of
// a record's ticks; the values carry the multiplier the legends take off, and
// the pane's axis speaks the legend's numbers; the hour labels of records
// every three minutes stand apart, over the lines that cross them, and the
// hour grid stays in the investor pane; the wave's high and low values stand
// whole in the pane, clear of the hour labels and over the lines; and a
// picture of each class.

#include "kivoct/house/UKivoTraderIntraday.h"
#include "kivoct/chart/UKivoChart.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/script/UKivoScriptBase.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/series/UKivoColorLineTool.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/tools/UKivoLegendTool.h"
#include "platform/chart/ChartSeries.h"
#include "support_harness.h"
#include "support_house.h"
#include "support_house_chart.h"

#include <QColor>
#include <QFontMetrics>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace kivo {
namespace {

const QString Composite = QStringLiteral("2..001");
const QStringList kTradersNetFields{QStringLiteral("TFV"), QStringLiteral("TIV"), QStringLiteral("TPV")};

struct TMember {
    const char16_t* Strategy;
    QString Key;  // the store it reads
    const char* Picture;
};
const TMember Members[] = {
    {u"일중 순매매", THouseChart::Key, "trader_today"},
    {u"일중KOSPI순매매", Composite, "trader_today_kospi"},
    {u"일중KOSPI순매매MA", Composite, "trader_today_kospi_ma"},
    {u"순매매 물결", THouseChart::Key, "trader_wave"},
    {u"순매매 물결2", THouseChart::Key, "trader_wave2_chart"},
};

std::vector<HarnessBar> MinuteBars()
{
    return PathBars(TCalendar{.Kind = TBarKind::Minute}, Wiggle(Path(330, {{70, 340}}), 1, 20));
}

QStringList State(TInterFunction& Func)
{
    return TakeSnapshot(Func) + HouseFacts(Func);
}

TPlotItem* PlotOf(TInterFunction& Func, const QString& Name)
{
    return Func.PlotList() ? Func.PlotList()->Find(Name) : nullptr;
}

// A line drawn over a letter; not the fifth of one that a letter's box lets through.
bool Crossed(QRgb A, QRgb B)
{
    return std::max({std::abs(qRed(A) - qRed(B)), std::abs(qGreen(A) - qGreen(B)), std::abs(qBlue(A) - qBlue(B))}) > 60;
}

// The chart as it is but for the function's lines, which show again after.
QImage RenderWithoutLines(THouseChart& Chart, TTraderIntraday& Func)
{
    std::vector<ChartSeries*> shown;
    for (int k = 0; k < Func.PlotList()->Count(); ++k)
        if (ChartSeries* s = Func.PlotList()->GetItem(k)->ChartSeries(); s && s->Active())
            shown.push_back(s);
    for (ChartSeries* s : shown)
        s->SetActive(false);
    const QImage bare = Chart.Render();
    for (ChartSeries* s : shown)
        s->SetActive(true);
    return bare;
}

TEST(TradersOnAChart, TheHostsFeedEndsWhereAFullUpdateEnds)
{
    THouseChart chart(MinuteBars(), 5, 1);
    std::vector<TTraderIntraday*> funcs;
    for (const TMember& m : Members) {
        funcs.push_back(chart.Add<TTraderIntraday>(m.Strategy));
        ASSERT_NE(funcs.back(), nullptr) << QString::fromUtf16(m.Strategy).toStdString();
    }
    // Each record opens at nothing, moves and settles, in both stores; the
    // host tells the chart after every change, as the quote data arrives.
    const std::vector<TNetRecord> records = NetRecords(40, 11, 10);
    for (const TNetRecord& r : records) {
        TNetRecord open = r, moved = r;
        open.F = open.I = open.P = 0;
        moved.F += 700, moved.P -= 900;
        for (const QString& key : {THouseChart::Key, Composite}) {
            AppendNet(chart.Quote(), key, open);
            chart.Chart().ChartLastUpdate(key, 0, 0, kTradersNetFields);
            for (const TNetRecord& tick : {moved, r}) {
                UpdateNet(chart.Quote(), key, tick);
                chart.Chart().ChartLastUpdate(key, 0, 0, kTradersNetFields);
            }
        }
    }
    std::vector<QStringList> live;
    for (TTraderIntraday* f : funcs)
        live.push_back(State(*f));
    for (const QString& key : {THouseChart::Key, Composite})
        chart.Chart().ChartUpdate(key, 0, 0, kTradersNetFields);
    for (size_t k = 0; k < funcs.size(); ++k)
        EXPECT_EQ(CompareSnapshots(State(*funcs[k]), live[k]).toStdString(), "")
            << QString::fromUtf16(Members[k].Strategy).toStdString();
    // Not empty: the foreigners' line holds every record, the axis its hours.
    ChartSeries* f = PlotOf(*funcs[0], QStringLiteral("외국인"))->ChartSeries();
    ASSERT_EQ(f->Count(), int(records.size()));
    EXPECT_EQ(f->YValues().Value(f->Count() - 1), records.back().F);
    EXPECT_EQ(funcs[0]->Drawing().filter(QStringLiteral("label ")).size(), 7);  // 9:00 .. 15:00
}

TEST(TradersOnAChart, TheWavesHighAndLowFollowTheRecordsNotTheirTicks)
{
    THouseChart chart(MinuteBars(), 5, 1);
    auto* wave = chart.Add<TTraderIntraday>(u"순매매 물결");
    ASSERT_NE(wave, nullptr);
    const TNetRecord records[] = {{QStringLiteral("090000"), 5, 0, -3}, {QStringLiteral("090100"), 3, 0, 1}};
    for (const TNetRecord& r : records) {
        AppendNet(chart.Quote(), THouseChart::Key, r);
        chart.Chart().ChartLastUpdate(THouseChart::Key, 0, 0, kTradersNetFields);
    }
    // The second record's foreigners pass 50 and -40 before they settle at 3 again.
    for (double f : {50.0, -40.0, 3.0}) {
        UpdateNet(chart.Quote(), THouseChart::Key, {QStringLiteral("090100"), f, 0, 1});
        chart.Chart().ChartLastUpdate(THouseChart::Key, 0, 0, kTradersNetFields);
    }
    QStringList lines;
    for (const QString& line : TakeSnapshot(*wave))
        if (line.startsWith(QStringLiteral("base ")))
            lines << line.section(u' ', 2, 2) + u' ' + line.section(u' ', 4, 4).section(u'#', 0, 0);
    EXPECT_TRUE(lines.contains(QStringLiteral("고점 5"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("저점 3"))) << lines.join(u'\n').toStdString();
}

TEST(TradersOnAChart, ValuesCarryTheMultiplierTheLegendTakesOff)
{
    QLocale::setDefault(QLocale::c());
    THouseChart chart(MinuteBars(), 5, 1);
    // Level records: the averages equal the values.
    for (int k = 0; k < 12; ++k)
        for (const QString& key : {THouseChart::Key, Composite})
            AppendNet(chart.Quote(), key, {QStringLiteral("09%1000").arg(k, 2, 10, QLatin1Char('0')), 1234, 7, -56});
    const struct {
        int Member;
        int Multiplier;
    } cases[] = {{0, 1}, {1, 100000}, {2, 100000}, {3, 1}, {4, 1}};
    std::vector<TTraderIntraday*> funcs;
    for (const auto& c : cases)
        funcs.push_back(chart.Add<TTraderIntraday>(Members[c.Member].Strategy));
    chart.Update();
    chart.Render();  // the legends are written when the chart draws
    for (size_t k = 0; k < funcs.size(); ++k) {
        const std::string name = QString::fromUtf16(Members[cases[k].Member].Strategy).toStdString();
        ASSERT_NE(funcs[k], nullptr) << name;
        EXPECT_EQ(funcs[k]->SetupItem()->Multiplier(), cases[k].Multiplier) << name;
        TPlotItem* f = PlotOf(*funcs[k], QStringLiteral("외국인"));
        ASSERT_GT(f->ChartSeries()->Count(), 0) << name;
        EXPECT_EQ(f->ChartSeries()->YValues().Value(f->ChartSeries()->Count() - 1), 1234.0 * cases[k].Multiplier)
            << name;
        EXPECT_TRUE(f->Legend()->Text().endsWith(QStringLiteral("(1234) "))) << name << " "
                                                                               << f->Legend()->Text().toStdString();
    }
    QLocale::setDefault(QLocale::system());
}

// The columns where the hour labels of Func's time axis put ink: the picture
// with the labels against the same one without them, in the labels' rows.
// Columns with at most five blank columns between them (the colon's gap)
// join one run; each run is [first, last]. The base lines' values, which
// move off the labels where these are drawn, are hidden in both pictures.
std::vector<std::pair<int, int>> TradersLabelRuns(THouseChart& Chart, TTraderIntraday& Func)
{
    ChartAxis* axis = Func.HorizAxis();
    std::vector<TColorLineToolEx*> values;
    for (int k = 0; Func.BaseList() && k < Func.BaseList()->Count(); ++k)
        if (TColorLineToolEx* line = Func.BaseList()->GetItem(k)->Base(); line && line->ValueVisible)
            values.push_back(line);
    for (TColorLineToolEx* line : values)
        line->ValueVisible = false;
    const QImage with = Chart.Render();
    axis->SetLabelsVisible(false);
    const QImage without = Chart.Render();
    axis->SetLabelsVisible(true);
    for (TColorLineToolEx* line : values)
        line->ValueVisible = true;
    const int th = QFontMetrics(axis->LabelsFont().Font).height();
    const int bottom = axis->PosAxis() - axis->TickLength() - 1, top = bottom - th - 1;
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < with.width(); ++x) {
        bool ink = false;
        for (int y = std::max(0, top); y <= bottom && !ink; ++y)
            ink = with.pixel(x, y) != without.pixel(x, y);
        if (!ink)
            continue;
        if (!runs.empty() && x - runs.back().second <= 6)
            runs.back().second = x;
        else
            runs.push_back({x, x});
    }
    return runs;
}

TEST(TradersOnAChart, HourLabelsOfRecordsEveryThreeMinutesStandApart)
{
    for (const TMember& m : Members) {
        const std::string name = m.Picture;
        THouseChart chart(MinuteBars(), 5, 1);
        for (const TNetRecord& r : NetRecords(131, 5, 3))  // 09:00 .. 15:30
            AppendNet(chart.Quote(), m.Key, r);
        auto* func = chart.Add<TTraderIntraday>(m.Strategy);
        ASSERT_NE(func, nullptr) << name;
        chart.Update();
        ChartAxis* axis = func->HorizAxis();
        ASSERT_NE(axis, nullptr) << name;
        // Every hour keeps its label and its place; only the drawing leaves some out.
        ASSERT_EQ(axis->CustomLabels().size(), 7u) << name;
        const std::vector<std::pair<int, int>> runs = TradersLabelRuns(chart, *func);
        const int widest = QFontMetrics(axis->LabelsFont().Font).horizontalAdvance(QStringLiteral("00:00"));
        // Labels running together make one long run of ink.
        for (const auto& [first, last] : runs)
            EXPECT_LE(last - first + 1, widest + 1) << name << " ink from " << first << " to " << last;
        // Still readable hours, the first "9:00", each at a labelled hour's place.
        EXPECT_GE(runs.size(), 3u) << name;
        EXPECT_LE(runs.size(), 7u) << name;
        for (size_t k = 0; k < runs.size(); ++k) {
            const double centre = (runs[k].first + runs[k].second) / 2.0;
            int nearest = 1 << 30;
            QString text;
            for (const ChartAxis::CustomLabel& label : axis->CustomLabels())
                if (std::abs(axis->CalcPosValue(label.Value) - centre) < std::abs(nearest - centre))
                    nearest = axis->CalcPosValue(label.Value), text = label.Text;
            EXPECT_LE(std::abs(nearest - centre), 3) << name << " run " << k;
            if (k == 0)
                EXPECT_EQ(text, QStringLiteral("9:00")) << name;
        }
    }
}

TEST(TradersOnAChart, HourLabelsStandOverTheLinesAndTheHourGridKeepsToItsPane)
{
    const auto dark = [](QRgb p) { return qGray(p) < 110; };
    const struct {
        int Member;
        QSize Size;
    } cases[] = {{0, {1100, 650}}, {0, {600, 360}}, {1, {600, 360}}, {2, {1100, 650}}, {3, {600, 360}}, {4, {1100, 650}}};
    for (const auto& [member, size] : cases) {
        const TMember& m = Members[member];
        const std::string name = m.Picture + std::string(" ") + std::to_string(size.width());
        THouseChart chart(MinuteBars(), 5, 1, size);
        for (const TNetRecord& r : NetRecords(131, 5, 3))
            AppendNet(chart.Quote(), m.Key, r);
        TSubChartItem* sub = chart.Add(m.Strategy);
        auto* func = sub ? dynamic_cast<TTraderIntraday*>(sub->Func()) : nullptr;
        ASSERT_NE(func, nullptr) << name;
        chart.Update();
        ChartAxis* hours = func->HorizAxis();
        const ChartAxis* pane = sub->ChartItem()->RightAxis();
        const QImage with = chart.Render();
        // The same without the function's lines, with and without the hour labels.
        const QImage bare = RenderWithoutLines(chart, *func);
        hours->SetLabelsVisible(false);
        const QImage unlabelled = RenderWithoutLines(chart, *func);
        hours->SetLabelsVisible(true);
        hours->GridPen().Visible = false;
        const QImage gridless = chart.Render();
        hours->GridPen().Visible = true;

        // The letters of the labels (dark where the labels were written)
        // as the lines pass through their rows: untouched.
        const int th = QFontMetrics(hours->LabelsFont().Font).height();
        const int bottom = hours->PosAxis() - hours->TickLength() - 2, top = bottom - th + 1;
        int letters = 0, lines = 0, lost = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < with.width(); ++x) {
                lines += Crossed(bare.pixel(x, y), with.pixel(x, y));
                if (!dark(bare.pixel(x, y)) || dark(unlabelled.pixel(x, y)))
                    continue;
                ++letters;
                lost += Crossed(bare.pixel(x, y), with.pixel(x, y));
            }
        EXPECT_GT(letters, 40) << name;
        EXPECT_GT(lines, 20) << name << ": no line through the labels' rows";
        EXPECT_EQ(lost, 0) << name << " of " << letters;
        // The hour grid: in the investor pane, and nowhere else.
        const QRect area = chart.Chart().ChartRect();
        int inside = 0, outside = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                (y >= pane->IStartPos() && y <= pane->IEndPos() ? inside : outside) +=
                    with.pixel(x, y) != gridless.pixel(x, y);
        EXPECT_GT(inside, 20) << name;
        EXPECT_EQ(outside, 0) << name;
    }
}

TEST(TradersOnAChart, TheWavesHighAndLowStandWholeClearOfTheHourLabelsOverTheLines)
{
    const QSize sizes[] = {{1100, 650}, {600, 360}, {480, 300}};
    for (const QSize size : sizes)
        for (const int step : {1, 5}) {
            const std::string name = std::to_string(size.width()) + " step " + std::to_string(step);
            THouseChart chart(HouseBars(TBarKind::Minute, 400, 5), 5, step, size);
            for (const TNetRecord& r : NetRecords(131, 5, 3))
                AppendNet(chart.Quote(), THouseChart::Key, r);
            TSubChartItem* sub = chart.Add(u"순매매 물결");
            auto* func = sub ? dynamic_cast<TTraderIntraday*>(sub->Func()) : nullptr;
            ASSERT_NE(func, nullptr) << name;
            chart.Update();
            const QImage with = chart.Render(size.width() == 1100 && step == 5 ? QStringLiteral("trader_wave_levels") : QString());
            const ChartAxis* pane = sub->ChartItem()->RightAxis();
            const ChartAxis* bottom = chart.Chart().BottomAxis();
            const std::vector<QRect> hourBoxes = func->HorizAxis()->FrontLabelBoxes();
            ASSERT_FALSE(hourBoxes.empty()) << name;
            const QImage bare = RenderWithoutLines(chart, *func);
            const QRect inside(QPoint(bottom->IStartPos(), pane->IStartPos()), QPoint(bottom->IEndPos(), pane->IEndPos()));
            for (const QString& level : {QStringLiteral("고점"), QStringLiteral("저점")}) {
                const std::string label = name + " " + level.toStdString();
                TBaseItem* base = func->BaseList() ? func->BaseList()->Find(level) : nullptr;
                ASSERT_NE(base, nullptr) << label;
                ASSERT_NE(base->Base(), nullptr) << label;
                const QRect text = base->Base()->TextRect();
                ASSERT_FALSE(text.isEmpty()) << label;
                EXPECT_TRUE(inside.contains(text)) << label << " rows " << text.top() << ".." << text.bottom() << " pane "
                                                   << inside.top() << ".." << inside.bottom();
                for (const QRect& box : hourBoxes)
                    EXPECT_FALSE(text.intersects(box)) << label << " under an hour label at " << box.left();
                // The letters as the chart without the lines writes them, untouched by the lines.
                const QColor pen = ColorToQColor(base->Base()->Pen().Color);
                const auto letter = [&](QRgb p) {
                    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
                    return pen.red() > pen.blue() ? r - std::max(g, b) > 80 : b - std::max(r, g) > 80;
                };
                int letters = 0, lost = 0;
                const QRect r = text.intersected(with.rect());
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x) {
                        if (!letter(bare.pixel(x, y)))
                            continue;
                        ++letters;
                        lost += Crossed(bare.pixel(x, y), with.pixel(x, y));
                    }
                EXPECT_GT(letters, 10) << label;
                EXPECT_EQ(lost, 0) << label << " of " << letters;
            }
        }
}

TEST(TradersOnAChart, ThePanesAxisSpeaksTheUnitOfItsLegend)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The foreigners from -5,165 to 5,165, ending high; the others smaller.
    std::vector<TNetRecord> records;
    for (int k = 0; k < 60; ++k) {
        const double f = k == 59 ? 5165 : std::round(5165 * std::sin(k / 9.0));
        records.push_back({QStringLiteral("%1%2").arg(9 + k / 60, 2, 10, QLatin1Char('0')).arg(k % 60, 2, 10, QLatin1Char('0')) +
                               QStringLiteral("00"),
                           f, std::round(f / 3), std::round(-f / 2)});
    }
    // Both multipliers: 1 for the instrument, 100,000 for the composite index.
    const struct {
        int Member;
        const char* Legend;  // the foreigners' value as the legend ends
    } cases[] = {{0, "(5,165) "}, {1, "(5,165) "}, {2, "(1,011) "}};  // the last an average of five
    for (const auto& c : cases) {
        const TMember& m = Members[c.Member];
        const std::string name = m.Picture;
        THouseChart chart(MinuteBars(), 5, 1);
        for (const TNetRecord& r : records)
            AppendNet(chart.Quote(), m.Key, r);
        TSubChartItem* sub = chart.Add(m.Strategy);
        ASSERT_NE(sub, nullptr) << name;
        chart.Update();
        ChartAxis* axis = sub->ChartItem()->RightAxis();
        ASSERT_NE(axis, nullptr) << name;
        // The texts the pane's labels end with, as the chart writes them.
        QStringList shown;
        const ChartAxis::DrawLabelHandler chartsOwn = axis->OnDrawLabel();
        axis->SetOnDrawLabel([&](ChartAxis* a, int& x, int& y, int& z, QString& text, bool& draw) {
            chartsOwn(a, x, y, z, text, draw);
            shown << text.trimmed();
        });
        chart.Render(QString::fromLatin1(m.Picture) + QStringLiteral("_units"));
        axis->SetOnDrawLabel(chartsOwn);
        auto* func = dynamic_cast<TTraderIntraday*>(sub->Func());
        const QString legend = PlotOf(*func, QStringLiteral("외국인"))->Legend()->Text();
        EXPECT_TRUE(legend.endsWith(QLatin1String(c.Legend))) << name << " " << legend.toStdString();
        // The axis in the legend's numbers: around ±5,000, not "500M".
        ASSERT_GE(shown.size(), 3) << name;
        double largest = 0;
        for (const QString& text : shown) {
            bool number = false;
            const double y = QString(text).remove(u',').toDouble(&number);
            EXPECT_TRUE(number) << name << " label " << text.toStdString();
            EXPECT_LE(std::abs(y), 6000) << name << " label " << text.toStdString();
            largest = std::max(largest, std::abs(y));
        }
        EXPECT_GE(largest, 2000) << name << " " << shown.join(u' ').toStdString();
    }
    QLocale::setDefault(QLocale::system());
}

TEST(TradersOnAChart, APictureOfEachClass)
{
    for (const TMember& m : Members) {
        THouseChart chart(MinuteBars(), 5, 1);
        // A day of records, one a minute, from 09:00 to 15:30.
        for (const TNetRecord& r : NetRecords(391, 5, 1))
            AppendNet(chart.Quote(), m.Key, r);
        ASSERT_NE(chart.Add(m.Strategy), nullptr);
        chart.Update();
        const QImage image = chart.Render(QString::fromLatin1(m.Picture));
        // The foreigners' red line in the indicator's pane below the price.
        const QRect pane(0, image.height() * 3 / 4, image.width(), image.height() / 4);
        EXPECT_GT(CountColour(image, pane, TColor(0x000000FF), 30), 100) << m.Picture;
    }
}

}  // namespace
}  // namespace kivo
