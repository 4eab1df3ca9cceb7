#pragma once
// The state a chart function carries from bar to bar, kept so that a live
// tick gives exactly what a full recalculation gives. A TFuncState<T> holds two
// copies of T: the committed one (the state after the bar before) and the
// pending one (the state the latest pass of the current bar wrote). The
// function's base Execute begins every pass of every holder it owns: on a new
// bar (IsAdd) the pending copy is committed first, then every pass starts with
// pending := committed. Reset and Clear put both copies back to the initial
// value. A pass therefore never sees what an earlier pass of the same bar
// wrote, and a bar's last pass decides what the next bar starts from.
//
// Intermediates kept per bar (a smoothed list, a running total per bar) need
// no holder: write them at their bar index.
//
// User-interface thread only, like the function that owns the holder.
//
//   struct TEmaState { double Prev = 0; };
//   TFuncState<TEmaState> FEma{this};             // a member of the function
//   ...
//   double e = k * C()->GetValue(Index()) + (1 - k) * FEma->Prev;   // committed value
//   FEma->Prev = e;                                                  // pending value

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

namespace kivo {

class TObjectFunction;

class TFuncStateBase {
public:
    TFuncStateBase() = default;
    TFuncStateBase(const TFuncStateBase&) = delete;
    TFuncStateBase& operator=(const TFuncStateBase&) = delete;
    virtual ~TFuncStateBase() = default;

    // committed := pending.
    virtual void Commit() = 0;
    // pending := committed.
    virtual void Restore() = 0;
    // Both := the initial value.
    virtual void Zero() = 0;

protected:
    friend class TFuncStateSet;
    // A state of whole 8-byte words that copy as they stand (every member's
    // plain struct of numbers): the set commits and restores it in place,
    // without a call per holder on every bar.
    unsigned char* FCommittedWords = nullptr;
    unsigned char* FPendingWords = nullptr;
    std::size_t FWords = 0;
};

// The holders of one function, in the order they enrolled.
class TFuncStateSet {
public:
    TFuncStateSet() = default;
    TFuncStateSet(const TFuncStateSet&) = delete;
    TFuncStateSet& operator=(const TFuncStateSet&) = delete;

    void Enrol(TFuncStateBase* State) { FItems.push_back(State); }
    void Leave(TFuncStateBase* State);
    // The start of a pass: commit on a new bar, then restore the committed copy.
    void Begin(bool IsAdd)
    {
        // After a commit the pending copy already equals the committed one.
        for (TFuncStateBase* state : FItems) {
            if (state->FWords == 0) {
                if (IsAdd)
                    state->Commit();
                else
                    state->Restore();
                continue;
            }
            unsigned char* to = IsAdd ? state->FCommittedWords : state->FPendingWords;
            const unsigned char* from = IsAdd ? state->FPendingWords : state->FCommittedWords;
            // The count is read once: the copy may not write it.
            const std::size_t words = state->FWords;
            for (std::size_t w = 0; w < words; ++w)
                std::memcpy(to + 8 * w, from + 8 * w, 8);
        }
    }
    void Zero();
    int Count() const { return int(FItems.size()); }

private:
    std::vector<TFuncStateBase*> FItems;
};

// The holder set of a function (defined with TObjectFunction).
TFuncStateSet& FuncStates(TObjectFunction* Owner);

template <class T>
class TFuncState final : public TFuncStateBase {
public:
    explicit TFuncState(TFuncStateSet& Set, T Initial = T{})
        : FSet(&Set), FInitial(Initial), FCommitted(Initial), FPending(Initial)
    {
        if constexpr (std::is_trivially_copyable_v<T> && alignof(T) >= 8) {
            FCommittedWords = reinterpret_cast<unsigned char*>(&FCommitted);
            FPendingWords = reinterpret_cast<unsigned char*>(&FPending);
            FWords = sizeof(T) / 8;
        }
        FSet->Enrol(this);
    }
    explicit TFuncState(TObjectFunction* Owner, T Initial = T{}) : TFuncState(FuncStates(Owner), Initial) {}
    // A holder outside any set: its owner begins and zeroes it itself, or
    // it joins a set later.
    TFuncState() : FSet(nullptr), FInitial{}, FCommitted{}, FPending{} {}
    // Enrols a holder made outside any set in Set (once). A holder joined
    // before its first write behaves as one enrolled from the start: until
    // then both copies hold the initial value, which neither a commit, a
    // restore nor a zero would change.
    void Join(TFuncStateSet& Set)
    {
        if (FSet)
            return;
        FSet = &Set;
        Set.Enrol(this);
    }
    ~TFuncState() override
    {
        if (FSet)
            FSet->Leave(this);
    }

    void Commit() override { FCommitted = FPending; }
    void Restore() override { FPending = FCommitted; }
    void Zero() override
    {
        FCommitted = FInitial;
        FPending = FInitial;
    }
    // The start of a pass, as the set does it for its holders.
    void Begin(bool IsAdd)
    {
        if (IsAdd)
            Commit();
        else
            Restore();
    }

    // The state after the bar before.
    const T& Committed() const { return FCommitted; }
    // The state this pass writes (it starts as the committed copy).
    T& Pending() { return FPending; }
    const T& Pending() const { return FPending; }
    T* operator->() { return &FPending; }
    const T* operator->() const { return &FPending; }
    T& operator*() { return FPending; }
    const T& operator*() const { return FPending; }

private:
    TFuncStateSet* FSet;
    T FInitial;
    T FCommitted;
    T FPending;
};

}  // namespace kivo
