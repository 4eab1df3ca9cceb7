// The toolkit base: the error flag and its wrappers, base lines, parameters,
// the pane binding, on the real script object, plot list and setup item.

#include "platform/chart/ChartSeries.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/series/UKivoColorLineTool.h"
#include "kivoct/script/UKivoScriptBase.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"
#include "support_funcs.h"
#include "support_harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace kivo {
namespace {

// Exercises the toolkit base on real plots, base lines and parameters, with a small environment
// supplying the bars. Execute moves the function to a bar and clears its error flag, the plotting
// wrappers then write to that bar, and the tests read the series or the setup item back. The setup
// item is shared state: the function reads its parameters from it but also adds and changes
// entries there, so the order of lookups and edits within a test matters. WithSellBuy registers a
// mark plot in advance, which is why the plot list of the first test already holds one item.
void WithSellBuy(TSetupChartItem* Item)
{
    Item->AddPlot(QStringLiteral("MARKS"), QStringLiteral("SELLBUY"), 1);
}

// While the flag is set, the wrappers that take values must return null and must neither add a
// plot nor write a point. Fetching a plot by name alone and drawing a base line carry on
// regardless.
TEST(FuncInter, ErrorFlagSilencesWrappersButNotPlotByNameOrBaseLine)
{
    TFuncEnv env(PlainFactory(), &WithSellBuy, {}, DailyBars(), 10);
    TInterFunction& f = *env.Func();
    f.Execute(9);
    // Bar 9 is the tenth bar, so an average over 20 cannot be formed and the flag goes up.
    f.Ma(f.C(), 20);  // does not fit
    ASSERT_TRUE(f.Error());
    EXPECT_EQ(f.Plot(1.0, QStringLiteral("LINE1")), nullptr);
    EXPECT_EQ(f.Plot(1, 2, 0, 1, QStringLiteral("CANDLE1")), nullptr);
    EXPECT_EQ(f.Plot(1, 2, 0, 1, 1, 0, QStringLiteral("CANDLE2")), nullptr);
    EXPECT_EQ(f.PlotEx(1.0, QStringLiteral("LINE2"), 255), nullptr);
    EXPECT_EQ(f.PlotEx(1.0, 2.0, QStringLiteral("PAIR"), 255), nullptr);
    EXPECT_EQ(f.PlotBuy(QStringLiteral("MARKS"), 1.0, 0, QStringLiteral("b")), nullptr);
    EXPECT_EQ(f.PlotSell(QStringLiteral("MARKS"), 1.0, 0, QStringLiteral("s")), nullptr);
    EXPECT_EQ(f.PlotNotSellBuy(QStringLiteral("MARKS")), nullptr);
    EXPECT_EQ(f.Buy(QStringLiteral("B"), 0, QString()), nullptr);
    EXPECT_EQ(f.Sell(QStringLiteral("S"), 0, QString()), nullptr);
    EXPECT_EQ(f.NotSellBuy(QStringLiteral("B")), nullptr);
    EXPECT_EQ(f.EntryBuy(QStringLiteral("E"), 0, 0, 1), nullptr);
    EXPECT_EQ(f.EntrySell(QStringLiteral("E"), 0, 0, 1), nullptr);
    // The one item is MARKS from the setup. None of the names tried above may have been added to
    // the list.
    EXPECT_EQ(f.PlotList()->Count(), 1);  // nothing was created either
    EXPECT_EQ(f.PlotList()->GetItem(0)->ChartSeries()->Count(), 0);
    // The lookup creates LINE1 although the flag is set, but leaves its series empty. The same
    // item receives the first point once the next Execute has cleared the flag.
    TPlotItem* byName = f.Plot(QStringLiteral("LINE1"));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->ChartSeries()->Count(), 0);
    f.PlotBaseLine(70, QStringLiteral("상단"));
    ASSERT_NE(f.BaseList()->Find(QStringLiteral("상단")), nullptr);
    EXPECT_EQ(f.BaseList()->Find(QStringLiteral("상단"))->Value(), 70);
    // The next bar starts without the flag.
    f.Execute(9);
    EXPECT_FALSE(f.Error());
    EXPECT_NE(f.Plot(1.0, QStringLiteral("LINE1")), nullptr);
    EXPECT_EQ(byName->ChartSeries()->Count(), 1);
}

TEST(FuncInter, PlotBaseLine)
{
    TFuncEnv env(PlainFactory(), nullptr, {}, DailyBars(), 3);
    TInterFunction& f = *env.Func();
    TSetupChartItem* item = env.SetupItem();

    // A new line: width and style of -1 become 1 and 0; it enters the setup item too.
    f.PlotBaseLine(30, QStringLiteral("기준"), 255, -1, -1, true);
    TBaseItem* line = f.BaseList()->Find(QStringLiteral("기준"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Value(), 30);
    EXPECT_EQ(line->Color(), 255);
    EXPECT_EQ(line->Width(), 1);
    EXPECT_EQ(line->Style(), 0);
    EXPECT_TRUE(line->ValueVisible());
    TSetupChartBaseLine* setup = item->Bases()->Find(QStringLiteral("기준"));
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->Value(), 30);
    EXPECT_EQ(setup->Width(), 1);
    EXPECT_EQ(setup->Style(), 0);

    // No colour, width and style -1 on an existing line: only its value moves.
    f.PlotBaseLine(40, QStringLiteral("기준"), clNone, -1, -1, false);
    EXPECT_EQ(line->Value(), 40);
    EXPECT_EQ(line->Color(), 255);
    EXPECT_EQ(line->Width(), 1);
    EXPECT_EQ(line->Style(), 0);
    EXPECT_TRUE(line->ValueVisible());
    EXPECT_EQ(f.BaseList()->Count(), 1);

    // Colour, width and style given; the invert colour comes from the setup.
    setup->SetInvertColor(0x00FF00);
    f.PlotBaseLine(50, QStringLiteral("기준"), 0xFF0000, 3, 2, false);
    EXPECT_EQ(line->Value(), 50);
    EXPECT_EQ(line->Color(), 0xFF0000);
    EXPECT_EQ(line->Width(), 3);
    EXPECT_EQ(line->Style(), 2);
    ASSERT_NE(line->Base(), nullptr);
    EXPECT_EQ(line->Base()->InvertColor, 0x00FF00);

    // Names compare exactly.
    f.PlotBaseLine(1, QStringLiteral("ABC"));
    f.PlotBaseLine(2, QStringLiteral("abc"));
    // The line drawn first plus ABC and abc. Base line names differ by case, unlike parameter
    // names, which are found in either case.
    EXPECT_EQ(f.BaseList()->Count(), 3);
}

TEST(FuncInter, PlotListCanBeReplaced)
{
    TFuncEnv env(PlainFactory(), nullptr, {}, DailyBars(), 3);
    TInterFunction& f = *env.Func();
    TPlotList* own = f.PlotList();
    TPlotList other;
    // The function and its script object must switch together, or the script would go on writing
    // to the old list.
    f.SetPlotList(&other);
    EXPECT_EQ(f.PlotList(), &other);
    EXPECT_EQ(f.Script()->PlotList(), &other);
    // The replacement is a local declared after the environment and so destroyed before it.
    // Without putting the own list back, the function would be left pointing at a dead object.
    f.SetPlotList(own);
    EXPECT_EQ(f.PlotList(), own);
}

TEST(FuncInter, Parameters)
{
    TFuncEnv env(PlainFactory(), nullptr, {}, DailyBars(), 3);
    TInterFunction& f = *env.Func();
    TSetupChartVars* vars = env.SetupItem()->Vars();
    env.SetupItem()->AddVar(QStringLiteral("기간"), 20);

    EXPECT_EQ(f.GetVarToInt(QStringLiteral("기간"), 5), 20);
    // The integer lookup only falls back to its default, while the double and boolean lookups
    // below also store theirs as a new parameter.
    EXPECT_EQ(f.GetVarToInt(QStringLiteral("없음"), 7), 7);
    EXPECT_EQ(vars->Find(QStringLiteral("없음")), nullptr);  // nothing added

    EXPECT_EQ(f.GetVarToDbl(QStringLiteral("비율"), 1.5), 1.5);
    ASSERT_NE(vars->Find(QStringLiteral("비율")), nullptr);
    EXPECT_EQ(vars->Find(QStringLiteral("비율"))->AsDouble(), 1.5);
    EXPECT_TRUE(f.GetVarToBln(QStringLiteral("표시"), true));
    ASSERT_NE(vars->Find(QStringLiteral("표시")), nullptr);
    EXPECT_EQ(f.GetVar(QStringLiteral("기간"), 3).ToInteger(), 20);

    EXPECT_TRUE(f.SetIntToVar(QStringLiteral("기간"), 30));
    EXPECT_EQ(f.GetVarToInt(QStringLiteral("기간"), 5), 30);
    // Setting an unknown name reports false and adds nothing, so a mistyped name cannot create a
    // parameter.
    EXPECT_FALSE(f.SetIntToVar(QStringLiteral("모름"), 1));
    EXPECT_FALSE(f.SetBlnToVar(QStringLiteral("모름"), true));
    EXPECT_EQ(vars->Find(QStringLiteral("모름")), nullptr);
    EXPECT_TRUE(f.SetBlnToVar(QStringLiteral("표시"), false));
    // The stored false wins over the default of true, which counts only when the parameter does
    // not exist.
    EXPECT_FALSE(f.GetVarToBln(QStringLiteral("표시"), true));
}

// Members ask for their parameters by the same text on every bar; what they
// get must follow every change of the setup in between.
TEST(FuncInter, RepeatedParameterLookupsFollowTheSetup)
{
    TFuncEnv env(PlainFactory(), nullptr, {}, DailyBars(), 3);
    TInterFunction& f = *env.Func();
    TSetupChartVars* vars = env.SetupItem()->Vars();
    const QString name = QStringLiteral("기간");
    vars->AddVar(name, 20);
    EXPECT_EQ(f.GetVarToInt(name, 5), 20);
    // Asked twice with the same text, so that anything remembered from the first lookup is in use
    // when the setup changes below.
    EXPECT_EQ(f.GetVarToInt(name, 5), 20);

    vars->Find(name)->SetVarInt(25);
    EXPECT_EQ(f.GetVarToInt(name, 5), 25);

    // The item found before is gone now, so the lookup must notice this and give the default 5,
    // then find the new item holding 40.
    vars->Remove(name);
    EXPECT_EQ(f.GetVarToInt(name, 5), 5);
    vars->AddVar(name, 40);
    EXPECT_EQ(f.GetVarToInt(name, 5), 40);

    // Renamed away, then another parameter takes the name.
    vars->Find(name)->SetName(QStringLiteral("기간X"));
    // The item still exists and still holds 40, but no longer under this name, so its value must
    // not be returned.
    EXPECT_EQ(f.GetVarToInt(name, 5), 5);
    vars->AddVar(name, 60);
    EXPECT_EQ(f.GetVarToInt(name, 5), 60);

    // The whole collection replaced by copies.
    TSetupChartVars other;
    other.AddVar(name, 70);
    // Assign replaces the items themselves, so an item remembered from before must not answer for
    // the copy that now holds 70.
    vars->Assign(&other);
    EXPECT_EQ(f.GetVarToInt(name, 5), 70);

    // Another text of the same name, and a-z in the other case.
    EXPECT_EQ(f.GetVarToInt(QString(name), 5), 70);
    vars->AddVar(QStringLiteral("PERIOD"), 9);
    const QString lower = QStringLiteral("period");
    // The stored name is in capitals and the text in small letters. The second call checks that a
    // repeated lookup ignores case just as the first does.
    EXPECT_EQ(f.GetVarToInt(lower, 5), 9);
    EXPECT_EQ(f.GetVarToInt(lower, 5), 9);
}

// A full recalculation reads each parameter once by its text; what the
// function itself writes or adds on the way, and what the setup holds at the
// next pass, must still show in the values.
class TPassProbe final : public TInterFunction {
public:
    using TInterFunction::TInterFunction;
    // The names are static so that each bar asks with the very same text. The writes come before
    // the plots, so the bar that changes a parameter already shows the new value, and they are
    // limited to a full pass so that a tick leaves the setup alone.
    void Execute(int iIndex) override
    {
        TInterFunction::Execute(iIndex);
        static const QString period = QStringLiteral("기간");
        static const QString missing = QStringLiteral("없음");
        if (iIndex == 2 && InFullPass())
            SetIntToVar(period, 30);
        if (iIndex == 4 && InFullPass())
            GetVarToDbl(missing, 9);  // adds the parameter
        Plot(GetVarToInt(period, 5), QStringLiteral("P"));
        Plot(GetVarToInt(missing, 7), QStringLiteral("Q"));
        Plot(InFullPass() ? 1 : 0, QStringLiteral("F"));
    }
};

TEST(FuncInter, ParametersWithinAFullRecalculation)
{
    TFuncEnv env([](QObject* Host) { return new TPassProbe(Host); },
                 [](TSetupChartItem* Item) { Item->AddVar(QStringLiteral("기간"), 20); }, {}, DailyBars(), 6);
    TInterFunction& f = *env.Func();
    auto values = [&](const char* Name) {
        std::vector<double> v;
        if (TPlotItem* plot = f.PlotList()->Find(QString::fromLatin1(Name)))
            for (int i = 0; i < plot->ChartSeries()->Count(); ++i)
                v.push_back(plot->ChartSeries()->YValues().Value(i));
        return v;
    };
    // P shows 20 on bars 0 and 1, then the 30 written at bar 2. Q shows its default 7 until bar 4,
    // where the double lookup adds the parameter with 9. F is 1 on each bar because building the
    // environment is a full pass.
    EXPECT_EQ(values("P"), (std::vector<double>{20, 20, 30, 30, 30, 30}));
    EXPECT_EQ(values("Q"), (std::vector<double>{7, 7, 7, 7, 9, 9}));
    EXPECT_EQ(values("F"), (std::vector<double>{1, 1, 1, 1, 1, 1}));

    // The next pass reads the setup as it then is; a tick is no pass.
    TSetupChartVars* vars = env.SetupItem()->Vars();
    vars->Find(QStringLiteral("기간"))->SetVarInt(40);
    vars->Remove(QStringLiteral("없음"));
    f.Reset();
    // The pass starts from the 40 set just before, and bar 2 writes 30 again. The removed
    // parameter reads as its default 7 until bar 4 adds it once more.
    EXPECT_EQ(values("P"), (std::vector<double>{40, 40, 30, 30, 30, 30}));
    EXPECT_EQ(values("Q"), (std::vector<double>{7, 7, 7, 7, 9, 9}));
    vars->Find(QStringLiteral("기간"))->SetVarInt(50);
    f.Execute(5);
    // A single Execute outside a full pass must read the 50 directly and not a value kept from the
    // pass before it.
    EXPECT_EQ(values("P").back(), 50);
    EXPECT_EQ(values("F").back(), 0);
    EXPECT_FALSE(f.InFullPass());
}

TEST(FuncInter, ResetLeavesBothTrafficLightClosesAtZero)
{
    TFuncEnv env(PlainFactory(), nullptr, {}, DailyBars(), 3);
    TInterFunction& f = *env.Func();
    f.SetSignalWeekHigh(101);
    f.SetSignalMonHigh(102);
    f.Reset();
    EXPECT_EQ(f.SignalWeekHigh(), 0);
    EXPECT_EQ(f.SignalMonHigh(), 0);
    // Index is that of the last bar calculated, so 2 means the pass ran through all three bars.
    EXPECT_EQ(f.Index(), 2);  // and every bar was calculated again
}

TEST(FuncInter, InitializeBindsThePaneEntryOfItsSeries)
{
    ChartWidget chart;
    TKivoChartQuote quote;
    TQuoteValue* store = quote.Add(QStringLiteral("2..001"), 1, 0);
    LoadBars(*store, DailyBars(), 5);
    TSetupChartItems items(nullptr, ctChart, 1);
    TSetupChartItem* item = items.Add(QStringLiteral("TEST"), QStringLiteral("TEST"));
    item->SetPeriod(1);
    TSubChartGroup group;
    TSubChartItem* sub = group.Add();
    sub->SetSetupItem(item);
    sub->SetQuote(&quote);
    auto* host = new ChartLineSeries(&chart);
    host->SetParentChart(&chart);
    // Initialize finds its pane entry through the owner of the host series, and from there the
    // setup item and the quote. The owner and the quote value must therefore be set before it is
    // called.
    host->SetOwnerItem(sub);
    auto* f = new TInterFunction(host);
    f->SetQuoteValue(store);
    f->Initialize();
    EXPECT_EQ(f->SubItem(), sub);
    EXPECT_EQ(f->SetupItem(), item);
    EXPECT_EQ(f->Quote(), &quote);
    EXPECT_EQ(f->ParentChart(), &chart);
    EXPECT_EQ(f->Script()->SetupItem(), item);
    EXPECT_EQ(f->Script()->QuoteValue(), store);
    EXPECT_EQ(f->Index(), 4);  // Initialize ends with a full Reset
    EXPECT_EQ(f->Period(), 1);
    // The chart is declared first and so destroyed last. Deleting the series here ends it while
    // the pane entry, setup items and quote it was bound to still exist.
    delete host;
}

TEST(FuncInter, ValueRange)
{
    TFuncEnv env(PlainFactory(), nullptr, {}, DailyBars(), 5);
    TInterFunction& f = *env.Func();
    for (int i = 0; i < 5; ++i) {
        f.Execute(i);
        f.Plot(10.0 + i, QStringLiteral("LINE"));
    }
    int minPos = 0, maxPos = 0;
    // The starting values lie far outside the plotted 10 to 14, so they cannot pass for a result.
    double minValue = 1e9, maxValue = -1e9;
    f.FindYMinMax(0, 5, minPos, maxPos, minValue, maxValue);
    EXPECT_EQ(minValue, 10);
    EXPECT_EQ(maxValue, 14);
    EXPECT_EQ(f.MinValue(), 10);
    EXPECT_EQ(f.MaxValue(), 14);

    // Driven by another instrument whose data are not loaded: the range stays.
    f.SetExecuteKey(QStringLiteral("1..101.1.0"));
    f.GetList(QStringLiteral("1..101.1.0"), QStringLiteral("C"));
    // The plotted line still spans 10 to 14, so if it were scanned after all, the maximum could
    // not stay at 5.
    minValue = -5;
    maxValue = 5;
    f.FindYMinMax(0, 5, minPos, maxPos, minValue, maxValue);
    EXPECT_EQ(minValue, -5);
    EXPECT_EQ(maxValue, 5);

    ChartAxis* axis = env.Host()->GetVertAxis();
    ASSERT_NE(axis, nullptr);
    // The first two arguments are bar positions; the last two become the limits of the vertical
    // axis.
    f.SetYMinMax(0, 4, 3.5, 99.5);
    EXPECT_EQ(axis->Minimum(), 3.5);
    EXPECT_EQ(axis->Maximum(), 99.5);
}

}  // namespace
}  // namespace kivo
