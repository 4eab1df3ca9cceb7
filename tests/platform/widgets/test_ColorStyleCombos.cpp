// The colour and line-style combos of the setup dialogs: every value comes
// back exactly as it was given until the user picks another one.

#include "platform/widgets/ColorCombo.h"
#include "platform/widgets/LineStyleCombo.h"

#include <QApplication>
#include <QColorDialog>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kivo;

TEST(ColorCombo, ValuesComeBackExactly)
{
    ColorCombo combo;
    const TColor values[] = {clBlack, clRed, clBlue, clWhite, clNone, clBtnFace, clDefault, 0x123456, 0x7F7F7F, clRed};
    for (TColor v : values) {
        combo.SetColor(v);
        EXPECT_EQ(combo.Color(), v);
        EXPECT_EQ(combo.itemData(combo.currentIndex()).toInt(), v);
    }
    // Listed colours select their entry; one custom entry at most.
    const int listed = combo.count();
    combo.SetColor(0x010203);
    combo.SetColor(0x040506);
    EXPECT_EQ(combo.count(), listed);
    combo.SetColor(clNone);
    EXPECT_EQ(combo.currentText(), QStringLiteral("없음"));
}

TEST(ColorCombo, PickingSendsTheColourAndSettingDoesNot)
{
    ColorCombo combo;
    QSignalSpy spy(&combo, &ColorCombo::ColorChanged);
    combo.SetColor(clRed);
    EXPECT_EQ(spy.count(), 0);
    const int blue = combo.findText(QStringLiteral("파랑"));
    ASSERT_GE(blue, 0);
    emit combo.activated(blue);
    EXPECT_EQ(combo.Color(), clBlue);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), clBlue);

    // "기타..." asks the colour dialog; cancelling it keeps the colour.
    const int other = combo.count() - 1;
    EXPECT_EQ(combo.itemText(other), QStringLiteral("기타..."));
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    emit combo.activated(other);
    EXPECT_EQ(combo.Color(), clBlue);
    EXPECT_EQ(combo.itemData(combo.currentIndex()).toInt(), clBlue);
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            d->setCurrentColor(QColor(1, 2, 3));
            d->accept();
        }
    });
    emit combo.activated(other);
    EXPECT_EQ(combo.Color(), RGBColor(1, 2, 3));
    EXPECT_EQ(spy.count(), 2);
}

TEST(LineStyleCombo, SixStylesAndUnknownOnesKept)
{
    LineStyleCombo combo;
    EXPECT_EQ(combo.count(), LineStyleCombo::StyleCount);
    QSignalSpy spy(&combo, &LineStyleCombo::StyleChanged);
    for (int s : {0, 3, 5, 9, -1}) {
        combo.SetStyle(s);
        EXPECT_EQ(combo.Style(), s);
    }
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(spy.count(), 0);
    emit combo.activated(2);
    EXPECT_EQ(combo.Style(), 2);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(LineStyleCombo::PenStyle(1), Qt::DotLine);
    EXPECT_EQ(LineStyleCombo::PenStyle(5), Qt::NoPen);
    EXPECT_EQ(LineStyleCombo::PenStyle(7), Qt::SolidLine);
}
