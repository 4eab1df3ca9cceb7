#pragma once
// The toolkit base of every indicator, house indicator, trading signal and
// price sub-line. TInterFunction owns one script object (TKivoScriptObject),
// through which every result leaves the function: plotted values, candles,
// base lines, buy and sell marks, virtual trades. It adds the script object's
// steps to the cycle of TObjectFunction, and the building blocks the concrete
// functions share: the plotting and marking wrappers (each does nothing and
// returns nullptr while the bar's Error flag is set, except Plot(Name) and
// PlotBaseLine), the parameter accessors and the simple averages.
//
// A concrete class registers itself in the class registry of the chart
// package (UKivoFunctionClass) and fills its setup item in RegClass and
// RegSetup, calling the inherited ones first:
//
//   static const TInterClass registered = RegisterFunctionClass<TMovAvgFunction>(u"TMovAvgFunction");
//
// User-interface thread only; no locks.

#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncObject.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "platform/vcl/Colors.h"

#include "kivoct/util/SetupValue.h"

#include <QPointer>
#include <algorithm>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kivo {

class TSetupChartVar;
class TSetupChartVars;
class TPlotList;
class TPlotItem;
class TBaseList;

class TInterFunction;
// A class of TInterFunction: its entry in the class registry.
using TInterClass = TFunctionClass;

class TInterFunction : public TObjectFunction {
public:
    explicit TInterFunction(QObject* AOwner = nullptr);
    ~TInterFunction() override;

    TKivoScriptObject* Script() const { return FScript; }
    TPlotList* PlotList() const;
    // Replaces the script object's plot-list reference.
    void SetPlotList(TPlotList* Value);
    TBaseList* BaseList() const;
    TPlotList* GetPlotList() const { return PlotList(); }
    TBaseList* GetBaseList() const { return BaseList(); }

    // Closes remembered by the weekly and monthly traffic-light colours (the
    // state of the current pass; a repeat of the live bar starts again from
    // the close the bar before left).
    double SignalWeekHigh() const { return FSignalHighs->Week; }
    void SetSignalWeekHigh(double Value) { SignalHighs().Week = Value; }
    double SignalMonHigh() const { return FSignalHighs->Mon; }
    void SetSignalMonHigh(double Value) { SignalHighs().Mon = Value; }

    // ---- the cycle
    void Initialize() override;
    void Reset() override;
    void Execute(int iIndex) override;
    void Clear() override;
    void AddPoints(ChartSeries* Source) override;
    void SetQuoteValue(TQuoteValue* Value) override;

    // ---- the pane
    void Draw(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft, QPoint& RightTop,
              QPoint& RightBottom) override;
    void DrawReverse(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft,
                     QPoint& RightTop, QPoint& RightBottom) override;
    void FindYMinMax(int aStartPos, int aEndPos, int& aMinPos, int& aMaxPos, double& aMinValue,
                     double& aMaxValue) override;
    void SetYMinMax(int aMinPos, int aMaxPos, double aMinValue, double aMaxValue) override;
    void MarkReach(int aStartPos, int aEndPos, std::vector<TMarkReach>& aReach) const override;
    void ChangeVertAxis() override;

    // ---- plotting and marking (nullptr and nothing written while Error is set)
    TPlotItem* Plot(double dOpen, double dHigh, double dLow, double dClose, const QString& Name);
    TPlotItem* Plot(double dOpen, double dHigh, double dLow, double dClose, int Cnt, int Effect,
                    const QString& Name);
    // The writes of every bar, inline: a full recalculation makes one of
    // them per bar and plot.
    TPlotItem* Plot(double Value, const QString& Name, int XValue = -1)
    {
        return Error() ? nullptr : FScript->Plot(Value, Name, XValue);
    }
    TPlotItem* PlotEx(double Value, const QString& Name, TColor Color)
    {
        return Error() ? nullptr : FScript->PlotEx(Value, Name, Color);
    }
    TPlotItem* PlotEx(double Value1, double Value2, const QString& Name, TColor Color);
    TPlotItem* PlotBuy(const QString& Name, double YValue, int Image, const QString& Mark, int XValue = -1);
    TPlotItem* PlotSell(const QString& Name, double YValue, int Image, const QString& Mark, int XValue = -1);
    TPlotItem* PlotNotSellBuy(const QString& Name, int XValue = -1);
    TPlotItem* Buy(const QString& SignalName, int Image, const QString& Mark);
    TPlotItem* Sell(const QString& SignalName, int Image, const QString& Mark);
    TPlotItem* NotSellBuy(const QString& SignalName, int Pos = -1);
    TPlotItem* EntryBuy(const QString& EntryName, int TradeType, double OrderPrice, int OrderQty);
    TPlotItem* EntrySell(const QString& EntryName, int TradeType, double OrderPrice, int OrderQty);
    TPlotItem* ExitBuy(const QString& EntryName, int TradeType, double OrderPrice, int OrderQty,
                       const QString& TargetName, int ExitOption);
    TPlotItem* ExitSell(const QString& EntryName, int TradeType, double OrderPrice, int OrderQty,
                        const QString& TargetName, int ExitOption);
    // Not silenced by Error: the plot of that name (a line plot when missing).
    TPlotItem* Plot(const QString& Name);
    // Not silenced by Error: moves (or adds) the base line Name.
    void PlotBaseLine(double Value, const QString& Name, TColor Color = clNone, int Width = -1, int Style = -1,
                      bool ValueVisible = false);

    // ---- parameters
    // The variable as an integer, Default when missing (nothing is added).
    int GetVarToInt(const QString& Name, int Default)
    {
        if (InFullPass() && SetupItem() == FPassSetup && FPassVarsOf && FPassVarsOf->Count() == FPassVarsCount)
            for (const TPassVar& v : FPassVars)
                if (v.Key.constData() == Name.constData() && v.Key.size() == Name.size() && v.Default == Default)
                    return v.Value;
        return FindVarToInt(Name, Default);
    }
    // The others add a missing variable with its default.
    double GetVarToDbl(const QString& Name, double Default);
    bool GetVarToBln(const QString& Name, bool Default);
    TSetupValue GetVar(const QString& Name, const TSetupValue& Default);
    // False when the variable does not exist.
    bool SetIntToVar(const QString& Name, int Value);
    bool SetBlnToVar(const QString& Name, bool Value);

    // ---- averages and direction
    // Sum of the values at From .. To in ascending order, from 0.0; indices
    // outside the list read as 0, values carry the list's multiplier (as
    // TValueList::GetValue reads them). A sum started at +0.0 never becomes
    // -0.0, so leaving out the zeros outside the list changes no bit. Inline,
    // with the averages below: a class asks for several windows on every bar,
    // and the sums overlap only where the calls are open to the compiler.
    static double SumRange(const TValueList& List, int From, int To);
    // Average of the Period values ending at the current bar; Error unless 0 < Period < Index.
    double Ma(TValueList* VList, int Period);
    // Average of the Period values ending at Start; Error unless Start > 0 and 0 < Period < Start.
    double Ma(TValueList* VList, int Start, int Period);
    // Direction of the Period average from Start - 1 to Start: 1, -1, 0.
    int MaUpDown(TValueList* VList, int Start, int Period);
    // MaUpDown's direction from m1, the average of the Period values before
    // Start, once its window was found to fit.
    static int MaUpDownFrom(const TValueList& List, int Start, int Period, double m1);
    // Share of rises among the Period values ending at Start, in percent.
    double Simrido(TValueList* VList, int Start, int Period);
    // Percent change of the close at Index; 0 where it has no meaning.
    double CalcRate(int Index);
    // Sum of the Period values ending at the current bar; 0 when fewer exist.
    double AccumN(TValueList* VList, int Period);

    // ---- wave codes and shape predicates (UKivoFuncInterWave.cpp)
    // Wave codes: 1 up-up, 2 flat-up, 3 up-flat, 4 up-down, 5 down-down,
    // 6 flat-down, 7 down-flat, 8 down-up, 0 flat-flat or no result. The
    // first five set Error on a failed guard; the others only return 0.
    int LineUpDown(TValueList* VList, int Start);
    // Inline, as IsLongMBong below: the house functions ask with fixed
    // counts on every bar, which the compiler then folds into the caller.
    int LineWaveEx(TValueList* VList, int Start, int Count);
    int MaWave(TValueList* VList, int Start, int Period);
    // Argument order (Start, Period, Count), as the engine's own callers pass it.
    int MaWaveEx(TValueList* VList, int Start, int Period, int Count);
    int MaEdge(TValueList* VList, int Start, int Period, int front, int back);
    int MaMiddle(TValueList* VList, int Start, int Period1, int Period2, int Count);
    int MaUpLower(TValueList* VList, int Start, int Period1, int Period2, int Seq, double MaxGap);
    int MaUpLowerEx(TValueList* VList, int Start, int Period1, int Period2, int Seq, int Front, double MaxGap);
    int MaCrossTurn(TValueList* VList, int Start, int Period1, int Period2, int Front, int Back);
    int MaTwin(TValueList* VList, int Start, int Period, int Count, int Front, int Back, double MaxGap);
    int MaTwinEx(TValueList* VList, int Start, int Period, int Count, int Front, int Back, double MaxGap);
    // Direction of the step from Earlier to Later: 1 up, -1 down, 0 flat.
    static int Direction(double Earlier, double Later);
    // The wave code of (earlier step, later step), tested in the fixed order.
    static int WaveCode(int Earlier, int Later);

    // ---- calendar, position and candle helpers (UKivoFuncInterCandle.cpp)
    double MonthOpen(int Start);
    double YearOpen(int Start);
    double DayOpen();
    double DayHigh();
    double DayLow();
    double DayDiff();
    int PosMonStart(int MonCnt, int Start);
    int FindCandleMaxPos(int Start, int Count);
    int FindCandleMinPos(int Start, int Count);
    double MaxPosValue(TValueList* VLIST, int Start, int Count);
    double MinPosValue(TValueList* VLIST, int Start, int Count);
    TColor SignalDay(int Pos);
    TColor SignalWek(int Pos);
    TColor SignalMon(int Pos);
    bool CandleUpDown();
    bool IsLongMBong(int Index, int iCnt);
    bool IsMinPrice(int Index);

protected:
    // Room in every plot's series too; parameters are read once per pass.
    void BeginFullPass(int Count) override;
    void EndFullPass() override;

private:
    struct TSignalHighs {
        double Week = 0;
        double Mon = 0;
    };
    // The first bar of the day of the current bar, -1 when none.
    int DayStartBar();
    double DayValue(TValueList* List);
    double PeriodOpen(int Start, int From, int Length);

    // The parameter Name names in the setup item, as Find gives it. Members
    // ask for the same parameters by the same literals on every bar: a lookup
    // is remembered by the name's text and checked before it is used.
    TSetupChartVar* FindVar(const QString& Name);
    // GetVarToInt past what the pass already read.
    int FindVarToInt(const QString& Name, int Default);
    struct TVarHint {
        const QChar* Key = nullptr;
        qsizetype Size = 0;
        const TSetupChartVars* Vars = nullptr;
        QPointer<TSetupChartVar> Var;
    };
    std::array<TVarHint, 8> FVarHints;
    int FNextHint = 0;
    // GetVarToInt within a full recalculation: nothing but the function runs
    // while it lasts, so a parameter's value is read once, by the name's
    // text, and kept until the pass ends, the function writes a parameter or
    // the collection changes.
    struct TPassVar {
        QString Key;  // shares the caller's text: its data cannot be reused for another text
        int Default = 0;
        int Value = 0;
    };
    std::vector<TPassVar> FPassVars;
    const TSetupChartItem* FPassSetup = nullptr;
    const TSetupChartVars* FPassVarsOf = nullptr;
    int FPassVarsCount = -1;

    // Few functions use the traffic lights: the holder joins the function's
    // set when first written, so the others begin no holder for it on every bar.
    TFuncState<TSignalHighs> FSignalHighs;
    TSignalHighs& SignalHighs()
    {
        FSignalHighs.Join(States());
        return *FSignalHighs;
    }
    TKivoScriptObject* FScript = nullptr;  // owned (QObject child)
};

// Inline: every class's step runs it on every bar.
inline void TInterFunction::Execute(int iIndex)
{
    TObjectFunction::Execute(iIndex);
    FScript->SetIndex(iIndex);
}

// Period + Extra >= Start, summed wide: a period from a setup cell or file
// may be the largest int, and the plain sum would overflow.
constexpr bool ReachesStart(int Period, int Extra, int Start)
{
    return std::int64_t(Period) + Extra >= Start;
}

// Body(ValueOf), ValueOf(k) giving List.GetValue(k): read from the list's
// storage when every index from Lowest to Highest lies in the list and it has
// no multiplier (GetValue's values there), else through GetValue. The
// routines a class asks on every bar read a few values each, where
// GetValue's checks would cost more than the reading.
template <class TBody>
auto WithListValues(const TValueList& List, int Lowest, int Highest, TBody&& Body)
{
    if (Lowest >= 0 && Highest < List.Count() && List.Multiplier() == 1.0) {
        const double* data = List.Data();
        return Body([data](int k) { return data[k]; });
    }
    return Body([&List](int k) { return List.GetValue(k); });
}

inline int TInterFunction::Direction(double Earlier, double Later)
{
    if (Later > Earlier)
        return 1;
    if (Later < Earlier)
        return -1;
    return 0;
}

inline int TInterFunction::WaveCode(int Earlier, int Later)
{
    if (Earlier == 0 && Later == 0)
        return 0;
    if (Earlier < 0 && Later > 0)
        return 8;
    if (Earlier > 0 && Later > 0)
        return 1;
    if (Earlier == 0 && Later > 0)
        return 2;
    if (Earlier > 0 && Later == 0)
        return 3;
    if (Earlier > 0 && Later < 0)
        return 4;
    if (Earlier < 0 && Later < 0)
        return 5;
    if (Earlier == 0 && Later < 0)
        return 6;
    return 7;
}

inline int TInterFunction::LineWaveEx(TValueList* VList, int Start, int Count)
{
    if (!VList || Start <= 0 || Count <= 0 || Count >= Start) {
        SetError(true);
        return 0;
    }
    return WithListValues(*VList, Start - Count, Start, [&](auto ValueOf) {
        const int s = Direction(ValueOf(Start - 1), ValueOf(Start));
        int e = 0;
        for (int k = 2; k <= Count; ++k) {
            const int d = Direction(ValueOf(Start - k), ValueOf(Start - k + 1));
            if (d == 0)
                continue;
            e = d;
            if (e == s)
                break;
        }
        return WaveCode(e, s);
    });
}

inline bool TInterFunction::IsLongMBong(int Index, int iCnt)
{
    // No bars to average over: false rather than a division by zero.
    TValueList* closes = C();
    TValueList* opens = O();
    if (!closes || !opens || iCnt <= 0 || Index - iCnt <= 0)
        return false;
    return WithListValues(*closes, Index - iCnt, Index, [&](auto Close) {
        return WithListValues(*opens, Index - iCnt, Index, [&](auto Open) {
            const double c = Close(Index), o = Open(Index);
            if (!(c < o && c < Open(Index - 1) && c < Close(Index - 1)))
                return false;
            double sum = 0.0;
            for (int k = Index - 1; k >= Index - iCnt; --k)
                sum += std::fabs(Close(k) - Open(k));
            return std::fabs(c - o) > 2 * sum / iCnt;
        });
    });
}

inline double TInterFunction::SumRange(const TValueList& List, int From, int To)
{
    const double* data = List.Data();
    const double multiplier = List.Multiplier();
    const int lo = std::max(From, 0);
    const int hi = std::min(To, List.Count() - 1);
    double sum = 0.0;
    if (multiplier == 1.0) {
        for (int k = lo; k <= hi; ++k)
            sum += data[k];
    } else {
        for (int k = lo; k <= hi; ++k)
            sum += data[k] * multiplier;
    }
    return sum;
}

inline double TInterFunction::Ma(TValueList* VList, int Period)
{
    const int index = Index();
    if (!VList || Period <= 0 || Period >= index) {
        SetError(true);
        return 0.0;
    }
    return SumRange(*VList, index - Period + 1, index) / Period;
}

inline double TInterFunction::Ma(TValueList* VList, int Start, int Period)
{
    // A missing list is a window that does not fit, as in the current-bar form.
    if (!VList || Start <= 0 || Period <= 0 || Period >= Start) {
        SetError(true);
        return 0.0;
    }
    return SumRange(*VList, Start - Period + 1, Start) / Period;
}

inline int TInterFunction::MaUpDown(TValueList* VList, int Start, int Period)
{
    if (!VList || Start <= 0 || Period <= 0 || ReachesStart(Period, 1, Start)) {
        SetError(true);
        return 0;
    }
    return MaUpDownFrom(*VList, Start, Period, SumRange(*VList, Start - Period, Start - 1) / Period);
}

inline int TInterFunction::MaUpDownFrom(const TValueList& List, int Start, int Period, double m1)
{
    double last = 0.0, first = 0.0;
    if (Start < List.Count() && List.Multiplier() == 1.0) [[likely]] {
        // Both lie in the list and are read as stored (GetValue's product
        // with 1.0 is the value itself).
        last = List.Data()[Start];
        first = List.Data()[Start - Period];
    } else {
        last = List.GetValue(Start);
        first = List.GetValue(Start - Period);
    }
    const double m2 = m1 + (last - first) / Period;
    if (m1 == m2)
        return 0;
    return m1 > m2 ? -1 : 1;
}

}  // namespace kivo
