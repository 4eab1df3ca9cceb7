#pragma once
// The price candles of the price pane (TCandleFunction, "가격"): its plot
// "가격" is the price item the buy and sell marks of every function of the
// pane attach to. Besides the candles it draws the current-price label at the
// right of the pane, the labels of the highest and lowest visible prices, the
// corporate-action marks of stocks, and in its alarm mode it flashes candles
// that break above the last peak or below the last trough of the closes. The
// three alarm procedures are public for the functions that build on it.
// User-interface thread only.
//
// The breakout, alarm and wave memories live in a state holder and the alarm
// averages are kept one per bar at the bar's index, so a live tick gives what
// a full recalculation gives.

#include "kivoct/indicators/UKivoFuncInter.h"
#include "kivoct/indicators/UKivoFuncLabels.h"
#include "platform/chart/ChartCandleSeries.h"

#include <QFont>
#include <QPointer>

#include <memory>
#include <vector>

namespace kivo {

class ChartCandleSeries;
class TKivoHexaSeries;

class TCandleFunction : public TInterFunction {
public:
    explicit TCandleFunction(QObject* AOwner = nullptr);
    ~TCandleFunction() override;

    static void RegClass(TSetupChartItem* Item);
    static void RegSetup(TSetupChartItem* Item);

    void Reset() override;
    void Execute(int iIndex) override;
    void Draw(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft, QPoint& RightTop,
              QPoint& RightBottom) override;
    void DrawReverse(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft,
                     QPoint& RightTop, QPoint& RightBottom) override;
    // The bars in view and the highest and lowest price labels.
    void CornerReach(int Left, int Right, std::vector<TCornerReach>& Reach) const override;

    void ProcHighLow(int Index);
    void ProcUpAlarm(int Index);
    void ProcDnAlarm(int Index);
    void ProcAlarm(int Index);

    void DrawPrice();
    void DrawMaxMin();

    // The word of a corporate-action code; "" for 0 and unknown codes.
    static QString CorporateActionWord(int Code);
    // The change the price label shows: against the instrument's previous
    // close, or for weeks, months and years against the bar before.
    double PriceChange() const;
    // The three texts of the price label (the third may be empty).
    QStringList PriceTexts() const;
    // The price label's font: the chart's own at 8 points.
    QFont PriceFont() const;
    // The price label's three rows where DrawPrice draws them now (once the
    // chart placed its axes); none when it draws none.
    std::vector<QRect> PriceRows() const;
    // The highest and lowest price texts for a price and date label.
    QString MaxText(double Price, const QString& DateLabel) const;
    QString MinText(double Price, const QString& DateLabel) const;
    // The text DrawReverse writes in mode 1 ("" when none) and its colour.
    QString BreakoutText(TColor* Colour = nullptr) const;
    // A highest or lowest price label as DrawMaxMin draws it.
    struct TPriceLabel {
        QString Text;
        TColor Colour = 0;
        QFont Font;
        double Price = 0.0;
        QPoint Point;  // the bar's high or low, where the arrow points
        TMaxMinLabel Place;
        // The text with its arrow: what another label must not cover.
        QRect Area() const { return Place.Text.united(QRect(Place.ArrowFrom, Point).normalized().adjusted(0, -4, 0, 4)); }
    };
    // The highest price label, then the lowest, where the pane draws them
    // now (once the chart placed its axes); none when DrawMaxMin draws none.
    std::vector<TPriceLabel> MaxMinLabels() const;
    // The lowest low and the highest high of the candles in view, as the
    // pane's fit found them; false when it found none.
    bool CandlesInView(double& Low, double& High) const;

    // ---- state, for the chart and the tests
    ChartCandleSeries* Candle() const { return FCandle.data(); }
    TKivoHexaSeries* Hexa() const { return FHexa; }
    TValueList* Ma1() const { return FMa1.get(); }
    TValueList* Ma2() const { return FMa2.get(); }
    int HighLow() const { return FState->HighLow; }
    int HighLowPos() const { return FState->HighLowPos; }
    double PreHigh() const { return FState->PreHigh; }
    double PreLow() const { return FState->PreLow; }
    int Up() const { return FState->Up; }
    int Down() const { return FState->Down; }
    int OldSignal() const { return FState->OldSignal; }
    int UpWave2() const { return FState->UpWave2; }
    int DnWave2() const { return FState->DnWave2; }

protected:
    int Decimals() const;

private:
    struct TCandleState {
        int HighLowPos = 0;
        int LastHighLow = 0;
        int HighLow = 0;
        int CheckHigh = 0, CheckLow = 0;
        double PreHigh = 0, PreLow = 0;
        int Up = 0, Down = 0, OldSignal = 0;
        int UpWave1 = -1, UpWave2 = -1, DnWave1 = -1, DnWave2 = -1;
    };
    // The first bar the alarm averages are kept for, -1 before any.
    int AlarmStart(int P1, int P2) const;
    // a1 and a2 kept at the bar's index; the month's candle direction.
    void AlarmAverages(int Index, double A1, double A2);
    bool Ma2Moved(int Index, int P1, int P2, int Sign) const;
    int MonthCandle() const;
    bool MonthReversal(int Sign) const;

    QPointer<ChartCandleSeries> FCandle;
    TKivoHexaSeries* FHexa = nullptr;  // owned
    std::unique_ptr<TValueList> FMa1, FMa2;
    TFuncState<TCandleState> FState{this};
};

}  // namespace kivo
