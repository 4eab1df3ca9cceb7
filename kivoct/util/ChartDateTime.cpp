/*
 * Converts between day-count doubles and Qt dates and times. The whole part and the fraction are
 * handled separately, because below zero the fraction still runs forward within its day.
 */
#include "kivoct/util/ChartDateTime.h"

#include <cmath>

namespace kivo {
namespace {

const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

}  // namespace

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Value)
{
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1)
        return false;
    const QDate d(Year, Month, Day);
    if (!d.isValid())
        return false;
    // Written only on success; 1900-01-01 gives 2.
    Value = double(kEpoch.daysTo(d));
    return true;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Value)
{
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
        return false;
    // 06:00 is 21600000 ms of 86400000, so 0.25.
    Value = (((Hour * 60.0 + Min) * 60.0 + Sec) * 1000.0 + MSec) / kMsPerDay;
    return true;
}

TDateTime ComposeDateTime(TDateTime Date, TDateTime Time)
{
    return Date < 0 ? Date - Time : Date + Time;
}

QDate DateTimeToQDate(TDateTime Value)
{
    // Truncation, not floor: -1.25 must give day -1, where floor would give -2.
    return kEpoch.addDays(static_cast<qint64>(std::trunc(Value)));
}

QTime DateTimeToQTime(TDateTime Value)
{
    const double frac = std::fabs(Value - std::trunc(Value));
    qint64 ms = std::llround(frac * kMsPerDay);
    // A fraction just below 1 can round up to a full day; it is held at 23:59:59.999 because the
    // date part doesn't move on.
    if (ms >= qint64(kMsPerDay))
        ms = qint64(kMsPerDay) - 1;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

QDateTime DateTimeToQDateTime(TDateTime Value)
{
    return QDateTime(DateTimeToQDate(Value), DateTimeToQTime(Value));
}

TDateTime QDateToDateTime(const QDate& Date)
{
    return double(kEpoch.daysTo(Date));
}

TDateTime QDateTimeToDateTime(const QDateTime& Value)
{
    const double time = Value.time().msecsSinceStartOfDay() / kMsPerDay;
    return ComposeDateTime(QDateToDateTime(Value.date()), time);
}

// Shifts Qt's numbering: Sunday 7 becomes 1, Saturday 6 becomes 7.
int DayOfWeek(TDateTime Value)
{
    // Qt: Monday 1 ... Sunday 7.
    return DateTimeToQDate(Value).dayOfWeek() % 7 + 1;
}

int WeekOfTheYear(TDateTime Value)
{
    return DateTimeToQDate(Value).weekNumber();
}

}  // namespace kivo
