// House signals on a whole chart built through the catalogue, as a host and a
// user drive it: the order of the price function "가격" and the signals in
// the pane, its "적용" (a reset of its own), deleting it and adding it back,
// the group's recalculation, and a host that brings the closing tick of a
// bar with the next bar's first in one update. Every chart's marks must be
// those of a fresh chart over the same bars.

#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartBar.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "support_signal_rules.h"

#include <QScrollBar>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

namespace kivo {
namespace {

const QString onChartKey = QStringLiteral("1.F.101");
const QString onChartPrice = QStringLiteral("가격");

// The signals of these tests: both mark often on a year of daily bars.
const QStringList onChartSignals = {QStringLiteral("오상하"), QStringLiteral("MBC")};

// A daily chart of the real catalogue; the functions in the order given
// ("가격" a chart function, the others signals).
struct TSignalChart {
    TKivoChartSetup Setup;
    TKivoChartQuote Quote;
    TQuoteValue* Bars = nullptr;
    QSlider Slider;
    QScrollBar Scroll;
    std::unique_ptr<TKivoChart> Chart = std::make_unique<TKivoChart>();

    TSignalChart(const std::vector<HarnessBar>& Data, int Count, const QStringList& Order)
    {
        Bars = Quote.Add(onChartKey, 1, 0);
        LoadBars(*Bars, Data, Count);
        Chart->resize(600, 400);
        Chart->Prop()->SetIndexKey(onChartKey);
        Chart->Prop()->SetPeriod(1);
        Chart->Prop()->SetStep(0);
        Chart->SetQuote(&Quote);
        Chart->SetSetup(&Setup);
        Chart->SetValue(Bars);
        Chart->ChartBar()->SetTrack(&Slider);
        Chart->ChartBar()->SetScrol(&Scroll);
        for (const QString& name : Order)
            Add(name);
        Update();
    }
    TSubChartItem* Add(const QString& Name)
    {
        return Chart->Add(Name == onChartPrice ? ctChart : ctSignal, Name);
    }
    void Update() { Chart->ChartUpdate(onChartKey, 1, 0, {}); }
    void LastUpdate() { Chart->ChartLastUpdate(onChartKey, 1, 0, {}); }
    TSubChartItem* Find(const QString& Name) const
    {
        return Chart->ChartGroup()->Find(Name == onChartPrice ? ctChart : ctSignal, Name);
    }
    // Every signal's own marks, in the order of onChartSignals.
    TMarks Marks() const
    {
        TMarks out;
        for (const QString& name : onChartSignals) {
            TSubChartItem* sub = Find(name);
            auto* f = sub ? dynamic_cast<TInterFunction*>(sub->Func()) : nullptr;
            if (!f)
                continue;
            for (const TMarkRecord& m : RecordMarks(*f))
                if (m.Func == name)
                    out.push_back(m);
        }
        return out;
    }
};

const std::vector<HarnessBar>& OnChartYear()
{
    return RuleBars(TBarKind::Day);
}

// The marks a fresh chart with "가격" first shows over the first Count bars.
TMarks FreshMarks(int Count)
{
    QStringList order{onChartPrice};
    order << onChartSignals;
    return TSignalChart(OnChartYear(), Count, order).Marks();
}

TEST(SignalsOnAChart, ASignalAddedBeforeThePriceFunctionKeepsItsMarksThroughAFullUpdate)
{
    const int n = int(OnChartYear().size());
    const TMarks expected = FreshMarks(n);
    ASSERT_GT(expected.size(), 10u);
    QStringList order = onChartSignals;
    order << onChartPrice;
    TSignalChart before(OnChartYear(), n, order);
    EXPECT_EQ(before.Marks(), expected);
    before.Update();
    EXPECT_EQ(before.Marks(), expected);
}

TEST(SignalsOnAChart, TheStrategyDialogsApplyOnThePriceFunctionLeavesTheSignalsMarks)
{
    const int n = int(OnChartYear().size());
    QStringList order{onChartPrice};
    order << onChartSignals;
    TSignalChart chart(OnChartYear(), n, order);
    const TMarks expected = chart.Marks();
    ASSERT_GT(expected.size(), 10u);
    // "적용" resets the function the dialog shows.
    chart.Find(onChartPrice)->Reset();
    EXPECT_EQ(chart.Marks(), expected);
}

TEST(SignalsOnAChart, ThePriceFunctionDeletedAndAddedBackLeavesTheSignalsMarks)
{
    const int n = int(OnChartYear().size());
    QStringList order{onChartPrice};
    order << onChartSignals;
    TSignalChart chart(OnChartYear(), n, order);
    const TMarks expected = chart.Marks();
    chart.Chart->Delete(chart.Find(onChartPrice));
    ASSERT_EQ(chart.Find(onChartPrice), nullptr);
    ASSERT_NE(chart.Add(onChartPrice), nullptr);
    // At once, and after a tick of the last bar: not only from the next full update on.
    EXPECT_EQ(chart.Marks(), expected) << "added back";
    chart.LastUpdate();
    EXPECT_EQ(chart.Marks(), expected) << "a tick after";
    // The signals now stand before "가격" in the pane; every full update shows their marks.
    for (int update = 0; update < 2; ++update) {
        chart.Update();
        EXPECT_EQ(chart.Marks(), expected) << "update " << update;
    }
}

TEST(SignalsOnAChart, TheGroupsRecalculationRecomputesEveryMark)
{
    const int n = int(OnChartYear().size());
    QStringList order{onChartPrice};
    order << onChartSignals;
    TSignalChart chart(OnChartYear(), n - 1, order);
    auto* ma = dynamic_cast<TInterFunction*>(chart.Chart->Add(ctChart, QStringLiteral("MA"))->Func());
    ASSERT_NE(ma, nullptr);
    const std::vector<TPlotRecord> line = RecordPlots(*ma);
    const TMarks expected = chart.Marks();
    ASSERT_GT(expected.size(), 10u);
    ASSERT_FALSE(line.empty());
    chart.Chart->ChartGroup()->ReCalculate();
    EXPECT_EQ(chart.Marks(), expected);
    EXPECT_EQ(RecordPlots(*ma), line);
    EXPECT_TRUE(ma->PlotList()->GetItem(0)->ChartSeries()->Active());
    chart.Chart->ChartGroup()->ForEachFunction(
        [&](TSubChartItem*, TObjectFunction* f) { EXPECT_EQ(f->Index(), n - 2) << "every function ran to the last bar"; });
    const HarnessBar& last = OnChartYear().back();
    chart.Bars->AddOHLC(last.Date, last.Time, last.O, last.H, last.L, last.C, last.V, last.M, last.K);
    chart.LastUpdate();
    EXPECT_EQ(chart.Marks(), FreshMarks(n));
}

TEST(SignalsOnAChart, AClosingTickAndTheNextBarsFirstInOneUpdateEndAsAFullUpdate)
{
    const std::vector<HarnessBar>& year = OnChartYear();
    const int n = int(year.size());
    QStringList order{onChartPrice};
    order << onChartSignals;
    // Each bar stands on a tick of its own when the update with its closing
    // tick and the next bar's first comes.
    TSignalChart chart(year, 200, order);
    const auto put = [&](const HarnessBar& b, bool open) {
        if (open)
            chart.Bars->AddOHLC(b.Date, b.Time, b.O, b.H, b.L, b.C, b.V, b.M, b.K);
        else
            chart.Bars->UpdateOHLC(b.Date, b.Time, b.O, b.H, b.L, b.C, b.V, b.M, b.K);
    };
    for (int i = 200; i < n; ++i) {
        const std::vector<HarnessBar> ticks = LiveTicks(year[size_t(i)]);
        put(year[size_t(i - 1)], false);
        put(ticks[0], true);
        chart.LastUpdate();
        put(ticks[1], false);
        chart.LastUpdate();
    }
    put(year.back(), false);
    chart.LastUpdate();
    EXPECT_EQ(chart.Marks(), FreshMarks(n));
}

}  // namespace
}  // namespace kivo
