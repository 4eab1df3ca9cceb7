// The price pane fed as the host feeds it, tick by tick and bar by bar,
// with the moving averages (turn-and-cross rows on the 20-bar one), the
// limit, 2N and expected levels: a futures chart with decimals, a stock
// after a fall and five-minute bars, at four sizes in both fonts. On every
// update that leaves the highest and lowest value in view as they were, the
// pane's scale holds (its range, offsets and rows); at pixels, the bars
// before the live one stay where they were, and a new bar moves them one
// bar sideways and no other way. And the candles keep 85 % of their height
// with the rows, also where marks above the bars take rows of their own.
// A listing's first bars, from no history on: each candle whole on its wick,
// apart from the next, inside the plot.

#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/indicators/UKivoFuncCandle.h"
#include "kivoct/indicators/UKivoFuncObject.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartLineSeries.h"
#include "support_house.h"
#include "support_house_chart.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace kivo {
namespace {

// ---- the feed

struct TLiveFeed {
    const char* Name;
    std::vector<HarnessBar> Bars;  // the history, then the bars fed live
    int Period = 1, Step = 0, Float = 0;
    double Tick = 1;  // the price step
};

// The bars fed tick by tick, each in this many ticks after its first.
constexpr int LiveBars = 25, LiveTicks = 10;

// Every price times Factor, on the price step.
std::vector<HarnessBar> LiveScaled(std::vector<HarnessBar> Bars, double Factor, double Tick)
{
    for (HarnessBar& b : Bars)
        for (double* p : {&b.O, &b.H, &b.L, &b.C})
            *p = std::round(*p * Factor / Tick) * Tick;
    return Bars;
}

// The prices falling by Share over the bars from From to To, and staying down.
std::vector<HarnessBar> LiveFallen(std::vector<HarnessBar> Bars, int From, int To, double Share, double Tick)
{
    for (int i = From; i < int(Bars.size()); ++i) {
        const double f = 1 - Share * std::min(1.0, double(i - From + 1) / (To - From + 1));
        HarnessBar& b = Bars[size_t(i)];
        for (double* p : {&b.O, &b.H, &b.L, &b.C})
            *p = std::round(*p * f / Tick) * Tick;
    }
    return Bars;
}

const std::vector<TLiveFeed>& LiveFeeds()
{
    static const std::vector<TLiveFeed> feeds = {
        {"futures 352.45", LiveScaled(HouseBars(TBarKind::Day, 285), 0.035, 0.05), 1, 0, 2, 0.05},
        {"a stock after a fall to 103,000",
         LiveFallen(LiveScaled(HouseBars(TBarKind::Day, 285), 14.5, 10), 225, 250, 0.3, 10), 1, 0, 0, 10},
        {"5 minutes", HouseBars(TBarKind::Minute, 425, 5), 5, 5, 0, 1},
    };
    return feeds;
}

// The prices of a bar's ticks: from its open to its high and low (the high
// first or the low first) and to its close, on the price step.
std::vector<double> LiveTickPrices(const HarnessBar& Bar, bool HighFirst, double Tick)
{
    const double way[4] = {Bar.O, HighFirst ? Bar.H : Bar.L, HighFirst ? Bar.L : Bar.H, Bar.C};
    double length = 0;
    for (int k = 0; k < 3; ++k)
        length += std::abs(way[k + 1] - way[k]);
    std::vector<double> prices;
    for (int k = 1; k <= LiveTicks; ++k) {
        double along = length * k / LiveTicks;
        int leg = 0;
        for (; leg < 2 && along > std::abs(way[leg + 1] - way[leg]); ++leg)
            along -= std::abs(way[leg + 1] - way[leg]);
        const double span = std::abs(way[leg + 1] - way[leg]);
        const double p = span > 0 ? way[leg] + (way[leg + 1] - way[leg]) * along / span : way[leg + 1];
        prices.push_back(k == LiveTicks ? Bar.C : std::clamp(std::round(p / Tick) * Tick, Bar.L, Bar.H));
    }
    return prices;
}

// The chart of Feed's history at Size in Points, showing 120 bars, with the
// levels and the 5-, 20- and 60-bar averages, the 20-bar one's rows on.
std::unique_ptr<THouseChart> LiveChart(const TLiveFeed& Feed, QSize Size, int Points)
{
    const std::vector<HarnessBar> history(Feed.Bars.begin(), Feed.Bars.end() - LiveBars);
    auto chart = std::make_unique<THouseChart>(history, Feed.Period, Feed.Step, Size);
    chart->Store().Group()->SetFloat(Feed.Float);
    chart->Chart().Font().Font.setPointSize(Points);
    AddLevelsAndAverages(*chart);
    chart->Chart().Prop()->CurrentProp()->SetViewDefault(120);
    chart->Update();
    return chart;
}

TChartItem* LivePane(THouseChart& Chart)
{
    return Chart.Chart().ChartGroup()->GetItem(0);
}

// The highest and lowest value in view of the price pane's functions, as the
// pane asks them.
std::pair<double, double> LiveExtremes(THouseChart& Chart)
{
    TChartItem* pane = LivePane(Chart);
    int start = 0, end = 0, minPos = -1, maxPos = -1;
    pane->ViewRange(start, end);
    double low = 99999999999999.0, high = -99999999999999.0;
    for (int i = 0; i < pane->SubChart()->Count(); ++i)
        if (auto* f = dynamic_cast<TObjectFunction*>(pane->SubChart()->GetItem(i)->Func()))
            f->FindYMinMax(start, end, minPos, maxPos, low, high);
    return {low, high};
}

// What places a price on the pane: the value axis' range, offsets and rows;
// and a bar: the time axis' range and the side margins.
struct TLiveScale {
    double Min = 0, Max = 0;
    int MinOffset = 0, MaxOffset = 0, Top = 0, Bottom = 0;
    double From = 0, To = 0;
    int Left = 0, Right = 0;
    bool operator==(const TLiveScale&) const = default;

    bool SameRows(const TLiveScale& Other) const
    {
        return std::tie(Min, Max, MinOffset, MaxOffset, Top, Bottom) ==
               std::tie(Other.Min, Other.Max, Other.MinOffset, Other.MaxOffset, Other.Top, Other.Bottom);
    }
    std::string Text() const
    {
        return "range " + std::to_string(Min) + ".." + std::to_string(Max) + " offsets " + std::to_string(MaxOffset) +
               "/" + std::to_string(MinOffset) + " rows " + std::to_string(Top) + ".." + std::to_string(Bottom) +
               " bars " + std::to_string(From) + ".." + std::to_string(To);
    }
};

TLiveScale LiveScaleOf(THouseChart& Chart)
{
    const ChartAxis* axis = LivePane(Chart)->RightAxis();
    const ChartAxis* bottom = Chart.Chart().BottomAxis();
    return {axis->Minimum(),       axis->Maximum(),       axis->MinimumOffset(),     axis->MaximumOffset(),
            axis->IStartPos(),     axis->IEndPos(),       bottom->Minimum(),         bottom->Maximum(),
            Chart.Chart().MarginLeft(), Chart.Chart().MarginRight()};
}

// A picture of the chart; where it drew the candles in view (their bodies'
// columns from the high to the low); and what may change over them from one
// tick to the next: the texts the pane placed (the corner rows, the level
// labels, the legend, the price labels), the level lines, and the lines of
// the averages (their newest stretch moves with the live bar, and each step
// between two bars is drawn anew where the bars move one bar on).
struct TLiveFrame {
    QImage Image;
    QImage Changing;  // the pixels that may change, non-zero
    int Count = 0;
    TLiveScale Scale;
    std::map<int, QRect> Bars;
};

TLiveFrame LiveFrame(THouseChart& Chart)
{
    TLiveFrame frame;
    frame.Image = Chart.Render().convertToFormat(QImage::Format_RGB32);
    frame.Count = Chart.Store().Count();
    frame.Scale = LiveScaleOf(Chart);
    TKivoChart& view = Chart.Chart();
    const ChartAxis* axis = LivePane(Chart)->RightAxis();
    const ChartAxis* bottom = view.BottomAxis();
    TSubChartItem* price = view.ChartGroup()->Find(ctChart, QStringLiteral("가격"));
    const auto* candles = price ? dynamic_cast<TCandleFunction*>(price->Func()) : nullptr;
    const int w = candles && candles->Candle() ? std::max(candles->Candle()->CandleWidth(), 1) : 1;
    for (int i = std::max(0, int(std::ceil(bottom->Minimum()))); i < frame.Count && i <= bottom->Maximum(); ++i) {
        const int x = bottom->CalcPosValue(i);
        const int high = axis->CalcPosValue(Chart.Store().High()->GetValue(i));
        const int low = axis->CalcPosValue(Chart.Store().Low()->GetValue(i));
        frame.Bars[i] = QRect(QPoint(x - w / 2, high), QPoint(x + w - w / 2 - 1, low));
    }
    frame.Changing = QImage(frame.Image.size(), QImage::Format_Grayscale8);
    frame.Changing.fill(0);
    // The time axis' grid and date lines, drawn at its labels, which keep
    // their own places as the bars move on.
    const QRgb grid = ChartCanvas::ToQColor(view.BottomAxis()->GridPen().Color).rgb();
    const QRgb dateLine = ChartCanvas::ToQColor(view.Prop()->DateLineColor()).rgb();
    for (int y = 0; y < frame.Image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(frame.Image.constScanLine(y));
        uchar* changing = frame.Changing.scanLine(y);
        for (int x = 0; x < frame.Image.width(); ++x)
            if ((row[x] | 0xFF000000u) == grid || (row[x] | 0xFF000000u) == dateLine)
                changing[x] = 255;
    }
    QPainter mask(&frame.Changing);
    const auto changing = [&](const QRect& r) { mask.fillRect(r, Qt::white); };
    if (const TChartDraw::TPaneLabels* pane = view.ChartDraw()->PaneLabels(axis)) {
        for (const TChartDraw::TPaneLabels::TLabel& l : pane->Labels())
            changing(l.Rect.adjusted(-2, 0, 2, 0));
        for (const QRect& l : pane->Lines())
            changing(l.adjusted(-1, -2, 1, 2));
        for (const QRect& k : pane->Kept())
            changing(k.adjusted(-2, 0, 2, 0));
        for (const QRect& c : pane->CornerWords())
            changing(c);
    }
    for (int k = 0; k < view.SeriesCount(); ++k) {
        const auto* line = dynamic_cast<const ChartLineSeries*>(view.Series(k));
        if (!line || !line->Active() || line->GetVertAxis() != axis)
            continue;
        for (int i = 1; i < line->Count(); ++i) {
            if (line->XValues().Value(i) < bottom->Minimum() - 1 || line->XValues().Value(i - 1) > bottom->Maximum() + 1)
                continue;
            const double x0 = bottom->CalcPosValueF(line->XValues().Value(i - 1));
            const double x1 = bottom->CalcPosValueF(line->XValues().Value(i));
            const double y0 = axis->CalcPosValueF(line->YValues().Value(i - 1));
            const double y1 = axis->CalcPosValueF(line->YValues().Value(i));
            // Each column of the step, the rows it crosses there, two more either side.
            for (int x = int(std::floor(x0)) - 1; x <= int(std::ceil(x1)) + 1; ++x) {
                const auto at = [&](double X) {
                    return x1 > x0 ? y0 + (y1 - y0) * (std::clamp(X, x0, x1) - x0) / (x1 - x0) : y1;
                };
                const double a = at(x - 1), b = at(x + 1);
                changing(QRect(QPoint(x, int(std::floor(std::min(a, b))) - 2), QPoint(x, int(std::ceil(std::max(a, b))) + 2)));
            }
        }
    }
    return frame;
}

// Pixels of the candles Before drew before its live one that After drew
// otherwise, each candle compared with itself in After at the same rows;
// and candles that moved sideways elsewhere than where the candle as many
// bars before stood, as many as After has more. What may change over them
// from tick to tick is passed over.
int LiveBarsMoved(const TLiveFrame& Before, const TLiveFrame& After, std::string* First)
{
    int moved = 0;
    const int added = After.Count - Before.Count;
    for (const auto& [index, was] : Before.Bars) {
        const int bar = index;
        const auto now = After.Bars.find(bar);
        if (bar > Before.Count - 2 || now == After.Bars.end())
            continue;
        const auto place = Before.Bars.find(bar - added);
        const bool aside = place != Before.Bars.end() && now->second.left() != place->second.left();
        const int dx = now->second.left() - was.left();
        int differ = 0;
        for (int y = was.top(); y <= was.bottom(); ++y)
            for (int x = was.left(); x <= was.right(); ++x) {
                const QPoint p(x, y), q(x + dx, y);
                if (!Before.Image.rect().contains(p) || !After.Image.rect().contains(q) ||
                    qGray(Before.Changing.pixel(p)) != 0 || qGray(After.Changing.pixel(q)) != 0)
                    continue;
                differ += Before.Image.pixel(p) != After.Image.pixel(q);
            }
        if ((differ > 0 || aside) && First->empty())
            *First = "bar " + std::to_string(bar) + " of " + std::to_string(Before.Count) + " then " +
                     std::to_string(After.Count) + ": " + std::to_string(differ) + " px" +
                     (aside ? ", not where the bar " + std::to_string(added) + " before stood" : std::string());
        moved += differ + (aside ? 1 : 0);
    }
    return moved;
}

// A trader's eye follows a candle: the room the pane kept above its prices
// for the average's rows followed what stood under the rows and the 2N and
// expected lines, and every candle moved a few pixels on ticks that brought
// no new high or low. The scale is checked on every update, the pixels on
// every fifth (against the picture before, where every update between them
// kept the high and low in view).
TEST(PricePaneLiveFeed, ATickOrANewBarThatKeepsTheHighAndLowInViewMovesNoCandle)
{
    const QSize sizes[] = {{1100, 650}, {800, 500}, {600, 360}, {480, 300}};
    int checked = 0, compared = 0;
    for (const TLiveFeed& feed : LiveFeeds())
        for (const QSize size : sizes)
            for (const int points : {8, 11}) {
                const std::string name = std::string(feed.Name) + " " + std::to_string(size.width()) + "x" +
                                         std::to_string(size.height()) + " " + std::to_string(points) + " pt";
                const std::unique_ptr<THouseChart> chart = LiveChart(feed, size, points);
                TQuoteValue& store = chart->Store();
                std::optional<TLiveFrame> last = LiveFrame(*chart);
                bool kept = true;  // the high and low in view since the last picture
                std::pair<double, double> extremes = LiveExtremes(*chart);
                TLiveScale scale = LiveScaleOf(*chart);
                int updates = 0, scaleMoves = 0, barsMoved = 0;
                std::string firstScale, firstBars;
                const auto update = [&](bool NewBar) {
                    chart->Chart().ChartLastUpdate(THouseChart::Key, feed.Period, feed.Step, {});
                    ++updates;
                    const std::pair<double, double> now = LiveExtremes(*chart);
                    const TLiveScale s = LiveScaleOf(*chart);
                    if (now == extremes) {
                        ++checked;
                        // A tick holds the scale; a new bar moves the time axis one bar.
                        TLiveScale want = scale;
                        if (NewBar) {
                            want.From += 1;
                            want.To += 1;
                        }
                        if (!(s == want)) {
                            ++scaleMoves;
                            if (firstScale.empty())
                                firstScale = "update " + std::to_string(updates) + ": " + scale.Text() + " -> " + s.Text();
                        }
                    } else {
                        kept = false;
                    }
                    extremes = now;
                    scale = s;
                    if (updates % 5 != 0)
                        return;
                    TLiveFrame frame = LiveFrame(*chart);
                    // A paint that widens a side margin for a wider price label is a change of pixels.
                    if (kept && frame.Scale.Left == last->Scale.Left && frame.Scale.Right == last->Scale.Right) {
                        ++compared;
                        barsMoved += LiveBarsMoved(*last, frame, &firstBars) > 0;
                    }
                    scale = frame.Scale;
                    last = std::move(frame);
                    kept = true;
                };
                for (size_t i = feed.Bars.size() - LiveBars; i < feed.Bars.size(); ++i) {
                    const HarnessBar& b = feed.Bars[i];
                    store.AddOHLC(b.Date, b.Time, b.O, b.O, b.O, b.O, b.V / LiveTicks, 0, 0);
                    update(true);
                    double high = b.O, low = b.O;
                    int k = 0;
                    for (const double p : LiveTickPrices(b, i % 2 == 0, feed.Tick)) {
                        high = std::max(high, p);
                        low = std::min(low, p);
                        store.UpdateOHLC(b.Date, b.Time, b.O, high, low, p, b.V * ++k / LiveTicks, 0, 0);
                        update(false);
                    }
                }
                EXPECT_EQ(scaleMoves, 0) << name << ": the scale moved on updates that kept the high and low in view; "
                                         << firstScale;
                EXPECT_EQ(barsMoved, 0) << name << ": pictures with bars moved; " << firstBars;
                chart->Render(QStringLiteral("live_%1_%2_%3")
                                  .arg(&feed - LiveFeeds().data())
                                  .arg(size.width())
                                  .arg(points));
            }
    // The feeds hold such updates and pictures, else this shows nothing.
    EXPECT_GT(checked, 3000);
    EXPECT_GT(compared, 300);
    std::printf("%d updates checked, %d pictures compared\n", checked, compared);
}

// ---- a listing's first bars

// Six days of a new listing, up and down in turn, each body a few ticks tall.
std::vector<HarnessBar> ListingBars()
{
    std::vector<HarnessBar> bars;
    double close = 10000;
    for (int i = 0; i < 6; ++i) {
        const bool up = i % 2 == 0;
        HarnessBar b;
        b.Date = QStringLiteral("202403%1").arg(4 + i, 2, 10, QLatin1Char('0'));
        b.O = close;
        b.C = close + (up ? 600 : -400);
        b.H = std::max(b.O, b.C) + 200;
        b.L = std::min(b.O, b.C) - 200;
        b.V = 1000 + 100 * i;
        bars.push_back(b);
        close = b.C;
    }
    return bars;
}

// The columns of the body of bar Index as drawn in Image, along the row
// halfway between its open and close: the run of the body's colour through
// its wick.
std::pair<int, int> ListingBody(THouseChart& Chart, const QImage& Image, int Index)
{
    const ChartAxis* axis = LivePane(Chart)->RightAxis();
    const int x = Chart.Chart().BottomAxis()->CalcPosValue(Index);
    const double open = Chart.Store().Open()->GetValue(Index), close = Chart.Store().Close()->GetValue(Index);
    const int y = (axis->CalcPosValue(open) + axis->CalcPosValue(close)) / 2;
    const TColor colour = close >= open ? clRed : clBlue;
    const auto body = [&](int X) { return CountColour(Image, QRect(X, y, 1, 1), colour, 40) > 0; };
    int left = x, right = x;
    while (left > 0 && body(left - 1))
        --left;
    while (right < Image.width() - 1 && body(right + 1))
        ++right;
    return {left, right};
}

// A listing's first days show every bar they have, the time axis keeping
// half a bar left of the first and a bar right of the last. The candles
// were sized for the bars alone: wider than the room between two bars they
// ran over their neighbours, and the first was cut at the plot's left edge,
// off its wick (the first bar of a listing: a body 988 pixels wide in a
// plot of 989, from the edge to its wick and 494 pixels on). Each body now
// stands whole inside the plot, centred on its wick and apart from the
// next: the listing's first tick on a chart without history, the next
// day's bar, and short histories, at the largest and smallest size and
// after a resize.
TEST(PricePaneLiveFeed, TheCandlesOfAListingsFirstDaysStandWholeOnTheirWicks)
{
    const std::vector<HarnessBar> bars = ListingBars();
    enum TThen { Nothing, TheFirstTicks, TheNextDay };
    const struct {
        const char* Name;
        int History;
        TThen Then;
    } cases[] = {{"no history, then the first ticks", 0, TheFirstTicks},
                 {"one bar, then the next day's", 1, TheNextDay},
                 {"two bars", 2, Nothing},
                 {"three bars, then the next day's", 3, TheNextDay},
                 {"five bars", 5, Nothing}};
    const struct {
        QSize Size, ResizedTo;
    } sizes[] = {{{1100, 650}, {}}, {{480, 300}, {}}, {{800, 500}, {480, 300}}};
    int bodies = 0;
    for (const auto& c : cases)
        for (const auto& s : sizes) {
            const std::string name = std::string(c.Name) + " at " + std::to_string(s.Size.width()) +
                                     (s.ResizedTo.isEmpty() ? "" : " resized to " + std::to_string(s.ResizedTo.width()));
            // The host's chart of the history as a screen shows it, painted.
            THouseChart chart({bars.begin(), bars.begin() + std::max(c.History, 1)}, 1, 0, s.Size);
            TKivoChart& view = chart.Chart();
            view.Prop()->CurrentProp()->SetViewDefault(120);
            if (c.History == 0) {
                chart.Store().Clear();
                view.SetValue(&chart.Store());
            }
            chart.Update();
            chart.Render();
            const HarnessBar& next = bars[size_t(c.History)];
            if (c.Then == TheFirstTicks) {
                chart.Store().UpdatePrice(next.Date, QStringLiteral("09000000"), next.O, next.V / 2, 0, 0);
                view.ChartLastUpdate(THouseChart::Key, 1, 0, {});
                chart.Render();
                for (const double p : {next.H, next.L, next.C}) {
                    chart.Store().UpdatePrice(next.Date, QStringLiteral("10000000"), p, next.V, 0, 0);
                    view.ChartLastUpdate(THouseChart::Key, 1, 0, {});
                }
            }
            if (c.Then == TheNextDay) {
                chart.Store().AddOHLC(next.Date, QStringLiteral("000000"), next.O, next.H, next.L, next.C, next.V, 0, 0);
                chart.Store().Group()->SetPrePrice(bars[size_t(c.History) - 1].C);
                view.ChartLastUpdate(THouseChart::Key, 1, 0, {});
            }
            if (!s.ResizedTo.isEmpty()) {
                chart.Render();
                ResizeAsAWindow(view, s.ResizedTo);
            }
            const QImage image = chart.Render().convertToFormat(QImage::Format_RGB32);
            const int count = chart.Store().Count();
            ASSERT_EQ(count, c.History + (c.Then == Nothing ? 0 : 1)) << name;
            ASSERT_EQ(view.BottomAxis()->Minimum(), -0.5) << name << ": every bar in view";
            const int plotLeft = view.BottomAxis()->IStartPos(), plotRight = view.BottomAxis()->IEndPos();
            int lastRight = plotLeft - 1;
            for (int i = 0; i < count; ++i) {
                const auto [left, right] = ListingBody(chart, image, i);
                const int x = view.BottomAxis()->CalcPosValue(i);
                EXPECT_GT(right - left, 2) << name << ": bar " << i << " has no body";
                EXPECT_LE(std::abs((x - left) - (right - x)), 1)
                    << name << ": the body of bar " << i << " spans " << left << ".." << right << ", its wick at " << x;
                EXPECT_GT(left, lastRight) << name << ": the body of bar " << i << " over the one before";
                EXPECT_LE(right, plotRight) << name << ": bar " << i;
                lastRight = right;
                ++bodies;
            }
            if (c.History == 0 && s.ResizedTo.isEmpty())
                chart.Render(QStringLiteral("listing_first_bar_%1").arg(s.Size.width()));
        }
    EXPECT_EQ(bodies, 3 * (1 + 2 + 2 + 4 + 5));
}

}  // namespace
}  // namespace kivo
