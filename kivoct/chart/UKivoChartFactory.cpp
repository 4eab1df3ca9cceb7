/*
 * Builds the parts a chart pane is made of: its value axis, its draggable separator line, and the
 * indicators drawn in it. For an indicator, an invisible host series ties a chart function to the
 * pane's axis, and a sub chart item holds series, function and setup item together. Axis and host
 * series send their drawing events to the chart's TChartDraw, which writes the labels and sets the
 * clipping. Path, quote data and click or drag handlers are handed over at creation, so they must
 * be set on the factory before the Add methods run.
 */
#include "kivoct/chart/UKivoChartFactory.h"

#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "kivoct/indicators/UKivoFuncObject.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCandleSeries.h"
#include "platform/chart/ChartFastLineSeries.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QDebug>

namespace kivo {

namespace {

// Gives a series class a plain creator function, so that TSeriesClassInfo can hold its address
// next to the class name.
template <class S>
ChartSeries* MakeSeries(QObject* Owner)
{
    return new S(Owner);
}

const TSeriesClassInfo kLineSeriesClass{"ChartLineSeries", &MakeSeries<ChartLineSeries>};
const TSeriesClassInfo kCandleSeriesClass{"ChartCandleSeries", &MakeSeries<ChartCandleSeries>};

}  // namespace

// The match is exact and case-sensitive: "CANDLE" gives candles, while "candle", an empty string
// or an unknown name gives a line. The result points to a static record, so the caller must not
// delete it.
TSeriesClass TChartFactory::StrToSeriesClass(const QString& S)
{
    return S == QLatin1String("CANDLE") ? &kCandleSeriesClass : &kLineSeriesClass;
}

TChartFactory::TChartFactory(TKivoChart* AOwner) : QObject(nullptr), FChart(AOwner)
{
    if (AOwner) FSetup = AOwner->Setup();
}

TChartFactory::~TChartFactory()
{
    // Deleting null does nothing, so a factory that was never initialized can be destroyed too.
    delete FParentSeries.data();
}

TChartDraw* TChartFactory::ChartDraw() const
{
    return FChart ? FChart->ChartDraw() : nullptr;
}

void TChartFactory::Initialize()
{
    // A second call keeps the first series instead of replacing it.
    if (FParentSeries || !FChart) return;
    auto* series = new ChartSeries(FChart.data());
    series->SetParentChart(FChart.data());
    series->SetActive(false);
    FParentSeries = series;
}

ChartAxis* TChartFactory::AddAxis()
{
    TKivoChart* chart = FChart.data();
    if (!chart) return nullptr;
    ChartAxis* axis = chart->AddCustomAxis(false);
    axis->SetLabelsAlignOpposite(true);
    // Only a starting size: ChartBeforeDraw sets the labels size of the pane axes again before
    // each drawing, from the measured texts.
    axis->SetLabelsSize(55);
    axis->SetOtherSide(true);
    axis->SetAutomatic(false);
    axis->SetAutomaticMaximum(false);
    axis->SetAutomaticMinimum(false);
    axis->SetLabelsOnAxis(false);
    axis->SetPositionPixels(true);
    axis->AxisPen().Width = 1;
    axis->SetMinorTicksVisible(false);
    axis->SetTickLength(4);
    axis->SetTitle(QString());
    axis->TickPen().Color = clBlack;
    axis->SetZPosition(0);
    // The grid takes the properties' values as they are now; this code does not follow later
    // changes to them.
    if (TChartSetupProp* prop = chart->Prop()) {
        axis->GridPen().Style = prop->VertLineStyle();
        axis->GridPen().Color = prop->VertLineColor();
        axis->GridPen().Visible = prop->VertLineVisible();
    }
    axis->TickPen().Visible = true;
    axis->SetVisible(true);
    if (TChartDraw* draw = ChartDraw()) {
        // The handler holds a guarded pointer, so a label drawn after the TChartDraw is gone skips
        // the call instead of reaching a deleted object.
        QPointer<TChartDraw> target(draw);
        axis->SetOnDrawLabel([target](ChartAxis* sender, int& x, int& y, int& z, QString& text, bool& drawLabel) {
            if (target) target->VertAxisDrawLabel(sender, x, y, z, text, drawLabel);
        });
    }
    return axis;
}

TColorLineToolEx* TChartFactory::AddColorLine(TChartItem* Item)
{
    TKivoChart* chart = FChart.data();
    if (!chart) return nullptr;
    auto* line = new TColorLineToolEx(chart);
    line->SetParentChart(chart);
    line->SetValue(0);
    if (TChartSetupProp* prop = chart->Prop()) {
        line->Pen().Color = prop->SeparateColor();
        line->Pen().Width = prop->SeparateWidth();
        line->WideColorLine = prop->SeparateWide();
    }
    line->AllowDrag = true;
    line->SetStyle(clMaximum);
    line->NoLimitDrag = false;
    line->DragRepaint = false;
    line->SetDraw3D(false);
    // Lets a drag handler, which gets the line, find its pane. It is stored as QObject*, so it
    // must be read back as that type and then cast.
    line->setProperty("kivoPane", QVariant::fromValue<QObject*>(Item));
    line->OnBeginDragLine = OnBeginDragLine;
    line->OnEndDragLine = OnEndDragLine;
    if (Item) Item->SetColorLine(line);
    return line;
}

// Adds the sub item first, then the host series, then the function, because the function is
// created on the host. The pane's right axis must already be set, as the host takes it here.
// Returns null when something needed is absent or the class makes no chart function.
TSubChartItem* TChartFactory::AddChart(TChartItem* Item, TSetupChartItem* SetupItem)
{
    TKivoChart* chart = FChart.data();
    if (!FSetup || !chart || !Item || !SetupItem) return nullptr;
    // A loaded setup item may carry no class; nothing can run it.
    if (!SetupItem->FuncClass()) {
        qWarning().noquote() << "TChartFactory::AddChart:" << SetupItem->Strategy() << "has no function class";
        return nullptr;
    }
    TSubChartItem* sub = Item->SubChart()->Add();

    auto* host = new ChartFastLineSeries(chart);
    sub->SetChart(host);
    sub->SetStrategy(SetupItem->Strategy());
    sub->SetSetupItem(SetupItem);
    sub->SetQuote(FQuote.data());
    sub->SetOnMenuClick(OnMenuClick);

    host->SetParentChart(chart);
    host->SetTitle(SetupItem->DespSection());
    host->Pen().Width = 1;
    host->SetSeriesColor(clRed);
    // Its points hold a place for every bar (value 0), no values: drawn, they
    // made a red line at zero across the pane.
    host->Pen().Visible = false;
    host->SetHorizAxis(nullptr);
    // This axis identifies the pane later: PaneLabelsOf finds a series' label placement by its
    // vertical axis.
    host->SetVertAxis(Item->RightAxis());
    host->SetActive(true);
    if (TChartDraw* draw = ChartDraw()) {
        QPointer<TChartDraw> target(draw);
        // The two handlers belong together: the one before drawing narrows the clipping to the
        // pane, and without this one what is drawn next would stay cut to that pane.
        host->SetAfterDrawValues([target](ChartSeries* s) {
            if (target) target->SeriesAfterDraw(s);
        });
        host->SetBeforeDrawValues([target](ChartSeries* s) {
            if (target) target->SeriesBeforeDraw(s);
        });
    }
    host->SetOwnerItem(sub);

    QObject* made = SetupItem->FuncClass()->Create(host);
    auto* func = dynamic_cast<ChartFunction*>(made);
    // Reached for a null result as well as for an object of another type; the delete covers both.
    // The setup item's link is cleared before the sub item is deleted, so it cannot point to a
    // deleted object.
    if (!func) {
        qWarning().noquote() << "TChartFactory::AddChart:" << SetupItem->Strategy() << "made no chart function";
        delete made;
        SetupItem->SetSubItem(nullptr);
        delete sub;
        return nullptr;
    }
    if (func->ParentSeries() != host) func->SetParentSeries(host);
    sub->SetFunc(func);
    SetupItem->SetFunc(func);

    // Other chart functions stay attached to the host but get no path, quotes or Initialize call.
    if (auto* f = dynamic_cast<TObjectFunction*>(func)) {
        f->SetPath(FPath);
        f->SetQuote(FQuote.data());
        f->SetQuoteValue(FQuoteValue);
        if (auto* inter = dynamic_cast<TInterFunction*>(f)) {
            if (TPlotList* plots = inter->PlotList()) {
                plots->SetOnClick(OnLegendClick);
                plots->SetOnDblClick(OnLegendDblClick);
            }
        }
        // Comes last, so that the function starts with its path, quotes and legend handlers in
        // place.
        f->Initialize();
    }
    return sub;
}

}  // namespace kivo
