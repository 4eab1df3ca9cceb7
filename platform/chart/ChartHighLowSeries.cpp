/*
 * Draws a filled band between two values per point and reports the range that both cover.
 * AddHighLow puts the high in the Y list and the low in a second list made by the constructor, so
 * one index serves both. MinMaxY and DrawAllValues read the lists in step and skip null points.
 */
#include "platform/chart/ChartHighLowSeries.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"

#include <algorithm>

namespace kivo {

ChartHighLowSeries::ChartHighLowSeries(QObject* owner) : ChartSeries(owner) {
    low_ = AddValueList(QStringLiteral("Low"));
}

// The low is set as pending before AddXY adds the point it belongs to, so the order of the two
// calls matters.
int ChartHighLowSeries::AddHighLow(double x, double high, double low, const QString& label, TColor color) {
    low_->SetPending(low);
    return AddXY(x, high, label, color);
}

// Both values enter both comparisons because the low may exceed the high: high 3 and low 5 give 3
// to 5. Without a non-null point in range it returns false and leaves the outputs untouched.
bool ChartHighLowSeries::MinMaxY(int first, int last, double* min, double* max) const {
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    bool any = false;
    for (int i = first; i <= last; ++i) {
        if (IsNull(i)) continue;
        const double a = YValues().Value(i), b = low_->Value(i);
        *min = any ? std::min({*min, a, b}) : std::min(a, b);
        *max = any ? std::max({*max, a, b}) : std::max(a, b);
        any = true;
    }
    return any;
}

void ChartHighLowSeries::DrawAllValues() {
    ChartCanvas* c = Canvas();
    const ChartAxis* vy = GetVertAxis();
    if (!c || !vy || FirstValueIndex() < 0) return;
    const int first = std::max(FirstValueIndex() - 1, 0);
    const int last = std::min(LastValueIndex() + 1, Count() - 1);
    QPoint ph, pl;
    bool havePrev = false;
    for (int i = first; i <= last; ++i) {
        if (IsNull(i)) {
            havePrev = false;
            continue;
        }
        const int x = CalcXPos(i);
        const QPoint h(x, vy->CalcPosValue(YValues().Value(i)));
        const QPoint l(x, vy->CalcPosValue(low_->Value(i)));
        if (havePrev) {
            const bool highAbove = YValues().Value(i) >= low_->Value(i);
            // The segment's end point picks one brush for the whole quad, even where the lines
            // cross inside it; equal values take the high brush.
            const ChartBrush& b = highAbove ? highBrush_ : lowBrush_;
            if (!b.Clear) {
                BeginTransparency(*c);
                c->SetPen(ChartPen(clBlack, 1, psClear));
                c->SetBrush(b);
                QPolygon poly;
                poly << ph << h << l << pl;
                c->Polygon(poly);
                EndTransparency(*c);
            }
            // The lines follow EndTransparency, so they lie over the band and outside its
            // transparency.
            if (highPen_.Draws()) {
                c->SetPen(highPen_);
                c->Line(ph.x(), ph.y(), h.x(), h.y());
            }
            if (lowPen_.Draws()) {
                c->SetPen(lowPen_);
                c->Line(pl.x(), pl.y(), l.x(), l.y());
            }
        }
        ph = h;
        pl = l;
        havePrev = true;
    }
}

}  // namespace kivo
