#pragma once
// The chart's line series for plots of kind "LINE" and "LINEEX": a line that
// can blink the points of one colour (TargetColor) with another (InvertColor)
// and shows a mark only where the value changes. The blink swaps the stored
// colours of the points as they are drawn, so a point keeps the colour of the
// last phase it was drawn in. User-interface thread only.
//
//   auto* s = new TLineExSeries(owner);
//   s->SetTargetColor(clRed);      // InvertColor becomes $FFFF00
//   s->SetBlink(true);             // 3 s as drawn, then 1 s inverted, in turn

#include "platform/chart/ChartLineSeries.h"

class QTimer;

namespace kivo {

// Each byte of the colour (system colours resolved) becomes 255 when it is
// 128 or less and 0 above.
TColor ContrastColor(TColor Color);

class TLineExSeries : public ChartLineSeries {
public:
    explicit TLineExSeries(QObject* AOwner = nullptr);
    ~TLineExSeries() override;

    bool Blink() const { return FBlink; }
    void SetBlink(bool Value);
    TColor InvertColor() const { return FInvertColor; }
    void SetInvertColor(TColor Value) { FInvertColor = Value; }
    TColor TargetColor() const { return FTargetColor; }
    void SetTargetColor(TColor Value);

    // True in the phase where target-coloured points show the invert colour.
    bool BlinkMode() const { return FBlinkMode; }
    QTimer* Timer() const { return FTimer; }
    // One blink step.
    void OnTimer();

protected:
    void DrawMark(int ValueIndex, const QString& Text, ChartMarkPosition& Position) override;
    void DrawValue(int ValueIndex) override;
    void DrawAllValues() override;

private:
    void ExchangeColour(int ValueIndex);

    bool FBlinkMode = true;
    bool FBlink = false;
    QTimer* FTimer = nullptr;
    TColor FTargetColor = clNone;
    TColor FInvertColor = clNone;
};

}  // namespace kivo
