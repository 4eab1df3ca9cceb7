#pragma once
// The ladder data model: everything an order ladder knows about one instrument
// (reference and limit prices, the last price with the day's open, high and
// low, a five-level quote with totals, the user's open orders and position),
// filled from the transaction items that the host hands to the ladder's
// Update... operations. Fields are read by their Korean names; the model raises
// no events and paints nothing. Each ladder fed from transaction items owns
// one. Also the records of one open order, the position and one stop of a
// ladder's stop book. User-interface thread only, like its ladder.
//
//   TSpeedOrderData d;  d.Code = "201W9250";
//   d.UpdateMaster(master);  d.UpdateHoga(quote, false);  d.GetSellHoga(0);

#include <QString>

#include <array>
#include <climits>
#include <memory>
#include <vector>

namespace kivo {
class TTRItem;
}

namespace kivo::ladder {

// a += b held to the Integer range: quantities and counts come from outside
// and must not wrap (or overflow) when summed.
inline void AddTo(int& a, long long b)
{
    const long long s = static_cast<long long>(a) + b;
    a = s > INT_MAX ? INT_MAX : s < INT_MIN ? INT_MIN : static_cast<int>(s);
}
inline int Minus(int a, int b)
{
    int r = a;
    AddTo(r, -static_cast<long long>(b));
    return r;
}

// The position.
struct TJANGO_DATA {
    QString Code;
    int SellBuy = 0;  // 1 sell (short), 2 buy (long), 0 none
    int JangoQty = 0;
    double JangoPrice = 0.0;
    double BenefitPrice = 0.0;
    double LossPrice = 0.0;
    double TSPrice = 0.0;
    double TSBasePrice = 0.0;
};

// One open order.
struct TMATCH_DATA {
    QString Code;
    int OrderNo = 0;
    int OrgOrderNo = 0;
    int SellBuy = 0;  // 1 sell, 2 buy, 0 neither word
    int OrderQty = 0;
    int MatchQty = 0;
    int NoMathQty = 0;  // open quantity
    double OrderPrice = 0.0;
};

// One stop of a ladder's stop book.
struct TSTOP_ORDER {
    int iOrderQty = 0;
    int iOrderTick = 0;  // negative for sell stops, positive for buy stops
    double dStopPrice = 0.0;
};

class TSpeedOrderData {
public:
    static constexpr int kLevels = 11;  // entries 0 to 4 used, 0 the best level

    TSpeedOrderData() = default;
    ~TSpeedOrderData();
    TSpeedOrderData(const TSpeedOrderData&) = delete;
    TSpeedOrderData& operator=(const TSpeedOrderData&) = delete;

    // Published properties.
    QString Code;
    double BasePrice = 0.0;
    double UpperPrice = 0.0;
    double LowerPrice = 0.0;
    double OpenPrice = 0.0;
    double HighPrice = 0.0;
    double LowPrice = 0.0;
    double CurrPrice = 0.0;
    double OldCurrPrice = 0.0;
    int TotSellQty = 0, TotBuyQty = 0;
    int TotSellCnt = 0, TotBuyCnt = 0;
    int TotHogaSum = 0;
    int Tot5SellQty = 0, Tot5BuyQty = 0, Tot5SellCnt = 0, Tot5BuyCnt = 0;
    int Tot5HogaSum = 0;
    int TotSellStop = 0, TotBuyStop = 0;
    int TotSellMatch = 0, TotBuyMatch = 0;

    // Public properties: the position and the open orders (owned).
    TJANGO_DATA Jango;
    std::vector<std::unique_ptr<TMATCH_DATA>> MatchList;

    void ClearJango();
    void ClearMatch();
    // The last price, the one last processed and the day's open, high and low
    // back to 0: a new instrument has none of them yet.
    void ClearPrices();
    void UpdateMaster(const TTRItem& Item);
    // bNoMatchModity is accepted and has no effect.
    void UpdateHoga(const TTRItem& Item, bool bNoMatchModity);
    void UpdatePrice(const TTRItem& Item);
    void UpdateJango(const TTRItem& Item);
    void UpdateMatch(const TTRItem& Item);
    void UpdateMatchReal(const TTRItem& Item);
    void UpdateStopLose(double dBenefit, double dLoss, double dTS, double dTSBase);

    // Level accessors; Index within 0 to 10.
    double GetSellHoga(int i) const { return FSellHoga[size_t(i)]; }
    double GetBuyHoga(int i) const { return FBuyHoga[size_t(i)]; }
    int GetSellQty(int i) const { return FSellQty[size_t(i)]; }
    int GetBuyQty(int i) const { return FBuyQty[size_t(i)]; }
    int GetSellCnt(int i) const { return FSellCnt[size_t(i)]; }
    int GetBuyCnt(int i) const { return FBuyCnt[size_t(i)]; }
    void SetSellHoga(int i, double v) { FSellHoga[size_t(i)] = v; }
    void SetBuyHoga(int i, double v) { FBuyHoga[size_t(i)] = v; }
    void SetSellQty(int i, int v) { FSellQty[size_t(i)] = v; }
    void SetBuyQty(int i, int v) { FBuyQty[size_t(i)] = v; }
    void SetSellCnt(int i, int v) { FSellCnt[size_t(i)] = v; }
    void SetBuyCnt(int i, int v) { FBuyCnt[size_t(i)] = v; }
    bool SameTime() const { return FSameTime; }

private:
    void UpdateHogaOrder(int SellBuy, int Qty, double Price);
    void UpdateHogaCancel(int SellBuy, int Qty, double Price);
    void UpdateHogaCorrect(int SellBuy, int Qty, double NewPrice, double OldPrice);
    // Removes the first record with that order number after taking Qty off;
    // gives its price, 0 when none.
    double ReduceOrder(int OrderNo, int Qty);

    using Prices = std::array<double, kLevels>;
    using Ints = std::array<int, kLevels>;
    bool FSameTime = false;
    Prices FSellHoga{}, FBuyHoga{};
    Ints FSellQty{}, FBuyQty{}, FSellCnt{}, FBuyCnt{};
    Ints FRealSellQty{}, FRealBuyQty{}, FRealSellCnt{}, FRealBuyCnt{};
    Ints FPrevSellQty{}, FPrevBuyQty{}, FPrevSellCnt{}, FPrevBuyCnt{};
};

}  // namespace kivo::ladder
