/*
 * Carries an indicator's results from bar calculation to the pane through one script object, and
 * reads the indicator's parameters back from its setup item. Initialize connects that object to
 * the quote, value store and setup item, and Execute then moves it to each bar before the plotting
 * and marking wrappers write there. The Error flag links calculation and output: an average whose
 * window does not fit sets it, and the guarded wrappers then write nothing. Integer parameters are
 * remembered at two levels, values for one full pass and checked lookup hints beyond it. For
 * scaling, FindYMinMax collects the range from the plots and SetYMinMax puts a range on the axis.
 */
#include "kivoct/indicators/UKivoFuncInter.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/series/UKivoColorLineTool.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartSeries.h"

#include <algorithm>

namespace kivo {

TInterFunction::TInterFunction(QObject* AOwner) : TObjectFunction(AOwner), FScript(new TKivoScriptObject(this)) {}

TInterFunction::~TInterFunction()
{
    // The script object takes its marks off the price pane while this function still stands.
    delete FScript;
    // A deleted QObject leaves its parent's child list, so the base destructor does not delete the
    // script object a second time.
    FScript = nullptr;
}

TPlotList* TInterFunction::PlotList() const
{
    // Asked of the script object on each call rather than kept here, because SetPlotList can
    // replace the list. The callers in this class test the result for null.
    return FScript->PlotList();
}

void TInterFunction::SetPlotList(TPlotList* Value)
{
    FScript->SetPlotList(Value);
}

TBaseList* TInterFunction::BaseList() const
{
    return FScript->BaseList();
}

// ---- the cycle

void TInterFunction::Initialize()
{
    TObjectFunction::Initialize();
    // The script object gets all its references before its own Initialize runs.
    FScript->SetFunc(this);
    FScript->SetPath(Path());
    FScript->SetQuote(Quote());
    FScript->SetQuoteValue(QuoteValue());
    FScript->SetSetupItem(SetupItem());
    FScript->Initialize();
    // Virtual, so this reaches the concrete class's Reset, which finds the script object already
    // connected.
    Reset();
}

void TInterFunction::Reset()
{
    TObjectFunction::Reset();
    FScript->Reset();
    // State an override prepares before calling this Reset is in place when ReExecute is called;
    // state it sets afterwards is not.
    ReExecute();
}

void TInterFunction::BeginFullPass(int Count)
{
    TObjectFunction::BeginFullPass(Count);
    if (TPlotList* plots = PlotList())
        plots->Reserve(Count);
    FPassVars.clear();
    FPassSetup = nullptr;
    // A null collection makes the shortcut in GetVarToInt fail, so the first read of the pass goes
    // through FindVarToInt, which sets the three pass fields again.
    FPassVarsOf = nullptr;
}

void TInterFunction::EndFullPass()
{
    FPassVars.clear();
    FPassSetup = nullptr;
    FPassVarsOf = nullptr;
    TObjectFunction::EndFullPass();
}

void TInterFunction::Clear()
{
    TObjectFunction::Clear();
    FScript->Clear();
}

void TInterFunction::AddPoints(ChartSeries* Source)
{
    // Cleared before the inherited call, the reverse of Clear: clearing afterwards would drop
    // whatever that call had plotted.
    FScript->Clear();
    TObjectFunction::AddPoints(Source);
}

void TInterFunction::SetQuoteValue(TQuoteValue* Value)
{
    TObjectFunction::SetQuoteValue(Value);
    // The script object holds its own reference to the store, so a change after Initialize has to
    // be passed on or the two would work on different stores.
    FScript->SetQuoteValue(Value);
}

// ---- the pane

void TInterFunction::Draw(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft,
                          QPoint& RightTop, QPoint& RightBottom)
{
    if (TPlotList* plots = PlotList())
        plots->DrawLegend(Top, Bottom, Left, Right, TopLeft, BottomLeft, RightTop, RightBottom);
}

void TInterFunction::DrawReverse(int, int, int, int, QPoint&, QPoint&, QPoint&, QPoint&) {}

void TInterFunction::FindYMinMax(int aStartPos, int aEndPos, int& aMinPos, int& aMaxPos, double& aMinValue,
                                 double& aMaxValue)
{
    if (!ExecuteKey().isEmpty()) {
        // Driven by another instrument: its bars, not the view's, give the range.
        const int count = Quote() ? Quote()->DataCount(QuoteList()) : 0;
        // Leaves the caller's arguments untouched and the last recorded range in place.
        if (count <= 0)
            return;
        aStartPos = 0;
        aEndPos = count;
    }
    if (TPlotList* plots = PlotList())
        plots->FindYMinMax(aStartPos, aEndPos, aMinPos, aMaxPos, aMinValue, aMaxValue);
    // Also reached without a plot list; the caller's starting values are then what is recorded.
    SetMinMaxFound(aMinPos, aMaxPos, aMinValue, aMaxValue);
}

void TInterFunction::MarkReach(int aStartPos, int aEndPos, std::vector<TMarkReach>& aReach) const
{
    // Marks of a function driven by another instrument sit on that one's bars.
    if (!ExecuteKey().isEmpty()) return;
    if (const TPlotList* plots = PlotList()) plots->MarkReach(aStartPos, aEndPos, aReach);
}

void TInterFunction::SetYMinMax(int, int, double aMinValue, double aMaxValue)
{
    ChartAxis* axis = nullptr;
    if (TSubChartItem* sub = SubItem())
        if (TChartItem* pane = sub->ChartItem())
            axis = pane->RightAxis();
    // Outside a pane the axis the function's series is drawn on stands for it.
    if (!axis && ParentSeries())
        axis = ParentSeries()->GetVertAxis();
    // With neither a pane axis nor a parent series the range is dropped.
    if (axis)
        axis->SetMinMax(aMinValue, aMaxValue);
}

void TInterFunction::ChangeVertAxis()
{
    // Calls the inherited Initialize on purpose: this class's own would also run the script
    // object's Initialize and end in Reset, and so in ReExecute.
    TObjectFunction::Initialize();
    FScript->SetSetupItem(SetupItem());
    FScript->ChangeVertAxis();
}

// ---- plotting and marking

TPlotItem* TInterFunction::Plot(double dOpen, double dHigh, double dLow, double dClose, const QString& Name)
{
    // The guard keeps the 0.0 of a failed calculation off the chart. Ma with a period of 20 sets
    // Error up to bar 20 and returns 0.0, so the first average that can be plotted is at bar 21.
    return Error() ? nullptr : FScript->Plot(dOpen, dHigh, dLow, dClose, Name);
}

TPlotItem* TInterFunction::Plot(double dOpen, double dHigh, double dLow, double dClose, int Cnt, int Effect,
                                const QString& Name)
{
    return Error() ? nullptr : FScript->Plot(dOpen, dHigh, dLow, dClose, Cnt, Effect, Name);
}

TPlotItem* TInterFunction::PlotEx(double Value1, double Value2, const QString& Name, TColor Color)
{
    return Error() ? nullptr : FScript->PlotEx(Value1, Value2, Name, Color);
}

TPlotItem* TInterFunction::PlotBuy(const QString& Name, double YValue, int Image, const QString& Mark, int XValue)
{
    return Error() ? nullptr : FScript->PlotBuy(Name, YValue, Image, Mark, XValue);
}

TPlotItem* TInterFunction::PlotSell(const QString& Name, double YValue, int Image, const QString& Mark, int XValue)
{
    return Error() ? nullptr : FScript->PlotSell(Name, YValue, Image, Mark, XValue);
}

TPlotItem* TInterFunction::PlotNotSellBuy(const QString& Name, int XValue)
{
    return Error() ? nullptr : FScript->PlotNotSellBuy(Name, XValue);
}

TPlotItem* TInterFunction::Buy(const QString& SignalName, int Image, const QString& Mark)
{
    return Error() ? nullptr : FScript->Buy(SignalName, Image, Mark);
}

TPlotItem* TInterFunction::Sell(const QString& SignalName, int Image, const QString& Mark)
{
    return Error() ? nullptr : FScript->Sell(SignalName, Image, Mark);
}

TPlotItem* TInterFunction::NotSellBuy(const QString& SignalName, int Pos)
{
    return Error() ? nullptr : FScript->NotSellBuy(SignalName, Pos);
}

TPlotItem* TInterFunction::EntryBuy(const QString& EntryName, int TradeType, double OrderPrice, int OrderQty)
{
    return Error() ? nullptr : FScript->EntryBuy(EntryName, TradeType, OrderPrice, OrderQty);
}

TPlotItem* TInterFunction::EntrySell(const QString& EntryName, int TradeType, double OrderPrice, int OrderQty)
{
    return Error() ? nullptr : FScript->EntrySell(EntryName, TradeType, OrderPrice, OrderQty);
}

TPlotItem* TInterFunction::ExitBuy(const QString& EntryName, int TradeType, double OrderPrice, int OrderQty,
                                   const QString& TargetName, int ExitOption)
{
    return Error() ? nullptr : FScript->ExitBuy(EntryName, TradeType, OrderPrice, OrderQty, TargetName, ExitOption);
}

TPlotItem* TInterFunction::ExitSell(const QString& EntryName, int TradeType, double OrderPrice, int OrderQty,
                                    const QString& TargetName, int ExitOption)
{
    return Error() ? nullptr
                   : FScript->ExitSell(EntryName, TradeType, OrderPrice, OrderQty, TargetName, ExitOption);
}

TPlotItem* TInterFunction::Plot(const QString& Name)
{
    return FScript->Plot(Name);
}

void TInterFunction::PlotBaseLine(double Value, const QString& Name, TColor Color, int Width, int Style,
                                  bool ValueVisible)
{
    TBaseList* bases = BaseList();
    if (!bases)
        return;
    TSetupChartItem* setup = SetupItem();
    // For a line that exists, clNone and a negative width or style mean "keep what it has"; only
    // the value is set on every call.
    if (TBaseItem* item = bases->Find(Name)) {
        if (Color != clNone)
            item->SetColor(Color);
        if (Width >= 0)
            item->SetWidth(Width);
        if (Style >= 0)
            item->SetStyle(Style);
        item->SetValue(Value);
        // InvertColor comes from the setup line and is read again on each call, so a change made
        // there reaches the drawn line with the next one.
        if (setup)
            if (TSetupChartBaseLine* line = setup->Bases()->Find(Name))
                if (item->Base())
                    item->Base()->InvertColor = line->InvertColor();
        return;
    }
    // A new line has nothing to keep, so -1 becomes width 1 and style 0.
    if (Width == -1)
        Width = 1;
    if (Style == -1)
        Style = 0;
    TBaseItem* item = bases->Add(Name, Value, Color, Width, Style, ValueVisible);
    if (!setup)
        return;
    // The setup item gets the line as well, which is where later calls look up InvertColor.
    TSetupChartBaseLine* line = setup->AddBase(Name, Value, Color, Width, Style, ValueVisible);
    if (item && item->Base() && line)
        item->Base()->InvertColor = line->InvertColor();
}

// ---- parameters

TSetupChartVar* TInterFunction::FindVar(const QString& Name)
{
    TSetupChartItem* setup = SetupItem();
    if (!setup)
        return nullptr;
    TSetupChartVars* vars = setup->Vars();
    // Hints are matched by the address and length of the name's text, which is cheap but proves
    // nothing about the content: the address may since hold another text. Hence the name check
    // below; the QPointer covers a deleted variable and the collection check one that was moved.
    for (const TVarHint& hint : FVarHints) {
        if (hint.Key != Name.constData() || hint.Size != Name.size() || hint.Vars != vars)
            continue;
        // Still in this collection and still of this name: the one Find gives.
        TSetupChartVar* var = hint.Var.data();
        if (var && var->Collection() == vars && var->Name() == Name)
            return var;
        break;
    }
    TSetupChartVar* var = vars->Find(Name);
    // A missing variable is not remembered, so one added later is found. The eight hints are used
    // in turn: after slot 7 the index returns to 0 and the oldest is overwritten.
    if (var && !Name.isEmpty()) {
        TVarHint& hint = FVarHints[size_t(FNextHint)];
        FNextHint = (FNextHint + 1) % int(FVarHints.size());
        hint.Key = Name.constData();
        hint.Size = Name.size();
        hint.Vars = vars;
        hint.Var = var;
    }
    return var;
}

int TInterFunction::FindVarToInt(const QString& Name, int Default)
{
    // Outside a full pass the value is read afresh each time, since the setup may change between
    // two calls.
    if (!InFullPass()) {
        if (TSetupChartVar* var = FindVar(Name))
            return var->AsInteger();
        return Default;
    }
    TSetupChartItem* setup = SetupItem();
    const TSetupChartVars* vars = setup ? setup->Vars() : nullptr;
    if (!vars) {
        FPassVars.clear();
        FPassVarsOf = nullptr;
        return Default;
    }
    // The count matters because a missing variable is remembered with its default: once it is
    // added, by GetVarToDbl for instance, that remembered default would be wrong. GetVarToInt
    // makes the same comparison and comes here when it fails.
    if (setup != FPassSetup || vars != FPassVarsOf || vars->Count() != FPassVarsCount) {
        FPassVars.clear();
        FPassSetup = setup;
        FPassVarsOf = vars;
        FPassVarsCount = vars->Count();
    }
    TSetupChartVar* var = FindVar(Name);
    const int value = var ? var->AsInteger() : Default;
    // Keeps the linear search in GetVarToInt short. The default is part of the match, so one name
    // asked for with two defaults takes two entries.
    if (FPassVars.size() >= 32)
        FPassVars.clear();
    FPassVars.push_back(TPassVar{Name, Default, value});
    return value;
}

double TInterFunction::GetVarToDbl(const QString& Name, double Default)
{
    return FScript->GetVarToDbl(Name, Default);
}

bool TInterFunction::GetVarToBln(const QString& Name, bool Default)
{
    return FScript->GetVar(Name, TSetupValue(Default)).ToBoolean();
}

TSetupValue TInterFunction::GetVar(const QString& Name, const TSetupValue& Default)
{
    return FScript->GetVar(Name, Default);
}

bool TInterFunction::SetIntToVar(const QString& Name, int Value)
{
    // Changing a value leaves the collection's count as it was, so the checks in GetVarToInt would
    // not notice and would return the old value for the rest of the pass.
    FPassVars.clear();
    return FScript->SetVar(Name, TSetupValue(Value));
}

bool TInterFunction::SetBlnToVar(const QString& Name, bool Value)
{
    FPassVars.clear();
    return FScript->SetVar(Name, TSetupValue(Value));
}

// ---- averages and direction

double TInterFunction::Simrido(TValueList* VList, int Start, int Period)
{
    // Start >= Period keeps the lowest index read, Start - Period, at 0 or above.
    if (!VList || Start < 1 || Start > VList->Count() || Period < 1 || Start < Period) {
        SetError(true);
        return 0.0;
    }
    int count = 0;
    for (int k = Start - Period + 1; k <= Start; ++k)
        if (VList->GetValue(k) > VList->GetValue(k - 1))
            ++count;
    // Flat steps do not count as rises. With Start 10 and Period 5, bars 6 to 10 are each compared
    // with the bar before; 3 rises give 60.
    return double(count * 100) / Period;
}

double TInterFunction::CalcRate(int Index)
{
    TQuoteValue* store = QuoteValue();
    // Returns 0 without setting Error, unlike Simrido, so a plot that follows is still written.
    // Bar 0 has no previous close.
    if (!store || !C() || Index <= 0 || Index >= store->Count())
        return 0.0;
    const double previous = C()->GetValue(Index - 1);
    // A previous close of 0 (a gap in the feed) has no rate, not inf or NaN.
    if (previous == 0.0)
        return 0.0;
    // A close going from 200 to 206 gives 3.
    return (C()->GetValue(Index) - previous) / previous * 100;
}

double TInterFunction::AccumN(TValueList* VList, int Period)
{
    const int index = Index();
    // The window may start at bar 0, so a period of 5 fits from bar 4 on, whereas Ma needs the
    // period to be below the index. Too few bars give 0 and leave Error alone.
    if (!VList || Period <= 0 || index + 1 < Period)
        return 0.0;
    return SumRange(*VList, index - Period + 1, index);
}

}  // namespace kivo
