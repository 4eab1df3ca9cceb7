// The strategy dialog as a user meets it: opened from an indicator's menu on
// an assembled chart, edited and applied with "적용", then the chart drawn
// again; and the moving averages the host copies back from the properties.

#include "support_InteractionChart.h"

#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/dialogs/UKivoSetupStrategy.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/tools/UKivoLegendTool.h"
#include "platform/chart/ChartAxis.h"
#include "platform/widgets/ColorCombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace kivo {
namespace {

using test::InteractionChart;

TInterFunction* FuncOf(TSubChartItem* sub)
{
    return sub ? dynamic_cast<TInterFunction*>(sub->Func()) : nullptr;
}

TPlotItem* FirstPlot(TSubChartItem* sub)
{
    TInterFunction* f = FuncOf(sub);
    return f && f->PlotList()->Count() > 0 ? f->PlotList()->GetItem(0) : nullptr;
}

// Pixels of the frame inside r that are not the chart's white.
int InkIn(const QImage& frame, const QRect& r)
{
    int ink = 0;
    const QRect in = r.intersected(frame.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            ink += frame.pixel(x, y) != qRgb(255, 255, 255);
    return ink;
}

// Opens the indicator's setup dialog from its menu as the user does, lets
// `act` work on it, then closes it with "닫기".
void InSetupDialog(TSubChartItem* sub, const std::function<void(TfrmSetupStrategy&)>& act)
{
    bool acted = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<TfrmSetupStrategy*>(QApplication::activeModalWidget());
        if (!dlg || acted) return;
        acted = true;
        act(*dlg);
        QTest::mouseClick(dlg->btnClose, Qt::LeftButton);
    });
    timer.start();
    sub->Menu()->actions()[0]->trigger();
    EXPECT_TRUE(acted) << "the dialog did not open";
}

void PressApply(TfrmSetupStrategy& dlg)
{
    QTest::mouseClick(dlg.btnApply, Qt::LeftButton);
}

// The fakes with a parameter "배율" on the psychological line and a base line.
std::unique_ptr<TFunctionClassRegistry> ScaledRegistry()
{
    auto registry = std::make_unique<TFunctionClassRegistry>();
    test::RegisterFake(*registry, u"TCandleFunction", true, 1.0, 0);
    test::RegisterFake(*registry, u"TVolumeFunction", false, 10.0, 0);
    test::RegisterFake(*registry, u"TSimridoFunction", false, 0.5, 3, [](TSetupChartItem* item) {
        item->AddVar(QStringLiteral("배율"), 0.5);
        item->AddBase(QStringLiteral("기준"), 60, clRed, 1, 0, false);
        item->AddBase(QStringLiteral("상단"), 90, clBlue, 1, 0, false);
    });
    test::RegisterFake(*registry, u"TMovAvgFunction", false, 1.0, 0);
    return registry;
}

TEST(ChartStrategyApply, ApplyLeavesEveryPlotOnTheSetupItShows)
{
    InteractionChart fx;
    TSetupChartItem* item = fx.simrido->SetupItem();
    ASSERT_TRUE(item && FirstPlot(fx.simrido));
    ASSERT_GT(InkIn(fx.frame, FirstPlot(fx.simrido)->Legend()->Bounds()), 0) << "the legend before";

    InSetupDialog(fx.simrido, PressApply);  // nothing changed
    fx.Render();

    TPlotItem* plot = FirstPlot(fx.simrido);
    ASSERT_TRUE(plot);
    EXPECT_EQ(plot->SetupPlot(), item->Plots()->Find(plot->ChartName()));
    EXPECT_GT(InkIn(fx.frame, plot->Legend()->Bounds()), 0) << "the legend is drawn after 적용";
    // The legend still works: a double click cycles the mode.
    std::vector<int> modes;
    fx.chart->SetOnModeStrategy([&](QObject*, TChartType, const QString&, int m) { modes.push_back(m); });
    QTest::mouseDClick(fx.chart.get(), Qt::LeftButton, {}, plot->Legend()->Bounds().center());
    EXPECT_EQ(modes, std::vector<int>{1});
    // A renamed plot renames its setup.
    plot->SetChartName(QStringLiteral("새 이름"));
    EXPECT_NE(item->Plots()->Find(u"새 이름"), nullptr);
}

TEST(ChartStrategyApply, NewParameterRefitsThePane)
{
    InteractionChart fx(120, 800, 600, ScaledRegistry());
    ChartAxis* axis = fx.simrido->ChartItem()->RightAxis();
    const double closeMax = fx.bars->Close()->GetValue(fx.bars->Count() - 1);  // rising closes
    EXPECT_DOUBLE_EQ(axis->Maximum(), closeMax * 0.5);
    InSetupDialog(fx.simrido, [](TfrmSetupStrategy& dlg) {
        ASSERT_EQ(dlg.mdVars->item(0, TfrmSetupStrategy::colVarName)->text(), QStringLiteral("배율"));
        dlg.mdVars->item(0, TfrmSetupStrategy::colVarValue)->setData(4.0, Qt::EditRole);
        PressApply(dlg);
    });
    EXPECT_DOUBLE_EQ(axis->Maximum(), closeMax * 4) << "the pane fits the new values";
}

TEST(ChartStrategyApply, StoresTheControlsOfTheBaseLineShown)
{
    InteractionChart fx(120, 800, 600, ScaledRegistry());
    TSetupChartItem* item = fx.simrido->SetupItem();
    InSetupDialog(fx.simrido, [](TfrmSetupStrategy& dlg) {
        dlg.pgcSetup->setCurrentWidget(dlg.tabBases);
        dlg.grdBases->setCurrentIndex(dlg.mdBases->index(1, TfrmSetupStrategy::colBaseName));  // "상단"
        dlg.cbBaseColor->SetColor(clGreen);
        dlg.edBaseWidth->setValue(3);
        dlg.chkBaseValue->setChecked(true);
        PressApply(dlg);
    });
    const TSetupChartBaseLine* shown = item->Bases()->Find(u"상단");
    const TSetupChartBaseLine* other = item->Bases()->Find(u"기준");
    ASSERT_TRUE(shown && other);
    EXPECT_EQ(shown->Color(), clGreen);
    EXPECT_EQ(shown->Width(), 3);
    EXPECT_TRUE(shown->ValueVisible());
    EXPECT_EQ(shown->Value(), 90);
    EXPECT_EQ(other->Color(), clRed);
    EXPECT_EQ(other->Width(), 1);
}

TEST(ChartStrategyApply, MovingAveragesCopiedBackKeepTheirLegends)
{
    InteractionChart fx(120, 800, 600, ScaledRegistry());
    TSubChartItem* ma = fx.chart->Add(ctChart, QStringLiteral("MA"));
    ASSERT_TRUE(ma);
    fx.group()->ChangeCandleMA();
    fx.group()->UpdateCandleMA();  // the host applies the properties' averages
    fx.Render();
    TPlotItem* plot = FirstPlot(ma);
    ASSERT_TRUE(plot);
    EXPECT_EQ(plot->SetupPlot(), ma->SetupItem()->Plots()->Find(plot->ChartName()));
    EXPECT_GT(InkIn(fx.frame, plot->Legend()->Bounds()), 0) << "the average's legend is drawn";
}

}  // namespace
}  // namespace kivo
