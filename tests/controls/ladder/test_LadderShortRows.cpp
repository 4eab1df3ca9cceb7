// The ladders in short rows, as a trader reads them: each of the five ladders
// in both layouts at heights from 240 to 420 pixels (rows of 9 to 17 pixels),
// 420 and 560 pixels wide, in NanumGothic 9 and the default font, with a
// position whose average price is in view and the pointer on a price row.
// Judged at pixels (each text drawn alone as the cell drew it, its ink taken
// from the picture):
// - a number is marked only where it cannot be drawn whole at the floor size;
// - the numbers of one column are drawn at one size wherever they fit at it
//   (a row a pixel shorter than the next does not make its number smaller);
// - a number drawn below the ladder's font is so because a number of its
//   column (its digits, commas, points and signs) would not be whole at the
//   next size in the ladder's shortest row of numbers, or because it is too
//   wide for its cell at it;
// - no text's ink lies on the position frame (2 pixels) or the hover frame
//   (1 pixel), as drawn (thinner, or at the sides alone, where the row is
//   too short for the text inside it); a frame is drawn on every framed
//   cell, and its text is no larger than its column's.
// Set KIVO_LADDER_PNG_ALL to write every picture to the pictures' folder.

#include "controls/ladder/LadderGridBase.h"
#include "tests/controls/ladder/support_ColumnSizes.h"
#include "tests/controls/ladder/support_LadderCases.h"
#include "tests/controls/ladder/support_LadderPng.h"
#include "tests/support/CellTextRecorder.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;
using kivo::celltest::CellTextRecorder;
using kivo::celltest::DrawnCellText;
using kivo::celltest::IsMark;
using kivo::celltest::SizeOf;
using kivo::celltest::Sized;
using kivo::celltest::SizeStep;

namespace {

// What every number is sized with besides its own characters.
const QString kSigns = QStringLiteral("0123456789,.-+");

// The pixels text inks drawn alone in font, as a cell draws it in r (one
// line, vertically centred, aligned by align), unclipped: in the
// coordinates of r.
std::vector<QPoint> InkOf(const QFont& font, const QString& text, const QRect& r, Qt::Alignment align)
{
    const int margin = 24;
    QImage img(r.width() + 2 * margin, r.height() + 2 * margin, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(margin, margin, r.width(), r.height()),
                   int(align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip), text);
    }
    std::vector<QPoint> ink;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) != 0xFFFFFF)
                ink.push_back(QPoint(r.x() + x - margin, r.y() + y - margin));
    }
    return ink;
}

// Whether text in font is whole in r: its advance fits the width and every
// pixel it inks lies in r's rows (kept: the sweep asks the same again and
// again).
bool WholeIn(const QFont& font, const QString& text, const QRect& r)
{
    if (QFontMetricsF(font).horizontalAdvance(text) > r.width())
        return false;
    static std::map<QString, bool> known;
    const QString key = QStringLiteral("%1|%2|%3").arg(font.key(), text).arg(r.height());
    if (auto at = known.find(key); at != known.end())
        return at->second;
    bool whole = true;
    for (const QPoint& at : InkOf(font, text, r, Qt::AlignLeft))
        whole = whole && at.y() >= r.top() && at.y() <= r.bottom();
    known[key] = whole;
    return whole;
}

// The frame the picture shows around a framed cell: its lines at the sides
// (as many pixels of the frame's colour as the middle row holds from the
// frame's left edge), and at the top and bottom when the first row beside
// the left line holds the frame's colour.
QRegion FrameShown(const QImage& shot, const TCellPaint& spec)
{
    const QRect& fr = spec.FrameRect;
    const QRgb color = ColorToQColor(spec.FrameColor).rgb();
    auto at = [&](int x, int y) { return (shot.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF); };
    const int middle = fr.center().y();
    int w = 0;
    while (w < fr.width() / 2 && at(fr.left() + w, middle))
        ++w;
    if (w == 0)
        return {};
    QRegion frame = QRegion(fr) - QRegion(fr.adjusted(w, 0, -w, 0));
    if (at(fr.left() + w, fr.top()))
        frame += QRegion(fr) - QRegion(fr.adjusted(0, w, 0, -w));
    return frame;
}

// The characters of text besides the digits and signs every number has.
QString ClassOf(const QString& text)
{
    std::set<QChar> own;
    for (QChar c : text)
        if (!kSigns.contains(c) && c != u' ')
            own.insert(c);
    QString out;
    for (QChar c : own)
        out += c;
    return out;
}

struct Findings {
    int numbers = 0, marks = 0, framed = 0;
    int wholeMarked = 0;    // marked, yet whole at the floor
    int mixedSizes = 0;     // smaller than another number of its column that fits at its size
    int smallerThanNeed = 0;  // its column's numbers would be whole a step larger
    int onFrame = 0;        // ink on a frame
    int noFrame = 0;        // a frame not drawn
    int framedLarger = 0;   // a framed number larger than its column's
    std::vector<std::string> examples;
    void Example(const std::string& s)
    {
        if (examples.size() < 12)
            examples.push_back(s);
    }
};

// One ladder painted at one size: what its cells drew, checked.
void CheckPaint(TLadderGridBase& g, const QFont& font, const QImage& shot, const std::vector<DrawnCellText>& texts,
                const QString& where, Findings& f)
{
    // The shortest row of numbers: from the summary row to the totals.
    int shortest = INT_MAX;
    for (int r = 1; r <= g.TotHogaRow(); ++r)
        shortest = std::min(shortest, g.RowHeights(r));
    struct Entry {
        const DrawnCellText* d;
        int row;
    };
    // The whole numbers of unframed cells of their own, by column, bold,
    // characters besides the digits and signs, and the kind of number (a
    // price column's prices and its sums are sized each for their own signs).
    std::map<std::tuple<int, bool, QString, int>, std::vector<Entry>> columns, framedCells;
    for (const DrawnCellText& d : texts) {
        if (!IsNumberText(d.asked))
            continue;
        const DrawnCell in = CellOf(g, d);
        const TGridCoord at = in.at;
        const TCellPaint& spec = in.spec;
        const QRect& cell = in.cell;
        const Qt::Alignment align = in.align;
        const std::string here = Describe(where, d, in);
        ++f.numbers;
        if (spec.FrameWidth > 0) {
            ++f.framed;
            const QRegion frame = FrameShown(shot, spec);
            if (frame.isEmpty()) {
                ++f.noFrame;
                f.Example(here + ": no frame");
            }
            for (const QPoint& p : InkOf(d.drawn.Font, d.drawn.Text, d.rect, align)) {
                if (frame.contains(p)) {
                    ++f.onFrame;
                    f.Example(here + ": ink on the frame");
                    break;
                }
            }
        }
        if (!d.drawn.Whole) {
            ++f.marks;
            const QFont floor = Sized(d.drawn.Font, CellFontFloor(d.drawn.Font));
            if (WholeIn(floor, d.asked, d.rect)) {
                ++f.wholeMarked;
                f.Example(here + ": marked, whole at the floor");
            }
            continue;
        }
        if (spec.Rect != cell || at.Y == 0)
            continue;
        if (spec.FrameWidth > 0) {
            framedCells[{at.X, d.drawn.Font.bold(), ClassOf(d.asked), int(spec.Kind)}].push_back({&d, at.Y});
            continue;
        }
        columns[{at.X, d.drawn.Font.bold(), ClassOf(d.asked), int(spec.Kind)}].push_back({&d, at.Y});
        const double size = SizeOf(d.drawn.Font);
        if (size >= SizeOf(font))
            continue;
        const QFont larger = Sized(d.drawn.Font, size + SizeStep(font));
        if (QFontMetricsF(larger).horizontalAdvance(d.asked) > d.rect.width())
            continue;  // the width takes it smaller
        if (WholeIn(larger, d.asked + kSigns, QRect(d.rect.x(), d.rect.y(), 1000, shortest))) {
            ++f.smallerThanNeed;
            f.Example(here + ": whole a step larger in the shortest row");
        }
    }
    for (const auto& [key, cells] : columns) {
        double most = 0;
        for (const Entry& s : cells)
            most = std::max(most, SizeOf(s.d->drawn.Font));
        // A frame does not make its text larger than its column's.
        for (const Entry& s : framedCells[key]) {
            if (SizeOf(s.d->drawn.Font) <= most)
                continue;
            ++f.framedLarger;
            f.Example(QStringLiteral("%1: framed \"%2\" in column %3 at %4 above %5")
                          .arg(where, s.d->asked)
                          .arg(std::get<0>(key))
                          .arg(SizeOf(s.d->drawn.Font))
                          .arg(most)
                          .toStdString());
        }
        for (const Entry& s : cells) {
            const DrawnCellText& d = *s.d;
            if (SizeOf(d.drawn.Font) >= most)
                continue;
            if (QFontMetricsF(Sized(d.drawn.Font, most)).horizontalAdvance(d.asked) > d.rect.width())
                continue;
            ++f.mixedSizes;
            f.Example(QStringLiteral("%1: \"%2\" in column %3, row %4 (%5 px) at %6 beside %7")
                          .arg(where, d.asked)
                          .arg(std::get<0>(key))
                          .arg(s.row)
                          .arg(g.RowHeights(s.row))
                          .arg(SizeOf(d.drawn.Font))
                          .arg(most)
                          .toStdString());
        }
    }
}

}  // namespace

TEST(LadderShortRows, NumbersReadWholeAtOneSizeAndClearOfTheFrames)
{
    const bool allPictures = qEnvironmentVariableIsSet("KIVO_LADDER_PNG_ALL");
    const QFont fonts[] = {QFont(QStringLiteral("NanumGothic"), 9), QFont(QStringLiteral("Sans Serif"), 9)};
    for (const QFont& font : fonts) {
        SCOPED_TRACE(font.family().toStdString());
        TraderFont trader;
        QApplication::setFont(font);
        Findings f;
        int framedPrices = 0, positions = 0;
        for (const LadderCase& c : LadderCases(352.45)) {
            SCOPED_TRACE(c.name);
            const std::unique_ptr<QWidget> w = c.make();
            auto& g = dynamic_cast<TLadderGridBase&>(*w);
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
            for (int height = 240; height <= 420; height += 20)
                for (int width : {420, 560}) {
                    w->resize(width, height);
                    // The pointer on the fourth price row.
                    g.SetCurrent(g.HogaCol(), g.FirstDataRow() + 3);
                    CellTextRecorder probe;
                    const QImage shot = w->grab().toImage();
                    const QString where = QStringLiteral("%1 %2x%3").arg(c.name).arg(width).arg(height);
                    if (allPictures)
                        shot.save(QDir(PngOutDir()).filePath(QStringLiteral("short_rows_%1_%2_%3x%4.png")
                                                                 .arg(font.family().remove(u' '), c.name)
                                                                 .arg(width)
                                                                 .arg(height)));
                    CheckPaint(g, font, shot, probe.texts, where, f);
                    for (const DrawnCellText& d : probe.texts) {
                        const TGridCoord at = g.MouseCoord(d.rect.center().x(), d.rect.center().y());
                        if (g.CellSpec(at.X, at.Y).FrameWidth == 0 || at.X != g.HogaCol())
                            continue;
                        ++framedPrices;
                        positions += d.asked == QStringLiteral("352.45") ? 1 : 0;
                    }
                }
        }
        std::ostringstream report;
        report << font.family().toStdString() << ": " << f.numbers << " numbers, " << f.marks << " marked ("
               << f.wholeMarked << " whole at the floor), " << f.mixedSizes << " smaller than their column, "
               << f.smallerThanNeed << " smaller than their column needs, " << f.onFrame << " of " << f.framed
               << " framed with ink on the frame (" << f.noFrame << " with no frame, " << f.framedLarger
               << " larger than their column)";
        std::cout << report.str() << "\n";
        for (const std::string& e : f.examples)
            std::cout << "  " << e << "\n";
        // The hover frame on every paint, the position's in the four ladders that hold one.
        EXPECT_EQ(framedPrices, 10 * 10 * 2 + 4 * 10 * 2);
        EXPECT_EQ(positions, 4 * 10 * 2);
        EXPECT_EQ(f.wholeMarked, 0) << report.str();
        EXPECT_EQ(f.mixedSizes, 0) << report.str();
        EXPECT_EQ(f.smallerThanNeed, 0) << report.str();
        EXPECT_EQ(f.onFrame, 0) << report.str();
        EXPECT_EQ(f.noFrame, 0) << report.str();
        EXPECT_EQ(f.framedLarger, 0) << report.str();
    }
}
