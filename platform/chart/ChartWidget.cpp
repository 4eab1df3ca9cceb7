/*
 * Lays out and paints a chart into an off-screen frame, and passes mouse events to the tools
 * before the chart's own handlers. Series and tools are listed but not owned, while custom axes
 * are deleted with the chart. Setters call Invalidate, which marks the kept frame stale; the next
 * paintEvent rebuilds it through Render and DrawChart, and otherwise copies it as it stands.
 * DrawChart fits the automatic axes, places the chart rectangle, then paints from back to front
 * with the tool passes in between. While it runs, canvas_ gives tools their target and rendering_
 * makes Invalidate do nothing.
 */
#include "platform/chart/ChartWidget.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartCursors.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartTool.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kivo {

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
    leftAxis_ = std::make_unique<ChartAxis>(this, false, ChartAxis::Kind::Left);
    rightAxis_ = std::make_unique<ChartAxis>(this, false, ChartAxis::Kind::Right);
    rightAxis_->SetOtherSide(true);
    topAxis_ = std::make_unique<ChartAxis>(this, true, ChartAxis::Kind::Top);
    topAxis_->SetOtherSide(true);
    bottomAxis_ = std::make_unique<ChartAxis>(this, true, ChartAxis::Kind::Bottom);
    font_.Font = font();
    for (ChartShapePosition* box : {&legend_, &title_, &foot_, &subTitle_, &subFoot_}) {
        box->SetVisible(false);
        box->SetParentChart(this);
        box->Font().Font = font();
    }
    // Without tracking, Qt sends move events only while a button is held, and tools would miss
    // plain hovering.
    setMouseTracking(true);
    // paintEvent covers the widget with the frame, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ChartWidget::~ChartWidget() {
    // From here on Invalidate does nothing, so no repaint is requested for a chart that is going
    // away.
    destroying_ = true;
    for (ChartSeries* s : series_) s->chart_ = nullptr;
    series_.clear();
    // Tools that are QObject children of the chart are deleted later, in the base destructor. With
    // chart_ cleared, their destructors do not call back into the destroyed chart.
    for (ChartTool* t : tools_) t->chart_ = nullptr;
    tools_.clear();
    // An axis being deleted takes itself off its chart's list. Working on a copy, with the list
    // emptied and the axis' chart pointer cleared, keeps that from disturbing the loop.
    const std::vector<ChartAxis*> axes = customAxes_;
    customAxes_.clear();
    for (ChartAxis* a : axes) {
        a->chart_ = nullptr;
        delete a;
    }
}

void ChartWidget::SetMarginLeft(int value) {
    if (marginLeft_ == value) return;
    marginLeft_ = value;
    Invalidate();
}

void ChartWidget::SetMarginRight(int value) {
    if (marginRight_ == value) return;
    marginRight_ = value;
    Invalidate();
}

void ChartWidget::SetMarginTop(int value) {
    if (marginTop_ == value) return;
    marginTop_ = value;
    Invalidate();
}

void ChartWidget::SetMarginBottom(int value) {
    if (marginBottom_ == value) return;
    marginBottom_ = value;
    Invalidate();
}

void ChartWidget::SetColor(TColor value) {
    if (color_ == value) return;
    color_ = value;
    Invalidate();
}

TColor ChartWidget::BackColor() const { return color_ == clDefault ? clBtnFace : color_; }

// The chart owns the new axis; it lives until RemoveCustomAxis or the chart's destructor deletes
// it.
ChartAxis* ChartWidget::AddCustomAxis(bool horizontal) {
    auto* axis = new ChartAxis(this, horizontal, ChartAxis::Kind::Custom);
    customAxes_.push_back(axis);
    Invalidate();
    return axis;
}

void ChartWidget::RemoveCustomAxis(ChartAxis* axis) {
    // The pointer is only compared, not followed, so null or an unknown axis is ignored. The four
    // built-in axes are not on this list and cannot be deleted this way.
    if (std::find(customAxes_.begin(), customAxes_.end(), axis) == customAxes_.end()) return;
    delete axis;  // the axis takes itself off the list
}

void ChartWidget::AxisDeleted(ChartAxis* axis) {
    customAxes_.erase(std::remove(customAxes_.begin(), customAxes_.end(), axis), customAxes_.end());
    Invalidate();
}

ChartSeries* ChartWidget::Series(int index) const {
    return index >= 0 && index < SeriesCount() ? series_[size_t(index)] : nullptr;
}

int ChartWidget::SeriesIndexOf(const ChartSeries* series) const {
    const auto it = std::find(series_.begin(), series_.end(), series);
    return it == series_.end() ? -1 : int(it - series_.begin());
}

// A series belongs to one chart at a time, so it leaves its former chart first, and that chart's
// removal listeners are told. It joins at the end of the list and is therefore drawn over the
// earlier series. Adding it again to the same chart keeps its place.
void ChartWidget::AddSeries(ChartSeries* series) {
    if (!series || series->chart_ == this) return;
    if (series->chart_) series->chart_->RemoveSeries(series);
    series_.push_back(series);
    series->chart_ = this;
    Invalidate();
}

void ChartWidget::RemoveSeries(ChartSeries* series) { DetachSeries(series); }

void ChartWidget::DetachSeries(ChartSeries* series) {
    const auto it = std::find(series_.begin(), series_.end(), series);
    if (it == series_.end()) return;
    series_.erase(it);
    series->chart_ = nullptr;
    // Listeners may remove themselves while being told.
    const auto listeners = removedListeners_;
    // The series is already off the list and has no chart when the handlers run. Because the loop
    // uses a copy, a handler removed during this round is still called once more.
    for (const auto& l : listeners) l.second(series);
    Invalidate();
}

// List order is both the drawing order and, reversed, the hit-test order, so swapping changes
// which series lies on top.
void ChartWidget::ExchangeSeries(int a, int b) {
    if (a < 0 || b < 0 || a >= SeriesCount() || b >= SeriesCount() || a == b) return;
    std::swap(series_[size_t(a)], series_[size_t(b)]);
    Invalidate();
}

int ChartWidget::AddSeriesRemovedListener(SeriesRemovedHandler handler) {
    // Ids count up and are not taken from list positions, so removing one listener leaves the
    // other ids valid.
    const int id = nextListenerId_++;
    removedListeners_.emplace_back(id, std::move(handler));
    return id;
}

void ChartWidget::RemoveSeriesRemovedListener(int id) {
    removedListeners_.erase(std::remove_if(removedListeners_.begin(), removedListeners_.end(),
                                           [id](const auto& l) { return l.first == id; }),
                            removedListeners_.end());
}

ChartTool* ChartWidget::Tool(int index) const {
    return index >= 0 && index < ToolCount() ? tools_[size_t(index)] : nullptr;
}

int ChartWidget::ToolIndexOf(const ChartTool* tool) const {
    const auto it = std::find(tools_.begin(), tools_.end(), tool);
    return it == tools_.end() ? -1 : int(it - tools_.begin());
}

void ChartWidget::AddTool(ChartTool* tool) {
    if (!tool || tool->chart_ == this) return;
    if (tool->chart_) tool->chart_->RemoveTool(tool);
    tools_.push_back(tool);
    tool->chart_ = this;
    Invalidate();
}

void ChartWidget::RemoveTool(ChartTool* tool) { DetachTool(tool); }

// Also called from the tool's destructor. The tool is looked up by address first, so one that is
// not listed is left untouched.
void ChartWidget::DetachTool(ChartTool* tool) {
    const auto it = std::find(tools_.begin(), tools_.end(), tool);
    if (it == tools_.end()) return;
    tools_.erase(it);
    tool->chart_ = nullptr;
    Invalidate();
}

void ChartWidget::Invalidate() {
    // Changes made by handlers during a drawing belong to that drawing.
    if (destroying_ || rendering_) return;
    frameDirty_ = true;
    // update() only schedules a paint, so several changes made in a row end in one rebuilt frame.
    update();
}

namespace {

// An inactive series does not count, so hiding the last series of an axis also frees the room its
// labels took.
bool AxisUsed(const ChartAxis* axis, const std::vector<ChartSeries*>& series) {
    for (const ChartSeries* s : series) {
        if (s->Active() && (s->GetHorizAxis() == axis || s->GetVertAxis() == axis)) return true;
    }
    return false;
}

// Room for a vertical axis' labels and ticks. A fixed label size wins; otherwise the texts of the
// two range ends are measured. With the wider one 38 pixels and ticks of 4, the result is 38 + 4 +
// 4 = 46.
int VertLabelWidth(ChartAxis* a) {
    if (!a->LabelsVisible()) return a->TickLength();
    if (a->LabelsSize() > 0) return a->LabelsSize() + a->TickLength();
    const QFontMetrics fm(a->LabelsFont().Font);
    const int w = std::max(fm.horizontalAdvance(ChartAxis::LabelText(a->Minimum())),
                           fm.horizontalAdvance(ChartAxis::LabelText(a->Maximum())));
    return w + a->TickLength() + 4;
}

int HorizLabelHeight(ChartAxis* a) {
    if (!a->LabelsVisible()) return a->TickLength();
    return QFontMetrics(a->LabelsFont().Font).height() + a->TickLength() + 2;
}

}  // namespace

// Works inwards from the margins: a 400 by 300 chart with margins of 10 starts with x 10 to 389
// and y 10 to 289. Title, foot and the axes in use then take their share from the sides.
void ChartWidget::PlaceChartRect() {
    const int w = ChartWidth(), h = ChartHeight();
    int left = marginLeft_, top = marginTop_, right = w - 1 - marginRight_, bottom = h - 1 - marginBottom_;
    const QFontMetrics fm(title_.Font().Font);
    if (title_.Visible() && !title_.Text().isEmpty()) {
        if (!title_.CustomPosition()) {
            const int tw = fm.horizontalAdvance(title_.Text()) + 8;
            title_.SetBounds(QRect((w - tw) / 2, top, tw, fm.height() + 4));
        }
        // Room is taken even when the title has a custom position. With a font height of 16 and
        // top 10, the box covers y 10 to 29 and the chart area starts at 32.
        top += fm.height() + 6;
    }
    if (foot_.Visible() && !foot_.Text().isEmpty()) {
        const QFontMetrics ffm(foot_.Font().Font);
        bottom -= ffm.height() + 6;
        if (!foot_.CustomPosition()) {
            const int tw = ffm.horizontalAdvance(foot_.Text()) + 8;
            foot_.SetBounds(QRect((w - tw) / 2, bottom + 2, tw, ffm.height() + 4));
        }
    }
    if (bottomAxis_->Visible() && AxisUsed(bottomAxis_.get(), series_)) bottom -= HorizLabelHeight(bottomAxis_.get());
    if (topAxis_->Visible() && AxisUsed(topAxis_.get(), series_)) top += HorizLabelHeight(topAxis_.get());
    if (leftAxis_->Visible() && AxisUsed(leftAxis_.get(), series_)) left += VertLabelWidth(leftAxis_.get());
    if (rightAxis_->Visible() && AxisUsed(rightAxis_.get(), series_)) right -= VertLabelWidth(rightAxis_.get());
    // On a chart too small for its labels the rectangle shrinks to one pixel instead of turning
    // inside out.
    if (right < left) right = left;
    if (bottom < top) bottom = top;
    chartRect_ = QRect(QPoint(left, top), QPoint(right, bottom));
}

// The rectangle comes first because the axes are placed against it. Label widths depend on the
// axis ranges, so automatic ranges must be set before this call.
void ChartWidget::CalcAxes() {
    PlaceChartRect();
    for (ChartAxis* a : {leftAxis_.get(), rightAxis_.get(), topAxis_.get(), bottomAxis_.get()}) a->Place(chartRect_);
    for (ChartAxis* a : customAxes_) a->Place(chartRect_);
}

// Gives an axis with an automatic end the combined range of the active series attached to it.
// Series covering 5 to 20 and 12 to 40 give 5 to 40; if only the maximum is automatic and the
// minimum is fixed at 10, the result is 10 to 40.
void ChartWidget::AdjustAutomaticAxes() {
    std::vector<ChartAxis*> axes{leftAxis_.get(), rightAxis_.get(), topAxis_.get(), bottomAxis_.get()};
    axes.insert(axes.end(), customAxes_.begin(), customAxes_.end());
    // Horizontal axes first: the vertical ranges follow the visible points.
    for (int pass = 0; pass < 2; ++pass) {
        const bool horizontal = pass == 0;
        for (ChartAxis* a : axes) {
            if (a->Horizontal() != horizontal || !(a->AutomaticMaximum() || a->AutomaticMinimum())) continue;
            bool any = false;
            double lo = 0.0, hi = 0.0;
            for (ChartSeries* s : series_) {
                if (!s->Active() || s->Count() == 0) continue;
                double mn, mx;
                if (horizontal) {
                    if (s->GetHorizAxis() != a) continue;
                    // Sorted X values have their extremes at the two ends, which saves scanning
                    // the list.
                    if (s->XSorted()) {
                        mn = s->XValues().First();
                        mx = s->XValues().Last();
                    } else if (!s->XValues().MinMax(0, s->Count() - 1, &mn, &mx)) {
                        continue;
                    }
                } else {
                    if (s->GetVertAxis() != a) continue;
                    // The visible index range depends on the horizontal range set in the first
                    // pass, so it is refreshed before the Y values are read.
                    s->CalcFirstLastVisibleIndex();
                    if (s->FirstValueIndex() < 0) continue;
                    if (!s->MinMaxY(s->FirstValueIndex(), s->LastValueIndex(), &mn, &mx)) continue;
                }
                // One NaN or infinite bound would spoil the range for the other series on the
                // axis.
                if (!std::isfinite(mn) || !std::isfinite(mx)) continue;
                // The first range is taken as it is. Merging it with the initial zeros would
                // stretch 100 to 120 into 0 to 120.
                lo = any ? std::min(lo, mn) : mn;
                hi = any ? std::max(hi, mx) : mx;
                any = true;
            }
            // With no usable data the axis keeps its present range.
            if (!any) continue;
            const double min = a->AutomaticMinimum() ? lo : a->Minimum();
            const double max = a->AutomaticMaximum() ? hi : a->Maximum();
            a->SetMinMax(min, max);
        }
    }
}

void ChartWidget::ToolsEvent(int event) {
    // A tool may delete, remove or add tools while it handles the event, so the loop runs on a
    // copy. A deleted tool reads as null, a removed one fails the chart test, and a new one waits
    // for the next pass.
    const std::vector<QPointer<ChartTool>> tools(tools_.begin(), tools_.end());
    for (const auto& t : tools) {
        if (t && t->chart_ == this && t->Active()) t->ChartEvent(ChartToolEvent(event));
    }
}

void ChartWidget::DrawTextBoxes(ChartCanvas& canvas) {
    for (ChartShapePosition* box : {&title_, &foot_, &subTitle_, &subFoot_}) {
        if (!box->Visible() || box->Text().isEmpty()) continue;
        box->DrawFrame(canvas, box->Bounds());
        canvas.SetFont(box->Font());
        canvas.TextOut(box->Bounds().center().x(), box->Bounds().top() + 2, box->Text(), ChartTextAlign::Center);
    }
    if (legend_.Visible()) {
        canvas.SetFont(legend_.Font());
        const int th = canvas.TextHeight();
        int w = 0, n = 0;
        // The first run over the series measures the widest title and counts the rows; the box
        // must be sized and painted before the rows are written.
        for (ChartSeries* s : series_) {
            if (!s->Active()) continue;
            w = std::max(w, canvas.TextWidth(s->Title()));
            ++n;
        }
        if (n == 0) return;
        if (!legend_.CustomPosition()) {
            // With a text height of 14 and a widest title of 60, the box is 86 wide. Titles start
            // 18 pixels in, after the colour square, which leaves 8 pixels on the right. Three
            // rows make it 3 * 14 + 4 = 46 high.
            const int bw = w + th + 12;
            legend_.SetBounds(QRect(chartRect_.right() - bw - 4, chartRect_.top() + 4, bw, n * th + 4));
        }
        const QRect r = legend_.Bounds();
        legend_.DrawFrame(canvas, r);
        int y = r.top() + 2;
        for (ChartSeries* s : series_) {
            if (!s->Active()) continue;
            canvas.FillRect(QRect(r.left() + 3, y + 2, th - 4, th - 4), s->SeriesColor());
            canvas.TextOut(r.left() + th + 4, y, s->Title());
            y += th;
        }
    }
}

void ChartWidget::DrawChart(ChartCanvas& canvas) {
    // The former canvas and flag are put back at the end, so a drawing started inside another one
    // does not end the outer one's state.
    ChartCanvas* const outer = canvas_;
    const bool outerRendering = rendering_;
    canvas_ = &canvas;
    rendering_ = true;
    canvas.SetFont(font_);
    canvas.FillRect(canvas.Bounds(), BackColor());
    AdjustAutomaticAxes();
    CalcAxes();
    if (onBeforeDraw_) onBeforeDraw_(this);
    ToolsEvent(int(ChartToolEvent::BeforeDraw));
    // The handler and the tools may just have changed margins, boxes or ranges, so the layout is
    // computed again before anything is placed by it.
    CalcAxes();

    // The list is settled once, so grid, axis and front labels cover the same axes. A built-in
    // axis needs an active series to appear; a custom axis only has to be visible.
    std::vector<ChartAxis*> drawn;
    for (ChartAxis* a : {leftAxis_.get(), rightAxis_.get(), topAxis_.get(), bottomAxis_.get()}) {
        if (a->Visible() && AxisUsed(a, series_)) drawn.push_back(a);
    }
    for (ChartAxis* a : customAxes_) {
        if (a->Visible()) drawn.push_back(a);
    }
    // The grids go first, so that no grid line crosses an axis already drawn.
    for (ChartAxis* a : drawn) a->DrawGrid(canvas);
    for (ChartAxis* a : drawn) a->Draw(canvas);

    ToolsEvent(int(ChartToolEvent::BeforeDrawSeries));
    const std::vector<QPointer<ChartSeries>> series(series_.begin(), series_.end());
    for (const auto& s : series) {
        if (!s || s->chart_ != this || !s->Active()) continue;
        // Clipping keeps strokes and figures that reach past the plot area from painting over axes
        // and titles.
        canvas.ClipRectangle(chartRect_);
        s->DrawSeries(canvas);
        canvas.UnClipRectangle();
    }
    for (ChartAxis* a : drawn) a->DrawFrontLabels(canvas);
    DrawTextBoxes(canvas);
    ToolsEvent(int(ChartToolEvent::AfterDraw));
    if (onAfterDraw_) onAfterDraw_(this);
    canvas.UnClipRectangle();
    canvas_ = outer;
    rendering_ = outerRendering;
    ++frameCount_;
}

// Draws the chart into a part of any painter's surface, which is how a sub chart lands inside its
// parent. The painter's state and renderSize_ are restored afterwards; an empty target draws
// nothing.
void ChartWidget::Render(QPainter& painter, const QRect& target) {
    if (target.width() <= 0 || target.height() <= 0) return;
    painter.save();
    painter.translate(target.topLeft());
    const QSize savedSize = renderSize_;
    renderSize_ = target.size();
    {
        ChartCanvas canvas(painter, QRect(QPoint(0, 0), target.size()));
        DrawChart(canvas);
    }
    renderSize_ = savedSize;
    painter.restore();
}

QImage ChartWidget::RenderToImage() {
    // A QImage without area is null and cannot be painted on, hence at least one pixel each way.
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    {
        QPainter p(&image);
        Render(p, image.rect());
    }
    // The painter has ended with its block, so the image is complete. Keeping it as the frame
    // spares the next paintEvent a second drawing.
    frame_ = image;
    frameDirty_ = false;
    return image;
}

// Inside a drawing this uses the running canvas. Otherwise it paints straight onto the kept frame
// without redrawing the chart, so the result lasts until the frame is next rebuilt. Before the
// first frame exists it does nothing.
void ChartWidget::DrawLive(const std::function<void(ChartCanvas&)>& draw) {
    if (canvas_) {
        draw(*canvas_);
        return;
    }
    if (frame_.isNull()) return;
    {
        QPainter p(&frame_);
        ChartCanvas canvas(p, frame_.rect());
        canvas.SetFont(font_);
        canvas_ = &canvas;
        draw(canvas);
        canvas_ = nullptr;
    }
    // The frame is not marked stale: Invalidate would have it rebuilt, and what was just drawn
    // would be lost.
    update();
}

void ChartWidget::paintEvent(QPaintEvent*) {
    // The size test also catches a frame made before the widget changed size. When neither
    // condition holds, exposing the window costs a single image copy.
    if (frameDirty_ || frame_.size() != size()) {
        QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        {
            QPainter p(&image);
            Render(p, image.rect());
        }
        frame_ = image;
        frameDirty_ = false;
    }
    QPainter p(this);
    p.drawImage(0, 0, frame_);
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Qt follows a resize with a paint event, so marking the frame is enough.
    frameDirty_ = true;
}

// The first match wins: legend, series, axes, text boxes, then the bare chart rectangle. A point
// outside them all leaves the part at cpNone.
ChartClickedPart ChartWidget::ClickedPart(int x, int y) const {
    ChartClickedPart part;
    if (legend_.Visible() && legend_.Bounds().contains(x, y)) {
        part.Part = cpLegend;
        return part;
    }
    // Runs backwards because the last series is drawn on top. Within one series its marks are
    // tried before its points.
    for (auto it = series_.rbegin(); it != series_.rend(); ++it) {
        ChartSeries* s = *it;
        if (!s->Active()) continue;
        int i = s->ClickedMark(x, y);
        if (i >= 0) {
            part.Part = cpSeriesMarks;
            part.Series = s;
            part.PointIndex = i;
            return part;
        }
        i = s->Clicked(x, y);
        if (i >= 0) {
            part.Part = cpSeries;
            part.Series = s;
            part.PointIndex = i;
            return part;
        }
    }
    std::vector<ChartAxis*> axes(customAxes_.begin(), customAxes_.end());
    for (ChartAxis* a : {leftAxis_.get(), rightAxis_.get(), topAxis_.get(), bottomAxis_.get()}) {
        // A built-in axis without an active series is not drawn, so it must not answer clicks
        // either.
        if (AxisUsed(a, series_)) axes.push_back(a);
    }
    for (ChartAxis* a : axes) {
        if (a->Clicked(x, y)) {
            part.Part = cpAxis;
            part.Axis = a;
            return part;
        }
    }
    const std::pair<const ChartShapePosition*, int> boxes[] = {
        {&title_, cpTitle}, {&foot_, cpFoot}, {&subTitle_, cpSubTitle}, {&subFoot_, cpSubFoot}};
    for (const auto& [box, kind] : boxes) {
        if (box->Visible() && box->Bounds().contains(x, y)) {
            part.Part = kind;
            return part;
        }
    }
    if (chartRect_.contains(x, y)) part.Part = cpChartRect;
    return part;
}

void ChartWidget::SetChartCursor(int id) {
    cursor_ = id;
    setCursor(ChartCursors::Cursor(id));
}

void ChartWidget::DispatchMouse(ChartMouseKind kind, ChartButton button, ChartShift shift, int x, int y) {
    mousePos_ = QPoint(x, y);
    // Cleared for each event, so a tool that cancels one press does not silence the following move
    // or release.
    cancelMouse_ = false;
    const std::vector<QPointer<ChartTool>> tools(tools_.begin(), tools_.end());
    for (const auto& t : tools) {
        if (t && t->chart_ == this && t->Active()) t->ChartMouseEvent(kind, button, shift, x, y);
    }
    // Tested after the loop: cancelling stops the chart's own handlers, but the remaining tools
    // still receive the event.
    if (cancelMouse_) return;
    switch (kind) {
        case ChartMouseKind::Down: MouseDown(button, shift, x, y); break;
        case ChartMouseKind::Move: MouseMove(button, shift, x, y); break;
        case ChartMouseKind::Up: MouseUp(button, shift, x, y); break;
    }
}

void ChartWidget::MouseDown(ChartButton button, ChartShift shift, int x, int y) {
    if (onMouseDown_) onMouseDown_(this, button, shift, x, y);
}

void ChartWidget::MouseMove(ChartButton button, ChartShift shift, int x, int y) {
    if (onMouseMove_) onMouseMove_(this, button, shift, x, y);
}

void ChartWidget::MouseUp(ChartButton button, ChartShift shift, int x, int y) {
    if (onMouseUp_) onMouseUp_(this, button, shift, x, y);
}

namespace {

ChartButton ButtonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return ChartButton::Left;
        case Qt::RightButton: return ChartButton::Right;
        case Qt::MiddleButton: return ChartButton::Middle;
        // Extra buttons, such as back and forward, are still dispatched, but as None.
        default: return ChartButton::None;
    }
}

// Qt's button state leaves out the button just released. A left press with Ctrl gives ssCtrl and
// ssLeft, while its release gives ssCtrl alone, with Left named as the button.
ChartShift ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons buttons) {
    ChartShift s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

}  // namespace

void ChartWidget::MouseEventFromQt(ChartMouseKind kind, QMouseEvent* event, bool doubleClick) {
    // Qt reports fractional positions; toPoint rounds to the nearest pixel, so 10.6 becomes 11.
    const QPoint p = event->position().toPoint();
    ChartShift shift = ShiftOf(event->modifiers(), event->buttons());
    if (doubleClick) shift |= ssDouble;
    DispatchMouse(kind, kind == ChartMouseKind::Move ? ChartButton::None : ButtonOf(event->button()), shift, p.x(), p.y());
}

void ChartWidget::mousePressEvent(QMouseEvent* event) { MouseEventFromQt(ChartMouseKind::Down, event, false); }

// Qt sends this event in place of the second press. Passing it on as Down with ssDouble gives
// tools a full sequence of Down, Up, Down, Up.
void ChartWidget::mouseDoubleClickEvent(QMouseEvent* event) { MouseEventFromQt(ChartMouseKind::Down, event, true); }

void ChartWidget::mouseMoveEvent(QMouseEvent* event) { MouseEventFromQt(ChartMouseKind::Move, event, false); }

void ChartWidget::mouseReleaseEvent(QMouseEvent* event) { MouseEventFromQt(ChartMouseKind::Up, event, false); }

}  // namespace kivo
