// Price candles, volume and the psychological line: registration, the
// corporate-action words, breakout flashing, the alarm procedures, the volume
// colours, the psychological line's first bar, the label placement, and
// every function through the tick-equals-full harness.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/series/UKivoCandleExSeries.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/script/UKivoScriptBase.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/series/UKivoSignalSeries.h"
#include "kivoct/indicators/UKivoFuncCandle.h"
#include "kivoct/indicators/UKivoFuncLabels.h"
#include "kivoct/indicators/UKivoFuncSimrido.h"
#include "kivoct/indicators/UKivoFuncVolume.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartSeries.h"
#include "support_funcs.h"
#include "support_harness.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Builds candle, volume and psychological-line functions over short bar series and reads back what
// they left in plots, signal marks, bar colours and setup items. Classes come from the global
// registry by name, or from a factory where a test needs a concrete type. An environment
// calculates its bars while it is being built, so a test that changes the data or the mode
// afterwards must call Reset or Execute before reading results. The harness checks return a text
// that is empty when the tick path and the full path agree, and comparing it with "" prints the
// difference on failure.
TFunctionClass CandleFind(const char16_t* Name)
{
    return TFunctionClassRegistry::Global().FindClass(Name);
}

// The alarm procedures through the chart's cycle: mode 0 ProcAlarm, mode 1
// ProcUpAlarm, mode 2 ProcDnAlarm (the procedures read their effect from it).
class TAlarmCandle : public TCandleFunction {
public:
    using TCandleFunction::TCandleFunction;
    // The base registration already adds two modes, so the one added here gets index 2, the value
    // Execute sends to ProcDnAlarm. It must come after the base call, or the indices would shift.
    static void RegClass(TSetupChartItem* Item)
    {
        TCandleFunction::RegClass(Item);
        Item->AddMode(QStringLiteral("경보2"), QString());
    }
    // Calls the toolkit base directly and passes over TCandleFunction::Execute, so the alarm
    // procedure chosen here is the one under test and the candle's own calculation does not run
    // beside it.
    void Execute(int iIndex) override
    {
        TInterFunction::Execute(iIndex);
        if (!QuoteValue())
            return;
        const int mode = SetupItem()->Mode();
        if (mode == 0)
            ProcAlarm(iIndex);
        else if (mode == 1)
            ProcUpAlarm(iIndex);
        else
            ProcDnAlarm(iIndex);
        // An average that does not fit yet raises the error flag, and Plot returns nothing while
        // it is set. Clearing it lets the early bars plot too, so the harness compares the alarm
        // state from the first bar on.
        SetError(false);
        Plot(Ma1()->GetValue(iIndex), QStringLiteral("A1"), -1);
        Plot(Ma2()->GetValue(iIndex), QStringLiteral("A2"), -1);
        // Packs three state values into one number so that a single plot exposes them to the
        // comparison: Up 1, Down 0 and OldSignal 1 give 110.
        Plot(Up() * 10 + Down() + OldSignal() * 100, QStringLiteral("UD"), -1);
        // The same packing for the two wave values: 12 and 9 give 12009.
        Plot(UpWave2() * 1000 + DnWave2(), QStringLiteral("W"), -1);
    }
};

// Fills a bare setup item with no chart or data behind it. The order of the mode titles matters,
// because the other tests choose the alarm by its index, 1.
TEST(Candle, Registration)
{
    TSetupChartItem item;
    ASSERT_NE(CandleFind(u"TCandleFunction"), nullptr);
    RegFiller(CandleFind(u"TCandleFunction"))(&item);
    EXPECT_EQ(item.Section(), QStringLiteral("가격 지표"));
    EXPECT_EQ(item.Strategy(), QStringLiteral("가격"));
    EXPECT_TRUE(item.Single());
    EXPECT_EQ(item.BandType(), csCandle);
    EXPECT_EQ(item.ModeTitle(), QStringList({QStringLiteral("일반"), QStringLiteral("경보")}));
    EXPECT_EQ(item.ModeMemo(), QStringList({QStringLiteral("일반 캔들"), QStringLiteral("캔들 깜박이 경보")}));
    EXPECT_EQ(item.Plots()->Items(0)->SeriesName(), QStringLiteral("CANDLE"));
    EXPECT_EQ(item.Vars()->Items(0)->AsInteger(), 5);
    EXPECT_EQ(item.Vars()->Items(1)->AsInteger(), 20);
}

// Both modes must give the same result whether bars arrive tick by tick or are calculated in one
// pass. The last argument of VarsOptions is the period, 5 for the minute bars.
TEST(Candle, TickEqualsFull)
{
    const TFunctionClass candle = CandleFind(u"TCandleFunction");
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(CheckTickEqualsFull(candle, DailyBars(), VarsOptions({}, mode)).toStdString(), "");
        EXPECT_EQ(CheckTickEqualsFull(candle, MinuteBars(), VarsOptions({}, mode, 5)).toStdString(), "");
    }
    for (const HarnessScript& script : GapScripts())
        EXPECT_EQ(CheckScriptEqualsFull(candle, script, VarsOptions({})).toStdString(), "") << script.Name;
}

TEST(Candle, AlarmProceduresTickEqualsFull)
{
    // TAlarmCandle is local to this file and has no registry entry, so the factory and the setup
    // filler are passed by hand. The filler keeps the order RegClass, then RegSetup.
    const TFuncFactory make = [](QObject* Host) { return new TAlarmCandle(Host); };
    const TSetupFiller fill = [](TSetupChartItem* Item) {
        TAlarmCandle::RegClass(Item);
        TCandleFunction::RegSetup(Item);
    };
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(CheckTickEqualsFull(make, fill, DailyBars(), VarsOptions({{"경보주기1", 3}, {"경보주기2", 6}}, mode))
                      .toStdString(),
                  "");
    }
}

// Executing the same bar again stands for further ticks on it. The average must overwrite its
// entry for bar 39 and not append one, or the list would fall out of step with the bars.
TEST(Candle, AlarmAveragesOnePerBar)
{
    const TSetupFiller fill = [](TSetupChartItem* Item) {
        TAlarmCandle::RegClass(Item);
        TCandleFunction::RegSetup(Item);
    };
    TFuncEnv env([](QObject* Host) { return new TAlarmCandle(Host); }, fill, VarsOptions({{"경보주기1", 3}, {"경보주기2", 6}}, 1),
                 DailyBars(), 40);
    auto* f = static_cast<TCandleFunction*>(env.Func());
    // Taken before the repeated calls. The later check against 40 shows that the list also started
    // with one entry for each bar, including those too early for a full average.
    const int before = f->Ma2()->Count();
    const double last = f->Ma2()->GetValue(39);
    for (int tick = 0; tick < 5; ++tick)
        f->Execute(39);
    EXPECT_EQ(f->Ma2()->Count(), before);
    EXPECT_EQ(f->Ma2()->GetValue(39), last);
    EXPECT_EQ(before, 40);
}

// Makes one bar per close on consecutive calendar days, weekends included. A close of 12 gives
// open 12, high 13, low 11 and volume 100, so only the closes and the codes differ in kind between
// bars.
std::vector<HarnessBar> CandleCloses(const std::vector<double>& Values, const std::vector<double>& Codes = {})
{
    std::vector<HarnessBar> bars;
    QDate d(2024, 1, 2);
    for (size_t i = 0; i < Values.size(); ++i) {
        HarnessBar b;
        b.Date = d.toString(QStringLiteral("yyyyMMdd"));
        d = d.addDays(1);
        b.O = b.C = Values[i];
        b.H = Values[i] + 1;
        b.L = Values[i] - 1;
        b.V = 100;
        // Codes may be shorter than Values; the remaining bars get code 0, which has no word and
        // so leaves no mark.
        b.K = i < Codes.size() ? Codes[i] : 0;
        bars.push_back(b);
    }
    return bars;
}

QStringList MarkWords(TFuncEnv& Env)
{
    // The candle function is the pane's price item itself: its own signal series
    // takes the marks (the harness's stand-in price function comes first otherwise).
    QStringList out;
    for (TInterFunction* func : {Env.PriceFunc(), Env.Func()}) {
    // The cast gives null when the signal plot has another series type, and the loop condition
    // then skips that function. ListAt may also give null, which the inner loop treats as a bar
    // without marks.
    auto* series = dynamic_cast<TSignalSeries*>(func->PlotList()->GetSignal()->ChartSeries());
    for (int i = 0; series && i < series->Count(); ++i) {
        const TMarkList* list = series->ListAt(i);
        for (int j = 0; list && j < list->Count(); ++j)
            if (const auto* m = dynamic_cast<const TSignalInfo*>(list->Item(j)))
                out << QStringLiteral("%1:%2:%3").arg(series->XValues().Value(i)).arg(m->SellBuy).arg(m->SignalName);
    }
    }
    return out;
}

TEST(Candle, CorporateActionWords)
{
    // Several codes share a word: 20 and 91, and likewise 61 and 71. Code 0 and the unlisted 99
    // must both give an empty text.
    const struct {
        int Code;
        const char16_t* Word;
    } words[] = {{0, u""},          {10, u"권리락"},    {20, u"배당락"},   {91, u"배당락"}, {30, u"권배락"},
                 {40, u"액면분할"}, {50, u"액면병합"}, {60, u"중간배당"}, {61, u"감자"},   {71, u"감자"},
                 {70, u"권중배락"}, {80, u"분배락"},   {81, u"기업분할"}, {99, u""}};
    for (const auto& w : words)
        EXPECT_EQ(TCandleFunction::CorporateActionWord(w.Code), QString::fromUtf16(w.Word)) << w.Code;

    // Bars 1, 2 and 4 carry codes with a word. Bar 3 has code 0 and bar 5 has 33, which has no
    // word, so neither appears in the expected marks.
    const auto bars = CandleCloses({10, 11, 12, 13, 14, 15}, {0, 20, 91, 0, 10, 33});
    TFuncOptions stock = VarsOptions({});
    // The key has to be in the options before the environment is built. The last environment in
    // this test uses the same bars without it and must end with no marks.
    stock.Key = QStringLiteral("1..005930");
    TFuncEnv env([](QObject* Host) { return new TCandleFunction(Host); }, RegFiller(CandleFind(u"TCandleFunction")), stock,
                 bars, int(bars.size()));
    // The candle function is the pane's price item: the marks go to its own signal series.
    static_cast<TSubChartItem*>(env.SetupItem()->SubItem())->SetFunc(env.Func());
    // The marks of the first calculation were made before the pane entry pointed at this function,
    // so everything is calculated again after SetFunc.
    env.Func()->Reset();
    EXPECT_EQ(MarkWords(env).join(u' ').toStdString(), "1:1:배당락 2:1:배당락 4:1:권리락");

    // A live code going back to 0 takes the bar's mark away.
    auto* f = env.Func();
    // Index 4 is the bar coded 10. Only this bar is executed again, so the marks on bars 1 and 2
    // must survive while its own disappears.
    env.Store().Lock()->SetItem(4, 0.0);
    f->Execute(4);
    EXPECT_EQ(MarkWords(env).join(u' ').toStdString(), "1:1:배당락 2:1:배당락");

    TFuncEnv other([](QObject* Host) { return new TCandleFunction(Host); }, RegFiller(CandleFind(u"TCandleFunction")), VarsOptions({}),
                   bars, int(bars.size()));
    EXPECT_TRUE(MarkWords(other).isEmpty());
}

TEST(Candle, BreakoutFlashing)
{
    // A peak of 12 at bar 4; bar 7 closes above it, bar 8 too (no second
    // flash); a trough of 9 at bar 10, broken by bar 12; then the peak of 10
    // at bar 11 is broken upwards again once the down breakout is committed.
    const auto bars = CandleCloses({10, 10, 10, 11, 12, 11, 11, 13, 14, 10, 9, 10, 8, 15});
    TFuncEnv env([](QObject* Host) { return new TCandleFunction(Host); }, RegFiller(CandleFind(u"TCandleFunction")), VarsOptions({}, 1),
                 bars, int(bars.size()));
    auto* f = static_cast<TCandleFunction*>(env.Func());
    auto* candle = dynamic_cast<UKivoCandleExSeries::TCandleExSeries*>(f->Candle());
    ASSERT_NE(candle, nullptr);
    EXPECT_TRUE(candle->Effect());
    QStringList effects;
    // Zero means no flash, so only flashing bars are listed, as bar:effect. An upward breakout
    // gives 2 and a downward one 1: bar 7 closes at 13 above the peak of 12, bar 12 at 8 below the
    // trough of 9.
    for (int i = 0; i < candle->Count(); ++i)
        if (candle->EffectValues()->Value(i) != 0)
            effects << QStringLiteral("%1:%2").arg(candle->XValues().Value(i)).arg(candle->EffectValues()->Value(i));
    EXPECT_EQ(effects.join(u' ').toStdString(), "7:2 12:1 13:2");

    TFuncEnv plain([](QObject* Host) { return new TCandleFunction(Host); }, RegFiller(CandleFind(u"TCandleFunction")),
                   VarsOptions({}, 0), bars, int(bars.size()));
    auto* c0 = dynamic_cast<UKivoCandleExSeries::TCandleExSeries*>(static_cast<TCandleFunction*>(plain.Func())->Candle());
    ASSERT_NE(c0, nullptr);
    EXPECT_FALSE(c0->Effect());
    // Changing the mode on a live function takes effect through Reset. The candle series is
    // fetched again afterwards, so the check holds even if Reset has put another series in its
    // place.
    plain.SetupItem()->SetMode(1);
    plain.Func()->Reset();
    auto* c1 = dynamic_cast<UKivoCandleExSeries::TCandleExSeries*>(static_cast<TCandleFunction*>(plain.Func())->Candle());
    ASSERT_NE(c1, nullptr);
    EXPECT_TRUE(c1->Effect());
}

// Two closes, 100 and 104, with a previous close of 90 that differs from the bar before, so the
// two bases of comparison cannot be confused.
TEST(Candle, PriceChangeByPeriod)
{
    const auto bars = CandleCloses({100, 104});
    for (int period : {1, 2}) {
        TFuncEnv env([](QObject* Host) { return new TCandleFunction(Host); }, RegFiller(CandleFind(u"TCandleFunction")),
                     VarsOptions({}, 0, period), bars, int(bars.size()));
        // Set after the bars were calculated and with no Reset following, so PriceChange has to
        // pick it up when it is called.
        env.Store().Group()->SetPrePrice(90);
        auto* f = static_cast<TCandleFunction*>(env.Func());
        // Daily: against the instrument's previous close; weekly: against the bar before.
        EXPECT_EQ(f->PriceChange(), period == 1 ? 14 : 4) << period;
        // The percentage uses the same base as the change: 14 / 90 is 15.56% on the daily chart, 4
        // / 100 is 4.00% on the weekly one.
        const QStringList texts = f->PriceTexts();
        EXPECT_TRUE(texts[1].startsWith(QStringLiteral("▲")));
        EXPECT_EQ(texts[2], period == 1 ? QStringLiteral("(15.56%)") : QStringLiteral("(4.00%)"));
    }
}

TEST(Labels, Placement)
{
    // The price label: three rows of 14 from the close's pixel - 6.
    const auto rows = PriceLabelRows(500, 560, 100, 10, 300);
    ASSERT_EQ(rows.size(), 3u);
    // The left edge is 500 + 6 and the top 100 - 6. A QRect made from two points includes both, so
    // 94 to 107 is 14 pixels, and the third row starts at 94 + 28 = 122.
    EXPECT_EQ(rows[0], QRect(QPoint(506, 94), QPoint(560, 107)));
    EXPECT_EQ(rows[2].top(), 122);
    EXPECT_TRUE(PriceLabelRows(500, 560, 290, 10, 300).empty());  // within 24 pixels of the bottom
    const auto low = PriceLabelRows(500, 560, 282, 10, 300);  // its third row moved up into the pane
    ASSERT_EQ(low.size(), 3u);
    EXPECT_EQ(low[2].bottom(), 300);
    // Unmoved, the rows would start at 276, 290 and 304. The third must end at 300 and so starts
    // at 287, and the first two move up by the same 17 pixels, which puts the first at 259.
    EXPECT_EQ(low[0].top(), 259);
    EXPECT_TRUE(PriceLabelRows(500, 560, 15, 10, 300).empty());   // above the top

    // The high label needs its width + 240 to the right, the low its width + 40;
    // a label with no room on the left goes right, or where less of it is cut.
    const QSize text(100, 12);
    // The point is at x 200 and the text 100 wide, so the high label needs 200 + 100 + 240 = 540
    // and the axis must end beyond that: 541 goes right, 540 does not. On the left the text starts
    // at 200 - 40 - 100 = 60, which still fits an axis starting at 60 but not at 61.
    const struct {
        int AxisLeft, AxisRight, Room;
        bool Right;
    } sides[] = {
        {0, 541, 240, true},   {0, 540, 240, false},  {0, 341, 40, true},   {0, 300, 40, false},
        {60, 540, 240, false},  // the text starts at the left end: room enough
        {61, 540, 240, true},  {100, 330, 240, true}, // 40 cut on the left, 10 on the right
        {90, 250, 240, false},                        // 30 cut on the left, 90 on the right
    };
    for (const auto& c : sides)
        EXPECT_EQ(MaxMinLabel({200, 50}, text, c.AxisLeft, c.AxisRight, c.Room).Right, c.Right)
            << c.AxisLeft << " " << c.AxisRight << " " << c.Room;
    // On the left the text covers 60 to 160 and the arrow starts at its right edge. The head has
    // its tip on the point and its base 7 pixels back, 4 up and 4 down; the first corner is
    // repeated to close the polygon.
    const TMaxMinLabel left = MaxMinLabel({200, 50}, text, 0, 300, 40);
    EXPECT_FALSE(left.Right);
    EXPECT_EQ(left.Text, QRect(60, 42, 100, 12));
    EXPECT_EQ(left.ArrowFrom, QPoint(160, 50));
    EXPECT_EQ(left.Head, QPolygon({{200, 50}, {193, 46}, {193, 54}, {200, 50}}));
    // This label goes right because less of it is cut there, not because it has the full room, yet
    // the text still starts 40 pixels from the point.
    const TMaxMinLabel right = MaxMinLabel({200, 50}, text, 100, 330, 240);
    EXPECT_EQ(right.Text, QRect(240, 42, 100, 12));
    EXPECT_EQ(right.ArrowFrom, QPoint(240, 50));
    EXPECT_EQ(MaxMinLabel({200, 50}, text, 0, 541, 240).Head, QPolygon({{200, 50}, {207, 46}, {207, 54}, {200, 50}}));
}

TEST(Volume, Colours)
{
    // TColor keeps red in the lowest byte and blue in the third, so 255 is red and 0x00FF0000 is
    // blue.
    constexpr TColor red = 255, blue = 0x00FF0000, green = 0x00008000;
    // Each row varies only what its mode reads; the other columns hold fillers. Modes 0 and 1
    // compare with the bar before, so bar 0 is green whatever the previous value says, and
    // equality counts as red. Modes 2 and 3 need no earlier bar: with high 6 and low 4 the middle
    // is 5, so 5 is red and 4.9 blue. Mode 4 goes by the sign of S.
    const struct {
        const char* Name;
        int Mode, Index;
        double V, PV, C, PC, O, H, L, S;
        TColor Expected;
    } rows[] = {
        {"mode 0 bar 0", 0, 0, 100, 0, 1, 1, 1, 1, 1, 0, green},
        {"mode 0 equal volume", 0, 3, 100, 100, 1, 1, 1, 1, 1, 0, red},
        {"mode 0 less volume", 0, 3, 99, 100, 1, 1, 1, 1, 1, 0, blue},
        {"mode 1 bar 0", 1, 0, 1, 1, 5, 0, 1, 1, 1, 0, green},
        {"mode 1 equal close", 1, 3, 1, 1, 5, 5, 1, 1, 1, 0, red},
        {"mode 1 lower close", 1, 3, 1, 1, 4, 5, 1, 1, 1, 0, blue},
        {"mode 2 close at the open", 2, 0, 1, 1, 5, 0, 5, 6, 4, 0, red},
        {"mode 2 below the open", 2, 0, 1, 1, 4, 0, 5, 6, 4, 0, blue},
        {"mode 3 at the middle", 3, 0, 1, 1, 5, 0, 1, 6, 4, 0, red},
        {"mode 3 below the middle", 3, 0, 1, 1, 4.9, 0, 1, 6, 4, 0, blue},
        {"mode 4 buying", 4, 0, 1, 1, 1, 1, 1, 1, 1, 10, red},
        {"mode 4 selling", 4, 0, 1, 1, 1, 1, 1, 1, 1, -10, blue},
        {"mode 4 even", 4, 0, 1, 1, 1, 1, 1, 1, 1, 0, green},
    };
    for (const auto& r : rows)
        EXPECT_EQ(TVolumeFunction::BarColour(r.Mode, r.Index, r.V, r.PV, r.C, r.PC, r.O, r.H, r.L, r.S), r.Expected)
            << r.Name;
}

TEST(Volume, TickEqualsFullInEveryMode)
{
    const TFunctionClass volume = CandleFind(u"TVolumeFunction");
    ASSERT_NE(volume, nullptr);
    // Mode 4 is covered here on daily bars because a weekly chart would switch it back to mode 0.
    for (int mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(CheckTickEqualsFull(volume, DailyBars(), VarsOptions({}, mode)).toStdString(), "");
    }
    EXPECT_EQ(CheckTickEqualsFull(volume, MinuteBars(), VarsOptions({}, 1, 5)).toStdString(), "");
    for (const HarnessScript& script : GapScripts())
        EXPECT_EQ(CheckScriptEqualsFull(volume, script, VarsOptions({}, 1)).toStdString(), "") << script.Name;
}

TEST(Volume, NetTradingMode)
{
    const auto bars = CandleCloses({10, 11, 12});
    TFuncEnv env([](QObject* Host) { return new TVolumeFunction(Host); }, RegFiller(CandleFind(u"TVolumeFunction")),
                 VarsOptions({}, 4), bars, 3);
    TValueList* dfv = env.Store().Get(QStringLiteral("DFV"));
    TValueList* div = env.Store().Get(QStringLiteral("DIV"));
    // The colour follows the sum of both lists: 300 - 300 = 0 is green, 500 - 100 = 400 red and
    // 100 - 400 = -300 blue.
    const double f[] = {300, 500, 100}, i[] = {-300, -100, -400};
    dfv->SetCount(3);
    div->SetCount(3);
    for (int k = 0; k < 3; ++k) {
        dfv->SetItem(k, f[k]);
        div->SetItem(k, i[k]);
    }
    // The lists were filled after the environment had calculated its bars, so the colours are only
    // right after another full pass.
    env.Func()->Reset();
    ChartSeries* s = env.Func()->PlotList()->GetItem(0)->ChartSeries();
    ASSERT_EQ(s->Count(), 3);
    EXPECT_EQ(s->ValueColor(0), TColor(0x00008000));
    EXPECT_EQ(s->ValueColor(1), TColor(255));
    EXPECT_EQ(s->ValueColor(2), TColor(0x00FF0000));
    EXPECT_GE(env.Func()->QuoteList().Count(), 2);

    // Mode 4 on a weekly chart goes back to mode 0 for good.
    TFuncEnv weekly([](QObject* Host) { return new TVolumeFunction(Host); }, RegFiller(CandleFind(u"TVolumeFunction")),
                    VarsOptions({}, 4, 2), bars, 3);
    // The fallback is written into the setup item itself, and building the environment is enough
    // to trigger it.
    EXPECT_EQ(weekly.SetupItem()->Mode(), 0);
}

TEST(Simrido, RegistrationFirstBarAndHundred)
{
    const TFunctionClass simrido = CandleFind(u"TSimridoFunction");
    ASSERT_NE(simrido, nullptr);
    for (int period : {1, 3, 0}) {
        TSetupChartItem item;
        // The period must be set before registration, which picks its defaults from it: 12 bars
        // with lines at 25 and 75 for period 3, 10 bars with 30 and 70 for period 1, and neither
        // parameters nor lines for period 0.
        item.SetPeriod(period);
        RegFiller(simrido)(&item);
        EXPECT_EQ(item.Section(), QStringLiteral("기간활용 지표"));
        if (period == 0) {
            EXPECT_EQ(item.Vars()->Count(), 0);
            EXPECT_EQ(item.Bases()->Count(), 0);
            continue;
        }
        EXPECT_EQ(item.Vars()->Items(0)->AsInteger(), period == 3 ? 12 : 10);
        EXPECT_EQ(item.Bases()->Items(0)->Value(), period == 3 ? 25 : 30);
        EXPECT_EQ(item.Bases()->Items(1)->Value(), period == 3 ? 75 : 70);
    }
    // Twelve rising closes, then an unchanged one.
    std::vector<double> values;
    // Gives 100 to 112 on bars 0 to 12; the repeated 112 becomes bar 13.
    for (int i = 0; i < 13; ++i)
        values.push_back(100 + i);
    values.push_back(112);
    const auto bars = CandleCloses(values);
    TFuncEnv env([](QObject* Host) { return new TSimridoFunction(Host); }, RegFiller(simrido), VarsOptions({}), bars,
                 int(bars.size()));
    ChartSeries* s = env.Func()->PlotList()->GetItem(0)->ChartSeries();
    ASSERT_GT(s->Count(), 0);
    // Ten changes are first available at bar 10, but the line starts one bar later, at 11. All ten
    // changes there are rises, giving 100. At bar 13 the window holds nine rises and one unchanged
    // close, giving 90.
    EXPECT_EQ(s->XValues().Value(0), 11);
    EXPECT_EQ(s->YValues().Value(0), 100);
    EXPECT_EQ(s->YValues().Value(s->Count() - 1), 90);
    ChartAxis* axis = env.Func()->ParentSeries()->GetVertAxis();
    ASSERT_NE(axis, nullptr);
    // The two labels belong to the two base lines of the daily setup, the lower one first. The
    // size is asserted before the list is indexed.
    ASSERT_EQ(axis->CustomLabels().size(), 2u);
    EXPECT_EQ(axis->CustomLabels()[0].Value, 30);

    EXPECT_EQ(CheckTickEqualsFull(simrido, DailyBars(), VarsOptions({})).toStdString(), "");
    EXPECT_EQ(CheckTickEqualsFull(simrido, MinuteBars(), VarsOptions({}, 0, 5)).toStdString(), "");
    for (const HarnessScript& script : GapScripts())
        EXPECT_EQ(CheckScriptEqualsFull(simrido, script, VarsOptions({})).toStdString(), "") << script.Name;
}

}  // namespace
}  // namespace kivo
