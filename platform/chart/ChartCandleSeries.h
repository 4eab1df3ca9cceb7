#pragma once
// Candle series: one bar per point with open, high, low and close (the close
// is the Y list; "Open", "High" and "Low" are extra lists). Up bars (close
// above open, or equal to it without a higher close before) take the up
// colour, down bars the down colour. Styles: stick (wick and body), bar (high-
// low line with open and close ticks), open-close (body only) and line (the
// closes joined). CandleWidth is the body's width in pixels and never drops
// below 1, however narrow the bars get. The pen outlines the body unless its
// colour is clDefault (the default: the body's fill alone). Kinds derive from it and override
// DrawValue, using CalcItem for the geometry and CandleColor for the colour
// rule. User-interface thread only.
//
//   auto* c = new ChartCandleSeries(owner);
//   c->AddOHLC(0, 100, 105, 98, 103);    // x, open, high, low, close

#include "platform/chart/ChartSeries.h"

namespace kivo {

enum class ChartCandleStyle { Stick, Bar, OpenClose, Line };

class ChartCandleSeries : public ChartSeries {
public:
    explicit ChartCandleSeries(QObject* owner = nullptr);

    int AddOHLC(double x, double open, double high, double low, double close);
    ChartValueList& OpenValues() { return *open_; }
    ChartValueList& HighValues() { return *high_; }
    ChartValueList& LowValues() { return *low_; }
    ChartValueList& CloseValues() { return YValues(); }
    const ChartValueList& OpenValues() const { return *open_; }
    const ChartValueList& HighValues() const { return *high_; }
    const ChartValueList& LowValues() const { return *low_; }
    const ChartValueList& CloseValues() const { return YValues(); }

    TColor UpCloseColor() const { return upColor_; }
    void SetUpCloseColor(TColor value);
    TColor DownCloseColor() const { return downColor_; }
    void SetDownCloseColor(TColor value);
    // Body width in pixels; values below 1 are taken as 1.
    int CandleWidth() const { return candleWidth_; }
    void SetCandleWidth(int value);
    ChartCandleStyle CandleStyle() const { return style_; }
    void SetCandleStyle(ChartCandleStyle value);
    ChartPen& HighLowPen() { return highLowPen_; }
    bool ShowOpenTick() const { return showOpenTick_; }
    void SetShowOpenTick(bool value) { showOpenTick_ = value; }
    bool ShowCloseTick() const { return showCloseTick_; }
    void SetShowCloseTick(bool value) { showCloseTick_ = value; }

    // Pixel geometry of one candle: x of the point, y of open, close, high
    // and low, and the half widths left and right of x (left = width div 2,
    // right = width - left), so the body covers x - left .. x + right - 1.
    struct Item {
        int X = 0;
        int YOpen = 0;
        int YClose = 0;
        int YHigh = 0;
        int YLow = 0;
        int Left = 0;
        int Right = 1;
    };
    Item CalcItem(int index) const;
    // The up or down colour of bar index by the rule above.
    TColor CandleColor(int index) const;

    int Clicked(int x, int y) const override;
    bool MinMaxY(int first, int last, double* min, double* max) const override;

protected:
    void DrawValue(int index) override;
    void DrawAllValues() override;
    // Draws one bar from its geometry in colour, in the series' style (the
    // line style joins it to the bar drawn before it in this pass).
    void DrawCandle(ChartCanvas& canvas, const Item& item, TColor color);

private:
    ChartValueList* open_;
    ChartValueList* high_;
    ChartValueList* low_;
    TColor upColor_ = clWhite;
    TColor downColor_ = clRed;
    int candleWidth_ = 4;
    ChartCandleStyle style_ = ChartCandleStyle::Stick;
    ChartPen highLowPen_;
    bool showOpenTick_ = true;
    bool showCloseTick_ = true;
    bool haveOld_ = false;
    QPoint old_;
};

}  // namespace kivo
