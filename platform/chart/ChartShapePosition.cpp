/*
 * Holds the bounds, text and look of a rectangular shape and draws its frame. Setters that change
 * a value store it and call Changed, which invalidates the chart if there is one; SetParentChart
 * itself repaints neither chart.
 */
#include "platform/chart/ChartShapePosition.h"

#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartWidget.h"

namespace kivo {

ChartWidget* ChartShapePosition::ParentChart() const { return chart_.data(); }

void ChartShapePosition::SetParentChart(ChartWidget* chart) { chart_ = chart; }

void ChartShapePosition::Changed() {
    if (chart_) chart_->Invalidate();
}

void ChartShapePosition::SetVisible(bool value) {
    if (visible_ == value) return;
    visible_ = value;
    Changed();
}

void ChartShapePosition::SetTransparent(bool value) {
    if (transparent_ == value) return;
    transparent_ = value;
    Changed();
}

void ChartShapePosition::SetShadowSize(int value) {
    if (shadowSize_ == value) return;
    shadowSize_ = value;
    Changed();
}

void ChartShapePosition::SetText(const QString& value) {
    if (text_ == value) return;
    text_ = value;
    Changed();
}

void ChartShapePosition::SetCustomPosition(bool value) {
    if (customPosition_ == value) return;
    customPosition_ = value;
    Changed();
}

void ChartShapePosition::SetLeft(int value) {
    if (bounds_.left() == value) return;
    // Moves the whole box, keeping its width, and marks the position as custom. The size setters
    // and SetBounds leave that flag as it is.
    bounds_.moveLeft(value);
    customPosition_ = true;
    Changed();
}

void ChartShapePosition::SetTop(int value) {
    if (bounds_.top() == value) return;
    bounds_.moveTop(value);
    customPosition_ = true;
    Changed();
}

void ChartShapePosition::SetWidth(int value) {
    if (bounds_.width() == value) return;
    bounds_.setWidth(value);
    Changed();
}

void ChartShapePosition::SetHeight(int value) {
    if (bounds_.height() == value) return;
    bounds_.setHeight(value);
    Changed();
}

void ChartShapePosition::SetRight(int value) {
    if (bounds_.right() == value) return;
    // The left edge stays, so this resizes. QRect's right is left + width - 1: with left 10,
    // setting 39 gives a width of 30.
    bounds_.setRight(value);
    Changed();
}

void ChartShapePosition::SetBottom(int value) {
    if (bounds_.bottom() == value) return;
    bounds_.setBottom(value);
    Changed();
}

void ChartShapePosition::SetBounds(const QRect& r) {
    if (bounds_ == r) return;
    bounds_ = r;
    Changed();
}

void ChartShapePosition::DrawFrame(ChartCanvas& canvas, const QRect& r) const {
    if (r.width() <= 0 || r.height() <= 0) return;
    // The canvas is shared, so its pen and brush are put back at the end.
    const ChartPen savedPen = canvas.Pen();
    const ChartBrush savedBrush = canvas.Brush();
    // Drawn first, so a filled frame leaves only a strip at the right and bottom. A transparent
    // shape would show the shadow through itself.
    if (shadowSize_ > 0 && !transparent_) canvas.FillRect(r.translated(shadowSize_, shadowSize_), shadowColor_);
    ChartBrush b = brush_;
    b.Clear = b.Clear || transparent_;
    canvas.SetBrush(b);
    canvas.SetPen(pen_);
    canvas.Rectangle(r);
    canvas.SetPen(savedPen);
    canvas.SetBrush(savedBrush);
}

}  // namespace kivo
