/*
 * Turns one function's label requests into calls on a TPaneLabels: the constructor picks the
 * pane's shared set if there is one, else prepares FOwn, and both writing methods go through
 * FPane. FCanvas, set only once the chart, its canvas and both axes are found, is the flag the
 * other methods test, so without it they do nothing.
 */
#include "kivoct/chart/UKivoLevelLabels.h"

#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/indicators/UKivoFuncCandle.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartWidget.h"

namespace kivo {

TLevelLabels::TLevelLabels(TInterFunction& Func) : FFunc(&Func)
{
    ChartWidget* chart = Func.ParentChart();
    const ChartAxis* bottom = chart ? chart->BottomAxis() : nullptr;
    const ChartAxis* vert = Func.ParentSeries() ? Func.ParentSeries()->GetVertAxis() : nullptr;
    if (!chart || !chart->Canvas() || !bottom || !vert)
        return;
    FCanvas = chart->Canvas();
    FBack = chart->BackColor();
    FOwner = Func.SetupItem() ? Func.SetupItem()->Strategy() : QString();
    if (TPaneLabels* pane = TChartDraw::PaneLabelsOf(Func.ParentSeries())) {
        FPane = pane;
        return;
    }
    // The texts' room: their boxes reach 2 pixels either side.
    FOwn.SetRoom(QRect(QPoint(bottom->IStartPos() + 2, vert->IStartPos()), QPoint(bottom->IEndPos() - 2, vert->IEndPos())),
                 vert->IStartPos());
    // Kept before any request comes in, since corner rows are placed at once and keep off only
    // what is already taken.
    if (auto* price = Func.Script() ? dynamic_cast<TCandleFunction*>(Func.Script()->PriceFunction()) : nullptr)
        for (const TCandleFunction::TPriceLabel& label : price->MaxMinLabels())
            FOwn.Keep(label.Area());
}

TLevelLabels::~TLevelLabels()
{
    // A shared set is not written here: its Write empties the whole queue, other functions'
    // requests included.
    if (FCanvas && FPane == &FOwn)
        FOwn.Write(*FCanvas, FBack);
}

void TLevelLabels::Write(const QRect& Line, int Away, const QStringList& Lines, TColor Colour, std::optional<int> X)
{
    if (FCanvas)
        FPane->AddLevel(Line, Away, Lines, Colour, FCanvas->Font(), X, FOwner);
}

int TLevelLabels::WriteCorner(const QStringList& Lines, const std::vector<TColor>& Colours, const ChartFont& Font,
                              int Right, int Top)
{
    if (!FCanvas)
        return 0;
    const TSubChartItem* sub = FFunc->SubItem();
    // -1 sets no limit; with 2, three lines give at most two rows.
    const int most = sub && sub->ChartItem() ? sub->ChartItem()->CornerRowsMost(FFunc) : -1;
    return FPane->AddCorner(Lines, Colours, Font, Right, Top, FOwner, most, FCanvas);
}

}  // namespace kivo
