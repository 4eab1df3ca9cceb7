#pragma once
// The direction word ("시5") of a minute or tick price pane: in the pane's top
// right corner "상승동방향 " in red while the short-term direction agrees with
// a day above its open (or, on tick charts, a rising 60-bar average above the
// 240-bar one), "하락동방향 " in blue for both down, "엇박자 " in green when
// out of step. While the live bar's word differs from the one the bar before
// ended with, it blinks: shown 3 seconds, hidden 0.2 seconds, until the next
// bar. The chart creates it from the catalogue; it paints in Draw after the
// chart drew and asks the chart for a repaint at each blink (the chart
// gathers such requests into one repaint a turn of the event loop).
// User-interface thread only; the timer fires there.
//
// Each bar is judged against the open of its own day: the bars' first open of
// that day, or for today's bars the live quote's open once it is known.

#include "kivoct/house/UKivoHouseIndicator.h"

class QTimer;

namespace kivo {

class TOpenFiveFunction final : public THouseIndicator {
public:
    static constexpr TColor NoColor = TColor(0x1FFFFFFF);
    static constexpr TColor UpColor = TColor(0x000000FF);
    static constexpr TColor OutColor = TColor(0x00008000);
    static constexpr TColor DownColor = TColor(0x00FF0000);
    static constexpr int ShowMs = 3000;
    static constexpr int HideMs = 200;

    explicit TOpenFiveFunction(QObject* AOwner = nullptr);
    ~TOpenFiveFunction() override;
    KIVO_HOUSE_REG(TOpenFiveFunction)

    void Reset() override;
    void Execute(int Index) override;
    // The word's place at the corner, kept by the chart before the legends
    // (also while the word blinks dark); Draw writes it there.
    QRect CornerWord(int Top, int Right) override;
    void Draw(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft, QPoint& RightTop,
              QPoint& RightBottom) override;
    QStringList Drawing() const override;

    // The blink's switch between the shown and the hidden phase.
    void OnTimer();
    // The word of the current colour ("" for none) and whether Draw shows it now.
    QString Word() const;
    TColor Color() const { return FState->Color; }
    int DayUpDown() const { return FState->DayUpDown; }
    bool Blinking() const;
    bool Hidden() const;

private:
    // Each true when it gave the bar its word.
    bool Judge(int Index);
    bool CalcMin(int i);
    bool CalcTick(int i);
    // The colour of the bar: the word and, when it differs from the bar before's, the blink.
    void SetColor(TColor Colour);
    void Blink(bool On);
    void Repaint();
    // The word's font: the chart's own, bold, at 10 points, in its colour.
    ChartFont WordFont() const;

    struct TState {
        TColor Color = NoColor;  // the word's colour
        int DayUpDown = 0;       // the close against its day's open: 1, -1, 0
        double DayOpen = 0;      // the first open of the bar's day
        TColor Signal = 0;       // the colour the bar before ended with
        TColor OldSignal = 0;    // the colour of this bar
    };
    TFuncState<TState> FState{this};
    QTimer* FTimer;  // owned
    QRect FPlace;    // the word's, kept by the chart for its paint
};

}  // namespace kivo
