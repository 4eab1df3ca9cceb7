// Pictures of the market-column, match-column and raw-record ladders for a
// person to look at: each layout with a busy option book, own open orders,
// stops, a last price and a hovered empty book cell; written to
// png/ladder_png/ in the build folder (KIVO_LADDER_PNG_DIR when set).

#include "controls/ladder/UKivoSpeed3OrderGrid.h"
#include "controls/ladder/UKivoSpeedGrid.h"
#include "controls/ladder/UKivoSpeedOrderGrid.h"
#include "tests/controls/ladder/support_LadderFeed.h"
#include "tests/controls/ladder/support_LadderPng.h"
#include "tests/controls/ladder/support_RawRecords.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;

namespace {

const QString kPngMatchCode = "201W9250";

// The path comes from PngOutDir() and the name alone, so a second picture with the same name
// replaces the first. A failed ASSERT here returns from this helper only, and the calling test
// goes on.
void SaveGridPng(QWidget& w, const QString& name)
{
    const QImage img = w.grab().toImage();
    ASSERT_FALSE(img.isNull());
    const QString path = QDir(PngOutDir()).filePath(name + ".png");
    ASSERT_TRUE(img.save(path)) << path.toStdString();
}

// Grid row that shows price p, or -1 when no row of the price list holds it. Prices are doubles,
// so they are compared within 1e-7, far below the 0.01 between rows: 2.53 finds its own row and
// never the one at 2.52 or 2.54.
template <class G>
int RowOf(G& g, const TLadderCore& core, double p)
{
    for (int i = 0; i < core.Count(); ++i)
        if (std::fabs(core.RowPrice(i) - p) < 1e-7)
            return g.RowOfIndex(i);
    return -1;
}

// The widget must be a shown top-level window, since the events go to its windowHandle(). The
// pointer moves to the cell first, so the grid has seen it there before the buttons go down.
void PngDClick(QWidget& w, const QPoint& at)
{
    QTest::mouseMove(w.windowHandle(), at);
    QTest::mouseDClick(w.windowHandle(), Qt::LeftButton, {}, at);
}

// Shows the grid and feeds it master, quote, orders and price, then double-clicks stops into it.
// The clicks come last because RowOf needs the price list that the feed builds.
template <class G>
void Show(G& g, Recorder& rec)
{
    g.SetHogaCount(20);
    g.SetCode(kPngMatchCode);
    g.resize(460, 600);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    rec.Attach(g, &g);
    HostItems host;
    g.UpdateMaster(host.Master(2.31, 3.31, 1.31));
    Quote q = LadderQuote(2.50, 2.49);
    const int sellQty[5] = {312, 1045, 877, 2203, 516};
    const int buyQty[5] = {498, 1320, 96, 1777, 2840};
    for (int i = 0; i < 5; ++i) {
        q.sell[i].qty = sellQty[i];
        q.buy[i].qty = buyQty[i];
        // Sell counts run 11, 18, 25, 32, 39 and buy counts 4, 9, 14, 19, 24, the same figures the
        // raw-record test writes out.
        q.sell[i].cnt = 11 + 7 * i;
        q.buy[i].cnt = 4 + 5 * i;
    }
    q.sell[3].price = 0;  // a gap in the book: an empty book cell
    g.UpdateHoga(host.Hoga(q));
    // Orders 101 and 102 share 2.45, so one row has 35 in two orders to show, against a single
    // order of 30 at 2.53.
    g.UpdateMatch(host.Match({{kPngMatchCode, 101, 2, 2.45, 20}, {kPngMatchCode, 102, 2, 2.45, 15}, {kPngMatchCode, 103, 1, 2.53, 30}}));
    g.UpdatePrice(host.Price(2.49, 2.47, 2.56, 2.43));
    // A negative column means the layout has no stop columns, and then there is no cell to click.
    if (g.SellStopCol() >= 0) {
        rec.stopQty = 10;
        rec.stopTick = 2;
        PngDClick(g, g.CellRect(g.SellStopCol(), RowOf(g, g.Core(), 2.46)).center());
        rec.stopQty = 5;
        rec.stopTick = 3;
        PngDClick(g, g.CellRect(g.BuyStopCol(), RowOf(g, g.Core(), 2.54)).center());
    }
}

}  // namespace

TEST(LadderPngMatch, MarketAndMatchColumnLadders)
{
    TraderFont font;
    for (bool seven : {true, false}) {
        {
            // The inner block destroys this grid and its window before the next ladder opens.
            TKivoSpeed3OrderGrid g;
            g.SetColumStyle(seven ? TKivoSpeed3OrderGrid::cs7Colum : TKivoSpeed3OrderGrid::cs5Colum);
            Recorder rec;
            Show(g, rec);
            // Hovering waits until Show is done, because its stop clicks leave the pointer on a
            // stop cell.
            QTest::mouseMove(g.windowHandle(), g.CellRect(g.SellMarketCol(), RowOf(g, g.Core(), 2.53)).center());
            SaveGridPng(g, seven ? "market_7_columns" : "market_5_columns");
        }
        {
            TKivoSpeedOrderGrid g;
            g.SetColumStyle(seven ? TKivoSpeedOrderGrid::cs7Colum : TKivoSpeedOrderGrid::cs5Colum);
            g.SetTot5Hoga(true);
            Recorder rec;
            Show(g, rec);
            QTest::mouseMove(g.windowHandle(), g.CellRect(g.SellOrderCol(), RowOf(g, g.Core(), 2.53)).center());
            SaveGridPng(g, seven ? "match_7_columns" : "match_5_columns");
        }
    }
}

TEST(LadderPngMatch, RawRecordLadder)
{
    TraderFont font;
    using namespace kivo::UKivoSpeedGrid;
    using namespace kivo::UKivoSpeedGrid::test;
    for (bool seven : {true, false}) {
        TKivoSpeedGrid g;
        g.SetColumStyle(seven ? kivo::UKivoSpeedGrid::cs7Colum : kivo::UKivoSpeedGrid::cs5Colum);
        g.SetTot5Hoga(seven);
        g.resize(480, 600);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        int stopQty = 0;
        // The grid asks for the quantity through q. The lambda reads stopQty by reference, so
        // setting it before each double click gives 10 for the first stop and 5 for the second.
        g.StopAddEvent = [&](char, double, int& q) { q = stopQty; };
        g.SetStopOrderTic(2);
        g.SetHogaMove(true);  // a tick grid: the book has gaps at 2.51 and 2.46
        g.SetPriceMastInfo(AsBytes(MastRec(kPngMatchCode, 231)));
        g.SetPriceCurrInfo(AsBytes(CurrRec(249)));
        // Prices are whole hundredths here: sells step from 250 to 252 and buys from 247 to 245,
        // which leaves the two gaps. The totals are passed separately and are not the sum of the
        // levels, as the five sells add up to only 4953.
        g.SetPriceHogaInfo(AsBytes(HogaRec({{250, 249, 312, 498, 11, 4},
                                            {252, 248, 1045, 1320, 18, 9},
                                            {253, 247, 877, 96, 25, 14},
                                            {254, 245, 2203, 1777, 32, 19},
                                            {255, 244, 516, 2840, 39, 24}},
                                           48212, 51730)));
        g.SetOrderMatchInfo(AsBytes(TableRec({{kPngMatchCode, 101, 2, 245, 20}, {kPngMatchCode, 102, 2, 245, 15},
                                              {kPngMatchCode, 103, 1, 253, 30}})));
        // Looks the row up again at each call, so it follows the price list as it stands then.
        auto rowOf = [&](double p) { return RowOf(g, g.Core(), p); };
        if (seven) {
            stopQty = 10;
            PngDClick(g, g.CellRect(g.SellStopCol(), rowOf(2.47)).center());
            stopQty = 5;
            PngDClick(g, g.CellRect(g.BuyStopCol(), rowOf(2.56)).center());
            g.SetStopPriceStyle(seven ? spPrice : spTick);
        }
        // Hover the empty buy book cell at 2.46: "매수2.46" on the select colour.
        QTest::mouseMove(g.windowHandle(), g.CellRect(g.BuyOrderCol(), rowOf(2.46)).center());
        // The text is read from the cell's spec, so the hover is checked without judging pixels,
        // in both layouts.
        const QString hover = g.CellSpec(g.BuyOrderCol(), rowOf(2.46)).Text;
        EXPECT_EQ(hover, QStringLiteral("매수2.46"));
        SaveGridPng(g, seven ? "raw_7_columns_summary_row" : "raw_5_columns");
        // The handler refers to stopQty, which is destroyed before g, so it is dropped while both
        // still exist.
        g.StopAddEvent = nullptr;
    }
}
