/*
 * Turns the chart's drawing and mouse events into one line tied to an axis. ChartEvent sends the
 * stage before the series and the stage after the drawing through InternalDrawLine to
 * DrawColorLine, which takes the pixel from LinePos and hands any caption to WriteCaption.
 * ChartMouseEvent works on the same FStyle and FValue: a drag makes the style custom and moves the
 * value, and the next drawing reads both. Nothing is painted or dragged until the tool has both an
 * axis and a chart.
 */
#include "kivoct/series/UKivoColorLineTool.h"

#include "kivoct/util/SetupValue.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartWidget.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kivo {

TColorLineToolEx::TColorLineToolEx(QObject* AOwner) : ChartAxisTool(AOwner)
{
    // Created stopped, and owned by the tool as its QObject parent. SetBlink starts it, and the
    // first step comes after 3 s, the length of the normal phase.
    FTimer = new QTimer(this);
    FTimer->setInterval(3000);
    QObject::connect(FTimer, &QTimer::timeout, this, [this] { OnTimer(); });
}

TColorLineToolEx::~TColorLineToolEx()
{
    FTimer->stop();
}

// Writes the fields directly because SetValue would turn a copied style such as clMaximum into
// clCustom, and each setter would repaint on its own. Caption, blink settings and handlers stay as
// the target had them.
void TColorLineToolEx::Assign(const TColorLineToolEx& Source)
{
    AllowDrag = Source.AllowDrag;
    DragRepaint = Source.DragRepaint;
    FDraw3D = Source.FDraw3D;
    FDrawBehind = Source.FDrawBehind;
    NoLimitDrag = Source.NoLimitDrag;
    FStyle = Source.FStyle;
    FValue = Source.FValue;
    SetPen(Source.Pen());
    SetActive(Source.Active());
    Repaint();
}

void TColorLineToolEx::SetDraw3D(bool Value)
{
    if (FDraw3D == Value) return;
    FDraw3D = Value;
    Repaint();
}

void TColorLineToolEx::SetDrawBehind(bool Value)
{
    if (FDrawBehind == Value) return;
    FDrawBehind = Value;
    Repaint();
}

void TColorLineToolEx::SetStyle(TColorLineStyleEx Value)
{
    if (FStyle == Value) return;
    FStyle = Value;
    Repaint();
}

void TColorLineToolEx::SetValue(double Value)
{
    // An explicit value pins the line, so the axis limits no longer decide where it stands.
    FStyle = clCustom;
    if (!IDragging || DragRepaint) {
        if (FValue == Value) return;
        FValue = Value;
        Repaint();
    } else {
        // In an outline drag the value is only stored; the repaint waits until the button is
        // released.
        FValue = Value;
    }
}

void TColorLineToolEx::SetBlink(bool Value)
{
    FBlink = Value;
    if (Value) FTimer->start();
    else FTimer->stop();
}

// Each step sets the interval to the length of the phase it enters: 1 s inverted, 3 s normal. The
// colour goes into the pen itself, so a pen colour set elsewhere is overwritten by Color or
// InvertColor at the next step, and the caption, written in the pen colour, blinks too.
void TColorLineToolEx::OnTimer()
{
    if (FPhase == 0) {
        FPhase = 1;
        FTimer->setInterval(1000);
        Pen().Color = InvertColor;
    } else {
        FPhase = 0;
        FTimer->setInterval(3000);
        Pen().Color = Color;
    }
    Repaint();
}

double TColorLineToolEx::CalcValue() const
{
    const ChartAxis* a = Axis();
    if (!a) return FValue;
    switch (FStyle) {
        case clMaximum: return a->Maximum();
        case clCenter: return (a->Maximum() + a->Minimum()) * 0.5;
        case clMinimum: return a->Minimum();
        // clStart and clEnd also land here, since they name pixels rather than values; LinePos
        // handles them before it asks for a value.
        default: return FValue;
    }
}

double TColorLineToolEx::LimitValue(double AValue) const
{
    const ChartAxis* a = Axis();
    if (!a) return AValue;
    const double v0 = a->CalcPosPoint(a->IStartPos()), v1 = a->CalcPosPoint(a->IEndPos());
    // The value at the start pixel may be the larger one, and std::clamp needs its bounds in
    // order. With 200 at the start and 100 at the end, 250 becomes 200 and 150 stays.
    return std::clamp(AValue, std::min(v0, v1), std::max(v0, v1));
}

int TColorLineToolEx::LinePos() const
{
    const ChartAxis* a = Axis();
    if (!a) return 0;
    if (FStyle == clStart) return a->IStartPos();
    if (FStyle == clEnd) return a->IEndPos();
    return a->CalcPosValue(CalcValue());
}

ChartWidget* TColorLineToolEx::Chart() const
{
    // IParent is a QPointer, so it reads null once that widget is destroyed and the tool's own
    // chart takes over.
    return IParent ? IParent.data() : ParentChart();
}

void TColorLineToolEx::SetParent(ChartWidget* Value)
{
    IParent = Value;
}

bool TColorLineToolEx::Clicked(int x, int y) const
{
    const ChartAxis* a = Axis();
    const ChartWidget* chart = Chart();
    if (!a || !chart) return false;
    const QRect r = chart->ChartRect();
    const int p = LinePos();
    if (a->Horizontal()) return std::abs(x - p) < 6 && y >= r.top() && y <= r.bottom();
    return std::abs(y - p) < 6 && x >= r.left() && x <= r.right();
}

void TColorLineToolEx::DrawColorLine(ChartCanvas& Canvas, bool Back)
{
    ChartAxis* a = Axis();
    ChartWidget* chart = Chart();
    if (!a || !chart) return;
    // Cleared before the early returns below, so a line that has left the axis does not keep the
    // text box of an earlier paint.
    if (!Back) FTextRect = QRect();
    // Drawing pulls a draggable line into view; callers rely on the value moving.
    if (AllowDrag && !NoLimitDrag) FValue = LimitValue(FValue);
    const int p = LinePos();
    if (FStyle != clStart && FStyle != clEnd) {
        // A value outside the visible axis draws nothing. The start and end styles skip this test
        // because they stand on the axis' own end pixels.
        if (p < std::min(a->IStartPos(), a->IEndPos()) || p > std::max(a->IStartPos(), a->IEndPos())) return;
    }
    const QRect r = chart->ChartRect();
    // The chart is flat: depth lines have no length and are left out.
    if (Back) {
        if (!(FDrawBehind || FDraw3D)) return;
        if (a->Horizontal()) {
            Canvas.VertLine(p, r.top(), r.bottom());
            return;
        }
        Canvas.HorizLine(r.left(), r.right(), p);
        return;
    }
    // While an outline is dragged on a flat chart the front pass stops here. The outline runs both
    // passes in not-xor mode, and a second stroke over the same pixels would undo the first.
    if (!(chart->View3D() || !IDragging || DragRepaint)) return;
    // The caption and value of a line behind the series come after them:
    // written with the line, the series crossed their letters.
    if (!a->Horizontal() && (FDrawBehind || FDraw3D)) WriteCaption(Canvas, p);
    if (FDrawBehind) return;
    if (a->Horizontal()) Canvas.VertLine(p, r.top(), r.bottom());
    else if (WideColorLine) Canvas.HorizLine(0, chart->ChartWidth(), p);
    else Canvas.HorizLine(r.left(), r.right(), p);
}

void TColorLineToolEx::WriteCaption(ChartCanvas& Canvas, int P)
{
    FTextRect = QRect();
    const QString caption = TextVisible ? Text : QString();
    const QString value = ValueVisible ? FloatToStr(FValue) : QString();
    const ChartAxis* a = Axis();
    ChartWidget* chart = Chart();
    if ((caption.isEmpty() && value.isEmpty()) || !a || !chart) return;
    const ChartFont saved = Canvas.Font();
    // The font must be set before anything is measured, as the height and widths below are those
    // of the chart's font. The saved font goes back at the end so that later drawing on this
    // canvas is not affected.
    Canvas.SetFont(chart->Font());
    const int th = Canvas.TextHeight();
    const int gap = caption.isEmpty() || value.isEmpty() ? 0 : 5;
    const int w = (caption.isEmpty() ? 0 : Canvas.TextWidth(caption)) + gap + (value.isEmpty() ? 0 : Canvas.TextWidth(value));
    const QRect r = chart->ChartRect();
    const int lo = std::min(a->IStartPos(), a->IEndPos()), hi = std::max(a->IStartPos(), a->IEndPos());
    // The labels the axes drew in front (a pane's hour labels) stay readable.
    std::vector<QRect> keep;
    for (const ChartAxis* axis : {chart->LeftAxis(), chart->RightAxis(), chart->TopAxis(), chart->BottomAxis()})
        keep.insert(keep.end(), axis->FrontLabelBoxes().begin(), axis->FrontLabelBoxes().end());
    for (const ChartAxis* axis : chart->CustomAxes())
        keep.insert(keep.end(), axis->FrontLabelBoxes().begin(), axis->FrontLabelBoxes().end());
    // Under the line, from the plotting area's left, as long as the axis'
    // rows hold it, else over the line; then right of the labels it would
    // cover, else on the other side of the line. A text at a pane's lowest
    // line ran out of the pane and under its hour labels ("-475" read "75").
    const int under = P, over = P - th;
    // With rows 0 to 199 and a text 14 high, a line at 180 has its text under it (180 + 13 = 193),
    // while a line at 190 would need row 203, so its text goes over it, from row 176.
    const int first = under + th - 1 <= hi ? under : over, second = first == under ? over : under;
    QRect box;
    for (const int y : {first, second}) {
        if (y < lo || y + th - 1 > hi) continue;
        QRect b(r.left() + 2, y, w, th);
        // A move can push the box onto a label already passed, so the labels are gone through
        // again until none is hit. For a label ending at 40 the box moves to 45, and its margin of
        // 4 then starts at 41, just clear. The box moves only to the right, so the loop ends.
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRect& k : keep)
                if (b.adjusted(-4, 0, 4, 0).intersects(k)) {
                    b.moveLeft(k.right() + 5);
                    moved = true;
                }
        }
        if (b.right() <= r.right() - 2) {
            box = b;
            break;
        }
    }
    // Neither side had room: the text goes to the left edge on the preferred side, even over
    // labels. The inner max keeps the clamp bounds in order when the axis has fewer rows than the
    // text.
    if (box.isNull()) box = QRect(r.left() + 2, std::clamp(first, lo, std::max(lo, hi - th + 1)), w, th);
    // On a box of the background that lets a fifth of the lines below show through.
    QColor back = ChartCanvas::ToQColor(chart->BackColor());
    back.setAlpha(204);
    QPainter& painter = Canvas.Painter();
    const QPainter::CompositionMode mode = painter.compositionMode();
    // The translucent fill blends only in this mode, and the painter may arrive in another one, so
    // the mode is put back afterwards.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(box.adjusted(-2, 0, 2, 0), back);
    painter.setCompositionMode(mode);
    int x = box.left();
    Canvas.SetFontColor(Pen().Color);
    if (!caption.isEmpty()) {
        Canvas.TextOut(x, box.top(), caption);
        x += Canvas.TextWidth(caption) + gap;
    }
    if (!value.isEmpty()) Canvas.TextOut(x, box.top(), value);
    Canvas.SetFont(saved);
    FTextRect = box;
}

void TColorLineToolEx::InternalDrawLine(ChartCanvas& Canvas, bool Back)
{
    Canvas.SetPen(Pen());
    Canvas.SetBackTransparent(true);
    DrawColorLine(Canvas, Back);
}

void TColorLineToolEx::DoEndDragLine()
{
    if (InternalOnEndDragLine) InternalOnEndDragLine(this);
    if (OnEndDragLine) OnEndDragLine(this);
}

void TColorLineToolEx::ChartEvent(ChartToolEvent AEvent)
{
    ChartAxisTool::ChartEvent(AEvent);
    if (!Axis()) return;
    ChartWidget* chart = Chart();
    ChartCanvas* canvas = chart ? chart->Canvas() : nullptr;
    if (!canvas) return;
    if (AEvent == ChartToolEvent::AfterDraw) InternalDrawLine(*canvas, false);
    else if (AEvent == ChartToolEvent::BeforeDrawSeries) InternalDrawLine(*canvas, true);
}

void TColorLineToolEx::ChartMouseEvent(ChartMouseKind AEvent, ChartButton Button, ChartShift, int X, int Y)
{
    ChartAxis* a = Axis();
    ChartWidget* chart = Chart();
    if (!AllowDrag || !a || !chart) return;
    switch (AEvent) {
        case ChartMouseKind::Down:
            if (Button != ChartButton::Left) return;
            // A press beside the line ends up here too and leaves IDragging false, so the moves
            // that follow only change the cursor.
            IDragging = Clicked(X, Y);
            chart->SetCancelMouse(IDragging);
            if (IDragging && OnBeginDragLine) OnBeginDragLine(this);
            return;
        case ChartMouseKind::Move: {
            if (!IDragging) {
                if (Clicked(X, Y)) {
                    chart->SetChartCursor(a->Horizontal() ? crHSplit : crVSplit);
                    chart->SetCancelMouse(true);
                }
                return;
            }
            double v = a->CalcPosPoint(a->Horizontal() ? X : Y);
            if (!NoLimitDrag) v = LimitValue(v);
            bool erased = false;
            auto outline = [this](ChartCanvas& c) {
                // A copy, so that the not-xor mode does not stay in the tool's own pen.
                ChartPen pen = Pen();
                pen.Mode = ChartPenMode::NotXor;
                c.SetPen(pen);
                c.SetBackTransparent(true);
                DrawColorLine(c, true);
                DrawColorLine(c, false);
            };
            if (DragRepaint) {
                SetValue(v);
            } else if (v != CalcValue()) {
                // A not-xor stroke repeated in the same place removes itself. This one must run
                // while FValue still holds the old position; the one after OnDragLine draws the
                // new position. If the value has not changed, both are skipped and the outline
                // stays.
                chart->DrawLive(outline);
                erased = true;
                FStyle = clCustom;
                FValue = v;
            }
            chart->SetCancelMouse(true);
            // Called on every dragged move, with the new value already stored. A value the handler
            // sets is the one the outline below shows.
            if (OnDragLine) OnDragLine(this);
            if (erased) {
                chart->DrawLive([&](ChartCanvas& c) {
                    outline(c);
                    c.SetPenMode(ChartPenMode::Copy);
                });
            }
            return;
        }
        case ChartMouseKind::Up:
            if (!IDragging) return;
            if (!DragRepaint) Repaint();
            // IDragging is cleared only after the handlers return, so Dragging() is still true
            // inside them.
            DoEndDragLine();
            IDragging = false;
            return;
    }
}

}  // namespace kivo
