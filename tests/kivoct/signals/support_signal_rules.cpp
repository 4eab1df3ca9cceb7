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
    return {};
}

QString Where(TBarKind Kind, int Mode)
{
    return QStringLiteral("%1 bars, mode %2: ").arg(QString::fromLatin1(KindName(Kind))).arg(Mode);
}

int OwnMarks(TSignalEnv& Env)
{
    const QString own = Env.Func().SetupItem() ? Env.Func().SetupItem()->Strategy() : QString();
    const TMarks marks = Env.Marks();
    return int(std::count_if(marks.begin(), marks.end(), [&](const TMarkRecord& m) { return m.Func == own; }));
}

// Feeds Bars into an empty chart; after every step (each tick with Ticks)
// the function must show no mark, and Error when Error is asked.
QString FeedWithoutMarks(TFunctionClass Class, const std::vector<HarnessBar>& Bars, const TSignalOptions& Options,
                         bool Ticks, bool Error)
{
    TSignalEnv env(Class, {}, Options);
    for (int i = 0; i < int(Bars.size()); ++i) {
        const std::vector<HarnessBar> steps = Ticks ? LiveTicks(Bars[size_t(i)]) : std::vector{Bars[size_t(i)]};
        for (int t = 0; t < int(steps.size()); ++t) {
            if (t == 0)
                env.Open(steps[size_t(t)]);
            else
                env.Tick(steps[size_t(t)]);
            const QString at = QStringLiteral("bar %1 (%2 %3) tick %4: ").arg(i).arg(Bars[size_t(i)].Date,
                                                                                  Bars[size_t(i)].Time).arg(t);
            if (OwnMarks(env) != 0)
                return at + QStringLiteral("a mark where none may come");
            if (Error && !env.Func().Error())
                return at + QStringLiteral("no Error");
        }
    }
    return QString();
}

QString CheckServed(TFunctionClass Class, const TSignalRules& Rules, const std::vector<HarnessBar>& Bars,
                    const TSignalOptions& Options)
{
    int first = 0;
    if (Rules.Markable)
        while (first < int(Bars.size()) && !Rules.Markable(Bars, first))
            ++first;
    TToolkitChaos chaos;
    TSignalOptions chaotic = Options;
    chaotic.Toolkit = &chaos;
    const std::vector<HarnessBar> before(Bars.begin(), Bars.begin() + first);
    QString failed = FeedWithoutMarks(Class, before, chaotic, true, Rules.ErrorWhileUnmarkable);
    if (!failed.isEmpty())
        return QStringLiteral("before the first markable bar %1: ").arg(first) + failed;

    TSignalEnv full(Class, Bars, chaotic);
    if (Rules.ExpectMarks && OwnMarks(full) == 0)
        return QStringLiteral("no mark at all with chaotic toolkit results (first markable bar %1)").arg(first);
    const QStringList once = full.Snapshot();
    full.Reset();
    full.Reset();
    failed = CompareSnapshots(once, full.Snapshot());
    if (!failed.isEmpty())
        return QStringLiteral("Reset twice differs\n") + failed;

    TFuncOptions options = FuncOptions(Options);
    options.CheckFrom = Rules.CheckAll ? 0 : std::max(0, first - 3);
    options.FreshEachTick = false;
    for (TToolkitOverride* toolkit : {static_cast<TToolkitOverride*>(&chaos), static_cast<TToolkitOverride*>(nullptr)}) {
        failed = CheckTickEqualsFull(HouseFactory(Class, toolkit), ClassFiller(Class, Options.Period), Bars, options);
        if (!failed.isEmpty())
            return (toolkit ? QStringLiteral("chaotic toolkit, ") : QStringLiteral("real toolkit, ")) + failed;
    }
    return QString();
}

}  // namespace

const std::vector<HarnessBar>& RuleBars(TBarKind Kind)
{
    static const std::vector<HarnessBar> sets[] = {
        MakeRuleBars(TBarKind::Day), MakeRuleBars(TBarKind::Week), MakeRuleBars(TBarKind::Month),
        MakeRuleBars(TBarKind::Minute), MakeRuleBars(TBarKind::Tick)};
    return sets[int(Kind)];
}

std::function<std::vector<HarnessBar>(TBarKind Kind)> FirstRuleBars(int Count)
{
    return [Count](TBarKind Kind) {
        const std::vector<HarnessBar>& all = RuleBars(Kind);
        return std::vector<HarnessBar>(all.begin(), all.begin() + std::clamp(Count, 0, int(all.size())));
    };
}

QString CheckSignalRules(TFunctionClass Class, const TSignalRules& Rules)
{
    if (!Class)
        return QStringLiteral("no class");
    for (TBarKind kind : {TBarKind::Day, TBarKind::Week, TBarKind::Month, TBarKind::Minute, TBarKind::Tick}) {
        const std::vector<HarnessBar> bars = Rules.BarsFor ? Rules.BarsFor(kind) : RuleBars(kind);
        const bool served = std::find(Rules.Serves.begin(), Rules.Serves.end(), kind) != Rules.Serves.end();
        for (int mode : Rules.Modes) {
            TSignalOptions options;
            options.Mode = mode;
            options = ForKind(kind, options);
            QString failed;
            if (served) {
                failed = CheckServed(Class, Rules, bars, options);
            } else {
                TToolkitChaos chaos;
                options.Toolkit = &chaos;
                failed = FeedWithoutMarks(Class, bars, options, false, Rules.ErrorOnOtherKinds);
                TSignalEnv full(Class, bars, options);
                if (failed.isEmpty() && OwnMarks(full) != 0)
                    failed = QStringLiteral("a full recalculation marks a kind the class does not serve");
            }
            if (!failed.isEmpty())
                return Where(kind, mode) + failed;
        }
    }
    return QString();
}

}  // namespace kivo
