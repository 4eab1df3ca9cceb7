// The ladders on a screen scaled twice (QT_SCALE_FACTOR=2, two device pixels
// to the pixel), as a trader's high-resolution screen shows them: each of the
// five ladders in both layouts at a sample of sizes from 240 to 340 pixels
// tall and 300 to 560 wide, in NanumGothic 9 and the default font, with a
// position in view and the pointer on a price row. Judged at the device
// pixels of the picture (support_ColumnSizes.h): no number inks a device
// pixel past its cell (a comma's tail on the grid line), and each column's
// numbers take the largest size their kind holds whole at those pixels.

#include "tests/controls/ladder/support_ColumnSizes.h"
#include "tests/controls/ladder/support_LadderCases.h"
#include "tests/controls/ladder/support_LadderPng.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;
using kivo::celltest::CellTextRecorder;

namespace {

// Before the application starts: the screen's scale is read once.
const bool kScaled = ::setenv("QT_SCALE_FACTOR", "2", 1) == 0;

}  // namespace

TEST(LadderScaled, NumbersInkNoDevicePixelPastTheirCellAndTakeTheLargestSizeTheirKindHolds)
{
    ASSERT_TRUE(kScaled);
    const int heights[] = {240, 280, 340};
    const int widths[] = {300, 420, 560};
    for (const QFont& font : {QFont(QStringLiteral("NanumGothic"), 9), QFont(QStringLiteral("Sans Serif"), 9)}) {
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
            ASSERT_EQ(w->devicePixelRatio(), 2);
            auto& g = dynamic_cast<TLadderGridBase&>(*w);
            for (size_t hi = 0; hi < std::size(heights); ++hi)
                for (size_t wi = 0; wi < std::size(widths); ++wi) {
                    if ((hi + wi + ci) % 3 != 0)
                        continue;
                    w->resize(widths[wi], heights[hi]);
                    g.SetCurrent(g.HogaCol(), g.FirstDataRow() + 3);
                    CellTextRecorder probe;
                    const QImage shot = w->grab().toImage();
                    ASSERT_EQ(shot.devicePixelRatio(), 2.0);
                    const QString where = QStringLiteral("%1 %2x%3").arg(QLatin1String(c.name)).arg(widths[wi]).arg(heights[hi]);
                    if (qEnvironmentVariableIsSet("KIVO_LADDER_PNG_ALL"))
                        shot.save(QDir(PngOutDir()).filePath(QStringLiteral("scaled_%1_%2_%3x%4.png")
                                                                 .arg(font.family().remove(u' '), QLatin1String(c.name))
                                                                 .arg(widths[wi])
                                                                 .arg(heights[hi])));
                    CheckColumnSizes(g, shot, probe.texts, where, false, f);
                }
        }
        std::cout << font.family().toStdString() << " at scale 2: " << f.Report() << "\n";
        for (const std::string& e : f.examples)
            std::cout << "  " << e << "\n";
        EXPECT_GT(f.sized, 1000);
        EXPECT_EQ(f.pastCell, 0) << f.Report();
        EXPECT_EQ(f.notLargest, 0) << f.Report();
        EXPECT_EQ(f.wrongKind, 0) << f.Report();
        EXPECT_EQ(f.wholeMarked, 0) << f.Report();
        EXPECT_EQ(f.framedOffSize, 0) << f.Report();
        EXPECT_EQ(f.sidesOnly, 0) << f.Report();
        EXPECT_EQ(f.onFrame, 0) << f.Report();
    }
}
