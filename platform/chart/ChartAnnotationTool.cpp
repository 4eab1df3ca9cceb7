/*
 * Measures, places and draws a text box over the chart and answers the mouse on it. Bounds() works
 * the rectangle out afresh on each call, and both drawing and hit testing go through it, so the
 * box on screen and the area that reacts agree without a stored rectangle. Drawing waits for the
 * AfterDraw event; the setters for position, alignment and size only store a value and ask for a
 * repaint.
 */
#include "platform/chart/ChartAnnotationTool.h"

#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartWidget.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace kivo {

ChartAnnotationTool::ChartAnnotationTool(QObject* owner) : ChartTool(owner) {
    shape_.Brush().Color = clWhite;
}

void ChartAnnotationTool::SetParentChart(ChartWidget* chart) {
    ChartTool::SetParentChart(chart);
    // The shape holds its own link to the chart, so it has to follow whenever the tool changes
    // charts.
    shape_.SetParentChart(chart);
}

void ChartAnnotationTool::SetPosition(ChartAnnotationPosition value) {
    position_ = value;
    // Bounds() tests the custom position before position_, so the new corner would have no effect
    // while that flag stayed set.
    shape_.SetCustomPosition(false);
    Repaint();
}

void ChartAnnotationTool::SetTextAlignment(ChartTextAlign value) {
    alignment_ = value;
    Repaint();
}

void ChartAnnotationTool::SetAutoSize(bool value) {
    autoSize_ = value;
    Repaint();
}

QRect ChartAnnotationTool::Bounds() const {
    const QFontMetrics fm(shape_.Font().Font);
    QString text = Text();
    // Empty text is measured as one blank, so the box keeps the width of a space.
    if (text.isEmpty()) text = QStringLiteral(" ");
    const QStringList lines = text.split(QLatin1Char('\n'));
    int w = 0;
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    int h = int(lines.size()) * fm.height();
    if (shape_.Pen().Draws()) {
        // Half the frame's width, rounded up, is added to the text size: a pen 3 wide adds 2.
        w += (shape_.Pen().Width + 1) / 2;
        h += (shape_.Pen().Width + 1) / 2;
    }
    if (!autoSize_) {
        w = shape_.Width();
        h = shape_.Height();
    }
    const QMargins m = shape_.Margins().Calc(w, h, fm.height());
    // Margins enlarge only an automatic box; a fixed width and height are already the outer size.
    const int bw = autoSize_ ? w + m.left() + m.right() : w;
    const int bh = autoSize_ ? h + m.top() + m.bottom() : h;
    if (shape_.CustomPosition()) return QRect(shape_.Left(), shape_.Top(), bw, bh);
    const QRect p = ParentChart() ? ParentChart()->ChartBounds() : QRect();
    // Keeps 10 pixels free at the edge: with the chart at 0 and 400 wide, a box 80 wide starts at
    // 310.
    const int right = p.left() + p.width() - bw - 10;
    const int bottom = p.top() + p.height() - bh - 10;
    switch (position_) {
        case ChartAnnotationPosition::LeftTop: return QRect(p.left() + 10, p.top() + 10, bw, bh);
        case ChartAnnotationPosition::LeftBottom: return QRect(p.left() + 10, bottom, bw, bh);
        case ChartAnnotationPosition::RightTop: return QRect(right, p.top() + 10, bw, bh);
        case ChartAnnotationPosition::RightBottom: return QRect(right, bottom, bw, bh);
        case ChartAnnotationPosition::Center:
            return QRect((p.left() + p.right() - bw) / 2, (p.top() + p.bottom() - bh) / 2, bw, bh);
    }
    return QRect();
}

void ChartAnnotationTool::DrawText(ChartCanvas& canvas) {
    const QRect r = Bounds();
    if (shape_.Visible()) shape_.DrawFrame(canvas, r);
    if (clipText_) canvas.ClipRectangle(r);
    canvas.SetFont(shape_.Font());
    const QMargins m = shape_.Margins().Calc(r.width(), r.height(), canvas.TextHeight());
    QString text = Text();
    if (text.isEmpty()) text = QStringLiteral(" ");
    const QStringList lines = text.split(QLatin1Char('\n'));
    int x = r.left() + m.left();
    if (alignment_ == ChartTextAlign::Right) x = r.right() - m.right();
    // QRect::right() is the last column inside, hence the 1: left 100, width 80 and margins of 4
    // give (104 + 175) / 2 + 1 = 140.
    if (alignment_ == ChartTextAlign::Center) x = (r.left() + m.left() + r.right() - m.right()) / 2 + 1;
    const int th = canvas.TextHeight();
    for (int i = 0; i < int(lines.size()); ++i) canvas.TextOut(x, r.top() + m.top() + i * th, lines[i], alignment_);
    if (clipText_) canvas.UnClipRectangle();
    // Drawn after the clip is lifted, because the arrow runs from the box's edge to a target
    // outside it.
    if (callout_.Visible()) {
        const QPoint target(callout_.XPosition(), callout_.YPosition());
        const QPoint from = ChartCallout::CloserPoint(r, target);
        callout_.Draw(canvas, from, ChartCallout::Toward(from, target, callout_.Distance()));
    }
}

void ChartAnnotationTool::ChartEvent(ChartToolEvent event) {
    if (event != ChartToolEvent::AfterDraw) return;
    if (ChartCanvas* c = Canvas()) DrawText(*c);
}

void ChartAnnotationTool::ChartMouseEvent(ChartMouseKind kind, ChartButton button, ChartShift shift, int x, int y) {
    ChartWidget* chart = ParentChart();
    if (!chart) return;
    if (kind == ChartMouseKind::Move) {
        if (cursor_ != crDefault && Clicked(x, y)) {
            chart->SetChartCursor(cursor_);
            chart->SetCancelMouse(true);
        }
        return;
    }
    if (kind == ChartMouseKind::Down && Clicked(x, y)) {
        chart->SetCancelMouse(true);
        if (onClick_) onClick_(this, button, shift, x, y);
        // A double press fires both handlers, OnClick first.
        if ((shift & ssDouble) && onDblClick_) onDblClick_(this, button, shift, x, y);
    }
}

}  // namespace kivo
