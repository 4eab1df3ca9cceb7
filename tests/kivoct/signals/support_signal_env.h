#pragma once
// One house function (signal or house indicator) on a headless chart, for
// the tests of kivoct/signals/ and kivoct/house/: the indicator harness's
// chart (TFuncEnv: quote store, price pane with its signal series, the
// function's setup item filled by its own RegClass and RegSetup), a recorder
// of what the function wrote (its marks on the price pane and its plot
// points), and the live feed (a bar opens, its ticks follow, ending on the
// real values).
//
//   TSignalEnv env(SignalClass(u"TMBCSignal"), bars);          // full recalculation over bars
//   EXPECT_EQ(env.Marks(), (TMarks{{"MBC", 150, "MBC", SideBuy, 0, "매수"}}));
//   TSignalEnv live(cls, {}, {.Toolkit = &forced});             // empty chart, then the feed
//   for (const HarnessBar& b : bars) live.Feed(b);              // opens the bar, runs its ticks

#include "kivoct/signals/UKivoHouseFunction.h"
#include "support_calendar.h"
#include "support_harness.h"

#include <QString>

#include <iosfwd>
#include <memory>
#include <vector>

namespace kivo {

inline constexpr int SideSell = 1;
inline constexpr int SideBuy = 2;

// One mark on the price pane.
struct TMarkRecord {
    QString Func;  // the strategy of the function that placed it
    int Bar = 0;
    QString Name;
    int Side = 0;  // SideBuy, SideSell
    int Image = 0;
    QString Text;
    bool operator==(const TMarkRecord&) const = default;
};
using TMarks = std::vector<TMarkRecord>;
void PrintTo(const TMarkRecord& Mark, std::ostream* Out);
// The bars of Marks, in their order.
std::vector<int> BarsOf(const TMarks& Marks);

// One point of one of the function's plots.
struct TPlotRecord {
    QString Plot;
    double X = 0;
    double Y = 0;
    bool operator==(const TPlotRecord&) const = default;
};
void PrintTo(const TPlotRecord& Point, std::ostream* Out);

// The marks of the pane's price signal series by bar (the function's own
// and any other function's, named by strategy), and the points of Func's plots.
TMarks RecordMarks(TInterFunction& Func);
std::vector<TPlotRecord> RecordPlots(TInterFunction& Func);

// The class registered under Name in the chart package's registry (nullptr when none).
TFunctionClass SignalClass(QStringView Name);

struct TSignalOptions {
    int Period = 1;                       // 1 day, 2 week, 3 month, 5 minute, 6 tick
    int Step = 0;
    int Mode = 0;                         // the setup item's mode
    TToolkitOverride* Toolkit = nullptr;  // not owned
};
// The period and step of a bar kind, with the rest of Base.
TSignalOptions ForKind(TBarKind Kind, TSignalOptions Base = {});

// The harness's pieces for a class: creation (with the toolkit override
// installed before Initialize), setup filling and chart options.
TFuncFactory HouseFactory(TFunctionClass Class, TToolkitOverride* Toolkit);
TSetupFiller ClassFiller(TFunctionClass Class, int Period);
TFuncOptions FuncOptions(const TSignalOptions& Options);

class TSignalEnv {
public:
    // Loads Bars and initializes the function (a full recalculation).
    TSignalEnv(TFunctionClass Class, const std::vector<HarnessBar>& Bars, const TSignalOptions& Options = {});
    ~TSignalEnv();
    TSignalEnv(const TSignalEnv&) = delete;
    TSignalEnv& operator=(const TSignalEnv&) = delete;

    THouseFunction& Func() const;
    TFuncEnv& Env() const { return *FEnv; }
    int Count() const;

    TMarks Marks() const { return RecordMarks(Func()); }
    std::vector<TPlotRecord> Plots() const { return RecordPlots(Func()); }
    // The snapshot of the indicator harness (everything the function wrote).
    QStringList Snapshot() const;

    // The live feed: Open appends the bar, Tick replaces the live bar's values,
    // Feed opens Bar and runs its ticks (LiveTicks) ending on Bar.
    void Open(const HarnessBar& Bar);
    void Tick(const HarnessBar& Bar);
    void Feed(const HarnessBar& Bar);
    // A full recalculation over the bars held.
    void Reset();

private:
    std::unique_ptr<TFuncEnv> FEnv;
};

}  // namespace kivo
