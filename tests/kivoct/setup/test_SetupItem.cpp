/*
 * Exercises chart setup items and the lists that hold them, first in memory and then through INI
 * storage. Function classes from a registry fill an item by callbacks, and its list supplies the
 * period and position. Two storage forms are covered: the layout, where an item saves itself under
 * a section named from its strategy or band, period and position, and the catalogue, where a list
 * writes numbered entries plus a section for each strategy. The later tests feed damaged text to
 * both forms and read the outcome from a load report, which must exist before the load starts.
 */
#include "kivoct/setup/SetupLoadReport.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/vcl/IniFiles.h"
#include "tests/support/TempHome.h"
#include "tests/support/Utf16Text.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kivo;

namespace {

using kivo::test::U;

// A registry with three small classes: two indicators and a signal.
struct Classes {
    TFunctionClassRegistry registry;
    // The first callbacks read these members when they run, not when they are registered, so a
    // Classes object has to outlive the items built from it and must not be copied or moved.
    TFunctionClass ma, rsi, sig;
    int regClassCalls = 0;

    // Each class gets two callbacks: the first gives the item its identity (section, strategy,
    // types, class), the second adds its plots, variables and base lines.
    Classes()
    {
        // The handle exists only once Register returns. The callback therefore captures this and
        // reads ma later; capturing ma by value would freeze the handle as it was before the
        // assignment.
        ma = registry.Register("TMovAvgFunction", nullptr,
            [this](TSetupChartItem* item) {
                ++regClassCalls;
                item->SetSection(U(u"가격 지표"));
                item->SetStrategy("MA");
                item->SetBandType(csCandle);
                item->SetFuncClass(ma);
            },
            [](TSetupChartItem* item) {
                item->AddPlot("MA1", "LINE", 1);
                // The period decides the default, 13 for period 2 and 20 otherwise, so a test can
                // tell from the value whether the list had set the period before this callback
                // ran.
                item->AddVar(U(u"기간"), item->Period() == 2 ? 13 : 20);
            });
        rsi = registry.Register("TRSIfunction", nullptr,
            [this](TSetupChartItem* item) {
                item->SetSection(U(u"변동성 지표"));
                item->SetStrategy("RSI");
                item->SetSingle(true);
                item->SetFuncClass(rsi);
            },
            [](TSetupChartItem* item) {
                item->AddPlot("RSI", "LINE", 1);
                item->AddVar(U(u"기간"), 14);
                // After the name come value, colour, width, style and value visibility: here 50,
                // 0, 1, 0 and false, which reappear in the golden section further down.
                item->AddBase(U(u"기준"), 50, 0, 1, 0, false);
            });
        sig = registry.Register("TMBCSignal", nullptr,
            [this](TSetupChartItem* item) {
                item->SetSection(U(u"QDX 시스템"));
                item->SetStrategy("MBC");
                item->SetChartType(ctSignal);
                item->SetBandType(csCandle);
                item->SetFuncClass(sig);
            },
            [](TSetupChartItem* item) { item->AddPlot("MBC", "SELLBUY", 1)->SetLegendType(ltStrategy | ltMode); });
    }
};

}  // namespace

TEST(SetupItem, ModesAndLegend)
{
    TSetupChartItem item;
    // AddMode returns the number of modes so far, not the index of the new one: the first mode has
    // index 0 but gives 1.
    EXPECT_EQ(item.AddMode(U(u"박스 표시없음"), "a"), 1);
    // The padding is deliberate: the legend checked below comes back without the trailing spaces.
    EXPECT_EQ(item.AddMode(U(u"박스1        "), "b"), 2);
    // The first mode supplies the legend even though SetMode has not been called yet.
    EXPECT_EQ(item.Legend(), U(u"박스 표시없음"));
    item.SetMode(1);
    EXPECT_EQ(item.Mode(), 1);
    EXPECT_EQ(item.Legend(), U(u"박스1"));
    // An index past the end falls back to mode 0 but leaves the legend of mode 1 in place, so mode
    // and legend may disagree from here on. A negative index is treated the same way.
    item.SetMode(5);
    EXPECT_EQ(item.Mode(), 0);
    EXPECT_EQ(item.Legend(), U(u"박스1"));
    item.SetMode(-1);
    EXPECT_EQ(item.Mode(), 0);
    // With two modes the step goes from 0 to 1 and then wraps to 0.
    EXPECT_EQ(item.IncMode(), 1);
    EXPECT_EQ(item.IncMode(), 0);
    EXPECT_EQ(item.Legend(), U(u"박스1"));  // IncMode leaves the legend

    TSetupChartItem none;
    // Without modes there is nothing to wrap around, so the index has to stay at 0.
    EXPECT_EQ(none.IncMode(), 0);
    none.SetMode(0);
    EXPECT_EQ(none.Mode(), 0);
}

TEST(SetupItem, AddVarAddPlotAddBase)
{
    TSetupChartItem item;
    TSetupChartVar* v = item.AddVar("PERIOD", 5);
    EXPECT_EQ(v->AsInteger(), 5);
    EXPECT_EQ(v->DefaultValue().ToInteger(), 5);
    // Variable names match without regard to case, so this finds PERIOD instead of adding a second
    // variable. The value becomes 20, while the default keeps the 5 of the first call.
    EXPECT_EQ(item.AddVar("period", 20), v);
    EXPECT_EQ(v->AsInteger(), 20);
    EXPECT_EQ(v->DefaultValue().ToInteger(), 5);
    EXPECT_EQ(item.SetVar("PERIOD", 7), v);
    // SetVar changes existing variables only: an unknown name gives null and adds nothing, hence
    // the count of 1 below.
    EXPECT_EQ(item.SetVar("NONE", 7), nullptr);
    EXPECT_EQ(item.Vars()->Count(), 1);

    TSetupChartPlot* p = item.AddPlot("MA", "LINE", 2);
    EXPECT_EQ(p->Period(), 2);
    // A repeated plot name returns the existing plot and ignores the new series. This differs from
    // AddVar, which takes over the new value.
    EXPECT_EQ(item.AddPlot("MA", "CANDLE", 1), p);
    EXPECT_EQ(p->SeriesName(), "LINE");

    TSetupChartBaseLine* b = item.AddBase(U(u"기준"), 50, 255, 2, 1, true);
    EXPECT_EQ(b->Value(), 50);
    EXPECT_EQ(b->Color(), 255);
    EXPECT_EQ(b->Width(), 2);
    EXPECT_EQ(b->Style(), 1);
    EXPECT_TRUE(b->ValueVisible());
    // Base lines follow the plots' rule: the second call finds the line and leaves its 50 alone.
    EXPECT_EQ(item.AddBase(U(u"기준"), 0, 0, 1, 0, false), b);
    EXPECT_EQ(b->Value(), 50);

    item.AddVar("B", 60);
    item.AddVar("C", 2.5);
    // The values are joined in the order in which the variables were added: PERIOD, last set to 7,
    // then B and C.
    EXPECT_EQ(item.DespSetup(), "7,60,2.5");
    TSetupChartItem empty;
    EXPECT_EQ(empty.DespSetup(), "");
}

TEST(SetupItem, DespSection)
{
    TSetupChartItems list(nullptr, ctChart, 1);
    TSetupChartItem* item = list.Add("S", "MA");
    // The section name is made of strategy, period and position in the list. Moving an item or
    // changing its period therefore changes where its layout is stored.
    EXPECT_EQ(item->DespSection(), "MA_1_0");
    // With a band index set, the band takes the place of the strategy: period 1, band 2 and
    // position 0 give BAND1_2_0.
    item->SetBandIndex(2);
    EXPECT_EQ(item->DespSection(), "BAND1_2_0");
    // An item outside a list has no position, so GetPos gives -1 and the section name ends after
    // the period.
    TSetupChartItem loose;
    loose.SetStrategy("MA");
    loose.SetPeriod(1);
    EXPECT_EQ(loose.DespSection(), "MA_1");
    EXPECT_EQ(loose.GetPos(), -1);
}

TEST(SetupItem, AssignCopiesTheDescription)
{
    Classes c;
    TSetupChartItems list(nullptr, ctSignal, 3);
    TSetupChartItem* src = list.Add(c.sig);
    src->AddMode("1", "one");
    src->TradeSetup().LossRate = 4;
    src->SetTag(9);
    src->SetBandIndex(4);
    TSetupChartItem copy;
    // Assign takes over what the item is, not where it stands: the source's band index 4 and
    // period 3 do not arrive, and the copy keeps its own -1 and 0.
    copy.Assign(src);
    EXPECT_EQ(copy.Strategy(), "MBC");
    EXPECT_EQ(copy.ChartType(), ctSignal);
    EXPECT_EQ(copy.FuncClass(), c.sig);
    EXPECT_EQ(copy.Tag(), 9);
    EXPECT_EQ(copy.ModeTitle(), QStringList({"1"}));
    EXPECT_EQ(copy.TradeSetup().LossRate, 4);
    EXPECT_EQ(copy.BandIndex(), -1);
    EXPECT_EQ(copy.Period(), 0);
    ASSERT_EQ(copy.Plots()->Count(), 1);
    // The plots must be separate objects, or a change to the copy's plot would also alter the
    // source.
    EXPECT_NE(copy.Plots()->Items(0), src->Plots()->Items(0));
    EXPECT_EQ(copy.Plots()->Items(0)->LegendType(), ltStrategy | ltMode);

    TSetupChartItem indicator;
    indicator.TradeSetup().LossRate = 1;
    TSetupChartItems charts(nullptr, ctChart, 1);
    indicator.Assign(charts.Add(c.ma));
    EXPECT_EQ(indicator.TradeSetup().LossRate, 1);  // only signalList copy trade settings

    copy.Clear();
    EXPECT_EQ(copy.Strategy(), "");
    EXPECT_EQ(copy.ChartType(), ctChart);
    EXPECT_EQ(copy.Plots()->Count(), 0);
    EXPECT_EQ(copy.ModeCount(), 1);  // modes stay
    // The function class survives Clear as the modes do, so a cleared item is not the same as a
    // newly made one.
    EXPECT_EQ(copy.FuncClass(), c.sig);
}

TEST(SetupItems, AddFindDeleteAndMoves)
{
    Classes c;
    TSetupChartItems list(nullptr, ctChart, 2);
    TSetupChartItem* ma = list.Add(c.ma);
    ASSERT_NE(ma, nullptr);
    EXPECT_EQ(ma->Period(), 2);
    EXPECT_EQ(ma->Vars()->Find(U(u"기간"))->AsInteger(), 13);  // RegSetup saw the period
    // A null class adds no item and gives null, so callers have to check the result before using
    // it.
    EXPECT_EQ(list.Add(TFunctionClass(nullptr)), nullptr);
    TSetupChartItem* ma2 = list.Add("S", "MA");
    // The cast selects the overload for a const item, which adds a copy. The temporary list lives
    // until the end of this statement, long enough to be copied from. The new item takes period 2
    // from its new list, not 1 from the source's.
    TSetupChartItem* sig = list.Add(static_cast<const TSetupChartItem*>(TSetupChartItems(nullptr, ctSignal, 1).Add(c.sig)));
    EXPECT_EQ(sig->BandType(), csCandle);
    EXPECT_EQ(sig->Period(), 2);
    EXPECT_EQ(list.Count(), 3);
    // The second argument counts matches, not positions: 0 is the first MA, 1 the second, and a
    // negative number works like 0. Unlike variable names, strategies are matched with case.
    EXPECT_EQ(list.Find("MA", 0), ma);
    EXPECT_EQ(list.Find("MA", -3), ma);
    EXPECT_EQ(list.Find("MA", 1), ma2);
    EXPECT_EQ(list.Find("MA", 2), nullptr);
    EXPECT_EQ(list.Find("ma", 0), nullptr);
    EXPECT_EQ(list.GetItem(3), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);

    // Pop returns the position the item had, or -1 if it is not in the list. Afterwards the item
    // has no owner, so the caller must put it in a list or delete it.
    EXPECT_EQ(list.Pop(ma2), 1);
    EXPECT_EQ(list.Pop(ma2), -1);
    EXPECT_EQ(ma2->Owner(), nullptr);
    // The item that stood at 0 is moved along, not replaced, which is why the count rises from 2
    // back to 3.
    list.SetItem(0, ma2);  // inserts
    EXPECT_EQ(list.GetItem(0), ma2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(ma2->Owner(), &list);

    TSetupChartItems other(nullptr, ctChart, 5);
    other.Push(ma2);  // leaves the first list
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(ma2->GetPos(), 0);
    delete ma2;  // freeing an item takes it out of its list
    EXPECT_EQ(other.Count(), 0);

    // Band index and period set on the list are passed on to the items it already holds.
    list.SetBandIndex(3);
    list.SetPeriod(6);
    EXPECT_EQ(ma->BandIndex(), 3);
    EXPECT_EQ(ma->Period(), 6);

    list.Add("S", "MA");
    // Deleting by strategy removes every match: of the three items both MA entries go and only sig
    // is left. Deleting by pointer removes just that item.
    list.Delete("MA");
    EXPECT_EQ(list.Count(), 1);
    list.Delete(sig);
    EXPECT_EQ(list.Count(), 0);
}

TEST(SetupItems, RegistryRegistersAfreshAndAssignCopies)
{
    Classes c;
    TSetupChartItems master(nullptr, ctChart, 0);
    master.Add(c.ma);
    master.Add(c.rsi);
    master.Add("S", "NOCLASS");
    // A changed value and the active flag mark the master, so the checks below can tell a fresh
    // registration from a copy.
    master.GetItem(0)->Vars()->Items(0)->SetValue(99);
    master.GetItem(0)->SetActive(true);

    TSetupChartItems week(nullptr, ctChart, 2);
    week.Add("S", "OLD");
    // Registry drops the list's old content and builds each item anew from its class, using this
    // list's own period. That gives 13 for period 2, not the master's 99, and the active flag is
    // not carried over.
    week.Registry(&master);
    ASSERT_EQ(week.Count(), 2);  // the item without a class is skipped
    EXPECT_EQ(week.GetItem(0)->Strategy(), "MA");
    EXPECT_EQ(week.GetItem(0)->Period(), 2);
    EXPECT_EQ(week.GetItem(0)->Vars()->Items(0)->AsInteger(), 13);
    EXPECT_FALSE(week.GetItem(0)->Active());

    TSetupChartItems copy(nullptr, ctChart, 4);
    copy.SetBandIndex(1);
    // Assign copies the state instead, including the item without a class, but the items take band
    // index 1 and period 4 from the receiving list.
    copy.Assign(&master);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.GetItem(0)->Vars()->Items(0)->AsInteger(), 99);
    EXPECT_TRUE(copy.GetItem(0)->Active());
    EXPECT_EQ(copy.GetItem(0)->BandIndex(), 1);
    EXPECT_EQ(copy.GetItem(0)->Period(), 4);
}

TEST(SetupItem, GoldenItemSectionInTheCodePage)
{
    Classes c;
    test::TempHome home;
    TSetupChartItems list(nullptr, ctChart, 1);
    TSetupChartItem* rsi = list.Add(c.rsi);
    rsi->SetActive(true);
    rsi->SetTag(3);
    {
        TMemIniFile ini(home.file("item.INF"));
        rsi->Save(ini);
        // The changes reach the disk only through UpdateFile, so it has to succeed before the file
        // is read back.
        ASSERT_TRUE(ini.UpdateFile());
    }
    // The comparison is byte for byte, so key order, CRLF line ends and the blank line after each
    // section all count. The names of the variable and the base line are given as code page bytes,
    // not UTF-8. A hex escape runs on over any hex digits that follow, so take care when editing
    // the text after one.
    const QByteArray expected =
        "[RSI_1_0]\r\n"
        "ACTIVE=1\r\n"
        "MODE=0\r\n"
        "TAG=3\r\n"
        "\xb1\xe2\xb0\xa3=14\r\n"
        "\xb1\xe2\xc1\xd8_BASE_VISIBLE=0\r\n"
        "\xb1\xe2\xc1\xd8_BASE_VALUE=50\r\n"
        "\xb1\xe2\xc1\xd8_BASE_COLOR=0\r\n"
        "\xb1\xe2\xc1\xd8_BASE_INVERT_COLOR=0\r\n"
        "\xb1\xe2\xc1\xd8_BASE_STYLE=0\r\n"
        "\xb1\xe2\xc1\xd8_BASE_WIDTH=1\r\n"
        "PLOT_COUNT=1\r\n"
        "\r\n"
        "[RSI_1_0_PLOT_0]\r\n"
        "SERIES=LINE\r\n"
        "LTSTRATEGY=0\r\n"
        "LTTITLE=1\r\n"
        "LTMODE=0\r\n"
        "LTVALUE=0\r\n"
        "LTCOLORVALUE=0\r\n"
        "ACTIVE=1\r\n"
        "COLOR=255\r\n"
        "TRANSPARENT=0\r\n"
        "LINEWIDTH=1\r\n"
        "LINESTYLE=0\r\n"
        "COLOR_UP=255\r\n"
        "COLOR_DOWN=16711680\r\n"
        "COLOR_CENTER=65535\r\n"
        "BLINK=0\r\n"
        "COLOR_TARGET=536870911\r\n"
        "COLOR_INVERT=536870911\r\n"
        "\r\n";
    EXPECT_EQ(home.read("item.INF"), expected);
}

TEST(SetupItem, SaveLoadRoundTripOfASignal)
{
    Classes c;
    TMemIniFile ini{QString()};
    TSetupChartItems list(nullptr, ctSignal, 1);
    // Both items are MBC with period 1 at position 0, so they share one section name. If any of
    // these differed, the second item would not find what the first one saved.
    TSetupChartItem* a = list.Add(c.sig);
    a->AddMode("1", "");
    a->AddMode("2", "");
    a->AddVar("N", TSetupValue::Integer(3));
    a->SetMode(1);
    a->SetTag(-4);
    a->TradeSetup().ActiveLoss = true;
    a->TradeSetup().LossRate = 2.5;
    a->Plots()->Items(0)->PlotVars()->Find(u"COLOR")->SetValue(0xFF00);
    a->Save(ini);

    TSetupChartItems other(nullptr, ctSignal, 1);
    TSetupChartItem* b = other.Add(c.sig);
    // The layout stores the number of the mode and the values of the variables, not their
    // definitions. The receiving item must be set up alike first: without a second mode, the
    // stored 1 would be out of range and fall back to 0.
    b->AddMode("1", "");
    b->AddMode("2", "");
    b->AddVar("N", TSetupValue::Integer(0));
    b->Plots()->Items(0)->SetSeriesName("LINE");  // the file's SERIES puts it back
    b->Load(ini);
    EXPECT_EQ(b->Mode(), 1);
    EXPECT_EQ(b->Legend(), "2");
    EXPECT_EQ(b->Tag(), -4);
    EXPECT_EQ(b->Vars()->Find(u"N")->AsInteger(), 3);
    EXPECT_TRUE(b->TradeSetup().ActiveLoss);
    EXPECT_EQ(b->TradeSetup().LossRate, 2.5);
    EXPECT_EQ(b->Plots()->Items(0)->SeriesName(), "SELLBUY");
    EXPECT_EQ(b->Plots()->GetPlotVarInt(u"MBC", u"COLOR"), 0xFF00);
    EXPECT_EQ(b->Plots()->Items(0)->LegendType(), ltStrategy | ltMode);
}

TEST(SetupItems, CatalogueFormatLoadAppendsNewStrategiesAndMergesKnownOnes)
{
    Classes c;
    TMemIniFile ini{QString()};
    TSetupChartItems saved(nullptr, ctChart, 3);
    saved.SetName("CHART");
    TSetupChartItem* ma = saved.Add(c.ma);
    ma->SetActive(true);
    ma->Vars()->Items(0)->SetValue(33);
    ma->Plots()->Items(0)->PlotVars()->Find(u"LINEWIDTH")->SetValue(4);
    TSetupChartItem* user = saved.Add(U(u"사용자"), U(u"내지표"));
    user->SetBandType(csVolume);
    user->AddPlot("P", "AREA", 1);
    user->AddVar("X", true);
    saved.Save(ini);

    // Catalogue sections start with the period: 3CHART holds the count, 3CHART_1 names the second
    // entry's strategy, and 3MA with its _PLOT_0 and _VAR_0 sections describes the item itself.
    EXPECT_EQ(ini.ReadString("3CHART", "COUNT", ""), "2");
    EXPECT_EQ(ini.ReadString("3CHART_1", "STRATEGY", ""), U(u"내지표"));
    EXPECT_EQ(ini.ReadString("3MA", "SUB_TYPE", ""), "1");
    EXPECT_EQ(ini.ReadString("3MA_PLOT_0", "NAME", ""), "MA1");
    EXPECT_EQ(ini.ReadString("3MA_VAR_0", "VALUE", ""), "33");
    EXPECT_EQ(ini.ReadString(U(u"3내지표_VAR_0"), "VALUE", ""), "-1");  // a boolean as a number

    TSetupChartItems loaded(nullptr, ctChart, 3);
    loaded.SetName("CHART");
    // Registered before the load, this item is matched by its strategy and updated in place, so
    // its pointer and its function class stay valid.
    TSetupChartItem* registered = loaded.Add(c.ma);
    loaded.Load(ini);
    ASSERT_EQ(loaded.Count(), 2);  // MA merged, the user's item appended
    EXPECT_EQ(loaded.GetItem(0), registered);
    EXPECT_TRUE(registered->Active());
    EXPECT_EQ(registered->Vars()->Items(0)->AsInteger(), 33);
    EXPECT_EQ(registered->Plots()->GetPlotVarInt(u"MA1", u"LINEWIDTH"), 4);
    EXPECT_EQ(registered->FuncClass(), c.ma);
    // This item has no registered counterpart, so its section, band type, plots and variables all
    // have to come from the file.
    TSetupChartItem* u = loaded.GetItem(1);
    EXPECT_EQ(u->Strategy(), U(u"내지표"));
    EXPECT_EQ(u->Section(), U(u"사용자"));
    EXPECT_EQ(u->BandType(), csVolume);
    EXPECT_EQ(u->Plots()->Items(0)->SeriesName(), "AREA");
    EXPECT_TRUE(u->Vars()->Find(u"X")->AsBoolean());

    loaded.Load(ini);  // a second load adds nothing
    EXPECT_EQ(loaded.Count(), 2);

    TSetupChartItems signalList(nullptr, ctSignal, 3);
    signalList.SetName("SIGNAL");
    signalList.Load(ini);  // another list's name: other sections
    EXPECT_EQ(signalList.Count(), 0);
}

TEST(SetupItems, DamagedCountsStayBounded)
{
    TMemIniFile ini{QString()};
    // Two billion entries are claimed but only one exists. The count must not decide alone how
    // long the load runs.
    ini.WriteString("1CHART", "COUNT", "2000000000");
    ini.WriteString("1CHART_0", "STRATEGY", "A");
    // The item's own counts are damaged as well, one the largest int and the other negative. The
    // load still has to finish and keep the item.
    ini.WriteString("1A", "PLOT_COUNT", "2147483647");
    ini.WriteString("1A", "VAR_COUNT", "-5");
    TSetupChartItems list(nullptr, ctChart, 1);
    list.SetName("CHART");
    list.Load(ini);
    // No more entries than sections; the missing ones, without a strategy, add nothing.
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0)->Strategy(), "A");
}

namespace {

// A parameter P registered as Registered, loaded from Text: in the catalogue
// (VALUE of its own section) or in the layout (a key of its item's section).
struct TLoadedVar {
    // Held as a double so that whole and decimal parameters can be compared in one table; a double
    // represents any 32-bit integer exactly.
    double Value;
    bool Whole;  // nothing noted
    QString Notes;
};
TLoadedVar LoadedVar(const TSetupValue& Registered, const char* Text, bool Catalogue)
{
    TSetupChartItem item;
    TSetupChartVar* v = item.AddVar("P", Registered);
    TMemIniFile ini{QString()};
    ini.WriteString("S", Catalogue ? "VALUE" : "P", Text);
    // The report is not passed to the load; it collects the notes of loads that run while it
    // exists, so it must be created before them.
    TSetupLoadReport report;
    if (Catalogue)
        item.LoadVar(ini, "S", "P");
    else
        v->Load(ini, "S");
    return {v->AsDouble(), report.Whole(), report.Text()};
}

}  // namespace

// A parameter registered with a whole number of 0 or more (a period, a count)
// is never below 0: a '-' in its file value is damage, told, and the value
// stays, in the catalogue (VALUE of its own section) and in the layout (a key
// of its item's section). Any other parameter takes one.
TEST(SetupItem, AMinusIsTakenOnlyByAParameterThatMayBeBelowZero)
{
    // The registered value sets the rule: 26, 300 and Integer(5) are whole and not negative, so a
    // minus is refused. 0.3 has decimals and -100 is already below 0, so both accept one.
    const struct {
        const char* what;
        TSetupValue registered;
        const char* text;
        bool taken;
        double value;  // after the load
    } cases[] = {
        {"a byte-sized period", TSetupValue(26), "-26", false, 26},
        {"a byte-sized period", TSetupValue(26), "-0.5", false, 26},
        {"a byte-sized period", TSetupValue(26), "12", true, 12},
        {"a byte-sized period", TSetupValue(26), "7.5", false, 26},  // no decimals either
        {"a word-sized count", TSetupValue(300), "-120", false, 300},
        {"a double", TSetupValue(0.3), "-0.5", true, -0.5},
        {"an integer", TSetupValue::Integer(5), "-5", false, 5},
        {"a negative default", TSetupValue(-100), "-3", true, -3},
    };
    for (const auto& c : cases) {
        // Each row runs through both storage forms, which must reach the same verdict.
        for (const bool catalogue : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1, %2 in the %3")
                             .arg(QLatin1String(c.what), QLatin1String(c.text),
                                  catalogue ? QStringLiteral("catalogue") : QStringLiteral("layout"))
                             .toStdString());
            const TLoadedVar v = LoadedVar(c.registered, c.text, catalogue);
            EXPECT_EQ(v.Whole, c.taken) << v.Notes.toStdString();
            EXPECT_EQ(v.Value, c.value);
            if (!c.taken) {
                // The note has to quote the refused text right after the equals sign, so that a
                // user can find the entry in the file.
                EXPECT_TRUE(v.Notes.contains(QStringLiteral("=%1 is not").arg(QLatin1String(c.text))))
                    << v.Notes.toStdString();
            }
        }
    }
    // The catalogue writes a boolean true as -1 (the layout as 1).
    TSetupChartItem item;
    // Registered as false, so a true afterwards can only come from the file. The -1 must not fall
    // under the ban on minus signs that applies to periods and counts.
    TSetupChartVar* flag = item.AddVar("P", false);
    TMemIniFile ini{QString()};
    ini.WriteString("S", "VALUE", "-1");
    TSetupLoadReport report;
    item.LoadVar(ini, "S", "P");
    EXPECT_TRUE(report.Whole()) << report.Text().toStdString();
    EXPECT_TRUE(flag->AsBoolean());
}

// A period or a count takes a whole number as an int holds it: "2.6", "2e1"
// or "260000000000" for the MACD's 26, from a layout or from the catalogue,
// is damage told with its reason, and the parameter keeps its value, as for
// a minus. A parameter registered with decimals keeps taking them.
TEST(SetupItem, AParameterRegisteredAsAWholeNumberTakesNoPointNoExponentAndNothingLargerThanAnInt)
{
    // The limits are tested on both sides: 2147483647 is taken and 2147483648 refused, and
    // likewise -2147483648 and -2147483649 for a negative default. 4294967301 is 2^32 + 5, which
    // cut to 32 bits would be 5, the very value registered, so only the reported note shows that
    // it was refused.
    const struct {
        const char* what;
        TSetupValue registered;
        const char* text;
        const char* reason;  // empty: taken
        double value;        // after the load
    } cases[] = {
        {"a period", TSetupValue(26), "2.6", "is not a whole number of 0 or more", 26},
        {"a period", TSetupValue(26), "26.5", "is not a whole number of 0 or more", 26},
        {"a period", TSetupValue(26), "26.0", "is not a whole number of 0 or more", 26},
        {"a period", TSetupValue(26), "2e1", "is not a whole number of 0 or more", 26},
        {"a period", TSetupValue(26), "2E+1", "is not a whole number of 0 or more", 26},
        {"a period", TSetupValue(26), "260000000000", "is not a whole number of 0 to 2147483647", 26},
        {"a period", TSetupValue(26), "2147483648", "is not a whole number of 0 to 2147483647", 26},
        {"a period", TSetupValue(26), "2147483647", "", 2147483647},
        {"a period", TSetupValue(26), "0", "", 0},
        {"a period", TSetupValue(26), "12", "", 12},
        {"a word-sized count", TSetupValue(300), "120.25", "is not a whole number of 0 or more", 300},
        {"an integer", TSetupValue::Integer(5), "5.5", "is not a whole number of 0 or more", 5},
        {"an integer", TSetupValue::Integer(5), "4294967301", "is not a whole number of 0 to 2147483647", 5},
        {"a negative default", TSetupValue(-100), "-2.5", "is not an integer", -100},
        {"a negative default", TSetupValue(-100), "-1e2", "is not an integer", -100},
        {"a negative default", TSetupValue(-100), "-2147483649", "is not an integer of -2147483648 to 2147483647",
         -100},
        {"a negative default", TSetupValue(-100), "-2147483648", "", -2147483648.0},
        {"a double", TSetupValue(0.3), "2.6", "", 2.6},
        {"a double", TSetupValue(0.3), "2e1", "", 20},
        {"a double", TSetupValue(0.3), "260000000000", "", 260000000000.0},
        {"a double", TSetupValue(0.3), "-0.5", "", -0.5},
    };
    for (const auto& c : cases) {
        for (const bool catalogue : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1, %2 in the %3")
                             .arg(QLatin1String(c.what), QLatin1String(c.text),
                                  catalogue ? QStringLiteral("catalogue") : QStringLiteral("layout"))
                             .toStdString());
            const TLoadedVar v = LoadedVar(c.registered, c.text, catalogue);
            const bool taken = *c.reason == 0;
            EXPECT_EQ(v.Whole, taken) << v.Notes.toStdString();
            EXPECT_EQ(v.Value, c.value);
            if (!taken) {
                // The whole note is checked, reason included, because text with a point or an
                // exponent and a number out of range are reported differently.
                EXPECT_TRUE(v.Notes.contains(
                    QStringLiteral("=%1 %2: the current value stays").arg(QLatin1String(c.text), QLatin1String(c.reason))))
                    << v.Notes.toStdString();
            }
        }
    }
    // What the chart writes it takes back: a whole number's 2.5, set in code,
    // is written as the 2 the indicators read; decimals stay where registered.
    const struct {
        TSetupValue registered;
        double set;
        const char* written;
    } saved[] = {{TSetupValue(26), 2.5, "2"}, {TSetupValue(26), 3.5, "4"}, {TSetupValue(0.3), 2.5, "2.5"}};
    // The two halves show that a tie goes to the even number: 2.5 is written as 2 and 3.5 as 4.
    // Rounding up would give 3 for the first, and cutting off would give 3 for the second.
    for (const auto& c : saved) {
        SCOPED_TRACE(c.written);
        TSetupChartItem item;
        TSetupChartVar* v = item.AddVar("P", c.registered);
        v->SetVarDbl(c.set);
        TMemIniFile ini{QString()};
        v->Save(ini, "S");
        EXPECT_EQ(ini.ReadString("S", "P", QString()), QLatin1String(c.written));
        // Created after the save, so it covers the load alone: the text just written must be
        // accepted without a note.
        TSetupLoadReport report;
        v->Load(ini, "S");
        EXPECT_TRUE(report.Whole()) << report.Text().toStdString();
        // The comparison is with the written text, not with the number set: a period set to 2.5
        // comes back as 2.
        EXPECT_EQ(v->AsDouble(), QString::fromLatin1(c.written).toDouble());
    }
}
