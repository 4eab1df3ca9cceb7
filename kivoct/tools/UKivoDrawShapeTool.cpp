/*
 * Lets the user draw, select, move and resize figures over a chart, and paints them after the
 * chart has drawn itself. Shapes keep their ends in axis values and are converted to pixels for
 * each painting or hit test, so they follow zooming and scrolling. A drag works on two pixel
 * points held by the tool, shown as an erasable figure on the live frame, and the release turns
 * these back into axis values. Shapes belong to the tool's list and reach the tool through it for
 * the default pen, the axes and repaints.
 */
#include "kivoct/tools/UKivoDrawShapeTool.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartResources.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kivo {

namespace {

// Half size of a handle in pixels. The corners are inclusive, so a handle covers 3 + 1 + 3 = 7
// pixels each way.
constexpr int kHandle = 3;

// Orders the corners first, because an end may lie left of or above the start, and QRect::contains
// and the drawing calls are given a normal rectangle this way.
QRect RectOf(int l, int t, int r, int b)
{
    return QRect(QPoint(std::min(l, r), std::min(t, b)), QPoint(std::max(l, r), std::max(t, b)));
}

bool OneBitmapStyle(TDrawShapeStyle s)
{
    return s == dlUpArrow || s == dlDownArrow || s == dlLeftArrow || s == dlRightArrow;
}

// Styles placed by a single click. NewDrawing accepts them without a drag and works out their end
// point itself.
bool OnePointStyle(TDrawShapeStyle s)
{
    return s == dlVertLine || s == dlHorzLine || OneBitmapStyle(s);
}

int CursorOfStyle(TDrawShapeStyle s)
{
    switch (s) {
    case dlUpArrow: return 6;
    case dlDownArrow: return 7;
    case dlLeftArrow: return 8;
    case dlRightArrow: return 9;
    default: return 5;
    }
}

// A picture that could not be found stays a null image and skips the transparency step.
QImage LoadArrow(const char* name)
{
    const QImage picture = ChartResources::Picture(QString::fromLatin1(name));
    return picture.isNull() ? picture : ChartCanvas::MakeTransparent(picture);
}

}  // namespace

// ---- TDrawShape

TDrawShape::TDrawShape(TCollection* Collection) : TCollectionItem(Collection) {}

// Clears the tool's selection while the shape is still whole, so the tool is not left pointing at
// a shape being destroyed.
TDrawShape::~TDrawShape()
{
    if (TDrawShapeTool* tool = Parent())
        if (tool->ISelected == this) tool->ISelected = nullptr;
}

// Adds a shape from code, with both ends in axis values. OnNewLine runs before the repaint, so
// what a handler changes on the shape is already in the next picture. The handler is passed the
// shape here, but the tool when NewDrawing fires it.
TDrawShape* TDrawShape::CreateXY(TCollection* Collection, double X0, double Y0, double X1, double Y1)
{
    auto* shape = new TDrawShape(Collection);
    shape->StartPos = QPointF(X0, Y0);
    shape->EndPos = QPointF(X1, Y1);
    if (TDrawShapeTool* tool = shape->Parent()) {
        if (tool->OnNewLine) tool->OnNewLine(shape);
        tool->Repaint();
    }
    return shape;
}

TDrawShapeTool* TDrawShape::Parent() const
{
    auto* lines = static_cast<TDrawShapes*>(Collection());
    return lines ? lines->Tool() : nullptr;
}

// Creates the shape's own pen on first use as a copy of the tool's pen. After that the shape no
// longer follows changes to the tool's pen, so code that only wants to read a pen asks HasPen
// first.
ChartPen& TDrawShape::Pen()
{
    if (!FPen) {
        TDrawShapeTool* tool = Parent();
        FPen = std::make_unique<ChartPen>(tool ? tool->Pen() : ChartPen());
    }
    return *FPen;
}

// Null drops the own pen and puts the shape back on the tool's pen; any other value is copied into
// the own pen, which Pen() creates if needed.
void TDrawShape::SetPen(const ChartPen* Value)
{
    if (!Value) {
        FPen.reset();
        if (TDrawShapeTool* tool = Parent()) tool->Repaint();
        return;
    }
    Pen() = *Value;
    if (TDrawShapeTool* tool = Parent()) tool->Repaint();
}

void TDrawShape::SetStyle(TDrawShapeStyle Value)
{
    if (FStyle == Value) return;
    FStyle = Value;
    if (TDrawShapeTool* tool = Parent()) tool->Repaint();
}

ChartAxis* TDrawShape::VertAxis() const
{
    return FVertAxis.data();
}

// Does not repaint, unlike the other setters here; the caller does that when the change must show
// at once.
void TDrawShape::SetVertAxis(ChartAxis* Value)
{
    FVertAxis = Value;
}

void TDrawShape::SetCoord(double& Field, double Value)
{
    if (Field == Value) return;
    Field = Value;
    if (TDrawShapeTool* tool = Parent()) tool->Repaint();
}

// Copies the values without repainting, which is left to callers such as SetLines. The self check
// matters because the points are cleared before they are copied. A source without its own pen
// removes this shape's pen too, so both then use their tool's.
bool TDrawShape::Assign(const QObject* Source)
{
    auto* src = qobject_cast<const TDrawShape*>(Source);
    if (!src) return TCollectionItem::Assign(Source);
    if (src == this) return true;
    StartPos = src->StartPos;
    EndPos = src->EndPos;
    FStyle = src->FStyle;
    if (src->FPen)
        FPen = std::make_unique<ChartPen>(*src->FPen);
    else
        FPen.reset();
    // A copy that dropped these lost the stroke, its colour and its pane.
    FColor = src->FColor;
    FVertAxis = src->FVertAxis;
    FPoints.Clear();
    FPoints.Assign(src->FPoints);
    return true;
}

// The horizontal position comes from the tool's axis; the vertical one is replaced when the shape
// has an axis of its own, as a shape in another pane would otherwise be measured on the wrong
// scale. Without a tool the result is (0, 0).
QPoint TDrawShape::StartPixel() const
{
    TDrawShapeTool* tool = Parent();
    if (!tool) return {};
    QPoint p = tool->AxisPoint(StartPos);
    if (FVertAxis) p.setY(FVertAxis->CalcPosValue(StartPos.y()));
    return p;
}

QPoint TDrawShape::EndPixel() const
{
    TDrawShapeTool* tool = Parent();
    if (!tool) return {};
    QPoint p = tool->AxisPoint(EndPos);
    if (FVertAxis) p.setY(FVertAxis->CalcPosValue(EndPos.y()));
    return p;
}

QRect TDrawShape::StartHandle() const
{
    const QPoint s = StartPixel();
    return RectOf(s.x() - kHandle, s.y() - kHandle, s.x() + kHandle, s.y() + kHandle);
}

QRect TDrawShape::EndHandle() const
{
    const QPoint e = EndPixel();
    return RectOf(e.x() - kHandle, e.y() - kHandle, e.x() + kHandle, e.y() + kHandle);
}

// Tests one part of the shape. The two handles are tested by their fixed squares and ignore
// PixelsTolerance; chNone tests the body, whose rule depends on the style.
bool TDrawShape::Clicked(int X, int Y, TDrawShapeHandle AHandle, int PixelsTolerance) const
{
    const QPoint p(X, Y);
    if (AHandle == chStart) return StartHandle().contains(p);
    if (AHandle == chEnd) return EndHandle().contains(p);
    const QPoint s = StartPixel();
    const QPoint e = EndPixel();
    TDrawShapeTool* tool = Parent();
    // A tolerance below the drawn width would miss pixels of a wide line (at
    // 0 a 2-pixel line is hit only on its centre): the body is hit within
    // half the pen width plus one pixel of it, or the given tolerance.
    int width = FPen ? FPen->Width : tool ? tool->Pen().Width : 1;
    if (FStyle == dlPencil) width *= 2;
    // A pen width of 1 gives (1 + 1) / 2 + 1 = 2 pixels and a width of 5 gives 6 / 2 + 1 = 4. A
    // larger tolerance from the caller wins.
    const int tolerance = std::max(PixelsTolerance, (std::max(width, 1) + 1) / 2 + 1);
    auto near = [&](int x0, int y0, int x1, int y1) {
        return ChartCanvas::PointOnLine(p, QPoint(x0, y0), QPoint(x1, y1), tolerance);
    };
    ChartWidget* chart = tool ? tool->ParentChart() : nullptr;
    switch (FStyle) {
    case dlLine: return near(s.x(), s.y(), e.x(), e.y());
    case dlHorizParallel: return near(s.x(), s.y(), e.x(), s.y()) || near(s.x(), e.y(), e.x(), e.y());
    case dlRectangle:
    case dlEllipse:
    // These three are hit anywhere inside the box spanned by their ends, not just on the outline.
    case dlAngle: return RectOf(s.x(), s.y(), e.x(), e.y()).contains(p);
    case dlVertLine: return near(s.x(), 0, s.x(), chart ? chart->ChartHeight() : 0);
    case dlHorzLine: return near(0, s.y(), chart ? chart->ChartWidth() : 0, s.y());
    case dlUpArrow:
    case dlLeftArrow:
    case dlRightArrow: return RectOf(s.x() - 6, s.y(), s.x() + 6, s.y() + 12).contains(p);
    // Uses the same offset as the bitmap in DrawShape: a start pixel of (100, 50) gives a box from
    // (86, 42) to (98, 54).
    case dlDownArrow: return RectOf(s.x() - 14, s.y() - 8, s.x() - 2, s.y() + 4).contains(p);
    case dlVertParallel:
    case dlPencil: return near(s.x(), s.y(), s.x(), e.y()) || near(e.x(), s.y(), e.x(), e.y());
    }
    return false;
}

// Pencil strokes and arrows get no handles. On a black chart the handles are light grey, as black
// ones would not show.
void TDrawShape::DrawHandles(ChartCanvas& Canvas) const
{
    if (FStyle == dlPencil || OneBitmapStyle(FStyle)) return;
    TDrawShapeTool* tool = Parent();
    ChartWidget* chart = tool ? tool->ParentChart() : nullptr;
    const bool black = chart && chart->Color() == clBlack;
    Canvas.SetBrushClear(true);
    Canvas.SetPen(ChartPen(black ? TColor(0x00C0C0C0) : clBlack, 1, psSolid));
    Canvas.Rectangle(StartHandle());
    Canvas.Rectangle(EndHandle());
}

// ---- TDrawShapes

TDrawShapes::TDrawShapes(TDrawShapeTool* AOwner) : TCollection(nullptr), FTool(AOwner) {}

TCollectionItem* TDrawShapes::NewItem()
{
    return new TDrawShape(this);
}

// Goes through CreateXY and so fires OnNewLine and repaints; NewItem does neither.
TDrawShape* TDrawShapes::AddLine(double X0, double Y0, double X1, double Y1)
{
    return TDrawShape::CreateXY(this, X0, Y0, X1, Y1);
}

TDrawShape* TDrawShapes::Last() const
{
    return Count() > 0 ? Get(Count() - 1) : nullptr;
}

// Copies Value into the shape already at Index rather than storing the pointer, so the caller
// keeps its object.
void TDrawShapes::Put(int Index, const TDrawShape* Value)
{
    if (TDrawShape* item = Get(Index)) item->Assign(Value);
}

bool TDrawShapes::Assign(const QObject* source)
{
    auto* src = qobject_cast<const TDrawShapes*>(source);
    if (!src) return TCollection::Assign(source);
    // Without this check Clear would empty the source before it is read.
    if (src == this) return true;
    Clear();
    for (int i = 0; i < src->Count(); ++i) NewItem()->Assign(src->Get(i));
    return true;
}

// ---- TDrawShapeTool

TDrawShapeTool::TDrawShapeTool(QObject* AOwner) : ChartSeriesTool(AOwner)
{
    FLines = new TDrawShapes(this);
    fUpArrow = LoadArrow("UP_ARROW");
    fDownArrow = LoadArrow("DOWN_ARROW");
    fLeftArrow = LoadArrow("LEFT_ARROW");
    fRightArrow = LoadArrow("RIGHT_ARROW");
}

// The list is deleted here by hand, while the tool's members still exist, because a shape's
// destructor reaches back to ISelected through Parent().
TDrawShapeTool::~TDrawShapeTool()
{
    IDestroying = true;
    ISelected = nullptr;
    delete FLines;
    FLines = nullptr;
}

// Copies the settings and the shapes themselves. The separate vertical axis, the selection and the
// event handlers are not taken over.
void TDrawShapeTool::Assign(const TDrawShapeTool& Source)
{
    if (&Source == this) return;
    FButton = Source.FButton;
    FClick = Source.FClick;
    FEnableDraw = Source.FEnableDraw;
    FEnableSelect = Source.FEnableSelect;
    SetLines(Source.FLines);
    FSelectNew = Source.FSelectNew;
    FStyle = Source.FStyle;
    SetPen(Source.Pen());
    SetActive(Source.Active());
}

void TDrawShapeTool::SetEnableSelect(bool Value)
{
    if (FEnableSelect == Value) return;
    FEnableSelect = Value;
    if (!Value) {
        ISelected = nullptr;
        Repaint();
    }
}

// The list receives copies and Value stays with the caller; null empties the list. The selection
// goes first because the shape it points to is about to be replaced.
void TDrawShapeTool::SetLines(const TDrawShapes* Value)
{
    ISelected = nullptr;
    if (Value) FLines->Assign(Value);
    else FLines->Clear();
    Repaint();
}

ChartAxis* TDrawShapeTool::VertAxis() const
{
    return fVertAxis.data();
}

void TDrawShapeTool::SetVertAxis(ChartAxis* Value)
{
    fVertAxis = Value;
}

void TDrawShapeTool::SetSelected(TDrawShape* Value)
{
    ISelected = Value;
    Repaint();
}

// Axis values to pixels. A missing axis gives 0 for its coordinate.
QPoint TDrawShapeTool::AxisPoint(const QPointF& P) const
{
    ChartAxis* h = GetHorizAxis();
    ChartAxis* v = GetVertAxis();
    return QPoint(h ? h->CalcPosValue(P.x()) : 0, v ? v->CalcPosValue(P.y()) : 0);
}

// The reverse of AxisPoint: P is in pixels and the result is in axis values. The vertical value is
// on the tool's axis, so callers replace it when a shape has its own.
QPointF TDrawShapeTool::ScreenPoint(const QPoint& P) const
{
    ChartAxis* h = GetHorizAxis();
    ChartAxis* v = GetVertAxis();
    return QPointF(h ? h->CalcPosPoint(P.x()) : 0.0, v ? v->CalcPosPoint(P.y()) : 0.0);
}

// Finds the shape under the pointer, not which part of it was hit. All bodies are tried before any
// start handle, and those before any end handle. In each pass the selected shape comes first, then
// the list from its lowest index.
TDrawShape* TDrawShapeTool::Clicked(int X, int Y, int Tolerance) const
{
    // The chart is flat: no depth to project back from.
    for (TDrawShapeHandle h : {chNone, chStart, chEnd}) {
        if (ISelected && ISelected->Clicked(X, Y, h, Tolerance)) return ISelected.data();
        for (int i = 0; i < FLines->Count(); ++i)
            if (TDrawShape* s = FLines->Get(i); s->Clicked(X, Y, h, Tolerance)) return s;
    }
    return nullptr;
}

// The drag state and the selection are reset before the delete, so nothing that runs during it or
// in the repaint works on the old shape.
void TDrawShapeTool::DeleteSelected()
{
    TDrawShape* s = ISelected.data();
    if (!s) return;
    IDrawing = false;
    IHandle = chNone;
    ISelected = nullptr;
    delete s;
    Repaint();
}

// Drops a figure still being drawn, together with its recorded stroke; the repaint removes what
// was drawn live. A drag of an existing shape is not affected.
void TDrawShapeTool::CancelDrawing()
{
    if (!IDrawing) return;
    IDrawing = false;
    IPoints.Clear();
    Repaint();
}

const QImage& TDrawShapeTool::ArrowImage(TDrawShapeStyle Style) const
{
    switch (Style) {
    case dlDownArrow: return fDownArrow;
    case dlLeftArrow: return fLeftArrow;
    case dlRightArrow: return fRightArrow;
    default: return fUpArrow;
    }
}

// Draws one figure between two pixels, for both the painted chart and the live drag. Shape may be
// null while a new figure is being drawn.
void TDrawShapeTool::DrawShape(ChartCanvas& Canvas, const TDrawShape* Shape, const QPoint& P0, TDrawShapeStyle Style,
                               const QPoint& P1, bool Drawing) const
{
    // A live figure keeps the pen set by ReDrawShape. Setting the shape's colour here would spoil
    // the mixed colour that lets a second drawing erase the first.
    if (Shape && !Drawing) {
        Canvas.SetPenColor(Shape->Color());
        Canvas.SetBrushColor(Shape->Color());
    }
    Canvas.SetBrushClear(true);
    ChartWidget* chart = ParentChart();
    switch (Style) {
    case dlLine: Canvas.Line(P0.x(), P0.y(), P1.x(), P1.y()); break;
    case dlVertParallel:
        Canvas.Line(P0.x(), P0.y(), P0.x(), P1.y());
        Canvas.Line(P1.x(), P0.y(), P1.x(), P1.y());
        break;
    case dlHorizParallel:
        Canvas.Line(P0.x(), P0.y(), P1.x(), P0.y());
        Canvas.Line(P0.x(), P1.y(), P1.x(), P1.y());
        break;
    case dlRectangle: Canvas.Rectangle(RectOf(P0.x(), P0.y(), P1.x(), P1.y())); break;
    case dlEllipse: Canvas.Ellipse(RectOf(P0.x(), P0.y(), P1.x(), P1.y())); break;
    case dlAngle:
        Canvas.Line(P0.x(), P0.y(), P1.x(), P1.y());
        // During a drag a level base line is added, always to the right: from x 100 to 60 the
        // distance is 40, so it runs from 100 to 140.
        if (Drawing) Canvas.Line(P0.x(), P0.y(), P0.x() + std::abs(P0.x() - P1.x()), P0.y());
        break;
    case dlVertLine: Canvas.Line(P0.x(), 0, P0.x(), chart ? chart->ChartHeight() : 0); break;
    case dlHorzLine: Canvas.Line(0, P0.y(), chart ? chart->ChartWidth() : 0, P0.y()); break;
    case dlPencil:
        // The stroke is rebuilt from its stored axis values, and P0 and P1 are not used. With no
        // shape or no points nothing is drawn here; the Move handler shows a growing stroke.
        if (Shape && Shape->Points().Count() > 0) {
            ChartAxis* h = GetHorizAxis();
            ChartAxis* v = Shape->VertAxis() ? Shape->VertAxis() : GetVertAxis();
            if (!h || !v) break;
            QPolygon poly;
            for (int i = 0; i < Shape->Points().Count(); ++i) {
                const QPointF p = Shape->Points().Point(i);
                poly << QPoint(h->CalcPosValue(p.x()), v->CalcPosValue(p.y()));
            }
            ChartPen pen = Canvas.Pen();
            pen.Color = Shape->Color();
            // Clicked doubles the pencil's width in the same way, so a change here must be made
            // there too.
            pen.Width = pen.Width * 2;
            Canvas.SetPen(pen);
            Canvas.Polyline(poly);
        }
        break;
    case dlUpArrow: Canvas.Draw(P0.x() + 2, P0.y() + 1, fUpArrow, true); break;
    case dlDownArrow: Canvas.Draw(P0.x() - 14, P0.y() - 8, fDownArrow, true); break;
    case dlLeftArrow: Canvas.Draw(P0.x(), P0.y() + 1, fLeftArrow, true); break;
    case dlRightArrow: Canvas.Draw(P0.x(), P0.y() + 1, fRightArrow, true); break;
    }
}

// Draws the dragged figure at FromPoint and ToPoint in an inverting mode. A second call with both
// points unchanged erases it.
void TDrawShapeTool::ReDrawShape(const TDrawShape* Shape)
{
    ChartWidget* chart = ParentChart();
    if (!chart) return;
    chart->DrawLive([&](ChartCanvas& c) {
        // HasPen is checked first, so the cast cannot make Pen() create a pen on a shape that had
        // none.
        ChartPen pen = Shape && Shape->HasPen() ? const_cast<TDrawShape*>(Shape)->Pen() : Pen();
        // Mixes in the background so that the result shows the pen's own colour. On black,
        // 0x0000FF becomes 0xFFFF00, and NotXor over 0x000000 turns that back into 0x0000FF. On
        // white the colour is left as it is.
        pen.Color = TColor(unsigned(pen.Color) ^ (0xFFFFFFu - (unsigned(chart->BackColor()) & 0xFFFFFFu)));
        pen.Mode = ChartPenMode::NotXor;
        c.SetPen(pen);
        c.SetBrushClear(true);
        c.SetBackTransparent(true);
        DrawShape(c, Shape, FromPoint, Shape ? Shape->Style() : FStyle, ToPoint, true);
        c.SetPenMode(ChartPenMode::Copy);
    });
}

// With a series that has both axes the drawing is kept inside the area they span; otherwise the
// whole chart rectangle is used.
QRect TDrawShapeTool::ClipDrawingRegion() const
{
    ChartWidget* chart = ParentChart();
    if (!chart) return {};
    if (Series()) {
        ChartAxis* h = GetHorizAxis();
        ChartAxis* v = GetVertAxis();
        if (h && v) return QRect(QPoint(h->IStartPos(), v->IStartPos()), QPoint(h->IEndPos(), v->IEndPos()));
    }
    return chart->ChartRect();
}

void TDrawShapeTool::ChartEvent(ChartToolEvent AEvent)
{
    if (AEvent != ChartToolEvent::AfterDraw || FLines->Count() == 0) return;
    ChartCanvas* canvas = Canvas();
    if (!canvas) return;
    canvas->SetBackTransparent(true);
    canvas->ClipRectangle(ClipDrawingRegion());
    for (int i = 0; i < FLines->Count(); ++i) {
        TDrawShape* s = FLines->Get(i);
        // HasPen is asked first so that painting does not give each shape a pen of its own.
        canvas->SetPen(s->HasPen() ? s->Pen() : Pen());
        DrawShape(*canvas, s, s->StartPixel(), s->Style(), s->EndPixel(), false);
    }
    // Drawn after all the shapes so that none of them covers the handles.
    if (ISelected) ISelected->DrawHandles(*canvas);
    canvas->UnClipRectangle();
}

// Turns the two pixel points of a finished drag into a shape in the list. It is called while
// IDrawing is still set; the caller resets it.
void TDrawShapeTool::NewDrawing()
{
    const bool onePoint = OnePointStyle(FStyle);
    // A click without a drag makes no shape, except for the styles that need only one point.
    if (!onePoint && FromPoint == ToPoint) return;
    auto* s = new TDrawShape(FLines);
    s->SetColor(Pen().Color);
    s->StartPos = ScreenPoint(FromPoint);
    s->SetStyle(FStyle);
    ChartAxis* v = fVertAxis.data();
    if (onePoint) {
        // The 40 is in axis values, not pixels: a start at (12, 100) gets its end at (12, 60).
        // With a separate axis the end's height is taken from ToPoint instead.
        s->EndPos = QPointF(s->StartPos.x(), s->StartPos.y() - 40);
        if (v) {
            s->SetVertAxis(v);
            s->StartPos.setY(v->CalcPosPoint(FromPoint.y()));
            s->EndPos.setY(v->CalcPosPoint(ToPoint.y()));
        }
        // Both ends coincide for a full-length line, so its two handles are drawn on one spot.
        if (FStyle == dlVertLine || FStyle == dlHorzLine) s->EndPos = s->StartPos;
    } else {
        s->EndPos = ScreenPoint(ToPoint);
        if (v) {
            // The stroke's points were converted on the axis held since the press, so the shape
            // must keep that one to show them at the right height.
            s->SetVertAxis(FStyle == dlPencil ? FSelectedAxis.data() : v);
            s->StartPos.setY(v->CalcPosPoint(FromPoint.y()));
            s->EndPos.setY(v->CalcPosPoint(ToPoint.y()));
        }
        if (FStyle == dlPencil) s->Points().Assign(IPoints);
    }
    if (FSelectNew) {
        ISelected = s;
        // The points are read back from the stored values, so they match the place where the shape
        // will be painted.
        FromPoint = s->StartPixel();
        ToPoint = s->EndPixel();
    }
    if (FStyle != dlPencil || onePoint) Repaint();
    if (OnNewLine) OnNewLine(this);
}

// Runs the whole interaction: a press selects, grabs or starts a figure, moves change only the
// pixel points, and the release writes the result into the shape. A shape's stored values
// therefore stay untouched during a drag.
void TDrawShapeTool::ChartMouseEvent(ChartMouseKind AEvent, ChartButton Button, ChartShift, int X, int Y)
{
    ChartWidget* chart = ParentChart();
    if (!chart) return;
    const QPoint mouse(X, Y);
    // Adds the pointer's place to the stroke in axis values. Nothing is recorded unless the
    // separate vertical axis was set at the press.
    auto recordPoint = [&] {
        ChartAxis* h = GetHorizAxis();
        if (FSelectedAxis && h) IPoints.AddPoint(h->CalcPosPoint(X), FSelectedAxis->CalcPosPoint(Y));
    };
    switch (AEvent) {
    case ChartMouseKind::Down:
        if (Button != FButton) break;
        // With selection switched off every press counts as a miss and can start a new figure,
        // even on top of a shape.
        if (TDrawShape* hit = FEnableSelect ? Clicked(X, Y) : nullptr) {
            FromPoint = hit->StartPixel();
            ToPoint = hit->EndPixel();
            IPoint = mouse;
            // The whole shape is grabbed by default. Only a press on a shape that is already
            // selected can take one of its ends.
            IHandle = chSeries;
            if (hit != ISelected) {
                bool allow = true;
                if (OnSelecting) OnSelecting(this, hit, allow);
                if (allow) {
                    const bool hadOne = bool(ISelected);
                    ISelected = hit;
                    // Handles of the former selection can only be removed by a repaint; when there
                    // was none, drawing the new ones on the live frame is enough.
                    if (hadOne) Repaint();
                    else chart->DrawLive([hit](ChartCanvas& c) { hit->DrawHandles(c); });
                    if (OnSelect) OnSelect(this);
                }
            } else if (hit->Style() != dlVertLine && hit->Style() != dlHorzLine) {
                if (hit->Clicked(X, Y, chStart, FClick)) IHandle = chStart;
                else if (hit->Clicked(X, Y, chEnd, FClick)) IHandle = chEnd;
            }
            chart->SetCancelMouse(true);
        } else {
            if (ISelected) {
                ISelected = nullptr;
                Repaint();
            }
            if (FEnableDraw) {
                IDrawing = true;
                FromPoint = ToPoint = mouse;
                // The first move starts by erasing, so a figure must already be there for it to
                // erase.
                ReDrawShape(nullptr);
                chart->SetCancelMouse(true);
                if (FStyle == dlPencil) {
                    IPoints.Clear();
                    // Held for the whole stroke, so that all its points are measured on one axis
                    // even if the tool's axis is changed meanwhile.
                    FSelectedAxis = fVertAxis;
                    recordPoint();
                }
            }
        }
        break;
    case ChartMouseKind::Move:
        if (IDrawing || IHandle != chNone) {
            // Null makes ReDrawShape use the tool's own pen and style, which is what a new figure
            // has.
            const TDrawShape* moving = IDrawing ? nullptr : ISelected.data();
            // Erases the figure at its old place, so it must run before FromPoint or ToPoint
            // changes; the matching call below draws it at the new one.
            if (FStyle != dlPencil) ReDrawShape(moving);
            if (IDrawing || IHandle == chEnd) {
                if (FStyle == dlPencil && IDrawing) {
                    // ToPoint still holds the previous pointer position. Each segment is drawn
                    // with the normal pen and stays, so the stroke builds up on the live frame.
                    const QPoint from = ToPoint;
                    chart->DrawLive([&](ChartCanvas& c) {
                        ChartPen pen = Pen();
                        c.SetPen(pen);
                        c.Line(from.x(), from.y(), X, Y);
                    });
                    recordPoint();
                }
                ToPoint = mouse;
            } else if (IHandle == chStart) {
                FromPoint = mouse;
            } else if (IHandle == chSeries) {
                // The step since the last event, not since the press. Moves from x 100 to 105 and
                // then 108 add 5 and 3, 8 in all, because IPoint is advanced each time.
                const QPoint d = mouse - IPoint;
                FromPoint += d;
                ToPoint += d;
                IPoint = mouse;
            }
            if (FStyle != dlPencil) ReDrawShape(moving);
            chart->SetCancelMouse(true);
            IMoved = true;
            if (OnDragLine) OnDragLine(this);
        } else if (FEnableSelect) {
            TDrawShape* sel = ISelected.data();
            // The ends are tested before the body, as the resize cursor would otherwise be hidden
            // by the move cursor. Full-length lines can only be moved whole.
            if (sel && sel->Style() != dlVertLine && sel->Style() != dlHorzLine &&
                (sel->Clicked(X, Y, chStart, FClick) || sel->Clicked(X, Y, chEnd, FClick))) {
                chart->SetChartCursor(crSizeNESW);
                chart->SetCancelMouse(true);
            } else if (Clicked(X, Y)) {
                chart->SetChartCursor(crSizeAll);
                chart->SetCancelMouse(true);
            }
        }
        break;
    case ChartMouseKind::Up:
        if (Button != FButton) break;
        if (IHandle != chNone && ISelected) {
            TDrawShape* s = ISelected.data();
            ChartAxis* v = s->VertAxis();
            if (IHandle == chSeries) {
                // The whole drawing moves by the pointer's way in axis values,
                // its stroke too: its shape stays as it was. (Taking both ends
                // anew from their pixels bent it by a pixel each time, and
                // left a stroke behind.)
                const QPoint was = s->StartPixel();
                // Both pixels go through the same conversion, so the rounding of the start cancels
                // out. If a start of 10.4 reads back as 10.3 and the target reads 13.3, the way is
                // 3.0 and the new start is 13.4.
                QPointF by = ScreenPoint(FromPoint) - ScreenPoint(was);
                // A shape with its own axis needs the vertical way on that scale, not on the
                // tool's.
                if (v) by.setY(v->CalcPosPoint(FromPoint.y()) - v->CalcPosPoint(was.y()));
                s->StartPos += by;
                s->EndPos += by;
                s->Points().Translate(by);
            }
            if (IHandle == chStart) {
                s->StartPos = ScreenPoint(FromPoint);
                if (v) s->StartPos.setY(v->CalcPosPoint(FromPoint.y()));
            }
            if (IHandle == chEnd) {
                s->EndPos = ScreenPoint(ToPoint);
                if (v) s->EndPos.setY(v->CalcPosPoint(ToPoint.y()));
            }
            // Ends the drag before the repaint and the handler run, so neither finds a shape still
            // held.
            IHandle = chNone;
            Repaint();
            if (IMoved) {
                IMoved = false;
                if (OnDraggedLine) OnDraggedLine(this);
            }
        } else if (IDrawing) {
            NewDrawing();
        }
        IHandle = chNone;
        IDrawing = false;
        break;
    }
    // Shows the drawing cursor only if nothing has claimed the mouse event so far, which keeps the
    // move and resize cursors set above.
    if (!chart->CancelMouse() && FEnableDraw) {
        chart->SetChartCursor(CursorOfStyle(FStyle));
        chart->SetCancelMouse(true);
    }
}

}  // namespace kivo
