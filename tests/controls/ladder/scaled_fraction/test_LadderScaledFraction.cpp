// The ladders on a screen scaled one and a half times (QT_SCALE_FACTOR=1.5,
// the common 150 % of a laptop): a line's device rows there depend on the
// row its cell starts at. Each of the five ladders in both layouts at a
// sample of sizes, in NanumGothic 9 and the default font, with a position in
// view and the pointer on a price row: no number that one device pixel to
// the pixel draws whole is marked (every price and quantity of a 9-pixel row
// read "######").

#include "tests/controls/ladder/support_ColumnSizes.h"
#include "tests/controls/ladder/support_LadderCases.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;

namespace {

// Before the application starts: the screen's scale is read once.
const bool kScaled = ::setenv("QT_SCALE_FACTOR", "1.5", 1) == 0;

}  // namespace

TEST(LadderScaledFraction, NoNumberDrawnWholeAtPixelsIsMarked)
{
    ASSERT_TRUE(kScaled);
    const std::vector<QSize> sizes = SweepSizes({240, 280}, {300, 420});
    InEachFont([&](const QFont& font) {
        ColumnSizeFindings f;
        SweepLadders(font, sizes, 2, QStringLiteral("scaled_fraction"), false, f);
        EXPECT_GT(f.numbers, 500);
        EXPECT_EQ(f.markedReadBefore, 0) << font.family().toStdString();
    });
}

TEST(LadderScaledFraction, TheScreenIsScaledOneAndAHalfTimes)
{
    const std::vector<LadderCase> cases = LadderCases();
    const std::unique_ptr<QWidget> w = cases.front().make();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_EQ(w->devicePixelRatio(), 1.5);
}
