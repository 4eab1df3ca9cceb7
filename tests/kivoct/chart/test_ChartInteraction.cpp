// The chart's mouse: modes and gestures driven by real mouse events on an
// offscreen chart with fake indicators in three panes, cross labels and the
// tooltip, separators, legends and menus, drawings, the selector and the
// drag point tool.

#include "support_InteractionChart.h"

#include "kivoct/series/UKivoCandleExSeries.h"
#include "kivoct/setup/UKivoChartSetupBand.h"
#include "kivoct/series/UKivoColorLineTool.h"
#include "kivoct/tools/UKivoCursorTool.h"
#include "kivoct/tools/UKivoDragPointTool.h"
#include "kivoct/tools/UKivoDrawShapeTool.h"
#include "kivoct/tools/UKivoLegendTool.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/tools/UKivoSelectorTool.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCursors.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartMarksTipTool.h"
#include "platform/chart/ChartShapeSeries.h"

#include <QApplication>
#include <QMenu>
#include <QDialog>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace kivo {
namespace {

using test::InteractionChart;

// Passes a null sub through as null, but MidY and most tests dereference the result at once, so a
// sub handed to them must exist.
TChartItem* PaneOf(TSubChartItem* sub)
{
    return sub ? sub->ChartItem() : nullptr;
}

// The pixel row in the middle of a pane.
int MidY(TSubChartItem* sub)
{
    // The right axis runs over its own pane only, so the mean of its start and end pixels falls in
    // that pane, however the panes share the chart's height.
    ChartAxis* a = PaneOf(sub)->RightAxis();
    return (a->IStartPos() + a->IEndPos()) / 2;
}

// The pixel column of bar index i.
int BarX(TKivoChart& chart, double i)
{
    // The result is a whole pixel. A bar index read back from it can be off by a fraction, which
    // is why the tests compare such values within 0.5.
    return chart.BottomAxis()->CalcPosValue(i);
}

// Buttons held between the helpers' presses and releases.
Qt::MouseButtons gHeld;

// The button goes into gHeld before the event is sent, so that later calls of Move report it as
// held. gHeld is shared by the whole program: a press left without its release would leak the held
// button into the tests that follow.
void Press(QWidget* w, Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers m = {})
{
    gHeld |= b;
    QTest::mousePress(w, b, m, p);
}
void Release(QWidget* w, Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers m = {})
{
    // Clears this one button and leaves the others held.
    gHeld &= ~Qt::MouseButtons(b);
    QTest::mouseRelease(w, b, m, p);
}
// A real move event (held buttons included), as the window system sends it.
void Move(QWidget* w, QPoint p, Qt::KeyboardModifiers m = {})
{
    // A move names no button as its cause; the held ones go in the separate buttons argument. The
    // event is sent straight to the widget and handled before the call returns, so results can be
    // checked on the next line, and points outside the widget such as (-5, -5) are delivered too.
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, gHeld, m);
    QApplication::sendEvent(w, &e);
}

// The rows run in order on one cursor, so each also checks the change from the mode before it. The
// last cmNormal row follows cmDataView and shows that the cursor tool is switched off again.
TEST(ChartCursorModes, ModeWriteTable)
{
    InteractionChart fx;
    TChartCursor* c = fx.cursor();
    ASSERT_TRUE(c && c->DrawTool() && c->CursorTool());
    const struct {
        TCursorMode Mode;
        bool Draw, Select, CursorOn;
    } rows[] = {
        {cmDrawShape, true, false, false}, {cmNormal, false, true, false},  {cmCrossLine, false, true, false},
        {cmMagnify, false, true, false},   {cmDataView, false, true, true}, {cmNormal, false, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(int(r.Mode));
        c->SetMode(r.Mode);
        EXPECT_EQ(c->Mode(), r.Mode);
        EXPECT_EQ(c->DrawTool()->EnableDraw(), r.Draw);
        EXPECT_EQ(c->DrawTool()->EnableSelect(), r.Select);
        EXPECT_EQ(c->CursorTool()->Active(), r.CursorOn);
    }
    // The tools as the cursor sets them up, and the chart's cursors 5 to 9.
    EXPECT_EQ(c->DrawTool()->Pen().Width, 2);
    EXPECT_FALSE(c->MagnifyTool()->Active());
    EXPECT_EQ(c->MagnifyTool()->Width(), 150);
    // The left edge is minus the width of 150, so the glass spans -150 to 0 and starts out beside
    // the chart rather than over it.
    EXPECT_EQ(c->MagnifyTool()->Left(), -150);
    EXPECT_EQ(c->MarksTipTool()->MouseDelay(), 300);
    EXPECT_EQ(c->SelectorTool()->Cursor, crDefault);
    for (int slot = 5; slot <= 9; ++slot) EXPECT_TRUE(ChartCursors::IsRegistered(slot)) << slot;
}

// Follows one press from cmNormal through cmCrossLine and back. The counted change reports show
// which steps notify the host: the press alone adds none, the move with the cross-hair on adds
// one.
TEST(ChartCursorGestures, PressMoveReleaseAndTheRightButton)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    TChartCursor* c = fx.cursor();
    struct Change {
        int X, Y, Pos;
        double XValue, YValue;
    };
    std::vector<Change> changes;
    // The axis values arrive by reference, so they are stored by value here to be compared after
    // the callback has returned.
    chart.SetOnChangeCursor([&](QObject*, int x, int y, int pos, const double& xv, const double& yv) {
        changes.push_back({x, y, pos, xv, yv});
    });
    const QPoint inPrice(BarX(chart, 100), MidY(fx.price));
    const QPoint inSimrido(BarX(chart, 110), MidY(fx.simrido));

    // A right press in the normal mode: nothing.
    Press(&chart, Qt::RightButton, inPrice);
    EXPECT_EQ(c->Mode(), cmNormal);
    EXPECT_FALSE(c->CursorTool()->Active());
    Release(&chart, Qt::RightButton, inPrice);

    // Left: the cross-hair while the button is held, gone after the release.
    Press(&chart, Qt::LeftButton, inPrice);
    EXPECT_EQ(c->Mode(), cmCrossLine);
    EXPECT_TRUE(c->CursorTool()->Active());
    Move(&chart, inSimrido);
    // Panes are numbered from 0 at the top: the price pane gives 0 and the simrido pane 2.
    EXPECT_EQ(c->Pos(), 2);
    // The cursor holds the whole bar index, while the callback below receives the axis value under
    // the pixel, which need not be whole.
    EXPECT_EQ(c->XValue(), 110);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].X, inSimrido.x());
    EXPECT_EQ(changes[0].Pos, 2);
    EXPECT_NEAR(changes[0].XValue, 110, 0.5);
    ChartAxis* axis = PaneOf(fx.simrido)->RightAxis();
    // The y value is read on the axis of the pane under the mouse. Both sides convert the same
    // pixel on the same axis, so they can be compared exactly.
    EXPECT_DOUBLE_EQ(changes[0].YValue, axis->CalcPosPoint(inSimrido.y()));
    Release(&chart, Qt::LeftButton, inSimrido);
    EXPECT_EQ(c->Mode(), cmNormal);
    EXPECT_FALSE(c->CursorTool()->Active());

    // Moves in the normal mode report no cursor change; outside every pane nothing is found.
    Move(&chart, inPrice);
    // The count stays at 1, yet the cursor still tracks the pane: without a cross-hair the
    // position is updated but not reported.
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(c->Pos(), 0);
    Move(&chart, QPoint(-5, -5));
    EXPECT_EQ(c->Pos(), -1);
    EXPECT_EQ(c->XValue(), -1);
}

TEST(ChartCursorLabels, DistanceToTheLastBar)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    TChartCursor* c = fx.cursor();
    // Bar 119 is the last one. Bar 114 gives 114 - 119 = -5 and the suffix "(-5)"; for bar 119 the
    // distance is 0 and the suffix is left out, along with the label's second line.
    const struct {
        int Bar;
        const char* ValueEnd;  // the end of the value label
        bool TipCount;
    } rows[] = {{114, "\r(-5)", true}, {119, nullptr, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Bar);
        const QPoint p(BarX(chart, r.Bar), MidY(fx.price));
        Press(&chart, Qt::LeftButton, p);
        // A move to the point of the press itself: the labels are read after a move with the
        // cross-hair on, not after the press alone.
        Move(&chart, p);
        const QString label = c->ValueLabelText();
        QString tip;
        c->OnMarksTipGetText(tip);
        // The lines of a tip are parted by a carriage return, character 13, and not by a line
        // feed.
        const QString firstLine = tip.section(QChar(13), 0, 0);
        if (r.ValueEnd) {
            EXPECT_TRUE(label.endsWith(QString::fromLatin1(r.ValueEnd))) << label.toStdString();
            EXPECT_TRUE(firstLine.endsWith(QStringLiteral("(-5)"))) << firstLine.toStdString();
        } else {
            EXPECT_FALSE(label.contains(QChar(13))) << label.toStdString();
            EXPECT_FALSE(firstLine.contains(QStringLiteral("(-"))) << firstLine.toStdString();
        }
        // The number is padded on the right to ten characters. Only the part before the carriage
        // return is measured, so the distance suffix does not count.
        EXPECT_EQ(label.section(QChar(13), 0, 0).size(), 10);  // "%-10.*f"
        // Bars are one calendar day apart from 2024.01.01, so bar 114 is 2024.04.24 and bar 119 is
        // 2024.04.29.
        EXPECT_EQ(c->DateLabelText(),
                  QDate(2024, 1, 1).addDays(r.Bar).toString(QStringLiteral("yyyy.MM.dd")));
        Release(&chart, Qt::LeftButton, p);
    }
}

TEST(ChartCursorTooltip, CandlePlotAndLines)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    TChartCursor* c = fx.cursor();
    // No button is pressed: the tip's text is available in the normal mode from the mouse position
    // alone.
    Move(&chart, QPoint(BarX(chart, 1), MidY(fx.price)));
    QString tip;
    c->OnMarksTipGetText(tip);
    // Bar 1 opens at 101, high 103, low 98, closes 102; the close before it is 101.
    const QStringList lines = tip.split(QChar(13));
    // Stops the test here if the tip is too short, since the lines below index the first five
    // entries.
    ASSERT_GE(lines.size(), 5) << tip.toStdString();
    // Bar 1 lies 1 - 119 = -118 bars from the last one.
    EXPECT_EQ(lines[0], QStringLiteral("일자          : 2024.01.02(-118)"));
    EXPECT_EQ(lines[1], QStringLiteral("시가          : 101 (0/0.00%)"));
    // Change and percent are taken against the previous close of 101: 103 - 101 = 2 and 2 / 101 =
    // 1.98 %. In the same way the low gives -3 and -2.97 %, the close 1 and 0.99 %.
    EXPECT_EQ(lines[2], QStringLiteral("고가          : 103 (2/1.98%)"));
    EXPECT_EQ(lines[3], QStringLiteral("저가          : 98 (-3/-2.97%)"));
    EXPECT_EQ(lines[4], QStringLiteral("종가          : 102 (1/0.99%)"));
    EXPECT_TRUE(tip.endsWith(QChar(13) + QLatin1Char(' '))) << "the last line feed becomes a blank";

    // A previous close of 0 gives no change and no percent.
    auto* f = dynamic_cast<TInterFunction*>(fx.price->Func());
    ASSERT_TRUE(f);
    auto* candle = dynamic_cast<UKivoCandleExSeries::TCandleExSeries*>(f->PlotList()->GetItem(0)->ChartSeries());
    ASSERT_TRUE(candle);
    // Bar 0 is the base for bar 1. With a close of 0 the difference would be 102 and the percent a
    // division by zero; the text must show 0/0.00% for both.
    candle->CloseValues().SetValue(0, 0.0);
    // Asks for bar 1 directly, without the mouse, so only the changed close can alter the text.
    const QString first = c->GetTipPlotItem(1, f->PlotList()->GetItem(0));
    EXPECT_TRUE(first.startsWith(QStringLiteral("시가          : 101 (0/0.00%)"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("종가          : 102 (0/0.00%)"))) << first.toStdString();
    // Another mode, or a bar outside the lists: no text.
    candle->SetMode(1);
    EXPECT_TRUE(c->GetTipPlotItem(1, f->PlotList()->GetItem(0)).isEmpty());
    // Mode 0 is put back so that the empty text for bar 500 can come only from the index, which is
    // beyond the 120 bars.
    candle->SetMode(0);
    EXPECT_TRUE(c->GetTipPlotItem(500, f->PlotList()->GetItem(0)).isEmpty());

    // A line plot in the volume pane: name, " : ", the value with separators.
    Move(&chart, QPoint(BarX(chart, 1), MidY(fx.volume)));
    c->OnMarksTipGetText(tip);
    // The name is padded to 12 bytes, six for its three Korean letters and six blanks, and the " :
    // " adds one more blank before the colon.
    EXPECT_TRUE(tip.contains(QStringLiteral("거래량       : 1,020.00"))) << tip.toStdString();
    // Outside every pane: no tip.
    Move(&chart, QPoint(-1, -1));
    // The variable still holds the volume text from above, so an empty result shows that the call
    // clears it and does not merely leave it alone.
    c->OnMarksTipGetText(tip);
    EXPECT_TRUE(tip.isEmpty());
}

// The rows agree with one rule: the width in bytes is 15 less the trimmed name's number of
// characters, and the untrimmed name is padded or cut to that width, a Korean letter taking two
// bytes. " MA " trims to 2 characters, so it gets 15 - 2 = 13 bytes: its own 4 and 9 blanks.
// Fifteen characters or more leave no width at all.
TEST(ChartCursorTooltip, NameWidths)
{
    const struct {
        QString Name;
        QString Expected;
    } rows[] = {
        {QStringLiteral("A"), QStringLiteral("A") + QString(13, QLatin1Char(' '))},  // 14 bytes
        {QStringLiteral("거래량"), QStringLiteral("거래량") + QString(6, QLatin1Char(' '))},  // 12 = 6 + 6
        {QStringLiteral(" MA "), QStringLiteral(" MA ") + QString(9, QLatin1Char(' '))},  // untrimmed, 13
        // 8 characters: 7 bytes leave room for three whole Korean characters only.
        {QStringLiteral("가나다라마바사아"), QStringLiteral("가나다")},
        {QStringLiteral("ABCDEFGHIJKLMNO"), QString()},  // a width of 0
        {QStringLiteral("ABCDEFGHIJKLMNOPQ"), QString()},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name.toStdString());
        EXPECT_EQ(TChartCursor::TipName(r.Name), r.Expected);
    }
}

// Percent runs from 0 at the upper limit to 1 at the lower limit of the range in which a drop is
// accepted. Values of exactly 0 or 1 test the limits themselves, which are excluded.
TEST(ChartCursorSeparators, DropInsideTheGuardOnlyMovesBothPanes)
{
    const struct {
        const char* Name;
        double Percent;  // where the drop lands, relative to the guard (3 % from each neighbour edge)
        bool Moves;
    } rows[] = {
        {"inside", 0.5, true},
        {"at 3 % above the lower pane's bottom", 1.0, false},
        {"beyond the lower pane", 1.3, false},
        {"at 3 % below the upper pane's top", 0.0, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        // Each row gets a chart of its own, since an accepted drop changes the bands and with them
        // the limits of any later row.
        InteractionChart fx;
        TKivoChart& chart = *fx.chart;
        TChartItem* lower = PaneOf(fx.volume);
        TChartItem* upper = lower->BeforeItem();
        ASSERT_EQ(upper, PaneOf(fx.price));
        TColorLineToolEx* line = lower->ColorLine();
        ASSERT_TRUE(line);
        // Both limits are percentages of the chart's height: 3 below the upper pane's top and 3
        // above the lower pane's bottom, so neither pane can be squeezed to nothing.
        const double lo = upper->VertStart() + 3, hi = lower->VertEnd() - 3;
        const double target = lo + (hi - lo) * r.Percent;
        // Percentages refer to the chart's height less 20 pixels, so the same span has to be used
        // in both directions of the conversion.
        const int span = chart.ChartHeight() - 20;
        const int y = int(std::lround(target * span / 100.0));
        // The mouse can only land on whole pixels, so the expected percent is worked out again
        // from the rounded row. With a span of 500, a target of 43.27 % is 216.35 pixels; the drop
        // at 216 gives 43.2 %.
        const double p = double(y) / span * 100.0;
        const double oldStart = lower->VertStart(), oldEnd = upper->VertEnd();
        const QPoint grab(BarX(chart, 115), line->LinePos());
        Press(&chart, Qt::LeftButton, grab);
        EXPECT_EQ(fx.cursor()->Mode(), cmColorLine);
        EXPECT_EQ(fx.cursor()->CursorTool()->Style(), cssHorizontal);
        Move(&chart, QPoint(grab.x(), y));
        Release(&chart, Qt::LeftButton, QPoint(grab.x(), y));
        // The mode returns to normal whether the drop is accepted or refused.
        EXPECT_EQ(fx.cursor()->Mode(), cmNormal);
        EXPECT_EQ(line->Style(), clMaximum) << "the line stays at its pane's top";
        const bool inside = p < hi && p > lo;
        // Checks the table itself: rounding to a pixel could carry a drop at a limit to the other
        // side, and the row's expectation would then no longer hold.
        EXPECT_EQ(inside, r.Moves);
        if (r.Moves) {
            // Both bands take the same value, the lower pane's start and the upper pane's end, so
            // no gap or overlap arises between them.
            EXPECT_DOUBLE_EQ(lower->SetupBand()->VertStart(), p);
            EXPECT_DOUBLE_EQ(upper->SetupBand()->VertEnd(), p);
        } else {
            EXPECT_DOUBLE_EQ(lower->SetupBand()->VertStart(), oldStart);
            EXPECT_DOUBLE_EQ(upper->SetupBand()->VertEnd(), oldEnd);
        }
    }
}

// At a height of 20 the span of height less 20 is 0, so no percent can be worked out from a pixel
// row. The drop has to leave the bands as they are and still end the drag.
TEST(ChartCursorSeparators, ChartOfTwentyPixelsChangesNothing)
{
    InteractionChart fx(120, 400, 20);
    TChartItem* lower = PaneOf(fx.volume);
    const double start = lower->SetupBand()->VertStart();
    // The drag is begun and ended through the cursor's handlers, so the check does not depend on
    // hitting the separator with a press.
    fx.cursor()->OnBeginDragLine(lower->ColorLine());
    fx.cursor()->OnMouseUp(ChartButton::Left, 0, 10, 5);
    EXPECT_DOUBLE_EQ(lower->SetupBand()->VertStart(), start);
    EXPECT_EQ(fx.cursor()->Mode(), cmNormal);
}

TEST(ChartCursorZoom, SliderAndButtonsSetTheBottomAxis)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    ChartAxis* bottom = chart.BottomAxis();
    auto inView = [&] { return bottom->Maximum() - bottom->Minimum(); };
    // The slider: bars in view, the right edge kept.
    const double right = bottom->Maximum();
    QTest::mouseClick(&fx.slider, Qt::LeftButton);  // a real control under the host's hand
    fx.slider.setValue(60);
    EXPECT_DOUBLE_EQ(bottom->Maximum(), right);
    // The right edge is rounded to a whole bar before the 60 bars and another half are taken off:
    // an edge at 119 would give 119 - 60 - 0.5 = 58.5.
    EXPECT_DOUBLE_EQ(bottom->Minimum(), std::round(right) - 60 - 0.5);
    // Buttons by their tags: zoom in (x 7 / 10), zoom out (x 10 / 7).
    const struct {
        int Tag;
        // Each click starts from the result of the one before, and fractions are cut off: 60 x 0.7
        // = 42, 42 x 0.7 = 29.4 gives 29, 29 / 0.7 = 41.4 gives 41, 41 / 0.7 = 58.6 gives 58.
        // Zooming in and out again therefore does not return to 60.
        int Bars;
    } rows[] = {{5, 42}, {5, 29}, {6, 41}, {6, 58}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Tag);
        QObject button;
        // The handler tells the buttons apart by the sender's "tag" property, so a plain QObject
        // carrying one is enough here.
        button.setProperty("tag", r.Tag);
        chart.ChartBar()->OnButtonClick(&button);
        EXPECT_EQ(fx.slider.value(), r.Bars);
        EXPECT_DOUBLE_EQ(inView(), r.Bars + 0.5 + (std::round(right) - right));
    }
}

// Gives the legend of the sub's first plot, or null when its function is of another type or has no
// plots. The sub itself must not be null.
TLegendTool* LegendOf(TSubChartItem* sub)
{
    auto* f = dynamic_cast<TInterFunction*>(sub->Func());
    return f && f->PlotList()->Count() > 0 ? f->PlotList()->GetItem(0)->Legend() : nullptr;
}

TEST(ChartCursorLegends, RightClickOpensTheMenuBelowTheLegend)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    TLegendTool* legend = LegendOf(fx.simrido);
    ASSERT_TRUE(legend);
    const QRect r = legend->Bounds();
    // A legend has a size only once it has been laid out. With an empty rectangle the centre would
    // be no place to click.
    ASSERT_GT(r.width(), 0);
    Press(&chart, Qt::RightButton, r.center());
    Release(&chart, Qt::RightButton, r.center());
    QMenu* menu = fx.simrido->Menu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    // The menu opens at the middle of the legend's bottom edge, not at the mouse.
    EXPECT_EQ(fx.cursor()->LastMenuPoint(), QPoint(r.left() + r.width() / 2, r.bottom()));
    // Closed here so that the visibility check after the left click speaks for that click alone.
    menu->close();
    // The left button opens nothing.
    Press(&chart, Qt::LeftButton, r.center());
    Release(&chart, Qt::LeftButton, r.center());
    EXPECT_FALSE(menu->isVisible());
}

TEST(ChartCursorLegends, DoubleClicksCycleModesOrToggleTheSeries)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    std::vector<int> modes;
    QStringList names;
    chart.SetOnModeStrategy([&](QObject* sender, TChartType, const QString& s, int m) {
        EXPECT_EQ(sender, fx.cursor());
        modes.push_back(m);
        names << s;
    });
    TLegendTool* legend = LegendOf(fx.simrido);
    ASSERT_TRUE(legend);
    for (int i = 0; i < 4; ++i) {
        // The legend is looked up and measured again on each pass, after the last pass was
        // rendered, so the click aims at where it is drawn now.
        const QRect r = LegendOf(fx.simrido)->Bounds();
        QTest::mouseDClick(&chart, Qt::LeftButton, {}, r.center());
        fx.Render();
    }
    // The series has three modes, stepping 0, 1, 2 and back to 0. The fourth click is needed to
    // show that the cycle goes on after the wrap.
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(names.value(0), QStringLiteral("심리선"));
    // Without modes the plot's series is hidden, then shown again.
    TLegendTool* vol = LegendOf(fx.volume);
    ChartSeries* series = dynamic_cast<TInterFunction*>(fx.volume->Func())->PlotList()->GetItem(0)->ChartSeries();
    ASSERT_TRUE(vol && series && series->Active());
    QTest::mouseDClick(&chart, Qt::LeftButton, {}, vol->Bounds().center());
    EXPECT_FALSE(series->Active());
    // The legend remains after its series is hidden. Rendering lays it out afresh, and the second
    // double click on it brings the series back.
    fx.Render();
    QTest::mouseDClick(&chart, Qt::LeftButton, {}, vol->Bounds().center());
    EXPECT_TRUE(series->Active());
    // Still the four reports from above: showing and hiding a series is not reported as a change
    // of mode.
    EXPECT_EQ(modes.size(), 4u);
}

TEST(ChartCursorLegends, MenuSetupAndDelete)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    std::vector<TSubChartItem*> setups;
    QStringList deleted;
    // With this handler set, the menu's first action hands over the item; a chart without one
    // opens its own setup dialog, as the dialog test further down shows.
    chart.SetOnMenuSetup([&](QObject*, TSubChartItem* item) { setups.push_back(item); });
    chart.SetOnDelStrategy([&](QObject*, TChartType, const QString& s, int) { deleted << s; });
    QMenu* menu = fx.simrido->Menu();
    ASSERT_TRUE(menu && menu->actions().size() == 2);
    menu->actions()[0]->trigger();
    EXPECT_EQ(setups, std::vector<TSubChartItem*>{fx.simrido});
    // A QPointer turns null when its object is destroyed, so the deletion can be checked without
    // touching the freed item.
    QPointer<TSubChartItem> gone(fx.simrido);
    menu->actions()[1]->trigger();
    // Pending events are run before the check, so the item need not be destroyed inside the action
    // of its own menu.
    QCoreApplication::processEvents();
    EXPECT_EQ(deleted, QStringList{QStringLiteral("심리선")});
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(fx.group()->Find(ctChart, QStringLiteral("심리선")), nullptr);
    EXPECT_NE(fx.group()->Find(ctChart, QStringLiteral("거래량")), nullptr);
}

// ---- drawings

TEST(ChartDrawing, LineDrawnInAxisUnitsOnePixelPressAndArrow)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    TChartCursor* c = fx.cursor();
    TDrawShapeTool* tool = c->DrawTool();
    c->SetMode(cmDrawShape);
    int newLines = 0;
    tool->OnNewLine = [&](QObject* sender) {
        EXPECT_EQ(sender, tool);
        ++newLines;
    };
    ChartAxis* axis = PaneOf(fx.price)->RightAxis();
    const QPoint a(BarX(chart, 105), MidY(fx.price) - 30);
    const QPoint b(BarX(chart, 112), MidY(fx.price) + 20);
    // The move comes before the press because it gives the tool the axis of the pane under the
    // mouse, and the new drawing takes that axis over.
    Move(&chart, a);
    EXPECT_EQ(tool->VertAxis(), axis) << "the pane under the mouse, also in the drawing mode";
    EXPECT_EQ(chart.ChartCursor(), 5);
    Press(&chart, Qt::LeftButton, a);
    Move(&chart, (a + b) / 2);
    Move(&chart, b);
    Release(&chart, Qt::LeftButton, b);
    ASSERT_EQ(tool->Lines()->Count(), 1);
    EXPECT_EQ(newLines, 1);
    TDrawShape* line = tool->Lines()->Get(0);
    EXPECT_EQ(line->Style(), dlLine);
    EXPECT_EQ(line->VertAxis(), axis);
    // The x values pass through whole pixels and are compared within half a bar. The y values
    // below are converted from the same pixel on the same axis and have to match exactly.
    EXPECT_NEAR(line->X0(), 105, 0.5);
    EXPECT_NEAR(line->X1(), 112, 0.5);
    EXPECT_DOUBLE_EQ(line->Y0(), axis->CalcPosPoint(a.y()));
    EXPECT_DOUBLE_EQ(line->Y1(), axis->CalcPosPoint(b.y()));
    EXPECT_EQ(tool->Selected(), line);
    EXPECT_EQ(c->Mode(), cmDrawShape) << "the cursor's own handlers do not run while drawing";

    // One pixel: nothing for a line, an arrow for the up arrow.
    const QPoint p(BarX(chart, 100), MidY(fx.volume));
    Move(&chart, p);
    // Press and release on one pixel give a line no length, so it is dropped and the count stays
    // at 1.
    Press(&chart, Qt::LeftButton, p);
    Release(&chart, Qt::LeftButton, p);
    EXPECT_EQ(tool->Lines()->Count(), 1);
    tool->SetStyle(dlUpArrow);
    // The mouse cursor is looked at after a move in the new style: 5 while drawing a line, 6 for
    // the up arrow.
    Move(&chart, p);
    EXPECT_EQ(chart.ChartCursor(), 6);
    Press(&chart, Qt::LeftButton, p);
    Release(&chart, Qt::LeftButton, p);
    ASSERT_EQ(tool->Lines()->Count(), 2);
    TDrawShape* arrow = tool->Lines()->Get(1);
    EXPECT_EQ(arrow->Style(), dlUpArrow);
    // The arrow belongs to the volume pane although the line before it was drawn in the price
    // pane: the axis follows the mouse for each drawing.
    EXPECT_EQ(arrow->VertAxis(), PaneOf(fx.volume)->RightAxis());
    EXPECT_EQ(arrow->Color(), tool->Pen().Color);
    EXPECT_EQ(newLines, 2);
}

TEST(ChartDrawing, SelectedMovedByAHandleAndDeleted)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    TChartCursor* c = fx.cursor();
    TDrawShapeTool* tool = c->DrawTool();
    ChartAxis* axis = PaneOf(fx.price)->RightAxis();
    // Drawings are stored in axis units, so the wanted pixel rows are turned into prices first.
    TDrawShape* line = tool->Lines()->AddLine(100, axis->CalcPosPoint(MidY(fx.price)), 110,
                                              axis->CalcPosPoint(MidY(fx.price) - 40));
    // Without the price pane's axis the y values would be placed on some other scale, and the
    // pixels taken below would not lie in this pane.
    line->SetVertAxis(axis);
    fx.Render();
    // Normal mode: selection on. Press on the line's middle.
    const QPoint s = line->StartPixel(), e = line->EndPixel();
    int selects = 0, dragged = 0;
    tool->OnSelect = [&](QObject*) { ++selects; };
    tool->OnDraggedLine = [&](QObject*) { ++dragged; };
    // Widens the reach of the line's body by two pixels, so the rounded midpoint is sure to hit
    // it.
    tool->SetClickTolerance(2);
    QPoint mid = (s + e) / 2;
    ASSERT_EQ(tool->Clicked(mid.x(), mid.y()), line);
    Press(&chart, Qt::LeftButton, mid);
    Release(&chart, Qt::LeftButton, mid);
    EXPECT_EQ(tool->Selected(), line);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(c->Mode(), cmNormal) << "a press taken by the tool starts no cross-hair";
    // Drag the end handle 20 pixels down.
    Press(&chart, Qt::LeftButton, e);
    EXPECT_EQ(tool->Handle(), chEnd);
    Move(&chart, e + QPoint(0, 20));
    Release(&chart, Qt::LeftButton, e + QPoint(0, 20));
    EXPECT_EQ(dragged, 1);
    // Only the grabbed end follows the mouse: its y value moves by 20 pixels, its bar stays near
    // 110, and the start keeps its pixel.
    EXPECT_DOUBLE_EQ(line->Y1(), axis->CalcPosPoint(e.y() + 20));
    EXPECT_NEAR(line->X1(), 110, 0.5);
    EXPECT_EQ(line->StartPixel(), s);
    // Delete.
    c->DeleteSelect();
    EXPECT_EQ(tool->Lines()->Count(), 0);
    c->DeleteSelect();  // nothing selected: nothing happens
    EXPECT_EQ(tool->Lines()->Count(), 0);
}

// The chart's drawing tool (2-pixel pen, tolerance 0): a press on any pixel
// the line draws picks it up by its body; what lies farther than the pen's
// reach does not, unless the host set a larger tolerance.
TEST(ChartDrawing, TrendLinePickedUpOnEveryPixelItDraws)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    TDrawShapeTool* tool = fx.cursor()->DrawTool();
    // What counts as a hit depends on pen width and tolerance, so both are pinned down before any
    // pixel is judged.
    ASSERT_EQ(tool->Pen().Width, 2);
    ASSERT_EQ(tool->ClickTolerance(), 0);
    tool->Pen().Color = clBlue;
    ChartAxis* axis = PaneOf(fx.price)->RightAxis();
    // The x is a bar index, the y an offset in pixels from the pane's middle. Starting at bar 100,
    // the three ends give a slanted, a vertical and a horizontal line.
    for (const QPointF& end : {QPointF(112, -37), QPointF(100, -60), QPointF(125, 0)}) {
        SCOPED_TRACE(end.x());
        tool->Lines()->Clear();
        // Taken with no drawings on the chart, so every pixel that differs in the later frame was
        // put there by the line.
        const QImage before = chart.RenderToImage();
        const int y0 = MidY(fx.price);
        TDrawShape* line = tool->Lines()->AddLine(100, axis->CalcPosPoint(y0), end.x(), axis->CalcPosPoint(y0 + end.y()));
        line->SetColor(clBlue);
        line->SetVertAxis(axis);
        const QImage after = chart.RenderToImage();
        int drawn = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                if (after.pixel(x, y) == before.pixel(x, y))
                    continue;
                ++drawn;
                ASSERT_EQ(tool->Clicked(x, y), line) << x << "," << y;
            }
        // Guards the loop above, which would pass without checking anything if the line had not
        // been drawn.
        EXPECT_GT(drawn, 40);
        // Farther than half the pen width plus a pixel: no hit.
        const QPoint s = line->StartPixel(), e = line->EndPixel();
        const QPoint mid = (s + e) / 2;
        const QPointF d = e - s;
        const double len = std::hypot(d.x(), d.y());
        // A step of 4 pixels at right angles to the line. For a horizontal line d is (len, 0) and
        // the step is (0, 4). That is beyond the reach of 2 pixels at tolerance 0 but well within
        // the tolerance of 8 set below.
        const QPoint far = mid + QPointF(-d.y() / len * 4, d.x() / len * 4).toPoint();
        EXPECT_EQ(tool->Clicked(far.x(), far.y()), nullptr) << far.x() << "," << far.y();
        tool->SetClickTolerance(8);
        EXPECT_EQ(tool->Clicked(far.x(), far.y()), line);
        tool->SetClickTolerance(0);
        // A real press on the body, away from both handles, selects it.
        const QPoint body = mid + QPoint(1, 0);
        ASSERT_FALSE(line->StartHandle().contains(body) || line->EndHandle().contains(body));
        Press(&chart, Qt::LeftButton, body);
        Release(&chart, Qt::LeftButton, body);
        EXPECT_EQ(tool->Selected(), line);
        // The selection is dropped before the next pass clears the list that holds this line.
        tool->SetSelected(nullptr);
    }
}

TEST(ChartDrawing, VetoedSelectionAndHandlesColour)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    TDrawShapeTool* tool = fx.cursor()->DrawTool();
    TDrawShape* a = tool->Lines()->AddLine(100, 150, 110, 160);
    // The handler answers through its reference argument; false refuses the selection.
    tool->OnSelecting = [](TDrawShapeTool*, TDrawShape*, bool& allow) { allow = false; };
    fx.Render();
    const QPoint mid = (a->StartPixel() + a->EndPixel()) / 2;
    Press(&chart, Qt::LeftButton, mid);
    Release(&chart, Qt::LeftButton, mid);
    EXPECT_EQ(tool->Selected(), nullptr);
    // Handles: silver on a black chart, black otherwise.
    for (TColor back : {clBlack, clWhite}) {
        chart.SetColor(back);
        // Sets the selection directly. The refusing handler is still in place, but here it does
        // not stand in the way, and the handles are drawn.
        tool->SetSelected(a);
        const QImage img = chart.RenderToImage();
        const QRect h = a->StartHandle();
        const QColor corner = img.pixelColor(h.topLeft());
        EXPECT_EQ(corner, back == clBlack ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::black)) << int(back);
    }
}

// A flat chart whose bottom and left axes map one axis unit to one pixel.
struct PixelChart {
    ChartWidget chart;
    // Declared after the chart because its initialiser uses the chart, and members are built in
    // the order of their declaration.
    TDrawShapeTool* tool = new TDrawShapeTool(&chart);
    PixelChart()
    {
        chart.resize(400, 300);
        auto* s = new ChartLineSeries(&chart);
        s->SetParentChart(&chart);
        s->AddXY(0, 0);
        s->AddXY(1, 1);
        tool->SetParentChart(&chart);
        Fit();
    }
    void Fit()
    {
        ChartAxis* h = chart.BottomAxis();
        ChartAxis* v = chart.LeftAxis();
        h->SetAutomatic(false);
        v->SetAutomatic(false);
        // The labels' room depends on the range: place until it settles.
        for (int i = 0; i < 4; ++i) {
            chart.RenderToImage();
            // Taking the axis's own start and end pixels as its range makes value and pixel column
            // the same number.
            h->SetMinMax(h->IStartPos(), h->IEndPos());
            // Axis values grow upwards and pixel rows downwards, hence the minus signs. An axis
            // from row 10 to row 260 gets the range -260 to -10, so the value -50 falls on row 50.
            v->SetMinMax(-v->IEndPos(), -v->IStartPos());  // value = -pixel
        }
        chart.RenderToImage();
    }
};

TEST(ChartDrawingHitTests, PerStyleAtToleranceZeroAndOnHandles)
{
    PixelChart pc;
    ChartAxis* h = pc.chart.BottomAxis();
    // The table below is written in pixels and is meaningful only if one unit really is one pixel,
    // so the test stops here otherwise.
    ASSERT_EQ(h->CalcPosValue(100), 100);
    ASSERT_EQ(pc.chart.LeftAxis()->CalcPosValue(-50), 50);
    // Drawings from pixel (100, 50) to (200, 150).
    const struct {
        TDrawShapeStyle Style;
        // The line runs at 45 degrees, so its miss, 4 pixels straight below it, is 4 / 1.41 = 2.8
        // pixels away at right angles and just outside the reach of 2. The other rows likewise
        // depend on what each style draws: two parallels, for instance, are not hit in the space
        // between them.
        QPoint Hit, Miss;
    } rows[] = {
        {dlLine, {150, 100}, {150, 104}},  // a 1-pixel pen reaches 2 pixels
        {dlVertParallel, {200, 120}, {150, 100}},
        {dlHorizParallel, {150, 150}, {150, 100}},
        {dlRectangle, {200, 150}, {201, 100}},  // the bounds count
        {dlEllipse, {150, 100}, {99, 100}},
        {dlAngle, {100, 50}, {210, 100}},
        {dlVertLine, {102, 290}, {103, 290}},  // the whole height
        {dlHorzLine, {390, 48}, {390, 53}},    // the whole width, outside the plotting rectangle too
        {dlPencil, {100, 149}, {150, 100}},    // hit as two vertical parallels
        {dlUpArrow, {106, 62}, {107, 62}},
        {dlLeftArrow, {94, 50}, {93, 50}},
        {dlRightArrow, {100, 62}, {100, 63}},
        {dlDownArrow, {86, 42}, {99, 42}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(int(r.Style));
        pc.tool->Lines()->Clear();
        TDrawShape* d = pc.tool->Lines()->AddLine(100, -50, 200, -150);
        d->SetStyle(r.Style);
        // chNone with tolerance 0 tests the drawing's own figure, without its handles.
        EXPECT_TRUE(d->Clicked(r.Hit.x(), r.Hit.y(), chNone, 0));
        EXPECT_FALSE(d->Clicked(r.Miss.x(), r.Miss.y(), chNone, 0));
        EXPECT_EQ(pc.tool->Clicked(r.Hit.x(), r.Hit.y()), d);
    }
    // Handles (3 pixels each way) are easier to hit than the line.
    pc.tool->Lines()->Clear();
    TDrawShape* d = pc.tool->Lines()->AddLine(100, -50, 200, -150);
    // (103, 47) lies 3 pixels right of and 3 above the start point, which is 4.2 pixels from the
    // line: too far for the body, but on the corner of the start handle.
    EXPECT_FALSE(d->Clicked(103, 47, chNone, 0));
    EXPECT_TRUE(d->Clicked(103, 47, chStart, 0));
    EXPECT_TRUE(d->Clicked(197, 153, chEnd, 0));
    // Four pixels left of the end point at (200, 150), one more than the handle reaches, and
    // almost 5 pixels from the line itself.
    EXPECT_FALSE(d->Clicked(196, 153, chStart, 0));
    // The tool's own search counts handles as well, even though the drawing is not selected.
    EXPECT_EQ(pc.tool->Clicked(103, 47), d);
}

TEST(ChartDrawingKeeping, SameBarAndPriceAfterTheRangeChanged)
{
    PixelChart pc;
    TDrawShape* d = pc.tool->Lines()->AddLine(120, -60, 180, -90);
    const QPoint before = d->StartPixel();
    // Moves the visible range by 50 bars, and the next call changes the vertical scale. The
    // drawing has to keep its axis values and take new pixels from them.
    pc.chart.BottomAxis()->SetMinMax(pc.chart.BottomAxis()->Minimum() + 50, pc.chart.BottomAxis()->Maximum() + 50);
    pc.chart.LeftAxis()->SetMinMax(-400, 0);
    pc.chart.RenderToImage();
    EXPECT_DOUBLE_EQ(d->X0(), 120);
    EXPECT_DOUBLE_EQ(d->Y0(), -60);
    EXPECT_EQ(d->StartPixel(), QPoint(pc.chart.BottomAxis()->CalcPosValue(120), pc.chart.LeftAxis()->CalcPosValue(-60)));
    EXPECT_NE(d->StartPixel(), before);
}

TEST(ChartDrawingPencil, NoVerticalAxisRecordsNoPoints)
{
    PixelChart pc;
    pc.tool->SetStyle(dlPencil);
    pc.tool->SetEnableSelect(false);  // as in the drawing mode
    // Draws one stroke with the given axis in force at the press. Setting the left axis straight
    // afterwards shows that the axis is taken once, when the stroke begins.
    auto stroke = [&](ChartAxis* axis) {
        pc.tool->SetVertAxis(axis);
        pc.chart.DispatchMouse(ChartMouseKind::Down, ChartButton::Left, ssLeft, 100, 100);
        pc.tool->SetVertAxis(pc.chart.LeftAxis());  // known only after the stroke began
        pc.chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, ssLeft, 110, 105);
        pc.chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, ssLeft, 120, 110);
        pc.chart.DispatchMouse(ChartMouseKind::Up, ChartButton::Left, 0, 120, 110);
        return pc.tool->Lines()->Last();
    };
    TDrawShape* none = stroke(nullptr);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Style(), dlPencil);
    // The stroke itself is kept, but without an axis at its start there is nothing to convert the
    // pixels with, so no points are recorded.
    EXPECT_EQ(none->Points().Count(), 0);
    EXPECT_EQ(none->VertAxis(), nullptr);
    TDrawShape* some = stroke(pc.chart.LeftAxis());
    ASSERT_NE(some, none);
    // One point from the press and one from each of the two moves; the release, at the place of
    // the last move, adds none.
    ASSERT_EQ(some->Points().Count(), 3);
    // Row 110 becomes -110 because this chart's values are negated pixels. The index 3 below is
    // one past the last point and gives zeros.
    EXPECT_EQ(some->Points().Point(2), QPointF(120, -110));
    EXPECT_EQ(some->Points().Point(3), QPointF(0, 0));
    // A copy keeps the stroke, its colour and its axis.
    some->SetColor(clRed);
    TDrawShapes copy(pc.tool);
    copy.Assign(pc.tool->Lines());
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Get(1)->Points().Count(), 3);
    EXPECT_EQ(copy.Get(1)->Color(), clRed);
    EXPECT_EQ(copy.Get(1)->VertAxis(), pc.chart.LeftAxis());
    pc.tool->SetLines(&copy);
    EXPECT_EQ(pc.tool->Lines()->Get(1)->Points().Point(0), QPointF(100, -100));
}

TEST(ChartDrawingPoints, AssignAppendsAndOutsideIsZero)
{
    TPoints a, b;
    EXPECT_EQ(a.AddPoint(1, 2), 0);
    EXPECT_EQ(b.AddPoint(3, 4), 0);
    b.Assign(a);
    // Assigning to itself doubles the list, (3, 4), (1, 2), (3, 4), (1, 2). The number of points
    // has to be read before the first is appended, or the copying would chase its own end.
    b.Assign(b);
    ASSERT_EQ(b.Count(), 4);
    EXPECT_EQ(b.Point(1), QPointF(1, 2));
    EXPECT_EQ(b.Point(3), QPointF(1, 2));
    EXPECT_EQ(b.Point(-1), QPointF(0, 0));
    b.Clear();
    EXPECT_EQ(b.Count(), 0);
}

// ---- selector

struct SelectorChart {
    ChartWidget chart;
    TKivoSelectorTool* sel = new TKivoSelectorTool(&chart);
    ChartLineSeries* series = new ChartLineSeries(&chart);
    int selected = 0, dragging = 0, dragged = 0;
    SelectorChart()
    {
        chart.resize(500, 300);
        series->SetParentChart(&chart);
        // Point i lies at (i, 10 + i), so point 4, which the drag tests grab, has the value 14.
        for (int i = 0; i < 10; ++i) series->AddXY(i, 10 + i);
        chart.Legend().SetVisible(true);
        chart.Legend().SetCustomPosition(true);
        // A fixed place instead of the automatic layout: the tests grab the legend at (400, 30),
        // which is 20 pixels right of and 10 below its corner.
        chart.Legend().SetBounds(QRect(380, 20, 80, 30));
        sel->SetParentChart(&chart);
        // The callbacks count into this object through its address, so a SelectorChart must stay
        // where it was built and not be copied.
        sel->OnSelected = [this](QObject*) { ++selected; };
        sel->OnDragging = [this](QObject*) { ++dragging; };
        sel->OnDragged = [this](QObject*) { ++dragged; };
        // Lays out the chart once, so that plot area and point positions exist before the first
        // mouse event.
        chart.RenderToImage();
    }
};

TEST(SelectorTool, LegendDragNeedsMoreThanTwoPixels)
{
    SelectorChart sc;
    ChartWidget& chart = sc.chart;
    const QPoint grab(400, 30);
    Press(&chart, Qt::LeftButton, grab);
    EXPECT_EQ(sc.sel->Part.Part, cpLegend);
    EXPECT_EQ(sc.sel->DraggingShape(), &chart.Legend());
    EXPECT_EQ(sc.selected, 1);
    // Offsets are measured from the press, not from the last move, so repeating 4 does not add up.
    // The limit of two pixels holds only until the drag gets going: the first 2 leaves the legend
    // at 380, while the last 2 places it at 382.
    const struct {
        int Dx;
        int Left;
    } moves[] = {{2, 380}, {3, 383}, {4, 384}, {4, 384}, {2, 382}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.Dx);
        Move(&chart, grab + QPoint(m.Dx, 0));
        EXPECT_EQ(chart.Legend().Left(), m.Left);
        EXPECT_EQ(chart.Legend().Width(), 80);
    }
    // Counts every move, including the first, which was too short to shift the legend.
    EXPECT_EQ(sc.dragging, 5);
    Release(&chart, Qt::LeftButton, grab + QPoint(2, 0));
    EXPECT_EQ(sc.dragged, 1);
    EXPECT_FALSE(sc.sel->Dragging());
}

TEST(SelectorTool, PlotAreaNothingRightButtonAndDoubleClick)
{
    SelectorChart sc;
    ChartWidget& chart = sc.chart;
    const QRect plot = chart.ChartRect();
    // A point of the plotting area away from the line.
    const QPoint area(plot.right() - 5, plot.bottom() - 5);  // the line runs from lower left to upper right
    Press(&chart, Qt::LeftButton, area);
    Release(&chart, Qt::LeftButton, area);
    EXPECT_EQ(sc.sel->Part.Part, cpChartRect);
    EXPECT_EQ(sc.sel->Wall(), TChartWall::Back);
    EXPECT_EQ(sc.selected, 1);
    Press(&chart, Qt::LeftButton, QPoint(2, 2));
    Release(&chart, Qt::LeftButton, QPoint(2, 2));
    EXPECT_EQ(sc.sel->Part.Part, cpNone);
    // A press on nothing is reported too, so the host learns that the earlier pick is gone.
    EXPECT_EQ(sc.selected, 2);
    Press(&chart, Qt::RightButton, area);
    Release(&chart, Qt::RightButton, area);
    // The left button picked the plotting area at this very point, so the unchanged cpNone shows
    // that the right button is ignored.
    EXPECT_EQ(sc.sel->Part.Part, cpNone);
    EXPECT_EQ(sc.selected, 2);
    // A second press of a double click, marked by ssDouble, starts no new selection.
    chart.DispatchMouse(ChartMouseKind::Down, ChartButton::Left, ssLeft | ssDouble, area.x(), area.y());
    EXPECT_EQ(sc.selected, 2);
    // The selected series removed from the chart: the pick is cleared.
    sc.sel->SetSeries(sc.series);
    EXPECT_EQ(sc.sel->Part.Part, cpSeries);
    // Selecting from code is reported in the same way as a pick by mouse.
    EXPECT_EQ(sc.selected, 3);
    sc.series->SetParentChart(nullptr);
    EXPECT_EQ(sc.sel->Part.Part, cpNone);
    EXPECT_EQ(sc.sel->Series(), nullptr);
    // Taking the picked series off the chart counts as a change of selection and is reported once
    // more.
    EXPECT_EQ(sc.selected, 4);
}

TEST(SelectorTool, ResizeFromTheCorner)
{
    SelectorChart sc;
    sc.sel->AllowResizeChart = true;
    ChartWidget& chart = sc.chart;
    // Five pixels in from the corner of the 500 x 300 chart is close enough to grab it.
    chart.DispatchMouse(ChartMouseKind::Down, ChartButton::Left, ssLeft, 495, 295);
    EXPECT_TRUE(sc.sel->ResizingChart());
    chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, ssLeft, 450, 250);
    // The chart takes the mouse position itself as its new size. The 5 pixels between the press
    // and the corner are not added back, or the width would be 455.
    EXPECT_EQ(chart.width(), 450);
    EXPECT_EQ(chart.height(), 250);
    chart.DispatchMouse(ChartMouseKind::Up, ChartButton::Left, 0, 450, 250);
    EXPECT_FALSE(sc.sel->ResizingChart());
}

// ---- drag point tool

TEST(DragPointTool, GrabsAPointAndReportsWithoutMovingIt)
{
    SelectorChart sc;
    ChartWidget& chart = sc.chart;
    auto* drag = new TDragPointToolEx(&chart);
    drag->SetParentChart(&chart);
    drag->SetSeries(sc.series);
    std::vector<int> reported;
    drag->OnDragPoint = [&](TDragPointToolEx*, int i) { reported.push_back(i); };
    // Beside every point: nothing grabbed, moves report nothing.
    chart.DispatchMouse(ChartMouseKind::Down, ChartButton::Left, ssLeft, 2, 2);
    // Moves with the button held but no point grabbed must stay silent; the tool is not to pick up
    // a point on the way.
    chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, ssLeft, 20, 20);
    EXPECT_TRUE(reported.empty());
    chart.DispatchMouse(ChartMouseKind::Up, ChartButton::Left, 0, 20, 20);
    const QPoint p(sc.series->CalcXPos(4), sc.series->CalcYPos(4));
    chart.DispatchMouse(ChartMouseKind::Down, ChartButton::Left, ssLeft, p.x(), p.y());
    EXPECT_EQ(drag->DraggingIndex(), 4);
    // The press is marked as used up, so the chart does not go on to treat it as a click of its
    // own.
    EXPECT_TRUE(chart.CancelMouse());
    chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, ssLeft, p.x() + 10, p.y());
    chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, ssLeft, p.x() + 20, p.y());
    // The grabbed index is reported for each move, even though the mouse has left the point.
    EXPECT_EQ(reported, (std::vector<int>{4, 4}));
    EXPECT_EQ(sc.series->XValues().Value(4), 4);
    // The tool only reports; the data keep their values of 4 and 14 until a handler changes them.
    EXPECT_EQ(sc.series->YValues().Value(4), 14);
    chart.DispatchMouse(ChartMouseKind::Up, ChartButton::Left, 0, p.x() + 20, p.y());
    EXPECT_EQ(drag->DraggingIndex(), -1);
}

TEST(DragPointTool, FlatAxisIsWidened)
{
    SelectorChart sc;
    ChartWidget& chart = sc.chart;
    auto* drag = new TDragPointToolEx(&chart);
    drag->SetParentChart(&chart);
    drag->SetSeries(sc.series);
    const QPoint p(sc.series->CalcXPos(4), sc.series->CalcYPos(4));
    chart.DispatchMouse(ChartMouseKind::Down, ChartButton::Left, ssLeft, p.x(), p.y());
    ASSERT_EQ(drag->DraggingIndex(), 4);
    ChartAxis* h = chart.BottomAxis();
    h->SetAutomatic(false);
    // The range is made flat only after the grab, because the point's pixel was worked out on the
    // normal range. A minimum equal to the maximum leaves no width to turn pixels into values.
    h->SetMinMax(5, 5);
    h->SetMinAxisIncrement(1.0);
    chart.DispatchMouse(ChartMouseKind::Move, ChartButton::None, ssLeft, p.x() + 1, p.y());
    EXPECT_FALSE(h->AutomaticMaximum());
    // The move opens the range a little: the maximum goes from 5 to 5.1, a tenth of the least
    // increment of 1.0.
    EXPECT_DOUBLE_EQ(h->Maximum(), 5.1);
}

TEST(ChartCursorModes, ShapeSelectionEntersAndLeavesTheDragMode)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    TChartCursor* c = fx.cursor();
    auto* shape = new ChartShapeSeries(&chart);
    shape->SetParentChart(&chart);
    shape->SetVertAxis(PaneOf(fx.price)->RightAxis());
    // The two points added below are then read as opposite corners in axis values, bar and price,
    // so the shape lies in the price pane.
    shape->SetXYStyle(ChartShapeXYStyle::AxisValues);
    ChartAxis* axis = PaneOf(fx.price)->RightAxis();
    shape->AddXY(110, axis->CalcPosPoint(MidY(fx.price) - 20));
    shape->AddXY(115, axis->CalcPosPoint(MidY(fx.price) + 20));
    fx.Render();
    const QPoint in = shape->AdjustedRectangle().center();
    Press(&chart, Qt::LeftButton, in);
    EXPECT_EQ(c->Mode(), cmDragChart);
    EXPECT_EQ(c->DragTool()->Series(), shape);
    // The press that selects the shape also begins the drag, with its first corner as the grabbed
    // point.
    EXPECT_EQ(c->DragTool()->DraggingIndex(), 0);
    Move(&chart, in + QPoint(5, 0));
    // Filled beforehand, so that an empty string afterwards proves the call cleared it.
    QString tip = QStringLiteral("x");
    c->OnMarksTipGetText(tip);
    EXPECT_TRUE(tip.isEmpty()) << "no tooltip while a shape is dragged";
    Release(&chart, Qt::LeftButton, in + QPoint(5, 0));
    // The release ends the movement but not the mode; that lasts until a press lands elsewhere.
    EXPECT_EQ(c->Mode(), cmDragChart);
    // The next press elsewhere returns to the mode before, and there it starts the cross-hair.
    const QPoint away(BarX(chart, 100), MidY(fx.simrido));
    Press(&chart, Qt::LeftButton, away);
    EXPECT_EQ(c->Mode(), cmCrossLine);
    Release(&chart, Qt::LeftButton, away);
    EXPECT_EQ(c->Mode(), cmNormal);
}

TEST(ChartCursorModes, DataViewFollowsTheMouseAndTheTipShowsAfterItsDelay)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    TChartCursor* c = fx.cursor();
    int changes = 0;
    chart.SetOnChangeCursor([&](QObject*, int, int, int, const double&, const double&) { ++changes; });
    c->SetMode(cmDataView);
    EXPECT_TRUE(c->CursorTool()->Active());
    const QPoint p(BarX(chart, 114), MidY(fx.volume));
    Move(&chart, p);
    Move(&chart, p + QPoint(1, 1));
    // One report for each move with no button held, whereas the normal mode reports none.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(c->Mode(), cmDataView);
    // Move returns without running the event loop, so the delay of 300 ms cannot have run out yet.
    EXPECT_TRUE(c->MarksTipTool()->CurrentText().isEmpty());
    // The tip comes after its mouse delay: waited for, with room for a busy machine.
    QDeadlineTimer deadline(30000);
    // qWait runs the event loop, which the tip's delay needs to elapse. The loop ends as soon as
    // there is text; the 30 seconds are only an upper limit.
    while (c->MarksTipTool()->CurrentText().isEmpty() && !deadline.hasExpired())
        QTest::qWait(10);
    EXPECT_TRUE(c->MarksTipTool()->CurrentText().startsWith(QStringLiteral("일자          : ")))
        << c->MarksTipTool()->CurrentText().toStdString();
}

// Pixels of row y that differ between two frames.
int RowDiff(const QImage& a, const QImage& b, int y)
{
    int n = 0;
    // Only the columns both frames have are compared, and each differing pixel adds 1. The row
    // must exist in both.
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// How many pixels the cursor tool's figure changes on row y of a frame drawn now.
int CursorRowInk(TKivoChart& chart, TCursorToolEx* tool, int y)
{
    // The frame with the figure is drawn first, then the one without, and the tool is switched on
    // again for the caller. It has to be active on entry, or the two frames would be alike and the
    // result 0.
    const QImage with = chart.RenderToImage();
    tool->SetActive(false);
    const QImage without = chart.RenderToImage();
    tool->SetActive(true);
    return RowDiff(with, without, y);
}

TEST(ChartCursorLines, CrossHairAndSeparatorLineFollowThePointer)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    TCursorToolEx* tool = fx.cursor()->CursorTool();
    const int middle = chart.height() / 2;
    // The cross-hair in two panes, above and below the chart's middle.
    const QPoint start(BarX(chart, 100), MidY(fx.price) - 40);
    Press(&chart, Qt::LeftButton, start);
    for (const QPoint p : {QPoint(BarX(chart, 105), MidY(fx.price) - 30), QPoint(BarX(chart, 110), MidY(fx.simrido) + 7)}) {
        SCOPED_TRACE(p.y());
        Move(&chart, p);
        EXPECT_EQ(tool->Point().y(), p.y());
        // The row matches the mouse exactly, while the column may be a pixel off because the
        // figure sits on a bar.
        EXPECT_NEAR(tool->Point().x(), p.x(), 1);
        EXPECT_GT(CursorRowInk(chart, tool, p.y()), chart.width() / 2) << "the horizontal line crosses the chart there";
        // A line stuck at the chart's middle would show here; the vertical line alone changes only
        // a few pixels of this row.
        EXPECT_LT(CursorRowInk(chart, tool, middle), chart.width() / 2) << "and not at the middle";
    }
    Release(&chart, Qt::LeftButton, QPoint(BarX(chart, 110), MidY(fx.simrido) + 7));

    // The line that follows a dragged separator.
    TColorLineToolEx* line = PaneOf(fx.volume)->ColorLine();
    const QPoint grab(BarX(chart, 115), line->LinePos());
    Move(&chart, grab);
    Press(&chart, Qt::LeftButton, grab);
    ASSERT_EQ(fx.cursor()->Mode(), cmColorLine);
    const QPoint to(grab.x(), grab.y() - 25);
    Move(&chart, to);
    EXPECT_EQ(tool->Point().y(), to.y());
    EXPECT_GT(CursorRowInk(chart, tool, to.y()), chart.width() / 2);
    Release(&chart, Qt::LeftButton, to);
}

// In the drawing mode the drawing tool takes the mouse, yet a press on a separator has to win over
// it. The release must then reach the separator drag and bring back the mode from before,
// cmDrawShape and not cmNormal.
TEST(ChartCursorSeparators, DragStartedInTheDrawingModeEndsWithItsRelease)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    TChartCursor* c = fx.cursor();
    c->SetMode(cmDrawShape);
    TChartItem* lower = PaneOf(fx.volume);
    TChartItem* upper = lower->BeforeItem();
    const double start = lower->SetupBand()->VertStart();
    const QPoint grab(BarX(chart, 115), lower->ColorLine()->LinePos());
    Move(&chart, grab);
    Press(&chart, Qt::LeftButton, grab);
    EXPECT_EQ(c->Mode(), cmColorLine);
    const QPoint drop(grab.x(), grab.y() - 30);
    Move(&chart, drop);
    Release(&chart, Qt::LeftButton, drop);
    EXPECT_EQ(c->Mode(), cmDrawShape) << "back to drawing";
    EXPECT_FALSE(c->CursorTool()->Active()) << "no drag line left";
    EXPECT_LT(lower->SetupBand()->VertStart(), start) << "the separator moved up";
    EXPECT_DOUBLE_EQ(upper->SetupBand()->VertEnd(), lower->SetupBand()->VertStart());
    EXPECT_EQ(c->DrawTool()->Lines()->Count(), 0) << "a separator drag draws nothing";

    // Drawing goes on as before.
    const QPoint a(BarX(chart, 100), MidY(fx.simrido) - 10), b(BarX(chart, 110), MidY(fx.simrido) + 10);
    Move(&chart, a);
    Press(&chart, Qt::LeftButton, a);
    Move(&chart, b);
    Release(&chart, Qt::LeftButton, b);
    EXPECT_EQ(c->DrawTool()->Lines()->Count(), 1);
    EXPECT_EQ(c->Mode(), cmDrawShape);
}

TEST(ChartDrawing, MovedByItsBodyKeepsItsShape)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    TDrawShapeTool* tool = fx.cursor()->DrawTool();
    ChartAxis* axis = PaneOf(fx.price)->RightAxis();
    TDrawShape* line = tool->Lines()->AddLine(100, axis->CalcPosPoint(MidY(fx.price) + 30), 110,
                                              axis->CalcPosPoint(MidY(fx.price) - 30));
    line->SetVertAxis(axis);
    tool->SetClickTolerance(2);
    fx.Render();
    const double width = line->X1() - line->X0(), height = line->Y1() - line->Y0();
    const QPoint s = line->StartPixel(), e = line->EndPixel();
    const QPoint body = (s + e) / 2;
    Press(&chart, Qt::LeftButton, body);  // selects it
    Release(&chart, Qt::LeftButton, body);
    ASSERT_EQ(tool->Selected(), line);
    const QPoint by(-40, 25);
    // The second press on the now selected line grabs it by the body, which the tool reports as
    // chSeries.
    Press(&chart, Qt::LeftButton, body);
    EXPECT_EQ(tool->Handle(), chSeries);
    // The way is split into two moves. The end result has to equal the full offset from the press,
    // so a step counted twice or lost would show in the pixels below.
    Move(&chart, body + by / 2);
    Move(&chart, body + by);
    Release(&chart, Qt::LeftButton, body + by);
    fx.Render();
    EXPECT_EQ(line->StartPixel(), s + by);
    EXPECT_EQ(line->EndPixel(), e + by);
    EXPECT_NEAR(line->X1() - line->X0(), width, 1e-9);
    // The tolerance grows with the height, since prices are much larger numbers than bar indices
    // and round more coarsely.
    EXPECT_NEAR(line->Y1() - line->Y0(), height, 1e-9 * std::abs(height));
    EXPECT_EQ(line->VertAxis(), axis);

    // A pencil stroke moves with its body.
    fx.cursor()->SetMode(cmDrawShape);
    tool->SetStyle(dlPencil);
    const QPoint a(BarX(chart, 95), MidY(fx.simrido) - 20), b(BarX(chart, 105), MidY(fx.simrido) + 20);
    Move(&chart, a);
    Press(&chart, Qt::LeftButton, a);
    // Fifteen pixels off the straight way from a to b, so the middle point has a position of its
    // own that the two ends cannot stand in for.
    Move(&chart, (a + b) / 2 + QPoint(0, 15));
    Move(&chart, b);
    Release(&chart, Qt::LeftButton, b);
    TDrawShape* stroke = tool->Lines()->Last();
    ASSERT_TRUE(stroke && stroke->Style() == dlPencil && stroke->Points().Count() == 3);
    // Back to normal, where a press selects drawings instead of beginning new ones.
    fx.cursor()->SetMode(cmNormal);
    fx.Render();
    ChartAxis* lower = PaneOf(fx.simrido)->RightAxis();
    auto pixel = [&](const QPointF& p) { return QPoint(BarX(chart, p.x()), lower->CalcPosValue(p.y())); };
    const QPoint middle = pixel(stroke->Points().Point(1));
    // A pencil stroke is hit on the two vertical lines through its ends, not on its curve. This
    // point is on the left one, halfway up.
    const QPoint grab(stroke->StartPixel().x(), (stroke->StartPixel().y() + stroke->EndPixel().y()) / 2);
    Press(&chart, Qt::LeftButton, grab);  // selects it
    Release(&chart, Qt::LeftButton, grab);
    ASSERT_EQ(tool->Selected(), stroke);
    Press(&chart, Qt::LeftButton, grab);
    Move(&chart, grab + by);
    Release(&chart, Qt::LeftButton, grab + by);
    // The recorded points have to move along with the two ends; were only the ends shifted, the
    // curve would stay behind.
    EXPECT_EQ(pixel(stroke->Points().Point(1)), middle + by);
    EXPECT_EQ(stroke->StartPixel(), pixel(stroke->Points().Point(0)));
}

// Both lower panes are tried because a value converted on another pane's axis would put the line's
// end away from where the button was released.
TEST(ChartDrawing, LineInALowerPaneEndsAtThePriceUnderThePointer)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    TChartCursor* c = fx.cursor();
    c->SetMode(cmDrawShape);
    for (TSubChartItem* sub : {fx.volume, fx.simrido}) {
        SCOPED_TRACE(sub->Strategy().toStdString());
        ChartAxis* axis = PaneOf(sub)->RightAxis();
        const QPoint a(BarX(chart, 95), MidY(sub) + 15), b(BarX(chart, 108), MidY(sub) - 12);
        Move(&chart, a);
        Press(&chart, Qt::LeftButton, a);
        Move(&chart, b);
        Release(&chart, Qt::LeftButton, b);
        TDrawShape* line = c->DrawTool()->Lines()->Last();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->VertAxis(), axis);
        EXPECT_DOUBLE_EQ(line->Y0(), axis->CalcPosPoint(a.y()));
        EXPECT_DOUBLE_EQ(line->Y1(), axis->CalcPosPoint(b.y()));
        EXPECT_NEAR(line->X1(), 108, 0.5);
        fx.Render();
        // The pixel turned into axis values and back has to be the very one of the release.
        EXPECT_EQ(line->EndPixel(), b) << "drawn where it was released";
    }
}

// ---- dialogs the mouse opens

// Closes the modal dialog the next event loop shows and returns its class name.
QString CloseNextModal(const std::function<void()>& open)
{
    QString name;
    QTimer timer;
    timer.setInterval(10);
    // A modal dialog blocks open() in an event loop of its own, and this timer fires within that
    // loop. It repeats, because the dialog may not be up at the first tick. The name outlives the
    // timer, which is declared after it and destroyed first.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // The class name is taken before the dialog is closed, as the widget may no longer
            // exist afterwards.
            name = QString::fromLatin1(w->metaObject()->className());
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            else w->close();
        }
    });
    timer.start();
    open();
    // Empty when open() came back without a modal dialog having been caught.
    return name;
}

TEST(ChartCursorDialogs, SetupMenuWithoutHandlerAndTheHiddenShortcut)
{
    InteractionChart fx;
    TKivoChart& chart = *fx.chart;
    // No setup handler is set on this chart, so the menu action opens the dialog itself.
    const QString setup = CloseNextModal([&] { fx.simrido->Menu()->actions()[0]->trigger(); });
    EXPECT_EQ(setup, QStringLiteral("kivo::TfrmSetupStrategy"));
    const QPoint p(BarX(chart, 110), MidY(fx.price));
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    const QString egg = CloseNextModal([&] {
        Press(&chart, Qt::LeftButton, p, all);
        // Runs only after the dialog has been closed, if the press opened one, and keeps gHeld in
        // step for the presses that follow.
        Release(&chart, Qt::LeftButton, p, all);
    });
    EXPECT_EQ(egg, QStringLiteral("kivo::TfrmSetupEasterEgg"));
    const QString none = CloseNextModal([&] {
        // The same press without Alt: two of the three keys must not open the dialog.
        Press(&chart, Qt::LeftButton, p, Qt::ControlModifier | Qt::ShiftModifier);
        Release(&chart, Qt::LeftButton, p, Qt::ControlModifier | Qt::ShiftModifier);
    });
    EXPECT_TRUE(none.isEmpty());
}

}  // namespace
}  // namespace kivo
