// The legend and annotation tools: the text-box geometry by position, custom
// place (pixels and percent), pen and margins; hover, click and double click
// by real mouse events; an inactive annotation; the callout's start point
// and arrow; the text shape's lines and alignment.

#include "kivoct/tools/UKivoAnnotationTool.h"
#include "kivoct/tools/UKivoLegendTool.h"
#include "tests/kivoct/support/support_BareChart.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace kivo {
namespace {

using testing::BareChart;
using testing::HasDark;

// The tests place annotation and legend tools on a 401 by 301 chart, then compare their boxes with
// Qt's font metrics, look for pixels in a rendered image, or collect callbacks in a log. Expected
// sizes come from the tool's own font at run time, so they hold for whatever font the machine
// supplies. Text, place and size are set before bounds are read or the chart is rendered, because
// the expected values follow from them. The geometry rows feed one loop that works out the box
// independently and checks it against the tool.
struct GeometryCase {
    const char* name;
    TAnnotationPosition position;
    int margin;     // on every side, pixels
    int penWidth;   // 0: pen hidden
    int left, top;  // custom position when left >= 0
    TTeeUnits units;
};

TEST(TextTools, BoxGeometry)
{
    const GeometryCase cases[] = {
        {"left top", ppLeftTop, 0, 0, -1, 0, muPixels},      {"left bottom", ppLeftBottom, 0, 0, -1, 0, muPixels},
        {"right top", ppRightTop, 0, 0, -1, 0, muPixels},    {"right bottom", ppRightBottom, 0, 0, -1, 0, muPixels},
        {"centre", ppCenter, 0, 0, -1, 0, muPixels},         {"right bottom margins", ppRightBottom, 2, 0, -1, 0, muPixels},
        {"pen 3", ppLeftTop, 0, 3, -1, 0, muPixels},         {"custom pixels", ppRightTop, 0, 0, 30, 40, muPixels},
        {"custom percent", ppLeftTop, 0, 0, 25, 50, muPercent},
    };
    for (const GeometryCase& c : cases) {
        BareChart b;
        TAnnotationExTool tool(&b.chart);
        tool.SetParentChart(&b.chart);
        tool.Shape().Font().Font.setPixelSize(12);
        tool.Shape().Margins() = ChartMargins{c.margin, c.margin, c.margin, c.margin};
        tool.Shape().Pen().Visible = c.penWidth > 0;
        tool.Shape().Pen().Width = c.penWidth;
        tool.SetText("A");
        tool.SetPosition(c.position);
        tool.SetPositionUnits(c.units);
        // A custom place wins over the named position: the row with ppRightTop and (30, 40)
        // expects its corner at (30, 40). With -1 neither setter is called, so the named position
        // stays in force.
        if (c.left >= 0) {
            tool.SetLeft(c.left);
            tool.SetTop(c.top);
        }
        const QFontMetrics fm(tool.Shape().Font().Font);
        // A visible pen adds half its width, rounded up, to each dimension: width 3 gives (3 + 1)
        // / 2 = 2.
        const int grow = c.penWidth > 0 ? (c.penWidth + 1) / 2 : 0;
        const int w = fm.horizontalAdvance("A") + grow, h = fm.height() + grow;
        const int m2 = 2 * c.margin;
        QPoint corner;
        if (c.left >= 0) {
            corner = c.units == muPixels ? QPoint(c.left, c.top) : QPoint(100, 150);  // 25 % of 401, 50 % of 301 (half to even)
        } else {
            // Left and top positions keep 10 pixels from the edge, while right and bottom ones end
            // flush with it. The centre is taken from 400 and 300, the last column and row.
            switch (c.position) {
                case ppLeftTop: corner = QPoint(10, 10); break;
                case ppLeftBottom: corner = QPoint(10, 301 - h - m2); break;
                case ppRightTop: corner = QPoint(401 - w - m2, 10); break;
                case ppRightBottom: corner = QPoint(401 - w - m2, 301 - h - m2); break;
                case ppCenter: corner = QPoint((400 - w) / 2, (300 - h) / 2); break;
            }
        }
        int n = 0, x = 0, y = 0;
        QRect r;
        tool.GetTextBounds(n, x, y, r);
        EXPECT_EQ(n, 1) << c.name;
        EXPECT_EQ(r, QRect(corner, QSize(w + m2, h + m2))) << c.name;
        // The text point moves by half the pen's growth, 1 pixel for pen 3. Margins enlarge the
        // box but do not shift this point.
        EXPECT_EQ(QPoint(x, y), corner + QPoint(grow / 2, grow / 2)) << c.name;
        EXPECT_EQ(QSize(tool.Shape().Width(), tool.Shape().Height()), r.size()) << c.name;
        if (c.position == ppRightBottom && c.left < 0) {
            // QRect's right and bottom are inclusive, so a flush box ends on column 400 and row
            // 300, not 401 and 301.
            EXPECT_EQ(r.right(), 400) << c.name;
            EXPECT_EQ(r.bottom(), 300) << c.name;
        }
    }
}

TEST(TextTools, SizeFromTheShapeAndBlankText)
{
    BareChart b;
    TLegendTool tool(&b.chart);
    tool.SetParentChart(&b.chart);
    tool.Shape().Pen().Visible = false;
    const QFontMetrics fm(tool.Shape().Font().Font);
    // A tool without text is measured as a single space, so its box is never empty on a chart.
    EXPECT_EQ(tool.Bounds().size(), QSize(fm.horizontalAdvance(" "), fm.height()));
    tool.SetText("첫줄\r\n둘째 줄이 더 길다");
    int n, x, y;
    QRect r;
    tool.GetTextBounds(n, x, y, r);
    // The carriage return and line feed count as one break, giving two lines; the longer one sets
    // the width.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(r.height(), 2 * fm.height());
    EXPECT_EQ(r.width(), fm.horizontalAdvance("둘째 줄이 더 길다"));
    // Setting a width switches automatic sizing off, and from then on the box is 70 by 30 whatever
    // the text needs.
    tool.SetWidth(70);
    EXPECT_FALSE(tool.AutoSize());
    tool.SetHeight(30);
    EXPECT_EQ(tool.Bounds().size(), QSize(70, 30));
    // Without a parent chart there is nothing to place the box on, and the bounds come back empty.
    TLegendTool loose;
    loose.GetTextBounds(n, x, y, r);
    EXPECT_TRUE(r.isEmpty());
}

TEST(TextTools, CloserPoint)
{
    const QRect r(QPoint(100, 50), QPoint(200, 80));
    // Each axis is decided alone: a coordinate beyond the box takes the near edge, one within it
    // takes the middle. So (10, 60) gives x 100 and y (50 + 80) / 2 = 65. A point on the edge
    // counts as within, which sends the corner (100, 50) to the centre.
    const struct { QPoint p, expected; } cases[] = {
        {{10, 60}, {100, 65}},   {{300, 60}, {200, 65}}, {{150, 10}, {150, 50}},
        {{150, 90}, {150, 80}},  {{10, 10}, {100, 50}},  {{150, 60}, {150, 65}},
        {{100, 50}, {150, 65}},
    };
    for (const auto& c : cases) EXPECT_EQ(TAnnotationCallout::CloserPoint(r, c.p), c.expected) << c.p.x() << "," << c.p.y();
}

TEST(TextTools, InactiveAnnotationDrawsNothingAndFiresNothing)
{
    BareChart b;
    auto* tool = new TAnnotationExTool(&b.chart);
    tool->SetParentChart(&b.chart);
    tool->Shape().Visible();
    tool->SetLeft(50);
    tool->SetTop(40);
    tool->SetText("이동평균");
    QStringList log;
    tool->OnBeforeDraw = [&](QObject*) { log << "before"; };
    tool->OnAfterDraw = [&](QObject*) { log << "after"; };
    tool->SetActive(false);
    // The image is rendered inside this check, so the log that follows covers exactly that
    // drawing.
    EXPECT_FALSE(HasDark(b.chart.RenderToImage(), QRect(50, 40, 80, 20)));
    EXPECT_TRUE(log.isEmpty());
    tool->SetActive(true);
    EXPECT_TRUE(HasDark(b.chart.RenderToImage(), QRect(50, 40, 80, 20)));
    // One rendering calls each handler once, in this order.
    EXPECT_EQ(log, (QStringList{"before", "after"}));
}

TEST(TextTools, CalloutArrowStartsAtTheNearestEdge)
{
    BareChart b;
    auto* tool = new TAnnotationExTool(&b.chart);
    tool->SetParentChart(&b.chart);
    tool->Shape().Pen().Visible = false;
    tool->SetLeft(200);
    tool->SetTop(100);
    tool->SetText("X");
    tool->Callout().SetVisible(true);
    tool->Callout().ArrowPen() = ChartPen(clRed, 1);
    // Without a head the arrow is a plain line, so a pixel three rows above it must not be red.
    tool->Callout().SetHeadSize(0);
    tool->Callout().SetX(50);
    // The target is level with the box's centre, which makes the arrow run along one row from the
    // left edge. The text must already be set, since it decides the box's height.
    tool->Callout().SetY(tool->Bounds().center().y());
    QImage img = b.chart.RenderToImage();
    const QRect r = tool->Bounds();
    const int cy = (r.top() + r.bottom()) / 2;
    EXPECT_EQ(img.pixel(r.left(), cy), testing::Rgb(clRed));
    EXPECT_EQ(img.pixel(60, cy), testing::Rgb(clRed));
    EXPECT_NE(img.pixel(r.left(), cy - 3), testing::Rgb(clRed));
    // The distance keeps the tip away from the target.
    tool->Callout().SetDistance(100);
    img = b.chart.RenderToImage();
    EXPECT_NE(img.pixel(60, cy), testing::Rgb(clRed));
    // The tip now ends somewhere between column 60, no longer red, and column 105, which is 200 -
    // 95.
    EXPECT_EQ(img.pixel(r.left() - 95, cy), testing::Rgb(clRed));
    // Hidden callout with a hidden arrow pen: no arrow.
    tool->Callout().SetVisible(false);
    tool->Callout().ArrowPen().Visible = false;
    img = b.chart.RenderToImage();
    // Column 150 was on the arrow in both earlier images, so it shows whether the arrow is gone.
    EXPECT_NE(img.pixel(r.left() - 50, cy), testing::Rgb(clRed));
}

TEST(TextTools, HoverClickAndDoubleClickByMouse)
{
    BareChart b;
    auto* legend = new TLegendTool(&b.chart);
    legend->SetParentChart(&b.chart);
    legend->SetCursor(crHandPoint);
    legend->Shape().Pen().Visible = false;
    legend->SetText("MACD (12,26)");
    legend->SetLeft(20);
    legend->SetTop(10);
    QStringList log;
    legend->OnClick = [&](TLegendTool* t, ChartButton btn, ChartShift s, int x, int y) {
        EXPECT_EQ(t, legend);
        log << QStringLiteral("click %1 %2 %3,%4").arg(int(btn)).arg((s & ssDouble) ? "double" : "single").arg(x).arg(y);
    };
    legend->OnDblClick = [&](TLegendTool*, ChartButton, ChartShift, int x, int y) { log << QStringLiteral("dblclick %1,%2").arg(x).arg(y); };
    bool chartMoved = false;
    b.chart.SetOnMouseMove([&](ChartWidget*, ChartButton, ChartShift, int, int) { chartMoved = true; });
    b.chart.show();
    // The mouse events go to a real window, so the test stops here if it never becomes exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.chart));
    // The point is taken once, before hovering turns the font bold and can change the bounds.
    const QPoint inside = legend->Bounds().center();

    QTest::mouseMove(&b.chart, inside);
    EXPECT_TRUE(legend->Shape().Font().Font.bold());
    EXPECT_EQ(b.chart.ChartCursor(), crHandPoint);
    // The legend keeps the move from the chart's own handler. The flag is never reset, so this
    // check has to come before the move outside.
    EXPECT_FALSE(chartMoved);
    QTest::mouseMove(&b.chart, QPoint(300, 200));
    EXPECT_FALSE(legend->Shape().Font().Font.bold());
    EXPECT_TRUE(chartMoved);

    // A double click as the system delivers it: press, release, then the double press.
    QTest::mouseClick(&b.chart, Qt::LeftButton, {}, inside);
    QTest::mouseDClick(&b.chart, Qt::LeftButton, {}, inside);
    // The double press reports a second click carrying the double flag, and only then the double
    // click.
    EXPECT_EQ(log, (QStringList{QStringLiteral("click 1 single %1,%2").arg(inside.x()).arg(inside.y()),
                                QStringLiteral("click 1 double %1,%2").arg(inside.x()).arg(inside.y()),
                                QStringLiteral("dblclick %1,%2").arg(inside.x()).arg(inside.y())}));
    // The font is bold again although the test sent no move back inside; the clicks there were
    // enough.
    EXPECT_TRUE(legend->Shape().Font().Font.bold());
    log.clear();
    QTest::mouseClick(&b.chart, Qt::RightButton, {}, QPoint(300, 200));
    EXPECT_TRUE(log.isEmpty());

    // The legend's own pass draws nothing but tells OnBeforeDraw.
    int before = 0;
    // Set only now, the handler leaves the shown window's earlier paintings out of the count.
    legend->OnBeforeDraw = [&](QObject*) { ++before; };
    EXPECT_FALSE(HasDark(b.chart.RenderToImage(), legend->Bounds()));
    EXPECT_EQ(before, 1);
}

TEST(TextTools, TextShapeLinesAndAlignment)
{
    for (TTextAlignment align : {taLeftJustify, taRightJustify, taCenter}) {
        BareChart b;
        auto* tool = new TAnnotationExTool(&b.chart);
        tool->SetParentChart(&b.chart);
        // A dark border would count as text in the probes below, so the pen is hidden.
        tool->Shape().Pen().Visible = false;
        // In a box fitted to its text all alignments would look alike. The fixed width of 200
        // leaves room for three separate probes, at columns 100, 180 and 260, each 40 wide.
        tool->SetAutoSize(false);
        tool->SetLeft(100);
        tool->SetTop(100);
        tool->SetWidth(200);
        tool->SetHeight(60);
        tool->SetText("II\nII");
        tool->SetTextAlignment(align);
        const QImage img = b.chart.RenderToImage();
        const int lineH = QFontMetrics(tool->Shape().Font().Font).height();
        const QRect leftPart(100, 100, 40, 2 * lineH), rightPart(260, 100, 40, 2 * lineH), mid(180, 100, 40, 2 * lineH);
        EXPECT_EQ(HasDark(img, leftPart), align == taLeftJustify) << align;
        EXPECT_EQ(HasDark(img, rightPart), align == taRightJustify) << align;
        EXPECT_EQ(HasDark(img, mid), align == taCenter) << align;
        EXPECT_TRUE(HasDark(img, QRect(100, 100 + lineH, 200, lineH))) << align;  // the second line
    }
}

}  // namespace
}  // namespace kivo
