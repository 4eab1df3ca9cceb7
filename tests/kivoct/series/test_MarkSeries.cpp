// The mark series: mark lists put, updated and removed through Signal and
// AddSellBuy (wildcards of Find, another function's pointer, the last mark
// taking its point along), the picture tables, the stacking geometry probed
// on rendered pictures, texts shown or hidden by side and image, recolouring,
// the value range, the rows the marks reach past their levels and the range
// widened to hold them, a stack too long for its room drawn inside it, and
// the repaint timer.

#include "kivoct/series/UKivoSellBuySeries.h"
#include "kivoct/series/UKivoSignalSeries.h"
#include "tests/kivoct/support/support_BareChart.h"

#include "platform/chart/ChartFunction.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTimer>

#include <gtest/gtest.h>

namespace kivo {
namespace {

using testing::BareChart;
using testing::HasDark;
using testing::Rgb;
using testing::Solid;

struct Funcs {
    ChartFunction a, b;
};

TEST(SignalSeries, PutUpdateAndRemoveMarks)
{
    Funcs f;
    TSignalSeries s;
    TSignalList* list = s.Signal(&f.a, 12, 2, 95.5, "골든", 0, "매수");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(s.Count(), 1);
    EXPECT_EQ(s.XValues().Value(0), 12);
    EXPECT_EQ(s.Label(0), "골든");
    EXPECT_EQ(list->Low, 95.5);

    // The same function, name, side and image: one mark, text replaced.
    EXPECT_EQ(s.Signal(&f.a, 12, 2, 94, "골든", 0, "다시"), list);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Items(0)->Mark, "다시");
    EXPECT_EQ(list->Low, 94);

    // A sell mark of another function sets the high and adds a mark.
    s.Signal(&f.b, 12, 1, 110, "데드", 2, "매도");
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->High, 110);
    EXPECT_EQ(list->Items(1)->Func, &f.b);
    EXPECT_EQ(list->Items(1)->List, list);

    // Removing with another function's pointer leaves the mark.
    EXPECT_EQ(s.Signal(&f.b, 12, 0, 0, "골든", 0, ""), list);
    EXPECT_EQ(list->Count(), 2);

    // Side 0 where nothing is: nothing, no list.
    EXPECT_EQ(s.Signal(&f.a, 13, 0, 0, "골든", 0, ""), nullptr);
    EXPECT_EQ(s.Count(), 1);

    EXPECT_EQ(s.Signal(&f.a, 12, 0, 0, "골든", 0, ""), list);
    EXPECT_EQ(list->Count(), 1);
    // The last mark goes: the bar loses its point, and the caller gets no list.
    EXPECT_EQ(s.Signal(&f.b, 12, 0, 0, "데드", 0, ""), nullptr);
    EXPECT_EQ(s.Count(), 0);
}

TEST(SignalSeries, FindTreatsSideAndImageZeroAsAnyAndReturnsTheLast)
{
    Funcs f;
    TSignalList l;
    l.Signal(&f.a, "A", 2, 1, "first", 0, 0, 0);
    l.Signal(&f.a, "A", 1, 3, "second", 0, 0, 0);
    l.Signal(&f.b, "A", 2, 1, "other", 0, 0, 0);
    l.Signal(&f.a, "a", 2, 1, "case", 0, 0, 0);
    const struct { int side, image; const char* expected; } cases[] = {
        {0, 0, "second"}, {2, 0, "first"}, {0, 1, "first"}, {1, 3, "second"}, {1, 1, nullptr}, {4, 0, nullptr},
    };
    for (const auto& c : cases) {
        TSignalInfo* m = l.Find(&f.a, "A", c.side, c.image);
        if (!c.expected) {
            EXPECT_EQ(m, nullptr) << c.side << "/" << c.image;
        } else {
            ASSERT_NE(m, nullptr) << c.side << "/" << c.image;
            EXPECT_EQ(m->Mark, c.expected);
        }
    }
    // Putting with image 0 updates a mark of any image instead of adding one.
    EXPECT_EQ(l.Signal(&f.a, "A", 2, 0, "upd", 7000, 3, 9)->Mark, "upd");
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l.Items(0)->OrderPrice, 7000);
    EXPECT_EQ(l.Items(0)->ClientUse, 9);
    // Removal by side: only that side; then every side of the name.
    l.NotSignal(&f.a, "A", 1);
    EXPECT_EQ(l.Count(), 3);
    l.NotSignal(&f.a, "A", 0);
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Item(5), nullptr);
    EXPECT_EQ(l.Item(-1), nullptr);
}

TEST(SignalSeries, ClearSignalKeepsEmptiedPointsAndClearFreesAll)
{
    Funcs f;
    TSignalSeries s;
    s.Signal(&f.a, 1, 2, 10, "A", 0, "");
    s.Signal(&f.a, 2, 1, 20, "A", 0, "");
    s.Signal(&f.b, 2, 1, 20, "B", 0, "");
    s.ClearSignal(&f.a);
    ASSERT_EQ(s.Count(), 2);
    EXPECT_EQ(s.SignalList(0)->Count(), 0);
    EXPECT_EQ(s.SignalList(1)->Count(), 1);
    s.Clear();
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.SignalList(0), nullptr);
}

TEST(SignalSeries, PlainPointIsNeverReadAsMarkList)
{
    Funcs f;
    TSignalSeries s;
    EXPECT_EQ(s.AddValue(5, 2, 0, 0, "plain", clGreen), 0);
    EXPECT_EQ(s.YValues().Value(0), 2);
    EXPECT_EQ(s.SignalList(0), nullptr);
    EXPECT_EQ(s.Signal(&f.a, 5, 0, 0, "plain", 0, ""), nullptr);
    TSignalList* list = s.Signal(&f.a, 5, 2, 50, "A", 0, "");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.SignalList(1), list);
    EXPECT_EQ(s.SignalList(0), nullptr);
}

TEST(MarkSeries, RemovalThatEmptiesTheBarReturnsNoList)
{
    Funcs f;
    TSignalSeries sig;
    sig.Signal(&f.a, 3, 1, 10, "A", 0, "");
    sig.Signal(&f.a, 4, 1, 10, "A", 0, "");
    EXPECT_EQ(sig.Signal(&f.a, 3, 0, 0, "A", 0, ""), nullptr);
    ASSERT_EQ(sig.Count(), 1);
    EXPECT_EQ(sig.XValues().Value(0), 4);
    EXPECT_NE(sig.SignalList(0), nullptr);
    TSellBuySeries sb;
    sb.AddSellBuy(3, 10, 2, "A", 0, "");
    sb.AddSellBuy(4, 10, 2, "A", 0, "");
    EXPECT_EQ(sb.AddSellBuy(4, 0, 0, "A", 0, ""), nullptr);
    ASSERT_EQ(sb.Count(), 1);
    EXPECT_EQ(sb.SellBuyList(0)->Items(0)->YValue, 10);
}

TEST(SellBuySeries, MarksByNameWithTheirOwnValues)
{
    TSellBuySeries s;
    TSellBuyList* list = s.AddSellBuy(7, 100, 2, "B", 0, "t1");
    ASSERT_NE(list, nullptr);
    // Same name and image: one mark with the later value and text.
    EXPECT_EQ(s.AddSellBuy(7, 101, 2, "B", 0, "t2"), list);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Items(0)->YValue, 101);
    EXPECT_EQ(list->Items(0)->Mark, "t2");
    // Another image adds; an update with image 0 hits the last of any image.
    s.AddSellBuy(7, 102, 2, "B", 1, "t3");
    EXPECT_EQ(list->Count(), 2);
    s.AddSellBuy(7, 103, 2, "B", 0, "t4");
    EXPECT_EQ(list->Items(1)->YValue, 103);
    EXPECT_EQ(list->Items(0)->YValue, 101);
    // Find compares the side always, 0 included.
    EXPECT_EQ(list->Find("B", 0, 0), nullptr);
    s.AddSellBuy(7, 120, 1, "B", 0, "s");
    s.AddSellBuy(7, 130, 1, "C", 0, "c");
    EXPECT_EQ(list->Count(), 4);
    // Removal by name takes both sides of that name.
    EXPECT_EQ(s.AddSellBuy(7, 0, 0, "B", 0, ""), list);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Items(0)->Name, "C");
    EXPECT_EQ(s.AddSellBuy(7, 0, 0, "C", 0, ""), nullptr);
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.AddSellBuy(8, 0, 0, "C", 0, ""), nullptr);
}

TEST(MarkSeries, ABarMarkedAgainGoesBackToItsPlaceInBarOrder)
{
    Funcs f;
    TSignalSeries sig;
    for (int bar : {1, 5, 9})
        sig.Signal(&f.a, bar, 2, 10, "A", 0, "");
    sig.Signal(&f.a, 5, 0, 0, "A", 0, "");  // withdrawn: the point goes
    sig.Signal(&f.a, 5, 1, 20, "A", 0, "");  // marked again
    sig.Signal(&f.b, 3, 1, 20, "B", 0, "");  // another function's earlier bar
    sig.Signal(&f.b, 9, 1, 20, "B", 0, "");  // joins the bar's list
    sig.Signal(&f.b, 12, 1, 20, "B", 0, "");
    EXPECT_EQ(sig.XValues().Values(), (std::vector<double>{1, 3, 5, 9, 12}));
    EXPECT_TRUE(sig.XSorted());
    EXPECT_EQ(sig.FindListPoint(5), 2);
    EXPECT_EQ(sig.SignalList(3)->Count(), 2);
    EXPECT_EQ(sig.Label(1), "B");
    TSellBuySeries sb;
    for (int bar : {4, 2, 3})
        sb.AddSellBuy(bar, 10, 2, "A", 0, "");
    EXPECT_EQ(sb.XValues().Values(), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(sb.FindListPoint(3), 1);
}

TEST(MarkSeries, PictureTables)
{
    TSignalSeries sig;
    TSellBuySeries sb;
    const struct { int side, image; const char* signal; const char* sellBuy; } cases[] = {
        {2, 0, "BUY1_ARROW", "BUY1_ARROW"},     {2, 1, "BUY2_ARROW", "BUY2_ARROW"},
        {2, 2, "BUY3_ARROW", "BUY3_ARROW"},     {2, 3, "BUY1_ARROW", "BUY1_ARROW"},
        {2, 7, "BUY1_ARROW", "BUY1_ARROW"},     {2, 9, "SMILE1", "BUY1_ARROW"},
        {2, 10, "SMILE2", "BUY1_ARROW"},        {2, 11, "BIGSMILE1", "BUY1_ARROW"},
        {2, 12, "BIGSMILE2", "BUY1_ARROW"},     {2, 13, "BUY1_ARROW", "BUY1_ARROW"},
        {1, 0, "SELL1_ARROW", "SELL1_ARROW"},   {1, 2, "SELL3_ARROW", "SELL3_ARROW"},
        {1, 3, "SELL_LOSSCUT", "SELL_LOSSCUT"}, {1, 4, "SELL_APPLE", "SELL_APPLE"},
        {1, 5, "SELL_INSURANCE", "SELL_INSURANCE"}, {1, 7, "SELL1_ARROW", "SELL1_ARROW"},
        {1, 9, "SMILE1", "SELL1_ARROW"},        {1, 10, "SMILE3", "SELL1_ARROW"},
        {1, 12, "BIGSMILE3", "SELL1_ARROW"},    {4, 3, "SELL_LOSSCUT", "SELL_LOSSCUT"},
        {4, 10, "SMILE3", "SELL1_ARROW"},       {3, 1, "SELL2_ARROW", "SELL2_ARROW"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TMarkSeries::PictureName(sig.PictureOf(c.side, c.image)), c.signal) << c.side << "/" << c.image;
        EXPECT_EQ(TMarkSeries::PictureName(sb.PictureOf(c.side, c.image)), c.sellBuy) << c.side << "/" << c.image;
    }
    // The resources at their sizes; the sell/buy series loads no smiles.
    EXPECT_EQ(sig.Picture(mpBuy1).size(), QSize(17, 17));
    EXPECT_EQ(sig.Picture(mpSell3).size(), QSize(24, 24));
    EXPECT_EQ(sig.Picture(mpSmile2).size(), QSize(15, 15));
    EXPECT_EQ(sig.Picture(mpLossCut).width(), 20);
    EXPECT_FALSE(sb.Picture(mpInsurance).isNull());
    EXPECT_TRUE(sb.Picture(mpSmile1).isNull());
}

// Solid test pictures in place of the arrows so each one's rows can be probed.
template <class S>
S* MarkScene(BareChart& b)
{
    auto* s = new S(&b.chart);
    s->SetParentChart(&b.chart);
    s->SetImageTransparent(false);
    s->SetPicture(mpBuy1, Solid(17, 17, clGreen));
    s->SetPicture(mpBuy3, Solid(23, 24, clAqua));
    s->SetPicture(mpSell1, Solid(17, 17, clFuchsia));
    s->SetPicture(mpSell2, Solid(17, 16, clYellow));
    s->SetPicture(mpLossCut, Solid(20, 31, clLime));
    return s;
}

// Rows of column x holding colour c: first and last (-1 when none).
std::pair<int, int> RowsOf(const QImage& img, int x, TColor c)
{
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y) {
        if (img.pixel(x, y) != Rgb(c)) continue;
        if (first < 0) first = y;
        last = y;
    }
    return {first, last};
}

TEST(SignalSeries, StacksPicturesFromTheLowAndTheHigh)
{
    Funcs f;
    BareChart b;
    auto* s = MarkScene<TSignalSeries>(b);
    s->Signal(&f.a, 50, 2, 100, "A", 0, "");  // low 100: row 200
    s->Signal(&f.b, 50, 2, 100, "B", 2, "");
    s->Signal(&f.a, 50, 1, 150, "C", 0, "");  // high 150: row 150
    s->Signal(&f.b, 50, 1, 150, "D", 1, "");
    s->Signal(&f.a, 50, 4, 100, "E", 3, "");  // below, from the sell table
    const QImage img = b.chart.RenderToImage();
    const TSignalList* list = s->SignalList(0);
    // First buy: top row 200 + 15 - 17 div 2, 17 rows, columns 50 - 8 on.
    EXPECT_EQ(RowsOf(img, 50, clGreen), std::make_pair(207, 223));
    EXPECT_EQ(img.pixel(42, 210), Rgb(clGreen));
    EXPECT_NE(img.pixel(41, 210), Rgb(clGreen));
    EXPECT_EQ(img.pixel(58, 210), Rgb(clGreen));
    EXPECT_NE(img.pixel(59, 210), Rgb(clGreen));
    EXPECT_EQ(list->Items(0)->Pos, 224);
    // The second starts from the first one's text position.
    EXPECT_EQ(RowsOf(img, 50, clAqua), std::make_pair(227, 250));
    EXPECT_EQ(list->Items(1)->Pos, 251);
    // The side-4 mark stacks on as well, with the loss-cut picture.
    EXPECT_EQ(RowsOf(img, 50, clLime), std::make_pair(251 - 15 + 15, 251 - 15 + 15 + 30));
    EXPECT_EQ(list->PosBuy, 251 + 10 - 15 + 31 + 5 + 5 - 5);
    // First sell: bottom edge 17 div 2 - 5 above the high's row.
    EXPECT_EQ(RowsOf(img, 50, clFuchsia), std::make_pair(130, 146));
    EXPECT_EQ(list->Items(2)->Pos, 115);
    EXPECT_EQ(RowsOf(img, 50, clYellow), std::make_pair(115 - 8 - 16 + 5, 115 - 8 + 4));
    EXPECT_EQ(list->PosSell, 115 - 8 - 16 - 10);
}

TEST(SellBuySeries, EveryMarkSitsAtItsOwnValue)
{
    BareChart b;
    auto* s = MarkScene<TSellBuySeries>(b);
    s->AddSellBuy(80, 100, 2, "A", 0, "");
    s->AddSellBuy(80, 60, 2, "B", 2, "");
    s->AddSellBuy(80, 150, 1, "C", 0, "");
    const QImage img = b.chart.RenderToImage();
    EXPECT_EQ(RowsOf(img, 80, clGreen), std::make_pair(207, 223));
    EXPECT_EQ(RowsOf(img, 80, clAqua), std::make_pair(240 - 12 + 15, 240 - 12 + 15 + 23));
    EXPECT_EQ(RowsOf(img, 80, clFuchsia), std::make_pair(130, 146));
}

TEST(MarkSeries, DrawingStopsAtAnUnknownSide)
{
    Funcs f;
    BareChart b;
    auto* s = MarkScene<TSignalSeries>(b);
    s->Signal(&f.a, 50, 8, 100, "X", 0, "");
    s->Signal(&f.a, 50, 2, 100, "A", 0, "");
    const QImage img = b.chart.RenderToImage();
    EXPECT_EQ(RowsOf(img, 50, clGreen).first, -1);
}

struct TextCase {
    int side, image;
    bool shownSignal, shownSellBuy;
};

TEST(MarkSeries, TextsShownOrHiddenBySideAndImage)
{
    const TextCase cases[] = {
        {1, 2, true, true},  {1, 3, false, false}, {1, 8, false, false}, {1, 9, true, false},
        {3, 5, false, false}, {2, 3, true, true},  {4, 4, true, true},   {5, 4, true, true},
    };
    for (const TextCase& c : cases) {
        for (int kind = 0; kind < 2; ++kind) {
            Funcs f;
            BareChart b;
            TMarkSeries* s;
            if (kind == 0) {
                auto* sig = MarkScene<TSignalSeries>(b);
                sig->Signal(&f.a, 200, c.side, 150, "N", c.image, "가나다");
                s = sig;
            } else {
                auto* sb = MarkScene<TSellBuySeries>(b);
                sb->AddSellBuy(200, 150, c.side, "N", c.image, "가나다");
                s = sb;
            }
            for (int p = 0; p < mpCount; ++p) {
                if (!s->Picture(TMarkPicture(p)).isNull()) s->SetPicture(TMarkPicture(p), Solid(10, 10, clSilver));
            }
            const QImage img = b.chart.RenderToImage();
            const int pos = static_cast<TMarkList*>(s->ListAt(0))->Item(0)->Pos;
            const bool shown = HasDark(img, QRect(170, pos, 60, 14));
            EXPECT_EQ(shown, kind == 0 ? c.shownSignal : c.shownSellBuy)
                << (kind == 0 ? "signal " : "sellbuy ") << c.side << "/" << c.image;
        }
    }
}

TEST(MarkSeries, RecolouringReplacesTheOldColourOfTheFirstTwoArrows)
{
    TSignalSeries s;
    QImage pic = Solid(17, 17, clWhite);
    for (int i = 0; i < 17; ++i) pic.setPixel(i, 8, Rgb(clRed));
    s.SetPicture(mpBuy1, pic);
    s.SetPicture(mpBuy2, pic);
    s.SetPicture(mpBuy3, pic);
    const QImage before = s.Picture(mpBuy1);
    s.SetBuyColor(clRed);
    EXPECT_EQ(s.Picture(mpBuy1), before);
    s.SetBuyColor(clGreen);
    EXPECT_EQ(s.BuyColor(), clGreen);
    for (TMarkPicture p : {mpBuy1, mpBuy2}) {
        EXPECT_EQ(s.Picture(p).pixel(3, 8), Rgb(clGreen));
        EXPECT_EQ(s.Picture(p).pixel(3, 7), Rgb(clWhite));
    }
    EXPECT_EQ(s.Picture(mpBuy3).pixel(3, 8), Rgb(clRed));
    EXPECT_EQ(before.pixel(3, 8), Rgb(clRed));  // the old picture was not written
    // The sell side keeps its own colour.
    s.SetPicture(mpSell1, pic);
    s.SetSellColor(clBlue);
    EXPECT_EQ(s.Picture(mpSell1).pixel(3, 8), Rgb(clRed));
}

TEST(MarkSeries, ValueRangeWidensForTheFirstMark)
{
    Funcs f;
    BareChart b;
    auto* sig = MarkScene<TSignalSeries>(b);
    sig->Signal(&f.a, 10, 2, 100, "A", 0, "");
    sig->Signal(&f.a, 20, 1, 200, "B", 0, "");
    sig->AddValue(30, 1, 0, 0, "plain", clDefault);
    b.chart.RenderToImage();
    const int h = sig->PointerHeight();
    int minPos = -1, maxPos = -1;
    double minV = 1000, maxV = -1000;
    sig->FindYMinMax(10, minPos, maxPos, minV, maxV);
    EXPECT_EQ(minPos, 10);
    EXPECT_DOUBLE_EQ(minV, 100 - h - 5);
    sig->FindYMinMax(20, minPos, maxPos, minV, maxV);
    EXPECT_EQ(maxPos, 20);
    EXPECT_DOUBLE_EQ(maxV, 200 + h + 5);
    // A plain point and a bar without marks change nothing.
    for (int x : {30, 40}) {
        sig->FindYMinMax(x, minPos, maxPos, minV, maxV);
        EXPECT_EQ(minPos, 10);
        EXPECT_EQ(maxPos, 20);
    }
    // The marks never widen an automatic axis.
    double mn = 0, mx = 0;
    EXPECT_FALSE(sig->MinMaxY(0, 2, &mn, &mx));

    auto* sb = MarkScene<TSellBuySeries>(b);
    sb->AddSellBuy(5, 50, 2, "A", 0, "");
    b.chart.RenderToImage();
    minV = 1000;
    sb->FindYMinMax(5, minPos, maxPos, minV, maxV);
    EXPECT_DOUBLE_EQ(minV, 50 - sb->PointerHeight() - 5);
}

// The rows of text the marks' words take.
int MarkTextRows(BareChart& b)
{
    QFont font = b.chart.Font().Font;
    font.setBold(true);
    font.setPointSize(10);
    return QFontMetrics(font).height();
}

const TMarkReach* ReachAt(const std::vector<TMarkReach>& Reach, double Value)
{
    for (const TMarkReach& r : Reach)
        if (r.Value == Value) return &r;
    return nullptr;
}

TEST(MarkSeries, ReachHoldsEveryPictureAndWordOfAStack)
{
    Funcs f;
    BareChart b;
    auto* s = MarkScene<TSignalSeries>(b);
    s->Signal(&f.a, 50, 2, 100, "A", 0, "가나");  // low 100: row 200
    s->Signal(&f.b, 50, 2, 100, "B", 2, "다라");
    s->Signal(&f.a, 50, 1, 150, "C", 0, "마바");  // high 150: row 150
    s->Signal(&f.b, 50, 1, 150, "D", 1, "사아");
    const QImage img = b.chart.RenderToImage();
    const TSignalList* list = s->SignalList(0);
    std::vector<TMarkReach> reach;
    s->MarkReach(0, reach);
    ASSERT_EQ(reach.size(), 2u);
    const TMarkReach* below = ReachAt(reach, 100);
    const TMarkReach* above = ReachAt(reach, 150);
    ASSERT_TRUE(below && above);
    // The last word of each stack is its farthest row.
    const int text = MarkTextRows(b);
    EXPECT_EQ(below->Below, list->Items(1)->Pos + text - 200);
    EXPECT_EQ(above->Above, 150 - list->Items(3)->Pos);
    EXPECT_GE(below->Below, RowsOf(img, 50, clAqua).second + 1 - 200);
    EXPECT_GE(above->Above, 150 - RowsOf(img, 50, clYellow).first);
    // The words are there, and nothing lies beyond the reach.
    EXPECT_TRUE(HasDark(img, QRect(30, list->Items(1)->Pos, 40, text)));
    EXPECT_TRUE(HasDark(img, QRect(30, list->Items(3)->Pos, 40, text)));
    EXPECT_FALSE(HasDark(img, QRect(30, 200 + below->Below, 40, 20)));
    EXPECT_FALSE(HasDark(img, QRect(30, 150 - above->Above - 20, 40, 20)));

    // Hidden marks keep their pictures only.
    s->Marks().Visible = false;
    reach.clear();
    s->MarkReach(0, reach);
    ASSERT_EQ(reach.size(), 2u);
    EXPECT_EQ(ReachAt(reach, 100)->Below, RowsOf(img, 50, clAqua).second + 1 - 200);

    // Sell/buy marks each reach from their own value.
    auto* sb = MarkScene<TSellBuySeries>(b);
    sb->AddSellBuy(80, 100, 2, "A", 0, "");
    sb->AddSellBuy(80, 60, 2, "B", 2, "");
    sb->AddSellBuy(80, 150, 1, "C", 0, "");
    reach.clear();
    sb->MarkReach(0, reach);
    ASSERT_EQ(reach.size(), 3u);
    EXPECT_EQ(ReachAt(reach, 60)->Below, 240 - 12 + 15 + 24 - 240);
    EXPECT_EQ(ReachAt(reach, 100)->Below, 207 + 17 - 200);
    EXPECT_EQ(ReachAt(reach, 150)->Above, 150 - 130);
}

TEST(MarkSeries, RangeWidensUntilEveryReachFits)
{
    struct TFitCase {
        std::vector<TMarkReach> Reach;
        int Pixels;
        bool Inverted;
        double Min, Max;  // before
        double WantMin, WantMax;
    };
    const TFitCase cases[] = {
        {{{100, 19, 0}}, 100, false, 0, 100, 0, 125},          // 20 rows of 100 over the top
        {{{200, 19, 0}, {100, 0, 19}}, 100, false, 100, 200, 100 - 100.0 / 3, 200 + 100.0 / 3},
        {{{50, 9, 9}}, 100, false, 0, 100, 0, 100},            // room enough in the middle
        {{{100, 19, 0}}, 100, true, 0, 100, 0, 100},           // inverted: up is toward the minimum
        {{{100, 19, 0}}, 100, true, 100, 200, 75, 200},
        {{{100, 19, 0}}, 0, false, 0, 100, 0, 100},            // no rows yet
        {{{100, 19, 0}}, 100, false, 100, 100, 100, 100},      // no range yet
        // Two fifths of the rows at most, shared by what each end needs:
        // the values keep sixty rows.
        {{{100, 1000, 0}}, 100, false, 0, 100, 0, 100 / 0.6},
        {{{200, 1000, 0}, {100, 0, 1000}}, 100, false, 100, 200, 100 - 100.0 / 3, 200 + 100.0 / 3},
        {{{200, 59, 0}, {100, 0, 19}}, 100, false, 100, 200, 100 - 50.0 / 3, 250},  // 30 and 10 of 60 and 20
        // Values at or above zero: never below it, the other end takes the rows left.
        {{{200, 19, 0}, {0, 0, 19}}, 100, false, 0, 200, 0, 250},
        {{{0, 19, 0}}, 100, true, 0, 100, 0, 100},
        {{{10, 0, 19}}, 100, false, 10, 110, 0, 110},
        {{{110, 1000, 0}, {10, 0, 1000}}, 100, false, 10, 110, 0, 110 + 34 * 100.0 / 60},  // 6 rows under, 34 over
        {{{-50, 0, 19}}, 100, false, -50, 50, -75, 50},        // values below zero keep their range
    };
    for (const TFitCase& c : cases) {
        double lo = c.Min, hi = c.Max;
        FitMarkReach(c.Reach, c.Pixels, c.Inverted, lo, hi);
        EXPECT_NEAR(lo, c.WantMin, 1e-6) << c.Reach.size() << " " << c.Inverted;
        EXPECT_NEAR(hi, c.WantMax, 1e-6) << c.Reach.size() << " " << c.Inverted;
    }
}

// The rectangle around the pixels of colour c (words drawn over a picture
// leave its edges).
QRect BoundsOf(const QImage& img, TColor c)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == Rgb(c)) r |= QRect(x, y, 1, 1);
    return r;
}

TEST(MarkSeries, AStackLongerThanItsRoomStaysInsideIt)
{
    struct TRoomCase {
        const char* What;
        int Bar, Side;
        double Level;  // row 300 - Level
        int Count;
    };
    const TRoomCase cases[] = {
        {"buys under a low near the foot come closer", 200, 2, 60, 2},
        {"sells over a high near the top come closer", 200, 1, 240, 2},
        {"a buy under a low at the foot moves over its bar", 200, 2, 5, 1},
        {"a buy on the first column", 3, 2, 150, 1},
        {"a sell on the last column", 398, 1, 150, 1},
    };
    for (const TRoomCase& c : cases) {
        Funcs f;
        BareChart b;
        auto* s = MarkScene<TSignalSeries>(b);
        const TColor colours[2][2] = {{clFuchsia, clYellow}, {clGreen, clAqua}};  // sell 1, 2; buy 1, 3
        for (int k = 0; k < c.Count; ++k)
            s->Signal(k ? &f.b : &f.a, c.Bar, c.Side, c.Level, "M", c.Side == 2 ? 2 * k : k, "매수1");
        const QImage img = b.chart.RenderToImage();
        const TSignalList* list = s->SignalList(0);
        const int text = MarkTextRows(b);
        for (int k = 0; k < c.Count; ++k) {
            // Every picture whole, every word inside the rows.
            const QImage& picture = s->Picture(s->PictureOf(c.Side, c.Side == 2 ? 2 * k : k));
            EXPECT_EQ(BoundsOf(img, colours[c.Side == 2][k]).size(), picture.size()) << c.What << " " << k;
            EXPECT_GE(list->Items(k)->Pos, 0) << c.What;
            EXPECT_LE(list->Items(k)->Pos + text, 301) << c.What;
        }
        // In their order away from the bar.
        if (c.Count == 2) {
            const std::pair<int, int> near = RowsOf(img, c.Bar, colours[c.Side == 2][0]);
            const std::pair<int, int> far = RowsOf(img, c.Bar, colours[c.Side == 2][1]);
            if (c.Side == 2) EXPECT_LT(near.second, far.first) << c.What;
            else EXPECT_GT(near.first, far.second) << c.What;
        }
        // The word whole, beside the edge rather than cut by it.
        const QFont font(b.chart.Font().Font.family(), 10, QFont::Bold);
        const int word = QFontMetrics(font).horizontalAdvance("매수1");
        int first = -1, last = -1;
        for (int x = 0; x < img.width(); ++x)
            if (HasDark(img, QRect(x, list->Items(0)->Pos + 2, 1, text - 4))) {
                first = first < 0 ? x : first;
                last = x;
            }
        EXPECT_GE(last - first + 1, word - 4) << c.What;
    }
}

TEST(MarkSeries, RepaintTimerRunsWhileBlinkingWithPoints)
{
    Funcs f;
    BareChart b;
    auto* s = new TSignalSeries(&b.chart);
    s->SetParentChart(&b.chart);
    b.chart.show();
    QApplication::processEvents();
    EXPECT_TRUE(s->Blink());
    EXPECT_FALSE(s->Timer()->isActive());
    EXPECT_EQ(s->Timer()->interval(), 1000);
    s->SetBlink(true);
    EXPECT_TRUE(s->Timer()->isActive());
    s->OnTimer();  // no points: the timer stays off
    EXPECT_FALSE(s->Timer()->isActive());
    s->Signal(&f.a, 1, 2, 10, "A", 0, "");
    const int frames = b.chart.FrameCount();
    s->OnTimer();  // a point: repaint asked, the timer on again
    EXPECT_TRUE(s->Timer()->isActive());
    QApplication::processEvents();
    EXPECT_GT(b.chart.FrameCount(), frames);
    s->SetBlink(false);
    EXPECT_FALSE(s->Timer()->isActive());
    s->OnTimer();
    EXPECT_FALSE(s->Timer()->isActive());
}

}  // namespace
}  // namespace kivo
