/*
 * Keeps one instrument's ladder state and changes it in two ways. Replies replace whole parts: the
 * master clears prices, position and orders, and position and orders are then rebuilt from the
 * rows whose code equals Code, so Code must be set first and the master applied before them.
 * Quotes and real-time notices merge instead: a notice can adjust the shown quote at once, and a
 * quote overwrites a level's quantity or count only when the received number changes. FSameTime,
 * set by each quote, decides whether a notice touches the levels or only the totals.
 */
#include "controls/ladder/UKivoSpeedOrderData.h"

#include "controls/ladder/LadderLog.h"
#include "net/UKivoTRItem.h"

#include <algorithm>

namespace kivo::ladder {

namespace {

int SideOf(const QString& text)
{
    if (text == QStringLiteral("매도"))
        return 1;
    if (text == QStringLiteral("매수"))
        return 2;
    return 0;
}

double Dbl(const TTRItem& item, const QString& name)
{
    return item.OutFieldByName(name)->AsDouble();
}

int Int(const TTRItem& item, const QString& name)
{
    return item.OutFieldByName(name)->AsInteger();
}

// The arrays a reply needs; empty when one is missing (logged).
std::vector<TTRFieldArray*> Arrays(const TTRItem& item, const char* what, std::initializer_list<QString> names)
{
    std::vector<TTRFieldArray*> out;
    for (const QString& n : names) {
        TTRFieldArray* a = item.OutArrayList->FindItem(n);
        if (!a) {
            LadderLog(QStringLiteral("TSpeedOrderData::%1: reply without the array \"%2\", no rows taken")
                          .arg(QLatin1String(what), n));
            // One missing array drops the whole reply, so callers can index the result in the
            // order of their names after testing only for empty.
            return {};
        }
        out.push_back(a);
    }
    return out;
}

}  // namespace

TSpeedOrderData::~TSpeedOrderData()
{
    ClearJango();
    ClearMatch();
}

// Also wipes the stop prices that UpdateStopLose keeps in Jango, so after UpdateJango or
// UpdateMaster they stay 0 until it is called again.
void TSpeedOrderData::ClearJango()
{
    Jango = TJANGO_DATA{};
}

void TSpeedOrderData::ClearMatch()
{
    TotSellMatch = 0;
    TotBuyMatch = 0;
    MatchList.clear();
}

void TSpeedOrderData::ClearPrices()
{
    CurrPrice = OldCurrPrice = 0.0;
    OpenPrice = HighPrice = LowPrice = 0.0;
}

void TSpeedOrderData::UpdateMaster(const TTRItem& Item)
{
    ClearJango();
    ClearMatch();
    // The last instrument's prices would be the first "crossing" of this one.
    ClearPrices();
    BasePrice = Dbl(Item, QStringLiteral("기준가"));
    UpperPrice = Dbl(Item, QStringLiteral("상한가"));
    LowerPrice = Dbl(Item, QStringLiteral("하한가"));
}

void TSpeedOrderData::UpdatePrice(const TTRItem& Item)
{
    CurrPrice = Dbl(Item, QStringLiteral("현재가"));
    OpenPrice = Dbl(Item, QStringLiteral("시가"));
    HighPrice = Dbl(Item, QStringLiteral("고가"));
    LowPrice = Dbl(Item, QStringLiteral("저가"));
}

void TSpeedOrderData::UpdateHoga(const TTRItem& Item, bool bNoMatchModity)
{
    Q_UNUSED(bNoMatchModity);
    TotSellQty = Int(Item, QStringLiteral("총매도수량"));
    TotBuyQty = Int(Item, QStringLiteral("총매수수량"));
    TotSellCnt = Int(Item, QStringLiteral("총매도건수"));
    TotBuyCnt = Int(Item, QStringLiteral("총매수건수"));
    // Field names of the five levels, made once: a quote arrives many times a second.
    static const auto names = [] {
        std::array<std::array<QString, 5>, 6> n;
        // The first four stems must keep the order of the shown, real and prev tables below, which
        // share the index k; 4 and 5 are the level prices.
        const char16_t* stems[6] = {u"매도수량", u"매수수량", u"매도건수", u"매수건수", u"매도호가", u"매수호가"};
        for (size_t k = 0; k < 6; ++k)
            for (size_t i = 0; i < 5; ++i)
                n[k][i] = QString::fromUtf16(stems[k]) + QString::number(i + 1);
        return n;
    }();
    for (int i = 0; i < 5; ++i) {
        FSellHoga[size_t(i)] = Dbl(Item, names[4][size_t(i)]);
        FBuyHoga[size_t(i)] = Dbl(Item, names[5][size_t(i)]);
    }
    Ints recv[4];
    // Three copies of each number: shown includes own-order adjustments, real is the last
    // received, prev is the quote before this one. If real is 100 and an own order of 20 raised
    // shown to 120, a quote repeating 100 keeps 120, while a quote of 130 sets both to 130.
    Ints* shown[4] = {&FSellQty, &FBuyQty, &FSellCnt, &FBuyCnt};
    Ints* real[4] = {&FRealSellQty, &FRealBuyQty, &FRealSellCnt, &FRealBuyCnt};
    Ints* prev[4] = {&FPrevSellQty, &FPrevBuyQty, &FPrevSellCnt, &FPrevBuyCnt};
    for (int k = 0; k < 4; ++k) {
        recv[k] = Ints{};
        for (int i = 0; i < 5; ++i) {
            const int v = Int(Item, names[size_t(k)][size_t(i)]);
            recv[k][size_t(i)] = v;
            // Change rule: only a changed level replaces what is shown, so an
            // own-order adjustment survives quotes that repeat the level.
            if (v != (*real[k])[size_t(i)]) {
                (*shown[k])[size_t(i)] = v;
                (*real[k])[size_t(i)] = v;
            }
        }
    }
    Tot5SellQty = Tot5BuyQty = Tot5SellCnt = Tot5BuyCnt = 0;
    for (int i = 0; i < 5; ++i) {
        AddTo(Tot5SellQty, FSellQty[size_t(i)]);
        AddTo(Tot5BuyQty, FBuyQty[size_t(i)]);
        AddTo(Tot5SellCnt, FSellCnt[size_t(i)]);
        AddTo(Tot5BuyCnt, FBuyCnt[size_t(i)]);
    }
    Tot5HogaSum = Minus(Tot5BuyQty, Tot5SellQty);
    TotHogaSum = Minus(TotBuyQty, TotSellQty);
    FSameTime = true;
    // Same means that all 20 quantities and counts repeat the last quote; level prices are not
    // compared. This must run before prev is overwritten below, or the result would be true every
    // time.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 5; ++i)
            if (recv[k][size_t(i)] != (*prev[k])[size_t(i)])
                FSameTime = false;
    for (int k = 0; k < 4; ++k)
        *prev[k] = *real[k];
}

void TSpeedOrderData::UpdateJango(const TTRItem& Item)
{
    ClearJango();
    const auto a = Arrays(Item, "UpdateJango",
                          {QStringLiteral("종목코드"), QStringLiteral("매매구분"), QStringLiteral("보유수량"),
                           QStringLiteral("보유평균단가")});
    if (a.empty())
        return;
    const int rows = Item.OutArrayList->RecordCount;
    for (int r = 0; r < rows; ++r) {
        const QString code = a[0]->AsString(r).trimmed();
        if (code != Code)
            continue;
        Jango.Code = code;
        // With several rows for the code the last one wins, but a row with an unknown side keeps
        // the side of an earlier row.
        if (const int side = SideOf(a[1]->AsString(r).trimmed()))
            Jango.SellBuy = side;
        Jango.JangoQty = a[2]->AsInteger(r);
        Jango.JangoPrice = a[3]->AsDouble(r);
    }
}

void TSpeedOrderData::UpdateMatch(const TTRItem& Item)
{
    ClearMatch();
    const auto a = Arrays(Item, "UpdateMatch",
                          {QStringLiteral("종목코드"), QStringLiteral("주문번호"), QStringLiteral("매매구분"),
                           QStringLiteral("주문가격"), QStringLiteral("미체결수량")});
    if (a.empty())
        return;
    const int rows = Item.OutArrayList->RecordCount;
    for (int r = 0; r < rows; ++r) {
        const QString code = a[0]->AsString(r).trimmed();
        if (code != Code)
            continue;
        auto m = std::make_unique<TMATCH_DATA>();
        m->Code = code;
        m->OrderNo = a[1]->AsInteger(r);
        m->SellBuy = SideOf(a[2]->AsString(r).trimmed());
        m->OrderPrice = a[3]->AsDouble(r);
        m->NoMathQty = a[4]->AsInteger(r);
        MatchList.push_back(std::move(m));
    }
}

// Takes a filled, corrected or cancelled quantity off an open order: 20 open less 5 leaves 15 in
// the list, less 20 removes the order. The price comes back in both cases, as the correction and
// cancel paths need it to find the quote level.
double TSpeedOrderData::ReduceOrder(int OrderNo, int Qty)
{
    auto it = std::find_if(MatchList.begin(), MatchList.end(),
                           [&](const auto& m) { return m->OrderNo == OrderNo; });
    if (it == MatchList.end())
        return 0.0;
    const double price = (*it)->OrderPrice;
    AddTo((*it)->NoMathQty, -static_cast<long long>(Qty));
    if ((*it)->NoMathQty <= 0)
        MatchList.erase(it);
    return price;
}

// Sorts a notice by its kind: new order (주문), fill (체결), correction (정정) or cancel (취소); another
// kind changes nothing. The list follows these whatever the instrument, while the quote changes
// only when adjust holds, and not for a fill.
void TSpeedOrderData::UpdateMatchReal(const TTRItem& Item)
{
    const QString kind = Item.OutFieldByName(QStringLiteral("호가유형"))->AsString().trimmed();
    const QString code = Item.OutFieldByName(QStringLiteral("종목코드"))->AsString().trimmed();
    const int orderNo = Int(Item, QStringLiteral("주문번호"));
    const int orgNo = Int(Item, QStringLiteral("원주문번호"));
    const int side = SideOf(Item.OutFieldByName(QStringLiteral("매매구분"))->AsString().trimmed());
    const double price = Dbl(Item, QStringLiteral("가격"));
    const int qty = Int(Item, QStringLiteral("수량"));
    const QString filler = Item.OutFieldByName(QStringLiteral("필러"))->AsString().trimmed();
    // A notice of another instrument, or of no side, must not change this
    // ladder's quote: only its own orders of a known side adjust it.
    const bool adjust = filler == QStringLiteral("99") && code == Code && (side == 1 || side == 2);

    auto append = [&] {
        auto m = std::make_unique<TMATCH_DATA>();
        m->Code = code;
        m->OrderNo = orderNo;
        m->SellBuy = side;
        m->OrderPrice = price;
        m->NoMathQty = qty;
        MatchList.push_back(std::move(m));
    };
    if (kind == QStringLiteral("주문")) {
        append();
        if (adjust)
            UpdateHogaOrder(side, qty, price);
    } else if (kind == QStringLiteral("체결")) {
        ReduceOrder(orderNo, qty);
    } else if (kind == QStringLiteral("정정")) {
        // A correction may cover part of an order: with 20 open, correcting 5 leaves 15 under the
        // old number and appends 5 under the new one. The old price is taken from the list, since
        // the notice's price is the new one.
        const double oldPrice = ReduceOrder(orgNo, qty);
        append();
        if (adjust)
            UpdateHogaCorrect(side, qty, price, oldPrice);
    } else if (kind == QStringLiteral("취소")) {
        // The quote is adjusted at the listed price, not at the price in the notice.
        const double oldPrice = ReduceOrder(orgNo, qty);
        if (adjust)
            UpdateHogaCancel(side, qty, oldPrice);
    }
}

void TSpeedOrderData::UpdateStopLose(double dBenefit, double dLoss, double dTS, double dTSBase)
{
    Jango.BenefitPrice = dBenefit;
    Jango.LossPrice = dLoss;
    Jango.TSPrice = dTS;
    Jango.TSBasePrice = dTSBase;
}

void TSpeedOrderData::UpdateHogaOrder(int SellBuy, int Qty, double Price)
{
    const bool sell = SellBuy == 1;
    // After a quote that repeated the one before, the levels stay as they are and only the totals
    // move.
    if (FSameTime) {
        if (sell) {
            AddTo(TotSellQty, Qty);
            AddTo(TotSellCnt, 1);
        } else {
            AddTo(TotBuyQty, Qty);
            AddTo(TotBuyCnt, 1);
        }
    } else {
        for (int i = 0; i < 5; ++i) {
            const size_t k = size_t(i);
            // A sell of 5 at 255.0, when that is the best buy price, takes 5 and one count off
            // that buy level and off the buy totals below; at a sell level it adds them. The match
            // is exact, so a price that equals none of the ten changes no level.
            if (FSellHoga[k] == Price) {
                AddTo(FSellQty[k], sell ? static_cast<long long>(Qty) : -static_cast<long long>(Qty));
                AddTo(FSellCnt[k], sell ? 1 : -1);
                break;
            }
            if (FBuyHoga[k] == Price) {
                AddTo(FBuyQty[k], sell ? -static_cast<long long>(Qty) : static_cast<long long>(Qty));
                AddTo(FBuyCnt[k], sell ? -1 : 1);
                break;
            }
        }
        if (sell) {
            // Strictly above the best buy the order rests and joins the sell totals; at or below
            // it, it is counted against the buy totals.
            if (Price > FBuyHoga[0]) {
                AddTo(TotSellQty, Qty);
                AddTo(TotSellCnt, 1);
            } else {
                AddTo(TotBuyQty, -static_cast<long long>(Qty));
                AddTo(TotBuyCnt, -1);
            }
        } else {
            if (Price < FSellHoga[0]) {
                AddTo(TotBuyQty, Qty);
                AddTo(TotBuyCnt, 1);
            } else {
                AddTo(TotSellQty, -static_cast<long long>(Qty));
                AddTo(TotSellCnt, -1);
            }
        }
    }
    TotHogaSum = Minus(TotBuyQty, TotSellQty);
}

void TSpeedOrderData::UpdateHogaCancel(int SellBuy, int Qty, double Price)
{
    const bool sell = SellBuy == 1;
    // The levels are left alone under the same condition as in UpdateHogaOrder, but the totals
    // drop either way. There is no crossing test: the order is taken as resting on its own side.
    if (!FSameTime) {
        Prices& hoga = sell ? FSellHoga : FBuyHoga;
        for (int i = 0; i < 5; ++i) {
            if (hoga[size_t(i)] == Price) {
                AddTo((sell ? FSellQty : FBuyQty)[size_t(i)], -static_cast<long long>(Qty));
                AddTo((sell ? FSellCnt : FBuyCnt)[size_t(i)], -1);
                break;
            }
        }
    }
    if (sell) {
        AddTo(TotSellQty, -static_cast<long long>(Qty));
        AddTo(TotSellCnt, -1);
    } else {
        AddTo(TotBuyQty, -static_cast<long long>(Qty));
        AddTo(TotBuyCnt, -1);
    }
    TotHogaSum = Minus(TotBuyQty, TotSellQty);
}

void TSpeedOrderData::UpdateHogaCorrect(int SellBuy, int Qty, double NewPrice, double OldPrice)
{
    // With FSameTime false, moving a sell of 5 from level 255.5 to level 256.0, both above the
    // best buy, takes 5 off the first, adds 5 to the second and leaves the totals as they were.
    UpdateHogaCancel(SellBuy, Qty, OldPrice);
    UpdateHogaOrder(SellBuy, Qty, NewPrice);
}

}  // namespace kivo::ladder
