#pragma once
// The base of the house functions: the 23 trading signals (kivoct/signals/,
// through THouseSignal) and the house indicators (kivoct/house/). It adds to
// the standard frame (TStdFunction: the live bar's plot points taken back
// before each repeat) the two things every house class needs so that a live
// tick shows what a full recalculation shows:
//
// - Marks on the live bar follow its latest evaluation. Buy and Sell here
//   remember the names they marked the live bar with; a repeat of that bar
//   first withdraws them (NotSellBuy of each name), so a mark whose condition
//   lapsed at a later tick is gone, whether or not the class withdraws it
//   itself.
// - The toolkit (Ma, MaEdge, MaTwin, MaUpDown, MaWave, ...) is called through
//   this class, which lets a test force its results per bar (SetToolkitOverride).
//   Without an override each call costs one pointer test.
//   The window averages of the price lists a pass of a bar sums are kept
//   for the rest of that pass (TAverageMemo), so the routines a class asks
//   on one bar sum each window once.
//
// State carried from bar to bar lives in TFuncState holders (UKivoFuncState.h),
// never in plain members. User-interface thread only.
//
//   class TMyHouse : public THouseFunction {
//       TFuncState<TMyState> FState{this};
//       void Execute(int i) override {
//           THouseFunction::Execute(i);
//           if (MaEdge(C(), i, 5, 3, 2) == 8) Buy("내신호", 0, "매수");
//       }
//   };

#include "kivoct/indicators/UKivoFuncInterWave.h"
#include "kivoct/indicators/UKivoFuncStd.h"
#include "kivoct/setup/UKivoSetupItem.h"

#include <QString>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

namespace kivo {

class THouseFunction;

// The toolkit routines a test can force.
enum class TToolkitRoutine {
    Ma,  // both forms; the current-bar form reports Start = Index
    MaUpDown,
    Simrido,
    LineUpDown,
    LineWaveEx,
    MaWave,
    MaWaveEx,
    MaEdge,
    MaMiddle,
    MaUpLower,
    MaUpLowerEx,
    MaCrossTurn,
    MaTwin,
    MaTwinEx,
    MonthOpen,
    PosMonStart,
    MaxPosValue,
    MinPosValue,
    SignalDay,
    SignalWek,
    SignalMon,
    IsLongMBong,
    IsMinPrice,
    CalcRate,
};
inline constexpr int ToolkitRoutineCount = int(TToolkitRoutine::CalcRate) + 1;
// The routine's name as the code calls it ("MaEdge").
const char* ToolkitRoutineName(TToolkitRoutine Routine);

// One toolkit call of a house function, with what the routine itself gave.
struct TToolkitCall {
    TToolkitRoutine Routine = TToolkitRoutine::Ma;
    const TValueList* List = nullptr;  // nullptr for routines without a list
    int Start = 0;                     // the bar or entry the call is about
    std::array<int, 5> Args{};         // the integer arguments after Start, in order
    double Value = 0;                  // the routine's own result
    bool Error = false;                // Error after the routine: its window did not fit, or an earlier one
};

// A forced result: the value the caller gets and whether the call raises Error.
struct TToolkitResult {
    double Value = 0;
    bool Error = false;
};

// Forces toolkit results; installed by tests only.
class TToolkitOverride {
public:
    virtual ~TToolkitOverride() = default;
    // The result Func gets for Call on its current bar; nullopt keeps the routine's own.
    virtual std::optional<TToolkitResult> Force(const THouseFunction& Func, const TToolkitCall& Call) = 0;
};

class THouseFunction : public TStdFunction {
public:
    using TStdFunction::TStdFunction;

    // The inherited step; a repeat of the live bar then withdraws the marks
    // its earlier pass placed. Written here so that the bars of a full
    // recalculation, which carry no marks from a pass before, cost no call.
    void Execute(int iIndex) override
    {
        // The store's lists do not change during the pass; a new pass (a tick)
        // sums afresh, a bar of a full recalculation goes on from the bar before.
        FAverages.Open(InFullPass());
        FWindowError = false;
        TStdFunction::Execute(iIndex);
        if (!FLiveMarks.empty()) [[unlikely]]
            ForgetLiveMarks();
    }

    // A new store's lists are named to the averages memo at its next ask.
    void SetQuoteValue(TQuoteValue* Value) override
    {
        FAverages.Unbind();
        TStdFunction::SetQuoteValue(Value);
    }

    // The setup item's period, as TObjectFunction::GetPeriod reads it, without
    // a call: the classes test it on every bar.
    int GetPeriod() const
    {
        const TSetupChartItem* item = SetupItem();
        return item ? item->Period() : 0;
    }

    // Error as the base keeps it; clearing it also forgets that a window raised it.
    void SetError(bool Value)
    {
        if (!Value)
            FWindowError = false;
        TStdFunction::SetError(Value);
    }
    // Whether this pass's Error was raised by a toolkit routine whose window
    // did not fit (not by a guard), and not cleared since.
    bool WindowError() const { return FWindowError && Error(); }

    // The toolkit's results come from Value until it is reset to nullptr (not owned).
    void SetToolkitOverride(TToolkitOverride* Value) { FToolkit = Value; }
    TToolkitOverride* ToolkitOverride() const { return FToolkit; }

    // Weekday of bar i's date as cmStrToWeek numbers it (1 Sunday ... 7
    // Saturday); 0 for a bar outside the store or a malformed date (never the
    // clock's day).
    int Weekday(int i) const;
    // Year and month (yyyymm) of bar i's date; 0 outside the store or when the
    // first six characters are not digits.
    int MonthCode(int i) const;

    // ---- marks (as TInterFunction's; the live bar's are remembered for its next pass)
    TPlotItem* Buy(const QString& SignalName, int Image, const QString& Mark);
    TPlotItem* Sell(const QString& SignalName, int Image, const QString& Mark);
    // Withdraws the marks of SignalName from bar Pos (-1: the current bar). In
    // a full recalculation the current bar carries only what this pass placed
    // on it (Reset took the rest away), so a name the pass did not place there
    // has nothing to withdraw and the call costs no look-up of the signal series.
    TPlotItem* NotSellBuy(const QString& SignalName, int Pos = -1);
    // Marks on an earlier bar Pos (never a later one), for a judgement the
    // next bar completes; silent while Error is set. Its pass does not
    // withdraw them: the class that places them withdraws them (NotSellBuy of Pos).
    TPlotItem* BuyAt(int Pos, const QString& SignalName, int Image, const QString& Mark);
    TPlotItem* SellAt(int Pos, const QString& SignalName, int Image, const QString& Mark);

    // ---- the toolkit (TInterFunction's routines, forceable)
    double Ma(TValueList* VList, int Period)
    {
        return Tool<double>(TToolkitRoutine::Ma, VList, Index(), {Period},
                            [&] { return MemoMa(VList, Index(), Period); });
    }
    double Ma(TValueList* VList, int Start, int Period)
    {
        return Tool<double>(TToolkitRoutine::Ma, VList, Start, {Period},
                            [&] { return MemoMa(VList, Start, Period); });
    }
    int MaUpDown(TValueList* VList, int Start, int Period)
    {
        return Tool<int>(TToolkitRoutine::MaUpDown, VList, Start, {Period},
                         [&] { return MemoMaUpDown(VList, Start, Period); });
    }
    double Simrido(TValueList* VList, int Start, int Period)
    {
        return Tool<double>(TToolkitRoutine::Simrido, VList, Start, {Period},
                            [&] { return TInterFunction::Simrido(VList, Start, Period); });
    }
    int LineUpDown(TValueList* VList, int Start)
    {
        return Tool<int>(TToolkitRoutine::LineUpDown, VList, Start, {},
                         [&] { return TInterFunction::LineUpDown(VList, Start); });
    }
    int LineWaveEx(TValueList* VList, int Start, int Count)
    {
        return Tool<int>(TToolkitRoutine::LineWaveEx, VList, Start, {Count},
                         [&] { return TInterFunction::LineWaveEx(VList, Start, Count); });
    }
    int MaWave(TValueList* VList, int Start, int Period)
    {
        return Tool<int>(TToolkitRoutine::MaWave, VList, Start, {Period},
                         [&] { return wave::MaWave(*this, Averages(), VList, Start, Period); });
    }
    int MaWaveEx(TValueList* VList, int Start, int Period, int Count)
    {
        return Tool<int>(TToolkitRoutine::MaWaveEx, VList, Start, {Period, Count},
                         [&] { return wave::MaWaveEx(*this, Averages(), VList, Start, Period, Count); });
    }
    int MaEdge(TValueList* VList, int Start, int Period, int front, int back)
    {
        return Tool<int>(TToolkitRoutine::MaEdge, VList, Start, {Period, front, back},
                         [&] { return wave::MaEdge(*this, Averages(), VList, Start, Period, front, back); });
    }
    int MaMiddle(TValueList* VList, int Start, int Period1, int Period2, int Count)
    {
        return Tool<int>(TToolkitRoutine::MaMiddle, VList, Start, {Period1, Period2, Count},
                         [&] { return wave::MaMiddle(*this, Averages(), VList, Start, Period1, Period2, Count); });
    }
    int MaUpLower(TValueList* VList, int Start, int Period1, int Period2, int Seq, double /*MaxGap*/)
    {
        return Tool<int>(TToolkitRoutine::MaUpLower, VList, Start, {Period1, Period2, Seq},
                         [&] { return wave::MaUpLowerEx(*this, Averages(), VList, Start, Period1, Period2, Seq, 0); });
    }
    int MaUpLowerEx(TValueList* VList, int Start, int Period1, int Period2, int Seq, int Front, double /*MaxGap*/)
    {
        return Tool<int>(TToolkitRoutine::MaUpLowerEx, VList, Start, {Period1, Period2, Seq, Front}, [&] {
            return wave::MaUpLowerEx(*this, Averages(), VList, Start, Period1, Period2, Seq, Front);
        });
    }
    int MaCrossTurn(TValueList* VList, int Start, int Period1, int Period2, int Front, int Back)
    {
        return Tool<int>(TToolkitRoutine::MaCrossTurn, VList, Start, {Period1, Period2, Front, Back},
                         [&] {
                             return wave::MaCrossTurn(*this, Averages(), VList, Start, Period1, Period2, Front, Back);
                         });
    }
    int MaTwin(TValueList* VList, int Start, int Period, int Count, int Front, int Back, double /*MaxGap*/)
    {
        return Tool<int>(TToolkitRoutine::MaTwin, VList, Start, {Period, Count, Front, Back},
                         [&] { return wave::MaTwin(*this, Averages(), VList, Start, Period, Count, Front, Back); });
    }
    int MaTwinEx(TValueList* VList, int Start, int Period, int Count, int Front, int Back, double /*MaxGap*/)
    {
        return Tool<int>(TToolkitRoutine::MaTwinEx, VList, Start, {Period, Count, Front, Back},
                         [&] { return wave::MaTwinEx(*this, Averages(), VList, Start, Period, Count, Front, Back); });
    }
    double MonthOpen(int Start)
    {
        return Tool<double>(TToolkitRoutine::MonthOpen, nullptr, Start, {},
                            [&] { return TInterFunction::MonthOpen(Start); });
    }
    int PosMonStart(int MonCnt, int Start)
    {
        return Tool<int>(TToolkitRoutine::PosMonStart, nullptr, Start, {MonCnt},
                         [&] { return TInterFunction::PosMonStart(MonCnt, Start); });
    }
    double MaxPosValue(TValueList* VList, int Start, int Count)
    {
        return Tool<double>(TToolkitRoutine::MaxPosValue, VList, Start, {Count},
                            [&] { return TInterFunction::MaxPosValue(VList, Start, Count); });
    }
    double MinPosValue(TValueList* VList, int Start, int Count)
    {
        return Tool<double>(TToolkitRoutine::MinPosValue, VList, Start, {Count},
                            [&] { return TInterFunction::MinPosValue(VList, Start, Count); });
    }
    TColor SignalDay(int Pos)
    {
        return Tool<TColor>(TToolkitRoutine::SignalDay, nullptr, Pos, {},
                            [&] { return TInterFunction::SignalDay(Pos); });
    }
    TColor SignalWek(int Pos)
    {
        return Tool<TColor>(TToolkitRoutine::SignalWek, nullptr, Pos, {},
                            [&] { return TInterFunction::SignalWek(Pos); });
    }
    TColor SignalMon(int Pos)
    {
        return Tool<TColor>(TToolkitRoutine::SignalMon, nullptr, Pos, {},
                            [&] { return TInterFunction::SignalMon(Pos); });
    }
    bool IsLongMBong(int Start, int iCnt)
    {
        return Tool<bool>(TToolkitRoutine::IsLongMBong, nullptr, Start, {iCnt},
                          [&] { return TInterFunction::IsLongMBong(Start, iCnt); });
    }
    bool IsMinPrice(int Start)
    {
        return Tool<bool>(TToolkitRoutine::IsMinPrice, nullptr, Start, {},
                          [&] { return TInterFunction::IsMinPrice(Start); });
    }
    double CalcRate(int Start)
    {
        return Tool<double>(TToolkitRoutine::CalcRate, nullptr, Start, {},
                            [&] { return TInterFunction::CalcRate(Start); });
    }

protected:
    // What the averages memo carried from bar to bar holds within one full
    // recalculation only.
    void BeginFullPass(int Count) override
    {
        FAverages.Renew();
        TStdFunction::BeginFullPass(Count);
    }
    void EndFullPass() override
    {
        FAverages.Renew();
        TStdFunction::EndFullPass();
    }

private:
    // Ma(VList, Start, Period) through the bar's averages; a window that
    // raises Error is neither kept nor answered from them.
    double MemoMa(TValueList* VList, int Start, int Period)
    {
        if (Start <= 0 || Period >= Start)
            return TInterFunction::Ma(VList, Start, Period);
        return Averages()->Average(VList, Start, Period, [&] { return TInterFunction::Ma(VList, Start, Period); });
    }
    // MaUpDown(VList, Start, Period), with the average before Start carried
    // over from earlier bars where a full recalculation carries it.
    int MemoMaUpDown(TValueList* VList, int Start, int Period)
    {
        if (!FAverages.Carried(Period) || !VList || Start <= 0 || ReachesStart(Period, 1, Start))
            return TInterFunction::MaUpDown(VList, Start, Period);
        const double before = Averages()->Average(
            VList, Start - 1, Period, [&] { return SumRange(*VList, Start - Period, Start - 1) / Period; });
        return MaUpDownFrom(*VList, Start, Period, before);
    }
    // The bar's averages, bound to the store's price lists at the first ask
    // after the store was set.
    TAverageMemo* Averages()
    {
        if (!FAverages.Bound()) [[unlikely]]
            FAverages.Bind({C(), H(), L(), O(), V()});
        return &FAverages;
    }

    template <class R, class Run>
    R Tool(TToolkitRoutine Routine, const TValueList* List, int Start, std::initializer_list<int> Args, Run&& Own)
    {
        if (!FToolkit) [[likely]] {
            if (Error())
                return Own();
            const R result = Own();
            FWindowError = Error();
            return result;
        }
        return R(Forced(Routine, List, Start, Args, [&] { return double(Own()); }));
    }
    // Runs the routine as without an override (some read Error), then asks the override.
    template <class Run>
    double Forced(TToolkitRoutine Routine, const TValueList* List, int Start, std::initializer_list<int> Args,
                  Run&& Own)
    {
        TToolkitCall call;
        call.Routine = Routine;
        call.List = List;
        call.Start = Start;
        std::copy_n(Args.begin(), std::min(Args.size(), call.Args.size()), call.Args.begin());
        const bool before = Error();
        call.Value = Own();
        call.Error = Error();
        return Answer(call, before);
    }
    // The override's answer to Call (or the routine's own); Error as the answer says, or as it was.
    double Answer(const TToolkitCall& Call, bool ErrorBefore);
    TPlotItem* Remember(TPlotItem* Placed, const QString& SignalName);
    // The names of the bar's marks are dropped on a new bar; on a repeat of
    // the bar its marks are withdrawn first.
    void ForgetLiveMarks();

    TToolkitOverride* FToolkit = nullptr;
    // A toolkit routine raised this pass's Error.
    bool FWindowError = false;
    // The window averages of the price lists summed in this pass of the bar.
    TAverageMemo FAverages;
    // Names the live bar's marks carry, to withdraw on its next pass.
    std::vector<QString> FLiveMarks;
};

}  // namespace kivo
