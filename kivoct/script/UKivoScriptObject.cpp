/*
 * Turns what an indicator computes for the current bar into plot points, base lines, price marks
 * and virtual trades. SetFunc, SetQuoteValue and SetSetupItem bind the inputs first; Initialize
 * then builds plots and base lines from the setup item, and Reset reapplies that setup later.
 * During a run FIndex is the shared position: reads count back from it, while writes default to it
 * and are mostly refused before FStart. Named output goes through FindOrAddPlot, which keeps the
 * setup item and the plot list in step. Buy and sell marks take another road, through PriceSignal
 * to the price function's own script object, and carry FFuncKey so they can be removed again.
 */
#include "kivoct/script/UKivoScriptObject.h"

#include "kivoct/util/UKivoChartDef.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/series/UKivoColorLineTool.h"
#include "kivoct/series/UKivoSellBuySeries.h"
#include "kivoct/series/UKivoSignalSeries.h"
#include "kivoct/series/UKivoCandleExSeries.h"
#include "platform/chart/ChartCandleSeries.h"
#include "platform/chart/ChartShapeSeries.h"

#include <typeinfo>

namespace kivo {

using UKivoCandleExSeries::TCandleExSeries;

namespace {

// Maps in two steps: cmIntToPenStyle turns the stored integer into a Qt pen style, which is then
// matched to the ps constant the chart pen takes. A Qt style without a case here is drawn solid.
int ObjectPenStyleOf(int SetupStyle)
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

// Key under which PriceFunction looks up the price sub chart in a pane. If that sub chart is
// registered under another name, marks find no target and are dropped.
const QString PriceStrategy = QStringLiteral("가격");

}  // namespace

// FPlots starts at the object's own list, so PlotList() is usable before SetPlotList is called.
// FOwnPlotList must stay declared ahead of FPlotList and FPlots, since members initialise in
// declaration order and both copy it.
TKivoScriptObject::TKivoScriptObject(QObject* AOwner)
    : QObject(AOwner),
      FDataGroup(std::make_unique<TValueListGroup>()),
      FOwnPlotList(new TPlotList(this)),
      FPlotList(FOwnPlotList),
      FPlots(FOwnPlotList),
      FBaseList(std::make_unique<TBaseList>()),
      FTradeList(new TTradeList(this))
{
}

TKivoScriptObject::~TKivoScriptObject()
{
    // Only the guarded signal plot is used here: the pane, its sub items or
    // the setup may already be gone when an indicator is freed.
    if (FUsedSignal && FPriceSignal) {
        // The cast checks the kind again, because the plot may hold another series, or none, by
        // the time the indicator is freed.
        if (auto* series = dynamic_cast<TSignalSeries*>(FPriceSignal->ChartSeries()))
            series->ClearSignal(FFuncKey);
    }
    // Deleting a child object by hand also removes it from its parent's child list, so the QObject
    // destructor does not free it a second time. The same holds for FTradeList below.
    delete FOwnPlotList;
    FBaseList.reset();
    FDataGroup.reset();
    delete FTradeList;
    FTradeList = nullptr;
}

void TKivoScriptObject::SetQuote(TKivoChartQuote* Value)
{
    FQuote = Value;
}

// Looks the lists up by name once per binding, so reads on each bar need no search. The store
// itself is kept as a plain pointer that Date, Time, Eof and the trades still follow; the caller
// has to bind nullptr or another store before freeing it.
void TKivoScriptObject::SetQuoteValue(TQuoteValue* Value)
{
    FQuoteValue = Value;
    if (!Value) {
        FOpenItem = FHighItem = FLowItem = FCloseItem = FTotVolItem = FMoneyItem = FLockItem = nullptr;
        return;
    }
    // Shared: a Clear of the store leaves these lists alive (detached).
    FOpenItem = Value->FindShared(QStringLiteral("O"));
    FHighItem = Value->FindShared(QStringLiteral("H"));
    FLowItem = Value->FindShared(QStringLiteral("L"));
    FCloseItem = Value->FindShared(QStringLiteral("C"));
    FTotVolItem = Value->FindShared(QStringLiteral("V"));
    FMoneyItem = Value->FindShared(QStringLiteral("M"));
    FLockItem = Value->FindShared(QStringLiteral("K"));
}

// Keeps the item twice: guarded in FSetupItem for general use, and plain in FSetup for the inline
// test made on each plotted value. The destroyed connection sets the plain copy to null when the
// item dies.
void TKivoScriptObject::SetSetupItem(TSetupChartItem* Value)
{
    FSetupItem = Value;
    FSetup = Value;
    // Drop the link to the previous item first; otherwise its later destruction would null FSetup
    // while a new item is bound.
    disconnect(FSetupGone);
    if (Value)
        FSetupGone = connect(Value, &QObject::destroyed, this, [this] { FSetup = nullptr; });
    // Reaches the list in use at this moment; SetPlotList does not pass the item on to a list set
    // afterwards.
    PlotList()->SetSetupItem(Value);
}

// A null Value falls back to the object's own list, and so does the destruction of a foreign one,
// which keeps FPlots valid for the unguarded writes. The own list needs no such connection, as it
// is freed by this object's destructor.
void TKivoScriptObject::SetPlotList(TPlotList* Value)
{
    FPlotList = Value;
    FPlots = Value ? Value : FOwnPlotList;
    disconnect(FPlotsGone);
    if (Value && Value != FOwnPlotList)
        FPlotsGone = connect(Value, &QObject::destroyed, this, [this] { FPlots = FOwnPlotList; });
}

// FFunc turns null when the function dies, while FFuncKey keeps the address as a mere key for
// finding its marks. Passing nullptr leaves the parent series of both lists as they were.
void TKivoScriptObject::SetFunc(ChartFunction* Value)
{
    FFunc = Value;
    FFuncKey = Value;
    if (!Value) return;
    PlotList()->SetParentSeries(Value->ParentSeries());
    FBaseList->SetParentSeries(Value->ParentSeries());
}

const QStringList& TKivoScriptObject::Date() const
{
    // A reference is returned, so the empty result needs storage that outlives the call.
    static const QStringList None;
    return FQuoteValue ? FQuoteValue->Date() : None;
}

const QStringList& TKivoScriptObject::Time() const
{
    static const QStringList None;
    return FQuoteValue ? FQuoteValue->Time() : None;
}

// Trades are bound first, then plots and base lines are created, and Reset comes last because
// SetPlot and SetBase work on names that already exist.
void TKivoScriptObject::Initialize()
{
    TSetupChartItem* item = FSetupItem.data();
    if (!item) return;
    FTradeList->SetSignal(PlotList()->GetSignal());
    FTradeList->SetValues(FQuoteValue);
    FTradeList->SetTradeSetup(&item->TradeSetup());
    TSetupChartPlots* plots = item->Plots();
    for (int i = 0; i < plots->Count(); ++i) {
        TSetupChartPlot* p = plots->Items(i);
        AddPlot(p->Name(), p->SeriesName(), p->Period());
    }
    TSetupChartBaseLines* bases = item->Bases();
    for (int i = 0; i < bases->Count(); ++i) {
        TSetupChartBaseLine* b = bases->Items(i);
        AddBaseLine(b->Name(), b->Value(), b->Color(), b->Width(), b->Style(), b->ValueVisible());
    }
    Reset();
}

void TKivoScriptObject::BindTrades()
{
    // Taken afresh from the guarded setup item: a freed setup leaves the
    // trades on the default settings instead of a dangling pointer.
    FTradeList->SetTradeSetup(FSetupItem ? &FSetupItem->TradeSetup() : nullptr);
    FTradeList->SetValues(FQuoteValue);
}

// Base lines, parameters and marks on the price pane stay. Index -1 makes the next AddValue land
// on bar 0.
void TKivoScriptObject::Clear()
{
    FIndex = -1;
    PlotList()->ClearData(FFuncKey);
    FTradeList->Clear();
    FDataGroup->Clear();
}

void TKivoScriptObject::Execute(int Index)
{
    Q_UNUSED(Index);
}

void TKivoScriptObject::RunAfter()
{
    // After Clear the index is -1, and without a bound store there is no close list; either way
    // there is no bar to check.
    if (!FCloseItem || FIndex < 0 || FIndex >= FCloseItem->Count()) return;
    BindTrades();
    FTradeList->CheckAutoExit(FIndex, ListValue(FCloseItem, FIndex), ListValue(FHighItem, FIndex),
                              ListValue(FLowItem, FIndex));
}

// Brings existing plots and lines in line with the setup: kinds first, then plot properties, then
// base lines.
bool TKivoScriptObject::Reset()
{
    // Marks of an earlier run are dropped here, and the price pane is left alone if this function
    // has not touched it.
    if (FUsedSignal) ClearSignal();
    bool result = false;
    TSetupChartItem* item = FSetupItem.data();
    if (!item) return result;

    TSetupChartPlots* plots = item->Plots();
    for (int i = plots->Count() - 1; i >= 0; --i) {
        // Plots and setup entries are paired by position, not by name, so both lists must keep the
        // same order.
        TPlotItem* plot = PlotList()->GetItem(i);
        if (!plot) break;
        const QString& kind = plots->Items(i)->SeriesName();
        // Only a different kind rebuilds the chart series and makes the result true; changed
        // properties or base lines leave it false.
        if (kind != plot->SeriesName()) {
            plot->SetSeriesName(kind);
            plot->ChartCreate();
            result = true;
        }
    }
    // Runs after the kind loop so that a series just created there also receives its properties.
    for (int i = 0; i < plots->Count(); ++i) {
        TSetupChartPlot* p = plots->Items(i);
        TSetupChartVars* vars = p->PlotVars();
        for (int j = 0; j < vars->Count(); ++j) SetPlot(p->Name(), vars->Items(j)->Name(), vars->Items(j)->Value());
    }
    TSetupChartBaseLines* bases = item->Bases();
    for (int i = 0; i < bases->Count(); ++i) {
        TSetupChartBaseLine* b = bases->Items(i);
        TBaseItem* line = SetBase(b->Name(), b->Value(), b->Color(), b->Width(), b->Style(), b->ValueVisible());
        // SetBase changes existing lines and creates none, so a setup entry without a live line is
        // passed over.
        if (!line) continue;
        line->SetBlink(b->Blink());
        // Blink and InvertColor are not parameters of SetBase and are applied separately; the
        // drawing tool may not exist yet.
        if (line->Base()) line->Base()->InvertColor = b->InvertColor();
    }
    return result;
}

// Walks from setup item to sub item, pane, price sub chart and function. Nothing is cached, so a
// rebuilt pane is picked up on the next call, and a missing link gives nullptr.
ChartFunction* TKivoScriptObject::PriceFunction() const
{
    TSetupChartItem* item = FSetupItem.data();
    // The cast is unchecked: what SubItem() hands out has to be a TSubChartItem.
    auto* sub = item ? static_cast<TSubChartItem*>(item->SubItem()) : nullptr;
    TChartItem* pane = sub ? sub->ChartItem() : nullptr;
    TSubChartItem* price = pane && pane->SubChart() ? pane->SubChart()->Find(PriceStrategy) : nullptr;
    return price ? price->Func() : nullptr;
}

// Finds the price function, then the script object it owns, then that object's signal plot. The
// result is remembered in the guarded FPriceSignal so the destructor can reach it without
// repeating the walk.
TPlotItem* TKivoScriptObject::PriceSignal()
{
    TSetupChartItem* item = FSetupItem.data();
    auto* sub = item ? static_cast<TSubChartItem*>(item->SubItem()) : nullptr;
    if (!sub) return nullptr;
    FChartItem = sub->ChartItem();
    ChartFunction* func = PriceFunction();
    // Direct children only, so a script object belonging to something nested deeper in the
    // function is not taken by mistake.
    auto* script = func ? func->findChild<TKivoScriptObject*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!script) return nullptr;
    TPlotItem* signal = script->PlotList()->GetSignal();
    // This check is what lets Mark and ClearSignal use a plain static_cast on the series.
    if (!dynamic_cast<TSignalSeries*>(signal->ChartSeries())) return nullptr;
    FPriceSignal = signal;
    return signal;
}

// Removes marks by FFuncKey, so marks set under another key on the shared series are not asked
// for. Reaching the series also sets FUsedSignal, which makes the destructor clear it once more.
void TKivoScriptObject::ClearSignal()
{
    TPlotItem* signal = PriceSignal();
    if (!signal) return;
    FUsedSignal = true;
    static_cast<TSignalSeries*>(signal->ChartSeries())->ClearSignal(FFuncKey);
}

void TKivoScriptObject::ClearDebug()
{
    PlotList()->ClearDebug();
}

void TKivoScriptObject::ChangeVertAxis()
{
    PlotList()->ChangeVertAxis();
}

// Index and work lists advance together. Call Clear before the first bar: a new object starts at
// index 0, so AddValue would move it to 1, whereas after Clear it gives 0.
void TKivoScriptObject::AddValue()
{
    ++FIndex;
    FDataGroup->AddValue();
}

bool TKivoScriptObject::Eof() const
{
    // With 100 bars, index 98 gives 99 >= 100, false, and index 99 gives true. Without a store the
    // count is 0, so index -1 already reports the end.
    return FIndex + 1 >= (FQuoteValue ? FQuoteValue->Count() : 0);
}

// ---- reading

double TKivoScriptObject::ListValue(const std::shared_ptr<TValueList>& List, int Index)
{
    // A list the store lacks reads as 0. The index is passed on unchecked, so its range is left to
    // GetItem.
    return List ? List->GetItem(Index).toDouble() : 0.0;
}

// Pos counts backwards: at index 5, Pos 2 reads bar 3, and Pos 6 gives -1 and returns 0. The upper
// end is not tested here, and a negative Pos looks ahead of the current bar.
double TKivoScriptObject::GetValue(const TValueList* List, int Pos) const
{
    const int i = FIndex - Pos;
    if (!List || i < 0) return 0.0;
    return List->GetItem(i).toDouble();
}

TValueList* TKivoScriptObject::GetSeries(const QString& Name)
{
    return FDataGroup->Add(Name);
}

// The first reader's default becomes the stored value. If one call asks for 14 and adds it, a
// later call with default 20 still gets 14.
TSetupValue TKivoScriptObject::GetVar(const QString& Name, const TSetupValue& Default)
{
    TSetupChartItem* item = FSetupItem.data();
    if (!item) return Default;
    if (TSetupChartVar* var = item->Vars()->Find(Name)) return var->Value();
    // Reading a parameter the setup lacks adds it with the default asked for.
    item->AddVar(Name, Default);
    return Default;
}

double TKivoScriptObject::GetVarToDbl(const QString& Name, double Default)
{
    TSetupChartItem* item = FSetupItem.data();
    if (!item) return Default;
    if (TSetupChartVar* var = item->Vars()->Find(Name)) return var->AsDouble();
    item->AddVar(Name, TSetupValue(Default));
    return Default;
}

int TKivoScriptObject::GetVarToInt(const QString& Name, int Default)
{
    TSetupChartItem* item = FSetupItem.data();
    if (!item) return Default;
    if (TSetupChartVar* var = item->Vars()->Find(Name)) return var->AsInteger();
    // Stored explicitly as an integer, where GetVarToDbl stores a double; whichever getter asks
    // first decides the type of the new parameter.
    item->AddVar(Name, TSetupValue::Integer(Default));
    return Default;
}

bool TKivoScriptObject::SetVar(const QString& Name, const TSetupValue& Value)
{
    TSetupChartItem* item = FSetupItem.data();
    return item && item->SetVar(Name, Value);
}

// ---- plots

TPlotItem* TKivoScriptObject::AddPlot(const QString& Name, const QString& SeriesClass, int Period)
{
    TPlotItem* plot = PlotList()->Add(Name, SeriesClass, Period);
    // The setup item returns its entry for this name, and the plot is linked to it. Without a
    // setup item the plot still exists, just unlinked.
    if (TSetupChartItem* item = FSetupItem.data()) plot->SetSetupPlot(item->AddPlot(Name, SeriesClass, 1));
    return plot;
}

// Needs a live setup item, which it uses without a test; the callers check for one first.
TPlotItem* TKivoScriptObject::FindOrAddPlot(const QString& Name, const QString& Kind)
{
    if (TPlotItem* plot = PlotList()->Find(Name)) return plot;
    FSetupItem->AddPlot(Name, Kind, 1);
    return AddPlot(Name, Kind, 1);
}

// Slow path of the inline Plot, taken when the guessed next plot does not match or does not accept
// the point as an append. It searches by name and creates a line plot if there is none.
TPlotItem* TKivoScriptObject::WritePlot(double Value, const QString& Name, int XValue)
{
    TPlotItem* plot = PlotList()->Find(Name);
    if (!plot) plot = FindOrAddPlot(Name, QStringLiteral("LINE"));
    // A negative XValue stands for the current bar: at index 7, -1 writes at 7 and 3 writes at 3.
    plot->PlotNext(XValue < 0 ? FIndex : XValue, Value);
    return plot;
}

TPlotItem* TKivoScriptObject::Plot(const QString& Name)
{
    // FStart is not tested, because this overload returns the plot without writing a point.
    if (!FSetupItem) return nullptr;
    return FindOrAddPlot(Name, QStringLiteral("LINE"));
}

TPlotItem* TKivoScriptObject::Plot(double Value1, double Value2, const QString& Name)
{
    if (!FSetupItem || FIndex < FStart) return nullptr;
    TPlotItem* plot = FindOrAddPlot(Name, QStringLiteral("HIGHLOW"));
    plot->Plot(FIndex, Value1, Value2);
    return plot;
}

TPlotItem* TKivoScriptObject::Plot(double dOpen, double dHigh, double dLow, double dClose, const QString& Name)
{
    if (!FSetupItem || FIndex < FStart) return nullptr;
    TPlotItem* plot = FindOrAddPlot(Name, QStringLiteral("CANDLE"));
    ChartSeries* s = plot->ChartSeries();
    if (!s) return plot;
    const int last = s->Count() - 1;
    // A candle already at the current bar is replaced: a plot of sparse
    // candles never grows with the ticks of one bar.
    const bool atBar = last >= 0 && s->XValues().Value(last) >= FIndex;
    // The plot's own candle class is told without a cast through the hierarchy on every bar.
    auto* candle = typeid(*s) == typeid(TCandleExSeries) ? static_cast<TCandleExSeries*>(s)
                                                         : dynamic_cast<ChartCandleSeries*>(s);
    // With index 10, a last candle at 9 leads to an append and one at 10 is overwritten in place.
    // The value lists are set directly, so the series is asked to repaint afterwards.
    if (candle) {
        if (!atBar) {
            candle->AddOHLC(FIndex, dOpen, dHigh, dLow, dClose);
        } else {
            candle->OpenValues().SetValue(last, dOpen);
            candle->HighValues().SetValue(last, dHigh);
            candle->LowValues().SetValue(last, dLow);
            candle->CloseValues().SetValue(last, dClose);
            candle->Repaint();
        }
    } else if (auto* shape = dynamic_cast<ChartShapeSeries*>(s)) {
        // For a shape the four numbers are two corners, not prices: (dOpen, dHigh) and (dLow,
        // dClose).
        shape->SetX0(dOpen);
        shape->SetY0(dHigh);
        shape->SetX1(dLow);
        shape->SetY1(dClose);
    } else if (!atBar) {
        // Other series kinds hold one value per point, so the close stands for the whole candle.
        s->AddXY(FIndex, dClose);
    } else {
        s->YValues().SetValue(last, dClose);
        s->Repaint();
    }
    return plot;
}

// Draws candles that may span several bars. Cnt 0 or 1 places a candle at the current bar; a
// larger Cnt widens the last candle to cover that many bars, so it needs one placed earlier and
// does nothing on an empty series.
TPlotItem* TKivoScriptObject::Plot(double dOpen, double dHigh, double dLow, double dClose, int Cnt, int Effect,
                                   const QString& Name)
{
    if (!FSetupItem || FIndex < FStart) return nullptr;
    TPlotItem* plot = FindOrAddPlot(Name, QStringLiteral("CANDLE"));
    ChartSeries* s = plot->ChartSeries();
    if (!s) return plot;
    const int last = s->Count() - 1;
    // The candle the current bar started (Cnt 1) or carries (Cnt 0): another
    // pass of the bar updates it instead of appending a second one.
    const double lastX = last >= 0 ? s->XValues().Value(last) : -1.0;
    const bool startedHere = last >= 0 && (Cnt == 0 ? lastX >= FIndex : lastX == FIndex);
    auto* candle = dynamic_cast<TCandleExSeries*>(s);
    if (!candle) {
        // A plot whose kind is not the extended candle shows the close alone: Cnt 1 on a new bar
        // adds a point, and other cases rewrite the last one.
        if (Cnt == 1 && !startedHere)
            s->AddXY(FIndex, dClose);
        else if (last >= 0)
            s->YValues().SetValue(last, dClose);
        return plot;
    }
    // Replaces values, size and effect of an existing candle but leaves its X alone; the widening
    // branch moves X itself.
    auto overwrite = [&](int i, double size) {
        candle->OpenValues().SetValue(i, dOpen);
        candle->HighValues().SetValue(i, dHigh);
        candle->LowValues().SetValue(i, dLow);
        candle->CloseValues().SetValue(i, dClose);
        candle->SizeValues()->SetValue(i, size);
        candle->EffectValues()->SetValue(i, Effect);
        candle->Repaint();
    };
    if (Cnt == 0 || Cnt == 1) {
        if (startedHere)
            overwrite(last, Cnt);
        else
            candle->AddOHLCEx(FIndex, dOpen, dHigh, dLow, dClose, Cnt, Effect);
    } else if (last >= 0) {
        // The last candle spans the last Cnt bars: its X moves to their middle.
        const double x = (FIndex - Cnt) + Cnt / 2.0 + 0.5;
        // At index 10 with Cnt 3, x is 7 + 1.5 + 0.5 = 9, the middle of bars 8 to 10. With Cnt 2
        // it is 8 + 1 + 0.5 = 9.5, between bars 9 and 10.
        candle->XValues().SetValue(last, x);
        // Widening moves the candle left, possibly past its neighbour: at index 10 with Cnt 6, x
        // is 7.5, which lies before a previous candle at 8. The series has to be told that its X
        // values are out of order.
        if (last > 0 && x < candle->XValues().Value(last - 1)) candle->MarkXUnsorted();
        // Comes after the X change so that its repaint covers the new position too.
        overwrite(last, Cnt);
    }
    return plot;
}

TPlotItem* TKivoScriptObject::PlotEx(double Value1, double Value2, const QString& Name, TColor Color)
{
    if (!FSetupItem || FIndex < FStart) return nullptr;
    TPlotItem* plot = FindOrAddPlot(Name, QStringLiteral("HIGHLOW"));
    plot->PlotEx(FIndex, Value1, Value2, Color);
    return plot;
}

TPlotItem* TKivoScriptObject::Box(double X1, double Y1, double X2, double Y2, const QString& Name, TColor Color)
{
    if (!FSetupItem || FIndex <= FStart) return nullptr;
    TPlotItem* plot = FindOrAddPlot(Name, QStringLiteral("BOX"));
    // The corners are the caller's own coordinates; the current bar decides only whether the box
    // is accepted.
    plot->Box(X1, Y1, X2, Y2, Color);
    return plot;
}

// Unknown names are ignored and give nullptr; no plot is created for a property.
TPlotItem* TKivoScriptObject::SetPlot(const QString& Name, const QString& PropName, const TSetupValue& Value)
{
    TPlotItem* plot = PlotList()->Find(Name);
    if (plot) plot->SetProp(PropName, Value);
    return plot;
}

// ---- base lines

TBaseItem* TKivoScriptObject::AddBaseLine(const QString& Name, double Value, TColor Color, int LineWidth,
                                          int LineStyle, bool ValueVisible)
{
    // Adds to the live list without touching the setup item, which suits Initialize because its
    // lines come from there. PlotBaseLine writes to both.
    return FBaseList->Add(Name, Value, Color, LineWidth, LineStyle, ValueVisible);
}

TBaseItem* TKivoScriptObject::SetBase(const QString& Name, double Value, TColor Color, int Width, int Style,
                                      bool ValueVisible)
{
    TBaseItem* line = FBaseList->Find(Name);
    if (!line) return nullptr;
    line->SetValue(Value);
    line->SetColor(Color);
    line->SetWidth(Width);
    line->SetStyle(Style);
    if (TColorLineToolEx* tool = line->Base()) {
        // The pen is copied, changed and handed back, so attributes other than color, width and
        // style survive.
        ChartPen pen = tool->Pen();
        pen.Color = Color;
        pen.Width = Width;
        pen.Style = ObjectPenStyleOf(Style);
        tool->SetPen(pen);
    }
    line->SetValueVisible(ValueVisible);
    return line;
}

// A negative Width or Style means "keep" for an existing line, and 1 or 0 for a new one. Changes
// to an existing line are not written to the setup item, so a later Reset puts the setup's values
// back.
TBaseItem* TKivoScriptObject::PlotBaseLine(double Value, const QString& Name, TColor Color, int Width, int Style)
{
    if (TBaseItem* line = FBaseList->Find(Name)) {
        line->SetColor(Color);
        line->SetValue(Value);
        if (Width >= 0) line->SetWidth(Width);
        if (Style >= 0) line->SetStyle(Style);
        return line;
    }
    TSetupChartItem* item = FSetupItem.data();
    if (!item) return nullptr;
    if (Width < 0) Width = 1;
    if (Style < 0) Style = 0;
    item->AddBase(Name, Value, Color, Width, Style, false);
    return FBaseList->Add(Name, Value, Color, Width, Style, false);
}

// ---- marks

TPlotItem* TKivoScriptObject::Mark(int Pos, int SellBuy, double YValue, const QString& SignalName, int Image,
                                   const QString& Mark)
{
    // Tests Pos rather than the current index, so a mark set back by BuyAt or SellAt cannot fall
    // before the start bar.
    if (Pos < FStart || !FSetupItem) return nullptr;
    TPlotItem* signal = PriceSignal();
    if (!signal) return nullptr;
    // From here on Reset and the destructor know there are marks to take off the price pane.
    FUsedSignal = true;
    static_cast<TSignalSeries*>(signal->ChartSeries())
        ->Signal(FFuncKey, Pos, SellBuy, YValue, SignalName, Image, Mark);
    return signal;
}

TPlotItem* TKivoScriptObject::Buy(const QString& SignalName, int Image, const QString& Mark)
{
    // Side codes are 2 for buy, 1 for sell and 0 for neither. The explicit this-> is needed
    // because the parameter Mark hides the method of that name.
    return this->Mark(FIndex, 2, ListValue(FLowItem, FIndex), SignalName, Image, Mark);
}

TPlotItem* TKivoScriptObject::Sell(const QString& SignalName, int Image, const QString& Mark)
{
    return this->Mark(FIndex, 1, ListValue(FHighItem, FIndex), SignalName, Image, Mark);
}

TPlotItem* TKivoScriptObject::NotSellBuy(const QString& SignalName, int Pos)
{
    return Mark(Pos < 0 ? FIndex : Pos, 0, 0, SignalName, 0, QString());
}

TPlotItem* TKivoScriptObject::BuyAt(int Pos, const QString& SignalName, int Image, const QString& Mark)
{
    // The price comes from bar Pos, not the current one: at index 10, Pos 9 uses the low of bar 9,
    // while Pos 11 is refused as not yet reached.
    return Pos > FIndex ? nullptr : this->Mark(Pos, 2, ListValue(FLowItem, Pos), SignalName, Image, Mark);
}

TPlotItem* TKivoScriptObject::SellAt(int Pos, const QString& SignalName, int Image, const QString& Mark)
{
    return Pos > FIndex ? nullptr : this->Mark(Pos, 1, ListValue(FHighItem, Pos), SignalName, Image, Mark);
}

// Writes to a plot of this function's own list, so FUsedSignal and the price pane are not
// involved.
TPlotItem* TKivoScriptObject::SellBuyMark(const QString& Name, double YValue, int SellBuy, int Image,
                                          const QString& Mark, int XValue)
{
    if (!FSetupItem) return nullptr;
    TPlotItem* plot = FindOrAddPlot(Name, QStringLiteral("SELLBUY"));
    // If the name already belongs to a plot of another kind, no mark is added, yet that plot is
    // still returned.
    if (auto* series = dynamic_cast<TSellBuySeries*>(plot->ChartSeries()))
        series->AddSellBuy(XValue < 0 ? FIndex : XValue, YValue, SellBuy, Name, Image, Mark);
    return plot;
}

TPlotItem* TKivoScriptObject::PlotBuy(const QString& Name, double YValue, int Image, const QString& Mark,
                                      int XValue)
{
    return SellBuyMark(Name, YValue, 2, Image, Mark, XValue);
}

TPlotItem* TKivoScriptObject::PlotSell(const QString& Name, double YValue, int Image, const QString& Mark,
                                       int XValue)
{
    return SellBuyMark(Name, YValue, 1, Image, Mark, XValue);
}

TPlotItem* TKivoScriptObject::PlotNotSellBuy(const QString& Name, int XValue)
{
    return SellBuyMark(Name, 0, 0, 0, QString(), XValue);
}

// ---- virtual trades

TPlotItem* TKivoScriptObject::Entry(const QString& EntryName, int TradeType, int OrderQty, int SellBuy)
{
    if (FIndex < FStart) return nullptr;
    // Settings and bar store may have been swapped or freed since the last entry, so they are
    // bound again before the trade list uses them.
    BindTrades();
    // The entry price is always the bar's close.
    const double close = ListValue(FCloseItem, FIndex);
    TTradeItem* trade = SellBuy == 2 ? FTradeList->EntryBuy(EntryName, FIndex, TradeType, OrderQty, close)
                                     : FTradeList->EntrySell(EntryName, FIndex, TradeType, OrderQty, close);
    // Tested after the entry on purpose of order: the trade is recorded even without a setup item,
    // and only the mark is skipped.
    if (!FSetupItem) return nullptr;
    TPlotItem* signal = PlotList()->GetSignal();
    if (trade) {
        // The entry mark goes to this object's own signal plot, not to the price pane's, and only
        // when the trade list returned a trade.
        if (auto* series = dynamic_cast<TSignalSeries*>(signal->ChartSeries()))
            series->AddValue(FIndex, SellBuy, ListValue(FHighItem, FIndex), ListValue(FLowItem, FIndex), QString(),
                             clNone);
    }
    // Returned for a refused entry as well, so a non-null result does not prove that a trade was
    // opened.
    return signal;
}

TPlotItem* TKivoScriptObject::EntryBuy(const QString& EntryName, int TradeType, double OrderPrice, int OrderQty)
{
    Q_UNUSED(OrderPrice);
    return Entry(EntryName, TradeType, OrderQty, 2);
}

TPlotItem* TKivoScriptObject::EntrySell(const QString& EntryName, int TradeType, double OrderPrice, int OrderQty)
{
    Q_UNUSED(OrderPrice);
    return Entry(EntryName, TradeType, OrderQty, 1);
}

TPlotItem* TKivoScriptObject::ExitBuy(const QString&, int, double, int, const QString&, int)
{
    return nullptr;
}

TPlotItem* TKivoScriptObject::ExitSell(const QString&, int, double, int, const QString&, int)
{
    return nullptr;
}

}  // namespace kivo
