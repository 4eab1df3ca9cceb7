// Appended to the README's blocks of "A chart on a host's screen": a chart made,
// fed and saved through those functions, checked after each step for what the
// user would see.

#include <kivo/kivoct/chart/UKivoChartGroup.h>
#include <kivo/kivoct/chart/UKivoChartItem.h>
#include <kivo/kivoct/indicators/UKivoFuncCandle.h>
#include <kivo/kivoct/indicators/UKivoFuncInter.h>
#include <kivo/kivoct/script/UKivoScriptPlot.h>
#include <kivo/platform/chart/ChartAxis.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// What one opening of the screen holds, in the order MakeChart takes it.
struct ReadmeScreen {
    kivo::TKivoChartSetup setup;
    kivo::TKivoChartQuote quote;
    QSlider zoom;
    QScrollBar scroll;
    kivo::TKivoChart chart;
    QString why;
};

// The close the price pane draws at its last bar (-1: no price pane or no bars).
double ReadmeDrawnClose(const kivo::TKivoChart& chart)
{
    kivo::TSubChartItem* price = chart.ChartGroup()->Find(kivo::ctChart, QStringLiteral("가격"));
    auto* func = price ? dynamic_cast<kivo::TInterFunction*>(price->Func()) : nullptr;
    kivo::TPlotItem* candles = func && func->PlotList() ? func->PlotList()->GetItem(0) : nullptr;
    const kivo::ChartSeries* series = candles ? candles->ChartSeries() : nullptr;
    return series && series->Count() > 0 ? series->YValues().Last() : -1;
}

// The panes' first indicators from the top of the chart down (by where each
// pane's axis starts, as the user sees them).
QStringList ReadmePanesTopDown(const kivo::TKivoChart& chart)
{
    kivo::TChartGroup* group = chart.ChartGroup();
    std::vector<kivo::TChartItem*> panes;
    for (int i = 0; i < group->Count(); ++i) panes.push_back(group->GetItem(i));
    std::stable_sort(panes.begin(), panes.end(),
                     [](kivo::TChartItem* a, kivo::TChartItem* b) { return a->VertStart() < b->VertStart(); });
    QStringList names;
    for (kivo::TChartItem* pane : panes) {
        kivo::TSubChartItem* first = pane->SubChart()->Count() > 0 ? pane->SubChart()->GetItem(0) : nullptr;
        names << (first && first->SetupItem() ? first->SetupItem()->Strategy() : QString());
    }
    return names;
}

// How many indicators of the chart carry that name, in every pane.
int ReadmeCount(const kivo::TKivoChart& chart, const QString& name)
{
    kivo::TChartGroup* group = chart.ChartGroup();
    int n = 0;
    for (int i = 0; i < group->Count(); ++i) {
        kivo::TSubChartGroup* subs = group->GetItem(i)->SubChart();
        for (int j = 0; j < subs->Count(); ++j) n += subs->GetItem(j)->Strategy() == name;
    }
    return n;
}

// The price label's texts at the last bar: price, change, rate ({} without a price pane).
QStringList ReadmePriceLabel(const kivo::TKivoChart& chart)
{
    kivo::TSubChartItem* price = chart.ChartGroup()->Find(kivo::ctChart, QStringLiteral("가격"));
    auto* candle = price ? dynamic_cast<kivo::TCandleFunction*>(price->Func()) : nullptr;
    return candle ? candle->PriceTexts() : QStringList();
}

// The price pane's value range: its axis' minimum and maximum ({} without a price pane).
std::pair<double, double> ReadmePriceRange(const kivo::TKivoChart& chart)
{
    kivo::TSubChartItem* price = chart.ChartGroup()->Find(kivo::ctChart, QStringLiteral("가격"));
    const kivo::ChartAxis* axis = price && price->ChartItem() ? price->ChartItem()->RightAxis() : nullptr;
    return axis ? std::pair(axis->Minimum(), axis->Maximum()) : std::pair(0.0, 0.0);
}

// A layout file as a chart of one period saves it: panes of those indicators
// from the top down, and that many bars in view.
bool ReadmeSaveLayout(const QString& file, const QString& key, int period, int step, int view,
                      const QStringList& panes)
{
    kivo::TKivoChartSetup setup;
    kivo::TKivoChartQuote quote;
    kivo::TKivoChart chart;
    chart.SetQuote(&quote);
    chart.SetSetup(&setup);
    chart.Prop()->SetPeriod(period);
    chart.SetValue(quote.Add(key, period, step));
    chart.Prop()->CurrentProp()->SetViewDefault(view);
    // From the bottom up: each new pane goes on top, as the file then says new panes go.
    for (auto name = panes.crbegin(); name != panes.crend(); ++name)
        if (!chart.Add(kivo::ctChart, *name)) return false;
    QString why;
    return chart.Save(file, &why);
}

// The first what of a file changed into with, as a damage in place would.
bool ReadmeDamage(const QString& file, const QByteArray& what, const QByteArray& with)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf(what);
    if (at < 0) return false;
    bytes.replace(at, what.size(), with);
    return f.seek(0) && f.resize(0) && f.write(bytes) == bytes.size();
}

// n daily bars of a price walking up from base by step a day (a futures price by 0.05).
std::vector<DailyBar> ReadmeBars(int n, double base, double step = 0.05)
{
    std::vector<DailyBar> bars;
    const QDate first(2024, 1, 2);
    for (int i = 0; i < n; ++i) {
        const double c = base + step * i;
        bars.push_back({first.addDays(i).toString(QStringLiteral("yyyyMMdd")), c - 2 * step, c + 5 * step,
                        c - 5 * step, c, 1000.0 + i});
    }
    return bars;
}

}  // namespace

void ReadmeChartSteps(const QString& folder, const std::function<void(bool, const char*)>& expect)
{
    const QString key = QStringLiteral("1.F.101W9000");
    {
        ReadmeScreen screen;
        auto& [setup, quote, zoom, scroll, chart, why] = screen;
        expect(MakeChart(chart, setup, quote, zoom, scroll, key, folder, why),
               "MakeChart without setup files is not true");
        expect(chart.ChartGroup()->Find(ctChart, QStringLiteral("가격")) && ReadmeDrawnClose(chart) == -1,
               "a chart made without setup files has no price pane, or bars before any history");
        expect(ReadmePanesTopDown(chart) == QStringList({QStringLiteral("가격"), QStringLiteral("거래량")}),
               "a chart made without setup files does not show price on top, volume below");

        const std::vector<DailyBar> first = ReadmeBars(250, 300.0);
        ShowHistory(chart, key, 2, first);
        expect(chart.ChartBar()->TrackPosition() == 120, "the first history does not show 120 bars");
        expect(ReadmeDrawnClose(chart) == first.back().Close, "the first history's last close is not drawn");

        const std::vector<DailyBar> second = ReadmeBars(200, 350.0);
        ShowHistory(chart, key, 2, second);
        expect(ReadmeDrawnClose(chart) == second.back().Close, "a new history's last close is not drawn");

        ShowTick(chart, key, second.back().Date, QStringLiteral("151500"), 362.25, 5000, 0);
        expect(ReadmeDrawnClose(chart) == 362.25, "a tick's price is not drawn on the last bar");

        const QString picture = folder + QStringLiteral("/chart.png");
        expect(FuturesChartPicture(chart, key, picture) && !QImage(picture).isNull(),
               "the chart's picture was not written");
        // Laid out at its own size: the same chart updated again at that size draws it alike
        // (the bars kept the layout of the widget's earlier size: narrower candles, thin volume).
        chart.ChartUpdate(key, 1, 0, {});
        expect(chart.size() == QSize(1000, 760) &&
                   QImage(picture).convertToFormat(QImage::Format_RGB32) == chart.RenderToImage(),
               "the picture's bars are not laid out for its size");
        expect(quote.Find(key)->Float() == 2, "the futures' decimal places are not set");
        expect(chart.ChartGroup()->Find(ctChart, QStringLiteral("MACD")) &&
                   chart.ChartGroup()->Find(ctSignal, QStringLiteral("MBC")) &&
                   chart.ChartGroup()->Find(ctChart, QStringLiteral("신호등")),
               "the indicator, the signal or the house indicator was not added by name");
        expect(ReadmeDrawnClose(chart) == 362.25, "the chart lost its last price when indicators were added");
        expect(ReadmePanesTopDown(chart) ==
                   QStringList({QStringLiteral("가격"), QStringLiteral("거래량"), QStringLiteral("MACD")}),
               "the panes are not price on top, then volume, then MACD");
        // The day's change is against the close before the last bar (359.90), not the price itself.
        expect(ReadmePriceLabel(chart).mid(0, 2) == QStringList({QStringLiteral("362.25"), QStringLiteral("▲2.35")}),
               "the price label does not show the change from the previous close after a tick");

        expect(chart.Save(folder + QStringLiteral("/CHART.INF"), &why), "the layout was not saved");
        expect(setup.Save(folder + QStringLiteral("/SETUP.INF"), &why), "the catalogue was not saved");

        // Another futures instrument on the same chart: its prices with their decimals, 337.45 not "337".
        const std::vector<DailyBar> call = ReadmeBars(120, 331.50);
        ShowHistory(chart, QStringLiteral("1.F.101WC000"), 2, call);
        expect(ReadmeDrawnClose(chart) == call.back().Close, "another futures instrument's last close is not drawn");
        expect(ReadmePriceLabel(chart).mid(0, 2) == QStringList({QStringLiteral("337.45"), QStringLiteral("▲0.05")}),
               "another futures instrument's price label does not show its decimals");
    }
    {
        // One screen switched from one stock to another and back: each history
        // shows its own bars, price label and ticks, and a tick of the other
        // stock (late, or never shown) changes nothing on it.
        const QString stocks = folder + QStringLiteral("/stocks");
        QDir().mkpath(stocks);
        const QString samsung = QStringLiteral("1.S.005930"), hynix = QStringLiteral("1.S.000660");
        const struct {
            QString key, other;
            std::vector<DailyBar> bars;  // the last close 70,000 or 184,000
            QStringList label, ticked;   // the price label's price and change, before and after a tick
            double tick;
        } shown[] = {
            {samsung, hynix, ReadmeBars(250, 45100, 100), {"70,000", "▲100"}, {"70,500", "▲600"}, 70500},
            {hynix, samsung, ReadmeBars(200, 84500, 500), {"184,000", "▲500"}, {"184,500", "▲1,000"}, 184500},
            {samsung, hynix, ReadmeBars(250, 45100, 100), {"70,000", "▲100"}, {"69,800", "▼100"}, 69800},
        };
        ReadmeScreen screen;
        auto& [setup, quote, zoom, scroll, chart, why] = screen;
        expect(MakeChart(chart, setup, quote, zoom, scroll, samsung, stocks, why), "MakeChart for a stock is not true");
        for (const auto& s : shown) {
            ShowHistory(chart, s.key, 0, s.bars);
            expect(chart.ChartBar()->TrackPosition() == 120, "a switched instrument's history does not show 120 bars");
            expect(ReadmeDrawnClose(chart) == s.bars.back().Close, "a switched instrument's last close is not drawn");
            expect(ReadmePriceLabel(chart).mid(0, 2) == s.label, "a switched instrument's price label is wrong");
            ShowTick(chart, s.key, s.bars.back().Date, QStringLiteral("151500"), s.tick, 5000, 0);
            expect(ReadmeDrawnClose(chart) == s.tick, "a switched instrument's tick is not drawn");
            expect(ReadmePriceLabel(chart).mid(0, 2) == s.ticked,
                   "a switched instrument's tick is not in the price label");
            ShowTick(chart, s.other, s.bars.back().Date, QStringLiteral("151501"), 99000, 6000, 0);
            expect(ReadmeDrawnClose(chart) == s.tick && ReadmePriceLabel(chart).mid(0, 2) == s.ticked,
                   "a tick of an instrument not shown changed the chart");
        }
    }
    {
        // A history of 0, 1 or 2 bars after one of 200 of the same stock: the change is from
        // the close before the last bar, a lone bar's from its open, and no history shows what a
        // screen that never had one shows (no price, no price range of the history before).
        const QString few = folder + QStringLiteral("/few");
        QDir().mkpath(few);
        const QString hynix = QStringLiteral("1.S.000660");
        ReadmeScreen empty;
        expect(MakeChart(empty.chart, empty.setup, empty.quote, empty.zoom, empty.scroll, hynix, few, empty.why),
               "MakeChart for a stock is not true");
        ShowHistory(empty.chart, hynix, 0, {});
        const struct {
            int bars;  // the last close 190,000 + 500 a bar, opened 1,000 below it
            QStringList label;
        } rows[] = {
            {0, ReadmePriceLabel(empty.chart)},
            {1, {"190,000", "▲1,000", "(0.53%)"}},
            {2, {"190,500", "▲500", "(0.26%)"}},
        };
        for (const auto& r : rows) {
            ReadmeScreen screen;
            auto& [setup, quote, zoom, scroll, chart, why] = screen;
            expect(MakeChart(chart, setup, quote, zoom, scroll, hynix, few, why), "MakeChart for a stock is not true");
            ShowHistory(chart, hynix, 0, ReadmeBars(200, 84500, 500));
            ShowHistory(chart, hynix, 0, ReadmeBars(r.bars, 190000, 500));
            expect(ReadmePriceLabel(chart) == r.label,
                   r.bars == 0   ? "an empty history's price label is not that of a chart without a history"
                   : r.bars == 1 ? "a one-bar history's change is not from its open"
                                 : "a two-bar history's change is not from the first bar's close");
            if (r.bars == 0)
                expect(ReadmePriceRange(chart) == ReadmePriceRange(empty.chart),
                       "an empty history shows the price range of the history before");
        }
    }
    {
        // The same screen opened again: the layout comes back from its file.
        ReadmeScreen screen;
        auto& [setup, quote, zoom, scroll, chart, why] = screen;
        expect(MakeChart(chart, setup, quote, zoom, scroll, key, folder, why),
               "MakeChart with the saved setup files is not true");
        expect(chart.ChartGroup()->Find(ctChart, QStringLiteral("가격")) &&
                   chart.ChartGroup()->Find(ctChart, QStringLiteral("MACD")) &&
                   chart.ChartGroup()->Find(ctSignal, QStringLiteral("MBC")),
               "the saved layout did not bring its panes back");
        ShowHistory(chart, key, 2, ReadmeBars(250, 300.0));
        expect(chart.ChartBar()->TrackPosition() == 120, "the saved layout does not show 120 bars");
        expect(ReadmePanesTopDown(chart) ==
                   QStringList({QStringLiteral("가격"), QStringLiteral("거래량"), QStringLiteral("MACD")}),
               "the saved layout did not bring its panes back in their order");
    }
    {
        // A layout with its day's view count damaged: the load says so, and
        // the layout's own panes are shown as they were, none added to them
        // (also where the user closed the price and volume panes).
        const QStringList whole = {QStringLiteral("가격"), QStringLiteral("거래량"), QStringLiteral("MACD")};
        const QStringList macdAlone = {QStringLiteral("MACD")};
        for (const QStringList& panes : {whole, macdAlone}) {
            const QString damaged = folder + QStringLiteral("/damaged-view-%1").arg(panes.size());
            QDir().mkpath(damaged);
            const QString layout = damaged + QStringLiteral("/CHART.INF");
            expect(ReadmeSaveLayout(layout, key, 1, 0, 90, panes) && ReadmeDamage(layout, "VIEW_CNT=90", "VIEW_CNT=9O"),
                   "the layout with a damaged view count was not written");
            ReadmeScreen screen;
            auto& [setup, quote, zoom, scroll, chart, why] = screen;
            expect(!MakeChart(chart, setup, quote, zoom, scroll, key, damaged, why) &&
                       why.contains(QStringLiteral("VIEW_CNT")),
                   "MakeChart with a damaged view count does not say what was wrong");
            expect(ReadmePanesTopDown(chart) == panes &&
                       ReadmeCount(chart, QStringLiteral("가격")) == panes.count(QStringLiteral("가격")) &&
                       ReadmeCount(chart, QStringLiteral("거래량")) == panes.count(QStringLiteral("거래량")),
                   "a layout with a damaged view count got price and volume added to its own panes");
            ShowHistory(chart, key, 2, ReadmeBars(250, 300.0));
            expect(chart.ChartBar()->TrackPosition() == 120, "a layout with a damaged view count does not show 120 bars");
        }
    }
    {
        // A damaged catalogue beside a whole layout: MakeChart says what was wrong.
        QFile catalogue(folder + QStringLiteral("/SETUP.INF"));
        expect(catalogue.open(QIODevice::ReadWrite), "the saved catalogue cannot be opened");
        expect(catalogue.resize(catalogue.size() / 2), "the saved catalogue cannot be cut");
        catalogue.close();
        ReadmeScreen screen;
        auto& [setup, quote, zoom, scroll, chart, why] = screen;
        expect(!MakeChart(chart, setup, quote, zoom, scroll, key, folder, why) && why.contains(QStringLiteral("SETUP.INF")),
               "MakeChart with a damaged catalogue and a whole layout does not say what was wrong");
    }
    {
        // A layout saved by a chart that showed 5-minute bars only: the day,
        // never shown there, is set up as without a layout file.
        const QString minutes = folder + QStringLiteral("/minutes");
        QDir().mkpath(minutes);
        expect(ReadmeSaveLayout(minutes + QStringLiteral("/CHART.INF"), key, 5, 1, 60, {QStringLiteral("가격")}),
               "the 5-minute layout was not saved");
        ReadmeScreen screen;
        auto& [setup, quote, zoom, scroll, chart, why] = screen;
        expect(MakeChart(chart, setup, quote, zoom, scroll, key, minutes, why),
               "MakeChart with a layout of another period is not true");
        expect(ReadmePanesTopDown(chart) == QStringList({QStringLiteral("가격"), QStringLiteral("거래량")}),
               "a period the layout file never showed has no price pane on top and volume below");
        ShowHistory(chart, key, 2, ReadmeBars(250, 300.0));
        expect(chart.ChartBar()->TrackPosition() == 120, "a period the layout file never showed does not show 120 bars");
    }
}
