// Live base lines: one colour line tool per line on the series' vertical axis,
// hidden outside the pane's vertical range, styles by the setup's numbers,
// found by exact name; a line without a series is inert.

#include "kivoct/script/UKivoScriptBase.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartFastLineSeries.h"
#include "platform/chart/ChartWidget.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace kivo {
namespace {

// A list bound to a series on a custom axis of a bare chart. The member order matters: axis and
// host are made from the chart, so it is declared first, and the list comes last so that it is
// destroyed first, while the chart its tools belong to still exists.
struct BaseFixture {
    ChartWidget chart;
    ChartAxis* axis = chart.AddCustomAxis(false);
    ChartFastLineSeries* host = new ChartFastLineSeries(&chart);
    TBaseList list;
    BaseFixture()
    {
        host->SetParentChart(&chart);
        host->SetVertAxis(axis);
        list.SetParentSeries(host);
    }
};

TEST(ScriptBase, AddSetsUpTheToolOnTheSeriesAxis)
{
    BaseFixture f;
    TBaseItem* line = f.list.Add("과열", 70, clRed, 2, 0, true);
    TColorLineToolEx* tool = line->Base();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->ParentChart(), &f.chart);
    // The chart is the tool's QObject parent although the line uses it, so either side may go
    // first; the last test of these covers both orders.
    EXPECT_EQ(tool->parent(), &f.chart);
    EXPECT_EQ(tool->Axis(), f.axis);
    EXPECT_TRUE(tool->DrawBehind());
    EXPECT_FALSE(tool->AllowDrag);
    EXPECT_FALSE(tool->DragRepaint);
    EXPECT_FALSE(tool->Draw3D());
    EXPECT_FALSE(tool->NoLimitDrag);
    EXPECT_EQ(tool->Style(), clCustom);
    EXPECT_TRUE(tool->Active());
    EXPECT_EQ(line->Value(), 70);
    EXPECT_EQ(line->Color(), clRed);
    EXPECT_EQ(tool->Color, clRed);
    EXPECT_EQ(line->Width(), 2);
    EXPECT_TRUE(line->ValueVisible());
    EXPECT_EQ(line->BaseName(), "과열");
}

TEST(ScriptBase, YMinMaxSwitchesLinesOutsideTheRangeOff)
{
    struct Case {
        double value, min, max;
        bool active;
    };
    // The limits count as inside: 50 and 0 are shown in 0..50, while 70 and -0.5 are not.
    const Case cases[] = {
        {70, 0, 50, false}, {70, 0, 100, true}, {50, 0, 50, true}, {0, 0, 50, true}, {-0.5, 0, 50, false},
    };
    BaseFixture f;
    for (const Case& c : cases) {
        // Each pass adds one more line under the same name, and the range applies to every line so
        // far. Item 0 further down is therefore still the 70 of the first case.
        TBaseItem* line = f.list.Add("L", c.value, clBlack, 1, 0, false);
        f.list.SetYMinMax(c.min, c.max);
        EXPECT_EQ(line->Base()->Active(), c.active) << c.value << " in " << c.min << ".." << c.max;
    }
    // Back in range: active again.
    TBaseItem* seventy = f.list.GetItem(0);
    f.list.SetYMinMax(0, 50);
    EXPECT_FALSE(seventy->Base()->Active());
    f.list.SetYMinMax(0, 100);
    EXPECT_TRUE(seventy->Base()->Active());
}

TEST(ScriptBase, StylesFollowTheSetupNumbers)
{
    BaseFixture f;
    TBaseItem* line = f.list.Add("L", 1, clBlack, 1, 0, false);
    line->SetStyle(2);
    EXPECT_EQ(line->Style(), 2);
    EXPECT_EQ(line->Base()->Pen().Style, psDash);
    line->SetStyle(1);
    EXPECT_EQ(line->Base()->Pen().Style, psDot);
    line->SetStyle(5);
    EXPECT_EQ(line->Base()->Pen().Style, psClear);
    // A style given to Add reaches the pen but not the Style field, so a caller that reads Style
    // back has to call SetStyle as well.
    TBaseItem* added = f.list.Add("M", 1, clBlack, 1, 2, false);
    EXPECT_EQ(added->Base()->Pen().Style, psDash);
    EXPECT_EQ(added->Style(), 0) << "Add sets the pen only";
    line->SetBlink(true);
    EXPECT_TRUE(line->Base()->Blink());
}

// Equal names are allowed: the second Zero is a line of its own, and Find returns the one added
// first.
TEST(ScriptBase, FindComparesNamesExactly)
{
    BaseFixture f;
    TBaseItem* first = f.list.Add("Zero", 0, clBlack, 1, 0, false);
    TBaseItem* second = f.list.Add("Zero", 1, clBlack, 1, 0, false);
    EXPECT_NE(first, second);
    EXPECT_EQ(f.list.Count(), 2);
    EXPECT_EQ(f.list.Find("Zero"), first);
    EXPECT_EQ(f.list.Find("ZERO"), nullptr);
    EXPECT_EQ(f.list.Find("zero"), nullptr);
    EXPECT_EQ(f.list.Find("없음"), nullptr);
}

// Value, colour, width and visibility live in the tool, so without one the setters are lost and
// the getters give 0 or false. Style and blink are fields of the line and are kept.
TEST(ScriptBase, ALineWithoutSeriesIsInert)
{
    TBaseList list;
    TBaseItem* line = list.Add("L", 70, clRed, 2, 2, true);
    EXPECT_EQ(line->Base(), nullptr);
    line->SetValue(5);
    line->SetColor(clBlue);
    line->SetWidth(3);
    line->SetValueVisible(true);
    line->SetYMinMax(0, 1);
    EXPECT_EQ(line->Value(), 0.0);
    EXPECT_EQ(line->Color(), 0);
    EXPECT_EQ(line->Width(), 0);
    EXPECT_FALSE(line->ValueVisible());
    line->SetStyle(2);
    line->SetBlink(true);
    EXPECT_EQ(line->Style(), 2) << "the fields themselves are kept";
    EXPECT_TRUE(line->Blink());
    // Binding a series later creates the missing tools.
    ChartWidget chart;
    auto* host = new ChartFastLineSeries(&chart);
    host->SetParentChart(&chart);
    list.SetParentSeries(host);
    // Binding the series alone makes no tool; CreateBase has to follow.
    EXPECT_EQ(line->Base(), nullptr);
    list.CreateBase();
    ASSERT_NE(line->Base(), nullptr);
    EXPECT_EQ(line->Base()->ParentChart(), &chart);
}

TEST(ScriptBase, ToolsGoWithTheirLinesAndSurviveNoChart)
{
    BaseFixture f;
    f.list.Add("A", 1, clBlack, 1, 0, false);
    // The guarded pointer turns null when the tool is destroyed, which shows that Clear deletes it
    // rather than only taking it off the chart.
    QPointer<TColorLineToolEx> tool = f.list.GetItem(0)->Base();
    const int tools = f.chart.ToolCount();
    f.list.Clear();
    EXPECT_TRUE(tool.isNull());
    EXPECT_EQ(f.chart.ToolCount(), tools - 1);
    // A chart freed before its lines leaves them without a tool.
    auto chart = std::make_unique<ChartWidget>();
    auto* host = new ChartFastLineSeries(chart.get());
    host->SetParentChart(chart.get());
    TBaseList list;
    list.SetParentSeries(host);
    TBaseItem* line = list.Add("B", 1, clBlack, 1, 0, false);
    // The chart takes its child tool with it. The line must then report no tool, and the SetValue
    // after it must not reach the freed one.
    chart.reset();
    EXPECT_EQ(line->Base(), nullptr);
    line->SetValue(3);
}

}  // namespace
}  // namespace kivo
