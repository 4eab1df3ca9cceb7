/*
 * Runs one function class through its rules on the five bar kinds and hands back the text of the
 * first failure, or an empty string when nothing failed. CheckSignalRules picks the bars and modes
 * of each kind. A served kind goes through CheckServed and, only if that passes, CheckHostCases;
 * any other kind must stay without marks both in a bar by bar feed and in a full recalculation.
 * The helpers report by returned text, each caller putting its own context in front, so a message
 * reads from kind and mode down to bar and tick.
 */
#include "support_signal_rules.h"

#include "support_toolkit.h"

#include "kivoct/setup/UKivoSetupItem.h"

#include <algorithm>

namespace kivo {

namespace {

std::vector<HarnessBar> MakeRuleBars(TBarKind Kind)
{
    TCalendar cal;
    cal.Kind = Kind;
    switch (Kind) {
    case TBarKind::Day:
        cal.Closed = {QDate(2023, 1, 23), QDate(2023, 1, 24), QDate(2023, 3, 1),   QDate(2023, 5, 5),
                      QDate(2023, 6, 6),  QDate(2023, 8, 15), QDate(2023, 9, 28),  QDate(2023, 9, 29),
                      QDate(2023, 10, 3), QDate(2023, 10, 9), QDate(2023, 12, 25)};
        cal.Gaps = {{QDate(2023, 7, 10), QDate(2023, 7, 14)}};
        return PathBars(cal, Wiggle(WalkPath(10000, 260, 0.05, 5), 6, 45));
    case TBarKind::Week:
        cal.From = QDate(2021, 1, 4);
        return PathBars(cal, Wiggle(WalkPath(2500, 120, 0.1, 7), 8, 20));
    case TBarKind::Month:
        cal.From = QDate(1989, 1, 2);
        return PathBars(cal, Wiggle(WalkPath(600, 60, 0.4, 9), 12, 14));
    case TBarKind::Minute:
        cal.From = QDate(2024, 1, 29);
        return PathBars(cal, Wiggle(WalkPath(330, 198, 0.0, 13), 1.5, 40));
    case TBarKind::Tick:
        cal.From = QDate(2024, 3, 12);
        return PathBars(cal, Wiggle(WalkPath(350, 240, 0.0, 17), 1.0, 30));
    }
    // Reached only by a value outside the five kinds; the switch has no default, so a compiler can
    // point out a kind added to the enum but not here.
    return {};
}

QString Where(TBarKind Kind, int Mode)
{
    return QStringLiteral("%1 bars, mode %2: ").arg(QString::fromLatin1(KindName(Kind))).arg(Mode);
}

// The function's own marks, and its plot points when Plots is set.
int OwnMarks(TSignalEnv& Env, bool Plots)
{
    // The pane also holds marks of other functions, so marks are counted by strategy name. The
    // plot points need no such filter, as RecordPlots takes them from this function alone.
    const QString own = Env.Func().SetupItem() ? Env.Func().SetupItem()->Strategy() : QString();
    const TMarks marks = Env.Marks();
    const int points = Plots ? int(Env.Plots().size()) : 0;
    return points + int(std::count_if(marks.begin(), marks.end(), [&](const TMarkRecord& m) { return m.Func == own; }));
}

// Feeds Bars into an empty chart; after every step (each tick with Ticks)
// the function must show no mark, and Error when Error is asked.
QString FeedWithoutMarks(TFunctionClass Class, const std::vector<HarnessBar>& Bars, const TSignalOptions& Options,
                         bool Ticks, bool Error, bool Plots)
{
    // The chart starts empty, so an empty Bars runs no step and passes.
    TSignalEnv env(Class, {}, Options);
    for (int i = 0; i < int(Bars.size()); ++i) {
        // With Ticks a bar becomes its LiveTicks sequence, the first opening it and the rest
        // replacing its values; without, the bar arrives in one step with its final values.
        const std::vector<HarnessBar> steps = Ticks ? LiveTicks(Bars[size_t(i)]) : std::vector{Bars[size_t(i)]};
        for (int t = 0; t < int(steps.size()); ++t) {
            if (t == 0)
                env.Open(steps[size_t(t)]);
            else
                env.Tick(steps[size_t(t)]);
            const QString at = QStringLiteral("bar %1 (%2 %3) tick %4: ").arg(i).arg(Bars[size_t(i)].Date,
                                                                                  Bars[size_t(i)].Time).arg(t);
            // Checked after every step and not just at the end of a bar, so a mark that one tick
            // sets and the next withdraws still counts as a failure.
            if (OwnMarks(env, Plots) != 0)
                return at + QStringLiteral("a mark where none may come");
            if (Error && !env.Func().Error())
                return at + QStringLiteral("no Error");
        }
    }
    return QString();
}

// The first bar Rules let carry a mark (Bars.size() when none).
int FirstMarkable(const TSignalRules& Rules, const std::vector<HarnessBar>& Bars)
{
    // Without a Markable rule the answer is 0. When the rule never holds it is Bars.size(), which
    // makes the whole set the stretch that must stay without marks.
    int first = 0;
    if (Rules.Markable)
        while (first < int(Bars.size()) && !Rules.Markable(Bars, first))
            ++first;
    return first;
}

// The cases of a host and a user beyond the tick by tick feed: ticks batched
// into one update, the price function reset (its "적용", or a full update of
// a pane whose function stands before it); on minute and tick kinds over the
// bars moved into a night session whose midnight bar (00:00:00.00, the next
// date) falls after the first markable bar, with the tick by tick feed
// checked across it too.
QString CheckHostCases(TFunctionClass Class, const TSignalRules& Rules, const std::vector<HarnessBar>& Bars,
                       const TSignalOptions& Options, TBarKind Kind)
{
    const bool intraday = Kind == TBarKind::Minute || Kind == TBarKind::Tick;
    const int first = FirstMarkable(Rules, Bars);
    // Halfway between the first markable bar and the end, at least two bars after the former, but
    // never past the last bar. With 240 bars and first 40 this is 40 + 100 = 140; with first 239
    // it would be 241 and is capped at 239.
    const int midnight = std::min(int(Bars.size()) - 1, first + std::max(2, (int(Bars.size()) - first) / 2));
    const std::vector<HarnessBar> bars = intraday ? AcrossMidnight(Bars, Kind, midnight) : Bars;
    TFuncOptions options = FuncOptions(Options);
    // The first markable bar is looked up again on the moved bars, because Markable may read dates
    // and times, which the night session changes.
    options.CheckFrom = Rules.CheckAll ? 0 : std::max(0, FirstMarkable(Rules, bars) - 3);
    options.FreshEachTick = false;
    const TFuncFactory factory = HouseFactory(Class, nullptr);
    const TSetupFiller filler = ClassFiller(Class, Options.Period);
    QString failed = CheckBatchedEqualsFull(factory, filler, bars, options);
    if (!failed.isEmpty())
        return QStringLiteral("ticks batched into one update%1, ").arg(intraday ? QStringLiteral(" (night session)") : QString()) +
               failed;
    if (intraday) {
        // The ticks from a few bars before midnight to a few after it.
        options.CheckFrom = std::max(options.CheckFrom, midnight - 3);
        // The end is exclusive: with midnight at 140 the set runs to bar 145, and the comparison
        // starts at 137 unless CheckFrom is already later.
        const std::vector<HarnessBar> night(bars.begin(), bars.begin() + std::min(int(bars.size()), midnight + 6));
        failed = CheckTickEqualsFull(factory, filler, night, options);
        if (!failed.isEmpty())
            return QStringLiteral("a night session across midnight, ") + failed;
    }
    return QString();
}

QString CheckServed(TFunctionClass Class, const TSignalRules& Rules, const std::vector<HarnessBar>& Bars,
                    const TSignalOptions& Options)
{
    const int first = FirstMarkable(Rules, Bars);
    TToolkitChaos chaos;
    TSignalOptions chaotic = Options;
    chaotic.Toolkit = &chaos;
    // Holds bars 0 to first - 1, so the feed ends just before the first bar that may carry a mark.
    const std::vector<HarnessBar> before(Bars.begin(), Bars.begin() + first);
    QString failed = FeedWithoutMarks(Class, before, chaotic, true, Rules.ErrorWhileUnmarkable, Rules.Plots);
    if (!failed.isEmpty())
        return QStringLiteral("before the first markable bar %1: ").arg(first) + failed;

    TSignalEnv full(Class, Bars, chaotic);
    if (Rules.ExpectMarks && OwnMarks(full, Rules.Plots) == 0)
        return QStringLiteral("no mark at all with chaotic toolkit results (first markable bar %1)").arg(first);
    // Repeated recalculations can be compared under chaotic results because TToolkitChaos keeps no
    // state between calls: the same call at the same close draws the same value.
    const QStringList once = full.Snapshot();
    full.Reset();
    full.Reset();
    failed = CompareSnapshots(once, full.Snapshot());
    if (!failed.isEmpty())
        return QStringLiteral("Reset twice differs\n") + failed;

    TFuncOptions options = FuncOptions(Options);
    // Starts three bars early to include the change from unmarkable to markable: first 40 gives
    // 37, first 2 gives 0.
    options.CheckFrom = Rules.CheckAll ? 0 : std::max(0, first - 3);
    options.FreshEachTick = false;
    // The casts give both list elements one type; &chaos and a bare nullptr would not deduce to a
    // common one.
    for (TToolkitOverride* toolkit : {static_cast<TToolkitOverride*>(&chaos), static_cast<TToolkitOverride*>(nullptr)}) {
        failed = CheckTickEqualsFull(HouseFactory(Class, toolkit), ClassFiller(Class, Options.Period), Bars, options);
        if (!failed.isEmpty())
            return (toolkit ? QStringLiteral("chaotic toolkit, ") : QStringLiteral("real toolkit, ")) + failed;
    }
    return QString();
}

}  // namespace

// Builds all five sets on the first call and keeps them for the life of the program, so callers
// may hold the reference. The sets are indexed by the enum's value and must stand in the order of
// TBarKind.
const std::vector<HarnessBar>& RuleBars(TBarKind Kind)
{
    static const std::vector<HarnessBar> sets[] = {
        MakeRuleBars(TBarKind::Day), MakeRuleBars(TBarKind::Week), MakeRuleBars(TBarKind::Month),
        MakeRuleBars(TBarKind::Minute), MakeRuleBars(TBarKind::Tick)};
    return sets[int(Kind)];
}

// Count is captured by value and clamped when the function is called: 300 on the 60 monthly bars
// gives all 60, and a negative Count gives none.
std::function<std::vector<HarnessBar>(TBarKind Kind)> FirstRuleBars(int Count)
{
    return [Count](TBarKind Kind) {
        const std::vector<HarnessBar>& all = RuleBars(Kind);
        return std::vector<HarnessBar>(all.begin(), all.begin() + std::clamp(Count, 0, int(all.size())));
    };
}

QString CheckSignalRules(TFunctionClass Class, const TSignalRules& Rules)
{
    // SignalClass gives nullptr for a name not registered, so a mistyped name ends here as a
    // failure.
    if (!Class)
        return QStringLiteral("no class");
    for (TBarKind kind : {TBarKind::Day, TBarKind::Week, TBarKind::Month, TBarKind::Minute, TBarKind::Tick}) {
        const std::vector<HarnessBar> bars = Rules.BarsFor ? Rules.BarsFor(kind) : RuleBars(kind);
        const bool served = std::find(Rules.Serves.begin(), Rules.Serves.end(), kind) != Rules.Serves.end();
        for (int mode : Rules.ModesFor ? Rules.ModesFor(kind) : Rules.Modes) {
            TSignalOptions options;
            options.Mode = mode;
            // Passing options as the base keeps the mode set above while ForKind fills in period
            // and step.
            options = ForKind(kind, options);
            QString failed;
            if (served) {
                failed = CheckServed(Class, Rules, bars, options);
                if (failed.isEmpty())
                    failed = CheckHostCases(Class, Rules, bars, options, kind);
            } else {
                // The chaotic results offer the class reasons to mark, so staying without marks
                // has to come from its own check of the kind.
                TToolkitChaos chaos;
                options.Toolkit = &chaos;
                failed = FeedWithoutMarks(Class, bars, options, false, Rules.ErrorOnOtherKinds, Rules.Plots);
                TSignalEnv full(Class, bars, options);
                if (failed.isEmpty() && OwnMarks(full, Rules.Plots) != 0)
                    failed = QStringLiteral("a full recalculation marks a kind the class does not serve");
            }
            if (!failed.isEmpty())
                return Where(kind, mode) + failed;
        }
    }
    return QString();
}

}  // namespace kivo
