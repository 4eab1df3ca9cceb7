// The drag point tool on a moving average's period box: the box goes to the
// nearest bar under the pointer (halves to the even bar), reached through the
// box's typed owner reference; a shape owned by anything else only reports.

#include "kivoct/tools/UKivoDragPointTool.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncMovAvg.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartShapeSeries.h"
#include "platform/chart/ChartWidget.h"
#include "support_harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kivo {
namespace {

TFuncOptions BoxMode()
{
    TFuncOptions options;
    options.Adjust = [](TSetupChartItem* Item) { Item->SetMode(1); };
    return options;
}

TSetupFiller MaFiller()
{
    return [](TSetupChartItem* Item) {
        TFunctionClass c = TFunctionClassRegistry::Global().FindClass(u"TMovAvgFunction");
        ASSERT_NE(c, nullptr);
        c->RegClass(Item);
        c->RegSetup(Item);
    };
}

// The pixel column where the bottom axis reads exactly Value (-1 when none).
int ColumnOf(ChartAxis* Axis, double Value)
{
    for (int x = Axis->IStartPos(); x <= Axis->IEndPos(); ++x)
        if (Axis->CalcPosPoint(x) == Value) return x;
    return -1;
}

TEST(DragPointBox, MovesTheBoxToTheNearestBar)
{
    TFuncEnv env([](QObject* Host) { return new TMovAvgFunction(Host); }, MaFiller(), BoxMode(), DailyBars(), 30);
    auto* f = static_cast<TMovAvgFunction*>(env.Func());
    ChartWidget& chart = env.Chart();
    chart.resize(600, 300);
    ChartShapeSeries* box = f->Box();
    ASSERT_TRUE(box);
    ASSERT_EQ(box->OwnerItem(), f);
    f->MoveBox(10);
    ASSERT_TRUE(box->Active());
    auto* drag = new TDragPointToolEx(&chart);
    drag->SetParentChart(&chart);
    drag->SetSeries(box);
    int reports = 0;
    drag->OnDragPoint = [&](TDragPointToolEx*, int) { ++reports; };
    // Two pixels to a bar, from -0.5: every half bar has its own column.
    ChartAxis* bottom = box->GetHorizAxis();
    bottom->SetAutomatic(false);
    chart.RenderToImage();
    bottom->SetMinMax(0, 1000);
    chart.RenderToImage();
    // The pixel span the axis maps its range onto, and the pixel of its minimum.
    const double slope = bottom->CalcPosPoint(bottom->IStartPos() + 1) - bottom->CalcPosPoint(bottom->IStartPos());
    const double span = std::round(1000 / slope);
    const double atMin = std::round(bottom->IStartPos() - bottom->CalcPosPoint(bottom->IStartPos()) / slope);
    bottom->SetMinMax(-0.5 - atMin / 2, -0.5 - atMin / 2 + span / 2);
    chart.RenderToImage();
    const QRect r = box->AdjustedRectangle();
    chart.DispatchMouse(ChartMouseKind::Down, ChartButton::Left, ssLeft, r.center().x(), r.center().y());
    ASSERT_EQ(drag->DraggingIndex(), 0);
    const struct {
        double At;
        double X0;  // the box's left edge after the drop at that bar
    } rows[] = {
        {2.5, 23.5},  // bar 2: too close to the first bar, the box shows the last bars
        {3.5, 2.5},   // bar 4
        {3.0, 1.5},
        {4.5, 2.5},   // bar 4 again
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.At);
        const int x = ColumnOf(bottom, row.At);
        ASSERT_GE(x, 0);
        chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, ssLeft, x, r.center().y());
        EXPECT_EQ(box->X0(), row.X0);
    }
    EXPECT_EQ(reports, 4);
    chart.DispatchMouse(ChartMouseKind::Up, ChartButton::Left, 0, 0, 0);
    EXPECT_EQ(drag->DraggingIndex(), -1);
}

TEST(DragPointBox, AShapeOfAnotherOwnerOnlyReports)
{
    ChartWidget chart;
    chart.resize(400, 300);
    auto* shape = new ChartShapeSeries(&chart);
    shape->SetParentChart(&chart);
    shape->SetXYStyle(ChartShapeXYStyle::AxisValues);
    shape->AddXY(2, 10);
    shape->AddXY(6, 20);
    QObject stranger;
    shape->SetOwnerItem(&stranger);
    chart.RenderToImage();
    auto* drag = new TDragPointToolEx(&chart);
    drag->SetParentChart(&chart);
    drag->SetSeries(shape);
    int reports = 0;
    drag->OnDragPoint = [&](TDragPointToolEx*, int) { ++reports; };
    const QRect r = shape->AdjustedRectangle();
    chart.DispatchMouse(ChartMouseKind::Down, ChartButton::Left, ssLeft, r.center().x(), r.center().y());
    chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, ssLeft, r.center().x() + 30, r.center().y());
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(shape->X0(), 2);
}

}  // namespace
}  // namespace kivo
