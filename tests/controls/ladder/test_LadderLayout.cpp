// Tick rule, price comparison, price lists, row mappings, rows and widths of
// the quantity and exchange-aware ladders.

#include "controls/ladder/LadderLog.h"
#include "controls/ladder/UKivoSpeed2OrderGrid.h"
#include "controls/ladder/UKivoSpeed4OrderGrid.h"
#include "tests/controls/ladder/support_LadderFeed.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;

namespace {

// Reads the prices at the given list indexes, index 0 being the top row, and rounds each to six
// decimals. Dividing a whole number by 1e6 gives the same double as the decimal literal, so the
// results can be compared with == even after many added ticks.
std::vector<double> Rows(const TLadderCore& c, std::initializer_list<int> idx)
{
    std::vector<double> out;
    for (int i : idx)
        out.push_back(std::nearbyint(c.RowPrice(i) * 1e6) / 1e6);
    return out;
}

}  // namespace

TEST(LadderRule, TickSteps)
{
    // Left at its defaults, this rule steps by 0.01 below 3.00 and by 0.05 from 3.00 up; the other
    // two rules have one fixed tick.
    TPriceRule kospi;
    TPriceRule global;
    global.ExchType = etGlobal;
    global.TickSize = 0.25;
    TPriceRule fine = global;
    fine.TickSize = 0.05;
    struct Case {
        const TPriceRule* rule;
        int n;
        double from, want, distance;
    };
    // Each tick is chosen from the price reached so far. Three up from 2.98 go 2.99, 3.00, 3.05, a
    // distance of 0.07; three down from 3.10 go 3.05, 3.00, 2.99, a distance of -0.11. StepPrice
    // stops at 0 while StepDistance keeps the full step, so one fine tick down from 0.04 gives
    // price 0 and distance -0.05.
    const Case cases[] = {
        {&kospi, +1, 2.99, 3.00, 0.01},   {&kospi, +1, 3.00, 3.05, 0.05},  {&kospi, -1, 3.05, 3.00, -0.05},
        {&kospi, -1, 3.00, 2.99, -0.01},  {&kospi, -1, 0.01, 0.0, -0.01},  {&kospi, -1, 0.0, 0.0, -0.01},
        {&kospi, +2, 2.98, 3.00, 0.02},   {&kospi, +3, 2.98, 3.05, 0.07},  {&kospi, -3, 3.10, 3.00 - 0.01, -0.11},
        {&kospi, 0, 0.0005, 0.0, 0.0},    {&kospi, 0, 2.5, 2.5, 0.0},      {&global, +1, 100.0, 100.25, 0.25},
        {&global, -1, 100.0, 99.75, -0.25}, {&global, +10, 100.0, 102.5, 2.5}, {&fine, -1, 0.04, 0.0, -0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 ticks from %2").arg(c.n).arg(c.from).toStdString());
        EXPECT_NEAR(c.rule->StepPrice(c.n, c.from), c.want, 1e-9);
        EXPECT_NEAR(c.rule->StepDistance(c.n, c.from), c.distance, 1e-9);
    }
}

TEST(LadderRule, SamePriceAtEachScale)
{
    struct Case {
        int digits;
        double a, b;
        bool same;
    };
    // Both prices are rounded to the scale and then compared, which is not the same as a
    // tolerance: at three digits 1.2341 and 1.2344 both become 1.234, while 1.2344 and 1.2346,
    // which lie closer together, become 1.234 and 1.235.
    const Case cases[] = {
        {2, 2.50, 2.5004, true}, {2, 2.50, 2.51, false}, {2, 2.675, 2.68, true},  // 267.5: half to even
        {0, 100.2, 100.4, true}, {0, 100.4, 100.6, false}, {0, 0.5, 0.0, true},   // half to even
        {0, 2.5, 2.0, true},     {0, 1.5, 2.0, true},      {3, 1.2341, 1.2344, true},
        {3, 1.2344, 1.2346, false}, {6, 1.0000004, 1.0, true}, {6, 1.000002, 1.0, false},
    };
    for (const Case& c : cases) {
        TPriceRule r;
        // A refused size would leave the rule at another scale and make the comparison below
        // meaningless, so the test stops here.
        ASSERT_TRUE(r.SetDigitSize(c.digits));
        SCOPED_TRACE(QStringLiteral("%1 %2 at %3").arg(c.a).arg(c.b).arg(c.digits).toStdString());
        EXPECT_EQ(r.SamePrice(c.a, c.b), c.same);
    }
}

TEST(LadderRule, RefusesDigitSizeAndTickSizeThatBreakComparisons)
{
    QStringList log;
    // The sink refers to the local log, so the former sink, returned here, has to be put back
    // before the test ends.
    auto old = SetLadderLogSink([&](const QString& s) { log << s; });
    TKivoSpeed4OrderGrid g;
    for (int bad : {-1, 7, 100}) {
        g.SetDigitSize(bad);
        EXPECT_EQ(g.DigitSize(), 2);
    }
    for (double bad : {0.0, -0.25}) {
        g.SetTickSize(bad);
        EXPECT_DOUBLE_EQ(g.TickSize(), 0.01);
    }
    // One line for each refused value, three digit sizes and two tick sizes. A refusal leaves the
    // former value in force.
    EXPECT_EQ(log.size(), 5);
    g.SetDigitSize(0);
    EXPECT_EQ(g.DigitSize(), 0);
    EXPECT_TRUE(g.SamePrice(100.2, 100.4));
    SetLadderLogSink(old);
}

TEST(LadderLayout, PriceListsOfTheQuantityLadder)
{
    HostItems host;
    TKivoSpeed2OrderGrid g;
    g.SetCode("C");
    // Construction ends with the lists emptied; an empty quote with base 0
    // leaves every row without price (stepped up from 0 they showed 0.10
    // down to 0.01, prices no market gave).
    EXPECT_EQ(Rows(g.Core(), {0, 10}), (std::vector<double>{0, 0}));
    g.UpdateHoga(host.Hoga(Quote{}));
    EXPECT_EQ(g.FCenterPos(), 10);
    EXPECT_EQ(Rows(g.Core(), {0, 1, 9, 10, 11, 19}), (std::vector<double>{0, 0, 0, 0, 0, 0}));

    // The best sell goes to index 10 and the rest is stepped from it. The tick changes at 3.00, so
    // the row above 3.05 is 3.10 and the row below 3.00 is 2.99.
    g.UpdateHoga(host.Hoga(LadderQuote(3.05, 3.00)));
    EXPECT_EQ(Rows(g.Core(), {9, 10, 11, 12}), (std::vector<double>{3.10, 3.05, 3.00, 2.99}));

    // Scrolling and recentring do nothing while HogaMove is off.
    g.MoveHoga(+1);
    EXPECT_EQ(Rows(g.Core(), {10}), (std::vector<double>{3.05}));

}

TEST(LadderLayout, HogaMoveListStaysUntilScrolled)
{
    HostItems host;
    TKivoSpeed2OrderGrid g;
    g.SetCode("C");
    g.SetHogaMove(true);
    // The sell levels leave out 2.51, to show that the rows above the centre take the quoted
    // prices and not plain tick steps. With no quantity at the fourth and fifth levels, row 7 goes
    // on one tick above 2.53, at 2.54.
    Quote q = LadderQuote(2.50, 2.49);
    q.sell[1] = {2.52, 5, 1};
    q.sell[2] = {2.53, 5, 1};
    q.sell[3].qty = q.sell[4].qty = 0;
    g.UpdateHoga(host.Hoga(q));
    // centre row 10 holds 2.50, rows 9 and 8 the next levels, 11 the best buy.
    EXPECT_EQ(Rows(g.Core(), {7, 8, 9, 10, 11}), (std::vector<double>{2.54, 2.53, 2.52, 2.50, 2.49}));
    g.UpdateHoga(host.Hoga(LadderQuote(2.60, 2.59)));
    EXPECT_EQ(Rows(g.Core(), {10}), (std::vector<double>{2.50}));  // no rebuild
    // Scroll up to the limit price and no further; before master data all rows become 0.
    g.UpdateMaster(host.Master(2.50, 2.62, 2.38));
    g.UpdateHoga(host.Hoga(LadderQuote(2.50, 2.49)));
    // The expected top is worked out from the one read here, so the check holds whether or not a
    // full tick is left below the limit of 2.62.
    const double top = g.Core().RowPrice(0);
    g.MoveHoga(+1);
    EXPECT_NEAR(g.Core().RowPrice(0), std::min(top + 0.01, 2.62), 1e-9);
    g.MoveHoga(+5);
    g.MoveHoga(+1);
    EXPECT_NEAR(g.Core().RowPrice(0), 2.62, 1e-9);
    g.MoveCenter();
    EXPECT_NEAR(g.Core().RowPrice(10), 2.50, 1e-9);

    // A second grid is needed because the first one has its limit prices by now.
    TKivoSpeed2OrderGrid fresh;
    fresh.SetHogaMove(true);
    fresh.UpdateHoga(host.Hoga(LadderQuote(2.50, 2.49)));
    fresh.MoveHoga(+1);
    EXPECT_EQ(Rows(fresh.Core(), {0, 10, 19}), (std::vector<double>{0, 0, 0}));
    fresh.UpdateHoga(host.Hoga(LadderQuote(2.50, 2.49)));
    EXPECT_NEAR(fresh.Core().RowPrice(10), 2.50, 1e-9);  // the next quote rebuilds it

    // HogaMove on with best sell + best buy below 1.0: built as with it off.
    TKivoSpeed4OrderGrid e;
    e.SetExchType(etGlobal);
    e.SetTickSize(0.01);
    e.SetHogaMove(true);
    e.UpdateHoga(host.Hoga(LadderQuote(0.30, 0.29)));
    EXPECT_EQ(Rows(e.Core(), {9, 10, 11}), (std::vector<double>{0.31, 0.30, 0.29}));
}

TEST(LadderLayout, ExchangeLadderPriceLists)
{
    HostItems host;
    TKivoSpeed4OrderGrid g;
    g.SetExchType(etGlobal);
    g.SetTickSize(0.25);
    // Index 0 lies ten ticks above the best sell: 100.00 + 10 * 0.25 = 102.50.
    g.UpdateHoga(host.Hoga(LadderQuote(100.00, 99.75, 0.25)));
    EXPECT_EQ(Rows(g.Core(), {0, 9, 10, 11}), (std::vector<double>{102.50, 100.25, 100.00, 99.75}));

    // etKospi at DigitSize 2 gives the quantity ladder's list.
    TKivoSpeed4OrderGrid k;
    TKivoSpeed2OrderGrid q;
    k.UpdateHoga(host.Hoga(LadderQuote(3.05, 3.00)));
    q.UpdateHoga(host.Hoga(LadderQuote(3.05, 3.00)));
    // The lists are compared directly and not through Rows, so no rounding hides a difference
    // between the two ladders.
    EXPECT_EQ(k.Core().fHogaList, q.Core().fHogaList);
    EXPECT_EQ(k.Core().fQtyList, q.Core().fQtyList);
}

TEST(LadderLayout, LevelMappings)
{
    HostItems host;
    TKivoSpeed2OrderGrid g;
    g.SetCode("C");
    Quote q = LadderQuote(2.50, 2.49);
    q.buy[4].price = 1.11;  // on no row
    g.UpdateHoga(host.Hoga(q));
    const TLadderCore& c = g.Core();
    // The first argument is the side, 1 for sell and 2 for buy, and the result is the level
    // counted from 1. Sell levels climb from index 10, so the fifth, 2.54, is at index 6; buy
    // levels descend from index 11, so the fourth, 2.46, is at 14.
    EXPECT_EQ(c.QtyEntry(1, 10), 1);
    EXPECT_EQ(c.QtyEntry(1, 6), 5);
    EXPECT_EQ(c.QtyEntry(2, 11), 1);
    EXPECT_EQ(c.CntEntry(2, 14), 4);
    int shown = 0;
    // Looks through all rows, since a level whose price is on no row must not turn up on a
    // neighbouring one.
    for (int i = 0; i < c.Count(); ++i)
        shown += c.QtyEntry(2, i) == 5;
    EXPECT_EQ(shown, 0);

    // DigitSize 0: a level at 100.4 shows on the first row that rounds to 100 only.
    TKivoSpeed4OrderGrid e;
    e.SetExchType(etGlobal);
    e.SetTickSize(0.25);
    e.SetDigitSize(0);
    Quote w = LadderQuote(100.5, 100.25, 0.25);
    w.buy[0].price = 100.4;
    // Moves the other buy levels far below the lowest row; near 100 they would round to the same
    // whole prices as the level under test.
    for (int k = 1; k < 5; ++k)
        w.buy[k].price = 90.0 - k;
    e.UpdateHoga(host.Hoga(w));
    int first = -1, count = 0;
    // The rows 100.50, 100.25, 100.00, 99.75 and 99.50 all round to 100, so matching by SamePrice
    // alone would show the level five times.
    for (int i = 0; i < e.Core().Count(); ++i)
        if (e.Core().QtyEntry(2, i) == 1) {
            first = first < 0 ? i : first;
            ++count;
        }
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(e.Core().RowPrice(first), 100.5, 1e-9);  // 100.5 rounds to 100 (half to even)
}

TEST(LadderLayout, RowsAndColumns)
{
    TKivoSpeed2OrderGrid g;
    // The 20 price rows plus the header, the five-level row, the totals and the tail.
    EXPECT_EQ(g.RowCount(), 24);
    EXPECT_EQ(g.Tot5HogaRow(), 1);
    EXPECT_EQ(g.TotHogaRow(), 22);
    EXPECT_EQ(g.TailerRow(), 23);
    EXPECT_FALSE(g.IsDataRow(1));
    EXPECT_TRUE(g.IsDataRow(2));
    EXPECT_TRUE(g.IsDataRow(21));
    EXPECT_EQ(g.ListIndex(2), 0);
    // Without the five-level row everything below moves up by one, and list index 0 goes with the
    // first price row from row 2 to row 1.
    g.SetTot5Hoga(false);
    EXPECT_EQ(g.RowCount(), 23);
    EXPECT_EQ(g.TotHogaRow(), 21);
    EXPECT_TRUE(g.IsDataRow(1));
    EXPECT_EQ(g.ListIndex(1), 0);
    EXPECT_EQ(std::vector<int>({g.SellStopCol(), g.SellOrderCol(), g.SellCntCol(), g.SellQtyCol(), g.HogaCol(),
                                g.BuyQtyCol(), g.BuyCntCol(), g.BuyOrderCol(), g.BuyStopCol()}),
              std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // The seven-column style drops the two stop columns. Their index becomes -1, which callers
    // must not use as a column, and the remaining columns start at 0.
    g.SetColumStyle(cs7Colum);
    EXPECT_EQ(g.ColCount(), 7);
    EXPECT_EQ(g.SellStopCol(), -1);
    EXPECT_EQ(g.BuyStopCol(), -1);
    EXPECT_EQ(g.SellOrderCol(), 0);
    g.SetHogaCount(1);  // ignored
    EXPECT_EQ(g.HogaCount(), 20);

    TKivoSpeed4OrderGrid e;
    // Two more columns than the quantity ladder, one on either side of the price.
    EXPECT_EQ(e.ColCount(), 11);
    EXPECT_EQ(std::vector<int>({e.SellStopCol(), e.SellOrderCol(), e.SellCntCol(), e.SellQtyCol(), e.HogaLeftCol(),
                                e.HogaCol(), e.HogaRightCol(), e.BuyQtyCol(), e.BuyCntCol(), e.BuyOrderCol(),
                                e.BuyStopCol()}),
              std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(e.MarketOrderRow(), 1);
    e.SetMarketOrder(false);
    EXPECT_EQ(e.MarketOrderRow(), -1);
    EXPECT_EQ(e.TotHogaRow(), 21);
    EXPECT_TRUE(e.IsDataRow(1));
    e.SetColumStyle(cs7Colum);
    EXPECT_EQ(e.ColCount(), 9);
    EXPECT_EQ(e.SellStopCol(), -1);
    EXPECT_EQ(e.HogaCol(), 4);
}

TEST(LadderLayout, WidthsAndHeights)
{
    struct Case {
        bool exchange;
        TColumStyle style;
        std::vector<int> widths;
    };
    // In the nine-column quantity ladder the widths add up to 288; with 8 lines between the
    // columns and 4 pixels of border that makes the 300 of the window.
    const Case cases[] = {
        {true, cs9Colum, {33, 33, 26, 26, 9, 32, 9, 26, 26, 33, 33}},
        {true, cs7Colum, {44, 35, 35, 12, 33, 12, 35, 35, 44}},
        {false, cs9Colum, {35, 35, 28, 28, 36, 28, 28, 35, 35}},
        {false, cs7Colum, {48, 38, 38, 42, 38, 38, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.exchange).arg(int(c.style)).toStdString());
        std::unique_ptr<CellGrid> g;
        if (c.exchange) {
            // SetColumStyle is called through the concrete type, so a typed pointer is used until
            // the base pointer takes ownership.
            auto* e = new TKivoSpeed4OrderGrid;
            e->SetColumStyle(c.style);
            g.reset(e);
        } else {
            auto* q = new TKivoSpeed2OrderGrid;
            q->SetColumStyle(c.style);
            g.reset(q);
        }
        // The border takes part in the sizes: it is the 4 subtracted in the height sum below.
        g->SetBorderStyle(TBorderStyle::bsSingle);
        g->resize(300, 600);
        g->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(g.get()));
        std::vector<int> w;
        for (int i = 0; i < g->ColCount(); ++i)
            w.push_back(g->ColWidths(i));
        EXPECT_EQ(w, c.widths);
        // (600 - 24 lines - 4) / 24 rows = 23, the first 20 rows one pixel more.
        EXPECT_EQ(g->RowHeights(0), 24);
        EXPECT_EQ(g->RowHeights(19), 24);
        EXPECT_EQ(g->RowHeights(20), 23);
    }
}
