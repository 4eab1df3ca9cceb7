#pragma once
// Price reference lines a host may put on a chart: a collection of items,
// each one horizontal line at a value plus up to three lines at percentage
// offsets from it (a sub-line shows once its offset is not 0). The lines are
// flat, non-draggable colour lines (UKivoColorLineTool). The reference values
// an item could follow (base, turn-cross, the two "Martin" values) and the
// recalculation are declared for the host but give 0 and do nothing: the
// chart's own price sub-lines are indicator functions. Nothing in the chart
// package creates a TSubLine. User-interface thread only.
//
//   TSubLine lines(nullptr);
//   lines.Chart = &chart;
//   TSubLineItem* item = lines.Add();
//   item->SubValue1 = 5; item->SubValue2 = -5;
//   item->SetValue(10000);     // lines at 10000, 10500 and 9500
//   lines.SetAxis(paneAxis);

#include "kivoct/series/UKivoColorLineTool.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace kivo {

class ChartAxis;
class ChartWidget;
class TKivoChartQuote;
class TSubLine;

enum TSubLineType {
    slValue, slOpen, slHigh, slLow, slPreOpen, slPreHigh, slPreLow, slPreClose,
    slBase, slTurnCross, slMartin6M, slMartin120
};

class TSubLineItem {
public:
    explicit TSubLineItem(TSubLine* Collection);
    ~TSubLineItem();
    TSubLineItem(const TSubLineItem&) = delete;
    TSubLineItem& operator=(const TSubLineItem&) = delete;

    // Copies the settings and the line values of another item.
    void Assign(const TSubLineItem& Source);

    TColorLineToolEx* ColorLine() const { return FColorLine; }
    TColorLineToolEx* SubLine1() const { return FSubLine1; }
    TColorLineToolEx* SubLine2() const { return FSubLine2; }
    TColorLineToolEx* SubLine3() const { return FSubLine3; }

    TColor Color = clBlack;
    int LineWidth = 1;
    TSubLineType LineType = slOpen;
    // Offsets in percent of the value; 0 leaves that sub-line as it is.
    double SubValue1 = 0.0;
    double SubValue2 = 0.0;
    double SubValue3 = 0.0;

    double GetValue() const;
    void SetValue(double Value);

private:
    QPointer<ChartWidget> FChart;
    QPointer<TColorLineToolEx> FColorLine;
    QPointer<TColorLineToolEx> FSubLine1;
    QPointer<TColorLineToolEx> FSubLine2;
    QPointer<TColorLineToolEx> FSubLine3;
};

class TSubLine {
public:
    explicit TSubLine(QObject* AOwner = nullptr);
    ~TSubLine();

    ChartWidget* Chart = nullptr;
    TKivoChartQuote* Quote = nullptr;

    ChartAxis* Axis() const { return FAxis.data(); }
    // Puts every item's main line on Value; nullptr changes nothing on the lines.
    void SetAxis(ChartAxis* Value);

    TSubLineItem* Add();
    int Count() const { return int(FItems.size()); }
    TSubLineItem* GetItem(int Index) const;
    // Copies Item's settings into the item at Index.
    void SetItem(int Index, const TSubLineItem& Item);

    // Declared for the host; nothing to do in this system.
    void AddSubLines() {}
    void ReCalculate() {}
    void CalcDayMvAvg(int) {}
    double GetBaseValue() const { return 0.0; }
    double GetTurnCross() const { return 0.0; }
    double GetMartin6M() const { return 0.0; }
    double GetMartin120() const { return 0.0; }

private:
    QPointer<ChartAxis> FAxis;
    std::vector<std::unique_ptr<TSubLineItem>> FItems;
};

}  // namespace kivo
