#pragma once
// The shared bar set of the indicator tests: daily and minute bars with gaps,
// flat runs, limit moves, month and year ends and expiry weeks (one whose
// Thursday is a holiday), and the loading of bars into a bar store. Every
// indicator and signal test feeds its functions from here, so a case found
// once is covered for all of them.

#include <QString>

#include <vector>

namespace kivo {

class TQuoteValue;

struct HarnessBar {
    QString Date;  // "YYYYMMDD"
    QString Time;  // "HHMMSSxx", or "" for daily bars
    double O = 0, H = 0, L = 0, C = 0, V = 0, M = 0, K = 0;
};

// About 100 trading days from 2023-11-01 to 2024-03-20: the expiry Thursdays
// 2023-11-09, 2023-12-14, 2024-02-08, 2024-03-14 and the holiday Thursday
// 2024-01-11 (its Wednesday 2024-01-10 is the expiry day); a year end; a gap of
// a week; a flat run of closes; an upper and a lower limit move.
const std::vector<HarnessBar>& DailyBars();
// Five-minute bars over three sessions (2024-01-12, 2024-01-15 and, after a
// month's gap, 2024-02-15) with eight-digit times, bars exactly on half-hour
// boundaries, a gap from 09:10 to 10:15 and a flat run.
const std::vector<HarnessBar>& MinuteBars();
// One tick of the real-time feed: price, and the day's volume and money so far.
struct HarnessTick {
    QString Date;  // "YYYYMMDD"
    QString Time;  // "HHMMSSxx"
    double P = 0, V = 0, M = 0;
};
// A store's kind and step with the ticks it is fed.
struct HarnessScript {
    const char* Name;
    int Period;  // 5 minute, 6 tick
    int Step;
    std::vector<HarnessTick> Ticks;
};
// Ticks of two sessions, several a minute, with quiet steps of 3, 7 and 12
// minutes and a tick exactly on an hour: for a one-minute chart (a quiet step
// appends several bars at once) and a tick chart of step 3.
const std::vector<HarnessScript>& GapScripts();
// Appends bars [0, Count) (all when Count < 0) to the store.
void LoadBars(TQuoteValue& Store, const std::vector<HarnessBar>& Bars, int Count = -1);

}  // namespace kivo
