#pragma once
// The widget-free core that every order ladder of the family stands on: the
// tick rule and price comparison, the price list of the rows and the per-row
// lists (quote level, own open quantity, stop reference) with their previous
// copies, the repaint sets, the stop book, the gathering of open orders into
// events of at most 500 order numbers, and the press state of the gestures.
// A ladder widget owns one core, tells it how its cells map to roles and
// columns (TLadderView), and paints; the core raises the order events.
//
// User-interface thread only. Event handlers run inside the call that raised
// them and may call back into the ladder (even UpdateMaster): the core walks
// copies, never a list a handler could change, and copies a record's values
// before it releases it.
//
//   TLadderCore core(view, sender);  core.SetEvents(events);
//   events.OnOrderNew = [](int side, double price) { ... };
//   core.Rule.SetDigitSize(2);
//   core.ResetList(20);  core.ChangeHogaList(false, 10);

#include "controls/ladder/UKivoSpeedOrderData.h"
#include "platform/vcl/NotifyEvent.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace kivo::ladder {

enum TExchType { etKospi = 0, etGlobal = 1 };
enum TColumStyle { cs7Colum = 0, cs9Colum = 1 };
enum TOrderClickStyle { osOneClick = 0, osTwoClick = 1 };
enum TCellAlign { caLeft, caCenter, caRight };
enum TStopPriceStyle { spTick = 0, spPrice = 1 };

// Order numbers of one gathering event: the first OrderCnt used, the rest 0.
inline constexpr int kOrderNoCount = 500;
using TOrderNos = std::array<int, kOrderNoCount>;

using TOnOrderNew = std::function<void(int SellBuy, double OrderPrice)>;
using TOnOrderCrr = std::function<void(int SellBuy, double OrderPrice, double CrrPrice, int OrderQty, int OrderCnt,
                                       const TOrderNos& OrderNo)>;
using TOnOrderClr =
    std::function<void(int SellBuy, double OrderPrice, int OrderQty, int OrderCnt, const TOrderNos& OrderNo)>;
using TOnStopNew = std::function<void(int SellBuy, double StopPrice, int& OrderQty, int& StopOrderTic)>;
using TOnOrderStp = std::function<void(int SellBuy, double OrderPrice, int OrderQty)>;
using TOnHogaClick = std::function<void(double HogaPrice)>;

struct TLadderEvents {
    TOnOrderNew OnOrderNew;
    TOnOrderCrr OnOrderCrr;
    TOnOrderClr OnOrderClr;
    TOnStopNew OnStopNew;
    TOnOrderStp OnOrderStp;
    TNotifyEvent OnStopChange;
    TNotifyEvent OnMatchChange;
    TOnHogaClick OnHogaClick;
};

// Tick rule and price comparison of one ladder.
class TPriceRule {
public:
    // The family's rule: 0.01 below 3.00, 0.05 from 3.00; or a fixed tick.
    TExchType ExchType = etKospi;
    double TickSize = 0.01;
    // A row price counts as present from this value up.
    double Present = 0.001;

    // n ticks from Price, each step added in extended precision and stored as a
    // double; a result below 0.001 becomes 0.
    double StepPrice(int n, double Price) const;
    // The signed distance of n ticks from Price (no cut at 0).
    double StepDistance(int n, double Price) const;
    // Equal after scaling by 10^DigitSize and rounding half to even.
    bool SamePrice(double a, double b) const;
    double Scaled(double v) const;
    bool IsPresent(double p) const { return p >= Present; }
    // The lowest price an order may carry: one tick above 0.
    double LowestPrice() const { return ExchType == etGlobal ? TickSize : 0.01; }

    int DigitSize() const { return FDigitSize; }
    double Scale() const { return FScale; }
    // Accepts 0 to 6 only; else false, the old value kept.
    bool SetDigitSize(int Value);
    // Accepts above 0 only; else false, the old value kept.
    bool SetTickSize(double Value);

private:
    double Step(int dir, long double p) const;
    int FDigitSize = 2;
    double FScale = 100.0;
};

// Semantic columns of the family, by which the core asks for repaints.
enum class TLadderCol { SellStop, SellOrder, SellCnt, SellQty, Price, BuyQty, BuyCnt, BuyOrder, BuyStop };

// What a ladder widget gives its core.
class TLadderView {
public:
    virtual ~TLadderView() = default;
    // A cell of a price row (list index), of the totals row, a whole column.
    virtual void RepaintRowCell(TLadderCol col, int listIndex) = 0;
    virtual void RepaintTotalCell(TLadderCol col) = 0;
    virtual void RepaintColumn(TLadderCol col) = 0;
    virtual void RepaintAll() = 0;
    // After a price-list rebuild (the price columns).
    virtual void PriceListChanged() = 0;
    // The summary cells of the quote (RefreshHoga of the ladder).
    virtual void RefreshHoga() = 0;
};

// A gesture's cell as the gesture rules see it.
enum class TRoleKind { None, Order, Stop, Price, Market, Tail, Other };
enum TTailAction { taNone, taAllOrderSell, taAllOrderBuy, taAllStopSell, taAllStopBuy, taAllOrderStop };

struct TCellRole {
    TRoleKind Kind = TRoleKind::None;
    int Side = 0;        // Order, Stop: 1 sell, 2 buy; Market: 11, 12 or 99
    int ListIndex = -1;  // Order, Stop, Price: the price row's list index
    int Block = -1;      // Market, Tail: which button (any cell of it)
    TTailAction Tail = taNone;
    bool operator==(const TCellRole&) const = default;
};

// One open order of the ladder's code as the gathering and the mapping see it.
struct TOpenOrder {
    int SellBuy = 0;  // 1 sell, 2 buy, else neither
    double Price = 0.0;
    int OrderNo = 0;
    long long Open = 0;  // open quantity
};
using TOpenOrderVisit = std::function<void(const TOpenOrder&)>;

// One stop of the book with an identity that outlives its address.
struct TStopEntry {
    std::uint64_t Id = 0;
    std::unique_ptr<TSTOP_ORDER> Stop;
};

class TLadderCore {
public:
    // sender: the ladder the events name as their sender.
    TLadderCore(TLadderView& view, QObject* sender);
    ~TLadderCore();
    TLadderCore(const TLadderCore&) = delete;
    TLadderCore& operator=(const TLadderCore&) = delete;

    // The events live in the ladder (its public members, or its own copy that
    // speaks through other events); the core raises them. Until they are set,
    // no event is raised.
    void SetEvents(TLadderEvents& events) { FEvents = &events; }
    TLadderEvents& Events() const { return *FEvents; }

    TSpeedOrderData Data;
    TPriceRule Rule;
    // The ladder's open orders of its code; unset: the data model's MatchList.
    std::function<void(const TOpenOrderVisit&)> OpenOrders;

    // Per-row lists: [0] sell current, [1] sell previous, [2] buy current, [3] buy previous.
    std::vector<double> fHogaList;
    std::array<std::vector<int>, 4> fQtyList, fCntList, fOrderList;
    std::array<std::vector<const TSTOP_ORDER*>, 4> fStopList;
    // The stop book, in order of creation.
    const std::vector<TStopEntry>& SellStopList() const { return FStops[0]; }
    const std::vector<TStopEntry>& BuyStopList() const { return FStops[1]; }

    int Count() const { return int(fHogaList.size()); }
    double RowPrice(int i) const { return i >= 0 && i < Count() ? fHogaList[size_t(i)] : 0.0; }
    // Quote level index + 1 (0 none) of a row, sell or buy.
    int QtyEntry(int side, int i) const { return Entry(fQtyList, side, i); }
    int CntEntry(int side, int i) const { return Entry(fCntList, side, i); }
    int OrderEntry(int side, int i) const { return Entry(fOrderList, side, i); }
    const TSTOP_ORDER* StopEntry(int side, int i) const;

    // Lists of Count entries, all 0; unless keepStops, the stop book emptied
    // (OnStopChange when it held stops), stop totals 0.
    void ResetList(int Count, bool keepStops = false);
    // The price list around the centre row (the family's algorithm).
    void ChangeHogaList(bool HogaMove, int CenterPos);
    // The centre row at price centre, the rows above and below it a tick
    // apart; every row without price where centre is none.
    void FillAroundCentre(int CenterPos, double centre);
    // Whether any row shows a price: a ladder with none (no master, no
    // quote) scrolls nowhere and takes no order.
    bool ShowsPrices() const;
    // The sell levels with quantity on consecutive rows upward from the centre
    // row, the rows above them a tick apart; with buys, the buy levels with
    // quantity likewise downward from the row below it. Each laid row maps to
    // its level.
    void LayLevels(int CenterPos, bool buys);
    // Scroll by iTic ticks (only with HogaMove and a price shown); true when it ran.
    bool MoveHoga(int iTic, bool HogaMove);
    bool MoveCenter(bool HogaMove, int CenterPos);

    void ChangeQtyPos();
    void ChangeCntPos();
    // Own open quantity per row and side, and the sides' totals (OnMatchChange).
    void ChangeMatchPos();
    void ChangeStopPos();
    // Repaints the cells whose mapping was or is a quote level, and (match)
    // whose own quantity changed, with the totals; stops with their totals.
    void RefreshQty();
    void RefreshCnt();
    void RefreshMatch();
    void RefreshStop();

    // The update entry points that all transaction-item ladders share.
    void UpdateMaster(const TTRItem& Item, int HogaCount);
    void UpdateHoga(const TTRItem& Item, bool HogaMove, int CenterPos);
    // The rebuild rule and the mappings on the quote already held.
    void ResetHoga(bool HogaMove, int CenterPos);
    // The data model's update, the price cells the day's new open, high and
    // low change (RepaintDayRange), then the new last price (TakeLastPrice).
    void UpdatePrice(const TTRItem& Item);
    // Repaints the price cells of the rows whose price compares otherwise
    // with the day's open, high or low held now than with open, high and low:
    // those from the old to the new value of one of them.
    void RepaintDayRange(double open, double high, double low);
    // Whether Price is a last price at all: 0 is none (logged).
    bool IsLastPrice(double Price) const;
    // A new last price: CurrPrice; when it is another price than the one last
    // processed, the price cells of both repaint, OldCurrPrice takes it and
    // the stops it reached or crossed trigger. A price of 0 is no price:
    // nothing changes (false).
    bool TakeLastPrice(double Price);
    void UpdateJango(const TTRItem& Item);
    void UpdateMatch(const TTRItem& Item);
    void UpdateMatchReal(const TTRItem& Item);

    // Order events; side 1 sell, 2 buy.
    void RaiseOrderNew(int SellBuy, double Price);
    void OrderCrr(int side, double OrderPrice, double CrrPrice);
    void OrderClr(int side, double OrderPrice);
    void AllOrderClr(int side);
    void AllOrderStopClr();
    // The open orders of the ladder's code and side (all prices, or the same
    // price as Price), open quantity above 0, in list order, in events of at
    // most 500.
    struct TGatherBatch {
        int Qty = 0;
        int Cnt = 0;
        TOrderNos Nos{};
    };
    std::vector<TGatherBatch> Gather(int side, bool allPrices, double Price) const;

    // Stop book; side 1 sell, 2 buy.
    void StopNew(int side, int listIndex);
    void StopCrr(int side, int fromIndex, int toIndex);
    void StopClr(int side, int listIndex);
    void AllStopClr(int side);
    // Every stop reached or crossed by the move from PrevPrice (0: none) to
    // Price: sell side first, list order; each OnStopChange then OnOrderStp.
    void CheckStopOrder(double Price, int Row, double PrevPrice);

    // Press state of the gestures.
    int FPushCol = -1;
    int FPushRow = -1;
    TCellRole FPushRole;
    int FOldPosCol = -1;
    int FOldPosRow = -1;
    // Row prices when the last press began, and whether that press is the
    // second of a double click (both presses on one cell).
    std::vector<double> FPressPrices;
    bool FSecondClick = false;

    // The family's gesture rules (quantity and exchange-aware ladders).
    // Whether a press on the role presses the cell.
    bool Pressable(const TCellRole& role, TOrderClickStyle style, bool btnEffect) const;
    // A press: OnHogaClick for a price cell, the press state for a pressable
    // cell; returns whether the cell is now pressed.
    bool Press(int col, int row, const TCellRole& role, TOrderClickStyle style, bool btnEffect, bool secondClick);
    // The release on role (None with outside for no cell). Ends the press.
    void Release(const TCellRole& role, bool outside, TOrderClickStyle style);
    // A double click on the hover cell's role.
    void DblClick(const TCellRole& role, TOrderClickStyle style, bool btnEffect);
    void EndPress();
    // False (and a log line) when row i no longer shows the price it showed
    // when the press began.
    bool RowUnmoved(int i, const char* what) const;

private:
    static int Entry(const std::array<std::vector<int>, 4>& l, int side, int i);
    void MapLevels(std::array<std::vector<int>, 4>& list, bool qty);
    void RefreshList(const std::array<std::vector<int>, 4>& list, TLadderCol sell, TLadderCol buy);
    void Shift(std::array<std::vector<int>, 4>& list);
    std::vector<TStopEntry>& Book(int side) { return FStops[side == 1 ? 0 : 1]; }
    // A stop's entry in its book, or the book's end.
    static std::vector<TStopEntry>::iterator Find(std::vector<TStopEntry>& book, const TSTOP_ORDER* s);
    void Unreference(const TSTOP_ORDER* s);
    void Notify(const TNotifyEvent& e);
    void TailAction(TTailAction a);
    void OrderNewAt(const TCellRole& role);
    void EachOpenOrder(const TOpenOrderVisit& visit) const;

    TLadderView& FView;
    QObject* FSender;
    TLadderEvents FNoEvents;
    TLadderEvents* FEvents = &FNoEvents;
    std::vector<TStopEntry> FStops[2];
    std::uint64_t FNextStopId = 1;
};

}  // namespace kivo::ladder
