/*
 * Keeps one picked part of a chart and turns mouse input into picks, drags of the chart's boxes
 * and resizes of the chart. The pick is spread over Part, FSeries, FAnnotation, FShape and FWall;
 * the selection setters and a left press empty them together, fill in the new pick and call
 * DoSelected, which repaints and notifies. ChartEvent draws the handles from the same fields once
 * the chart is drawn. A press arms a drag or a resize, moves carry it out, and the release reports
 * it and drops the flags.
 */
#include "kivoct/tools/UKivoSelectorTool.h"

#include "platform/chart/ChartAnnotationTool.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartShapePosition.h"
#include "platform/chart/ChartWidget.h"

#include <cstdlib>

namespace kivo {

TKivoSelectorTool::TKivoSelectorTool(QObject* AOwner) : ChartTool(AOwner) {}

TKivoSelectorTool::~TKivoSelectorTool()
{
    // Set first: from here on SeriesRemoved and DoSelected return at once, so no callback sees a
    // half-destroyed tool.
    IDestroying = true;
    SetSeries(nullptr);
    // A chart being destroyed has already let go of its tools.
    if (FListenChart && FListenChart == ParentChart()) FListenChart->RemoveSeriesRemovedListener(FListenerId);
}

void TKivoSelectorTool::SetHandleSize(int Value)
{
    if (FHandleSize == Value) return;
    FHandleSize = Value;
    Repaint();
}

void TKivoSelectorTool::SetParentChart(ChartWidget* Value)
{
    if (Value == ParentChart()) return;
    // FListenChart is a raw pointer, used only while it equals ParentChart(). This must therefore
    // run before the base call below changes the parent.
    if (FListenChart && FListenChart == ParentChart()) FListenChart->RemoveSeriesRemovedListener(FListenerId);
    FListenChart = nullptr;
    ChartTool::SetParentChart(Value);
    if (Value) {
        FListenChart = Value;
        FListenerId = Value->AddSeriesRemovedListener([this](ChartSeries* s) { SeriesRemoved(s); });
    }
}

void TKivoSelectorTool::SeriesRemoved(ChartSeries* Value)
{
    if (IDestroying) return;
    if (Value && Part.Part == cpSeries && Part.Series == Value) ClearSelection();
}

ChartSeries* TKivoSelectorTool::Series() const
{
    return Part.Series;
}

void TKivoSelectorTool::SetSeries(ChartSeries* Value)
{
    if (Part.Part == cpSeries && Part.Series == Value && Value) return;
    // Null undoes only a pick that carries a series; a picked annotation or wall stays. It also
    // does so silently, while ClearSelection notifies.
    if (!Value && !Part.Series) return;
    EmptySelection();
    if (!Value) return;
    Part.Part = cpSeries;
    Part.Series = Value;
    FSeries = Value;
    // A series on another chart takes the tool with it, which also moves the removal listener,
    // before DoSelected repaints.
    if (Value->ParentChart() && Value->ParentChart() != ParentChart()) SetParentChart(Value->ParentChart());
    Part.PointIndex = -1;
    DoSelected();
}

ChartAnnotationTool* TKivoSelectorTool::Annotation() const
{
    return FAnnotation.data();
}

void TKivoSelectorTool::SetAnnotation(ChartAnnotationTool* Value)
{
    if (Part.Part == cpNone && FAnnotation == Value) return;
    EmptySelection();
    FAnnotation = Value;
    FShape = Value ? &Value->Shape() : nullptr;
    // An annotation has no part code of its own: Part stays cpNone, so code that reads the pick
    // has to look at FAnnotation first.
    Part.Part = cpNone;
    DoSelected();
}

void TKivoSelectorTool::SetWall(TChartWall Value)
{
    if (Part.Part == cpNone && FWall == Value) return;
    EmptySelection();
    FWall = Value;
    Part.Part = Value == TChartWall::Back ? cpChartRect : cpNone;
    DoSelected();
}

void TKivoSelectorTool::ClearSelection()
{
    // Part alone can't tell whether something is picked, since an annotation or the wall Other
    // leaves it at cpNone.
    if (Part.Part != cpNone || FAnnotation || FShape || FWall != TChartWall::None) {
        EmptySelection();
        DoSelected();
    }
}

// Resets the data only: no repaint, no OnSelected, and the drag and resize flags stay. Callers
// fill in the new pick and then call DoSelected.
void TKivoSelectorTool::EmptySelection()
{
    Part = ChartClickedPart{};
    FSeries = nullptr;
    FAnnotation = nullptr;
    FShape = nullptr;
    FWall = TChartWall::None;
}

void TKivoSelectorTool::StopDragging()
{
    IDragging = false;
    IDragged = false;
    IResizingChart = false;
    IResized = false;
}

void TKivoSelectorTool::DoSelected()
{
    if (IDestroying) return;
    Repaint();
    if (OnSelected) OnSelected(this);
}

QObject* TKivoSelectorTool::GetSelection() const
{
    // Must come before the switch, where the cpNone of an annotation pick would return the chart.
    if (FAnnotation) return FAnnotation.data();
    switch (Part.Part) {
    case cpNone: return ParentChart();
    case cpAxis:
    case cpAxisTitle: return Part.Axis;
    case cpSeries:
    case cpSeriesMarks: return Part.Series;
    case cpChartRect: return ParentChart();
    default: return nullptr;  // the boxes are no objects of their own: DraggingShape
    }
}

// Returns the chart's own box, not a copy, so moving it moves the legend or title itself. Parts
// without a box give nullptr, which also keeps them from being dragged.
ChartShapePosition* TKivoSelectorTool::ShapeOfPart(int p) const
{
    ChartWidget* chart = ParentChart();
    if (!chart) return nullptr;
    switch (p) {
    case cpLegend: return &chart->Legend();
    case cpTitle: return &chart->Title();
    case cpFoot: return &chart->Foot();
    case cpSubTitle: return &chart->SubTitle();
    case cpSubFoot: return &chart->SubFoot();
    default: return nullptr;
    }
}

ChartShapePosition* TKivoSelectorTool::SelectedTitle() const
{
    return Part.Part == cpLegend ? nullptr : ShapeOfPart(Part.Part);
}

// Less than 8 pixels from the corner on both axes, inside or outside: for a 400 x 300 chart, X 393
// to 407 and Y 293 to 307.
bool TKivoSelectorTool::ClickedCorner(int X, int Y) const
{
    ChartWidget* chart = ParentChart();
    return chart && std::abs(X - chart->ChartWidth()) < 8 && std::abs(Y - chart->ChartHeight()) < 8;
}

void TKivoSelectorTool::ChartEvent(ChartToolEvent AEvent)
{
    ChartWidget* chart = ParentChart();
    ChartCanvas* canvas = Canvas();
    if (AEvent != ChartToolEvent::AfterDraw || !chart || !canvas || chart->Printing() || !DrawHandles) return;
    canvas->SetPen(Pen());
    canvas->SetBrush(Brush());
    const int h = FHandleSize;
    auto handle = [&](int x, int y) { canvas->Rectangle(x - h, y - h, x + h, y + h); };
    auto corners = [&](const QRect& r) {
        handle(r.left(), r.top());
        handle(r.right(), r.top());
        handle(r.left(), r.bottom());
        handle(r.right(), r.bottom());
    };
    // Tested before FShape, which SetAnnotation also sets, and before Part, whose cpNone would put
    // the handles around the whole chart.
    if (FAnnotation) {
        corners(FAnnotation->Bounds());
        return;
    }
    if (FShape) {
        if (FShape->Width() > 0) corners(FShape->Bounds());
        return;
    }
    switch (Part.Part) {
    case cpNone: {
        // Moved in by the handle size so the squares, which reach h pixels to each side of their
        // centre, stay inside the chart.
        const QRect r = chart->ChartBounds().adjusted(h, h, -h, -h);
        if (r.width() > 0) corners(r);
        break;
    }
    case cpChartRect: corners(chart->ChartRect()); break;
    case cpSeriesMarks:
        if (ChartSeries* s = Part.Series) {
            // A negative index from the series falls back to the full range, 0 to Count() - 1.
            const int first = s->FirstValueIndex() < 0 ? 0 : s->FirstValueIndex();
            int last = s->LastValueIndex() < 0 ? s->Count() - 1 : s->LastValueIndex();
            int n = last - first;
            if (n == 0) n = s->Count();
            // Long ranges are thinned out: first 0 and last 99 give n = 99 and step 4, so 25 marks
            // (0, 4 ... 96) are tried. Indexes without a mark position are skipped.
            const int step = n < 21 ? 1 : n / 20;
            for (int i = first; i <= last && step > 0; i += step)
                if (const ChartMarkPosition* p = s->Marks().Position(i)) corners(p->Rect);
        }
        break;
    case cpAxisTitle:
        if (Part.Axis) {
            // The title sits beside the axis; its box as the axis reports it.
            const QRect r(Part.Axis->PosAxis() - 10, Part.Axis->IStartPos(), 10, Part.Axis->IAxisSize());
            if (r.width() > 0) corners(r);
        }
        break;
    default: break;  // axes and series have no handles
    }
}

void TKivoSelectorTool::ChartMouseEvent(ChartMouseKind AEvent, ChartButton Button, ChartShift Shift, int X, int Y)
{
    ChartWidget* chart = ParentChart();
    if (!chart || (Shift & ssDouble)) return;
    switch (AEvent) {
    case ChartMouseKind::Down:
        if (Button != ChartButton::Left) break;
        // Tested before the pick is emptied, so starting a resize keeps the current selection.
        if (AllowResizeChart && ClickedCorner(X, Y)) {
            IResizingChart = true;
            IResized = false;
            chart->SetCancelMouse(true);
            break;
        }
        IResizingChart = false;
        EmptySelection();
        Part = chart->ClickedPart(X, Y);
        FSeries = Part.Series;
        FShape = ShapeOfPart(Part.Part);
        if (Part.Part == cpChartRect) FWall = TChartWall::Back;
        DoSelected();
        // FShape is read after DoSelected, so an OnSelected handler that clears the pick also
        // prevents the drag.
        if (AllowDrag && FShape) {
            IDragging = true;
            // Offset from the pointer to the box's corner, so the box doesn't jump to the pointer.
            // Left 100 pressed at X 110 gives -10.
            IDif = QPoint(FShape->Left() - X, FShape->Top() - Y);
            IDragged = false;
            chart->SetCancelMouse(true);
        }
        break;
    case ChartMouseKind::Move:
        if (IDragging && FShape) {
            chart->SetCancelMouse(true);
            const int left = X + IDif.x();
            // The first move must exceed 2 pixels: with the offset -10 and Left 100, X 112 gives
            // 102 and is ignored, X 113 gives 103 and moves the box. Once IDragged is set, both
            // axes follow by single pixels.
            if (left != FShape->Left() && (IDragged || std::abs(left - FShape->Left()) > 2)) {
                FShape->SetLeft(left);
                IDragged = true;
            }
            const int top = Y + IDif.y();
            if (top != FShape->Top() && (IDragged || std::abs(top - FShape->Top()) > 2)) {
                FShape->SetTop(top);
                IDragged = true;
            }
            if (IDragged) chart->Invalidate();
            // Called on each move of an armed drag, even below the threshold; OnDragged at the
            // release needs a real movement.
            if (OnDragging) OnDragging(this);
        } else if (IResizingChart) {
            if (chart->width() != X) chart->resize(X, chart->height());
            if (chart->height() != Y) chart->resize(chart->width(), Y);
            IResized = true;
            chart->SetCancelMouse(true);
            if (OnResizing) OnResizing(this);
        } else if (Cursor != 0) {
            bool over = false;
            for (int i = 0; i < chart->ToolCount() && !over; ++i)
                if (auto* a = dynamic_cast<ChartAnnotationTool*>(chart->Tool(i))) over = a->Clicked(X, Y);
            if (!over) {
                const int p = chart->ClickedPart(X, Y).Part;
                over = p != cpNone && p != cpChartRect;
            }
            if (over) {
                chart->SetChartCursor(Cursor);
                chart->SetCancelMouse(true);
            }
        }
        break;
    case ChartMouseKind::Up:
        // Both reports must precede StopDragging, which clears the flags they depend on.
        if (IDragged && OnDragged) OnDragged(this);
        if (IResized && OnResized) OnResized(this);
        StopDragging();
        break;
    }
}

}  // namespace kivo
