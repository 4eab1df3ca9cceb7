#pragma once
// The frame of the monthly sell signals, TBigCeilSignal ("대천정") and
// TMinusParaSignal ("음포선"): on any chart period they judge each bar by the
// monthly aggregate of the chart's bars (the current month still open) and
// give at most one sell per calendar month, on the first bar of the month
// whose test holds; the month's later bars neither add nor remove marks. A
// class gives the months it needs and its test. Driven by the chart like any
// house signal; user-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

#include <QStringView>

#include <algorithm>
#include <array>

namespace kivo {

class TMonthSellSignal : public THouseSignal {
public:
    using THouseSignal::THouseSignal;

    void Reset() override;
    void Execute(int Index) override;

protected:
    // The strategy, which names the marks too.
    virtual QString SignalName() const = 0;
    // Fewer month entries than this raise Error.
    virtual int MinMonths() const = 0;
    // The class's test on bar Index; Cur and Prev are the current and the previous month's entries.
    virtual bool Holds(int Index, int Cur, int Prev) = 0;
    // The 6-month average of monthly closes turns or runs upward at Cur (wave codes 1 to 4).
    bool MonthWaveUp(int Cur);

private:
    // yyyymm of the month that got its sell (the first six characters of its
    // bars' dates); empty when none. Kept as characters, not as a QString:
    // the state is copied on every bar.
    struct TMonthText {
        std::array<char16_t, 6> Chars{};
        qsizetype Size = 0;
        QStringView View() const { return QStringView(Chars.data(), Size); }
        void Assign(QStringView Text)
        {
            Size = std::min<qsizetype>(Text.size(), qsizetype(Chars.size()));
            std::copy_n(Text.utf16(), Size, Chars.data());
        }
    };
    struct TState {
        TMonthText FSignalMon;
    };
    TFuncState<TState> FState{this};
};

}  // namespace kivo
