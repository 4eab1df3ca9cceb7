#pragma once
// A positioned box on a chart: frame pen, background brush, font, shadow,
// visibility, transparency, a custom position (left, top, width, height in
// pixels) and inner margins. The chart's legend, title, foot, sub-title and
// sub-foot are such boxes (hidden unless shown), and the text boxes of tools
// (annotations, legends of indicators) carry one. DrawFrame paints the shadow,
// background and frame into a rectangle. User-interface thread only.
//
//   ChartShapePosition box;
//   box.SetCustomPosition(true);
//   box.SetLeft(10); box.SetTop(20); box.SetWidth(80); box.SetHeight(16);
//   box.DrawFrame(canvas, box.Bounds());

#include "platform/chart/ChartMargins.h"
#include "platform/chart/ChartTypes.h"

#include <QPointer>
#include <QRect>
#include <QString>

namespace kivo {

class ChartCanvas;
class ChartWidget;

class ChartShapePosition {
public:
    ChartShapePosition() = default;
    virtual ~ChartShapePosition() = default;

    // The chart repainted when a setter changes something (may be none).
    ChartWidget* ParentChart() const;
    void SetParentChart(ChartWidget* chart);

    ChartPen& Pen() { return pen_; }
    const ChartPen& Pen() const { return pen_; }
    ChartBrush& Brush() { return brush_; }
    const ChartBrush& Brush() const { return brush_; }
    ChartFont& Font() { return font_; }
    const ChartFont& Font() const { return font_; }
    ChartMargins& Margins() { return margins_; }
    const ChartMargins& Margins() const { return margins_; }

    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    // A transparent box draws no background.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool ShadowVisible() const { return shadowSize_ > 0; }
    int ShadowSize() const { return shadowSize_; }
    void SetShadowSize(int value);
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor value) { shadowColor_ = value; }

    // Text lines of the box (legend, titles).
    const QString& Text() const { return text_; }
    void SetText(const QString& value);

    bool CustomPosition() const { return customPosition_; }
    void SetCustomPosition(bool value);
    int Left() const { return bounds_.left(); }
    int Top() const { return bounds_.top(); }
    int Width() const { return bounds_.width(); }
    int Height() const { return bounds_.height(); }
    int Right() const { return bounds_.right(); }
    int Bottom() const { return bounds_.bottom(); }
    // Moving an edge keeps the width (left) or height (top); setting the right
    // or bottom edge changes the size.
    void SetLeft(int value);
    void SetTop(int value);
    void SetWidth(int value);
    void SetHeight(int value);
    void SetRight(int value);
    void SetBottom(int value);
    const QRect& Bounds() const { return bounds_; }
    void SetBounds(const QRect& r);

    // Shadow, background (unless transparent) and frame into r.
    void DrawFrame(ChartCanvas& canvas, const QRect& r) const;

protected:
    void Changed();

private:
    QPointer<ChartWidget> chart_;  // a box may outlive its chart
    ChartPen pen_;
    ChartBrush brush_;
    ChartFont font_;
    ChartMargins margins_;
    bool visible_ = true;
    bool transparent_ = false;
    int shadowSize_ = 0;
    TColor shadowColor_ = clGray;
    QString text_;
    bool customPosition_ = false;
    QRect bounds_;
};

}  // namespace kivo
