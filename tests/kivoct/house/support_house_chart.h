#pragma once
// The house indicators on a whole chart, for the tests of kivoct/house/: a
// TKivoChart with the chart package's own catalogue and classes, a quote store
// with one bar store of the given period and the previous day's close, the
// price pane ("가격") and the indicators added by strategy name, rendered
// offscreen with the Korean font and written to the build's png/ folder for a
// person to look at. Also the net-trading feed of the investor indicators, as
// the host fills the store. UI thread only.
//
//   THouseChart chart(RuleBars(TBarKind::Day));
//   auto* hexa = chart.Add<THexaFunction>(u"육각형");
//   const QImage image = chart.Render(u"hexa");         // png/house_hexa.png

#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "support_calendar.h"
#include "support_signal_env.h"

#include <QImage>
#include <QScrollBar>
#include <QSlider>

#include <memory>
#include <vector>

namespace kivo {

class THouseChart {
public:
    inline static const QString Key = QStringLiteral("1..005930");

    explicit THouseChart(const std::vector<HarnessBar>& Bars, int Period = 1, int Step = 0, QSize Size = {960, 560});
    ~THouseChart();

    TKivoChart& Chart() { return *FChart; }
    TKivoChartQuote& Quote() { return FQuote; }
    TQuoteValue& Store() { return *FStore; }

    // Adds the catalogue's item of Strategy (the price pane "가격" is there).
    TSubChartItem* Add(QStringView Strategy, TChartType Type = ctChart);
    template <class T>
    T* Add(QStringView Strategy, TChartType Type = ctChart)
    {
        TSubChartItem* sub = Add(Strategy, Type);
        return sub ? dynamic_cast<T*>(sub->Func()) : nullptr;
    }
    // Recalculates every indicator (new history) and fits the panes.
    void Update();
    // Draws the chart; with a name also into png/house_<Name>.png.
    QImage Render(const QString& Name = QString());

private:
    QSlider FSlider;
    QScrollBar FScroll;
    TKivoChartQuote FQuote;
    TKivoChartSetup FSetup;
    TQuoteValue* FStore = nullptr;
    int FPeriod, FStep;
    std::unique_ptr<TKivoChart> FChart;
};

// Adds the limit, 2N and expected levels and the 5-, 20- and 60-bar
// averages, the 20-bar one's turn-and-cross rows on.
void AddLevelsAndAverages(THouseChart& Chart);

// Chart resized to Size as a window on screen is (the resize event sent).
void ResizeAsAWindow(TKivoChart& Chart, QSize Size);

// Whether some pixel of Rect has about Colour.
bool HasColour(const QImage& Image, const QRect& Rect, TColor Colour, int Tolerance = 40);
// How many pixels of Rect have about Colour.
int CountColour(const QImage& Image, const QRect& Rect, TColor Colour, int Tolerance = 40);

// ---- the net-trading store of the investor indicators

// One net-trading record as the host sends it: its time and the values of
// foreigners, institutions and individuals.
struct TNetRecord {
    QString Time;  // "HHMMSS.."
    double F = 0, I = 0, P = 0;
};
// Records of a day from 09:00, one every Minutes minutes, from walks of the three values.
std::vector<TNetRecord> NetRecords(int Count, unsigned Seed = 3, int Minutes = 5);

// The host's feed of a net-trading store (key "market..code", period 0,
// step 0): a record appended, a record's values replaced. The functions
// reading the store are executed as the chart executes them.
void AppendNet(TKivoChartQuote& Quote, const QString& Key, const TNetRecord& Record);
void UpdateNet(TKivoChartQuote& Quote, const QString& Key, const TNetRecord& Record);

// Tick equals full for a class driven by a net-trading store: on a chart of
// Bars (the chart's own, whose instrument is Key's), records are appended one
// at a time, each followed by ticks that move its values, and after every tick
// the function's snapshot and facts equal those of a fresh function on the
// same records. "" when they do.
QString CheckNetTickEqualsFull(TFunctionClass Class, const QString& Key, const std::vector<TNetRecord>& Records,
                               const TSignalOptions& Options = {.Period = 5, .Step = 1});

}  // namespace kivo
