#pragma once
// The cell grid under every order ladder: ColCount by RowCount cells with
// per-column widths, a default row height and per-row heights, 1-pixel lines
// between all cells, a current cell (Col, Row) moved by the arrow keys and Tab,
// repaint of one cell, row, column or the whole control, the cell under a point
// and the rectangle of a cell, an optional single border, no scroll bars.
// Descendants paint one cell at a time in DrawCell and take the mouse through
// the VCL-style hooks below; cells joined into a block (JoinedRect) look like
// one cell, with no line inside. Lives and is called on the user-interface
// thread.
//
// A press on a cell makes it the current cell before MouseDown runs, as a
// grid does. Mouse order. Qt delivers a double click as press, release, double
// click, release; the grid hands it on as press, release, DblClick, press,
// release, the order the ladders' gesture rules were written for. A release
// after a press is delivered even when the pointer has left the control (the
// press captures the mouse); the cell under it is then (-1, -1) once it is
// outside the grid. Wheel angle deltas are added up and every 120 of them (one
// notch) calls DoMouseWheelUp or DoMouseWheelDown.
//
//   class Ladder : public kivo::CellGrid {
//       void DrawCell(QPainter& p, int c, int r, const QRect& rect) override { ... }
//   };
//   grid.SetColCount(9); grid.SetRowCount(24); grid.InvalidateCell(4, 10);

#include "platform/vcl/Colors.h"
#include "platform/vcl/ControlEvents.h"

#include <QRegion>
#include <QWidget>

#include <vector>

class QPainter;

namespace kivo {

enum class TBorderStyle { bsNone, bsSingle };
using TGridMouseButton = TMouseButton;

// The state a cell is drawn in: selected, focused, fixed.
enum TGridDrawStateFlag : unsigned { gdSelected = 1u << 0, gdFocused = 1u << 1, gdFixed = 1u << 2 };
using TGridDrawState = unsigned;
// (Sender, ACol, ARow, var CanSelect): the current cell is about to move there.
using TSelectCellEvent = std::function<void(QObject* Sender, int ACol, int ARow, bool& CanSelect)>;
// (Sender, ACol, ARow, Rect, State): a cell to be drawn by the host.
using TDrawCellEvent = std::function<void(QObject* Sender, int ACol, int ARow, const QRect& Rect, TGridDrawState State)>;

// A cell of the grid; (-1, -1) when none.
struct TGridCoord {
    int X = -1;
    int Y = -1;
    bool operator==(const TGridCoord&) const = default;
};

class CellGrid : public QWidget {
    Q_OBJECT
public:
    explicit CellGrid(QWidget* parent = nullptr);
    ~CellGrid() override;

    int ColCount() const { return int(FColWidths.size()); }
    int RowCount() const { return int(FRowHeights.size()); }
    // New columns get DefaultColWidth, new rows DefaultRowHeight; the current
    // cell is kept inside the grid.
    void SetColCount(int Value);
    void SetRowCount(int Value);

    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int Value);
    // Sets every row's height.
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int Value);
    int ColWidths(int c) const;
    void SetColWidths(int c, int Value);
    int RowHeights(int r) const;
    void SetRowHeights(int r, int Value);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int Value);

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    // Pixels that the border takes on each side (1 with a single border).
    int BorderWidth() const { return FBorderStyle == TBorderStyle::bsSingle ? 1 : 0; }

    // The control's background, filled under every cell before DrawCell.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TColor GridLineColor() const { return FLineColor; }
    void SetGridLineColor(TColor Value);

    // Current cell.
    int Col() const { return FCol; }
    int Row() const { return FRow; }
    // Moves the current cell (clamped to the grid) when SelectCell allows,
    // and calls CurrentCellChanged.
    void SetCurrent(int c, int r);

    // Cell under a client point; (-1, -1) outside the grid (the border, and
    // beyond the first and last cells and the lines after them). A line
    // between two cells belongs to the nearer of them, its middle (all of a
    // 1-pixel line) to the cell before it, and the line after the last cell,
    // where the control shows it, to that cell: a release that slips onto any
    // drawn line is a release on a cell. With FillsControl, what the control
    // shows right of and below that line, up to the border, belongs to the
    // last column and row as well.
    TGridCoord MouseCoord(int X, int Y) const;
    // Whether the cells are sized to fill the control, as the ladders do: the
    // pixels that sizing leaves over are drawn in the line colour, so they are
    // the grid's outermost lines, not a place outside it. Off by default.
    bool FillsControl() const { return FFillsControl; }
    void SetFillsControl(bool on) { FFillsControl = on; }
    // Client rectangle of a cell, lines excluded; empty for a cell outside.
    QRect CellRect(int c, int r) const;
    // The block of cells that (c, r) is joined with to look like one cell:
    // its rectangle, the lines inside it included; empty for a cell on its own
    // (the default). A repaint of any cell of a block repaints the whole block.
    virtual QRect JoinedRect(int c, int r) const;

    // Repaints: merged into one pending region, painted at the next paint;
    // a cell of a block takes its whole block along. Between BeginRepaints
    // and EndRepaints (nested calls count) they are gathered and merged at
    // the end, in one region asked of the window: an update that touches
    // dozens of cells does not merge each into the region on its own.
    void InvalidateCell(int c, int r);
    void InvalidateRow(int r);
    void InvalidateCol(int c);
    // Rows r0 to r1 of column c.
    void InvalidateCells(int c, int r0, int r1);
    void InvalidateGrid();
    void BeginRepaints() { ++FGathering; }
    void EndRepaints();
    const QRegion& PendingRegion() const { return FPending; }
    // The pending region, which is then empty (for painting elsewhere).
    QRegion TakePending();

    // Paints the cells that meet the region (all of them for an empty region)
    // into the painter, as the paint event does. Used by the paint event and
    // by tests and benchmarks that paint into an image.
    void PaintCells(QPainter& p, const QRegion& region);
    // Number of DrawCell calls since the grid was created.
    long long PaintedCells() const { return FPaintedCells; }
    // Whether each cell is filled with Color() before DrawCell (default); a
    // grid whose cells fill themselves turns it off and fills in DrawCell.
    void SetPreFill(bool on) { FPreFill = on; }
    bool PreFill() const { return FPreFill; }
    // Where the last mouse event was, in client coordinates, and the buttons
    // held after it.
    QPoint LastMousePos() const { return FLastMouse; }
    Qt::MouseButtons LastMouseButtons() const { return FLastButtons; }
    // True from a double click until the release of the press that follows it.
    bool InDoubleClick() const { return FInDoubleClick; }

protected:
    // One cell; the rectangle was filled with Color() just before (unless
    // PreFill is off). In a block of joined cells the rectangle also takes the
    // lines inside the block beside the cell, so that the block's cells cover
    // them. A cell that paints outside its rectangle clips itself.
    virtual void DrawCell(QPainter& p, int ACol, int ARow, const QRect& ARect) = 0;
    // Before the cells of one paint.
    virtual void PaintBegin(QPainter& p);
    // VCL-style hooks, in client coordinates.
    virtual void MouseDown(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void MouseUp(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void DblClick();
    virtual void MouseLeave();
    // Whether the current cell may move to (ACol, ARow); asked by every move.
    virtual bool SelectCell(int ACol, int ARow);
    // The wheel's whole angle delta, before its notches; true when handled
    // (the notches are then not counted).
    virtual bool DoMouseWheel(Qt::KeyboardModifiers Shift, int WheelDelta, const QPoint& MousePos);
    // True when handled.
    virtual bool DoMouseWheelDown(Qt::KeyboardModifiers Shift, const QPoint& MousePos);
    virtual bool DoMouseWheelUp(Qt::KeyboardModifiers Shift, const QPoint& MousePos);
    // Called after the size changed.
    virtual void Resize();
    // The current cell moved (by a key or SetCurrent); repaints both cells.
    virtual void CurrentCellChanged(int OldCol, int OldRow);

    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    int ColLeft(int c) const;
    int RowTop(int r) const;
    void Pend(const QRect& r);
    // The blocks of the cells (c, r0) to (c1, r1), beyond what was pended.
    void PendJoined(int c0, int c1, int r0, int r1);

    std::vector<int> FColWidths;
    std::vector<int> FRowHeights;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    int FGridLineWidth = 1;
    TBorderStyle FBorderStyle = TBorderStyle::bsNone;
    TColor FColor = clWhite;
    TColor FLineColor = clSilver;
    int FCol = 0;
    int FRow = 0;
    QRegion FPending;
    int FGathering = 0;
    std::vector<QRect> FGathered;
    long long FPaintedCells = 0;
    bool FInDoubleClick = false;
    bool FPreFill = true;
    bool FFillsControl = false;
    QPoint FLastMouse{-1, -1};
    Qt::MouseButtons FLastButtons;
    int FWheelAccum = 0;
};

// The repaints asked of a grid while it lives, gathered (BeginRepaints).
class TRepaintBatch {
public:
    explicit TRepaintBatch(CellGrid& grid) : FGrid(grid) { FGrid.BeginRepaints(); }
    ~TRepaintBatch() { FGrid.EndRepaints(); }
    TRepaintBatch(const TRepaintBatch&) = delete;
    TRepaintBatch& operator=(const TRepaintBatch&) = delete;

private:
    CellGrid& FGrid;
};

}  // namespace kivo
