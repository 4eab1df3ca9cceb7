/*
 * Stores open, high and low beside the close and paints each point as a candle. For each point,
 * CalcItem turns the values into pixels, CandleColor picks the colour and DrawCandle paints in the
 * current style. The line style carries the previous point in old_ and haveOld_ from one call to
 * the next, so DrawAllValues has to clear that state around each pass.
 */
#include "platform/chart/ChartCandleSeries.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"

#include <algorithm>

namespace kivo {

ChartCandleSeries::ChartCandleSeries(QObject* owner) : ChartSeries(owner) {
    open_ = AddValueList(QStringLiteral("Open"));
    high_ = AddValueList(QStringLiteral("High"));
    low_ = AddValueList(QStringLiteral("Low"));
    // clDefault: the body is not outlined apart from its fill.
    Pen().Color = clDefault;
}

int ChartCandleSeries::AddOHLC(double x, double open, double high, double low, double close) {
    // The three extra values are set pending first, since AddXY is the call that adds the point.
    open_->SetPending(open);
    high_->SetPending(high);
    low_->SetPending(low);
    return AddXY(x, close);
}

void ChartCandleSeries::SetUpCloseColor(TColor value) {
    upColor_ = value;
    Repaint();
}

void ChartCandleSeries::SetDownCloseColor(TColor value) {
    downColor_ = value;
    Repaint();
}

void ChartCandleSeries::SetCandleWidth(int value) {
    candleWidth_ = std::max(value, 1);
    Repaint();
}

void ChartCandleSeries::SetCandleStyle(ChartCandleStyle value) {
    style_ = value;
    Repaint();
}

// An unchanged bar looks at the close before it: open and close 9 after a close of 10 is down,
// after 9 or 8 it is up. The first bar has no predecessor and counts as up when unchanged.
TColor ChartCandleSeries::CandleColor(int index) const {
    const double o = open_->Value(index), c = YValues().Value(index);
    if (o > c) return downColor_;
    if (o == c && index > 0 && YValues().Value(index - 1) > c) return downColor_;
    return upColor_;
}

ChartCandleSeries::Item ChartCandleSeries::CalcItem(int index) const {
    Item it;
    const ChartAxis* vy = GetVertAxis();
    it.X = CalcXPos(index);
    // Without a vertical axis the four Y positions stay 0.
    if (vy) {
        it.YOpen = vy->CalcPosValue(open_->Value(index));
        it.YClose = vy->CalcPosValue(YValues().Value(index));
        it.YHigh = vy->CalcPosValue(high_->Value(index));
        it.YLow = vy->CalcPosValue(low_->Value(index));
    }
    const int w = std::max(candleWidth_, 1);
    // An odd width puts its extra pixel on the right: 5 splits into 2 and 3, so the body covers x
    // - 2 to x + 2.
    it.Left = w / 2;
    it.Right = w - it.Left;
    return it;
}

void ChartCandleSeries::DrawCandle(ChartCanvas& c, const Item& it, TColor color) {
    switch (style_) {
        case ChartCandleStyle::Line: {
            const QPoint p(it.X, it.YClose);
            // The first point of a pass has nothing to join to and is only remembered.
            if (haveOld_) {
                ChartPen pen = Pen();
                pen.Color = color;
                c.SetPen(pen);
                c.Line(old_.x(), old_.y(), p.x(), p.y());
            }
            old_ = p;
            haveOld_ = true;
            return;
        }
        case ChartCandleStyle::Bar: {
            ChartPen pen = highLowPen_;
            pen.Color = color;
            c.SetPen(pen);
            c.VertLine(it.X, it.YHigh, it.YLow);
            if (showOpenTick_) c.HorizLine(it.X - it.Left, it.X, it.YOpen);
            if (showCloseTick_) c.HorizLine(it.X, it.X + it.Right, it.YClose);
            return;
        }
        case ChartCandleStyle::Stick:
        case ChartCandleStyle::OpenClose: break;
    }
    // The wick goes first so that the body painted afterwards covers its middle.
    if (style_ == ChartCandleStyle::Stick && it.YHigh != it.YLow && highLowPen_.Draws()) {
        ChartPen pen = highLowPen_;
        pen.Color = color;
        c.SetPen(pen);
        c.VertLine(it.X, it.YHigh, it.YLow);
    }
    // Pixel Y grows downwards, so which of open and close is on top depends on the bar. When they
    // are equal the body is still one pixel high, as both corners count.
    const int top = std::min(it.YOpen, it.YClose), bottom = std::max(it.YOpen, it.YClose);
    const QRect body(QPoint(it.X - it.Left, top), QPoint(it.X + it.Right - 1, bottom));
    c.FillRect(body, color);
    // A body one or two pixels wide gets no outline, which would leave none of its fill visible.
    if (Pen().Draws() && Pen().Color != clDefault && body.width() > 2) {
        c.SetBrushClear(true);
        c.SetPen(Pen());
        c.Rectangle(body);
    }
}

void ChartCandleSeries::DrawValue(int index) {
    ChartCanvas* c = Canvas();
    if (!c) return;
    DrawCandle(*c, CalcItem(index), CandleColor(index));
}

void ChartCandleSeries::DrawAllValues() {
    // Without this reset the line style would join the last point of the previous pass to the
    // first of this one.
    haveOld_ = false;
    ChartSeries::DrawAllValues();
    haveOld_ = false;
}

int ChartCandleSeries::Clicked(int x, int y) const {
    for (int i = FirstValueIndex(); i >= 0 && i <= LastValueIndex(); ++i) {
        if (IsNull(i)) continue;
        const Item it = CalcItem(i);
        // The hit area spans high to low in every style, and at least one pixel either side of x:
        // a candle of width 1 can be hit from x - 1 to x + 1.
        const QRect r(QPoint(it.X - std::max(it.Left, 1), std::min(it.YHigh, it.YLow)),
                      QPoint(it.X + std::max(it.Right, 1), std::max(it.YHigh, it.YLow)));
        if (r.contains(x, y)) return i;
    }
    return -1;
}

bool ChartCandleSeries::MinMaxY(int first, int last, double* min, double* max) const {
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    // The first point that is not null overwrites whatever the caller left in min and max; if
    // there is none, both stay untouched and the result is false.
    bool any = false;
    for (int i = first; i <= last; ++i) {
        if (IsNull(i)) continue;
        const double lo = low_->Value(i), hi = high_->Value(i);
        *min = any ? std::min(*min, lo) : lo;
        *max = any ? std::max(*max, hi) : hi;
        any = true;
    }
    return any;
}

}  // namespace kivo
