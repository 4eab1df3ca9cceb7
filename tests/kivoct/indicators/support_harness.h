#pragma once
// The tick-equals-full harness of the indicator tests, and the small chart
// every indicator test runs in.
//
// TFuncEnv is one function in a chart as the chart builds it: a chart widget,
// the quote store with one bar store, a pane holding a price function ("가격",
// whose signal series takes the buy and sell marks) and the function's entry,
// the function's host series on the chart, a setup item filled by the class's
// RegClass and RegSetup (or a given filler), and the function bound and
// initialized (its first Reset).
//
// CheckTickEqualsFull feeds bars one at a time through LastAdd, runs several
// ticks on each live bar that move its high, low, close and volume up and
// down, and after every tick compares everything the function wrote (plot
// values, point colours and labels, candle sizes and effects, marks, base
// lines, axis labels, the aggregation families, the store's ExpDate and
// PreExpDate) bit for bit with a fresh function's full recalculation over the
// same bars, and with a twin that ran the same ticks and was Reset. It returns
// "" when all agree, else the first difference.
//
//   EXPECT_EQ(CheckTickEqualsFull(FindClass("TMovAvgFunction"), DailyBars()), "");

#include "kivoct/util/UKivoChartDef.h"
#include "support_bars.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kivo {

class ChartSeries;
class ChartWidget;
class TInterFunction;
class TKivoChartQuote;
class TQuoteValue;
class TSetupChartItem;
class TSetupChartItems;
class TChartItem;

// Creates the function for its host series (which then owns it).
using TFuncFactory = std::function<TInterFunction*(QObject* HostSeries)>;
// Fills a fresh setup item (RegClass then RegSetup, or a test's own).
using TSetupFiller = std::function<void(TSetupChartItem* Item)>;

struct TFuncOptions {
    int Period = 1;  // 1 day, 5 minute, ...
    int Step = 0;
    QString Key = QStringLiteral("2..001");
    // Called on the setup item after it was filled (parameters, mode).
    std::function<void(TSetupChartItem* Item)> Adjust;
    // The harness feeds the bars before this one with their ticks unchecked.
    int CheckFrom = 0;
    // Compare with a fresh function after every tick; false: after a bar's
    // last tick only (the twin's Reset is still compared after every tick).
    bool FreshEachTick = true;
    // More facts of what the function shows (drawings, pictures), compared
    // with the snapshot's; none when empty.
    std::function<QStringList(TInterFunction& Func)> Facts;
};

class TFuncEnv {
public:
    // Builds the chart, loads Bars[0, Count) and initializes the function.
    TFuncEnv(const TFuncFactory& Factory, const TSetupFiller& Filler, const TFuncOptions& Options,
             const std::vector<HarnessBar>& Bars = {}, int Count = 0);
    ~TFuncEnv();
    TFuncEnv(const TFuncEnv&) = delete;
    TFuncEnv& operator=(const TFuncEnv&) = delete;

    // Another function on the same pane and bars (initialized); the chart owns it.
    TInterFunction* Add(const TFuncFactory& Factory, const TSetupFiller& Filler, const TFuncOptions& Options);

    ChartWidget& Chart() { return *FChart; }
    TKivoChartQuote& Quote() { return *FQuote; }
    TQuoteValue& Store() { return *FStore; }
    ChartSeries* Host() const { return FHost; }
    TSetupChartItem* SetupItem() const { return FItem; }
    TInterFunction* Func() const { return FFunc; }
    TInterFunction* PriceFunc() const { return FPrice; }

private:
    std::unique_ptr<ChartWidget> FChart;
    std::unique_ptr<TKivoChartQuote> FQuote;
    std::unique_ptr<TSetupChartItems> FItems;
    std::unique_ptr<TChartItem> FPane;
    TInterFunction* FPrice = nullptr;
    TQuoteValue* FStore = nullptr;
    ChartSeries* FHost = nullptr;
    TSetupChartItem* FItem = nullptr;
    TInterFunction* FFunc = nullptr;
    std::vector<ChartSeries*> FHosts;  // of every function, the first one's first
};

// Binds the function Factory makes to Pane as the chart's factory does (its
// entry, a host series on the chart's right axis, the setup item) and
// initialises it on Store: the pictures' panes. Item is filled by the caller.
TInterFunction* AddToPane(ChartWidget& Chart, TKivoChartQuote& Quote, TChartItem& Pane, TSetupChartItem* Item,
                          TQuoteValue* Store, const TFuncFactory& Factory);

// Whether some pixel of Image inside Rect has (about) the colour: a check of
// a rendered chart.
bool HasColour(const QImage& Image, const QRect& Rect, TColor Colour);

// Everything the function wrote, one line per fact; doubles by their bits.
QStringList TakeSnapshot(TInterFunction& Func);
// "" when equal, else the first line that differs (with what was expected).
QString CompareSnapshots(const QStringList& Expected, const QStringList& Actual);

// The chart's feed of a live bar: it opens (the bar appended, LastAdd), then
// every tick replaces its values and executes it again.
void OpenBar(TFuncEnv& Env, const HarnessBar& Bar, int Index);
void TickBar(TFuncEnv& Env, const HarnessBar& Bar, int Index);
// The ticks of a live bar ending on Bar: it opens at its open, its high runs
// above the final high, its low below the final low, then it settles on its
// final values; the volume goes up past its final value and back.
std::vector<HarnessBar> LiveTicks(const HarnessBar& Bar);

// The harness. Ticks per bar: the bar opens (LastAdd), the high runs above
// its final value, the low below it, then the final values; the volume goes
// up and back down.
QString CheckTickEqualsFull(const TFuncFactory& Factory, const TSetupFiller& Filler,
                            const std::vector<HarnessBar>& Bars, const TFuncOptions& Options = {});
// The same for a registered class (RegClass and RegSetup fill the setup item).
QString CheckTickEqualsFull(TFunctionClass Class, const std::vector<HarnessBar>& Bars,
                            const TFuncOptions& Options = {});

// The harness for a host that batches ticks: one update (one
// TChartGroup::LastUpdate) for whatever the store took since the last. The
// store starts empty and its first update brings the first three bars at
// once; then every update carries the closing tick of the live bar together
// with the first tick of the next, and one more update a tick of that bar.
// Once the pane's price function is reset (the strategy dialog's "적용" on
// "가격"), and once the function and then the price function (a full update
// of a pane whose function stands before "가격"). After the first update,
// after each of these resets, after the update that opens every eighth bar
// from Options.CheckFrom on and after the last tick, everything the function
// wrote must equal a fresh function's full recalculation over the same bars
// (a bar closed on a wrong tick keeps what it wrote, so the later
// comparisons find it).
QString CheckBatchedEqualsFull(const TFuncFactory& Factory, const TSetupFiller& Filler,
                               const std::vector<HarnessBar>& Bars, const TFuncOptions& Options = {});

// The harness for a store fed tick by tick (UpdatePrice) as the host feeds
// the chart, and the function driven as the chart drives it on each tick
// (the last bar again, or every bar the tick appended, in order). After every
// tick it compares with a full recalculation and a Reset twin as above.
// The script's kind and step replace those of Options.
QString CheckScriptEqualsFull(const TFuncFactory& Factory, const TSetupFiller& Filler, const HarnessScript& Script,
                              const TFuncOptions& Options = {});
QString CheckScriptEqualsFull(TFunctionClass Class, const HarnessScript& Script, const TFuncOptions& Options = {});

}  // namespace kivo
