/*
 * Draws a ring and spoke grid with the series' values as one filled polygon over it. Area picks
 * the rectangle, MaxValue the scale, and SpokePoint turns a spoke number and a value into a pixel.
 * DrawAllValues draws the grid first and then joins the SpokePoint results. Both methods work out
 * radius and angle with the same formulas, which must stay equal for the figure to fit the grid.
 */
#include "platform/chart/ChartPolarGridSeries.h"

#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartWidget.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kivo {

ChartPolarGridSeries::ChartPolarGridSeries(QObject* owner) : ChartSeries(owner) {}

void ChartPolarGridSeries::SetSides(int value) {
    sides_ = std::max(value, 3);
    Repaint();
}

void ChartPolarGridSeries::SetRings(int value) {
    rings_ = std::max(value, 1);
    Repaint();
}

void ChartPolarGridSeries::SetCircled(bool value) {
    circled_ = value;
    Repaint();
}

void ChartPolarGridSeries::SetCentered(bool value) {
    centered_ = value;
    Repaint();
}

void ChartPolarGridSeries::SetBounds(const QRect& r) {
    bounds_ = r;
    Repaint();
}

QRect ChartPolarGridSeries::Area() const {
    if (!bounds_.isEmpty()) return bounds_;
    return ParentChart() ? ParentChart()->ChartRect() : QRect();
}

// The scale is the largest absolute value, with infinities and NaN left out. It covers all points,
// including those beyond the last spoke, and is 0 for an empty series.
double ChartPolarGridSeries::MaxValue() const {
    double m = 0.0;
    for (double v : YValues().Values()) {
        if (std::isfinite(v)) m = std::max(m, std::fabs(v));
    }
    return m;
}

QPoint ChartPolarGridSeries::SpokePoint(int spoke, double value) const {
    const QRect a = Area();
    // The shorter side decides, so a 200 by 100 area gives a radius of 49; the pixel taken off
    // keeps the outer ring inside.
    const double radius = std::min(a.width(), a.height()) / 2.0 - 1.0;
    const double max = MaxValue();
    double f = max > 0.0 ? value / max : 0.0;
    // With a largest value of 10, the values -10, 0 and 10 land at 0, 0.5 and 1 of the radius.
    // Without centring, the clamp below puts negative values at the middle.
    if (centered_) f = 0.5 + f / 2.0;
    f = std::clamp(f, 0.0, 1.0);
    // A quarter turn is subtracted to put spoke 0 at the top; as pixel y grows downwards, rising
    // angles run clockwise.
    const double angle = 2.0 * std::numbers::pi * spoke / sides_ - std::numbers::pi / 2.0;
    const QPointF c = QRectF(a).center();
    return QPoint(int(std::lrint(c.x() + radius * f * std::cos(angle))), int(std::lrint(c.y() + radius * f * std::sin(angle))));
}

void ChartPolarGridSeries::DrawAllValues() {
    ChartCanvas* c = Canvas();
    const QRect a = Area();
    if (!c || a.width() < 4 || a.height() < 4) return;
    const QPointF centre = QRectF(a).center();
    const double radius = std::min(a.width(), a.height()) / 2.0 - 1.0;
    if (gridPen_.Draws()) {
        c->SetPen(gridPen_);
        c->SetBrushClear(true);
        for (int ring = 1; ring <= rings_; ++ring) {
            // Three rings on a radius of 90 lie at 30, 60 and 90.
            const double r = radius * ring / rings_;
            if (circled_) {
                c->Ellipse(QRect(int(centre.x() - r), int(centre.y() - r), int(2 * r) + 1, int(2 * r) + 1));
                continue;
            }
            QPolygon poly;
            for (int s = 0; s < sides_; ++s) {
                const double angle = 2.0 * std::numbers::pi * s / sides_ - std::numbers::pi / 2.0;
                poly << QPoint(int(std::lrint(centre.x() + r * std::cos(angle))), int(std::lrint(centre.y() + r * std::sin(angle))));
            }
            // A polyline does not close itself, so the first corner is repeated.
            poly << poly.first();
            c->Polyline(poly);
        }
        for (int s = 0; s < sides_; ++s) {
            const double angle = 2.0 * std::numbers::pi * s / sides_ - std::numbers::pi / 2.0;
            c->Line(int(centre.x()), int(centre.y()), int(std::lrint(centre.x() + radius * std::cos(angle))),
                    int(std::lrint(centre.y() + radius * std::sin(angle))));
        }
    }
    // With fewer than two points the grid stands alone.
    if (Count() < 2) return;
    QPolygon figure;
    // Points beyond the number of spokes are not drawn, as they would land on spokes already
    // taken.
    for (int i = 0; i < Count() && i < sides_; ++i) figure << SpokePoint(i, YValues().Value(i));
    BeginTransparency(*c);
    c->SetBrush(ChartBrush{SeriesColor(), false});
    c->SetPen(Pen());
    c->Polygon(figure);
    EndTransparency(*c);
}

}  // namespace kivo
