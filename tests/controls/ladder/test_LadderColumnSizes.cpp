// The sizes of the ladders' numbers in windows a trader makes small: each of
// the five ladders in both layouts, 220 to 340 pixels tall and 260 to 560
// wide, in NanumGothic 9 and the default font, with a position whose average
// price is in view and the pointer on a price row (support_ColumnSizes.h says
// what is checked). The sweep is sampled: each ladder takes a third of the
// sizes, a different third for each, so that every size is drawn by three
// ladders. And the exchange ladder's position frame from 260 to 340 pixels
// wide, where its price column marks the average price, at heights up to 600:
// the frame whole, the price at its column's size wherever a whole frame
// holds it, and never larger in a smaller window.
// Set KIVO_LADDER_PNG_ALL to write every picture to the pictures' folder.

#include "tests/controls/ladder/support_ColumnSizes.h"
#include "tests/controls/ladder/support_LadderCases.h"
#include "tests/controls/ladder/support_LadderPng.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;
using kivo::celltest::CellTextRecorder;

namespace {

const int kHeights[] = {220, 240, 260, 280, 300, 320, 340};
const int kWidths[] = {260, 300, 340, 420, 480, 560};

QFont Fonts(int i)
{
    return i == 0 ? QFont(QStringLiteral("NanumGothic"), 9) : QFont(QStringLiteral("Sans Serif"), 9);
}

// The ladder at width x height with the pointer on its fourth price row,
// painted; its numbers checked.
void PaintAndCheck(QWidget& w, const char* name, const QFont& font, int width, int height, ColumnSizeFindings& f,
                   FramedSize* position = nullptr)
{
    auto& g = dynamic_cast<TLadderGridBase&>(w);
    w.resize(width, height);
    g.SetCurrent(g.HogaCol(), g.FirstDataRow() + 3);
    CellTextRecorder probe;
    const QImage shot = w.grab().toImage();
    const QString where = QStringLiteral("%1 %2x%3").arg(QLatin1String(name)).arg(width).arg(height);
    if (qEnvironmentVariableIsSet("KIVO_LADDER_PNG_ALL"))
        shot.save(QDir(PngOutDir()).filePath(QStringLiteral("column_sizes_%1_%2_%3x%4.png")
                                                 .arg(font.family().remove(u' '), QLatin1String(name))
                                                 .arg(width)
                                                 .arg(height)));
    CheckColumnSizes(g, shot, probe.texts, where, true, f, position);
}

void ExpectClean(const ColumnSizeFindings& f, const std::string& font)
{
    std::cout << font << ": " << f.Report() << "\n";
    for (const std::string& e : f.examples)
        std::cout << "  " << e << "\n";
    EXPECT_EQ(f.pastCell, 0) << f.Report();
    EXPECT_EQ(f.notLargest, 0) << f.Report();
    EXPECT_EQ(f.belowBefore, 0) << f.Report();
    EXPECT_EQ(f.wrongKind, 0) << f.Report();
    EXPECT_EQ(f.wholeMarked, 0) << f.Report();
    EXPECT_EQ(f.framedOffSize, 0) << f.Report();
    EXPECT_EQ(f.sidesOnly, 0) << f.Report();
    EXPECT_EQ(f.onFrame, 0) << f.Report();
}

}  // namespace

TEST(LadderColumnSizes, EachColumnTakesTheLargestSizeItsKindHoldsWholeNeverSmallerThanBefore)
{
    for (int fi = 0; fi < 2; ++fi) {
        const QFont font = Fonts(fi);
        SCOPED_TRACE(font.family().toStdString());
        TraderFont trader;
        QApplication::setFont(font);
        ColumnSizeFindings f;
        const std::vector<LadderCase> cases = LadderCases(352.45);
        for (size_t ci = 0; ci < cases.size(); ++ci) {
            const LadderCase& c = cases[ci];
            SCOPED_TRACE(c.name);
            const std::unique_ptr<QWidget> w = c.make();
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
            for (size_t hi = 0; hi < std::size(kHeights); ++hi)
                for (size_t wi = 0; wi < std::size(kWidths); ++wi)
                    if ((hi + wi + ci) % 3 == 0)
                        PaintAndCheck(*w, c.name, font, kWidths[wi], kHeights[hi], f);
        }
        EXPECT_GT(f.sized, 5000);
        ExpectClean(f, font.family().toStdString());
    }
}

TEST(LadderColumnSizes, APositionFrameStaysWholeAndItsPriceNeverGrowsAsTheWindowShrinks)
{
    const int heights[] = {220, 240, 260, 280, 300, 320, 340, 420, 600};
    const int widths[] = {260, 280, 300, 320, 340};
    for (int fi = 0; fi < 2; ++fi) {
        const QFont font = Fonts(fi);
        SCOPED_TRACE(font.family().toStdString());
        TraderFont trader;
        QApplication::setFont(font);
        ColumnSizeFindings f;
        int positions = 0, shrinks = 0;
        for (const LadderCase& c : LadderCases(352.45)) {
            if (QLatin1String(c.name).indexOf(QLatin1String("exchange")) != 0)
                continue;
            SCOPED_TRACE(c.name);
            const std::unique_ptr<QWidget> w = c.make();
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
            std::vector<FramedSize> sizes;
            for (int width : widths)
                for (int height : heights) {
                    FramedSize at;
                    PaintAndCheck(*w, c.name, font, width, height, f, &at);
                    EXPECT_EQ(at.text, QStringLiteral("352.45")) << width << "x" << height;
                    positions += at.text.isEmpty() ? 0 : 1;
                    sizes.push_back(at);
                }
            // Never larger in a cell no larger, shorter or narrower (the price
            // column's width takes what the rounding of the others leaves, so
            // a wider window may give it a pixel less).
            for (const FramedSize& a : sizes)
                for (const FramedSize& b : sizes)
                    if (b.cell.width() <= a.cell.width() && b.cell.height() <= a.cell.height() && b.size > a.size) {
                        ++shrinks;
                        std::cout << c.name << ": the average price at " << b.size << " in " << b.cell.width() << "x"
                                  << b.cell.height() << ", at " << a.size << " in " << a.cell.width() << "x"
                                  << a.cell.height() << "\n";
                    }
        }
        EXPECT_EQ(positions, 2 * 9 * 5);
        EXPECT_EQ(shrinks, 0);
        ExpectClean(f, font.family().toStdString());
    }
}
