// The stop book and the gathering of open orders: triggers on the last price,
// re-entrant handlers, the book dropped by a new instrument, a new
// instrument's first price and a last price of 0 in all five ladders, and
// events of at most 500 order numbers.

#include "controls/ladder/UKivoSpeed3OrderGrid.h"
#include "controls/ladder/UKivoSpeedGrid.h"
#include "controls/ladder/UKivoSpeedOrderGrid.h"
#include "tests/controls/ladder/support_LadderHarness.h"
#include "tests/controls/ladder/support_RawRecords.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;

namespace {

// A ladder with the standard position and the given stops (side, price, qty, tick).
struct Booked {
    Booked(Kind kind, std::initializer_list<std::tuple<int, double, int, int>> stops) : l(kind)
    {
        rec.Attach(l.events(), &l.widget());
        l.Apply(Preset::Standard, rec);
        for (const auto& [side, price, qty, tick] : stops) {
            rec.stopQty = qty;
            rec.stopTick = tick;
            l.DoubleClick(At(side == 1 ? Col::SellStop : Col::BuyStop, price));
        }
        rec.lines.clear();
    }
    Ladder l;
    Recorder rec;
};

// Any of the five ladders, shown, behind the calls of the last-price tests.
class AnyLadder {
public:
    virtual ~AnyLadder() = default;
    virtual const char* Name() const = 0;
    // A new instrument's master, then its quote one tick apart from bestSell and bestBuy.
    virtual void Instrument(const QString& code, double bestSell, double bestBuy) = 0;
    virtual void Last(double price) = 0;
    // A stop made by a double click on the side's stop cell of the price's row.
    virtual void StopAt(int side, double price, int qty, int tick) = 0;
    virtual const TLadderCore& Core() const = 0;
    QString Take()
    {
        const QString s = lines.join(" | ");
        lines.clear();
        return s;
    }
    QString Stops() const
    {
        auto side = [](const std::vector<TStopEntry>& l) {
            QStringList s;
            for (const auto& e : l)
                s << QStringLiteral("%1,%2,%3").arg(e.Stop->iOrderQty).arg(e.Stop->iOrderTick).arg(P(e.Stop->dStopPrice));
            return "[" + s.join(';') + "]";
        };
        return "S" + side(Core().SellStopList()) + " B" + side(Core().BuyStopList());
    }
    QStringList lines;

protected:
    void DoubleClickAt(CellGrid& g, int col, int row)
    {
        const QPoint at = g.CellRect(col, row).center();
        QTest::mouseMove(g.windowHandle(), at);
        QTest::mouseDClick(g.windowHandle(), Qt::LeftButton, {}, at);
    }
    template <class G>
    int RowOf(const G& g, double price) const
    {
        for (int i = 0; i < Core().Count(); ++i)
            if (std::fabs(Core().RowPrice(i) - price) < 1e-7)
                return g.RowOfIndex(i);
        return -1;
    }
    static void Show(QWidget& w)
    {
        w.resize(560, 640);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            qWarning("ladder window not exposed");
    }
};

void LayOut(TQtyLadderGrid&) {}
void LayOut(TKivoSpeed3OrderGrid& g)
{
    g.SetColumStyle(TKivoSpeed3OrderGrid::cs7Colum);
    g.SetHogaCount(20);
}
void LayOut(TKivoSpeedOrderGrid& g)
{
    g.SetColumStyle(TKivoSpeedOrderGrid::cs7Colum);
    g.SetHogaCount(20);
}

// The four ladders fed with transaction items.
template <class G>
class ItemLadder : public AnyLadder {
public:
    explicit ItemLadder(const char* name) : FName(name)
    {
        LayOut(g);
        Show(g);
        rec.Attach(g, &g);
    }
    const char* Name() const override { return FName; }
    void Instrument(const QString& code, double bestSell, double bestBuy) override
    {
        g.SetCode(code);
        g.UpdateMaster(host.Master(2.50, 3.25, 1.75));
        g.UpdateHoga(host.Hoga(LadderQuote(bestSell, bestBuy)));
        Sync();
    }
    void Last(double price) override
    {
        g.UpdatePrice(host.Price(price, 2.50, 2.56, 2.44));
        Sync();
    }
    void StopAt(int side, double price, int qty, int tick) override
    {
        rec.stopQty = qty;
        rec.stopTick = tick;
        DoubleClickAt(g, side == 1 ? g.SellStopCol() : g.BuyStopCol(), RowOf(g, price));
        Sync();
    }
    const TLadderCore& Core() const override { return g.Core(); }

private:
    // The recorder's lines, without the host's stop questions.
    void Sync()
    {
        for (const QString& l : rec.lines)
            if (!l.startsWith(QLatin1String("StopNew")))
                lines << l;
        rec.lines.clear();
    }
    const char* FName;
    Recorder rec;
    HostItems host;
    G g;  // goes first: its handlers point at the recorder
};

// The ladder fed with raw records.
class RawLadder : public AnyLadder {
public:
    RawLadder()
    {
        Show(g);
        g.StopAddEvent = [this](char, double, int& q) { q = FQty; };
        g.StopOrderEvent = [this](char s, double p, int q) {
            lines << QStringLiteral("Stp(%1,%2,%3)").arg(QLatin1Char(s)).arg(P(p)).arg(q);
        };
        g.StopChangeEvent = [this](QObject*) { lines << QStringLiteral("StopChange"); };
    }
    ~RawLadder() override
    {
        g.StopAddEvent = nullptr;
        g.StopOrderEvent = nullptr;
        g.StopChangeEvent = nullptr;
    }
    const char* Name() const override { return "raw-record ladder"; }
    void Instrument(const QString& code, double bestSell, double bestBuy) override
    {
        using namespace kivo::UKivoSpeedGrid;
        using namespace kivo::UKivoSpeedGrid::test;
        g.SetPriceMastInfo(AsBytes(MastRec(code, 250)));
        g.SetPriceHogaInfo(AsBytes(LadderHogaRec(std::llround(bestSell * 100), std::llround(bestBuy * 100))));
    }
    void Last(double price) override
    {
        g.UpdatePriceCurrInfo(kivo::UKivoSpeedGrid::AsBytes(kivo::UKivoSpeedGrid::test::CurrRec(std::llround(price * 100))));
    }
    void StopAt(int side, double price, int qty, int tick) override
    {
        FQty = qty;
        g.SetStopOrderTic(tick);
        DoubleClickAt(g, side == 1 ? g.SellStopCol() : g.BuyStopCol(), RowOf(g, price));
    }
    const TLadderCore& Core() const override { return g.Core(); }

private:
    kivo::UKivoSpeedGrid::TKivoSpeedGrid g;
    int FQty = 0;
};

std::vector<std::unique_ptr<AnyLadder>> FiveLadders()
{
    std::vector<std::unique_ptr<AnyLadder>> out;
    out.push_back(std::make_unique<ItemLadder<TKivoSpeed2OrderGrid>>("quantity ladder"));
    out.push_back(std::make_unique<ItemLadder<TKivoSpeed4OrderGrid>>("exchange-aware ladder"));
    out.push_back(std::make_unique<ItemLadder<TKivoSpeed3OrderGrid>>("market-column ladder"));
    out.push_back(std::make_unique<ItemLadder<TKivoSpeedOrderGrid>>("match-column ladder"));
    out.push_back(std::make_unique<RawLadder>());
    return out;
}

}  // namespace

// A new instrument has no previous price: its first last price triggers the
// stops at that price only, whatever the last instrument's price was, and a
// stop may stand at the last instrument's price.
TEST(StopBook, ANewInstrumentStartsWithoutALastPrice)
{
    struct Case {
        const char* name;
        double before;  // the last price of the instrument before
        const char* want;
        const char* stops;
    };
    const Case cases[] = {
        {"from below", 2.40, "StopChange | Stp(2,2.56,5)", "S[] B[5,1,2.53]"},
        {"at a stop's price", 2.53, "StopChange | Stp(2,2.56,5)", "S[] B[5,1,2.53]"},
        {"from above", 2.70, "StopChange | Stp(2,2.56,5)", "S[] B[5,1,2.53]"},
    };
    for (const Case& c : cases) {
        for (auto& l : FiveLadders()) {
            SCOPED_TRACE(std::string(c.name) + " [" + l->Name() + "]");
            l->Instrument(QStringLiteral("201W9250"), 2.50, 2.49);
            l->Last(c.before);
            l->Instrument(QStringLiteral("201W9255"), 2.50, 2.49);
            l->StopAt(2, 2.55, 5, 1);
            l->StopAt(2, 2.53, 5, 1);
            l->Take();
            l->Last(2.55);
            EXPECT_EQ(l->Take().toStdString(), c.want);
            EXPECT_EQ(l->Stops().toStdString(), c.stops);
        }
    }
}

// A last price of 0 is no price: it triggers nothing and the next price is
// measured from the last real one.
TEST(StopBook, ALastPriceOfZeroIsNoPrice)
{
    for (auto& l : FiveLadders()) {
        SCOPED_TRACE(l->Name());
        l->Instrument(QStringLiteral("201W9250"), 2.50, 2.49);
        l->Last(2.52);
        l->StopAt(1, 2.48, 3, 1);
        l->StopAt(2, 2.55, 4, 2);
        l->Take();
        const std::pair<double, const char*> steps[] = {
            {0.0, ""}, {2.52, ""}, {0.0, ""}, {2.53, ""}, {2.48, "StopChange | Stp(1,2.47,3)"}, {2.55, "StopChange | Stp(2,2.57,4)"},
        };
        for (const auto& [price, want] : steps) {
            SCOPED_TRACE(price);
            l->Last(price);
            EXPECT_EQ(l->Take().toStdString(), want);
        }
        EXPECT_EQ(l->Stops().toStdString(), "S[] B[]");
    }
}

TEST(StopBook, TriggersWhenReachedOrCrossed)
{
    struct Case {
        const char* name;
        std::vector<double> lasts;  // after the standard last price 2.52
        QStringList want;
    };
    const Case cases[] = {
        {"reached, passing another on the way", {2.55}, {"StopChange", "Stp(2,2.57,4)", "StopChange", "Stp(2,2.56,1)"}},
        // From 2.52 to 2.56 in one jump passes 2.54 and 2.55: both buy stops, in list order.
        {"gap upwards", {2.56}, {"StopChange", "Stp(2,2.57,4)", "StopChange", "Stp(2,2.56,1)"}},
        {"below, then reached", {2.50, 2.53, 2.54}, {"StopChange", "Stp(2,2.56,1)"}},
        // Down through 2.48 and 2.46: sell stops first, each with its own event pair.
        {"gap downwards", {2.45}, {"StopChange", "Stp(1,2.47,3)", "StopChange", "Stp(1,2.45,2)"}},
        {"not reached", {2.49, 2.53}, {}},
        {"back and forth", {2.46, 2.55}, {"StopChange", "Stp(1,2.47,3)", "StopChange", "Stp(1,2.45,2)", "StopChange",
                                          "Stp(2,2.57,4)", "StopChange", "Stp(2,2.56,1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Booked b(Kind::Qty, {{2, 2.55, 4, 2}, {1, 2.48, 3, 1}, {2, 2.54, 1, 2}, {1, 2.46, 2, 1}});
        for (double p : c.lasts)
            b.l.LastPrice(p);
        EXPECT_EQ(b.rec.lines.join(" | ").toStdString(), c.want.join(" | ").toStdString());
    }
}

TEST(StopBook, FirstLastPriceTriggersOnEqualityOnly)
{
    Ladder l(Kind::Exch);
    Recorder rec;
    rec.Attach(l.events(), &l.widget());
    l.Master(2.50, 3.25, 1.75);
    l.Hoga(LadderQuote(2.50, 2.49));
    rec.stopQty = 5;
    rec.stopTick = 1;
    l.DoubleClick(At(Col::BuyStop, 2.55));
    l.DoubleClick(At(Col::BuyStop, 2.53));
    rec.lines.clear();
    l.LastPrice(2.55);  // no last price before: 2.53 is not crossed
    EXPECT_EQ(rec.lines.join(" | ").toStdString(), "StopChange | Stp(2,2.56,5)");
    EXPECT_EQ(l.Stops().toStdString(), "S[] B[5,1,2.53]");
}

TEST(StopBook, OrderPricesAfterTheTick)
{
    struct Case {
        const char* name;
        Kind kind;
        TExchType exch;
        double tick, quoteSell, stop;
        int side, qty, ticks;
        const char* want;
    };
    const Case cases[] = {
        {"family rule across 3.00", Kind::Qty, etKospi, 0.01, 3.05, 3.05, 2, 8, 1, "Stp(2,3.1,8)"},
        {"exchange ladder, family rule", Kind::Exch, etKospi, 0.01, 3.00, 2.98, 2, 5, 2, "Stp(2,3,5)"},
        {"exchange ladder, fixed tick", Kind::Exch, etGlobal, 0.25, 100.0, 100.0, 2, 5, 2, "Stp(2,100.5,5)"},
        // A sell stop stepping below the first tick orders at the lowest price, not at 0.
        {"stepped to 0: lowest price", Kind::Qty, etKospi, 0.01, 0.05, 0.01, 1, 4, 1, "Stp(1,0.01,4)"},
        {"stepped to 0, fixed tick", Kind::Exch, etGlobal, 0.25, 1.0, 0.25, 1, 4, 3, "Stp(1,0.25,4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ladder l(c.kind);
        Recorder rec;
        rec.Attach(l.events(), &l.widget());
        if (l.exch()) {
            l.exch()->SetExchType(c.exch);
            l.exch()->SetTickSize(c.tick);
        }
        l.Master(c.quoteSell, 0, 0);
        Quote q = LadderQuote(c.quoteSell, c.quoteSell - c.tick, c.tick);
        l.Hoga(q);
        l.LastPrice(c.quoteSell + 10 * c.tick * (c.side == 1 ? 1 : -1));
        rec.stopQty = c.qty;
        rec.stopTick = c.ticks;
        l.DoubleClick(At(c.side == 1 ? Col::SellStop : Col::BuyStop, c.stop));
        rec.lines.clear();
        l.LastPrice(c.stop);
        EXPECT_EQ(rec.lines.join(" | ").toStdString(), std::string("StopChange | ") + c.want);
    }
}

TEST(StopBook, LastPriceTheSamePriceAfterScaling)
{
    Booked b(Kind::Exch, {{1, 2.50, 2, 1}});
    b.l.LastPrice(2.5004);  // 250.04 rounds to 250
    EXPECT_EQ(b.rec.lines.join(" | ").toStdString(), "StopChange | Stp(1,2.49,2)");
}

TEST(StopBook, HandlersMayCallTheLadder)
{
    Booked b(Kind::Qty, {{2, 2.55, 4, 2}, {2, 2.54, 1, 2}, {1, 2.48, 3, 1}});
    // The host starts a new instrument inside the first stop order: the book is
    // gone, so the second stop that the gap passed is not ordered.
    int calls = 0;
    b.rec.insideOrderStp = [&] {
        if (++calls == 1)
            b.l.Master(2.50, 3.25, 1.75);
    };
    b.l.LastPrice(2.56);
    EXPECT_EQ(b.rec.lines.join(" | ").toStdString(), "StopChange | Stp(2,2.57,4) | StopChange");
    EXPECT_EQ(b.l.Stops().toStdString(), "S[] B[]");
    EXPECT_EQ(b.l.core().Data.TotBuyStop, 0);
}

TEST(StopBook, ResetListTellsOfDroppedStops)
{
    Booked b(Kind::Exch, {{1, 2.48, 3, 1}});
    b.l.Master(2.50, 3.25, 1.75);
    EXPECT_EQ(b.rec.lines.join(" | ").toStdString(), "StopChange");
    b.rec.lines.clear();
    b.l.Master(2.50, 3.25, 1.75);  // nothing left to drop
    b.l.exch()->SetHogaCount(30);
    EXPECT_TRUE(b.rec.lines.isEmpty());
}

TEST(StopBook, StopsLiveOnInSevenColumns)
{
    Booked b(Kind::Qty, {{2, 2.55, 4, 2}});
    b.l.qty()->SetColumStyle(cs7Colum);
    b.l.Click(On(Col::Price, Row::Tail));  // cancel everything removes them
    EXPECT_EQ(b.rec.lines.join(" | ").toStdString(),
              "Clr(1,0,2,1,[11]) | Clr(2,0,8,2,[7,9]) | StopChange | StopChange");
    EXPECT_EQ(b.l.Stops().toStdString(), "S[] B[]");
}

TEST(Gathering, MoreThan500OrdersInConsecutiveEvents)
{
    for (int n : {499, 500, 501, 1000, 1203}) {
        SCOPED_TRACE(n);
        Ladder l(Kind::Qty);
        Recorder rec;
        rec.Attach(l.events(), &l.widget());
        std::vector<int> seen;
        int qtySum = 0;
        l.events().OnOrderClr = [&](int side, double price, int qty, int cnt, const TOrderNos& nos) {
            EXPECT_EQ(side, 2);
            EXPECT_DOUBLE_EQ(price, 2.45);
            EXPECT_GT(cnt, 0);
            EXPECT_LE(cnt, kOrderNoCount);
            int q = 0;
            for (int i = 0; i < kOrderNoCount; ++i) {
                if (i < cnt) {
                    seen.push_back(nos[size_t(i)]);
                    q += 1 + nos[size_t(i)] % 3;
                } else {
                    EXPECT_EQ(nos[size_t(i)], 0);
                }
            }
            EXPECT_EQ(qty, q);
            qtySum += qty;
        };
        l.Master(2.50, 3.25, 1.75);
        l.Hoga(LadderQuote(2.50, 2.49));
        std::vector<MatchRow> rows;
        for (int i = 1; i <= n; ++i)
            rows.push_back({kCode, i, 2, 2.45, 1 + i % 3});
        l.Match(rows);
        l.Move(At(Col::BuyOrder, 2.45));
        l.Press(At(Col::BuyOrder, 2.45));
        l.Release(Outside());
        std::vector<int> want(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            want[size_t(i)] = i + 1;
        EXPECT_EQ(seen, want);  // each order in exactly one event, in list order
    }
}
