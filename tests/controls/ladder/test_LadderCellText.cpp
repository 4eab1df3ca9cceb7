// Every number a ladder draws is whole or marked: each of the five ladders
// with a busy futures book (totals in the ten-thousands, a negative summary,
// prices like 352.85) painted at widths from 260 to 700 pixels; the drawn
// texts taken from the cell painter and a few cells measured at pixels. And
// a block of joined cells looks like one cell: no grid line inside it.

#include "controls/ladder/LadderGridBase.h"
#include "controls/ladder/UKivoSpeed3OrderGrid.h"
#include "controls/ladder/UKivoSpeed4OrderGrid.h"
#include "controls/ladder/UKivoSpeedGrid.h"
#include "controls/ladder/UKivoSpeedOrderGrid.h"
#include "tests/controls/ladder/support_LadderHarness.h"
#include "tests/controls/ladder/support_LadderPng.h"
#include "tests/controls/ladder/support_RawRecords.h"
#include "tests/support/CellTextRecorder.h"
#include "tests/support/Pixels.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;
using kivo::celltest::CellTextRecorder;
using kivo::celltest::DrawnCellText;
using kivo::celltest::AloneInkWidth;
using kivo::celltest::HoldsWholeOrMark;
using kivo::celltest::InkWidth;
using kivo::test::PixelsOf;

namespace {

const QString kFut = "101W9000";
const int kSellQty[5] = {1204, 2317, 986, 3045, 1771};
const int kBuyQty[5] = {1156, 2480, 1902, 2203, 3390};

// A KOSPI200 future around 352.85 on a 0.05 tick.
Quote FuturesQuote()
{
    Quote q = LadderQuote(352.85, 352.80, 0.05);
    for (int i = 0; i < 5; ++i) {
        q.sell[i].qty = kSellQty[i];
        q.buy[i].qty = kBuyQty[i];
        q.sell[i].cnt = 23 + 41 * i;
        q.buy[i].cnt = 19 + 37 * i;
    }
    q.totSell = 12845;
    q.totBuy = 11962;
    q.totSellCnt = 1687;
    q.totBuyCnt = 1520;
    return q;
}

template <class G>
void FeedItems(G& g)
{
    HostItems host;
    g.UpdateMaster(host.Master(352.00, 387.20, 316.80));
    g.UpdateHoga(host.Hoga(FuturesQuote()));
    g.UpdateMatch(host.Match({{kFut, 101, 2, 352.70, 1150}, {kFut, 102, 1, 353.00, 2040}}));
    g.UpdatePrice(host.Price(352.85, 351.50, 354.10, 350.20));
}

struct LadderCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    bool joins = false;  // has buttons or totals over joined cells
};

const LadderCase kLadders[] = {
    {"quantity_9_columns",
     [] {
         auto g = std::make_unique<TKivoSpeed2OrderGrid>();
         g->SetColumStyle(cs9Colum);
         g->SetTot5Hoga(true);
         g->SetJango(true);
         g->SetCode(kFut);
         FeedItems(*g);
         HostItems host;
         g->UpdateJango(host.Jango({{kFut, 2, 1204, 351.95}}));
         return std::unique_ptr<QWidget>(std::move(g));
     },
     true},
    {"quantity_7_columns",
     [] {
         auto g = std::make_unique<TKivoSpeed2OrderGrid>();
         g->SetColumStyle(cs7Colum);
         g->SetTot5Hoga(true);
         g->SetCode(kFut);
         FeedItems(*g);
         return std::unique_ptr<QWidget>(std::move(g));
     }},
    {"exchange_11_columns",
     [] {
         auto g = std::make_unique<TKivoSpeed4OrderGrid>();
         g->SetColumStyle(cs9Colum);
         g->SetExchType(etGlobal);
         g->SetTickSize(0.05);
         g->SetJango(true);
         g->SetCode(kFut);
         FeedItems(*g);
         HostItems host;
         g->UpdateJango(host.Jango({{kFut, 2, 1204, 351.95}}));
         g->UpdateStopLose(353.45, 351.25, 0, 0);
         return std::unique_ptr<QWidget>(std::move(g));
     },
     true},
    {"market_7_columns",
     [] {
         auto g = std::make_unique<TKivoSpeed3OrderGrid>();
         g->SetColumStyle(TKivoSpeed3OrderGrid::cs7Colum);
         g->SetHogaCount(20);
         g->SetCode(kFut);
         FeedItems(*g);
         return std::unique_ptr<QWidget>(std::move(g));
     },
     true},
    {"match_7_columns",
     [] {
         auto g = std::make_unique<TKivoSpeedOrderGrid>();
         g->SetColumStyle(TKivoSpeedOrderGrid::cs7Colum);
         g->SetTot5Hoga(true);
         g->SetHogaCount(20);
         g->SetCode(kFut);
         FeedItems(*g);
         return std::unique_ptr<QWidget>(std::move(g));
     }},
    {"raw_7_columns",
     [] {
         using namespace kivo::UKivoSpeedGrid;
         using namespace kivo::UKivoSpeedGrid::test;
         auto g = std::make_unique<TKivoSpeedGrid>();
         g->SetColumStyle(kivo::UKivoSpeedGrid::cs7Colum);
         g->SetTot5Hoga(true);
         g->SetPriceMastInfo(AsBytes(MastRec(kFut, 35200)));
         g->SetPriceCurrInfo(AsBytes(CurrRec(35285)));
         std::vector<RawLevel> levels;
         for (int i = 0; i < 5; ++i)
             levels.push_back({35285 + 5 * i, 35280 - 5 * i, kSellQty[i], kBuyQty[i], 23 + 41 * i, 19 + 37 * i});
         g->SetPriceHogaInfo(AsBytes(HogaRec(levels, 12845, 11962)));
         g->SetOrderMatchInfo(AsBytes(TableRec({{kFut, 101, 2, 35270, 1150}, {kFut, 102, 1, 35300, 2040}})));
         return std::unique_ptr<QWidget>(std::move(g));
     }},
};

// The check run on each ladder made and on the screen, in a trader's font.
void OnEachLadder(const std::function<void(const LadderCase&, QWidget&)>& check)
{
    TraderFont font;
    for (const LadderCase& c : kLadders) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> w = c.make();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        check(c, *w);
    }
}

// Paints the ladder at the width and returns what its cells drew.
std::vector<DrawnCellText> PaintAt(QWidget& w, int width, QImage* shot = nullptr)
{
    w.resize(width, 600);
    CellTextRecorder probe;
    const QImage img = w.grab().toImage();
    if (shot)
        *shot = img;
    return probe.texts;
}

// Every block of joined cells: the looks that span more than their cell.
std::vector<QRect> JoinedBlocks(const TLadderGridBase& g)
{
    std::vector<QRect> out;
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c) {
            const QRect b = g.CellSpec(c, r).Rect;
            if (b != g.CellRect(c, r) && std::find(out.begin(), out.end(), b) == out.end())
                out.push_back(b);
        }
    return out;
}

// What the screen shows after the ladder repainted what it asked for over
// a picture of lines alone: as a window clips its paint, only the asked
// region is painted.
QImage RepaintOverLines(CellGrid& g, QSize size, const QColor& line)
{
    const QRegion asked = g.TakePending();
    QImage painted(size, QImage::Format_RGB32);
    painted.fill(line);
    {
        QPainter p(&painted);
        p.setFont(g.font());
        g.PaintCells(p, asked);
    }
    QImage shown(size, QImage::Format_RGB32);
    shown.fill(line);
    QPainter p(&shown);
    p.setClipRegion(asked);
    p.drawImage(0, 0, painted);
    return shown;
}

bool Drew(const std::vector<DrawnCellText>& texts, const QString& text)
{
    for (const DrawnCellText& d : texts)
        if (d.asked == text)
            return true;
    return false;
}

}  // namespace

TEST(LadderCellText, EveryNumberIsWholeOrMarkedAtEveryWidth)
{
    OnEachLadder([](const LadderCase&, QWidget& w) {
        for (int width = 260; width <= 700; width += 40) {
            SCOPED_TRACE(width);
            const std::vector<DrawnCellText> texts = PaintAt(w, width);
            // The book and the totals were painted at all.
            EXPECT_TRUE(Drew(texts, "352.85"));
            EXPECT_TRUE(Drew(texts, "12,845") || Drew(texts, "1,204 / 23"));
            for (const DrawnCellText& d : texts)
                if (IsNumberText(d.asked))
                    EXPECT_TRUE(HoldsWholeOrMark(d)) << "cell at x " << d.rect.x();
        }
    });
}

TEST(LadderCellText, WideLaddersKeepTheirFont)
{
    OnEachLadder([](const LadderCase&, QWidget& w) {
        for (const DrawnCellText& d : PaintAt(w, 700)) {
            if (d.asked == "352.85") {
                EXPECT_TRUE(d.drawn.Whole);
                EXPECT_EQ(d.drawn.Font.pointSizeF(), 9.0);
            }
        }
    });
}

// At pixels: the ink of a price cell spans as wide as the price drawn alone
// in the font the cell chose; a cut price would be narrower.
TEST(LadderCellText, PriceInkIsAsWideAsTheWholePrice)
{
    OnEachLadder([](const LadderCase& c, QWidget& w) {
        for (int width : {260, 300, 380, 460}) {
            SCOPED_TRACE(width);
            QImage shot;
            const std::vector<DrawnCellText> texts = PaintAt(w, width, &shot);
            shot.save(QDir(PngOutDir()).filePath(QStringLiteral("cell_text_%1_%2.png").arg(c.name).arg(width)));
            int checked = 0;
            for (const DrawnCellText& d : texts) {
                if (d.asked != "352.85")
                    continue;
                ++checked;
                // A digit cut off takes 4 pixels or more; placing the text
                // at another fraction of a pixel moves its ink by one or two.
                if (d.drawn.Whole)
                    EXPECT_GE(InkWidth(shot, d.rect), AloneInkWidth(d.drawn) - 2) << "cell at x " << d.rect.x();
            }
            EXPECT_GT(checked, 0);
        }
    });
}

// A block of joined cells (a market button, the exchange ladder's price block
// in the header, tail and totals) looks like one cell: the lines laid under
// the cells show nowhere inside it, at any width, after a full paint and after
// a repaint of any one of its cells. The exchange ladder's totals read
// -110,611 with no line through the minus sign.
TEST(LadderCellText, JoinedBlocksShowNoLineInside)
{
    OnEachLadder([](const LadderCase& c, QWidget& w) {
        auto& g = dynamic_cast<TLadderGridBase&>(w);
        if (auto* exch = dynamic_cast<TKivoSpeed4OrderGrid*>(&w)) {
            Quote q = FuturesQuote();
            q.totSell = 160611;
            q.totBuy = 50000;
            HostItems host;
            exch->UpdateHoga(host.Hoga(q));
        }
        // A line colour no look uses.
        const TColor lineColor = 0x0000FF00;
        g.SetGridLineColor(lineColor);
        const QColor line = ColorToQColor(lineColor);
        size_t most = 0;
        for (int width = 260; width <= 700; width += width < 380 || width >= 500 ? 120 : 10) {
            SCOPED_TRACE(width);
            w.resize(width, 600);
            const QImage shot = w.grab().toImage();
            const std::vector<QRect> blocks = JoinedBlocks(g);
            most = std::max(most, blocks.size());
            const bool repaints = width == 380 || width == 500;
            for (const QRect& b : blocks) {
                EXPECT_EQ(PixelsOf(shot, b, line), 0) << "block at x " << b.x() << ", y " << b.y();
                const int row = g.MouseCoord(b.x(), b.y()).Y;
                for (int col = 0; repaints && col < g.ColCount(); ++col) {
                    if (!b.contains(g.CellRect(col, row)))
                        continue;
                    g.TakePending();
                    g.InvalidateCell(col, row);
                    EXPECT_EQ(PixelsOf(RepaintOverLines(g, shot.size(), line), b, line), 0)
                        << "cell " << col << " of the block at x " << b.x() << ", y " << b.y();
                }
            }
        }
        EXPECT_EQ(most > 0, c.joins);
    });
}
