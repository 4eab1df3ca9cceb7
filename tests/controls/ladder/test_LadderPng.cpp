// Pictures of the ladders for a person to look at: each layout with a
// realistic option quote, open orders, stops, a last price, a position with
// target and cut, a hovered and a pressed cell; written to png/ladder_png/ in
// the build folder (KIVO_LADDER_PNG_DIR when set).

#include "tests/controls/ladder/support_LadderHarness.h"
#include "tests/controls/ladder/support_LadderPng.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QLocale>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;

namespace {

// A KOSPI200 call near the money: a busy book around 2.50.
void Populate(Ladder& l, Recorder& rec, double bestSell, double tick)
{
    l.Master(2.31, 3.31, 1.31);
    Quote q = LadderQuote(bestSell, bestSell - tick, tick);
    const int sellQty[5] = {312, 1045, 877, 2203, 516};
    const int buyQty[5] = {498, 1320, 96, 1777, 2840};
    for (int i = 0; i < 5; ++i) {
        q.sell[i].qty = sellQty[i];
        q.buy[i].qty = buyQty[i];
        q.sell[i].cnt = 11 + 7 * i;
        q.buy[i].cnt = 14 + 5 * i;
    }
    q.totSell = 48212;
    q.totBuy = 51730;
    q.totSellCnt = 903;
    q.totBuyCnt = 1011;
    l.Hoga(q);
    const double b = bestSell;
    l.Match({{kCode, 101, 2, b - 5 * tick, 20},
             {kCode, 102, 2, b - 5 * tick, 15},
             {kCode, 103, 1, b + 3 * tick, 30},
             {kCode, 104, 2, b - 8 * tick, 5}});
    l.LastPrice(b - tick, b - 3 * tick, b + 6 * tick, b - 7 * tick);
    if (l.ColIndex(Col::SellStop) < 0)
        return;
    rec.stopQty = 10;
    rec.stopTick = 2;
    l.DoubleClick(At(Col::SellStop, b - 4 * tick));
    rec.stopQty = 1500;
    rec.stopTick = 3;
    l.DoubleClick(At(Col::BuyStop, b + 4 * tick));
}

void SaveLadderPng(Ladder& l, const QString& name)
{
    const QImage img = l.widget().grab().toImage();
    ASSERT_FALSE(img.isNull());
    const QString path = QDir(PngOutDir()).filePath(name + ".png");
    ASSERT_TRUE(img.save(path)) << path.toStdString();
    // The last price's colour is somewhere in the picture.
    bool found = false;
    for (int y = 0; y < img.height() && !found; y += 2)
        for (int x = 0; x < img.width() && !found; ++x)
            found = img.pixelColor(x, y) == ColorToQColor(0x0032C8C8);
    EXPECT_TRUE(found) << name.toStdString();
}

}  // namespace

TEST(LadderPng, EachLadderAndLayout)
{
    TraderFont font;
    struct Case {
        const char* name;
        Kind kind;
        TColumStyle layout;
        TExchType exch;
        double tick;
        bool buttonRow = true;  // the five-level row or the market-order row
    };
    const Case cases[] = {
        {"quantity_9_columns", Kind::Qty, cs9Colum, etKospi, 0.01},
        {"quantity_7_columns", Kind::Qty, cs7Colum, etKospi, 0.01},
        {"exchange_11_columns", Kind::Exch, cs9Colum, etKospi, 0.01},
        {"exchange_9_columns", Kind::Exch, cs7Colum, etKospi, 0.01},
        {"exchange_global_tick_0.25", Kind::Exch, cs9Colum, etGlobal, 0.25},
        {"quantity_without_five_level_row", Kind::Qty, cs9Colum, etKospi, 0.01, false},
        {"exchange_without_market_row", Kind::Exch, cs9Colum, etKospi, 0.01, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ladder l(c.kind, c.layout);
        Recorder rec;
        rec.Attach(l.events(), &l.widget());
        const double best = c.exch == etGlobal ? 350.25 : 2.50;
        if (l.exch()) {
            l.exch()->SetMarketOrder(c.buttonRow);
            l.exch()->SetExchType(c.exch);
            l.exch()->SetTickSize(c.tick);
            l.exch()->SetJango(true);
        } else {
            l.qty()->SetTot5Hoga(c.buttonRow);
            l.qty()->SetJango(true);
        }
        Populate(l, rec, best, c.tick);
        // A long position with target and cut.
        l.Jango({{kCode, 2, 7, best - 2 * c.tick}});
        if (l.exch())
            l.exch()->UpdateStopLose(best + 5 * c.tick, best - 6 * c.tick, 0, 0);
        // Hover on a buy order cell, the market-sell button (or a sell order cell) held down.
        const Cell held = c.buttonRow ? On(Col::SellOrder, Row::Market) : At(Col::SellOrder, best + 7 * c.tick);
        l.Move(held);
        l.Press(held);
        l.Move(At(Col::BuyOrder, best - 3 * c.tick));
        SaveLadderPng(l, c.name);
        l.Release(Outside());  // slid off: no order
        EXPECT_FALSE(rec.lines.contains("New(11,0)"));
        rec.lines.clear();
    }
}
