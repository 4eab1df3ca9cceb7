#include "tests/controls/ladder/support_ColumnSizes.h"

#include "controls/ladder/UKivoSpeed4OrderGrid.h"
#include "controls/ladder/UKivoSpeedGrid.h"
#include "controls/ladder/UKivoSpeedOrderGrid.h"

#include "tests/controls/ladder/support_LadderCases.h"
#include "tests/controls/ladder/support_LadderPng.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <set>
#include <sstream>
#include <tuple>

namespace kivo::ladder::test {

using celltest::DrawnCellText;
using celltest::SizeOf;
using celltest::Sized;
using celltest::SizeStep;

namespace {

const QString kDigits = QStringLiteral("0123456789");
const QString kSignChars = QStringLiteral("+-.,/()");
// What the tree before judged every number with besides its own characters.
const QString kEverySign = QStringLiteral("0123456789,.+-");

// The kinds of number a ladder shows, each with the digits and signs its
// format writes (a futures price: its point; the prices here stay below
// 1,000; quantities, counts and sums are written grouped in thousands).
enum class NumberKind { Price, Grouped, SignedGrouped, Plain, Level, Stop, StopPrice };

QString KindChars(NumberKind k)
{
    switch (k) {
    case NumberKind::Price:
        return kDigits + QStringLiteral(".");
    case NumberKind::Grouped:
        return kDigits + QStringLiteral(",");
    case NumberKind::SignedGrouped:
        return kDigits + QStringLiteral(",-");
    case NumberKind::Plain:
        return kDigits;
    case NumberKind::Level:
        return kDigits + QStringLiteral(",/");
    case NumberKind::Stop:
        return kDigits + QStringLiteral(",()+-");
    case NumberKind::StopPrice:
        return kDigits + QStringLiteral(",()+-.");
    }
    return kEverySign;
}

// What a number in cell (c, r) is, by where it stands: the sums of the
// summary and totals rows (the price column's signed); on a price row the
// prices (and the price a hovered empty book cell names), stops, quote
// levels, own open quantities in the order or match columns, and quantities
// and counts.
NumberKind KindOf(const TLadderGridBase& g, int c, int r, const QString& text)
{
    auto* exch = dynamic_cast<const TKivoSpeed4OrderGrid*>(&g);
    const bool priceBlock = c == g.HogaCol() || (exch && (c == exch->HogaLeftCol() || c == exch->HogaRightCol()));
    if (r == g.SummaryRow() || r == g.TotHogaRow())
        return priceBlock ? NumberKind::SignedGrouped : NumberKind::Grouped;
    const bool signsOnly = std::all_of(text.begin(), text.end(), [](QChar ch) {
        return ch.isDigit() || kSignChars.contains(ch) || ch == u' ';
    });
    if (priceBlock || !signsOnly)
        return NumberKind::Price;
    if (c == g.SellStopCol() || c == g.BuyStopCol())
        return !text.contains(u'(') ? NumberKind::Grouped : text.contains(u'.') ? NumberKind::StopPrice : NumberKind::Stop;
    if (text.contains(u'/'))
        return NumberKind::Level;
    int sellMatch = -1, buyMatch = -1;
    if (auto* m = dynamic_cast<const TKivoSpeedOrderGrid*>(&g)) {
        sellMatch = m->SellMatchCol();
        buyMatch = m->BuyMatchCol();
    } else if (auto* raw = dynamic_cast<const UKivoSpeedGrid::TKivoSpeedGrid*>(&g)) {
        sellMatch = raw->SellMatchCol();
        buyMatch = raw->BuyMatchCol();
    }
    const bool own = sellMatch >= 0 ? (c == sellMatch || c == buyMatch) : (c == g.SellOrderCol() || c == g.BuyOrderCol());
    return own ? NumberKind::Plain : NumberKind::Grouped;
}

// The sizes a text may take in font: its own down to the floor.
std::vector<double> Faces(const QFont& font)
{
    const double step = SizeStep(font);
    std::vector<double> out;
    for (double s = SizeOf(font); s >= CellFontFloor(font) - 1e-9; s -= step)
        out.push_back(s);
    return out;
}

// The device pixels text inks drawn alone in font by drawText as one line,
// vertically centred and down pixels lower, aligned by align, in a rectangle
// of w by h pixels at ratio device pixels to the pixel: counted from the
// rectangle's device top-left corner.
struct Box {
    bool empty = true;
    int top = INT_MAX, bottom = INT_MIN, left = INT_MAX, right = INT_MIN;
};

QImage Alone(const QFont& font, const QString& text, int w, int h, Qt::Alignment align, double ratio, int margin,
             qreal down)
{
    QImage img(int(std::lround((w + 2 * margin) * ratio)), int(std::lround((h + 2 * margin) * ratio)),
               QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(margin, margin + down, w, h),
               int(align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip), text);
    return img;
}

const Box& InkBox(const QFont& font, const QString& text, int w, int h, Qt::Alignment align, double ratio,
                  qreal down = 0)
{
    static std::map<QString, Box> known;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                            .arg(font.key(), text)
                            .arg(w)
                            .arg(h)
                            .arg(int(align))
                            .arg(ratio)
                            .arg(down);
    if (auto at = known.find(key); at != known.end())
        return at->second;
    const int margin = 24;
    const QImage img = Alone(font, text, w, h, align, ratio, margin, down);
    const int m = int(std::lround(margin * ratio));
    Box b;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) != 0xFFFFFF) {
                b.empty = false;
                b.top = std::min(b.top, y - m);
                b.bottom = std::max(b.bottom, y - m);
                b.left = std::min(b.left, x - m);
                b.right = std::max(b.right, x - m);
            }
    }
    return known.emplace(key, b).first->second;
}

// Whether text's ink lies in h rows (at ratio), centred or moved by fewer
// device rows than a pixel holds.
bool WholeRows(const QFont& font, const QString& text, int h, double ratio)
{
    const Box& b = InkBox(font, text, 1000, h, Qt::AlignLeft, ratio);
    const int rows = int(std::lround(h * ratio)), most = int(std::ceil(ratio)) - 1;
    for (int move = -most; move <= most; ++move)
        if (b.empty || (b.top + move >= 0 && b.bottom + move < rows))
            return true;
    return false;
}

bool WidthFits(const QFont& font, const QString& text, int w)
{
    return QFontMetricsF(font).horizontalAdvance(text) <= w;
}

// The size the rule draws text at in w by h pixels, sized with the digits
// and signs of judged in the column's rows of H pixels: the largest whose
// width fits and whose ink, with theirs, lies in the rows (where none does,
// in the text's own rows; where none does, its own ink alone); -1: marked.
double RuleSize(const QFont& font, const QString& text, const QString& judged, int w, int h, int H, double ratio)
{
    const std::vector<double> faces = Faces(font);
    auto first = [&](const QString& ink, int height) {
        for (double s : faces) {
            const QFont f = Sized(font, s);
            if (WidthFits(f, text, w) && WholeRows(f, ink, height, ratio))
                return s;
        }
        return -1.0;
    };
    double s = first(text + judged, std::min(H, h));
    if (s < 0 && H < h)
        s = first(text + judged, h);
    if (s < 0)
        s = first(text, h);
    return s;
}

// The largest size at most largest whose text is whole in r (-1: none).
double LargestWhole(const QFont& font, const QString& text, const QRect& r, double largest, double ratio)
{
    for (double s : Faces(font))
        if (s <= largest + 1e-9 && WidthFits(Sized(font, s), text, r.width()) &&
            WholeRows(Sized(font, s), text, r.height(), ratio))
            return s;
    return -1;
}

// The frame a picture shows around a framed cell, in device pixels: its
// lines at the sides (as many pixels of the frame's colour as the middle row
// holds from the frame's left edge), and at the top and bottom when the
// first row beside the left line holds the frame's colour.
struct Shown {
    QRegion region;
    bool whole = false;
};
Shown FrameShown(const QImage& shot, const TCellPaint& spec, double ratio)
{
    const QRect fr(QPoint(int(std::lround(spec.FrameRect.left() * ratio)), int(std::lround(spec.FrameRect.top() * ratio))),
                   QPoint(int(std::lround((spec.FrameRect.right() + 1) * ratio)) - 1,
                          int(std::lround((spec.FrameRect.bottom() + 1) * ratio)) - 1));
    const QRgb color = ColorToQColor(spec.FrameColor).rgb() & 0xFFFFFF;
    auto at = [&](int x, int y) { return (shot.pixel(x, y) & 0xFFFFFF) == color; };
    const int middle = fr.center().y();
    int w = 0;
    while (w < fr.width() / 2 && at(fr.left() + w, middle))
        ++w;
    Shown s;
    if (w == 0)
        return s;
    s.region = QRegion(fr) - QRegion(fr.adjusted(w, 0, -w, 0));
    s.whole = at(fr.left() + w, fr.top());
    if (s.whole)
        s.region += QRegion(fr) - QRegion(fr.adjusted(0, w, 0, -w));
    return s;
}

}  // namespace

void ColumnSizeFindings::Example(const std::string& s)
{
    if (examples.size() < 16)
        examples.push_back(s);
}

std::string ColumnSizeFindings::Report() const
{
    std::ostringstream o;
    o << numbers << " numbers (" << sized << " sized, " << framed << " framed, " << marks << " marked): " << pastCell
      << " inked past their cell, " << notLargest << " not at the largest size their kind holds, " << belowBefore
      << " smaller than the tree before drew them (" << aboveBefore << " larger), " << wrongKind
      << " with a sign of another kind, " << wholeMarked << " marked though whole at the floor, " << markedReadBefore
      << " marked where the tree before drew them and a size holds them whole (" << markedInkedPastBefore
      << " where it drew them inking past their cell), " << moved << " moved off their centred place ("
      << movedOffRows << " not by device rows within a pixel); framed: "
      << framedOffSize << " off their column's size, " << sidesOnly << " at the sides alone, " << onFrame
      << " with ink on the frame";
    int columns = 0;
    for (const auto& [name, n] : smallerColumns)
        columns += n;
    o << "; " << columns << " columns smaller than their kind holds";
    for (const auto& [name, n] : smallerColumns)
        o << " (" << name << " " << n << ")";
    return o.str();
}

void CheckColumnSizes(TLadderGridBase& g, const QImage& shot, const std::vector<DrawnCellText>& texts,
                      const QString& where, bool before, ColumnSizeFindings& f, FramedSize* position)
{
    const double ratio = shot.devicePixelRatio();
    // The shortest row of numbers: from the summary row to the totals.
    int shortest = INT_MAX;
    for (int r = 1; r <= g.TotHogaRow(); ++r)
        shortest = std::min(shortest, g.RowHeights(r));
    const QString ladder = where.section(u' ', 0, 0);
    std::set<std::tuple<int, int, bool>> smaller;
    for (const DrawnCellText& d : texts) {
        if (!IsNumberText(d.asked))
            continue;
        const DrawnCell drawnIn = CellOf(g, d);
        const TGridCoord at = drawnIn.at;
        const TCellPaint& spec = drawnIn.spec;
        const QRect& cell = drawnIn.cell;
        const Qt::Alignment align = drawnIn.align;
        const std::string here = Describe(where, d, drawnIn);
        const QFont font = Sized(d.drawn.Font, SizeOf(g.font()));
        const bool marked = !d.drawn.Whole;
        ++f.numbers;
        // Ink inside the cell across, and inside the rectangle drawn in down.
        const Box& ink =
            InkBox(d.drawn.Font, d.drawn.Text, d.rect.width(), d.rect.height(), align, ratio, d.drawn.Down);
        // Moved by whole device rows within a pixel, and only on a scaled screen.
        if (d.drawn.Down != 0) {
            ++f.moved;
            const double rows = d.drawn.Down * ratio;
            if (std::fabs(d.drawn.Down) >= 1 || std::fabs(rows - std::round(rows)) > 1e-6) {
                ++f.movedOffRows;
                f.Example(here + ": moved " + std::to_string(d.drawn.Down) + " px");
            }
        }
        if (!ink.empty) {
            const int x0 = int(std::lround(d.rect.left() * ratio)), y0 = int(std::lround(d.rect.top() * ratio));
            const bool across = x0 + ink.left >= std::lround(spec.Rect.left() * ratio) &&
                                x0 + ink.right < std::lround((spec.Rect.right() + 1) * ratio);
            const bool down = ink.top >= 0 && ink.bottom < std::lround(d.rect.height() * ratio);
            if (!across || !down) {
                ++f.pastCell;
                f.Example(here + ": ink past the cell (rows " + std::to_string(y0 + ink.top) + ".." +
                          std::to_string(y0 + ink.bottom) + " of " + std::to_string(y0) + ".." +
                          std::to_string(y0 + std::lround(d.rect.height() * ratio) - 1) + ")");
            }
        }
        if (marked) {
            ++f.marks;
            const QFont floor = Sized(font, CellFontFloor(font));
            if (WidthFits(floor, d.asked, d.rect.width()) && WholeRows(floor, d.asked, d.rect.height(), ratio)) {
                ++f.wholeMarked;
                f.Example(here + ": marked, whole at the floor");
            }
            // The tree before judged every number at one device pixel to the
            // pixel: where that held it whole, it drew it, its ink perhaps a
            // device row on the grid line.
            if (LargestWhole(font, d.asked, d.rect, SizeOf(font), 1.0) > 0) {
                if (LargestWhole(font, d.asked, d.rect, SizeOf(font), ratio) > 0) {
                    ++f.markedReadBefore;
                    f.Example(here + ": marked where the tree before drew it and a size holds it whole");
                } else {
                    ++f.markedInkedPastBefore;
                }
            }
        }
        const NumberKind numberKind = KindOf(g, at.X, at.Y, d.asked);
        const QString kind = KindChars(numberKind);
        for (QChar c : d.asked)
            if (kSignChars.contains(c) && !kind.contains(c)) {
                ++f.wrongKind;
                f.Example(here + ": a sign its kind has not");
                break;
            }
        const double drawn = marked ? -1 : SizeOf(d.drawn.Font);
        if (spec.FrameWidth > 0) {
            ++f.framed;
            const QRect text = spec.Rect.adjusted(2, 0, -2, 0);
            auto inside = [&](int w) { return text & spec.FrameRect.adjusted(w, w, -w, -w); };
            const double column = RuleSize(font, d.asked, kind, text.width(), text.height(), shortest, ratio);
            // At its column's size in a whole frame of the look's width or of
            // 1 pixel; else as large as the whole 1-pixel frame holds it; a
            // frame at its sides only where no size does (the floor's then).
            bool whole = true;
            double expected = column;
            if (column > 0) {
                bool atColumn = false;
                for (int w = spec.FrameWidth; w >= 1 && !atColumn; --w)
                    atColumn = LargestWhole(font, d.asked, inside(w), column, ratio) == column;
                if (!atColumn) {
                    expected = LargestWhole(font, d.asked, inside(1), column, ratio);
                    if (expected < 0) {
                        const QRect sides = text & spec.FrameRect.adjusted(spec.FrameWidth, 0, -spec.FrameWidth, 0);
                        const double floor = CellFontFloor(font);
                        expected = LargestWhole(font, d.asked, sides, floor, ratio) == floor ? floor : -1;
                        whole = expected < 0;
                    }
                }
            }
            if (expected < 0) {
                // Marked: the whole frame where its inside holds a mark.
                whole = false;
                for (int w = spec.FrameWidth; w >= 1 && !whole; --w)
                    whole = LargestWhole(font, QStringLiteral("#"), inside(w), SizeOf(font), ratio) > 0;
            }
            const Shown frame = FrameShown(shot, spec, ratio);
            if (whole && !frame.whole) {
                ++f.sidesOnly;
                f.Example(here + ": the frame at its sides alone");
            }
            if (drawn != expected) {
                ++f.framedOffSize;
                f.Example(here + ": framed, at " + std::to_string(drawn) + " where " + std::to_string(expected) +
                          " is whole (its column's " + std::to_string(column) + ")");
            }
            if (!ink.empty) {
                const QImage alone =
                    Alone(d.drawn.Font, d.drawn.Text, d.rect.width(), d.rect.height(), align, ratio, 0, d.drawn.Down);
                const int x0 = int(std::lround(d.rect.left() * ratio)), y0 = int(std::lround(d.rect.top() * ratio));
                bool on = false;
                for (int y = 0; y < alone.height() && !on; ++y)
                    for (int x = 0; x < alone.width() && !on; ++x)
                        on = (alone.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF && frame.region.contains(QPoint(x0 + x, y0 + y));
                if (on) {
                    ++f.onFrame;
                    f.Example(here + ": ink on the frame");
                }
            }
            if (position && spec.FrameColor != clBlack)
                *position = {d.asked, std::max(drawn, 0.0), text.size()};
            continue;
        }
        if (marked || spec.Rect != cell || at.Y < 1 || at.Y > g.TotHogaRow())
            continue;
        ++f.sized;
        const double expected = RuleSize(font, d.asked, kind, d.rect.width(), d.rect.height(), shortest, ratio);
        if (drawn != expected) {
            ++f.notLargest;
            if (drawn < expected)
                smaller.insert({at.X, int(numberKind), d.drawn.Font.bold()});
            f.Example(here + ": its kind holds " + std::to_string(expected));
        }
        if (before) {
            const double was = RuleSize(font, d.asked, kEverySign, d.rect.width(), d.rect.height(), shortest, ratio);
            if (drawn < was) {
                ++f.belowBefore;
                f.Example(here + ": the tree before drew it at " + std::to_string(was));
            } else if (drawn > was) {
                ++f.aboveBefore;
            }
        }
    }
    f.smallerColumns[ladder.toStdString()] += int(smaller.size());
}

std::string Describe(const QString& where, const DrawnCellText& d, const DrawnCell& in)
{
    return QStringLiteral("%1: \"%2\" in cell %3,%4 (%5x%6) as \"%7\" at %8")
        .arg(where, d.asked)
        .arg(in.at.X)
        .arg(in.at.Y)
        .arg(in.cell.width())
        .arg(in.cell.height())
        .arg(d.drawn.Text)
        .arg(d.drawn.Whole ? SizeOf(d.drawn.Font) : -1)
        .toStdString();
}

DrawnCell CellOf(const TLadderGridBase& g, const DrawnCellText& d)
{
    const TGridCoord at = g.MouseCoord(d.rect.center().x(), d.rect.center().y());
    const TCellPaint spec = g.CellSpec(at.X, at.Y);
    return {at, spec, g.CellRect(at.X, at.Y), CellAlignFlags(spec.Align)};
}

std::vector<QSize> SweepSizes(std::initializer_list<int> heights, std::initializer_list<int> widths)
{
    const std::vector<int> w(widths);
    std::vector<QSize> sizes;
    size_t hi = 0;
    for (int height : heights) {
        for (size_t wi = 0; wi < w.size(); ++wi)
            sizes.push_back({w[(hi + wi) % w.size()], height});
        ++hi;
    }
    return sizes;
}

void InEachFont(const std::function<void(const QFont&)>& body)
{
    for (const QFont& font : {QFont(QStringLiteral("NanumGothic"), 9), QFont(QStringLiteral("Sans Serif"), 9)}) {
        SCOPED_TRACE(font.family().toStdString());
        TraderFont trader;
        QApplication::setFont(font);
        body(font);
    }
}

void PaintAndCheck(QWidget& w, const char* name, const QFont& font, QSize size, const QString& prefix, bool before,
                   ColumnSizeFindings& f, FramedSize* position)
{
    auto& g = dynamic_cast<TLadderGridBase&>(w);
    w.resize(size);
    g.SetCurrent(g.HogaCol(), g.FirstDataRow() + 3);
    celltest::CellTextRecorder probe;
    const QImage shot = w.grab().toImage();
    const QString where = QStringLiteral("%1 %2x%3").arg(QLatin1String(name)).arg(size.width()).arg(size.height());
    if (qEnvironmentVariableIsSet("KIVO_LADDER_PNG_ALL"))
        shot.save(QDir(PngOutDir()).filePath(QStringLiteral("%1_%2_%3_%4x%5.png")
                                                 .arg(prefix, QString(font.family()).remove(u' '), QLatin1String(name))
                                                 .arg(size.width())
                                                 .arg(size.height())));
    CheckColumnSizes(g, shot, probe.texts, where, before, f, position);
}

void SweepLadders(const QFont& font, const std::vector<QSize>& sizes, size_t every, const QString& prefix, bool before,
                  ColumnSizeFindings& f)
{
    const std::vector<LadderCase> cases = LadderCases(352.45);
    for (size_t ci = 0; ci < cases.size(); ++ci) {
        const LadderCase& c = cases[ci];
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> w = c.make();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        for (size_t k = 0; k < sizes.size(); ++k)
            if ((k + ci) % every == 0)
                PaintAndCheck(*w, c.name, font, sizes[k], prefix, before, f);
    }
}

void ExpectClean(const ColumnSizeFindings& f, const std::string& what)
{
    std::cout << what << ": " << f.Report() << "\n";
    for (const std::string& e : f.examples)
        std::cout << "  " << e << "\n";
    EXPECT_EQ(f.pastCell, 0) << f.Report();
    EXPECT_EQ(f.notLargest, 0) << f.Report();
    EXPECT_EQ(f.belowBefore, 0) << f.Report();
    EXPECT_EQ(f.wrongKind, 0) << f.Report();
    EXPECT_EQ(f.wholeMarked, 0) << f.Report();
    EXPECT_EQ(f.markedReadBefore, 0) << f.Report();
    EXPECT_EQ(f.movedOffRows, 0) << f.Report();
    EXPECT_EQ(f.framedOffSize, 0) << f.Report();
    EXPECT_EQ(f.sidesOnly, 0) << f.Report();
    EXPECT_EQ(f.onFrame, 0) << f.Report();
}

}  // namespace kivo::ladder::test
