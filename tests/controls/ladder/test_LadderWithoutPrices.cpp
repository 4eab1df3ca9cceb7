// A ladder with no price of its instrument: each of the five ladders in both
// layouts set up as a host sets it up (the layout, 20 price rows, the code),
// before its master arrives; after a failed master request, its empty reply
// and an empty quote passed on; and either scrolled up (by the wheel, the
// raw-record ladder by its host). It
// shows no price, and no click turns into an order or stop: every order and
// book cell of every price row clicked and double clicked, every stop cell
// double clicked, every price clicked, every button of the summary row
// clicked (the market orders among them).
// Once the master and a quote arrive, a click orders at the row's price.

#include "controls/ladder/UKivoSpeed2OrderGrid.h"
#include "controls/ladder/UKivoSpeed3OrderGrid.h"
#include "controls/ladder/UKivoSpeed4OrderGrid.h"
#include "controls/ladder/UKivoSpeedGrid.h"
#include "controls/ladder/UKivoSpeedOrderGrid.h"
#include "tests/controls/ladder/support_ColumnSizes.h"
#include "tests/controls/ladder/support_LadderCases.h"
#include "tests/controls/ladder/support_LadderFeed.h"
#include "tests/controls/ladder/support_RawRecords.h"
#include "tests/support/CellTextRecorder.h"
#include "tests/support/TraderFont.h"

#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iostream>
#include <memory>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;

namespace {

enum class State { BeforeMaster, FailedMaster };

// Every order or stop intent a ladder raised, as text.
struct Intents {
    QStringList lines;
    void Add(const QString& s) { lines << s; }
};

// A ladder of one kind and layout with the host's side of it: its intents
// recorded; no data, a failed reply and an empty quote, a master and a quote.
struct Subject {
    std::unique_ptr<TLadderGridBase> grid;
    std::function<void()> failed;   // the empty master reply and an empty quote
    std::function<void()> arrives;  // the master and a quote
    std::function<void()> scroll;  // three ticks up, with HogaMove on, as the user (or host) scrolls
};

// The events of the ladders fed with items.
void Record(TLadderEvents& e, Intents& in)
{
    e.OnOrderNew = [&in](int side, double p) { in.Add(QStringLiteral("OrderNew %1 %2").arg(side).arg(p)); };
    e.OnOrderCrr = [&in](int side, double p, double to, int, int, const TOrderNos&) {
        in.Add(QStringLiteral("OrderCrr %1 %2 %3").arg(side).arg(p).arg(to));
    };
    e.OnOrderClr = [&in](int side, double p, int, int, const TOrderNos&) {
        in.Add(QStringLiteral("OrderClr %1 %2").arg(side).arg(p));
    };
    e.OnStopNew = [&in](int side, double p, int& qty, int& tick) {
        in.Add(QStringLiteral("StopNew %1 %2").arg(side).arg(p));
        qty = 1;
        tick = 1;
    };
    e.OnOrderStp = [&in](int side, double p, int) { in.Add(QStringLiteral("OrderStp %1 %2").arg(side).arg(p)); };
    e.OnHogaClick = [&in](double p) { in.Add(QStringLiteral("HogaClick %1").arg(p)); };
}

// The wheel turned up over the prices, ticks notches.
void WheelUp(TLadderGridBase& g, int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        const QPoint at = g.CellRect(g.HogaCol(), g.FirstDataRow() + 5).center();
        QWheelEvent e(at, g.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(&g, &e);
    }
}

// The empty reply of a failed request: every field blank.
TTRItem& Blank(std::unique_ptr<Feed>& feed, const QStringList& fields)
{
    feed = std::make_unique<Feed>(fields);
    return feed->Receive({});
}

const QStringList kMasterFields{"기준가:12", "상한가:12", "하한가:12"};
QStringList QuoteFields()
{
    QStringList f{"총매도수량:12", "총매수수량:12", "총매도건수:12", "총매수건수:12"};
    for (int i = 1; i <= 5; ++i)
        for (const char* n : {"매도호가", "매수호가", "매도수량", "매수수량", "매도건수", "매수건수"})
            f << QStringLiteral("%1%2:12").arg(QString::fromUtf8(n)).arg(i);
    return f;
}

template <class G>
Subject ItemLadder(Intents& in, std::function<void(G&)> layout)
{
    auto g = std::make_unique<G>();
    layout(*g);
    g->SetHogaCount(20);
    g->SetCode(kFut);
    Record(*g, in);
    G* raw = g.get();
    auto feeds = std::make_shared<std::array<std::unique_ptr<Feed>, 2>>();
    auto host = std::make_shared<HostItems>();
    Subject s;
    s.failed = [raw, feeds] {
        raw->UpdateMaster(Blank((*feeds)[0], kMasterFields));
        raw->UpdateHoga(Blank((*feeds)[1], QuoteFields()));
    };
    s.arrives = [raw, host] {
        raw->UpdateMaster(host->Master(352.00, 387.20, 316.80));
        raw->UpdateHoga(host->Hoga(FuturesQuote()));
    };
    s.scroll = [raw] {
        raw->SetHogaMove(true);
        WheelUp(*raw, 3);
    };
    s.grid = std::move(g);
    return s;
}

Subject RawLadder(Intents& in, UKivoSpeedGrid::TColumStyle layout)
{
    using namespace kivo::UKivoSpeedGrid;
    using namespace kivo::UKivoSpeedGrid::test;
    auto g = std::make_unique<TKivoSpeedGrid>();
    g->SetColumStyle(layout);
    g->SetTot5Hoga(true);
    g->SetHogaCount(20);
    g->NewOrderEvent = [&in](char side, double p) { in.Add(QStringLiteral("NewOrder %1 %2").arg(side).arg(p)); };
    g->CrrOrderEvent = [&in](char side, double p, double to, int, int, const TOrderNos&) {
        in.Add(QStringLiteral("CrrOrder %1 %2 %3").arg(side).arg(p).arg(to));
    };
    g->ClrOrderEvent = [&in](char side, double p, int, int, const TOrderNos&) {
        in.Add(QStringLiteral("ClrOrder %1 %2").arg(side).arg(p));
    };
    g->StopAddEvent = [&in](char side, double p, int& qty) {
        in.Add(QStringLiteral("StopAdd %1 %2").arg(side).arg(p));
        qty = 1;
    };
    g->StopOrderEvent = [&in](char side, double p, int) { in.Add(QStringLiteral("StopOrder %1 %2").arg(side).arg(p)); };
    TKivoSpeedGrid* raw = g.get();
    Subject s;
    s.failed = [raw] {
        raw->SetPriceMastInfo(AsBytes(QByteArray(TPriceMast::Size, '\0')));
        raw->SetPriceHogaInfo(AsBytes(QByteArray(TPriceHoga::Size, '\0')));
    };
    s.arrives = [raw] {
        raw->SetPriceMastInfo(AsBytes(MastRec(kFut, 35200)));
        raw->SetPriceHogaInfo(AsBytes(LadderHogaRec(35285, 35280)));
    };
    // No wheel: the host scrolls it.
    s.scroll = [raw] {
        raw->SetHogaMove(true);
        raw->MoveHoga(3);
    };
    s.grid = std::move(g);
    return s;
}

struct Case {
    const char* name;
    std::function<Subject(Intents&)> make;
};

std::vector<Case> Cases()
{
    using S3 = TKivoSpeed3OrderGrid;
    using SO = TKivoSpeedOrderGrid;
    return {
        {"quantity_9_columns",
         [](Intents& in) {
             return ItemLadder<TKivoSpeed2OrderGrid>(in, [](auto& g) {
                 g.SetColumStyle(cs9Colum);
                 g.SetTot5Hoga(true);
             });
         }},
        {"quantity_7_columns",
         [](Intents& in) {
             return ItemLadder<TKivoSpeed2OrderGrid>(in, [](auto& g) {
                 g.SetColumStyle(cs7Colum);
                 g.SetTot5Hoga(true);
             });
         }},
        {"exchange_11_columns",
         [](Intents& in) { return ItemLadder<TKivoSpeed4OrderGrid>(in, [](auto& g) { g.SetColumStyle(cs9Colum); }); }},
        {"exchange_9_columns",
         [](Intents& in) { return ItemLadder<TKivoSpeed4OrderGrid>(in, [](auto& g) { g.SetColumStyle(cs7Colum); }); }},
        {"market_7_columns", [](Intents& in) { return ItemLadder<S3>(in, [](auto& g) { g.SetColumStyle(S3::cs7Colum); }); }},
        {"market_5_columns", [](Intents& in) { return ItemLadder<S3>(in, [](auto& g) { g.SetColumStyle(S3::cs5Colum); }); }},
        {"match_7_columns",
         [](Intents& in) {
             return ItemLadder<SO>(in, [](auto& g) {
                 g.SetColumStyle(SO::cs7Colum);
                 g.SetTot5Hoga(true);
             });
         }},
        {"match_5_columns",
         [](Intents& in) {
             return ItemLadder<SO>(in, [](auto& g) {
                 g.SetColumStyle(SO::cs5Colum);
                 g.SetTot5Hoga(true);
             });
         }},
        {"raw_7_columns", [](Intents& in) { return RawLadder(in, UKivoSpeedGrid::cs7Colum); }},
        {"raw_5_columns", [](Intents& in) { return RawLadder(in, UKivoSpeedGrid::cs5Colum); }},
    };
}

// Real input through the window, each gesture past the double-click time of the one before.
class Pointer {
public:
    explicit Pointer(TLadderGridBase& g) : FGrid(g) {}
    QPoint At(int c, int r) const { return FGrid.CellRect(c, r).center(); }
    void Click(int c, int r)
    {
        Apart();
        QTest::mouseMove(FGrid.windowHandle(), At(c, r));
        QTest::mouseClick(FGrid.windowHandle(), Qt::LeftButton, {}, At(c, r));
    }
    void DoubleClick(int c, int r)
    {
        Apart();
        QTest::mouseMove(FGrid.windowHandle(), At(c, r));
        QTest::mouseDClick(FGrid.windowHandle(), Qt::LeftButton, {}, At(c, r));
    }

private:
    static void Apart() { QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval + 1; }
    TLadderGridBase& FGrid;
};

// Every gesture that makes an order, a stop or a price click, on every price
// row (no order or stop is open to move or cancel), and the summary row's
// buttons.
void EveryGesture(TLadderGridBase& g)
{
    Pointer at(g);
    if (g.SummaryRow() >= 0)
        for (int c = 0; c < g.ColCount(); ++c)
            at.Click(c, g.SummaryRow());
    for (int r = g.FirstDataRow(); r < g.TotHogaRow(); ++r) {
        at.Click(g.HogaCol(), r);
        for (int c : {g.SellOrderCol(), g.BuyOrderCol()}) {
            at.Click(c, r);
            at.DoubleClick(c, r);
        }
        for (int c : {g.SellStopCol(), g.BuyStopCol()})
            if (c >= 0)
                at.DoubleClick(c, r);
    }
}

// The number texts a paint of the price rows draws.
QStringList PricesShown(TLadderGridBase& g)
{
    celltest::CellTextRecorder probe;
    g.repaint();
    QStringList shown;
    for (const celltest::DrawnCellText& d : probe.texts) {
        const TGridCoord at = CellOf(g, d).at;
        if (at.X == g.HogaCol() && g.IsDataRow(at.Y) && IsNumberText(d.asked))
            shown << d.asked;
    }
    return shown;
}

}  // namespace

TEST(LadderWithoutPrices, ShowsNoPriceAndTurnsNoClickIntoAnOrderOrStop)
{
    TraderFont trader;
    int runs = 0, shown = 0, intents = 0, orders = 0;
    for (const Case& c : Cases())
        for (State state : {State::BeforeMaster, State::FailedMaster})
            for (bool wheel : {false, true}) {
                const QString where = QStringLiteral("%1, %2%3").arg(
                    QLatin1String(c.name),
                    state == State::BeforeMaster ? QStringLiteral("before the master")
                                                 : QStringLiteral("after a failed master"),
                    wheel ? QStringLiteral(", scrolled") : QString());
                SCOPED_TRACE(where.toStdString());
                Intents in;
                Subject s = c.make(in);
                TLadderGridBase& g = *s.grid;
                g.resize(560, 600);
                g.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
                if (state == State::FailedMaster)
                    s.failed();
                if (wheel)
                    s.scroll();
                const QStringList prices = PricesShown(g);
                EXPECT_TRUE(prices.isEmpty()) << prices.join(u' ').toStdString();
                shown += int(prices.size());
                EveryGesture(g);
                EXPECT_TRUE(in.lines.isEmpty()) << in.lines.size() << ": " << in.lines.mid(0, 6).join(u';').toStdString();
                intents += int(in.lines.size());
                ++runs;
                if (!prices.isEmpty() || !in.lines.isEmpty())
                    std::cout << where.toStdString() << ": " << prices.size() << " prices shown, " << in.lines.size()
                              << " orders and stops made\n";
                // The master and a quote: a click on a price row's order cell orders there.
                s.arrives();
                in.lines.clear();
                const int row = g.FirstDataRow() + 4;
                const double price = g.Core().RowPrice(g.ListIndex(row));
                ASSERT_GT(price, 300.0);
                EXPECT_FALSE(PricesShown(g).isEmpty());
                Pointer(g).Click(g.SellOrderCol(), row);
                ASSERT_EQ(in.lines.size(), 1);
                EXPECT_TRUE(in.lines[0].endsWith(QStringLiteral(" %1").arg(price))) << in.lines[0].toStdString();
                orders += 1;
            }
    std::cout << runs << " ladders without price: " << shown << " prices shown, " << intents
              << " orders and stops made\n";
    EXPECT_EQ(runs, 40);
    EXPECT_EQ(orders, 40);
}
