#pragma once
// The hexagon diagram ("육각형") of the daily price pane: two hexagons of six
// triangular cells in a corner of the pane. The right one ("단기") fills its
// cells up to the highest of six ordered sell conditions met on the last bar
// ("주의", "신호등", "5하락", "쌍봉", "20하향", "저점붕괴") and says since when
// ("당일", "n일전 "); the left one ("장기") fills a pair of cells each from the
// daily, weekly and monthly traffic lights (yellow the first, blue both). It
// sits 20 pixels above the pane's bottom while the candles at the right edge
// are high, else 50 pixels below its top. The chart creates it from the
// catalogue; it paints in Draw after the chart drew. User-interface thread only.
//
// Everything carried from bar to bar (the wave memory, the bars each
// condition started on, the remembered highs of the weekly and monthly
// lights) is committed state, so the live bar shows its latest evaluation.

#include "kivoct/house/UKivoHexaConditions.h"
#include "kivoct/house/UKivoHouseIndicator.h"

#include <QPolygon>

#include <array>

namespace kivo {

class TKivoHexaSeries;

class THexaFunction final : public THouseIndicator {
public:
    static constexpr int Sector = 6;
    static constexpr int Radius = 30;
    static constexpr int MarginLeft = 5;
    static constexpr int MarginBottom = 0;
    // The short hexagon's cell names, cell 1 first.
    static const std::array<QString, 6>& SellNames();

    explicit THexaFunction(QObject* AOwner = nullptr);
    ~THexaFunction() override;
    KIVO_HOUSE_REG(THexaFunction)

    void Initialize() override;
    void Reset() override;
    void Execute(int Index) override;
    void Draw(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft, QPoint& RightTop,
              QPoint& RightBottom) override;
    QStringList Drawing() const override;

    // The four points of cell Cell (0 .. 5) of a hexagon centred on (X, Y):
    // the centre, the two corners of the cell, the centre again. Cell 0 starts
    // at the top; the cells run clockwise.
    static QPolygon CellPolygon(int Cell, int X, int Y, int R = Radius);

    // The diagram of the last executed bar.
    int SignalCnt() const { return FSignalCnt; }
    const std::array<bool, 6>& SellSignals() const { return FSellSignals; }
    const std::array<bool, 6>& LongSellSignals() const { return FLongSellSignals; }
    const std::array<int, 6>& SellDays() const { return FState->SellDays; }
    TColor SignalDayColor() const { return FSignalDay; }
    TColor SignalWekColor() const { return FSignalWek; }
    TColor SignalMonColor() const { return FSignalMon; }
    // "당일", "n일전 ", or empty without a condition.
    QString DaysText() const;
    // The centres Draw placed the two hexagons at (short, long).
    QPoint ShortCenter() const { return {FCenterX, FCenterY}; }
    QPoint LongCenter() const { return {FCenterX2, FCenterY}; }

private:
    void CalcHexaSell(int i);

    struct TState {
        THexaWave Wave;
        std::array<int, 6> SellDays{-1, -1, -1, -1, -1, -1};
        double WeekHigh = 0;  // recent high of the weekly light
        double MonHigh = 0;   // recent high of the monthly light
    };
    TFuncState<TState> FState{this};

    std::array<bool, 6> FSellSignals{};
    std::array<bool, 6> FLongSellSignals{};
    int FSignalCnt = 0;
    TColor FSignalDay = 0, FSignalWek = 0, FSignalMon = 0;
    int FCenterX = 0, FCenterX2 = 0, FCenterY = 0;
    TKivoHexaSeries* FHexa = nullptr;  // owned; kept inactive at the pane's bottom
};

}  // namespace kivo
