/*
 * Builds filled ladder widgets for the tests: each case makes a grid, sets its layout and code,
 * and feeds it one futures book, two open orders and a price. Most ladders get these as host items
 * through FeedItems, while the raw ladder takes byte records whose prices are whole hundredths.
 * Both paths use the same level quantities and totals, so a change to the book in one place must
 * be made in the other.
 */
#include "tests/controls/ladder/support_LadderCases.h"

#include "controls/ladder/UKivoSpeed2OrderGrid.h"
#include "controls/ladder/UKivoSpeed3OrderGrid.h"
#include "controls/ladder/UKivoSpeed4OrderGrid.h"
#include "controls/ladder/UKivoSpeedGrid.h"
#include "controls/ladder/UKivoSpeedOrderGrid.h"
#include "tests/controls/ladder/support_RawRecords.h"

#include <type_traits>

namespace kivo::ladder::test {

const QString kFut = "101W9000";

namespace {

// The sell side sums to 9323 and the buy side to 11131, below the 12845 and 11962 sent as totals,
// so a total received can be told from one added up over five levels.
const int kSellQty[5] = {1204, 2317, 986, 3045, 1771};
const int kBuyQty[5] = {1156, 2480, 1902, 2203, 3390};

template <class G>
void FeedItems(G& g)
{
    HostItems host;
    g.UpdateMaster(host.Master(352.00, 387.20, 316.80));
    g.UpdateHoga(host.Hoga(FuturesQuote()));
    // Side 2 is a buy, 1150 open at the third buy level, and side 1 a sell, 2040 open at the
    // fourth sell level, so both orders fall on rows that also hold book quantities.
    g.UpdateMatch(host.Match({{kFut, 101, 2, 352.70, 1150}, {kFut, 102, 1, 353.00, 2040}}));
    g.UpdatePrice(host.Price(352.85, 351.50, 354.10, 350.20));
}

template <class G>
std::unique_ptr<QWidget> QtyLadder(TColumStyle layout, double positionAt)
{
    auto g = std::make_unique<G>();
    g->SetColumStyle(layout);
    g->SetJango(true);
    g->SetCode(kFut);
    // The branch not taken is discarded for that G at compile time, so a grid needs only the
    // setters its own branch calls.
    if constexpr (std::is_same_v<G, TKivoSpeed2OrderGrid>) {
        g->SetTot5Hoga(true);
    } else {
        g->SetExchType(etGlobal);
        g->SetTickSize(0.05);
    }
    FeedItems(*g);
    HostItems host;
    g->UpdateJango(host.Jango({{kFut, 2, 1204, positionAt}}));
    if constexpr (std::is_same_v<G, TKivoSpeed4OrderGrid>)
        g->UpdateStopLose(353.45, 351.25, 0, 0);
    return g;
}

template <class G>
std::unique_ptr<QWidget> BookLadder(typename G::TColumStyle layout)
{
    auto g = std::make_unique<G>();
    g->SetColumStyle(layout);
    if constexpr (std::is_same_v<G, TKivoSpeedOrderGrid>)
        g->SetTot5Hoga(true);
    g->SetHogaCount(20);
    g->SetCode(kFut);
    FeedItems(*g);
    return g;
}

std::unique_ptr<QWidget> RawLadder(kivo::UKivoSpeedGrid::TColumStyle layout)
{
    using namespace kivo::UKivoSpeedGrid;
    using namespace kivo::UKivoSpeedGrid::test;
    auto g = std::make_unique<TKivoSpeedGrid>();
    g->SetColumStyle(layout);
    g->SetTot5Hoga(true);
    g->SetPriceMastInfo(AsBytes(MastRec(kFut, 35200)));
    g->SetPriceCurrInfo(AsBytes(CurrRec(35285)));
    std::vector<RawLevel> levels;
    // Hundredths step by 5 for the 0.05 tick: at i = 4 the levels are 35305 and 35260, the 353.05
    // and 352.60 of the item book.
    for (int i = 0; i < 5; ++i)
        levels.push_back({35285 + 5 * i, 35280 - 5 * i, kSellQty[i], kBuyQty[i], 23 + 41 * i, 19 + 37 * i});
    g->SetPriceHogaInfo(AsBytes(HogaRec(levels, 12845, 11962)));
    g->SetOrderMatchInfo(AsBytes(TableRec({{kFut, 101, 2, 35270, 1150}, {kFut, 102, 1, 35300, 2040}})));
    return g;
}

}  // namespace

Quote FuturesQuote()
{
    Quote q = LadderQuote(352.85, 352.80, 0.05);
    for (int i = 0; i < 5; ++i) {
        q.sell[i].qty = kSellQty[i];
        q.buy[i].qty = kBuyQty[i];
        q.sell[i].cnt = 23 + 41 * i;
        q.buy[i].cnt = 19 + 37 * i;
    }
    // Replaces the sums LadderQuote made; buy less sell is now 11962 - 12845 = -883.
    q.totSell = 12845;
    q.totBuy = 11962;
    q.totSellCnt = 1687;
    q.totBuyCnt = 1520;
    return q;
}

std::vector<LadderCase> LadderCases(double at)
{
    using S3 = TKivoSpeed3OrderGrid;
    using SO = TKivoSpeedOrderGrid;
    // The lambdas hold at by value, so make can be called after this function has returned, and
    // each call builds a new widget.
    return {
        {"quantity_9_columns", [at] { return QtyLadder<TKivoSpeed2OrderGrid>(cs9Colum, at); }, true, true},
        {"quantity_7_columns", [at] { return QtyLadder<TKivoSpeed2OrderGrid>(cs7Colum, at); }, false, true},
        {"exchange_11_columns", [at] { return QtyLadder<TKivoSpeed4OrderGrid>(cs9Colum, at); }, true, true},
        {"exchange_9_columns", [at] { return QtyLadder<TKivoSpeed4OrderGrid>(cs7Colum, at); }, true, true},
        {"market_7_columns", [] { return BookLadder<S3>(S3::cs7Colum); }, true},
        {"market_5_columns", [] { return BookLadder<S3>(S3::cs5Colum); }},
        {"match_7_columns", [] { return BookLadder<SO>(SO::cs7Colum); }},
        {"match_5_columns", [] { return BookLadder<SO>(SO::cs5Colum); }},
        {"raw_7_columns", [] { return RawLadder(kivo::UKivoSpeedGrid::cs7Colum); }},
        {"raw_5_columns", [] { return RawLadder(kivo::UKivoSpeedGrid::cs5Colum); }},
    };
}

}  // namespace kivo::ladder::test
