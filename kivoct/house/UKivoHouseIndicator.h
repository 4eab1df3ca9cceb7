#pragma once
// kivoct/house/: the 28 house indicators of the menu groups "QDX 지표" and
// "순매매 지표", and what they share. The chart creates one instance per
// indicator a user adds and drives it like any indicator (Initialize, Reset,
// Execute, LastAdd, Draw); an indicator reads the bars and the higher-period
// aggregates of its base and writes its plots (lines, areas, columns, candles,
// band pairs), marks, base lines or drawings. User-interface thread only.
//
// THouseIndicator is the base of every house indicator: THouseFunction's state
// rules, live-mark withdrawal and forceable toolkit (TStdFunction beneath takes
// back the plot points an earlier pass of the live bar wrote), plus the
// registration of this unit's table and a few helpers.
//
// ---- Writing a house indicator ------------------------------------------------
//
// One unit per class (UKivoFuncEightMnt.cpp holds TEightMntFunction). Its
// catalogue row is in the table of UKivoHouseIndicator.cpp: strategy,
// section, pane, single flags, multiplier, modes by period, plots with their
// kind words, legends and plot settings, parameters with their defaults by
// period, base lines.
//
//   class TMyFunction final : public THouseIndicator {
//   public:
//       using THouseIndicator::THouseIndicator;
//       KIVO_HOUSE_REG(TMyFunction)                  // RegClass and RegSetup from the row
//       void Reset() override {
//           SetUseDay(true);                         // switches first: the inherited Reset recalculates
//           THouseIndicator::Reset();
//       }
//       void Execute(int i) override {
//           THouseIndicator::Execute(i);
//           if (!Guard(i >= 120)) return;            // Error, nothing plotted
//           TState& s = *FState;                     // the state after the bar before
//           ...
//           PlotEx(Lv(i), QStringLiteral("과열구간"), colour);
//       }
//   private:
//       struct TState { double FRatio = 0; };
//       TFuncState<TState> FState{this};
//   };
//   KIVO_HOUSE_REGISTER(TMyFunction)                 // in the unit, inside namespace kivo
//
// State follows the signals' rules (UKivoHouseSignal.h): everything carried
// from bar to bar lives in a TFuncState holder and is committed at the top of
// every pass, never under IsAdd(). Plot points, marks of the own "SELLBUY"
// plot and marks on the price pane that an earlier pass of the live bar wrote
// are taken back before the next pass, so a point or candle whose condition
// lapsed at a later tick is gone. Tests: tests/kivoct/house/, linking
// kivo_signal_harness (TSignalRules with Plots set: plot points count as marks).

#include "kivoct/signals/UKivoHouseFunction.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/util/UKivoChartDef.h"
#include "platform/vcl/Colors.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>
#include <span>

namespace kivo {

class TSetupChartItem;

// ---- registration

struct THouseMode {
    const char16_t* Title;
    const char16_t* Memo;
};
// Modes registered in the catalogues of the periods of a mask (bit p: period p).
struct THouseModes {
    unsigned Periods;
    std::span<const THouseMode> Modes;
};
inline constexpr unsigned EveryPeriod = 0xFF;  // periods 0 .. 7

// A plot setting ("COLOR", "LINEWIDTH", "TRANSPARENT", "COLOR_UP", "COLOR_DOWN").
struct THousePlotVar {
    const char16_t* Name;
    int Value;
};
struct THousePlot {
    const char16_t* Name;
    const char16_t* Kind;  // the kind word: "LINE", "AREA", "CANDLE", ...
    int Legend;            // TLegendTypeItem bits; 0 leaves the plot's default
    std::span<const THousePlotVar> Vars;
};
// A parameter with its default in the catalogue of each period 0 .. 7.
struct THouseVar {
    const char16_t* Name;
    std::array<double, 8> Defaults;
    bool Float;  // stored as a floating value; else an integer
};
struct THouseBase {
    const char16_t* Name;
    double Value;
    TColor Color;
    int Width;
    int Style;
    bool ValueVisible;
};
// One house indicator's catalogue row (chart type ctChart for all).
struct THouseEntry {
    const char16_t* ClassName;
    const char16_t* Strategy;
    const char16_t* Section;
    TBandType Pane;
    bool Single;
    bool SingleLegend;
    int Multiplier;  // 0: none set
    std::span<const THouseModes> Modes;
    std::span<const THousePlot> Plots;
    std::span<const THouseVar> Vars;
    std::span<const THouseBase> Bases;
    bool PeriodOnly;  // parameters and base lines only in the catalogues of periods 1 .. 7
};

// The 28 rows, in the catalogue's order.
std::span<const THouseEntry> HouseCatalogue();
const THouseEntry* FindHouseEntry(QStringView ClassName);
// The default of parameter Name of ClassName in the catalogue of Period
// (periods outside 0 .. 7 read as 0); Fallback when there is no such parameter.
double HouseVarDefault(QStringView ClassName, QStringView Name, int Period, double Fallback = 0);
// Fill Item from ClassName's row: section, strategy, chart type ctChart, pane,
// flags, multiplier, the class, the modes of Item's period.
void HouseRegClass(TSetupChartItem* Item, QStringView ClassName);
// The plots with their legends and settings; the parameters with the defaults
// of Item's period and the base lines (not in the master list, period 0, when
// the row says PeriodOnly).
void HouseRegSetup(TSetupChartItem* Item, QStringView ClassName);

// ---- the base

class THouseIndicator : public THouseFunction {
public:
    using THouseFunction::THouseFunction;

    // What the indicator shows besides its plots, marks and base lines (level
    // lines, pictures, diagrams, words, its own axis), one fact a line; empty
    // for one that shows nothing else. A live tick gives the facts a full
    // recalculation gives (the harness compares them).
    virtual QStringList Drawing() const { return {}; }

    // The toolkit's MonthOpen and SignalDay, Error included, with the first
    // bar of the month remembered from the bar before: a bar finds it with one
    // comparison of dates instead of scanning back to it. With a toolkit
    // override installed both are the toolkit's own calls.
    double MonthOpen(int Start);
    // Average5, when given, gets the 5-bar average ending at Pos the light
    // was judged by (left unset with a toolkit override).
    TColor SignalDay(int Pos, std::optional<double>* Average5 = nullptr);
    // DailyLight at Pos of Closes on this function's toolkit. The 4-bar
    // average ending at Pos is kept for the next bar, whose light takes it
    // back as the one ending at the bar before (while the list and that bar's
    // value are the same; never with a toolkit override).
    TColor DayLight(TValueList* Closes, int Pos, double MonthOpen, std::optional<double>* Average5 = nullptr);

protected:
    // Sets Error unless Ok; returns Ok.
    bool Guard(bool Ok)
    {
        if (!Ok)
            SetError(true);
        return Ok;
    }
    // The setup item's mode (0 without an item).
    int Mode() const;
    // Sets the plot setting Var of plot Plot in the setup item (applied by
    // the script object's Reset); nothing without that plot.
    void SetPlotVar(const QString& Plot, const QString& Var, int Value);

private:
    // The first bar of the run of bars sharing bar Bar's month (characters 4
    // and 5 of the date), written on Bar's pass (-1 none); DayLight's 4-bar
    // average ending at bar Average4Bar of list Average4List, with the list's
    // value there.
    struct alignas(8) TMonthRun {
        int Bar = -1;
        int Start = -1;
        const TValueList* Average4List = nullptr;
        double Average4 = 0;
        double Average4Last = 0;
        int Average4Bar = -1;
    };
    int MonthStartBar(const QStringList& Dates, int Bar);
    // Joins the function's holders when first used, so that the indicators
    // without month opens begin no holder for it on every bar.
    TFuncState<TMonthRun> FMonthRun;
};

// The class-level registration of a house indicator, driven by its catalogue row.
#define KIVO_HOUSE_REG(Cls)                                                                                   \
    static void RegClass(TSetupChartItem* Item)                                                               \
    {                                                                                                         \
        TInterFunction::RegClass(Item);                                                                       \
        HouseRegClass(Item, u"" #Cls);                                                                        \
    }                                                                                                         \
    static void RegSetup(TSetupChartItem* Item)                                                               \
    {                                                                                                         \
        TInterFunction::RegSetup(Item);                                                                       \
        HouseRegSetup(Item, u"" #Cls);                                                                        \
    }

// The house indicator's entry in the class registry of the chart package.
#define KIVO_HOUSE_REGISTER(Cls) KIVO_STD_REGISTER(Cls)

}  // namespace kivo
