/*
 * Feeds a price ladder widget from fixed-width byte records and turns its core's order and stop
 * actions into host events that carry the side as '1' or '2'. An incoming record is checked for
 * its exact length, copied into fMast, fHoga, fCurr or fMatch, and then read field by field; the
 * copies are the state from which painting and mapping work. Quotes go through TakeQuote into
 * FCore.Data, then ResetHogaList lays the row prices and Remap ties book quantities, own orders
 * and stops to those rows. Order notices edit the fMatch table in place, after which the core maps
 * it again through OpenOrders. A master record is needed before own orders appear, since table
 * entries are matched by its issue code.
 */
#include "controls/ladder/UKivoSpeedGrid.h"

#include "controls/ladder/LadderLog.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kivo::UKivoSpeedGrid {

using namespace kivo::ladder;

namespace {

// A record of blank characters (U+0020, little-endian).
QByteArray Blank(int size)
{
    // Starting from zero bytes leaves the high byte of each two-byte character right, so the loop
    // sets only the low ones: size 4 gives 20 00 20 00 in hex.
    QByteArray a(size, '\0');
    for (int i = 0; i < size; i += 2)
        a[i] = ' ';
    return a;
}

char SideChar(int side)
{
    return side == 1 ? '1' : '2';
}

// Returns 0 for anything but exactly "1" or "2". Callers must test for 0 before choosing between
// sell and buy, because their side == 1 ? sell : buy choices would otherwise count an unknown side
// as a buy.
int SideOf(ConstBytes rec, Field f)
{
    const QString s = ReadRaw(rec, f);
    return s == u"1" ? 1 : s == u"2" ? 2 : 0;
}

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647, where a plain cast would
// turn a huge quantity into a negative one.
int Clamped(qint64 v)
{
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

}  // namespace

TKivoSpeedGrid::TKivoSpeedGrid(QWidget* AOwner)
    : TLadderGridBase(AOwner),
      fMast(Blank(TPriceMast::Size)),
      fHoga(Blank(TPriceHoga::Size)),
      fCurr(Blank(TPriceCurr::Size)),
      fMatch(Blank(TOrderMatch::Size))
{
    FMatchGestures = true;
    FDblClickCancel = true;
    FHeader5 = {"미체결", "매도주문", "호가", "매수주문", "미체결"};
    FHeader7 = {"STOP", "미체결", "매도주문", "호가", "매수주문", "미체결", "STOP"};
    // The core's events speak through this grid's, with the side as '1' or '2'.
    FCoreEvents.OnStopNew = [this](int side, double price, int& qty, int& tick) {
        if (StopAddEvent) {
            // The handler is called through a copy, so one that assigns or clears StopAddEvent
            // while it runs does not destroy the function being executed. The other event relays
            // do the same.
            const TStopAddEvent e = StopAddEvent;
            e(SideChar(side), price, qty);
        }
        // Set even without a handler, and read only after the handler returns, so a handler that
        // calls SetStopOrderTic already affects the stop being added.
        tick = FStopOrderTic;
    };
    FCoreEvents.OnOrderStp = [this](int side, double price, int qty) {
        if (StopOrderEvent) {
            const TStopOrderEvent e = StopOrderEvent;
            e(SideChar(side), price, qty);
        }
    };
    FCoreEvents.OnOrderNew = [this](int side, double price) {
        if (NewOrderEvent) {
            const TNewOrderEvent e = NewOrderEvent;
            e(SideChar(side), price);
        }
    };
    FCoreEvents.OnOrderCrr = [this](int side, double price, double crr, int qty, int cnt, const TOrderNos& nos) {
        if (CrrOrderEvent) {
            const TCrrOrderEvent e = CrrOrderEvent;
            e(SideChar(side), price, crr, qty, cnt, nos);
        }
    };
    FCoreEvents.OnOrderClr = [this](int side, double price, int qty, int cnt, const TOrderNos& nos) {
        if (ClrOrderEvent) {
            const TClrOrderEvent e = ClrOrderEvent;
            e(SideChar(side), price, qty, cnt, nos);
        }
    };
    FCoreEvents.OnStopChange = [this](QObject*) { Notify(StopChangeEvent); };
    FCoreEvents.OnMatchChange = [this](QObject*) { Notify(MatchChangeEvent); };
    FCore.SetEvents(FCoreEvents);
    // The own orders are the table's entries of the master's code.
    FCore.OpenOrders = [this](const TOpenOrderVisit& visit) { OpenOrders(visit); };
    // Called directly because FColumStyle already starts as cs7Colum: SetColumStyle would see no
    // change and return before laying out any column.
    ApplyColumStyle(cs7Colum);
    // With the master still blank this only sizes the lists and puts the centre at 20 / 2 - 1 = 9;
    // the prices come later, with a quote.
    SetHogaCount(20);
}

TKivoSpeedGrid::~TKivoSpeedGrid()
{
    // Going with its form, the grid has said this before the form's other
    // widgets went: from here a handler writing a sibling label wrote freed
    // memory.
    if (!FTeardown.Told())
        EmptyStopsAtEnd();
}

// Reached from two places: the FTeardown callback when an ancestor's deletion begins, and the
// destructor otherwise. The destructor's Told() test keeps the two from both running it. Sell goes
// before buy, the order promised to the host.
void TKivoSpeedGrid::EmptyStopsAtEnd()
{
    ClearSellStop();
    ClearBuyStop();
}

void TKivoSpeedGrid::Notify(const TNotifyEvent& e)
{
    if (e) {
        const TNotifyEvent copy = e;
        copy(this);
    }
}

// The destination must already hold size bytes, since the copy goes into its existing buffer. A
// refused record leaves it untouched. Some callers check the length themselves and pass a scratch
// buffer here just to get the log line and the false result.
bool TKivoSpeedGrid::Take(ConstBytes pData, QByteArray& into, int size, const char* what)
{
    if (pData.data() == nullptr || pData.size() != static_cast<std::size_t>(size)) {
        LadderLog(QStringLiteral("%1: a record of %2 bytes refused (%3 expected)")
                      .arg(QLatin1String(what))
                      .arg(qulonglong(pData.size()))
                      .arg(size));
        return false;
    }
    std::memcpy(into.data(), pData.data(), pData.size());
    return true;
}

// An empty result serves as the test for "no instrument yet" in SetHogaCount, MoveCenter,
// OpenOrders and UpdateRealMatchInfo.
QString TKivoSpeedGrid::MastCode() const
{
    return ReadText(AsBytes(fMast), TPriceMast::issue_code);
}

// ------------------------------------------------------------------ layout

void TKivoSpeedGrid::ApplyColumStyle(TColumStyle v)
{
    // Stored before the layout calls because Resize reads FColumStyle to decide whether the stop
    // columns get a width.
    FColumStyle = v;
    // The five-column style has no stop columns, so stops kept there could be neither seen nor
    // cancelled by the user; both books are emptied on the switch.
    if (v == cs5Colum) {
        ClearBuyStop();
        ClearSellStop();
    }
    LayOutMatchColumns(v == cs7Colum);
    Resize();
    InvalidateGrid();
}

void TKivoSpeedGrid::SetColumStyle(TColumStyle v)
{
    if (v != FColumStyle)
        ApplyColumStyle(v);
}

void TKivoSpeedGrid::SetTot5Hoga(bool v)
{
    if (v != FSummary)
        SetSummary(v);
}

void TKivoSpeedGrid::SetHogaCount(int v)
{
    // The stop books stay; the mapping references their stops again.
    if (!ResizeLists(v, true))
        return;
    // The centre sits just above the middle: 20 rows give 9, 10 rows give 4. The max keeps it at 0
    // for counts below 4, where the formula would give 0 or less.
    FCenterPosValue = std::max(0, v / 2 - 1);
    // Without a master there is neither a reference price nor a code to match orders by, so the
    // rows stay unlaid until records arrive.
    if (!MastCode().isEmpty()) {
        ResetHogaList();
        Remap(false);
    }
    InvalidateGrid();
}

void TKivoSpeedGrid::SetSize(int& size, int v)
{
    if (v > 0) {
        size = v;
        Resize();
    }
}

void TKivoSpeedGrid::SetStopPriceStyle(TStopPriceStyle v)
{
    if (v == FStopPriceStyle)
        return;
    FStopPriceStyle = v;
    // The style changes only how a stop's offset is written, so just the cells that hold a stop
    // are repainted.
    for (int i = 0; i < FCore.Count(); ++i)
        for (int side : {1, 2})
            if (FCore.StopEntry(side, i))
                RepaintRowCell(side == 1 ? TLadderCol::SellStop : TLadderCol::BuyStop, i);
}

void TKivoSpeedGrid::Resize()
{
    FitRows();
    FitColumns({FSizeStop, FSizeMatch, FSizeOrder}, FSizeHoga, FColumStyle == cs7Colum);
}

// ------------------------------------------------------------------ price list and book

void TKivoSpeedGrid::TakeQuote()
{
    const ConstBytes hoga = AsBytes(fHoga);
    TSpeedOrderData& d = FCore.Data;
    // The sums are members added up level by level, so they must restart at zero with each record.
    fSell5Hoga = fBuy5Hoga = 0;
    for (int k = 0; k < TPriceHoga::Levels; ++k) {
        d.SetSellHoga(k, ReadPrice(hoga, TPriceHoga::Level(k, TDataHoga::sell_price)));
        d.SetBuyHoga(k, ReadPrice(hoga, TPriceHoga::Level(k, TDataHoga::buy_price)));
        const qint64 sellQty = ReadNumber(hoga, TPriceHoga::Level(k, TDataHoga::sell_qty));
        const qint64 buyQty = ReadNumber(hoga, TPriceHoga::Level(k, TDataHoga::buy_qty));
        // The data model holds int quantities, while the sums below add the unclamped 64-bit
        // values. A level too large for int is therefore cut in its row but counted in full in the
        // sum.
        d.SetSellQty(k, Clamped(sellQty));
        d.SetBuyQty(k, Clamped(buyQty));
        d.SetSellCnt(k, Clamped(ReadNumber(hoga, TPriceHoga::Level(k, TDataHoga::sell_cnt))));
        d.SetBuyCnt(k, Clamped(ReadNumber(hoga, TPriceHoga::Level(k, TDataHoga::buy_cnt))));
        fSell5Hoga += sellQty;
        fBuy5Hoga += buyQty;
    }
    // Buy minus sell, so a negative value means more is offered than bid: 300 bid against 500
    // offered gives -200.
    fTot5HogaSum = fBuy5Hoga - fSell5Hoga;
    // Taken from the record's own total fields, not from the levels read above, so it need not
    // agree with the sum over the levels.
    fTotHogaSum = ReadNumber(hoga, TPriceHoga::tot_buy_qty) - ReadNumber(hoga, TPriceHoga::tot_sell_qty);
}

void TKivoSpeedGrid::ResetHogaList()
{
    if (FCore.Count() == 0)
        return;
    const TSpeedOrderData& d = FCore.Data;
    // The real levels on both sides of the centre while both best prices are
    // there (and the list does not move by itself), else a tick grid.
    if (FHogaMove || Hundredths(d.GetSellHoga(0)) + Hundredths(d.GetBuyHoga(0)) < 1) {
        // The best sell price is the reference; when the quote has none, the master's pred_price
        // stands in, so a ladder can be laid before the first offer.
        const double p = d.GetSellHoga(0);
        FCore.FillAroundCentre(FCenterPosValue, p > 0 ? p : ReadPrice(AsBytes(fMast), TPriceMast::pred_price));
        FCore.ChangeQtyPos();
    } else {
        FCore.LayLevels(FCenterPosValue, true);
    }
    // Every row may show another price: its price and book cells change.
    for (int c : {fHogaCol, fSellOrderCol, fBuyOrderCol})
        RepaintPriceRows(c);
}

void TKivoSpeedGrid::Remap(bool levels)
{
    // Each mapping is rebuilt before its refresh, because a refresh can only show what the mapping
    // says. With levels false the book levels keep the mapping they have and only their cells are
    // refreshed. PriceListChanged comes last, when book, orders and stops all fit the new rows.
    if (levels)
        FCore.ChangeQtyPos();
    FCore.RefreshQty();
    FCore.ChangeMatchPos();
    FCore.RefreshMatch();
    FCore.ChangeStopPos();
    FCore.RefreshStop();
    PriceListChanged();
}

void TKivoSpeedGrid::OpenOrders(const TOpenOrderVisit& visit) const
{
    const QString code = MastCode();
    // Without a master no entry is the instrument's (retired entries are blank).
    if (code.isEmpty())
        return;
    const ConstBytes table = AsBytes(fMatch);
    // The loop runs over a count held within the table's room, whatever data_cnt says.
    const int n = TOrderMatch::Count(table);
    for (int j = 0; j < n; ++j) {
        const ConstBytes e = TOrderMatch::Entry(table, j);
        const int side = SideOf(e, TMatchData::sellbuy_type);
        if (side == 0 || ReadText(e, TMatchData::issue_code) != code)
            continue;
        // The table keeps prices in hundredths: a field of 25050 is handed on as 250.50.
        visit({side, double(ReadNumber(e, TMatchData::order_price)) / 100.0, int(ReadNumber(e, TMatchData::order_no)),
               ReadNumber(e, TMatchData::no_match_qty)});
    }
}

void TKivoSpeedGrid::RefreshHoga()
{
    RepaintSummaries({fSellOrderCol, fBuyOrderCol, fHogaCol});
}

// ------------------------------------------------------------------ host operations

void TKivoSpeedGrid::AllClear()
{
    fMast = Blank(TPriceMast::Size);
    fHoga = Blank(TPriceHoga::Size);
    fCurr = Blank(TPriceCurr::Size);
    fMatch = Blank(TOrderMatch::Size);
    // Reads the levels and sums back from the blank quote, so FCore.Data and the summary figures
    // follow the record without a reset of their own.
    TakeQuote();
    FCore.Data.TotSellMatch = FCore.Data.TotBuyMatch = 0;
    FCore.Data.ClearPrices();
    ClearSellStop();
    ClearBuyStop();
    FCore.ResetList(FHogaCount, true);
    InvalidateGrid();
    // Raised after the records, totals and rows have all been reset, so a handler that reads the
    // grid here finds it cleared.
    Notify(StopChangeEvent);
    Notify(MatchChangeEvent);
}

bool TKivoSpeedGrid::SetPriceMastInfo(ConstBytes pData)
{
    // Must be read before Take overwrites fMast, or there would be nothing to compare the new code
    // with. When no master was held, a last trade delivered earlier is kept.
    const QString held = MastCode();
    if (!Take(pData, fMast, TPriceMast::Size, "SetPriceMastInfo"))
        return false;
    // Another instrument: the last trade held is not its own, and its first
    // last price must not "cross" from the other one's.
    if (!held.isEmpty() && MastCode() != held) {
        fCurr = Blank(TPriceCurr::Size);
        FCore.Data.ClearPrices();
        PriceListChanged();
    }
    return true;
}

// Sets the last price directly, without the FCore.IsLastPrice test and FCore.TakeLastPrice step
// that UpdatePriceCurrInfo goes through.
bool TKivoSpeedGrid::SetPriceCurrInfo(ConstBytes pData)
{
    if (!Take(pData, fCurr, TPriceCurr::Size, "SetPriceCurrInfo"))
        return false;
    // The price the last-price row shows; the one a next last price moves from when it is one.
    const double price = double(ReadNumber(AsBytes(fCurr), TPriceCurr::curr_price)) / 100.0;
    FCore.Data.CurrPrice = price;
    if (FCore.Rule.IsPresent(price))
        FCore.Data.OldCurrPrice = price;
    return true;
}

bool TKivoSpeedGrid::SetPriceHogaInfo(ConstBytes pData)
{
    if (!Take(pData, fHoga, TPriceHoga::Size, "SetPriceHogaInfo"))
        return false;
    // Has to come before ResetHogaList, which picks its layout and centre from the best prices in
    // FCore.Data.
    TakeQuote();
    ResetHogaList();
    RefreshHoga();
    return true;
}

bool TKivoSpeedGrid::UpdatePriceHogaInfo(ConstBytes pData)
{
    if (!Take(pData, fHoga, TPriceHoga::Size, "UpdatePriceHogaInfo"))
        return false;
    const TRepaintBatch batch(*this);  // a quote repaints dozens of cells
    TakeQuote();
    // A list that the user can move keeps its row prices when a quote comes, and only the
    // quantities are placed anew. A first row below 0.001 means the list has no prices yet, so it
    // is laid once. Otherwise the rows follow the quoted levels, and orders and stops must be
    // mapped again with them.
    if (FHogaMove) {
        if (FCore.RowPrice(0) < 0.001)
            ResetHogaList();
        FCore.ChangeQtyPos();
        FCore.RefreshQty();
    } else {
        ResetHogaList();
        Remap(true);
    }
    RefreshHoga();
    return true;
}

bool TKivoSpeedGrid::UpdatePriceCurrInfo(ConstBytes pData)
{
    if (pData.size() != std::size_t(TPriceCurr::Size) || pData.data() == nullptr) {
        QByteArray scratch(TPriceCurr::Size, '\0');
        return Take(pData, scratch, TPriceCurr::Size, "UpdatePriceCurrInfo");
    }
    // Only a new last price is taken; the record's other fields are not read.
    if (ReadText(pData, TPriceCurr::curr_price) == ReadText(AsBytes(fCurr), TPriceCurr::curr_price))
        return true;
    const double now = double(ReadNumber(pData, TPriceCurr::curr_price)) / 100.0;
    // A price the core does not accept counts as handled: the result is true, and fCurr keeps the
    // earlier record, so the next notice is still compared with the last accepted price.
    if (!FCore.IsLastPrice(now))
        return true;
    // Cannot refuse, as the length was checked at the top. The record is stored before the core
    // acts on the price, so code reading Curr() from there on sees the new trade.
    Take(pData, fCurr, TPriceCurr::Size, "UpdatePriceCurrInfo");
    FCore.TakeLastPrice(now);
    return true;
}

bool TKivoSpeedGrid::SetOrderMatchInfo(ConstBytes pData)
{
    if (!Take(pData, fMatch, TOrderMatch::Size, "SetOrderMatchInfo"))
        return false;
    // A count past the table's room (up to 9999 fits the field) is held at the
    // room in our copy, so nothing ever reads or writes past entry 999.
    const qint64 claimed = ReadNumber(AsBytes(fMatch), TOrderMatch::data_cnt);
    // For example, a data_cnt of 1200 is rewritten as 1000 in the copy, so later readers of the
    // field and the host's view through Match() agree with what is really used.
    if (claimed < 0 || claimed > TOrderMatch::Capacity) {
        const int held = TOrderMatch::Count(AsBytes(fMatch));
        LadderLog(QStringLiteral("SetOrderMatchInfo: data_cnt %1 held at %2").arg(claimed).arg(held));
        WriteNumber(AsWritable(fMatch), TOrderMatch::data_cnt, held);
    }
    FCore.ChangeMatchPos();
    FCore.RefreshMatch();
    return true;
}

// Appends while there is room and looks for a retired entry only once the table is full. A caller
// sees from slot == n that data_cnt must grow; a reused slot is always below n. The from argument
// lets a caller adding many entries continue after the last slot it filled.
int TKivoSpeedGrid::FreeSlot(int n, int from) const
{
    if (n < TOrderMatch::Capacity)
        return n;
    const ConstBytes table = AsBytes(fMatch);
    for (int j = std::max(0, from); j < TOrderMatch::Capacity; ++j)
        if (ReadText(TOrderMatch::Entry(table, j), TMatchData::issue_code).isEmpty())
            return j;
    return -1;
}

bool TKivoSpeedGrid::AddOrderMatchInfo(ConstBytes pData)
{
    if (pData.size() != std::size_t(TOrderMatch::Size) || pData.data() == nullptr) {
        QByteArray scratch(TOrderMatch::Size, '\0');
        return Take(pData, scratch, TOrderMatch::Size, "AddOrderMatchInfo");
    }
    // Both counts are taken within the room: a count of 9,999 neither reads
    // past the host's table nor writes past ours.
    const int m = TOrderMatch::Count(pData);
    int n = TOrderMatch::Count(AsBytes(fMatch));
    const Bytes table = AsWritable(fMatch);
    // The cursor moves past each reused slot, so the whole batch scans the table once, and an
    // entry just added is not overwritten even if its own code is blank. With 998 entries, slot 10
    // retired and 5 arriving, the slots are 998, 999 and 10; the fourth finds none, so refused is
    // 5 - 3 = 2.
    int refused = 0, cursor = 0;
    for (int j = 0; j < m; ++j) {
        const int slot = FreeSlot(n, cursor);
        if (slot < 0) {
            refused = m - j;
            break;
        }
        if (slot == n)
            ++n;
        else
            cursor = slot + 1;
        const ConstBytes from = TOrderMatch::Entry(pData, j);
        std::memcpy(TOrderMatch::Entry(table, slot).data(), from.data(), from.size());
    }
    // Written once after the loop, since n was raised only for appended entries, not for reused
    // slots.
    WriteNumber(table, TOrderMatch::data_cnt, n);
    if (refused > 0)
        LadderLog(QStringLiteral("AddOrderMatchInfo: the table is full; %1 of %2 entries not taken").arg(refused).arg(m));
    FCore.ChangeMatchPos();
    FCore.RefreshMatch();
    return true;
}

// Compares order numbers as values rather than as text. The caller must pass an n within the
// table's room. For -1 UpdateRealMatchInfo returns true with nothing changed: the notice concerns
// an order the table does not hold.
int TKivoSpeedGrid::FindOrder(qint64 orderNo, int n) const
{
    const ConstBytes table = AsBytes(fMatch);
    for (int j = 0; j < n; ++j)
        if (ReadNumber(TOrderMatch::Entry(table, j), TMatchData::order_no) == orderNo)
            return j;
    return -1;
}

// Applies one order notice to the table. Kind 1 adds an entry, kinds 2 and 4 lower one, and kind 3
// lowers one and adds its successor. False means the notice was refused and the table is
// unchanged; a notice for another instrument, an unknown order or another kind returns true
// without effect.
bool TKivoSpeedGrid::UpdateRealMatchInfo(ConstBytes pData)
{
    if (pData.size() != std::size_t(TRTimeMatch::Size) || pData.data() == nullptr) {
        QByteArray scratch(TRTimeMatch::Size, '\0');
        return Take(pData, scratch, TRTimeMatch::Size, "UpdateRealMatchInfo");
    }
    const QString code = ReadText(pData, TRTimeMatch::issue_code);
    if (code.isEmpty() || code != MastCode())
        return true;
    const ConstBytes tableView = AsBytes(fMatch);
    const Bytes table = AsWritable(fMatch);
    // Fixed for the whole call: writeNew compares its slot with this n to tell an appended entry
    // from a reused one.
    const int n = TOrderMatch::Count(tableView);
    const QString kind = ReadText(pData, TRTimeMatch::order_kind);
    const qint64 q = ReadNumber(pData, TRTimeMatch::order_qty);

    // The texts of a new entry, formed before anything is written: a value
    // that does not fit its field refuses the notice, never a cut value.
    struct TNewTexts {
        QString no, qty, price;
    };
    auto newTexts = [&](TNewTexts& t) {
        struct Src {
            Field from;
            Field to;
            DecimalKind kind;
            QString* out;
        } srcs[] = {{TRTimeMatch::order_no, TMatchData::order_no, DecimalKind::Whole, &t.no},
                    {TRTimeMatch::order_qty, TMatchData::order_qty, DecimalKind::Whole, &t.qty},
                    {TRTimeMatch::order_price, TMatchData::order_price, DecimalKind::Price, &t.price}};
        for (const Src& s : srcs) {
            const QString input = ReadRaw(pData, s.from);
            QString cleaned;
            // Yields no text when the value does not fit the target field's width, which may
            // differ from the notice's own field.
            const auto text = DecimalFieldText(input, s.to.chars, s.kind, &cleaned);
            if (!text) {
                ReportRefusedDecimal(input, cleaned);
                LadderLog(QStringLiteral("order notice refused: \"%1\" does not fit the table").arg(input));
                return false;
            }
            *s.out = *text;
        }
        return true;
    };
    auto writeNew = [&](int slot, const TNewTexts& t) {
        Bytes e = TOrderMatch::Entry(table, slot);
        if (slot != n)  // a retired entry: nothing of the old order stays
            std::memcpy(e.data(), Blank(TMatchData::Size).constData(), TMatchData::Size);
        WriteFieldText(e, TMatchData::order_no, t.no);
        WriteText(e, TMatchData::issue_code, code);
        WriteText(e, TMatchData::sellbuy_type, ReadRaw(pData, TRTimeMatch::sellbuy_type));
        WriteText(e, TMatchData::order_type, ReadRaw(pData, TRTimeMatch::order_type));
        WriteFieldText(e, TMatchData::order_qty, t.qty);
        // A new order starts wholly open: a quantity of 10 is written as both order_qty and
        // no_match_qty, with match_qty 0.
        WriteFieldText(e, TMatchData::no_match_qty, t.qty);
        WriteFieldText(e, TMatchData::order_price, t.price);
        WriteNumber(e, TMatchData::org_order_no, 0);
        WriteNumber(e, TMatchData::match_qty, 0);
        WriteNumber(e, TMatchData::match_price, 0);
        // The count grows only after the entry's fields are written, and only for an appended
        // slot; a reused one is already counted.
        if (slot == n)
            WriteNumber(table, TOrderMatch::data_cnt, n + 1);
    };
    auto noRoom = [&]() {
        LadderLog(QStringLiteral("order notice refused: the order table is full (%1 open entries)")
                      .arg(TOrderMatch::Capacity));
    };
    // Lowers an entry's open quantity by q; none left retires it.
    auto reduce = [&](int j, bool zeroWhenDone) {
        Bytes e = TOrderMatch::Entry(table, j);
        // With 10 open, a notice of 4 leaves 6, while one of 10 leaves 0 and retires the entry.
        const qint64 r = ReadNumber(e, TMatchData::no_match_qty) - q;
        if (r >= 1) {
            WriteNumber(e, TMatchData::no_match_qty, r);
        } else {
            // Blanking the code is what retires an entry: OpenOrders then skips it and FreeSlot
            // can hand it out. It stays in place, so the indices of the other entries do not
            // shift.
            WriteText(e, TMatchData::issue_code, QString());
            if (zeroWhenDone)
                WriteNumber(e, TMatchData::no_match_qty, 0);
        }
    };

    if (kind == u"1") {
        TNewTexts t;
        if (!newTexts(t))
            return false;
        const int slot = FreeSlot(n);
        if (slot < 0) {
            noRoom();
            return false;
        }
        writeNew(slot, t);
        const int side = SideOf(pData, TRTimeMatch::sellbuy_type);
        if (side != 0)
            AddTo(side == 1 ? FCore.Data.TotSellMatch : FCore.Data.TotBuyMatch, q);
        // The table and the total are already up to date here, but the rows are mapped only below.
        // The handler may call the grid and change the table, so n and the slot must not be used
        // after this point.
        Notify(MatchChangeEvent);
    } else if (kind == u"2" || kind == u"4") {
        // Kind 2 names the affected order in order_no, kind 4 in org_order_no.
        const int j = FindOrder(ReadNumber(pData, kind == u"2" ? TRTimeMatch::order_no : TRTimeMatch::org_order_no), n);
        if (j < 0)
            return true;
        // The side comes from the stored entry, not from the notice, so the total lowered is the
        // one of the order actually held.
        const int side = SideOf(TOrderMatch::Entry(tableView, j), TMatchData::sellbuy_type);
        reduce(j, false);
        if (side != 0)
            AddTo(side == 1 ? FCore.Data.TotSellMatch : FCore.Data.TotBuyMatch, -q);
        Notify(MatchChangeEvent);
    } else if (kind == u"3") {
        const int j = FindOrder(ReadNumber(pData, TRTimeMatch::org_order_no), n);
        if (j < 0)
            return true;
        TNewTexts t;
        if (!newTexts(t))
            return false;
        int slot = FreeSlot(n);
        // In a full table the successor may still fit: with 10 open and 10 modified, 10 - 10 < 1,
        // so the old entry is about to retire and its slot can be used.
        const bool retires = ReadNumber(TOrderMatch::Entry(tableView, j), TMatchData::no_match_qty) - q < 1;
        if (slot < 0 && retires)
            slot = j;  // the modified order leaves its own entry to its successor
        if (slot < 0) {
            noRoom();
            return false;
        }
        // Everything that can refuse the notice lies above this first write. The old entry must be
        // reduced before the new one is written: when both share slot j, the reverse order would
        // blank the successor's code. The totals stay as they are, since q leaves one entry and
        // enters another.
        reduce(j, true);
        writeNew(slot, t);
    } else {
        return true;
    }
    FCore.ChangeMatchPos();
    FCore.RefreshMatch();
    return true;
}


void TKivoSpeedGrid::ClearMatch()
{
    fMatch = Blank(TOrderMatch::Size);
    FCore.ChangeMatchPos();
    FCore.RefreshMatch();
}

void TKivoSpeedGrid::ClearSellStop()
{
    FCore.AllStopClr(1);
}

void TKivoSpeedGrid::ClearBuyStop()
{
    FCore.AllStopClr(2);
}

void TKivoSpeedGrid::MoveHoga(int iTic)
{
    const int n = FCore.Count();
    // Scrolled up from rows without price, the rows showed prices no market gave.
    if (iTic == 0 || !FHogaMove || n == 0 || !FCore.ShowsPrices())
        return;
    // Not held to the limit prices: the list moves as far as asked.
    auto& list = FCore.fHogaList;
    // Only the top row jumps by iTic; each row below is then one step down from its neighbour, so
    // the list stays free of gaps where the tick size changes. With a tick of 0.05, a top of
    // 250.00 moved by 2 becomes 250.10, followed by 250.05 and 250.00.
    list[0] = FCore.Rule.StepPrice(iTic, list[0]);
    for (int i = 1; i < n; ++i)
        list[size_t(i)] = FCore.Rule.StepPrice(-1, list[size_t(i - 1)]);
    Remap(true);
}

void TKivoSpeedGrid::MoveCenter()
{
    // Only a movable list can drift from the centre; a fixed one is laid around it again with
    // every accepted quote.
    if (!FHogaMove || MastCode().isEmpty())
        return;
    ResetHogaList();
    Remap(false);
}

void TKivoSpeedGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    const TGridCoord c = MouseCoord(X, Y);
    ACol = c.X;
    ARow = c.Y;
}

// ------------------------------------------------------------------ gestures

void TKivoSpeedGrid::DblClickCell(int c, int r)
{
    // Without StopAddEvent no one can give a stop its quantity.
    if (!StopAddEvent && MatchCellAt(c, r).Kind == TMatchRole::Stop)
        return;
    TLadderGridBase::DblClickCell(c, r);
}

// ------------------------------------------------------------------ painting

TCellPaint TKivoSpeedGrid::DrawHeader(int c, int r) const
{
    return MatchHeader(c, r, FColumStyle == cs7Colum ? FHeader7 : FHeader5, FFixedColor, FFixedToColor);
}

TCellPaint TKivoSpeedGrid::DrawSummary(int c, int r) const
{
    // Outside the price and book columns the summary row holds the cancel-all buttons, with one
    // caption for stops and another for open orders.
    if (c != fHogaCol && !IsOrderCol(c))
        return MatchButton(c, r, IsStopCol(c) ? FCancelStop : FCancelMatch, FFixedColor, FFixedToColor);
    return SumCell(c, r, true, Color(), true);
}

double TKivoSpeedGrid::PriceBound() const
{
    // The master's upper price, when there is one, replaces the base class's bound.
    const double upper = ReadPrice(AsBytes(fMast), TPriceMast::max_price);
    return upper > 0 ? upper : TLadderGridBase::PriceBound();
}

double TKivoSpeedGrid::SumOf(TLadderCol col, bool fiveLevels) const
{
    // The quote's sums as the record holds them (the totals read without trimming).
    const ConstBytes hoga = AsBytes(fHoga);
    switch (col) {
    case TLadderCol::Price:
        // The price column carries the difference of the two sides, so its figure can be negative.
        return double(fiveLevels ? fTot5HogaSum : fTotHogaSum);
    case TLadderCol::SellQty:
        return double(fiveLevels ? fSell5Hoga : ReadNumber(hoga, TPriceHoga::tot_sell_qty));
    case TLadderCol::BuyQty:
        return double(fiveLevels ? fBuy5Hoga : ReadNumber(hoga, TPriceHoga::tot_buy_qty));
    default:
        return TLadderGridBase::SumOf(col, fiveLevels);
    }
}

TCellPaint TKivoSpeedGrid::DrawTotals(int c, int r) const
{
    return SumCell(c, r, false, Color(), true);
}

TCellPaint TKivoSpeedGrid::DrawPriceRow(int c, int r) const
{
    const int i = ListIndex(r);
    const double p = FCore.RowPrice(i);
    TCellPaint s;
    s.Rect = CellRect(c, r);
    if (c == fHogaCol)
        return PriceColumnCell(c, r, p, ReadPrice(AsBytes(fMast), TPriceMast::pred_price), false, FCurrAmtColor, clNone);
    const bool sell = c < fHogaCol;
    const int side = sell ? 1 : 2;
    bool emptyBook = false;
    if (c == fSellMatchCol || c == fBuyMatchCol) {
        s.Kind = TNumberKind::Plain;
        const int q = FCore.OrderEntry(side, i);
        // A row without own orders stays blank instead of showing 0.
        if (q > 0)
            s.Text = QString::number(q);
    } else if (IsStopCol(c)) {
        s.Kind = FStopPriceStyle == spTick ? TNumberKind::Stop : TNumberKind::StopPrice;
        if (const TSTOP_ORDER* st = FCore.StopEntry(side, i)) {
            // The same stop offset is shown either as a signed number of ticks or as the price
            // distance those ticks make from the stop price, with two decimals.
            const QString off = FStopPriceStyle == spTick
                                    ? FormatSigned(0, st->iOrderTick)
                                    : FormatSigned(2, FCore.Rule.StepDistance(st->iOrderTick, st->dStopPrice));
            s.Text = StopText(st->iOrderQty, off);
        }
    } else if (IsOrderCol(c)) {
        emptyBook = !BookCell(s, side, i, FBackSellColor, FBackBuyColor);
    }
    HoverLook(s, c, r, sell ? FSelectSellColor : FSelectBuyColor);
    // A hovered empty book cell says what a click there would do.
    if (emptyBook && p > 0.001 && (Pushed(c, r) || (c == Col() && r == Row()))) {
        s.Text = (sell ? FOrderSell : FOrderBuy) + FormatNumber(2, p);
        s.Align = caCenter;
        s.Kind = TNumberKind::Price;
    }
    return s;
}

}  // namespace kivo::UKivoSpeedGrid
