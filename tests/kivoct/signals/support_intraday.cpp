/*
 * Puts price paths and stamps together as bars on a 0.05 grid, and builds the forced toolkit rows
 * and rule sets used with them. Stamps and closes meet in FuturesBars; the flat-bar builders go
 * through it too and then reshape each bar with SetCandle. Prices are rounded at each of these
 * stages, so callers may pass closes off the grid.
 */
#include "support_intraday.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

double Grid(double Price)
{
    // Twenty steps make one unit: 299.97 becomes 5999.4, then 5999, then 299.95. Dividing by 20
    // gives the double nearest to the grid price, so equal grid prices compare equal.
    return std::round(Price * 20) / 20;
}

}  // namespace

std::vector<double> Futures(std::vector<double> Closes)
{
    for (double& c : Closes)
        c = Grid(c);
    return Closes;
}

std::vector<double> FuturesWalk(double Start, int Count, unsigned Seed)
{
    const double pi = 3.14159265358979323846;
    std::vector<double> out;
    unsigned seed = Seed;
    auto next = [&seed](unsigned Range) {
        // Unsigned arithmetic wraps, which the generator relies on; the shift drops the low bits,
        // whose patterns repeat soonest.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % Range;
    };
    double level = Start, drift = 0;
    int leg = 0;
    for (int i = 0; i < Count; ++i) {
        // The count starts at zero, so the first bar already draws a leg length and a drift of
        // -0.04, 0 or 0.04 a bar.
        if (leg-- <= 0) {
            leg = 30 + int(next(61));
            drift = (double(next(3)) - 1) * 0.04;
        }
        level += drift + (double(next(5)) - 2) * 0.05;
        // The swing and the rounding go into the output only; added to level, they would pile up
        // from bar to bar.
        out.push_back(Grid(level + 0.8 * std::sin(2 * pi * i / 45)));
    }
    return out;
}

std::vector<HarnessBar> FuturesBars(const std::vector<TStamp>& Stamps, const std::vector<double>& Closes)
{
    std::vector<HarnessBar> bars;
    const size_t n = std::min(Stamps.size(), Closes.size());
    for (size_t i = 0; i < n; ++i) {
        HarnessBar b;
        b.Date = Stamps[i].Date;
        b.Time = Stamps[i].Time;
        b.C = Grid(Closes[i]);
        b.O = i == 0 ? b.C : Grid(Closes[i - 1]);
        // The reach cycles through one to five steps: bar 1 gets 3 steps above (7 % 5 = 2) and 4
        // below (3 % 5 = 3).
        b.H = std::max(b.O, b.C) + 0.05 * double(1 + (i * 7) % 5);
        b.L = std::min(b.O, b.C) - 0.05 * double(1 + (i * 3) % 5);
        b.V = 10.0 + double((i * 131) % 90);
        b.M = b.V * b.C;
        bars.push_back(b);
    }
    return bars;
}

std::vector<TStamp> DayAndNight(QDate From, int Count, int Seconds)
{
    TCalendar day{.Kind = TBarKind::Tick, .From = From, .TickSeconds = Seconds};
    TCalendar night = day;
    night.Night = true;
    // Each session supplies Count stamps because the first Count of the merged order can hold no
    // more than that from either one.
    std::vector<TStamp> all = Stamps(day, Count);
    const std::vector<TStamp> more = Stamps(night, Count);
    all.insert(all.end(), more.begin(), more.end());
    // Night bars after midnight carry the next date and sort before its day session.
    std::sort(all.begin(), all.end(), [](const TStamp& a, const TStamp& b) {
        // Dates and times are fixed-width digits, so comparing them as text orders them in time.
        return a.Date != b.Date ? a.Date < b.Date : a.Time < b.Time;
    });
    all.resize(std::min(all.size(), size_t(std::max(0, Count))));
    return all;
}

std::vector<HarnessBar> FlatBars(const TCalendar& Calendar, int Count, double Price)
{
    std::vector<HarnessBar> bars =
        FuturesBars(Stamps(Calendar, Count), std::vector<double>(size_t(std::max(0, Count)), Price));
    for (HarnessBar& b : bars)
        SetCandle(b, b.C, b.C);
    return bars;
}

std::vector<HarnessBar> FlatTicks(int Count, double Price, int Seconds, bool Night)
{
    return FlatBars({.Kind = TBarKind::Tick, .From = QDate(2024, 3, 12), .Night = Night, .TickSeconds = Seconds},
                    Count, Price);
}

// Volume, amount and the neighbouring bars stay as they were, so the next bar still opens at its
// old price.
void SetCandle(HarnessBar& Bar, double Open, double Close)
{
    Bar.O = Grid(Open);
    Bar.C = Grid(Close);
    Bar.H = std::max(Bar.O, Bar.C) + 0.05;
    Bar.L = std::min(Bar.O, Bar.C) - 0.05;
}

TForcedRow Forced(TToolkitRoutine Routine, const char* List, std::optional<int> Arg, int Bar, double Value,
                  int Through)
{
    return {.Routine = Routine, .List = QString::fromLatin1(List), .Bar = Bar, .Through = Through, .Arg = Arg,
            .Value = Value};
}

TForcedRow Failing(TToolkitRoutine Routine, std::optional<int> Arg, int Bar)
{
    return {.Routine = Routine, .Bar = Bar, .Arg = Arg, .Error = true};
}

void ForceAverages(TToolkitTable& Table, int Bar, double A20, double A60, double A240)
{
    Table.Add(Forced(TToolkitRoutine::Ma, "C", 20, Bar, A20));
    Table.Add(Forced(TToolkitRoutine::Ma, "C", 60, Bar, A60));
    Table.Add(Forced(TToolkitRoutine::Ma, "C", 240, Bar, A240));
}

void ForceMomentum(TToolkitTable& Table, int Bar, int Side)
{
    if (Side == 0)
        return;
    Table.Add(Forced(TToolkitRoutine::MaUpDown, "MinC", 4, Bar, Side));
    // Suits closes between 250 and 350, as on flat bars at 300: an average of 250 leaves the close
    // above it for a rising side, 350 leaves it below.
    Table.Add(Forced(TToolkitRoutine::Ma, "MinC", 5, Bar, Side > 0 ? 250 : 350));
}

TMarks OwnMarks(const TSignalEnv& Env)
{
    TMarks marks = Env.Marks();
    std::erase_if(marks, [](const TMarkRecord& m) { return m.Func == QStringLiteral("other"); });
    return marks;
}

TSignalRules IntradayRules(std::vector<TBarKind> Serves, std::vector<int> Modes, const std::vector<HarnessBar>* Ticks,
                           int TickCount)
{
    TSignalRules rules;
    rules.Serves = Serves;
    // Modes must not be empty, since a kind outside Serves gets its first entry.
    rules.ModesFor = [Serves, Modes](TBarKind Kind) {
        return std::find(Serves.begin(), Serves.end(), Kind) != Serves.end() ? Modes : std::vector<int>{Modes.front()};
    };
    // The rules keep the pointer and copy the bars at each call, so the vector must outlive them.
    // A TickCount beyond its size is cut to the size: 300 of 250 bars gives 250.
    if (Ticks)
        rules.BarsFor = [Ticks, TickCount](TBarKind Kind) {
            return Kind == TBarKind::Tick
                       ? std::vector<HarnessBar>(Ticks->begin(), Ticks->begin() + std::min(TickCount, int(Ticks->size())))
                       : RuleBars(Kind);
        };
    return rules;
}

}  // namespace kivo
