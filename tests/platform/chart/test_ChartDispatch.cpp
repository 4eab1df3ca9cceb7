// Mouse dispatch through real Qt input events (QTest): tools in list order
// before the chart, the cancel-mouse flag, the double-click sequence; and the
// order of the drawing passes, series list events, function links and
// repaint coalescing.

#include "platform/chart/ChartAnnotationTool.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartFunction.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartTool.h"
#include "platform/chart/ChartWidget.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Lists compared as one text, so a failure shows the whole sequence.
std::string J(const QStringList& l) { return l.join(QLatin1String(" | ")).toStdString(); }

// There is no default case, so a compiler can warn when a new kind is added to the enum without a
// name here.
QString KindName(ChartMouseKind k) {
    switch (k) {
        case ChartMouseKind::Down: return QStringLiteral("down");
        case ChartMouseKind::Move: return QStringLiteral("move");
        case ChartMouseKind::Up: return QStringLiteral("up");
    }
    return QString();
}

// Letters come in a fixed order whatever the bit values: capitals S, C and A for the keys, small l
// and r for the buttons, D for a double click. Ctrl, Shift and the left button together give
// "SCl", and no flags give an empty text.
QString ShiftText(ChartShift s) {
    QString t;
    if (s & ssShift) t += QLatin1Char('S');
    if (s & ssCtrl) t += QLatin1Char('C');
    if (s & ssAlt) t += QLatin1Char('A');
    if (s & ssLeft) t += QLatin1Char('l');
    if (s & ssRight) t += QLatin1Char('r');
    if (s & ssDouble) t += QLatin1Char('D');
    return t;
}

// A tool that writes every event into a shared log, and may take presses.
class LogTool : public ChartTool {
public:
    // The log is borrowed, not owned. Tools and chart handlers write to the same list, and that is
    // what makes their relative order visible.
    LogTool(QString name, QStringList* log, QObject* owner) : ChartTool(owner), name_(std::move(name)), log_(log) {}
    bool cancelDown = false;
    void ChartMouseEvent(ChartMouseKind kind, ChartButton button, ChartShift shift, int x, int y) override {
        if (kind == ChartMouseKind::Move) return;  // hover noise from the platform
        *log_ << QStringLiteral("%1 %2 b%3 %4 %5,%6")
                     .arg(name_, KindName(kind))
                     .arg(int(button))
                     .arg(ShiftText(shift))
                     .arg(x)
                     .arg(y);
        // Set after the entry is written, so a cancelled press still shows in this tool's log.
        if (cancelDown && kind == ChartMouseKind::Down) ParentChart()->SetCancelMouse(true);
    }
    void ChartEvent(ChartToolEvent event) override {
        // Indexed by the event's integer value, so the order here must match the enum. MouseLog
        // filters on these same words; a renamed one has to change there too.
        const char* names[] = {"before", "back", "front"};
        *log_ << name_ + QLatin1Char(' ') + QLatin1String(names[int(event)]);
    }

private:
    QString name_;
    QStringList* log_;
};

// A chart in a real window with two logging tools and logging mouse handlers. Tests read the mouse
// entries through MouseLog, since the tools record drawing passes in the same list.
struct ShownChart {
    ChartWidget chart;
    QStringList log;
    LogTool* first;
    LogTool* second;
    ShownChart() {
        chart.resize(300, 200);
        // t1 is both created and attached before t2, which gives the list order the tests expect.
        first = new LogTool(QStringLiteral("t1"), &log, &chart);
        second = new LogTool(QStringLiteral("t2"), &log, &chart);
        first->SetParentChart(&chart);
        second->SetParentChart(&chart);
        chart.SetOnMouseDown([this](ChartWidget*, ChartButton b, ChartShift s, int x, int y) {
            log << QStringLiteral("chart down b%1 %2 %3,%4").arg(int(b)).arg(ShiftText(s)).arg(x).arg(y);
        });
        chart.SetOnMouseUp([this](ChartWidget*, ChartButton b, ChartShift s, int x, int y) {
            log << QStringLiteral("chart up b%1 %2 %3,%4").arg(int(b)).arg(ShiftText(s)).arg(x).arg(y);
        });
        chart.show();
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // GoogleTest does not allow that in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&chart));
        // Showing the window can already have drawn the chart, so each test starts from an empty
        // log.
        log.clear();
    }
    // A repaint may come between any two mouse events, so drawing entries are dropped by their
    // last word. Mouse entries end in coordinates and cannot match.
    QStringList MouseLog() const {
        QStringList out;
        for (const QString& l : log) {
            if (!l.endsWith(QLatin1String(" before")) && !l.endsWith(QLatin1String(" back")) && !l.endsWith(QLatin1String(" front"))) out << l;
        }
        return out;
    }
};

// Each event passes t1, t2 and then the chart before the next one starts. The release is made at
// another point, which shows that it carries its own position. Its text is "SC" without the l: b1
// names the button let go, while the flags describe what is still held.
TEST(ChartDispatch, ToolsTakeEachEventInListOrderBeforeTheChart) {
    ShownChart c;
    QTest::mousePress(&c.chart, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(40, 50));
    QTest::mouseRelease(&c.chart, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(41, 52));
    EXPECT_EQ(J(c.MouseLog()), J(QStringList{
                                QStringLiteral("t1 down b1 SCl 40,50"),
                                QStringLiteral("t2 down b1 SCl 40,50"),
                                QStringLiteral("chart down b1 SCl 40,50"),
                                QStringLiteral("t1 up b1 SC 41,52"),
                                QStringLiteral("t2 up b1 SC 41,52"),
                                QStringLiteral("chart up b1 SC 41,52"),
                            }));
}

// The first tool cancels on the press only, so the expected list has five entries instead of six:
// the one missing is the chart's press.
TEST(ChartDispatch, CancelMouseKeepsTheChartOutForThatEventOnly) {
    ShownChart c;
    c.first->cancelDown = true;
    QTest::mousePress(&c.chart, Qt::RightButton, Qt::AltModifier, QPoint(10, 20));
    QTest::mouseRelease(&c.chart, Qt::RightButton, Qt::AltModifier, QPoint(10, 20));
    // The second tool still sees the press; the chart does not; the flag is
    // cleared before the release.
    EXPECT_EQ(J(c.MouseLog()), J(QStringList{
                                QStringLiteral("t1 down b2 Ar 10,20"),
                                QStringLiteral("t2 down b2 Ar 10,20"),
                                QStringLiteral("t1 up b2 A 10,20"),
                                QStringLiteral("t2 up b2 A 10,20"),
                                QStringLiteral("chart up b2 A 10,20"),
                            }));
    // The release did not set the flag again, so nothing carries over to a later event.
    EXPECT_FALSE(c.chart.CancelMouse());
}

// The second tool is switched off, so entries come in pairs of t1 and chart. Only the third pair
// has the D flag.
TEST(ChartDispatch, DoubleClickArrivesAsPressThenPressWithTheFlag) {
    ShownChart c;
    c.second->SetActive(false);  // inactive tools get nothing
    // What a widget receives of a user's double click: press, release, the
    // double-click event (in place of the second press), release. QTest's
    // mouseDClick delivers the double-click event alone.
    QTest::mousePress(&c.chart, Qt::LeftButton, Qt::NoModifier, QPoint(60, 70));
    QTest::mouseRelease(&c.chart, Qt::LeftButton, Qt::NoModifier, QPoint(60, 70));
    QTest::mouseDClick(&c.chart, Qt::LeftButton, Qt::NoModifier, QPoint(60, 70));
    QTest::mouseRelease(&c.chart, Qt::LeftButton, Qt::NoModifier, QPoint(60, 70));
    // The two spaces in the release entries are not a slip: the shift text between them is empty
    // once no key or button is held.
    EXPECT_EQ(J(c.MouseLog()), J(QStringList{
                                QStringLiteral("t1 down b1 l 60,70"),
                                QStringLiteral("chart down b1 l 60,70"),
                                QStringLiteral("t1 up b1  60,70"),
                                QStringLiteral("chart up b1  60,70"),
                                QStringLiteral("t1 down b1 lD 60,70"),
                                QStringLiteral("chart down b1 lD 60,70"),
                                QStringLiteral("t1 up b1  60,70"),
                                QStringLiteral("chart up b1  60,70"),
                            }));
}

// The annotation is a third tool beside the two logging ones, so this also shows a tool keeping
// presses from the chart on its own, without the cancelDown switch of LogTool.
TEST(ChartDispatch, AnnotationTakesClicksOnItsBoxAndDoubleClicksTwice) {
    ShownChart c;
    auto* note = new ChartAnnotationTool(&c.chart);
    note->SetParentChart(&c.chart);
    note->SetText(QStringLiteral("닫기"));
    note->Shape().SetLeft(100);
    note->Shape().SetTop(50);
    note->SetCursor(crHandPoint);
    QStringList clicks;
    // Writes a different word when the double flag is set, so the expected list can tell the two
    // presses apart.
    note->SetOnClick([&](ChartAnnotationTool*, ChartButton, ChartShift s, int, int) { clicks << (s & ssDouble ? "click2" : "click"); });
    note->SetOnDblClick([&](ChartAnnotationTool*, ChartButton, ChartShift, int, int) { clicks << "double"; });
    // Taken after the text and position are set, as the box depends on them.
    const QPoint inside = note->Bounds().center();
    // The tool's cursor shows on the chart only after the mouse has moved onto the box.
    QTest::mouseMove(&c.chart, inside);
    EXPECT_EQ(c.chart.ChartCursor(), int(crHandPoint));
    QTest::mousePress(&c.chart, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseRelease(&c.chart, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseDClick(&c.chart, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseRelease(&c.chart, Qt::LeftButton, Qt::NoModifier, inside);
    // The first press gives "click". The double-click event gives two entries: the click handler
    // again, now with the flag, and then the double-click handler. Releases add nothing.
    EXPECT_EQ(J(clicks), J(QStringList{"click", "click2", "double"}));
    // Presses on the box never reach the chart; presses beside it do.
    EXPECT_FALSE(c.MouseLog().join('|').contains(QLatin1String("chart down")));
    // The box starts at 100,50, so 5,5 is well clear of it.
    QTest::mouseClick(&c.chart, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(c.MouseLog().join('|').contains(QLatin1String("chart down b1 l 5,5")));
}

// The chart is never shown; a single RenderToImage makes a single drawing, so the list is compared
// whole. Back tools draw before the first series and front tools after the last, with the chart's
// own handlers outermost.
TEST(ChartDraw, PassesRunInOrderAroundEachSeries) {
    ChartWidget chart;
    chart.resize(200, 100);
    QStringList log;
    auto* tool = new LogTool(QStringLiteral("tool"), &log, &chart);
    tool->SetParentChart(&chart);
    chart.SetOnBeforeDraw([&](ChartWidget*) { log << "chart before"; });
    chart.SetOnAfterDraw([&](ChartWidget*) { log << "chart after"; });
    for (const char* name : {"s1", "s2"}) {
        auto* s = new ChartLineSeries(&chart);
        s->SetParentChart(&chart);
        s->AddXY(0, 1);
        // The name is captured by value: by reference, the handler would refer to a loop variable
        // that is gone by the time of drawing.
        s->SetBeforeDrawValues([&log, name](ChartSeries*) { log << QStringLiteral("%1 before").arg(QLatin1String(name)); });
        s->SetAfterDrawValues([&log, name](ChartSeries*) { log << QStringLiteral("%1 after").arg(QLatin1String(name)); });
    }
    auto* hidden = new ChartLineSeries(&chart);
    hidden->SetParentChart(&chart);
    hidden->SetActive(false);
    // An inactive series must not even have its handlers called; if it did, this entry would break
    // the comparison.
    hidden->SetBeforeDrawValues([&log](ChartSeries*) { log << "hidden drawn"; });
    chart.RenderToImage();
    EXPECT_EQ(J(log), J(QStringList{"chart before", "tool before", "tool back", "s1 before", "s1 after", "s2 before", "s2 after",
                                "tool front", "chart after"}));
}

TEST(ChartDraw, RepaintsCoalesceIntoOneFramePerTurn) {
    ChartWidget chart;
    chart.resize(200, 100);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    // Handles paints still pending from showing the window, which would otherwise be counted with
    // those below.
    QApplication::processEvents();
    const int before = chart.FrameCount();
    for (int i = 0; i < 100; ++i) chart.Invalidate();
    QApplication::processEvents();
    // The second pass catches a frame that the first might have queued; with it the count must
    // still have risen by exactly one for the 100 requests.
    QApplication::processEvents();
    EXPECT_EQ(chart.FrameCount(), before + 1);
}

// Walks the list from a, b, c to c, b, a by the exchange, then takes series out in two ways, by
// detaching and by deleting. Both must reach the listener, once each and in that order.
TEST(ChartSeriesList, ExchangeRemoveAndDeleteTellTheListeners) {
    ChartWidget chart;
    auto* a = new ChartLineSeries(&chart);
    auto* b = new ChartLineSeries(&chart);
    auto* c = new ChartLineSeries(&chart);
    for (ChartSeries* s : {static_cast<ChartSeries*>(a), static_cast<ChartSeries*>(b), static_cast<ChartSeries*>(c)}) s->SetParentChart(&chart);
    std::vector<ChartSeries*> removed;
    // Keep the returned id: it is the only handle used to take the listener off again.
    const int id = chart.AddSeriesRemovedListener([&](ChartSeries* s) { removed.push_back(s); });
    chart.ExchangeSeries(0, 2);
    EXPECT_EQ(chart.Series(0), c);
    EXPECT_EQ(chart.Series(2), a);
    EXPECT_EQ(chart.SeriesIndexOf(b), 1);
    chart.ExchangeSeries(0, 7);  // out of range: nothing
    EXPECT_EQ(chart.Series(0), c);
    b->SetParentChart(nullptr);
    delete c;
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0], b);
    // Only the address is compared. The series is already deleted, so the pointer must not be
    // followed.
    EXPECT_EQ(removed[1], c);
    EXPECT_EQ(chart.SeriesCount(), 1);
    chart.RemoveSeriesRemovedListener(id);
    // Detached after the listener is gone, so the count of removals stays at 2.
    a->SetParentChart(nullptr);
    EXPECT_EQ(removed.size(), 2u);
    // Detaching took b out of the chart's list without destroying it, so it can still be deleted
    // here.
    delete b;
}

// Deleting an axis that a series uses must not leave the series with a dangling pointer: it goes
// back to the chart's left axis.
TEST(ChartSeriesList, DeletedAxisFallsBackToTheDefaultAxis) {
    ChartWidget chart;
    auto* s = new ChartLineSeries(&chart);
    s->SetParentChart(&chart);
    ChartAxis* pane = chart.AddCustomAxis(false);
    s->SetVertAxis(pane);
    EXPECT_EQ(s->GetVertAxis(), pane);
    delete pane;
    EXPECT_EQ(s->GetVertAxis(), chart.LeftAxis());
    chart.RenderToImage();  // draws without the gone axis
}

// Counts the calls a series makes to its function. AddPoints clears the series before adding its
// one point, and that clearing comes back to Clear here, so one recalculation raises both
// counters.
class CountingFunction : public ChartFunction {
public:
    using ChartFunction::ChartFunction;
    int clears = 0;
    int adds = 0;
    ChartSeries* lastSource = nullptr;
    void Clear() override { ++clears; }
    void AddPoints(ChartSeries* source) override {
        ++adds;
        lastSource = source;
        ParentSeries()->Clear();
        ParentSeries()->AddXY(0, 42);
    }
};

// Follows the link between a series and its function through clearing, recalculation, replacement
// and deletion from either side. QPointer turns null when its object is destroyed, which is how
// the test sees that a function was freed.
TEST(ChartFunctionLink, LinkedBothWaysClearedWithItsSeriesAndFreedWithIt) {
    ChartWidget chart;
    auto* host = new ChartLineSeries(&chart);
    QPointer<CountingFunction> f = new CountingFunction(host);
    EXPECT_EQ(host->Function(), f.data());
    EXPECT_EQ(f->ParentSeries(), host);
    host->AddXY(0, 1);
    host->Clear();
    EXPECT_EQ(f->clears, 1);
    // The source stays empty, since the function only records which series it was handed.
    auto* source = new ChartLineSeries(&chart);
    f->SetDataSource(source);
    f->ReCalculate();
    EXPECT_EQ(f->adds, 1);
    EXPECT_EQ(f->lastSource, source);
    // The one point is the 42 added by the function; the earlier point went with the clearing.
    EXPECT_EQ(host->Count(), 1);
    // One clear came from the direct call above, the second from inside AddPoints.
    EXPECT_EQ(f->clears, 2);
    // A second function replaces (and frees) the first.
    auto* g = new CountingFunction(nullptr);
    g->SetParentSeries(host);
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(host->Function(), g);
    // Freed with its series; a freed function unlinks itself first.
    QPointer<CountingFunction> gp = g;
    // The series frees its function, so deleting the function by hand after this would be a double
    // delete.
    delete host;
    EXPECT_TRUE(gp.isNull());
    auto* host2 = new ChartLineSeries(&chart);
    auto* h = new CountingFunction(host2);
    delete h;
    // The opposite order: the function goes first and the series must forget it, or the Clear
    // below would call into freed memory.
    EXPECT_EQ(host2->Function(), nullptr);
    host2->Clear();  // no function to tell
}

// A flat line at 50 on fixed axes of 0 to 10 and 0 to 100 leaves known empty space above and
// below, so each probe has one clear answer.
TEST(ChartClickedPart, FindsSeriesAxisPlotAreaAndNothing) {
    ChartWidget chart;
    chart.resize(400, 300);
    chart.SetMarginLeft(50);
    chart.BottomAxis()->SetAutomatic(false);
    chart.BottomAxis()->SetMinMax(0, 10);
    chart.LeftAxis()->SetAutomatic(false);
    chart.LeftAxis()->SetMinMax(0, 100);
    auto* s = new ChartLineSeries(&chart);
    s->SetParentChart(&chart);
    for (int i = 0; i <= 10; ++i) s->AddXY(i, 50);
    // Drawing lays out the axes, and the pixel positions asked for below depend on that layout.
    chart.RenderToImage();
    ChartClickedPart p = chart.ClickedPart(s->CalcXPos(4), s->CalcYPos(4));
    EXPECT_EQ(p.Part, cpSeries);
    EXPECT_EQ(p.Series, s);
    EXPECT_EQ(p.PointIndex, 4);
    // On the left axis line but at the height of value 20, away from the series at 50, so that the
    // axis is what gets hit.
    p = chart.ClickedPart(chart.LeftAxis()->PosAxis(), s->CalcYPosValue(20));
    EXPECT_EQ(p.Part, cpAxis);
    EXPECT_EQ(p.Axis, chart.LeftAxis());
    // The same column as the point hit before, but at value 90, far enough from the line to leave
    // just the plotting area.
    p = chart.ClickedPart(s->CalcXPos(4), s->CalcYPosValue(90));
    EXPECT_EQ(p.Part, cpChartRect);
    // The left margin is 50 pixels wide, so 5,5 lies outside the plotting area and off the axis
    // line.
    EXPECT_EQ(chart.ClickedPart(5, 5).Part, cpNone);
    // The hidden legend and title are never hit.
    chart.Legend().SetBounds(QRect(0, 0, 400, 300));
    EXPECT_NE(chart.ClickedPart(200, 100).Part, cpLegend);
    // The bounds already cover the whole chart, so visibility alone changes the answer at the same
    // pixel, and a visible legend wins over what lies beneath it.
    chart.Legend().SetVisible(true);
    EXPECT_EQ(chart.ClickedPart(200, 100).Part, cpLegend);
}

}  // namespace
}  // namespace kivo
