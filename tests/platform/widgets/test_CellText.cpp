// How a cell text fits its width and height: whole in its font, whole in a
// smaller font no lower than the floor, else the mark ("#"s for a number, "…"
// for a label).

#include "platform/widgets/BevelPainter.h"
#include "platform/widgets/CellText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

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
