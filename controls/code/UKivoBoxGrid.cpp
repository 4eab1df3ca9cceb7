/*
 * Paints a grid of boxes from cell items held in column and row collections, while the CellGrid
 * base supplies cell rectangles, the current cell and input hooks. Setters find an item through
 * GetCellItem, change it and call RefreshCell, which invalidates the cell or its merged block;
 * DrawCell then resolves the block with PaintArea and paints background, frame, text, sign picture
 * and border in that order. Sizes stored in the items are weights that ResizeGrid turns into
 * pixels. The base grid's counts and the column group must change together, which SetBoxColCount
 * and SetBoxRowCount see to. Drags run from BeginDrag through DragTo to EndDrag.
 */
#include "controls/code/UKivoBoxGrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace kivo {

namespace {

// Pictures of the change signs and the Diff values that show them.
constexpr const char* kPictureNames[4] = {":/kivo/boxgrid/HIGH", ":/kivo/boxgrid/UP", ":/kivo/boxgrid/LOW",
                                          ":/kivo/boxgrid/DOWN"};
// DrawCell centres a picture with this constant, not with the image's own height. In a 24-pixel
// area the picture starts (24 - 14) / 2 = 5 pixels down; in a 10-pixel area it starts 2 pixels
// above the top.
constexpr int kPictureHeight = 14;

// The result indexes both kPictureNames and fPictures, so their order must stay the same. Diff 4
// gives 2; 0, 3 and other values give -1, which SignPicture turns into a null image.
int PictureIndex(int diff)
{
    switch (diff) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 5:
        return 3;
    default:
        return -1;
    }
}

QImage LoadPicture(const char* name)
{
    // A picture that cannot be loaded stays null, and DrawCell then treats the cell as one without
    // a sign.
    QImage img(QString::fromLatin1(name));
    if (img.isNull())
        return img;
    // White is the background, drawn transparent.
    img = img.convertToFormat(QImage::Format_ARGB32);
    // The pixels are compared in plain ARGB32, where the colour bytes are not yet scaled by alpha.
    // The mask ignores alpha, so white counts as background at any opacity, while a near-white
    // such as 0xFEFEFE stays.
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu)
                line[x] = 0;
        }
    }
    // Premultiplied ARGB32 is the format QPainter blends fastest, and the sign may be drawn at
    // each repaint of its cell.
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The four edge lines of r, inside it, one pixel wide.
void FrameRect(QPainter& p, const QRect& r, const QColor& color)
{
    // Without this test an area of no width but some height would still get its two vertical
    // lines, as these have a fixed width of one pixel.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
}

Qt::Alignment AlignOf(TCellAlign a)
{
    switch (a) {
    case TCellAlign::taLeftJustify:
        return Qt::AlignLeft;
    case TCellAlign::taRightJustify:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

// A number in the user's locale, else in the C locale; 0 when neither reads it.
double ReadNumber(const QString& text)
{
    // The C locale is tried only after the user's locale has failed, so a text both can read takes
    // the user's meaning: under a German locale "1.234" is 1234, not 1.234.
    const QString t = text.trimmed();
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (ok)
        return v;
    v = QLocale::c().toDouble(t, &ok);
    return ok ? v : 0.0;
}

// Sizes by their share of the total, rounded half to even; the first |rest|
// get one pixel more or less when the rest is small. False (sizes untouched)
// when the total is 0.
bool Distribute(std::vector<int>& sizes, double avail, int extent, int fixed)
{
    // The total is taken before the loop below overwrites the sizes with pixels, and in 64 bits so
    // that large nominal sizes cannot overflow it.
    long long total = 0;
    for (int s : sizes)
        total += s;
    if (total == 0)
        return false;
    long long used = 0;
    for (int& s : sizes) {
        // Sizes of any sign and magnitude from the host stay far within an int,
        // also when the cell grid adds them up.
        s = int(std::clamp(std::nearbyint(double(s) / double(total) * avail), -1e6, 1e6));
        used += s;
    }
    // Four rows of 24 in a height of 100 with one-pixel lines come in with avail 98 and fixed 3.
    // Each share is 24.5, rounded to 24, so used is 96 and rest is 100 - 99 = 1; the first row
    // becomes 25, and 25 + 24 + 24 + 24 + 3 fills the 100.
    const long long rest = extent - (used + fixed);
    const long long n = (long long)sizes.size();
    // The correction is at most one pixel for each size, so a rest larger than the number of
    // sizes, as clamped shares can leave, is not spread at all.
    if (std::llabs(rest) <= n) {
        for (long long i = 0; i < std::llabs(rest); ++i)
            sizes[size_t(i)] += rest > 0 ? 1 : -1;
    }
    return true;
}

}  // namespace

// ---- TCellDataItem

TCellDataItem::TCellDataItem(TCellGroup* group) : TCollectionItem(group)
{
    // The grid has to be known before Clear runs, since Clear takes the default row height and
    // both colours from it. An item without a grid falls back to 24 and the window colours.
    if (group && group->Column())
        fBoxGrid = group->Column()->BoxGrid();
    Comma = true;
    Clear();
}

void TCellDataItem::SetText(const QString& Value)
{
    // Hosts can write the same text again and again at no painting cost, because an equal text
    // ends here.
    if (Value == fText)
        return;
    fText = Value;
    if (!fBoxGrid)
        return;
    const auto* cells = static_cast<TCellGroup*>(Collection());
    if (!cells || !cells->Column())
        return;
    // The places are remembered and checked, not searched for at every text.
    TColItem* column = cells->Column();
    auto* columns = static_cast<TCollection*>(column->Collection());
    if (!columns || columns->Item(column->fPlace) != column)
        column->fPlace = column->Index();
    // Adding or deleting items can shift the places, so the remembered row counts only while this
    // very item stands there. A stale place would repaint some other cell.
    if (cells->Item(fPlace) != this)
        fPlace = Index();
    fBoxGrid->RefreshCell(column->fPlace, fPlace);
}

// Nothing is repainted here; the grid's ClearCell and Clear do that. Only this item's merge fields
// are reset, so after clearing a top-left cell the cells it covered point at a cell that heads no
// block, and PaintArea paints them as free ones.
void TCellDataItem::Clear()
{
    RowSize = fBoxGrid ? fBoxGrid->DefaultRowHeight() : 24;
    Align = TCellAlign::taCenter;
    fText.clear();
    Diff = 0;
    Prec = 0;
    Merge = 0;
    MergeCol = 0;
    MergeRow = 0;
    Frame = false;
    FrameColor = clBlack;
    FontColor = fBoxGrid ? fBoxGrid->FontColor() : clWindowText;
    BackColor = fBoxGrid ? fBoxGrid->Color() : clWindow;
}

// The text is copied straight into fText, past SetText, so no repaint follows; SetColGroup
// invalidates the whole grid after such a copy. The copied Col and Row last only until DrawCell
// writes the item's real position.
bool TCellDataItem::Assign(const QObject* source)
{
    const auto* s = qobject_cast<const TCellDataItem*>(source);
    if (!s)
        return TCollectionItem::Assign(source);
    if (s == this)
        return true;
    RowSize = s->RowSize;
    Col = s->Col;
    Row = s->Row;
    Align = s->Align;
    fText = s->fText;
    Link = s->Link;
    Diff = s->Diff;
    Prec = s->Prec;
    Merge = s->Merge;
    MergeCol = s->MergeCol;
    MergeRow = s->MergeRow;
    Frame = s->Frame;
    FrameColor = s->FrameColor;
    FontColor = s->FontColor;
    BackColor = s->BackColor;
    CellType = s->CellType;
    return true;
}

// ---- TCellGroup

TCellGroup::TCellGroup(TColItem* Column) : TCollection(Column), fColumn(Column) {}

// The item joins the group by being constructed with it. TColItem::SetRowCount depends on this, as
// its loop ends only when Count has grown.
TCellDataItem* TCellGroup::Add()
{
    return new TCellDataItem(this);
}

// Gives the base collection a way to create items of the right type, so that the casts in Items
// hold.
TCollectionItem* TCellGroup::NewItem()
{
    return Add();
}

// ---- TColItem

TColItem::TColItem(TColGroup* group) : TCollectionItem(group)
{
    fBoxGrid = group ? group->Grid() : nullptr;
    fCells = new TCellGroup(this);
    // The index is read once the base constructor has put the column in its group. A place inside
    // the box columns starts with the pixel width the grid has there now, which then serves as the
    // nominal size; other places get the default width.
    const int number = Index();
    if (fBoxGrid)
        ColSize = number >= 0 && number < fBoxGrid->BoxColCount() ? fBoxGrid->ColWidths(number)
                                                                   : fBoxGrid->DefaultColWidth();
}

void TColItem::SetCellGroup(const TCellGroup* Value)
{
    if (Value && Value != fCells)
        fCells->Assign(Value);
}

// Rows go and come at the end only, so the remaining cells keep their index and their contents. A
// negative count is taken as 0.
void TColItem::SetRowCount(int Value)
{
    Value = std::max(0, Value);
    while (fCells->Count() < Value)
        fCells->Add();
    while (fCells->Count() > Value)
        fCells->Delete(fCells->Count() - 1);
}

// The copied ColSize is only a nominal size here; the grid's real column widths follow at the next
// ResizeGrid.
bool TColItem::Assign(const QObject* source)
{
    const auto* s = qobject_cast<const TColItem*>(source);
    if (!s)
        return TCollectionItem::Assign(source);
    if (s == this)
        return true;
    ColSize = s->ColSize;
    SetCellGroup(s->fCells);
    return true;
}

// ---- TColGroup

TColGroup::TColGroup(TKivoBoxGrid* Grid) : TCollection(Grid), fGrid(Grid) {}

QObject* TColGroup::GetOwner() const
{
    return fGrid;
}

TColItem* TColGroup::Add()
{
    return new TColItem(this);
}

TCollectionItem* TColGroup::NewItem()
{
    return Add();
}

// Each added column is filled with fRowCount cells at once, which keeps the columns equally long.
// A grid position inside both counts can then rely on having an item.
void TColGroup::SetColCount(int Value)
{
    Value = std::max(0, Value);
    BeginUpdate();
    while (Count() < Value)
        Add()->SetRowCount(fRowCount);
    while (Count() > Value)
        Delete(Count() - 1);
    EndUpdate();
}

void TColGroup::SetRowCount(int Value)
{
    Value = std::max(0, Value);
    if (Value == fRowCount)
        return;
    BeginUpdate();
    // Remembered for columns that SetColCount adds later, which have to get the same number of
    // cells.
    fRowCount = Value;
    for (int c = 0; c < Count(); ++c)
        Items(c)->SetRowCount(Value);
    EndUpdate();
}

// ---- TKivoBoxGrid

TKivoBoxGrid::TKivoBoxGrid(QWidget* parent) : CellGrid(parent)
{
    for (int i = 0; i < 4; ++i)
        fPictures[i] = LoadPicture(kPictureNames[i]);
    // The colour is set before any cell exists, because new cells copy the grid's colour as their
    // background.
    SetColor(clWindow);
    SetBorderStyle(TBorderStyle::bsNone);
    // Every cell fills its own area.
    SetPreFill(false);
    // The group must exist before the two counts are set, as both setters use it without a null
    // test. The columns come first and are still empty; setting the row count then gives each of
    // them its four cells.
    fColGroup = new TColGroup(this);
    SetBoxColCount(4);
    SetBoxRowCount(4);
}

TKivoBoxGrid::~TKivoBoxGrid()
{
    // The items keep plain pointers to the grid, so they are deleted while it is still whole. The
    // pointer is then nulled because GetCellItem and the size getters test it.
    delete fColGroup;
    fColGroup = nullptr;
}

void TKivoBoxGrid::SetMode(TCellMode Value)
{
    fMode = Value;
    InvalidateGrid();
}

void TKivoBoxGrid::SetBorderDraw(bool Value)
{
    fBorderDraw = Value;
    InvalidateGrid();
}

void TKivoBoxGrid::SetBorderColor(TColor Value)
{
    fBorderColor = Value;
    InvalidateGrid();
}

void TKivoBoxGrid::SetSelectCellShow(bool Value)
{
    fSelectCellShow = Value;
    InvalidateGrid();
}

void TKivoBoxGrid::SetSelectBackColor(TColor Value)
{
    fSelectBackColor = Value;
    InvalidateGrid();
}

void TKivoBoxGrid::SetSelectFontColor(TColor Value)
{
    fSelectFontColor = Value;
    InvalidateGrid();
}

// Cells hold their own font colour, copied when they are created or cleared, so existing cells
// keep what they have. The new colour reaches cells made or cleared afterwards.
void TKivoBoxGrid::SetFontColor(TColor Value)
{
    fFontColor = Value;
    InvalidateGrid();
}

void TKivoBoxGrid::SetBoxColCount(int Value)
{
    if (Value == fBoxColCount || Value <= 0)
        return;
    // The order matters: a new TColItem reads BoxColCount and ColWidths of its place, so the base
    // grid and fBoxColCount must already have the new count when the group adds columns.
    // ResizeGrid comes last, as it needs the nominal sizes of the new columns.
    SetColCount(Value);
    fBoxColCount = Value;
    fColGroup->SetColCount(Value);
    ResizeGrid();
}

void TKivoBoxGrid::SetBoxRowCount(int Value)
{
    if (Value == fBoxRowCount || Value <= 0)
        return;
    // The base grid, the stored count and the cells grow or shrink together before ResizeGrid
    // reads the row sizes from the cells. Counts of 0 or less never get here, so a box grid keeps
    // at least one row.
    SetRowCount(Value);
    fBoxRowCount = Value;
    fColGroup->SetRowCount(Value);
    ResizeGrid();
}

void TKivoBoxGrid::SetColGroup(const TColGroup* Value)
{
    if (Value && Value != fColGroup) {
        fColGroup->Assign(Value);
        InvalidateGrid();
    }
}

// Cell access by position goes through here, and null means that no item stands at that place.
// Callers test for it, which is how out-of-range positions come to be ignored.
TCellDataItem* TKivoBoxGrid::GetCellItem(int ACol, int ARow) const
{
    TColItem* col = fColGroup ? fColGroup->Items(ACol) : nullptr;
    return col ? col->CellGroup()->Items(ARow) : nullptr;
}

QString TKivoBoxGrid::GetCellStr(int ACol, int ARow) const
{
    const TCellDataItem* cell = GetCellItem(ACol, ARow);
    return cell ? cell->Text() : QString();
}

void TKivoBoxGrid::SetCellStr(int ACol, int ARow, const QString& Value)
{
    if (TCellDataItem* cell = GetCellItem(ACol, ARow))
        cell->SetText(Value);  // repaints when it differs
}

int TKivoBoxGrid::GetCellDif(int ACol, int ARow) const
{
    const TCellDataItem* cell = GetCellItem(ACol, ARow);
    return cell ? cell->Diff : 0;
}

// Diff is a public field, and writing it directly on the item repaints nothing; this setter adds
// the repaint. The two colour setters below work the same way.
void TKivoBoxGrid::SetCellDif(int ACol, int ARow, int Value)
{
    TCellDataItem* cell = GetCellItem(ACol, ARow);
    if (cell && cell->Diff != Value) {
        cell->Diff = Value;
        RefreshCell(ACol, ARow);
    }
}

TColor TKivoBoxGrid::GetCellBackColor(int ACol, int ARow) const
{
    const TCellDataItem* cell = GetCellItem(ACol, ARow);
    return cell ? cell->BackColor : Color();
}

void TKivoBoxGrid::SetCellBackColor(int ACol, int ARow, TColor Value)
{
    TCellDataItem* cell = GetCellItem(ACol, ARow);
    if (cell && cell->BackColor != Value) {
        cell->BackColor = Value;
        RefreshCell(ACol, ARow);
    }
}

TColor TKivoBoxGrid::GetCellFontColor(int ACol, int ARow) const
{
    const TCellDataItem* cell = GetCellItem(ACol, ARow);
    return cell ? cell->FontColor : fFontColor;
}

void TKivoBoxGrid::SetCellFontColor(int ACol, int ARow, TColor Value)
{
    TCellDataItem* cell = GetCellItem(ACol, ARow);
    if (cell && cell->FontColor != Value) {
        cell->FontColor = Value;
        RefreshCell(ACol, ARow);
    }
}

// This is the nominal size, a weight against the other columns, and not the pixel width, which
// ColWidths gives. Doubling the ColSize of all columns leaves the picture unchanged.
int TKivoBoxGrid::GetColSizes(int ACol) const
{
    const TColItem* col = fColGroup ? fColGroup->Items(ACol) : nullptr;
    return col ? col->ColSize : DefaultColWidth();
}

void TKivoBoxGrid::SetColSizes(int ACol, int Value)
{
    TColItem* col = fColGroup ? fColGroup->Items(ACol) : nullptr;
    if (col && col->ColSize != Value) {
        col->ColSize = Value;
        ResizeGrid();
    }
}

// A row's nominal height is the RowSize of its cell in column 0; the RowSize of cells in other
// columns has no say in the layout.
int TKivoBoxGrid::GetRowSizes(int ARow) const
{
    const TCellDataItem* cell = GetCellItem(0, ARow);
    return cell ? cell->RowSize : DefaultRowHeight();
}

void TKivoBoxGrid::SetRowSizes(int ARow, int Value)
{
    TCellDataItem* cell = GetCellItem(0, ARow);
    if (cell && cell->RowSize != Value) {
        cell->RowSize = Value;
        ResizeGrid();
    }
}

void TKivoBoxGrid::ResizeGrid()
{
    const int g = GridLineWidth();
    // The counts here are the base grid's, while the sizes come from the items. Where an item is
    // missing, the getters supply the default size, so the loop needs no test of its own.
    const int n = RowCount();
    if (n > 0) {
        const int H = height();
        std::vector<int> sizes(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r)
            sizes[size_t(r)] = GetRowSizes(r);
        const double avail = g == 0 ? H + 1 : H - (n - 1) * g + 1;
        // When the nominal heights add up to 0 there are no shares to compute, and the present
        // heights stay. Only heights that differ are written, which spares the base grid needless
        // changes.
        if (Distribute(sizes, avail, H, g == 0 ? 0 : n - 1))
            for (int r = 0; r < n; ++r)
                if (RowHeights(r) != sizes[size_t(r)])
                    SetRowHeights(r, sizes[size_t(r)]);
    }
    const int m = ColCount();
    if (m > 0) {
        const int W = width();
        std::vector<int> sizes(static_cast<size_t>(m));
        for (int c = 0; c < m; ++c)
            sizes[size_t(c)] = GetColSizes(c);
        // With one-pixel lines, four columns of 64 in a width of 300 get avail 300 - 6 + 1 = 295,
        // a share of 73.75 each, rounded to 74 and 296 in all. Without a border fixed is 4 and
        // rest is 0; with a single border fixed is 7, rest is -3, and the first three columns drop
        // to 73.
        const int b = BorderStyle() == TBorderStyle::bsSingle ? 4 : 1;
        const double avail = g == 0 ? W + 1 : W - (m - 1) * (g + 1) + 1;
        if (Distribute(sizes, avail, W, g == 0 ? 0 : m + b - 1))
            for (int c = 0; c < m; ++c)
                if (ColWidths(c) != sizes[size_t(c)])
                    SetColWidths(c, sizes[size_t(c)]);
    }
}

void TKivoBoxGrid::Resize()
{
    ResizeGrid();
}

bool TKivoBoxGrid::PaintArea(int ACol, int ARow, QRect* area, const TCellDataItem** data, int* endCol,
                             int* endRow) const
{
    const TCellDataItem* cell = GetCellItem(ACol, ARow);
    if (!cell)
        return false;
    const int lastCol = ColCount() - 1, lastRow = RowCount() - 1;
    *data = cell;
    *endCol = ACol;
    *endRow = ARow;
    // A covered cell yields the same area and data as its top-left cell, so painting any one cell
    // of a block draws the whole block. This keeps the block complete whichever of its cells needs
    // a repaint.
    switch (cell->Merge) {
    case 0:
        *area = CellRect(ACol, ARow);
        return true;
    // The inner std::max keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow, when the cell itself lies beyond the grid. In a grid of 4 columns a block
    // starting in column 1 with MergeCol 9 ends in column 3, and with MergeCol 0 in column 1.
    case 1:
        // A block end beyond the grid is cut to it.
        *endCol = std::clamp(cell->MergeCol, ACol, std::max(ACol, lastCol));
        *endRow = std::clamp(cell->MergeRow, ARow, std::max(ARow, lastRow));
        *area = QRect(CellRect(ACol, ARow).topLeft(), CellRect(*endCol, *endRow).bottomRight());
        return true;
    case 2: {
        // A top-left cell out of range, or one that is no top-left cell,
        // leaves this cell free: painting never follows a chain.
        const int oc = cell->MergeCol, orow = cell->MergeRow;
        const TCellDataItem* o = GetCellItem(oc, orow);
        if (!o || o->Merge != 1 || oc > lastCol || orow > lastRow) {
            *area = CellRect(ACol, ARow);
            return true;
        }
        *data = o;
        *endCol = std::clamp(o->MergeCol, oc, std::max(oc, lastCol));
        *endRow = std::clamp(o->MergeRow, orow, std::max(orow, lastRow));
        *area = QRect(CellRect(oc, orow).topLeft(), CellRect(*endCol, *endRow).bottomRight());
        return true;
    }
    // Any other Merge value makes DrawCell return before it paints even the background.
    default:
        return false;
    }
}

QString TKivoBoxGrid::DisplayText(const TCellDataItem& cell) const
{
    // Link mode comes before the number format, so a number cell shows its Link unformatted there.
    if (fMode == mdLink)
        return cell.Link;
    if (cell.CellType != ctNumber)
        return cell.Text();
    // A text that is no number is shown as a formatted zero: "abc" with Prec 2 gives 0.00 in an
    // English locale.
    const double v = ReadNumber(cell.Text());
    const int prec = std::clamp(cell.Prec, 0, 18);
    QLocale locale;
    // Only the grouping option of this local copy is changed, so the user's other number options
    // stay in force. In an English locale "1234567.891" with Prec 2 reads 1,234,567.89 with Comma
    // and 1234567.89 without.
    if (cell.Comma) {
        locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
        return locale.toString(v, 'f', prec);
    }
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(v, 'f', prec);
}

const QImage& TKivoBoxGrid::SignPicture(int Diff) const
{
    // The method returns a reference, so the null image has to outlive the call.
    static const QImage none;
    const int i = PictureIndex(Diff);
    return i < 0 ? none : fPictures[i];
}

void TKivoBoxGrid::PaintBegin(QPainter& p)
{
    if (p.font() != font())
        p.setFont(font());
    // Measured from the painter's font, the one the texts are drawn in. DrawCell compares it with
    // the rows a cell has for its text.
    fTextLine = QFontMetrics(p.font()).height();
    // System colours are looked up in the palette once per paint.
    for (bool& known : fSystemKnown)
        known = false;
}

// Ordinary colours are converted directly. For a system colour the low byte is its index; one past
// the end of the cache is looked up at each use. PaintBegin empties the cache, so a changed
// palette shows at the next paint.
QColor TKivoBoxGrid::PaintColor(TColor c)
{
    if (!IsSystemColor(c))
        return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c));
    const int i = c & 0xFF;
    if (i >= int(std::size(fSystemColors)))
        return ColorToQColor(c);
    if (!fSystemKnown[i]) {
        fSystemColors[i] = ColorToQColor(c);
        fSystemKnown[i] = true;
    }
    return fSystemColors[i];
}

void TKivoBoxGrid::DrawCell(QPainter& p, int ACol, int ARow, const QRect&)
{
    TCellDataItem* cell = GetCellItem(ACol, ARow);
    if (cell) {
        // The item learns its position only when it is painted, so Col and Row can be out of date
        // on a cell not yet drawn.
        cell->Col = ACol;
        cell->Row = ARow;
    }
    // The base's rectangle for the cell is ignored, because a merged cell has to cover its whole
    // block.
    QRect area;
    const TCellDataItem* data = nullptr;
    int endCol = 0, endRow = 0;
    if (!PaintArea(ACol, ARow, &area, &data, &endCol, &endRow))
        return;

    TColor back = data->BackColor;
    TColor text = data->FontColor;
    // The selected draw state alone is that of the current cell of a grid
    // without the focus; the current cell is named outright as well.
    if (fSelectCellShow && ACol == Col() && ARow == Row()) {
        back = fSelectBackColor;
        text = fSelectFontColor;
    }
    p.fillRect(area, PaintColor(back));

    // The text's rows lie inside the cell, clear of the lines drawn over its
    // edges: the whole cell moved down a pixel gave a short row's number a
    // pixel row the cell does not have, where its point and commas were lost
    // ("352 45"), as under a frame or the border.
    int textTop = area.top(), textBottom = area.bottom();
    if (data->Frame) {
        // Without grid lines the right and bottom lines move one pixel outward, onto the pixels
        // where the next cell draws its own left and top lines; otherwise two lines would lie side
        // by side. The last column and row have no neighbour and keep their lines inside the area.
        QRect frame = area;
        if (GridLineWidth() == 0) {
            // Neighbouring frames share their lines.
            if (endCol < ColCount() - 1)
                frame.setRight(frame.right() + 1);
            if (endRow < RowCount() - 1)
                frame.setBottom(frame.bottom() + 1);
        }
        FrameRect(p, frame, PaintColor(data->FrameColor));
        // In an area of rows 0 to 19 the text starts at row 1. A frame moved out to row 20 leaves
        // the text row 19, while one ending at row 19 limits it to row 18.
        textTop = frame.top() + 1;
        textBottom = std::min(textBottom, frame.bottom() - 1);
    }
    if (fBorderDraw) {
        // This narrows the text only in cells that touch the top or bottom edge of the client
        // area, where the border line is drawn last.
        textTop = std::max(textTop, rect().top() + 1);
        textBottom = std::min(textBottom, rect().bottom() - 1);
    }
    // A pixel down from the cell's top where the row has one to spare.
    if (textTop == area.top() && textBottom - textTop + 1 > fTextLine)
        ++textTop;

    // A picture 13 pixels wide in an area starting at 0 covers columns 0 to 12 and moves the left
    // edge of the text from 2 to 14.
    const QImage& picture = SignPicture(data->Diff);
    QRect textRect(QPoint(area.left() + 2, textTop), QPoint(area.right() - 2, textBottom));
    // A number under the sign picture lost its first digits to it (812,000
    // read 12,000): the text's room begins a pixel after the picture.
    if (!picture.isNull())
        textRect.setLeft(std::max(textRect.left(), area.left() + picture.width() + 1));
    const QString shown = DisplayText(*data);
    if (!shown.isEmpty()) {
        p.setPen(PaintColor(text));
        fTexts.Draw(p, textRect, shown, AlignOf(data->Align));
    }

    if (!picture.isNull())
        p.drawImage(QPoint(area.left(), area.top() + (area.height() - kPictureHeight) / 2), picture);

    if (fBorderDraw) {
        // The frame of the whole client area, where this paint may have
        // covered it: the parts of its lines beside the area.
        const QRect client = rect();
        // Grown by one pixel because a frame may be drawn one pixel beyond the area. For a cell
        // away from the client edge the intersections below are empty, and it paints no border.
        const QRect reach = area.adjusted(-1, -1, 1, 1);
        const QColor border = PaintColor(fBorderColor);
        const QRect lines[4] = {QRect(client.left(), client.top(), client.width(), 1),
                                QRect(client.left(), client.bottom(), client.width(), 1),
                                QRect(client.left(), client.top(), 1, client.height()),
                                QRect(client.right(), client.top(), 1, client.height())};
        for (const QRect& line : lines) {
            const QRect part = line & reach;
            if (!part.isEmpty())
                p.fillRect(part, border);
        }
    }
}

// The block is found through the merge fields as they stand now, so a caller about to change them
// must refresh first, as ClearCell does.
void TKivoBoxGrid::RefreshCell(int ACol, int ARow)
{
    QRect area;
    const TCellDataItem* data = nullptr;
    int endCol = 0, endRow = 0;
    if (PaintArea(ACol, ARow, &area, &data, &endCol, &endRow) && !area.isEmpty()) {
        if (area == CellRect(ACol, ARow)) {
            InvalidateCell(ACol, ARow);
            return;
        }
        // A merged cell: every cell of its block shows the block.
        for (int c = 0; c < ColCount(); ++c) {
            // Cells are chosen by geometry and not by their Merge fields, so one lying under the
            // block is repainted whatever its own fields say. The price is a pass over the whole
            // grid for each refresh of a merged cell.
            for (int r = 0; r < RowCount(); ++r) {
                if (area.intersects(CellRect(c, r)))
                    InvalidateCell(c, r);
            }
        }
        return;
    }
    // Reached when the cell paints nothing or its area is empty; the base grid is then left to
    // deal with the position.
    InvalidateCell(ACol, ARow);
}

// Only the three merge fields change, so covered cells keep their text and colours and show them
// again after FreeMerge. A reversed range or a start without an item is ignored.
void TKivoBoxGrid::CellMerge(int StartCol, int StartRow, int EndCol, int EndRow)
{
    if (StartCol > EndCol || EndRow < StartRow)
        return;
    TCellDataItem* s = GetCellItem(StartCol, StartRow);
    if (!s)
        return;
    int tlCol = StartCol, tlRow = StartRow;
    // Merging again from the same top-left cell never shrinks its block: with an end at (1, 1), a
    // call ending at (2, 2) moves it there, and one ending at (0, 1) leaves it.
    if (s->Merge == 1) {
        s->MergeCol = std::max(s->MergeCol, EndCol);
        s->MergeRow = std::max(s->MergeRow, EndRow);
    } else if (s->Merge == 2 && GetCellItem(s->MergeCol, s->MergeRow) &&
               GetCellItem(s->MergeCol, s->MergeRow)->Merge == 1) {
        tlCol = s->MergeCol;
        tlRow = s->MergeRow;
    } else {
        // Free, or covered by no block: the start becomes the top-left cell.
        s->Merge = 1;
        // The end is kept as given, even beyond the grid; PaintArea cuts it when painting.
        s->MergeCol = EndCol;
        s->MergeRow = EndRow;
    }
    // Cells beyond the grid are left alone.
    const int lastCol = std::min(EndCol, ColCount() - 1), lastRow = std::min(EndRow, RowCount() - 1);
    for (int c = tlCol; c <= lastCol; ++c) {
        for (int r = tlRow; r <= lastRow; ++r) {
            if (c == tlCol && r == tlRow)
                continue;
            if (TCellDataItem* cell = GetCellItem(c, r)) {
                // Covered cells point straight at the top-left cell, so one step finds the block.
                // A cell that headed another block loses that role here, and those it covered are
                // painted as free unless this block takes them too.
                cell->Merge = 2;
                cell->MergeCol = tlCol;
                cell->MergeRow = tlRow;
            }
        }
    }
    InvalidateGrid();
}

// Any cell of a block may be named; a covered one leads to its top-left cell first.
void TKivoBoxGrid::FreeMerge(int ACol, int ARow)
{
    TCellDataItem* cell = GetCellItem(ACol, ARow);
    if (!cell || cell->Merge == 0)
        return;
    int tlCol = ACol, tlRow = ARow;
    if (cell->Merge == 2) {
        const TCellDataItem* o = GetCellItem(cell->MergeCol, cell->MergeRow);
        if (!o || o->Merge != 1) {
            // No block to free: only this cell.
            cell->Merge = cell->MergeCol = cell->MergeRow = 0;
            RefreshCell(ACol, ARow);
            return;
        }
        tlCol = cell->MergeCol;
        tlRow = cell->MergeRow;
    }
    TCellDataItem* tl = GetCellItem(tlCol, tlRow);
    // The bounds are worked out before the loop because its first step zeroes the top-left cell's
    // own fields. The std::max keeps the top-left cell itself in the range when its stored end
    // lies before it.
    const int lastCol = std::min(std::max(tl->MergeCol, tlCol), ColCount() - 1);
    const int lastRow = std::min(std::max(tl->MergeRow, tlRow), RowCount() - 1);
    for (int c = tlCol; c <= lastCol; ++c) {
        for (int r = tlRow; r <= lastRow; ++r) {
            if (TCellDataItem* b = GetCellItem(c, r)) {
                b->Merge = b->MergeCol = b->MergeRow = 0;
                InvalidateCell(c, r);
            }
        }
    }
    // A top-left cell beyond the grid's counts is not reached by the loop above and is freed here.
    if (tl->Merge != 0) {
        tl->Merge = tl->MergeCol = tl->MergeRow = 0;
        InvalidateCell(tlCol, tlRow);
    }
}

void TKivoBoxGrid::ClearCell(int ACol, int ARow)
{
    TCellDataItem* cell = GetCellItem(ACol, ARow);
    if (!cell)
        return;
    // This has to come before Clear, which wipes the merge fields that lead to the rest of the
    // block. Afterwards only the cell's own rectangle could be found.
    RefreshCell(ACol, ARow);
    cell->Clear();
    InvalidateCell(ACol, ARow);
}

void TKivoBoxGrid::Clear()
{
    for (int r = 0; r < fBoxRowCount; ++r)
        for (int c = 0; c < fBoxColCount; ++c)
            if (TCellDataItem* cell = GetCellItem(c, r))
                cell->Clear();
    InvalidateGrid();
}

void TKivoBoxGrid::ClearLink()
{
    // Runs over the group's own counts, so cells beyond the box counts lose their links as well.
    for (int c = 0; c < fColGroup->Count(); ++c) {
        TCellGroup* cells = fColGroup->Items(c)->CellGroup();
        for (int r = 0; r < cells->Count(); ++r)
            cells->Items(r)->Link.clear();
    }
    InvalidateGrid();
}

TShiftState TKivoBoxGrid::MouseShift(Qt::KeyboardModifiers Shift) const
{
    return ShiftFromMouse(Shift, LastMouseButtons()) | (InDoubleClick() ? ssDouble : 0u);
}

void TKivoBoxGrid::MouseDown(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // In automatic drag mode the left button's press starts a drag instead.
    if (fDragMode == TDragMode::dmAutomatic && Button == TMouseButton::mbLeft) {
        // The drag is under way at once, so this press raises no OnMouseDown, and its release goes
        // to EndDrag in MouseUp without OnClick or OnMouseUp.
        BeginDrag(true);
        return;
    }
    if (OnMouseDown) {
        // The handler is called through a copy because it may replace or clear the event while it
        // runs, which would destroy the function being executed. The other copied handlers are
        // copied for the same reason.
        const TMouseEvent e = OnMouseDown;
        e(this, Button, MouseShift(Shift), X, Y);
    }
}

void TKivoBoxGrid::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (fDragPhase != DragPhase::None) {
        // Drag positions are global, so that they can be compared with fDragStart and looked up
        // across windows. The distance is the sum of both directions: with a threshold of 10, a
        // move of 6 right and 4 down starts the drag, and this same move is then handed to DragTo.
        const QPoint global = mapToGlobal(QPoint(X, Y));
        if (fDragPhase == DragPhase::Pending && (global - fDragStart).manhattanLength() >= fDragThreshold)
            BeginDrag(true);
        if (fDragPhase == DragPhase::Dragging) {
            DragTo(global);
            return;
        }
    }
    if (fSelectMouseMove) {
        const TGridCoord at = MouseCoord(X, Y);
        if (at.X >= 0 && at.Y >= 0) {
            if (at != fHover) {
                fHover = TGridCoord{Col(), Row()};
                SetCurrent(at.X, at.Y);
                RefreshCell(fHover.X, fHover.Y);
                RefreshCell(at.X, at.Y);
            }
        } else if (fHover.X >= 0) {
            // The test of fHover.X lets this run once on leaving the cells; further moves outside
            // them repaint nothing.
            RefreshCell(fHover.X, fHover.Y);
            fHover = TGridCoord{};
        }
    }
    if (OnMouseMove) {
        const TMouseMoveEvent e = OnMouseMove;
        e(this, MouseShift(Shift), X, Y);
    }
}

void TKivoBoxGrid::MouseUp(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // A release ends a drag (dropped where the pointer is); it is no click.
    if (fDragPhase == DragPhase::Dragging) {
        // EndDrag reports the drop at fDragAt, so the release point is stored first. The target
        // remains the one the last DragTo found.
        fDragAt = mapToGlobal(QPoint(X, Y));
        EndDrag(true);
        return;
    }
    // A pending drag that never went the threshold distance ends here without drag events, and the
    // press still counts as a click. OnClick comes before OnMouseUp.
    fDragPhase = DragPhase::None;
    if (Button == TGridMouseButton::mbLeft && OnClick)
        OnClick(this);
    if (OnMouseUp) {
        const TMouseEvent e = OnMouseUp;
        e(this, Button, MouseShift(Shift), X, Y);
    }
}

void TKivoBoxGrid::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

bool TKivoBoxGrid::SelectCell(int ACol, int ARow)
{
    // Without a handler each cell may be selected; a handler vetoes by setting the flag to false.
    bool can = true;
    if (OnSelectCell) {
        const TSelectCellEvent e = OnSelectCell;
        e(this, ACol, ARow, can);
    }
    return can;
}

bool TKivoBoxGrid::DoMouseWheel(Qt::KeyboardModifiers Shift, int WheelDelta, const QPoint& MousePos)
{
    bool handled = false;
    if (OnMouseWheel) {
        const TMouseWheelEvent e = OnMouseWheel;
        e(this, ShiftFromMouse(Shift, LastMouseButtons()), WheelDelta, MousePos, handled);
    }
    return handled;
}

bool TKivoBoxGrid::WheelNotch(const TMouseWheelUpDownEvent& e, Qt::KeyboardModifiers Shift, const QPoint& MousePos)
{
    bool handled = false;
    if (e) {
        // The parameter refers to the grid's own event member, so it too is copied before the
        // call.
        const TMouseWheelUpDownEvent copy = e;
        copy(this, ShiftFromMouse(Shift, LastMouseButtons()), MousePos, handled);
    }
    return handled;
}

bool TKivoBoxGrid::DoMouseWheelDown(Qt::KeyboardModifiers Shift, const QPoint& MousePos)
{
    return WheelNotch(OnMouseWheelDown, Shift, MousePos);
}

bool TKivoBoxGrid::DoMouseWheelUp(Qt::KeyboardModifiers Shift, const QPoint& MousePos)
{
    return WheelNotch(OnMouseWheelUp, Shift, MousePos);
}

void TKivoBoxGrid::keyPressEvent(QKeyEvent* e)
{
    // Escape is taken from the host only while a drag is under way; a pending drag leaves it an
    // ordinary key.
    if (fDragPhase == DragPhase::Dragging && e->key() == Qt::Key_Escape) {
        EndDrag(false);
        e->accept();
        return;
    }
    const quint16 original = QtKeyToVirtualKey(e->key(), e->modifiers());
    quint16 key = original;
    if (OnKeyDown) {
        const TVKeyEvent handler = OnKeyDown;
        handler(this, key, ShiftFromModifiers(e->modifiers()));
    }
    // A handler swallows a key by setting it to 0. Keys without a virtual key code are 0 from the
    // start and have to go on, hence the test of the original.
    if (key == 0 && original != 0) {
        e->accept();
        return;
    }
    if (!e->text().isEmpty() && OnKeyPress) {
        QChar ch = e->text().front();
        const TKeyPressEvent handler = OnKeyPress;
        handler(this, ch);
        if (ch.isNull()) {
            e->accept();
            return;
        }
    }
    // A key the handler changed is handled as the new key.
    if (key != original) {
        // The base class gets a new event with the changed key and the old modifiers and text. Its
        // accepted state is copied back, because Qt passes an ignored key event on to the parent
        // widget.
        QKeyEvent changed(e->type(), VirtualKeyToQtKey(key), e->modifiers(), e->text(), e->isAutoRepeat());
        CellGrid::keyPressEvent(&changed);
        e->setAccepted(changed.isAccepted());
        return;
    }
    CellGrid::keyPressEvent(e);
}

void TKivoBoxGrid::keyReleaseEvent(QKeyEvent* e)
{
    // The handler works on a local key: changing it has no effect, and the base class handles the
    // release as it came.
    quint16 key = QtKeyToVirtualKey(e->key(), e->modifiers());
    if (OnKeyUp) {
        const TVKeyEvent handler = OnKeyUp;
        handler(this, key, ShiftFromModifiers(e->modifiers()));
    }
    CellGrid::keyReleaseEvent(e);
}

// ---- drags

void TKivoBoxGrid::BeginDrag(bool Immediate, int Threshold)
{
    // A second call during a drag is ignored, so it cannot reset the target and lose its leave
    // event.
    if (fDragPhase == DragPhase::Dragging)
        return;
    fDragStart = fDragAt = mapToGlobal(LastMousePos());
    if (!Immediate) {
        fDragPhase = DragPhase::Pending;
        fDragThreshold = Threshold < 0 ? QApplication::startDragDistance() : Threshold;
        return;
    }
    // The phase and the cleared fields are set before OnStartDrag, so a handler finds the drag
    // running and may end it. The handler may supply a drag object, which is only pointed to and
    // must live until the drag ends; without one the grid itself is the source.
    fDragPhase = DragPhase::Dragging;
    fDragObject = nullptr;
    fDragTarget = nullptr;
    fDragAccepted = false;
    if (OnStartDrag) {
        const TStartDragEvent e = OnStartDrag;
        e(this, fDragObject);
    }
}

bool TKivoBoxGrid::DragOverHere(QObject* Source, const QPoint& At, TDragState State)
{
    // A target without a handler takes no drop.
    bool accept = bool(OnDragOver);
    if (accept) {
        // The answer starts as true, so a handler that leaves it alone accepts the drag.
        const TDragOverEvent e = OnDragOver;
        e(this, Source, At.x(), At.y(), State, accept);
    }
    return accept;
}

void TKivoBoxGrid::DragTo(const QPoint& global)
{
    fDragAt = global;
    // The widget under the pointer may be a child of a grid, so the search climbs to the nearest
    // box grid. The source grid can be its own target.
    QWidget* under = QApplication::widgetAt(global);
    while (under && !qobject_cast<TKivoBoxGrid*>(under))
        under = under->parentWidget();
    TKivoBoxGrid* target = qobject_cast<TKivoBoxGrid*>(under);
    QObject* source = DragSource();
    if (target != fDragTarget) {
        // The old target hears its leave before the new one hears its enter. A target destroyed
        // meanwhile reads as null and is told nothing.
        if (fDragTarget)
            fDragTarget->DragOverHere(source, fDragTarget->mapFromGlobal(global), TDragState::dsDragLeave);
        fDragTarget = target;
        // Off any box grid the answer becomes false; otherwise the latest answer is kept for
        // EndDrag.
        fDragAccepted = target && target->DragOverHere(source, target->mapFromGlobal(global), TDragState::dsDragEnter);
    } else if (target) {
        fDragAccepted = target->DragOverHere(source, target->mapFromGlobal(global), TDragState::dsDragMove);
    }
}

void TKivoBoxGrid::EndDrag(bool Drop)
{
    // A drag that is only pending is dropped silently, without OnEndDrag, because OnStartDrag was
    // never raised.
    if (fDragPhase != DragPhase::Dragging) {
        fDragPhase = DragPhase::None;
        return;
    }
    // The phase and target are reset before any event is raised, so a handler that calls EndDrag
    // again ends at the test above. The local guarded pointer becomes null if a handler destroys
    // the target.
    fDragPhase = DragPhase::None;
    const QPointer<TKivoBoxGrid> target = fDragTarget;
    fDragTarget = nullptr;
    QObject* source = DragSource();
    const bool dropped = Drop && target && fDragAccepted;
    QPoint at;
    if (target) {
        const QPoint local = target->mapFromGlobal(fDragAt);
        if (dropped) {
            at = local;
            if (target->OnDragDrop) {
                const TDragDropEvent e = target->OnDragDrop;
                e(target, source, local.x(), local.y());
            }
        } else {
            // The drag leaves a target it was not dropped on.
            target->DragOverHere(source, local, TDragState::dsDragLeave);
        }
    }
    if (OnEndDrag) {
        const TEndDragEvent e = OnEndDrag;
        // After a cancelled or refused drag the host gets a null target and the point (0, 0);
        // after a drop it gets the place in the target's own coordinates.
        e(this, dropped ? target.data() : nullptr, at.x(), at.y());
    }
}

}  // namespace kivo
