// The raw-record ladder: its price list, its copy of the order table under the
// host's notices, the bounds of that table, refused records, stops and their
// texts, and the events each operation raises.

#include "controls/ladder/LadderLog.h"
#include "controls/ladder/UKivoSpeedGrid.h"
#include "tests/controls/ladder/support_RawRecords.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

namespace kivo::UKivoSpeedGrid {
namespace {

using namespace test;

// The ladder's own instrument. Orders in the table under another code stay there but do not count
// in the totals.
const QString kSpeedGridCode = "101S3000";

// Keeps the ladder's events as text in the order they come, and its log lines apart from them.
// Side '1' is sell and '2' is buy. Declare it after the ladder, so that it goes first: its
// destructor still writes to the ladder.
struct SpeedGridEvents {
    QStringList lines;
    QStringList log;
    ladder::TLadderLogSink old;
    int stopQty = 0;
    TKivoSpeedGrid& grid;
    explicit SpeedGridEvents(TKivoSpeedGrid& g) : grid(g)
    {
        old = ladder::SetLadderLogSink([this](const QString& s) { log << s; });
        g.MatchChangeEvent = [this, &g](QObject*) {
            // The totals are read inside the handler, so a line shows what a host would see at
            // that moment, not the totals after the whole operation.
            lines << QStringLiteral("Match(%1,%2)").arg(g.TotSellMatch()).arg(g.TotBuyMatch());
        };
        g.StopChangeEvent = [this](QObject*) { lines << "StopChange"; };
        g.NewOrderEvent = [this](char s, double p) { lines << QStringLiteral("New(%1,%2)").arg(s).arg(p); };
        g.ClrOrderEvent = [this](char s, double p, int q, int n, const ladder::TOrderNos& nos) {
            QStringList l;
            // Only the first n order numbers belong to the event; the array may be longer.
            for (int i = 0; i < n; ++i)
                l << QString::number(nos[size_t(i)]);
            lines << QStringLiteral("Clr(%1,%2,%3,%4,[%5])").arg(s).arg(p).arg(q).arg(n).arg(l.join(','));
        };
        g.StopAddEvent = [this](char s, double p, int& q) {
            lines << QStringLiteral("StopAdd(%1,%2)").arg(s).arg(p);
            // The quantity is passed by reference and is the host's answer, so set stopQty before
            // the double click that asks for it.
            q = stopQty;
        };
        g.StopOrderEvent = [this](char s, double p, int q) {
            lines << QStringLiteral("Stop(%1,%2,%3)").arg(s).arg(p).arg(q);
        };
    }
    // The ladder outlives this object and raises StopChange once more per side at its own end, so
    // handlers left in place would write to lists that are gone. The previous log sink is put back
    // for the same reason.
    ~SpeedGridEvents()
    {
        ladder::SetLadderLogSink(old);
        grid.MatchChangeEvent = nullptr;
        grid.StopChangeEvent = nullptr;
        grid.NewOrderEvent = nullptr;
        grid.ClrOrderEvent = nullptr;
        grid.StopAddEvent = nullptr;
        grid.StopOrderEvent = nullptr;
    }
    // Emptying the list makes each check cover just the events since the last one. The log is not
    // touched; tests clear it themselves.
    QString take()
    {
        const QString s = lines.join(" | ");
        lines.clear();
        return s;
    }
};

// Gives the field as stored, with its leading zeros or blanks, so a check also covers padding: an
// open quantity of 2 reads "000002".
QString SpeedGridEntry(const TKivoSpeedGrid& g, int j, Field f)
{
    return ReadRaw(TOrderMatch::Entry(g.Match(), j), f);
}

int SpeedGridCount(const TKivoSpeedGrid& g)
{
    return TOrderMatch::Count(g.Match());
}

// Prices in the records are whole hundredths: the master's 250 is 2.50 and the last trade's 252 is
// 2.52. Tests rely on that last price, for example where a stop is refused on its row. With no
// orders given, an empty table is set.
void FeedSpeedGrid(TKivoSpeedGrid& g, const QByteArray& hoga, const std::vector<RawOrder>& orders = {})
{
    g.SetPriceMastInfo(AsBytes(MastRec(kSpeedGridCode, 250)));
    g.SetPriceCurrInfo(AsBytes(CurrRec(252)));
    g.UpdatePriceHogaInfo(AsBytes(hoga));
    g.SetOrderMatchInfo(AsBytes(TableRec(orders)));
}

TEST(SpeedGrid, LayoutAtCreationAndColumnSwitch)
{
    TKivoSpeedGrid g;
    EXPECT_EQ(g.ColCount(), 7);
    EXPECT_EQ(g.RowCount(), 22);
    EXPECT_EQ(g.FCenterPos(), 9);
    EXPECT_EQ((std::vector<int>{g.SellStopCol(), g.SellMatchCol(), g.SellOrderCol(), g.HogaCol(), g.BuyOrderCol(),
                                g.BuyMatchCol(), g.BuyStopCol()}),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    SpeedGridEvents ev(g);
    g.SetColumStyle(cs5Colum);
    // A change of columns raises StopChange twice even though no stop was set.
    EXPECT_EQ(ev.take(), "StopChange | StopChange");
    EXPECT_EQ((std::vector<int>{g.SellStopCol(), g.SellMatchCol(), g.SellOrderCol(), g.HogaCol(), g.BuyOrderCol(),
                                g.BuyMatchCol(), g.BuyStopCol()}),
              (std::vector<int>{-1, 0, 1, 2, 3, 4, -1}));
    g.SetColumStyle(cs5Colum);  // unchanged: nothing
    EXPECT_EQ(ev.take(), "");
    // The extra total takes row 1, so the first price moves from row 1 to row 2 and the total row
    // from 21 to 22.
    g.SetTot5Hoga(true);
    EXPECT_EQ(g.RowCount(), 23);
    EXPECT_EQ(g.Tot5HogaRow(), 1);
    EXPECT_EQ(g.TotHogaRow(), 22);
    EXPECT_EQ(g.ListIndex(2), 0);
}

// The best sell price goes on centre row 9 and further sell levels on the rows above, without gaps
// for missing ticks: 2.52 sits right over 2.50. Past the last level the list goes on by ticks,
// from 2.53 on row 7 to 2.60 on row 0. Buy levels do the same downwards from row 10.
TEST(SpeedGrid, PriceListLaysTheLevelsOnConsecutiveRows)
{
    TKivoSpeedGrid g;
    // The third buy price is 0, which is no level: row 12 holds 2.47 as a plain tick and has level
    // number 0. The side totals are 5 + 6 + 9 = 20 and 7 + 8 = 15.
    FeedSpeedGrid(g, HogaRec({{250, 249, 5, 7, 1, 1}, {252, 248, 6, 8, 1, 1}, {253, 0, 9, 0, 2, 0}}));
    struct Row {
        int row;
        double price;
        int sellLevel, buyLevel;
    } rows[] = {{9, 2.50, 1, 0},  {8, 2.52, 2, 0},  {7, 2.53, 3, 0},  {6, 2.54, 0, 0},  {5, 2.55, 0, 0},
                {0, 2.60, 0, 0},  {10, 2.49, 0, 1}, {11, 2.48, 0, 2}, {12, 2.47, 0, 0}, {13, 2.46, 0, 0},
                {19, 2.40, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_NEAR(g.RowPrice(r.row), r.price, 1e-9);
        EXPECT_EQ(g.MarketEntry(1, r.row), r.sellLevel);
        EXPECT_EQ(g.MarketEntry(2, r.row), r.buyLevel);
    }
    EXPECT_EQ(g.Sell5Hoga(), 20);
    EXPECT_EQ(g.Buy5Hoga(), 15);
}

TEST(SpeedGrid, HogaMoveKeepsATickGridAndScrollsPastTheLimit)
{
    TKivoSpeedGrid g;
    g.SetHogaMove(true);
    FeedSpeedGrid(g, LadderHogaRec(250, 249));
    EXPECT_NEAR(g.RowPrice(9), 2.50, 1e-9);
    // Nine rows above the centre, 2.50 + 9 x 0.01.
    EXPECT_NEAR(g.RowPrice(0), 2.59, 1e-9);
    // Without a sell price the list centres on pred_price.
    TKivoSpeedGrid h;
    h.SetHogaMove(true);
    h.SetPriceMastInfo(AsBytes(MastRec(kSpeedGridCode, 325)));
    h.UpdatePriceHogaInfo(AsBytes(HogaRec({})));
    EXPECT_NEAR(h.RowPrice(9), 3.25, 1e-9);
    // The tick is 0.05 here, against 0.01 at 2.50, so a row's price cannot be worked out with one
    // fixed step.
    EXPECT_NEAR(h.RowPrice(8), 3.30, 1e-9);
    // max_price is 3.25 * 1.3: the list is never clamped to it.
    for (int i = 0; i < 40; ++i)
        h.MoveHoga(+1);
    // Row 0 starts at 3.25 + 9 x 0.05 = 3.70, and 40 steps of 0.05 take it to 5.70, well over the
    // 5.225 asked for.
    EXPECT_GT(h.RowPrice(0), 4.225 + 1);
}

// The first argument of a notice is its kind: "1" new, "2" fill, "3" modify, "4" cancel. The two
// numbers after the code are the order's own and the one it refers to. A modify or cancel finds
// its entry by the second, a fill by the first.
TEST(SpeedGrid, NoticesRewriteTheTableCopy)
{
    TKivoSpeedGrid g;
    SpeedGridEvents ev(g);
    FeedSpeedGrid(g, LadderHogaRec(250, 249),
                  {{kSpeedGridCode, 101, 2, 245, 5}, {kSpeedGridCode, 102, 1, 255, 4}, {"OTHER", 103, 2, 245, 9}});
    ev.take();
    EXPECT_EQ(g.MatchEntry(2, g.FCenterPos() + 5), 5);  // 2.45 is 5 rows below 2.50
    // Modify 3 of the 5 open units: 2 stay, a new entry of 3 at the new price.
    g.UpdateRealMatchInfo(AsBytes(NoticeRec("3", kSpeedGridCode, 104, 101, 2, "2.46", "3")));
    // The totals stay 4 and 5, since 2 + 3 units are still open on the buy side; the order under
    // the other code is not in them.
    EXPECT_EQ(ev.take(), "Match(4,5)");
    EXPECT_EQ(SpeedGridEntry(g, 0, TMatchData::no_match_qty), "000002");
    EXPECT_EQ(SpeedGridCount(g), 4);
    EXPECT_EQ(SpeedGridEntry(g, 3, TMatchData::order_no), "00000104");
    EXPECT_EQ(SpeedGridEntry(g, 3, TMatchData::order_price), "000000000246");
    EXPECT_EQ(SpeedGridEntry(g, 3, TMatchData::no_match_qty), "000003");
    // The new entry does not keep the number of the order it came from, although the notice
    // carried 101.
    EXPECT_EQ(SpeedGridEntry(g, 3, TMatchData::org_order_no), "00000000");
    EXPECT_EQ(SpeedGridEntry(g, 3, TMatchData::match_price), "000000000000");
    // A fill of everything retires the entry: blank code, kept in the table.
    g.UpdateRealMatchInfo(AsBytes(NoticeRec("2", kSpeedGridCode, 102, 0, 1, "", "4")));
    EXPECT_EQ(ev.take(), "Match(0,5) | Match(0,5)");
    EXPECT_EQ(SpeedGridEntry(g, 1, TMatchData::issue_code).trimmed(), "");
    // The open quantity stays at 4 after the fill, so it is the blank code that marks an entry as
    // retired. A sum that looked at quantities alone would still count it.
    EXPECT_EQ(SpeedGridEntry(g, 1, TMatchData::no_match_qty), "000004");
    EXPECT_EQ(SpeedGridCount(g), 4);
    // A new order: once with the side's total raised by the notice, once recounted.
    g.UpdateRealMatchInfo(AsBytes(NoticeRec("1", kSpeedGridCode, 105, 0, 1, " 255.5", "7")));
    EXPECT_EQ(ev.take(), "Match(7,5) | Match(7,5)");
    // 255.5 becomes 25550 hundredths, padded to twelve digits, and the blank before it is ignored.
    // The order goes to a new entry 4, not into retired entry 1, because the table still has room.
    EXPECT_EQ(SpeedGridEntry(g, 4, TMatchData::order_price), "000000025550");
    // Cancel, another code, an unknown order: the last two change nothing.
    g.UpdateRealMatchInfo(AsBytes(NoticeRec("4", kSpeedGridCode, 106, 105, 1, "", "7")));
    EXPECT_EQ(ev.take(), "Match(0,5) | Match(0,5)");
    // Order 103 is in the table, but the notice carries a code other than the ladder's, so it is
    // passed over.
    g.UpdateRealMatchInfo(AsBytes(NoticeRec("2", "OTHER", 103, 0, 2, "", "9")));
    g.UpdateRealMatchInfo(AsBytes(NoticeRec("4", kSpeedGridCode, 107, 999, 2, "", "1")));
    EXPECT_EQ(ev.take(), "");
}

// A price with a point is turned into hundredths and may have two decimals at most; one without a
// point is taken as hundredths already, so "255.05" and "25505" are stored alike. A quantity must
// be whole and fit its six digits, which 1234567 does not.
TEST(SpeedGrid, NoticeValuesThatDoNotFitAreRefusedNotCut)
{
    struct Row {
        const char* price;
        const char* qty;
        bool taken;
        const char* stored;
    } rows[] = {
        {"255.05", "3", true, "000000025505"},  {"  255.5", "3", true, "000000025550"},
        {"25505", "3", true, "000000025505"},   {"255.055", "3", false, ""},
        {"2a5", "3", false, ""},                {"255", "1234567", false, ""},
        {"255", "1.5", false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.price + std::string(" / ") + r.qty);
        TKivoSpeedGrid g;
        SpeedGridEvents ev(g);
        FeedSpeedGrid(g, LadderHogaRec(250, 249));
        // This must be a copy of the bytes: Match() shows the ladder's own table, which the notice
        // may change.
        const QByteArray before(g.Match().size() ? reinterpret_cast<const char*>(g.Match().data()) : nullptr,
                                qsizetype(g.Match().size()));
        g.UpdateRealMatchInfo(AsBytes(NoticeRec("1", kSpeedGridCode, 201, 0, 1, r.price, r.qty)));
        if (r.taken) {
            EXPECT_EQ(SpeedGridEntry(g, 0, TMatchData::order_price), r.stored);
            EXPECT_EQ(SpeedGridCount(g), 1);
        } else {
            const QByteArray after(reinterpret_cast<const char*>(g.Match().data()), qsizetype(g.Match().size()));
            // Comparing the whole table shows that a refused notice leaves no part of itself
            // behind, neither in an entry nor in the count.
            EXPECT_TRUE(before == after);
            EXPECT_FALSE(ev.log.isEmpty());
        }
    }
}

TEST(SpeedGrid, TableCapacityHoldsAtOneThousand)
{
    std::vector<RawOrder> full;
    for (int j = 0; j < 1000; ++j)
        full.push_back({kSpeedGridCode, 1000 + j, 1 + j % 2, 240 + j % 10, 1});
    {
        // A count of 9,999 reads as the table's room.
        TKivoSpeedGrid g;
        SpeedGridEvents ev(g);
        FeedSpeedGrid(g, LadderHogaRec(250, 249));
        g.SetOrderMatchInfo(AsBytes(TableRec(full, 9999)));
        EXPECT_EQ(g.TotSellMatch() + g.TotBuyMatch(), 1000);
        EXPECT_EQ(ev.log.size(), 1);
        // Full, no retired entry: a new order is refused with a log line.
        ev.log.clear();
        ev.take();
        g.UpdateRealMatchInfo(AsBytes(NoticeRec("1", kSpeedGridCode, 5000, 0, 1, "250", "1")));
        EXPECT_EQ(ev.take(), "");
        EXPECT_EQ(ev.log.size(), 1);
        // A fill retires entry 3; the next new order takes its place.
        g.UpdateRealMatchInfo(AsBytes(NoticeRec("2", kSpeedGridCode, 1003, 0, 2, "", "1")));
        g.UpdateRealMatchInfo(AsBytes(NoticeRec("1", kSpeedGridCode, 5001, 0, 1, "250", "2")));
        EXPECT_EQ(SpeedGridEntry(g, 3, TMatchData::order_no), "00005001");
        // A reused entry starts afresh, with nothing filled carried over from the order it
        // replaces.
        EXPECT_EQ(SpeedGridEntry(g, 3, TMatchData::match_qty), "000000");
        EXPECT_EQ(SpeedGridCount(g), 1000);
        EXPECT_EQ(ReadRaw(g.Match(), TOrderMatch::data_cnt), "1000");  // the host sent 9999
    }
    {
        // AddOrderMatchInfo past the room: what fits is taken, the rest logged.
        TKivoSpeedGrid g;
        SpeedGridEvents ev(g);
        FeedSpeedGrid(g, LadderHogaRec(250, 249), std::vector<RawOrder>(full.begin(), full.begin() + 990));
        std::vector<RawOrder> more;
        for (int j = 0; j < 20; ++j)
            more.push_back({kSpeedGridCode, 3000 + j, 2, 249, 2});
        // Only 10 of the 20 fit after the 990 already there; they fill entries 990 to 999, the
        // last being order 3009.
        g.AddOrderMatchInfo(AsBytes(TableRec(more, 9999)));
        EXPECT_EQ(ReadRaw(g.Match(), TOrderMatch::data_cnt), "1000");
        EXPECT_EQ(SpeedGridEntry(g, 999, TMatchData::order_no), "00003009");
        // The 20 is units, not orders: 10 orders taken with 2 units each.
        EXPECT_EQ(g.TotSellMatch() + g.TotBuyMatch(), 990 + 20);
        EXPECT_EQ(ev.log.size(), 1);
    }
}

TEST(SpeedGrid, RecordsOfAnotherLengthAreRefused)
{
    TKivoSpeedGrid g;
    SpeedGridEvents ev(g);
    FeedSpeedGrid(g, LadderHogaRec(250, 249), {{kSpeedGridCode, 1, 1, 255, 3}});
    ev.take();
    ev.log.clear();
    const QByteArray table = TableRec({{kSpeedGridCode, 1, 1, 255, 3}});
    const QByteArray notice = NoticeRec("1", kSpeedGridCode, 2, 0, 1, "255", "1");
    // Master, quote and notice are tried one byte short and one byte long; the table is one byte
    // short and the last trade empty in both rounds. The refused master and quote hold other
    // values than the ladder's, so taking one would show in the checks after the loop.
    for (int delta : {-1, +1}) {
        EXPECT_FALSE(g.SetPriceMastInfo(AsBytes((MastRec("X", 1) + "xx").left(TPriceMast::Size + delta))));
        EXPECT_FALSE(g.UpdatePriceHogaInfo(AsBytes(LadderHogaRec(300, 299).append(delta > 0 ? "xx" : "").left(
            TPriceHoga::Size + delta))));
        EXPECT_FALSE(g.UpdateRealMatchInfo(AsBytes(notice.left(TRTimeMatch::Size + std::min(delta, 0)) +
                                                   QByteArray(std::max(delta, 0), ' '))));
        EXPECT_FALSE(g.AddOrderMatchInfo(AsBytes(table.left(TOrderMatch::Size - 1))));
        EXPECT_FALSE(g.SetPriceCurrInfo(ConstBytes{}));
    }
    // Five refusals in each of two rounds, one log line apiece and no event.
    EXPECT_EQ(ev.log.size(), 10);
    EXPECT_EQ(ev.take(), "");
    EXPECT_EQ(ReadText(g.Mast(), TPriceMast::issue_code), kSpeedGridCode);
    EXPECT_EQ(SpeedGridCount(g), 1);
    EXPECT_NEAR(g.RowPrice(9), 2.50, 1e-9);
}

TEST(SpeedGrid, LastTradeTakenOnlyWhenItsPriceChanges)
{
    TKivoSpeedGrid g;
    FeedSpeedGrid(g, LadderHogaRec(250, 249));
    QByteArray c = CurrRec(252);
    // The price is still 252, so the record is dropped whole and its high of 999 with it; the high
    // stays at the 257 that came with the first record. At 253 the whole record is replaced.
    HostNum(c, TPriceCurr::high_price, 999);
    g.UpdatePriceCurrInfo(AsBytes(c));
    EXPECT_EQ(ReadNumber(g.Curr(), TPriceCurr::high_price), 257);
    c = CurrRec(253);
    g.UpdatePriceCurrInfo(AsBytes(c));
    EXPECT_EQ(ReadNumber(g.Curr(), TPriceCurr::high_price), 258);
}

TEST(SpeedGrid, AllClearEmptiesEverything)
{
    TKivoSpeedGrid g;
    SpeedGridEvents ev(g);
    FeedSpeedGrid(g, LadderHogaRec(250, 249), {{kSpeedGridCode, 1, 1, 255, 3}});
    ev.take();
    g.AllClear();
    // The match totals are already zero when their event comes, after the three stop changes.
    EXPECT_EQ(ev.take(), "StopChange | StopChange | StopChange | Match(0,0)");
    // A cleared text field is blanks over its full width, not zero bytes or an empty text.
    EXPECT_EQ(ReadRaw(g.Mast(), TPriceMast::issue_code), QString(15, u' '));
    EXPECT_EQ(SpeedGridCount(g), 0);
    EXPECT_EQ(g.RowPrice(9), 0.0);
    EXPECT_EQ(g.Sell5Hoga(), 0);
}

// Stops made with real double clicks, their texts in both styles, a trigger.
TEST(SpeedGrid, StopsTheirTextsAndTheirTrigger)
{
    QLocale::setDefault(QLocale::c());
    TKivoSpeedGrid g;
    g.resize(560, 600);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    SpeedGridEvents ev(g);
    FeedSpeedGrid(g, LadderHogaRec(250, 249));
    ev.take();
    // Stops made from here on get two ticks, counted away from the stop's price: down for a sell,
    // up for a buy.
    g.SetStopOrderTic(2);
    // The row is looked up at each use, because centring the list later moves the prices to other
    // rows.
    auto rowOf = [&](double p) {
        for (int i = 0; i < g.HogaCount(); ++i)
            if (std::fabs(g.RowPrice(i) - p) < 1e-7)
                return g.RowOfIndex(i);
        return -1;
    };
    auto dclick = [&](int c, double p) {
        const QPoint at = g.CellRect(c, rowOf(p)).center();
        QTest::mouseMove(g.windowHandle(), at);
        QTest::mouseDClick(g.windowHandle(), Qt::LeftButton, {}, at);
    };
    ev.stopQty = 10;
    dclick(g.SellStopCol(), 2.50);
    ev.stopQty = 5;
    dclick(g.BuyStopCol(), 2.52);  // the last price's row: no stop
    // The last trade is at 2.52, so the host is not even asked for a quantity there: the line has
    // one StopAdd, for the sell stop.
    EXPECT_EQ(ev.take(), "StopAdd(1,2.5) | StopChange");
    EXPECT_EQ(g.CellSpec(g.SellStopCol(), rowOf(2.50)).Text, "10(-2)");
    g.SetStopPriceStyle(spPrice);
    EXPECT_EQ(g.CellSpec(g.SellStopCol(), rowOf(2.50)).Text, "10(-0.02)");
    // A buy stop of 5 with tick +2 at 3.05 shows 5(+0.10).
    g.SetHogaMove(true);
    g.UpdatePriceHogaInfo(AsBytes(LadderHogaRec(305, 300)));
    g.MoveCenter();
    dclick(g.BuyStopCol(), 3.05);
    // Two ticks are 2 x 0.05 at this price, where they were 2 x 0.01 at 2.50.
    EXPECT_EQ(g.CellSpec(g.BuyStopCol(), rowOf(3.05)).Text, "5(+0.10)");
    EXPECT_EQ(g.TotSellStop(), 10);
    EXPECT_EQ(g.TotBuyStop(), 5);
    ev.take();
    // The last price jumping over the sell stop triggers it.
    g.UpdatePriceCurrInfo(AsBytes(CurrRec(249)));
    // The trade goes from 2.52 to 2.49 without one at 2.50, and the stop still fires. Its order
    // price is 2.50 less two ticks, 2.48, and StopChange comes before the order event. The buy
    // stop at 3.05 is not touched.
    EXPECT_EQ(ev.take(), "StopChange | Stop(1,2.48,10)");
    EXPECT_EQ(g.TotSellStop(), 0);
}

// A host form as Qt hosts write it: a status label made before the ladder,
// the ladder straight on the form or in a frame put into the form's layout
// afterwards, and a stop handler that writes the label, reaching it through
// the form or through a pointer of its own.
class StopHostForm : public QWidget {
public:
    // Qt deletes children in the order they were added, so this label, made first, would go before
    // the ladder when the form deletes its children. The ladder's last events must come earlier
    // than that.
    QLabel* status = new QLabel(this);
    TKivoSpeedGrid* grid = nullptr;

    StopHostForm(bool framed, bool reachesForm, QStringList& seen) : FSeen(seen)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(status);
        if (framed) {
            // The frame has no parent until the layout takes it in, so the ladder is made before
            // it has any tie to the form.
            auto* frame = new QFrame;
            grid = new TKivoSpeedGrid(frame);
            (new QVBoxLayout(frame))->addWidget(grid);
            layout->addWidget(frame);
        } else {
            grid = new TKivoSpeedGrid(this);
            layout->addWidget(grid);
        }
        if (reachesForm)
            grid->StopChangeEvent = [this](QObject*) { Show(status, grid, FSeen); };
        else
            grid->StopChangeEvent = [label = status, g = grid, &seen](QObject*) { Show(label, g, seen); };
    }

private:
    // Static, so that the handler without a form can use it too. It writes to the label and reads
    // the totals, so both widgets must still be alive when it runs.
    static void Show(QLabel* label, const TKivoSpeedGrid* g, QStringList& seen)
    {
        label->setText(QStringLiteral("stops %1/%2").arg(g->TotSellStop()).arg(g->TotBuyStop()));
        seen << label->text();
    }
    // The list belongs to the test and outlives the form, so it can be read after the form is
    // gone.
    QStringList& FSeen;
};

// The ladder's last StopChangeEvents, one per side, find the host's label
// alive however the form goes, and come once.
TEST(SpeedGrid, StopChangeAtItsEndFindsTheHostFormsWidgets)
{
    struct Case {
        const char* name;
        bool framed, reachesForm;
        std::function<void(StopHostForm*)> end;
    };
    // Deferred deletes wait for the event loop, which does not run here; sending them by hand ends
    // the form before the checks.
    const auto flush = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    const Case cases[] = {
        {"closed with WA_DeleteOnClose", false, true, [&](StopHostForm* f) {
             f->setAttribute(Qt::WA_DeleteOnClose);
             f->close();
             flush();
         }},
        {"in a frame, deleted later", true, true, [&](StopHostForm* f) { f->deleteLater(); flush(); }},
        {"deleted outright", false, false, [](StopHostForm* f) { delete f; }},
        {"in a frame, deleted outright", true, false, [](StopHostForm* f) { delete f; }},
        {"the ladder deleted on its own", false, true, [](StopHostForm* f) { delete f->grid; delete f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList seen;
        // The pointer turns null when the form is deleted, which is how the test knows that each
        // way of ending it really did.
        QPointer<StopHostForm> form = new StopHostForm(c.framed, c.reachesForm, seen);
        TKivoSpeedGrid& g = *form->grid;
        form->resize(560, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        FeedSpeedGrid(g, LadderHogaRec(250, 249));
        int qty = 0;
        g.StopAddEvent = [&](char, double, int& q) { q = qty; };
        auto dclick = [&](int col, double p) {
            for (int i = 0; i < g.HogaCount(); ++i)
                if (std::fabs(g.RowPrice(i) - p) < 1e-7) {
                    // The ladder is a child here, so its cell must be mapped to the form, whose
                    // window gets the mouse events.
                    const QPoint at = g.mapTo(form, g.CellRect(col, g.RowOfIndex(i)).center());
                    QTest::mouseMove(form->windowHandle(), at);
                    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, at);
                }
        };
        qty = 10;
        dclick(g.SellStopCol(), 2.50);
        qty = 5;
        dclick(g.BuyStopCol(), 2.55);
        g.StopAddEvent = nullptr;
        EXPECT_EQ(seen.join(" | ").toStdString(), "stops 10/0 | stops 10/5");
        // The changes from making the stops are dropped, leaving just those raised at the end.
        seen.clear();
        c.end(form);
        EXPECT_TRUE(form.isNull());
        // The sell side is emptied first, then the buy side, with one event after each. A second
        // round from a later step, such as deleting the form after its ladder, would add lines and
        // fail here.
        EXPECT_EQ(seen.join(" | ").toStdString(), "stops 0/5 | stops 0/0");
    }
}

}  // namespace
}  // namespace kivo::UKivoSpeedGrid
