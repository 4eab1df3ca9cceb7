// The ladders on a screen scaled twice (QT_SCALE_FACTOR=2, two device pixels
// to the pixel), as a trader's high-resolution screen shows them: each of the
// five ladders in both layouts at a sample of sizes from 240 to 340 pixels
// tall and 300 to 560 wide, in NanumGothic 9 and the default font, with a
// position in view and the pointer on a price row. Judged at the device
// pixels of the picture (support_ColumnSizes.h): no number inks a device
// pixel past its cell (a comma's tail on the grid line), and each column's
// numbers take the largest size their kind holds whole at those pixels, the
// line moved by device rows within a pixel where that holds it whole.

#include "tests/controls/ladder/support_ColumnSizes.h"
#include "tests/controls/ladder/support_LadderCases.h"
#include "tests/controls/ladder/support_LadderPng.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;

namespace {

// Before the application starts: the screen's scale is read once.
const bool kScaled = ::setenv("QT_SCALE_FACTOR", "2", 1) == 0;

}  // namespace

TEST(LadderScaled, NumbersInkNoDevicePixelPastTheirCellAndTakeTheLargestSizeTheirKindHolds)
{
    ASSERT_TRUE(kScaled);
    const std::vector<QSize> sizes = SweepSizes({240, 280, 340}, {300, 420, 560});
    InEachFont([&](const QFont& font) {
        ColumnSizeFindings f;
        SweepLadders(font, sizes, 3, QStringLiteral("scaled"), false, f);
        EXPECT_GT(f.sized, 1000);
        ExpectClean(f, font.family().toStdString() + " at scale 2");
    });
}

// In the smallest windows (rows of 8 and 9 pixels: 16 and 18 device rows) a
// quantity's comma inks a device row past its row, centred, at every size
// down to the floor: moved a device row it is whole, and no number the tree
// before drew (judging at one device pixel to the pixel) is marked where a
// size holds it so. The ladders at 220 to 260 pixels tall, 260 and 420 wide,
// a third of those sizes for each ladder and layout.
TEST(LadderScaled, InTheSmallestWindowsNoNumberTheTreeBeforeDrewIsMarkedWhereAMoveWithinAPixelHoldsIt)
{
    ASSERT_TRUE(kScaled);
    const std::vector<QSize> sizes = SweepSizes({220, 240, 260}, {260, 420});
    InEachFont([&](const QFont& font) {
        ColumnSizeFindings f;
        SweepLadders(font, sizes, 3, QStringLiteral("scaled_small"), false, f);
        EXPECT_GT(f.numbers, 800);
        ExpectClean(f, font.family().toStdString() + " at scale 2 in the smallest windows");
    });
}

// The screen's scale, as the pictures show it.
TEST(LadderScaled, TheScreenIsScaledTwice)
{
    const std::vector<LadderCase> cases = LadderCases();
    const std::unique_ptr<QWidget> w = cases.front().make();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_EQ(w->devicePixelRatio(), 2);
    EXPECT_EQ(w->grab().toImage().devicePixelRatio(), 2.0);
}
