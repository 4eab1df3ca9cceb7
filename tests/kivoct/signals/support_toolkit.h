#pragma once
// Forced toolkit results for the house-function tests (the seam of
// THouseFunction::SetToolkitOverride).
//
// TToolkitTable forces results by rows: a routine, optionally the list it is
// called on (by its name on the function: "C", "O", "MonC", "WekO", ...), the
// bar being executed, the call's Start and its first two arguments after
// Start (the periods, mostly). Later rows win. Every call is logged, so a test can
// also see which calls a class makes. A forced value keeps the routine's own
// Error unless the row says otherwise: the window still decides.
//
// TToolkitChaos gives every call a plausible result of its kind drawn from a
// hash of the call and of the current bar's close: on a live bar each tick
// moves the close and so flips the results, which drives a signal through
// its branches and its withdrawals.
//
//   TToolkitTable forced;
//   forced.Add({.Routine = TToolkitRoutine::MaEdge, .List = "C", .Bar = 45, .Arg = 5, .Value = 8});
//   forced.Add({.Routine = TToolkitRoutine::Ma, .Bar = 46, .Value = 0, .Error = true});

#include "kivoct/signals/UKivoHouseFunction.h"

#include <QString>

#include <optional>
#include <vector>

namespace kivo {

// The name of List on Func ("C", "MonC", ...); "other" for any other list, "" for none.
QString ListName(const THouseFunction& Func, const TValueList* List);

struct TForcedRow {
    TToolkitRoutine Routine = TToolkitRoutine::Ma;
    QString List;               // empty: any list
    int Bar = -1;               // the function's bar (Index); -1 any
    int Through = -1;           // with Bar: the row holds for bars Bar .. Through
    std::optional<int> Start;   // the call's Start; unset any
    std::optional<int> Arg;     // the first argument after Start; unset any
    std::optional<int> Arg2;    // the second argument after Start; unset any
    double Value = 0;
    std::optional<bool> Error;  // unset: the routine's own
};

// One call as the table saw it.
struct TToolkitLogEntry {
    int Bar = 0;
    TToolkitCall Call;
    QString List;
    bool Forced = false;
    // "MaEdge(C,45,5,3,2)"
    QString Text() const;
};

class TToolkitTable : public TToolkitOverride {
public:
    void Add(const TForcedRow& Row) { FRows.push_back(Row); }
    void Clear() { FRows.clear(); }
    const std::vector<TToolkitLogEntry>& Log() const { return FLog; }
    void ClearLog() { FLog.clear(); }
    // The calls logged at bar Bar, as Text() gives them.
    QStringList CallsAt(int Bar) const;

    std::optional<TToolkitResult> Force(const THouseFunction& Func, const TToolkitCall& Call) override;

private:
    std::vector<TForcedRow> FRows;
    std::vector<TToolkitLogEntry> FLog;
};

class TToolkitChaos : public TToolkitOverride {
public:
    explicit TToolkitChaos(unsigned Seed = 1) : FSeed(Seed) {}
    std::optional<TToolkitResult> Force(const THouseFunction& Func, const TToolkitCall& Call) override;

private:
    unsigned FSeed;
};

}  // namespace kivo
