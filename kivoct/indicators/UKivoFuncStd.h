#pragma once
// The frame of the standard indicators and the price sub-lines: the class
// TStdFunction they derive from, the smoothing step IdxMa, MaxTr and CalStd
// (written once here, used by every member), and the registration tables from
// which each member's RegClass and RegSetup fill a catalogue item. The members
// live in units of their own (UKivoFuncMACD, UKivoSubLineTC20, ...) and
// register in the class registry of the chart package.
//
// Every member keeps what it carries from bar to bar in TFuncState holders of
// the engine, so a live tick gives what a full recalculation gives, and Reset
// zeroes it. Parameters come from setup files and dialogs: a period below 1
// gives no value, and every window is tested against the bars that exist in
// 64-bit arithmetic, so a huge period neither overflows a guard nor runs a loop.
//
// User-interface thread only.

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/util/UKivoChartDef.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "platform/chart/ChartSeries.h"
#include "platform/vcl/Colors.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace kivo {

class TSetupChartItem;

// The exponential smoothing step: Value on bars 0 and 1, else
// Value * k + (1 - k) * Prev with k = 2 / (Period + 1).
inline double IdxMa(int Index, int Period, double Value, double Prev)
{
    if (Index < 2)
        return Value;
    // In double: a period of 2147483647 must not overflow.
    const double k = 2.0 / (double(Period) + 1.0);
    return Value * k + (1 - k) * Prev;
}

// One exponential chain's state: its last value and whether it has begun.
struct TEma {
    double Value = 0;
    bool Started = false;
};
// IdxMa for a chain: a chain that begins after bar 1 begins at its first
// input, as every chain does on bars 0 and 1. Writes the new value to State.
inline double IdxMa(int Index, int Period, double Value, TEma& State)
{
    // A chain begun after bar 1 starts at its input instead of blending it with 0.
    State.Value = State.Started ? IdxMa(Index, Period, Value, State.Value) : Value;
    State.Started = true;
    return State.Value;
}

// A bar list read as GetValue reads it (the stored value times the list's
// multiplier; 0 without the list or outside it), with the storage, count and
// multiplier taken once: a window loop reads its values without a call, a
// null test or a reload each.
class TBarReader {
public:
    explicit TBarReader(const TValueList* List)
        : FData(List ? List->Data() : nullptr), FCount(List ? unsigned(List->Count()) : 0u),
          FMultiplier(List ? List->Multiplier() : 1.0)
    {
    }
    double operator[](int i) const { return unsigned(i) < FCount ? FData[i] * FMultiplier : 0.0; }

private:
    const double* FData;
    unsigned FCount;
    double FMultiplier;
};

// The largest of the first n values, starting from 0.
inline double MaxTr(int n, const double* Values)
{
    double result = 0;
    for (int k = 0; k < n; ++k)
        if (Values[k] > result)
            result = Values[k];
    return result;
}
// Square root of the mean squared difference between Mean and the n values
// Value(0), ..., Value(n - 1), added in that order (the last bits depend on it).
template <class F>
double CalStdOf(int n, F&& Value, double Mean)
{
    if (n <= 0)
        return 0;
    double sum = 0;
    for (int k = 0; k < n; ++k) {
        const double d = Mean - Value(k);
        sum += d * d;
    }
    return std::sqrt(sum / n);
}
// CalStdOf over the first n values.
inline double CalStd(int n, const double* Values, double Mean)
{
    return CalStdOf(n, [Values](int k) { return Values[k]; }, Mean);
}

// ---- registration tables
struct TStdPlot {
    const char16_t* Name;
    const char16_t* Kind;
    TColor Color;  // clNone: no "COLOR" variable
};
struct TStdVar {
    const char16_t* Name;
    int Default;
};
struct TStdBase {
    const char16_t* Name;
    double Value;
};
// One standard indicator's catalogue entry.
struct TStdEntry {
    const char16_t* ClassName;
    const char16_t* Section;
    const char16_t* Strategy;
    TBandType Pane;
    bool Single;
    std::span<const TStdPlot> Plots;
    std::span<const TStdVar> Vars;
    std::span<const TStdBase> Bases;
    bool PeriodOnly;  // parameters and base lines only in period items
};

struct TSubPlot {
    const char16_t* Name;
    TLegendType Legend;
};
struct TSubBase {
    const char16_t* Name;
    int Width;
    int Style;  // -1: the list's default stays
    bool ValueVisible;
};
struct TSubMode {
    const char16_t* Title;
    const char16_t* Memo;
};
// One price sub-line's catalogue entry (section "주가보조선", over the price).
struct TSubEntry {
    const char16_t* ClassName;
    const char16_t* Strategy;
    bool Single;
    std::span<const TSubPlot> Plots;
    std::span<const TSubBase> Bases;
    std::span<const TStdVar> Vars;
    std::span<const TSubMode> Modes;
};

std::span<const TStdEntry> StdCatalogue();
std::span<const TSubEntry> SubLineCatalogue();
const TStdEntry* FindStdEntry(QStringView ClassName);
const TSubEntry* FindSubEntry(QStringView ClassName);

// Fill Item from the entry of ClassName (either table); nothing when unknown.
void StdRegClass(TSetupChartItem* Item, QStringView ClassName);
void StdRegSetup(TSetupChartItem* Item, QStringView ClassName);

// The base of the standard indicators and sub-lines.
class TStdFunction : public TInterFunction {
public:
    using TInterFunction::TInterFunction;

    // The inherited step; a repeat of the live bar first takes back the points
    // the bar's earlier pass wrote, so a value it no longer computes is not left standing.
    void Execute(int iIndex) override;

protected:
    // A period parameter; 0 (no value) when below 1 or missing.
    int GetPeriodVar(const QString& Name)
    {
        const int value = GetVarToInt(Name, 0);
        return value < 1 ? 0 : value;
    }
    // The period parameters Names (GetPeriodVar each) into Values, for a member
    // that reads them all at every bar and writes none: a full recalculation
    // reads them on its first such bar and keeps them for the others.
    template <std::size_t N>
    void GetPeriodVars(const QString (&Names)[N], int (&Values)[N])
    {
        static_assert(N <= std::tuple_size_v<decltype(FPassPeriods)>);
        if (InFullPass() && FPassPeriodNames == Names) {
            std::copy_n(FPassPeriods.begin(), N, Values);
            return;
        }
        for (std::size_t j = 0; j < N; ++j)
            Values[j] = GetPeriodVar(Names[j]);
        if (InFullPass()) {
            FPassPeriodNames = Names;
            std::copy_n(Values, N, FPassPeriods.begin());
        }
    }
    void BeginFullPass(int Count) override
    {
        FPassPeriodNames = nullptr;
        TInterFunction::BeginFullPass(Count);
    }
    void EndFullPass() override
    {
        FPassPeriodNames = nullptr;
        TInterFunction::EndFullPass();
    }
    // Removes the points of Plot that lie left of X (the first points of its
    // series), for a plot that shows a window of the latest bars only; the
    // record of the live bar's points follows.
    void DropPointsBefore(TPlotItem* Plot, double X);
    // a > b + c without overflow.
    static bool Beyond(long long a, long long b, long long c = 0) { return a > b + c; }
    // The bar values of the bound store; 0 without one or outside it.
    double Cv(int i) const { return C() ? C()->GetValue(i) : 0.0; }
    double Ov(int i) const { return O() ? O()->GetValue(i) : 0.0; }
    double Hv(int i) const { return H() ? H()->GetValue(i) : 0.0; }
    double Lv(int i) const { return L() ? L()->GetValue(i) : 0.0; }
    double Vv(int i) const { return V() ? V()->GetValue(i) : 0.0; }
    // The day offset of the daily-average lines on a minute chart: 1 (leave out
    // today's daily bar, still forming) when the bar's time t is not 0 and
    // t < 15000000 or 15000000 < t < 16000000; else 0.
    int DayOffset(int i) const;
    // The integer value of the bar's time text; 0 when empty or not a number.
    int TimeValue(int i) const;
    // The turn-and-cross level of the n-day average of the daily closes at bar i
    // of a minute chart: the level a close must cross for that average to turn.
    // False while the daily list holds fewer than minLast + 1 closes.
    bool TurnCrossLevel(int i, int n, int minLast, double& Value);
    // Up/down colours: red above 0, else blue.
    static TColor UpDownColor(double Value) { return Value > 0 ? TColor(0x0000FF) : TColor(0xFF0000); }

private:
    // The record of the live bar's points (Execute past its common case).
    void RecordPoints(int iIndex);

    std::vector<int> FPointsBefore;  // points of each plot before the live bar's first pass
    bool FRecorded = false;          // FPointsBefore belongs to the current bar
    const QString* FPassPeriodNames = nullptr;  // the names FPassPeriods holds, in this pass
    std::array<int, 8> FPassPeriods{};
};

inline void TStdFunction::Execute(int iIndex)
{
    TInterFunction::Execute(iIndex);
    // A new bar that is not the last (every bar of a full recalculation but
    // its last) needs no record.
    if (IsAdd() && !IsLast() && ExecuteKey().isEmpty()) {
        FRecorded = false;
        return;
    }
    RecordPoints(iIndex);
}

// The class-level registration of a member, driven by the tables above.
#define KIVO_STD_REG(Cls)                                                                                     \
    static void RegClass(TSetupChartItem* Item)                                                               \
    {                                                                                                         \
        TInterFunction::RegClass(Item);                                                                       \
        StdRegClass(Item, u"" #Cls);                                                                          \
    }                                                                                                         \
    static void RegSetup(TSetupChartItem* Item)                                                               \
    {                                                                                                         \
        TInterFunction::RegSetup(Item);                                                                       \
        StdRegSetup(Item, u"" #Cls);                                                                          \
    }

// The member's entry in the class registry of the chart package.
#define KIVO_STD_REGISTER(Cls)                                                                                \
    namespace {                                                                                               \
    const TFunctionClass registered##Cls = RegisterFunctionClass<Cls>(QStringLiteral(#Cls));                  \
    }

}  // namespace kivo
