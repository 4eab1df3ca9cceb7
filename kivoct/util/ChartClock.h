#pragma once
// "Now" for the chart package. Whatever reads the current date and time (the
// date and time readers of UKivoChartDef fall back to it) asks ChartNow(), so
// tests can fix the clock. Set the clock on the user-interface thread before
// the chart runs; reading it is safe from any thread while nobody sets it.
//
//   ChartClockOverride fixed([] { return 45296.5; });   // 2024-01-05 12:00
//   cmStrToDate("");                                     // 45296.5

#include "kivoct/util/ChartDateTime.h"

#include <functional>

namespace kivo {

using TChartClock = std::function<TDateTime()>;

// The local date and time, or what the installed clock says.
TDateTime ChartNow();
// Installs a clock; an empty one restores the system clock.
void SetChartClock(TChartClock Clock);

// Installs a clock for its lifetime and restores the one before it.
class ChartClockOverride {
public:
    explicit ChartClockOverride(TChartClock Clock);
    ~ChartClockOverride();
    ChartClockOverride(const ChartClockOverride&) = delete;
    ChartClockOverride& operator=(const ChartClockOverride&) = delete;

private:
    TChartClock previous_;
};

}  // namespace kivo
