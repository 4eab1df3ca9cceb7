// The package's pictures and cursors: every resource loads at the size the
// chart code places it by, and the cursor slots 5 to 9 take the drawing
// cursors with their hot spots on the tips.

#include "platform/chart/ChartCursors.h"
#include "platform/chart/ChartResources.h"
#include "platform/chart/ChartTypes.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace kivo {
namespace {

struct PictureSize {
    const char* name;
    int width;
    int height;
};

const PictureSize kPictures[] = {
    {"CLOSE", 13, 13},
    {"BUY1_ARROW", 17, 17},     {"BUY2_ARROW", 17, 17},     {"SELL1_ARROW", 17, 17},   {"SELL2_ARROW", 17, 17},
    {"BUY3_ARROW", 24, 24},     {"SELL3_ARROW", 24, 24},
    {"SELL_LOSSCUT", 20, 31},   {"SELL_APPLE", 20, 33},     {"SELL_INSURANCE", 20, 34},
    {"SMILE1", 15, 15},         {"SMILE2", 15, 15},         {"SMILE3", 15, 15},
    {"BIGSMILE1", 26, 26},      {"BIGSMILE2", 27, 27},      {"BIGSMILE3", 27, 27},
    {"UP_ARROW", 10, 11},       {"DOWN_ARROW", 10, 11},     {"LEFT_ARROW", 11, 10},    {"RIGHT_ARROW", 11, 10},
    {"STAMP_SUCC", 64, 64},     {"STAMP_FAIL", 64, 64},     {"DRAGON_UP", 48, 48},     {"DIVER_DOWN", 48, 48},
    {"CUR_PEN0", 32, 32},       {"CUR_PEN1", 32, 32},       {"CUR_UP", 32, 32},        {"CUR_DOWN", 32, 32},
    {"CUR_LEFT", 32, 32},       {"CUR_RIGHT", 32, 32},
};

TEST(ChartResources, EveryPictureLoadsAtItsSize) {
    int listed = 0;
    for (const PictureSize& p : kPictures) {
        const QImage image = ChartResources::Picture(QString::fromLatin1(p.name));
        ASSERT_FALSE(image.isNull()) << p.name;
        EXPECT_EQ(image.width(), p.width) << p.name;
        EXPECT_EQ(image.height(), p.height) << p.name;
        ++listed;
    }
    // The table covers every name the library offers.
    EXPECT_EQ(listed, ChartResources::BitmapNames().size() + ChartResources::CursorNames().size());
}

TEST(ChartResources, MarksArePureSideColoursOnWhite) {
    // The mark series recolour the pixels of exactly red (buys) and blue
    // (sells), and draw with the bottom-left pixel as the transparent colour.
    for (const char* name : {"BUY1_ARROW", "BUY2_ARROW"}) {
        const QImage image = ChartResources::Picture(QString::fromLatin1(name));
        EXPECT_EQ(image.format(), QImage::Format_RGB32) << name;
        EXPECT_EQ(image.pixel(8, 12), qRgb(255, 0, 0)) << name;
        EXPECT_EQ(image.pixel(0, 16), qRgb(255, 255, 255)) << name;
    }
    for (const char* name : {"SELL1_ARROW", "SELL2_ARROW"}) {
        const QImage image = ChartResources::Picture(QString::fromLatin1(name));
        EXPECT_EQ(image.pixel(8, 4), qRgb(0, 0, 255)) << name;
        EXPECT_EQ(image.pixel(0, 16), qRgb(255, 255, 255)) << name;
    }
}

TEST(ChartResources, BitmapsKeepTheirBottomLeftPixelForTransparency) {
    // Drawn transparent, a picture loses every pixel of its bottom-left
    // pixel's colour: that pixel must be background.
    for (const QString& name : ChartResources::BitmapNames()) {
        const QImage image = ChartResources::Picture(name);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.pixel(0, image.height() - 1), qRgb(255, 255, 255)) << name.toStdString();
    }
}

TEST(ChartResources, UnknownNamesGiveNothing) {
    EXPECT_TRUE(ChartResources::Picture(QStringLiteral("BUY9_ARROW")).isNull());
    EXPECT_TRUE(ChartResources::Picture(QStringLiteral("../CLOSE")).isNull());
    EXPECT_FALSE(ChartResources::Contains(QStringLiteral("close")));
    EXPECT_TRUE(ChartResources::Contains(QStringLiteral("CLOSE")));
}

TEST(ChartResources, PaintingOnAPictureLeavesTheNextLoadAsDrawn) {
    // The marks recolour their copies; a later chart must still get the artwork.
    QImage first = ChartResources::Picture(QStringLiteral("BUY1_ARROW"));
    const QImage drawn = first.copy();
    first.fill(qRgb(0, 255, 0));
    EXPECT_EQ(ChartResources::Picture(QStringLiteral("BUY1_ARROW")), drawn);
}

TEST(ChartCursors, SlotsFiveToNineTakeTheDrawingCursorsWithTipHotSpots) {
    ChartCursors::Reset();
    const char* names[] = {"CUR_PEN0", "CUR_UP", "CUR_DOWN", "CUR_LEFT", "CUR_RIGHT"};
    for (int slot = 5; slot <= 9; ++slot) {
        const QString name = QString::fromLatin1(names[slot - 5]);
        ASSERT_TRUE(ChartCursors::RegisterResource(slot, name)) << slot;
        EXPECT_TRUE(ChartCursors::IsRegistered(slot));
        const QCursor c = ChartCursors::Cursor(slot);
        EXPECT_EQ(c.shape(), Qt::BitmapCursor);
        EXPECT_EQ(c.hotSpot(), ChartCursors::HotSpot(name)) << slot;
        // The hot spot sits on a drawn pixel: the tip itself.
        const QImage image = ChartResources::Picture(name);
        EXPECT_GT(qAlpha(image.pixel(c.hotSpot())), 0) << names[slot - 5];
    }
    EXPECT_FALSE(ChartCursors::RegisterResource(4, QStringLiteral("CUR_UP")));
    EXPECT_FALSE(ChartCursors::RegisterResource(10, QStringLiteral("CUR_UP")));
    EXPECT_FALSE(ChartCursors::RegisterResource(5, QStringLiteral("CLOSE")));
    ChartCursors::Reset();
    EXPECT_FALSE(ChartCursors::IsRegistered(5));
    EXPECT_EQ(ChartCursors::Cursor(5).shape(), Qt::ArrowCursor);
}

TEST(ChartCursors, StandardNumbersGiveStandardShapes) {
    EXPECT_EQ(ChartCursors::Cursor(crDefault).shape(), Qt::ArrowCursor);
    EXPECT_EQ(ChartCursors::Cursor(crHandPoint).shape(), Qt::PointingHandCursor);
    EXPECT_EQ(ChartCursors::Cursor(crHSplit).shape(), Qt::SplitHCursor);
    EXPECT_EQ(ChartCursors::Cursor(crVSplit).shape(), Qt::SplitVCursor);
    EXPECT_EQ(ChartCursors::Cursor(crSizeAll).shape(), Qt::SizeAllCursor);
    EXPECT_EQ(ChartCursors::Cursor(crSizeNESW).shape(), Qt::SizeBDiagCursor);
}

}  // namespace
}  // namespace kivo
