// Every number a ladder draws is whole or marked: each of the five ladders
// in each layout with a busy futures book (totals in the ten-thousands, a
// negative summary, prices like 352.85) painted at widths from 260 to 700
// pixels and heights from 280 to 420; the drawn texts taken from the cell
// painter and the cells measured at pixels. And a block of joined cells looks
// like one cell: no grid line inside it.

#include "controls/ladder/LadderGridBase.h"
#include "controls/ladder/UKivoSpeed4OrderGrid.h"
#include "tests/controls/ladder/support_LadderCases.h"
#include "tests/controls/ladder/support_LadderHarness.h"
#include "tests/controls/ladder/support_LadderPng.h"
#include "tests/support/CellTextRecorder.h"
#include "tests/support/Pixels.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;
using kivo::celltest::CellTextRecorder;
using kivo::celltest::DrawnCellText;
using kivo::celltest::AloneInkRows;
using kivo::celltest::AloneInkWidth;
using kivo::celltest::HoldsWholeOrMark;
using kivo::celltest::InkRows;
using kivo::celltest::InkWidth;
using kivo::test::PixelsOf;

namespace {

// The check run on each ladder made and on the screen, in a trader's font
// or, when given, in another one.
void OnEachLadder(const std::function<void(const LadderCase&, QWidget&)>& check, const QFont* other = nullptr)
{
    TraderFont font;
    if (other)
        QApplication::setFont(*other);
    for (const LadderCase& c : LadderCases()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> w = c.make();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        check(c, *w);
    }
}

// Paints the ladder at the size and returns what its cells drew.
std::vector<DrawnCellText> PaintAt(QWidget& w, int width, QImage* shot = nullptr, int height = 600)
{
    w.resize(width, height);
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

// Whether row y of img holds ink between columns x0 and x1: a pixel away
// from the colour most of the row has between x0 and x1 by more than least
// (the sum over red, green and blue).
bool InkInRow(const QImage& img, int y, int x0, int x1, int least)
{
    std::map<QRgb, int> counts;
    for (int x = x0; x <= x1; ++x)
        ++counts[img.pixel(x, y)];
    const QRgb b = std::max_element(counts.begin(), counts.end(), [](const auto& l, const auto& r) {
                       return l.second < r.second;
                   })->first;
    for (int x = x0; x <= x1; ++x) {
        const QRgb a = img.pixel(x, y);
        if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > least)
            return true;
    }
    return false;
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

// Short rows (20 price rows in 280 to 420 pixels, rows of 10 to 17 pixels) in
// both fonts: every number's ink lies inside its row, clear of the lines, and
// shows whole on the screen; "352.95" keeps its point, "1,771" its comma. A
// row tall enough for the font keeps the font.
TEST(LadderCellText, NumbersAreWholeInShortRows)
{
    const QFont fonts[] = {QFont(QStringLiteral("NanumGothic"), 9), QFont(QStringLiteral("Sans Serif"), 9)};
    for (const QFont& f : fonts) {
        SCOPED_TRACE(f.family().toStdString());
        OnEachLadder([&f](const LadderCase& c, QWidget& w) {
            auto& g = dynamic_cast<TLadderGridBase&>(w);
            for (int height : {280, 300, 320, 340, 360, 380, 420}) {
                SCOPED_TRACE(height);
                QImage shot;
                const std::vector<DrawnCellText> texts = PaintAt(w, 560, &shot, height);
                if (height == 280 || height == 340 || height == 420)
                    shot.save(QDir(PngOutDir()).filePath(QStringLiteral("cell_height_%1_%2_%3.png")
                                                             .arg(c.name, f.family().remove(u' '))
                                                             .arg(height)));
                int checked = 0;
                for (const DrawnCellText& d : texts) {
                    if (!IsNumberText(d.asked))
                        continue;
                    EXPECT_TRUE(HoldsWholeOrMark(d));
                    if (!d.drawn.Whole)
                        continue;
                    ++checked;
                    const TGridCoord at = g.MouseCoord(d.rect.center().x(), d.rect.center().y());
                    const QRect cell = g.CellRect(at.X, at.Y);
                    const InkRows ink = AloneInkRows(d, CellAlignFlags(g.CellSpec(at.X, at.Y).Align));
                    const std::string where = QStringLiteral("\"%1\" at %2,%3 in a row of %4 px: ink rows %5-%6")
                                                  .arg(d.asked)
                                                  .arg(d.rect.x())
                                                  .arg(cell.y())
                                                  .arg(cell.height())
                                                  .arg(ink.top)
                                                  .arg(ink.bottom)
                                                  .toStdString();
                    EXPECT_GE(ink.top, cell.top()) << where;
                    EXPECT_LE(ink.bottom, cell.bottom()) << where;
                    for (int y : ink.dark)
                        if (y >= cell.top() && y <= cell.bottom())
                            EXPECT_TRUE(InkInRow(shot, y, d.rect.left(), d.rect.right(), 60)) << where << ", row " << y;
                    // Only the width may take a number below the ladder's font at 420 px.
                    if (height == 420 && d.drawn.Font.pointSizeF() != f.pointSizeF()) {
                        QFont own = d.drawn.Font;
                        own.setPointSizeF(f.pointSizeF());
                        EXPECT_GT(QFontMetricsF(own).horizontalAdvance(d.asked), d.rect.width()) << where;
                    }
                }
                EXPECT_GT(checked, 20);
            }
        }, &f);
    }
}
