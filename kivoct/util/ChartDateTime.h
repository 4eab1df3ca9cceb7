#pragma once
// Date-time values of the chart package: days since 1899-12-30 as a double,
// the time of day as the fraction (0.5 is noon). Before 1899-12-30 the whole
// part still counts days back while the fraction is the time of that day,
// so -1.25 is 1899-12-29 06:00. Pure functions, any thread.

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace kivo {

using TDateTime = double;

// The value of a calendar date at midnight; false for an impossible date
// (year outside 1-9999, month 1-12, day of that month).
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Value);
// The fraction of a time of day; false outside 0-23, 0-59, 0-59, 0-999.
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Value);
// A date value and a time fraction as one value (the time is added to the
// day, also for days before 1899-12-30).
TDateTime ComposeDateTime(TDateTime Date, TDateTime Time);

// Conversions to and from Qt's types (local time, milliseconds rounded).
QDate DateTimeToQDate(TDateTime Value);
QTime DateTimeToQTime(TDateTime Value);
QDateTime DateTimeToQDateTime(TDateTime Value);
TDateTime QDateToDateTime(const QDate& Date);
TDateTime QDateTimeToDateTime(const QDateTime& Value);

// Day of the week: 1 Sunday ... 7 Saturday.
int DayOfWeek(TDateTime Value);
// ISO 8601 week number (1-53).
int WeekOfTheYear(TDateTime Value);

}  // namespace kivo
