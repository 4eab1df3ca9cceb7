/*
 * Builds, fills and frees the chart series and legends behind a script's plots, and reads those
 * series back when the pane needs a value range or a legend row. A kind word picks the series
 * class, and ChartCreate builds the series on the parent series' chart, so the parent must be set
 * first. Values then go straight into that series, the only place a plot's points are held, so
 * re-creating it loses them. Plots and list share one memory of looked-up names holding plain
 * pointers, which has to be forgotten whenever a plot is added, renamed or freed. The signal plot
 * stands outside the list's vector and is handled separately throughout.
 */
#include "kivoct/script/UKivoScriptPlot.h"

#include "kivoct/util/AsciiCase.h"
#include "kivoct/series/UKivoCandleExSeries.h"
#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/util/UKivoChartDef.h"
#include "kivoct/series/UKivoLineSeries.h"
#include "kivoct/series/UKivoSellBuySeries.h"
#include "kivoct/series/UKivoSignalSeries.h"
#include "platform/chart/ChartAreaSeries.h"
#include "platform/chart/ChartBarSeries.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartFastLineSeries.h"
#include "platform/chart/ChartFunction.h"
#include "platform/chart/ChartHighLowSeries.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartPointSeries.h"
#include "platform/chart/ChartShapeSeries.h"
#include "platform/chart/ChartVolumeSeries.h"
#include "platform/chart/ChartWidget.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kivo {

using UKivoCandleExSeries::TCandleExSeries;

namespace {

// Goes through Qt's pen style as a middle step. Styles without a case here, custom dashes among
// them, come out solid.
int PlotPenStyleOf(int SetupStyle)
{
    switch (cmIntToPenStyle(SetupStyle)) {
    case Qt::DashLine: return psDash;
    case Qt::DotLine: return psDot;
    case Qt::DashDotLine: return psDashDot;
    case Qt::DashDotDotLine: return psDashDotDot;
    case Qt::NoPen: return psClear;
    default: return psSolid;
    }
}

bool IsArea(const ChartSeries* s)
{
    return dynamic_cast<const ChartAreaSeries*>(s) != nullptr;
}

// Gives a series for any class: None and Line both end as a plain ChartLineSeries. The
// static_casts in ChartCreate's switch rely on this mapping, so a class changed here must be
// changed there too.
ChartSeries* NewSeries(TPlotSeriesClass Class, QObject* Owner)
{
    switch (Class) {
    case TPlotSeriesClass::LineEx: return new TLineExSeries(Owner);
    case TPlotSeriesClass::Volume: return new ChartVolumeSeries(Owner);
    case TPlotSeriesClass::CandleEx: return new TCandleExSeries(Owner);
    case TPlotSeriesClass::Area: return new ChartAreaSeries(Owner);
    case TPlotSeriesClass::Shape: return new ChartShapeSeries(Owner);
    case TPlotSeriesClass::Bar: return new ChartBarSeries(Owner);
    case TPlotSeriesClass::HighLow: return new ChartHighLowSeries(Owner);
    case TPlotSeriesClass::SellBuy: return new TSellBuySeries(Owner);
    case TPlotSeriesClass::Signal: return new TSignalSeries(Owner);
    case TPlotSeriesClass::Point: return new ChartPointSeries(Owner);
    case TPlotSeriesClass::FastLine: return new ChartFastLineSeries(Owner);
    case TPlotSeriesClass::Line:
    case TPlotSeriesClass::None: break;
    }
    return new ChartLineSeries(Owner);
}

}  // namespace

// Compares the word with the table from the top; no match, an empty word included, gives Line and
// never None. Case matters: "LINE" gives LineEx, but "line" falls through to Line and so to
// another series class.
TPlotSeriesClass PlotSeriesClassOf(const QString& SeriesName)
{
    struct Word {
        const char16_t* Text;
        TPlotSeriesClass Class;
    };
    static const Word Words[] = {
        {u"LINE", TPlotSeriesClass::LineEx},     {u"VOLUME", TPlotSeriesClass::Volume},
        {u"CANDLE", TPlotSeriesClass::CandleEx}, {u"AREA", TPlotSeriesClass::Area},
        {u"BOX", TPlotSeriesClass::Shape},       {u"UPDOWN", TPlotSeriesClass::Bar},
        {u"HIGHLOW", TPlotSeriesClass::HighLow}, {u"SELLBUY", TPlotSeriesClass::SellBuy},
        {u"SIGNAL", TPlotSeriesClass::Signal},   {u"UDAREA", TPlotSeriesClass::Area},
        {u"POINT", TPlotSeriesClass::Point},     {u"FASTLINE", TPlotSeriesClass::FastLine},
        {u"LINEEX", TPlotSeriesClass::LineEx},
    };
    for (const Word& w : Words)
        if (SeriesName == QStringView(w.Text)) return w.Class;
    return TPlotSeriesClass::Line;
}

// ---- TPlotItem

TPlotItem::TPlotItem(TPlotList* AOwner) : FPlotList(AOwner) {}

// The list's name memory may still hold a plain pointer to this plot, so it is emptied first; the
// list therefore has to outlive its plots. Series and legend sit behind guarded pointers: if the
// chart has already destroyed them, these read null and delete does nothing.
TPlotItem::~TPlotItem()
{
    if (FPlotList) FPlotList->NamesChanged();
    delete FChartSeries.data();
    delete FLegend.data();
}

// The series takes its title from the name only when ChartCreate runs, so renaming a plot leaves
// the title of an existing series as it was.
void TPlotItem::SetChartName(const QString& Value)
{
    FChartName = Value;
    if (FPlotList) FPlotList->NamesChanged();
    if (FSetupPlot) FSetupPlot->SetName(Value);
}

void TPlotItem::SetSeriesName(const QString& Value)
{
    // Returning here keeps the points, but it also skips creation when an earlier call found no
    // parent series. Such a plot needs a direct ChartCreate call, as in GetSignal. An empty word
    // on a new plot equals the initial name, so it creates nothing.
    if (Value == FSeriesName) return;
    FSeriesName = Value;
    // Must be set before ChartCreate, which builds whatever class it finds here.
    FSeriesClass = PlotSeriesClassOf(Value);
    ChartCreate();
}

void TPlotItem::SetPeriod(int Value)
{
    if (Value > 0) FPeriod = Value;
}

void TPlotItem::SetSetupItem(TSetupChartItem* Value)
{
    FSetupItem = Value;
    // The legend may not exist yet; ChartCreate then takes the function from FSetupItem when it
    // makes the legend.
    if (FLegend && Value) FLegend->Func = dynamic_cast<const ChartFunction*>(Value->Func());
}

// Replaces the series by a new, empty one and keeps a legend that already exists. Settings common
// to all kinds come first, those of the class after them, and last the chart's series are
// reordered because the order decides what is painted over what.
void TPlotItem::ChartCreate()
{
    kivo::ChartSeries* parent = FParentSeries.data();
    if (!parent) return;
    ChartWidget* chart = parent->ParentChart();

    // A plot without a list gets no legend: the click handlers come from the list.
    if (!FLegend && FPlotList) {
        auto* legend = new TLegendTool(chart);
        FLegend = legend;
        legend->SetParentChart(chart);
        legend->PlotItem = this;
        legend->OnClick = FPlotList->OnClick();
        legend->OnDblClick = FPlotList->OnDblClick();
        if (FSetupItem) legend->Func = dynamic_cast<const ChartFunction*>(FSetupItem->Func());
        legend->SetActive(false);
        legend->SetCursor(crHandPoint);
        legend->SetActive(true);
        legend->SetAutoSize(true);
        legend->SetClipText(true);
        legend->SetPosition(ppLeftTop);
        legend->Shape().SetMargins(ChartMargins{});
        legend->Shape().SetShadowSize(0);
        legend->Shape().Pen().Visible = false;
        legend->Shape().SetVisible(false);
    }

    // The old series goes first. Its destroyed signal clears FSeries through the handler connected
    // below, and only then is FSeries set to the new one.
    delete FChartSeries.data();
    kivo::ChartSeries* s = NewSeries(FSeriesClass, parent);
    FChartSeries = s;
    FSeries = s;
    // The comparison keeps the signal of one series from clearing a pointer that already belongs
    // to another. Passing this as the context ends the connection when the plot itself is
    // destroyed.
    connect(s, &QObject::destroyed, this, [this, s] {
        if (FSeries == s) FSeries = nullptr;
    });
    // Kept as a flag because Plot and AppendNext need it for each bar and would otherwise have to
    // cast every time.
    FAreaSeries = IsArea(s);
    s->SetOwnerItem(parent->OwnerItem());
    // The chart's Tag serves as the bar width. With a Tag of 7, volume and up-down bars get a pen
    // of width 7 and candles a width of 6.
    const int barWidth = chart ? chart->Tag() : 0;

    if (auto* candle = dynamic_cast<TCandleExSeries*>(s)) {
        candle->SetUpCloseColor(clRed);
        candle->SetDownCloseColor(clBlue);
        candle->SetCandleWidth(barWidth - 1);
    } else if (auto* shape = dynamic_cast<ChartShapeSeries*>(s)) {
        shape->Pen().Width = 2;
        shape->SetStyle(ChartShapeStyle::Rectangle);
        shape->SetTransparent(true);
        // Corners are in axis values, so Box can pass bar positions and plot values directly.
        // Until it does, all four are 0 and the rectangle has no extent.
        shape->SetXYStyle(ChartShapeXYStyle::AxisValues);
        shape->SetX0(0);
        shape->SetY0(0);
        shape->SetX1(0);
        shape->SetY1(0);
    }

    s->Clear();
    s->SetParentChart(chart);
    s->SetTitle(FChartName);
    // Taken from the parent as it is now; if the parent moves to another axis later,
    // ChangeVertAxis has to pass that on.
    s->SetVertAxis(parent->GetVertAxis());
    s->SetSeriesColor(clRed);
    s->SetHorizAxis(nullptr);
    s->SetActive(true);
    s->SetBeforeDrawValues(parent->BeforeDrawValues());
    s->SetAfterDrawValues(parent->AfterDrawValues());

    // Runs after the common settings. The casts need no check because NewSeries made the object
    // from the same FSeriesClass.
    switch (FSeriesClass) {
    case TPlotSeriesClass::Volume:
        s->Pen().Width = barWidth;
        s->Pen().FlatEnds = true;
        break;
    case TPlotSeriesClass::Area: {
        auto* area = static_cast<ChartAreaSeries*>(s);
        area->AreaLinesPen().Visible = false;
        area->Pen().Visible = false;
        // "AREA" and "UDAREA" share one class, so only the kind word tells them apart here.
        if (FSeriesName == QLatin1String("UDAREA")) {
            area->SetStairs(true);
            area->SetUseOrigin(true);
        }
        break;
    }
    case TPlotSeriesClass::Bar: {
        auto* bar = static_cast<ChartBarSeries*>(s);
        bar->Pen().Width = barWidth;
        bar->Pen().FlatEnds = true;
        bar->Pen().Visible = false;
        bar->Marks().Visible = false;
        bar->SetUseOrigin(true);
        bar->SetOrigin(0);
        break;
    }
    case TPlotSeriesClass::HighLow: {
        auto* hl = static_cast<ChartHighLowSeries*>(s);
        hl->Pen().Visible = false;
        hl->HighPen().Visible = false;
        hl->LowPen().Visible = false;
        hl->HighBrush() = ChartBrush{clRed, false};
        hl->LowBrush() = ChartBrush{clBlue, false};
        hl->SetTransparency(70);
        break;
    }
    case TPlotSeriesClass::SellBuy:
    case TPlotSeriesClass::Signal:
        s->Marks().Style = ChartMarksStyle::PointLabel;
        s->Marks().Visible = true;
        break;
    case TPlotSeriesClass::Point: {
        auto* point = static_cast<ChartPointSeries*>(s);
        point->SetPointerWidth(1);
        point->SetPointerHeight(1);
        point->PointerPen().Visible = false;
        break;
    }
    default: break;
    }

    // The first signal series goes last (drawn on top of the pane's series).
    if (!chart) return;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        if (dynamic_cast<TSignalSeries*>(chart->Series(i))) {
            const int last = chart->SeriesCount() - 1;
            // This is a swap, not a shift: the series that was last lands in slot i. From signal,
            // A, B the result is B, A, signal.
            if (i != last) chart->ExchangeSeries(i, last);
            break;
        }
    }
    // What lies behind the candles goes to the front of the list, whichever
    // series came first: the double chart's candles, then the see-through
    // areas and bands (painted over the candles they changed their colours);
    // the others keep their order. (Exchanging by position left the overlay's
    // own series where it was, over the candles.)
    const auto layer = [](const kivo::ChartSeries* s) {
        // Only candles with exactly this title get layer 0. Other candles fall through to 2 along
        // with lines and signals, which puts areas and bands beneath them.
        if (dynamic_cast<const ChartCandleSeries*>(s) && s->Title() == QStringView(u"더블차트")) return 0;
        if (dynamic_cast<const ChartAreaSeries*>(s) || dynamic_cast<const ChartHighLowSeries*>(s)) return 1;
        return 2;
    };
    // An insertion sort by swapping neighbours. Layers 2, 1, 0, 2 become 1, 2, 0, 2, then 0, 1, 2,
    // 2. The strict comparison never swaps equal layers, so a signal series just moved to the end
    // stays there.
    for (int i = 1; i < chart->SeriesCount(); ++i)
        for (int k = i; k > 0 && layer(chart->Series(k)) < layer(chart->Series(k - 1)); --k)
            chart->ExchangeSeries(k, k - 1);
}

void TPlotItem::DataClear()
{
    if (FChartSeries) FChartSeries->Clear();
}

// Finds the last written bar by cutting the last X to a whole number, which also works for area
// points: bar 6 is stored at 6.5 and cut back to 6. XValue must be 0 or more. An empty series
// counts as bar -1, and only a larger XValue keeps it out of the overwriting branch, which needs
// an existing point.
void TPlotItem::Plot(int XValue, double YValue)
{
    kivo::ChartSeries* s = FChartSeries.data();
    if (!s) return;
    const int last = s->Count() - 1;
    const double lastX = last >= 0 ? s->XValues().Value(last) : -1.0;
    const int b = int(std::trunc(lastX));
    const double shift = FAreaSeries ? 0.5 : 0.0;
    if (b >= XValue) {
        // An earlier bar overwrites the last point: callers rely on it.
        s->YValues().SetValue(last, YValue);
        s->Repaint();
    } else if (last < 0) {
        // The bars before the first point are not filled in. A plot first written at bar 20 of 100
        // and then up to the end holds 80 points, which is why FindYMinMax aligns plots on the
        // right.
        s->AddXY(XValue + shift, YValue);
    } else {
        for (int x = b + 1; x <= XValue; ++x) s->AddXY(x + shift, YValue);
    }
}

void TPlotItem::Plot(int XValue, double YValue1, double YValue2)
{
    // clDefault makes PlotEx leave the colour of an existing point alone.
    PlotEx(XValue, YValue1, YValue2, clDefault);
}

// Only the last point is compared, so callers must write bars in rising order. The exact
// comparison of doubles works because X is always a whole or a half number.
void TPlotItem::PlotEx(int XValue, double YValue, TColor Color)
{
    kivo::ChartSeries* s = FChartSeries.data();
    if (!s) return;
    const double x = FAreaSeries ? XValue + 0.5 : double(XValue);
    const int last = s->Count() - 1;
    if (last < 0 || s->XValues().Value(last) != x) {
        s->AppendXY(x, YValue, Color);
    } else {
        s->YValues().SetValue(last, YValue);
        s->SetValueColor(last, Color);
    }
}

void TPlotItem::PlotEx(int XValue, double YValue1, double YValue2, TColor Color)
{
    kivo::ChartSeries* s = FChartSeries.data();
    if (!s) return;
    auto* hl = dynamic_cast<ChartHighLowSeries*>(s);
    const int last = s->Count() - 1;
    if (last < 0 || s->XValues().Value(last) != double(XValue)) {
        // Only a high-low series has room for the second value; other kinds drop it and plot the
        // first.
        if (hl)
            hl->AddHighLow(XValue, YValue1, YValue2, QString(), Color);
        else
            s->AddXY(XValue, YValue1, QString(), Color);
    } else {
        s->YValues().SetValue(last, YValue1);
        // The high is the series' ordinary Y value and the low lives in a list of its own, so
        // rewriting a bar means writing both.
        if (hl) hl->LowValues().SetValue(last, YValue2);
        if (Color != clDefault) s->SetValueColor(last, Color);
        s->Repaint();
    }
}

// Moves the series' single rectangle instead of adding a point, so the last call wins. Plots of
// another kind ignore it.
void TPlotItem::Box(double dX0, double dY0, double dX1, double dY1, TColor aColor)
{
    auto* shape = dynamic_cast<ChartShapeSeries*>(FChartSeries.data());
    if (!shape) return;
    shape->SetX0(dX0);
    shape->SetX1(dX1);
    shape->SetY0(dY0);
    shape->SetY1(dY1);
    if (shape->SeriesColor() != clNone) shape->SetSeriesColor(aColor);
}

void TPlotItem::SetProp(const QString& PropName, const TSetupValue& Value)
{
    kivo::ChartSeries* s = FChartSeries.data();
    const QString word = AsciiUpper(PropName);
    const int n = Value.ToInteger();
    const bool on = Value.ToBoolean();
    // Handled before the check for a series because the period belongs to the plot and can be set
    // without one.
    if (word == QLatin1String("PERIOD")) {
        SetPeriod(n);
        return;
    }
    if (!s) return;
    auto* candle = dynamic_cast<TCandleExSeries*>(s);
    auto* signal = dynamic_cast<TSignalSeries*>(s);
    auto* lineEx = dynamic_cast<TLineExSeries*>(s);
    if (word == QLatin1String("COLOR")) {
        s->SetSeriesColor(TColor(n));
    } else if (word == QLatin1String("LINEWIDTH")) {
        // A point series is drawn by its pointers, so the width word sets their size, the same
        // both ways, and leaves the pen alone.
        if (auto* point = dynamic_cast<ChartPointSeries*>(s)) {
            point->SetPointerWidth(n);
            point->SetPointerHeight(n);
        } else {
            s->Pen().Width = n;
        }
    } else if (word == QLatin1String("LINESTYLE")) {
        s->Pen().Style = PlotPenStyleOf(n);
    } else if (word == QLatin1String("TRANSPARENT")) {
        if (dynamic_cast<ChartLineSeries*>(s) || dynamic_cast<ChartBarSeries*>(s)) s->SetTransparency(n);
    } else if (word == QLatin1String("COLOR_UP")) {
        // One word serves two kinds: the colour of rising candles, or the buy colour of signals.
        // COLOR_DOWN pairs falling candles with the sell colour in the same way.
        if (candle) candle->SetUpCloseColor(TColor(n));
        else if (signal) signal->SetBuyColor(TColor(n));
    } else if (word == QLatin1String("COLOR_DOWN")) {
        if (candle) candle->SetDownCloseColor(TColor(n));
        else if (signal) signal->SetSellColor(TColor(n));
    } else if (word == QLatin1String("EFFECT_COLOR_UP")) {
        if (candle) candle->SetEffectUpColor(TColor(n));
    } else if (word == QLatin1String("EFFECT_COLOR_DOWN")) {
        if (candle) candle->SetEffectDownColor(TColor(n));
    } else if (word == QLatin1String("EFFECT_TIME")) {
        if (candle) candle->SetEffectTime(n);
    } else if (word == QLatin1String("EFFECT_KEEP")) {
        if (candle) candle->SetEffectKeep(n);
    } else if (word == QLatin1String("BLINK")) {
        if (lineEx) lineEx->SetBlink(on);
    } else if (word == QLatin1String("COLOR_TARGET")) {
        if (lineEx) lineEx->SetTargetColor(TColor(n));
    } else if (word == QLatin1String("COLOR_INVERT")) {
        if (lineEx) lineEx->SetInvertColor(TColor(n));
    } else if (word == QLatin1String("LABEL_VISIBLE")) {
        if (signal) signal->Marks().Visible = on;
    } else {
        return;
    }
    // Reached for each known word, even one the series' kind ignored; unknown words have already
    // returned.
    s->Repaint();
}

// With 10 points, Index 0 reads point 9 and Index 3 reads point 6. Index 10 and negative values
// fall outside and give 0.0, which a caller cannot tell from a stored zero.
double TPlotItem::Value(int Index) const
{
    const kivo::ChartSeries* s = FChartSeries.data();
    if (!s) return 0.0;
    const int i = s->Count() - 1 - Index;
    return i >= 0 && i < s->Count() ? s->YValues().Value(i) : 0.0;
}

// Index counts from the first point here, while Value counts back from the last: with 10 points,
// SetValue(9, v) changes what Value(0) returns.
void TPlotItem::SetValue(int Index, double Value)
{
    if (FChartSeries) FChartSeries->YValues().SetValue(Index, Value);
}

// ---- TPlotList

TPlotList::TPlotList(QObject* AOwner) : QObject(AOwner), FSignal(new TPlotItem(nullptr)) {}

// Clear has to run in the body, while the members still exist, because each plot's destructor
// calls back into NamesChanged. The signal plot has no list and makes no such call.
TPlotList::~TPlotList()
{
    delete FSignal;
    Clear();
}

// Creates the series on demand, and again if the chart has destroyed it since. Without a parent
// series the plot is still returned, but its ChartSeries is null.
TPlotItem* TPlotList::GetSignal()
{
    if (!FSignal->ChartSeries()) {
        FSignal->SetParentSeries(FParentSeries.data());
        // With the word already set, SetSeriesName would return early and create nothing, so
        // ChartCreate is called directly.
        if (FSignal->SeriesName() == QLatin1String("SIGNAL"))
            FSignal->ChartCreate();
        else
            FSignal->SetSeriesName(QStringLiteral("SIGNAL"));
    }
    return FSignal;
}

// The signal plot is not told; GetSignal gives it the parent when it next has to create the
// series.
void TPlotList::SetParentSeries(ChartSeries* Value)
{
    FParentSeries = Value;
    for (TPlotItem* p : FList) p->SetParentSeries(Value);
}

void TPlotList::SetSetupItem(TSetupChartItem* Value)
{
    FSetupItem = Value;
    for (TPlotItem* p : FList) p->SetSetupItem(Value);
}

void TPlotList::SetOnClick(const TLegendClick& Value)
{
    // Stored as well as handed out, since legends created later read it from the list in
    // ChartCreate.
    FOnClick = Value;
    for (TPlotItem* p : FList)
        if (p->Legend()) p->Legend()->OnClick = Value;
}

void TPlotList::SetOnDblClick(const TLegendClick& Value)
{
    FOnDblClick = Value;
    for (TPlotItem* p : FList)
        if (p->Legend()) p->Legend()->OnDblClick = Value;
}

TPlotItem* TPlotList::GetItem(int i) const
{
    return i >= 0 && i < GetCount() ? FList[size_t(i)] : nullptr;
}

// p must not be null, as the loops over FList dereference each entry, and must not already stand
// at another index, or it would be freed twice.
void TPlotList::SetItem(int i, TPlotItem* p)
{
    if (i < 0 || i >= GetCount() || FList[size_t(i)] == p) return;
    delete FList[size_t(i)];
    FList[size_t(i)] = p;
    NamesChanged();
}

// An existing name wins: the kind and period asked for are then ignored.
TPlotItem* TPlotList::Add(const QString& ChartName, const QString& SeriesName, int Period)
{
    if (TPlotItem* existing = Find(ChartName)) return existing;
    auto* p = new TPlotItem(this);
    // The order matters. SetSeriesName creates the series and legend, so the parent must be known
    // by then and the name set for the title. The setup item follows, when the legend is there to
    // take its function.
    p->SetParentSeries(FParentSeries.data());
    p->SetChartName(ChartName);
    p->SetPeriod(Period);
    FList.push_back(p);
    NamesChanged();
    p->SetSeriesName(SeriesName);
    p->SetSetupItem(FSetupItem.data());
    // Reserve could only reach the plots that existed when it was called, so a newcomer gets its
    // room here.
    if (FReserve > 0)
        if (ChartSeries* s = p->ChartSeries()) s->Reserve(FReserve);
    return p;
}

// The slow path behind Find, comparing whole texts. A name that is not found is not remembered, so
// asking for it walks the full list each time.
TPlotItem* TPlotList::FindAndRemember(const QString& ChartName) const
{
    for (TPlotItem* p : FList) {
        if (p->ChartName() != ChartName) continue;
        // A function has a few plots; a list asked by ever new texts starts over.
        if (FHints.size() >= 32) FHints.clear();
        // Keeps the caller's text, not the plot's equal name: IsKey compares data addresses, and
        // the plot's copy may lie elsewhere in memory. One plot can thus have several entries, one
        // for each text that asked for it.
        FHints.push_back(TNameHint{ChartName, p});
        return p;
    }
    return nullptr;
}

void TPlotList::Reserve(int Count)
{
    FReserve = Count;
    for (TPlotItem* p : FList)
        if (ChartSeries* s = p->ChartSeries()) s->Reserve(Count);
}

void TPlotList::Delete(int Index)
{
    if (Index < 0 || Index >= GetCount()) return;
    TPlotItem* p = FList[size_t(Index)];
    // Taken out of the list before it is freed, so FList never holds a pointer to a plot under
    // destruction.
    FList.erase(FList.begin() + Index);
    NamesChanged();
    delete p;
}

void TPlotList::Clear()
{
    std::vector<TPlotItem*> list;
    // The plots are moved out first, so the list is already empty while their destructors call
    // back into it.
    list.swap(FList);
    NamesChanged();
    for (TPlotItem* p : list) delete p;
}

void TPlotList::ClearData(const ChartFunction* Owner)
{
    // Emptying the shared signal series took every other function's marks
    // with it: only Owner's go.
    if (auto* signal = dynamic_cast<TSignalSeries*>(FSignal->ChartSeries()))
        signal->ClearOwn(Owner);
    else
        FSignal->DataClear();
    for (TPlotItem* p : FList) p->DataClear();
    // The next pass writes the plots from the first bar: the names are looked
    // up again in the order it asks for them. Other texts of the same names
    // asked before it (the setup's, when its settings were applied) would
    // otherwise stand between its last plot and its first, and every bar
    // would look its first plot up the long way.
    NamesChanged();
}

void TPlotList::ClearDebug()
{
    // Runs backwards because Delete closes the gap: the plots still to be visited keep their
    // index.
    for (int i = GetCount() - 1; i >= 0; --i) {
        TPlotItem* p = FList[size_t(i)];
        // A plot without a series counts as empty too and is removed.
        if (p->ChartSeries() && p->ChartSeries()->Count() > 0) continue;
        // The setup has to go first, as it is reached through the plot that Delete frees.
        delete p->SetupPlot();
        Delete(i);
    }
}

// The old points go with the old series, so the values have to be written again afterwards. The
// signal plot is left as it is.
void TPlotList::ChartCreate()
{
    if (!FParentSeries) return;
    for (TPlotItem* p : FList) {
        p->SetParentSeries(FParentSeries.data());
        p->ChartCreate();
    }
}

void TPlotList::ChangeVertAxis()
{
    if (!FParentSeries) return;
    ChartAxis* axis = FParentSeries->GetVertAxis();
    for (TPlotItem* p : FList)
        if (p->ChartSeries()) p->ChartSeries()->SetVertAxis(axis);
    if (FSignal->ChartSeries()) FSignal->ChartSeries()->SetVertAxis(axis);
}

// Only widens what is passed in, so the caller must give the extremes their starting values. NaN
// values drop out by themselves, since both comparisons are false for them.
void TPlotList::FindYMinMax(int StartPos, int EndPos, int& MinPos, int& MaxPos, double& MinValue,
                            double& MaxValue)
{
    const int parentCount = FParentSeries ? FParentSeries->Count() : 0;
    for (TPlotItem* p : FList) {
        ChartSeries* s = p->ChartSeries();
        if (!s) continue;
        const int n = s->Count();
        int first = StartPos;
        int last = EndPos;
        if (s->UsesCustomHorizAxis()) {
            first = 0;
            last = n - 1;
        }
        // Comes before the Active test, so the candle series itself decides what an inactive one
        // contributes.
        if (auto* candle = dynamic_cast<TCandleExSeries*>(s)) {
            candle->FindYMinMax(first, last, MinPos, MaxPos, MinValue, MaxValue);
            continue;
        }
        // Marks hold no prices; what they need is rows (MarkReach).
        if (!s->Active() || dynamic_cast<TMarkSeries*>(s)) continue;
        // Plots are right-aligned with the parent series: position p is bar
        // p, the plot's point p - (P - N). (Reading the point one to its left
        // left the rightmost bar in view out of the range.) A plot on a time
        // axis of its own: position p is its point p.
        const std::vector<double>& y = s->YValues().Values();
        // A band is drawn down to its second value: reading the first alone
        // clipped it at the pane's edge.
        const auto* band = dynamic_cast<const ChartHighLowSeries*>(s);
        // With 100 parent bars and 80 points the offset is 20. For a view of bars 10 to 30 the
        // loop runs from 20 to 30 and reads points 0 to 10. An empty plot gets offset 100 and an
        // end of at most 99, so the loop does not run.
        const int offset = s->UsesCustomHorizAxis() ? 0 : parentCount - n;
        const int from = std::max(first, offset);
        const int to = std::min(last, offset + n - 1);
        for (int pos = from; pos <= to; ++pos) {
            const double high = y[size_t(pos - offset)];
            // For anything but a band the second value repeats the first and changes nothing.
            const double values[] = {high, band ? band->LowValues().Value(pos - offset) : high};
            for (const double v : values) {
                if (v > MaxValue) {
                    MaxValue = v;
                    MaxPos = pos;
                }
                // Not an else branch: with starting extremes at their limits, the first value is
                // both the new maximum and the new minimum.
                if (v < MinValue) {
                    MinValue = v;
                    MinPos = pos;
                }
            }
        }
    }
}

void TPlotList::MarkReach(int StartPos, int EndPos, std::vector<TMarkReach>& Reach) const
{
    auto add = [&](const ChartSeries* s) {
        const auto* marks = dynamic_cast<const TMarkSeries*>(s);
        // The view is given in bars, so marks on a horizontal axis of their own cannot be matched
        // with it. A plot without a series drops out here too, since casting null gives null.
        if (!marks || !marks->Active() || marks->UsesCustomHorizAxis()) return;
        const std::vector<double>& xs = marks->XValues().Values();
        // Marked bars are kept in bar order: the view's start is searched for.
        size_t i = marks->XSorted() ? size_t(std::lower_bound(xs.begin(), xs.end(), double(StartPos)) - xs.begin()) : 0;
        for (; i < xs.size(); ++i) {
            // With marked bars 2, 5, 9 and 14 and a view of 5 to 10, the search starts at 5, takes
            // 5 and 9 and stops at 14. Unsorted marks have to be visited to the end.
            if (xs[i] > EndPos && marks->XSorted()) break;
            if (xs[i] >= StartPos && xs[i] <= EndPos) marks->MarkReach(int(i), Reach);
        }
    };
    for (const TPlotItem* p : FList) add(p->ChartSeries());
    add(FSignal->ChartSeries());
}

// Works along a row and leaves TopLeft behind the last legend for whatever is drawn next. Without
// a pane object there is no cutting and nothing is recorded; with one, the list draws only if
// FirstLegend agrees.
void TPlotList::DrawLegend(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft,
                           QPoint& RightTop, QPoint& RightBottom)
{
    Q_UNUSED(Bottom);
    Q_UNUSED(Left);
    Q_UNUSED(BottomLeft);
    Q_UNUSED(RightTop);
    Q_UNUSED(RightBottom);
    ChartWidget* chart = FParentSeries ? FParentSeries->ParentChart() : nullptr;
    ChartCanvas* canvas = chart ? chart->Canvas() : nullptr;
    if (!canvas) return;
    auto* kivoChart = qobject_cast<TKivoChart*>(chart);
    const int gap = kivoChart && kivoChart->Prop() ? kivoChart->Prop()->LegendGap() : 0;
    TSetupChartItem* item = FSetupItem.data();
    const bool single = item && item->SingleLegend();
    TChartDraw::TPaneLabels* pane = TChartDraw::PaneLabelsOf(FParentSeries);
    const std::vector<QRect> none;
    if (pane && !pane->FirstLegend(this))
        return;

    // Moves the corner one text line down, below the legend row, unless it already lies lower. The
    // legends themselves are still placed at Top.
    if (TopLeft.y() <= Top) TopLeft.ry() += canvas->TextHeight(QStringLiteral(" "));
    for (TPlotItem* p : FList) {
        TLegendTool* legend = p->Legend();
        TSetupChartPlot* setup = p->SetupPlot();
        if (!legend || !setup || setup->LegendType() == TLegendType()) continue;
        // Changes the stored setup, not just this drawing. In this mode the loop ends after the
        // first plot that passed the tests above.
        if (single) setup->SetLegendType(ltStrategy);
        canvas->SetFontColor(clBlack);
        legend->Shape().SetTop(Top);
        legend->Shape().SetLeft(TopLeft.x());
        // Past the plotting area's right the legend ran under the value axis
        // and the close button, cut in a word: it ends with the last line
        // that reads whole, and the pane's texts may take the room after it.
        const bool cut = pane && pane->LegendCut();
        // Once a legend has been cut, the following ones get the smallest int as their right
        // limit, which leaves them no room.
        const bool written =
            legend->DrawLegend(pane ? pane->CornerWords() : none, cut ? std::numeric_limits<int>::min() : Right);
        // From x 10, a text 60 wide and a gap of 8 put the next legend at 78. A legend that was
        // not written takes no room when there is a pane.
        if (written || !pane) TopLeft.rx() += canvas->TextWidth(legend->Text().trimmed()) + gap;
        if (pane && written) pane->KeepLegendLine(legend->Words());
        if (pane && !written) pane->CutLegend();
        if (single) break;
    }
}

}  // namespace kivo
