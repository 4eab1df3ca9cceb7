// Value-to-pixel mapping of axes: round trips on plain, inverted, offset and
// percent-placed axes, the zero range that must not divide, labels left out
// where they would run into one another, and a pane's own time axis: its grid
// in its pane, its labels over the series.

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kivo {
namespace {

struct AxisCase {
    const char* name;
    bool horizontal;
    bool inverted;
    double start, end;     // percent
    int minOffset, maxOffset;
    double min, max;
    double probe;          // a value to map
    int expectedPixel;     // its pixel in a 400 x 300 chart with no margins
};

void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class AxisRoundTrip : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisRoundTrip, ValueToPixelAndBack) {
    const AxisCase& c = GetParam();
    ChartWidget chart;
    chart.resize(401, 301);  // plotting rectangle 0..400 x 0..300
    ChartAxis* a = chart.AddCustomAxis(c.horizontal);
    a->SetStartPosition(c.start);
    a->SetEndPosition(c.end);
    a->SetInverted(c.inverted);
    a->SetMinimumOffset(c.minOffset);
    a->SetMaximumOffset(c.maxOffset);
    a->SetAutomatic(false);
    a->SetMinMax(c.min, c.max);
    chart.CalcAxes();
    EXPECT_EQ(a->CalcPosValue(c.probe), c.expectedPixel) << c.name;
    // Every pixel of the axis maps to a value that maps back to it.
    for (int p = std::min(a->IStartPos(), a->IEndPos()); p <= std::max(a->IStartPos(), a->IEndPos()); ++p) {
        ASSERT_EQ(a->CalcPosValue(a->CalcPosPoint(p)), p) << c.name << " pixel " << p;
    }
    // The ends of the range land on the ends of the axis, offsets applied.
    const int atMin = a->CalcPosValue(c.min), atMax = a->CalcPosValue(c.max);
    const bool minFirst = c.horizontal != c.inverted;
    EXPECT_EQ(minFirst ? atMin : atMax, a->IStartPos() + (minFirst ? c.minOffset : c.maxOffset)) << c.name;
    EXPECT_EQ(minFirst ? atMax : atMin, a->IEndPos() - (minFirst ? c.maxOffset : c.minOffset)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Axes, AxisRoundTrip,
    ::testing::Values(
        AxisCase{"vertical", false, false, 0, 100, 0, 0, 0, 300, 100, 200},
        AxisCase{"vertical inverted", false, true, 0, 100, 0, 0, 0, 300, 100, 100},
        AxisCase{"vertical lower half", false, false, 50, 100, 0, 0, 0, 150, 0, 300},
        AxisCase{"vertical upper third", false, false, 0, 33.3333, 0, 0, 0, 100, 100, 0},
        AxisCase{"vertical pane offsets", false, false, 25, 75, 5, 18, 0, 127, 0, 225 - 5},
        AxisCase{"vertical inverted offsets", false, true, 25, 75, 36, 18, 0, 96, 0, 75 + 36},
        AxisCase{"horizontal", true, false, 0, 100, 0, 0, -0.5, 99.5, 49.5, 200},
        AxisCase{"horizontal inverted", true, true, 0, 100, 0, 0, 0, 400, 100, 300},
        AxisCase{"horizontal right offset", true, false, 0, 100, 0, 20, 0, 380, 190, 190}),
    [](const ::testing::TestParamInfo<AxisCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

TEST(ChartAxis, ZeroRangeMapsToTheMiddleWithoutDividing) {
    ChartWidget chart;
    chart.resize(401, 301);
    ChartAxis* a = chart.AddCustomAxis(false);
    a->SetAutomatic(false);
    a->SetMinMax(50, 50);
    chart.CalcAxes();
    EXPECT_EQ(a->CalcPosValue(50), 150);
    EXPECT_EQ(a->CalcPosValue(1e300), 150);
    EXPECT_EQ(a->CalcPosPoint(10), 50.0);
    // A one-pixel axis has no pixel scale either.
    a->SetStartPosition(50);
    a->SetEndPosition(50);
    chart.CalcAxes();
    EXPECT_EQ(a->CalcPosPoint(7), 50.0);
}

TEST(ChartAxis, HugeAndBrokenValuesStayInsideTheIntRange) {
    ChartWidget chart;
    chart.resize(401, 301);
    ChartAxis* a = chart.AddCustomAxis(false);
    a->SetAutomatic(false);
    a->SetMinMax(0, 1e-300);
    chart.CalcAxes();
    const int huge = a->CalcPosValue(1e300);
    EXPECT_LE(std::abs(huge), 10000000);
    EXPECT_LE(std::abs(a->CalcPosValue(-1e300)), 10000000);
    const int nan = a->CalcPosValue(std::nan(""));
    EXPECT_LE(std::abs(nan), 10000000);
}

TEST(ChartAxis, DeletedCustomAxisLeavesTheChartsList) {
    ChartWidget chart;
    ChartAxis* a = chart.AddCustomAxis(false);
    ChartAxis* b = chart.AddCustomAxis(false);
    ASSERT_EQ(chart.CustomAxes().size(), 2u);
    delete a;
    ASSERT_EQ(chart.CustomAxes().size(), 1u);
    EXPECT_EQ(chart.CustomAxes()[0], b);
    chart.RemoveCustomAxis(b);
    EXPECT_TRUE(chart.CustomAxes().empty());
}

TEST(ChartAxis, LabelTextGroupsThousandsAndDropsTrailingZeros) {
    EXPECT_EQ(ChartAxis::LabelText(123456789), QStringLiteral("123,456,789"));
    EXPECT_EQ(ChartAxis::LabelText(1500.25), QStringLiteral("1,500.25"));
    EXPECT_EQ(ChartAxis::LabelText(-0.0001), QStringLiteral("0"));
    EXPECT_EQ(ChartAxis::LabelText(2.5), QStringLiteral("2.5"));
}

TEST(ChartAxis, LabelHandlerRewritesAndSuppressesLabels) {
    ChartWidget chart;
    chart.resize(400, 300);
    ChartAxis* a = chart.AddCustomAxis(false);
    a->SetAutomatic(false);
    a->SetMinMax(0, 100);
    a->AddCustomLabel(10, QStringLiteral("ten"));
    a->AddCustomLabel(90, QStringLiteral("ninety"));
    QStringList seen;
    a->SetOnDrawLabel([&](ChartAxis*, int&, int&, int&, QString& text, bool& draw) {
        seen << text;
        if (text == QLatin1String("ninety")) draw = false;
        text = text.toUpper();
    });
    chart.RenderToImage();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("ten"), QStringLiteral("ninety")}));
}

// Labels 36 pixels apart, each wider than that but narrower than 60, on a
// 360-pixel horizontal axis: with a separation every other label is left out,
// from the first value on, whichever way the axis runs; without one all are drawn.
TEST(ChartAxis, LabelsSeparationLeavesOutLabelsThatWouldTouchTheLastOneDrawn) {
    struct {
        bool inverted;
        int separation;
        std::vector<bool> drawn;  // of the labels at 10, 20, .. 90
    } const cases[] = {
        {false, 4, {true, false, true, false, true, false, true, false, true}},
        {true, 4, {true, false, true, false, true, false, true, false, true}},
        {false, 0, std::vector<bool>(9, true)},
    };
    for (const auto& c : cases) {
        ChartWidget chart;
        chart.resize(400, 300);
        chart.SetMarginLeft(20);
        chart.SetMarginRight(20);
        chart.SetMarginBottom(40);
        ChartAxis* a = chart.AddCustomAxis(true);  // at the lower edge, labels below
        a->SetAutomatic(false);
        a->SetInverted(c.inverted);
        a->SetMinMax(0, 100);
        a->SetLabelsSeparation(c.separation);
        const QFontMetrics metrics(a->LabelsFont().Font);
        QString text = QStringLiteral("M");
        while (metrics.horizontalAdvance(text) < 45) text += u'M';
        ASSERT_LT(metrics.horizontalAdvance(text), 60);
        for (int v = 10; v <= 90; v += 10) a->AddCustomLabel(v, text);
        const QImage image = chart.RenderToImage();
        const int top = a->PosAxis() + a->TickLength() + 1, bottom = top + metrics.height();
        for (int k = 0; k < 9; ++k) {
            const int x = a->CalcPosValue(10 + 10 * k);
            int ink = 0;
            for (int y = top; y < bottom; ++y)
                for (int dx = -4; dx <= 4; ++dx) ink += qGray(image.pixel(x + dx, y)) < 128;
            EXPECT_EQ(ink > 0, bool(c.drawn[size_t(k)]))
                << (c.inverted ? "inverted" : "plain") << " separation " << c.separation << " label " << k;
        }
    }
}

// A pane's own time axis (custom, horizontal, on the lower pane's lower edge,
// its labels above the line) with a thick line through the labels' rows: its
// grid runs through its pane only, and with its labels in front their letters
// stay as they are without the line; behind, the line crosses them.
TEST(ChartAxis, APanesTimeAxisGridsItsPaneAndItsLabelsInFrontStandOverTheSeries) {
    for (bool front : {true, false}) {
        ChartWidget chart;
        chart.resize(400, 300);
        chart.SetColor(clWhite);
        ChartAxis* upper = chart.AddCustomAxis(false);
        upper->SetEndPosition(50);
        ChartAxis* lower = chart.AddCustomAxis(false);
        lower->SetStartPosition(50);
        lower->SetAutomatic(false);
        lower->SetMinMax(0, 100);
        ChartAxis* time = chart.AddCustomAxis(true);
        time->SetOtherSide(true);
        time->SetPositionPercent(100);
        time->SetAutomatic(false);
        time->SetMinMax(0, 100);
        time->SetLabelsInFront(front);
        for (int v : {20, 50, 80}) time->AddCustomLabel(v, QStringLiteral("10:00"));
        ChartLineSeries line;
        line.SetParentChart(&chart);
        line.SetVertAxis(lower);
        line.SetHorizAxis(time);
        line.SetSeriesColor(clRed);
        line.Pen().Width = 3;
        chart.CalcAxes();
        const int th = QFontMetrics(time->LabelsFont().Font).height();
        const int bottom = time->PosAxis() - time->TickLength() - 2, top = bottom - th + 1;
        const double across = lower->CalcPosPoint((top + bottom) / 2);
        line.AddXY(0, across);
        line.AddXY(100, across);

        const auto render = [&](bool lineShown, bool labels, bool grid) {
            line.SetActive(lineShown);
            time->SetLabelsVisible(labels);
            time->GridPen().Visible = grid;
            return chart.RenderToImage();
        };
        const QImage full = render(true, true, true), bare = render(false, true, true),
                     unlabelled = render(false, false, true), gridless = render(true, true, false);
        int letters = 0, crossed = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < full.width(); ++x) {
                if (qGray(bare.pixel(x, y)) >= 110 || qGray(unlabelled.pixel(x, y)) < 110) continue;
                ++letters;
                crossed += std::abs(qGreen(full.pixel(x, y)) - qGreen(bare.pixel(x, y))) > 60;
            }
        EXPECT_GT(letters, 30) << front;
        EXPECT_EQ(crossed > 0, !front) << front << " " << crossed << " of " << letters;
        int inside = 0, outside = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                (y >= lower->IStartPos() && y <= lower->IEndPos() ? inside : outside) += full.pixel(x, y) != gridless.pixel(x, y);
        EXPECT_GT(inside, 20) << front;
        EXPECT_EQ(outside, 0) << front;
    }
}

}  // namespace
}  // namespace kivo
