// Every standard indicator passes the tick-equals-full harness: on daily and
// minute bars, and on minute and tick charts fed tick by tick with quiet
// steps, with the default parameters and with short ones (so that every line
// is live within the shared bar set), a live tick writes exactly what a full
// recalculation of the same bars writes, and a second Reset exactly what a
// fresh function writes.

#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncStd.h"
#include "support_harness.h"
#include "support_std.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Short periods for every parameter name the members read.
void ShortPeriods(TSetupChartItem* Item)
{
    const std::pair<const char16_t*, int> shorts[] = {
        {u"기간", 4},    {u"단기", 3},   {u"장기", 6},   {u"시그널", 3}, {u"K기간", 2},   {u"D기간", 3},
        {u"RSI기간", 4}, {u"시그널기간", 3}, {u"RS기간", 4}, {u"RMI기간", 2}, {u"기간1", 2}, {u"기간2", 3},
        {u"기간3", 5},   {u"기간4", 8},  {u"승수", 1},   {u"상한", 5},   {u"하한", 5},
    };
    for (const auto& [name, value] : shorts)
        Item->AddVar(QString::fromUtf16(name), TSetupValue(value));
}

class StdHarness : public testing::TestWithParam<const TStdEntry*> {};

TEST_P(StdHarness, TickEqualsFullOnDailyBars)
{
    const TFunctionClass cls = TFunctionClassRegistry::Global().FindClass(QStringView(GetParam()->ClassName));
    ASSERT_NE(cls, nullptr);
    TFuncOptions shortOptions;
    shortOptions.Adjust = ShortPeriods;
    EXPECT_EQ(CheckTickEqualsFull(cls, DailyBars(), shortOptions).toStdString(), "");
}

TEST_P(StdHarness, TickEqualsFullOnMinuteBars)
{
    const TFunctionClass cls = TFunctionClassRegistry::Global().FindClass(QStringView(GetParam()->ClassName));
    ASSERT_NE(cls, nullptr);
    TFuncOptions options;
    options.Period = 5;
    options.Step = 5;
    options.Adjust = ShortPeriods;
    EXPECT_EQ(CheckTickEqualsFull(cls, MinuteBars(), options).toStdString(), "");
}

TEST_P(StdHarness, TicksWithQuietStepsEqualFull)
{
    const TFunctionClass cls = TFunctionClassRegistry::Global().FindClass(QStringView(GetParam()->ClassName));
    ASSERT_NE(cls, nullptr);
    TFuncOptions options;
    options.Adjust = ShortPeriods;
    for (const HarnessScript& script : GapScripts())
        EXPECT_EQ(CheckScriptEqualsFull(cls, script, options).toStdString(), "") << script.Name;
}

std::vector<const TStdEntry*> Entries()
{
    std::vector<const TStdEntry*> out;
    for (const TStdEntry& e : StdCatalogue())
        out.push_back(&e);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Members, StdHarness, testing::ValuesIn(Entries()),
                         [](const testing::TestParamInfo<const TStdEntry*>& Info) {
                             return QString::fromUtf16(Info.param->ClassName).toStdString();
                         });

}  // namespace
}  // namespace kivo

namespace kivo {
namespace {

// Ticks through a trading day with the default parameters: the members whose
// live values drifted (CCI's lists, the parabolic's acceleration, OBV's total).
TEST(StdFaults, TicksThroughATradingDayEqualAFullRecalculation)
{
    TFuncOptions minute;
    minute.Period = 5;
    minute.Step = 5;
    for (const char* name : {"TCCIFunction", "TParabolicfunction", "TOBVfunction", "TTRIXfunction"}) {
        SCOPED_TRACE(name);
        const TFunctionClass cls = TFunctionClassRegistry::Global().FindClass(QString::fromLatin1(name));
        EXPECT_EQ(CheckTickEqualsFull(cls, MinuteBars(), minute).toStdString(), "");
    }
}

}  // namespace
}  // namespace kivo
