#pragma once
// The raw-record ladder: the member of the ladder family that the host feeds
// with the fixed-width records of UKivoSpeedGridRecords.h instead of
// transaction items. Its face is that of the match-column ladder: book columns
// beside the price (new orders), match columns with the user's own open
// quantity (dragged to modify or cancel), stop columns in the 7-column style,
// cancel-all buttons in the optional summary row, totals in the last row. It
// keeps byte copies of the master, the last trade, the quote and the account's
// table of open orders (1,000 entries), rewrites its copy of the table from
// real-time order notices, and raises the ...Event events with the side as
// '1' (sell) or '2' (buy); it sends nothing itself.
//
// Every operation that takes a record takes its bytes with their length and
// refuses a record of any other length (a log line, nothing changed). The
// table's data_cnt is never taken beyond the table's room. User-interface
// thread only; event handlers may call the grid before it goes on.
//
// Its end: the grid empties its stop books, each with a StopChangeEvent (sell
// side, then buy side), while its host still stands. Deleted on its own, it
// does so in its destructor. Going with its form (or any container above it),
// it does so as the form's deletion begins, before the form's child widgets
// go: a form closed with WA_DeleteOnClose, or deleted later, is then whole; a
// form deleted outright has run its own destructor already, so a handler may
// then reach the form's widgets through pointers it holds itself, but not the
// members of the form's class nor anything the form's destructor released (a
// host that reaches them clears StopChangeEvent in its destructor).
//
//   TKivoSpeedGrid g(form);
//   g.NewOrderEvent = [](char side, double price) { ... };
//   g.SetPriceMastInfo(AsBytes(mast));  g.SetPriceHogaInfo(AsBytes(hoga));
//   g.SetOrderMatchInfo(AsBytes(table));  g.UpdateRealMatchInfo(AsBytes(notice));

#include "controls/ladder/LadderGridBase.h"
#include "controls/ladder/UKivoSpeedGridRecords.h"
#include "platform/vcl/NotifyEvent.h"
#include "platform/widgets/AncestorTeardown.h"

#include <QByteArray>
#include <QFont>
#include <QStringList>

#include <functional>

namespace kivo::UKivoSpeedGrid {

enum TColumStyle { cs5Colum = 0, cs7Colum = 1 };
using ladder::TOrderClickStyle;
using ladder::osOneClick;
using ladder::osTwoClick;
using ladder::TStopPriceStyle;
using ladder::spTick;
using ladder::spPrice;
using ladder::TOrderNos;

using TNewOrderEvent = std::function<void(char cSellBuyType, double dOrderPrice)>;
using TCrrOrderEvent = std::function<void(char cSellBuyType, double dOrderPrice, double dCrrPrice, int iOrderQty,
                                          int iOrderCnt, const TOrderNos& iOrderNos)>;
using TClrOrderEvent = std::function<void(char cSellBuyType, double dOrderPrice, int iOrderQty, int iOrderCnt,
                                          const TOrderNos& iOrderNos)>;
using TStopAddEvent = std::function<void(char cSellBuyType, double dStopPrice, int& iOrderQty)>;
using TStopOrderEvent = std::function<void(char cSellBuyType, double dOrderPrice, int iOrderQty)>;

class TKivoSpeedGrid : public ladder::TLadderGridBase {
    Q_OBJECT
public:
    explicit TKivoSpeedGrid(QWidget* AOwner = nullptr);
    ~TKivoSpeedGrid() override;

    // ---- events
    TStopAddEvent StopAddEvent;
    TStopOrderEvent StopOrderEvent;
    TNewOrderEvent NewOrderEvent;
    TCrrOrderEvent CrrOrderEvent;
    TClrOrderEvent ClrOrderEvent;
    // The stop books changed; also twice at the grid's end, when its host may
    // be partly gone (the top of this file says what a handler may touch then).
    TNotifyEvent StopChangeEvent;
    TNotifyEvent MatchChangeEvent;

    // ---- published properties
    const QStringList& Header5() const { return FHeader5; }
    const QStringList& Header7() const { return FHeader7; }
    void SetHeader5(const QStringList& v) { FHeader5 = v; InvalidateRow(0); }
    void SetHeader7(const QStringList& v) { FHeader7 = v; InvalidateRow(0); }
    QString OrderSell() const { return FOrderSell; }
    void SetOrderSell(const QString& v) { FOrderSell = v; }
    QString OrderBuy() const { return FOrderBuy; }
    void SetOrderBuy(const QString& v) { FOrderBuy = v; }
    QString CancelMatch() const { return FCancelMatch; }
    void SetCancelMatch(const QString& v) { FCancelMatch = v; }
    QString CancelStop() const { return FCancelStop; }
    void SetCancelStop(const QString& v) { FCancelStop = v; }
    bool DblClickCancel() const { return FDblClickCancel; }
    void SetDblClickCancel(bool v) { FDblClickCancel = v; }
    TColor CurrAmtColor() const { return FCurrAmtColor; }
    void SetCurrAmtColor(TColor v) { FCurrAmtColor = v; }
    TColor SelectSellColor() const { return FSelectSellColor; }
    void SetSelectSellColor(TColor v) { FSelectSellColor = v; }
    TColor SelectBuyColor() const { return FSelectBuyColor; }
    void SetSelectBuyColor(TColor v) { FSelectBuyColor = v; }
    TColor BackSellColor() const { return FBackSellColor; }
    void SetBackSellColor(TColor v) { FBackSellColor = v; }
    TColor BackBuyColor() const { return FBackBuyColor; }
    void SetBackBuyColor(TColor v) { FBackBuyColor = v; }
    void SetHogaCount(int v);
    void SetFixedFont(const QFont& f) { FFixedFont = f; }
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor v) { FFixedColor = v; }
    TColor FixedToColor() const { return FFixedToColor; }
    void SetFixedToColor(TColor v) { FFixedToColor = v; }
    TColumStyle ColumStyle() const { return FColumStyle; }
    void SetColumStyle(TColumStyle v);
    bool Tot5Hoga() const { return FSummary; }
    void SetTot5Hoga(bool v);
    int SizeHoga() const { return FSizeHoga; }
    int SizeStop() const { return FSizeStop; }
    int SizeMatch() const { return FSizeMatch; }
    int SizeOrder() const { return FSizeOrder; }
    // A size of 0 or less is ignored.
    void SetSizeHoga(int v) { SetSize(FSizeHoga, v); }
    void SetSizeStop(int v) { SetSize(FSizeStop, v); }
    void SetSizeMatch(int v) { SetSize(FSizeMatch, v); }
    void SetSizeOrder(int v) { SetSize(FSizeOrder, v); }
    int StopOrderTic() const { return FStopOrderTic; }
    void SetStopOrderTic(int v) { FStopOrderTic = v; }
    TStopPriceStyle StopPriceStyle() const { return FStopPriceStyle; }
    void SetStopPriceStyle(TStopPriceStyle v);

    int TotSellMatch() const { return FCore.Data.TotSellMatch; }
    int TotBuyMatch() const { return FCore.Data.TotBuyMatch; }
    int TotSellStop() const { return FCore.Data.TotSellStop; }
    int TotBuyStop() const { return FCore.Data.TotBuyStop; }

    // ---- operations for the host
    void AllClear();
    bool SetPriceMastInfo(ConstBytes pData);
    bool SetPriceCurrInfo(ConstBytes pData);
    bool SetPriceHogaInfo(ConstBytes pData);
    bool UpdatePriceCurrInfo(ConstBytes pData);
    bool UpdatePriceHogaInfo(ConstBytes pData);
    bool SetOrderMatchInfo(ConstBytes pData);
    bool AddOrderMatchInfo(ConstBytes pData);
    bool UpdateRealMatchInfo(ConstBytes pData);
    void ClearMatch();
    void ClearSellStop();
    void ClearBuyStop();
    void MoveHoga(int iTic);
    void MoveCenter();
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;

    // ---- read-only views for tests and tools
    ConstBytes Mast() const { return AsBytes(fMast); }
    ConstBytes Curr() const { return AsBytes(fCurr); }
    ConstBytes Hoga() const { return AsBytes(fHoga); }
    ConstBytes Match() const { return AsBytes(fMatch); }
    double RowPrice(int i) const { return FCore.RowPrice(i); }
    int MarketEntry(int side, int i) const { return FCore.QtyEntry(side, i); }
    int MatchEntry(int side, int i) const { return FCore.OrderEntry(side, i); }
    int SellMatchCol() const { return fSellMatchCol; }
    int BuyMatchCol() const { return fBuyMatchCol; }
    int Tot5HogaRow() const { return FSummaryRow; }
    qint64 Sell5Hoga() const { return fSell5Hoga; }
    qint64 Buy5Hoga() const { return fBuy5Hoga; }

protected:
    void Resize() override;

private:
    // TLadderView
    void RefreshHoga() override;

    void DblClickCell(int c, int r) override;
    ladder::TCellPaint DrawHeader(int c, int r) const override;
    ladder::TCellPaint DrawSummary(int c, int r) const override;
    ladder::TCellPaint DrawTotals(int c, int r) const override;
    ladder::TCellPaint DrawPriceRow(int c, int r) const override;
    double SumOf(ladder::TLadderCol col, bool fiveLevels) const override;
    double PriceBound() const override;

    void SetSize(int& size, int v);
    bool Take(ConstBytes pData, QByteArray& into, int size, const char* what);
    QString MastCode() const;
    void ApplyColumStyle(TColumStyle v);
    // The quote record's levels into the data model, and its sums.
    void TakeQuote();
    void ResetHogaList();
    // The rows' mappings again (the levels' too with levels), with their repaints.
    void Remap(bool levels);
    // The table's entries of the master's code, as open orders.
    void OpenOrders(const ladder::TOpenOrderVisit& visit) const;
    // A table slot for a new entry: data_cnt while below the room, else the
    // first retired entry (blank issue_code), else -1.
    int FreeSlot(int n, int from = 0) const;
    int FindOrder(qint64 orderNo, int n) const;
    void Notify(const TNotifyEvent& e);
    // The stop books emptied with their events at the grid's end.
    void EmptyStopsAtEnd();

    QByteArray fMast, fHoga, fCurr, fMatch;
    // The core's events, which speak through this grid's.
    ladder::TLadderEvents FCoreEvents;
    qint64 fSell5Hoga = 0, fBuy5Hoga = 0, fTot5HogaSum = 0, fTotHogaSum = 0;

    QStringList FHeader5, FHeader7;
    QString FOrderSell = QStringLiteral("매도");
    QString FOrderBuy = QStringLiteral("매수");
    QString FCancelMatch = QStringLiteral("취소");
    QString FCancelStop = QStringLiteral("취소");
    TColor FCurrAmtColor = 0x0000FFFF;
    TColor FSelectSellColor = 0x00FF0000;
    TColor FSelectBuyColor = 0x000000FF;
    TColor FBackSellColor = 0x00FFD9D9;
    TColor FBackBuyColor = 0x00DBDBFF;
    TColor FFixedColor = 0x00FFFFFF;
    TColor FFixedToColor = 0x00C0C0C0;
    TColumStyle FColumStyle = cs7Colum;
    int FSizeHoga = 12, FSizeStop = 14, FSizeMatch = 11, FSizeOrder = 16;
    int FStopOrderTic = 1;
    TStopPriceStyle FStopPriceStyle = spTick;
    // The end told as the deletion of the form (or a container) above begins.
    // Last: gone first, so that nothing tells a grid being destroyed.
    AncestorTeardown FTeardown{this, [this] { EmptyStopsAtEnd(); }};
};

}  // namespace kivo::UKivoSpeedGrid
