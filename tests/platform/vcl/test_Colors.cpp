/*
 * Converts colours between the Windows integer form and QColor in both directions and compares the
 * results, covering plain values, the two no-colour constants, palette-backed system colours and
 * dropped alpha.
 */
#include "platform/vcl/Colors.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

namespace kivo {
namespace {

TEST(Colors, WindowsValuesKeepRedInTheLowByte) {
  struct Row { TColor value; int r, g, b; };
  // The value 0x00123456 has three different bytes, so swapped channels show up: the low byte 0x56
  // is red, 0x34 green and 0x12 blue.
  const Row rows[] = {
      {clRed, 255, 0, 0},     {clBlue, 0, 0, 255},      {clLime, 0, 255, 0},
      {0x00123456, 0x56, 0x34, 0x12}, {clBlack, 0, 0, 0}, {clWhite, 255, 255, 255},
  };
  for (const Row& row : rows) {
    const QColor q = ColorToQColor(row.value);
    EXPECT_EQ(q, QColor(row.r, row.g, row.b)) << std::hex << row.value;
    EXPECT_EQ(QColorToColor(q), row.value) << std::hex << row.value;
  }
}

TEST(Colors, NoColourIsAnInvalidQColorBothWays) {
  EXPECT_FALSE(ColorToQColor(clNone).isValid());
  EXPECT_FALSE(ColorToQColor(clDefault).isValid());
  // Both constants turn into an invalid QColor, but the way back can give just one of them, so
  // clDefault does not survive a round trip.
  EXPECT_EQ(QColorToColor(QColor()), clNone);
}

TEST(Colors, SystemColoursComeFromThePalette) {
  EXPECT_TRUE(IsSystemColor(clBtnFace));
  EXPECT_FALSE(IsSystemColor(clWhite));
  EXPECT_EQ(ColorToQColor(clBtnFace), QGuiApplication::palette().color(QPalette::Button));
  EXPECT_EQ(ColorToQColor(clWindow), QGuiApplication::palette().color(QPalette::Base));
}

TEST(Colors, AlphaIsDroppedOnTheWayBack) {
  EXPECT_EQ(QColorToColor(QColor(1, 2, 3, 40)), RGBColor(1, 2, 3));
}

}  // namespace
}  // namespace kivo
