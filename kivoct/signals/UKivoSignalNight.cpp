// The "밤야" signal of the tick chart: trades the turns of the 20-bar average
// outside the day trading hours (before 09:00 and from 17:00 on), buying when
// the average rises and the close is above it, selling when it falls and the
// close is below it, alternating. Every date starts without a position. The
// second mode adds the exit marks. Registered in the chart package's class
// registry; user-interface thread only.

#include "kivoct/signals/UKivoHouseSignal.h"

#include <algorithm>
#include <cstring>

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
        const QString& text = times->at(i);
        if (text.size() != 8)
            return -1;
        // Four characters at a time (16-bit lanes, the first in the lowest):
        // the time is read on every bar.
        const quint64 lanes[2] = {FourChars(text, 0), FourChars(text, 4)};
        static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the lanes are read in little-endian order");
        constexpr quint64 top = 0x8000800080008000u;
        qint64 value = 0;
        for (const quint64 w : lanes) {
            // A lane is a digit when below 0x8000, at least '0' and not above '9'.
            const quint64 atLeast0 = w + 0x7FD07FD07FD07FD0u, above9 = w + 0x7FC67FC67FC67FC6u;
            if ((w & top) != 0 || (atLeast0 & ~above9 & top) != top)
                return -1;
            const quint64 d = w - 0x0030003000300030u;
            const quint64 pairs = (d * 10 + (d >> 16)) & 0x0000FFFF0000FFFFu;
            value = value * 10000 + qint64(((pairs * 100) + (pairs >> 32)) & 0xFFFFFFFFu);
        }
        return value;
    }

    // Characters From .. From + 3 of Text as one word.
    static quint64 FourChars(QStringView Text, qsizetype From)
    {
        quint64 w;
        std::memcpy(&w, Text.data() + From, sizeof w);
        return w;
    }

    struct TState {
        TSignalBook Book;  // FSignal / FSignal_1 with the entry and exit prices
    };
    TFuncState<TState> FState{this};
};

KIVO_SIGNAL_REGISTER(TNightSignal)

}  // namespace kivo
