/*
 * Lays out cells of separate widths and heights with lines between them, repaints those that meet
 * a dirty region and turns mouse, wheel and key events into virtual calls. A change of layout,
 * colour or current cell passes through an Invalidate method to Pend, which asks Qt for an update
 * or, while repaints are gathered, stores the rectangle for EndRepaints. Painting comes back
 * through paintEvent to PaintCells, which calls DrawCell. Presses and keys move the current cell
 * through SetCurrent, where SelectCell can refuse. Sizes are kept non-negative by the setters, and
 * the searches along the axes rely on that.
 */
#include "platform/widgets/CellGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace kivo {

namespace {

// Buttons other than right and middle, the extra side buttons included, count as left.
TGridMouseButton ButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton:
        return TGridMouseButton::mbRight;
    case Qt::MiddleButton:
        return TGridMouseButton::mbMiddle;
    default:
        return TGridMouseButton::mbLeft;
    }
}

}  // namespace

CellGrid::CellGrid(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Moves are reported without a button held down as well.
    setMouseTracking(true);
    // Qt does not clear the background first, so PaintCells has to cover the whole region itself;
    // its fill in the line colour does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CellGrid::~CellGrid() = default;

// Columns that stay keep their widths, and new ones get the default. The current column is pulled
// into range without asking SelectCell or calling CurrentCellChanged; with no columns it rests at
// 0, so that value alone does not prove a cell exists.
void CellGrid::SetColCount(int Value)
{
    Value = std::max(0, Value);
    FColWidths.resize(size_t(Value), FDefaultColWidth);
    FCol = std::clamp(FCol, 0, std::max(0, Value - 1));
    InvalidateGrid();
}

void CellGrid::SetRowCount(int Value)
{
    Value = std::max(0, Value);
    FRowHeights.resize(size_t(Value), FDefaultRowHeight);
    FRow = std::clamp(FRow, 0, std::max(0, Value - 1));
    InvalidateGrid();
}

void CellGrid::SetDefaultColWidth(int Value)
{
    FDefaultColWidth = std::max(0, Value);
    // Replaces widths set one by one through SetColWidths too, so the default has to be set before
    // them.
    std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
    InvalidateGrid();
}

void CellGrid::SetDefaultRowHeight(int Value)
{
    FDefaultRowHeight = std::max(0, Value);
    std::fill(FRowHeights.begin(), FRowHeights.end(), FDefaultRowHeight);
    InvalidateGrid();
}

int CellGrid::ColWidths(int c) const
{
    return c >= 0 && c < ColCount() ? FColWidths[size_t(c)] : 0;
}

void CellGrid::SetColWidths(int c, int Value)
{
    if (c < 0 || c >= ColCount())
        return;
    FColWidths[size_t(c)] = std::max(0, Value);
    InvalidateGrid();
}

int CellGrid::RowHeights(int r) const
{
    return r >= 0 && r < RowCount() ? FRowHeights[size_t(r)] : 0;
}

void CellGrid::SetRowHeights(int r, int Value)
{
    if (r < 0 || r >= RowCount())
        return;
    FRowHeights[size_t(r)] = std::max(0, Value);
    InvalidateGrid();
}

void CellGrid::SetGridLineWidth(int Value)
{
    FGridLineWidth = std::max(0, Value);
    InvalidateGrid();
}

void CellGrid::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // The widget keeps its size, so no resize event would come; descendants are told through the
    // same hook.
    Resize();
    InvalidateGrid();
}

void CellGrid::SetColor(TColor Value)
{
    FColor = Value;
    InvalidateGrid();
}

void CellGrid::SetGridLineColor(TColor Value)
{
    FLineColor = Value;
    InvalidateGrid();
}

// Moves the current cell to the nearest one in range, unless SelectCell refuses. Nothing is called
// when the cell stays the same: Left in column 0 asks for -1, is clamped to 0 and ends here.
void CellGrid::SetCurrent(int c, int r)
{
    if (ColCount() == 0 || RowCount() == 0)
        return;
    c = std::clamp(c, 0, ColCount() - 1);
    r = std::clamp(r, 0, RowCount() - 1);
    if ((c == FCol && r == FRow) || !SelectCell(c, r))
        return;
    const int oc = FCol, orow = FRow;
    FCol = c;
    FRow = r;
    // The fields already hold the new cell, so the old one is passed along for repainting.
    CurrentCellChanged(oc, orow);
}

// Sums the widths and lines before column c: with no border, widths 50 and 60 and a 1-pixel line,
// column 2 starts at 112. c may equal the column count, which gives the position after the last
// line, but must not exceed it, as there is no range check.
int CellGrid::ColLeft(int c) const
{
    int x = BorderWidth();
    for (int i = 0; i < c; ++i)
        x += FColWidths[size_t(i)] + FGridLineWidth;
    return x;
}

int CellGrid::RowTop(int r) const
{
    int y = BorderWidth();
    for (int i = 0; i < r; ++i)
        y += FRowHeights[size_t(i)] + FGridLineWidth;
    return y;
}

namespace {

// The index of the cell along one axis under v: a cell's own pixels, or the
// line after it up to its middle (a 1-pixel line wholly), the rest of the line
// going to the next cell, and the whole line after the last cell (with toEdge
// everything from there up to limit). -1 before the first cell, past the last
// cell and its line, and from limit on, where the control shows nothing of the
// grid.
int CellAlong(const std::vector<int>& sizes, int line, int start, int limit, int v, bool toEdge)
{
    if (v >= limit)
        return -1;
    int at = start;
    const int n = int(sizes.size());
    for (int i = 0; i < n; ++i) {
        // With a cell ending at 50 and a 3-pixel line, 50 and 51 still belong to this cell, while
        // 52 goes to the next: the offset 2 reaches (3 + 1) / 2.
        const int end = at + sizes[size_t(i)];
        if (v < at)
            return -1;
        if (v < end)
            return i;
        // A release on the outermost line is on the grid, not off it (off
        // it, a drag of own orders would cancel them).
        if (v < end + line)
            return i + 1 < n && v - end >= (line + 1) / 2 ? i + 1 : i;
        at = end + line;
    }
    return toEdge && n > 0 ? n - 1 : -1;
}

}  // namespace

TGridCoord CellGrid::MouseCoord(int X, int Y) const
{
    const int x = CellAlong(FColWidths, FGridLineWidth, BorderWidth(), width() - BorderWidth(), X, FFillsControl);
    const int y = CellAlong(FRowHeights, FGridLineWidth, BorderWidth(), height() - BorderWidth(), Y, FFillsControl);
    // Both axes must hit a cell; a miss on one makes the whole position a miss, which callers
    // recognise by a negative X.
    if (x < 0 || y < 0)
        return {};
    return {x, y};
}

QRect CellGrid::CellRect(int c, int r) const
{
    // Pend drops this empty rectangle, so invalidating a cell out of range does nothing.
    if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount())
        return {};
    return QRect(ColLeft(c), RowTop(r), FColWidths[size_t(c)], FRowHeights[size_t(r)]);
}

// The base joins no cells. When a descendant returns a block's rectangle for a cell, the block is
// repainted along with the cell, and PaintCells lets the cell cover the lines inside the block.
QRect CellGrid::JoinedRect(int, int) const
{
    return {};
}

// Entry point for repaint requests. FPending records what was passed to update until TakePending
// or a paint empties it; gathered rectangles join it in EndRepaints.
void CellGrid::Pend(const QRect& r)
{
    if (r.isEmpty())
        return;
    if (FGathering > 0) {
        FGathered.push_back(r);
        return;
    }
    FPending += r;
    update(r);
}

void CellGrid::EndRepaints()
{
    // Gatherings nest, and the rectangles go out when the outermost one ends. An end without a
    // beginning is ignored, so the count does not drop below 0.
    if (FGathering == 0 || --FGathering > 0 || FGathered.empty())
        return;
    // Cells one above the other in a column become one rectangle, the lines
    // between them with it (they are drawn again as they are): a region of a
    // few columns merges quickly, one of many cells slowly.
    std::sort(FGathered.begin(), FGathered.end(), [](const QRect& a, const QRect& b) {
        if (a.left() != b.left())
            return a.left() < b.left();
        return a.width() != b.width() ? a.width() < b.width() : a.top() < b.top();
    });
    QRegion gathered;
    QRect run = FGathered.front();
    for (const QRect& r : FGathered) {
        // Cells 20 high at tops 0 and 21 with a 1-pixel line merge: the first ends at row 19, and
        // 21 <= 19 + 1 + 1. The sort by left, width and top puts such neighbours next to one
        // another; a larger gap starts a new run.
        if (r.left() == run.left() && r.width() == run.width() && r.top() <= run.bottom() + 1 + FGridLineWidth) {
            run.setBottom(std::max(run.bottom(), r.bottom()));
            continue;
        }
        gathered += run;
        run = r;
    }
    // The loop adds a run when the next one starts, so the last is still open here.
    gathered += run;
    FGathered.clear();
    FPending += gathered;
    update(gathered);
}

// A block can reach beyond the row or column being invalidated, so its whole rectangle is
// requested for each cell in the range. Repeats do no harm, since a region merges them.
void CellGrid::PendJoined(int c0, int c1, int r0, int r1)
{
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            Pend(JoinedRect(c, r));
}

void CellGrid::InvalidateCell(int c, int r)
{
    Pend(CellRect(c, r));
    // Keeps JoinedRect from being asked about a cell that does not exist.
    if (c >= 0 && r >= 0 && c < ColCount() && r < RowCount())
        Pend(JoinedRect(c, r));
}

void CellGrid::InvalidateRow(int r)
{
    if (r < 0 || r >= RowCount() || ColCount() == 0)
        return;
    const QRect first = CellRect(0, r);
    const QRect last = CellRect(ColCount() - 1, r);
    // One rectangle from the first cell to the last takes in the lines between them.
    Pend(QRect(first.topLeft(), last.bottomRight()));
    PendJoined(0, ColCount() - 1, r, r);
}

void CellGrid::InvalidateCol(int c)
{
    if (c < 0 || c >= ColCount() || RowCount() == 0)
        return;
    const QRect first = CellRect(c, 0);
    const QRect last = CellRect(c, RowCount() - 1);
    Pend(QRect(first.topLeft(), last.bottomRight()));
    PendJoined(c, c, 0, RowCount() - 1);
}

void CellGrid::InvalidateCells(int c, int r0, int r1)
{
    // The row range is cut to the grid, and nothing happens if none of it remains; a column out of
    // range is not moved but refused.
    r0 = std::max(r0, 0);
    r1 = std::min(r1, RowCount() - 1);
    if (c < 0 || c >= ColCount() || r0 > r1)
        return;
    Pend(QRect(CellRect(c, r0).topLeft(), CellRect(c, r1).bottomRight()));
    PendJoined(c, c, r0, r1);
}

void CellGrid::InvalidateGrid()
{
    Pend(rect());
}

QRegion CellGrid::TakePending()
{
    // Hands the region over and leaves an empty one. Updates already asked of Qt still take place.
    return std::exchange(FPending, QRegion());
}

// Draws the lines and border, then the cells that meet region; an empty region stands for the
// whole grid. The positions are summed once up front, because ColLeft and RowTop would add them up
// again for each cell.
void CellGrid::PaintCells(QPainter& p, const QRegion& region)
{
    const int nc = ColCount(), nr = RowCount();
    std::vector<int> lefts(static_cast<size_t>(nc)), tops(static_cast<size_t>(nr));
    for (int c = 0, x = BorderWidth(); c < nc; ++c) {
        lefts[size_t(c)] = x;
        x += FColWidths[size_t(c)] + FGridLineWidth;
    }
    for (int r = 0, y = BorderWidth(); r < nr; ++r) {
        tops[size_t(r)] = y;
        y += FRowHeights[size_t(r)] + FGridLineWidth;
    }
    // The cells that meet the region, found from its rectangles.
    std::vector<unsigned char> marked(size_t(nc) * size_t(nr), region.isEmpty() ? 1 : 0);
    // The rows and columns that hold a marked cell: a one-cell repaint of a
    // large grid need not walk every cell.
    int rowFrom = 0, rowTo = nr - 1, colFrom = 0, colTo = nc - 1;
    if (!region.isEmpty()) {
        // The bounds start inside out, so the drawing loops do not run when the region meets no
        // cell, for instance when it lies right of the last column.
        rowFrom = nr;
        colFrom = nc;
        rowTo = colTo = -1;
    }
    for (const QRect& rr : region) {
        // Finds the first cell whose pixels reach v. With starts 0 and 51 and widths of 50, v = 49
        // gives cell 0, but v = 50 is on the line after it and gives cell 1. The binary search
        // needs ascending starts, which non-negative sizes and lines ensure.
        auto first = [](const std::vector<int>& starts, const std::vector<int>& sizes, int v) {
            int i = int(std::upper_bound(starts.begin(), starts.end(), v) - starts.begin()) - 1;
            if (i < 0)
                return 0;
            return starts[size_t(i)] + sizes[size_t(i)] > v ? i : i + 1;
        };
        const int c0 = first(lefts, FColWidths, rr.left());
        const int r0 = first(tops, FRowHeights, rr.top());
        for (int r = r0; r < nr && tops[size_t(r)] <= rr.bottom(); ++r) {
            for (int c = c0; c < nc && lefts[size_t(c)] <= rr.right(); ++c) {
                marked[size_t(r) * size_t(nc) + size_t(c)] = 1;
                rowFrom = std::min(rowFrom, r);
                rowTo = std::max(rowTo, r);
                colFrom = std::min(colFrom, c);
                colTo = std::max(colTo, c);
            }
        }
    }
    // Lines, the border and the area right of and below the cells: one fill
    // of the region in the line colour, which the cells then cover.
    const QColor back = ColorToQColor(FColor);
    p.save();
    if (!region.isEmpty())
        p.setClipRegion(region);
    // The bounding rectangle can be larger than the region; the clip holds the fill to the region,
    // so cells that are not redrawn are not painted over.
    p.fillRect(region.isEmpty() ? rect() : region.boundingRect(), ColorToQColor(FLineColor));
    if (FBorderStyle == TBorderStyle::bsSingle) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // With a 1-pixel pen drawRect reaches one pixel beyond the rectangle's width and height,
        // hence the -1.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // The region clip ends here, so PaintBegin and DrawCell run without it.
    p.restore();
    PaintBegin(p);
    const int lw = FGridLineWidth;
    for (int r = rowFrom; r <= rowTo; ++r) {
        const int h = FRowHeights[size_t(r)];
        for (int c = colFrom; c <= colTo; ++c) {
            const int w = FColWidths[size_t(c)];
            // The bounds enclose everything marked, so with two dirty cells in opposite corners
            // the clean ones between them are skipped here.
            if (!marked[size_t(r) * size_t(nc) + size_t(c)])
                continue;
            const int x = lefts[size_t(c)], y = tops[size_t(r)];
            // A column or row of size 0 is hidden: its cells are not drawn, though its line still
            // takes up room.
            if (w <= 0 || h <= 0)
                continue;
            const QRect cell(x, y, w, h);
            // The lines inside a block are its cells' to cover: the block's
            // look is drawn over them, not cut by them.
            const QRect joined = JoinedRect(c, r);
            // The cell grows by the line width and is cut back to the block. With 50-pixel cells
            // at 0 and 51 in a block covering 0 to 100, the second cell's area starts at 50,
            // covering the inner line, and still ends at 100, leaving the line outside the block
            // alone.
            const QRect area = joined.isEmpty() ? cell : cell.united(cell.adjusted(-lw, -lw, lw, lw) & joined);
            // With FPreFill off, DrawCell has to fill the area itself, or the line colour shows
            // through.
            if (FPreFill)
                p.fillRect(area, back);
            ++FPaintedCells;
            DrawCell(p, c, r, area);
        }
    }
}

void CellGrid::PaintBegin(QPainter&) {}

void CellGrid::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setFont(font());
    PaintCells(p, e->region());
    FPending = QRegion();
}

void CellGrid::MouseDown(TGridMouseButton, Qt::KeyboardModifiers, int, int) {}
void CellGrid::MouseMove(Qt::KeyboardModifiers, int, int) {}
void CellGrid::MouseUp(TGridMouseButton, Qt::KeyboardModifiers, int, int) {}
void CellGrid::DblClick() {}
void CellGrid::MouseLeave() {}
// Accepts the move; an override returning false keeps the current cell where it is.
bool CellGrid::SelectCell(int, int) { return true; }
// False means not handled, which sends the wheel movement on to the step methods below.
bool CellGrid::DoMouseWheel(Qt::KeyboardModifiers, int, const QPoint&) { return false; }
bool CellGrid::DoMouseWheelDown(Qt::KeyboardModifiers, const QPoint&) { return false; }
bool CellGrid::DoMouseWheelUp(Qt::KeyboardModifiers, const QPoint&) { return false; }
void CellGrid::Resize() {}

// Repaints the cell left and the cell entered. An override that does not call this has to
// invalidate both itself.
void CellGrid::CurrentCellChanged(int OldCol, int OldRow)
{
    InvalidateCell(OldCol, OldRow);
    InvalidateCell(FCol, FRow);
}

void CellGrid::mousePressEvent(QMouseEvent* e)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const QPoint pt = e->position().toPoint();
    FLastMouse = pt;
    FLastButtons = e->buttons();
    const TGridCoord g = MouseCoord(pt.x(), pt.y());
    // The current cell moves before MouseDown, so the hook finds the pressed cell current unless
    // SelectCell refused it. A press off the grid leaves the current cell alone but is still
    // reported.
    if (g.X >= 0)
        SetCurrent(g.X, g.Y);
    MouseDown(ButtonOf(e->button()), e->modifiers(), pt.x(), pt.y());
}

void CellGrid::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    FLastMouse = pt;
    FLastButtons = e->buttons();
    MouseMove(e->modifiers(), pt.x(), pt.y());
}

void CellGrid::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    FLastMouse = pt;
    FLastButtons = e->buttons();
    MouseUp(ButtonOf(e->button()), e->modifiers(), pt.x(), pt.y());
    // Cleared after MouseUp, so that hook can still tell that the release ends a double click.
    FInDoubleClick = false;
}

// Qt sends the second press of a double click as this event alone; the
// descendants expect the double click first and then a press.
void CellGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    FInDoubleClick = true;
    const QPoint pt = e->position().toPoint();
    FLastMouse = pt;
    FLastButtons = e->buttons();
    DblClick();
    const TGridCoord g = MouseCoord(pt.x(), pt.y());
    if (g.X >= 0)
        SetCurrent(g.X, g.Y);
    MouseDown(ButtonOf(e->button()), e->modifiers(), pt.x(), pt.y());
}

void CellGrid::wheelEvent(QWheelEvent* e)
{
    const int dy = e->angleDelta().y();
    // A purely horizontal movement is left to the parent.
    if (dy == 0) {
        e->ignore();
        return;
    }
    FLastButtons = e->buttons();
    // This hook sees the raw delta first; if it handles the movement, no steps are counted.
    if (DoMouseWheel(e->modifiers(), dy, e->position().toPoint())) {
        e->accept();
        return;
    }
    // A touchpad reports many small deltas: one step per notch of 120.
    if ((FWheelAccum > 0) != (dy > 0))
        FWheelAccum = 0;
    // Three deltas of 50 make 150: the third one causes a single step up and carries 30 over. A
    // delta in the other direction drops the carry, so turning back takes effect from zero.
    FWheelAccum += dy;
    bool handled = false;
    const QPoint pos = e->position().toPoint();
    while (FWheelAccum >= 120) {
        FWheelAccum -= 120;
        // The call stands left of the ||, so it runs for each notch even after an earlier one was
        // handled.
        handled = DoMouseWheelUp(e->modifiers(), pos) || handled;
    }
    while (FWheelAccum <= -120) {
        FWheelAccum += 120;
        handled = DoMouseWheelDown(e->modifiers(), pos) || handled;
    }
    // A part of a notch still waiting counts as taken, so the parent does not scroll on movement
    // the grid is saving up.
    e->setAccepted(handled || FWheelAccum != 0);
}

void CellGrid::leaveEvent(QEvent* e)
{
    MouseLeave();
    QWidget::leaveEvent(e);
}

void CellGrid::keyPressEvent(QKeyEvent* e)
{
    int c = FCol, r = FRow;
    switch (e->key()) {
    case Qt::Key_Left:
        --c;
        break;
    case Qt::Key_Right:
        ++c;
        break;
    case Qt::Key_Up:
        --r;
        break;
    case Qt::Key_Down:
        ++r;
        break;
    case Qt::Key_Tab:
        // Tab wraps to the next row, and from the last cell to the first: with 3 columns and 2
        // rows, (2, 1) goes to (0, 0). Backtab runs the same path in reverse, while the arrow keys
        // stop at the edges through the clamp in SetCurrent.
        if (++c >= ColCount()) {
            c = 0;
            if (++r >= RowCount())
                r = 0;
        }
        break;
    case Qt::Key_Backtab:
        if (--c < 0) {
            c = ColCount() - 1;
            if (--r < 0)
                r = RowCount() - 1;
        }
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    SetCurrent(c, r);
    // The key is consumed even when the cell did not move, so an arrow at the edge does not reach
    // the parent.
    e->accept();
}

// Tab moves between cells, not to the next control.
bool CellGrid::focusNextPrevChild(bool)
{
    // On false, QWidget hands the Tab key to keyPressEvent instead of moving the focus.
    return false;
}

void CellGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The hook runs before the repaint is requested, so sizes a descendant adjusts there are in
    // place when the grid is drawn.
    Resize();
    InvalidateGrid();
}

}  // namespace kivo
