// The stop book and the gathering of open orders: triggers on the last price,
// re-entrant handlers, the book dropped by a new instrument, and events of at
// most 500 order numbers.

#include "tests/controls/ladder/support_LadderHarness.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;

namespace {

// A ladder with the standard position and the given stops (side, price, qty, tick).
struct Booked {
    Booked(Kind kind, std::initializer_list<std::tuple<int, double, int, int>> stops) : l(kind)
    {
        rec.Attach(l.events(), &l.widget());
        l.Apply(Preset::Standard, rec);
        for (const auto& [side, price, qty, tick] : stops) {
            rec.stopQty = qty;
            rec.stopTick = tick;
            l.DoubleClick(At(side == 1 ? Col::SellStop : Col::BuyStop, price));
        }
        rec.lines.clear();
    }
    Ladder l;
    Recorder rec;
};

}  // namespace

TEST(StopBook, TriggersWhenReachedOrCrossed)
{
    struct Case {
        const char* name;
        std::vector<double> lasts;  // after the standard last price 2.52
        QStringList want;
    };
    const Case cases[] = {
        {"reached, passing another on the way", {2.55}, {"StopChange", "Stp(2,2.57,4)", "StopChange", "Stp(2,2.56,1)"}},
        // From 2.52 to 2.56 in one jump passes 2.54 and 2.55: both buy stops, in list order.
        {"gap upwards", {2.56}, {"StopChange", "Stp(2,2.57,4)", "StopChange", "Stp(2,2.56,1)"}},
        {"below, then reached", {2.50, 2.53, 2.54}, {"StopChange", "Stp(2,2.56,1)"}},
        // Down through 2.48 and 2.46: sell stops first, each with its own event pair.
        {"gap downwards", {2.45}, {"StopChange", "Stp(1,2.47,3)", "StopChange", "Stp(1,2.45,2)"}},
        {"not reached", {2.49, 2.53}, {}},
        {"back and forth", {2.46, 2.55}, {"StopChange", "Stp(1,2.47,3)", "StopChange", "Stp(1,2.45,2)", "StopChange",
                                          "Stp(2,2.57,4)", "StopChange", "Stp(2,2.56,1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Booked b(Kind::Qty, {{2, 2.55, 4, 2}, {1, 2.48, 3, 1}, {2, 2.54, 1, 2}, {1, 2.46, 2, 1}});
        for (double p : c.lasts)
            b.l.LastPrice(p);
        EXPECT_EQ(b.rec.lines.join(" | ").toStdString(), c.want.join(" | ").toStdString());
    }
}

TEST(StopBook, FirstLastPriceTriggersOnEqualityOnly)
{
    Ladder l(Kind::Exch);
    Recorder rec;
    rec.Attach(l.events(), &l.widget());
    l.Master(2.50, 3.25, 1.75);
    l.Hoga(LadderQuote(2.50, 2.49));
    rec.stopQty = 5;
    rec.stopTick = 1;
    l.DoubleClick(At(Col::BuyStop, 2.55));
    l.DoubleClick(At(Col::BuyStop, 2.53));
    rec.lines.clear();
    l.LastPrice(2.55);  // no last price before: 2.53 is not crossed
    EXPECT_EQ(rec.lines.join(" | ").toStdString(), "StopChange | Stp(2,2.56,5)");
    EXPECT_EQ(l.Stops().toStdString(), "S[] B[5,1,2.53]");
}

TEST(StopBook, OrderPricesAfterTheTick)
{
    struct Case {
        const char* name;
        Kind kind;
        TExchType exch;
        double tick, quoteSell, stop;
        int side, qty, ticks;
        const char* want;
    };
    const Case cases[] = {
        {"family rule across 3.00", Kind::Qty, etKospi, 0.01, 3.05, 3.05, 2, 8, 1, "Stp(2,3.1,8)"},
        {"exchange ladder, family rule", Kind::Exch, etKospi, 0.01, 3.00, 2.98, 2, 5, 2, "Stp(2,3,5)"},
        {"exchange ladder, fixed tick", Kind::Exch, etGlobal, 0.25, 100.0, 100.0, 2, 5, 2, "Stp(2,100.5,5)"},
        // A sell stop stepping below the first tick orders at the lowest price, not at 0.
        {"stepped to 0: lowest price", Kind::Qty, etKospi, 0.01, 0.05, 0.01, 1, 4, 1, "Stp(1,0.01,4)"},
        {"stepped to 0, fixed tick", Kind::Exch, etGlobal, 0.25, 1.0, 0.25, 1, 4, 3, "Stp(1,0.25,4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ladder l(c.kind);
        Recorder rec;
        rec.Attach(l.events(), &l.widget());
        if (l.exch()) {
            l.exch()->SetExchType(c.exch);
            l.exch()->SetTickSize(c.tick);
        }
        l.Master(c.quoteSell, 0, 0);
        Quote q = LadderQuote(c.quoteSell, c.quoteSell - c.tick, c.tick);
        l.Hoga(q);
        l.LastPrice(c.quoteSell + 10 * c.tick * (c.side == 1 ? 1 : -1));
        rec.stopQty = c.qty;
        rec.stopTick = c.ticks;
        l.DoubleClick(At(c.side == 1 ? Col::SellStop : Col::BuyStop, c.stop));
        rec.lines.clear();
        l.LastPrice(c.stop);
        EXPECT_EQ(rec.lines.join(" | ").toStdString(), std::string("StopChange | ") + c.want);
    }
}

TEST(StopBook, LastPriceTheSamePriceAfterScaling)
{
    Booked b(Kind::Exch, {{1, 2.50, 2, 1}});
    b.l.LastPrice(2.5004);  // 250.04 rounds to 250
    EXPECT_EQ(b.rec.lines.join(" | ").toStdString(), "StopChange | Stp(1,2.49,2)");
}

TEST(StopBook, HandlersMayCallTheLadder)
{
    Booked b(Kind::Qty, {{2, 2.55, 4, 2}, {2, 2.54, 1, 2}, {1, 2.48, 3, 1}});
    // The host starts a new instrument inside the first stop order: the book is
    // gone, so the second stop that the gap passed is not ordered.
    int calls = 0;
    b.rec.insideOrderStp = [&] {
        if (++calls == 1)
            b.l.Master(2.50, 3.25, 1.75);
    };
    b.l.LastPrice(2.56);
    EXPECT_EQ(b.rec.lines.join(" | ").toStdString(), "StopChange | Stp(2,2.57,4) | StopChange");
    EXPECT_EQ(b.l.Stops().toStdString(), "S[] B[]");
    EXPECT_EQ(b.l.core().Data.TotBuyStop, 0);
}

TEST(StopBook, ResetListTellsOfDroppedStops)
{
    Booked b(Kind::Exch, {{1, 2.48, 3, 1}});
    b.l.Master(2.50, 3.25, 1.75);
    EXPECT_EQ(b.rec.lines.join(" | ").toStdString(), "StopChange");
    b.rec.lines.clear();
    b.l.Master(2.50, 3.25, 1.75);  // nothing left to drop
    b.l.exch()->SetHogaCount(30);
    EXPECT_TRUE(b.rec.lines.isEmpty());
}

TEST(StopBook, StopsLiveOnInSevenColumns)
{
    Booked b(Kind::Qty, {{2, 2.55, 4, 2}});
    b.l.qty()->SetColumStyle(cs7Colum);
    b.l.Click(On(Col::Price, Row::Tail));  // cancel everything removes them
    EXPECT_EQ(b.rec.lines.join(" | ").toStdString(),
              "Clr(1,0,2,1,[11]) | Clr(2,0,8,2,[7,9]) | StopChange | StopChange");
    EXPECT_EQ(b.l.Stops().toStdString(), "S[] B[]");
}

TEST(Gathering, MoreThan500OrdersInConsecutiveEvents)
{
    for (int n : {499, 500, 501, 1000, 1203}) {
        SCOPED_TRACE(n);
        Ladder l(Kind::Qty);
        Recorder rec;
        rec.Attach(l.events(), &l.widget());
        std::vector<int> seen;
        int qtySum = 0;
        l.events().OnOrderClr = [&](int side, double price, int qty, int cnt, const TOrderNos& nos) {
            EXPECT_EQ(side, 2);
            EXPECT_DOUBLE_EQ(price, 2.45);
            EXPECT_GT(cnt, 0);
            EXPECT_LE(cnt, kOrderNoCount);
            int q = 0;
            for (int i = 0; i < kOrderNoCount; ++i) {
                if (i < cnt) {
                    seen.push_back(nos[size_t(i)]);
                    q += 1 + nos[size_t(i)] % 3;
                } else {
                    EXPECT_EQ(nos[size_t(i)], 0);
                }
            }
            EXPECT_EQ(qty, q);
            qtySum += qty;
        };
        l.Master(2.50, 3.25, 1.75);
        l.Hoga(LadderQuote(2.50, 2.49));
        std::vector<MatchRow> rows;
        for (int i = 1; i <= n; ++i)
            rows.push_back({kCode, i, 2, 2.45, 1 + i % 3});
        l.Match(rows);
        l.Move(At(Col::BuyOrder, 2.45));
        l.Press(At(Col::BuyOrder, 2.45));
        l.Release(Outside());
        std::vector<int> want(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            want[size_t(i)] = i + 1;
        EXPECT_EQ(seen, want);  // each order in exactly one event, in list order
    }
}
