#include "controls/ladder/UKivoSpeedGrid.h"

#include "controls/ladder/LadderGrid.h"
#include "controls/ladder/LadderLog.h"
#include "controls/ladder/UKivoSpeed3OrderGrid.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kivo::UKivoSpeedGrid {

using namespace kivo::ladder;

namespace {

constexpr TColor kBlue = 0x00FF0000;
constexpr TColor kRed = 0x000000FF;
constexpr TColor kBlack = 0x00000000;
constexpr TColor kWhite = 0x00FFFFFF;

double H(double v)
{
    return std::nearbyint(v * 100.0);
}

// A record of blank characters (U+0020, little-endian).
QByteArray Blank(int size)
{
    QByteArray a(size, '\0');
    for (int i = 0; i < size; i += 2)
        a[i] = ' ';
    return a;
}

char SideChar(int side)
{
    return side == 1 ? '1' : '2';
}

int SideOf(ConstBytes rec, Field f)
{
    const QString s = ReadRaw(rec, f);
    return s == u"1" ? 1 : s == u"2" ? 2 : 0;
}

}  // namespace

TKivoSpeedGrid::TKivoSpeedGrid(QWidget* AOwner)
    : CellGrid(AOwner),
      fMast(Blank(TPriceMast::Size)),
      fHoga(Blank(TPriceHoga::Size)),
      fCurr(Blank(TPriceCurr::Size)),
      fMatch(Blank(TOrderMatch::Size)),
      FCore(*this, FCoreEvents, this),
      FRules(FCore, *this),
      FFixedFont(font())
{
    SetPreFill(false);
    FHeader5 = {"미체결", "매도주문", "호가", "매수주문", "미체결"};
    FHeader7 = {"STOP", "미체결", "매도주문", "호가", "매수주문", "미체결", "STOP"};
    // The core's stop book speaks through this grid's events.
    FCoreEvents.OnStopNew = [this](int side, double price, int& qty, int& tick) {
        if (StopAddEvent) {
            const TStopAddEvent e = StopAddEvent;
            e(SideChar(side), price, qty);
        }
        tick = FStopOrderTic;
    };
    FCoreEvents.OnOrderStp = [this](int side, double price, int qty) {
        if (StopOrderEvent) {
            const TStopOrderEvent e = StopOrderEvent;
            e(SideChar(side), price, qty);
        }
    };
    FCoreEvents.OnStopChange = [this](QObject*) { Notify(StopChangeEvent); };
    ApplyColumStyle(cs7Colum);
    SetHogaCount(20);
}

TKivoSpeedGrid::~TKivoSpeedGrid()
{
    // The handlers are told the books are gone; nothing may call back now.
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

QString TKivoSpeedGrid::MastCode() const
{
    return ReadText(AsBytes(fMast), TPriceMast::issue_code);
}

bool TKivoSpeedGrid::SameAsRow(double rowPrice, qint64 hundredths) const
{
    return H(rowPrice) == double(hundredths);
}

// ------------------------------------------------------------------ layout

void TKivoSpeedGrid::ApplyColumStyle(TColumStyle v)
{
    FColumStyle = v;
    if (v == cs5Colum) {
        ClearBuyStop();
        ClearSellStop();
    }
    SetColCount(v == cs7Colum ? 7 : 5);
    const int c = ColCount() / 2;
    fHogaCol = c;
    fSellOrderCol = c - 1;
    fBuyOrderCol = c + 1;
    fSellMatchCol = c - 2;
    fBuyMatchCol = c + 2;
    fSellStopCol = v == cs7Colum ? c - 3 : -1;
    fBuyStopCol = v == cs7Colum ? 6 : -1;
    ResizeGrid();
    InvalidateGrid();
}

void TKivoSpeedGrid::SetColumStyle(TColumStyle v)
{
    if (v != FColumStyle)
        ApplyColumStyle(v);
}

void TKivoSpeedGrid::ResetRowCount()
{
    if (FTot5Hoga) {
        CellGrid::SetRowCount(FHogaCount + 3);
        fTot5HogaRow = 1;
    } else {
        CellGrid::SetRowCount(FHogaCount + 2);
        fTot5HogaRow = -1;
    }
    fTotHogaRow = RowCount() - 1;
    ResizeGrid();
}

void TKivoSpeedGrid::SetTot5Hoga(bool v)
{
    if (v == FTot5Hoga)
        return;
    FTot5Hoga = v;
    ResetRowCount();
    InvalidateGrid();
}

bool TKivoSpeedGrid::IsDataRow(int r) const
{
    return r >= (FTot5Hoga ? 2 : 1) && r < fTotHogaRow;
}

void TKivoSpeedGrid::ResetList()
{
    const size_t n = size_t(FHogaCount);
    FCore.fHogaList.assign(n, 0.0);
    for (auto* l : {&FCore.fQtyList, &FCore.fCntList, &FCore.fOrderList})
        for (auto& v : *l)
            v.assign(n, 0);
    // The books stay; ChangeStopPos references their stops again.
    for (auto& v : FCore.fStopList)
        v.assign(n, nullptr);
}

void TKivoSpeedGrid::SetHogaCount(int v)
{
    if (v <= 1)
        return;
    FHogaCount = v;
    ResetRowCount();
    ResetList();
    fCenterPos = std::max(0, v / 2 - 1);
    if (!MastCode().isEmpty()) {
        ResetHogaList();
        UpdateMarketCols();
        ChangeMatchPos();
        UpdateMatchCols();
        ChangeStopPos();
        UpdateStopCols();
        RepaintPriceCol();
    }
    InvalidateGrid();
}

void TKivoSpeedGrid::SetSizeHoga(int v)
{
    if (v > 0) {
        FSizeHoga = v;
        ResizeGrid();
    }
}

void TKivoSpeedGrid::SetSizeStop(int v)
{
    if (v > 0) {
        FSizeStop = v;
        ResizeGrid();
    }
}

void TKivoSpeedGrid::SetSizeMatch(int v)
{
    if (v > 0) {
        FSizeMatch = v;
        ResizeGrid();
    }
}

void TKivoSpeedGrid::SetSizeOrder(int v)
{
    if (v > 0) {
        FSizeOrder = v;
        ResizeGrid();
    }
}

void TKivoSpeedGrid::SetStopPriceStyle(TStopPriceStyle v)
{
    if (v == FStopPriceStyle)
        return;
    FStopPriceStyle = v;
    for (int i = 0; i < FCore.Count(); ++i) {
        for (int s : {0, 2})
            if (FCore.fStopList[size_t(s)][size_t(i)])
                InvalidateCell(s == 0 ? fSellStopCol : fBuyStopCol, RowOfIndex(i));
    }
}

void TKivoSpeedGrid::Resize()
{
    ResizeGrid();
}

void TKivoSpeedGrid::ResizeGrid()
{
    FitLadderRows(*this);
    const int b = LadderBorderPad(*this);
    if (FColumStyle == cs7Colum)
        FitLadderCols(*this, {FSizeStop, FSizeMatch, FSizeOrder, FSizeHoga, FSizeOrder, FSizeMatch, FSizeStop}, 6,
                      width() - b, 0, fHogaCol);
    else
        FitLadderCols(*this, {FSizeMatch, FSizeOrder, FSizeHoga, FSizeOrder, FSizeMatch}, 4, width() + b, 0, fHogaCol);
}

// ------------------------------------------------------------------ price list and book

void TKivoSpeedGrid::ResetHogaList()
{
    const int n = FCore.Count();
    if (n == 0)
        return;
    const TPriceRule& rule = FCore.Rule;
    auto& list = FCore.fHogaList;
    const ConstBytes hoga = AsBytes(fHoga);
    const int centre = std::clamp(fCenterPos, 0, n - 1);
    const qint64 s = ReadNumber(hoga, TPriceHoga::Level(0, TDataHoga::sell_price)) +
                     ReadNumber(hoga, TPriceHoga::Level(0, TDataHoga::buy_price));
    if (FHogaMove || s < 1) {
        const double p = ReadPrice(hoga, TPriceHoga::Level(0, TDataHoga::sell_price));
        list[size_t(centre)] = p > 0 ? p : ReadPrice(AsBytes(fMast), TPriceMast::pred_price);
        for (int i = centre - 1; i >= 0; --i)
            list[size_t(i)] = rule.StepPrice(+1, list[size_t(i + 1)]);
        for (int i = std::max(centre, 1); i < n; ++i)
            list[size_t(i)] = rule.StepPrice(-1, list[size_t(i - 1)]);
        ChangeMarketPos();
    } else {
        int k = 0;
        for (int i = centre; i >= 0; --i) {
            if (k < 5 && ReadNumber(hoga, TPriceHoga::Level(k, TDataHoga::sell_qty)) > 0) {
                list[size_t(i)] = ReadPrice(hoga, TPriceHoga::Level(k, TDataHoga::sell_price));
                ++k;
                FCore.fQtyList[0][size_t(i)] = k;
            } else if (i == centre) {
                list[size_t(i)] =
                    rule.StepPrice(+1, ReadPrice(hoga, TPriceHoga::Level(0, TDataHoga::buy_price)));
            } else {
                list[size_t(i)] = rule.StepPrice(+1, list[size_t(i + 1)]);
            }
        }
        k = 0;
        for (int i = centre + 1; i < n; ++i) {
            if (k < 5 && ReadNumber(hoga, TPriceHoga::Level(k, TDataHoga::buy_qty)) > 0) {
                list[size_t(i)] = ReadPrice(hoga, TPriceHoga::Level(k, TDataHoga::buy_price));
                ++k;
                FCore.fQtyList[2][size_t(i)] = k;
            } else {
                list[size_t(i)] = rule.StepPrice(-1, list[size_t(i - 1)]);
            }
        }
    }
    // Every row may show another price: its price and book cells change.
    RepaintPriceCol();
    RepaintPriceRows(fSellOrderCol);
    RepaintPriceRows(fBuyOrderCol);
}

void TKivoSpeedGrid::ChangeTot5Hoga()
{
    const ConstBytes hoga = AsBytes(fHoga);
    fSell5Hoga = fBuy5Hoga = 0;
    for (int k = 0; k < TPriceHoga::Levels; ++k) {
        fSell5Hoga += ReadNumber(hoga, TPriceHoga::Level(k, TDataHoga::sell_qty));
        fBuy5Hoga += ReadNumber(hoga, TPriceHoga::Level(k, TDataHoga::buy_qty));
    }
    fTot5HogaSum = fBuy5Hoga - fSell5Hoga;
    fTotHogaSum = ReadNumber(hoga, TPriceHoga::tot_buy_qty) - ReadNumber(hoga, TPriceHoga::tot_sell_qty);
}

void TKivoSpeedGrid::ChangeMarketPos()
{
    auto& list = FCore.fQtyList;
    for (int s : {0, 2}) {
        list[size_t(s + 1)] = list[size_t(s)];
        std::fill(list[size_t(s)].begin(), list[size_t(s)].end(), 0);
    }
    const ConstBytes hoga = AsBytes(fHoga);
    const int n = FCore.Count();
    for (int k = 0; k < TPriceHoga::Levels; ++k) {
        const qint64 sp = ReadNumber(hoga, TPriceHoga::Level(k, TDataHoga::sell_price));
        const qint64 bp = ReadNumber(hoga, TPriceHoga::Level(k, TDataHoga::buy_price));
        bool sellDone = sp <= 0, buyDone = bp <= 0;
        for (int i = 0; i < n && FCore.fHogaList[size_t(i)] >= 0.001 && !(sellDone && buyDone); ++i) {
            const double h = H(FCore.fHogaList[size_t(i)]);
            if (!sellDone && h == double(sp)) {
                list[0][size_t(i)] = k + 1;
                sellDone = true;
            }
            if (!buyDone && h == double(bp)) {
                list[2][size_t(i)] = k + 1;
                buyDone = true;
            }
        }
    }
}

void TKivoSpeedGrid::ChangeMatchPos()
{
    fTotSellMatch = fTotBuyMatch = 0;
    auto& list = FCore.fOrderList;
    for (int s : {0, 2}) {
        list[size_t(s + 1)] = list[size_t(s)];
        std::fill(list[size_t(s)].begin(), list[size_t(s)].end(), 0);
    }
    // The first row of each price, so every entry is read once.
    QHash<qint64, int> rowOf;
    for (int i = FCore.Count() - 1; i >= 0; --i)
        rowOf.insert(qint64(H(FCore.fHogaList[size_t(i)])), i);
    const QString code = MastCode();
    const ConstBytes table = AsBytes(fMatch);
    const int n = TOrderMatch::Count(table);
    // Without a master no entry is the instrument's (retired entries are blank).
    if (!code.isEmpty()) {
        for (int j = 0; j < n; ++j) {
            const ConstBytes e = TOrderMatch::Entry(table, j);
            const int side = SideOf(e, TMatchData::sellbuy_type);
            if (side == 0 || ReadText(e, TMatchData::issue_code) != code)
                continue;
            const qint64 qty = ReadNumber(e, TMatchData::no_match_qty);
            const auto it = rowOf.constFind(ReadNumber(e, TMatchData::order_price));
            if (it != rowOf.constEnd())
                AddTo(list[size_t(side == 1 ? 0 : 2)][size_t(*it)], qty);
            AddTo(side == 1 ? fTotSellMatch : fTotBuyMatch, qty);
        }
    }
    FCore.Data.TotSellMatch = fTotSellMatch;
    FCore.Data.TotBuyMatch = fTotBuyMatch;
    Notify(MatchChangeEvent);
}

void TKivoSpeedGrid::UpdateMarketCols()
{
    const auto& l = FCore.fQtyList;
    for (int i = 0; i < FCore.Count(); ++i)
        for (int s : {0, 2})
            if (l[size_t(s)][size_t(i)] > 0 || l[size_t(s + 1)][size_t(i)] > 0)
                InvalidateCell(s == 0 ? fSellOrderCol : fBuyOrderCol, RowOfIndex(i));
}

void TKivoSpeedGrid::UpdateMatchCols()
{
    // A match cell shows its quantity alone: only a changed quantity repaints.
    const auto& l = FCore.fOrderList;
    for (int i = 0; i < FCore.Count(); ++i)
        for (int s : {0, 2})
            if (l[size_t(s)][size_t(i)] != l[size_t(s + 1)][size_t(i)])
                InvalidateCell(s == 0 ? fSellMatchCol : fBuyMatchCol, RowOfIndex(i));
    InvalidateCell(fSellMatchCol, fTotHogaRow);
    InvalidateCell(fBuyMatchCol, fTotHogaRow);
}

void TKivoSpeedGrid::UpdateStopCols()
{
    auto& l = FCore.fStopList;
    for (int i = 0; i < FCore.Count(); ++i) {
        for (int s : {0, 2}) {
            const int c = s == 0 ? fSellStopCol : fBuyStopCol;
            if ((l[size_t(s)][size_t(i)] || l[size_t(s + 1)][size_t(i)]) && c >= 0)
                InvalidateCell(c, RowOfIndex(i));
            l[size_t(s + 1)][size_t(i)] = nullptr;
        }
    }
}

void TKivoSpeedGrid::UpdateTotHogaRow()
{
    for (int r : {fTot5HogaRow, fTotHogaRow})
        if (r >= 0)
            for (int c : {fSellOrderCol, fBuyOrderCol, fHogaCol})
                InvalidateCell(c, r);
}

void TKivoSpeedGrid::RepaintPriceRows(int c)
{
    if (c >= 0)
        InvalidateCells(c, FTot5Hoga ? 2 : 1, fTotHogaRow - 1);
}

void TKivoSpeedGrid::RepaintPriceCol()
{
    RepaintPriceRows(fHogaCol);
}

// ------------------------------------------------------------------ host operations

void TKivoSpeedGrid::AllClear()
{
    fSell5Hoga = fBuy5Hoga = fTot5HogaSum = fTotHogaSum = 0;
    fTotSellMatch = fTotBuyMatch = 0;
    FCore.Data.TotSellMatch = FCore.Data.TotBuyMatch = 0;
    fMast = Blank(TPriceMast::Size);
    fHoga = Blank(TPriceHoga::Size);
    fCurr = Blank(TPriceCurr::Size);
    fMatch = Blank(TOrderMatch::Size);
    FCore.Data.ClearPrices();
    ClearSellStop();
    ClearBuyStop();
    ResetList();
    InvalidateGrid();
    Notify(StopChangeEvent);
    Notify(MatchChangeEvent);
}

bool TKivoSpeedGrid::SetPriceMastInfo(ConstBytes pData)
{
    const QString held = MastCode();
    if (!Take(pData, fMast, TPriceMast::Size, "SetPriceMastInfo"))
        return false;
    // Another instrument: the last trade held is not its own, and its first
    // last price must not "cross" from the other one's.
    if (!held.isEmpty() && MastCode() != held) {
        fCurr = Blank(TPriceCurr::Size);
        FCore.Data.ClearPrices();
        RepaintPriceCol();
    }
    return true;
}

bool TKivoSpeedGrid::SetPriceCurrInfo(ConstBytes pData)
{
    if (!Take(pData, fCurr, TPriceCurr::Size, "SetPriceCurrInfo"))
        return false;
    const double price = double(ReadNumber(AsBytes(fCurr), TPriceCurr::curr_price)) / 100.0;
    if (FCore.Rule.IsPresent(price))
        FCore.Data.CurrPrice = FCore.Data.OldCurrPrice = price;
    return true;
}

bool TKivoSpeedGrid::SetPriceHogaInfo(ConstBytes pData)
{
    if (!Take(pData, fHoga, TPriceHoga::Size, "SetPriceHogaInfo"))
        return false;
    ChangeTot5Hoga();
    ResetHogaList();
    UpdateTotHogaRow();
    return true;
}

bool TKivoSpeedGrid::UpdatePriceHogaInfo(ConstBytes pData)
{
    if (!Take(pData, fHoga, TPriceHoga::Size, "UpdatePriceHogaInfo"))
        return false;
    ChangeTot5Hoga();
    if (FHogaMove) {
        if (FCore.RowPrice(0) < 0.001)
            ResetHogaList();
        ChangeMarketPos();
        UpdateMarketCols();
    } else {
        ResetHogaList();
        ChangeMarketPos();
        UpdateMarketCols();
        ChangeMatchPos();
        UpdateMatchCols();
        ChangeStopPos();
        UpdateStopCols();
    }
    UpdateTotHogaRow();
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
    if (!FCore.IsLastPrice(now))
        return true;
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
    if (claimed < 0 || claimed > TOrderMatch::Capacity) {
        const int held = TOrderMatch::Count(AsBytes(fMatch));
        LadderLog(QStringLiteral("SetOrderMatchInfo: data_cnt %1 held at %2").arg(claimed).arg(held));
        WriteNumber(AsWritable(fMatch), TOrderMatch::data_cnt, held);
    }
    ChangeMatchPos();
    UpdateMatchCols();
    return true;
}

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
    WriteNumber(table, TOrderMatch::data_cnt, n);
    if (refused > 0)
        LadderLog(QStringLiteral("AddOrderMatchInfo: the table is full; %1 of %2 entries not taken").arg(refused).arg(m));
    ChangeMatchPos();
    UpdateMatchCols();
    return true;
}

int TKivoSpeedGrid::FindOrder(qint64 orderNo, int n) const
{
    const ConstBytes table = AsBytes(fMatch);
    for (int j = 0; j < n; ++j)
        if (ReadNumber(TOrderMatch::Entry(table, j), TMatchData::order_no) == orderNo)
            return j;
    return -1;
}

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
        WriteFieldText(e, TMatchData::no_match_qty, t.qty);
        WriteFieldText(e, TMatchData::order_price, t.price);
        WriteNumber(e, TMatchData::org_order_no, 0);
        WriteNumber(e, TMatchData::match_qty, 0);
        WriteNumber(e, TMatchData::match_price, 0);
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
        const qint64 r = ReadNumber(e, TMatchData::no_match_qty) - q;
        if (r >= 1) {
            WriteNumber(e, TMatchData::no_match_qty, r);
        } else {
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
            AddTo(side == 1 ? fTotSellMatch : fTotBuyMatch, q);
        Notify(MatchChangeEvent);
    } else if (kind == u"2" || kind == u"4") {
        const int j = FindOrder(ReadNumber(pData, kind == u"2" ? TRTimeMatch::order_no : TRTimeMatch::org_order_no), n);
        if (j < 0)
            return true;
        const int side = SideOf(TOrderMatch::Entry(tableView, j), TMatchData::sellbuy_type);
        reduce(j, false);
        if (side != 0)
            AddTo(side == 1 ? fTotSellMatch : fTotBuyMatch, -q);
        Notify(MatchChangeEvent);
    } else if (kind == u"3") {
        const int j = FindOrder(ReadNumber(pData, TRTimeMatch::org_order_no), n);
        if (j < 0)
            return true;
        TNewTexts t;
        if (!newTexts(t))
            return false;
        int slot = FreeSlot(n);
        const bool retires = ReadNumber(TOrderMatch::Entry(tableView, j), TMatchData::no_match_qty) - q < 1;
        if (slot < 0 && retires)
            slot = j;  // the modified order leaves its own entry to its successor
        if (slot < 0) {
            noRoom();
            return false;
        }
        reduce(j, true);
        writeNew(slot, t);
    } else {
        return true;
    }
    ChangeMatchPos();
    UpdateMatchCols();
    return true;
}

void TKivoSpeedGrid::ClearMatch()
{
    fMatch = Blank(TOrderMatch::Size);
    ChangeMatchPos();
    UpdateMatchCols();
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
    if (iTic == 0 || !FHogaMove || n == 0)
        return;
    auto& list = FCore.fHogaList;
    list[0] = FCore.Rule.StepPrice(iTic, list[0]);
    for (int i = 1; i < n; ++i)
        list[size_t(i)] = FCore.Rule.StepPrice(-1, list[size_t(i - 1)]);
    ChangeMarketPos();
    UpdateMarketCols();
    ChangeMatchPos();
    UpdateMatchCols();
    ChangeStopPos();
    UpdateStopCols();
    RepaintPriceCol();
}

void TKivoSpeedGrid::MoveCenter()
{
    if (!FHogaMove || MastCode().isEmpty())
        return;
    ResetHogaList();
    UpdateMarketCols();
    ChangeMatchPos();
    UpdateMatchCols();
    ChangeStopPos();
    UpdateStopCols();
    RepaintPriceCol();
}

void TKivoSpeedGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    const TGridCoord c = MouseCoord(X, Y);
    ACol = c.X;
    ARow = c.Y;
}

// ------------------------------------------------------------------ view

int TKivoSpeedGrid::ColOf(TLadderCol col) const
{
    switch (col) {
    case TLadderCol::SellStop:
        return fSellStopCol;
    case TLadderCol::SellOrder:
        return fSellMatchCol;
    case TLadderCol::SellQty:
        return fSellOrderCol;
    case TLadderCol::Price:
        return fHogaCol;
    case TLadderCol::BuyQty:
        return fBuyOrderCol;
    case TLadderCol::BuyOrder:
        return fBuyMatchCol;
    case TLadderCol::BuyStop:
        return fBuyStopCol;
    default:
        return -1;
    }
}

void TKivoSpeedGrid::RepaintRowCell(TLadderCol col, int listIndex)
{
    const int c = ColOf(col);
    if (c >= 0 && listIndex >= 0 && listIndex < FHogaCount)
        InvalidateCell(c, RowOfIndex(listIndex));
}

void TKivoSpeedGrid::RepaintTotalCell(TLadderCol col)
{
    const int c = ColOf(col);
    if (c >= 0)
        InvalidateCell(c, fTotHogaRow);
}

void TKivoSpeedGrid::RepaintColumn(TLadderCol col)
{
    if (ColOf(col) >= 0)
        InvalidateCol(ColOf(col));
}

void TKivoSpeedGrid::RepaintAll()
{
    InvalidateGrid();
}

void TKivoSpeedGrid::PriceListChanged()
{
    RepaintPriceCol();
}

void TKivoSpeedGrid::RefreshHoga()
{
    UpdateTotHogaRow();
}

// ------------------------------------------------------------------ gestures

std::vector<TKivoSpeedGrid::TGathered> TKivoSpeedGrid::Gather(int side, bool allPrices, double price) const
{
    std::vector<TGathered> out;
    const QString code = MastCode();
    if (code.isEmpty())
        return out;
    const ConstBytes table = AsBytes(fMatch);
    const int n = TOrderMatch::Count(table);
    const double ref = H(price);
    for (int j = 0; j < n; ++j) {
        const ConstBytes e = TOrderMatch::Entry(table, j);
        if (SideOf(e, TMatchData::sellbuy_type) != side || ReadText(e, TMatchData::issue_code) != code)
            continue;
        if (!allPrices && double(ReadNumber(e, TMatchData::order_price)) != ref)
            continue;
        const qint64 open = ReadNumber(e, TMatchData::no_match_qty);
        // Nothing open left is nothing to move or cancel.
        if (open <= 0)
            continue;
        // More than 500: consecutive events, each order in exactly one.
        if (out.empty() || out.back().Cnt == kOrderNoCount)
            out.emplace_back();
        TGathered& g = out.back();
        g.Nos[size_t(g.Cnt++)] = int(ReadNumber(e, TMatchData::order_no));
        AddTo(g.Qty, open);
    }
    return out;
}

void TKivoSpeedGrid::NewOrder(int side, double price)
{
    if (NewOrderEvent) {
        const TNewOrderEvent e = NewOrderEvent;
        e(SideChar(side), price);
    }
}

void TKivoSpeedGrid::CrrOrder(int side, double price, double crrPrice)
{
    if (!CrrOrderEvent)
        return;
    const auto batches = Gather(side, false, price);
    const TCrrOrderEvent e = CrrOrderEvent;
    for (const auto& b : batches)
        e(SideChar(side), price, crrPrice, b.Qty, b.Cnt, b.Nos);
}

void TKivoSpeedGrid::ClrOrder(int side, double price)
{
    if (!ClrOrderEvent)
        return;
    const auto batches = Gather(side, false, price);
    const TClrOrderEvent e = ClrOrderEvent;
    for (const auto& b : batches)
        e(SideChar(side), price, b.Qty, b.Cnt, b.Nos);
}

void TKivoSpeedGrid::AllClrOrder(int side)
{
    if (!ClrOrderEvent)
        return;
    const auto batches = Gather(side, true, 0.0);
    const TClrOrderEvent e = ClrOrderEvent;
    for (const auto& b : batches)
        e(SideChar(side), 0.0, b.Qty, b.Cnt, b.Nos);
}

void TKivoSpeedGrid::StopNew(int side, int i)
{
    if (StopAddEvent)
        FCore.StopNew(side, i);
}

TMatchCell TKivoSpeedGrid::CellAt(int c, int r) const
{
    TMatchCell cell;
    cell.Col = c;
    cell.Row = r;
    if (c < 0 || r < 0)
        return cell;
    cell.Kind = TMatchRole::Other;
    cell.Side = c < fHogaCol ? 1 : 2;
    if (r == fTot5HogaRow) {
        if (c == fSellMatchCol || c == fBuyMatchCol)
            cell.Kind = TMatchRole::CancelMatch;
        else if (c == fSellStopCol || c == fBuyStopCol)
            cell.Kind = TMatchRole::CancelStop;
    } else if (IsDataRow(r)) {
        cell.ListIndex = ListIndex(r);
        if (c == fSellOrderCol || c == fBuyOrderCol)
            cell.Kind = TMatchRole::Book;
        else if (c == fSellMatchCol || c == fBuyMatchCol)
            cell.Kind = TMatchRole::Match;
        else if (c == fSellStopCol || c == fBuyStopCol)
            cell.Kind = TMatchRole::Stop;
        else if (c == fHogaCol)
            cell.Kind = TMatchRole::Price;
    }
    return cell;
}

void TKivoSpeedGrid::MouseDown(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    CellGrid::MouseDown(Button, Shift, X, Y);
    const TGridCoord at = MouseCoord(X, Y);
    const int oc = FCore.FPushCol, orow = FCore.FPushRow;
    if (FRules.Press(CellAt(at.X, at.Y), FOrderClickStyle, InDoubleClick()))
        InvalidateCell(at.X, at.Y);
    if (oc >= 0 && (oc != FCore.FPushCol || orow != FCore.FPushRow))
        InvalidateCell(oc, orow);
}

void TKivoSpeedGrid::MouseUp(TGridMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    CellGrid::MouseUp(Button, Shift, X, Y);
    const int oc = FCore.FPushCol, orow = FCore.FPushRow;
    if (oc >= 0) {
        const TGridCoord at = MouseCoord(X, Y);
        FRules.Release(CellAt(at.X, at.Y), at.X < 0, FOrderClickStyle);
        InvalidateCell(oc, orow);
    }
}

void TKivoSpeedGrid::DblClick()
{
    CellGrid::DblClick();
    const TGridCoord at = MouseCoord(LastMousePos().x(), LastMousePos().y());
    if (at.X != Col() || at.Y != Row()) {
        LadderLog(QStringLiteral("double click off the hover cell (%1, %2) dropped").arg(Col()).arg(Row()));
        return;
    }
    const int oc = FCore.FPushCol, orow = FCore.FPushRow;
    FRules.DblClick(CellAt(Col(), Row()), FOrderClickStyle, FDblClickCancel);
    if (oc >= 0)
        InvalidateCell(oc, orow);
    if (FCore.FPushCol >= 0)
        InvalidateCell(FCore.FPushCol, FCore.FPushRow);
}

void TKivoSpeedGrid::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    CellGrid::MouseMove(Shift, X, Y);
    MoveLadderHover(*this, FCore.FOldPosCol, FCore.FOldPosRow, fHogaCol, false, X, Y);
}

void TKivoSpeedGrid::CurrentCellChanged(int OldCol, int OldRow)
{
    CellGrid::CurrentCellChanged(OldCol, OldRow);
    InvalidateCell(fHogaCol, OldRow);
    InvalidateCell(fHogaCol, Row());
}

// ------------------------------------------------------------------ painting

TCellPaint TKivoSpeedGrid::DrawHeader(int c, int r) const
{
    TCellPaint s;
    s.Rect = CellRect(c, r);
    s.FixedFont = true;
    const QStringList& l = FColumStyle == cs7Colum ? FHeader7 : FHeader5;
    s.Text = c >= 0 && c < l.size() ? l[c] : QString();
    s.Align = caCenter;
    s.Fill = TCellPaint::fGradient;
    s.From = FFixedColor;
    s.Back = FFixedToColor;
    s.Edge = TEdgeKind::Raised;
    s.EdgeSides = EdgeRight | EdgeBottom;
    return s;
}

TCellPaint TKivoSpeedGrid::DrawSummary(int c, int r) const
{
    TCellPaint s;
    s.Rect = CellRect(c, r);
    if (c == fHogaCol || c == fSellOrderCol || c == fBuyOrderCol) {
        s.Fill = TCellPaint::fPlain;
        s.Back = Color();
        if (c == fHogaCol) {
            s.Text = FormatNumber(0, double(fTot5HogaSum));
            s.TextColor = TKivoSpeed3OrderGrid::SignColor(double(fTot5HogaSum));
        } else {
            s.Text = FormatNumber(0, double(c == fSellOrderCol ? fSell5Hoga : fBuy5Hoga));
            s.TextColor = c == fSellOrderCol ? kBlue : kRed;
        }
        return s;
    }
    s.Text = (c == fSellStopCol || c == fBuyStopCol) ? FCancelStop : FCancelMatch;
    s.Align = caCenter;
    s.Fill = TCellPaint::fGradient;
    const bool pushed = c == FCore.FPushCol && r == FCore.FPushRow;
    s.From = pushed ? FFixedToColor : FFixedColor;
    s.Back = pushed ? FFixedColor : FFixedToColor;
    s.Edge = pushed ? TEdgeKind::Sunken : TEdgeKind::Raised;
    s.EdgeSides = pushed ? EdgeLeft | EdgeTop : EdgeRight | EdgeBottom;
    return s;
}

TCellPaint TKivoSpeedGrid::DrawTotals(int c, int r) const
{
    TCellPaint s;
    s.Rect = CellRect(c, r);
    s.Fill = TCellPaint::fPlain;
    s.Back = Color();
    const ConstBytes hoga = AsBytes(fHoga);
    if (c == fHogaCol) {
        s.Text = FormatNumber(0, double(fTotHogaSum));
        s.TextColor = TKivoSpeed3OrderGrid::SignColor(double(fTotHogaSum));
    } else if (c == fSellOrderCol || c == fSellMatchCol) {
        s.Text = FormatNumber(0, c == fSellOrderCol ? double(ReadNumber(hoga, TPriceHoga::tot_sell_qty))
                                                     : double(fTotSellMatch));
        s.TextColor = kBlue;
    } else if (c == fBuyOrderCol || c == fBuyMatchCol) {
        s.Text = FormatNumber(0, c == fBuyOrderCol ? double(ReadNumber(hoga, TPriceHoga::tot_buy_qty))
                                                    : double(fTotBuyMatch));
        s.TextColor = kRed;
    } else if (c == fSellStopCol) {
        if (!FCore.SellStopList().empty())
            s.Text = FormatNumber(0, FCore.Data.TotSellStop);
        s.TextColor = kBlue;
    } else if (c == fBuyStopCol) {
        if (!FCore.BuyStopList().empty())
            s.Text = FormatNumber(0, FCore.Data.TotBuyStop);
        s.TextColor = kRed;
    }
    return s;
}

TCellPaint TKivoSpeedGrid::DrawPriceRow(int c, int r) const
{
    const int i = ListIndex(r);
    const double p = FCore.RowPrice(i);
    TCellPaint s;
    s.Rect = CellRect(c, r);
    if (c == fHogaCol) {
        const double pred = double(ReadNumber(AsBytes(fMast), TPriceMast::pred_price));
        s.TextColor = H(p) > pred ? kRed : H(p) < pred ? kBlue : kBlack;
        s.Align = caCenter;
        if (p > 0.001 && SameAsRow(p, ReadNumber(AsBytes(fCurr), TPriceCurr::curr_price))) {
            s.Fill = TCellPaint::fPlain;
            s.Back = FCurrAmtColor;
        }
        if (r == Row()) {
            s.FrameWidth = 1;
            s.FrameColor = kBlack;
            s.FrameRect = s.Rect;
        }
        if (p > 0.001)
            s.Text = FormatNumber(2, p);
        return s;
    }
    const bool sell = c < fHogaCol;
    const int side = sell ? 1 : 2;
    bool emptyBook = false;
    if (c == fSellMatchCol || c == fBuyMatchCol) {
        const int q = FCore.OrderEntry(side, i);
        if (q > 0)
            s.Text = QString::number(q);
    } else if (c == fSellStopCol || c == fBuyStopCol) {
        if (const TSTOP_ORDER* st = FCore.StopEntry(side, i)) {
            const QString off = FStopPriceStyle == spTick
                                    ? FormatSigned(0, st->iOrderTick)
                                    : FormatSigned(2, FCore.Rule.StepDistance(st->iOrderTick, st->dStopPrice));
            s.Text = FormatNumber(0, st->iOrderQty) + QStringLiteral("(") + off + QStringLiteral(")");
        }
    } else if (c == fSellOrderCol || c == fBuyOrderCol) {
        const int e = FCore.QtyEntry(side, i);
        if (e > 0) {
            const ConstBytes hoga = AsBytes(fHoga);
            const int k = e - 1;
            s.Fill = TCellPaint::fPlain;
            s.Back = sell ? FBackSellColor : FBackBuyColor;
            const auto qty = ReadNumber(hoga, TPriceHoga::Level(k, sell ? TDataHoga::sell_qty : TDataHoga::buy_qty));
            const auto cnt = ReadNumber(hoga, TPriceHoga::Level(k, sell ? TDataHoga::sell_cnt : TDataHoga::buy_cnt));
            s.Text = TKivoSpeed3OrderGrid::LevelText(int(std::clamp<qint64>(qty, INT_MIN, INT_MAX)),
                                                     int(std::clamp<qint64>(cnt, INT_MIN, INT_MAX)));
        } else {
            emptyBook = true;
        }
    }
    const bool hover = c == Col() && r == Row();
    const bool pushed = c == FCore.FPushCol && r == FCore.FPushRow;
    if (hover || pushed) {
        s.Fill = TCellPaint::fPlain;
        s.Back = sell ? FSelectSellColor : FSelectBuyColor;
        s.TextColor = kWhite;
        if (emptyBook && p > 0.001) {
            s.Text = (sell ? FOrderSell : FOrderBuy) + FormatNumber(2, p);
            s.Align = caCenter;
        }
    }
    if (pushed) {
        s.Edge = TEdgeKind::Sunken;
        s.EdgeSides = EdgeLeft | EdgeTop;
    }
    return s;
}

TCellPaint TKivoSpeedGrid::CellSpec(int c, int r) const
{
    if (r == 0)
        return DrawHeader(c, r);
    if (r == fTot5HogaRow)
        return DrawSummary(c, r);
    if (r == fTotHogaRow)
        return DrawTotals(c, r);
    return DrawPriceRow(c, r);
}

void TKivoSpeedGrid::PaintBegin(QPainter&)
{
    FFonts.Reset(font(), FFixedFont);
    FBackColor = ColorToQColor(Color());
}

void TKivoSpeedGrid::DrawCell(QPainter& p, int ACol, int ARow, const QRect& ARect)
{
    const TCellPaint look = CellSpec(ACol, ARow);
    p.fillRect(ARect, FBackColor);
    PaintCell(p, look, ARect, FFonts);
}

}  // namespace kivo::UKivoSpeedGrid
