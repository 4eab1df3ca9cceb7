// What a ladder shows after an update is what it shows painted afresh: the
// screen keeps every pixel the update left alone, so a cell whose look the
// update changed and that the ladder did not ask to repaint shows stale. Both
// ladders with a position frame, in both layouts, with HogaMove off and on.

#include "controls/ladder/UKivoSpeed2OrderGrid.h"
#include "controls/ladder/UKivoSpeed4OrderGrid.h"
#include "tests/controls/ladder/support_LadderFeed.h"
#include "tests/support/TraderFont.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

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
        TTRItem& last = host.Price(2.52, 2.50, 2.56, 2.44);
        if (auto* g = dynamic_cast<TKivoSpeed4OrderGrid*>(ladder.get()))
            g->UpdatePrice(last);
        else
            ladder->UpdatePrice(last);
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

}  // namespace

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
