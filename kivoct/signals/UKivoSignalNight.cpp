// The "밤야" signal of the tick chart: trades the turns of the 20-bar average
// outside the day trading hours (before 09:00 and from 17:00 on), buying when
// the average rises and the close is above it, selling when it falls and the
// close is below it, alternating. Every date starts without a position. The
// second mode adds the exit marks. Registered in the chart package's class
// registry; user-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"
#include "kivoct/util/DigitWords.h"

#include <algorithm>

namespace kivo {

class TNightSignal final : public THouseSignal {
public:
    using THouseSignal::THouseSignal;
    KIVO_SIGNAL_REG(TNightSignal)

    void Execute(int Index) override
    {
        THouseSignal::Execute(Index);
        if (!Guard(Index >= 60 && GetPeriod() == 6))
            return;
        CalcVip1();
    }

    void CalcVip1()
    {
        TState& s = *FState;
        CommitSignal(s.Book);
        const int i = Index();
        if (i > 1 && NewDate(i)) {
            s.Book.FSignal = 0;
            s.Book.FEnterPrice = 0;
            s.Book.FClearPrice = 0;
        }
        // Day trading hours, 09:00:00.00 and 17:00:00.00 excluded. A time that
        // is not eight digits cannot be placed outside them.
        const qint64 t = TimeValue(i);
        if (!Guard(t >= 0 && !(t > 9000000 && t < 17000000)))
            return;

        const double c = Cv(i);
        const int e = MaEdge(C(), i, 20, 1, 3);
        // The average decides only a wave that may turn the position; from bar
        // 60 its window always fits, so elsewhere it is not asked (a forced
        // result, which may raise Error, always is).
        const bool decides = (s.Book.FSignal != 1 && WaveDirection(e) == 1) ||
                             (s.Book.FSignal != -1 && WaveDirection(e) == -1);
        const double a20 = decides || ToolkitOverride() ? Ma(C(), 20) : 0;
        static const QString name = QStringLiteral("밤야");
        if (s.Book.FSignal != 1 && WaveDirection(e) == 1 && c > a20) {
            s.Book.FSignal_1 = 1;
            Buy(name, ImageArrow, BuyText());
        } else if (s.Book.FSignal == -1 || WaveDirection(e) != -1) {
            s.Book.FSignal_1 = 0;
            NotSellBuy(name, -1);
        } else if (c < a20) {
            s.Book.FSignal_1 = -1;
            Sell(name, ImageArrow, SellText());
        } else {
            s.Book.FSignal_1 = 0;
            NotSellBuy(name, -1);
        }
        if (Mode() == 1)
            CheckExit(s.Book);
    }

private:
    // Whether bar i's date differs from bar i - 1's (a date outside the store reads as empty).
    bool NewDate(int i) const
    {
        const QStringList* dates = Date();
        if (!dates)
            return false;
        const auto at = [dates](int k) { return k >= 0 && k < dates->size() ? QStringView(dates->at(k)) : QStringView(); };
        const QStringView now = at(i), before = at(i - 1);
        if (now.size() != before.size())
            return true;
        // Compared here, not by the library's call: the test runs on every bar.
        if (now.size() == 8)
            return FourChars(now, 0) != FourChars(before, 0) || FourChars(now, 4) != FourChars(before, 4);
        return !std::equal(now.begin(), now.end(), before.begin());
    }

    // Bar i's time (hhmmsscc) as a number; -1 unless it is eight digits.
    qint64 TimeValue(int i) const
    {
        const QStringList* times = Time();
        if (!times || i < 0 || i >= times->size())
            return -1;
        // Read on every bar: four characters at a time.
        unsigned first = 0, last = 0;
        if (!EightDigits(times->at(i), first, last))
            return -1;
        return qint64(first) * 10000 + last;
    }

    struct TState {
        TSignalBook Book;  // FSignal / FSignal_1 with the entry and exit prices
    };
    TFuncState<TState> FState{this};
};

KIVO_SIGNAL_REGISTER(TNightSignal)

}  // namespace kivo
