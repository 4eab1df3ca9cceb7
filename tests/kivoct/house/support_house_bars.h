#pragma once
// Hand-made bars for the house-indicator tests: exact opens, highs, lows and
// closes on the stamps of a calendar, and the facts a house indicator shows
// read back as numbers.
//
//   auto bars = ExactBars(TCalendar{}, {{100, 101, 99, 100}, {100, 104, 100, 103}});
//   EXPECT_EQ(LevelOf(env.Snapshot(), "IHigh"), 103);

#include "support_calendar.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace kivo {

struct TOhlc {
    double O, H, L, C;
};
std::vector<HarnessBar> ExactBars(const TCalendar& Calendar, const std::vector<TOhlc>& Values);

// The level of the line fact "<Name> x0 .. x1 at level"; nullopt when hidden or missing.
std::optional<double> LevelOf(const QStringList& Facts, const QString& Name);
// The fact that starts with Prefix, or "" when none.
QString FactOf(const QStringList& Facts, const QString& Prefix);

}  // namespace kivo
