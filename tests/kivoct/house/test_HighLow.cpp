// THighLowFunction ("HIGHLOW"): the four limit lines against a literal scan of
// the turning points (on paths longer than the kept window, so the kept
// turning points and the scanned ones meet), the edge cases of the scan, the
// labels, the harness rules, and the picture.

#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/house/UKivoHouseIndicator.h"
#include "platform/chart/ChartAxis.h"
#include "support_house_bars.h"
#include "support_house_chart.h"
#include "support_signal_rules.h"

#include <QFontMetrics>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kivo {
namespace {

TFunctionClass HighLow()
{
    return SignalClass(u"THighLowFunction");
}

// The span (oldest, newest turning point) as a scan of the whole history walks it:
// from the bar before the last back to bar 1, no shortcuts.
std::pair<int, int> LiteralScan(const std::vector<double>& v, int i, bool Troughs)
{
    int newest = -1, oldest = -1;
    double before = 0;
    for (int s = i - 1; s >= 1; --s) {
        const int t = s + 1;
        if (Troughs ? !(v[size_t(s)] > v[size_t(t)]) : !(v[size_t(s)] < v[size_t(t)]))
            continue;
        bool turn = false;
        for (int k = s + 2; k <= std::min(s + 200, i); ++k)
            if (v[size_t(k)] != v[size_t(t)]) {
                turn = Troughs ? v[size_t(k)] > v[size_t(t)] : v[size_t(k)] < v[size_t(t)];
                break;
            }
        if (!turn)
            continue;
        oldest = t;
        if (newest < 0) {
            newest = t;
        } else if (Troughs ? v[size_t(t)] > before : v[size_t(t)] < before) {
            break;
        }
        before = v[size_t(t)];
    }
    return newest < 0 ? std::pair{0, 0} : std::pair{oldest, newest};
}

// The four lines' facts as the literal scan gives them.
QStringList Expected(const std::vector<HarnessBar>& Bars)
{
    const int i = int(Bars.size()) - 1;
    std::vector<double> closes, averages;
    for (const HarnessBar& b : Bars)
        closes.push_back(b.C);
    for (int s = 0; s <= i; ++s) {
        double sum = 0;
        for (int k = s - 4; k <= s; ++k)
            sum += s > 5 ? closes[size_t(k)] : 0;
        averages.push_back(s > 5 ? sum / 5 : 0);
    }
    QStringList out;
    const struct {
        const char* Name;
        const std::vector<double>* Values;
        bool High;
    } lines[] = {{"ILow_5D", &averages, false},
                 {"IHigh_5D", &averages, true},
                 {"ILow_Close", &closes, false},
                 {"IHigh_Close", &closes, true}};
    for (const auto& line : lines) {
        const auto [from, to] = LiteralScan(*line.Values, i, !line.High);
        double level = line.High ? -1e300 : 1e300;
        for (int k = from; k <= to; ++k)
            level = line.High ? std::max(level, Bars[size_t(k)].H) : std::min(level, Bars[size_t(k)].L);
        out << QStringLiteral("%1 %2 .. %3 at %4")
                   .arg(QString::fromLatin1(line.Name))
                   .arg(from + 0.5, 0, 'g', 17)
                   .arg(i + 0.5, 0, 'g', 17)
                   .arg(level, 0, 'g', 17);
    }
    return out;
}

QStringList Lines(const QStringList& Facts)
{
    QStringList out;
    for (const QString& f : Facts)
        if (f.startsWith(u'I'))
            out << f;
    return out;
}

std::vector<HarnessBar> DayBars(const std::vector<double>& Closes)
{
    return PathBars(TCalendar{}, Closes);
}

TEST(HighLow, LinesAreTheLiteralScansOnLongAndShortPaths)
{
    const struct {
        const char* Name;
        std::vector<double> Closes;
    } paths[] = {
        {"swings", Wiggle(WalkPath(1000, 700, 0.02, 3), 5, 37)},
        {"long rise with dips", Wiggle(Path(1000, {{650, 3000}}), 3, 29)},
        {"long fall with bumps", Wiggle(Path(3000, {{650, 1000}}), 3, 31)},
        {"flat stretches", [] {
             std::vector<double> c = Wiggle(WalkPath(500, 500, 0.0, 9), 4, 50);
             for (size_t k = 100; k < 180; ++k)
                 c[k] = c[99];  // a flat stretch of 80 bars
             for (size_t k = 300; k < 520 && k < c.size(); ++k)
                 c[k] = c[299];  // longer than the window
             return c;
         }()},
        {"short", Wiggle(WalkPath(100, 40, 0.1, 5), 6, 9)},
    };
    for (const auto& p : paths) {
        const std::vector<HarnessBar> bars = DayBars(p.Closes);
        // At several ends: the kept turning points change as the end moves.
        for (int end : {int(bars.size()), int(bars.size()) - 37, 230, 201, 23}) {
            if (end > int(bars.size()) || end < 22)
                continue;
            const std::vector<HarnessBar> head(bars.begin(), bars.begin() + end);
            TSignalEnv env(HighLow(), head);
            EXPECT_EQ(Lines(env.Snapshot()).join(u'\n').toStdString(), Expected(head).join(u'\n').toStdString())
                << p.Name << " " << end;
        }
    }
}

TEST(HighLow, EdgeCasesOfTheScan)
{
    // Only rising: no trough; the low line spans from bar 0 at its low.
    const std::vector<HarnessBar> rising = DayBars(Path(100, {{40, 140}}));
    TSignalEnv up(HighLow(), rising);
    EXPECT_TRUE(up.Snapshot().contains(QStringLiteral("ILow_Close 0.5 .. 40.5 at %1").arg(rising[0].L, 0, 'g', 17)));

    // A dip, a flat stretch, then a higher value within 200 bars: a trough at the dip.
    std::vector<double> c = Path(120, {{20, 100}});  // falling to bar 20
    for (int k = 0; k < 30; ++k)
        c.push_back(100);
    c.push_back(101);
    c.push_back(100.5);
    const std::vector<HarnessBar> flat = DayBars(c);
    const QStringList facts = TSignalEnv(HighLow(), flat).Snapshot();
    EXPECT_TRUE(facts.join(u'\n').contains(QStringLiteral("ILow_Close 20.5 .. 52.5"))) << facts.join(u'\n').toStdString();
    EXPECT_EQ(Lines(facts), Expected(flat));
}

TEST(HighLow, NothingBeforeBar21NorOnOtherPeriodKinds)
{
    const std::vector<HarnessBar>& days = RuleBars(TBarKind::Day);
    TSignalEnv short21(HighLow(), std::vector<HarnessBar>(days.begin(), days.begin() + 21));
    EXPECT_TRUE(short21.Func().Error());
    EXPECT_EQ(Lines(short21.Snapshot()),
              (QStringList{"ILow_5D hidden", "IHigh_5D hidden", "ILow_Close hidden", "IHigh_Close hidden"}));
    TSignalEnv at22(HighLow(), std::vector<HarnessBar>(days.begin(), days.begin() + 22));
    EXPECT_FALSE(at22.Func().Error());
    for (TBarKind kind : {TBarKind::Week, TBarKind::Month, TBarKind::Minute, TBarKind::Tick}) {
        TSignalEnv other(HighLow(), RuleBars(kind), ForKind(kind));
        EXPECT_FALSE(other.Func().Error()) << KindName(kind);
        EXPECT_EQ(Lines(other.Snapshot()).filter(QStringLiteral("hidden")).size(), 4) << KindName(kind);
    }
}

TEST(HighLow, LabelsNameTheLineAndItsPriceWithTheInstrumentsDecimals)
{
    QLocale::setDefault(QLocale::c());
    std::vector<double> closes = Wiggle(WalkPath(1234.5, 80, 0.0, 4), 3, 13);
    TSignalEnv env(HighLow(), DayBars(closes));
    env.Env().Store().Group()->SetFloat(2);
    env.Reset();
    const QStringList facts = env.Snapshot();
    const QStringList labels = facts.filter(QRegularExpression(QStringLiteral("^(종가선|5일선) ")));
    ASSERT_EQ(labels.size(), 4);
    EXPECT_TRUE(labels[0].startsWith(QStringLiteral("5일선 Low 1,")));
    EXPECT_TRUE(labels[1].startsWith(QStringLiteral("5일선 High 1,")));
    EXPECT_TRUE(labels[2].startsWith(QStringLiteral("종가선 Low 1,")));
    EXPECT_TRUE(labels[3].startsWith(QStringLiteral("종가선  High 1,")));
    for (const QString& l : labels)
        EXPECT_EQ(l.section(u'.', -1).size(), 2) << l.toStdString();
    QLocale::setDefault(QLocale::system());
}

TEST(HighLow, KeepsTheHarnessRules)
{
    TSignalRules rules;
    rules.Serves = {TBarKind::Day};
    rules.Markable = [](const std::vector<HarnessBar>&, int i) { return i >= 21; };
    rules.ExpectMarks = false;
    rules.ErrorOnOtherKinds = false;
    EXPECT_EQ(CheckSignalRules(HighLow(), rules).toStdString(), "");
}

// A full recalculation after the store grew past the room of the last one
// (the extreme trees double on the way) equals one on a fresh function.
TEST(HighLow, AFullRecalculationAfterTheStoreGrewEqualsAFreshOne)
{
    const std::vector<HarnessBar> bars = DayBars(Wiggle(WalkPath(1000, 620, 0.02, 7), 5, 41));
    TSignalEnv env(HighLow(), std::vector<HarnessBar>(bars.begin(), bars.begin() + 500));
    for (size_t k = 500; k < bars.size(); ++k)
        env.Open(bars[k]);
    env.Reset();
    TSignalEnv fresh(HighLow(), bars);
    EXPECT_EQ(Lines(env.Snapshot()).join(u'\n').toStdString(), Lines(fresh.Snapshot()).join(u'\n').toStdString());
    EXPECT_EQ(Lines(env.Snapshot()).join(u'\n').toStdString(), Expected(bars).join(u'\n').toStdString());
}

TEST(HighLow, ThePictureShowsFourLabelledLines)
{
    THouseChart chart(DayBars(Wiggle(WalkPath(50000, 160, 0.05, 21), 6, 40)));
    ASSERT_NE(chart.Add(u"HIGHLOW"), nullptr);
    chart.Update();
    const QImage image = chart.Render(QStringLiteral("highlow"));
    // Dotted red and blue lines across the right part of the pane.
    const QRect right(image.width() / 2, 0, image.width() / 2, image.height());
    EXPECT_GT(CountColour(image, right, TColor(0x000000FF), 30), 40);
    EXPECT_GT(CountColour(image, right, TColor(0x00FF0000), 30), 40);
}

TEST(HighLow, LabelsOfLinesSharingAStartAndLevelStandSideBySide)
{
    // Closes and their 5-bar average both peak at bar 6 and only fall after:
    // both high lines from bar 6 at its high. Bar 0 holds the highest high,
    // so the chart writes no note of it.
    std::vector<HarnessBar> bars = DayBars(Path(1000, {{6, 1100}, {1, 980}, {60, 700}}));
    bars[0].H = 1200;
    THouseChart chart(bars);
    auto* lines = chart.Add<THouseIndicator>(u"HIGHLOW");
    ASSERT_NE(lines, nullptr);
    chart.Update();
    const QImage image = chart.Render(QStringLiteral("highlow_shared"));
    const QStringList facts = lines->Drawing();
    const QString high = FactOf(facts, QStringLiteral("IHigh_5D ")).mid(9);
    ASSERT_FALSE(high.isEmpty());
    ASSERT_EQ(FactOf(facts, QStringLiteral("IHigh_Close ")).mid(12), high);
    const QStringList words = high.split(u' ');  // "x0 .. x1 at level"
    TKivoChart& w = chart.Chart();
    const int x = w.BottomAxis()->CalcPosValue(words[0].toDouble());
    const int y = w.ChartGroup()->GetItem(0)->RightAxis()->CalcPosValue(words[4].toDouble());
    const QFontMetrics metrics(w.Font().Font);
    const int both = metrics.horizontalAdvance(FactOf(facts, QStringLiteral("5일선 High "))) +
                     metrics.horizontalAdvance(FactOf(facts, QStringLiteral("종가선  High ")));
    // The red of the two labels spans both their widths.
    const QRect band(x, y - metrics.height() - 2, both + 20, metrics.height() - 1);
    int left = image.width(), right = -1;
    for (int px = band.left(); px <= band.right(); ++px)
        if (HasColour(image, QRect(px, band.top(), 1, band.height()), TColor(0x000000FF), 60))
            left = std::min(left, px), right = std::max(right, px);
    EXPECT_GE(right - left, both - 6) << left << " .. " << right;
}

}  // namespace
}  // namespace kivo
