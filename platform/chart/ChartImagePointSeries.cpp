/*
 * Draws a stretched picture at each point, in the rectangle that PointerRect of the base class
 * gives.
 */
#include "platform/chart/ChartImagePointSeries.h"

#include "platform/chart/ChartCanvas.h"

namespace kivo {

ChartImagePointSeries::ChartImagePointSeries(QObject* owner) : ChartPointSeries(owner) {}

void ChartImagePointSeries::SetImagePoint(const QImage& image) {
    image_ = image;
    Repaint();
}

void ChartImagePointSeries::SetImageTransparent(bool value) {
    transparent_ = value;
    Repaint();
}

void ChartImagePointSeries::DrawValue(int index) {
    ChartCanvas* c = Canvas();
    if (!c) return;
    // The handler gets a local copy, so a picture it sets holds for this point only; a null one
    // draws nothing.
    QImage image = image_;
    if (onGetImage_) onGetImage_(this, index, image);
    if (image.isNull()) return;
    c->StretchDraw(PointerRect(index), image, transparent_);
}

}  // namespace kivo
