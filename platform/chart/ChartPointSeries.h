#pragma once
// Point series: a small figure (the pointer) at every point, PointerWidth by
// PointerHeight pixels centred on it, filled with the point's colour and
// outlined with the pointer pen unless that is hidden. The style may be
// chosen per point by a handler. User-interface thread only.

#include "platform/chart/ChartSeries.h"

namespace kivo {

enum class ChartPointerStyle { Rectangle, Circle, Triangle, DownTriangle, Cross, DiagCross, Star, Diamond, SmallDot, Nothing };

class ChartPointSeries : public ChartSeries {
public:
    using GetPointerStyleHandler = std::function<ChartPointerStyle(ChartPointSeries* sender, int index)>;

    explicit ChartPointSeries(QObject* owner = nullptr);

    int PointerWidth() const { return pointerWidth_; }
    void SetPointerWidth(int value);
    int PointerHeight() const { return pointerHeight_; }
    void SetPointerHeight(int value);
    ChartPointerStyle PointerStyle() const { return pointerStyle_; }
    void SetPointerStyle(ChartPointerStyle value);
    ChartPen& PointerPen() { return pointerPen_; }
    void SetOnGetPointerStyle(GetPointerStyleHandler handler) { onGetPointerStyle_ = std::move(handler); }

    // The pointer's rectangle of point index in pixels.
    QRect PointerRect(int index) const;
    int Clicked(int x, int y) const override;

protected:
    void DrawValue(int index) override;
    // Draws one pointer figure into r.
    void DrawPointer(ChartCanvas& canvas, const QRect& r, TColor color, ChartPointerStyle style);

private:
    int pointerWidth_ = 4;
    int pointerHeight_ = 4;
    ChartPointerStyle pointerStyle_ = ChartPointerStyle::Rectangle;
    ChartPen pointerPen_;
    GetPointerStyleHandler onGetPointerStyle_;
};

}  // namespace kivo
