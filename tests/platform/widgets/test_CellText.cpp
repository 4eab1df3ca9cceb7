// How a cell text fits its width and height: whole in its font, whole in a
// smaller font no lower than the floor, else the mark ("#"s for a number, "…"
// for a label); its height judged by the pixels it draws; sized with the
// rest of its column for the column's shortest row; on a scaled screen moved
// by device rows within a pixel where that holds it whole.

#include "platform/widgets/BevelPainter.h"
#include "platform/widgets/CellText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <utility>

using namespace kivo;

namespace {

double Advance(const QFont& f, const QString& s)
{
    return QFontMetricsF(f).horizontalAdvance(s);
}

QFont PointFont(double size, bool bold = false)
{
    QFont f(QStringLiteral("NanumGothic"));
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

QFont PixelFont(int size)
{
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(size);
    return f;
}

}  // namespace

TEST(CellText, FloorIsTwoThirdsNotBelowSixPoints)
{
    EXPECT_DOUBLE_EQ(CellFontFloor(PointFont(9)), 6.0);
    EXPECT_DOUBLE_EQ(CellFontFloor(PointFont(12)), 8.0);
    EXPECT_DOUBLE_EQ(CellFontFloor(PointFont(7)), 6.0);
    EXPECT_DOUBLE_EQ(CellFontFloor(PointFont(5)), 5.0);  // already small: kept
    EXPECT_DOUBLE_EQ(CellFontFloor(PixelFont(12)), 8.0);
    EXPECT_DOUBLE_EQ(CellFontFloor(PixelFont(18)), 12.0);
}

TEST(CellText, WholeInTheLargestFontThatHoldsItElseMarked)
{
    struct Row {
        const char* what;
        QFont font;
        QString text;
        double widthOfNormal;  // the width as a share of the text's own in the font
        bool whole;
        bool shrunk;
    };
    const QFont nine = PointFont(9), px12 = PixelFont(12);
    const Row rows[] = {
        {"fits", nine, "12,845", 1.0, true, false},
        {"fits with room", nine, "-1,156", 2.0, true, false},
        {"a little too wide: smaller", nine, "12,845", 0.9, true, true},
        {"at the floor still whole", nine, "352.85", 0.7, true, true},
        {"below the floor: marked", nine, "15,234,567", 0.5, false, false},
        {"sign kept or marked", nine, "-1,156", 0.4, false, false},
        {"pixel font smaller", px12, "1,204 / 23", 0.85, true, true},
        {"pixel font marked", px12, "123-01-234568", 0.4, false, false},
        {"label cut with a mark", nine, QStringLiteral("매도시장가"), 0.4, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const int width = int(std::ceil(Advance(r.font, r.text) * r.widthOfNormal));
        const TCellText t = FitCellText(r.font, width, r.text);
        EXPECT_EQ(t.Whole, r.whole);
        if (r.whole) {
            EXPECT_EQ(t.Text, r.text);
            EXPECT_LE(Advance(t.Font, t.Text), width);
            EXPECT_EQ(t.Font != r.font, r.shrunk);
            const bool pixels = r.font.pointSizeF() <= 0;
            EXPECT_GE(pixels ? t.Font.pixelSize() : t.Font.pointSizeF(), CellFontFloor(r.font));
            continue;
        }
        EXPECT_EQ(t.Font, r.font);
        EXPECT_LE(Advance(t.Font, t.Text), width);
        if (IsNumberText(r.text)) {
            // Only marks: no digit of another number is left.
            EXPECT_FALSE(t.Text.isEmpty());
            EXPECT_EQ(t.Text.count(u'#'), t.Text.size()) << t.Text.toStdString();
        } else {
            EXPECT_TRUE(t.Text.endsWith(QChar(0x2026))) << t.Text.toStdString();
        }
    }
}

TEST(CellText, ANarrowCellStillShowsOneMark)
{
    const TCellText t = FitCellText(PointFont(9), 2, QStringLiteral("12,845"));
    EXPECT_FALSE(t.Whole);
    EXPECT_EQ(t.Text, QStringLiteral("#"));
    EXPECT_TRUE(FitCellText(PointFont(9), 0, QString()).Text.isEmpty());
}

// In rows from roomy to too short for the floor, a number is drawn whole
// with its ink inside the row (the picture is the text drawn unclipped), or
// marked; never cut at the top or the bottom.
TEST(CellText, ANumberTooTallForItsRowIsDrawnSmallerOrMarkedNeverCut)
{
    const QFont fonts[] = {PointFont(9), PixelFont(12), PointFont(9, true)};
    const QString texts[] = {"352.95", "1,771", "3(+2)", "-1,156"};
    for (const QFont& font : fonts)
        for (const QString& text : texts)
            for (int height = 16; height >= 5; --height) {
                SCOPED_TRACE(QStringLiteral("'%1' %2pt/%3px in %4 px")
                                 .arg(text)
                                 .arg(font.pointSizeF())
                                 .arg(font.pixelSize())
                                 .arg(height)
                                 .toStdString());
                const QRect r(4, 20, 120, height);
                QImage drawn(130, 60, QImage::Format_RGB32), whole(130, 60, QImage::Format_RGB32);
                drawn.fill(Qt::white);
                whole.fill(Qt::white);
                TCellText shown;
                const TCellTextProbe old = SetCellTextProbe(
                    [&](const QRect&, const QString&, const TCellText& t) { shown = t; });
                {
                    QPainter p(&drawn);
                    p.setFont(font);
                    DrawCellText(p, r, text, Qt::AlignRight);
                }
                SetCellTextProbe(old);
                if (!shown.Whole) {
                    EXPECT_EQ(shown.Text.count(u'#'), shown.Text.size());
                    EXPECT_LE(height, 9);
                    continue;
                }
                {
                    QPainter p(&whole);
                    p.setFont(shown.Font);
                    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
                }
                EXPECT_TRUE(drawn == whole);
                for (int y = 0; y < whole.height(); ++y)
                    for (int x = 0; x < whole.width(); ++x)
                        if (whole.pixel(x, y) != qRgb(255, 255, 255))
                            ASSERT_TRUE(r.contains(x, y)) << "ink at " << x << "," << y;
                if (height == 16)
                    EXPECT_EQ(shown.Font, font);
            }
}

namespace {

// The first and last device rows of a rectangle of height pixels that draw
// inks in it, black on white, unclipped, on an image of ratio device pixels
// to the pixel (rows counted from the rectangle's top; INT_MAX and INT_MIN:
// none).
std::pair<int, int> InkedRows(const std::function<void(QPainter&, const QRect&)>& draw, int height,
                              double ratio = 1.0)
{
    const int margin = 30;
    QImage img(int(240 * ratio), int((height + 2 * margin) * ratio), QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setPen(Qt::black);
        draw(p, QRect(8, margin, 220, height));
    }
    const int y0 = int(std::lround(margin * ratio));
    int top = INT_MAX, bottom = INT_MIN;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) {
                top = std::min(top, y - y0);
                bottom = std::max(bottom, y - y0);
                break;
            }
    return {top, bottom};
}

// The rows text inks drawn by drawText in font, vertically centred in the
// rectangle and down pixels lower.
std::pair<int, int> DrawnRows(const QFont& font, const QString& text, int height, double ratio = 1.0, qreal down = 0)
{
    return InkedRows(
        [&](QPainter& p, const QRect& r) {
            p.setFont(font);
            p.drawText(QRectF(r).translated(0, down),
                       Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
        },
        height, ratio);
}

QFont Family(const char* family, double points, bool bold = false)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

double Size(const QFont& f)
{
    return f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize();
}

}  // namespace

// The ink a text is judged by is the pixels drawText draws: the rows of
// digits and signs (from the ink of each, kept a font) and of other text
// (drawn) are those of the text drawn in a rectangle of any height, in
// NanumGothic and the default font, plain and bold, in points and pixels.
TEST(CellText, InkIsTheRowsTheTextDraws)
{
    const QFont fonts[] = {PointFont(9), PointFont(6), PointFont(7.5, true), PixelFont(12), Family("Sans Serif", 9),
                           Family("Sans Serif", 6.5), Family("Sans Serif", 8, true)};
    const QString texts[] = {"352.85", "1,204 / 23", "-1,156", "3(+2)", "986", "매도시장가", "10호가"};
    int checked = 0;
    for (const QFont& font : fonts)
        for (const QString& text : texts) {
            const TCellInk ink = CellInk(font, text);
            for (int height = 5; height <= 18; ++height) {
                SCOPED_TRACE(QStringLiteral("'%1' %2 %3pt/%4px bold %5 in %6 px")
                                 .arg(text, font.family())
                                 .arg(font.pointSizeF())
                                 .arg(font.pixelSize())
                                 .arg(font.bold())
                                 .arg(height)
                                 .toStdString());
                const auto [top, bottom] = DrawnRows(font, text, height);
                EXPECT_EQ(ink.Top(height), top);
                EXPECT_EQ(ink.Bottom(height), bottom);
                EXPECT_EQ(ink.Fits(height), top >= 0 && bottom < height);
                ++checked;
            }
        }
    EXPECT_EQ(checked, 7 * 7 * 14);
}

// A number is drawn in the largest size whose pixels lie in its row - one
// step larger would leave it - and marked only where even the floor's would
// not: in rows of 5 to 16 pixels, NanumGothic and the default font.
TEST(CellText, ANumberTakesTheLargestSizeItsRowHoldsAndIsMarkedOnlyWhereTheFloorCannot)
{
    const QFont fonts[] = {PointFont(9), PointFont(9, true), Family("Sans Serif", 9)};
    const QString texts[] = {"352.95", "1,771", "3(+2)", "-1,156", "23"};
    for (const QFont& font : fonts)
        for (const QString& text : texts)
            for (int height = 16; height >= 5; --height) {
                SCOPED_TRACE(QStringLiteral("'%1' %2 bold %3 in %4 px")
                                 .arg(text, font.family())
                                 .arg(font.bold())
                                 .arg(height)
                                 .toStdString());
                const TCellText t = FitCellText(font, 120, height, text);
                auto whole = [&](double size) {
                    QFont f = font;
                    f.setPointSizeF(size);
                    const auto [top, bottom] = DrawnRows(f, text, height);
                    return top >= 0 && bottom < height;
                };
                if (!t.Whole) {
                    EXPECT_FALSE(whole(CellFontFloor(font)));
                    continue;
                }
                EXPECT_TRUE(whole(Size(t.Font)));
                if (Size(t.Font) < Size(font)) {
                    EXPECT_FALSE(whole(Size(t.Font) + 0.5));
                }
            }
}

// Sized for the shortest row of a grid, numbers take one size whatever their
// digits and whichever of the rows a pixel apart they stand in; where that
// size would be below the floor, a number whole in its own row is drawn
// there rather than marked; no size above the largest asked for is taken.
TEST(CellText, NumbersSizedForAColumnTakeOneSize)
{
    const QString texts[] = {"986", "1,204", "352.85", "-1,156", "12"};
    for (const QFont& font : {PointFont(9), Family("Sans Serif", 9)})
        for (int shortest = 9; shortest <= 14; ++shortest) {
            SCOPED_TRACE(QStringLiteral("%1 in rows of %2 px").arg(font.family()).arg(shortest).toStdString());
            std::set<double> sizes;
            for (const QString& text : texts)
                for (int height : {shortest, shortest + 1}) {
                    const TCellText t = FitCellText(font, 120, height, text, {shortest, 0});
                    EXPECT_TRUE(t.Whole) << text.toStdString();
                    sizes.insert(Size(t.Font));
                    const auto [top, bottom] = DrawnRows(t.Font, text, height);
                    EXPECT_TRUE(top >= 0 && bottom < height) << text.toStdString();
                }
            EXPECT_EQ(sizes.size(), 1u);
        }
    // A column of 7-pixel rows is too short for NanumGothic's floor with a
    // comma beside; "352.95" is whole at the floor in its own 9 pixels.
    const TCellText t = FitCellText(PointFont(9), 120, 9, "352.95", {7, 0});
    EXPECT_TRUE(t.Whole);
    EXPECT_EQ(Size(t.Font), 6.0);
    for (double largest : {8.0, 7.5, 6.0, 4.0}) {
        const TCellText capped = FitCellText(PointFont(9), 120, 30, "352.95", {-1, largest});
        EXPECT_TRUE(capped.Whole);
        EXPECT_EQ(Size(capped.Font), std::max(largest, 6.0));
    }
}

// On a screen of two device pixels to the pixel a 9-pixel row is 18 device
// rows, and a comma's tail that inks the 19th centred at every size down to
// the floor is whole a device row higher: the number is drawn moved by fewer
// device rows than a pixel holds rather than marked, at the largest size some
// such move holds it, inking inside its row as drawn; marked only where no
// size and no move does; at one device pixel to the pixel nothing moves. In
// rows of 7 to 12 pixels, NanumGothic and the default font, plain and bold,
// each number alone and sized with its column's kind.
TEST(CellText, OnAScaledScreenANumberIsMovedWithinAPixelRatherThanMarked)
{
    const QFont fonts[] = {PointFont(9), PointFont(9, true), Family("Sans Serif", 9), Family("Sans Serif", 9, true)};
    const QString texts[] = {"1,771", "12,845", "352.45", "-1,156", "3(+2)"};
    int moved = 0, checked = 0;
    for (double ratio : {1.0, 2.0})
        for (const QFont& font : fonts)
            for (const QString& text : texts)
                for (int height = 7; height <= 12; ++height)
                    for (const TCellSizing& sizing : {TCellSizing{}, TCellSizing{height, 0, CellKind(u",.+-()")}}) {
                        SCOPED_TRACE(QStringLiteral("'%1' %2 bold %3 in %4 px at %5, %6")
                                         .arg(text, font.family())
                                         .arg(font.bold())
                                         .arg(height)
                                         .arg(ratio)
                                         .arg(sizing.Height > 0 ? "with its column" : "alone")
                                         .toStdString());
                        const int rows = int(height * ratio);
                        const TCellText t = FitCellText(font, 220, height, text, sizing, ratio);
                        auto whole = [&](double size) {
                            QFont f = font;
                            f.setPointSizeF(size);
                            for (int move = 1 - int(ratio); move <= int(ratio) - 1; ++move) {
                                const auto [top, bottom] = DrawnRows(f, text, height, ratio, move / ratio);
                                if (top >= 0 && bottom < rows)
                                    return true;
                            }
                            return false;
                        };
                        ++checked;
                        const auto [top, bottom] = InkedRows(
                            [&](QPainter& p, const QRect& r) {
                                p.setFont(font);
                                DrawCellText(p, r, text, Qt::AlignRight, sizing);
                            },
                            height, ratio);
                        EXPECT_TRUE(top >= 0 && bottom < rows) << "device rows " << top << ".." << bottom;
                        EXPECT_LT(std::fabs(t.Down), 1.0);
                        EXPECT_DOUBLE_EQ(t.Down * ratio, std::round(t.Down * ratio));
                        moved += t.Down != 0 ? 1 : 0;
                        if (ratio == 1.0)
                            EXPECT_EQ(t.Down, 0.0);
                        if (!t.Whole) {
                            EXPECT_FALSE(whole(CellFontFloor(font)));
                            continue;
                        }
                        // Alone: the largest size that holds it; with its
                        // column, one that holds it.
                        EXPECT_TRUE(whole(Size(t.Font)));
                        if (sizing.Height < 0 && Size(t.Font) < Size(font)) {
                            EXPECT_FALSE(whole(Size(t.Font) + 0.5));
                        }
                        const auto [movedTop, movedBottom] = DrawnRows(t.Font, text, height, ratio, t.Down);
                        EXPECT_TRUE(movedTop >= 0 && movedBottom < rows);
                    }
    EXPECT_EQ(checked, 2 * 4 * 5 * 6 * 2);
    EXPECT_GT(moved, 0);
    // A quantity in a 9-pixel row of NanumGothic: whole, a device row higher.
    const TCellText quantity = FitCellText(PointFont(9), 100, 9, "1,771", {9, 0, CellKind(u",")}, 2.0);
    EXPECT_TRUE(quantity.Whole);
    EXPECT_EQ(quantity.Down, -0.5);
}
