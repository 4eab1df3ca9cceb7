/*
 * Turns plain numbers into a light colour, with no list access and no stored state. The header's
 * templates compute the averages, directions and recent high, then call one of these three
 * functions.
 */
#include "kivoct/indicators/UKivoTrafficLight.h"

namespace kivo {

TColor DayLightColor(double Close, double MonthOpen, double Average5, bool Rising)
{
    if (Close > MonthOpen)
        return Close > Average5 || Rising ? LightRed : LightYellow;
    if (Close < MonthOpen)
        return Close >= Average5 && Rising ? LightYellow : LightBlue;
    return LightYellow;
}

TColor AverageLightColor(double Value, double Average, int Direction1, int Direction2)
{
    TColor colour = LightYellow;
    if ((Direction1 == 1 || Direction2 == 1) && Value > Average)
        colour = LightRed;
    // Value cannot be both above and below Average, so this never overrides the red; an equal
    // Value stays yellow.
    if ((Direction1 == -1 || Direction2 == -1) && Value < Average)
        colour = LightBlue;
    return colour;
}

TColor MonthLightColor(double Close, double CloseBefore, double Open, double OpenBefore, double Average6,
                       int Direction6, double High)
{
    // Blue needs a close below Average6 and the breakout one above it, so the breakout can only
    // lift yellow.
    TColor colour = LightYellow;
    if (Direction6 == 1 && Close > Average6)
        colour = LightRed;
    else if (Direction6 == -1 && Close < Average6)
        colour = LightBlue;
    // A falling bar, then a rising one that closes through the recent high.
    if (colour != LightRed && CloseBefore < OpenBefore && Close > Open && CloseBefore < High && High < Close &&
        Close > Average6)
        colour = LightRed;
    return colour;
}

}  // namespace kivo
