/*
 * Holds one process-wide clock function that ChartNow calls, or reads the system time when it is
 * empty.
 */
#include "kivoct/util/ChartClock.h"

#include <QDateTime>

#include <utility>

namespace kivo {
namespace {

TChartClock& InstalledClock()
{
    static TChartClock clock;
    return clock;
}

}  // namespace

TDateTime ChartNow()
{
    const TChartClock& clock = InstalledClock();
    if (clock)
        return clock();
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

void SetChartClock(TChartClock Clock)
{
    InstalledClock() = std::move(Clock);
}

// The old clock is copied before the new one replaces it, so nested overrides must end in reverse
// order.
ChartClockOverride::ChartClockOverride(TChartClock Clock) : previous_(InstalledClock())
{
    SetChartClock(std::move(Clock));
}

ChartClockOverride::~ChartClockOverride()
{
    SetChartClock(std::move(previous_));
}

}  // namespace kivo
