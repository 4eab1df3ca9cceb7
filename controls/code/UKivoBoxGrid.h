#pragma once
// TKivoBoxGrid: a display grid for host screens that show values in boxes.
// Every cell carries its own text, alignment, colours, optional frame, number
// format and change-sign picture; cells can be merged into blocks; the grid
// always stretches its rows and columns over its whole area in proportion to
// their nominal sizes (ResizeGrid). The cell data lives in a column group
// (TColGroup) of column items (TColItem), each owning a cell group
// (TCellGroup) of cell items (TCellDataItem).
//
//   grid->SetBoxColCount(3); grid->SetBoxRowCount(5);
//   grid->SetCellStr(1, 0, "1234567.891");
//   grid->GetCellItem(1, 0)->CellType = ctNumber; grid->GetCellItem(1, 0)->Prec = 2;
//   grid->CellMerge(0, 1, 2, 1);
//
// Merge fields are the host's to set; a covered cell whose top-left cell is
// out of range or not a top-left cell paints as a free cell, and a block end
// beyond the grid is cut to it. Numbers are read and written in the user's
// locale (QLocale's default).
//
// Beside OnClick and OnDblClick the grid publishes the usual key, mouse,
// wheel, drag, select-cell and draw-cell events (platform/vcl/ControlEvents.h),
// each raised after the grid's own handling; OnDrawCell is published for the
// host but never raised, as the grid paints every cell itself. A drag runs
// between the box grids of the application: the grid under the pointer is the
// target, which takes it in OnDragOver and OnDragDrop; Escape cancels it.
// User-interface thread only.

#include "platform/vcl/Collection.h"
#include "platform/vcl/Colors.h"
#include "platform/widgets/CellGrid.h"
#include "platform/widgets/CellTextCache.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <functional>

namespace kivo {

enum TCellMode { mdValue = 0, mdLink = 1 };
enum TCellType { ctString = 0, ctNumber = 1 };
enum class TCellAlign { taLeftJustify, taRightJustify, taCenter };

class TKivoBoxGrid;
class TColItem;
class TCellGroup;

class TCellDataItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int RowSize MEMBER RowSize)
    Q_PROPERTY(int Col MEMBER Col)
    Q_PROPERTY(int Row MEMBER Row)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString Link MEMBER Link)
    Q_PROPERTY(int Diff MEMBER Diff)
    Q_PROPERTY(int Prec MEMBER Prec)
    Q_PROPERTY(int Merge MEMBER Merge)
    Q_PROPERTY(int MergeCol MEMBER MergeCol)
    Q_PROPERTY(int MergeRow MEMBER MergeRow)
    Q_PROPERTY(bool Frame MEMBER Frame)
    Q_PROPERTY(int FrameColor MEMBER FrameColor)
    Q_PROPERTY(int FontColor MEMBER FontColor)
    Q_PROPERTY(int BackColor MEMBER BackColor)
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(bool Comma MEMBER Comma)

public:
    // Takes its grid from the group's column, sets Comma and is cleared.
    explicit TCellDataItem(TCellGroup* group = nullptr);

    TKivoBoxGrid* BoxGrid() const { return fBoxGrid; }
    const QString& Text() const { return fText; }
    // A different text repaints the cell.
    void SetText(const QString& Value);

    // Resets RowSize, Align, Text, Diff, Prec, the merge fields, Frame and the
    // colours; Link, Tag, CellType and Comma stay.
    void Clear();
    // Copies every property but Tag and Comma.
    bool Assign(const QObject* source) override;

    int RowSize = 24;
    int Col = 0;
    int Row = 0;
    TCellAlign Align = TCellAlign::taCenter;
    QString Link;
    // 1 "HIGH", 2 "UP", 4 "LOW", 5 "DOWN"; any other value no picture.
    int Diff = 0;
    int Prec = 0;
    // 0 free, 1 top-left cell of a block, 2 covered by a block.
    int Merge = 0;
    // For 1 the block's bottom-right cell, for 2 the block's top-left cell.
    int MergeCol = 0;
    int MergeRow = 0;
    bool Frame = false;
    TColor FrameColor = clBlack;
    TColor FontColor = clWindowText;
    TColor BackColor = clWindow;
    int Tag = 0;
    TCellType CellType = ctString;
    bool Comma = true;

private:
    TKivoBoxGrid* fBoxGrid = nullptr;
    QString fText;
    int fPlace = -1;  // the index last found
};

class TCellGroup : public TCollection {
    Q_OBJECT
public:
    explicit TCellGroup(TColItem* Column);
    TColItem* Column() const { return fColumn; }
    TCellDataItem* Add();
    TCellDataItem* Items(int index) const { return static_cast<TCellDataItem*>(Item(index)); }

protected:
    TCollectionItem* NewItem() override;

private:
    TColItem* fColumn;
};

class TColGroup;

class TColItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int ColSize MEMBER ColSize)
public:
    explicit TColItem(TColGroup* group = nullptr);

    TKivoBoxGrid* BoxGrid() const { return fBoxGrid; }
    TCellGroup* CellGroup() const { return fCells; }
    // Copies the cells.
    void SetCellGroup(const TCellGroup* Value);
    int RowCount() const { return fCells->Count(); }
    // Appends new cells at the end or deletes cells from the end.
    void SetRowCount(int Value);
    // Copies ColSize and the cells.
    bool Assign(const QObject* source) override;

    int ColSize = 64;

private:
    friend class TCellDataItem;
    TKivoBoxGrid* fBoxGrid = nullptr;
    TCellGroup* fCells;
    int fPlace = -1;  // the index last found
};

class TColGroup : public TCollection {
    Q_OBJECT
public:
    explicit TColGroup(TKivoBoxGrid* Grid);
    TKivoBoxGrid* Grid() const { return fGrid; }
    // The owner the group reports: its grid.
    QObject* GetOwner() const;
    TColItem* Add();
    TColItem* Items(int index) const { return static_cast<TColItem*>(Item(index)); }

    int ColCount() const { return Count(); }
    // Appends columns (each with the group's row count of cells) or deletes
    // columns from the end.
    void SetColCount(int Value);
    int RowCount() const { return fRowCount; }
    void SetRowCount(int Value);

    void BeginUpdate() { ++fUpdating; }
    void EndUpdate() { --fUpdating; }
    bool Updating() const { return fUpdating > 0; }

protected:
    TCollectionItem* NewItem() override;

private:
    TKivoBoxGrid* fGrid;
    int fRowCount = 0;
    int fUpdating = 0;
};

using TBoxNotifyEvent = std::function<void(QObject* Sender)>;

class TKivoBoxGrid : public CellGrid {
    Q_OBJECT
    Q_PROPERTY(int Mode READ ModeValue WRITE SetModeValue)
    Q_PROPERTY(bool BorderDraw READ BorderDraw WRITE SetBorderDraw)
    Q_PROPERTY(int BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(QString EmptyStr READ EmptyStr WRITE SetEmptyStr)
    Q_PROPERTY(int BoxColCount READ BoxColCount WRITE SetBoxColCount)
    Q_PROPERTY(int BoxRowCount READ BoxRowCount WRITE SetBoxRowCount)
    Q_PROPERTY(bool SelectMouseMove READ SelectMouseMove WRITE SetSelectMouseMove)
    Q_PROPERTY(bool SelectCellShow READ SelectCellShow WRITE SetSelectCellShow)
    Q_PROPERTY(int SelectBackColor READ SelectBackColor WRITE SetSelectBackColor)
    Q_PROPERTY(int SelectFontColor READ SelectFontColor WRITE SetSelectFontColor)
    Q_PROPERTY(int FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(int GridLineWidth READ GridLineWidth WRITE SetGridLineWidth)
    Q_PROPERTY(int BorderStyle READ BorderStyleValue WRITE SetBorderStyleValue)

public:
    explicit TKivoBoxGrid(QWidget* parent = nullptr);
    ~TKivoBoxGrid() override;

    TCellMode Mode() const { return fMode; }
    // Repaints the grid.
    void SetMode(TCellMode Value);
    int ModeValue() const { return int(fMode); }
    // BorderStyle as a number: 0 none, 1 single.
    int BorderStyleValue() const { return BorderStyle() == TBorderStyle::bsSingle ? 1 : 0; }
    void SetBorderStyleValue(int Value) { SetBorderStyle(Value == 1 ? TBorderStyle::bsSingle : TBorderStyle::bsNone); }
    void SetModeValue(int Value) { SetMode(Value == mdLink ? mdLink : mdValue); }
    // Stored, cleared when it is destroyed; no other use.
    QObject* TRMgr() const { return fTRMgr; }
    void SetTRMgr(QObject* Value) { fTRMgr = Value; }
    bool BorderDraw() const { return fBorderDraw; }
    void SetBorderDraw(bool Value);
    TColor BorderColor() const { return fBorderColor; }
    void SetBorderColor(TColor Value);
    // Stored; not used in painting.
    QString EmptyStr() const { return fEmptyStr; }
    void SetEmptyStr(const QString& Value) { fEmptyStr = Value; }
    int BoxColCount() const { return fBoxColCount; }
    void SetBoxColCount(int Value);
    int BoxRowCount() const { return fBoxRowCount; }
    void SetBoxRowCount(int Value);
    TColGroup* ColGroup() const { return fColGroup; }
    // Copies the columns and their cells.
    void SetColGroup(const TColGroup* Value);
    bool SelectMouseMove() const { return fSelectMouseMove; }
    void SetSelectMouseMove(bool Value) { fSelectMouseMove = Value; }
    bool SelectCellShow() const { return fSelectCellShow; }
    void SetSelectCellShow(bool Value);
    TColor SelectBackColor() const { return fSelectBackColor; }
    void SetSelectBackColor(TColor Value);
    TColor SelectFontColor() const { return fSelectFontColor; }
    void SetSelectFontColor(TColor Value);
    // The grid's font colour (the font's own colour of the component library).
    TColor FontColor() const { return fFontColor; }
    void SetFontColor(TColor Value);

    // Cell values; setters change a value only when it differs and repaint the
    // cell; out-of-range positions are ignored, and getters then give "", 0,
    // the grid's colour or the grid's font colour.
    QString GetCellStr(int ACol, int ARow) const;
    void SetCellStr(int ACol, int ARow, const QString& Value);
    int GetCellDif(int ACol, int ARow) const;
    void SetCellDif(int ACol, int ARow, int Value);
    TColor GetCellBackColor(int ACol, int ARow) const;
    void SetCellBackColor(int ACol, int ARow, TColor Value);
    TColor GetCellFontColor(int ACol, int ARow) const;
    void SetCellFontColor(int ACol, int ARow, TColor Value);
    // Nominal sizes; a different size runs ResizeGrid.
    int GetColSizes(int ACol) const;
    void SetColSizes(int ACol, int Value);
    int GetRowSizes(int ARow) const;
    void SetRowSizes(int ARow, int Value);
    TCellDataItem* GetCellItem(int ACol, int ARow) const;

    void CellMerge(int StartCol, int StartRow, int EndCol, int EndRow);
    void FreeMerge(int ACol, int ARow);
    void ClearCell(int ACol, int ARow);
    void Clear();
    void ClearLink();
    // Repaints a cell (its whole block when it is merged).
    void RefreshCell(int ACol, int ARow);
    // Stretches the rows and columns over the grid's area in proportion to
    // their nominal sizes.
    void ResizeGrid();

    // The hover position remembered: (0, 0) at creation, (-1, -1) after the
    // mouse has left the cells.
    TGridCoord HoverPos() const { return fHover; }
    // The text a cell shows: its Link in link mode, a number cell formatted,
    // else its Text.
    QString DisplayText(const TCellDataItem& cell) const;
    // The sign picture of a Diff value (13 x 14, white made transparent); a
    // null image for values without one. Drawn at the cell's left edge; the
    // cell's text is fitted and aligned in the room right of it.
    const QImage& SignPicture(int Diff) const;

    TBoxNotifyEvent OnClick;
    TBoxNotifyEvent OnDblClick;
    TVKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TVKeyEvent OnKeyUp;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TStartDragEvent OnStartDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;
    TSelectCellEvent OnSelectCell;
    TDrawCellEvent OnDrawCell;

    // Drags.
    TDragMode DragMode() const { return fDragMode; }
    void SetDragMode(TDragMode Value) { fDragMode = Value; }
    // Starts a drag from the pointer's place: at once, or once the pointer has
    // moved Threshold pixels (-1: the platform's distance) with the button held.
    void BeginDrag(bool Immediate, int Threshold = -1);
    bool Dragging() const { return fDragPhase == DragPhase::Dragging; }
    // Ends the drag: dropped where the pointer is when Drop and the target
    // accepts, else cancelled.
    void EndDrag(bool Drop);

protected:
    void DrawCell(QPainter& p, int ACol, int ARow, const QRect& ARect) override;
    void PaintBegin(QPainter& p) override;
    void MouseDown(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y) override;
    void MouseUp(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    void DblClick() override;
    void Resize() override;
    bool SelectCell(int ACol, int ARow) override;
    bool DoMouseWheel(Qt::KeyboardModifiers Shift, int WheelDelta, const QPoint& MousePos) override;
    bool DoMouseWheelDown(Qt::KeyboardModifiers Shift, const QPoint& MousePos) override;
    bool DoMouseWheelUp(Qt::KeyboardModifiers Shift, const QPoint& MousePos) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    // The rectangle a cell's paint covers (its block when merged), the cell
    // whose data it shows and the block's last cell. False when the cell
    // paints nothing.
    bool PaintArea(int ACol, int ARow, QRect* area, const TCellDataItem** data, int* endCol, int* endRow) const;
    // A colour for this paint (system colours from the palette, once per paint).
    QColor PaintColor(TColor c);
    // The shift state of the last mouse event (its buttons, a double click).
    TShiftState MouseShift(Qt::KeyboardModifiers Shift) const;
    bool WheelNotch(const TMouseWheelUpDownEvent& e, Qt::KeyboardModifiers Shift, const QPoint& MousePos);
    // A drag as a target: OnDragOver's answer (false without a handler).
    bool DragOverHere(QObject* Source, const QPoint& At, TDragState State);
    // The source's drag to the global point: the target under it told.
    void DragTo(const QPoint& global);
    QObject* DragSource() { return fDragObject ? fDragObject : this; }

    enum class DragPhase { None, Pending, Dragging };

    TCellMode fMode = mdValue;
    QPointer<QObject> fTRMgr;
    bool fBorderDraw = true;
    TColor fBorderColor = clBtnFace;
    QString fEmptyStr = QStringLiteral("-");
    int fBoxColCount = 0;
    int fBoxRowCount = 0;
    TColGroup* fColGroup = nullptr;
    bool fSelectMouseMove = false;
    bool fSelectCellShow = false;
    TColor fSelectBackColor = clYellow;
    TColor fSelectFontColor = clBlack;
    TColor fFontColor = clWindowText;
    TGridCoord fHover{0, 0};
    TDragMode fDragMode = TDragMode::dmManual;
    DragPhase fDragPhase = DragPhase::None;
    QPoint fDragStart;  // global, where a pending drag began
    QPoint fDragAt;     // global, where the pointer is
    int fDragThreshold = 0;
    QObject* fDragObject = nullptr;
    QPointer<TKivoBoxGrid> fDragTarget;
    bool fDragAccepted = false;
    QImage fPictures[4];  // HIGH, UP, LOW, DOWN
    TCellTextCache fTexts;  // the cell texts drawn, kept from paint to paint
    int fTextLine = 0;      // the height of a line of the font painted in
    QColor fSystemColors[32];
    bool fSystemKnown[32] = {};
};

}  // namespace kivo
