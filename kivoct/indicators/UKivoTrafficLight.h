#pragma once
// The traffic-light colour rules ("신호등"): whether a series of closes is in a
// rising (red), undecided (yellow) or falling (blue) phase at one index, by
// the daily, weekly, monthly and average rules. Written once for any close
// series: the chart's own bars (TInterFunction::SignalDay, SignalWek and
// SignalMon; the traffic light TSignalFunction) and the week and month
// aggregates of a daily chart (the hexagon diagram, the pass/fail stamp).
//
// The averages come from the caller's toolkit (any object with TInterFunction's
// Ma(List, Start, Period) and MaUpDown(List, Start, Period): the function
// itself, whose toolkit a test may force), so a window that does not fit raises
// the caller's Error exactly as the toolkit does and gives its 0; the rule
// still gives a colour. The weekly and monthly rules update the caller's
// remembered recent high, which the caller keeps in its state holder. Values
// outside a list read as 0. User-interface thread only, like the callers.
//
//   const TColor c = WeeklyLight(*this, WekC(), WekC()->Count() - 1, s.FWeekHigh, MonthOpen(-1));

#include "kivoct/quote/UKivoQuoteList.h"
#include "platform/vcl/Colors.h"

namespace kivo {

inline constexpr TColor LightRed = TColor(0x000000FF);
inline constexpr TColor LightYellow = TColor(0x0000FFFF);
inline constexpr TColor LightBlue = TColor(0x00FF0000);

// The value at Index of List; 0 without a list or outside it.
inline double ValueAt(const TValueList* List, int Index)
{
    return List ? List->GetValue(Index) : 0.0;
}

// The daily rule on its inputs: above the month's open red when the close is
// above its 5-value average or the 4-value average rises, else yellow; below
// it yellow when the close is at least that average and the 4-value average
// rises, else blue; on it yellow.
TColor DayLightColor(double Close, double MonthOpen, double Average5, bool Rising);
// The average rule on its inputs: red when either direction rises and Value is
// above Average, blue when either falls and Value is below it, else yellow.
TColor AverageLightColor(double Value, double Average, int Direction1, int Direction2);
// The monthly rule on its inputs (index s; names as MonthlyLight's).
TColor MonthLightColor(double Close, double CloseBefore, double Open, double OpenBefore, double Average6,
                       int Direction6, double High);

// The daily rule at index s of Closes: 4-value averages ending at s and s - 1,
// the 5-value average ending at s, against MonthOpen.
template <class Toolkit>
TColor DailyLight(Toolkit& Tool, TValueList* Closes, int s, double MonthOpen)
{
    const double a4 = Tool.Ma(Closes, s, 4);
    const double a4Before = Tool.Ma(Closes, s - 1, 4);
    const double a5 = Tool.Ma(Closes, s, 5);
    return DayLightColor(ValueAt(Closes, s), MonthOpen, a5, a4 > a4Before);
}

// The weekly rule at index s of Closes: a peak at s - 1 becomes the recent
// High; the daily rule's cases with the 5-value average and the 4-value
// average's direction; a close that breaks above High while the close before
// stood below it turns any colour red.
template <class Toolkit>
TColor WeeklyLight(Toolkit& Tool, TValueList* Closes, int s, double& High, double MonthOpen)
{
    const double w = ValueAt(Closes, s);
    const double w1 = ValueAt(Closes, s - 1);
    if (ValueAt(Closes, s - 2) < w1 && w1 > w)
        High = w1;
    const double a5 = Tool.Ma(Closes, s, 5);
    const bool rising = Tool.MaUpDown(Closes, s, 4) == 1;
    const TColor colour = DayLightColor(w, MonthOpen, a5, rising);
    return colour != LightRed && High > w1 && w > High ? LightRed : colour;
}

// The monthly rule at index s of Closes and Opens: a peak at s - 1 becomes the
// recent High; red when the 6-value average rises and the close is above it,
// blue when it falls and the close is below it, else yellow; a rising bar after
// a falling one that closes through High and above the average turns red.
template <class Toolkit>
TColor MonthlyLight(Toolkit& Tool, TValueList* Closes, TValueList* Opens, int s, double& High)
{
    const double m = ValueAt(Closes, s);
    const double m1 = ValueAt(Closes, s - 1);
    if (ValueAt(Closes, s - 2) < m1 && m1 > m)
        High = m1;
    const double a6 = Tool.Ma(Closes, s, 6);
    const int direction = Tool.MaUpDown(Closes, s, 6);
    return MonthLightColor(m, m1, ValueAt(Opens, s), ValueAt(Opens, s - 1), a6, direction, High);
}

// The average rule at index s of Closes with the periods n - 1 and n: Value
// against the n-value average and the directions of both averages.
template <class Toolkit>
TColor AverageLight(Toolkit& Tool, TValueList* Closes, int s, int n, double Value)
{
    const double a = Tool.Ma(Closes, s, n);
    const int u1 = Tool.MaUpDown(Closes, s, n - 1);
    const int u2 = Tool.MaUpDown(Closes, s, n);
    return AverageLightColor(Value, a, u1, u2);
}

}  // namespace kivo
