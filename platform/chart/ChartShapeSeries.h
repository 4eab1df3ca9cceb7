#pragma once
// Shape series: one figure between two corner points (X0, Y0) and (X1, Y1),
// held as the series' two points, in axis values or (XYStyle Pixels) in chart
// pixels: a rectangle, circle, line, triangle, diamond and the other styles,
// filled with the brush unless transparent, outlined with the pen, with the
// series' transparency and an optional text inside. The chart package's
// picture shape derives from it and draws pictures in place of the figure.
// Styles keep their numbers (6 is the plain line). User-interface thread only.

#include "platform/chart/ChartSeries.h"

#include <QStringList>

namespace kivo {

enum class ChartShapeStyle {
    Rectangle = 0,
    Circle = 1,
    VertLine = 2,
    HorizLine = 3,
    Triangle = 4,
    InvertTriangle = 5,
    Line = 6,
    Diamond = 7,
    Cube = 8,
    Cross = 9,
    DiagCross = 10,
    Star = 11,
    Pyramid = 12,
    InvertPyramid = 13,
};

enum class ChartShapeXYStyle { AxisValues, Pixels };

class ChartShapeSeries : public ChartSeries {
public:
    explicit ChartShapeSeries(QObject* owner = nullptr);

    ChartShapeStyle Style() const { return style_; }
    void SetStyle(ChartShapeStyle value);
    ChartShapeXYStyle XYStyle() const { return xyStyle_; }
    void SetXYStyle(ChartShapeXYStyle value);
    // A transparent shape draws no filling.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    QStringList& Text() { return text_; }
    ChartFont& Font() { return font_; }

    // The corners (created as (0, 0) when missing).
    double X0() const { return XValues().Value(0); }
    double Y0() const { return YValues().Value(0); }
    double X1() const { return XValues().Value(1); }
    double Y1() const { return YValues().Value(1); }
    void SetX0(double value);
    void SetY0(double value);
    void SetX1(double value);
    void SetY1(double value);

    // The figure's rectangle in chart pixels, corners ordered.
    QRect AdjustedRectangle() const;
    int Clicked(int x, int y) const override;
    bool MinMaxY(int first, int last, double* min, double* max) const override;

protected:
    // Draws the figure for index 0 of a shape with two corners.
    void DrawValue(int index) override;
    // Every point, whatever the bottom axis' range (the figure may span it).
    void DrawAllValues() override;
    // The figure of the current style into r.
    void DrawShape(ChartCanvas& canvas, const QRect& r);
    void DrawText(ChartCanvas& canvas, const QRect& r);

private:
    void EnsureCorners();

    ChartShapeStyle style_ = ChartShapeStyle::Circle;
    ChartShapeXYStyle xyStyle_ = ChartShapeXYStyle::AxisValues;
    bool transparent_ = false;
    QStringList text_;
    ChartFont font_;
};

}  // namespace kivo
