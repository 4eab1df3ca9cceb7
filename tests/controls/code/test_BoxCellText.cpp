// Numbers in the box grid and the account selector are drawn whole or marked:
// the grid with stock figures in the ten-millions and negative changes at
// widths from 220 to 700 pixels, the selector from 60 to 200; the drawn texts
// taken from the cell painter and the selector's number measured at pixels.
// A number beside a sign picture is never under it. In short rows a number's
// ink stays inside its own cell.

#include "controls/code/UKivoAccntComboBox.h"
#include "controls/code/UKivoBoxGrid.h"
#include "tests/controls/code/support_Boxes.h"
#include "tests/controls/code/support_CodeTableWriter.h"
#include "tests/support/CellTextRecorder.h"
#include "tests/support/PngDir.h"
#include "tests/support/TraderFont.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

using namespace kivo;
using namespace kivo::test;
using kivo::celltest::AloneInkRows;
using kivo::celltest::AloneInkWidth;
using kivo::celltest::CellTextRecorder;
using kivo::celltest::DrawnCellText;
using kivo::celltest::HoldsWholeOrMark;
using kivo::celltest::InkRows;
using kivo::celltest::InkWidth;

namespace {

QString ShotPath(const QString& name)
{
    return QDir(PngDir(QStringLiteral("cell_text_png"))).filePath(name + QStringLiteral(".png"));
}

// Whether row y of img holds dark ink between columns x0 and x1 on a white cell.
bool DarkInRow(const QImage& img, int y, int x0, int x1)
{
    for (int x = x0; x <= x1; ++x)
        if (qGray(img.pixel(x, y)) < 160)
            return true;
    return false;
}

}  // namespace

TEST(BoxCellText, EveryNumberIsWholeOrMarkedAtEveryWidth)
{
    TraderFont font;
    TKivoBoxGrid grid;
    grid.SetBoxColCount(4);
    grid.SetBoxRowCount(3);
    // Label, volume, price, change: numbers formatted by the grid, right-aligned.
    const char* rows[3][4] = {{"거래량", "15234567", "352.85", "-1156"},
                              {"거래대금", "987654321", "71200", "+2350"},
                              {"시가총액", "4251873000", "1234.5", "-0.25"}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            TCellDataItem* cell = grid.GetCellItem(c, r);
            ASSERT_NE(cell, nullptr);
            if (c > 0) {
                cell->CellType = ctNumber;
                cell->Prec = c == 2 ? 2 : 0;
                cell->Align = TCellAlign::taRightJustify;
            }
            grid.SetCellStr(c, r, QString::fromUtf8(rows[r][c]));
        }
    }
    grid.SetCellDif(2, 0, 2);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    for (int width = 220; width <= 700; width += 40) {
        SCOPED_TRACE(width);
        grid.resize(width, 66);
        CellTextRecorder probe;
        const QImage shot = grid.grab().toImage();
        if (width == 220 || width == 380)
            shot.save(ShotPath(QStringLiteral("box_grid_%1").arg(width)));
        EXPECT_FALSE(probe.Asked(QStringLiteral("15,234,567")).empty());
        EXPECT_FALSE(probe.Asked(QStringLiteral("-1,156")).empty());
        for (const DrawnCellText& d : probe.texts)
            if (IsNumberText(d.asked))
                EXPECT_TRUE(HoldsWholeOrMark(d)) << "cell at x " << d.rect.x();
    }
}

TEST(BoxCellText, AccountNumberIsWholeOrMarkedAtEveryWidth)
{
    TraderFont font;
    CodeTableWriter writer;
    ASSERT_TRUE(writer.ok());
    writer.AddAccntTable(0, 2, {{"123-01-234568", "Kim", "pw-one"}, {"123-01-234569", "Lee", "pw-two"}});
    std::unique_ptr<TKivoShMem> reader = writer.MakeReader();
    HostForm host;
    auto* box = new TKivoAccntComboBox(&host);
    box->SetSdMem(reader.get());
    ASSERT_TRUE(reader->Initialize());
    ASSERT_EQ(box->text(), QStringLiteral("123-01-234568"));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    for (int width = 60; width <= 200; width += 10) {
        SCOPED_TRACE(width);
        box->setGeometry(0, 0, width, 22);
        CellTextRecorder probe;
        const QImage shot = box->grab().toImage();
        if (width == 90 || width == 140)
            shot.save(ShotPath(QStringLiteral("account_selector_%1").arg(width)));
        const std::vector<DrawnCellText> drawn = probe.Asked(box->text());
        EXPECT_EQ(drawn.size(), 1u);
        for (const DrawnCellText& d : drawn)
            EXPECT_TRUE(HoldsWholeOrMark(d));
        // At pixels: the number's ink is as wide as the number drawn alone in
        // the font chosen (the box's own when nothing was taken).
        const TCellText shown = drawn.empty() ? TCellText{box->text(), box->font(), true} : drawn.front().drawn;
        if (!shown.Whole)
            continue;
        const QRect inside = box->rect().adjusted(2, 2, -2 - box->ButtonWidth(), -2);
        EXPECT_GE(InkWidth(shot, inside), AloneInkWidth(shown) - 2);
    }
}

// Every cell with a sign picture and a number beside it, right-aligned, left
// and centred, long for its cell: the picture's columns of pixels look the
// same with the numbers as without them, at every width, and each number is
// drawn whole or marked in the room right of the picture.
TEST(BoxCellText, NumbersStayClearOfTheSignPicture)
{
    TraderFont font;
    TKivoBoxGrid grid;
    grid.SetBoxColCount(4);
    grid.SetBoxRowCount(2);
    struct Cell {
        const char* text;
        int prec, diff;
        TCellAlign align;
    };
    const Cell cells[2][4] = {{{"987654321", 0, 1, TCellAlign::taRightJustify},
                               {"812000", 0, 2, TCellAlign::taRightJustify},
                               {"14000", 0, 4, TCellAlign::taRightJustify},
                               {"63590", 0, 5, TCellAlign::taRightJustify}},
                              {{"352.45", 2, 1, TCellAlign::taRightJustify},
                               {"-110611", 0, 5, TCellAlign::taRightJustify},
                               {"-1156", 0, 4, TCellAlign::taLeftJustify},
                               {"-0.25", 2, 5, TCellAlign::taCenter}}};
    // The numbers, or none (the pictures alone).
    auto fill = [&](bool numbers) {
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c) {
                TCellDataItem* cell = grid.GetCellItem(c, r);
                cell->CellType = numbers ? ctNumber : ctString;
                cell->Prec = cells[r][c].prec;
                cell->Align = cells[r][c].align;
                grid.SetCellStr(c, r, numbers ? QString::fromLatin1(cells[r][c].text) : QString());
                grid.SetCellDif(c, r, cells[r][c].diff);
            }
    };
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    for (int width = 200; width <= 420; width += 10) {
        SCOPED_TRACE(width);
        grid.resize(width, 44);
        fill(false);
        const QImage bare = grid.grab().toImage();
        fill(true);
        CellTextRecorder probe;
        const QImage shot = grid.grab().toImage();
        if (width == 200 || width == 300)
            shot.save(ShotPath(QStringLiteral("box_grid_signs_%1").arg(width)));
        ASSERT_EQ(probe.texts.size(), 8u);
        for (const DrawnCellText& d : probe.texts) {
            const TGridCoord at = grid.MouseCoord(d.rect.center().x(), d.rect.center().y());
            const QRect area = grid.CellRect(at.X, at.Y);
            SCOPED_TRACE(d.asked.toStdString());
            EXPECT_TRUE(HoldsWholeOrMark(d));
            EXPECT_GT(d.rect.left(), area.left() + 12);
            int changed = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x < area.left() + 13; ++x)
                    changed += shot.pixel(x, y) != bare.pixel(x, y);
            EXPECT_EQ(changed, 0) << "pixels under the picture";
        }
    }
}

// Rows of 10 to 14 pixels in both fonts: every number's ink lies inside its
// own cell, clear of a frame and the grid's border, and shows on the screen,
// so "352.45" keeps its point and "987,654,321" its commas.
TEST(BoxCellText, NumbersStayInsideTheirCellsInShortRows)
{
    TraderFont trader;
    TKivoBoxGrid grid;
    grid.SetBoxColCount(4);
    grid.SetBoxRowCount(5);
    const char* rows[5][4] = {{"거래량", "15234567", "352.45", "-1156"},
                              {"거래대금", "987654321", "71200", "+2350"},
                              {"시가총액", "4251873000", "1234.5", "-0.25"},
                              {"고가", "352.95", "1771", "0.05"},
                              {"저가", "350.20", "1902", "-2.10"}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) {
            TCellDataItem* cell = grid.GetCellItem(c, r);
            ASSERT_NE(cell, nullptr);
            if (c > 0) {
                cell->CellType = ctNumber;
                cell->Prec = QByteArray(rows[r][c]).contains('.') ? 2 : 0;
                cell->Align = TCellAlign::taRightJustify;
            }
            // A framed row: the frame's lines are no room for the text.
            cell->Frame = r == 3;
            grid.SetCellStr(c, r, QString::fromUtf8(rows[r][c]));
        }
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QFont fonts[] = {QFont(QStringLiteral("NanumGothic"), 9), QFont(QStringLiteral("Sans Serif"), 9)};
    for (const QFont& f : fonts) {
        SCOPED_TRACE(f.family().toStdString());
        grid.setFont(f);
        std::set<int> heights;
        // Five rows of 10 to 14 pixels between their lines.
        for (int height = 5 * 10 + 4; height <= 5 * 14 + 4; ++height) {
            SCOPED_TRACE(height);
            grid.resize(420, height);
            CellTextRecorder probe;
            const QImage shot = grid.grab().toImage();
            if (height == 5 * 10 + 4 || height == 5 * 11 + 4 || height == 5 * 13 + 4)
                shot.save(ShotPath(QStringLiteral("box_grid_rows_%1_%2").arg(f.family().remove(u' ')).arg(height)));
            int whole = 0;
            for (const DrawnCellText& d : probe.texts) {
                if (!IsNumberText(d.asked))
                    continue;
                EXPECT_TRUE(HoldsWholeOrMark(d));
                if (!d.drawn.Whole)
                    continue;
                ++whole;
                const TGridCoord at = grid.MouseCoord(d.rect.center().x(), d.rect.center().y());
                const QRect cell = grid.CellRect(at.X, at.Y);
                heights.insert(cell.height());
                const InkRows ink = AloneInkRows(d, Qt::AlignRight);
                const std::string where = QStringLiteral("\"%1\" in a row of %2 px at y %3: ink rows %4-%5")
                                              .arg(d.asked)
                                              .arg(cell.height())
                                              .arg(cell.y())
                                              .arg(ink.top)
                                              .arg(ink.bottom)
                                              .toStdString();
                // The frame's rows, and the border's below the last row.
                const int top = cell.top() + (at.Y == 3 || at.Y == 0 ? 1 : 0);
                const int bottom = cell.bottom() - (at.Y == 3 || at.Y == 4 ? 1 : 0);
                EXPECT_GE(ink.top, top) << where;
                EXPECT_LE(ink.bottom, bottom) << where;
                for (int y : ink.dark)
                    if (y >= top && y <= bottom)
                        EXPECT_TRUE(DarkInRow(shot, y, d.rect.left(), d.rect.right())) << where << ", row " << y;
            }
            EXPECT_GT(whole, 10);
        }
        EXPECT_EQ(heights, (std::set<int>{10, 11, 12, 13, 14}));
    }
}
