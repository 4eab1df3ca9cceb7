// The script object in a pane of a chart-layer chart: the Start rule of every
// writing operation, plots created in the setup item and in the plot list,
// parameters, marks on the price function's signal series (and their removal
// when an indicator goes, also after its pane), own sell/buy plots, the
// multi-bar candle, base lines and virtual trades at the close.

#include "support_IndicatorPane.h"

#include "kivoct/series/UKivoCandleExSeries.h"
#include "kivoct/series/UKivoColorLineTool.h"
#include "kivoct/series/UKivoLineSeries.h"
#include "kivoct/series/UKivoSellBuySeries.h"
#include "platform/chart/ChartHighLowSeries.h"
#include "platform/chart/ChartShapeSeries.h"

#include <gtest/gtest.h>

#include <functional>

namespace kivo {
namespace {

using test::Indicator;
using test::IndicatorPane;
using UKivoCandleExSeries::TCandleExSeries;

// Counts the marks of one function over all points of a signal series; a point without a mark list
// is skipped. The function is compared by address and not dereferenced, so the pointer may belong
// to a function that is already deleted.
int MarkCount(TSignalSeries* s, const ChartFunction* func)
{
    int n = 0;
    for (int i = 0; i < s->Count(); ++i) {
        TSignalList* list = s->SignalList(i);
        if (!list) continue;
        for (int j = 0; j < list->Count(); ++j)
            if (list->Items(j)->Func == func) ++n;
    }
    return n;
}

// With Start at 5, an operation is tried on bars 4, 5 and 6. The lenient ones write from bar 5 on,
// the strict one from bar 6 on. A refused write has to leave no trace, neither a plot in the setup
// item nor one in the plot list.
TEST(ScriptObject, StartRuleOfEveryWritingOperation)
{
    struct Case {
        const char* name;
        std::function<TPlotItem*(TKivoScriptObject&)> write;
        bool strict;  // output only after Start
    };
    const Case cases[] = {
        {"Plot value", [](TKivoScriptObject& s) { return s.Plot(1.0, "v", -1); }, false},
        {"Plot pair", [](TKivoScriptObject& s) { return s.Plot(2.0, 1.0, "hl"); }, false},
        {"Plot candle", [](TKivoScriptObject& s) { return s.Plot(1, 3, 0, 2, "c"); }, false},
        {"Plot multi-bar candle", [](TKivoScriptObject& s) { return s.Plot(1, 3, 0, 2, 1, 0, "mc"); }, false},
        {"PlotEx value", [](TKivoScriptObject& s) { return s.PlotEx(1.0, "ex", clBlue); }, false},
        {"PlotEx pair", [](TKivoScriptObject& s) { return s.PlotEx(2.0, 1.0, "exhl", clBlue); }, false},
        {"EntryBuy", [](TKivoScriptObject& s) { return s.EntryBuy("e", 0, 0, 1); }, false},
        {"Box", [](TKivoScriptObject& s) { return s.Box(0, 1, 2, 3, "box", clRed); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pane for each case, so that plots of an earlier case cannot hide one created too
        // early.
        IndicatorPane p;
        Indicator ind = p.Add("지표");
        ind->SetStart(5);
        // One number serves both checks below because a fresh indicator has as many plots in its
        // list as in its setup item.
        const int before = ind.Item->Plots()->Count();
        for (int index = 4; index <= 6; ++index) {
            ind->SetIndex(index);
            const bool accepted = c.strict ? index > 5 : index >= 5;
            EXPECT_EQ(c.write(*ind.Script) != nullptr, accepted) << "index " << index;
            if (index == 4) {
                EXPECT_EQ(ind.Item->Plots()->Count(), before);
                EXPECT_EQ(ind->PlotList()->Count(), before);
            }
        }
    }
}

TEST(ScriptObject, MarksFollowTheStartRule)
{
    IndicatorPane p;
    // The price function has to exist here; without it Buy gives nullptr for that reason, and the
    // checks before Start would pass without testing the rule.
    Indicator price = p.AddPrice();
    Indicator sig = p.Add("신호", true);
    sig->SetStart(5);
    sig->SetIndex(4);
    EXPECT_EQ(sig->Buy("골든", 0, "B"), nullptr);
    EXPECT_EQ(sig->Sell("데드", 0, "S"), nullptr);
    EXPECT_EQ(sig->NotSellBuy("골든", -1), nullptr);
    EXPECT_FALSE(sig->UsedSignal());
    sig->SetIndex(5);
    EXPECT_EQ(sig->Buy("골든", 0, "B"), price->PlotList()->GetSignal());
    EXPECT_TRUE(sig->UsedSignal());
    // The current bar 5 is allowed, but the position asked for is 4: the rule applies to the bar
    // written to, not only to the current one.
    EXPECT_EQ(sig->NotSellBuy("골든", 4), nullptr) << "position before Start";
}

TEST(ScriptObject, PlotAtStartCreatesTheLineInSetupAndPlotList)
{
    IndicatorPane p;
    Indicator ind = p.Add("지표");
    ind->SetStart(5);
    ind->SetIndex(5);
    TPlotItem* plot = ind->Plot(42.0, "MA", -1);
    ASSERT_NE(plot, nullptr);
    TSetupChartPlot* setup = ind.Item->Plots()->Find(u"MA");
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->SeriesName(), "LINE");
    EXPECT_EQ(plot->SetupPlot(), setup);
    EXPECT_EQ(ind->PlotList()->Find("MA"), plot);
    EXPECT_NE(dynamic_cast<TLineExSeries*>(plot->ChartSeries()), nullptr);
    ASSERT_EQ(plot->ChartSeries()->Count(), 1);
    // A position of -1 stands for the current bar, hence x = 5. A position given outright, like
    // the 8 further down, is used as it is, even ahead of the current bar.
    EXPECT_EQ(plot->ChartSeries()->XValues().Value(0), 5.0);
    EXPECT_EQ(plot->ChartSeries()->YValues().Value(0), 42.0);
    // Plot names compare exactly: another case is another plot.
    TPlotItem* other = ind->Plot(1.0, "ma", -1);
    EXPECT_NE(other, plot);
    // An explicit bar.
    ind->Plot(7.0, "MA", 8);
    EXPECT_EQ(plot->ChartSeries()->XValues().Last(), 8.0);
}

// A script object with no setup item, function or pane. Plot operations give nullptr and reading a
// parameter gives the default passed in, so formulas run through without checks of their own.
TEST(ScriptObject, WithoutSetupItemNothingIsWritten)
{
    TKivoScriptObject script;
    script.SetIndex(3);
    EXPECT_EQ(script.Plot(1.0, "MA", -1), nullptr);
    EXPECT_EQ(script.Plot("MA"), nullptr);
    EXPECT_EQ(script.PlotBuy("SB", 1, 0, "", -1), nullptr);
    EXPECT_EQ(script.Buy("B", 0, ""), nullptr);
    EXPECT_EQ(script.PlotBaseLine(1, "기준", 0, -1, -1), nullptr);
    EXPECT_EQ(script.GetVarToInt("기간", 14), 14);
    EXPECT_FALSE(script.SetVar("기간", 3));
    EXPECT_EQ(script.PlotList()->Count(), 0);
}

// The table's last two columns describe the outcome. Without the setup item the writes give
// nullptr; without the outside list they go to the object's own list; without the series the plot
// is still returned but has no series, and none is made again.
TEST(ScriptObject, WritesAfterWhatTheyReachWasFreed)
{
    // Each case frees what the writes of every bar reach (the setup item, a
    // plot list set from outside, a plot's series) between two bars.
    struct Case {
        const char* name;
        std::function<void(Indicator&, std::unique_ptr<TSetupChartItem>&, std::unique_ptr<TPlotList>&)> free;
        bool written;    // the writes still give a plot
        bool ownList;    // and land in the object's own list
    };
    const Case cases[] = {
        {"setup item", [](Indicator&, std::unique_ptr<TSetupChartItem>& item, auto&) { item.reset(); }, false, false},
        {"plot list set from outside", [](Indicator&, auto&, std::unique_ptr<TPlotList>& list) { list.reset(); },
         true, true},
        {"plot series",
         [](Indicator& ind, auto&, auto&) {
             // Only the series go; the plots stay in the list and have to notice it.
             for (TPlotItem* plot : ind->PlotList()->List()) delete plot->ChartSeries();
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorPane p;
        // The pane keeps the item passed to Add, so a second one is made here and set in its
        // place; the test can then free it while the indicator lives on.
        auto item = IndicatorPane::MakeItem("지표");
        Indicator ind = p.Add(IndicatorPane::MakeItem("지표"));
        TPlotList* own = ind->PlotList();
        auto outside = std::make_unique<TPlotList>();
        // A plot list needs a parent series to create chart series for its plots, and a list made
        // outside the script object does not get one by itself.
        outside->SetParentSeries(ind.Host.data());
        ind->SetSetupItem(item.get());
        if (std::string(c.name) == "plot list set from outside") ind->SetPlotList(outside.get());
        ind->SetIndex(0);
        // The first bar creates both plots, so anything remembered between bars is in place before
        // it is freed.
        ASSERT_NE(ind->Plot(1.0, "MA", -1), nullptr);
        ASSERT_NE(ind->PlotEx(1.0, "EX", clBlue), nullptr);
        c.free(ind, item, outside);
        ind->SetIndex(1);
        TPlotItem* line = ind->Plot(2.0, "MA", -1);
        TPlotItem* coloured = ind->PlotEx(2.0, "EX", clRed);
        EXPECT_EQ(line != nullptr, c.written);
        EXPECT_EQ(coloured != nullptr, c.written);
        if (c.ownList) {
            EXPECT_EQ(ind->PlotList(), own);
            EXPECT_EQ(own->Find("MA"), line);
            ASSERT_NE(line->ChartSeries(), nullptr);
            // One point, not two: the point of bar 0 went with the outside list, and the object's
            // own list created its plot anew for bar 1.
            EXPECT_EQ(line->ChartSeries()->Count(), 1);
        } else if (line) {
            EXPECT_EQ(line->ChartSeries(), nullptr);
        }
    }
}

// Reading an unknown parameter adds it to the setup item with the given default. From then on the
// stored value wins: after it is set to 20, a call with default 14 returns 20. The type of the new
// entry follows the form of the call.
TEST(ScriptObject, GetVarToIntLeavesAnIntegerParameter)
{
    IndicatorPane p;
    Indicator ind = p.Add("지표");
    EXPECT_EQ(ind->GetVarToInt("기간", 14), 14);
    TSetupChartVar* var = ind.Item->Vars()->Find(u"기간");
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->ValueType(), TSetupValue::varInteger);
    EXPECT_EQ(var->AsInteger(), 14);
    var->SetVarInt(20);
    EXPECT_EQ(ind->GetVarToInt("기간", 14), 20);
    // The double form adds a double; the variant form keeps the given type.
    EXPECT_EQ(ind->GetVarToDbl("배수", 2.5), 2.5);
    EXPECT_EQ(ind.Item->Vars()->Find(u"배수")->ValueType(), TSetupValue::varDouble);
    EXPECT_EQ(ind->GetVar("표시", true).ToBoolean(), true);
    EXPECT_EQ(ind.Item->Vars()->Find(u"표시")->ValueType(), TSetupValue::varBoolean);
    EXPECT_EQ(ind.Item->Vars()->Count(), 3);
}

// Setting works only on a parameter that exists, so a formula has to read it once first. The false
// return is the only sign that the value went nowhere.
TEST(ScriptObject, SetVarOfAMissingNameAddsNothing)
{
    IndicatorPane p;
    Indicator ind = p.Add("지표");
    EXPECT_FALSE(ind->SetVar("없음", 5));
    EXPECT_EQ(ind.Item->Vars()->Count(), 0);
    ind->GetVarToInt("기간", 14);
    EXPECT_TRUE(ind->SetVar("기간", 9));
    EXPECT_EQ(ind->GetVarToInt("기간", 14), 9);
}

// Marks go to the price function's signal series. With no price function in the pane there is
// nowhere to put them, and the used flag must stay down, since no mark was made.
TEST(ScriptObject, BuyWithoutPriceFunctionGivesNothingAndSetsNoFlag)
{
    IndicatorPane p;
    Indicator sig = p.Add("신호", true);
    sig->SetIndex(3);
    EXPECT_EQ(sig->Buy("골든", 0, "B"), nullptr);
    EXPECT_EQ(sig->Sell("골든", 0, "S"), nullptr);
    EXPECT_FALSE(sig->UsedSignal());
}

TEST(ScriptObject, BuyAndSellMarkThePriceSignalAtTheBarsLowAndHigh)
{
    IndicatorPane p;
    Indicator price = p.AddPrice();
    Indicator sig = p.Add("신호", true);
    sig->SetIndex(3);
    ASSERT_NE(sig->Buy("골든", 0, "B"), nullptr);
    sig->SetIndex(4);
    ASSERT_NE(sig->Sell("데드", 0, "S"), nullptr);
    TSignalSeries* s = IndicatorPane::SignalSeries(price);
    ASSERT_EQ(s->Count(), 2);
    EXPECT_EQ(s->XValues().Value(0), 3.0);
    // A buy is placed at the bar's low and a sell at its high. Bar 3 opens at 103, so its low is
    // 103 - 3 = 100; bar 4 opens at 104, so its high is 104 + 2 = 106.
    EXPECT_EQ(s->SignalList(0)->Low, 100 + 3 - 3);
    EXPECT_EQ(s->SignalList(1)->High, 100 + 4 + 2);
    // The mark records the function that made it; removal and counting go by this pointer, not by
    // the mark's name.
    EXPECT_EQ(s->SignalList(0)->Items(0)->Func, sig.Func.data());
}

TEST(ScriptObject, MarksAreRemovedWhenTheIndicatorGoes)
{
    IndicatorPane p;
    Indicator price = p.AddPrice();
    Indicator a = p.Add("신호A", true);
    Indicator b = p.Add("신호B", true);
    for (Indicator* ind : {&a, &b}) {
        (*ind)->SetIndex(3);
        (*ind)->Buy("골든", 0, "B");
    }
    TSignalSeries* s = IndicatorPane::SignalSeries(price);
    // Taken before the removal, because the guarded pointer in the struct is null afterwards. It
    // is only compared by address.
    const ChartFunction* funcA = a.Func.data();
    ASSERT_EQ(MarkCount(s, funcA), 1);
    IndicatorPane::Remove(a);
    EXPECT_EQ(MarkCount(s, funcA), 0);
    EXPECT_EQ(MarkCount(s, b.Func.data()), 1);
}

TEST(ScriptObject, AnIndicatorFreedAfterItsPaneTouchesNothingFreed)
{
    // The indicator lives outside the pane's list: the pane, its price
    // function and its signal series go first.
    IndicatorPane p;
    Indicator price = p.AddPrice();
    auto item = IndicatorPane::MakeItem("신호", true);
    // Unlike in the fixture, this series and function are not handed to the sub item, so freeing
    // the pane leaves them alive and the test deletes them itself at the end.
    auto* host = new ChartFastLineSeries(&p.chart);
    host->SetParentChart(&p.chart);
    auto* func = new test::FakeIndicator(host);
    auto* script = new TKivoScriptObject(func);
    script->SetFunc(func);
    script->SetQuoteValue(p.bars);
    script->SetSetupItem(item.get());
    script->Initialize();
    TSubChartItem* sub = p.pane->SubChart()->Add();
    sub->SetStrategy("신호");
    sub->SetSetupItem(item.get());
    script->SetIndex(2);
    // A mark has to be made first, so that the script object has something to clean up in a series
    // that will be gone by then.
    ASSERT_NE(script->Buy("골든", 0, "B"), nullptr);
    p.pane.reset();
    // Both links must have been cleared by the pane's going: the setup item no longer knows a sub
    // item, and the script object no longer finds a price signal. A later Buy then gives nullptr
    // instead of writing to a freed series.
    EXPECT_EQ(item->SubItem(), nullptr);
    EXPECT_EQ(script->PriceSignal(), nullptr);
    script->SetIndex(3);
    EXPECT_EQ(script->Buy("골든", 0, "B"), nullptr);
    // Runs the clean-up of the marks with the price series already gone, which is the step this
    // test is about.
    delete host;  // the function and its script object with it
}

TEST(ScriptObject, AChartFreedBeforeItsIndicatorsTouchesNothingFreed)
{
    // The chart goes first and takes the series, functions and script
    // objects it holds with it (in either order of price function and
    // signal); the pane and the setup items follow.
    for (bool priceFirst : {true, false}) {
        SCOPED_TRACE(priceFirst ? "price first" : "signal first");
        auto chart = std::make_unique<TKivoChart>();
        TKivoChartQuote quote;
        TQuoteValue* bars = quote.Add("2..001", 1, 0);
        for (int i = 0; i < 5; ++i) bars->AddOHLC("20240102", "090000", 10, 12, 9, 11, 1, 1, 0);
        // Declared before the pane, so the setup items outlive it even if a failed check ends the
        // test early.
        std::vector<std::unique_ptr<TSetupChartItem>> items;
        auto pane = std::make_unique<TChartItem>();
        std::vector<TKivoScriptObject*> scripts;
        const std::vector<QString> names =
            priceFirst ? std::vector<QString>{"가격", "신호"} : std::vector<QString>{"신호", "가격"};
        for (const QString& name : names) {
            items.push_back(IndicatorPane::MakeItem(name));
            TSubChartItem* sub = pane->SubChart()->Add();
            auto* host = new ChartFastLineSeries(chart.get());
            host->SetParentChart(chart.get());
            auto* func = new test::FakeIndicator(host);
            sub->SetChart(host);
            sub->SetFunc(func);
            sub->SetStrategy(name);
            sub->SetSetupItem(items.back().get());
            auto* script = new TKivoScriptObject(func);
            script->SetFunc(func);
            script->SetQuoteValue(bars);
            script->SetSetupItem(items.back().get());
            script->Initialize();
            scripts.push_back(script);
        }
        // The writes start only after both indicators exist, so the signal finds the price
        // function in either order. Each script leaves a line plot, a base line and a mark, three
        // kinds of object that the chart's end has to deal with.
        for (TKivoScriptObject* script : scripts) {
            script->SetIndex(2);
            script->Plot(1.0, "선", -1);
            script->AddBaseLine("기준", 0, 0, 1, 0, false);
            EXPECT_NE(script->Buy("골든", 0, "B"), nullptr);
        }
        // Deletes the series with their functions and script objects; the pane still lists its sub
        // items at this point and must not delete the same series again in the next step.
        chart.reset();
        pane.reset();
    }
}

TEST(ScriptObject, ResetClearsOwnMarksOnlyAfterUse)
{
    IndicatorPane p;
    Indicator price = p.AddPrice();
    Indicator sig = p.Add("신호", true);
    sig->SetIndex(3);
    sig->Buy("골든", 0, "B");
    TSignalSeries* s = IndicatorPane::SignalSeries(price);
    EXPECT_EQ(MarkCount(s, sig.Func.data()), 1);
    // Reset removes the marks this function made, so that a recalculation does not add to the old
    // ones.
    sig->Reset();
    EXPECT_EQ(MarkCount(s, sig.Func.data()), 0);
}

// Two functions put two marks each on bar 6, four in all. NotSellBuy has to match the function,
// the name and the bar: the first call takes one mark of a, the second the other, and both marks
// of b remain.
TEST(ScriptObject, NotSellBuySparesOtherFunctionsMarks)
{
    IndicatorPane p;
    Indicator price = p.AddPrice();
    Indicator a = p.Add("신호A", true);
    Indicator b = p.Add("신호B", true);
    for (Indicator* ind : {&a, &b}) {
        (*ind)->SetIndex(6);
        (*ind)->Buy("골든", 0, "B");
        (*ind)->Buy("은색", 1, "B2");
    }
    TSignalSeries* s = IndicatorPane::SignalSeries(price);
    a->SetIndex(6);
    EXPECT_NE(a->NotSellBuy("골든", -1), nullptr);
    EXPECT_EQ(MarkCount(s, a.Func.data()), 1) << "its other mark stays";
    EXPECT_EQ(MarkCount(s, b.Func.data()), 2);
    // A given position.
    a->SetIndex(10);
    // The current bar is now 10, so the mark on bar 6 is reached only through the position passed
    // in.
    a->NotSellBuy("은색", 6);
    EXPECT_EQ(MarkCount(s, a.Func.data()), 0);
    EXPECT_EQ(MarkCount(s, b.Func.data()), 2);
}

// These marks go to a plot of the indicator itself, so no price function is needed. The plot is
// created as SELLBUY on the first call and receives one point on bar 4 and one on bar 7.
TEST(ScriptObject, PlotBuyAndSellOnOwnSellBuyPlot)
{
    IndicatorPane p;
    Indicator ind = p.Add("신호", true);
    ind->SetIndex(4);
    TPlotItem* plot = ind->PlotBuy("SB", 99.5, 1, "매수", -1);
    ASSERT_NE(plot, nullptr);
    auto* s = dynamic_cast<TSellBuySeries*>(plot->ChartSeries());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ind.Item->Plots()->Find(u"SB")->SeriesName(), "SELLBUY");
    ASSERT_EQ(s->Count(), 1);
    EXPECT_EQ(s->XValues().Value(0), 4.0);
    ind->PlotSell("SB", 120, 0, "매도", 7);
    EXPECT_EQ(s->Count(), 2);
    ind->SetIndex(4);
    // With -1 the removal applies to the current bar 4 alone, which leaves the sell on bar 7 as
    // the first point.
    EXPECT_EQ(ind->PlotNotSellBuy("SB", -1), plot);
    EXPECT_EQ(s->Count(), 1);
    EXPECT_EQ(s->XValues().Value(0), 7.0);
}

TEST(ScriptObject, PlotBuyOnAPlotOfAnotherKindWritesNothing)
{
    IndicatorPane p;
    Indicator ind = p.Add("지표");
    ind->SetIndex(2);
    TPlotItem* line = ind->Plot(5.0, "선", -1);
    const int points = line->ChartSeries()->Count();
    // The plot found by name is returned even though it cannot take the mark. A result other than
    // nullptr therefore does not prove that anything was written.
    EXPECT_EQ(ind->PlotBuy("선", 1.0, 0, "", -1), line);
    EXPECT_EQ(ind->PlotNotSellBuy("선", -1), line);
    EXPECT_EQ(line->ChartSeries()->Count(), points);
    EXPECT_EQ(line->SeriesName(), "LINE");
}

TEST(ScriptObject, CandleAtTheCurrentBarAppendsThenOverwrites)
{
    // The candle form appends while the series has fewer points than bars up
    // to the current one (a candle plot holds a point for every bar).
    IndicatorPane p;
    Indicator ind = p.Add("지표");
    ind->SetIndex(0);
    TPlotItem* plot = ind->Plot(10, 12, 9, 11, "봉");
    auto* c = dynamic_cast<ChartCandleSeries*>(plot->ChartSeries());
    ASSERT_NE(c, nullptr);
    // Still bar 0, so the candle is replaced: the count stays 1 while high, low and close take the
    // new numbers.
    ind->Plot(10, 13, 8, 12, "봉");
    ASSERT_EQ(c->Count(), 1);
    EXPECT_EQ(c->HighValues().Value(0), 13);
    EXPECT_EQ(c->LowValues().Value(0), 8);
    EXPECT_EQ(c->CloseValues().Value(0), 12);
    ind->SetIndex(1);
    // On bar 1 the series has no candle yet, so this call appends at x = 1 and the next one
    // overwrites it.
    ind->Plot(20, 22, 19, 21, "봉");
    ASSERT_EQ(c->Count(), 2);
    EXPECT_EQ(c->XValues().Value(1), 1.0);
    ind->Plot(20, 23, 19, 22, "봉");
    ASSERT_EQ(c->Count(), 2);
    EXPECT_EQ(c->CloseValues().Value(1), 22);
    ind->SetIndex(3);
    // A line plot under the candle form takes the close.
    ind->Plot(1.0, "선", -1);
    ind->Plot(1, 5, 0, 3, "선");
    EXPECT_EQ(ind->PlotList()->Find("선")->ChartSeries()->YValues().Last(), 3.0);
    // A box plot takes the four numbers as corners.
    ind->SetIndex(6);
    TPlotItem* box = ind->Box(0, 0, 1, 1, "상자", clRed);
    // The shape takes the four numbers in the order of the arguments: open 2 becomes X0, high 30
    // becomes Y0, low 5 becomes X1 and close 20 becomes Y1.
    ind->Plot(2, 30, 5, 20, "상자");
    auto* shape = dynamic_cast<ChartShapeSeries*>(box->ChartSeries());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->X0(), 2);
    EXPECT_EQ(shape->Y0(), 30);
    EXPECT_EQ(shape->X1(), 5);
    EXPECT_EQ(shape->Y1(), 20);
}

// The fifth argument is the number of bars the candle covers so far and is stored as its size; the
// sixth is stored as its effect. While the number grows, the same candle is widened and moved, and
// no new one is added.
TEST(ScriptObject, MultiBarCandleStretchesOverItsBars)
{
    IndicatorPane p;
    Indicator ind = p.Add("지표");
    ind->SetIndex(10);
    TPlotItem* plot = ind->Plot(100, 105, 99, 104, 1, 0, "월봉");
    auto* c = dynamic_cast<TCandleExSeries*>(plot->ChartSeries());
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->Count(), 1);
    EXPECT_EQ(c->XValues().Value(0), 10.0);
    EXPECT_EQ(c->SizeValues()->Value(0), 1.0);
    ind->SetIndex(11);
    ind->Plot(100, 106, 98, 105, 2, 1, "월봉");
    ASSERT_EQ(c->Count(), 1);
    // (11 - 2) + 1 + 0.5 = 10.5, the middle of bars 10 and 11. With four bars ending at 13 the
    // same formula gives 9 + 2 + 0.5 = 11.5, the middle of bars 10 to 13.
    EXPECT_EQ(c->XValues().Value(0), (11 - 2) + 2 / 2.0 + 0.5);
    ind->SetIndex(13);
    ind->Plot(100, 107, 97, 101, 4, 1, "월봉");
    EXPECT_EQ(c->XValues().Value(0), (13 - 4) + 4 / 2.0 + 0.5);
    EXPECT_EQ(c->SizeValues()->Value(0), 4.0);
    EXPECT_EQ(c->EffectValues()->Value(0), 1.0);
    EXPECT_EQ(c->HighValues().Value(0), 107);
    EXPECT_EQ(c->CloseValues().Value(0), 101);
    // Cnt 0 writes at the current bar of a candle per bar: appended, then overwritten.
    ind->SetIndex(0);
    // With 0 bars the candle sits on the current bar itself, x = 0 and size 0, and the second call
    // replaces it, now with effect 2.
    auto* d = dynamic_cast<TCandleExSeries*>(ind->Plot(1, 2, 0, 1, 0, 0, "일봉")->ChartSeries());
    ind->Plot(1, 3, 0, 2, 0, 2, "일봉");
    ASSERT_EQ(d->Count(), 1);
    EXPECT_EQ(d->XValues().Value(0), 0.0);
    EXPECT_EQ(d->HighValues().Value(0), 3);
    EXPECT_EQ(d->SizeValues()->Value(0), 0.0);
    EXPECT_EQ(d->EffectValues()->Value(0), 2.0);
}

// A running bar passes the same candle again with each tick, so a write that appended each time
// would grow the series without limit.
TEST(ScriptObject, ACandlePlotNeverGrowsWithTheTicksOfOneBar)
{
    IndicatorPane p;
    Indicator ind = p.Add("지표");
    // The first bar of a multi-bar candle, passed again and again: the candle it started is updated.
    ind->SetIndex(10);
    TPlotItem* plot = nullptr;
    for (int tick = 0; tick < 1000; ++tick)
        plot = ind->Plot(100, 105 + tick % 7, 99, 104, 1, 0, "월봉");
    auto* c = dynamic_cast<TCandleExSeries*>(plot->ChartSeries());
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->Count(), 1);
    // The last tick is number 999, and 999 % 7 = 5, so the high left standing is 110.
    EXPECT_EQ(c->HighValues().Value(0), 105 + 999 % 7);
    EXPECT_EQ(c->SizeValues()->Value(0), 1.0);
    ind->SetIndex(11);
    // Repeats with a count of two bars must not widen the candle further: it stays centred at
    // 10.5, between bars 10 and 11.
    for (int tick = 0; tick < 3; ++tick)
        ind->Plot(100, 106, 98, 105, 2, 0, "월봉");
    ASSERT_EQ(c->Count(), 1);
    EXPECT_EQ(c->XValues().Value(0), 10.5);
    ind->SetIndex(12);  // the next candle starts
    // A count of 1 on a later bar opens a second candle, and the repeat on the same bar updates
    // that one.
    ind->Plot(105, 107, 104, 106, 1, 0, "월봉");
    ind->Plot(105, 108, 104, 107, 1, 0, "월봉");
    ASSERT_EQ(c->Count(), 2);
    EXPECT_EQ(c->XValues().Value(1), 12.0);
    EXPECT_EQ(c->HighValues().Value(1), 108);
    // Single-bar candles on some bars only: a bar's second write replaces its candle.
    ind->SetIndex(5);
    TPlotItem* sparse = ind->Plot(1, 3, 0, 2, "동캔들");
    // The series holds a single point on bar 5, fewer than the bars so far, and this write still
    // has to replace it. The number of points alone therefore cannot decide between appending and
    // overwriting.
    ind->Plot(1, 4, 0, 3, "동캔들");
    ind->SetIndex(9);
    ind->Plot(3, 5, 2, 4, "동캔들");
    ind->Plot(3, 6, 2, 4, "동캔들");
    auto* d = dynamic_cast<ChartCandleSeries*>(sparse->ChartSeries());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Count(), 2);
    EXPECT_EQ(d->HighValues().Value(0), 4);
    EXPECT_EQ(d->XValues().Value(1), 9.0);
    EXPECT_EQ(d->HighValues().Value(1), 6);
}

// Taking the bar store away clears all seven list pointers instead of leaving them on the old
// store. GetValue accepts the null list and answers 0, so a formula reading prices keeps running.
TEST(ScriptObject, SetQuoteValueNilLeavesNoLists)
{
    IndicatorPane p;
    Indicator ind = p.Add("지표");
    ASSERT_NE(ind->CloseItem(), nullptr);
    EXPECT_EQ(ind->CloseItem(), p.bars->Close());
    ind->SetQuoteValue(nullptr);
    for (TValueList* list : {ind->OpenItem(), ind->HighItem(), ind->LowItem(), ind->CloseItem(), ind->TotVolItem(),
                             ind->MoneyItem(), ind->LockItem()})
        EXPECT_EQ(list, nullptr);
    EXPECT_TRUE(ind->Date().isEmpty());
    ind->SetIndex(3);
    EXPECT_EQ(ind->GetValue(ind->CloseItem(), 0), 0.0);
}

TEST(ScriptObject, ReadingBarsBackFromTheCurrentBar)
{
    IndicatorPane p;
    Indicator ind = p.Add("지표");
    ind->SetIndex(5);
    // Bar 5 closes at 100 + 5 + 1 = 106, and two bars back, bar 3, at 104. Six bars back would be
    // position -1, which reads as 0.
    EXPECT_EQ(ind->GetValue(ind->CloseItem(), 0), 106.0);
    EXPECT_EQ(ind->GetValue(ind->CloseItem(), 2), 104.0);
    EXPECT_EQ(ind->GetValue(ind->CloseItem(), 6), 0.0);
    p.bars->Close()->SetMultiplier(2.0);
    EXPECT_EQ(ind->GetValue(ind->CloseItem(), 0), 212.0) << "through the variant accessor";
    // Work lists and EOF.
    TValueList* w = ind->GetSeries("작업");
    EXPECT_EQ(ind->GetSeries("작업"), w);
    const int before = w->Count();
    // AddValue moves on by one bar, from 5 to 6, and lengthens the work lists by one item, which
    // keeps them in step with the index.
    ind->AddValue();
    EXPECT_EQ(ind->Index(), 6);
    EXPECT_EQ(w->Count(), before + 1);
    // The pane has 20 bars, so 19 is the last position and the first of these two at which Eof is
    // true.
    ind->SetIndex(18);
    EXPECT_FALSE(ind->Eof());
    ind->SetIndex(19);
    EXPECT_TRUE(ind->Eof());
}

TEST(ScriptObject, EntryBuyEntersAtTheClose)
{
    IndicatorPane p;
    Indicator sig = p.Add("신호", true);
    // The sell entry further down opens a position only when the setup is not a stock one, so this
    // has to be set before the trades are made.
    sig.Item->TradeSetup().IsStock = false;
    sig->SetIndex(7);
    TPlotItem* own = sig->EntryBuy("매수", 3, 55.0, 10);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own, sig->PlotList()->GetSignal());
    TTradeList* trades = sig->TradeList();
    ASSERT_EQ(trades->Count(), 1);
    EXPECT_EQ(trades->Items(0)->OrderPrice, 108.0) << "the close of bar 7, not the price given";
    EXPECT_EQ(trades->Items(0)->XValue, 7);
    EXPECT_EQ(trades->Items(0)->TradeType, 3);
    EXPECT_EQ(trades->Items(0)->OrderQty, 10);
    // The side is coded as 2 for a buy, and the signal point gets the same number as its y value;
    // the sell below gets 1.
    EXPECT_EQ(trades->Items(0)->SellBuy, 2);
    auto* s = dynamic_cast<TSignalSeries*>(own->ChartSeries());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Count(), 1);
    EXPECT_EQ(s->XValues().Value(0), 7.0);
    EXPECT_EQ(s->YValues().Value(0), 2.0);
    // A refused entry (duplicate) adds no point.
    sig->SetIndex(8);
    // The refused entry still returns the signal plot, so the caller has to look at the trade list
    // to see whether a trade was made.
    EXPECT_EQ(sig->EntryBuy("매수", 3, 0, 10), own);
    EXPECT_EQ(trades->Count(), 1);
    EXPECT_EQ(s->Count(), 1);
    // A sell entry on a futures setup clears the buy and opens a sell.
    sig->EntrySell("매도", 0, 0, 10);
    EXPECT_EQ(trades->Count(), 2);
    EXPECT_EQ(trades->Items(0)->State, ssExit);
    EXPECT_EQ(s->YValues().Value(1), 1.0);
    // The buy is already closed and the open sell has another name, and both exits give nullptr.
    EXPECT_EQ(sig->ExitBuy("매수", 0, 0, 1, "", 0), nullptr);
    EXPECT_EQ(sig->ExitSell("매수", 0, 0, 1, "", 0), nullptr);
    // Clear puts the object back before the first bar: index -1, no trades, and no points in the
    // signal series.
    sig->Clear();
    EXPECT_EQ(trades->Count(), 0);
    EXPECT_EQ(sig->Index(), -1);
    EXPECT_EQ(s->Count(), 0);
}

TEST(ScriptObject, TradesOutliveAFreedSetupItem)
{
    IndicatorPane p;
    auto item = IndicatorPane::MakeItem("신호", true);
    Indicator sig = p.Add(IndicatorPane::MakeItem("신호", true));
    // Has no function and no host series; its settings come from the item alone, which the test
    // can free between two entries.
    TKivoScriptObject script;
    script.SetQuoteValue(p.bars);
    script.SetSetupItem(item.get());
    script.Initialize();
    script.SetIndex(2);
    EXPECT_NE(script.EntryBuy("매수", 0, 0, 1), nullptr);
    item.reset();
    script.SetIndex(3);
    // The plot and the trade part ways here: no plot can be returned without a setup item, yet the
    // trade list goes on and counts a second trade.
    EXPECT_EQ(script.EntrySell("매도", 0, 0, 1), nullptr) << "no setup item: no plot, but no freed settings read";
    EXPECT_EQ(script.TradeList()->Count(), 2) << "the default (stock) settings record the exit";
    // The automatic exits read the trade settings too, so this call must also do without the freed
    // item.
    script.RunAfter();
}

TEST(ScriptObject, RunAfterChecksAutomaticExitsAtTheCurrentBar)
{
    IndicatorPane p;
    Indicator sig = p.Add("신호", true);
    // A reference into the setup item, changed after the indicator was initialised. It takes
    // effect because the trade list points at these settings and holds no copy.
    TTradeSetup& setup = sig.Item->TradeSetup();
    setup.ActiveProfit = true;
    // The rate is a percentage of the entry price. From 103, two per cent is reached at 105.06,
    // which lies between the close of bar 4 (105) and that of bar 5 (106).
    setup.ProfitRate = 2.0;
    sig->SetIndex(2);
    sig->EntryBuy("매수", 0, 0, 1);  // at 103
    sig->SetIndex(4);                // close 105: +1.9 %
    sig->RunAfter();
    EXPECT_EQ(sig->TradeList()->Items(0)->State, ssEntry);
    sig->SetIndex(5);  // close 106: +2.9 %
    sig->RunAfter();
    EXPECT_EQ(sig->TradeList()->Items(0)->State, ssProfit);
}

TEST(ScriptObject, InitializeTakesPlotsAndBaseLinesOfTheSetup)
{
    IndicatorPane p;
    // Filled in completely before it goes to the pane, since Add calls Initialize and that is when
    // plots and base lines are taken from the setup.
    auto item = IndicatorPane::MakeItem("MACD");
    item->AddPlot("MACD", "LINE", 1);
    item->AddPlot("시그널", "HIGHLOW", 1);
    item->Plots()->SetPlotVar(u"MACD", u"COLOR", int(clBlue));
    item->Plots()->SetPlotVar(u"MACD", u"LINEWIDTH", 3);
    TSetupChartBaseLine* base = item->AddBase("기준", 0, clGreen, 2, 1, true);
    base->SetBlink(true);
    base->SetInvertColor(clYellow);
    Indicator ind = p.Add(std::move(item));
    ASSERT_EQ(ind->PlotList()->Count(), 2);
    TPlotItem* macd = ind->PlotList()->GetItem(0);
    EXPECT_EQ(macd->ChartSeries()->SeriesColor(), clBlue);
    EXPECT_EQ(macd->ChartSeries()->Pen().Width, 3);
    EXPECT_NE(dynamic_cast<ChartHighLowSeries*>(ind->PlotList()->GetItem(1)->ChartSeries()), nullptr);
    EXPECT_EQ(macd->ChartSeries()->GetVertAxis(), p.axis);
    TBaseItem* line = ind->BaseList()->Find("기준");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Color(), clGreen);
    EXPECT_EQ(line->Width(), 2);
    EXPECT_EQ(line->Style(), 1);
    EXPECT_TRUE(line->ValueVisible());
    EXPECT_TRUE(line->Blink());
    EXPECT_EQ(line->Base()->InvertColor, clYellow);
    EXPECT_EQ(line->Base()->Axis(), p.axis);
    // The same address, not an equal copy, so later changes to the settings reach the trade list
    // without another Initialize.
    EXPECT_EQ(ind->TradeList()->TradeSetup(), &ind.Item->TradeSetup());
    EXPECT_EQ(ind->TradeList()->Values(), p.bars);
    // A kind changed in the setup re-creates the plot's series on Reset.
    EXPECT_FALSE(ind->Reset());
    ind.Item->Plots()->Items(1)->SetSeriesName("LINE");
    EXPECT_TRUE(ind->Reset());
    EXPECT_NE(dynamic_cast<TLineExSeries*>(ind->PlotList()->GetItem(1)->ChartSeries()), nullptr);
}

TEST(ScriptObject, PlotBaseLineMovesOrCreatesABaseLine)
{
    IndicatorPane p;
    Indicator ind = p.Add("지표");
    // For a new line, -1 gives width 1 and style 0. The line is created in the setup item as well
    // as in the list.
    TBaseItem* line = ind->PlotBaseLine(50, "중심", clRed, -1, -1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Width(), 1);
    EXPECT_EQ(line->Style(), 0);
    TSetupChartBaseLine* setup = ind.Item->Bases()->Find(u"중심");
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->Value(), 50);
    // The name already exists, so the same line is moved and recoloured and the setup item still
    // has one entry. Here -1 leaves the width at 1, while the style given takes effect.
    EXPECT_EQ(ind->PlotBaseLine(60, "중심", clBlue, -1, 2), line);
    EXPECT_EQ(line->Value(), 60);
    EXPECT_EQ(line->Color(), clBlue);
    EXPECT_EQ(line->Width(), 1);
    EXPECT_EQ(line->Style(), 2);
    EXPECT_EQ(ind.Item->Bases()->Count(), 1);
    // SetBase changes an existing line and creates none, unlike PlotBaseLine.
    EXPECT_EQ(ind->SetBase("없음", 1, 0, 1, 0, false), nullptr);
    EXPECT_EQ(ind->BaseList()->Count(), 1);
    // AddBaseLine touches the list only.
    ind->AddBaseLine("목록만", 5, 0, 1, 0, false);
    EXPECT_EQ(ind->BaseList()->Count(), 2);
    EXPECT_EQ(ind.Item->Bases()->Count(), 1);
}

TEST(ScriptObject, ClearDebugAndSetPlot)
{
    IndicatorPane p;
    Indicator ind = p.Add("지표");
    ind->SetIndex(1);
    ind->Plot(1.0, "A", -1);
    // A plot made by name alone has no points. That makes it the one ClearDebug removes, from the
    // plot list and from the setup item; its place between two written plots shows that both
    // neighbours survive.
    ind->Plot("B");
    ind->Plot(1.0, "C", -1);
    EXPECT_EQ(ind->SetPlot("없음", "COLOR", 1), nullptr);
    // The variable name is accepted in lower case, while plot names are compared exactly. An
    // unknown plot gives nullptr and is not created.
    EXPECT_EQ(ind->SetPlot("A", "color", int(clBlue)), ind->PlotList()->Find("A"));
    EXPECT_EQ(ind->PlotList()->Find("A")->ChartSeries()->SeriesColor(), clBlue);
    ind->ClearDebug();
    EXPECT_EQ(ind->PlotList()->Count(), 2);
    EXPECT_EQ(ind->PlotList()->Find("B"), nullptr);
    EXPECT_EQ(ind.Item->Plots()->Find(u"B"), nullptr);
    EXPECT_NE(ind.Item->Plots()->Find(u"C"), nullptr);
}

}  // namespace
}  // namespace kivo
