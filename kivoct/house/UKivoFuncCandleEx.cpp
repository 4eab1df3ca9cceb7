// The double chart ("더블차트") of the price pane: the candles of a longer
// time frame behind the chart's own, each stretched over the bars it covers:
// monthly or weekly candles on a daily chart, monthly on a weekly chart,
// yearly on a monthly chart, and on a minute chart five-minute candles (of a
// one-minute chart, built here), half-hour candles (steps 2 to 15) or daily
// candles. In the "최근" modes only the latest candle shows. Registered in the
// chart package's class registry; user-interface thread only.

#include "kivoct/house/UKivoHouseIndicator.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/series/UKivoCandleExSeries.h"
#include "kivoct/util/DigitWords.h"

#include <algorithm>
#include <cstdint>

namespace kivo {

class TCandleExFunction final : public THouseIndicator {
public:
    using THouseIndicator::THouseIndicator;
    KIVO_HOUSE_REG(TCandleExFunction)

    void Reset() override
    {
        for (TValueList* list : {&F5MinO, &F5MinH, &F5MinL, &F5MinC})
            list->ClearValues();
        FUse5Min = false;
        SetUseMin(false);
        SetUseMon(false);
        SetUseWek(false);
        SetUseDay(false);
        SetUseYer(false);
        if (QuoteValue())
            ChooseAggregate();
        THouseIndicator::Reset();
    }

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        const int kind = GetPeriod();
        if (!Guard(kind != 0 && kind != 4))
            return;
        bool written = false;
        // Year, month, week, day and minute candles, in that order; the rest
        // of a family is read only where it has candles.
        TValueList* const opens[] = {YerO(), MonO(), WekO(), DayO(), MinO()};
        for (int k = 0; k < 5; ++k)
            if (opens[k] && opens[k]->Count() > 0) {
                const TCandleLists a = Family(k);
                const int j = a.O->Count() - 1;
                Plot(a.O->GetValue(j), a.H->GetValue(j), a.L->GetValue(j), a.C->GetValue(j), a.Count, 0, Name());
                written = true;
            }
        if (FUse5Min) {
            const TFive& f = FiveMinutes(Index);
            Plot(f.O, f.H, f.L, f.C, f.Count, 0, Name());
            written = true;
        }
        if (!Guard(written))
            return;
        if (Index == 0)
            if (auto* series = dynamic_cast<UKivoCandleExSeries::TCandleExSeries*>(Plot(Name())->ChartSeries()))
                series->SetMode(Mode() == 0 && (kind == 1 || kind == 2 || kind == 3 || kind == 5) ? 1 : 2);
    }

private:
    // The running five-minute candle.
    struct TFive {
        long long Key = -1;  // date, hour and five-minute slot; -1 none
        int Count = 0;       // chart bars in the candle (F5MinCnt)
        int Candles = 0;     // candles so far
        double O = 0, H = 0, L = 0, C = 0;
    };
    TFuncState<TFive> F5Min{this};
    bool FUse5Min = false;
    // The last eight-character date read and its number (a cache of Number, not state).
    std::uint64_t FLastDate[2] = {0, 0};
    long long FLastDateNumber = 0;
    // One entry per five-minute candle.
    TValueList F5MinO{QStringLiteral("MIN5O")}, F5MinH{QStringLiteral("MIN5H")}, F5MinL{QStringLiteral("MIN5L")},
        F5MinC{QStringLiteral("MIN5C")};

    static QString Name() { return QStringLiteral("더블차트"); }

    struct TCandleLists {
        TValueList *O, *H, *L, *C;
        int Count;
    };
    // The lists of family k: 0 year, 1 month, 2 week, 3 day, 4 minutes.
    TCandleLists Family(int k) const
    {
        switch (k) {
        case 0: return {YerO(), YerH(), YerL(), YerC(), CntYer()};
        case 1: return {MonO(), MonH(), MonL(), MonC(), CntMon()};
        case 2: return {WekO(), WekH(), WekL(), WekC(), CntWek()};
        case 3: return {DayO(), DayH(), DayL(), DayC(), CntDay()};
        default: return {MinO(), MinH(), MinL(), MinC(), CntMin()};
        }
    }

    void ChooseAggregate()
    {
        const int step = GetStep();
        switch (GetPeriod()) {
        case 1:
            if (Mode() == 2)
                SetUseWek(true);
            else
                SetUseMon(true);
            break;
        case 2:
            SetUseMon(true);
            break;
        case 3:
            SetUseYer(true);
            break;
        case 5:
            if (step == 1)
                FUse5Min = true;
            else if (step >= 2 && step <= 15)
                SetUseMin(true);
            else
                SetUseDay(true);
            break;
        default:
            break;
        }
    }

    // The number of a date or time text as toLongLong reads it: plain digits
    // read in place, every other text through toLongLong.
    static long long Number(const QString& Text)
    {
        unsigned first = 0, last = 0;
        if (EightDigits(Text, first, last))
            return first * 10000LL + last;
        if (Text.isEmpty() || Text.size() > 18)
            return Text.toLongLong();
        long long value = 0;
        for (const QChar ch : Text) {
            if (ch < u'0' || ch > u'9')
                return Text.toLongLong();
            value = value * 10 + (ch.unicode() - u'0');
        }
        return value;
    }

    // A time text's number split as number / 1000000 (the hour) and number % 1000000.
    static void SplitTime(const QString& Text, long long& Hour, int& Rest)
    {
        unsigned first = 0, last = 0;
        if (EightDigits(Text, first, last)) {
            Hour = first / 100;
            Rest = int(first % 100 * 10000 + last);
            return;
        }
        const long long whole = Number(Text);
        Hour = whole / 1000000;
        Rest = int(whole % 1000000);
    }

    // Number() of a date text; the bars of a day repeat the text before.
    long long DateNumber(const QString& Text)
    {
        if (Text.size() == 8) {
            const std::uint64_t words[2] = {FourChars(Text, 0), FourChars(Text, 4)};
            if (words[0] == FLastDate[0] && words[1] == FLastDate[1])
                return FLastDateNumber;
            FLastDate[0] = words[0];
            FLastDate[1] = words[1];
            FLastDateNumber = Number(Text);
            return FLastDateNumber;
        }
        return Number(Text);
    }

    // Brings the five-minute candles up to bar i. The key holds the date and
    // the hour as well as the slot, so that after a gap in the data a bar never
    // joins an older candle; a bar stamped exactly on a five-minute mark closes
    // the candle that ends at it.
    const TFive& FiveMinutes(int i)
    {
        TFive& f = *F5Min;
        const QStringList* dates = Date();
        const QStringList* times = Time();
        const long long date = dates && i < dates->size() ? DateNumber(dates->at(i)) : 0;
        long long hour = 0;
        int t = 0;
        if (times && i < times->size())
            SplitTime(times->at(i), hour, t);
        const int slot = t / 50000;
        const auto keyOf = [date](long long Hour, long long Slot) { return (date * 100 + Hour) * 100 + Slot; };
        long long key = keyOf(hour, slot);
        if (f.Key >= 0 && t % 50000 == 0 && f.Key == (slot == 0 ? keyOf(hour - 1, 11) : keyOf(hour, slot - 1)))
            key = f.Key;
        const double o = Ov(i), h = Hv(i), l = Lv(i), c = Cv(i);
        if (key != f.Key) {
            f = TFive{key, 1, f.Candles + 1, o, h, l, c};
        } else {
            f.H = std::max(f.H, h);
            f.L = std::min(f.L, l);
            f.C = c;
            ++f.Count;
        }
        const int j = f.Candles - 1;
        // The count changes only where a candle starts (or a repeat of the bar undoes one).
        if (F5MinO.Count() != f.Candles)
            for (TValueList* list : {&F5MinO, &F5MinH, &F5MinL, &F5MinC})
                list->SetCount(f.Candles);
        F5MinO.SetValue(j, f.O);
        F5MinH.SetValue(j, f.H);
        F5MinL.SetValue(j, f.L);
        F5MinC.SetValue(j, f.C);
        return f;
    }
};

KIVO_HOUSE_REGISTER(TCandleExFunction)

}  // namespace kivo
