/*
 * Draws a cursor of lines or a scope over the chart and lets the mouse drag it, or follow along,
 * with optional snapping to the points of a series. The position is held twice, as axis values
 * (IXValue, IYValue) and as the pixel IPoint; mouse moves and snapping change the values, and
 * CalcScreenPositions brings the pixel after them. Drawing is by exclusive or, so a second pass at
 * the same pixel removes the first. IPoint must therefore not change between the pass that erases
 * and the one before it.
 */
#include "kivoct/tools/UKivoCursorTool.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QPolygon>

#include <cmath>
#include <cstdlib>

namespace kivo {

TCursorToolEx::TCursorToolEx(QObject* AOwner) : ChartSeriesTool(AOwner) {}

// Writes the fields directly instead of through the value setters, so OnChange is not raised by
// DoChange.
void TCursorToolEx::Assign(const TCursorToolEx& Source)
{
    FUseChartRect = Source.FUseChartRect;
    IXValue = Source.IXValue;
    IYValue = Source.IYValue;
    ClickTolerance = Source.ClickTolerance;
    FollowMouse = Source.FollowMouse;
    FHorizSize = Source.FHorizSize;
    FScopeSize = Source.FScopeSize;
    FScopeStyle = Source.FScopeStyle;
    Snap = Source.Snap;
    SnapStyle = Source.SnapStyle;
    FStyle = Source.FStyle;
    FUseSeriesZ = Source.FUseSeriesZ;
    FVertSize = Source.FVertSize;
    SetPen(Source.Pen());
    SetActive(Source.Active());
    Repaint();
}

void TCursorToolEx::SetHorizSize(int Value)
{
    if (FHorizSize == Value) return;
    FHorizSize = Value;
    Repaint();
}

void TCursorToolEx::SetVertSize(int Value)
{
    if (FVertSize == Value) return;
    FVertSize = Value;
    Repaint();
}

void TCursorToolEx::SetScopeSize(int Value)
{
    if (FScopeSize == Value) return;
    FScopeSize = Value;
    Repaint();
}

void TCursorToolEx::SetScopeStyle(TCursorScopeStyle Value)
{
    if (FScopeStyle == Value) return;
    FScopeStyle = Value;
    Repaint();
}

// The style decides which of the two values snapping changes, so the snap is taken again. The
// pixel follows at the next AfterDraw.
void TCursorToolEx::SetStyle(TCursorToolStyle Value)
{
    if (FStyle == Value) return;
    FStyle = Value;
    SnapToPoint();
    Repaint();
}

void TCursorToolEx::SetUseSeriesZ(bool Value)
{
    if (FUseSeriesZ == Value) return;
    FUseSeriesZ = Value;
    Repaint();
}

void TCursorToolEx::SetUseChartRect(bool Value)
{
    if (FUseChartRect == Value) return;
    FUseChartRect = Value;
    Repaint();
}

void TCursorToolEx::SetXValue(double Value)
{
    if (IXValue == Value) return;
    IXValue = Value;
    // Forgets the last snapped point, so that the next mouse move onto a point raises OnSnapChange
    // even if it is the same one.
    IOldSnap = -1;
    DoChange();
}

void TCursorToolEx::SetYValue(double Value)
{
    if (IYValue == Value) return;
    IYValue = Value;
    IOldSnap = -1;
    DoChange();
}

void TCursorToolEx::DoChange()
{
    // The pixel has to be current before Changed passes it to the handler; -1 says that no series
    // point belongs to this position.
    CalcScreenPositions();
    Changed(-1);
    Repaint();
}

void TCursorToolEx::SetSeries(ChartSeries* Value)
{
    ChartSeriesTool::SetSeries(Value);
    IOldSnap = -1;
    if (Value) {
        SnapToPoint();
        Repaint();
    }
}

void TCursorToolEx::SetParentChart(ChartWidget* Value)
{
    ChartSeriesTool::SetParentChart(Value);
    Repaint();
}

void TCursorToolEx::Changed(int ValueIndex)
{
    if (OnChange) OnChange(this, IPoint.x(), IPoint.y(), IXValue, IYValue, Series(), ValueIndex);
}

ChartAxis* TCursorToolEx::HorizAxis() const { return GetHorizAxis(); }

ChartAxis* TCursorToolEx::VertAxis() const { return GetVertAxis(); }

namespace {

// An axis without a range (the chart's own axis where every pane has its
// own) turns every pixel into one value and that value into its middle.
bool Places(const ChartAxis* Axis)
{
    return Axis->Maximum() != Axis->Minimum();
}

}  // namespace

void TCursorToolEx::CalcScreenPositions()
{
    const ChartAxis* h = HorizAxis();
    const ChartAxis* v = VertAxis();
    // Without both axes IPoint stays where it was.
    if (!h || !v) return;
    // On such an axis the cursor keeps the pixel it was placed at.
    if (Places(h)) IPoint.setX(h->CalcPosValue(IXValue));
    if (Places(v)) IPoint.setY(v->CalcPosValue(IYValue));
}

// A grabbed horizontal line moves only up and down, so X is left alone, and a vertical one leaves
// Y alone. With ccBoth, or when following the mouse without a drag, both values change.
void TCursorToolEx::CalcValuePositions(int X, int Y)
{
    const ChartAxis* h = HorizAxis();
    const ChartAxis* v = VertAxis();
    if (!h || !v) return;
    if (IDragging != ccHorizontal) {
        IXValue = h->CalcPosPoint(X);
        if (!Places(h)) IPoint.setX(X);
    }
    if (IDragging != ccVertical) {
        IYValue = v->CalcPosPoint(Y);
        if (!Places(v)) IPoint.setY(Y);
    }
}

QRect TCursorToolEx::GetAxisRect()
{
    QRect r;
    ChartWidget* chart = ParentChart();
    if (FUseChartRect) {
        if (chart) r = chart->ChartRect();
    } else {
        const ChartAxis* h = HorizAxis();
        const ChartAxis* v = VertAxis();
        // normalized() covers an axis whose start pixel is greater than its end. Without both axes
        // the rectangle stays empty, and unless the handler fills it no point lies inside.
        if (h && v) r = QRect(QPoint(h->IStartPos(), v->IStartPos()), QPoint(h->IEndPos(), v->IEndPos())).normalized();
        if (OnGetAxisRect) OnGetAxisRect(this, r);
    }
    return r;
}

// Size 0 keeps the full extent of the axis rectangle. Any other size replaces it by that many
// pixels to either side, without clipping: FHorizSize 10 at X 200 gives 190 to 210.
QRect TCursorToolEx::MouseRectangle(int X, int Y, bool UseSizes)
{
    QRect r = GetAxisRect();
    if (UseSizes) {
        if (FHorizSize != 0) {
            r.setLeft(X - FHorizSize);
            r.setRight(X + FHorizSize);
        }
        if (FVertSize != 0) {
            r.setTop(Y - FVertSize);
            r.setBottom(Y + FVertSize);
        }
    }
    return r;
}

bool TCursorToolEx::InMouseRectangle(int X, int Y, bool UseSizes)
{
    const QRect r = MouseRectangle(X, Y, UseSizes);
    return X >= r.left() && X <= r.right() && Y >= r.top() && Y <= r.bottom();
}

// The crossing is tested first, since near it both lines are within reach. With IPoint at (100,
// 50) and a tolerance of 3 in style cssBoth, (102, 52) gives ccBoth and (180, 52) gives
// ccHorizontal.
TCursorClicked TCursorToolEx::Clicked(int x, int y)
{
    if (!InMouseRectangle(x, y, true)) return ccNone;
    const bool nearY = std::abs(y - IPoint.y()) <= ClickTolerance;
    const bool nearX = std::abs(x - IPoint.x()) <= ClickTolerance;
    if ((FStyle == cssBoth || FStyle == cssScope || FStyle == cssScopeOnly) && nearX && nearY) return ccBoth;
    if (FStyle != cssVertical && nearY) return ccHorizontal;
    if (FStyle != cssHorizontal && nearX) return ccVertical;
    return ccNone;
}

// SnapStyle goes before the cursor style in choosing the distance; the >= test relies on the order
// of the enumeration. Equal distances keep the lower index. The result is -1, with Difference -1,
// when there is no series or no point in range.
int TCursorToolEx::NearestPoint(TCursorToolStyle AStyle, double& Difference) const
{
    Difference = -1;
    const ChartSeries* s = Series();
    if (!s || s->Count() == 0) return -1;
    const int n = s->Count();
    int first = s->FirstValueIndex(), last = s->LastValueIndex();
    // Bounds outside the series are replaced by its first and last index.
    if (first < 0) first = 0;
    if (last < 0 || last >= n) last = n - 1;
    if (first >= n) return -1;
    int best = -1;
    for (int i = first; i <= last; ++i) {
        const double dx = std::abs(IXValue - s->XValues().Value(i));
        const double dy = std::abs(IYValue - s->YValues().Value(i));
        double d;
        if (SnapStyle == snsVertical) d = dy;
        else if (SnapStyle >= snsHorizontal) d = dx;
        else if (AStyle == cssHorizontal) d = dy;
        else if (AStyle == cssVertical) d = dx;
        else d = std::sqrt(dx * dx + dy * dy);  // in axis units, as the snap always measured
        // Difference starts at -1, below every distance, so the first point has to be taken by the
        // test on best.
        if (best < 0 || d < Difference) {
            best = i;
            Difference = d;
        }
    }
    return best;
}

// Changes values only; the caller has to bring IPoint up to date. A horizontal cursor takes just
// the point's Y and a vertical one just its X, so the other value stays as the mouse or setter
// left it.
int TCursorToolEx::SnapToPoint()
{
    const ChartSeries* s = Series();
    if (!s || !Snap) return -1;
    double d;
    const int i = NearestPoint(FStyle, d);
    if (i >= 0) {
        if (FStyle == cssHorizontal) {
            IYValue = s->YValues().Value(i);
        } else if (FStyle == cssVertical) {
            IXValue = s->XValues().Value(i);
        } else {
            IXValue = s->XValues().Value(i);
            IYValue = s->YValues().Value(i);
        }
    }
    return i;
}

void TCursorToolEx::DrawCursor(ChartCanvas& Canvas)
{
    ChartWidget* chart = ParentChart();
    ChartPen pen = Pen();
    const QColor back = ColorToQColor(chart->BackColor());
    const TColor backColor = back.isValid() ? QColorToColor(back) : clWhite;
    const QColor penQ = ColorToQColor(pen.Color);
    // Mixing in the background cancels it when drawn: (pen ^ back) ^ back is the pen colour again.
    // A black pen on white is drawn with 0xFFFFFF and shows as 0. Colours that do not convert fall
    // back to black for the pen and white for the background.
    pen.Color = (penQ.isValid() ? QColorToColor(penQ) : clBlack) ^ backColor;
    pen.Mode = ChartPenMode::Xor;
    Canvas.SetPen(pen);
    Canvas.SetBrushClear(true);
    const QRect r = MouseRectangle(IPoint.x(), IPoint.y(), true);
    const int x = IPoint.x(), y = IPoint.y();
    auto horiz = [&] { Canvas.HorizLine(r.left(), r.right(), y); };
    auto vert = [&] { Canvas.VertLine(x, r.top(), r.bottom()); };
    // The arms begin at the edge of the box and are as long as the cursor sizes: with FScopeSize 4
    // and FHorizSize 10 the left arm runs from x - 14 to x - 4. The cross box instead grows by
    // those sizes and keeps a small cross inside.
    auto scope = [&] {
        const int s = FScopeSize, h = FHorizSize, v = FVertSize;
        if (FScopeStyle == scsCrossBox) {
            Canvas.Rectangle(QRect(QPoint(x - h - s, y - v - s), QPoint(x + h + s, y + v + s)));
            Canvas.HorizLine(x - s, x + s, y);
            Canvas.VertLine(x, y - s, y + s);
            return;
        }
        Canvas.HorizLine(x - h - s, x - s, y);
        Canvas.HorizLine(x + s, x + h + s, y);
        Canvas.VertLine(x, y - v - s, y - s);
        Canvas.VertLine(x, y + s, y + v + s);
        const QRect box(QPoint(x - s, y - s), QPoint(x + s, y + s));
        if (FScopeStyle == scsBox) Canvas.Rectangle(box);
        else if (FScopeStyle == scsCircle) Canvas.Ellipse(box);
        else if (FScopeStyle == scsDiamond)
            Canvas.Polygon(QPolygon({QPoint(x - s, y), QPoint(x, y - s), QPoint(x + s, y), QPoint(x, y + s)}));
    };
    switch (FStyle) {
        case cssHorizontal: horiz(); break;
        case cssVertical: vert(); break;
        case cssBoth:
            horiz();
            vert();
            break;
        case cssScope:
            scope();
            horiz();
            vert();
            break;
        case cssScopeOnly: scope(); break;
    }
    // Later drawing on this canvas would otherwise still combine with what is below it.
    Canvas.SetPenMode(ChartPenMode::Copy);
}

void TCursorToolEx::RedrawCursor()
{
    ChartWidget* chart = ParentChart();
    if (!chart) return;
    chart->DrawLive([this](ChartCanvas& c) { DrawCursor(c); });
}

void TCursorToolEx::ChartEvent(ChartToolEvent AEvent)
{
    ChartSeriesTool::ChartEvent(AEvent);
    if (AEvent != ChartToolEvent::AfterDraw) return;
    // The axes may have a new scale since the last drawing, so the pixel is worked out again
    // before the cursor goes onto the new picture.
    CalcScreenPositions();
    RedrawCursor();
}

void TCursorToolEx::ChartMouseEvent(ChartMouseKind AEvent, ChartButton, ChartShift, int X, int Y)
{
    ChartWidget* chart = ParentChart();
    if (!chart) return;
    switch (AEvent) {
        case ChartMouseKind::Down:
            // A cursor that follows the mouse needs no grabbing, so the press is left to the
            // chart.
            if (FollowMouse) return;
            IDragging = Clicked(X, Y);
            if (IDragging != ccNone) chart->SetCancelMouse(true);
            return;
        case ChartMouseKind::Move: {
            // Tested against the full rectangle, without the cursor sizes. A drag that leaves it
            // is not ended: the cursor waits at its last place until the mouse returns or the
            // button is released.
            if ((IDragging != ccNone || FollowMouse) && InMouseRectangle(X, Y, false)) {
                // Erases the cursor at its old pixel. This has to come before CalcValuePositions,
                // which can itself move IPoint on an axis without a range.
                RedrawCursor();
                CalcValuePositions(X, Y);
                const int i = SnapToPoint();
                CalcScreenPositions();
                RedrawCursor();
                Changed(i);
                // OnChange comes with each such move, OnSnapChange only when the snapped index
                // differs from the last one, including a change to -1.
                if (OnSnapChange && i != IOldSnap)
                    OnSnapChange(this, IPoint.x(), IPoint.y(), IXValue, IYValue, Series(), i);
                IOldSnap = i;
                return;
            }
            // With nothing being moved, the pointer shape tells which part a press would grab and
            // which way it would move.
            const TCursorClicked part = Clicked(X, Y);
            if (part == ccHorizontal) chart->SetChartCursor(crVSplit);
            else if (part == ccVertical) chart->SetChartCursor(crHSplit);
            else if (part == ccBoth) chart->SetChartCursor(crSizeAll);
            if (part != ccNone) chart->SetCancelMouse(true);
            return;
        }
        case ChartMouseKind::Up: IDragging = ccNone; return;
    }
}

}  // namespace kivo
