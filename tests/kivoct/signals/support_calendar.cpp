/*
 * Produces repeatable price bars for tests, in two halves that meet in PathBars. A calendar is
 * turned into date and time stamps, skipping weekends, closed days and gaps; separate helpers make
 * a series of closes from legs, waves, steps, monthly targets or a seeded walk. PathBars pairs
 * both by index and derives open, high, low and volume from the close and the index alone, so the
 * same input gives the same bars. Dates are kept as yyyyMMdd text, and much of the code relies on
 * this text sorting in date order and on its first six characters naming the month.
 */
#include "support_calendar.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace kivo {

int PeriodOf(TBarKind Kind)
{
    switch (Kind) {
    case TBarKind::Day: return 1;
    case TBarKind::Week: return 2;
    case TBarKind::Month: return 3;
    case TBarKind::Minute: return 5;
    case TBarKind::Tick: return 6;
    }
    // Reached only by a kind not listed above. Leaving out a default label lets compilers warn
    // when a new kind is not handled.
    return 0;
}

const char* KindName(TBarKind Kind)
{
    switch (Kind) {
    case TBarKind::Day: return "day";
    case TBarKind::Week: return "week";
    case TBarKind::Month: return "month";
    case TBarKind::Minute: return "minute";
    case TBarKind::Tick: return "tick";
    }
    return "?";
}

namespace {

QString DateText(const QDate& Date)
{
    return Date.toString(QStringLiteral("yyyyMMdd"));
}

// hhmmss and hundredths as the eight digits of a bar's time.
QString TimeText(int Seconds, int Hundredths)
{
    // Night sessions count on past 24:00, so the time is brought back into one day: 25:00, or
    // 90000 seconds, becomes 01000000. The caller has to move the date on by itself.
    Seconds %= 24 * 3600;
    return QStringLiteral("%1%2%3%4")
        .arg(Seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(Seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(Seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(Hundredths, 2, 10, QLatin1Char('0'));
}

int Seconds(int Hhmm)
{
    // Takes the clock time as a plain number: 930 is 9 * 3600 + 30 * 60 = 34200.
    return (Hhmm / 100) * 3600 + (Hhmm % 100) * 60;
}

bool Trading(const TCalendar& Cal, const QDate& Day)
{
    // Qt numbers the weekdays from Monday as 1, so 6 and 7 are the weekend.
    if (Day.dayOfWeek() > 5 || Cal.Closed.contains(Day))
        return false;
    // Both ends of a gap belong to it.
    for (const auto& [from, to] : Cal.Gaps)
        if (Day >= from && Day <= to)
            return false;
    return true;
}

// The seconds of the day at which the bars of one session end: day session
// [Open, Close] without the lunch, or the night 18:00 .. 05:00 (past 24:00).
std::vector<int> SessionEnds(const TCalendar& Cal, int StepSeconds)
{
    std::vector<int> ends;
    // A night session ignores the calendar's Open, Close and lunch. 29 * 3600 is 05:00 on the next
    // day.
    const int open = Cal.Night ? 18 * 3600 : Seconds(Cal.Open);
    const int close = Cal.Night ? 29 * 3600 : Seconds(Cal.Close);
    const int lunchFrom = Seconds(Cal.LunchFrom), lunchTo = Seconds(Cal.LunchTo);
    // Bars are named by their end, so the first comes one step after the opening: 9:00 to 10:00 in
    // steps of 30 minutes gives 9:30 and 10:00. A rest shorter than a step gets no bar.
    // StepSeconds must be above 0, or t would never pass the close.
    for (int t = open + StepSeconds; t <= close; t += StepSeconds) {
        // A bar that ends just as lunch begins is kept, and one that ends just as lunch is over is
        // dropped, since its time lies within the break.
        if (!Cal.Night && t > lunchFrom && t <= lunchTo)
            continue;
        ends.push_back(t);
    }
    return ends;
}

}  // namespace

// Returns at most Count stamps in ascending order, and fewer if the calendar offers too few
// trading days within sixty years.
std::vector<TStamp> Stamps(const TCalendar& Cal, int Count)
{
    std::vector<TStamp> out;
    if (Count <= 0)
        return out;
    // Far enough for any count the tests ask for; a calendar without trading days ends there.
    const QDate end = Cal.From.addYears(60);
    switch (Cal.Kind) {
    case TBarKind::Day:
        for (QDate d = Cal.From; int(out.size()) < Count && d < end; d = d.addDays(1))
            if (Trading(Cal, d))
                out.push_back({DateText(d), QString()});
        break;
    case TBarKind::Week:
    case TBarKind::Month: {
        // A week or month is stamped with its last trading day, known only once a trading day of
        // the next one turns up. From Monday 11 March 2024, the first weekly stamp is Friday the
        // 15th, added when the loop reaches Monday the 18th.
        QDate last;
        for (QDate d = Cal.From; int(out.size()) < Count && d < end; d = d.addDays(1)) {
            if (!Trading(Cal, d))
                continue;
            // Weeks are compared by their Monday: a Wednesday is day 3, so 1 - 3 goes two days
            // back. For months the year counts too, or the same month a year later would look like
            // the same bucket.
            const bool newBucket =
                last.isValid() && (Cal.Kind == TBarKind::Week
                                       ? d.addDays(1 - d.dayOfWeek()) != last.addDays(1 - last.dayOfWeek())
                                       : d.month() != last.month() || d.year() != last.year());
            if (newBucket)
                out.push_back({DateText(last), QString()});
            // Moved on only after the comparison and the push, both of which need the previous
            // trading day.
            last = d;
        }
        break;
    }
    case TBarKind::Minute:
    case TBarKind::Tick: {
        const bool ticks = Cal.Kind == TBarKind::Tick;
        const std::vector<int> ends = SessionEnds(Cal, ticks ? std::max(1, Cal.TickSeconds) : Cal.StepMinutes * 60);
        // With no bar in a session, the loop below would walk through sixty years of days for
        // nothing.
        if (ends.empty())
            break;
        for (QDate d = Cal.From; int(out.size()) < Count && d < end; d = d.addDays(1)) {
            if (!Trading(Cal, d))
                continue;
            for (size_t k = 0; k < ends.size() && int(out.size()) < Count; ++k) {
                const int t = ends[k];
                // A night bar after midnight carries the next calendar day.
                const QDate day = d.addDays(t / (24 * 3600));
                // Ticks get hundredths that vary with their place in the session: 0, 37, 74, 11
                // and so on. Minute bars always have 00, which the search for midnight in
                // AcrossMidnight relies on.
                out.push_back({DateText(day), TimeText(t, ticks ? int(k * 37 % 100) : 0)});
            }
        }
        break;
    }
    }
    return out;
}

// Gives up to PerMonth stamps from the start of each month, which spans many months with few bars.
std::vector<TStamp> MonthSpread(const TCalendar& Calendar, int Months, int PerMonth)
{
    std::vector<TStamp> out;
    for (int m = 0; m < Months; ++m) {
        TCalendar month = Calendar;
        const QDate first = Calendar.From.addMonths(m);
        // The first month begins on the calendar's own day, the later ones on the 1st.
        month.From = m == 0 ? first : QDate(first.year(), first.month(), 1);
        const QString code = month.From.toString(QStringLiteral("yyyyMM"));
        // When a month has fewer bars than asked for, Stamps runs on into the next one; the prefix
        // test cuts these off, so no stamp appears twice.
        for (const TStamp& s : Stamps(month, PerMonth))
            if (s.Date.startsWith(code))
                out.push_back(s);
    }
    return out;
}

// Returns Start followed by one close per bar of each leg. Path(100, {{4, 110}}) gives 100, 102.5,
// 105, 107.5, 110. A leg of 0 bars adds nothing but moves the starting point, so the next leg sets
// out from its target.
std::vector<double> Path(double Start, std::initializer_list<std::pair<int, double>> Legs)
{
    std::vector<double> out{Start};
    double from = Start;
    for (const auto& [bars, target] : Legs) {
        for (int k = 1; k <= bars; ++k)
            out.push_back(std::round((from + (target - from) * k / bars) * 100) / 100);
        // The next leg starts from the exact target and not from the rounded close, so rounding
        // does not build up.
        from = target;
    }
    return out;
}

std::vector<double> Wiggle(std::vector<double> Closes, double Amplitude, int Period)
{
    const double pi = 3.14159265358979323846;
    for (size_t i = 0; i < Closes.size(); ++i) {
        // Amplitude is in percent of the close. With 2 and a period of 20, bar 5 is at the crest
        // and a close of 100 becomes 102, while bar 0 has no swing. The lower limit of 1 prevents
        // a division by zero.
        const double swing = std::sin(2 * pi * double(i) / std::max(1, Period)) * Amplitude / 100;
        Closes[i] = std::round(Closes[i] * (1 + swing) * 100) / 100;
    }
    return Closes;
}

// The first close already includes a step, so Start itself is not in the result.
std::vector<double> WalkPath(double Start, int Count, double DriftPercent, unsigned Seed)
{
    std::vector<double> out;
    double price = Start;
    unsigned seed = Seed;
    for (int i = 0; i < Count; ++i) {
        // Unsigned arithmetic wraps around by definition, so the sequence depends on the seed
        // alone. The lowest bits of such a generator repeat quickly, which is why the step is
        // taken from the bits above the eighth.
        seed = seed * 1103515245u + 12345u;
        const double step = (double((seed >> 8) % 401) - 200.0) / 100.0 + DriftPercent;  // -2 .. 2 %
        // The price is multiplied by a percentage and rounded before the division, which leaves
        // two decimals: 100 with a step of 1.5 is 10150, then 101.5. The floor of 1 keeps a long
        // fall from reaching zero.
        price = std::max(1.0, std::round(price * (100.0 + step)) / 100.0);
        out.push_back(price);
    }
    return out;
}

std::vector<HarnessBar> PathBars(const std::vector<TStamp>& Stamps, const std::vector<double>& Closes)
{
    std::vector<HarnessBar> bars;
    // The shorter list sets the length; surplus stamps or closes are dropped. MonthRuns uses this
    // to end the bars with its targets.
    const size_t n = std::min(Stamps.size(), Closes.size());
    for (size_t i = 0; i < n; ++i) {
        HarnessBar b;
        b.Date = Stamps[i].Date;
        b.Time = Stamps[i].Time;
        b.C = Closes[i];
        // Each bar opens at the close before it, so there are no gaps at this stage. The first has
        // no predecessor and opens half a percent below its own close: 99.5 for 100.
        b.O = i == 0 ? std::round(Closes[0] * 99.5) / 100 : Closes[i - 1];
        const double reach = std::max(0.05, std::round(b.C * 0.4) / 100);  // about 0.4 %
        const double wobble = double((i * 7) % 5) / 4;                       // 0 .. 1, deterministic
        // The wicks share twice the reach between them, and the wobble shifts it from one side to
        // the other. At a close of 100 the reach is 0.4: with wobble 0 the high lies 0.2 above the
        // body and the low 0.6 below it, with wobble 1 it is the other way round.
        b.H = std::max(b.O, b.C) + std::round(reach * (0.5 + wobble) * 100) / 100;
        b.L = std::min(b.O, b.C) - std::round(reach * (1.5 - wobble) * 100) / 100;
        b.V = 1000.0 + double((i * 131) % 900);
        b.M = b.V * b.C;
        bars.push_back(b);
    }
    return bars;
}

std::vector<HarnessBar> PathBars(const TCalendar& Calendar, const std::vector<double>& Closes)
{
    return PathBars(Stamps(Calendar, int(Closes.size())), Closes);
}

std::vector<HarnessBar> StepBars(const TCalendar& Calendar, const QString& Last, double Start,
                                 const std::map<QString, double>& Steps)
{
    // Counts both end days, hence the + 1.
    const qint64 days = Calendar.From.daysTo(QDate::fromString(Last, QStringLiteral("yyyyMMdd"))) + 1;
    const bool intraday = Calendar.Kind == TBarKind::Minute || Calendar.Kind == TBarKind::Tick;
    std::vector<TStamp> stamps;
    // Asks for more than is needed and stops at Last: one stamp per calendar day, or up to 2000
    // for intraday kinds. If Last lies before the start, the count is 0 and no bars result.
    for (const TStamp& s : Stamps(Calendar, int(std::max<qint64>(0, intraday ? days * 2000 : days)))) {
        if (s.Date > Last)
            break;
        stamps.push_back(s);
    }
    std::vector<double> closes;
    double close = Start;
    auto step = Steps.begin();
    for (const TStamp& s : stamps) {
        // Takes every step due by this date, and the latest wins. A step dated on a Saturday
        // therefore shows on the next bar, and steps before the first bar are already applied
        // there.
        while (step != Steps.end() && step->first <= s.Date)
            close = (step++)->second;
        closes.push_back(close);
    }
    return PathBars(stamps, closes);
}

// Finds the bar of that date or, if there is none, the next later one; -1 if all are earlier. Bars
// must be in date order.
int BarOn(const std::vector<HarnessBar>& Bars, const QString& Date)
{
    for (size_t i = 0; i < Bars.size(); ++i)
        if (Bars[i].Date >= Date)
            return int(i);
    return -1;
}

namespace {

// Bars on Stamps: each month's run of closes goes linearly from the run
// before's target to TargetOf(month, run), nullopt where the bars end; the
// months open with the gap.
std::vector<HarnessBar> MonthRuns(const std::vector<TStamp>& Stamps, double Start, double GapPercent,
                                  const std::function<std::optional<double>(int Month, int Run)>& TargetOf)
{
    std::vector<double> closes;
    double from = Start;
    // One pass of the loop handles a whole month: i jumps to the first bar of the next one, while
    // run counts the months met so far, from 0.
    for (size_t i = 0, run = 0; i < Stamps.size(); ++run) {
        const int month = Stamps[i].Date.left(6).toInt();
        const std::optional<double> target = TargetOf(month, int(run));
        if (!target)
            break;
        size_t end = i;
        while (end < Stamps.size() && Stamps[end].Date.left(6).toInt() == month)
            ++end;
        // The + 1 makes the last bar of the month land on the target: 20 bars from 100 to 120 give
        // 101, 102 and so on up to 120.
        for (size_t k = i; k < end; ++k)
            closes.push_back(std::round((from + (*target - from) * double(k - i + 1) / double(end - i)) * 100) / 100);
        from = *target;
        i = end;
    }
    return GapMonths(PathBars(Stamps, closes), GapPercent);
}

}  // namespace

// Changes only the first bar of each month after the first; closes are left alone. A Percent of 0
// skips the loop altogether.
std::vector<HarnessBar> GapMonths(std::vector<HarnessBar> Bars, double Percent)
{
    for (size_t f = 1; Percent != 0 && f < Bars.size(); ++f) {
        HarnessBar& b = Bars[f];
        if (b.Date.left(6) == Bars[f - 1].Date.left(6))
            continue;
        const double before = Bars[f - 1].C;
        size_t last = f;
        while (last + 1 < Bars.size() && Bars[last + 1].Date.left(6) == b.Date.left(6))
            ++last;
        // The gap goes against the month's own direction, judged by its last close. After a close
        // of 100, a month ending at 90 opens at 102 with a Percent of 2, and one that does not end
        // lower opens at 98.
        const double away = Bars[last].C < before ? Percent : -Percent;
        b.O = std::round(before * (100 + away)) / 100;
        // The new open may lie outside the old range, so high and low are widened to contain it.
        b.H = std::max(b.H, b.O);
        b.L = std::min(b.L, b.O);
    }
    return Bars;
}

std::vector<HarnessBar> MonthlyPath(QDate From, const std::map<int, double>& Targets, double Start)
{
    TCalendar cal;
    cal.From = From;
    // No month has more than 23 weekdays, so this reaches past the last target, provided the
    // targets follow on from the month of From. The first month without a target ends the bars.
    return MonthRuns(Stamps(cal, int(Targets.size() + 1) * 23), Start, 0, [&](int Month, int) {
        const auto t = Targets.find(Month);
        return t == Targets.end() ? std::nullopt : std::optional<double>(t->second);
    });
}

// Here the targets belong to the months in the order they occur in Stamps, whatever their dates,
// and the bars end when either list runs out.
std::vector<HarnessBar> MonthlyPath(const std::vector<TStamp>& Stamps, const std::vector<double>& Targets,
                                    double Start, double GapPercent)
{
    return MonthRuns(Stamps, Start, GapPercent, [&](int, int Run) {
        return Run < int(Targets.size()) ? std::optional<double>(Targets[size_t(Run)]) : std::nullopt;
    });
}

const std::vector<HarnessBar>& SwingYear()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The closes hover around 100 until July and then swing widely.
    static const std::vector<HarnessBar> bars = MonthlyPath(
        QDate(2023, 1, 2), {{202301, 101}, {202302, 99}, {202303, 100}, {202304, 101}, {202305, 99}, {202306, 100},
                            {202307, 100}, {202308, 120}, {202309, 90}, {202310, 80}, {202311, 110}, {202312, 125}});
    return bars;
}

// Moves the bars onto a night session so that bar At falls on midnight. Only dates and times
// change, not prices; if too few stamps are available, the bars come back as they were.
std::vector<HarnessBar> AcrossMidnight(const std::vector<HarnessBar>& Bars, TBarKind Kind, int At)
{
    if (Bars.empty())
        return Bars;
    const int n = int(Bars.size());
    const int at = std::clamp(At, 0, n - 1);
    const QDate first = QDate::fromString(Bars.front().Date, QStringLiteral("yyyyMMdd"));
    TCalendar night{.Kind = TBarKind::Minute,
                    .From = first.isValid() ? first : QDate(2024, 3, 11),
                    .StepMinutes = Kind == TBarKind::Tick ? 1 : 5,
                    .Night = true};
    // A night holds 660 one-minute bars: a midnight comes within that many after bar At.
    const std::vector<TStamp> stamps = Stamps(night, n + at + 700);
    int midnight = at;
    // The search begins at index at, so the shift cannot be negative.
    while (midnight < int(stamps.size()) && stamps[size_t(midnight)].Time != QStringLiteral("00000000"))
        ++midnight;
    // With one-minute bars from 18:01 on, midnight is stamp 359. For At = 10 the shift is 349, and
    // bar 10 gets stamp 359.
    const int shift = midnight - at;
    if (shift + n > int(stamps.size()))
        return Bars;
    std::vector<HarnessBar> out = Bars;
    for (int j = 0; j < n; ++j) {
        out[size_t(j)].Date = stamps[size_t(shift + j)].Date;
        out[size_t(j)].Time = stamps[size_t(shift + j)].Time;
    }
    return out;
}

// Month is a number such as 202308, matched against the start of the date text; -1 if no bar falls
// in it.
int FirstBarOf(const std::vector<HarnessBar>& Bars, int Month)
{
    const QString code = QString::number(Month);
    for (size_t i = 0; i < Bars.size(); ++i)
        if (Bars[i].Date.startsWith(code))
            return int(i);
    return -1;
}

// Counts the different months from the first bar up to and including bar i, on bars in date order.
// An index past the end counts them all, a negative one gives 0.
int MonthCount(const std::vector<HarnessBar>& Bars, int i)
{
    int count = 0;
    QString last;
    for (int k = 0; k <= i && k < int(Bars.size()); ++k) {
        const QString month = Bars[size_t(k)].Date.left(6);
        if (month != last) {
            ++count;
            last = month;
        }
    }
    return count;
}

}  // namespace kivo
