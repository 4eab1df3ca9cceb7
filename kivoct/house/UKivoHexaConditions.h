#pragma once
// The sell conditions the two hexagon indicators grade a daily chart by
// ("육각형" and "육각형과거"): the wave memory they keep from bar to bar (the
// latest top of the 5-bar average and the confirmed one before it, the close
// of the latest low of the closes, the 5-bar average at its latest low) and
// the inputs of one bar's conditions. Both call the toolkit through the
// function, so a test can force each result. User-interface thread only.
//
//   THexaWave& w = FState->Wave;                     // committed state of the function
//   const THexaInputs in = HexaInputs(*this, i, w);  // steps the memory, then reads bar i
//   if (in.Light == LightBlue || in.Close < w.FLowValue) ...

#include "platform/vcl/Colors.h"

namespace kivo {

class THouseIndicator;

struct THexaWave {
    int FUpWave1 = -1;         // bar of the latest top of the 5-bar average, -1 none
    int FUpWave2 = -1;         // bar of the confirmed top before it, -1 none
    double FLowValue = 0;      // close of the bar before the latest upturn of the closes
    double FMa5LowValue = 0;   // 5-bar average at the bar before its latest upturn
    bool operator==(const THexaWave&) const = default;
};

struct THexaInputs {
    TColor Light = 0;          // the daily traffic light of the bar
    double Close = 0;
    double Average5 = 0;       // 5- and 20-bar averages of the closes ending at the bar
    double Average20 = 0;
    bool Fall5 = false;        // the 5-bar average fell
    bool Fall20 = false;       // the 20-bar average fell
    bool LowerTop = false;     // the bar is a top of the 5-bar average lower than the confirmed one
    double Rate = 0;           // change of the close in percent
    bool LongFall = false;     // a long falling candle
    bool Below5() const { return Close < Average5; }
    bool Below20() const { return Close < Average20; }
    // "주의": a yellow light, a fall of more than 7 percent or a long falling candle.
    bool Caution() const;
};

// Steps Wave at bar i (from bar 20 on) and reads the inputs of bar i on the
// function's closes: the tops of the 5-bar average (a top confirmed when the
// average still falls three bars on), the lows of the closes and of the average.
// The 20-bar turn only the hexagon grades by is its own ask: the 20-bar
// direction asked here already raises Error on the bars the turn's window
// misses, so the history, which leaves the turn out, plots on the same bars.
THexaInputs HexaInputs(THouseIndicator& Func, int i, THexaWave& Wave);

}  // namespace kivo
