#pragma once
// Bars for the signal and house-indicator tests: the stamps (date, eight-digit
// time) of every period kind a chart shows, and bars on them from a price
// path. Calendars: trading days (Monday to Friday without holidays and feed
// gaps), weeks, months, intraday minutes of a day session with a lunch break
// or of a night session outside 09:00-17:00 (crossing midnight), and tick
// bars (several a minute, hundredths in the time). Everything is
// deterministic: the same bars on every run.
//
//   TCalendar days;                                     // trading days from 2023-01-02
//   auto bars = PathBars(days, Path(1000, {{60, 1200}, {40, 900}}));   // up 60 bars, down 40
//   TCalendar ticks{.Kind = TBarKind::Tick};
//   auto t = PathBars(ticks, Wiggle(Path(250, {{200, 260}}), 0.8, 9));

#include "support_bars.h"

#include <QDate>
#include <QList>
#include <QString>

#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace kivo {

enum class TBarKind { Day, Week, Month, Minute, Tick };
// The chart's period kind of the bars: 1 day, 2 week, 3 month, 5 minute, 6 tick.
int PeriodOf(TBarKind Kind);
const char* KindName(TBarKind Kind);

struct TCalendar {
    TBarKind Kind = TBarKind::Day;
    QDate From = QDate(2023, 1, 2);
    QList<QDate> Closed;                  // market holidays: no bars
    QList<std::pair<QDate, QDate>> Gaps;  // days the feed missed (inclusive): no bars
    int StepMinutes = 5;                  // minute bars: the bar length
    int Open = 900, Close = 1530;         // the day session (hhmm); the first bar ends at Open + step
    int LunchFrom = 1200, LunchTo = 1300; // no bars ending after LunchFrom up to LunchTo; equal: none
    bool Night = false;                   // minute and tick bars of the night session 18:00 .. 05:00
    int TickSeconds = 13;                 // tick bars: one every that many seconds
};

struct TStamp {
    QString Date;  // yyyyMMdd
    QString Time;  // hhmmsscc; empty for day, week and month bars
};

// Count stamps of the calendar. Week bars carry the week's last trading day,
// month bars the month's last trading day.
std::vector<TStamp> Stamps(const TCalendar& Calendar, int Count);

// A chart whose feed holds only the first PerMonth stamps of each of Months
// calendar months from Calendar.From (day, minute and tick calendars): many
// months of the monthly aggregate on few bars.
std::vector<TStamp> MonthSpread(const TCalendar& Calendar, int Months, int PerMonth);

// Closes from Start through anchors: each leg goes linearly to its target
// over its number of bars; prices rounded to hundredths.
std::vector<double> Path(double Start, std::initializer_list<std::pair<int, double>> Legs);
// Adds a deterministic swing of Amplitude percent with a period of Period bars.
std::vector<double> Wiggle(std::vector<double> Closes, double Amplitude, int Period);
// A deterministic walk of Count closes from Start with a drift per bar in percent.
std::vector<double> WalkPath(double Start, int Count, double DriftPercent, unsigned Seed = 11);

// Trading days from From whose closes go, within each month (yyyymm), linearly
// from the month before's target to the month's own; the bars end with the
// first month without a target.
std::vector<HarnessBar> MonthlyPath(QDate From, const std::map<int, double>& Targets, double Start = 100);
// The same on any stamps, with the targets of the stamps' months in order
// (the bars end with the targets). The first bar of each month opens
// GapPercent away from the close before, against the month's move: a falling
// month opens above it, a rising one below.
std::vector<HarnessBar> MonthlyPath(const std::vector<TStamp>& Stamps, const std::vector<double>& Targets,
                                    double Start = 100, double GapPercent = 0);
// Daily bars of 2023 from MonthlyPath: quiet to July; August up, September and
// October down, November and December up.
const std::vector<HarnessBar>& SwingYear();

// Bars whose months open Percent away from the close before, against the
// month's move (from its first bar's close before to its last bar's close): a
// falling month opens above it, a rising one below; highs and lows widened.
std::vector<HarnessBar> GapMonths(std::vector<HarnessBar> Bars, double Percent);

// Bars on the stamps of Calendar with the given closes: each opens at the
// close before (the first at its own close, nudged), high and low reach a
// little beyond open and close; volume and amount move with the bar.
std::vector<HarnessBar> PathBars(const TCalendar& Calendar, const std::vector<double>& Closes);
std::vector<HarnessBar> PathBars(const std::vector<TStamp>& Stamps, const std::vector<double>& Closes);

// Bars moved onto the stamps of a night session (18:00 .. 05:00, the bars
// after midnight dated the next day) so that bar At ends exactly at midnight
// (00:00:00.00): five-minute bars for the minute kind, one a minute for the
// tick kind, from the week of the first bar's date; the prices kept.
std::vector<HarnessBar> AcrossMidnight(const std::vector<HarnessBar>& Bars, TBarKind Kind, int At);

// The first bar dated in Month (yyyymm); -1 when none.
int FirstBarOf(const std::vector<HarnessBar>& Bars, int Month);

// Number of calendar months among the dates of bars 0 .. i.
int MonthCount(const std::vector<HarnessBar>& Bars, int i);

// Bars on the trading days of Calendar up to Last (yyyyMMdd): closes at
// Start, and from each date of Steps on at the close given for it (a step
// path, whose flat stretches keep every average exactly flat).
std::vector<HarnessBar> StepBars(const TCalendar& Calendar, const QString& Last, double Start,
                                 const std::map<QString, double>& Steps);
// The first bar dated Date or later; -1 when none.
int BarOn(const std::vector<HarnessBar>& Bars, const QString& Date);

}  // namespace kivo
