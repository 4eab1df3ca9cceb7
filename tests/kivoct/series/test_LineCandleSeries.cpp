// The chart's line, candle and shape series: contrast colours, the line's
// blink phases and marks only where the value changes, candle widths from
// "Size", the high/low search, the colour rule with and without an inverted
// axis, display modes and the effect phases, the drawing rules to the pixel,
// the picture shape and the hexagon sub chart.

#include "kivoct/series/UKivoCandleExSeries.h"
#include "kivoct/series/UKivoCandleSeries.h"
#include "kivoct/series/UKivoChartShape.h"
#include "kivoct/series/UKivoHexaSeries.h"
#include "kivoct/series/UKivoLineSeries.h"
#include "kivoct/series/UKivoWaveSeries.h"
#include "tests/kivoct/support/support_BareChart.h"

#include "platform/chart/ChartPolarGridSeries.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace kivo {
namespace {

using testing::BareChart;
using testing::ColumnsWith;
using testing::Rgb;
using testing::Solid;
using CandleEx = UKivoCandleExSeries::TCandleExSeries;

TEST(LineExSeries, ContrastColour)
{
    EXPECT_EQ(ContrastColor(clRed), TColor(0xFFFF00));
    EXPECT_EQ(ContrastColor(RGBColor(128, 128, 128)), clWhite);
    EXPECT_EQ(ContrastColor(RGBColor(129, 128, 200)), RGBColor(0, 255, 0));
    EXPECT_EQ(ContrastColor(clWhite), clBlack);
    EXPECT_EQ(ContrastColor(clBlack), clWhite);
    EXPECT_EQ(ContrastColor(RGBColor(200, 10, 129)), RGBColor(0, 255, 0));

    TLineExSeries s;
    EXPECT_EQ(s.TargetColor(), clNone);
    EXPECT_EQ(s.InvertColor(), clNone);
    s.SetTargetColor(clRed);
    EXPECT_EQ(s.InvertColor(), TColor(0xFFFF00));
    s.SetTargetColor(clBlue);  // an invert colour once set stays
    EXPECT_EQ(s.InvertColor(), TColor(0xFFFF00));
}

TEST(LineExSeries, BlinkPhasesThroughOnTimer)
{
    BareChart b;
    auto* s = new TLineExSeries(&b.chart);
    s->SetParentChart(&b.chart);
    EXPECT_TRUE(s->BlinkMode());
    EXPECT_EQ(s->Timer()->interval(), 3000);
    EXPECT_FALSE(s->Timer()->isActive());
    s->SetTargetColor(clRed);
    s->SetBlink(true);
    EXPECT_TRUE(s->Timer()->isActive());
    // 3 s normal, 1 s inverted, in turn.
    const struct { bool mode; int interval; } steps[] = {{false, 3000}, {true, 1000}, {false, 3000}, {true, 1000}};
    for (const auto& st : steps) {
        s->OnTimer();
        EXPECT_EQ(s->BlinkMode(), st.mode);
        EXPECT_EQ(s->Timer()->interval(), st.interval);
    }
    s->SetTargetColor(clNone);
    s->OnTimer();
    EXPECT_FALSE(s->Timer()->isActive());
    EXPECT_TRUE(s->BlinkMode());
}

TEST(LineExSeries, DrawingExchangesTheStoredPointColours)
{
    BareChart b;
    auto* s = new TLineExSeries(&b.chart);
    s->SetParentChart(&b.chart);
    s->SetSeriesColor(clGreen);
    s->AddXY(10, 10, "", clRed);
    s->AddXY(20, 20, "", clGreen);
    s->AddXY(30, 30, "", TColor(0xFFFF00));
    s->SetTargetColor(clRed);
    b.chart.RenderToImage();
    EXPECT_EQ(s->ValueColor(0), clRed);  // blink off: untouched
    s->SetBlink(true);
    b.chart.RenderToImage();  // invert phase
    EXPECT_EQ(s->ValueColor(0), TColor(0xFFFF00));
    EXPECT_EQ(s->ValueColor(1), clGreen);
    EXPECT_EQ(s->ValueColor(2), TColor(0xFFFF00));
    s->OnTimer();  // normal phase: every invert-coloured point takes the target colour
    b.chart.RenderToImage();
    EXPECT_EQ(s->ValueColor(0), clRed);
    EXPECT_EQ(s->ValueColor(2), clRed);
    EXPECT_EQ(s->ValueColor(1), clGreen);
}

TEST(LineExSeries, MarksOnlyWhereTheValueChanges)
{
    BareChart b;
    auto* s = new TLineExSeries(&b.chart);
    s->SetParentChart(&b.chart);
    s->Marks().Visible = true;
    s->Marks().Style = ChartMarksStyle::Value;
    s->Marks().Brush = ChartBrush{clYellow, false};
    const double values[] = {100, 100, 150, 150, 150, 120};
    for (int i = 0; i < 6; ++i) s->AddXY(30 + 60 * i, values[i]);
    const QImage img = b.chart.RenderToImage();
    const bool expected[] = {true, false, true, false, false, true};
    for (int i = 0; i < 6; ++i) {
        const QRect r = s->Marks().Position(i)->Rect;
        EXPECT_EQ(img.pixel(r.left() + 1, r.top() + 1) == Rgb(clYellow), expected[i]) << i;
    }
}

struct CandleScene {
    BareChart b;
    CandleEx* s;
    CandleScene()
    {
        s = new CandleEx(&b.chart);
        s->SetParentChart(&b.chart);
        s->SetUpCloseColor(clRed);
        s->SetDownCloseColor(clBlue);
    }
};

TEST(CandleExSeries, CandleSizeFromSizeValues)
{
    CandleScene c;
    c.s->AddOHLCEx(100, 10, 20, 5, 15, 0, 0);
    c.s->AddOHLCEx(200, 10, 20, 5, 15, 4, 0);
    c.s->AddOHLCEx(300, 10, 20, 5, 15, 0.2, 0);
    c.s->AddOHLCEx(350, 10, 20, 5, 15, 1.6, 0);
    EXPECT_EQ(c.s->InternalCalcCandleSize(0), 5);
    EXPECT_EQ(c.s->InternalCalcCandleSize(1), 3);  // pixels 202 - 198 - 1
    EXPECT_EQ(c.s->CandleWidth(), 3);
    EXPECT_EQ(c.s->InternalCalcCandleSize(2), 1);  // both edges on one pixel
    EXPECT_EQ(c.s->InternalCalcCandleSize(3), 1);
    EXPECT_FALSE(c.s->XValues().DateTime());
    EXPECT_EQ(c.s->SizeValues()->Value(1), 4);
    EXPECT_EQ(c.s->OpenValues().Value(1), 10);
    EXPECT_EQ(c.s->HighValues().Value(1), 20);
    EXPECT_EQ(c.s->LowValues().Value(1), 5);
}

TEST(CandleExSeries, FindYMinMax)
{
    CandleEx s;
    const double hl[][2] = {{10, 5}, {12, 4}, {12, 6}, {11, 4}, {9, 7}};
    for (int i = 0; i < 5; ++i) s.AddOHLCEx(i, 8, hl[i][0], hl[i][1], 8, 0, 0);
    int minPos = -7, maxPos = -7;
    double minV = 1e9, maxV = -1e9;
    s.FindYMinMax(0, 4, minPos, maxPos, minV, maxV);
    EXPECT_EQ(maxPos, 1);  // ties: the first wins
    EXPECT_EQ(minPos, 1);
    EXPECT_EQ(maxV, 12);
    EXPECT_EQ(minV, 4);
    EXPECT_EQ(s.MaxXPos(), 1);
    // Only beyond the caller's values replaces them; the positions still move.
    minV = 3;
    maxV = 20;
    minPos = maxPos = -7;
    s.FindYMinMax(2, 4, minPos, maxPos, minV, maxV);
    EXPECT_EQ(minPos, -7);
    EXPECT_EQ(maxPos, -7);
    EXPECT_EQ(s.MaxXPos(), 2);
    EXPECT_EQ(s.MinXPos(), 3);
    // An empty range leaves everything and reports -1.
    minV = 1e9;
    maxV = -1e9;
    s.FindYMinMax(3, 2, minPos, maxPos, minV, maxV);
    EXPECT_EQ(minV, 1e9);
    EXPECT_EQ(maxV, -1e9);
    EXPECT_EQ(s.MaxXPos(), -1);
    EXPECT_EQ(s.MinXPos(), -1);
    // Beyond the last bar the search stops there.
    s.FindYMinMax(4, 99, minPos, maxPos, minV, maxV);
    EXPECT_EQ(maxV, 9);
    EXPECT_EQ(maxPos, 4);
}

TEST(CandleExSeries, FindYMinMaxStartsAtTheFirstBar)
{
    CandleEx s;
    s.AddOHLCEx(0, 8, 10, 5, 8, 0, 0);
    s.AddOHLCEx(1, 8, 12, 6, 8, 0, 0);
    int minPos = -7, maxPos = -7;
    double minV = 1e9, maxV = -1e9;
    // A start before the first bar reads no value from outside the lists.
    s.FindYMinMax(-3, 1, minPos, maxPos, minV, maxV);
    EXPECT_EQ(minV, 5);
    EXPECT_EQ(minPos, 0);
    EXPECT_EQ(maxV, 12);
    EXPECT_EQ(maxPos, 1);
}

struct RuleCase {
    const char* name;
    int index;
    bool inverted;
    TColor expected;
};

TEST(CandleExSeries, ColourRuleWithAndWithoutAnInvertedAxis)
{
    CandleScene c;
    // Bars: up, down, flat after a higher close, flat after a lower close.
    c.s->AddOHLCEx(0, 10, 12, 9, 10, 0, 0);
    c.s->AddOHLCEx(1, 12, 13, 8, 9, 0, 0);
    c.s->AddOHLCEx(2, 8, 9, 7, 8, 0, 0);
    c.s->AddOHLCEx(3, 9, 9, 7, 9, 0, 0);
    const RuleCase cases[] = {
        {"flat first bar", 0, false, clRed}, {"down", 1, false, clBlue}, {"flat after higher", 2, false, clBlue},
        {"flat after lower", 3, false, clRed}, {"inverted first", 0, true, clBlue}, {"inverted down", 1, true, clRed},
        {"inverted flat after higher", 2, true, clRed},
    };
    for (const RuleCase& rc : cases) {
        c.b.chart.LeftAxis()->SetInverted(rc.inverted);
        EXPECT_EQ(c.s->BarColor(rc.index, nullptr), rc.expected) << rc.name;
    }
    // Drawing hands the colour to both pens and the point.
    c.b.chart.LeftAxis()->SetInverted(false);
    c.b.chart.RenderToImage();
    EXPECT_EQ(c.s->ValueColor(1), clBlue);
    EXPECT_EQ(c.s->Pen().Color, clRed);  // the last bar drawn
    EXPECT_EQ(c.s->HighLowPen().Color, clRed);

    // The platform-candle twin: the rule on its pens only.
    BareChart b2;
    auto* twin = new UKivoCandleSeries::TCandleExSeries(&b2.chart);
    twin->SetParentChart(&b2.chart);
    twin->SetUpCloseColor(clRed);
    twin->SetDownCloseColor(clBlue);
    twin->AddOHLC(10, 12, 13, 8, 9);
    ASSERT_NE(twin->SizeValues(), nullptr);
    b2.chart.LeftAxis()->SetInverted(true);
    b2.chart.RenderToImage();
    EXPECT_EQ(twin->Pen().Color, clRed);
    EXPECT_EQ(twin->HighLowPen().Color, clRed);
}

TEST(CandleExSeries, ModesDrawEveryBarTheLastOrNone)
{
    const struct { int mode; int bars; } cases[] = {{0, 10}, {1, 1}, {2, 10}, {3, 0}, {7, 0}};
    for (const auto& mc : cases) {
        CandleScene c;
        for (int i = 0; i < 10; ++i) c.s->AddOHLCEx(20 + 30 * i, 100, 100, 100, 150, 10, 0);
        c.s->SetMode(mc.mode);
        const QImage img = c.b.chart.RenderToImage();
        // Normal candles are 4 + 1 pixels wide; sized ones 10 - 1 + 1.
        const int perBar = mc.mode == 0 ? 5 : 10;
        EXPECT_EQ(ColumnsWith(img, clRed), mc.bars * perBar) << "mode " << mc.mode;
        if (mc.mode == 1) {
            EXPECT_EQ(img.pixel(290, 175), Rgb(clRed));
        }
    }
}

TEST(CandleExSeries, StickCandleToThePixel)
{
    CandleScene c;
    c.s->SetCandleWidth(5);
    c.s->AddOHLCEx(100, 100, 200, 50, 150, 0, 0);  // up: rows 150..200 of the body, wick 100..250
    c.s->AddOHLCEx(200, 120, 140, 110, 120, 0, 0);  // flat after a higher close: one row tall
    c.s->Pen().Visible = true;
    const QImage img = c.b.chart.RenderToImage();
    // Body columns x - 2 .. x + 3, rows 300-150 .. 300-100-1.
    EXPECT_EQ(ColumnsWith(img, clRed, 0, 300), 6);
    EXPECT_EQ(img.pixel(98, 150), Rgb(clRed));
    EXPECT_EQ(img.pixel(103, 199), Rgb(clRed));
    EXPECT_NE(img.pixel(104, 180), Rgb(clRed));
    EXPECT_NE(img.pixel(97, 180), Rgb(clRed));
    EXPECT_NE(img.pixel(98, 200), Rgb(clRed));
    // The wick: from the high's row - 1 to the low's row - 2.
    EXPECT_EQ(img.pixel(100, 99), Rgb(clRed));
    EXPECT_NE(img.pixel(100, 98), Rgb(clRed));
    EXPECT_EQ(img.pixel(100, 248), Rgb(clRed));
    EXPECT_NE(img.pixel(100, 249), Rgb(clRed));
    // Flat bar: the close row moves up one, the body is one row.
    EXPECT_EQ(img.pixel(198, 179), Rgb(clBlue));
    EXPECT_NE(img.pixel(198, 180), Rgb(clBlue));
    EXPECT_NE(img.pixel(198, 178), Rgb(clBlue));

    // Without the candle pen the top edge moves up one more.
    c.s->Pen().Visible = false;
    const QImage img2 = c.b.chart.RenderToImage();
    EXPECT_EQ(img2.pixel(98, 149), Rgb(clRed));
    EXPECT_EQ(img2.pixel(198, 178), Rgb(clBlue));
}

TEST(CandleExSeries, EffectPhasesAndColours)
{
    CandleScene c;
    c.s->AddOHLCEx(100, 100, 200, 50, 150, 0, 1);
    c.s->AddOHLCEx(200, 100, 200, 50, 150, 0, 2);
    c.s->AddOHLCEx(300, 100, 200, 50, 150, 0, 0);
    EXPECT_EQ(c.s->Timer()->interval(), 100);
    c.s->SetEffect(true);
    EXPECT_TRUE(c.s->Timer()->isActive());
    c.s->OnTimer();
    EXPECT_EQ(c.s->EffectPhase(), 1);
    EXPECT_EQ(c.s->Timer()->interval(), 2000);
    const QImage shown = c.b.chart.RenderToImage();
    // Effect 1: the down effect colour; 2: the up one; both wide (x - 4 .. x + 4 at width 4).
    EXPECT_EQ(shown.pixel(96, 175), Rgb(c.s->EffectDownColor()));
    EXPECT_EQ(shown.pixel(204, 175), Rgb(c.s->EffectUpColor()));
    EXPECT_NE(shown.pixel(205, 175), Rgb(c.s->EffectUpColor()));
    EXPECT_EQ(shown.pixel(300, 175), Rgb(clRed));
    EXPECT_NE(shown.pixel(296, 175), Rgb(clRed));
    c.s->OnTimer();
    EXPECT_EQ(c.s->EffectPhase(), 0);
    EXPECT_EQ(c.s->Timer()->interval(), 100);
    EXPECT_EQ(c.b.chart.RenderToImage().pixel(200, 175), Rgb(clRed));

    // EffectKeep 0 in the shown phase: the timer stops, the phase stays.
    c.s->OnTimer();
    c.s->SetEffectKeep(0);
    EXPECT_FALSE(c.s->Timer()->isActive());
    EXPECT_EQ(c.s->EffectPhase(), 1);
    EXPECT_EQ(c.b.chart.RenderToImage().pixel(200, 175), Rgb(c.s->EffectUpColor()));
    // A tick that finds it 0 returns to phase 0.
    c.s->SetEffect(true);
    c.s->OnTimer();
    EXPECT_FALSE(c.s->Timer()->isActive());
    EXPECT_EQ(c.s->EffectPhase(), 0);
    // Switching the effect off hides it whatever the phase.
    c.s->SetEffectKeep(20);
    c.s->OnTimer();
    c.s->SetEffect(false);
    EXPECT_EQ(c.s->EffectPhase(), 1);
    EXPECT_EQ(c.b.chart.RenderToImage().pixel(200, 175), Rgb(clRed));
}

TEST(CandleExSeries, AddOHLCExLeavesTheSeriesWhereItIsInEveryMode)
{
    // The drawing order belongs to the plot list: an overlay put at the
    // front stays behind the series after it.
    BareChart b;
    auto* candles = new CandleEx(&b.chart);
    candles->SetParentChart(&b.chart);
    std::vector<ChartSeries*> others;
    for (int k = 0; k < 3; ++k) {
        others.push_back(new ChartLineSeries(&b.chart));
        others.back()->SetParentChart(&b.chart);
    }
    for (int mode : {1, 2, 0}) {
        candles->SetMode(mode);
        candles->AddOHLCEx(candles->Count(), 1, 2, 0, 1, 3, 0);
        EXPECT_EQ(b.chart.SeriesIndexOf(candles), 0) << mode;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(b.chart.Series(k + 1), others[size_t(k)]) << mode;
    }
    EXPECT_EQ(candles->Count(), 3);
}

TEST(ChartShapeEx, DrawsThePictureOnlyWithTwoPoints)
{
    for (int points : {1, 2, 3}) {
        BareChart b;
        auto* s = new TChartShapeEx(&b.chart);
        s->SetParentChart(&b.chart);
        s->SetStyle(ChartShapeStyle::Rectangle);
        s->Bmp = Solid(4, 4, clGreen);
        for (int i = 0; i < points; ++i) s->AddXY(100 + 40 * i, 100 + 40 * i);
        const QImage img = b.chart.RenderToImage();
        EXPECT_EQ(ColumnsWith(img, clGreen) > 0, points == 2) << points;
    }
}

TEST(ChartShapeEx, PictureAndMarginByUpDown)
{
    const struct { int upDown; TColor colour; int margin; } cases[] = {{0, clGreen, 5}, {3, clAqua, -10}, {-1, clFuchsia, 20}};
    for (const auto& sc : cases) {
        BareChart b;
        auto* s = new TChartShapeEx(&b.chart);
        s->SetParentChart(&b.chart);
        s->SetStyle(ChartShapeStyle::Rectangle);
        s->Bmp = Solid(4, 4, clGreen);
        s->UpBmp = Solid(4, 4, clAqua);
        s->DownBmp = Solid(4, 4, clFuchsia);
        s->Margin = 5;
        s->MarginUp = -10;
        s->MarginDown = 20;
        s->UpDown = sc.upDown;
        s->AddXY(100, 200);  // rows 100..150, columns 100..140
        s->AddXY(140, 150);
        const QImage img = b.chart.RenderToImage();
        const QRect r = s->AdjustedRectangle();
        EXPECT_EQ(img.pixel(120, r.top() + sc.margin), Rgb(sc.colour)) << sc.upDown;
        EXPECT_EQ(img.pixel(120, r.bottom() + sc.margin), Rgb(sc.colour)) << sc.upDown;
        EXPECT_NE(img.pixel(120, r.top() + sc.margin - 1), Rgb(sc.colour)) << sc.upDown;
        for (TColor other : {clGreen, clAqua, clFuchsia}) {
            if (other != sc.colour) {
                EXPECT_EQ(ColumnsWith(img, other), 0);
            }
        }
    }
    // An empty picture draws nothing; style 6 draws the platform's line.
    BareChart b;
    auto* s = new TChartShapeEx(&b.chart);
    s->SetParentChart(&b.chart);
    s->SetStyle(ChartShapeStyle::Rectangle);
    s->SetSeriesColor(clBlue);
    s->Pen().Color = clBlue;
    s->AddXY(100, 200);
    s->AddXY(140, 150);
    EXPECT_EQ(ColumnsWith(b.chart.RenderToImage(), clBlue), 0);
    s->SetStyle(ChartShapeStyle::Line);
    EXPECT_GT(ColumnsWith(b.chart.RenderToImage(), clBlue), 30);
}

TEST(KivoHexaSeries, SubChartWithASixSidedGrid)
{
    BareChart b;
    auto* h = new TKivoHexaSeries(&b.chart);
    h->SetParentChart(&b.chart);
    ASSERT_EQ(h->Count(), 1);
    EXPECT_EQ(h->Chart(0)->Name(), "HexaSeries");
    EXPECT_EQ(h->GetHeight(), 90);
    EXPECT_EQ(h->GetWidth(), 90);
    EXPECT_FALSE(h->Chart(0)->LegendVisible());
    ChartPolarGridSeries* grid = h->Hexa();
    EXPECT_EQ(grid->ParentChart(), h->Chart(0)->Chart());
    EXPECT_EQ(grid->Sides(), 6);
    EXPECT_EQ(h->GetTransParency(), 40);
    EXPECT_TRUE(grid->Circled());
    EXPECT_FALSE(grid->Centered());
    EXPECT_FALSE(grid->Pen().Visible);
    EXPECT_FALSE(grid->GridPen().Visible);
    h->SetTop(300 - h->GetHeight());
    EXPECT_EQ(h->GetTop(), 210);
    h->SetTransParency(10);
    EXPECT_EQ(grid->Transparency(), 10);
    h->SetWidth(60);
    EXPECT_EQ(h->Chart(0)->Width(), 60);

    TWaveSeries w;
    EXPECT_EQ(w.UpColor, clRed);
    EXPECT_EQ(w.DownColor, clBlue);
    EXPECT_TRUE(w.Items().empty());
}

}  // namespace
}  // namespace kivo
