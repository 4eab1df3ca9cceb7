// The colour and line-style combos of the setup dialogs: every value comes
// back exactly as it was given until the user picks another one.

#include "platform/widgets/ColorCombo.h"
#include "platform/widgets/LineStyleCombo.h"

#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kivo;

// Drives both combos through their setters and through a hand-emitted activated signal, then reads
// back the value, the selected entry and the signals sent. Setting a value is silent; picking one
// stores it and notifies. Values outside the list come back unchanged too.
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
    // The count was taken after the loop had already set unlisted values, so two more in a row
    // must not lengthen the list.
    combo.SetColor(0x010203);
    combo.SetColor(0x040506);
    EXPECT_EQ(combo.count(), listed);
    combo.SetColor(clNone);
    EXPECT_EQ(combo.currentText(), QStringLiteral("없음"));
}

TEST(ColorCombo, ColourNotInTheListShowsItsSwatchAndItsValue)
{
    // Red sits in the low byte: 0x000080FF splits into blue 00, green 80, red FF and so reads
    // #FF8000. The second value is the same in either byte order; the first would expose a swap.
    const struct {
        TColor value;
        const char* text;
        QColor swatch;
    } cases[] = {
        {0x000080FF, "#FF8000", QColor(255, 128, 0)},  // orange, stored as $00BBGGRR
        {0x00FF80FF, "#FF80FF", QColor(255, 128, 255)},
        {RGBColor(1, 2, 3), "#010203", QColor(1, 2, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ColorCombo combo;
        combo.resize(160, 24);
        combo.SetColor(c.value);
        EXPECT_EQ(combo.currentText(), QString::fromLatin1(c.text));
        EXPECT_EQ(combo.Color(), c.value);
        // Drawn as the listed ones are: the swatch in the colour, then the value.
        QImage image(combo.size(), QImage::Format_RGB32);
        // A new QImage holds uninitialised memory, and stray pixels could be counted as swatch.
        image.fill(Qt::white);
        combo.render(&image);
        int swatch = 0;
        // Of 160 columns the left 53 are searched, and a pixel counts on an exact colour match.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width() / 3; ++x) swatch += image.pixelColor(x, y) == c.swatch;
        EXPECT_GT(swatch, 30);
    }
}

TEST(ColorCombo, PickingSendsTheColourAndSettingDoesNot)
{
    ColorCombo combo;
    QSignalSpy spy(&combo, &ColorCombo::ColorChanged);
    combo.SetColor(clRed);
    EXPECT_EQ(spy.count(), 0);
    const int blue = combo.findText(QStringLiteral("파랑"));
    ASSERT_GE(blue, 0);
    // QComboBox sends activated for a user's choice, not for a change made in code, so the test
    // emits it itself.
    emit combo.activated(blue);
    EXPECT_EQ(combo.Color(), clBlue);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), clBlue);

    // "기타..." asks the colour dialog; cancelling it keeps the colour.
    const int other = combo.count() - 1;
    EXPECT_EQ(combo.itemText(other), QStringLiteral("기타..."));
    // Queued before the dialog opens, because the modal dialog holds up the emit below; the timer
    // fires inside the dialog's own event loop.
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
    // Blue and the accepted colour make two; the cancelled dialog adds none.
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
    // The last style set, -1, has no entry, so nothing is selected although Style() still returns
    // it.
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(spy.count(), 0);
    emit combo.activated(2);
    EXPECT_EQ(combo.Style(), 2);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(LineStyleCombo::PenStyle(1), Qt::DotLine);
    EXPECT_EQ(LineStyleCombo::PenStyle(5), Qt::NoPen);
    // A number outside the six styles draws as a solid line.
    EXPECT_EQ(LineStyleCombo::PenStyle(7), Qt::SolidLine);
}
