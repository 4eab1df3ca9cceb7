// How the ladders paint their cells, checked as cell looks (fill, text,
// colour, bold, frame, edge) with the locale pinned to en_US.

#include "tests/controls/ladder/support_LadderHarness.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::ladder;
using namespace kivo::ladder::test;

namespace {

struct PinLocale {
    PinLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~PinLocale() { QLocale::setDefault(QLocale::c()); }
};

TCellPaint Spec(Ladder& l, Col c, double price)
{
    const Cell cell = At(c, price);
    return l.qty() ? l.qty()->CellSpec(l.ColIndex(c), l.RowIndex(cell))
                   : l.exch()->CellSpec(l.ColIndex(c), l.RowIndex(cell));
}

TCellPaint SpecOn(Ladder& l, Col c, Row r)
{
    const Cell cell = On(c, r);
    return l.qty() ? l.qty()->CellSpec(l.ColIndex(c), l.RowIndex(cell))
                   : l.exch()->CellSpec(l.ColIndex(c), l.RowIndex(cell));
}

QString Hex(TColor c)
{
    return QStringLiteral("$%1").arg(quint32(c), 8, 16, QChar('0')).toUpper();
}

// One line per cell: back colour, text, text colour, bold, frame colour and width.
QString Look(const TCellPaint& s)
{
    return QStringLiteral("%1 '%2' %3%4%5")
        .arg(s.Fill == TCellPaint::fNone ? "none" : Hex(s.Back), s.Text, Hex(s.TextColor), s.Bold ? " bold" : "",
             s.FrameWidth ? QStringLiteral(" frame %1/%2").arg(Hex(s.FrameColor)).arg(s.FrameWidth) : QString());
}

}  // namespace

TEST(LadderPaint, QuantityLadderPriceColumn)
{
    PinLocale pin;
    Ladder l(Kind::Qty);
    Recorder rec;
    rec.Attach(l.events(), &l.widget());
    l.Master(2.48, 3.25, 1.75);
    l.Hoga(LadderQuote(2.50, 2.49));
    l.Move(On(Col::Price, Row::Header));
    // Before the day's range is known no positive price lies inside it.
    EXPECT_EQ(Look(Spec(l, Col::Price, 2.50)).toStdString(), "$00E6FFFF '2.50' $000000FF");
    l.LastPrice(2.58, 2.50, 2.56, 2.44);
    struct Case {
        double price;
        const char* look;
    };
    const Case cases[] = {
        {2.50, "$00FBFFFF '2.50' $00000033"},  // the open, above the base: the open's colour
        {2.56, "$00FBFFFF '2.56' $000000FF"},  // inside the range, above the base
        {2.44, "$00FBFFFF '2.44' $00FF0000"},  // inside, below the base
        {2.48, "$00FBFFFF '2.48' $00000000"},  // at the base
        {2.57, "$00E6FFFF '2.57' $000000FF"},  // outside the range
        {2.58, "$0032C8C8 '2.58' $000000FF"},  // the last price, even outside the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(Look(Spec(l, Col::Price, c.price)).toStdString(), c.look);
    }
    l.qty()->SetCurrAmtColor(0x00112233);
    EXPECT_EQ(Spec(l, Col::Price, 2.58).Back, 0x00112233);
    l.qty()->SetCurrAmtColor(0x0032C8C8);
    l.qty()->SetHogaBackColor(false);
    EXPECT_EQ(Look(Spec(l, Col::Price, 2.56)).toStdString(), "$00E6FFFF '2.56' $000000FF bold");
    EXPECT_EQ(Look(Spec(l, Col::Price, 2.57)).toStdString(), "$00E6FFFF '2.57' $000000FF");

    // Position frames: a buy position averaging 3.02 on the 3.00 row, a sell
    // position on the 3.05 row; the hover row has the black frame instead.
    l.Hoga(LadderQuote(3.05, 3.00));
    l.qty()->SetJango(true);
    l.Jango({{kCode, 2, 1, 3.02}});
    EXPECT_EQ(Spec(l, Col::Price, 3.00).FrameColor, 0x000000FF);
    EXPECT_EQ(Spec(l, Col::Price, 3.00).FrameWidth, 2);
    EXPECT_EQ(Spec(l, Col::Price, 3.05).FrameWidth, 0);
    l.Jango({{kCode, 1, 1, 3.02}});
    EXPECT_EQ(Spec(l, Col::Price, 3.05).FrameColor, 0x00FF0000);
    EXPECT_EQ(Spec(l, Col::Price, 3.00).FrameWidth, 0);
    l.Move(At(Col::SellQty, 3.05));
    EXPECT_EQ(Look(Spec(l, Col::Price, 3.05)).toStdString().find("frame $00000000/1") != std::string::npos, true);
    l.Jango({{kCode, 2, 1, 2.99}});
    int framed = 0;
    for (int i = 0; i < l.core().Count(); ++i)
        framed += l.qty()->CellSpec(l.qty()->HogaCol(), l.qty()->RowOfIndex(i)).FrameWidth == 2;
    EXPECT_EQ(framed, 1);  // 2.99 only
}

TEST(LadderPaint, QuantityLadderOtherCells)
{
    PinLocale pin;
    Ladder l(Kind::Qty);
    Recorder rec;
    rec.Attach(l.events(), &l.widget());
    l.Apply(Preset::Standard, rec);
    rec.stopQty = 1500;
    rec.stopTick = 3;
    l.DoubleClick(At(Col::SellStop, 2.47));
    l.Move(On(Col::Price, Row::Header));
    EXPECT_EQ(Look(Spec(l, Col::SellStop, 2.47)).toStdString(), "$00FFEEEE '1,500(-3)' $00000000");
    EXPECT_EQ(Look(Spec(l, Col::BuyOrder, 2.45)).toStdString(), "$00FFFFFF '8' $00000000");
    EXPECT_EQ(Look(Spec(l, Col::SellQty, 2.51)).toStdString(), "$00FFD9D9 '20' $00000000");
    EXPECT_EQ(Look(Spec(l, Col::BuyCnt, 2.49)).toStdString(), "$00DBDBFF '2' $00000000");
    EXPECT_EQ(Look(Spec(l, Col::SellQty, 2.49)).toStdString(), "none '' $00000000");
    l.qty()->SetStopTick(false);
    EXPECT_EQ(Spec(l, Col::SellStop, 2.47).Text.toStdString(), "1,500");
    // Hover and pressed cells: the select colour and white text; pressed sunken.
    l.Move(At(Col::BuyQty, 2.49));
    EXPECT_EQ(Look(Spec(l, Col::BuyQty, 2.49)).toStdString(), "$000000FF '15' $00FFFFFF");
    l.Press(At(Col::BuyQty, 2.49));
    l.Release(At(Col::BuyQty, 2.49));
    l.Move(At(Col::SellOrder, 2.50));
    l.Press(At(Col::SellOrder, 2.50));
    const TCellPaint pushed = Spec(l, Col::SellOrder, 2.50);
    EXPECT_EQ(pushed.Back, 0x00FF0000);
    EXPECT_EQ(pushed.EdgeSides, unsigned(EdgeLeft | EdgeTop));
    EXPECT_EQ(pushed.Edge, TEdgeKind::Sunken);
    l.Release(Outside());

    // Totals, the five-level row and its market buttons.
    EXPECT_EQ(Look(SpecOn(l, Col::SellStop, Row::Totals)).toStdString(), "$00E6FFFF '1,500' $00FF0000");
    EXPECT_EQ(Look(SpecOn(l, Col::BuyStop, Row::Totals)).toStdString(), "$00E6FFFF '' $000000FF");
    EXPECT_EQ(Look(SpecOn(l, Col::BuyOrder, Row::Totals)).toStdString(), "$00E6FFFF '8' $000000FF");
    EXPECT_EQ(Look(SpecOn(l, Col::Price, Row::Totals)).toStdString(), "$00E6FFFF '-25' $00FF0000");
    EXPECT_EQ(Look(SpecOn(l, Col::Price, Row::Market)).toStdString(), "$00E6FFFF '75' $000000FF");
    EXPECT_EQ(Look(SpecOn(l, Col::SellQty, Row::Market)).toStdString(), "none '150' $00FF0000");
    const TCellPaint mkt = SpecOn(l, Col::SellStop, Row::Market);
    EXPECT_EQ(mkt.Text.toStdString(), "매도시장가");
    EXPECT_EQ(mkt.Fill, TCellPaint::fGradient);
    EXPECT_EQ(mkt.Back, 0x00EBCDBE);
    EXPECT_EQ(mkt.Rect, SpecOn(l, Col::SellOrder, Row::Market).Rect);  // one button over both cells
    EXPECT_EQ(mkt.EdgeSides, unsigned(EdgeRight | EdgeBottom));
    l.qty()->SetGradient(false);
    EXPECT_EQ(SpecOn(l, Col::BuyOrder, Row::Market).Fill, TCellPaint::fPlain);

    // Header and tail labels keep the font of creation; a short list leaves labels empty.
    const QFont before = l.qty()->FixedFont();
    QFont big = l.widget().font();
    big.setPointSize(big.pointSize() + 6);
    l.widget().setFont(big);
    EXPECT_EQ(l.qty()->FixedFont(), before);
    EXPECT_TRUE(SpecOn(l, Col::Price, Row::Header).FixedFont);
    l.qty()->SetHeader9({"A", "B"});
    EXPECT_EQ(SpecOn(l, Col::SellStop, Row::Header).Text.toStdString(), "A");
    EXPECT_EQ(SpecOn(l, Col::Price, Row::Header).Text.toStdString(), "");
    l.widget().repaint();  // painting with the short list does not fail
}

TEST(LadderPaint, ExchangeLadderSidePriceColumns)
{
    PinLocale pin;
    Ladder l(Kind::Exch);
    Recorder rec;
    rec.Attach(l.events(), &l.widget());
    // Before master data the limit prices are 0: every present price is outside them.
    l.Hoga(LadderQuote(2.50, 2.49));
    EXPECT_EQ(Spec(l, Col::Price, 2.50).Back, 0x00FBFFFF);
    l.Master(2.48, 3.25, 1.75);
    l.Hoga(LadderQuote(2.50, 2.49));
    l.LastPrice(2.52, 2.50, 2.60, 2.40);
    l.Move(On(Col::Price, Row::Header));
    EXPECT_EQ(Spec(l, Col::Price, 2.50).Back, 0x00E6FFFF);
    struct Case {
        double price;
        const char* left;
    };
    const Case left[] = {
        {2.60, "$00E1BFF5 '고' $00000000"}, {2.55, "$00E1BFF5 '' $00000000"}, {2.50, "$00E6FFFF '시' $00000000"},
        {2.45, "$00EBCDBE '' $00000000"},   {2.41, "$00EBCDBE '' $00000000"},
    };
    for (const Case& c : left) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(Look(Spec(l, Col::Left, c.price)).toStdString(), c.left);
    }
    l.LastPrice(2.53, 2.41, 2.60, 2.41);  // the open equal to the low
    EXPECT_EQ(Look(Spec(l, Col::Left, 2.41)).toStdString(), "$00E6FFFF '시' $00000000");
    EXPECT_EQ(Spec(l, Col::Left, 2.50).Back, 0x00E1BFF5);

    // Right column: buy position 2.50, target 2.60, cut 2.45.
    l.Jango({{kCode, 2, 3, 2.50}});
    l.exch()->UpdateStopLose(2.60, 2.45, 0, 0);
    const Case buy[] = {
        {2.60, "$00E1BFF5 'P' $00000000"}, {2.55, "$00E1BFF5 '' $00000000"}, {2.50, "$00E6FFFF 'B' $00000000"},
        {2.47, "$00EBCDBE '' $00000000"},  {2.45, "$00EBCDBE 'L' $00000000"}, {2.44, "$00FFFFFF '' $00000000"},
    };
    for (const Case& c : buy) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(Look(Spec(l, Col::Right, c.price)).toStdString(), c.left);
    }
    // Sell position 2.50, target 2.40, cut 2.55.
    l.Jango({{kCode, 1, 3, 2.50}});
    l.exch()->UpdateStopLose(2.40, 2.55, 0, 0);
    const Case sell[] = {
        {2.56, "$00FFFFFF '' $00000000"}, {2.55, "$00EBCDBE 'L' $00000000"}, {2.50, "$00E6FFFF 'S' $00000000"},
        {2.45, "$00E1BFF5 '' $00000000"},
    };
    for (const Case& c : sell) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(Look(Spec(l, Col::Right, c.price)).toStdString(), c.left);
    }
    // Without target and cut only the entry row; another instrument: nothing.
    l.exch()->UpdateStopLose(0, 0, 0, 0);
    EXPECT_EQ(Look(Spec(l, Col::Right, 2.52)).toStdString(), "$00FFFFFF '' $00000000");
    EXPECT_EQ(Spec(l, Col::Right, 2.50).Text.toStdString(), "S");
    l.Jango({{"OTHER", 1, 3, 2.50}});
    EXPECT_EQ(Look(Spec(l, Col::Right, 2.50)).toStdString(), "$00FFFFFF '' $00000000");
}

TEST(LadderPaint, ExchangeLadderPricesAndButtons)
{
    PinLocale pin;
    Ladder l(Kind::Exch);
    Recorder rec;
    rec.Attach(l.events(), &l.widget());
    l.Master(3.00, 4.00, 2.00);
    l.Hoga(LadderQuote(3.05, 3.00));
    l.Move(On(Col::Price, Row::Header));
    l.exch()->SetJango(true);
    l.Jango({{kCode, 2, 1, 3.02}});
    EXPECT_EQ(Spec(l, Col::Price, 3.00).FrameWidth, 2);
    l.exch()->SetExchType(etGlobal);
    EXPECT_EQ(Spec(l, Col::Price, 3.00).FrameWidth, 0);  // no zone rule under etGlobal
    EXPECT_EQ(Spec(l, Col::Price, 3.05).FrameWidth, 0);

    // TotHogaSum -1500 across the three price cells, centred, in blue.
    Quote q = LadderQuote(3.05, 3.00);
    q.totSell = 2500;
    q.totBuy = 1000;
    l.Hoga(q);
    const TCellPaint tot = SpecOn(l, Col::Left, Row::Totals);
    EXPECT_EQ(Look(tot).toStdString(), "$00E6FFFF '-1,500' $00FF0000");
    EXPECT_EQ(tot.Align, caCenter);
    EXPECT_EQ(tot.Rect, SpecOn(l, Col::Right, Row::Totals).Rect);
    EXPECT_EQ(tot.Rect.width(), l.widget().ColWidths(4) + l.widget().ColWidths(5) + l.widget().ColWidths(6) + 2);

    // Pressing liquidate-all sinks the whole price block of the market row.
    l.Move(On(Col::Price, Row::Market));
    l.Press(On(Col::Price, Row::Market));
    for (Col c : {Col::Left, Col::Price, Col::Right}) {
        const TCellPaint s = SpecOn(l, c, Row::Market);
        EXPECT_EQ(s.EdgeSides, unsigned(EdgeLeft | EdgeTop));
        EXPECT_EQ(s.Text.toStdString(), "일괄청산");
        EXPECT_EQ(s.Back, 0x00C7A0B1);
    }
    EXPECT_EQ(SpecOn(l, Col::SellQty, Row::Market).EdgeSides, unsigned(EdgeRight | EdgeBottom));
    l.Release(Outside());
    EXPECT_EQ(SpecOn(l, Col::Left, Row::Tail).Text.toStdString(), "일괄취소");
    EXPECT_EQ(SpecOn(l, Col::BuyQty, Row::Header).Text.toStdString(), "잔량");
    EXPECT_EQ(SpecOn(l, Col::BuyStop, Row::Header).Text.toStdString(), "예약");

    // DigitSize 3: three decimals with the usual separators.
    l.exch()->SetExchType(etGlobal);
    l.exch()->SetTickSize(0.5);
    l.exch()->SetDigitSize(3);
    l.Hoga(LadderQuote(1234.5, 1234.0, 0.5));
    EXPECT_EQ(Spec(l, Col::Price, 1234.5).Text.toStdString(), "1,234.500");
}

// A whole number is written through the locale's integer form, which is
// quicker: it must read exactly as the locale writes the number with no
// decimals, in any locale, for any size, sign and zero; halves and other
// fractions keep the number form's rounding.
TEST(LadderPaint, WholeNumbersReadAsTheLocaleWritesThem)
{
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::Korean, QLocale::SouthKorea),
                               QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::French, QLocale::France),
                               QLocale(QLocale::Hindi, QLocale::India),
                               QLocale(QLocale::Arabic, QLocale::Egypt),
                               QLocale::c()};
    const double values[] = {1,   -1,  1500, -110611, 123456789, 4251873000.0, 4503599627370496.0,
                             0.0, -0.0, 0.5, 2.5,     -1500.5};
    for (const QLocale& locale : locales) {
        QLocale::setDefault(locale);
        for (double v : values) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(locale.name()).arg(v).toStdString());
            EXPECT_EQ(FormatNumber(0, v), locale.toString(v, 'f', 0));
            EXPECT_EQ(FormatNumber(2, v), locale.toString(v, 'f', 2));
        }
    }
    QLocale::setDefault(QLocale::c());
}
