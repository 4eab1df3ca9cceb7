#pragma once
// A shape series that draws a picture in place of its figure: the neutral, up
// or down picture chosen by UpDown, stretched into the shape's rectangle moved
// down by the matching margin. Shape style 6 (the plain line) still draws the
// platform's own figure. The house indicators create it, load the pictures
// (a picture that should show through where it is white is made transparent
// when loaded, ChartCanvas::MakeTransparent(image, clWhite)), and give it its
// two corner points. User-interface thread only.
//
//   auto* s = new TChartShapeEx(owner);
//   s->UpBmp = ChartCanvas::MakeTransparent(ChartResources::Picture("DRAGON_UP"), clWhite);
//   s->MarginUp = -20; s->UpDown = 1;
//   s->AddXY(10, 105); s->AddXY(14, 100);

#include "platform/chart/ChartShapeSeries.h"

#include <QImage>

namespace kivo {

class TChartShapeEx : public ChartShapeSeries {
public:
    explicit TChartShapeEx(QObject* AOwner = nullptr);

    // Above 0 the up picture, below 0 the down picture, 0 the neutral one.
    int UpDown = 0;
    QImage Bmp;
    QImage UpBmp;
    QImage DownBmp;
    // Vertical offsets of the rectangle, in pixels (negative moves it up).
    int Margin = 0;
    int MarginUp = 0;
    int MarginDown = 0;

    // Draws the chosen picture into R moved by its margin, inside the rows of
    // the vertical axis, smoothly scaled.
    void DrawBmp(const QRect& R);

protected:
    void DrawValue(int ValueIndex) override;
};

}  // namespace kivo
