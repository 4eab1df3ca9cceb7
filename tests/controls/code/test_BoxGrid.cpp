// The box grid painted into images: proportional sizes, number cells in a
// pinned locale, merged blocks and inconsistent merge fields, frames, the
// border, the hover colours and the four sign pictures; and a picture of a
// filled grid for a person to look at.

#include "controls/code/UKivoBoxGrid.h"
#include "tests/controls/code/support_Boxes.h"
#include "tests/support/PngDir.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using namespace kivo;
using namespace kivo::test;

namespace {

// Paints through PaintCells straight into an image, without a paint event, so the result reflects
// the grid's state at the moment of the call. Magenta shows through wherever nothing was painted.
// The default empty region paints the whole grid; a region such as one cell's rectangle limits the
// painting to it.
QImage Render(TKivoBoxGrid& g, const QRegion& region = QRegion())
{
    // The image is exactly as large as the widget, so a position taken from CellRect can be used
    // as a pixel position without conversion. The format has no alpha, which lets pixels be
    // compared with opaque colours such as Qt::red.
    QImage img(g.size(), QImage::Format_RGB32);
    img.fill(Qt::magenta);
    QPainter p(&img);
    g.PaintCells(p, region);
    return img;
}

// Collects the heights into a vector so that a test can compare the whole layout in one assertion,
// and a failure prints all the rows together.
std::vector<int> Heights(const TKivoBoxGrid& g)
{
    std::vector<int> out;
    for (int r = 0; r < g.RowCount(); ++r)
        out.push_back(g.RowHeights(r));
    return out;
}

std::vector<int> Widths(const TKivoBoxGrid& g)
{
    std::vector<int> out;
    for (int c = 0; c < g.ColCount(); ++c)
        out.push_back(g.ColWidths(c));
    return out;
}

// Pixels of a rectangle of the image that have the colour.
int CountColour(const QImage& img, const QRect& r, const QColor& c)
{
    // Both loops include right() and bottom(), because a QRect's right() is left() + width() - 1.
    // Each comparison adds 0 or 1, and only an exact colour match counts, so antialiased edge
    // pixels are left out.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

// Pixels of a rectangle that are nearly black (the cores of antialiased glyphs).
int CountDark(const QImage& img, const QRect& r)
{
    // Lightness is the mean of the largest and smallest channel. Navy (0, 0, 128) gives 64 and
    // yellow (255, 255, 0) gives 127, so neither background passes the limit of 60, while black
    // text does.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y).lightness() < 60;
    return n;
}

// Gives each test a freshly built grid, already shown and sized, under a fixed number locale.
// Tests can therefore change merges, colours and sizes without undoing them; what they change on
// the application itself they have to restore.
class BoxGrid : public testing::Test {
protected:
    void SetUp() override
    {
        // The default locale is shared by the whole process and decides the separators that number
        // cells show. It is set before the grid exists on screen and put back to the C locale in
        // TearDown, so later tests don't inherit it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        grid.setFont(KoreanFont());
        // At 101 pixels the four rows share 98, because three lines of one pixel lie between them.
        // Several expected heights and rectangles below depend on this size.
        grid.resize(240, 101);
        grid.show();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    // Delivers a bare mouse move synchronously, with no button held, so the hover state is up to
    // date when the call returns. The position may lie outside the widget, which the hover test
    // uses to simulate the pointer leaving the cells.
    void Move(int x, int y)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), grid.mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&grid, &e);
    }
    QColor Window() const { return ColorToQColor(clWindow); }

    TKivoBoxGrid grid;
};

// Fixes the state a new grid starts with. The reads come first, since the property writes at the
// end change the line width, the border and the row count of the same grid.
TEST_F(BoxGrid, CreatedAsFourByFourWithItsDefaults)
{
    EXPECT_EQ(grid.BoxColCount(), 4);
    EXPECT_EQ(grid.BoxRowCount(), 4);
    EXPECT_EQ(grid.ColGroup()->ColCount(), 4);
    // The rows are stored per column: each column item holds its own cells. A change of the row
    // count must therefore reach the column items as well as the grid, which the last two checks
    // of this test confirm.
    EXPECT_EQ(grid.ColGroup()->Items(3)->RowCount(), 4);
    EXPECT_EQ(grid.ColGroup()->GetOwner(), &grid);
    EXPECT_EQ(grid.BorderStyle(), TBorderStyle::bsNone);
    EXPECT_TRUE(grid.BorderDraw());
    EXPECT_EQ(grid.BorderColor(), TColor(0xFF00000F));
    EXPECT_EQ(grid.EmptyStr(), QStringLiteral("-"));
    EXPECT_EQ(grid.SelectBackColor(), clYellow);
    EXPECT_EQ(grid.Mode(), mdValue);
    EXPECT_EQ(grid.HoverPos(), (TGridCoord{0, 0}));
    const TCellDataItem* cell = grid.GetCellItem(2, 3);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->BoxGrid(), &grid);
    EXPECT_TRUE(cell->Comma);
    EXPECT_EQ(cell->RowSize, grid.DefaultRowHeight());
    EXPECT_EQ(cell->Align, TCellAlign::taCenter);
    // A column or row outside the grid yields a null pointer, not a clamped cell. Valid columns
    // here are 0 to 3, so 4 is the first one refused.
    EXPECT_EQ(grid.GetCellItem(4, 0), nullptr);
    EXPECT_EQ(grid.GetCellItem(0, -1), nullptr);
    // Published by name.
    EXPECT_EQ(grid.property("BoxColCount").toInt(), 4);
    // setProperty returns true only for a property known to the meta-object, so this checks both
    // that the name is published and that writing it reaches the setter.
    EXPECT_TRUE(grid.setProperty("GridLineWidth", 0));
    EXPECT_EQ(grid.GridLineWidth(), 0);
    EXPECT_TRUE(grid.setProperty("BorderStyle", 1));
    EXPECT_EQ(grid.BorderStyle(), TBorderStyle::bsSingle);
    EXPECT_TRUE(grid.setProperty("BoxRowCount", 6));
    EXPECT_EQ(grid.ColGroup()->Items(0)->RowCount(), 6);
    EXPECT_EQ(grid.RowCount(), 6);
}

TEST_F(BoxGrid, ResizeGridShares)
{
    // One layout case: rowSizes and colSizes are weights, not pixels, while heights and widths are
    // the pixels expected from them. With weights 10, 20, 30, 40 and 100 pixels the rows come out
    // as 10, 20, 30, 40; with 1, 1, 2, 2 and 300 pixels the columns are 50, 50, 100, 100.
    struct Row {
        const char* what;
        int lineWidth;
        TBorderStyle border;
        QSize size;
        std::vector<int> rowSizes, colSizes;
        std::vector<int> heights, widths;
    };
    // Rounding rarely hits the available size exactly, so the difference is spread one pixel at a
    // time from the first row on. In the last case four shares of 2 fill 8 of 9 pixels and the
    // first row takes the ninth, giving 3, 2, 2, 2. With one-pixel lines, 24 + 24 + 25 + 25 plus
    // three lines fills 101.
    const Row rows[] = {
        // 25.5 rounds to 26 (half to even), 104 used, 3 rows give one back.
        {"equal, no lines", 0, TBorderStyle::bsNone, {101, 101}, {24, 24, 24, 24}, {64, 64, 64, 64},
         {25, 25, 25, 26}, {25, 25, 25, 26}},
        {"equal, lines", 1, TBorderStyle::bsNone, {200, 101}, {24, 24, 24, 24}, {64, 64, 64, 64},
         {24, 24, 25, 25}, {49, 49, 49, 49}},
        // A single border takes 4: the rest is -3, the first three give one back.
        {"lines, single border", 1, TBorderStyle::bsSingle, {200, 101}, {24, 24, 24, 24}, {64, 64, 64, 64},
         {24, 24, 25, 25}, {48, 48, 48, 49}},
        // Rests beyond the counts (6 and 8) are left as they are.
        {"wide lines", 3, TBorderStyle::bsNone, {200, 101}, {24, 24, 24, 24}, {64, 64, 64, 64},
         {23, 23, 23, 23}, {47, 47, 47, 47}},
        {"proportional", 0, TBorderStyle::bsNone, {300, 100}, {10, 20, 30, 40}, {1, 1, 2, 2},
         {10, 20, 30, 40}, {50, 50, 100, 100}},
        {"2.5 to even", 0, TBorderStyle::bsNone, {9, 9}, {1, 1, 1, 1}, {1, 1, 1, 1}, {3, 2, 2, 2}, {3, 2, 2, 2}},
    };
    for (const Row& row : rows) {
        // A new grid for each case keeps weights, line width and border from carrying over into
        // the next one.
        TKivoBoxGrid g;
        g.SetGridLineWidth(row.lineWidth);
        g.SetBorderStyle(row.border);
        for (int i = 0; i < 4; ++i) {
            // The weights are written directly into the items. A row's weight is read from its
            // cell in column 0, while a column's weight belongs to the column item itself. They
            // have to be in place before show(), because Qt delivers the pending resize then.
            g.GetCellItem(0, i)->RowSize = row.rowSizes[size_t(i)];
            g.ColGroup()->Items(i)->ColSize = row.colSizes[size_t(i)];
        }
        g.resize(row.size);
        g.show();  // the size change runs ResizeGrid
        EXPECT_EQ(Heights(g), row.heights) << row.what;
        EXPECT_EQ(Widths(g), row.widths) << row.what;
    }
}

// Checks when a layout is recomputed and which weights it uses. The setter lays out by itself; a
// direct write to RowSize takes effect only at the next ResizeGrid, hence the explicit calls
// further down.
TEST_F(BoxGrid, SizesFollowTheirSettersAndAZeroTotalChangesNothing)
{
    const std::vector<int> before = Heights(grid);
    grid.SetRowSizes(0, 72);  // three times the others; 49.5 and 16.5 to even
    // The heights add up to 50 + 3 * 16 = 98, and the three lines bring that to the full 101, so
    // no pixel is left to hand out.
    EXPECT_EQ(Heights(grid), (std::vector<int>{50, 16, 16, 16}));
    EXPECT_EQ(grid.GetRowSizes(0), 72);
    // Outside the grid the getters fall back to the default sizes, so a caller can't tell a bad
    // index from a row of default size.
    EXPECT_EQ(grid.GetRowSizes(9), grid.DefaultRowHeight());
    EXPECT_EQ(grid.GetColSizes(9), grid.DefaultColWidth());
    // Only column 0's cells count for the rows.
    grid.GetCellItem(1, 0)->RowSize = 500;
    grid.ResizeGrid();
    EXPECT_EQ(Heights(grid), (std::vector<int>{50, 16, 16, 16}));
    for (int r = 0; r < 4; ++r)
        grid.GetCellItem(0, r)->RowSize = 0;
    // With all four weights at zero there is no total to divide by. The layout must then stay as
    // it was, so the heights are recorded before the call and compared after it.
    const std::vector<int> kept = Heights(grid);
    grid.ResizeGrid();
    EXPECT_EQ(Heights(grid), kept);
    (void)before;
    grid.SetColSizes(7, 10);  // out of range: ignored
    grid.SetRowSizes(-1, 10);
    // Sizes of mixed signs and any magnitude: no overflow, no negative height.
    grid.GetCellItem(0, 0)->RowSize = 2147483647;
    // Rows 2 and 3 still have weight 0, so the total is 2147483647 - 2147483646 = 1. Row 0's share
    // is then the height times 2147483647, far beyond 32 bits, and row 1's share is negative. Only
    // the sign of the results is checked, not their values.
    grid.GetCellItem(0, 1)->RowSize = -2147483646;
    grid.ResizeGrid();
    for (int h : Heights(grid))
        EXPECT_GE(h, 0);
}

// A number cell keeps its text as entered; DisplayText parses and formats it on request from
// Comma, Prec and the current default locale. The cell can therefore be changed directly between
// calls, with no repaint needed.
TEST_F(BoxGrid, NumberCellsInThePinnedLocale)
{
    TCellDataItem* cell = grid.GetCellItem(1, 1);
    cell->CellType = ctNumber;
    cell->Prec = 2;
    struct Row {
        const char* text;
        bool comma;
        int prec;
        const char* shown;
    };
    // Text that can't be parsed, and empty text, show as zero with the cell's decimals, not as the
    // grid's EmptyStr. Spaces around the number and group separators inside it are accepted.
    // -9876.5 with no decimals becomes -9,877: the half is rounded away from zero, where rounding
    // to even would give -9,876.
    const Row rows[] = {
        {"1234567.891", true, 2, "1,234,567.89"},
        {"1234567.891", false, 2, "1234567.89"},
        {"not a number", true, 2, "0.00"},
        {"", true, 1, "0.0"},
        {"-9876.5", true, 0, "-9,877"},
        {" 42 ", false, 3, "42.000"},
        {"1,234.5", true, 1, "1,234.5"},
    };
    for (const Row& row : rows) {
        cell->SetText(QString::fromLatin1(row.text));
        cell->Comma = row.comma;
        cell->Prec = row.prec;
        EXPECT_EQ(grid.DisplayText(*cell), QString::fromLatin1(row.shown)) << row.text;
    }
    // The user's separators.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The comma is now the decimal point on input too, and the dot groups the digits on output.
    // The same grid and cell follow the new locale, so the separators must not be cached from an
    // earlier call.
    cell->SetText(QStringLiteral("1234567,891"));
    cell->Comma = true;
    cell->Prec = 2;
    EXPECT_EQ(grid.DisplayText(*cell), QStringLiteral("1.234.567,89"));
    // A string cell shows its text; link mode every cell's link.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TCellDataItem* plain = grid.GetCellItem(0, 0);
    plain->SetText(QStringLiteral("1234.5"));
    plain->Link = QStringLiteral("링크");
    EXPECT_EQ(grid.DisplayText(*plain), QStringLiteral("1234.5"));
    // In link mode the cell type no longer matters: the number cell, which has no link, shows an
    // empty string and not 0.00.
    grid.SetMode(mdLink);
    EXPECT_EQ(grid.DisplayText(*plain), QStringLiteral("링크"));
    EXPECT_EQ(grid.DisplayText(*cell), QString());
    grid.ClearLink();
    EXPECT_TRUE(plain->Link.isEmpty());
}

TEST_F(BoxGrid, SettersRepaintOnlyWhatChanged)
{
    // TakePending returns the region waiting to be repainted and empties it. This first call
    // discards what showing the grid left behind, so the next one holds only the effect of the
    // setter under test.
    grid.TakePending();
    grid.SetCellStr(2, 1, QStringLiteral("A"));
    EXPECT_EQ(grid.TakePending(), QRegion(grid.CellRect(2, 1)));
    // Writing the value a cell already has must add nothing to the pending region. The three calls
    // cover text, sign and background; 0 is the sign a new cell starts with.
    grid.SetCellStr(2, 1, QStringLiteral("A"));
    grid.SetCellDif(2, 1, 0);
    grid.SetCellBackColor(2, 1, grid.GetCellBackColor(2, 1));
    EXPECT_TRUE(grid.TakePending().isEmpty());
    grid.SetCellFontColor(1, 1, clRed);
    EXPECT_EQ(grid.TakePending(), QRegion(grid.CellRect(1, 1)));
    // Out of range: ignored, and the getters give the grid's values.
    grid.SetCellStr(9, 9, QStringLiteral("x"));
    // Indexes are checked on both sides: 9 is beyond the end and -1 before the start. The pending
    // region must stay empty in both cases.
    grid.SetCellDif(-1, 0, 1);
    EXPECT_TRUE(grid.TakePending().isEmpty());
    EXPECT_EQ(grid.GetCellStr(9, 9), QString());
    EXPECT_EQ(grid.GetCellDif(9, 9), 0);
    EXPECT_EQ(grid.GetCellBackColor(9, 9), grid.Color());
    EXPECT_EQ(grid.GetCellFontColor(9, 9), grid.FontColor());
    EXPECT_EQ(grid.GetCellStr(2, 1), QStringLiteral("A"));
    EXPECT_EQ(grid.GetCellFontColor(1, 1), clRed);
}

TEST_F(BoxGrid, MergedBlockPaintsTheTopLeftCellsData)
{
    // The drawn border would cover the outer pixels of the edge cells, and this test samples cell
    // colours there.
    grid.SetBorderDraw(false);
    grid.SetCellStr(0, 0, QStringLiteral("합계"));
    grid.SetCellBackColor(0, 0, clRed);
    // The cell that will be covered gets a colour and a text of its own. Any blue inside the block
    // would show that its data was painted, and after the merge is freed the blue must come back.
    grid.SetCellBackColor(1, 1, clBlue);
    grid.SetCellStr(1, 1, QStringLiteral("hidden"));
    grid.CellMerge(0, 0, 1, 1);
    // Merge 1 marks the block's top-left cell, whose MergeCol and MergeRow name the last column
    // and row of the block, not its extent. Merge 2 marks a covered cell, whose fields name the
    // top-left cell, here 0 and 0.
    EXPECT_EQ(grid.GetCellItem(0, 0)->Merge, 1);
    EXPECT_EQ(grid.GetCellItem(0, 0)->MergeCol, 1);
    for (auto [c, r] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
        EXPECT_EQ(grid.GetCellItem(c, r)->Merge, 2);
        EXPECT_EQ(grid.GetCellItem(c, r)->MergeCol, 0);
        EXPECT_EQ(grid.GetCellItem(c, r)->MergeRow, 0);
    }
    // Painting cell (1, 1) alone paints its part of the block, red.
    const QRect c11 = grid.CellRect(1, 1);
    // Restricting the region to a covered cell shows that a partial repaint finds the block
    // through that cell and uses the top-left cell's colour, not the blue of (1, 1).
    const QImage part = Render(grid, QRegion(c11));
    EXPECT_EQ(part.pixelColor(c11.center()), QColor(Qt::red));
    // The whole block: one red area with the text across its middle, the
    // line between the cells covered.
    const QImage img = Render(grid);
    const QRect block(grid.CellRect(0, 0).topLeft(), c11.bottomRight());
    // One pixel beyond the cell's right edge lies the grid line. Inside a block it must have the
    // block's colour, or the merged area would look divided.
    const QPoint onLine(grid.CellRect(0, 0).right() + 1, grid.CellRect(0, 0).top() + 2);
    EXPECT_EQ(img.pixelColor(onLine), QColor(Qt::red));
    EXPECT_EQ(CountColour(img, block, QColor(Qt::blue)), 0);
    // Pixels that aren't pure red must come from the text, since the check before has already
    // ruled out blue. More than 20 of them are required, which allows for antialiasing and
    // differences between fonts.
    EXPECT_GT(block.width() * block.height() - CountColour(img, block, QColor(Qt::red)), 20);  // the text
    EXPECT_EQ(img.pixelColor(grid.CellRect(2, 2).center()), Window());

    // A repaint of a merged cell covers its block.
    grid.TakePending();
    grid.SetCellStr(0, 0, QStringLiteral("총계"));
    EXPECT_TRUE(grid.TakePending().contains(c11.center()));

    // Widening: the end goes to the larger column and row.
    grid.CellMerge(0, 0, 2, 0);
    // The second merge ends at row 0 but the block already reached row 1, so the result is columns
    // 0 to 2 by rows 0 to 1. A later merge can't shrink a block; it has to be freed first.
    EXPECT_EQ(grid.GetCellItem(0, 0)->MergeCol, 2);
    EXPECT_EQ(grid.GetCellItem(0, 0)->MergeRow, 1);
    EXPECT_EQ(grid.GetCellItem(2, 0)->Merge, 2);

    // Freeing through a covered cell frees the whole block.
    grid.FreeMerge(1, 1);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(grid.GetCellItem(c, r)->Merge, 0) << c << ' ' << r;
            EXPECT_EQ(grid.GetCellItem(c, r)->MergeCol, 0);
            EXPECT_EQ(grid.GetCellItem(c, r)->MergeRow, 0);
        }
    EXPECT_EQ(Render(grid).pixelColor(c11.topLeft() + QPoint(1, 1)), QColor(Qt::blue));
    // Reversed corners merge nothing.
    grid.CellMerge(2, 2, 1, 3);
    // Here the row runs backwards, in the call before it the column does. Either one alone is
    // enough for the merge to be refused, and both start cells must stay free.
    grid.CellMerge(1, 3, 2, 2);
    EXPECT_EQ(grid.GetCellItem(2, 2)->Merge, 0);
    EXPECT_EQ(grid.GetCellItem(1, 3)->Merge, 0);
    grid.FreeMerge(3, 3);  // a free cell: nothing
}

// The merge fields are public and may hold anything, so painting, merging and freeing have to cope
// with targets outside the grid, cells that point at each other and unknown states.
TEST_F(BoxGrid, InconsistentMergeFieldsNeverCrashOrRecurse)
{
    grid.SetBorderDraw(false);
    // Each cell gets its own colour, red from the column and green from the row, so one sampled
    // pixel tells which cell's data was painted. Cell (0, 2), for example, is (0, 20, 200).
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            grid.SetCellBackColor(c, r, RGBColor(10 * c, 10 * r, 200));
    // Writes the fields directly, because CellMerge would not produce such combinations.
    auto set = [this](int c, int r, int merge, int mc, int mr) {
        TCellDataItem* cell = grid.GetCellItem(c, r);
        cell->Merge = merge;
        cell->MergeCol = mc;
        cell->MergeRow = mr;
    };
    set(0, 0, 2, 99, 0);   // top-left out of range
    set(1, 0, 2, 2, 0);    // points at a covered cell ...
    set(2, 0, 2, 1, 0);    // ... which points back
    set(3, 0, 2, -5, -5);  // negative
    set(0, 2, 1, 40, 50);  // a block end beyond the grid
    // Turns the cells of the two lower rows, apart from (0, 2) itself, into covered cells pointing
    // at (0, 2). That makes a proper block whose stated end, 40 and 50, lies far outside the grid.
    for (int c = 0; c < 4; ++c)
        for (int r = 2; r < 4; ++r)
            if (c != 0 || r != 2)
                set(c, r, 2, 0, 2);
    set(1, 1, 7, 0, 0);    // no such state
    const QImage img = Render(grid);
    for (int c = 0; c < 4; ++c)  // the covered cells paint as free cells
        EXPECT_EQ(img.pixelColor(grid.CellRect(c, 0).center()), ColorToQColor(RGBColor(10 * c, 0, 200))) << c;
    // The block is cut to the grid: it runs to the last cell.
    EXPECT_EQ(img.pixelColor(grid.CellRect(3, 3).center()), ColorToQColor(RGBColor(0, 20, 200)));
    // State 7 paints nothing: the lines' fill shows.
    EXPECT_EQ(img.pixelColor(grid.CellRect(1, 1).center()), ColorToQColor(grid.GridLineColor()));
    // Cells (1, 0) and (2, 0) name each other as their top-left cell, so following the links until
    // a block is found would not end. The next call frees the block with the oversized end, which
    // must stop at the last row and column.
    grid.FreeMerge(1, 0);
    grid.FreeMerge(0, 2);
    grid.CellMerge(2, 0, 3, 1);  // a covered start without a block becomes the top-left cell
    EXPECT_EQ(grid.GetCellItem(2, 0)->Merge, 1);
    EXPECT_EQ(grid.GetCellItem(3, 1)->Merge, 2);
    // The far corner is outside the grid, but the merge still takes the cells that exist, up to
    // (3, 3). This differs from a reversed corner, where nothing is merged.
    grid.CellMerge(0, 0, 9, 9);  // cells beyond the grid are left alone
    EXPECT_EQ(grid.GetCellItem(3, 3)->Merge, 2);
    Render(grid);
    grid.FreeMerge(2, 2);
    EXPECT_EQ(grid.GetCellItem(3, 3)->Merge, 0);
}

// Without grid lines, adjoining frames would draw two lines side by side. A frame is therefore
// made one pixel wider and lands on the neighbour's first column, so both cells share a single
// line.
TEST_F(BoxGrid, FramesShareTheirLinesWithoutGridLines)
{
    grid.SetBorderDraw(false);
    grid.SetGridLineWidth(0);
    grid.ResizeGrid();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            grid.GetCellItem(c, r)->Frame = true;
            grid.GetCellItem(c, r)->FrameColor = clBlue;
        }
    const QImage img = Render(grid);
    const QColor blue(Qt::blue);
    const QRect a = grid.CellRect(0, 0), last = grid.CellRect(3, 3);
    EXPECT_EQ(img.pixelColor(a.left(), a.center().y()), blue);
    EXPECT_EQ(img.pixelColor(a.right() + 1, a.center().y()), blue);  // the neighbour's left line
    EXPECT_NE(img.pixelColor(a.right(), a.center().y()), blue);      // widened: not its own edge
    // The last cell has no neighbour to share with, so its right and bottom lines stay on its own
    // edge; one pixel further they would fall outside the grid.
    EXPECT_EQ(img.pixelColor(last.right(), last.center().y()), blue);
    EXPECT_EQ(img.pixelColor(last.center().x(), last.bottom()), blue);
}

TEST_F(BoxGrid, BorderInTheButtonColour)
{
    // The palette belongs to the whole application, so it is saved here and restored at the end of
    // the test. It is changed after the grid was built, which means the border colour has to
    // follow the palette and not keep a value from construction.
    const QPalette saved = QApplication::palette();
    QPalette pal = saved;
    pal.setColor(QPalette::Button, QColor(1, 2, 3));
    QApplication::setPalette(pal);
    QImage img = Render(grid);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(1, 2, 3));
    EXPECT_EQ(img.pixelColor(grid.width() - 1, grid.height() / 2), QColor(1, 2, 3));
    grid.SetBorderDraw(false);
    img = Render(grid);
    // With the border off, the corner pixel belongs to cell (0, 0) and shows its background.
    EXPECT_EQ(img.pixelColor(0, 0), Window());
    QApplication::setPalette(saved);
}

TEST_F(BoxGrid, HoverPaintsTheCellYellowWithBlackText)
{
    grid.SetBorderDraw(false);
    // Two switches work together: SelectCellShow paints the current cell in the highlight colours,
    // and SelectMouseMove lets the pointer change which cell is current. With only the first one
    // the highlight would stay where it is, as the end of the test shows.
    grid.SetSelectCellShow(true);
    grid.SetSelectMouseMove(true);
    grid.SetFontColor(clWhite);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            grid.SetCellBackColor(c, r, clNavy);
            grid.SetCellFontColor(c, r, clWhite);
            grid.SetCellStr(c, r, QStringLiteral("88"));
        }
    const QRect target = grid.CellRect(2, 1);
    Move(target.center().x(), target.center().y());
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 1);
    const QImage img = Render(grid);
    const QColor yellow(Qt::yellow), navy = ColorToQColor(clNavy);
    // Samples are taken one pixel in from the corner, away from the centred text, so they show the
    // background alone.
    EXPECT_EQ(img.pixelColor(target.left() + 1, target.top() + 1), yellow);
    EXPECT_GT(CountDark(img, target), 0);
    // The cell's own font colour is white. No white pixel may remain, which together with the dark
    // pixels shows that the highlight replaces the text colour as well as the background.
    EXPECT_EQ(CountColour(img, target, QColor(Qt::white)), 0);
    EXPECT_EQ(img.pixelColor(grid.CellRect(1, 1).topLeft()), navy);
    // The next cell takes the colours; the left one gets its own back.
    const QRect next = grid.CellRect(3, 2);
    Move(next.center().x(), next.center().y());
    const QImage moved = Render(grid);
    EXPECT_EQ(moved.pixelColor(next.left() + 1, next.top() + 1), yellow);
    EXPECT_EQ(moved.pixelColor(target.left() + 1, target.top() + 1), navy);
    // The current cell is now (3, 2), but HoverPos reports (2, 1): it holds the cell the pointer
    // came from, not the one it is over.
    EXPECT_EQ(grid.HoverPos(), (TGridCoord{2, 1}));
    // Over a line between cells: the cell before the line.
    Move(grid.CellRect(0, 0).right() + 1, 5);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.Row(), 0);
    // Past the cells: the remembered position is forgotten.
    Move(grid.width() + 5, 5);
    EXPECT_EQ(grid.HoverPos(), (TGridCoord{-1, -1}));
    // Without SelectMouseMove the current cell stays.
    grid.SetSelectMouseMove(false);
    Move(target.center().x(), target.center().y());
    // The pointer is over column 2, yet the current column is still 0, left from the move over the
    // line between the cells.
    EXPECT_EQ(grid.Col(), 0);
}

TEST_F(BoxGrid, AClickSelectsTheCellAndIsReported)
{
    int clicks = 0, doubles = 0;
    grid.OnClick = [&](QObject* sender) { clicks += sender == &grid; };
    grid.OnDblClick = [&](QObject*) { ++doubles; };
    const QPoint at = grid.CellRect(3, 2).center();
    QTest::mouseClick(&grid, Qt::LeftButton, {}, at);
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(clicks, 1);
    // A simulated double click also sends ordinary presses and releases, so the click counter may
    // rise here and is not read again afterwards.
    QTest::mouseDClick(&grid, Qt::LeftButton, {}, at);
    EXPECT_EQ(doubles, 1);
}

// The published key events: virtual-key numbers and the shift state; a key
// cleared in OnKeyDown is not handled further (no move, no OnKeyPress).
TEST_F(BoxGrid, KeyEvents)
{
    QStringList seen;
    quint16 clearDown = 0;
    // The key is passed by reference: setting it to 0 tells the grid to drop it. The current cell
    // then doesn't move and no OnKeyPress follows, though OnKeyUp still comes.
    grid.OnKeyDown = [&](QObject* s, quint16& key, TShiftState shift) {
        seen << QStringLiteral("Down(%1,%2)%3").arg(key).arg(shift).arg(s == &grid ? "" : " bad sender");
        if (key == clearDown)
            key = 0;
    };
    grid.OnKeyPress = [&](QObject*, QChar& key) {
        seen << QStringLiteral("Press(%1)").arg(key);
        if (key == u'x')
            key = QChar();
    };
    grid.OnKeyUp = [&](QObject*, quint16& key, TShiftState shift) { seen << QStringLiteral("Up(%1,%2)").arg(key).arg(shift); };
    grid.setFocus();
    grid.SetCurrent(1, 1);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        quint16 clear;
        const char* want;
        int col, row;
    };
    // The cases build on each other, starting from (1, 1): Right leads to (2, 1), Down to (2, 2),
    // and the cleared Left stays there. Reordering them would break the expected positions. Shift
    // reports its own key, 16, and its bit is already set in its press and gone in its release.
    const Case cases[] = {
        {Qt::Key_Right, Qt::NoModifier, 0, "Down(39,0) | Up(39,0)", 2, 1},
        {Qt::Key_Down, Qt::ShiftModifier, 0, "Down(16,1) | Down(40,1) | Up(40,1) | Up(16,0)", 2, 2},
        {Qt::Key_Left, Qt::NoModifier, VK_LEFT, "Down(37,0) | Up(37,0)", 2, 2},  // cleared: the cell stays
        {Qt::Key_A, Qt::NoModifier, 0, "Down(65,0) | Press(a) | Up(65,0)", 2, 2},
        {Qt::Key_A, Qt::NoModifier, 65, "Down(65,0) | Up(65,0)", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        seen.clear();
        clearDown = c.clear;
        QTest::keyClick(&grid, c.key, c.mods);
        EXPECT_EQ(seen.join(" | ").toStdString(), c.want);
        EXPECT_EQ(grid.Col(), c.col);
        EXPECT_EQ(grid.Row(), c.row);
    }
}

// The published mouse events in client coordinates, after the grid's own handling.
TEST_F(BoxGrid, MouseEvents)
{
    QStringList seen;
    auto button = [](TMouseButton b) { return b == TMouseButton::mbLeft ? "L" : b == TMouseButton::mbRight ? "R" : "M"; };
    // The current cell is recorded inside the handler, so the expected text also proves that the
    // grid has selected the pressed cell before the event reaches the host.
    grid.OnMouseDown = [&](QObject* s, TMouseButton b, TShiftState shift, int x, int y) {
        seen << QStringLiteral("Down(%1,%2,%3,%4) cell %5,%6%7").arg(button(b)).arg(shift).arg(x).arg(y)
                    .arg(grid.Col()).arg(grid.Row()).arg(s == &grid ? "" : " bad sender");
    };
    grid.OnMouseMove = [&](QObject*, TShiftState shift, int x, int y) { seen << QStringLiteral("Move(%1,%2,%3)").arg(shift).arg(x).arg(y); };
    grid.OnMouseUp = [&](QObject*, TMouseButton b, TShiftState shift, int x, int y) {
        seen << QStringLiteral("Up(%1,%2,%3,%4)").arg(button(b)).arg(shift).arg(x).arg(y);
    };
    grid.OnClick = [&](QObject*) { seen << "Click"; };
    const QPoint a = grid.CellRect(2, 1).center(), b = grid.CellRect(3, 3).center();
    // Brings the pointer to the start point and then drops whatever that recorded, so the sequence
    // below begins with the press.
    QTest::mouseMove(&grid, a);
    seen.clear();
    QTest::mousePress(&grid, Qt::LeftButton, Qt::ShiftModifier, a);
    // This call carries no modifiers, so the move reports only the held left button although the
    // press had Shift too.
    QTest::mouseMove(&grid, b);
    QTest::mouseRelease(&grid, Qt::LeftButton, Qt::ShiftModifier, b);
    QTest::mouseClick(&grid, Qt::RightButton, {}, a);
    // The placeholders are filled in the order of their numbers: %1 and %2 are shift states, %3 to
    // %6 the two points, %7 and %8 the last states. A release no longer contains its own button,
    // OnClick comes before OnMouseUp, and the right button raises no click.
    const QString want = QStringLiteral("Down(L,%1,%3,%4) cell 2,1 | Move(%2,%5,%6) | Click | Up(L,%7,%5,%6) | "
                                        "Down(R,%8,%3,%4) cell 2,1 | Up(R,0,%3,%4)")
                             .arg(ssShift | ssLeft).arg(ssLeft).arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y())
                             .arg(ssShift).arg(ssRight);
    EXPECT_EQ(seen.join(" | ").toStdString(), want.toStdString());
}

// The published wheel events: OnMouseWheel with the whole delta first; when it
// leaves the wheel unhandled, OnMouseWheelUp or OnMouseWheelDown per notch.
TEST_F(BoxGrid, WheelEvents)
{
    QStringList seen;
    bool handleWheel = false;
    grid.OnMouseWheel = [&](QObject*, TShiftState shift, int delta, const QPoint& at, bool& handled) {
        seen << QStringLiteral("Wheel(%1,%2,%3,%4)").arg(shift).arg(delta).arg(at.x()).arg(at.y());
        handled = handleWheel;
    };
    grid.OnMouseWheelUp = [&](QObject*, TShiftState, const QPoint&, bool& handled) {
        seen << "Up";
        handled = true;
    };
    grid.OnMouseWheelDown = [&](QObject*, TShiftState, const QPoint&, bool&) { seen << "Down"; };
    // Sends one vertical wheel event and returns whether it was accepted, which is how the
    // handlers' handled flag becomes visible outside the grid.
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPoint pos(20, 30);
        QWheelEvent e(pos, grid.mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&grid, &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(wheel(120));
    // A notch is 120, so -240 makes two calls of OnMouseWheelDown after the single OnMouseWheel
    // with the whole delta.
    EXPECT_FALSE(wheel(-240));  // OnMouseWheelDown leaves it unhandled
    // Once OnMouseWheel reports the wheel as handled, the notch events are skipped: the last entry
    // in the list has no Up after it.
    handleWheel = true;
    EXPECT_TRUE(wheel(120, Qt::ControlModifier));
    EXPECT_EQ(seen.join(" | ").toStdString(), "Wheel(0,120,20,30) | Up | Wheel(0,-240,20,30) | Down | Down | Wheel(4,120,20,30)");
}

// OnSelectCell is asked before every move of the current cell (a click on the
// current cell moves nothing); a cell it refuses stays unselected.
TEST_F(BoxGrid, SelectCellEvent)
{
    QStringList seen;
    grid.OnSelectCell = [&](QObject* s, int c, int r, bool& can) {
        seen << QStringLiteral("Select(%1,%2)%3").arg(c).arg(r).arg(s == &grid ? "" : " bad sender");
        can = !(c == 3 && r == 3);
    };
    // Setting the current cell from code asks the handler as well, so this is the first entry in
    // the list.
    grid.SetCurrent(1, 2);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(3, 3).center());
    grid.setFocus();
    // Since (3, 3) was refused, the current cell is still (1, 2) and Right asks for (2, 2). The
    // final click lands on that same cell and adds no entry.
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(2, 2).center());
    EXPECT_EQ(seen.join(" | ").toStdString(), "Select(1,2) | Select(3,3) | Select(2,2)");
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 2);
}

// OnDrawCell is published for the host, but the grid paints every cell itself
// and never raises it.
TEST_F(BoxGrid, DrawCellEventIsNotRaised)
{
    int calls = 0;
    grid.OnDrawCell = [&](QObject*, int, int, const QRect&, TGridDrawState) { ++calls; };
    grid.SetCellStr(1, 1, QStringLiteral("12"));
    // Both ways of painting are tried: PaintCells called directly, and a real paint event through
    // repaint().
    Render(grid);
    grid.repaint();
    EXPECT_EQ(calls, 0);
}

// The published drag events, between two grids of one window: the source's
// OnStartDrag, the target's OnDragOver (enter, move; leave when the pointer
// goes) and OnDragDrop where it accepts, then the source's OnEndDrag.
TEST(BoxGridDrag, DragEvents)
{
    QWidget window;
    window.resize(500, 120);
    auto* source = new TKivoBoxGrid(&window);
    auto* target = new TKivoBoxGrid(&window);
    source->setGeometry(0, 0, 240, 101);
    // The target begins at x 250, so a point in its own coordinates becomes a window position by
    // adding (250, 0). Handlers report target coordinates, without that offset.
    target->setGeometry(250, 0, 240, 101);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList seen;
    auto name = [&](QObject* o) { return o == source ? "source" : o == target ? "target" : o ? "other" : "none"; };
    bool accept = true;
    source->OnStartDrag = [&](QObject* s, QObject*& object) { seen << QStringLiteral("Start(%1,%2)").arg(name(s), name(object)); };
    target->OnDragOver = [&](QObject* s, QObject* src, int x, int y, TDragState st, bool& acc) {
        const char* state = st == TDragState::dsDragEnter ? "enter" : st == TDragState::dsDragMove ? "move" : "leave";
        seen << QStringLiteral("Over(%1,%2,%3,%4,%5)").arg(name(s), name(src)).arg(x).arg(y).arg(state);
        acc = accept;
    };
    target->OnDragDrop = [&](QObject* s, QObject* src, int x, int y) { seen << QStringLiteral("Drop(%1,%2,%3,%4)").arg(name(s), name(src)).arg(x).arg(y); };
    source->OnEndDrag = [&](QObject* s, QObject* t, int x, int y) { seen << QStringLiteral("End(%1,%2,%3,%4)").arg(name(s), name(t)).arg(x).arg(y); };
    int clicks = 0;
    source->OnClick = [&](QObject*) { ++clicks; };
    // The mouse events go to the window and not to a grid, so Qt routes them as it would real
    // input: after a press the source keeps receiving the moves, even when the pointer is over the
    // target.
    QWindow* w = window.windowHandle();
    const QPoint from = source->CellRect(1, 1).center();
    const QPoint over = target->CellRect(2, 2).center(), over2 = target->CellRect(3, 2).center();

    // Manual drag mode: a press and a move drag nothing.
    QTest::mouseMove(w, from);
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, over + QPoint(250, 0));
    QTest::mouseRelease(w, Qt::LeftButton, {}, over + QPoint(250, 0));
    EXPECT_TRUE(seen.isEmpty());
    // The release happened over the other grid and still counts as a click of the source, because
    // no drag took it over.
    EXPECT_EQ(clicks, 1);

    // Automatic mode: the press starts the drag.
    source->SetDragMode(TDragMode::dmAutomatic);
    QTest::mouseMove(w, from);
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    // In automatic mode the drag is active from the press itself; the pointer doesn't have to
    // travel any distance first.
    EXPECT_TRUE(source->Dragging());
    QTest::mouseMove(w, over + QPoint(250, 0));
    QTest::mouseMove(w, over2 + QPoint(250, 0));
    QTest::mouseRelease(w, Qt::LeftButton, {}, over2 + QPoint(250, 0));
    EXPECT_FALSE(source->Dragging());
    // Both target points lie in row 2 and share their y, which is why %2 appears with either x.
    EXPECT_EQ(seen.join(" | ").toStdString(),
              QStringLiteral("Start(source,none) | Over(target,source,%1,%2,enter) | Over(target,source,%3,%2,move) | "
                             "Drop(target,source,%3,%2) | End(source,target,%3,%2)")
                  .arg(over.x()).arg(over.y()).arg(over2.x()).toStdString());
    EXPECT_EQ(clicks, 1);  // the release ends the drag, no click

    // A target that refuses: no drop; the pointer leaving it, and the release
    // over it, say so (where the pointer is, in the target's coordinates).
    seen.clear();
    accept = false;
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, over + QPoint(250, 0));
    QTest::mouseMove(w, from);
    QTest::mouseMove(w, over + QPoint(250, 0));
    QTest::mouseRelease(w, Qt::LeftButton, {}, over + QPoint(250, 0));
    // On leaving, the position is that of the pointer in the target's coordinates, so from.x() -
    // 250 is negative here. The refused release produces a second leave, and OnEndDrag reports no
    // target and the position 0, 0.
    EXPECT_EQ(seen.join(" | ").toStdString(),
              QStringLiteral("Start(source,none) | Over(target,source,%1,%2,enter) | Over(target,source,%3,%4,leave) | "
                             "Over(target,source,%1,%2,enter) | Over(target,source,%1,%2,leave) | End(source,none,0,0)")
                  .arg(over.x()).arg(over.y()).arg(from.x() - 250).arg(from.y()).toStdString());

    // BeginDrag from a handler, and Escape cancels.
    seen.clear();
    accept = true;
    source->SetDragMode(TDragMode::dmManual);
    // The drag is started while the press is still being handled, which must work the same as
    // automatic mode although the drag mode is manual.
    source->OnMouseDown = [&](QObject*, TMouseButton, TShiftState, int, int) { source->BeginDrag(true); };
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, over + QPoint(250, 0));
    // The target would accept a drop at this point, so the absence of a Drop entry is due to
    // Escape alone. The release that follows must add nothing, as the drag has already ended.
    QTest::keyClick(source, Qt::Key_Escape);
    EXPECT_FALSE(source->Dragging());
    QTest::mouseRelease(w, Qt::LeftButton, {}, over + QPoint(250, 0));
    EXPECT_EQ(seen.join(" | ").toStdString(),
              QStringLiteral("Start(source,none) | Over(target,source,%1,%2,enter) | Over(target,source,%1,%2,leave) | "
                             "End(source,none,0,0)")
                  .arg(over.x()).arg(over.y()).toStdString());
}

TEST_F(BoxGrid, SignPictures)
{
    // For one sign value, on lists pixels that must have the colour and off lists pixels that must
    // be fully transparent. Together they pin the outline: the up arrow has (4, 13) and (8, 13)
    // but not (3, 13) or (9, 13), so its shaft is five pixels wide.
    struct Row {
        int diff;
        QColor colour;
        std::vector<QPoint> on, off;
    };
    const QColor red(255, 0, 0), blue(0, 0, 255);
    const Row rows[] = {
        {1, red, {{6, 0}, {0, 6}, {12, 6}, {4, 13}, {8, 13}}, {{0, 0}, {3, 13}, {9, 13}, {0, 7}}},   // arrow with shaft
        {2, red, {{6, 4}, {0, 10}, {12, 10}}, {{6, 3}, {6, 11}, {6, 13}, {0, 9}}},                   // triangle
        {4, blue, {{4, 0}, {8, 0}, {0, 7}, {12, 7}, {6, 13}}, {{3, 0}, {9, 0}, {0, 13}, {0, 6}}},    // arrow with shaft
        {5, blue, {{0, 3}, {12, 3}, {6, 9}}, {{6, 2}, {6, 10}, {0, 4}, {6, 0}}},                     // triangle
    };
    for (const Row& row : rows) {
        const QImage& pic = grid.SignPicture(row.diff);
        // An assertion that stops the test, since the points below are valid only in a picture
        // with columns 0 to 12 and rows 0 to 13.
        ASSERT_EQ(pic.size(), QSize(13, 14)) << row.diff;
        for (const QPoint& p : row.on)
            EXPECT_EQ(pic.pixelColor(p), row.colour) << row.diff << " at " << p.x() << ',' << p.y();
        for (const QPoint& p : row.off)
            EXPECT_EQ(pic.pixelColor(p).alpha(), 0) << row.diff << " at " << p.x() << ',' << p.y();
    }
    for (int none : {0, 3, 6, -1})
        EXPECT_TRUE(grid.SignPicture(none).isNull());

    // Drawn at the area's left edge, centred vertically, white left transparent.
    grid.SetBorderDraw(false);
    grid.SetCellBackColor(1, 2, clLime);
    grid.SetCellDif(1, 2, 1);
    grid.SetCellBackColor(2, 2, clLime);
    grid.SetCellDif(2, 2, 3);
    const QImage img = Render(grid);
    const QRect a = grid.CellRect(1, 2);
    // The same centring as the grid's own, in whole numbers: a row of 25 pixels leaves 11 and puts
    // the picture 5 pixels down. A row of 24 gives 5 as well.
    const int top = a.top() + (a.height() - 14) / 2;
    EXPECT_EQ(img.pixelColor(a.left() + 6, top), red);
    EXPECT_EQ(img.pixelColor(a.left() + 6, top + 13), red);
    // Pixel (0, 0) of the arrow is transparent, so the cell's lime, which equals Qt::green, must
    // show there.
    EXPECT_EQ(img.pixelColor(a.left(), top), QColor(Qt::green));
    EXPECT_EQ(CountColour(img, grid.CellRect(2, 2), red), 0);  // Diff 3: none
}

TEST_F(BoxGrid, ClearingAndCopying)
{
    TCellDataItem* cell = grid.GetCellItem(1, 2);
    cell->SetText(QStringLiteral("x"));
    cell->Diff = 2;
    cell->Frame = true;
    cell->Link = QStringLiteral("L");
    cell->Tag = 7;
    cell->CellType = ctNumber;
    cell->Comma = false;
    cell->BackColor = clRed;
    // Clearing resets what the cell shows, such as text, sign, frame and background, and keeps how
    // it is set up: link, tag, cell type and comma.
    grid.ClearCell(1, 2);
    EXPECT_TRUE(cell->Text().isEmpty());
    EXPECT_EQ(cell->Diff, 0);
    EXPECT_FALSE(cell->Frame);
    EXPECT_EQ(cell->BackColor, grid.Color());
    EXPECT_EQ(cell->Link, QStringLiteral("L"));  // kept
    EXPECT_EQ(cell->Tag, 7);
    EXPECT_EQ(cell->CellType, ctNumber);
    EXPECT_FALSE(cell->Comma);

    TCellDataItem* other = grid.GetCellItem(0, 0);
    other->SetText(QStringLiteral("src"));
    other->Tag = 3;
    // Assign copies the text and the cell type but neither Tag nor Comma: the source has Tag 3 and
    // Comma on, while the target keeps 7 and off.
    cell->Assign(other);
    EXPECT_EQ(cell->Text(), QStringLiteral("src"));
    EXPECT_EQ(cell->CellType, ctString);
    EXPECT_EQ(cell->Tag, 7);  // not copied
    EXPECT_FALSE(cell->Comma);

    TKivoBoxGrid copy;
    // The group is copied, not shared: the new grid's cells name that grid as their owner, so each
    // grid keeps its own set of cells.
    copy.SetColGroup(grid.ColGroup());
    EXPECT_EQ(copy.GetCellStr(1, 2), QStringLiteral("src"));
    EXPECT_EQ(copy.GetCellItem(1, 2)->BoxGrid(), &copy);

    grid.SetCellStr(3, 3, QStringLiteral("y"));
    grid.Clear();
    EXPECT_TRUE(grid.GetCellStr(3, 3).isEmpty());
    // Growing keeps the cells; shrinking drops them from the end.
    grid.SetCellStr(0, 0, QStringLiteral("keep"));
    grid.SetBoxColCount(6);
    // Dropping rows 2 to 5 takes cell (1, 2) out of the grid, so the pointer held in cell must not
    // be used from here on. The columns just added have to follow the new row count too.
    grid.SetBoxRowCount(2);
    EXPECT_EQ(grid.GetCellStr(0, 0), QStringLiteral("keep"));
    EXPECT_EQ(grid.ColGroup()->Items(5)->RowCount(), 2);
    EXPECT_EQ(grid.GetCellItem(0, 2), nullptr);
    grid.SetBoxColCount(0);  // not taken
    EXPECT_EQ(grid.BoxColCount(), 6);
}

TEST(BoxGridPicture, FilledGrid)
{
    // This test doesn't use the fixture, so it sets the locale itself and puts it back at the end.
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    TKivoBoxGrid grid;
    grid.setFont(KoreanFont());
    grid.SetBoxColCount(5);
    grid.SetBoxRowCount(7);
    // 90 is a weight relative to the other columns, which gives the name column a larger share of
    // the 420 pixels, not a width of 90.
    grid.SetColSizes(0, 90);
    grid.resize(420, 170);
    grid.show();
    const char16_t* heads[5] = {u"종목", u"현재가", u"대비", u"등락률", u"거래량"};
    for (int c = 0; c < 5; ++c) {
        grid.SetCellStr(c, 0, QString::fromUtf16(heads[c]));
        grid.SetCellBackColor(c, 0, RGBColor(0xD8, 0xE4, 0xF0));
    }
    // One row of the picture. The diff field sets both the sign beside the change and the text
    // colour: 1 and 2 are red, 4 and 5 blue, and 3 is black without a sign.
    struct Line {
        const char16_t* name;
        const char* price;
        const char* change;
        const char* rate;
        const char* volume;
        int diff;
    };
    const Line lines[] = {
        {u"삼성전자", "71500", "1500", "2.14", "12873455", 2},
        {u"SK하이닉스", "182300", "9100", "5.25", "3811920", 1},
        {u"NAVER", "201000", "-3500", "-1.71", "611204", 5},
        {u"카카오", "47850", "-7150", "-13.00", "4520112", 4},
        {u"현대차", "245000", "0", "0.00", "733019", 3},
    };
    for (int i = 0; i < 5; ++i) {
        const int r = i + 1;
        const Line& l = lines[i];
        grid.SetCellStr(0, r, QString::fromUtf16(l.name));
        grid.GetCellItem(0, r)->Align = TCellAlign::taLeftJustify;
        // The values stand in column order from column 1 on, hence the index c - 1 below. Column
        // 3, the rate, is the only one shown with two decimals.
        const char* values[4] = {l.price, l.change, l.rate, l.volume};
        for (int c = 1; c < 5; ++c) {
            TCellDataItem* cell = grid.GetCellItem(c, r);
            cell->CellType = ctNumber;
            cell->Prec = c == 3 ? 2 : 0;
            cell->Align = TCellAlign::taRightJustify;
            cell->SetText(QString::fromLatin1(values[c - 1]));
            if (c <= 3)
                cell->FontColor = l.diff <= 2 ? clRed : l.diff >= 4 ? clBlue : clBlack;
        }
        grid.SetCellDif(2, r, l.diff);
    }
    grid.GetCellItem(4, 3)->Frame = true;
    grid.GetCellItem(4, 3)->FrameColor = clRed;
    grid.SetCellStr(0, 6, QStringLiteral("합계 (5종목, 가운데 병합)"));
    // Joins columns 0 to 3 of the last row into one block for the long total label; column 4 stays
    // separate and holds the figure.
    grid.CellMerge(0, 6, 3, 6);
    grid.SetCellBackColor(0, 6, RGBColor(0xF4, 0xF4, 0xE0));
    // The sum of the five volumes above: 12873455 + 3811920 + 611204 + 4520112 + 733019 =
    // 22549710. It is a fixed text, so it must be changed along with the rows.
    grid.SetCellStr(4, 6, QStringLiteral("22549710"));
    grid.GetCellItem(4, 6)->CellType = ctNumber;
    grid.GetCellItem(4, 6)->Align = TCellAlign::taRightJustify;
    grid.SetSelectCellShow(true);
    // Makes the cell current from code, so the picture shows the highlight without any pointer
    // movement. The pixel check after saving looks for its yellow.
    grid.SetCurrent(1, 2);

    const QImage img = Render(grid);
    const QString shot = QDir(test::PngDir()).absoluteFilePath(QStringLiteral("box_grid.png"));
    ASSERT_TRUE(img.save(shot));
    std::printf("picture: %s\n", qPrintable(shot));
    EXPECT_EQ(img.pixelColor(grid.CellRect(1, 2).topLeft() + QPoint(1, 1)), QColor(Qt::yellow));
    QLocale::setDefault(QLocale::c());
}

}  // namespace
