// How a cell text fits its width: whole in its font, whole in a smaller font
// no lower than the floor, else the mark ("#"s for a number, "…" for a label).

#include "platform/widgets/CellText.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace kivo;

namespace {

double Advance(const QFont& f, const QString& s)
{
    return QFontMetricsF(f).horizontalAdvance(s);
}

QFont PointFont(double size)
{
    QFont f(QStringLiteral("NanumGothic"));
    f.setPointSizeF(size);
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
