// Layouts, level texts, stop texts and the state before the layout of the
// market-column and match-column ladders.

#include "controls/ladder/UKivoSpeed3OrderGrid.h"
#include "controls/ladder/UKivoSpeedOrderGrid.h"
#include "tests/controls/ladder/support_LadderFeed.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;

namespace {

// A level reads as quantity, blank, slash, then the count padded with blanks to three places: 1234
// and 5 give "1,234 /  5". A wider count is not cut, so 1234 orders print as "1,234", and a level
// of zeros still has a text.
TEST(MarketMatchLadders, LevelText)
{
    // The expected commas are those of US English, and the default locale belongs to the whole
    // process, so the test sets it rather than rely on the machine's.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Row {
        int qty, cnt;
        const char* text;
    } rows[] = {{1234, 5, "1,234 /  5"}, {0, 0, "0 /  0"}, {15, 123, "15 /123"}, {1000000, 1234, "1,000,000 /1,234"}};
    for (const Row& r : rows)
        EXPECT_EQ(TKivoSpeed3OrderGrid::LevelText(r.qty, r.cnt), r.text);
}

// The colour depends only on the side of the second price the first lies on: 2.51 and 2.49 against
// 2.50 give different colours, equality gives zero.
TEST(MarketMatchLadders, PriceLooksOfTheMarketColumnLadder)
{
    EXPECT_EQ(TKivoSpeed3OrderGrid::BaseColor(2.51, 2.50), 0x000000FFu);
    EXPECT_EQ(TKivoSpeed3OrderGrid::BaseColor(2.49, 2.50), 0x00FF0000u);
    EXPECT_EQ(TKivoSpeed3OrderGrid::BaseColor(2.50, 2.50), 0x00000000u);
    // 2.52 qualifies because it lies within 2.44 to 2.56 and is not the open price 2.50; 2.57
    // fails for being above the range.
    EXPECT_TRUE(TKivoSpeed3OrderGrid::OpenRangeStyle(false, 2.52, 2.44, 2.56, 2.50));
    EXPECT_FALSE(TKivoSpeed3OrderGrid::OpenRangeStyle(true, 2.50, 2.44, 2.56, 2.50));  // the open price
    EXPECT_FALSE(TKivoSpeed3OrderGrid::OpenRangeStyle(true, 2.57, 2.44, 2.56, 2.50));
}

// In the column list -1 marks a column the layout lacks; five columns drop both stops and move the
// rest one to the left. With 20 prices the market ladder has 24 rows: one on top, the five-level
// total, the prices on rows 2 to 21, the total on 22 and the tailer on 23. Without the five-level
// total, what follows it moves up by one.
TEST(MarketMatchLadders, Layouts)
{
    struct Row {
        bool market;
        bool seven;
        bool tot5;
        std::vector<int> cols;  // sell stop, sell order/match, sell market/book, price, ..., buy stop
        int rows, tot5Row, totRow, firstPriceRow;
    } rows[] = {
        {true, false, true, {-1, 0, 1, 2, 3, 4, -1}, 24, 1, 22, 2},
        {true, true, true, {0, 1, 2, 3, 4, 5, 6}, 24, 1, 22, 2},
        {true, true, false, {0, 1, 2, 3, 4, 5, 6}, 23, -1, 21, 1},
        {false, false, false, {-1, 0, 1, 2, 3, 4, -1}, 22, -1, 21, 1},
        {false, true, true, {0, 1, 2, 3, 4, 5, 6}, 23, 1, 22, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.market) + std::to_string(r.seven) + std::to_string(r.tot5));
        if (r.market) {
            TKivoSpeed3OrderGrid g;
            g.SetColumStyle(r.seven ? TKivoSpeed3OrderGrid::cs7Colum : TKivoSpeed3OrderGrid::cs5Colum);
            g.SetTot5Hoga(r.tot5);
            EXPECT_EQ((std::vector<int>{g.SellStopCol(), g.SellOrderCol(), g.SellMarketCol(), g.HogaCol(),
                                        g.BuyMarketCol(), g.BuyOrderCol(), g.BuyStopCol()}),
                      r.cols);
            EXPECT_EQ(g.RowCount(), r.rows);
            EXPECT_EQ(g.Tot5HogaRow(), r.tot5Row);
            EXPECT_EQ(g.TotHogaRow(), r.totRow);
            EXPECT_EQ(g.TailerRow(), r.rows - 1);
            EXPECT_EQ(g.ListIndex(r.firstPriceRow), 0);
            EXPECT_EQ(g.FCenterPos(), 10);
        } else {
            TKivoSpeedOrderGrid g;
            g.SetColumStyle(r.seven ? TKivoSpeedOrderGrid::cs7Colum : TKivoSpeedOrderGrid::cs5Colum);
            // This ladder has no rows until it is given a price count, while the market ladder
            // above starts with its 20 prices.
            g.SetHogaCount(20);
            g.SetTot5Hoga(r.tot5);
            EXPECT_EQ((std::vector<int>{g.SellStopCol(), g.SellMatchCol(), g.SellOrderCol(), g.HogaCol(),
                                        g.BuyOrderCol(), g.BuyMatchCol(), g.BuyStopCol()}),
                      r.cols);
            EXPECT_EQ(g.RowCount(), r.rows);
            EXPECT_EQ(g.Tot5HogaRow(), r.tot5Row);
            EXPECT_EQ(g.TotHogaRow(), r.totRow);
            EXPECT_EQ(g.ListIndex(r.firstPriceRow), 0);
        }
    }
}

// Before the layout no column is of any kind: no gesture role, empty cells,
// and painting does not fail.
TEST(MarketMatchLadders, BeforeTheLayout)
{
    // A new market ladder already has five columns and a centre index, but no column has a kind
    // yet, so lookups by kind give -1 and callers must allow for that.
    TKivoSpeed3OrderGrid m;
    EXPECT_EQ(m.ColCount(), 5);
    EXPECT_EQ(m.HogaCol(), -1);
    EXPECT_EQ(m.SellOrderCol(), -1);
    EXPECT_EQ(m.FCenterPos(), 10);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(m.RoleAt(c, 5).Kind, TRoleKind::Other);
        EXPECT_EQ(m.CellSpec(c, 0).Text, "");
        EXPECT_EQ(m.RoleAt(c, 1).Kind, TRoleKind::Other);
    }
    TKivoSpeedOrderGrid o;
    EXPECT_EQ(o.RowCount(), 0);
    EXPECT_FALSE(o.LaidOut());
    // The column style alone does not lay this ladder out, so a cell asked for now still has the
    // role Other.
    o.SetColumStyle(TKivoSpeedOrderGrid::cs7Colum);
    EXPECT_FALSE(o.LaidOut());
    EXPECT_EQ(o.MatchCellAt(1, 0).Kind, TMatchRole::Other);
    for (CellGrid* g : {static_cast<CellGrid*>(&m), static_cast<CellGrid*>(&o)}) {
        g->resize(300, 400);
        // Painting into an image needs no window, so the cells can be painted in this half-made
        // state directly.
        QImage img(300, 400, QImage::Format_ARGB32);
        QPainter p(&img);
        g->PaintCells(p, QRegion());
    }
}

// A stop's text is its quantity with its ticks in brackets. The handler gives ticks without a sign
// and the sell side shows them negated: 4 with 3 ticks reads "4(-3)", while 0 ticks carries no
// sign.
TEST(MarketMatchLadders, StopTexts)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TKivoSpeed3OrderGrid g;
    g.SetColumStyle(TKivoSpeed3OrderGrid::cs7Colum);
    g.SetCode("201W9250");
    g.resize(520, 640);
    // The mouse events below go to windowHandle(), which exists only once the native window has
    // been made, hence the wait.
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    Recorder rec;
    rec.Attach(g, &g);
    HostItems host;
    g.UpdateMaster(host.Master(2.50, 3.25, 1.75));
    g.UpdateHoga(host.Hoga(LadderQuote(2.50, 2.49)));
    g.UpdatePrice(host.Price(2.52, 2.50, 2.56, 2.44));
    // Prices are doubles, so the row is found within a tolerance rather than by equality; -1 means
    // the price is not in the list.
    auto rowOf = [&](double p) {
        for (int i = 0; i < g.HogaCount(); ++i)
            if (std::fabs(g.Core().RowPrice(i) - p) < 1e-7)
                return g.RowOfIndex(i);
        return -1;
    };
    struct Row {
        bool sell;
        double price;
        int qty, tick;
        const char* text;
    } rows[] = {{false, 2.55, 2, 0, "2(0)"}, {true, 2.47, 4, 3, "4(-3)"}};
    for (const Row& r : rows) {
        // The handler runs inside the double click, so its answers must be set beforehand.
        rec.stopQty = r.qty;
        rec.stopTick = r.tick;
        const int c = r.sell ? g.SellStopCol() : g.BuyStopCol();
        const QPoint at = g.CellRect(c, rowOf(r.price)).center();
        QTest::mouseMove(g.windowHandle(), at);
        QTest::mouseDClick(g.windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_EQ(g.CellSpec(c, rowOf(r.price)).Text, r.text);
    }
}

}  // namespace
