/*
 * Draws the text box and its callout arrow once the chart has finished drawing, and hands clicks
 * on to the OnClick and OnDblClick handlers.
 */
#include "kivoct/tools/UKivoAnnotationTool.h"

#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartWidget.h"

namespace kivo {

TAnnotationExTool::TAnnotationExTool(QObject* AOwner) : TTextBoxTool(AOwner) {}

// The event handlers are not copied; the target keeps its own.
void TAnnotationExTool::Assign(const TAnnotationExTool& Source)
{
    FCallout.Assign(Source.FCallout);
    FPosition = Source.FPosition;
    FPositionUnits = Source.FPositionUnits;
    FShape.Assign(Source.FShape);
    SetActive(Source.Active());
    RepaintTool();
}

void TAnnotationExTool::ChartEvent(ChartToolEvent AEvent)
{
    TTextBoxTool::ChartEvent(AEvent);
    if (AEvent != ChartToolEvent::AfterDraw) return;
    if (OnBeforeDraw) OnBeforeDraw(this);
    DrawText();
    if (OnAfterDraw) OnAfterDraw(this);
}

void TAnnotationExTool::DrawText()
{
    ChartWidget* chart = ParentChart();
    ChartCanvas* c = chart ? chart->Canvas() : nullptr;
    if (!c) return;
    FShape.SetText(GetText());
    int numLines, x, y;
    QRect r;
    GetTextBounds(numLines, x, y, r);
    FShape.DrawText(chart, r, GetXOffset(), numLines);
    // Either a visible callout or a visible arrow pen is enough to draw the arrow.
    if (FCallout.Visible() || FCallout.ArrowPen().Visible) {
        QPoint p(FCallout.XPosition(), FCallout.YPosition());
        // The start is chosen from the box for the real target point; only afterwards does a
        // non-zero Distance move the arrow's other end, so the gap does not affect which start is
        // taken.
        const QPoint from = TAnnotationCallout::CloserPoint(r, p);
        if (FCallout.Distance() != 0) p = ChartCallout::Toward(from, p, FCallout.Distance());
        FCallout.Draw(*c, from, p);
    }
}

void TAnnotationExTool::DoClick(ChartButton Button, ChartShift Shift, int X, int Y)
{
    if (OnClick) OnClick(this, Button, Shift, X, Y);
}

void TAnnotationExTool::DoDblClick(ChartButton Button, ChartShift Shift, int X, int Y)
{
    if (OnDblClick) OnDblClick(this, Button, Shift, X, Y);
}

}  // namespace kivo
