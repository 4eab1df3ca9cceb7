// The intent map of the market-column, match-column and raw-record ladders:
// gestures made with real mouse input on shown offscreen ladders and the exact
// events they raise. The family's rules hold here too: one intent per gesture,
// a book order only when released on the pressed cell, a drag of own orders
// modifies within its column and cancels only outside the grid, a button acts
// only when released on itself.

#include "controls/ladder/LadderLog.h"
#include "controls/ladder/UKivoSpeed3OrderGrid.h"
#include "controls/ladder/UKivoSpeedGrid.h"
#include "controls/ladder/UKivoSpeedOrderGrid.h"
#include "tests/controls/ladder/support_LadderFeed.h"
#include "tests/controls/ladder/support_RawRecords.h"

#include <QLocale>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;

namespace {

const QString kCodeT = "201W9250";

// Where a gesture goes: a column by role, a row by price (0: header, -1:
// totals, -2: summary row, -3: tail row, -9: outside).
struct At {
    char col;  // 'S' sell stop, 's' sell order/book, 'm' sell market/match, 'P' price, 'M' buy market/match, 'b' buy order/book, 'B' buy stop
    double price;
};
constexpr double kHeader = 0, kTotals = -1, kSummary = -2, kTail = -3, kOut = -9;

// The rectangle of the cell (a pixel beyond the grid for kOut).
template <class G>
QRect RectOf(G& g, const TLadderCore& core, const At& a, int sellBook, int buyBook, int sellMatch, int buyMatch)
{
    if (a.price == kOut)
        return QRect(g.width() + 40, g.height() / 2, 1, 1);
    int c = -1;
    switch (a.col) {
    case 'S': c = g.SellStopCol(); break;
    case 's': c = sellBook; break;
    case 'm': c = sellMatch; break;
    case 'P': c = g.HogaCol(); break;
    case 'M': c = buyMatch; break;
    case 'b': c = buyBook; break;
    case 'B': c = g.BuyStopCol(); break;
    }
    int r = -1;
    if (a.price == kHeader)
        r = 0;
    else if (a.price == kTotals)
        r = g.TotHogaRow();
    else if (a.price == kSummary)
        r = g.Tot5HogaRow();
    else
        for (int i = 0; i < core.Count(); ++i)
            if (std::fabs(core.RowPrice(i) - a.price) < 1e-7)
                r = g.RowOfIndex(i);
    if (c < 0 || r < 0)
        qFatal("no such cell");
    return g.CellRect(c, r);
}

struct Gesture {
    enum K { Click, DClick, Drag } k;
    At a;
    At b{};
    int stopQty = 0;
    // The release on the line 'b'elow or 'r'ight of its cell, or on the
    // grid's outermost line 'R'ight of its row or 'B'elow its column.
    char line = 0;
};
Gesture Click(At a) { return {Gesture::Click, a}; }
Gesture DClick(At a, int qty = 0) { return {Gesture::DClick, a, {}, qty}; }
Gesture Drag(At a, At b) { return {Gesture::Drag, a, b}; }
Gesture ClickToLine(At a, char line) { return {Gesture::Click, a, {}, 0, line}; }
Gesture DragToLine(At a, At b, char line) { return {Gesture::Drag, a, b, 0, line}; }

void Run(const CellGrid& grid, const std::function<QRect(const At&)>& rect, const Gesture& g,
         const std::function<void(int)>& qty)
{
    QWindow* w = grid.windowHandle();
    qty(g.stopQty);
    const QPoint a = rect(g.a).center();
    QTest::mouseMove(w, a);
    if (g.k == Gesture::DClick) {
        QTest::mouseDClick(w, Qt::LeftButton, {}, a);
        return;
    }
    QTest::mousePress(w, Qt::LeftButton, {}, a);
    const QRect r = rect(g.k == Gesture::Drag ? g.b : g.a);
    QTest::mouseMove(w, r.center());
    const QRect lastCol = grid.CellRect(grid.ColCount() - 1, grid.MouseCoord(r.left(), r.top()).Y);
    const QRect lastRow = grid.CellRect(grid.MouseCoord(r.left(), r.top()).X, grid.RowCount() - 1);
    const QPoint b = g.line == 'b' ? QPoint(r.center().x(), r.bottom() + 1)
                     : g.line == 'r' ? QPoint(r.right() + 1, r.center().y())
                     : g.line == 'R' ? QPoint(lastCol.right() + 1, r.center().y())
                     : g.line == 'B' ? QPoint(r.center().x(), lastRow.bottom() + 1)
                                     : r.center();
    if (g.line == 'R' || g.line == 'B')
        EXPECT_TRUE(grid.rect().contains(b)) << "the outermost line is one the ladder draws";
    QTest::mouseMove(w, b);
    QTest::mouseRelease(w, Qt::LeftButton, {}, b);
}

struct Row {
    const char* name;
    TOrderClickStyle style;
    std::vector<Gesture> steps;
    QStringList want;
    int columns = 0;  // the market-column ladder: only with 5 or 7 columns (0: both)
};

// ---------------------------------------------------------------- 7.120 and 7.121

template <class G>
QStringList RunItemLadder(const Row& row, bool seven)
{
    G g;
    g.SetColumStyle(seven ? G::cs7Colum : G::cs5Colum);
    g.SetHogaCount(20);
    g.SetTot5Hoga(true);
    g.SetCode(kCodeT);
    g.resize(520, 640);
    g.show();
    if (!QTest::qWaitForWindowExposed(&g))
        qWarning("not exposed");
    Recorder rec;
    rec.Attach(g, &g);
    HostItems host;
    g.UpdateMaster(host.Master(2.50, 3.25, 1.75));
    g.UpdateHoga(host.Hoga(LadderQuote(2.50, 2.49)));
    g.UpdateMatch(host.Match({{kCodeT, 7, 2, 2.45, 3}, {kCodeT, 9, 2, 2.45, 5}, {kCodeT, 11, 1, 2.55, 2}}));
    g.UpdatePrice(host.Price(2.52, 2.50, 2.56, 2.44));
    g.SetOrderClickStyle(row.style);
    rec.lines.clear();
    int sb, bb, sm, bm;
    if constexpr (std::is_same_v<G, TKivoSpeed3OrderGrid>) {
        sb = g.SellOrderCol(); bb = g.BuyOrderCol(); sm = g.SellMarketCol(); bm = g.BuyMarketCol();
    } else {
        sb = g.SellOrderCol(); bb = g.BuyOrderCol(); sm = g.SellMatchCol(); bm = g.BuyMatchCol();
    }
    auto pt = [&](const At& a) {
        if (a.price == kTail) {
            if constexpr (std::is_same_v<G, TKivoSpeed3OrderGrid>) {
                const int c = a.col == 's' ? sb : a.col == 'b' ? bb : a.col == 'S' ? g.SellStopCol() : a.col == 'B' ? g.BuyStopCol() : g.HogaCol();
                return g.CellRect(c, g.TailerRow());
            }
        }
        return RectOf(g, g.Core(), a, sb, bb, sm, bm);
    };
    for (const Gesture& s : row.steps)
        Run(g, pt, s, [&](int q) { rec.stopQty = q; rec.stopTick = 2; });
    EXPECT_EQ(g.Core().FPushCol, -1) << row.name;
    return rec.lines;
}

// clang-format off
const Row kMarketRows[] = {
    {"one-click sell", osOneClick, {Click({'s', 2.50})}, {"New(1,2.5)"}},
    {"one-click double click: one order", osOneClick, {DClick({'b', 2.47})}, {"New(2,2.47)"}},
    {"two-click double click", osTwoClick, {DClick({'s', 2.58})}, {"New(1,2.58)"}},
    {"drag buy orders", osOneClick, {Drag({'b', 2.45}, {'b', 2.47})}, {"Crr(2,2.45,2.47,8,2,[7,9])"}},
    {"drag buy orders out", osOneClick, {Drag({'b', 2.45}, {'P', kOut})}, {"Clr(2,2.45,8,2,[7,9])"}},
    {"market sell from its stop cell", osTwoClick, {Click({'S', kSummary})}, {"New(11,0)"}},
    {"market buy slid to market sell", osOneClick, {Drag({'b', kSummary}, {'s', kSummary})}, {}},
    {"market cells take no gesture", osOneClick, {Click({'m', 2.50}), DClick({'M', 2.49})}, {}},
    {"cancel all buys", osOneClick, {Click({'b', kTail})}, {"Clr(2,0,8,2,[7,9])"}},
    {"cancel all sells slid off", osOneClick, {Drag({'s', kTail}, {'m', kTail})}, {}},
    {"new sell stop shows its offset", osOneClick, {DClick({'S', 2.48}, 4)}, {"StopNew(1,2.48,0,0)", "StopChange"}},
    {"price click", osOneClick, {Click({'P', 2.50})}, {"HogaClick(2.5)"}},
    // a release on a grid line belongs to the cell before the line
    {"one-click sell released on the line below", osOneClick, {ClickToLine({'s', 2.50}, 'b')}, {"New(1,2.5)"}},
    {"one-click sell released on the line right", osOneClick, {ClickToLine({'s', 2.50}, 'r')}, {"New(1,2.5)"}},
    {"two-click style: own buys clicked, released on the line below", osTwoClick, {ClickToLine({'b', 2.45}, 'b')}, {}},
    {"drag buy orders, released on the line below the row", osOneClick, {DragToLine({'b', 2.45}, {'b', 2.47}, 'b')}, {"Crr(2,2.45,2.47,8,2,[7,9])"}},
    {"drag sell orders, released on the line right of the row", osOneClick, {DragToLine({'s', 2.55}, {'s', 2.58}, 'r')}, {"Crr(1,2.55,2.58,2,1,[11])"}},
    {"market sell released on the line below its button", osOneClick, {ClickToLine({'s', kSummary}, 'b')}, {"New(11,0)"}},
    // the outermost lines too: released there, own orders are not dragged out
    {"drag buy orders, released on the outermost line right of another row: modified", osOneClick, {DragToLine({'b', 2.45}, {'b', 2.47}, 'R')}, {"Crr(2,2.45,2.47,8,2,[7,9])"}, 5},
    {"drag buy orders, released on the outermost line right of a stop cell: nothing", osOneClick, {DragToLine({'b', 2.45}, {'b', 2.47}, 'R')}, {}, 7},
    {"drag buy orders, released on the outermost line below the column", osOneClick, {DragToLine({'b', 2.45}, {'b', 2.45}, 'B')}, {}},
    {"drag sell orders, released on the outermost line below the column", osOneClick, {DragToLine({'s', 2.55}, {'s', 2.55}, 'B')}, {}},
    {"a stop dragged, released on the line below: moved", osOneClick, {DClick({'S', 2.48}, 4), DragToLine({'S', 2.48}, {'S', 2.46}, 'b')}, {"StopNew(1,2.48,0,0)", "StopChange"}},
};

const Row kMatchRows[] = {
    {"book cell, one click", osOneClick, {Click({'s', 2.50})}, {"New(1,2.5)"}},
    {"book cell, one-click double click: one order", osOneClick, {DClick({'b', 2.47})}, {"New(2,2.47)"}},
    {"book cell, two-click double click", osTwoClick, {DClick({'b', 2.47})}, {"New(2,2.47)"}},
    {"book cell dragged out of the grid: nothing", osOneClick, {Drag({'s', 2.50}, {'P', kOut})}, {}},
    {"book cell released on its neighbour: nothing", osOneClick, {Drag({'s', 2.50}, {'s', 2.51})}, {}},
    {"match drag, same column", osOneClick, {Drag({'M', 2.45}, {'M', 2.47})}, {"Crr(2,2.45,2.47,8,2,[7,9])"}},
    {"match drag, other column: nothing", osOneClick, {Drag({'M', 2.45}, {'b', 2.46})}, {}},
    {"match drag onto the price cell: nothing", osOneClick, {Drag({'m', 2.55}, {'P', 2.57})}, {}},
    {"match drag, own row: nothing", osOneClick, {Drag({'M', 2.45}, {'M', 2.45})}, {}},
    {"match drag onto header or totals of the column: nothing", osOneClick, {Drag({'M', 2.45}, {'M', kHeader}), Drag({'M', 2.45}, {'M', kTotals})}, {}},
    {"match drag outside: cancel", osOneClick, {Drag({'m', 2.55}, {'P', kOut})}, {"Clr(1,2.55,2,1,[11])"}},
    {"cancel-all buys", osOneClick, {Click({'M', kSummary})}, {"Clr(2,0,8,2,[7,9])"}},
    {"cancel-all released elsewhere: nothing", osOneClick, {Drag({'M', kSummary}, {'m', kSummary}), Drag({'m', kSummary}, {'P', kOut})}, {}},
    {"cancel-all stops", osOneClick, {DClick({'S', 2.48}, 3), Click({'S', kSummary})}, {"StopNew(1,2.48,0,0)", "StopChange", "StopChange"}},
    // a release on a grid line belongs to the cell before the line
    {"book cell released on the line below: one order", osOneClick, {ClickToLine({'s', 2.50}, 'b')}, {"New(1,2.5)"}},
    {"book cell released on the line right: one order", osOneClick, {ClickToLine({'b', 2.47}, 'r')}, {"New(2,2.47)"}},
    {"match cell clicked, released on the line below: nothing", osOneClick, {ClickToLine({'M', 2.45}, 'b')}, {}},
    {"match cell clicked, released on the line right: nothing", osOneClick, {ClickToLine({'m', 2.55}, 'r')}, {}},
    {"match drag released on the line below the row", osOneClick, {DragToLine({'M', 2.45}, {'M', 2.47}, 'b')}, {"Crr(2,2.45,2.47,8,2,[7,9])"}},
    {"match drag released on the line right of the row", osOneClick, {DragToLine({'M', 2.45}, {'M', 2.41}, 'r')}, {"Crr(2,2.45,2.41,8,2,[7,9])"}},
    {"a stop dragged, released on the line right: moved", osOneClick, {DClick({'S', 2.48}, 3), DragToLine({'S', 2.48}, {'S', 2.46}, 'r')}, {"StopNew(1,2.48,0,0)", "StopChange"}},
    {"cancel-all buys released on the line below", osOneClick, {ClickToLine({'M', kSummary}, 'b')}, {"Clr(2,0,8,2,[7,9])"}},
    // the outermost lines too: released there, own orders are not dragged out
    {"match drag released on the outermost line right of the row: nothing", osOneClick, {DragToLine({'M', 2.45}, {'M', 2.47}, 'R')}, {}},
    {"match drag released on the outermost line right of its own row: nothing", osOneClick, {DragToLine({'M', 2.45}, {'M', 2.45}, 'R')}, {}},
    {"match drag released on the outermost line below the column: nothing", osOneClick, {DragToLine({'M', 2.45}, {'M', 2.45}, 'B')}, {}},
    {"sell match drag released on the outermost line below: nothing", osOneClick, {DragToLine({'m', 2.55}, {'m', 2.55}, 'B')}, {}},
    {"a buy stop dragged, released on the outermost line right of its row: moved", osOneClick, {DClick({'B', 2.56}, 3), DragToLine({'B', 2.56}, {'B', 2.58}, 'R')}, {"StopNew(2,2.56,0,0)", "StopChange"}},
};
// clang-format on

TEST(IntentMapMatch, MarketColumnLadder)
{
    QLocale::setDefault(QLocale::c());
    for (bool seven : {true, false})
        for (const Row& row : kMarketRows) {
            if (!seven && (row.steps.front().a.col == 'S' || row.steps.front().a.col == 'B'))
                continue;
            if (row.columns != 0 && row.columns != (seven ? 7 : 5))
                continue;
            SCOPED_TRACE(std::string(row.name) + (seven ? " [7]" : " [5]"));
            EXPECT_EQ(RunItemLadder<TKivoSpeed3OrderGrid>(row, seven).join(" | ").toStdString(),
                      row.want.join(" | ").toStdString());
        }
}

TEST(IntentMapMatch, MatchColumnLadder)
{
    for (const Row& row : kMatchRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RunItemLadder<TKivoSpeedOrderGrid>(row, true).join(" | ").toStdString(),
                  row.want.join(" | ").toStdString());
    }
}

// ---------------------------------------------------------------- raw-record ladder

using namespace kivo::UKivoSpeedGrid;
using namespace kivo::UKivoSpeedGrid::test;

QStringList RunRaw(const Row& row, bool dblClickCancel = true)
{
    TKivoSpeedGrid g;
    g.SetTot5Hoga(true);
    g.SetDblClickCancel(dblClickCancel);
    g.resize(560, 640);
    g.show();
    if (!QTest::qWaitForWindowExposed(&g))
        qWarning("not exposed");
    QStringList lines;
    int stopQty = 0;
    auto nos = [](int n, const TOrderNos& a) {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << QString::number(a[size_t(i)]);
        return "[" + l.join(',') + "]";
    };
    g.NewOrderEvent = [&](char s, double p) { lines << QStringLiteral("New(%1,%2)").arg(s).arg(P(p)); };
    g.CrrOrderEvent = [&](char s, double p, double c, int q, int n, const TOrderNos& a) {
        lines << QStringLiteral("Crr(%1,%2,%3,%4,%5,%6)").arg(s).arg(P(p), P(c)).arg(q).arg(n).arg(nos(n, a));
    };
    g.ClrOrderEvent = [&](char s, double p, int q, int n, const TOrderNos& a) {
        lines << QStringLiteral("Clr(%1,%2,%3,%4,%5)").arg(s).arg(P(p)).arg(q).arg(n).arg(nos(n, a));
    };
    g.StopAddEvent = [&](char s, double p, int& q) {
        lines << QStringLiteral("StopNew(%1,%2,0,0)").arg(s).arg(P(p));
        q = stopQty;
    };
    g.StopChangeEvent = [&](QObject*) { lines << "StopChange"; };
    g.SetPriceMastInfo(AsBytes(MastRec(kCodeT, 250)));
    g.SetPriceCurrInfo(AsBytes(CurrRec(252)));
    g.SetPriceHogaInfo(AsBytes(LadderHogaRec(250, 249)));
    g.SetOrderMatchInfo(AsBytes(TableRec({{kCodeT, 7, 2, 245, 3}, {kCodeT, 9, 2, 245, 5}, {kCodeT, 11, 1, 255, 2}})));
    g.SetOrderClickStyle(row.style);
    lines.clear();
    auto pt = [&](const At& a) {
        return RectOf(g, g.Core(), a, g.SellOrderCol(), g.BuyOrderCol(), g.SellMatchCol(), g.BuyMatchCol());
    };
    for (const Gesture& s : row.steps)
        Run(g, pt, s, [&](int q) { stopQty = q; });
    EXPECT_EQ(g.Core().FPushCol, -1) << row.name;
    g.StopChangeEvent = nullptr;
    return lines;
}

TEST(IntentMapMatch, RawRecordLadder)
{
    for (const Row& row : kMatchRows) {
        SCOPED_TRACE(row.name);
        QStringList want;
        for (QString w : row.want) {
            // Sides as characters; the raw ladder's events carry no tick.
            want << w;
        }
        EXPECT_EQ(RunRaw(row).join(" | ").toStdString(), want.join(" | ").toStdString());
    }
    // DblClickCancel: one cancel for a double click on own orders, none without it.
    const Row dbl{"double click on own buys", osOneClick, {DClick({'M', 2.45})}, {}};
    EXPECT_EQ(RunRaw(dbl).join(" | ").toStdString(), "Clr(2,2.45,8,2,[7,9])");
    EXPECT_EQ(RunRaw(dbl, false).join(" | ").toStdString(), "");
    // The hovered empty book cell shows its label and price.
}

}  // namespace

namespace {

// A row that moved under the pointer between press and release raises
// nothing (and says so in the log); a drag of own orders onto a row without
// price raises nothing.
TEST(IntentMapMatch, RowsThatMovedAndRowsWithoutPrice)
{
    QStringList log;
    auto old = SetLadderLogSink([&](const QString& s) { log << s; });
    {
        TKivoSpeedOrderGrid g;
        g.SetColumStyle(TKivoSpeedOrderGrid::cs7Colum);
        g.SetHogaCount(20);
        g.SetCode(kCodeT);
        g.resize(520, 640);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        Recorder rec;
        rec.Attach(g, &g);
        HostItems host;
        g.UpdateMaster(host.Master(2.50, 3.25, 1.75));
        g.UpdateHoga(host.Hoga(LadderQuote(2.50, 2.49)));
        g.UpdateMatch(host.Match({{kCodeT, 7, 2, 2.45, 3}}));
        rec.lines.clear();
        const QPoint book = g.CellRect(g.SellOrderCol(), 5).center();
        QTest::mouseMove(g.windowHandle(), book);
        QTest::mousePress(g.windowHandle(), Qt::LeftButton, {}, book);
        g.UpdateHoga(host.Hoga(LadderQuote(2.51, 2.50)));
        QTest::mouseRelease(g.windowHandle(), Qt::LeftButton, {}, book);
        EXPECT_EQ(rec.lines.join(" | ").toStdString(), "");
        EXPECT_EQ(log.size(), 1);
    }
    log.clear();
    {
        using namespace kivo::UKivoSpeedGrid;
        TKivoSpeedGrid g;
        g.SetHogaMove(true);
        g.resize(520, 640);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        QStringList lines;
        g.CrrOrderEvent = [&](char, double, double, int, int, const TOrderNos&) { lines << "Crr"; };
        g.ClrOrderEvent = [&](char, double, int, int, const TOrderNos&) { lines << "Clr"; };
        // Prices near 0: the lowest rows have no price.
        g.SetPriceMastInfo(AsBytes(MastRec(kCodeT, 5)));
        g.SetPriceHogaInfo(AsBytes(LadderHogaRec(5, 4)));
        g.SetOrderMatchInfo(AsBytes(TableRec({{kCodeT, 1, 2, 2, 4}})));
        int from = -1, empty = -1;
        for (int i = 0; i < g.HogaCount(); ++i) {
            if (std::fabs(g.RowPrice(i) - 0.02) < 1e-7)
                from = g.RowOfIndex(i);
            if (g.RowPrice(i) < 0.001 && empty < 0)
                empty = g.RowOfIndex(i);
        }
        ASSERT_GE(from, 0);
        ASSERT_GE(empty, 0);
        const QPoint a = g.CellRect(g.BuyMatchCol(), from).center(), b = g.CellRect(g.BuyMatchCol(), empty).center();
        QTest::mouseMove(g.windowHandle(), a);
        QTest::mousePress(g.windowHandle(), Qt::LeftButton, {}, a);
        QTest::mouseMove(g.windowHandle(), b);
        QTest::mouseRelease(g.windowHandle(), Qt::LeftButton, {}, b);
        EXPECT_EQ(lines.join(" | ").toStdString(), "");
        g.CrrOrderEvent = nullptr;
        g.ClrOrderEvent = nullptr;
    }
    SetLadderLogSink(old);
}

// More than 500 own orders at one price: consecutive events, each order in one.
TEST(IntentMapMatch, MoreThanFiveHundredOrdersInConsecutiveEvents)
{
    using namespace kivo::UKivoSpeedGrid;
    TKivoSpeedGrid g;
    g.resize(520, 640);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    std::vector<RawOrder> orders;
    for (int j = 0; j < 620; ++j)
        orders.push_back({kCodeT, 5000 + j, 1, 255, 1 + j % 3});
    g.SetPriceMastInfo(AsBytes(MastRec(kCodeT, 250)));
    g.SetPriceHogaInfo(AsBytes(LadderHogaRec(250, 249)));
    g.SetOrderMatchInfo(AsBytes(TableRec(orders)));
    std::vector<std::pair<int, int>> events;  // count, first number
    int total = 0;
    g.ClrOrderEvent = [&](char side, double p, int q, int n, const TOrderNos& nos) {
        EXPECT_EQ(side, '1');
        EXPECT_NEAR(p, 2.55, 1e-9);
        events.push_back({n, nos[0]});
        total += q;
        for (int i = n; i < kOrderNoCount; ++i)
            EXPECT_EQ(nos[size_t(i)], 0);
    };
    int row = -1;
    for (int i = 0; i < g.HogaCount(); ++i)
        if (std::fabs(g.RowPrice(i) - 2.55) < 1e-7)
            row = g.RowOfIndex(i);
    const QPoint a = g.CellRect(g.SellMatchCol(), row).center();
    QTest::mouseMove(g.windowHandle(), a);
    QTest::mouseDClick(g.windowHandle(), Qt::LeftButton, {}, a);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::make_pair(500, 5000));
    EXPECT_EQ(events[1], std::make_pair(120, 5500));
    EXPECT_EQ(total, g.TotSellMatch());
    g.ClrOrderEvent = nullptr;
}

}  // namespace

namespace {

// Over the tables: no intent with price 0 except at market or all prices, and
// none with quantity 0.
TEST(IntentMapMatch, NoZeroPricesOrQuantities)
{
    std::vector<const Row*> all;
    for (const Row& r : kMarketRows)
        all.push_back(&r);
    for (const Row& r : kMatchRows)
        all.push_back(&r);
    for (const Row* rp : all) {
        {
            const Row& row = *rp;
            for (const QString& w : row.want) {
                SCOPED_TRACE(std::string(row.name) + ": " + w.toStdString());
                if (w.startsWith("New(")) {
                    const QStringList a = w.mid(4).chopped(1).split(',');
                    EXPECT_EQ(a[1] == "0", a[0] == "11" || a[0] == "12");
                } else if (w.startsWith("Crr(")) {
                    const QStringList a = w.mid(4).split(',');
                    EXPECT_NE(a[1], "0");
                    EXPECT_NE(a[2], "0");
                    EXPECT_NE(a[3], "0");
                } else if (w.startsWith("Clr(")) {
                    EXPECT_NE(w.mid(4).split(',')[2], "0");
                }
            }
        }
    }
}

}  // namespace
