// The placement of the texts over a pane on a real canvas: a level label
// takes the nearest clear place, a few pixels off where whole rows are
// taken; never with another level's line between it and its own (a line
// beside it is no matter); the label with the fewest clear places is placed
// first, whichever function asked first; one with none is left out and
// recorded; the corner rows move under what covers them and the widest ends
// 5 pixels short of the right, above the bars under them, the last rows
// left out where all would not stand so.

#include "kivoct/chart/UKivoPaneLabels.h"
#include "platform/chart/ChartCanvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kivo {
namespace {

// A 400 x 300 pane of a white image: texts may take columns 10 .. 389,
// the level labels rows 20 .. 299 (a legend row above).
struct TLabelsPane {
    QImage Image{400, 300, QImage::Format_RGB32};
    QPainter Painter{&Image};
    ChartCanvas Canvas{Painter, Image.rect()};
    ChartFont Font{QFont(QStringLiteral("NanumGothic"), 8), clBlack};
    TPaneLabels Pane;
    int Row = QFontMetrics(Font.Font).height();

    TLabelsPane()
    {
        Image.fill(Qt::white);
        Pane.SetRoom(QRect(QPoint(10, 3), QPoint(389, 299)), 20);
    }
    void Level(int Y, int Left, int Right, int Away, const char* Text)
    {
        Pane.AddLevel(QRect(QPoint(Left, Y), QPoint(Right, Y)), Away, {QString::fromUtf8(Text)}, clRed, Font, {},
                      QStringLiteral("F"));
    }
    // The rectangle written for Text; empty when left out.
    QRect Of(const char* Text) const
    {
        for (const TPaneLabels::TLabel& l : Pane.Labels())
            if (l.Text == QString::fromUtf8(Text))
                return l.Rect;
        return QRect();
    }
    bool LeftOut(const char* Text) const
    {
        const std::vector<TPaneLabels::TLabel>& out = Pane.LeftOut();
        return std::any_of(out.begin(), out.end(), [&](const auto& l) { return l.Text == QString::fromUtf8(Text); });
    }
};

TEST(PaneLabels, ALabelTakesTheNearestClearPlaceWithNoOtherLevelBetween)
{
    const struct {
        const char* Name;
        int Into = 0;             // rows a text across the pane reaches into the place under the line
        int OtherY = -1;          // another level's line, from OtherLeft to 300
        int OtherLeft = 50;
        int Away = 1;
        bool Above = false;  // where the label of the line at 150 stands
        int Off = 0;         // pixels beyond the 2 that part it from its line
    } cases[] = {
        {"clear", 0, -1, 50, 1, false, 0},
        // A text reaching 4 rows into its place under the line, the places
        // whole rows further down and all over the line taken too: 4 pixels
        // lower was clear.
        {"a few pixels off", 4, -1, 50, 1, false, 4},
        // Another level 10 pixels over the line: over it the label would name that one.
        {"another level between", 0, 140, 50, -1, false, 0},
        // The other level starts right of the label: nothing between them.
        {"another level beside", 0, 140, 200, -1, true, 0},
        // Another level's line as near as its own but starting 4 pixels
        // right of it (-1: there): kept 6 pixels off as a text, it moved
        // the label off its place.
        {"another level starting 4 pixels right of it", 0, 130, -1, -1, true, 0},
    };
    for (const auto& c : cases) {
        TLabelsPane p;
        if (c.Into > 0) {
            p.Pane.Keep(QRect(QPoint(0, 152), QPoint(399, 152 + c.Into - 1)));
            p.Pane.Keep(QRect(QPoint(0, 152 + c.Into + p.Row), QPoint(399, 299)));
            p.Pane.Keep(QRect(QPoint(0, 20), QPoint(399, 148)));
        }
        const int beside = 50 + QFontMetrics(p.Font.Font).horizontalAdvance(QStringLiteral("2N 1,234")) + 4;
        if (c.OtherY >= 0)
            p.Level(c.OtherY, c.OtherLeft < 0 ? beside : c.OtherLeft, 300, -1, "other");
        p.Level(150, 50, 300, c.Away, "2N 1,234");
        p.Pane.Write(p.Canvas, 0xFFFFFF);
        const QRect r = p.Of("2N 1,234");
        ASSERT_FALSE(r.isEmpty()) << c.Name;
        EXPECT_EQ(r.left(), 50) << c.Name;
        if (c.Above)
            EXPECT_EQ(r.bottom(), 150 - 3 - c.Off) << c.Name;
        else
            EXPECT_EQ(r.top(), 150 + 2 + c.Off) << c.Name;
        EXPECT_LT(c.Off, p.Row) << c.Name;
    }
}

TEST(PaneLabels, TheLabelWithFewestPlacesGoesFirstAndOneWithNoneIsLeftOut)
{
    // Two levels at one price: the short line's label has one clear place,
    // over its start, where the long line's would go by default; asked
    // last, it found that place taken and was left out.
    for (const bool shortFirst : {false, true}) {
        TLabelsPane p;
        const int y = 200;
        p.Pane.Keep(QRect(QPoint(0, 150), QPoint(399, y - 3 - p.Row)));  // everything higher
        p.Pane.Keep(QRect(QPoint(0, y + 1), QPoint(399, 299)));           // and lower
        if (shortFirst)
            p.Level(y, 100, 160, -1, "short");
        p.Level(y, 100, 300, -1, "long");
        if (!shortFirst)
            p.Level(y, 100, 160, -1, "short");
        p.Pane.Write(p.Canvas, 0xFFFFFF);
        const std::string name = shortFirst ? "short first" : "short last";
        EXPECT_EQ(p.Of("short").topLeft(), QPoint(100, y - 2 - p.Row)) << name;
        const QRect other = p.Of("long");
        ASSERT_FALSE(other.isEmpty()) << name;
        EXPECT_GT(other.left(), p.Of("short").right()) << name;
        EXPECT_EQ(other.top(), y - 2 - p.Row) << name;
        EXPECT_TRUE(p.Pane.LeftOut().empty()) << name;
    }
    // Two labels of one short line: the second finds no place left and is
    // left out, on record.
    TLabelsPane p;
    p.Pane.Keep(QRect(QPoint(0, 20), QPoint(399, 100 - 3 - p.Row)));
    p.Pane.Keep(QRect(QPoint(0, 101), QPoint(399, 299)));
    p.Level(100, 300, 320, -1, "1,234");
    p.Level(100, 300, 320, -1, "2,345");
    p.Pane.Write(p.Canvas, 0xFFFFFF);
    EXPECT_FALSE(p.Of("1,234").isEmpty());
    EXPECT_TRUE(p.LeftOut("2,345"));
    ASSERT_EQ(p.Pane.Lines().size(), 2u);
}

TEST(PaneLabels, CornerRowsEndShortOfTheRightAndMoveUnderWhatCoversThem)
{
    const QStringList rows = {QStringLiteral("추세선 9,593(-163)"), QStringLiteral("월TC(6)10,729(973)")};
    const struct {
        const char* Name;
        int LegendRight;  // the legend's words from 10
        QRect Kept;       // a price label
        int Top;          // expected
    } cases[] = {
        {"beside a short legend", 100, QRect(), 3},
        {"under a long legend", 330, QRect(), 20},
        {"under the legend and a price label", 330, QRect(QPoint(200, 20), QPoint(380, 33)), 34},
    };
    for (const auto& c : cases) {
        TLabelsPane p;
        p.Pane.KeepLegend(QRect(QPoint(10, 3), QPoint(c.LegendRight, 19)));
        p.Pane.Keep(c.Kept);
        p.Pane.AddCorner(rows, {clBlue, clRed}, p.Font, 390, 3, QStringLiteral("MA"));
        p.Pane.Write(p.Canvas, 0xFFFFFF);
        const std::vector<TPaneLabels::TLabel>& written = p.Pane.Labels();
        ASSERT_EQ(written.size(), 2u) << c.Name;
        EXPECT_EQ(written[0].Rect.top(), c.Top) << c.Name;
        EXPECT_EQ(written[1].Rect.top(), c.Top + p.Row) << c.Name;
        EXPECT_EQ(written[0].Rect.left(), written[1].Rect.left()) << c.Name;
        EXPECT_EQ(std::max(written[0].Rect.right(), written[1].Rect.right()), 390 - 6) << c.Name;
        // Written in their colours.
        int blue = 0;
        for (int y = written[0].Rect.top(); y <= written[0].Rect.bottom(); ++y)
            for (int x = written[0].Rect.left(); x <= written[0].Rect.right(); ++x)
                blue += qBlue(p.Image.pixel(x, y)) > 200 && qRed(p.Image.pixel(x, y)) < 100;
        EXPECT_GT(blue, 10) << c.Name;
    }
}

// Moved down past a price label into the bars, the corner rows covered the
// newest ones: they stand above what the pane keeps under them (3 pixels
// clear), the last ones left out on record where all would not; not moved
// left over the pane's middle; a level label may still stand over a bar.
TEST(PaneLabels, CornerRowsStandAboveTheBarsUnderThemOrTheLastAreLeftOut)
{
    const QStringList rows = {QStringLiteral("추세선 9,593(-163)"), QStringLiteral("오후장 9,601(-155)"),
                              QStringLiteral("월TC(6)10,729(973)")};
    TLabelsPane probe;
    const int row = probe.Row, top = 3;
    const struct {
        const char* Name;
        int BarTop;      // a bar under the rows' columns, from its top down
        QRect Kept;      // a price label
        int Written;     // rows written from the top
        bool UnderText;  // the first under the price label
    } cases[] = {
        {"nothing under them", 299, QRect(), 3, false},
        {"a bar under the third", top + 3 * row + 2, QRect(), 2, false},
        {"a bar under the first", top + row + 2, QRect(), 0, false},
        {"a bar 3 pixels clear of the third", top + 3 * row + 3, QRect(), 3, false},
        {"under a price label, a bar under the second", 23 + 2 * row + 2, QRect(QPoint(200, 3), QPoint(380, 22)), 1,
         true},
    };
    for (const auto& c : cases) {
        TLabelsPane p;
        p.Pane.KeepLegend(QRect(QPoint(10, 3), QPoint(100, 19)));
        p.Pane.Keep(c.Kept);
        p.Pane.KeepUnderCorner(QRect(QPoint(370, c.BarTop), QPoint(374, 299)));
        // A level line under the rows' columns, its label over the bar.
        p.Level(std::min(c.BarTop + 40, 250), 300, 389, -1, "2N 9,650");
        p.Pane.AddCorner(rows, {clBlue, clRed, clBlack}, p.Font, 390, top, QStringLiteral("MA"));
        EXPECT_TRUE(p.Pane.CornerAsked()) << c.Name;
        p.Pane.Write(p.Canvas, 0xFFFFFF);
        std::vector<TPaneLabels::TLabel> written;
        for (const TPaneLabels::TLabel& l : p.Pane.Labels())
            if (l.Line.isEmpty())
                written.push_back(l);
        ASSERT_EQ(int(written.size()), c.Written) << c.Name;
        for (int i = 0; i < c.Written; ++i) {
            EXPECT_EQ(written[size_t(i)].Text, rows[i]) << c.Name;
            EXPECT_EQ(written[size_t(i)].Rect.top(), (c.UnderText ? 23 : top) + i * row) << c.Name;
            EXPECT_LE(written[size_t(i)].Rect.bottom() + 3, c.BarTop - 1) << c.Name;
        }
        int out = 0;
        for (const TPaneLabels::TLabel& l : p.Pane.LeftOut())
            if (l.Line.isEmpty()) {
                EXPECT_EQ(l.Text, rows[c.Written + out]) << c.Name;
                EXPECT_GT(l.Size.width(), 0) << c.Name;
                ++out;
            }
        EXPECT_EQ(c.Written + out, 3) << c.Name;
        EXPECT_FALSE(p.Of("2N 9,650").isEmpty()) << c.Name;
    }
}

}  // namespace
}  // namespace kivo
