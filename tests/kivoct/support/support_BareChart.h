#pragma once
// A chart without margins, labels, ticks or grid, and with fixed axes, so a
// value maps to a known pixel: bottom axis 0..400 over columns 0..400 (one
// pixel per unit), left axis 0..300 over rows 300..0 (row = 300 - value).
// For the series and tool tests of the chart package. UI thread only.

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartWidget.h"

#include <QImage>

namespace kivo::testing {

struct BareChart {
    ChartWidget chart;
    explicit BareChart(int w = 401, int h = 301)
    {
        chart.resize(w, h);
        for (ChartAxis* a : {chart.LeftAxis(), chart.BottomAxis()}) {
            a->SetAutomatic(false);
            a->SetLabelsVisible(false);
            a->SetTickLength(0);
            a->AxisPen().Visible = false;
            a->GridPen().Visible = false;
        }
        chart.BottomAxis()->SetMinMax(0, w - 1);
        chart.LeftAxis()->SetMinMax(0, h - 1);
        chart.CalcAxes();
    }
};

inline QRgb Rgb(TColor c) { return ColorToQColor(c).rgb(); }

inline QImage Solid(int w, int h, TColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(ColorToQColor(c));
    return img;
}

// Columns of image (over rows top..bottom) holding at least one pixel of colour c.
inline int ColumnsWith(const QImage& img, TColor c, int top = 0, int bottom = -1)
{
    if (bottom < 0) bottom = img.height() - 1;
    int n = 0;
    for (int x = 0; x < img.width(); ++x) {
        for (int y = top; y <= bottom; ++y) {
            if (img.pixel(x, y) == Rgb(c)) {
                ++n;
                break;
            }
        }
    }
    return n;
}

// Whether a dark pixel (text) lies in the rectangle.
inline bool HasDark(const QImage& img, const QRect& r)
{
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), img.height() - 1); ++y) {
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), img.width() - 1); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() < 110 && c.green() < 110 && c.blue() < 110) return true;
        }
    }
    return false;
}

}  // namespace kivo::testing
