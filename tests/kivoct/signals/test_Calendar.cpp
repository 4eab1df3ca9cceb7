// The bar calendars every signal and house-indicator test builds on: what
// each period kind's stamps look like (trading days without holidays and
// gaps, the last trading day of a week or month, intraday times around the
// lunch break, a night session past midnight, tick bars a few seconds apart),
// and bars on them that stay consistent (low <= open, close <= high).

#include "support_calendar.h"

#include <gtest/gtest.h>

#include <set>

namespace kivo {
namespace {

// Keeps order and duplicates; the tick bar test counts the duplicates to show that its stamps
// share one date.
QStringList Dates(const std::vector<TStamp>& Stamps)
{
    QStringList out;
    for (const TStamp& s : Stamps)
        out << s.Date;
    return out;
}

QStringList Times(const std::vector<TStamp>& Stamps)
{
    QStringList out;
    for (const TStamp& s : Stamps)
        out << s.Time;
    return out;
}

TEST(Calendar, DaysSkipWeekendsHolidaysAndGaps)
{
    TCalendar cal;
    cal.From = QDate(2023, 12, 21);
    cal.Closed = {QDate(2023, 12, 25), QDate(2024, 1, 1)};
    // Both ends of a gap are left out. From Thursday the 21st the days run 21, 22, then past the
    // weekend and the closed 25th to 26, past the gap to 29, and past the weekend and New Year to
    // 2 January.
    cal.Gaps = {{QDate(2023, 12, 27), QDate(2023, 12, 28)}};
    EXPECT_EQ(Dates(Stamps(cal, 5)), (QStringList{"20231221", "20231222", "20231226", "20231229", "20240102"}));
    EXPECT_EQ(Times(Stamps(cal, 1)), QStringList{QString()});
}

TEST(Calendar, WeeksAndMonthsCarryTheirLastTradingDay)
{
    // Friday 29 December is closed, so the second week is stamped with Thursday the 28th.
    TCalendar weeks{.Kind = TBarKind::Week, .From = QDate(2023, 12, 18), .Closed = {QDate(2023, 12, 29)}};
    EXPECT_EQ(Dates(Stamps(weeks, 3)), (QStringList{"20231222", "20231228", "20240105"}));
    // A start in mid-month still yields that month's last trading day. December ends on a weekend,
    // hence the 29th.
    TCalendar months{.Kind = TBarKind::Month, .From = QDate(2023, 11, 15)};
    EXPECT_EQ(Dates(Stamps(months, 3)), (QStringList{"20231130", "20231229", "20240131"}));
}

TEST(Calendar, MinutesLeaveOutTheLunchBreakInEightDigitTimes)
{
    // Half-hour bars give six stamps up to 12:00 and five from 13:30 to 15:30, eleven a day, so
    // the twelfth opens the next trading day.
    TCalendar cal{.Kind = TBarKind::Minute, .From = QDate(2024, 3, 15), .StepMinutes = 30};
    const std::vector<TStamp> s = Stamps(cal, 12);
    EXPECT_EQ(Times(s), (QStringList{"09300000", "10000000", "10300000", "11000000", "11300000", "12000000",
                                     "13300000", "14000000", "14300000", "15000000", "15300000", "09300000"}));
    EXPECT_EQ(s[10].Date, "20240315");
    EXPECT_EQ(s[11].Date, "20240318");  // the Monday after
}

TEST(Calendar, NightSessionCrossesMidnightIntoTheNextDate)
{
    // Hourly bars from 19:00 to 05:00 make eleven stamps a session; index 5 is midnight, and index
    // 11 starts the next session on Monday.
    TCalendar cal{.Kind = TBarKind::Minute, .From = QDate(2024, 3, 15), .StepMinutes = 60, .Night = true};
    const std::vector<TStamp> s = Stamps(cal, 12);
    EXPECT_EQ(s[0].Date, "20240315");
    EXPECT_EQ(s[0].Time, "19000000");
    EXPECT_EQ(s[5].Date, "20240316");  // a Friday night runs into Saturday
    EXPECT_EQ(s[5].Time, "00000000");
    EXPECT_EQ(s[10].Time, "05000000");
    EXPECT_EQ(s[11].Date, "20240318");
    for (const TStamp& t : s) {
        // The first four digits are read as a number: 19000000 becomes 1900 and 05000000 becomes
        // 500, both outside the daytime hours.
        const int hhmm = t.Time.left(4).toInt();
        EXPECT_TRUE(hhmm > 1700 || hhmm < 900) << t.Time.toStdString();
    }
}

TEST(Calendar, TickBarsAreSecondsApartWithDistinctTimes)
{
    TCalendar cal{.Kind = TBarKind::Tick, .From = QDate(2024, 3, 12)};
    const std::vector<TStamp> s = Stamps(cal, 300);
    std::set<QString> times;
    for (const TStamp& t : s) {
        EXPECT_EQ(t.Time.size(), 8);
        times.insert(t.Time);
    }
    // A set drops equal entries, so equal sizes mean that no time occurs twice.
    EXPECT_EQ(times.size(), s.size());
    EXPECT_EQ(s.front().Time, "09001300");
    EXPECT_EQ(s[1].Time, "09002637");
    // removeDuplicates returns how many entries it removed: 299 of 300 leaves a single date.
    EXPECT_EQ(Dates(s).removeDuplicates(), 299);  // one day
}

TEST(Calendar, AMonthSpreadKeepsTheFirstStampsOfEachMonth)
{
    TCalendar days{.From = QDate(2023, 12, 28)};
    // Three months with two stamps each. The first month begins at From and not on its first day,
    // and 1 January counts here because this calendar closes no dates.
    EXPECT_EQ(Dates(MonthSpread(days, 3, 2)), (QStringList{"20231228", "20231229", "20240101", "20240102",
                                                            "20240201", "20240202"}));
    TCalendar minutes{.Kind = TBarKind::Minute, .From = QDate(2024, 1, 31), .StepMinutes = 30};
    const std::vector<TStamp> m = MonthSpread(minutes, 14, 3);
    // 14 months of 3 stamps. An ASSERT, since the lines below index into the vector.
    ASSERT_EQ(m.size(), 42u);
    EXPECT_EQ(m[2].Time, "10300000");
    EXPECT_EQ(m[3].Date, "20240201");
    // The fourteenth month from January 2024 is February 2025, whose first trading day is Monday
    // the 3rd.
    EXPECT_EQ(m.back().Date, "20250203");
}

TEST(Calendar, MonthlyPathsRunToEachMonthsTargetAndMayOpenWithAGap)
{
    // Two bars a month, starting from 100 with gaps of 1 percent. The first month covers 100 to
    // 110 in equal steps, so it closes at 105 and 110; the second opens at 110 * 1.01 = 111.1, the
    // third at 95 * 0.99 = 94.05.
    const std::vector<HarnessBar> bars =
        MonthlyPath(MonthSpread(TCalendar{.From = QDate(2024, 1, 1)}, 4, 2), {110, 95, 120}, 100, 1);
    ASSERT_EQ(bars.size(), 6u);
    EXPECT_EQ(bars[0].C, 105);
    EXPECT_EQ(bars[1].C, 110);
    EXPECT_EQ(bars[2].O, 111.1);  // a falling month opens above the close before
    EXPECT_EQ(bars[3].C, 95);
    EXPECT_EQ(bars[4].O, 94.05);  // a rising one below it
    EXPECT_EQ(bars[5].C, 120);
    for (const HarnessBar& b : bars) {
        EXPECT_LE(b.L, std::min(b.O, b.C));
        EXPECT_GE(b.H, std::max(b.O, b.C));
    }
    // This form takes targets by year and month and fills each month with all its trading days.
    // Index 22 is January's last bar, and with no gap asked February opens at that close.
    const std::vector<HarnessBar> days = MonthlyPath(QDate(2024, 1, 1), {{202401, 90}, {202402, 80}});
    EXPECT_EQ(days.size(), 44u);  // 23 and 21 trading days
    EXPECT_EQ(days[22].C, 90);
    EXPECT_EQ(days[23].O, 90);
}

TEST(Calendar, PathBarsOpenAtTheCloseBeforeAndHoldTheirRange)
{
    // The start value comes first, then each leg in equal steps: four of +1 to 104, two of -1.5 to
    // 101, seven values in all.
    const std::vector<double> closes = Path(100, {{4, 104}, {2, 101}});
    EXPECT_EQ(closes, (std::vector<double>{100, 101, 102, 103, 104, 102.5, 101}));
    const std::vector<HarnessBar> bars = PathBars(TCalendar{}, Wiggle(WalkPath(500, 50, 0.2), 3, 10));
    ASSERT_EQ(bars.size(), 50u);
    for (size_t i = 0; i < bars.size(); ++i) {
        const HarnessBar& b = bars[i];
        // The first bar has no close before it to open at.
        if (i > 0)
            EXPECT_EQ(b.O, bars[i - 1].C);
        EXPECT_LE(b.L, std::min(b.O, b.C));
        EXPECT_GE(b.H, std::max(b.O, b.C));
        EXPECT_GT(b.L, 0);
    }
    // The count includes the month of the bar itself, so it starts at 1.
    EXPECT_EQ(MonthCount(bars, 0), 1);
    EXPECT_EQ(MonthCount(bars, 49), 3);  // January, February, March of 2023
}

}  // namespace
}  // namespace kivo
