#pragma once
// Intraday bars on index-futures prices for the tests of the intraday
// signals: prices between 100 and 400 on steps of 0.05 (the absolute
// thresholds of those signals are in price units), tick sessions with day and
// night hours on one chart, and flat runs whose averages are exact, on which a
// test places single candles and forces the toolkit's answers.
//
//   auto bars = FlatTicks(300);                    // 60-second ticks at 300.00 from 09:01
//   SetCandle(bars[250], 299.9, 300.5);            // one rising candle
//   auto night = FuturesBars(DayAndNight(QDate(2024, 3, 12), 900, 60), Futures(Wiggle(...)));

#include "support_calendar.h"
#include "support_signal_env.h"
#include "support_signal_rules.h"
#include "support_toolkit.h"

#include <optional>
#include <vector>

namespace kivo {

// Closes rounded to the 0.05 grid.
std::vector<double> Futures(std::vector<double> Closes);
// Count closes of an index future from Start on the 0.05 grid: legs of 30 to
// 90 bars drifting up, down or sideways, a swing of about 0.8 over 45 bars
// and ticks of up to 0.10; deterministic for a seed.
std::vector<double> FuturesWalk(double Start, int Count, unsigned Seed);
// Bars on Stamps with the given closes on the 0.05 grid: each opens at the
// close before (the first at its own close), high and low 0.05 to 0.25 beyond.
std::vector<HarnessBar> FuturesBars(const std::vector<TStamp>& Stamps, const std::vector<double>& Closes);
// Count tick stamps, one every Seconds, of trading days from From: each day's
// session 09:00-15:30 with its lunch break, then its night session 18:00-05:00.
std::vector<TStamp> DayAndNight(QDate From, int Count, int Seconds);
// Count bars of Calendar at Price, all opening at their close.
std::vector<HarnessBar> FlatBars(const TCalendar& Calendar, int Count, double Price = 300);
// Count tick bars at Price, one every Seconds from 09:00 of 2024-03-12 (the
// night session from 18:00 with Night).
std::vector<HarnessBar> FlatTicks(int Count, double Price = 300, int Seconds = 60, bool Night = false);
// Gives Bar the open and close, with its high and low 0.05 beyond them.
void SetCandle(HarnessBar& Bar, double Open, double Close);

// Routine's answer Value on List ("C", "MinC") at bars Bar .. Through for the
// calls whose first argument after Start is Arg (any when unset).
TForcedRow Forced(TToolkitRoutine Routine, const char* List, std::optional<int> Arg, int Bar, double Value,
                  int Through = -1);
// Routine answers 0 and raises Error at bar Bar (a window that does not fit).
TForcedRow Failing(TToolkitRoutine Routine, std::optional<int> Arg, int Bar);
// The 20-, 60- and 240-bar averages of the closes at bar Bar.
void ForceAverages(TToolkitTable& Table, int Bar, double A20, double A60, double A240);
// The half-hour momentum Side (1 or -1; 0 forces nothing) at bar Bar: the
// four-bucket average turned that way, the close beyond the five-bucket one.
void ForceMomentum(TToolkitTable& Table, int Bar, int Side);

// Only the marks the function under test placed.
TMarks OwnMarks(const TSignalEnv& Env);

// The harness's rules for a class serving the kinds Serves: every mode of
// Modes there, the first mode on the other kinds (where only the guards run,
// whatever the mode); on ticks the first TickCount bars of Ticks when given,
// the rules' own bars elsewhere.
TSignalRules IntradayRules(std::vector<TBarKind> Serves, std::vector<int> Modes,
                           const std::vector<HarnessBar>* Ticks = nullptr, int TickCount = 0);

}  // namespace kivo
