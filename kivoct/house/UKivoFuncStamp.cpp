/*
 * Turns the monthly traffic light into a picture in the pane's corner. Initialize prepares both
 * pictures, Reset requests the month aggregate, and Execute works out the colour again for each
 * bar. Draw and Drawing compute no light themselves: they read the colour left by the last Execute
 * or Reset.
 */
#include "kivoct/house/UKivoFuncStamp.h"

#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartResources.h"
#include "platform/chart/ChartWidget.h"

#include <algorithm>

namespace kivo {

void TStampFunction::Initialize()
{
    THouseIndicator::Initialize();
    FSucc = ChartCanvas::MakeTransparent(ChartResources::Picture(QStringLiteral("STAMP_SUCC")), clWhite);
    FFail = ChartCanvas::MakeTransparent(ChartResources::Picture(QStringLiteral("STAMP_FAIL")), clWhite);
}

void TStampFunction::Reset()
{
    SetUseMon(true);
    FColor = LightYellow;
    THouseIndicator::Reset();
}

void TStampFunction::Execute(int Index)
{
    THouseIndicator::Execute(Index);
    // Back to yellow before the guards, so a bar that fails one does not keep the colour of the
    // bar before.
    FColor = LightYellow;
    if (!Guard(QuoteValue() && GetPeriod() == 1))
        return;
    CalcMon();
}

void TStampFunction::CalcMon()
{
    // The newest month, whatever bar is executing; at least seven months are needed, as a count of
    // 7 gives s = 6.
    const int s = MonC() ? MonC()->Count() - 1 : -1;
    if (!Guard(s >= 6))
        return;
    FColor = MonthlyLight(*this, MonC(), MonO(), s, FState->FSignalMonHigh);
}

QRect TStampFunction::Square(int Top, const QPoint& RightTop)
{
    int a = GetVarToInt(QStringLiteral("SIZE"), 60);
    if (a <= 0)
        a = 60;
    // No wider than the room left of the corner: a size up to the largest int
    // comes from the setup, and the square's edges would overflow.
    a = std::min(a, std::max(RightTop.x() - 2, 1));
    // QRect includes both corners, so the edge covers a + 1 pixels: with the corner at x = 500 and
    // a = 60 it spans 438 to 498.
    return QRect(QPoint(RightTop.x() - a - 2, Top), QPoint(RightTop.x() - 2, Top + a));
}

void TStampFunction::Draw(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft,
                          QPoint& RightTop, QPoint& RightBottom)
{
    THouseIndicator::Draw(Top, Bottom, Left, Right, TopLeft, BottomLeft, RightTop, RightBottom);
    const QRect square = Square(Top, RightTop);
    // Moved only after the square is taken from the old corner, and before the return below, which
    // yellow also takes.
    RightTop.setX(square.left());
    ChartCanvas* canvas = ParentChart() ? ParentChart()->Canvas() : nullptr;
    const QImage* stamp = FColor == LightRed ? &FSucc : FColor == LightBlue ? &FFail : nullptr;
    if (!canvas || !stamp)
        return;
    canvas->BeginBlending(0);
    canvas->StretchDraw(square, *stamp);
    canvas->EndBlending();
}

QStringList TStampFunction::Drawing() const
{
    // Tells the colour, even when Draw had no canvas to paint on.
    return {QStringLiteral("stamp %1").arg(FColor == LightRed    ? QStringLiteral("pass")
                                           : FColor == LightBlue ? QStringLiteral("fail")
                                                                 : QStringLiteral("none"))};
}

KIVO_HOUSE_REGISTER(TStampFunction)

}  // namespace kivo
