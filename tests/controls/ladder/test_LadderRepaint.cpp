// What a ladder shows after an update is what it shows painted afresh: the
// screen keeps every pixel the update left alone, so a cell whose look the
// update changed and that the ladder did not ask to repaint shows stale. Both
// ladders with a position frame, and the four that show the day's range, in
// each layout, with HogaMove off and on.

#include "controls/ladder/UKivoSpeed2OrderGrid.h"
#include "controls/ladder/UKivoSpeed3OrderGrid.h"
#include "controls/ladder/UKivoSpeed4OrderGrid.h"
#include "controls/ladder/UKivoSpeedOrderGrid.h"
#include "tests/controls/ladder/support_LadderFeed.h"
#include "tests/support/TraderFont.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;

namespace {

const QString kCode = "201W9250";

// The quantity ladder or the exchange ladder, fed by one host.
class Fed {
public:
    Fed(bool exchange, TColumStyle layout, bool hogaMove)
    {
        if (exchange) {
            auto g = std::make_unique<TKivoSpeed4OrderGrid>();
            g->SetColumStyle(layout);
            ladder = std::move(g);
        } else {
            auto g = std::make_unique<TKivoSpeed2OrderGrid>();
            g->SetColumStyle(layout);
            ladder = std::move(g);
        }
        ladder->SetJango(true);
        ladder->SetHogaMove(hogaMove);
        ladder->SetCode(kCode);
        ladder->resize(exchange ? 620 : 540, 500);
        ladder->UpdateMaster(host.Master(2.50, 3.25, 1.75));
        ladder->UpdateHoga(host.Hoga(LadderQuote(2.50, 2.49)));
        ladder->UpdatePrice(host.Price(2.52, 2.50, 2.56, 2.44));
    }
    void Position(int side, double average) { ladder->UpdateJango(host.Jango({{kCode, side, 3, average}})); }
    void Quote(double bestSell) { ladder->UpdateHoga(host.Hoga(LadderQuote(bestSell, bestSell - 0.01))); }

    HostItems host;
    std::unique_ptr<TQtyLadderGrid> ladder;
};

// The whole control painted.
QImage Fresh(CellGrid& g)
{
    g.TakePending();
    QImage img(g.size(), QImage::Format_RGB32);
    img.fill(Qt::magenta);
    QPainter p(&img);
    p.setFont(g.font());
    g.PaintCells(p, QRegion());
    return img;
}

// What the screen shows after the grid repainted what it asked for over
// what it showed: as a window clips its paint, only the asked region changes.
QImage Repainted(CellGrid& g, const QImage& shown)
{
    const QRegion asked = g.TakePending();
    QImage painted = shown.copy();
    {
        QPainter p(&painted);
        p.setFont(g.font());
        g.PaintCells(p, asked);
    }
    QImage out = shown.copy();
    QPainter p(&out);
    p.setClipRegion(asked);
    p.drawImage(0, 0, painted);
    return out;
}

int Differing(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A ladder of the four that show the day's range, laid out, as a host holds it.
using RangedLadder = std::function<std::unique_ptr<TLadderGrid>()>;

RangedLadder QuantityLadder(TColumStyle layout, bool shaded)
{
    return [=] {
        auto g = std::make_unique<TKivoSpeed2OrderGrid>();
        g->SetColumStyle(layout);
        g->SetHogaBackColor(shaded);  // else the range is bold
        g->resize(540, 500);
        return std::unique_ptr<TLadderGrid>(std::move(g));
    };
}

RangedLadder ExchangeLadder(TColumStyle layout)
{
    return [=] {
        auto g = std::make_unique<TKivoSpeed4OrderGrid>();
        g->SetColumStyle(layout);
        g->resize(620, 500);
        return std::unique_ptr<TLadderGrid>(std::move(g));
    };
}

RangedLadder MarketLadder(TKivoSpeed3OrderGrid::TColumStyle layout)
{
    return [=] {
        auto g = std::make_unique<TKivoSpeed3OrderGrid>();
        g->SetColumStyle(layout);
        g->resize(440, 500);
        return std::unique_ptr<TLadderGrid>(std::move(g));
    };
}

RangedLadder MatchLadder(TKivoSpeedOrderGrid::TColumStyle layout)
{
    return [=] {
        auto g = std::make_unique<TKivoSpeedOrderGrid>();
        g->SetColumStyle(layout);
        g->SetHogaCount(20);
        g->SetTot5Hoga(true);
        g->resize(480, 500);
        return std::unique_ptr<TLadderGrid>(std::move(g));
    };
}

// The day so far: a quote around 2.50 and a trade at 2.52 in a range of
// 2.44 to 2.56 opened at 2.50; the rows show 2.41 to 2.60.
struct TradingDay {
    TradingDay(const RangedLadder& make, bool hogaMove) : ladder(make())
    {
        ladder->SetHogaMove(hogaMove);
        ladder->SetCode(kCode);
        ladder->UpdateMaster(host.Master(2.50, 3.25, 1.75));
        ladder->UpdateHoga(host.Hoga(LadderQuote(2.50, 2.49)));
        ladder->UpdatePrice(host.Price(2.52, 2.50, 2.56, 2.44));
    }
    HostItems host;
    std::unique_ptr<TLadderGrid> ladder;
};

// The updates after it, in order: each a step of the host.
using DayStep = std::function<void(HostItems&, TLadderGrid&)>;

}  // namespace

// The price cells are shaded, bold or marked by the day's range and open: a
// trade making a new high, then one making a new low, repaints the prices
// that came into the range at once, also while the price list stays
// (HogaMove), and the screen stays right after the next quote.
TEST(LadderRepaint, ATradeMakingANewHighOrLowRepaintsTheRange)
{
    kivo::test::TraderFont font;
    struct Case {
        const char* name;
        RangedLadder make;
    };
    const Case cases[] = {
        {"quantity 9 columns", QuantityLadder(cs9Colum, true)},
        {"quantity 7 columns", QuantityLadder(cs7Colum, true)},
        {"quantity 9 columns, bold range", QuantityLadder(cs9Colum, false)},
        {"exchange 11 columns", ExchangeLadder(cs9Colum)},
        {"exchange 9 columns", ExchangeLadder(cs7Colum)},
        {"market 5 columns", MarketLadder(TKivoSpeed3OrderGrid::cs5Colum)},
        {"market 7 columns", MarketLadder(TKivoSpeed3OrderGrid::cs7Colum)},
        {"match 5 columns", MatchLadder(TKivoSpeedOrderGrid::cs5Colum)},
        {"match 7 columns", MatchLadder(TKivoSpeedOrderGrid::cs7Colum)},
    };
    const struct {
        const char* name;
        DayStep step;
    } steps[] = {
        {"a new high", [](HostItems& h, TLadderGrid& g) { g.UpdatePrice(h.Price(2.58, 2.50, 2.58, 2.44)); }},
        {"a new low", [](HostItems& h, TLadderGrid& g) { g.UpdatePrice(h.Price(2.42, 2.50, 2.58, 2.42)); }},
        {"the next quote", [](HostItems& h, TLadderGrid& g) { g.UpdateHoga(h.Hoga(LadderQuote(2.51, 2.50))); }},
    };
    for (const Case& c : cases) {
        for (bool hogaMove : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (hogaMove ? ", HogaMove" : ""));
            TradingDay day(c.make, hogaMove), fresh(c.make, hogaMove);
            QImage shown = Fresh(*day.ladder);
            for (const auto& s : steps) {
                s.step(day.host, *day.ladder);
                shown = Repainted(*day.ladder, shown);
                s.step(fresh.host, *fresh.ladder);
                EXPECT_EQ(Differing(shown, Fresh(*fresh.ladder)), 0) << "after " << s.name;
            }
        }
    }
}

// The exchange ladder marks the day's open, high and low beside its prices:
// a host holding it by the ladder grid base and pushing a trade gets the
// marks, and the prices' colours, as one holding it by its own type does.
TEST(LadderRepaint, TheExchangeLadderTakesATradeAlikeThroughItsBase)
{
    kivo::test::TraderFont font;
    for (TColumStyle layout : {cs9Colum, cs7Colum}) {
        for (bool hogaMove : {false, true}) {
            SCOPED_TRACE(std::string(layout == cs9Colum ? "11 columns" : "9 columns") + (hogaMove ? ", HogaMove" : ""));
            TradingDay base(ExchangeLadder(layout), hogaMove), own(ExchangeLadder(layout), hogaMove), fresh(ExchangeLadder(layout), hogaMove);
            QImage baseShown = Fresh(*base.ladder), ownShown = Fresh(*own.ladder);
            // A new open, high and low at once.
            auto trade = [](HostItems& h) -> TTRItem& { return h.Price(2.53, 2.51, 2.58, 2.42); };
            TLadderGrid& held = *base.ladder;
            held.UpdatePrice(trade(base.host));
            dynamic_cast<TKivoSpeed4OrderGrid&>(*own.ladder).UpdatePrice(trade(own.host));
            fresh.ladder->UpdatePrice(trade(fresh.host));
            baseShown = Repainted(*base.ladder, baseShown);
            ownShown = Repainted(*own.ladder, ownShown);
            const QImage afresh = Fresh(*fresh.ladder);
            EXPECT_EQ(Differing(ownShown, afresh), 0) << "held by its own type";
            EXPECT_EQ(Differing(baseShown, afresh), 0) << "held by the ladder grid base";
        }
    }
}

// The frame of a position stands on its average price: a new position moves
// it at once, also while the price list stays (HogaMove), and after the next
// quote as well.
TEST(LadderRepaint, APositionUpdateMovesItsFrameAtOnce)
{
    kivo::test::TraderFont font;
    struct Case {
        const char* name;
        bool exchange;
        TColumStyle layout;
        bool hogaMove;
    };
    const Case cases[] = {
        {"quantity 9 columns", false, cs9Colum, false}, {"quantity 9 columns, HogaMove", false, cs9Colum, true},
        {"quantity 7 columns", false, cs7Colum, false}, {"quantity 7 columns, HogaMove", false, cs7Colum, true},
        {"exchange 11 columns", true, cs9Colum, false}, {"exchange 11 columns, HogaMove", true, cs9Colum, true},
        {"exchange 9 columns", true, cs7Colum, false},  {"exchange 9 columns, HogaMove", true, cs7Colum, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fed ladder(c.exchange, c.layout, c.hogaMove);
        ladder.Position(2, 2.47);
        QImage shown = Fresh(*ladder.ladder);
        // A buy at 2.47 becomes a sell at 2.53: the old row loses its frame, the new one gets it.
        ladder.Position(1, 2.53);
        shown = Repainted(*ladder.ladder, shown);
        Fed fresh(c.exchange, c.layout, c.hogaMove);
        fresh.Position(1, 2.53);
        EXPECT_EQ(Differing(shown, Fresh(*fresh.ladder)), 0) << "after the position";
        ladder.Quote(2.51);
        shown = Repainted(*ladder.ladder, shown);
        fresh.Quote(2.51);
        EXPECT_EQ(Differing(shown, Fresh(*fresh.ladder)), 0) << "after the next quote";
    }
}
