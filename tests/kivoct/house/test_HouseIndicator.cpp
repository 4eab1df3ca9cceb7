// THouseIndicator's remembered month start: without a toolkit override a bar
// takes the month's first bar from the bar before; with an override that
// forces nothing every call is the toolkit's own scan. Both give the same
// plots and facts, in a full recalculation and fed live, over calendars whose
// first month starts on the chart's first, second or third bar.

#include "support_house.h"
#include "support_signal_env.h"
#include "support_toolkit.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

struct MemoCase {
    const char16_t* Class;
    TBarKind Kind;
    int Period;
    QDate From;
};

class HouseMemo : public testing::TestWithParam<MemoCase> {};

TEST_P(HouseMemo, GivesWhatTheToolkitsOwnCallsGive)
{
    const MemoCase& c = GetParam();
    const std::vector<HarnessBar> bars =
        PathBars(TCalendar{.Kind = c.Kind, .From = c.From}, Wiggle(Path(100, {{30, 130}, {30, 95}, {20, 110}}), 4, 7));
    TToolkitTable own;  // forces nothing
    const TSignalOptions plain{.Period = c.Period, .Mode = 1};
    TSignalOptions called = plain;
    called.Toolkit = &own;
    TSignalEnv full(SignalClass(c.Class), bars, plain);
    const QStringList expected = TSignalEnv(SignalClass(c.Class), bars, called).Snapshot();
    EXPECT_EQ(full.Snapshot(), expected);
    TSignalEnv live(SignalClass(c.Class), {}, plain);
    for (const HarnessBar& b : bars)
        live.Feed(b);
    EXPECT_EQ(live.Snapshot(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HouseMemo,
    testing::Values(MemoCase{u"TSignalFunction", TBarKind::Day, 1, QDate(2024, 1, 2)},
                    MemoCase{u"TSignalFunction", TBarKind::Day, 1, QDate(2024, 1, 31)},
                    MemoCase{u"TSignalFunction", TBarKind::Day, 1, QDate(2024, 1, 30)},
                    MemoCase{u"TSignalFunction", TBarKind::Day, 4, QDate(2024, 2, 29)},
                    MemoCase{u"TSignalFunction", TBarKind::Week, 2, QDate(2024, 1, 22)},
                    MemoCase{u"THexaHistoryFunction", TBarKind::Day, 1, QDate(2024, 1, 30)},
                    MemoCase{u"THexaFunction", TBarKind::Day, 1, QDate(2024, 1, 31)},
                    MemoCase{u"TSameWayFunction", TBarKind::Day, 1, QDate(2024, 1, 30)},
                    MemoCase{u"TEightMntFunction", TBarKind::Day, 1, QDate(2024, 1, 2)}));

}  // namespace
}  // namespace kivo
