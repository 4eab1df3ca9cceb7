/*
 * Supplies the current time from a replaceable clock function and converts between Qt date-times
 * and day counts held as doubles. Now and Date both read through CurrentDateTime, so a function
 * installed with SetClock governs them too, and an empty one falls back to the system's local
 * time.
 */
#include "platform/vcl/SysClock.h"

#include <QMutex>

#include <cmath>

namespace kivo {

namespace {

QMutex clockMutex;
std::function<QDateTime()>& ClockFunction() {
  static std::function<QDateTime()> clock;
  return clock;
}

const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

}  // namespace

QDateTime CurrentDateTime() {
  std::function<QDateTime()> clock;
  {
    QMutexLocker lock(&clockMutex);
    // Copied under the lock but called after its release, so a clock function that itself calls
    // Now or SetClock does not block on this non-recursive mutex.
    clock = ClockFunction();
  }
  return clock ? clock() : QDateTime::currentDateTime();
}

TDateTime Now() { return DateTimeFromQt(CurrentDateTime()); }

TDateTime Date() { return DateFromQt(CurrentDateTime().date()); }

void SetClock(std::function<QDateTime()> clock) {
  QMutexLocker lock(&clockMutex);
  ClockFunction() = std::move(clock);
}

TDateTime DateFromQt(const QDate& d) { return d.isValid() ? static_cast<double>(kEpoch.daysTo(d)) : 0.0; }

TDateTime TimeFromQt(const QTime& t) { return t.isValid() ? t.msecsSinceStartOfDay() / kMsPerDay : 0.0; }

TDateTime DateTimeFromQt(const QDateTime& dt) {
  if (!dt.isValid()) return 0.0;
  return DateFromQt(dt.date()) + TimeFromQt(dt.time());
}

// For example, -1.25 floors to day -2 with fraction 0.75, which gives 1899-12-28 18:00.
QDateTime DateTimeToQt(TDateTime value) {
  // Before the epoch the fraction still counts forward from the day's midnight.
  const double day = std::floor(value);
  qint64 ms = std::llround((value - day) * kMsPerDay);
  qint64 days = static_cast<qint64>(day);
  // Rounding can reach a full day: a fraction of 0.999999999 gives 86400000 ms, past QTime's
  // range, so it becomes midnight of the next day.
  if (ms >= static_cast<qint64>(kMsPerDay)) {
    ms -= static_cast<qint64>(kMsPerDay);
    ++days;
  }
  return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

}  // namespace kivo
