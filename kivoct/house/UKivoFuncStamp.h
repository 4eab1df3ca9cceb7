#pragma once
// The pass/fail stamp ("합격불합격") of the daily price pane: a "pass" stamp in
// the pane's top right corner while the monthly traffic light of the chart's
// month aggregate is red, a "fail" stamp while it is blue, nothing while it is
// yellow; the corner moves left by the stamp's square either way, so the next
// picture placed there goes beside it. "SIZE" is the square's edge in pixels
// (0 or less: 60). The chart creates it from the catalogue; it paints in Draw
// after the chart drew. User-interface thread only.
//
// The monthly light's remembered high is committed state: the live bar shows
// its latest evaluation.

#include "kivoct/house/UKivoHouseIndicator.h"
#include "kivoct/indicators/UKivoTrafficLight.h"

#include <QImage>
#include <QRect>

namespace kivo {

class TStampFunction final : public THouseIndicator {
public:
    explicit TStampFunction(QObject* AOwner = nullptr) : THouseIndicator(AOwner) {}
    KIVO_HOUSE_REG(TStampFunction)

    void Initialize() override;
    void Reset() override;
    void Execute(int Index) override;
    void Draw(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft, QPoint& RightTop,
              QPoint& RightBottom) override;
    QStringList Drawing() const override;

    // The monthly colour of the last executed bar (yellow without one).
    TColor Color() const { return FColor; }
    // The square the stamp takes at the corner RightTop below Top.
    QRect Square(int Top, const QPoint& RightTop);
    // The pictures, white transparent.
    const QImage& Succ() const { return FSucc; }
    const QImage& Fail() const { return FFail; }

private:
    void CalcMon();

    struct TState {
        double FSignalMonHigh = 0;
    };
    TFuncState<TState> FState{this};
    TColor FColor = LightYellow;
    QImage FSucc, FFail;
};

}  // namespace kivo
