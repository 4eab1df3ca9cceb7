#pragma once
// The base of every chart function (indicators, house indicators, trading
// signals, price sub-lines): TObjectFunction is the function object of one
// chart series. The chart drives it through its virtual operations: Initialize
// once after the factory created it, Reset for a full recalculation, Execute
// and LastAdd for the last bar, FindYMinMax / SetYMinMax for the pane's range,
// Draw / DrawReverse for legends, SetQuoteValue when the bar store changes.
//
// It binds the bar store of the pane's instrument (date, time and the seven
// lists O, H, L, C, V, M, K) and the quote store; every list read through
// GetList records its data key in QuoteList, so the chart recalculates only
// the functions that read changed data. It keeps higher-period candles
// (half-hour, day, week, month, year) in value lists and marks the monthly
// expiry day on the bar store.
//
// A live tick equals a full recalculation: everything carried from bar to bar
// (the aggregation families included) lives in TFuncState holders, whose
// committed copy is the state after the bar before and whose pending copy the
// current pass writes; a new bar commits, a repeat of the live bar starts again
// from the committed copy, Reset zeroes both. Concrete classes never derive
// from this class directly but from TInterFunction (UKivoFuncInter).
//
// User-interface thread only; no locks.
//
//   class TMyFunction : public TInterFunction {
//       void Reset() override { SetUseDay(true); TInterFunction::Reset(); }
//       void Execute(int iIndex) override {
//           TInterFunction::Execute(iIndex);
//           double v = Ma(C(), 20);                    // sets Error when it does not fit
//           Plot(v, "MA", -1);                         // nothing while Error is set
//       }
//   };

#include "kivoct/indicators/UKivoFuncState.h"
#include "platform/chart/ChartFunction.h"
#include "platform/chart/ChartSeries.h"
#include "platform/vcl/StringList.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace kivo {

class ChartWidget;
class TKivoChartQuote;
struct TMarkReach;
class TQuoteValue;
class TSetupChartItem;
class TSubChartItem;
class TValueList;

// Something a function draws over the columns Left..Right of its pane,
// its top Rise pixels above the row of Value (toward the pane's top edge;
// on an inverted axis a low stands there): the pane's corner rows keep
// above it, so they cover no bar and no line.
struct TCornerReach {
    int Left = 0, Right = 0;
    double Value = 0.0;
    int Rise = 0;
};

// The missing value of the open, high and low lookups of the toolkit.
inline constexpr double MissingValue = -999999999999999.0;

class TObjectFunction : public ChartFunction {
public:
    // AOwner: the function's series (the factory's host series), which owns it;
    // another owner or none gives a function without a series.
    explicit TObjectFunction(QObject* AOwner = nullptr);
    ~TObjectFunction() override;

    // ---- class-level registration (every concrete class has its own, calling these first)
    static void RegClass(TSetupChartItem* Item);
    static void RegSetup(TSetupChartItem* Item);

    // ---- binding
    TQuoteValue* QuoteValue() const { return FQuoteValue; }
    // Takes the store's date and time lists and its lists Open, High, Low,
    // Close, Totvol, Money, Lock; nullptr clears all nine.
    virtual void SetQuoteValue(TQuoteValue* Value);
    TKivoChartQuote* Quote() const { return FQuote; }
    void SetQuote(TKivoChartQuote* Value);
    TSetupChartItem* SetupItem() const { return FSetupItem; }
    void SetSetupItem(TSetupChartItem* Value) { FSetupItem = Value; }
    TSubChartItem* SubItem() const { return FSubItem; }
    void SetSubItem(TSubChartItem* Value) { FSubItem = Value; }
    // A number of the function's latest full recalculation (a new history,
    // a setting changed), never given to another recalculation nor to
    // another function: the pane sizes its room for corner rows again after
    // one, and a function made where a deleted one stood is not taken for it.
    std::uint64_t Resets() const { return FResets; }
    ChartWidget* ParentChart() const { return FParentChart; }
    void SetParentChart(ChartWidget* Value) { FParentChart = Value; }
    // Binds the pane context (sub item, setup item, quote store, chart) from the series.
    virtual void Initialize();

    // The setup item's period kind and step (0 without one).
    int GetPeriod() const;
    int GetStep() const;
    int Period() const { return GetPeriod(); }
    int Step() const { return GetStep(); }
    const QString& Path() const { return FPath; }
    void SetPath(const QString& Value) { FPath = Value; }
    int PeriodAlign() const { return FPeriodAlign; }
    void SetPeriodAlign(int Value) { FPeriodAlign = Value; }
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& Value) { FTitle = Value; }

    // ---- data access
    // The bound store's list of Field (created empty and asked of the host when
    // missing); records the data key. nullptr without a store.
    TValueList* GetList(const QString& Field);
    // The list Field of the store named by an execution key (found or created);
    // records KeyEx "." Field. nullptr when KeyEx is not five parts.
    TValueList* GetList(const QString& KeyEx, const QString& Field);
    // Date list of instrument Key for the own period and step (store found or created).
    const QStringList* GetDate(const QString& Key);
    // Time list of the existing store named by the execution key; nullptr otherwise.
    const QStringList* GetTime(const QString& KeyEx);
    const QStringList* GetTime(const QString& Key, int iPeriod, int iStep);

    // Data keys read, sorted, no duplicates, letter case ignored.
    const TStringList& QuoteList() const { return FQuoteList; }
    const QString& ExecuteKey() const { return FExecuteKey; }
    void SetExecuteKey(const QString& Value) { FExecuteKey = Value; }

    const QStringList* Date() const { return FDate; }
    const QStringList* Time() const { return FTime; }
    TValueList* O() const { return FO; }
    TValueList* H() const { return FH; }
    TValueList* L() const { return FL; }
    TValueList* C() const { return FC; }
    TValueList* V() const { return FV; }
    TValueList* M() const { return FM; }
    TValueList* K() const { return FK; }

    // ---- the cycle
    int Index() const { return FIndex; }
    bool IsAdd() const { return FIsAdd; }
    bool IsLast() const { return FIsLast; }
    bool Error() const { return FError; }
    void SetError(bool Value) { FError = Value; }

    // Full recalculation: empties the series, then a placeholder point for
    // every bar and Execute for every bar. It is a pass of its own: BeginFullPass and
    // EndFullPass frame it, and InFullPass is true in between, so what a
    // function resolves by name can be resolved once for all bars and what
    // only a live bar needs is skipped.
    virtual void ReExecute();
    bool InFullPass() const { return FInFullPass; }
    // How many bars or records the full pass under way executes.
    int FullPassCount() const { return FFullPassCount; }
    // A new last bar: with no fields a placeholder point and Execute(aIndex);
    // with data keys, Execute(aIndex) only when the function read one of them.
    virtual void LastAdd(int aIndex, const QStringList& Fields = QStringList());
    // Per-bar bookkeeping: IsAdd, IsLast, Error, the aggregation families,
    // expiry days. Written here so that the steps of the classes above, which
    // run it on every bar, take it in.
    virtual void Execute(int aIndex);
    // Clears the bookkeeping (data keys, bucket keys and counters, every state
    // holder) and puts an out-of-range mode back to 0.
    virtual void Reset();

    // ---- the pane
    virtual void FindYMinMax(int aStartPos, int aEndPos, int& aMinPos, int& aMaxPos, double& aMinValue,
                             double& aMaxValue);
    virtual void SetYMinMax(int aMinPos, int aMaxPos, double aMinValue, double aMaxValue);
    // Appends how far the function's marks on bars aStartPos..aEndPos reach
    // in pixels past their levels; the pane fits its range to hold them.
    virtual void MarkReach(int aStartPos, int aEndPos, std::vector<TMarkReach>& aReach) const;
    // The rows the function writes in its pane's top right corner
    // (TLevelLabels::WriteCorner), in the chart's font; none by default.
    virtual QStringList CornerRows() const { return {}; }
    // How many rows CornerRows gives, without writing them (the pane asks
    // on every tick).
    virtual int CornerRowCount() const { return int(CornerRows().size()); }
    // Appends what the function draws between the chart's pixel columns
    // Left and Right that rows in its pane's top right corner must stand
    // above (TCornerReach): bars, level lines, the highest price label.
    virtual void CornerReach(int Left, int Right, std::vector<TCornerReach>& Reach) const;
    // The place of a word the function writes in the legend's row at its
    // pane's top right (the direction word), Top its top and its right end
    // 5 pixels short of Right; none by default. The chart asks before the
    // pane's legends and keeps the place; legend lines that would meet it
    // are left out (TPaneLabels::KeepCornerWord).
    virtual QRect CornerWord(int Top, int Right);
    virtual void Draw(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft,
                      QPoint& RightTop, QPoint& RightBottom);
    virtual void DrawReverse(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft,
                             QPoint& RightTop, QPoint& RightBottom);
    virtual void ChangeVertAxis();
    int MinPos() const { return FMinPos; }
    int MaxPos() const { return FMaxPos; }
    double MinValue() const { return FMinValue; }
    double MaxValue() const { return FMaxValue; }

    // ---- chart-layer hooks
    // The series was emptied: Index -1, the aggregation families emptied.
    void Clear() override;
    // Empties and deactivates the series.
    void AddPoints(ChartSeries* Source) override;
    void ClearData() {}
    void ClearChart() {}
    void ReverseDraw() {}

    // ---- aggregation families
    bool UseMin() const { return FUseMin; }
    void SetUseMin(bool Value) { FUseMin = Value; }
    bool UseDay() const { return FUseDay; }
    void SetUseDay(bool Value) { FUseDay = Value; }
    bool UseWek() const { return FUseWek; }
    void SetUseWek(bool Value) { FUseWek = Value; }
    bool UseMon() const { return FUseMon; }
    void SetUseMon(bool Value) { FUseMon = Value; }
    bool UseYer() const { return FUseYer; }
    void SetUseYer(bool Value) { FUseYer = Value; }
    bool UseExpDate() const { return FUseExpDate; }
    void SetUseExpDate(bool Value) { FUseExpDate = Value; }
    int StepMin() const { return FStepMin; }
    void SetStepMin(int Value) { FStepMin = Value; }

    int CntMin() const { return FMin.Counter(); }
    int CntDay() const { return FDay.Counter(); }
    int CntWek() const { return FWek.Counter(); }
    int CntMon() const { return FMon.Counter(); }
    int CntYer() const { return FYer.Counter(); }
    const QString& BaseMin() const { return FMin.BaseKey(); }
    const QString& BaseDay() const { return FDay.BaseKey(); }
    const QString& BaseWek() const { return FWek.BaseKey(); }
    const QString& BaseMon() const { return FMon.BaseKey(); }
    const QString& BaseYer() const { return FYer.BaseKey(); }
    const QStringList& DateMin() const { return FMin.Dates; }
    const QStringList& DateDay() const { return FDay.Dates; }
    const QStringList& DateWek() const { return FWek.Dates; }
    const QStringList& DateMon() const { return FMon.Dates; }
    const QStringList& DateYer() const { return FYer.Dates; }

    TValueList* MinO() const { return FMin.O.get(); }
    TValueList* MinH() const { return FMin.H.get(); }
    TValueList* MinL() const { return FMin.L.get(); }
    TValueList* MinC() const { return FMin.C.get(); }
    TValueList* DayO() const { return FDay.O.get(); }
    TValueList* DayH() const { return FDay.H.get(); }
    TValueList* DayL() const { return FDay.L.get(); }
    TValueList* DayC() const { return FDay.C.get(); }
    TValueList* WekO() const { return FWek.O.get(); }
    TValueList* WekH() const { return FWek.H.get(); }
    TValueList* WekL() const { return FWek.L.get(); }
    TValueList* WekC() const { return FWek.C.get(); }
    TValueList* MonO() const { return FMon.O.get(); }
    TValueList* MonH() const { return FMon.H.get(); }
    TValueList* MonL() const { return FMon.L.get(); }
    TValueList* MonC() const { return FMon.C.get(); }
    TValueList* YerO() const { return FYer.O.get(); }
    TValueList* YerH() const { return FYer.H.get(); }
    TValueList* YerL() const { return FYer.L.get(); }
    TValueList* YerC() const { return FYer.C.get(); }

    // The state holders of this function (they enrol themselves).
    TFuncStateSet& States() { return FStates; }

protected:
    // The frame of a full recalculation of Count bars (the series are already
    // empty): room for Count points in the function's series.
    virtual void BeginFullPass(int Count);
    virtual void EndFullPass() {}

    // The value range FindYMinMax found last.
    void SetMinMaxFound(int aMinPos, int aMaxPos, double aMinValue, double aMaxValue);

    double FXValue = 0;

private:
    // One aggregation family: O, H, L, C lists, one date per bucket, and the
    // running bucket as committed (after the bar before) and pending state.
    struct TBucketState {
        QString Key;        // the bucket key as the family defines it
        QString Scope;      // what else must match: date, hour, year
        int Counter = 0;    // bars in the running bucket
        int Buckets = 0;    // buckets so far
        double O = 0, H = 0, L = 0, C = 0;  // running bucket
        int DateBar = -1;   // the bar whose date the running bucket carries
        bool operator==(const TBucketState&) const = default;
        TBucketState() = default;
        TBucketState(const TBucketState&) = default;
        // Runs twice a bar for every family in use: texts that already share
        // their data are not copied again.
        TBucketState& operator=(const TBucketState& Other);
    };
    struct TFamily {
        explicit TFamily(const char* Prefix);
        std::unique_ptr<TValueList> O, H, L, C;
        QStringList Dates;
        // Outside the function's holder set: a family that is not in use is
        // never written, so only families in use need a commit or a restore.
        TFuncState<TBucketState> State;
        int Counter() const { return State.Pending().Counter; }
        const QString& BaseKey() const { return State.Pending().Key; }
        void Empty();
    };
    enum class TFamilyKind { Min, Day, Wek, Mon, Yer };

    void RecordKey(const QString& Key);
    void Aggregate(TFamily& Family, TFamilyKind Kind, int aIndex);
    // The date of bar aIndex; empty outside the store.
    const QString& DateAt(int aIndex) const;
    void DetectExpiry(int aIndex);
    bool IsExpiryDay(int aIndex) const;
    // Placeholder point (x = aIndex, y = 0) on the series.
    void AddFunctionXY(int aIndex);

    TFuncStateSet FStates;
    QString FExecuteKey;
    TStringList FQuoteList;
    bool FError = false;
    int FIndex = 0;
    std::uint64_t FResets = 0;
    int FMinPos = 0, FMaxPos = 0;
    double FMinValue = 0, FMaxValue = 0;
    QString FPath;
    QString FTitle;
    TSubChartItem* FSubItem = nullptr;
    TSetupChartItem* FSetupItem = nullptr;
    TKivoChartQuote* FQuote = nullptr;
    TQuoteValue* FQuoteValue = nullptr;
    ChartWidget* FParentChart = nullptr;
    bool FIsAdd = false;
    bool FIsLast = false;
    bool FInFullPass = false;
    int FFullPassCount = 0;
    bool FUseMin = false, FUseMon = false, FUseWek = false, FUseDay = false, FUseYer = false;
    bool FUseExpDate = false;
    int FStepMin = 30;
    int FPeriodAlign = 2;
    const QStringList* FDate = nullptr;
    const QStringList* FTime = nullptr;
    TValueList *FO = nullptr, *FH = nullptr, *FL = nullptr, *FC = nullptr, *FV = nullptr, *FM = nullptr,
               *FK = nullptr;
    TFamily FMin, FDay, FWek, FMon, FYer;
};

inline void TObjectFunction::Execute(int aIndex)
{
    if (!FQuoteValue || !FDate)
        return;
    if (aIndex != FIndex) {
        FIsAdd = true;
        FIndex = aIndex;
    } else {
        FIsAdd = false;
    }
    // The store's bar count: FDate is its date list.
    FIsLast = int(FDate->size()) == FIndex + 1;
    FError = false;
    // Every pass of a bar starts from the state after the bar before.
    FStates.Begin(FIsAdd);
    if (FUseMin)
        Aggregate(FMin, TFamilyKind::Min, aIndex);
    if (FUseDay)
        Aggregate(FDay, TFamilyKind::Day, aIndex);
    if (FUseMon)
        Aggregate(FMon, TFamilyKind::Mon, aIndex);
    if (FUseWek)
        Aggregate(FWek, TFamilyKind::Wek, aIndex);
    if (FUseYer)
        Aggregate(FYer, TFamilyKind::Yer, aIndex);
    if (FUseExpDate && FIsAdd)
        DetectExpiry(aIndex);
}

}  // namespace kivo
