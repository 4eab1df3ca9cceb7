#pragma once
// The chart control: a widget that holds axes (four standard, any number of
// custom), an ordered list of series (the order is the drawing order) and an
// ordered list of tools, draws them into any QPainter, and hands mouse events
// to its tools before its own handlers. The chart package's chart derives
// from it.
//
// Drawing (Render, and paintEvent through it), in this order: the background;
// the before-draw handler and the tools' BeforeDraw pass; the axes' placement,
// grids and lines; the tools' BeforeDrawSeries (back) pass; every active series
// between its own before- and after-draw handlers (clipped to the plotting
// rectangle); the tools' AfterDraw (front) pass; the after-draw handler. On
// screen the finished image is kept as the frame (the chart's back buffer):
// Invalidate asks for one repaint per event-loop turn however often it is
// called, and DrawLive draws on the shown frame at once, so figures drawn
// twice in xor or not-xor mode erase themselves as they did on the screen of
// old; the next repaint starts again from a clean frame.
//
// Layout: the plotting rectangle (ChartRect) is the chart less its margins,
// the shown title and foot, and the label room of the standard axes in use.
// A standard axis is drawn only while an active series uses it; custom axes
// are drawn whenever visible and put their labels into the margins.
//
// Mouse: each press, move and release goes to every active tool in list order
// with the button, the shift state (Ctrl, Alt, Shift, held buttons) and, on
// the second press of a double click, ssDouble (Qt's double click arrives as a
// press, then a press with the flag). The cancel-mouse flag is cleared before
// each event; when a tool set it, the chart's own handlers (MouseDown,
// MouseMove, MouseUp and the handlers installed with SetOnMouse...) do not run.
//
// Headless: Render draws into any QPainter, so a QImage under the offscreen
// platform serves tests and snapshots. The chart is flat (no depth).
// User-interface thread only.
//
//   ChartWidget chart;
//   chart.resize(800, 400);
//   auto* s = new ChartCandleSeries(&chart);
//   s->SetParentChart(&chart);
//   s->AddOHLC(0, 100, 105, 98, 103);
//   QImage frame = chart.RenderToImage();

#include "platform/chart/ChartShapePosition.h"
#include "platform/chart/ChartTypes.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace kivo {

class ChartAxis;
class ChartSeries;
class ChartTool;
class ChartCanvas;

class ChartWidget : public QWidget {
    Q_OBJECT
public:
    using DrawHandler = std::function<void(ChartWidget* sender)>;
    using MouseHandler = std::function<void(ChartWidget* sender, ChartButton button, ChartShift shift, int x, int y)>;
    using SeriesRemovedHandler = std::function<void(ChartSeries* series)>;

    explicit ChartWidget(QWidget* parent = nullptr);
    ~ChartWidget() override;

    // Size of the chart in pixels (the render target's while rendering).
    int ChartWidth() const { return renderSize_.isValid() ? renderSize_.width() : width(); }
    int ChartHeight() const { return renderSize_.isValid() ? renderSize_.height() : height(); }
    QRect ChartBounds() const { return QRect(0, 0, ChartWidth(), ChartHeight()); }
    // The plotting rectangle, as placed by the last drawing or CalcAxes.
    QRect ChartRect() const { return chartRect_; }

    // Margins around the plotting rectangle, in pixels.
    int MarginLeft() const { return marginLeft_; }
    int MarginRight() const { return marginRight_; }
    int MarginTop() const { return marginTop_; }
    int MarginBottom() const { return marginBottom_; }
    void SetMarginLeft(int value);
    void SetMarginRight(int value);
    void SetMarginTop(int value);
    void SetMarginBottom(int value);

    // Background colour; clDefault is the button-face colour.
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TColor BackColor() const;
    ChartFont& Font() { return font_; }

    // A spare integer (the chart package keeps the bar width in pixels here).
    int Tag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }

    // Axes.
    ChartAxis* LeftAxis() const { return leftAxis_.get(); }
    ChartAxis* RightAxis() const { return rightAxis_.get(); }
    ChartAxis* TopAxis() const { return topAxis_.get(); }
    ChartAxis* BottomAxis() const { return bottomAxis_.get(); }
    // A new custom axis owned by the chart; delete it (or RemoveCustomAxis)
    // when its pane goes. Series drawn on it fall back to the default axes.
    ChartAxis* AddCustomAxis(bool horizontal);
    void RemoveCustomAxis(ChartAxis* axis);
    const std::vector<ChartAxis*>& CustomAxes() const { return customAxes_; }
    // Places every axis in the plotting rectangle for the current size.
    void CalcAxes();

    // Series, in drawing order.
    int SeriesCount() const { return int(series_.size()); }
    ChartSeries* Series(int index) const;
    int SeriesIndexOf(const ChartSeries* series) const;
    void AddSeries(ChartSeries* series);
    void RemoveSeries(ChartSeries* series);
    void ExchangeSeries(int a, int b);
    // Listeners told when a series leaves the chart (removed or deleted).
    int AddSeriesRemovedListener(SeriesRemovedHandler handler);
    void RemoveSeriesRemovedListener(int id);

    // Tools, in dispatch and drawing order.
    int ToolCount() const { return int(tools_.size()); }
    ChartTool* Tool(int index) const;
    int ToolIndexOf(const ChartTool* tool) const;
    void AddTool(ChartTool* tool);
    void RemoveTool(ChartTool* tool);

    // Drawing.
    void SetOnBeforeDraw(DrawHandler handler) { onBeforeDraw_ = std::move(handler); }
    void SetOnAfterDraw(DrawHandler handler) { onAfterDraw_ = std::move(handler); }
    // The whole chart into painter, sized and placed as target.
    void Render(QPainter& painter, const QRect& target);
    // The whole chart at the widget's size.
    QImage RenderToImage();
    // The canvas during drawing and DrawLive, else nullptr.
    ChartCanvas* Canvas() const { return canvas_; }
    bool CanClip() const { return true; }
    bool View3D() const { return false; }
    bool Printing() const { return false; }
    // Asks for a repaint (coalesced: one per event-loop turn). Asked while the
    // chart draws, it is dropped: what handlers change then belongs to that
    // drawing, and a handler that always asks cannot make the chart redraw
    // without end.
    void Invalidate();
    void Repaint() { Invalidate(); }
    void Refresh() { Invalidate(); }
    // The frame shown on screen: the last drawing plus live figures.
    const QImage& Frame() const { return frame_; }
    // Draws on the shown frame now (xor figures of tools between repaints);
    // the widget shows it at the next paint. Nothing when there is no frame.
    void DrawLive(const std::function<void(ChartCanvas&)>& draw);
    // Frames drawn so far (tests of coalescing).
    int FrameCount() const { return frameCount_; }

    // The legend, titles and feet: hidden positioned boxes unless shown.
    ChartShapePosition& Legend() { return legend_; }
    ChartShapePosition& Title() { return title_; }
    ChartShapePosition& Foot() { return foot_; }
    ChartShapePosition& SubTitle() { return subTitle_; }
    ChartShapePosition& SubFoot() { return subFoot_; }
    // The part of the chart under (x, y).
    ChartClickedPart ClickedPart(int x, int y) const;

    // Mouse.
    bool CancelMouse() const { return cancelMouse_; }
    void SetCancelMouse(bool value) { cancelMouse_ = value; }
    void SetOnMouseDown(MouseHandler handler) { onMouseDown_ = std::move(handler); }
    void SetOnMouseMove(MouseHandler handler) { onMouseMove_ = std::move(handler); }
    void SetOnMouseUp(MouseHandler handler) { onMouseUp_ = std::move(handler); }
    // One mouse event as the widget would dispatch it (tools, then, unless
    // cancelled, the chart's own handling).
    void DispatchMouse(ChartMouseKind kind, ChartButton button, ChartShift shift, int x, int y);
    // The last mouse position (chart pixels).
    QPoint MousePos() const { return mousePos_; }

    // Cursor by number (ChartCursorId, or 5 to 9 of ChartCursors), and the
    // cursor remembered to return to.
    int ChartCursor() const { return cursor_; }
    void SetChartCursor(int id);
    int OriginalCursor() const { return originalCursor_; }
    void SetOriginalCursor(int id) { originalCursor_ = id; }

protected:
    // The chart's own mouse handling (runs unless a tool cancelled the
    // event); by default the installed handlers.
    virtual void MouseDown(ChartButton button, ChartShift shift, int x, int y);
    virtual void MouseMove(ChartButton button, ChartShift shift, int x, int y);
    virtual void MouseUp(ChartButton button, ChartShift shift, int x, int y);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class ChartSeries;
    friend class ChartTool;
    friend class ChartAxis;
    void DrawChart(ChartCanvas& canvas);
    void PlaceChartRect();
    void AdjustAutomaticAxes();
    void ToolsEvent(int event);
    void DrawTextBoxes(ChartCanvas& canvas);
    void DetachSeries(ChartSeries* series);
    void DetachTool(ChartTool* tool);
    void AxisDeleted(ChartAxis* axis);
    void MouseEventFromQt(ChartMouseKind kind, QMouseEvent* event, bool doubleClick);

    int marginLeft_ = 0;
    int marginRight_ = 0;
    int marginTop_ = 0;
    int marginBottom_ = 0;
    TColor color_ = clWhite;
    ChartFont font_;
    int tag_ = 0;
    QRect chartRect_;
    QSize renderSize_;
    std::unique_ptr<ChartAxis> leftAxis_;
    std::unique_ptr<ChartAxis> rightAxis_;
    std::unique_ptr<ChartAxis> topAxis_;
    std::unique_ptr<ChartAxis> bottomAxis_;
    std::vector<ChartAxis*> customAxes_;
    std::vector<ChartSeries*> series_;
    std::vector<ChartTool*> tools_;
    std::vector<std::pair<int, SeriesRemovedHandler>> removedListeners_;
    int nextListenerId_ = 1;
    DrawHandler onBeforeDraw_;
    DrawHandler onAfterDraw_;
    ChartCanvas* canvas_ = nullptr;
    QImage frame_;
    bool frameDirty_ = true;
    int frameCount_ = 0;
    ChartShapePosition legend_;
    ChartShapePosition title_;
    ChartShapePosition foot_;
    ChartShapePosition subTitle_;
    ChartShapePosition subFoot_;
    bool cancelMouse_ = false;
    MouseHandler onMouseDown_;
    MouseHandler onMouseMove_;
    MouseHandler onMouseUp_;
    QPoint mousePos_;
    int cursor_ = crDefault;
    int originalCursor_ = crDefault;
    bool destroying_ = false;
    bool rendering_ = false;
};

}  // namespace kivo
