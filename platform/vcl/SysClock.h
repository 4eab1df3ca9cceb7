#pragma once
// "Now" for everything that reads the clock, and date-time values as the packages
// store them: TDateTime, a double counting days since 1899-12-30 with the time of
// day as its fraction. Tests fix the clock so that conversions, bar times and
// day counts run at a known moment. Set the clock before the code under test runs;
// reading it is safe from any thread.
//
//   SetClock([] { return QDateTime(QDate(2015, 3, 12), QTime(10, 30)); });
//   double now = Now();       // 42075.4375
//   SetClock(nullptr);        // back to the system clock

#include <QDateTime>

#include <functional>

namespace kivo {

using TDateTime = double;

// The clock in force: the system's local time unless a test set one.
QDateTime CurrentDateTime();
TDateTime Now();
TDateTime Date();  // today at midnight
void SetClock(std::function<QDateTime()> clock);

// Conversions between TDateTime and Qt's local date-times, to the millisecond.
TDateTime DateTimeFromQt(const QDateTime& dt);
TDateTime DateFromQt(const QDate& d);
QDateTime DateTimeToQt(TDateTime value);
// A time of day as the fraction of a day.
TDateTime TimeFromQt(const QTime& t);

}  // namespace kivo
