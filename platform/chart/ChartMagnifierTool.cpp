/*
 * Enlarges a part of the drawn chart inside a movable lens. Mouse moves centre the lens on the
 * pointer through SetLeftTop, which asks for a repaint only when the position changes. After the
 * chart is drawn, ChartEvent grabs SourceRect from the canvas and stretches it over LensRect.
 */
#include "platform/chart/ChartMagnifierTool.h"

#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartWidget.h"

#include <algorithm>

namespace kivo {

ChartMagnifierTool::ChartMagnifierTool(QObject* owner) : ChartTool(owner) {}

void ChartMagnifierTool::SetSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    Repaint();
}

void ChartMagnifierTool::SetLeftTop(int left, int top) {
    if (left_ == left && top_ == top) return;
    left_ = left;
    top_ = top;
    Repaint();
}

void ChartMagnifierTool::SetPercent(int value) {
    percent_ = std::max(value, 100);
    Repaint();
}

// At 200 percent a 150 by 150 lens reads 75 by 75 pixels around its own centre. SetPercent keeps
// the divisor at 100 or more, and the lower limit of 1 keeps the source from becoming empty at
// high percentages.
QRect ChartMagnifierTool::SourceRect() const {
    const int w = std::max(1, width_ * 100 / percent_), h = std::max(1, height_ * 100 / percent_);
    const QPoint c = LensRect().center();
    return QRect(c.x() - w / 2, c.y() - h / 2, w, h);
}

void ChartMagnifierTool::ChartEvent(ChartToolEvent event) {
    if (event != ChartToolEvent::AfterDraw) return;
    ChartCanvas* c = Canvas();
    if (!c) return;
    const QImage grab = c->Grab(SourceRect().intersected(c->Bounds()));
    if (grab.isNull()) return;
    c->StretchDraw(LensRect(), grab);
    // The canvas pen is put back after the frame is drawn; the brush is left clear.
    const ChartPen saved = c->Pen();
    c->SetPen(Pen());
    c->SetBrushClear(true);
    c->Rectangle(LensRect());
    c->SetPen(saved);
}

void ChartMagnifierTool::ChartMouseEvent(ChartMouseKind kind, ChartButton, ChartShift, int x, int y) {
    if (kind == ChartMouseKind::Move && followMouse_) SetLeftTop(x - width_ / 2, y - height_ / 2);
}

}  // namespace kivo
