#include "kivoct/series/UKivoColorLineTool.h"

#include "kivoct/util/SetupValue.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartWidget.h"

#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace kivo {

TColorLineToolEx::TColorLineToolEx(QObject* AOwner) : ChartAxisTool(AOwner)
{
    FTimer = new QTimer(this);
    FTimer->setInterval(3000);
    QObject::connect(FTimer, &QTimer::timeout, this, [this] { OnTimer(); });
}

TColorLineToolEx::~TColorLineToolEx()
{
    FTimer->stop();
}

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
    FStyle = clCustom;
    if (!IDragging || DragRepaint) {
        if (FValue == Value) return;
        FValue = Value;
        Repaint();
    } else {
        FValue = Value;
    }
}

void TColorLineToolEx::SetBlink(bool Value)
{
    FBlink = Value;
    if (Value) FTimer->start();
    else FTimer->stop();
}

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
        default: return FValue;
    }
}

double TColorLineToolEx::LimitValue(double AValue) const
{
    const ChartAxis* a = Axis();
    if (!a) return AValue;
    const double v0 = a->CalcPosPoint(a->IStartPos()), v1 = a->CalcPosPoint(a->IEndPos());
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
    // Drawing pulls a draggable line into view; callers rely on the value moving.
    if (AllowDrag && !NoLimitDrag) FValue = LimitValue(FValue);
    const int p = LinePos();
    if (FStyle != clStart && FStyle != clEnd) {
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
        int x = r.left() + 2;
        const ChartFont saved = Canvas.Font();
        FTextRect = QRect();
        if (TextVisible) {
            Canvas.SetFontColor(Pen().Color);
            Canvas.TextOut(x, p, Text);
            Canvas.SetFontColor(saved.Color);
            FTextRect |= QRect(x, p, Canvas.TextWidth(Text), Canvas.TextHeight());
            x += Canvas.TextWidth(Text) + 5;
        }
        if (ValueVisible) {
            Canvas.SetFontColor(Pen().Color);
            Canvas.TextOut(x, p, FloatToStr(FValue));
            Canvas.SetFontColor(saved.Color);
            FTextRect |= QRect(x, p, Canvas.TextWidth(FloatToStr(FValue)), Canvas.TextHeight());
        }
        Canvas.HorizLine(r.left(), r.right(), p);
        return;
    }
    if (!(chart->View3D() || !IDragging || DragRepaint) || FDrawBehind) return;
    if (a->Horizontal()) Canvas.VertLine(p, r.top(), r.bottom());
    else if (WideColorLine) Canvas.HorizLine(0, chart->ChartWidth(), p);
    else Canvas.HorizLine(r.left(), r.right(), p);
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
                chart->DrawLive(outline);
                erased = true;
                FStyle = clCustom;
                FValue = v;
            }
            chart->SetCancelMouse(true);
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
            DoEndDragLine();
            IDragging = false;
            return;
    }
}

}  // namespace kivo
