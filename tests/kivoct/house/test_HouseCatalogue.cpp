// The registration table of the house indicators: its rows against the
// catalogue's order, and what RegClass and RegSetup give a catalogue item of
// each period (modes, plots with legends and settings, parameters with their
// defaults by period, base lines); the registered classes as the catalogue
// creates them.

#include "kivoct/house/UKivoHouseIndicator.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/setup/UKivoSetupObject.h"
#include "platform/chart/ChartLineSeries.h"
#include "support_signal_env.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Walks the catalogue rather than the house table, so every comparison is made from the
// catalogue's side. A house row whose class name the catalogue lacks is never visited in the loop
// and shows up only in the count at the end.
TEST(HouseCatalogue, RowsAreTheCataloguesHouseIndicatorsInItsTerms)
{
    // The table's size is asserted first: together with the count after the loop it ties the two
    // lists to each other, and a wrong size ends the test before any row is compared.
    ASSERT_EQ(HouseCatalogue().size(), 28u);
    int inOrder = 0;
    for (const TCatalogueEntry& c : CatalogueOrder) {
        // The catalogue also holds entries that have no house row. Null is therefore an ordinary
        // result here, and the entry is passed over without being counted.
        const THouseEntry* e = FindHouseEntry(QStringView(c.ClassName));
        if (!e)
            continue;
        ++inOrder;
        const std::string name = QString::fromUtf16(c.ClassName).toStdString();
        // The names are char16_t pointers. Wrapping both sides in QStringView compares their text,
        // where comparing the bare pointers would compare addresses.
        EXPECT_EQ(QStringView(e->Strategy), QStringView(c.Strategy)) << name;
        EXPECT_EQ(QStringView(e->Section), QStringView(c.Section)) << name;
        // Checked against a constant, not a field of the row. The last test finds the indicators
        // with Find(ctChart, strategy), which relies on this type.
        EXPECT_EQ(c.ChartType, ctChart) << name;
        EXPECT_EQ(e->Pane, c.BandType) << name;
        EXPECT_EQ(e->Single, c.Single) << name;
        EXPECT_EQ(e->SingleLegend, c.SingleLegend) << name;
        EXPECT_EQ(e->Multiplier, c.Multiplier) << name;
    }
    // A row added to or removed from the house table needs both this number and the size above
    // changed.
    EXPECT_EQ(inOrder, 28);
}

// The item as lines: "item|...", "mode|title|memo", "plot|name|kind|legend bits|settings other than the kind's",
// "var|name|value|type code", "base|name|value|colour|width|style|label".
QStringList Describe(const TSetupChartItem& Item)
{
    QStringList out;
    // Enumerations are cast and flags pass as integers, so all of them appear as plain numbers: a
    // true flag reads 1. The two names go through one arg call, so a percent sign in the first
    // cannot be taken for a place marker.
    out << QStringLiteral("item|%1|%2|%3|%4|%5|%6|%7")
               .arg(Item.Section(), Item.Strategy())
               .arg(int(Item.ChartType()))
               .arg(int(Item.BandType()))
               .arg(Item.Single())
               .arg(Item.SingleLegend())
               .arg(Item.Multiplier());
    // Titles and memos are parallel lists read by the same index, so both must hold at least
    // ModeCount entries. An empty memo leaves a trailing bar, as in "mode|신물결|".
    for (int m = 0; m < Item.ModeCount(); ++m)
        out << u"mode|"_qs + Item.ModeTitle().at(m) + u'|' + Item.ModeMemo().at(m);
    for (int p = 0; p < Item.Plots()->Count(); ++p) {
        const TSetupChartPlot* plot = Item.Plots()->Items(p);
        // The settings the row gives: those that differ from the kind's defaults.
        TSetupChartPlot kind;
        // Giving the blank plot the same series name makes it the baseline for its kind. Without
        // this step the lookups below would not be against that kind's defaults.
        kind.SetSeriesName(plot->SeriesName());
        QStringList settings;
        for (int v = 0; v < plot->PlotVars()->Count(); ++v) {
            const TSetupChartVar* var = plot->PlotVars()->Items(v);
            const TSetupChartVar* given = kind.PlotVars()->Find(var->Name());
            // A setting is listed when the baseline lacks it or holds another text. A row that
            // spells out a default value therefore reads the same as one that leaves it out:
            // COLOR=16711680 on a LINE shows, 255 does not.
            if (!given || given->AsString() != var->AsString())
                settings << var->Name() + u'=' + var->AsString();
        }
        // The legend set is written as the sum of its bits: 19 is 16 + 2 + 1, colour value, title
        // and strategy. With no differing settings the line ends in a bar, as in
        // "plot|일별순매수|UPDOWN|1|".
        out << QStringLiteral("plot|%1|%2|%3|%4")
                   .arg(plot->Name(), plot->SeriesName())
                   .arg(plot->LegendType().toInt())
                   .arg(settings.join(u','));
    }
    for (int v = 0; v < Item.Vars()->Count(); ++v) {
        const TSetupChartVar* var = Item.Vars()->Items(v);
        // The type code is part of the text, so a parameter that keeps its value but changes type
        // still fails. In the rows below, 60 comes with code 17 and 0.3 with code 5.
        out << QStringLiteral("var|%1|%2|%3").arg(var->Name(), var->AsString()).arg(var->ValueType());
    }
    for (int b = 0; b < Item.Bases()->Count(); ++b) {
        const TSetupChartBaseLine* line = Item.Bases()->Items(b);
        out << QStringLiteral("base|%1|%2|%3|%4|%5|%6")
                   .arg(line->Name())
                   .arg(line->Value())
                   .arg(line->Color())
                   .arg(line->Width())
                   .arg(line->Style())
                   .arg(line->ValueVisible());
    }
    // Lines stand in the order item, modes, plots, parameters, base lines, and within each group
    // in the item's own order. Reordering a registration therefore changes the result even if its
    // content stays the same.
    return out;
}

// One registration to check: the class name and period select it, and also form the test's name.
// Expected must follow the line order of Describe.
struct RowCase {
    const char16_t* ClassName;
    int Period;
    QStringList Expected;
};

class HouseRegistration : public testing::TestWithParam<RowCase> {};

// The period reaches the two registration calls only through the item, so it has to be set before
// them. It decides what they fill in: TCandleExFunction gets three modes at period 1, two at
// period 3 and none at period 6.
TEST_P(HouseRegistration, FillsTheItemAsTheRowSays)
{
    const RowCase& c = GetParam();
    TSetupChartItem item;
    item.SetPeriod(c.Period);
    HouseRegClass(&item, QStringView(c.ClassName));
    HouseRegSetup(&item, QStringView(c.ClassName));
    // Joined into one string, a mismatch is reported as a difference between lines of text.
    EXPECT_EQ(Describe(item).join(u'\n').toStdString(), c.Expected.join(u'\n').toStdString());
}

// Legend bits: 1 strategy, 2 title, 4 mode, 16 colour value; 2 alone is the default.
// A line's COLOR of 255 is its kind's default and does not show.
INSTANTIATE_TEST_SUITE_P(
    Rows, HouseRegistration,
    testing::Values(
        RowCase{u"TCandleExFunction", 1,
                {u"item|QDX 지표|더블차트|0|1|1|0|0"_qs, u"mode|최근월봉|최근 월봉 한개만 표시"_qs,
                 u"mode|월봉    |월봉 전체 표시"_qs, u"mode|주봉    |주봉 전체 표시"_qs,
                 u"plot|더블차트|CANDLE|5|COLOR_UP=11777023,COLOR_DOWN=16763080"_qs}},
        RowCase{u"TCandleExFunction", 3,
                {u"item|QDX 지표|더블차트|0|1|1|0|0"_qs, u"mode|최근년봉|최근 년봉 한개만 표시"_qs,
                 u"mode|년봉    |년봉 전체 표시"_qs, u"plot|더블차트|CANDLE|5|COLOR_UP=11777023,COLOR_DOWN=16763080"_qs}},
        RowCase{u"TCandleExFunction", 5,
                {u"item|QDX 지표|더블차트|0|1|1|0|0"_qs, u"mode|최근분 & 일봉|최근 30분 & 일봉 전체 표시"_qs,
                 u"mode|분 & 일봉    |30분 & 일봉 전체 표시"_qs,
                 u"plot|더블차트|CANDLE|5|COLOR_UP=11777023,COLOR_DOWN=16763080"_qs}},
        RowCase{u"TCandleExFunction", 6,
                {u"item|QDX 지표|더블차트|0|1|1|0|0"_qs, u"plot|더블차트|CANDLE|5|COLOR_UP=11777023,COLOR_DOWN=16763080"_qs}},
        RowCase{u"TSignalFunction", 2,
                {u"item|QDX 지표|신호등|0|1|1|0|0"_qs, u"mode|현재월|현재 월만 신호등 표시"_qs,
                 u"mode|전체월|전체 신호등 표시"_qs, u"plot|신호등|AREA|5|TRANSPARENT=70"_qs}},
        RowCase{u"TSignalFunction", 6,
                {u"item|QDX 지표|신호등|0|1|1|0|0"_qs, u"mode|단기분|단기 신호등 표시"_qs,
                 u"mode|장기분|장기 신호등 표시"_qs, u"plot|신호등|AREA|5|TRANSPARENT=70"_qs}},
        RowCase{u"TSignalFunction", 0, {u"item|QDX 지표|신호등|0|1|1|0|0"_qs, u"plot|신호등|AREA|5|TRANSPARENT=70"_qs}},
        RowCase{u"TWaveFunction", 6,
                {u"item|QDX 지표|물결|0|1|1|1|0"_qs, u"mode|일반선|단색선"_qs, u"mode|신물결|"_qs,
                 u"var|시작|60|17"_qs, u"var|간격|8|17"_qs, u"var|기간|180|17"_qs}},
        RowCase{u"TWaveFunction", 7,
                {u"item|QDX 지표|물결|0|1|1|1|0"_qs, u"mode|일반선|단색선"_qs, u"mode|신물결|"_qs,
                 u"var|시작|20|17"_qs, u"var|간격|2|17"_qs, u"var|기간|40|17"_qs}},
        RowCase{u"TTrendFollowFunction", 5,
                {u"item|QDX 지표|TrendFollow|0|0|1|0|0"_qs, u"plot|TrendFollow|UPDOWN|1|TRANSPARENT=10"_qs,
                 u"base|기준|0|0|1|0|0"_qs, u"base|최대|100|0|1|0|0"_qs, u"base|최소|-100|0|1|0|0"_qs}},
        RowCase{u"TTraderDayFunction", 1,
                {u"item|순매매 지표|일별 순매매|0|0|0|0|0"_qs, u"mode|외국인|외국인 일별 순매매"_qs,
                 u"mode|기  관|기관   일별 순매매"_qs, u"mode|외국인+기관|외국인+기관 일별 순매매"_qs,
                 u"plot|일별순매수|UPDOWN|1|"_qs, u"base|기준|0|0|1|0|0"_qs}},
        RowCase{u"TTraderTodayKospiMaFunction", 5,
                {u"item|순매매 지표|일중KOSPI순매매MA|0|0|1|0|100000"_qs,
                 u"plot|기관|LINE|19|COLOR=16711680,LINEWIDTH=2"_qs, u"plot|외국인|LINE|18|LINEWIDTH=2"_qs,
                 u"plot|개인|LINE|18|COLOR=32768,LINEWIDTH=2"_qs, u"var|주기|5|17"_qs, u"base|기준|0|0|1|0|0"_qs}},
        RowCase{u"TTraderWave2Function", 5,
                {u"item|순매매 지표|순매매 물결2|0|0|1|0|1"_qs, u"plot|기관|LINE|19|COLOR=16711680,LINEWIDTH=2"_qs,
                 u"plot|외국인|LINE|18|LINEWIDTH=2"_qs, u"plot|개인|LINE|18|COLOR=32768,LINEWIDTH=2"_qs,
                 u"plot|투자자물결|HIGHLOW|5|"_qs, u"var|주기|5|17"_qs, u"base|기준|0|0|2|0|0"_qs,
                 u"base|상단|1000|255|1|1|0"_qs, u"base|하단|-1000|16711680|1|1|0"_qs, u"base|고점|0|255|2|0|1"_qs,
                 u"base|저점|0|16711680|2|0|1"_qs}},
        RowCase{u"TForeCastMonFunction", 1,
                {u"item|QDX 지표|Option Band|0|1|1|1|0"_qs, u"plot|상한|LINEEX|5|LINEWIDTH=3"_qs,
                 u"plot|하한|LINEEX|2|COLOR=16711680,LINEWIDTH=3"_qs, u"var|구간|5|17"_qs}},
        RowCase{u"TInterLineFunction", 1,
                {u"item|QDX 지표|인터벌선|0|1|1|0|0"_qs, u"plot|인터벌선|POINT|1|"_qs, u"var|주기|240|17"_qs,
                 u"var|간격|0.3|5"_qs}},
        RowCase{u"TThreeColorFunction", 0,
                {u"item|QDX 지표|선물삼색|0|0|1|0|0"_qs, u"plot|ThreeColor|UPDOWN|1|TRANSPARENT=10"_qs}},
        RowCase{u"TThreeColorFunction", 5,
                {u"item|QDX 지표|선물삼색|0|0|1|0|0"_qs, u"plot|ThreeColor|UPDOWN|1|TRANSPARENT=10"_qs,
                 u"var|장기|26|17"_qs, u"var|단기|12|17"_qs, u"var|시그널|9|17"_qs, u"base|기준|0|0|1|0|0"_qs,
                 u"base|최대|100|0|1|0|0"_qs, u"base|최소|-100|0|1|0|0"_qs}},
        RowCase{u"TForcastFunction", 0,
                {u"item|QDX 지표|FORECASTING|0|1|1|1|0"_qs, u"mode|FORCAST|현재"_qs, u"mode|FORCAST2|과거"_qs,
                 u"plot|FORCAST|LINE|1|"_qs, u"plot|FCAST_H|LINE|2|"_qs, u"plot|FCAST_L|LINE|1|COLOR=16711680"_qs}},
        RowCase{u"TStampFunction", 1,
                {u"item|QDX 지표|합격불합격|0|1|1|0|0"_qs, u"plot|합격불합격|LINE|1|"_qs, u"var|SIZE|60|17"_qs}}),
    [](const testing::TestParamInfo<RowCase>& Info) {
        // Drops the leading T and appends the period, so TWaveFunction at 6 becomes
        // "WaveFunction_6". GoogleTest needs these names unique, so a class and period pair can
        // appear only once in the table.
        return QString::fromUtf16(Info.param.ClassName).mid(1).toStdString() + "_" +
               std::to_string(Info.param.Period);
    });

TEST(HouseCatalogue, ParameterDefaultsFollowThePeriod)
{
    // The same parameter differs by period: 시작 is 120 here, while the rows above expect 60 at
    // period 6 and 20 at period 7.
    EXPECT_EQ(HouseVarDefault(u"TWaveFunction", u"시작", 1), 120);
    EXPECT_EQ(HouseVarDefault(u"TWaveFunction", u"기간", 3), 48);
    EXPECT_EQ(HouseVarDefault(u"TWaveFunction", u"기간", 9), 40);  // outside the slots: the master list's
    // Compared exactly, with no tolerance, so the default must come back as the very double 0.3.
    EXPECT_EQ(HouseVarDefault(u"TInterLineFunction", u"간격", 5), 0.3);
    // The fourth argument is what comes back when nothing is found, here for an unknown parameter
    // and below for an unknown class. Using -1 and then 7 shows that the caller's value is
    // returned, not a fixed one.
    EXPECT_EQ(HouseVarDefault(u"TInterLineFunction", u"없음", 5, -1), -1);
    EXPECT_EQ(HouseVarDefault(u"TNoSuchFunction", u"주기", 5, 7), 7);
}

// Every registered house indicator: the catalogue's indicator lists hold it
// with its row and create an instance of its class.
TEST(HouseCatalogue, TheCatalogueCreatesEveryRegisteredHouseIndicator)
{
    TKivoChartSetup setup;
    for (const THouseEntry& e : HouseCatalogue()) {
        const TFunctionClass cls = SignalClass(QStringView(e.ClassName));
        // A row for which SignalClass gives no class is skipped, so this test speaks only for the
        // classes that are registered.
        if (!cls)
            continue;
        const QString strategy = QString::fromUtf16(e.Strategy);
        // Period 0 is read from ChartSetup, the others from the setup group of that period, so
        // both ways into the catalogue are covered.
        for (int period : {0, 1, 5}) {
            TSetupChartItem* item = period == 0 ? setup.ChartSetup()->Find(strategy, 0)
                                                : setup.GetSetupGroup(period)->Find(ctChart, strategy);
            // An assertion, because the item is dereferenced below. A missing one ends the whole
            // test, leaving the remaining rows unchecked.
            ASSERT_NE(item, nullptr) << strategy.toStdString() << " " << period;
            // The expected item is built by the same calls the row tests check against literal
            // text. This comparison thus shows that the catalogue's item carries the registration
            // unchanged, not that the registration itself is right.
            TSetupChartItem expected;
            expected.SetPeriod(period);
            HouseRegClass(&expected, QStringView(e.ClassName));
            HouseRegSetup(&expected, QStringView(e.ClassName));
            EXPECT_EQ(Describe(*item).join(u'\n').toStdString(), Describe(expected).join(u'\n').toStdString());
            ASSERT_EQ(item->FuncClass(), cls);
            ChartLineSeries host;
            // The cast gives null both when nothing is created and when the object is not a
            // THouseIndicator, so one check covers both.
            EXPECT_NE(dynamic_cast<THouseIndicator*>(cls->Create(&host)), nullptr) << strategy.toStdString();
        }
    }
}

}  // namespace
}  // namespace kivo
