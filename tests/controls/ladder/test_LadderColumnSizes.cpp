// The sizes of the ladders' numbers in windows a trader makes small: each of
// the five ladders in both layouts, 220 to 340 pixels tall and 260 to 560
// wide, in NanumGothic 9 and the default font, with a position whose average
// price is in view and the pointer on a price row (support_ColumnSizes.h says
// what is checked). The sweep is sampled: each ladder takes a quarter of
// the sizes, a different quarter for each, so that every size is drawn by
// two or three ladders. And the exchange ladder's position frame from 260 to
// 340 pixels wide, where its price column marks the average price, at
// heights up to 600: the frame whole, the price at its column's size wherever
// a whole frame holds it, and never larger in a smaller window.
// Set KIVO_LADDER_PNG_ALL to write every picture to the pictures' folder.

#include "tests/controls/ladder/support_ColumnSizes.h"
#include "tests/controls/ladder/support_LadderCases.h"
#include "tests/controls/ladder/support_LadderPng.h"

#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;

TEST(LadderColumnSizes, EachColumnTakesTheLargestSizeItsKindHoldsWholeNeverSmallerThanBefore)
{
    const std::vector<QSize> sizes = SweepSizes({220, 240, 260, 280, 300, 320, 340}, {260, 300, 340, 420, 480, 560});
    InEachFont([&](const QFont& font) {
        ColumnSizeFindings f;
        SweepLadders(font, sizes, 4, QStringLiteral("column_sizes"), true, f);
        EXPECT_GT(f.sized, 4000);
        ExpectClean(f, font.family().toStdString());
    });
}

TEST(LadderColumnSizes, APositionFrameStaysWholeAndItsPriceNeverGrowsAsTheWindowShrinks)
{
    const int heights[] = {220, 240, 260, 280, 300, 340, 600};
    const int widths[] = {260, 280, 300, 320, 340};
    InEachFont([&](const QFont& font) {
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
                    PaintAndCheck(*w, c.name, font, {width, height}, QStringLiteral("position_frame"), true, f, &at);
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
        EXPECT_EQ(positions, 2 * 7 * 5);
        EXPECT_EQ(shrinks, 0);
        ExpectClean(f, font.family().toStdString());
    });
}
