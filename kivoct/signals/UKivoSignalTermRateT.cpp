// The term-return signal ("기간수익률") of the daily chart. Its mode picks a
// horizon: "단기" judges each day against the month's open and the daily
// averages, "중기" the running week against the open of the month's first
// week and the weekly averages, "장기" the running month by its six-month
// average and its recent peak. A side opens a position switch with a buy
// "매수" and closes it with a sell "매도" (image 0, no text). The weekly and
// monthly horizons keep separate switches for the bar that ends a week or a
// month and for the bars in between.
//
// Whether a bar ends a week or a month shows only with the next bar, so the
// chart's last bar is judged as a bar inside both; when the next bar arrives
// that judgement is settled from the switches as they stood before the bar,
// and the bar's mark is placed again: a live chart shows what a chart opened
// later shows. Registered in the chart package's class registry;
// user-interface thread only.

#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/signals/UKivoHouseSignal.h"

namespace kivo {

class TTermRateTSignal final : public THouseSignal {
public:
    using THouseSignal::THouseSignal;
    KIVO_SIGNAL_REG(TTermRateTSignal)

    void Initialize() override { THouseSignal::Initialize(); }

    void Reset() override
    {
        const bool daily = GetPeriod() == 1;
        SetUseMon(daily);
        SetUseWek(daily && ModeIndex() != 0);
        SetUseDay(GetPeriod() == 5);
        THouseSignal::Reset();
    }

    void Execute(int Index) override
    {
        THouseSignal::Execute(Index);
        TState& s = *FState;
        if (s.Open)
            Settle(Index - 1, s);
        const int m = MonthLast();
        if (!Guard(m >= 3))
            return;
        int side = 0;
        switch (ModeIndex()) {
        case 1: side = Calc_Week(Index); break;
        case 2: side = Calc_Month(Index, m); break;
        default: side = Calc_Day(Index, m); break;
        }
        const bool last = !Date() || Index + 1 >= Date()->size();
        if (!last) {
            Place(Index, Judge(s.Switches, side, Index, true), false);
            return;
        }
        // The chart's last bar: inside a week and a month until the next bar shows otherwise.
        s.Open = true;
        s.Side = side;
        s.Silent = Error();
        TSwitches tentative = s.Switches;
        Place(Index, Judge(tentative, side, Index, false), false);
    }

    // The sides of the three horizons for bar Index (1 buy side, -1 sell side, 0 neither).
    int Calc_Day(int Index, int m)
    {
        return CandleSide(MonO()->GetValue(m), Cv(Index), Ma(C(), Index, 5), Ma(C(), Index, 4),
                          Ma(C(), Index - 1, 4));
    }

    int Calc_Week(int /*Index*/)
    {
        const int w = WeekLast();
        return CandleSide(WekO()->GetValue(MonthFirstWeek(w)), WekC()->GetValue(w), Ma(WekC(), w, 5),
                          Ma(WekC(), w, 4), Ma(WekC(), w - 1, 4));
    }

    int Calc_Month(int /*Index*/, int m)
    {
        double mc[7];
        for (int k = 0; k < 7; ++k)
            mc[k] = MonC()->GetValue(m - k);
        // The six-month averages of this month and the two before: the side
        // reads the first two, a mark needs all three formed.
        double a6[3];
        for (int k = 0; k < 3; ++k)
            a6[k] = Ma(MonC(), m - k, 6);
        const double a6Before = a6[1];
        int side = 0;
        if (a6[0] > a6Before)
            side = mc[0] > a6[0] ? 1 : 0;
        else if (a6[0] < a6Before)
            side = mc[0] < a6[0] ? -1 : 0;
        // The recent peak: the first earlier month that rose, or the top of the
        // first rise that the month before it broke off.
        double peak = mc[0];
        for (int j = 2; j <= 5; ++j) {
            if (mc[j] > mc[j - 1]) {
                peak = mc[j];
                if (mc[j + 1] < mc[j])
                    break;
            }
        }
        const double mo = MonO()->GetValue(m);
        const double moBefore = MonO()->GetValue(m - 1);
        if (mc[0] > mc[1] && mc[0] > a6[0] && mo < mc[0] && mc[1] < moBefore && mc[0] > peak)
            side = 1;
        return side;
    }

private:
    struct TSwitches {
        bool FCheck_Day = false;
        bool FCheck_Wek1 = false;  // decided on the last bar of a week
        bool FCheck_Wek0 = false;  // on the other bars
        bool FCheck_MonM = false;  // on the last bar of a month
        bool FCheck_MonW = false;  // on the last bar of a week
        bool FCheck_MonD = false;  // on the other bars
    };
    struct TState {
        TSwitches Switches;  // after the last bar judged with its next bar known
        bool Open = false;   // the bar before was judged as the chart's last bar
        int Side = 0;        // its side
        bool Silent = false; // its evaluation raised Error: no mark
    };
    TFuncState<TState> FState{this};

    int ModeIndex() const { return SetupItem() ? SetupItem()->Mode() : 0; }

    // Bar Bar ends a week: the next bar's weekday is lower (a malformed date decides nothing).
    bool WeekEnd(int Bar, int Next) const
    {
        const int day = Weekday(Bar), next = Weekday(Next);
        return day > 0 && next > 0 && next < day;
    }
    bool MonthEnd(int Bar, int Next) const
    {
        const int month = MonthCode(Bar), next = MonthCode(Next);
        return month > 0 && next > 0 && next != month;
    }

    // Runs the switch of the mode for bar Bar of side Side: 1 when it opened
    // (a buy), -1 when it closed (a sell), 0 otherwise. Known: the bar after
    // Bar is known (without it Bar ends neither its week nor its month). The
    // dates are read only where the mode asks whether a week or month ends.
    int Judge(TSwitches& Sw, int Side, int Bar, bool Known) const
    {
        switch (ModeIndex()) {
        case 1:
            if (Known && WeekEnd(Bar, Bar + 1))
                return Flip(Sw.FCheck_Wek1, Side, {&Sw.FCheck_Wek0});
            return Flip(Sw.FCheck_Wek0, Side, {});
        case 2:
            if (Known && MonthEnd(Bar, Bar + 1))
                return Flip(Sw.FCheck_MonM, Side, {&Sw.FCheck_MonW, &Sw.FCheck_MonD});
            if (Known && WeekEnd(Bar, Bar + 1))
                return Flip(Sw.FCheck_MonW, Side, {});
            return Flip(Sw.FCheck_MonD, Side, {});
        default:
            return Flip(Sw.FCheck_Day, Side, {});
        }
    }
    // A position switch: a buy side opens it, a sell side closes it and the
    // positions Closes with it.
    static int Flip(bool& Switch, int Side, std::initializer_list<bool*> Closes)
    {
        if (!Switch && Side == 1) {
            Switch = true;
            return 1;
        }
        if (Switch && Side == -1) {
            Switch = false;
            for (bool* other : Closes)
                *other = false;
            return -1;
        }
        return 0;
    }

    void Place(int Bar, int Mark, bool Silent)
    {
        if (Silent || Error())
            return;
        if (Mark > 0)
            BuyAt(Bar, BuyText(), ImageArrow, QString());
        else if (Mark < 0)
            SellAt(Bar, SellText(), ImageArrow, QString());
    }

    // Judges bar Bar again now that the bar after it is known, from the
    // switches before it, and puts its mark in place of the tentative one.
    void Settle(int Bar, TState& s)
    {
        s.Open = false;
        NotSellBuy(BuyText(), Bar);
        NotSellBuy(SellText(), Bar);
        Place(Bar, Judge(s.Switches, s.Side, Bar, true), s.Silent);
    }
};

KIVO_SIGNAL_REGISTER(TTermRateTSignal)

}  // namespace kivo
