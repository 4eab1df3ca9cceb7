// Appended to the README's blocks of "A chart on a host's screen": a chart made,
// fed and saved through those functions, checked after each step for what the
// user would see.

#include <kivo/kivoct/chart/UKivoChartGroup.h>
#include <kivo/kivoct/chart/UKivoChartItem.h>
#include <kivo/kivoct/indicators/UKivoFuncInter.h>
#include <kivo/kivoct/script/UKivoScriptPlot.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include <functional>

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

// n daily bars of a futures price walking up from base by 0.05 a day.
std::vector<DailyBar> ReadmeBars(int n, double base)
{
    std::vector<DailyBar> bars;
    const QDate first(2024, 1, 2);
    for (int i = 0; i < n; ++i) {
        const double c = base + 0.05 * i;
        bars.push_back({first.addDays(i).toString(QStringLiteral("yyyyMMdd")), c - 0.10, c + 0.25, c - 0.25, c,
                        1000.0 + i});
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

        const std::vector<DailyBar> first = ReadmeBars(250, 300.0);
        ShowHistory(chart, key, first);
        expect(chart.ChartBar()->TrackPosition() == 120, "the first history does not show 120 bars");
        expect(ReadmeDrawnClose(chart) == first.back().Close, "the first history's last close is not drawn");

        const std::vector<DailyBar> second = ReadmeBars(200, 350.0);
        ShowHistory(chart, key, second);
        expect(ReadmeDrawnClose(chart) == second.back().Close, "a new history's last close is not drawn");

        ShowTick(chart, key, second.back().Date, QStringLiteral("151500"), 362.25, 5000, 0);
        expect(ReadmeDrawnClose(chart) == 362.25, "a tick's price is not drawn on the last bar");

        const QString picture = folder + QStringLiteral("/chart.png");
        expect(FuturesChartPicture(chart, quote, key, picture) && !QImage(picture).isNull(),
               "the chart's picture was not written");
        expect(quote.Find(key)->Float() == 2, "the futures' decimal places are not set");
        expect(chart.ChartGroup()->Find(ctChart, QStringLiteral("MACD")) &&
                   chart.ChartGroup()->Find(ctSignal, QStringLiteral("MBC")) &&
                   chart.ChartGroup()->Find(ctChart, QStringLiteral("신호등")),
               "the indicator, the signal or the house indicator was not added by name");
        expect(ReadmeDrawnClose(chart) == 362.25, "the chart lost its last price when indicators were added");

        expect(chart.Save(folder + QStringLiteral("/CHART.INF"), &why), "the layout was not saved");
        expect(setup.Save(folder + QStringLiteral("/SETUP.INF"), &why), "the catalogue was not saved");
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
        ShowHistory(chart, key, ReadmeBars(250, 300.0));
        expect(chart.ChartBar()->TrackPosition() == 120, "the saved layout does not show 120 bars");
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
        {
            TKivoChartSetup setup;
            TKivoChartQuote quote;
            TKivoChart chart;
            chart.SetQuote(&quote);
            chart.SetSetup(&setup);
            chart.Prop()->SetPeriod(5);
            chart.SetValue(quote.Add(key, 5, 1));
            chart.Prop()->CurrentProp()->SetViewDefault(60);
            chart.Add(ctChart, QStringLiteral("가격"));
            QString why;
            expect(chart.Save(minutes + QStringLiteral("/CHART.INF"), &why), "the 5-minute layout was not saved");
        }
        ReadmeScreen screen;
        auto& [setup, quote, zoom, scroll, chart, why] = screen;
        expect(MakeChart(chart, setup, quote, zoom, scroll, key, minutes, why),
               "MakeChart with a layout of another period is not true");
        expect(chart.ChartGroup()->Find(ctChart, QStringLiteral("가격")) &&
                   chart.ChartGroup()->Find(ctChart, QStringLiteral("거래량")),
               "a period the layout file never showed has no price and volume panes");
        ShowHistory(chart, key, ReadmeBars(250, 300.0));
        expect(chart.ChartBar()->TrackPosition() == 120, "a period the layout file never showed does not show 120 bars");
    }
}
