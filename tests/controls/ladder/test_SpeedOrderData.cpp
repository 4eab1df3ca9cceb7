// The ladder data model fed with transaction items received as records.

#include "controls/ladder/LadderLog.h"
#include "controls/ladder/UKivoSpeedOrderData.h"
#include "tests/controls/ladder/support_LadderFeed.h"

#include <gtest/gtest.h>

using namespace kivo::ladder;
using namespace kivo::ladder::test;

namespace {

const QString kOrderDataCode = "201W9250";

struct LogCapture {
    LogCapture()
    {
        old = SetLadderLogSink([this](const QString& s) { lines << s; });
    }
    ~LogCapture() { SetLadderLogSink(old); }
    QStringList lines;
    TLadderLogSink old;
};

}  // namespace

TEST(SpeedOrderData, QuoteChangeRuleAndSameTime)
{
    HostItems host;
    TSpeedOrderData d;
    d.Code = kOrderDataCode;
    const Quote q = LadderQuote(2.50, 2.49);
    d.UpdateHoga(host.Hoga(q), false);
    EXPECT_FALSE(d.SameTime());
    EXPECT_DOUBLE_EQ(d.GetSellHoga(1), 2.51);
    EXPECT_EQ(d.GetBuyQty(2), 45);
    EXPECT_EQ(d.Tot5SellQty, 150);
    EXPECT_EQ(d.Tot5BuyCnt, 2 + 3 + 4 + 5 + 6);
    EXPECT_EQ(d.TotHogaSum, d.TotBuyQty - d.TotSellQty);
    EXPECT_EQ(d.Tot5HogaSum, d.Tot5BuyQty - d.Tot5SellQty);

    // The same quote again: nothing changed, FSameTime.
    d.UpdateHoga(host.Hoga(q), false);
    EXPECT_TRUE(d.SameTime());
    EXPECT_EQ(d.GetSellQty(0), 10);

    // An own sell order at the second sell level with filler "99" while the
    // quote is unchanged: only the totals move.
    d.UpdateMatchReal(host.Notice("주문", kOrderDataCode, 5, 0, 1, 2.51, 7, "99"));
    EXPECT_EQ(d.GetSellQty(1), 20);
    EXPECT_EQ(d.TotSellQty, q.totSell + 7);

    // A changed quote: now the level is adjusted, and survives a quote that
    // repeats the level's received value.
    Quote q2 = q;
    q2.buy[0].qty = 99;
    d.UpdateHoga(host.Hoga(q2), false);
    EXPECT_FALSE(d.SameTime());
    d.UpdateMatchReal(host.Notice("주문", kOrderDataCode, 6, 0, 1, 2.51, 3, "99"));
    EXPECT_EQ(d.GetSellQty(1), 23);
    EXPECT_EQ(d.GetSellCnt(1), 3);
    Quote q3 = q2;
    q3.buy[1].qty = 1;
    d.UpdateHoga(host.Hoga(q3), false);
    EXPECT_EQ(d.GetSellQty(1), 23);  // level 2 received 20 again: adjustment kept
    q3.sell[1].qty = 21;
    d.UpdateHoga(host.Hoga(q3), false);
    EXPECT_EQ(d.GetSellQty(1), 21);  // a new value replaces it
    EXPECT_EQ(d.TotHogaSum, d.TotBuyQty - d.TotSellQty);
}

TEST(SpeedOrderData, SellOrderNotAboveBestBuyLowersBuyTotal)
{
    HostItems host;
    TSpeedOrderData d;
    d.Code = kOrderDataCode;
    Quote q = LadderQuote(2.50, 2.49);
    d.UpdateHoga(host.Hoga(q), false);
    q.sell[0].qty = 11;
    d.UpdateHoga(host.Hoga(q), false);  // FSameTime false
    const int buyTot = d.TotBuyQty, buyCnt = d.TotBuyCnt;
    d.UpdateMatchReal(host.Notice("주문", kOrderDataCode, 5, 0, 1, 2.49, 4, "99"));
    EXPECT_EQ(d.GetBuyQty(0), 15 - 4);
    EXPECT_EQ(d.GetBuyCnt(0), 2 - 1);
    EXPECT_EQ(d.TotBuyQty, buyTot - 4);
    EXPECT_EQ(d.TotBuyCnt, buyCnt - 1);
}

TEST(SpeedOrderData, QuoteAdjustedOnlyByOwnCodeAndKnownSide)
{
    HostItems host;
    TSpeedOrderData d;
    d.Code = kOrderDataCode;
    const Quote q = LadderQuote(2.50, 2.49);
    d.UpdateHoga(host.Hoga(q), false);
    d.UpdateHoga(host.Hoga(q), false);
    const int sellTot = d.TotSellQty, buyTot = d.TotBuyQty;
    // Another instrument's order and an order of no side leave the quote alone.
    d.UpdateMatchReal(host.Notice("주문", "OTHER", 5, 0, 1, 2.51, 7, "99"));
    d.UpdateMatchReal(host.Notice("주문", kOrderDataCode, 6, 0, 0, 2.51, 7, "99"));
    EXPECT_EQ(d.TotSellQty, sellTot);
    EXPECT_EQ(d.TotBuyQty, buyTot);
    // Both are still listed as open orders, as received.
    ASSERT_EQ(d.MatchList.size(), 2u);
    EXPECT_EQ(d.MatchList[1]->SellBuy, 0);
}

TEST(SpeedOrderData, NoticeSequences)
{
    HostItems host;
    TSpeedOrderData d;
    d.Code = kOrderDataCode;
    d.UpdateMatch(host.Match({{kOrderDataCode, 7, 2, 2.45, 3}, {"OTHER", 8, 2, 2.45, 4}, {kOrderDataCode, 9, 2, 2.45, 5}}));
    ASSERT_EQ(d.MatchList.size(), 2u);
    EXPECT_EQ(d.MatchList[1]->OrderNo, 9);
    EXPECT_EQ(d.MatchList[1]->NoMathQty, 5);
    EXPECT_DOUBLE_EQ(d.MatchList[1]->OrderPrice, 2.45);

    struct Step {
        const char* kind;
        int no, org, qty;
        double price;
        std::vector<std::pair<int, int>> want;  // order number, open quantity
    };
    const Step steps[] = {
        {"체결", 7, 0, 1, 0, {{7, 2}, {9, 5}}},           // partial fill
        {"체결", 7, 0, 2, 0, {{9, 5}}},                   // the rest removes it
        {"정정", 10, 9, 2, 2.47, {{9, 3}, {10, 2}}},      // modify 2 of 5
        {"정정", 11, 77, 1, 2.48, {{9, 3}, {10, 2}, {11, 1}}},  // unknown original: appended
        {"취소", 12, 9, 3, 0, {{10, 2}, {11, 1}}},
        {"체결", 55, 0, 1, 0, {{10, 2}, {11, 1}}},        // unknown order: nothing
        {"잡음", 13, 0, 1, 2.40, {{10, 2}, {11, 1}}},     // other kind: nothing
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.kind);
        d.UpdateMatchReal(host.Notice(s.kind, kOrderDataCode, s.no, s.org, 2, s.price, s.qty, ""));
        std::vector<std::pair<int, int>> got;
        for (const auto& m : d.MatchList)
            got.push_back({m->OrderNo, m->NoMathQty});
        EXPECT_EQ(got, s.want);
    }
}

TEST(SpeedOrderData, PositionMasterAndMissingArrays)
{
    HostItems host;
    TSpeedOrderData d;
    d.Code = kOrderDataCode;
    d.UpdateJango(host.Jango({{kOrderDataCode, 2, 3, 2.50}, {"OTHER", 1, 9, 1.00}, {kOrderDataCode, 1, 4, 2.55}}));
    EXPECT_EQ(d.Jango.Code, kOrderDataCode);
    EXPECT_EQ(d.Jango.SellBuy, 1);
    EXPECT_EQ(d.Jango.JangoQty, 4);  // the last matching row wins
    EXPECT_DOUBLE_EQ(d.Jango.JangoPrice, 2.55);
    d.UpdateStopLose(2.40, 2.60, 2.45, 2.50);
    EXPECT_DOUBLE_EQ(d.Jango.LossPrice, 2.60);

    d.UpdateMatch(host.Match({{kOrderDataCode, 7, 2, 2.45, 3}}));
    d.UpdateMaster(host.Master(2.50, 3.25, 1.75));
    EXPECT_TRUE(d.MatchList.empty());  // even for the same instrument
    EXPECT_TRUE(d.Jango.Code.isEmpty());
    EXPECT_DOUBLE_EQ(d.UpperPrice, 3.25);

    // A reply without one of the named arrays has no rows, and says so.
    LogCapture log;
    kivo::ladder::test::Feed noPrice({"계좌:8"}, {"종목코드:12", "주문번호:8", "매매구분:4", "미체결수량:8"});
    d.UpdateMatch(noPrice.Receive({}, {{{"종목코드", kOrderDataCode}, {"주문번호", "1"}, {"매매구분", "매수"}, {"미체결수량", "5"}}}));
    EXPECT_TRUE(d.MatchList.empty());
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].contains("주문가격"));
    kivo::ladder::test::Feed noQty({"계좌:8"}, {"종목코드:12", "매매구분:4", "보유평균단가:10"});
    d.UpdateJango(noQty.Receive({}, {{{"종목코드", kOrderDataCode}, {"매매구분", "매수"}, {"보유평균단가", "2.5"}}}));
    EXPECT_EQ(d.Jango.SellBuy, 0);
    EXPECT_EQ(log.lines.size(), 2);
}

TEST(SpeedOrderData, HugeQuantitiesHoldToTheIntegerRange)
{
    HostItems host;
    TSpeedOrderData d;
    d.Code = kOrderDataCode;
    Quote q = LadderQuote(2.50, 2.49);
    for (auto& l : q.sell)
        l.qty = 2147483647;
    q.totSell = 2147483647;
    q.totBuy = -2147483647 - 1;
    d.UpdateHoga(host.Hoga(q), false);
    EXPECT_EQ(d.Tot5SellQty, 2147483647);
    EXPECT_EQ(d.TotHogaSum, -2147483647 - 1);
    d.UpdateHoga(host.Hoga(q), false);
    d.UpdateMatchReal(host.Notice("주문", kOrderDataCode, 1, 0, 1, 2.51, 2147483647, "99"));
    EXPECT_EQ(d.TotSellQty, 2147483647);
    d.UpdateMatchReal(host.Notice("체결", kOrderDataCode, 1, 0, 0, 0, -2147483647 - 1, ""));
    ASSERT_EQ(d.MatchList.size(), 1u);
    EXPECT_EQ(d.MatchList[0]->NoMathQty, 2147483647);
}
