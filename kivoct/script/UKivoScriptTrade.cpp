/*
 * Simulates a strategy's trades on bar data, where the buy and sell sides clear each other. An
 * entry call first passes the day-exit and duplicate checks, then reduces open trades of the other
 * side, and only then adds its own record, so a refusal leaves the list as it was. Closed trades
 * stay in the list with a changed state, and FEntryPos marks where the scans for open ones begin.
 * CheckAutoExit expects trades in bar order, because it stops at the first one from the current
 * bar or later.
 */
#include "kivoct/script/UKivoScriptTrade.h"

#include "kivoct/quote/UKivoQuoteChart.h"

#include <cmath>

namespace kivo {

namespace {

// With no setup attached, the defaults of TTradeSetup apply. The static object outlives the call,
// so returning a reference to it is valid.
const TTradeSetup& SetupOf(const TTradeSetup* Setup)
{
    static const TTradeSetup Defaults;
    return Setup ? *Setup : Defaults;
}

// Sets quantity and state together, so a closed trade has an open quantity of 0. Callers that need
// the former open quantity must read it first.
void Close(TTradeItem* t, TTradeState State)
{
    t->ClearQty = t->OrderQty;
    t->State = State;
}

}  // namespace

// ---- TTradeItem

TTradeItem::TTradeItem(TCollection* Collection) : TCollectionItem(Collection) {}

// With OrderQty 10 and ClearQty 4, a Qty of 3 clears 3 and leaves the trade open; a Qty of 0, 6 or
// 9 closes it and returns 6.
int TTradeItem::SetClearQty(int Qty)
{
    const int open = OpenQty();
    if (Qty != 0 && Qty < open) {
        ClearQty += Qty;
        return Qty;
    }
    Close(this, ssExit);
    return open;
}

// ---- TTradeList

TTradeList::TTradeList(QObject* AOwner) : TCollection(AOwner) {}

// Items() casts to TTradeItem without a check, so the list must create nothing else here.
TCollectionItem* TTradeList::NewItem()
{
    return new TTradeItem(this);
}

TTradeItem* TTradeList::Add()
{
    return static_cast<TTradeItem*>(NewItem());
}

int TTradeList::BarTime(int Index) const
{
    if (!FValues || Index < 0 || Index >= FValues->Time().size()) return 0;
    bool ok = false;
    const int t = FValues->Time().at(Index).trimmed().toInt(&ok);
    return ok ? t : 0;
}

// A missing or unreadable time counts as 0, which lies before any exit time above 0. An
// eight-digit 15203000 becomes 152030 and so has reached an exit time of 152000.
bool TTradeList::AtDayExit(int Index) const
{
    const TTradeSetup& setup = SetupOf(FTradeSetup);
    if (!setup.ActiveDayExit) return false;
    int t = BarTime(Index);
    // Times of eight digits carry two more after the seconds; the exit time
    // is HHMMSS, so compared as they stand every bar would lie past it.
    if (FValues && Index >= 0 && Index < FValues->Time().size() && FValues->Time().at(Index).trimmed().size() == 8)
        t /= 100;
    return t >= setup.DayExitTime;
}

TTradeItem* TTradeList::AddEntry(const QString& EntryName, int Index, int SellBuy, int TradeType, int OrderQty,
                                 double OrderPrice)
{
    TTradeItem* t = Add();
    t->Time = BarTime(Index);
    t->EntryExit = 1;
    t->SellBuy = SellBuy;
    t->XValue = Index;
    t->EntryName = EntryName;
    t->TradeType = TradeType;
    t->OrderPrice = OrderPrice;
    t->OrderQty = OrderQty;
    t->State = ssEntry;
    return t;
}

// Builds on AddEntry, then overwrites the entry marks. ClearQty equals OrderQty and the state is
// ssExit, so the record never counts as open in later scans.
TTradeItem* TTradeList::AddExit(const QString& EntryName, int Index, int SellBuy, int TradeType, int OrderQty,
                                double OrderPrice, const QString& TargetName, int ExitOption)
{
    TTradeItem* t = AddEntry(EntryName, Index, SellBuy, TradeType, OrderQty, OrderPrice);
    t->ClearQty = OrderQty;
    t->TargetName = TargetName;
    t->ExitOption = ExitOption;
    t->EntryExit = 2;
    t->State = ssExit;
    return t;
}

TTradeItem* TTradeList::EntryBuy(const QString& EntryName, int Index, int TradeType, int OrderQty, double OrderPrice)
{
    // The check must come before the clearing: a refused signal may not reduce the other side.
    if (!CheckEntry(EntryName, Index, 2)) return nullptr;
    ClearEntry(EntryName, 2, OrderQty);
    return AddEntry(EntryName, Index, 2, TradeType, OrderQty, OrderPrice);
}

TTradeItem* TTradeList::EntrySell(const QString& EntryName, int Index, int TradeType, int OrderQty,
                                  double OrderPrice)
{
    if (!CheckEntry(EntryName, Index, 1)) return nullptr;
    // If open buys total 4 and OrderQty is 10, a stock gets an exit record for 4, while a
    // non-stock gets a new sell entry for the full 10.
    const int cleared = ClearEntry(EntryName, 1, OrderQty);
    if (!SetupOf(FTradeSetup).IsStock) return AddEntry(EntryName, Index, 1, TradeType, OrderQty, OrderPrice);
    if (cleared > 0) return AddExit(EntryName, Index, 1, TradeType, cleared, OrderPrice, QString(), 1);
    return nullptr;
}

bool TTradeList::CheckEntry(const QString& EntryName, int Index, int SellBuy)
{
    const TTradeSetup& setup = SetupOf(FTradeSetup);
    if (AtDayExit(Index)) return false;
    // Duplicate 2 skips the scan. With 0, one open trade on the same side refuses the entry; with
    // 1, it must also carry the same entry name.
    if (setup.Duplicate == 2) return true;
    for (int i = Count() - 1; i >= FEntryPos; --i) {
        const TTradeItem* t = Items(i);
        if (!t->IsOpen() || t->SellBuy != SellBuy) continue;
        if (setup.Duplicate == 0) return false;
        if (setup.Duplicate == 1 && t->EntryName == EntryName) return false;
    }
    return true;
}

// Open buys of 5 and 10 against a sell of 8: the first closes and leaves a rest of 3, the second
// gets ClearQty 3 and stays open with 7, and 8 is returned. When less is open than asked for, the
// result is only what was cleared.
int TTradeList::ClearEntry(const QString& EntryName, int SellBuy, int Qty)
{
    Q_UNUSED(EntryName);
    int rest = Qty;
    for (int i = FEntryPos; i < Count() && rest > 0; ++i) {
        TTradeItem* t = Items(i);
        if (!t->IsOpen() || t->SellBuy == SellBuy) continue;
        const int open = t->OpenQty();
        if (open < rest) {
            Close(t, ssExit);
            rest -= open;
        } else {
            t->ClearQty += rest;
            // A fully cleared entry is closed here too; left open it would
            // be cleared, counted and exited again.
            if (t->ClearQty >= t->OrderQty) t->State = ssExit;
            rest = 0;
        }
    }
    CheckEntryPos();
    return Qty - rest;
}

// ClearQty applies to each trade and is not shared out. With two eligible trades of 10 open and
// ClearQty 4, ExitOption 0 clears 4 from both and returns 8; other options clear 4 from the oldest
// one only.
int TTradeList::CheckExit(int SellBuy, const QString& EntryName, const QString& TargetName, int ClearQty,
                          int ExitOption)
{
    Q_UNUSED(SellBuy);
    Q_UNUSED(EntryName);
    auto eligible = [&](const TTradeItem* t) {
        return t->IsOpen() && t->EntryExit != 2 && (TargetName.isEmpty() || t->EntryName == TargetName);
    };
    int total = 0;
    if (ExitOption == 0) {
        for (int i = Count() - 1; i >= FEntryPos; --i)
            if (eligible(Items(i))) total += Items(i)->SetClearQty(ClearQty);
    } else {
        for (int i = FEntryPos; i < Count(); ++i) {
            if (!eligible(Items(i))) continue;
            total += Items(i)->SetClearQty(ClearQty);
            break;
        }
    }
    return total;
}

void TTradeList::CheckEntryPos()
{
    // Moves only past closed trades, so an earlier open entry never drops out
    // of the clearing, duplicate and exit checks.
    while (FEntryPos < Count() && !Items(FEntryPos)->IsOpen()) ++FEntryPos;
}

void TTradeList::CheckAutoExit(int Index, double Close, double High, double Low)
{
    const TTradeSetup& setup = SetupOf(FTradeSetup);
    if (AtDayExit(Index)) {
        for (int i = FEntryPos; i < Count(); ++i) {
            TTradeItem* t = Items(i);
            if (!t->IsOpen()) continue;
            // The parameter Close hides the helper of the same name, so the call needs the
            // namespace.
            kivo::Close(t, ssLoss);
            AddSignal();
        }
        FEntryPos = Count() > 0 ? Count() - 1 : 0;
    }
    for (int i = FEntryPos; i < Count(); ++i) {
        TTradeItem* t = Items(i);
        // A trade is first tested on the bar after its entry: one made at bar 12 is passed over at
        // Index 12 and checked at 13.
        if (t->XValue >= Index) break;
        if (!t->IsOpen()) continue;
        const bool buy = t->SellBuy == 2;
        // An entry price of 0 gives no rate: the loss and profit rules exit nothing.
        const bool priced = t->OrderPrice != 0.0;
        // Percent gain, positive when the trade is winning. Entered at 100 with a close of 97, a
        // buy has -3 and a sell has 3.
        const double r = !priced ? 0.0
                         : buy   ? (Close - t->OrderPrice) / t->OrderPrice * 100.0
                                 : (t->OrderPrice - Close) / t->OrderPrice * 100.0;
        if (priced && setup.ActiveLoss && r < -setup.LossRate) {
            kivo::Close(t, ssLoss);
            AddSignal();
        } else if (priced && setup.ActiveProfit && r > setup.ProfitRate) {
            kivo::Close(t, ssProfit);
            AddSignal();
        } else if (setup.ActiveTrail) {
            // TrailPrice starts at 0. A high above 0 replaces it for a buy, but a sell needs the
            // near-zero test, since no positive low would be below 0.
            if (buy) {
                if (High > t->TrailPrice) t->TrailPrice = High;
            } else if (Low < t->TrailPrice || std::fabs(t->TrailPrice) < 0.0001) {
                t->TrailPrice = Low;
            }
            // A trail price of 0 gives no rate either.
            if (t->TrailPrice == 0.0) continue;
            // Distance from the best price in percent: 200 down to 190 is 5. Reaching TrailLoss is
            // enough here, whereas the loss and profit rates must be exceeded.
            const double trail = std::fabs((Close - t->TrailPrice) / t->TrailPrice) * 100.0;
            if (trail >= setup.TrailLoss) {
                kivo::Close(t, ssLoss);
                AddSignal();
            }
        }
    }
}

void TTradeList::Clear()
{
    TCollection::Clear();
    // Without the reset, new trades placed before the old position would be missed by every scan.
    FEntryPos = 0;
}

int TTradeList::AddSignal()
{
    return -1;
}

}  // namespace kivo
