#pragma once
// The price candles of the chart (plot kind "CANDLE"): the platform's candle
// series plus a "Size" value list giving each candle's width in bars, display
// modes that draw multi-bar candles, a flashing effect driven by an "Effect"
// value list, the chart's candle colour rule (up and down exchanged on an
// inverted axis), and a high/low search that reports where the extremes lie.
// The script object appends bars with AddOHLCEx, the plot list reads
// FindYMinMax, and the house indicators set Mode. User-interface thread only.
//
//   auto* c = new UKivoCandleExSeries::TCandleExSeries(owner);
//   c->AddOHLCEx(0, 100, 105, 98, 103, 20, 0);   // a candle 20 bars wide
//   c->SetMode(1);                               // only the last one shows

#include "kivoct/series/UKivoCandleSeries.h"

class QTimer;

namespace kivo {
namespace UKivoCandleExSeries {

class TCandleExSeries : public ChartCandleSeries {
public:
    explicit TCandleExSeries(QObject* AOwner = nullptr);
    ~TCandleExSeries() override;

    // 0 every bar a normal candle; 1 only the last bar, its width from
    // SizeValues; 2 every bar with its width from SizeValues; any other
    // positive value: nothing drawn. Read at every draw; no repaint here.
    int Mode() const { return FMode; }
    void SetMode(int Value) { FMode = Value; }
    int MaxXPos() const { return FMaxXPos; }
    int MinXPos() const { return FMinXPos; }
    bool Effect() const { return FEffect; }
    void SetEffect(bool Value);
    ChartValueList* SizeValues() const { return FSizeValues; }
    ChartValueList* EffectValues() const { return FEffectValues; }
    TColor EffectUpColor() const { return FEffectUpColor; }
    void SetEffectUpColor(TColor Value) { FEffectUpColor = Value; }
    TColor EffectDownColor() const { return FEffectDownColor; }
    void SetEffectDownColor(TColor Value) { FEffectDownColor = Value; }
    // Tenths of a second: how long the effect hides (EffectTime) and shows
    // (EffectKeep); 0 stops the timer.
    int EffectTime() const { return FEffectTime; }
    void SetEffectTime(int Value);
    int EffectKeep() const { return FEffectKeep; }
    void SetEffectKeep(int Value);

    // 1 while the effect shows, 0 otherwise.
    int EffectPhase() const { return FPhase; }
    QTimer* Timer() const { return FTimer; }
    // One effect step.
    void OnTimer();

    // Appends a bar (ADate is the bar index); the series keeps its place in
    // the chart's series list.
    int AddOHLCEx(double ADate, double AOpen, double AHigh, double ALow, double AClose, double ASize, double AType);

    // Highest high and lowest low over [StartPos, EndPos] (the first of equal
    // values wins); they replace dMaxValue / dMinValue only when beyond them.
    void FindYMinMax(int StartPos, int EndPos, int& iMinPos, int& iMaxPos, double& dMinValue, double& dMaxValue);

    // Sets and returns the candle width of bar ValueIndex from SizeValues.
    int InternalCalcCandleSize(int ValueIndex);
    // The colour bar ValueIndex takes (the effect included) and whether it is wide.
    TColor BarColor(int ValueIndex, bool* Wide) const;

protected:
    void DrawValue(int ValueIndex) override;
    void DrawAllValues() override;

private:
    int FMode = 0;
    int FMaxXPos = 0;
    int FMinXPos = 0;
    QPoint FOldP;
    bool FHaveOldP = false;
    bool FEffect = false;
    ChartValueList* FEffectValues = nullptr;
    ChartValueList* FSizeValues = nullptr;
    QTimer* FTimer = nullptr;
    int FPhase = 0;
    TColor FEffectUpColor = TColor(0xFF80FF);
    TColor FEffectDownColor = clBlack;
    int FEffectTime = 1;
    int FEffectKeep = 20;
};

}  // namespace UKivoCandleExSeries
}  // namespace kivo
