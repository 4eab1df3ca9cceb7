// The price sub-lines: every class through the tick-equals-full harness on the
// period it draws on, and the worked cases (the day offset of the daily lines,
// the martingale levels rounded half to even, the 2.5 grid of "K200MF", the
// open line's blink, the expiry label, the year-open line on a weekly chart).

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/script/UKivoScriptBase.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/setup/UKivoSetupObject.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartWidget.h"
#include "support_std.h"

#include <gtest/gtest.h>

#include <QDate>

namespace kivo {
namespace {

TFunctionClass SubLinesFind(const char* Name)
{
    return TFunctionClassRegistry::Global().FindClass(QString::fromLatin1(Name));
}

double Line(TStdRun& Run, const char16_t* Name)
{
    TBaseItem* item = Run.Env().Func()->BaseList()->Find(QString::fromUtf16(Name));
    return item ? item->Value() : -1;
}

TEST(SubLines, TickEqualsFull)
{
    TFuncOptions minute;
    minute.Period = 5;
    minute.Step = 5;
    for (const char* name : {"TTrendSubLine", "TTC20SubLine", "TTCSubLine", "TOpenSubLine", "TPrePriceSubLine",
                             "TBaseSubLine"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CheckTickEqualsFull(SubLinesFind(name), MinuteBars(), minute).toStdString(), "");
    }
    for (const char* name : {"TYOpenSubLine", "TMGSubLine", "TMG120SubLine", "TMonOpenSubLine", "TOpenSubLine",
                             "TK200MFSubLine", "TExPirySubLine"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CheckTickEqualsFull(SubLinesFind(name), DailyBars()).toStdString(), "");
    }
}

// Minute bars over Days days, two a day (09:00 and Last), day d closing at 100 + 10 d.
std::vector<HarnessBar> MinuteDays(int Days, const QString& Last)
{
    std::vector<HarnessBar> bars;
    QDate date(2024, 1, 2);
    for (int d = 0; d < Days; ++d, date = date.addDays(1)) {
        for (const QString& time : {QStringLiteral("09000000"), Last}) {
            HarnessBar b;
            b.Date = date.toString(QStringLiteral("yyyyMMdd"));
            b.Time = time;
            b.O = b.H = b.L = b.C = 100 + 10 * d;
            b.V = 100;
            bars.push_back(b);
        }
    }
    return bars;
}

TEST(SubLines, TrendLineLeavesOutTodayUntilTheClose)
{
    const struct {
        const char* Time;
        double Expected;  // 15 days: today is day 14
    } rows[] = {
        {"10000000", (230 + 220 + 210 + 200) / 4.0},  // the four days before today
        {"15000000", (240 + 230 + 220 + 210) / 4.0},  // exactly 15:00: today included
        {"15300000", (230 + 220 + 210 + 200) / 4.0},
        {"16000000", (240 + 230 + 220 + 210) / 4.0},
        {"17000000", (240 + 230 + 220 + 210) / 4.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Time);
        TStdRun run(QStringLiteral("TTrendSubLine"), MinuteDays(15, QString::fromLatin1(row.Time)), {}, 5);
        EXPECT_DOUBLE_EQ(Line(run, u"추세선"), row.Expected);
    }
    // Turn&Cross20 needs 31 daily closes.
    TStdRun few(QStringLiteral("TTC20SubLine"), MinuteDays(30, QStringLiteral("10000000")), {}, 5);
    EXPECT_EQ(Line(few, u"Turn&Cross20"), 0);  // the setup's line, never moved
    TStdRun enough(QStringLiteral("TTC20SubLine"), MinuteDays(32, QStringLiteral("10000000")), {}, 5);
    EXPECT_GT(Line(enough, u"Turn&Cross20"), 0);
    // A rising average with the close above it: the lower of the 4-day average
    // and the close leaving the 5-day window next.
    TStdRun tc(QStringLiteral("TTCSubLine"), MinuteDays(15, QStringLiteral("10000000")), {}, 5);
    EXPECT_DOUBLE_EQ(Line(tc, u"Turn&Cross"), std::min((230 + 220 + 210 + 200) / 4.0, 190.0));
}

// Daily bars over nine months, the closes of month m all MonthClose[m].
std::vector<HarnessBar> Months(const std::vector<double>& MonthClose)
{
    std::vector<HarnessBar> bars;
    for (int m = 0; m < int(MonthClose.size()); ++m)
        for (int d : {3, 10, 17}) {
            HarnessBar b;
            b.Date = QDate(2023, m + 1, d).toString(QStringLiteral("yyyyMMdd"));
            b.O = b.H = b.L = b.C = MonthClose[size_t(m)];
            b.V = 100;
            bars.push_back(b);
        }
    return bars;
}

TEST(SubLines, MartingaleLevelsRoundHalfToEven)
{
    const struct {
        double Base, Last;
        double Lines[4];
    } rows[] = {
        {1000, 1100, {1000, 1050, 900, 800}},
        {1005, 1100, {1005, 1055, 904, 804}},  // 1055.25, 904.5 and 804
        {1000, 800, {0, 0, 0, 0}},            // a falling six-month average
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Base);
        const double b = row.Base;
        TStdRun run(QStringLiteral("TMGSubLine"), Months({b, b, 900, b, b, b, b, b, row.Last}));
        const char16_t* names[4] = {u"마틴게일6개월", u"마틴게일5%", u"마틴게일-10%", u"마틴게일-20%"};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(Line(run, names[k]), row.Lines[k]) << k;
    }
}

TEST(SubLines, K200BandOnTheGrid)
{
    const struct {
        double Close;
        int Band;
        double Up, Down;
    } rows[] = {
        {250.3, 5, 265, 237.5},
        {250, 0, 250, 250},    // on the grid: stays
        {200, 5, 210, 190},    // 210 and 190 exactly, whatever 0.05 rounds to
        {330.1, 3, 342.5, 320},
    };
    std::vector<HarnessBar> bars = DailyBars();
    int expiry = -1;
    for (int i = 0; i < int(bars.size()); ++i)
        if (bars[size_t(i)].Date == u"20240314")
            expiry = i;
    ASSERT_GT(expiry, 0);
    bars.resize(size_t(expiry) + 2);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Close);
        bars[size_t(expiry)].C = row.Close;
        TStdRun run(QStringLiteral("TK200MFSubLine"), bars, {{QStringLiteral("구간"), row.Band}});
        EXPECT_EQ(Line(run, u"K200MF_UP"), row.Up);
        EXPECT_EQ(Line(run, u"K200MF_DOWN"), row.Down);
    }
}

TEST(SubLines, ExpiryLabelsDoNotPileUp)
{
    TStdRun run(QStringLiteral("TExPirySubLine"), DailyBars());
    ChartAxis* axis = run.Env().Chart().BottomAxis();
    const size_t once = axis->CustomLabels().size();
    EXPECT_GE(once, 3u);
    for (const ChartAxis::CustomLabel& label : axis->CustomLabels())
        EXPECT_EQ(label.Text, u"만기일");
    run.Env().Func()->Reset();
    run.Env().Func()->Reset();
    EXPECT_EQ(axis->CustomLabels().size(), once);
}

TEST(SubLines, OpenLineBlinksNearTheOpen)
{
    const struct {
        double Close;
        bool Blink;
    } rows[] = {{10005, true}, {9995, true}, {10007, false}, {9993, false}};
    std::vector<HarnessBar> bars = MinuteDays(2, QStringLiteral("10000000"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Close);
        bars.back().C = row.Close;
        TStdRun run(QStringLiteral("TOpenSubLine"), bars, {}, 5);
        run.Env().SetupItem()->SetMode(1);
        run.Env().Store().Group()->SetOpenPrice(10000);
        run.Env().Func()->Reset();
        TBaseItem* line = run.Env().Func()->BaseList()->Find(QStringLiteral("시가"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Value(), 10000);
        EXPECT_EQ(line->Blink(), row.Blink);
        EXPECT_EQ(line->Color(), row.Close > 10000 ? 0x0000FF : 0xFF0000);
        // Mode "기본" never blinks.
        run.Env().SetupItem()->SetMode(0);
        run.Env().Func()->Reset();
        EXPECT_FALSE(line->Blink());
    }
}

TEST(SubLines, YearOpenOnlyOnADailyChart)
{
    TStdRun daily(QStringLiteral("TYOpenSubLine"), DailyBars());
    double firstOpen2024 = 0;
    for (const HarnessBar& b : DailyBars())
        if (b.Date.startsWith(u"2024")) {
            firstOpen2024 = b.O;
            break;
        }
    EXPECT_EQ(Line(daily, u"연초선"), firstOpen2024);
    TStdRun weekly(QStringLiteral("TYOpenSubLine"), DailyBars(), {}, 2);
    EXPECT_TRUE(weekly.Env().Func()->Error());
    EXPECT_EQ(Line(weekly, u"연초선"), 0);
}

}  // namespace
}  // namespace kivo
