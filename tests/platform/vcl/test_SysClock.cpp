/*
 * Checks the conversion between date-times and fractional day numbers in both directions, and that
 * Now and Date read a clock which SetClock can replace.
 */
#include "platform/vcl/SysClock.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(SysClock, DaysCountFromTheEndOf1899) {
  struct Row { QDateTime at; double value; };
  // For example 2.25: 1 January 1900 is two days after 30 December 1899, and 06:00 is a quarter of
  // a day.
  const Row rows[] = {
      {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
      {QDateTime(QDate(1900, 1, 1), QTime(6, 0)), 2.25},
      {QDateTime(QDate(2015, 3, 12), QTime(10, 30)), 42075.4375},
  };
  for (const Row& row : rows) {
    EXPECT_DOUBLE_EQ(DateTimeFromQt(row.at), row.value);
    EXPECT_EQ(DateTimeToQt(row.value), row.at);
  }
  // 23:59:59.9996 rounds into the next day, not to an invalid time.
  EXPECT_EQ(DateTimeToQt(1.0 - 0.0004 / 86400.0), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
}

TEST(SysClock, TestsFixTheClockAndGiveItBack) {
  SetClock([] { return QDateTime(QDate(2015, 3, 12), QTime(10, 30)); });
  EXPECT_DOUBLE_EQ(Now(), 42075.4375);
  EXPECT_DOUBLE_EQ(Date(), 42075.0);
  // A null function ends the fixed time, so that it does not leak into later tests.
  SetClock(nullptr);
  EXPECT_GT(Now(), 42075.4375);
}

}  // namespace
}  // namespace kivo
