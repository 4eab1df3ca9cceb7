/*
 * Draws a line at an axis value and lets the user drag it. The value is the stored state, and its
 * pixel is worked out through the axis for each draw and hit test, so the line follows when the
 * axis scale changes. A left press on the line starts a drag, moves turn the mouse pixel back into
 * a value, and the release ends it. Without an axis or a chart, drawing and mouse handling do
 * nothing.
 */
#include "platform/chart/ChartColorLineTool.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartWidget.h"

#include <algorithm>

namespace kivo {

ChartColorLineTool::ChartColorLineTool(QObject* owner) : ChartAxisTool(owner) {}

void ChartColorLineTool::SetValue(double value) {
    if (value_ == value) return;
    value_ = value;
    Repaint();
}

void ChartColorLineTool::SetDrawBehind(bool value) {
    drawBehind_ = value;
    Repaint();
}

int ChartColorLineTool::LinePos() const {
    const ChartAxis* a = Axis();
    return a ? a->CalcPosValue(value_) : 0;
}

double ChartColorLineTool::LimitValue(double value) const {
    const ChartAxis* a = Axis();
    if (!a) return value;
    const double v0 = a->CalcPosPoint(a->IStartPos()), v1 = a->CalcPosPoint(a->IEndPos());
    // The start pixel may hold the larger value, and std::clamp needs its bounds in order. With
    // ends of 200 and 100, a value of 250 becomes 200.
    return std::clamp(value, std::min(v0, v1), std::max(v0, v1));
}

bool ChartColorLineTool::Clicked(int x, int y) const {
    const ChartAxis* a = Axis();
    const ChartWidget* chart = ParentChart();
    if (!a || !chart) return false;
    const QRect r = chart->ChartRect();
    const int p = LinePos();
    // A horizontal axis gives a vertical line, so x is tested against the line and y against the
    // plot. A line at 50 is hit from 47 to 53.
    if (a->Horizontal()) return std::abs(x - p) <= 3 && y >= r.top() && y <= r.bottom();
    return std::abs(y - p) <= 3 && x >= r.left() && x <= r.right();
}

void ChartColorLineTool::DrawLine(ChartCanvas& c) {
    const ChartAxis* a = Axis();
    const ChartWidget* chart = ParentChart();
    if (!a || !chart) return;
    const QRect r = chart->ChartRect();
    const int p = LinePos();
    c.SetPen(Pen());
    if (a->Horizontal()) {
        if (p >= r.left() && p <= r.right()) c.VertLine(p, r.top(), r.bottom());
    } else if (p >= std::min(a->IStartPos(), a->IEndPos()) && p <= std::max(a->IStartPos(), a->IEndPos())) {
        c.HorizLine(r.left(), r.right(), p);
    }
}

void ChartColorLineTool::ChartEvent(ChartToolEvent event) {
    ChartCanvas* c = Canvas();
    if (!c) return;
    // drawBehind_ picks exactly one of the two events, so the line is drawn once per pass.
    if ((event == ChartToolEvent::BeforeDrawSeries && drawBehind_) || (event == ChartToolEvent::AfterDraw && !drawBehind_)) DrawLine(*c);
}

void ChartColorLineTool::ChartMouseEvent(ChartMouseKind kind, ChartButton button, ChartShift, int x, int y) {
    ChartWidget* chart = ParentChart();
    ChartAxis* a = Axis();
    if (!allowDrag_ || !chart || !a) return;
    switch (kind) {
        case ChartMouseKind::Down:
            if (button != ChartButton::Left) return;
            dragging_ = Clicked(x, y);
            if (dragging_) {
                chart->SetCancelMouse(true);
                if (onBeginDrag_) onBeginDrag_(this);
            }
            return;
        case ChartMouseKind::Move:
            if (dragging_) {
                double v = a->CalcPosPoint(a->Horizontal() ? x : y);
                if (!noLimitDrag_) v = LimitValue(v);
                // The value is set before the handler runs, so onDrag_ reads the new position,
                // already limited.
                SetValue(v);
                chart->SetCancelMouse(true);
                if (onDrag_) onDrag_(this);
            } else if (Clicked(x, y)) {
                chart->SetChartCursor(a->Horizontal() ? crHSplit : crVSplit);
                chart->SetCancelMouse(true);
            }
            return;
        case ChartMouseKind::Up:
            if (!dragging_) return;
            // Cleared before the handler, which therefore sees Dragging() as false.
            dragging_ = false;
            if (onEndDrag_) onEndDrag_(this);
            return;
    }
}

}  // namespace kivo
