#pragma once
// A free text box on the chart with an optional callout arrow, drawn each
// time the chart has been drawn (OnBeforeDraw, the text, OnAfterDraw), with
// the hover, click and double-click handling of the legend (UKivoLegendTool,
// whose text shape, callout and box geometry it shares). The moving-average
// indicator labels its box with one: it places it with Left and Top, sets its
// Text and font colour and switches it with Active. User-interface thread only.
//
//   auto* label = new TAnnotationExTool(&chart);
//   label->SetParentChart(&chart);
//   label->SetLeft(120); label->SetTop(30);
//   label->SetText("MA 20: 25,310");

#include "kivoct/tools/UKivoLegendTool.h"

namespace kivo {

class TAnnotationExTool;
using TAnnotationExClick =
    std::function<void(TAnnotationExTool* Sender, ChartButton Button, ChartShift Shift, int X, int Y)>;

class TAnnotationExTool : public TTextBoxTool {
public:
    explicit TAnnotationExTool(QObject* AOwner = nullptr);

    void Assign(const TAnnotationExTool& Source);

    TAnnotationExClick OnClick;
    TAnnotationExClick OnDblClick;

    // The text into its box, then the callout arrow when shown.
    void DrawText() override;
    void ChartEvent(ChartToolEvent AEvent) override;

protected:
    void DoClick(ChartButton Button, ChartShift Shift, int X, int Y) override;
    void DoDblClick(ChartButton Button, ChartShift Shift, int X, int Y) override;
};

}  // namespace kivo
