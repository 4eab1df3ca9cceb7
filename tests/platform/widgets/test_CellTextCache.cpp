// Cell texts drawn from the cache are the texts DrawCellText draws, pixel for
// pixel and as the probe sees them: fonts of points and pixels, bold, small
// and large; numbers, labels, inner and outer spaces, tabs; wide, narrow
// (fitted smaller or marked), short (clipped) rectangles and ones just wide
// enough and a pixel less; three alignments; seen first, drawn again and
// taken from the cache; sized for a column's shortest row and capped. Kept
// are the numbers that come again and every text that may not fit; the cache
// forgets them with the font and keeps no more than two generations.

#include "platform/widgets/BevelPainter.h"
#include "platform/widgets/CellText.h"
#include "platform/widgets/CellTextCache.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace kivo;

namespace {

QFont Font(double points, bool bold = false, int pixels = 0)
{
    QFont f(QStringLiteral("NanumGothic"));
    if (pixels > 0)
        f.setPixelSize(pixels);
    else
        f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

struct Drawn {
    QImage image;
    std::vector<QString> probed;  // asked, drawn text, font size
};

// On an image of ratio device pixels to the pixel.
Drawn DrawWith(const QFont& font, const std::function<void(QPainter&)>& draw, double ratio = 1.0)
{
    Drawn d{QImage(int(120 * ratio), int(40 * ratio), QImage::Format_RGB32), {}};
    d.image.setDevicePixelRatio(ratio);
    d.image.fill(Qt::white);
    const TCellTextProbe old = SetCellTextProbe([&](const QRect& at, const QString& asked, const TCellText& shown) {
        d.probed.push_back(QStringLiteral("%1 %2 '%3' '%4' %5 %6")
                               .arg(at.x())
                               .arg(at.width())
                               .arg(asked, shown.Text)
                               .arg(shown.Font.pointSizeF() > 0 ? shown.Font.pointSizeF() : shown.Font.pixelSize())
                               .arg(shown.Down));
    });
    {
        QPainter p(&d.image);
        p.setFont(font);
        p.setPen(Qt::black);
        draw(p);
    }
    SetCellTextProbe(old);
    return d;
}

}  // namespace

TEST(CellTextCache, DrawsWhatDrawCellTextDraws)
{
    const QFont fonts[] = {Font(9), Font(9, true), Font(6), Font(8.5), Font(0, false, 12)};
    const QString texts[] = {"12,845", "-110,611", "1,204 /  23", "매도시장가", "3(+2)", " 5", "a\tb"};
    const Qt::Alignment aligns[] = {Qt::AlignRight, Qt::AlignHCenter, Qt::AlignLeft};
    int cases = 0;
    for (const QFont& font : fonts) {
        TCellTextCache cache;
        for (const QString& text : texts) {
            // Wide, short, very short, narrow, too narrow for any size; just
            // wide enough for the text and a pixel less.
            const int just = int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
            const QRect rects[] = {QRect(3, 4, 90, 18),  QRect(1, 1, 90, 12),   QRect(2, 2, 65, 8),
                                   QRect(2, 2, 25, 20),  QRect(4, 3, 9, 18),    QRect(5, 3, just, 18),
                                   QRect(5, 3, just - 1, 18)};
            for (const QRect& r : rects)
                for (Qt::Alignment a : aligns) {
                    SCOPED_TRACE(QStringLiteral("'%1' %2pt/%3px bold %4 in %5x%6 align %7")
                                     .arg(text)
                                     .arg(font.pointSizeF())
                                     .arg(font.pixelSize())
                                     .arg(font.bold())
                                     .arg(r.width())
                                     .arg(r.height())
                                     .arg(int(a))
                                     .toStdString());
                    const Drawn plain = DrawWith(font, [&](QPainter& p) { DrawCellText(p, r, text, a); });
                    for (int time = 0; time < 3; ++time) {  // seen, laid out, taken from the cache
                        const Drawn cached = DrawWith(font, [&](QPainter& p) { cache.Draw(p, r, text, a); });
                        EXPECT_TRUE(cached.image == plain.image) << "drawn the " << time + 1 << ". time";
                        EXPECT_EQ(cached.probed, plain.probed);
                    }
                    ++cases;
                }
        }
    }
    EXPECT_EQ(cases, 5 * 7 * 7 * 3);
}

TEST(CellTextCache, KeepsWhatComesAgainForgetsItWithTheFontAndKeepsTwoGenerations)
{
    QImage img(200, 40, QImage::Format_RGB32);
    QPainter p(&img);
    TCellTextCache cache;
    const QRect r(0, 0, 200, 20);
    p.setFont(Font(9));
    cache.Draw(p, r, "12,845", Qt::AlignRight);  // a number that surely fits: kept when it comes again
    EXPECT_EQ(cache.Size(), 0u);
    cache.Draw(p, r, "12,845", Qt::AlignLeft);
    EXPECT_EQ(cache.Size(), 1u);
    cache.Draw(p, QRect(0, 0, 20, 20), "352.85", Qt::AlignRight);  // may not fit: measured at once
    cache.Draw(p, r, "일괄청산", Qt::AlignRight);                   // not a number: the same
    EXPECT_EQ(cache.Size(), 3u);
    p.setFont(Font(9, true));
    cache.Draw(p, r, "일괄청산", Qt::AlignRight);
    EXPECT_EQ(cache.Size(), 1u);
    for (int i = 0; i < int(5 * TCellTextCache::kGeneration); ++i)
        cache.Draw(p, r, QStringLiteral("가%1").arg(i), Qt::AlignRight);
    EXPECT_LE(cache.Size(), 2 * TCellTextCache::kGeneration);
    EXPECT_GE(cache.Size(), TCellTextCache::kGeneration);
}

// Sized for a column's shortest row, or capped, the cache draws what
// DrawCellText draws too: numbers and a label in short rows a pixel apart,
// NanumGothic and the default font, seen first, drawn again and taken from
// the cache, and the same text in another cell between.
TEST(CellTextCache, DrawsWhatDrawCellTextDrawsSizedForItsColumn)
{
    QFont sans(QStringLiteral("Sans Serif"));
    sans.setPointSizeF(9);
    const QFont fonts[] = {Font(9), Font(9, true), sans, Font(0, false, 12)};
    const QString texts[] = {"12,845", "352.85", "1,204 /  23", "3(+2)", "매도시장가"};
    const TCellSizing sizings[] = {{10, 0}, {12, 0}, {-1, 7.5}, {11, 8}};
    int cases = 0;
    for (const QFont& font : fonts) {
        TCellTextCache cache;
        for (const QString& text : texts)
            for (const TCellSizing& sizing : sizings)
                for (int height = 9; height <= 13; height += 2) {
                    const QRect r(3, 4, 80, height), other(3, 4, 30, height + 1);
                    SCOPED_TRACE(QStringLiteral("'%1' %2 %3pt/%4px bold %5 in %6 px sized for %7, at most %8")
                                     .arg(text, font.family())
                                     .arg(font.pointSizeF())
                                     .arg(font.pixelSize())
                                     .arg(font.bold())
                                     .arg(height)
                                     .arg(sizing.Height)
                                     .arg(sizing.Largest)
                                     .toStdString());
                    const Drawn plain =
                        DrawWith(font, [&](QPainter& p) { DrawCellText(p, r, text, Qt::AlignRight, sizing); });
                    const Drawn plainOther =
                        DrawWith(font, [&](QPainter& p) { DrawCellText(p, other, text, Qt::AlignHCenter, sizing); });
                    for (int time = 0; time < 3; ++time) {
                        const Drawn cached =
                            DrawWith(font, [&](QPainter& p) { cache.Draw(p, r, text, Qt::AlignRight, sizing); });
                        EXPECT_TRUE(cached.image == plain.image) << "drawn the " << time + 1 << ". time";
                        EXPECT_EQ(cached.probed, plain.probed);
                        const Drawn cachedOther =
                            DrawWith(font, [&](QPainter& p) { cache.Draw(p, other, text, Qt::AlignHCenter, sizing); });
                        EXPECT_TRUE(cachedOther.image == plainOther.image) << "drawn the " << time + 1 << ". time";
                        EXPECT_EQ(cachedOther.probed, plainOther.probed);
                    }
                    ++cases;
                }
    }
    EXPECT_EQ(cases, 4 * 5 * 4 * 3);
}

// On a screen of two device pixels to the pixel, texts moved by a device row
// to lie whole in their rows are drawn from the cache as DrawCellText draws
// them, seen first, laid out and taken from the cache: rows of 8 to 10
// pixels, each number alone and sized with its column.
TEST(CellTextCache, DrawsWhatDrawCellTextDrawsOnAScaledScreen)
{
    QFont sans(QStringLiteral("Sans Serif"));
    sans.setPointSizeF(9);
    const QFont fonts[] = {Font(9), Font(9, true), sans};
    const QString texts[] = {"12,845", "1,771", "352.85", "3(+2)", "매도시장가"};
    const TCellSizing sizings[] = {{}, {8, 0, CellKind(u",")}, {9, 0, CellKind(u".")}};
    int cases = 0, moved = 0;
    for (const QFont& font : fonts) {
        TCellTextCache cache;
        for (const QString& text : texts)
            for (const TCellSizing& sizing : sizings)
                for (int height = 8; height <= 10; ++height) {
                    const QRect r(3, 4, 80, height);
                    SCOPED_TRACE(QStringLiteral("'%1' %2 bold %3 in %4 px sized for %5")
                                     .arg(text, font.family())
                                     .arg(font.bold())
                                     .arg(height)
                                     .arg(sizing.Height)
                                     .toStdString());
                    const Drawn plain =
                        DrawWith(font, [&](QPainter& p) { DrawCellText(p, r, text, Qt::AlignRight, sizing); }, 2.0);
                    for (int time = 0; time < 3; ++time) {
                        const Drawn cached = DrawWith(
                            font, [&](QPainter& p) { cache.Draw(p, r, text, Qt::AlignRight, sizing); }, 2.0);
                        EXPECT_TRUE(cached.image == plain.image) << "drawn the " << time + 1 << ". time";
                        EXPECT_EQ(cached.probed, plain.probed);
                    }
                    moved += plain.probed.size() == 1 && !plain.probed.front().endsWith(QStringLiteral(" 0")) ? 1 : 0;
                    ++cases;
                }
    }
    EXPECT_EQ(cases, 3 * 5 * 3 * 3);
    EXPECT_GT(moved, 10);
}
