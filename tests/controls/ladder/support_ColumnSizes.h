#pragma once
// The sizes of a ladder's numbers as a trader reads them, judged at the
// device pixels of its picture (each text drawn alone as its cell drew it,
// at the picture's ratio, its ink taken from that): every number of a
// column's kind (the digits and signs its format writes: a futures price a
// point, a quantity a comma, the price column's sums a comma and a minus)
// takes the largest size at which every number of that kind is whole in the
// ladder's shortest row of numbers, the number's own width allowing; no
// smaller than the tree before sized it (every number judged with the digits,
// comma, point and signs of all); no ink past its cell; a framed price at its
// column's size wherever a whole frame of the look's width or of 1 pixel
// leaves it whole, smaller only inside the whole 1-pixel frame, the frame at
// its sides alone only where no size holds it inside the whole frame, and no
// ink on the frame. Whole: inked inside the rows, centred or, on a scaled
// screen, moved by fewer device rows than a pixel holds; a number is marked
// only where no size holds it whole, never where the tree before (judging at
// one device pixel to the pixel) drew it and a size holds it.

#include "controls/ladder/LadderGridBase.h"
#include "tests/support/CellTextRecorder.h"

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace kivo::ladder::test {

struct ColumnSizeFindings {
    int numbers = 0;           // numbers drawn
    int sized = 0;             // unframed numbers of the price, summary and totals rows checked for size
    int pastCell = 0;          // ink past its cell (or its frame's inside)
    int notLargest = 0;        // not at the largest size its kind holds whole (its width allowing)
    int belowBefore = 0;       // smaller than the tree before's rule draws it
    int aboveBefore = 0;       // larger than the tree before's rule draws it (not a fault)
    int wrongKind = 0;         // a sign its column's kind does not hold
    int framed = 0;            // framed numbers
    int framedOffSize = 0;     // framed, at another size than its column's where a whole frame holds that
    int sidesOnly = 0;         // a frame at its sides alone where a whole frame holds the text or its mark
    int onFrame = 0;           // ink on the frame
    int marks = 0;
    int wholeMarked = 0;       // marked, yet whole at the floor
    int markedReadBefore = 0;  // marked where the tree before drew it whole at one device pixel to the pixel,
                               // and a size holds it whole at the picture's
    int markedInkedPastBefore = 0;  // marked where the tree before drew it inking past its cell (not a fault)
    int moved = 0;                  // drawn off its centred place
    int movedOffRows = 0;           // moved a pixel or more, or not by whole device rows
    std::map<std::string, int> smallerColumns;  // by ladder: columns drawn below what their kind holds
    std::vector<std::string> examples;
    void Example(const std::string& s);
    std::string Report() const;
};

// What one framed price was drawn at, for the sizes across windows.
struct FramedSize {
    QString text;
    double size = 0;  // 0: marked
    QSize cell;       // its text rectangle unframed
};

// One painted ladder's numbers checked: shot is its picture (at its device
// ratio), texts what its cells drew. before: hold the sizes against the tree
// before's rule too. position, when given, gets the position's framed
// price (the cell framed in anything but black).
void CheckColumnSizes(TLadderGridBase& g, const QImage& shot, const std::vector<celltest::DrawnCellText>& texts,
                      const QString& where, bool before, ColumnSizeFindings& f, FramedSize* position = nullptr);

// The cell a drawn text stands in (the one under its rectangle's centre),
// its look and its text's alignment.
struct DrawnCell {
    TGridCoord at;
    TCellPaint spec;
    QRect cell;
    Qt::Alignment align;
};
DrawnCell CellOf(const TLadderGridBase& g, const celltest::DrawnCellText& d);
// "where: "12,845" in cell 3,9 (40x9) as "12,845" at 7.5" (-1: marked).
std::string Describe(const QString& where, const celltest::DrawnCellText& d, const DrawnCell& in);

// Each of heights with each of widths, in turns that give a sweep taking
// every third (SweepLadders) its share of widths at every height.
std::vector<QSize> SweepSizes(std::initializer_list<int> heights, std::initializer_list<int> widths);

// body in NanumGothic 9 and in the default font, each the application's
// font and a trader's locale while it runs.
void InEachFont(const std::function<void(const QFont&)>& body);

// The ladder w (of the cases, named name) at size in font, the pointer on
// its fourth price row, painted and checked; its picture written under
// prefix when KIVO_LADDER_PNG_ALL is set.
void PaintAndCheck(QWidget& w, const char* name, const QFont& font, QSize size, const QString& prefix, bool before,
                   ColumnSizeFindings& f, FramedSize* position = nullptr);
// Each of the ladder cases (LadderCases) at a sample of sizes: case i takes
// size k where k + i is a multiple of every, so that every size is drawn by
// as many ladders.
void SweepLadders(const QFont& font, const std::vector<QSize>& sizes, size_t every, const QString& prefix, bool before,
                  ColumnSizeFindings& f);
// What was checked, printed, and every count of a fault nought.
void ExpectClean(const ColumnSizeFindings& f, const std::string& what);

}  // namespace kivo::ladder::test
