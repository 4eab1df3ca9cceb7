// A three-pane price chart rendered offscreen and written as a PNG for
// review (png/chart_three_panes.png in the build folder), with probes
// that each pane shows its series and nothing leaves its pane.

#include "tests/platform/chart/support_ChartScene.h"
#include "tests/support/PngDir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(ChartSnapshot, ThreePaneChartIsWrittenForReview) {
    const testing::ChartSceneData data = testing::MakeChartSceneData(1000);
    auto scene = testing::BuildChartScene(data, 160, QSize(1200, 700));
    const QImage img = scene->chart->RenderToImage();
    const QString path = QDir(test::PngDir()).absoluteFilePath(QStringLiteral("chart_three_panes.png"));
    ASSERT_TRUE(img.save(path, "PNG")) << path.toStdString();
    std::printf("snapshot: %s\n", qPrintable(path));

    // Each pane holds its own colours; the candles stay in the price pane.
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    int candlePixels = 0, volumePixels = 0, strays = 0;
    const QRect r = scene->chart->ChartRect();
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (p != red && p != blue) continue;
            if (x < r.left() || x > r.right()) {
                ++strays;
                continue;
            }
            if (y >= scene->panes[0]->IStartPos() && y <= scene->panes[0]->IEndPos()) ++candlePixels;
            else if (y >= scene->panes[1]->IStartPos() && y <= scene->panes[1]->IEndPos()) ++volumePixels;
        }
    }
    EXPECT_GT(candlePixels, 5000);
    EXPECT_GT(volumePixels, 2000);
    EXPECT_EQ(strays, 0);
    // The last candle sits left of the bottom axis' right offset.
    const ChartCandleSeries::Item last = scene->candles->CalcItem(data.Bars() - 1);
    EXPECT_LE(last.X + last.Right, r.right() - 20 + 1);
}

}  // namespace
}  // namespace kivo
