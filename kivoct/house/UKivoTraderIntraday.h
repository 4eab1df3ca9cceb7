#pragma once
// The base of the seven intraday investor net-trading indicators of the menu
// group "순매매 지표": they run over the records of the net-trading store the
// host fills during the day (period kind 0, step 0, keyed by the chart's
// instrument, or by the composite index "2..001"), plot the net trading of
// foreigners ("외국인", list "TFV"), institutions ("기관", "TIV") and
// individuals ("개인", "TPV") in a pane of their own, and label a time axis of
// their own with the hours of the records, from "9:00". The chart runs them
// over the store's records (their execute key) and recalculates them when the
// store changes. User-interface thread only.
//
// The time axis spans 800 records from the start (a range set when the
// function is made and undone by the first full update would change with it).
// The values carry the setup item's multiplier (1, or 100,000 for the
// composite-index classes) as the value lists of the chart do; the legend
// and the pane's value axis show them divided by it again. The hour labels
// live in committed state: a record decides its label on every pass from what
// the records before it left, and a full recalculation starts again at
// "9:00". The axis is built before the first recalculation, so the labels are
// there from the start; it draws only those that keep clear of the one drawn
// before, over the lines (on a box of the background), and its hour grid in
// the investor pane only.
//
//   class TMyTrader final : public TTraderIntraday {
//       explicit TMyTrader(QObject* o) : TTraderIntraday(o, {.Composite = false}) {}
//       void Calc(const TNet& Net) override { if (Net.F) PlotEx(*Net.F, "신호등", clRed); }
//   };

#include "kivoct/house/UKivoHouseIndicator.h"
#include "platform/chart/ChartAxis.h"

#include <QPointer>

#include <array>
#include <optional>

namespace kivo {

class TQuoteValue;
class TValueList;

// How one intraday class differs from the others.
struct TTraderKind {
    bool Composite = false;        // the composite index "2..001", else the chart's instrument
    bool KeyWithoutCode = false;   // the composite index's store also when the instrument has no code
    bool EveryHour = true;         // a label where the hour differs, after the record; else where it grows, at it
    bool HideInstitutions = false; // "기관" is computed but not shown
    bool KeepAxis = false;         // the axis range is set on a reset only; else also on every record
    bool RawLines = true;          // the records' values are the lines (else the class plots its own)
};

class TTraderIntraday : public THouseIndicator {
public:
    // The list names of the three investor groups, in the order of TNet.
    static constexpr std::array<const char16_t*, 3> Fields{u"TFV", u"TIV", u"TPV"};
    static constexpr std::array<const char16_t*, 3> Lines{u"외국인", u"기관", u"개인"};

    TTraderIntraday(QObject* AOwner, const TTraderKind& Kind);
    ~TTraderIntraday() override;

    void Initialize() override;
    void Reset() override;
    void Execute(int Index) override;
    // Asks for the three lists (recording their data keys), then runs the records.
    void ReExecute() override;
    QStringList Drawing() const override;

    // The toolkit's Ma over an investor group's list. The bar's averages keep
    // only the chart's price lists, so the window is summed at once, as they
    // would sum it; a toolkit override still answers.
    using THouseFunction::Ma;
    double Ma(TValueList* VList, int Start, int Period)
    {
        if (ToolkitOverride()) [[unlikely]]
            return THouseFunction::Ma(VList, Start, Period);
        return TInterFunction::Ma(VList, Start, Period);
    }

    // The function's own time axis (nullptr before Initialize).
    ChartAxis* HorizAxis() const { return FHorizAxis.data(); }

protected:
    // The values of the current record (at the last record for a store that
    // holds fewer), with the multiplier; read only where the records' values
    // are the lines (RawLines), unset when not read.
    struct TNet {
        std::optional<double> F, I, P;
        std::array<TValueList*, 3> Lists{};  // as List gives them
        double Scale = 1;                    // as Scale gives it
    };
    // The class's own part, after the hour labels and the value lines.
    virtual void Calc(const TNet& Net) { (void)Net; }
    // The store's list of the investor group Which (0 foreigners, 1
    // institutions, 2 individuals); nullptr when missing.
    TValueList* List(int Which) const
    {
        if (Which < 0 || Which > 2)
            return nullptr;
        return FPass.Store ? FPass.Lists[size_t(Which)] : FindList(Which);
    }
    // The setup item's multiplier (1 when none is set).
    double Scale() const;
    // The name of the line of the investor group Which (as in List).
    static const QString& LineName(int Which) { return FLineNames[Which < 0 ? 0 : Which > 2 ? 2 : Which]; }
    // Whether the current record is the store's last (or beyond it).
    bool LastRecord() const;
    // Plot(Value, LineName(Which), X): a full pass writes through the plots
    // it found when it began, with no look-up by name a record.
    void PlotLine(int Which, double Value, int X)
    {
        TPlotItem* plot = FPass.Plots[size_t(Which)];
        if (Writes(plot)) [[likely]]
            plot->PlotNext(X < 0 ? Script()->Index() : X, Value);
        else
            Plot(Value, LineName(Which), X);
    }
    // PlotEx(Value, "신호등", Color) and PlotEx(Value1, Value2, "투자자물결",
    // Color) at the current record, found as PlotLine finds its plot.
    void PlotLight(double Value, TColor Color)
    {
        TPlotItem* plot = FPass.Plots[LightPlot];
        if (Writes(plot)) [[likely]]
            plot->PlotEx(Script()->Index(), Value, Color);
        else
            PlotEx(Value, PlotNames[LightPlot], Color);
    }
    void PlotWave(double Value1, double Value2, TColor Color)
    {
        TPlotItem* plot = FPass.Plots[WavePlot];
        if (Writes(plot)) [[likely]]
            plot->PlotEx(Script()->Index(), Value1, Value2, Color);
        else
            PlotEx(Value1, Value2, PlotNames[WavePlot], Color);
    }
    // GetVarToInt("주기", Default); a full pass reads it once: nothing writes
    // the parameters while it runs.
    int Cycle(int Default)
    {
        if (FPass.Active && FPass.CycleRead && FPass.CycleDefault == Default) [[likely]]
            return FPass.Cycle;
        return ReadCycle(Default);
    }

private:
    static const QString FLineNames[3];
    // The plots the classes write, in the order of TPassLookup::Plots: the
    // three lines, then "신호등" and "투자자물결".
    static constexpr size_t LightPlot = 3, WavePlot = 4;
    static const QString PlotNames[5];
    // Whether Plot (found for the pass) takes the write as the script would.
    bool Writes(const TPlotItem* Plot) const { return Plot && !Error() && Script()->Writes(); }
    TValueList* FindList(int Which) const;
    // The three lists as List gives them, whether one is missing, and Scale.
    void ReadLists(std::array<TValueList*, 3>& Lists, bool& Missing, double& Multiplier) const;
    // Cycle past a full pass's first read.
    int ReadCycle(int Default);
    void HourLabels(int Index);
    // HourLabels past its common case: the first record (labels from
    // "9:00"), a repeat of a labelled record, a new label.
    [[gnu::noinline]] static void RestartLabels(ChartAxis& Axis, int Index, int Labels);
    [[gnu::noinline]] static void AddHourLabel(ChartAxis& Axis, int At, const QString& Time);
    // The hour of a record's time text.
    static int HourOf(const QString& Time);
    [[gnu::noinline]] static int HourByToInt(const QString& Time);
    // The net-trading store of the execute key; nullptr when missing.
    TQuoteValue* NetStore() const;

    struct TState {
        int Hour = 9;    // hour of the last label
        int Labels = 1;  // labels on the axis after the record before ("9:00" first)
    };

    TTraderKind FKind;
    QPointer<ChartAxis> FHorizAxis;  // the chart owns it; freed with the function
    TFuncState<TState> FState{this};
    // The store, its lists and the plots of the lines, while a full pass runs.
    struct TPassLookup {
        TQuoteValue* Store = nullptr;
        std::array<TValueList*, 3> Lists{};
        std::array<TPlotItem*, 5> Plots{};
        bool ListMissing = false;  // one of Lists is missing
        bool Keyed = false;        // a quote store and an execute key
        double Scale = 1;          // as Scale gives it
        bool Active = false;
        // "주기" as read with CycleDefault, once CycleRead.
        bool CycleRead = false;
        int CycleDefault = 0;
        int Cycle = 0;
    };
    TPassLookup FPass;
};

}  // namespace kivo
