// The updater's window as it looks mid-download, rendered offscreen; the PNG
// (png/updater_dialog.png in the build folder) is for a person to look at.

#include "updater/UMain.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

using kivo::TfrmMain;

TEST(UpdaterDialog, MidDownloadRendersItsPartsOnTheShapedPicture)
{
    TfrmMain form;
    EXPECT_EQ(form.size(), QSize(450, 253));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.RzLabel1->text(), QStringLiteral("进度"));
    EXPECT_EQ(form.RzLabel2->text(), QStringLiteral("数据升级"));
    EXPECT_EQ(form.btn_Close->text(), QStringLiteral("退出"));

    form.ps_update->setMaximum(12);
    form.ps_update->setValue(5);
    form.ProgressTotal();
    EXPECT_EQ(form.lb_Total->text(), QStringLiteral("5/12"));
    form.lb_FileName->setText(QStringLiteral("한글설정.INF"));
    form.ps_file->setMaximum(9000);
    form.ps_file->setValue(4000);

    QImage image(form.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    form.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The picture's shape is the window's: corners outside it, the face inside.
    EXPECT_FALSE(form.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(form.mask().contains(QPoint(225, 126)));
    EXPECT_EQ(qAlpha(TfrmMain::BackPicture().toImage().pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(225, 40)), 255);
    // Labels write white on the picture.
    int white = 0;
    for (int y = 92; y < 114; ++y)
        for (int x = 30; x < 120; ++x)
            white += QColor(image.pixel(x, y)).lightness() > 200;
    EXPECT_GT(white, 20);

    const QString dir = QStringLiteral(KIVO_PNG_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QStringLiteral("/updater_dialog.png")));
}
