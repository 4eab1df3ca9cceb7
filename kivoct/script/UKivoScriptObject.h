#pragma once
// kivoct/script/: what a running function writes through: this object, its
// plots, base lines and virtual trades; it uses the folders below it
// (quote, setup, series, tools, util); only its .cpp files look up at the
// chart's panes.
//
// The script object: the one road an indicator's values take to the screen.
// Every indicator function owns one (a child QObject); through it the
// indicator, bar by bar, reads the bar lists and parameters it is bound to and
// writes what it shows: values into named plots, base lines, buy and sell
// marks on its pane's price signal series, named marks on its own sell/buy
// plots and entries into its virtual trades. It mirrors the indicator's setup
// item: plots and base lines written under a new name are created in the
// setup item and here, parameters read under a new name are added to the
// setup item with the default asked for.
//
// Created by the indicator's constructor, bound by its Initialize (function,
// path, quote store, bar store, setup item, then Initialize here), driven by
// its Execute (which sets Index) and reset by its Reset. Output is accepted
// from bar Start on (0 unless the indicator sets it). User-interface thread
// only.
//
// The pane and its price function ("가격") are reached through guarded
// references: an indicator destroyed after its pane or the price function
// touches nothing freed.
//
//   script->SetIndex(i);
//   const int n = script->GetVarToInt("기간", 14);       // added when missing
//   script->Plot(ma, "MA", -1);                          // line at bar i
//   if (cross) script->Buy("골든", 0, "매수");             // mark on the price pane

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/util/SetupValue.h"
#include "kivoct/script/UKivoScriptBase.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/script/UKivoScriptTrade.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartFunction.h"
#include "platform/vcl/Colors.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

namespace kivo {

class TChartItem;

class TKivoScriptObject : public QObject {
    Q_OBJECT
public:
    // AOwner: the indicator function that owns the object.
    explicit TKivoScriptObject(QObject* AOwner = nullptr);
    // Clears this function's marks on the price signal series (when it used
    // it), then frees the plots, base lines, work lists and trades.
    ~TKivoScriptObject() override;

    // ---- binding and state
    const QString& Path() const { return FPath; }
    void SetPath(const QString& Value) { FPath = Value; }
    bool UsedSignal() const { return FUsedSignal; }
    TKivoChartQuote* Quote() const { return FQuote.data(); }
    void SetQuote(TKivoChartQuote* Value);
    TQuoteValue* QuoteValue() const { return FQuoteValue; }
    // Takes the store's lists "O", "H", "L", "C", "V", "M", "K"; nullptr clears them.
    void SetQuoteValue(TQuoteValue* Value);
    TSetupChartItem* SetupItem() const { return FSetupItem.data(); }
    // Stores it and hands it to the plot list (and every plot).
    void SetSetupItem(TSetupChartItem* Value);
    ChartFunction* Func() const { return FFunc.data(); }
    // Stores the function; its series becomes the parent of the plot and base lists.
    void SetFunc(ChartFunction* Value);
    int Index() const { return GetIndex(); }
    int GetIndex() const { return FIndex; }
    void SetIndex(int Value) { FIndex = Value; }
    int Start() const { return GetStart(); }
    int GetStart() const { return FStart; }
    void SetStart(int Value) { FStart = Value; }

    TValueList* OpenItem() const { return FOpenItem.get(); }
    TValueList* HighItem() const { return FHighItem.get(); }
    TValueList* LowItem() const { return FLowItem.get(); }
    TValueList* CloseItem() const { return FCloseItem.get(); }
    TValueList* TotVolItem() const { return FTotVolItem.get(); }
    TValueList* MoneyItem() const { return FMoneyItem.get(); }
    TValueList* LockItem() const { return FLockItem.get(); }
    // The bound store's date ("YYYYMMDD") and time lists (empty without one).
    const QStringList& Date() const;
    const QStringList& Time() const;

    TValueListGroup* DataGroup() const { return FDataGroup.get(); }
    // The list in use: the one set by SetPlotList while it lives, else the own one.
    TPlotList* PlotList() const { return FPlots; }
    // Replaces the plot-list reference (the object's own list stays owned).
    void SetPlotList(TPlotList* Value);
    TBaseList* BaseList() const { return FBaseList.get(); }
    TTradeList* TradeList() const { return FTradeList; }

    // Plots and base lines of the setup item, then Reset; needs a setup item.
    virtual void Initialize();
    // Index -1; plot points, trades and work lists emptied.
    virtual void Clear();
    // Nothing: the indicator sets Index.
    virtual void Execute(int Index);
    // The trades' automatic exit check at the current bar (nobody calls it).
    virtual void RunAfter();
    // Applies the setup to plots and base lines; true when a plot changed its kind.
    virtual bool Reset();

    // Removes this function's marks from the price function's signal series.
    void ClearSignal();
    // Frees every plot without points together with its plot setup.
    void ClearDebug();
    void ChangeVertAxis();
    // Index + 1 and one slot more in every work list.
    void AddValue();
    // (EOF of the system; the name is taken by the C library.)
    bool Eof() const;

    // ---- reading
    // List[Index - Pos] through the list's variant accessor; 0 before the first bar.
    double GetValue(const TValueList* List, int Pos) const;
    // The work list of that name, created when missing.
    TValueList* GetSeries(const QString& Name);
    // A parameter of the setup item; a missing one is added with Default.
    TSetupValue GetVar(const QString& Name, const TSetupValue& Default);
    double GetVarToDbl(const QString& Name, double Default);
    int GetVarToInt(const QString& Name, int Default);
    // Sets an existing parameter; false (nothing added) otherwise.
    bool SetVar(const QString& Name, const TSetupValue& Value);

    // ---- plots (the plot written to, or nullptr when nothing was written)
    // Whether the current bar takes plotted values: a setup item, at or past the start.
    bool Writes() const { return FSetup && FIndex >= FStart; }
    TPlotItem* AddPlot(const QString& Name, const QString& SeriesClass, int Period);
    TPlotItem* Plot(const QString& Name);
    // Every plotted value of every bar comes through here: a plot found by
    // its name writes in place.
    TPlotItem* Plot(double Value, const QString& Name, int XValue = -1)
    {
        if (!Writes()) return nullptr;
        TPlotItem* plot = FPlots->FindNext(Name);
        if (plot && plot->AppendNext(XValue < 0 ? FIndex : XValue, Value)) return plot;
        return WritePlot(Value, Name, XValue);
    }
    TPlotItem* Plot(double Value1, double Value2, const QString& Name);
    TPlotItem* Plot(double dOpen, double dHigh, double dLow, double dClose, const QString& Name);
    TPlotItem* Plot(double dOpen, double dHigh, double dLow, double dClose, int Cnt, int Effect, const QString& Name);
    TPlotItem* PlotEx(double Value, const QString& Name, TColor Color)
    {
        if (!Writes()) return nullptr;
        TPlotItem* plot = PlotList()->Find(Name);
        if (!plot) plot = FindOrAddPlot(Name, QStringLiteral("LINE"));
        plot->PlotEx(FIndex, Value, Color);
        return plot;
    }
    TPlotItem* PlotEx(double Value1, double Value2, const QString& Name, TColor Color);
    TPlotItem* Box(double X1, double Y1, double X2, double Y2, const QString& Name, TColor Color);
    TPlotItem* SetPlot(const QString& Name, const QString& PropName, const TSetupValue& Value);

    // ---- base lines
    TBaseItem* AddBaseLine(const QString& Name, double Value, TColor Color, int LineWidth, int LineStyle,
                           bool ValueVisible);
    TBaseItem* SetBase(const QString& Name, double Value, TColor Color, int Width, int Style, bool ValueVisible);
    TBaseItem* PlotBaseLine(double Value, const QString& Name, TColor Color, int Width, int Style);

    // ---- marks
    TPlotItem* Buy(const QString& SignalName, int Image, const QString& Mark);
    TPlotItem* Sell(const QString& SignalName, int Image, const QString& Mark);
    TPlotItem* NotSellBuy(const QString& SignalName, int Pos = -1);
    // A buy (at its low) or sell (at its high) on an earlier bar Pos: for a
    // judgement that only the next bar completes.
    TPlotItem* BuyAt(int Pos, const QString& SignalName, int Image, const QString& Mark);
    TPlotItem* SellAt(int Pos, const QString& SignalName, int Image, const QString& Mark);
    TPlotItem* PlotBuy(const QString& Name, double YValue, int Image, const QString& Mark, int XValue = -1);
    TPlotItem* PlotSell(const QString& Name, double YValue, int Image, const QString& Mark, int XValue = -1);
    TPlotItem* PlotNotSellBuy(const QString& Name, int XValue = -1);

    // ---- virtual trades (entered at the current bar's close)
    TPlotItem* EntryBuy(const QString& EntryName, int TradeType, double OrderPrice, int OrderQty);
    TPlotItem* EntrySell(const QString& EntryName, int TradeType, double OrderPrice, int OrderQty);
    TPlotItem* ExitBuy(const QString& EntryName, int TradeType, double OrderPrice, int OrderQty,
                       const QString& TargetName, int ExitOption);
    TPlotItem* ExitSell(const QString& EntryName, int TradeType, double OrderPrice, int OrderQty,
                        const QString& TargetName, int ExitOption);

    // The signal plot of the pane's price function ("가격"), found afresh;
    // nullptr without a sub item, price function or signal series.
    TPlotItem* PriceSignal();
    // The pane's price function, found afresh; nullptr without a sub item or price function.
    ChartFunction* PriceFunction() const;

private:
    // Plot past its common case (another plot than the one after the last
    // written, a new plot, a point that is not the next).
    TPlotItem* WritePlot(double Value, const QString& Name, int XValue);
    // The plot of that name, created in the setup item and here with Kind when missing.
    TPlotItem* FindOrAddPlot(const QString& Name, const QString& Kind);
    TPlotItem* Mark(int Pos, int SellBuy, double YValue, const QString& SignalName, int Image, const QString& Mark);
    TPlotItem* SellBuyMark(const QString& Name, double YValue, int SellBuy, int Image, const QString& Mark,
                           int XValue);
    void BindTrades();
    TPlotItem* Entry(const QString& EntryName, int TradeType, int OrderQty, int SellBuy);
    static double ListValue(const std::shared_ptr<TValueList>& List, int Index);

    QString FPath;
    bool FUsedSignal = false;
    std::shared_ptr<TValueList> FOpenItem, FHighItem, FLowItem, FCloseItem, FTotVolItem, FMoneyItem, FLockItem;
    QPointer<TKivoChartQuote> FQuote;
    QPointer<TSetupChartItem> FSetupItem;
    std::unique_ptr<TValueListGroup> FDataGroup;
    TPlotList* FOwnPlotList;  // owned (child)
    QPointer<TPlotList> FPlotList;
    // What the two guarded references above give, as plain pointers kept by
    // the objects' destruction: the writes of every bar read these.
    TPlotList* FPlots;
    TSetupChartItem* FSetup = nullptr;
    QMetaObject::Connection FPlotsGone, FSetupGone;
    std::unique_ptr<TBaseList> FBaseList;
    TTradeList* FTradeList;  // owned (child)
    QPointer<ChartFunction> FFunc;
    // Identifies this function's marks on shared mark series; compared only,
    // never followed (the function may be in its destructor).
    const ChartFunction* FFuncKey = nullptr;
    TQuoteValue* FQuoteValue = nullptr;
    int FIndex = 0;
    int FStart = 0;
    // The pane and the price signal plot last reached; guarded, so the
    // destructor never walks through a freed pane or setup.
    QPointer<TChartItem> FChartItem;
    QPointer<TPlotItem> FPriceSignal;
};

}  // namespace kivo
