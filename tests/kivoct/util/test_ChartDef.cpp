/*
 * Pins chart conversions, text formatters, key handling, price steps, rounding, ASCII case folding
 * and the replaceable clock to tables of inputs and expected results. Tests built on the fixture
 * run with the clock held at one instant, so a reader that falls back to "now" gives a value that
 * can be compared exactly. The ChartShared tests use no fixture and see the system clock unless
 * they install an override themselves.
 */
#include "kivoct/util/AsciiCase.h"
#include "kivoct/util/ChartClock.h"
#include "kivoct/util/Rounding.h"
#include "kivoct/util/UKivoChartDef.h"
#include "platform/vcl/StringList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace kivo;

namespace {

TDateTime Date(int y, int m, int d)
{
    TDateTime v = 0;
    EXPECT_TRUE(TryEncodeDate(y, m, d, v));
    return v;
}

TDateTime Time(int h, int m, int s, int ms = 0)
{
    TDateTime v = 0;
    EXPECT_TRUE(TryEncodeTime(h, m, s, ms, v));
    return v;
}

// 2025-03-14 10:30:00, the fixed "now" of these tests.
TDateTime FixedNow() { return Date(2025, 3, 14) + Time(10, 30, 0); }

class ChartDef : public ::testing::Test {
protected:
    // A member, so gtest's new fixture object for each test installs the clock before the body
    // runs and its destructor puts the earlier clock back.
    ChartClockOverride clock{[] { return FixedNow(); }};
};

}  // namespace

TEST_F(ChartDef, ClassificationConversions)
{
    EXPECT_EQ(cmIntToChartType(1), ctSignal);
    for (int v : {0, 2, -1, 99})
        EXPECT_EQ(cmIntToChartType(v), ctChart) << v;
    EXPECT_EQ(cmChartTypeToInt(ctSignal), 1);
    EXPECT_EQ(cmChartTypeToInt(ctChart), 0);
    EXPECT_EQ(cmChartTypeToStr(ctSignal), "SIGNAL");
    EXPECT_EQ(cmChartTypeToStr(ctChart), "CHART");

    const struct { int in; TBandType out; } bands[] = {{0, csChart}, {1, csCandle}, {2, csVolume}, {3, csChart}, {-1, csChart}};
    for (const auto& c : bands) {
        EXPECT_EQ(cmIntToChartSubType(c.in), c.out) << c.in;
        if (c.in >= 0 && c.in <= 2) {
            EXPECT_EQ(cmChartSubTypeToInt(c.out), c.in);
        }
    }

    // ASCII case is ignored, an unknown or empty word counts as 0 like LINE, and the full-width
    // letters in the last row must not match lineex.
    const struct { const char16_t* word; int n; } kinds[] = {
        {u"LINE", 0}, {u"volume", 1}, {u"Candle", 2}, {u"AREA", 3}, {u"UPDOWN", 4}, {u"UDAREA", 5},
        {u"POINT", 6}, {u"lineex", 7}, {u"SELLBUY", 8}, {u"BOX", 0}, {u"", 0}, {u"ＬＩＮＥＥＸ", 0},
    };
    for (const auto& c : kinds)
        EXPECT_EQ(cmSeriesToInt(QStringView(c.word)), c.n) << QString::fromUtf16(c.word).toStdString();
    for (int n = 1; n < SeriesKindCount; ++n)
        EXPECT_EQ(cmSeriesToInt(cmIntToSeries(n)), n);
    EXPECT_EQ(cmIntToSeries(0), "LINE");
    EXPECT_EQ(cmIntToSeries(9), "LINE");
    EXPECT_EQ(cmIntToSeries(-1), "LINE");

    const Qt::PenStyle pens[] = {Qt::SolidLine, Qt::DotLine, Qt::DashLine, Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen, Qt::SolidLine};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(cmIntToPenStyle(i), pens[i]) << i;
    EXPECT_EQ(cmIntToPenStyle(-3), Qt::SolidLine);
}

TEST_F(ChartDef, DateAndTimeReadersFallBackToTheClock)
{
    const TDateTime now = FixedNow();
    const struct { const char* in; TDateTime out; } dates[] = {
        {"20240229", Date(2024, 2, 29)},
        {"20240107", Date(2024, 1, 7)},
        {"20230229", now},   // no such day
        {"240229", now},     // six characters
        {"", now},
        {" 20240229", now},  // nine characters: the length is the text's own
        {"2024022a", now},
        {"00000000", now},   // reads as zero
        {"20241301", now},
    };
    for (const auto& c : dates)
        EXPECT_EQ(cmStrToDate(QString::fromLatin1(c.in)), c.out) << c.in;

    // Five digits stand for a time without its leading zero, so 90000 is 09:00:00. Midnight cannot
    // be told from a zero reading and yields the clock instead.
    const struct { const char* in; TDateTime out; } times[] = {
        {"90000", Time(9, 0, 0)},
        {"093015", Time(9, 30, 15)},
        {"235959", Time(23, 59, 59)},
        {"09:00:00", now},  // eight characters with the colons
        {"000000", now},    // reads as zero
        {"250000", now},
        {"0960", now},
        {"abcdef", now},
    };
    for (const auto& c : times)
        EXPECT_EQ(cmStrToTime(QString::fromLatin1(c.in)), c.out) << c.in;

    // Days count from Sunday as 1 to Saturday as 7, while the week number follows ISO weeks that
    // start on Monday: Sunday 2021-01-03 still belongs to week 53 of 2020.
    EXPECT_EQ(cmStrToWeek("20240107"), 1);  // a Sunday
    EXPECT_EQ(cmStrToWeek("20240113"), 7);
    EXPECT_EQ(cmStrToWeekCnt("20240107"), 1);
    EXPECT_EQ(cmStrToWeekCnt("20241230"), 1);  // ISO week 1 of 2025
    EXPECT_EQ(cmStrToWeekCnt("20210103"), 53);
    EXPECT_EQ(cmStrToWeek("bad"), 6);          // the clock's Friday
}

TEST_F(ChartDef, DateTimeReportsImpossibleValuesByItsResult)
{
    const auto ok = cmStrToDateTime("20240105", "12345678");
    ASSERT_TRUE(ok.has_value());
    // The last two digits are milliseconds as they stand, so 78 means 0.078 s. The tolerance of
    // 1e-9 day is about 0.09 ms, too small to hide a millisecond error.
    EXPECT_NEAR(*ok, Date(2024, 1, 5) + Time(12, 34, 56, 78), 1e-9);
    const auto partial = cmStrToDateTime("20240105", "09");
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(*partial, Date(2024, 1, 5) + Time(9, 0, 0));
    // No fallback to the clock here: one impossible part, such as 29 February 2023 beside a valid
    // 000000, empties the whole result.
    for (const auto& [d, t] : {std::pair{"20230229", "000000"}, {"20240105", "246000"}, {"", ""}, {"2024x105", "1200"}})
        EXPECT_FALSE(cmStrToDateTime(d, t).has_value()) << d << " " << t;
}

TEST_F(ChartDef, TextFormatters)
{
    EXPECT_EQ(cmStrToStrDate("20240105"), "2024/01/05");
    EXPECT_EQ(cmStrToStrDate("20240"), "2024/0/");
    EXPECT_EQ(cmStrToStrTime("093015"), "09:30:15");
    EXPECT_EQ(cmStrToStrTime("09"), "09::");
    EXPECT_EQ(cmDoubleToStr(2, 1234567.891), "1,234,567.89");
    EXPECT_EQ(cmDoubleToStr(0, -1234.4), "-1,234");
    // Rounding comes before grouping: 999.96 becomes 1000.0 and only then gets its comma.
    EXPECT_EQ(cmDoubleToStr(1, 999.96), "1,000.0");
    EXPECT_EQ(cmDoubleToStr(3, 0.25), "0.250");
    EXPECT_EQ(cmDoubleToStr(-2, 12.7), "13");
}

TEST_F(ChartDef, Keys)
{
    EXPECT_EQ(cmEnIndexKeyEx("2..001", 0, 0), "2..001.0.0");
    EXPECT_EQ(cmEnIndexKeyEx("1..005930", 5, 3), "1..005930.5.3");

    QString key = "keep";
    int period = -7, step = -7;
    EXPECT_TRUE(cmDeIndexKeyEx("1..005930.5.3", key, period, step));
    EXPECT_EQ(key, "1..005930");
    EXPECT_EQ(period, 5);
    EXPECT_EQ(step, 3);
    // Exactly five pieces are needed: the first three form the key, dots included, and the last
    // two are numbers. Here x and the empty piece are not numbers and read as 0.
    EXPECT_TRUE(cmDeIndexKeyEx("a.b.c.x.", key, period, step));
    EXPECT_EQ(key, "a.b.c");
    EXPECT_EQ(period, 0);
    EXPECT_EQ(step, 0);
    key = "keep";
    period = step = -7;
    // Four or six pieces, or an empty text, are refused, and the key and period must keep their
    // earlier values.
    for (const char* bad : {"1..005930.5", "1..005930.5.3.C", "", "....."}) {
        EXPECT_FALSE(cmDeIndexKeyEx(bad, key, period, step)) << bad;
        EXPECT_EQ(key, "keep");
        EXPECT_EQ(period, -7);
    }

    EXPECT_EQ(cmStrToKey({"2", "", "001", "1"}), "2..001.1");
    EXPECT_EQ(cmStrToKey({"2", "", "001"}), "");

    TStringList list;
    list.Add("first");
    // The result is the list's total count, not the number of pieces added: one entry was there
    // already, so two pieces give 3.
    EXPECT_EQ(cmStrParse(".", "a.b", list), 3);
    EXPECT_EQ(list.ToStringList(), QStringList({"first", "a", "b"}));
    list.Clear();
    EXPECT_EQ(cmStrParse(".", "2..001", list), 3);
    EXPECT_EQ(list.ToStringList(), QStringList({"2", "", "001"}));
    list.Clear();
    EXPECT_EQ(cmStrParse(".", "", list), 1);
    EXPECT_EQ(cmStrParse(",", "x,", list), 3);

    EXPECT_TRUE(cmStrInSet("MA", {"VMA", "MA"}));
    EXPECT_FALSE(cmStrInSet("ma", {"VMA", "MA"}));
    EXPECT_FALSE(cmStrInSet("", {}));
}

TEST_F(ChartDef, NamesAndBuffers)
{
    // Both functions cut at the first dot, so a.b.IFO gives a. cmTrimName returns nothing for the
    // lower-case extension, which cmFileName accepts.
    const struct { const char* in; const char* trimName; const char* fileName; } names[] = {
        {"  chart.INF ", "chart", "chart"},
        {"chart.inf", "", "chart"},
        {"a.b.IFO", "a", "a"},
        {".INF", ".INF", ""},
        {"noext", "", ""},
        {"", "", ""},
    };
    for (const auto& c : names) {
        EXPECT_EQ(cmTrimName(c.in), c.trimName) << c.in;
        EXPECT_EQ(cmFileName(c.in), c.fileName) << c.in;
    }

    // Two bytes beyond the 4-byte field act as guards. The copy adds neither terminator nor
    // padding, so writing xy over abcd leaves xycd.
    char buf[6];
    std::memset(buf, '#', sizeof buf);
    cmAStrToAChar(buf, 4, "abcdefgh");
    EXPECT_EQ(std::string(buf, 6), "abcd##");
    cmAStrToAChar(buf, 4, "xy");
    EXPECT_EQ(std::string(buf, 6), "xycd##");
    cmAStrToAChar(nullptr, 4, "xy");
}

TEST_F(ChartDef, PriceSteps)
{
    // At a boundary the step up and the step down differ: from 1000 the next price is 1005, the
    // previous 999. Kind 1 keeps a step of 100 at 100000 and at 600000.
    const struct { double price; int kind; int up; int down; } steps[] = {
        {999, 0, 1, 1},        {1000, 0, 5, 1},       {4999, 0, 5, 5},      {5000, 0, 10, 5},
        {10000, 0, 50, 10},    {50000, 0, 100, 50},   {99999, 0, 100, 100}, {100000, 0, 500, 100},
        {100000, 1, 100, 100}, {600000, 0, 500, 500}, {600000, 1, 100, 100}, {0, 0, 1, 1},
    };
    for (const auto& c : steps) {
        EXPECT_EQ(cmStockMax(c.price, c.kind), c.up) << c.price;
        EXPECT_EQ(cmStockMin(c.price, c.kind), c.down) << c.price;
    }

    // The limits lie 15% either side of the base. The result tells whether one more step would go
    // beyond them, and landing on a limit still counts as within: 1145 + 5 = 1150 gives 0.
    const struct { double base, price; int out; } limits[] = {
        {10000, 11480, 1},   // 11480 + 50 passes 11500
        {10000, 11440, 0},
        {10000, 11450, 0},   // 11450 + 50 is the limit price itself
        {10000, 8505, -1},   // the lower limit 8500 is above 8505 - 10
        {10000, 8510, 0},
        {10000, 8540, 0},    // a step below 10000 is 10: 8530 is still within
        {10000, 8549.5, 0},  // rounds to 8550
        {10000, 10000, 0},
        {1000, 1150, 1},
        {1000, 1145, 0},
    };
    for (const auto& c : limits)
        EXPECT_EQ(cmCheckMaxMin(c.base, c.price, 0), c.out) << c.base << " " << c.price;
}

TEST_F(ChartDef, InvertColor)
{
    // Channels go to 0 or 255 with nothing between: 128 becomes 255 and 129 becomes 0. clNone is
    // answered with black.
    const struct { TColor in, out; } colors[] = {
        {clWhite, clBlack}, {clBlack, clWhite}, {clRed, RGBColor(0, 255, 255)},
        {RGBColor(128, 129, 0), RGBColor(255, 0, 255)}, {clNone, clBlack},
    };
    for (const auto& c : colors)
        EXPECT_EQ(cmInvertColor(c.in), c.out) << std::hex << c.in;
}

TEST(ChartShared, RoundHalfEven)
{
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2. A value too large for 64 bits
    // stops at the maximum, and NaN gives 0.
    const struct { double in; long long out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3},
        {-2.6, -3}, {1e300, 9223372036854775807LL}, {NAN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(ChartShared, AsciiCaseFoldsOnlyAsciiLetters)
{
    EXPECT_EQ(AsciiUpper(u"period 기간 ß é"), QString::fromUtf16(u"PERIOD 기간 ß é"));
    EXPECT_TRUE(AsciiSameText(u"Period", u"PERIOD"));
    EXPECT_FALSE(AsciiSameText(u"é", u"É"));
    EXPECT_FALSE(AsciiSameText(u"ı", u"I"));
    EXPECT_FALSE(AsciiSameText(u"PERIOD", u"PERIODS"));
    // Compared as upper-case letters, 65 against 66; the raw codes 97 and 66 would order them the
    // other way.
    EXPECT_LT(AsciiCompareText(u"a", u"B"), 0);
    EXPECT_EQ(AsciiCompareText(u"tfv", u"TFV"), 0);
    EXPECT_GT(AsciiCompareText(u"TFVX", u"tfv"), 0);
    EXPECT_GT(AsciiCompareText(u"_", u"z"), 0);  // after folding: '_' (95) > 'Z' (90)
}

TEST(ChartShared, DateTimeValues)
{
    EXPECT_EQ(Date(1899, 12, 30), 0);
    EXPECT_EQ(Date(2024, 1, 1), 45292);
    // Before day 0 the time fraction still counts away from zero: day -1 at 06:00 is -1.25, not
    // the plain sum -0.75.
    EXPECT_EQ(ComposeDateTime(-1, 0.25), -1.25);
    EXPECT_EQ(DateTimeToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(DateTimeToQDateTime(45292.75), QDateTime(QDate(2024, 1, 1), QTime(18, 0)));
    TDateTime v = 0;
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, v));
}

TEST(ChartShared, ClockOverrideRestoresThePreviousClock)
{
    {
        ChartClockOverride outer([] { return 1.0; });
        {
            ChartClockOverride inner([] { return 2.0; });
            EXPECT_EQ(ChartNow(), 2.0);
        }
        EXPECT_EQ(ChartNow(), 1.0);
    }
    EXPECT_GT(ChartNow(), 45000.0);  // the system clock again
}
