#pragma once
// The ground the transaction-item order ladders stand on: a cell grid that owns
// the ladder core, forwards the Update... operations to it, maps the core's
// repaints onto cells through the ladder's own column map, paints each cell
// from the ladder's look, and runs the hover, wheel and press gestures through
// the ladder's hooks. The quantity, market-column, exchange-aware and
// match-column ladders derive from it; each keeps its layout, its looks and
// whatever it does differently. The layout and hover functions before it serve
// the raw-record ladder too. User-interface thread only.
//
//   class TMyLadder : public TLadderGrid {
//       int ColOf(TLadderCol col) const override;  int FirstDataRow() const override;
//       TCellPaint CellSpec(int c, int r) const override;  ...
//   };

#include "controls/ladder/LadderCore.h"
#include "controls/ladder/LadderPaint.h"
#include "platform/widgets/CellGrid.h"

#include <QFont>

#include <vector>

namespace kivo::ladder {

// Pixels the border takes from the client size in the family's layout.
int LadderBorderPad(const CellGrid& g);
// Row heights share the client height evenly, the first rows taking the rest.
void FitLadderRows(CellGrid& g);
// Column widths by sizes across span; the price column hogaCol takes what
// rounding leaves, less shortBy.
void FitLadderCols(CellGrid& g, const std::vector<int>& sizes, int lines, int span, int shortBy, int hogaCol);
// The hover follows the pointer (X, Y): the cells it leaves and enters and the
// price cells of their rows repaint; oldRowCell: the entered column's cell on
// the row left too. oldCol, oldRow: where the hover was (-1 after it left).
void MoveLadderHover(CellGrid& g, int& oldCol, int& oldRow, int hogaCol, bool oldRowCell, int X, int Y);

class TLadderGrid : public CellGrid, public TLadderEvents, protected TLadderView {
    Q_OBJECT
public:
    ~TLadderGrid() override;

    // ---- published properties
    QString Code() const { return FCore.Data.Code; }
    void SetCode(const QString& v) { FCore.Data.Code = v; }
    TOrderClickStyle OrderClickStyle() const { return FOrderClickStyle; }
    void SetOrderClickStyle(TOrderClickStyle v) { FOrderClickStyle = v; }
    int HogaCount() const { return FHogaCount; }
    bool HogaMove() const { return FHogaMove; }
    void SetHogaMove(bool v) { FHogaMove = v; }

    // ---- public operations
    void UpdateMaster(const TTRItem& Item);
    void UpdateHoga(const TTRItem& Item);
    void UpdatePrice(const TTRItem& Item);
    void UpdateMatch(const TTRItem& Item);
    void MoveHoga(int iTic);
    void MoveCenter();

    // ---- read-only views for tests and tools
    const TLadderCore& Core() const { return FCore; }
    int FCenterPos() const { return FCenterPosValue; }
    // Column and row indices of the layout (-1: absent).
    int SellStopCol() const { return fSellStopCol; }
    int SellOrderCol() const { return fSellOrderCol; }
    int HogaCol() const { return fHogaCol; }
    int BuyOrderCol() const { return fBuyOrderCol; }
    int BuyStopCol() const { return fBuyStopCol; }
    int TotHogaRow() const { return FTotHogaRow; }
    // How a cell is painted.
    virtual TCellPaint CellSpec(int c, int r) const = 0;

    static constexpr TColor fSelectSellColor = 0x00FF0000;
    static constexpr TColor fSelectBuyColor = 0x000000FF;

protected:
    explicit TLadderGrid(QWidget* AOwner);

    // Made public by the ladders that have them.
    void UpdateJango(const TTRItem& Item);
    void UpdateMatchReal(const TTRItem& Item);
    void ResetList();

    void DrawCell(QPainter& p, int ACol, int ARow, const QRect& ARect) override;
    void PaintBegin(QPainter& p) override;
    void MouseDown(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y) override;
    void MouseUp(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    void DblClick() override;
    bool DoMouseWheelDown(Qt::KeyboardModifiers Shift, const QPoint& MousePos) override;
    bool DoMouseWheelUp(Qt::KeyboardModifiers Shift, const QPoint& MousePos) override;
    void CurrentCellChanged(int OldCol, int OldRow) override;

    // TLadderView: the cells of the ladder's columns.
    void RepaintRowCell(TLadderCol col, int listIndex) override;
    void RepaintTotalCell(TLadderCol col) override;
    void RepaintColumn(TLadderCol col) override;
    void RepaintAll() override;

    // The ladder's column of a core column (-1: none).
    virtual int ColOf(TLadderCol col) const = 0;
    // The row of list index 0.
    virtual int FirstDataRow() const = 0;
    // Rows for HogaCount and the fixed rows, row indices set.
    virtual void SetRowCount() = 0;

    // Gesture hooks. The defaults are the family's role rules: the core's
    // press, release and double click on RoleAt's role (here none: a ladder
    // of those rules gives its roles, another overrides the hooks).
    virtual TCellRole RoleAt(int c, int r) const;
    // Whether buttons act on press and release (BtnEffect where the ladder has it).
    virtual bool ButtonEffect() const { return true; }
    // A press on (c, r); whether the cell is now pressed.
    virtual bool PressCell(int c, int r);
    // The release of the press on (c, r); outside: on no cell.
    virtual void ReleaseCell(int c, int r, bool outside);
    // A double click on the hover cell (c, r).
    virtual void DblClickCell(int c, int r);
    virtual void RepaintPressed(int c, int r);

    // HogaCount's new value: rows, lists and the price list, and the level
    // mappings when a code is set (the count levels with counts).
    void ApplyHogaCount(int Value, bool counts);
    // Rows of a ladder with a tail row: the header, the summary or button row
    // when wanted (summaryRow 1, else -1), HogaCount price rows, the totals
    // and the tail.
    void SetRowsWithTail(bool wanted, int& summaryRow, int& tailerRow);
    void FitRows() { FitLadderRows(*this); }
    void FitCols(const std::vector<int>& sizes, int lines, int span, int shortBy)
    {
        FitLadderCols(*this, sizes, lines, span, shortBy, fHogaCol);
    }
    int BorderPad() const { return LadderBorderPad(*this); }
    // The rectangle of two cells of row r joined; one of them when the other is absent.
    QRect Joined(int c1, int c2, int r) const;
    // A stop cell of the totals row: the side's stop total while it holds stops.
    void StopTotal(TCellPaint& s, bool sell) const;

    int fSellStopCol = -1, fSellOrderCol = -1, fHogaCol = -1, fBuyOrderCol = -1, fBuyStopCol = -1;
    int FTotHogaRow = -1;
    TLadderCore FCore;
    QFont FFixedFont;
    TPaintFonts FFonts;
    QColor FBackColor;
    TOrderClickStyle FOrderClickStyle = osOneClick;
    int FHogaCount = 0;
    int FCenterPosValue = 0;
    bool FHogaMove = false;
    // The hover's new column repaints its cell on the row left too.
    bool FHoverRepaintsOldRow = false;
};

}  // namespace kivo::ladder
