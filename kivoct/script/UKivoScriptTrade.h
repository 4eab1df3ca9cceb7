#pragma once
// The virtual trades of one strategy: entries opened by its buy and sell
// signals, their partial or full clearing by an opposite signal, and the
// automatic exits (loss cut, profit target, trailing stop, the day's exit
// time) under the strategy's trade setup. Simulated on the bar data only;
// nothing is sent anywhere. The script object fills the list through its
// EntryBuy and EntrySell and empties it in its Clear. User-interface thread
// only.
//
// Bar times are the store's time texts read as integers; times of eight
// digits (HHMMSS and two more) are compared with the setup's HHMMSS day exit
// time by their first six digits.
//
//   TTradeList trades;
//   trades.SetValues(bars);
//   trades.SetTradeSetup(&item->TradeSetup());
//   trades.EntryBuy("골든", 12, 0, 10, close12);    // nullptr when refused
//   trades.CheckAutoExit(13, close13, high13, low13);

#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupTrade.h"
#include "platform/vcl/Collection.h"

#include <QPointer>
#include <QString>

namespace kivo {

class TQuoteValue;

class TTradeItem : public TCollectionItem {
    Q_OBJECT
public:
    explicit TTradeItem(TCollection* Collection = nullptr);

    TTradeState State = ssNone;
    QString EntryName;
    // For an exit: the entry it targets.
    QString TargetName;
    // The bar's time text as an integer (0 when not a number).
    int Time = 0;
    int XValue = 0;
    // 1 sell, 2 buy.
    int SellBuy = 0;
    // 1 entry, 2 exit.
    int EntryExit = 0;
    int TradeType = 0;
    int OrderNo = 0;
    int OrderQty = 0;
    int MatchQty = 0;
    int ClearQty = 0;
    int ExitOption = 0;
    // Highest high (buy) or lowest low (sell) since the entry.
    double TrailPrice = 0;
    double OrderPrice = 0;
    double MatchPrice = 0;

    // An open entry: state ssEntry.
    bool IsOpen() const { return State == ssEntry; }
    int OpenQty() const { return OrderQty - ClearQty; }
    // Clears Qty when it is not 0 and below the open quantity (returns Qty);
    // otherwise clears the rest (state ssExit) and returns what was open.
    int SetClearQty(int Qty);
};

class TTradeList : public TCollection {
    Q_OBJECT
public:
    explicit TTradeList(QObject* AOwner = nullptr);

    TTradeItem* Items(int Index) const { return static_cast<TTradeItem*>(Item(Index)); }
    TTradeItem* operator[](int Index) const { return Items(Index); }

    TPlotItem* Signal() const { return FSignal.data(); }
    void SetSignal(TPlotItem* Value) { FSignal = Value; }
    TQuoteValue* Values() const { return FValues; }
    void SetValues(TQuoteValue* Value) { FValues = Value; }
    TTradeSetup* TradeSetup() const { return FTradeSetup; }
    void SetTradeSetup(TTradeSetup* Value) { FTradeSetup = Value; }
    // Index of the first trade that may still be open.
    int EntryPos() const { return FEntryPos; }

    TTradeItem* Add();
    TTradeItem* AddEntry(const QString& EntryName, int Index, int SellBuy, int TradeType, int OrderQty,
                         double OrderPrice);
    TTradeItem* AddExit(const QString& EntryName, int Index, int SellBuy, int TradeType, int OrderQty,
                        double OrderPrice, const QString& TargetName, int ExitOption);
    // A buy entry after clearing open sell entries; nullptr when refused.
    TTradeItem* EntryBuy(const QString& EntryName, int Index, int TradeType, int OrderQty, double OrderPrice);
    // Clears open buy entries; then a sell entry, or for a stock an exit of
    // the quantity cleared (nothing when none). nullptr when refused or none.
    TTradeItem* EntrySell(const QString& EntryName, int Index, int TradeType, int OrderQty, double OrderPrice);
    // May a new entry on side SellBuy be made at bar Index?
    bool CheckEntry(const QString& EntryName, int Index, int SellBuy);
    // Clears open entries of the other side, oldest first; the quantity used.
    int ClearEntry(const QString& EntryName, int SellBuy, int Qty);
    // Clears open entries (of TargetName when given); the total cleared.
    int CheckExit(int SellBuy, const QString& EntryName, const QString& TargetName, int ClearQty, int ExitOption);
    void CheckEntryPos();
    // Day exit, loss cut, profit target and trailing stop at bar Index.
    void CheckAutoExit(int Index, double Close, double High, double Low);
    // Removes every trade.
    void Clear();
    // Exit marks are not produced: -1.
    int AddSignal();

    // The bar's time as a number (0 when missing or not a number).
    int BarTime(int Index) const;
    // Whether the bar lies at or after the setup's day exit time.
    bool AtDayExit(int Index) const;

protected:
    TCollectionItem* NewItem() override;

private:
    QPointer<TPlotItem> FSignal;
    int FEntryPos = 0;
    TQuoteValue* FValues = nullptr;
    TTradeSetup* FTradeSetup = nullptr;
};

}  // namespace kivo
