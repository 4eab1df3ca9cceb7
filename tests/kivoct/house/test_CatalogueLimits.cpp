// Every whole-number parameter of the daily catalogue at the ends of what its
// setup cell and its file take (0, 1 and 2147483647, and 2^30 and 2147483646
// on the way), alone and all of a function's at once, its function added alone
// to a daily chart of 0, 1, 3 and 250 bars, as a host drives it: added, a full
// update, the next day's bar and a tick, drawn. The sanitizers watch every
// read; the function must neither crash nor read outside a series nor ask
// for memory by its period. One case per history: they run side by side.

#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartBar.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/setup/UKivoSetupObject.h"
#include "support_bars.h"
#include "support_std.h"

#include <QDate>
#include <QScrollBar>
#include <QSlider>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace kivo {
namespace {

const QString limitsKey = QStringLiteral("1..005930");

// The ends a cell and a file take, and two on the way where a sum of two
// windows or a window and a bar overflows first.
constexpr int limitValues[] = {0, 1, 1 << 30, INT_MAX - 1, INT_MAX};

// Messages of functions that find no window in a short history: thousands of
// them would only slow the sweep.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// A daily chart of the real catalogue over the first Count bars of a
// 251-bar walk; bar Count is the next day's.
struct TLimitChart {
    TKivoChartSetup Setup;
    TKivoChartQuote Quote;
    TQuoteValue* Store = nullptr;
    QSlider Slider;
    QScrollBar Scroll;
    std::unique_ptr<TKivoChart> Chart = std::make_unique<TKivoChart>();
    std::vector<HarnessBar> Bars;
    int Count;

    explicit TLimitChart(int ACount) : Bars(WalkBars(ACount + 1, 17)), Count(ACount)
    {
        Store = Quote.Add(limitsKey, 1, 0);
        Chart->resize(420, 300);
        Chart->Prop()->SetIndexKey(limitsKey);
        Chart->Prop()->SetPeriod(1);
        Chart->Prop()->SetStep(0);
        Chart->SetQuote(&Quote);
        Chart->SetSetup(&Setup);
        Chart->SetValue(Store);
        Chart->ChartBar()->SetTrack(&Slider);
        Chart->ChartBar()->SetScrol(&Scroll);
        Chart->Loaded();
        Chart->Prop()->CurrentProp()->SetViewDefault(120);
    }

    // The function of Item added alone over the history, then the next
    // day's bar and a tick of it; "" when the chart took it.
    std::string Run(TSetupChartItem& Item)
    {
        Store->Clear();
        LoadBars(*Store, Bars, Count);
        Chart->SetValue(Store);
        Store->Group()->SetPrePrice(Count > 0 ? Bars[size_t(Count) - 1].C : 0);
        TSubChartItem* sub = Chart->Add(Item.ChartType(), Item.Strategy());
        if (!sub)
            return "not added";
        Chart->ChartUpdate(limitsKey, 1, 0, {});
        const HarnessBar& next = Bars[size_t(Count)];
        Store->AddOHLC(next.Date, QStringLiteral("000000"), next.O, next.H, next.L, next.C, next.V, 0, 0);
        Chart->ChartLastUpdate(limitsKey, 1, 0, {});
        Store->UpdatePrice(next.Date, QStringLiteral("153000"), next.C + 10, next.V + 500, 0, 0);
        Chart->ChartLastUpdate(limitsKey, 1, 0, {});
        Chart->RenderToImage();
        Chart->Delete(sub);
        return {};
    }
};

class CatalogueLimits : public testing::TestWithParam<int> {};

TEST_P(CatalogueLimits, EveryWholeNumberParameterAtZeroOneAndTheLargestIntOnAShortOrLongHistory)
{
    const QtMessageHandler before = qInstallMessageHandler(Quiet);
    TLimitChart chart(GetParam());
    TSetupChartGroup* days = chart.Setup.GetSetupGroup(1);
    ASSERT_NE(days, nullptr);
    int runs = 0, parameters = 0;
    for (TSetupChartItems* list : {days->ChartSetup(), days->SignalSetup()}) {
        for (int i = 0; i < list->Count(); ++i) {
            TSetupChartItem& item = *list->GetItem(i);
            SCOPED_TRACE(item.Strategy().toStdString());
            // With its defaults, then each whole-number parameter at each end.
            EXPECT_EQ(chart.Run(item), "");
            ++runs;
            TSetupChartVars* vars = item.Vars();
            std::vector<TSetupChartVar*> whole;
            for (int k = 0; vars && k < vars->Count(); ++k)
                if (vars->Items(k)->WholeNumber())
                    whole.push_back(vars->Items(k));
            parameters += int(whole.size());
            for (TSetupChartVar* var : whole) {
                const TSetupValue saved = var->Value();
                for (int value : limitValues) {
                    SCOPED_TRACE(var->Name().toStdString() + " = " + std::to_string(value));
                    var->SetVarInt(value);
                    EXPECT_EQ(chart.Run(item), "");
                    ++runs;
                }
                var->SetValue(saved);
            }
            // And all of them at once (two periods alike, a window and its count both at the end).
            if (whole.size() < 2)
                continue;
            std::vector<TSetupValue> saved;
            for (TSetupChartVar* var : whole)
                saved.push_back(var->Value());
            for (int value : limitValues) {
                SCOPED_TRACE("all = " + std::to_string(value));
                for (TSetupChartVar* var : whole)
                    var->SetVarInt(value);
                EXPECT_EQ(chart.Run(item), "");
                ++runs;
            }
            for (size_t k = 0; k < whole.size(); ++k)
                whole[k]->SetValue(saved[k]);
        }
    }
    qInstallMessageHandler(before);
    // The catalogue's functions and their whole-number parameters were all there.
    EXPECT_GT(parameters, 80);
    EXPECT_GT(runs, 500);
}

INSTANTIATE_TEST_SUITE_P(Histories, CatalogueLimits, testing::Values(0, 1, 3, 250),
                         [](const testing::TestParamInfo<int>& Info) {
                             return "Bars" + std::to_string(Info.param);
                         });

}  // namespace
}  // namespace kivo
