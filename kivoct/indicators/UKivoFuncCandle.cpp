/*
 * Plots the price candles and draws what belongs to them: the current price label, the labels at
 * the highest and lowest candle, corporate action words and the breakout text. Execute handles one
 * bar at a time, plotting it plainly or through the breakout search according to the setup mode.
 * Reset looks up the plotted series and keeps it in FCandle, from which the high and low labels
 * and the reach methods read. Breakout and alarm progress lives in FState, and the alarm passes
 * also share two lists of averages. Texts and positions are computed apart from the painting, so
 * the same results can serve layout.
 */
#include "kivoct/indicators/UKivoFuncCandle.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/util/UCommSrc.h"
#include "kivoct/series/UKivoCandleExSeries.h"
#include "kivoct/util/UKivoChartDef.h"
#include "kivoct/series/UKivoHexaSeries.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncLabels.h"
#include "kivoct/chart/UKivoPaneLabels.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

// Registration runs during static initialisation, and RegClass hands the resulting value to the
// setup item.
const TFunctionClass RegisteredCandle = RegisterFunctionClass<TCandleFunction>(QStringLiteral("TCandleFunction"));

constexpr TColor Grey = 0x00808080;
constexpr TColor White = 0x00FFFFFF;

const QString PriceName = QStringLiteral("가격");

struct TActionWord {
    int Code;
    const char16_t* Word;
};
// Codes 20 and 91 share a word, as do 61 and 71, so a word does not lead back to a single code.
constexpr TActionWord ActionWords[] = {
    {10, u"권리락"},  {20, u"배당락"},   {91, u"배당락"},   {30, u"권배락"}, {40, u"액면분할"}, {50, u"액면병합"},
    {60, u"중간배당"}, {61, u"감자"},    {71, u"감자"},     {70, u"권중배락"}, {80, u"분배락"},  {81, u"기업분할"},
};

QString Number(double Value, int Decimals)
{
    return QString::fromLatin1(UCommSrc::cmFloatToStrEx(Value, Decimals));
}

}  // namespace

// The two average lists belong to this object through unique_ptr, while FHexa is a plain
// allocation that the destructor deletes. It starts inactive and without a chart; Reset attaches
// it once the parent series has one.
TCandleFunction::TCandleFunction(QObject* AOwner)
    : TInterFunction(AOwner),
      FMa1(std::make_unique<TValueList>(QStringLiteral("MA1"))),
      FMa2(std::make_unique<TValueList>(QStringLiteral("MA2")))
{
    FHexa = new TKivoHexaSeries(AOwner);
    FHexa->SetActive(false);
}

TCandleFunction::~TCandleFunction()
{
    delete FHexa;
    FHexa = nullptr;
}

void TCandleFunction::RegClass(TSetupChartItem* Item)
{
    TInterFunction::RegClass(Item);
    Item->SetSection(QStringLiteral("가격 지표"));
    Item->SetStrategy(PriceName);
    Item->SetChartType(ctChart);
    Item->SetSingle(true);
    Item->SetBandType(csCandle);
    Item->SetFuncClass(RegisteredCandle);
    // The order of the two modes matters: Execute treats mode 0 as plain candles and mode 1 as the
    // breakout alarm.
    Item->AddMode(QStringLiteral("일반"), QStringLiteral("일반 캔들"));
    Item->AddMode(QStringLiteral("경보"), QStringLiteral("캔들 깜박이 경보"));
}

void TCandleFunction::RegSetup(TSetupChartItem* Item)
{
    TInterFunction::RegSetup(Item);
    Item->AddPlot(PriceName, QStringLiteral("CANDLE"), 1)->SetLegendType(TLegendType(ltStrategy) | ltMode);
    // The alarm passes look these periods up by the same names, so a renamed variable must be
    // changed there as well.
    Item->AddVar(QStringLiteral("경보주기1"), 5);
    Item->AddVar(QStringLiteral("경보주기2"), 20);
}

// Without a quote or its group, prices are formatted with no decimals.
int TCandleFunction::Decimals() const
{
    return QuoteValue() && QuoteValue()->Group() ? QuoteValue()->Group()->Float() : 0;
}

void TCandleFunction::Reset()
{
    ChartSeries* series = ParentSeries();
    if (series && series->ParentChart())
        FHexa->SetParentChart(series->ParentChart());
    // Averages of an earlier run must not remain, because Ma2Moved compares stored neighbours.
    FMa1->SetCount(0);
    FMa2->SetCount(0);
    SetUseMon(true);
    TPlotItem* plot = PlotList() ? PlotList()->Find(PriceName) : nullptr;
    FCandle = plot ? dynamic_cast<ChartCandleSeries*>(plot->ChartSeries()) : nullptr;
    // The effect switch is set ahead of the inherited Reset, so the recalculation already runs
    // with it. It is on for each mode except 0. A plot with another series type leaves the cast
    // null and is passed over.
    if (auto* ex = dynamic_cast<UKivoCandleExSeries::TCandleExSeries*>(FCandle.data()))
        ex->SetEffect(SetupItem() && SetupItem()->Mode() != 0);
    // The holders (breakout, alarms, waves) start again with the inherited Reset.
    TInterFunction::Reset();
    // The plot's series as the recalculation left it.
    plot = PlotList() ? PlotList()->Find(PriceName) : nullptr;
    FCandle = plot ? dynamic_cast<ChartCandleSeries*>(plot->ChartSeries()) : nullptr;
}

// Scans the table from the top. A code without an entry, 0 included, returns a null string, which
// Execute takes as no mark for the bar.
QString TCandleFunction::CorporateActionWord(int Code)
{
    for (const TActionWord& w : ActionWords)
        if (w.Code == Code)
            return QString::fromUtf16(w.Word);
    return QString();
}

void TCandleFunction::Execute(int iIndex)
{
    TInterFunction::Execute(iIndex);
    if (!QuoteValue() || !C())
        return;
    const int mode = SetupItem() ? SetupItem()->Mode() : 0;
    // Other mode numbers plot no candle here, yet the corporate action step below still runs.
    if (mode == 0)
        Plot(O()->GetValue(iIndex), H()->GetValue(iIndex), L()->GetValue(iIndex), C()->GetValue(iIndex), PriceName);
    else if (mode == 1)
        ProcHighLow(iIndex);

    if (QuoteValue()->Group() && QuoteValue()->Group()->Market() == u"1") {
        // The list holds doubles, so the code is rounded to the nearest whole number: 19.9999
        // becomes 20 where a plain cast would give 19. With no list the code is 0.
        const int code = int(std::lround(K() ? K()->GetValue(iIndex) : 0.0));
        // Every word this bar may carry goes first, so a code changed by a
        // tick (or 0) leaves only what a full recalculation leaves.
        NotSellBuy(QString(), -1);
        for (const TActionWord& w : ActionWords)
            NotSellBuy(QString::fromUtf16(w.Word), -1);
        const QString word = CorporateActionWord(code);
        if (!word.isEmpty())
            Sell(word, 0, word);
    }
}

// Looks for a close beyond the last turning point and plots the candle with the matching effect.
// Closes of 10, 12 and 11 set PreHigh to 12; a current close of 12.5 then gives effect 2 and
// remembers the bar. The next bar turns that into HighLow 2, after which only a break of a low can
// follow.
void TCandleFunction::ProcHighLow(int Index)
{
    TCandleState& st = *FState;
    int effect = 0;
    TValueList* c = C();
    // Bars 0 to 4 are plotted without a search.
    if (Index > 4) {
        // Every pass starts from the state after the bar before: a breakout
        // found there is committed now.
        if (st.HighLowPos > 0)
            st.HighLow = st.LastHighLow;
        // Cleared on each pass, so a breakout made by one tick and undone by the next is not
        // committed by the following bar.
        st.HighLowPos = 0;
        const double c3 = c->GetValue(Index - 3), c2 = c->GetValue(Index - 2), c1 = c->GetValue(Index - 1);
        const double c0 = c->GetValue(Index);
        // The turning point is the middle of the three bars before this one and must be strictly
        // above both neighbours. The current close takes no part, so ticks on this bar do not move
        // the level.
        if (c3 < c2 && c2 > c1) {
            st.PreHigh = c2;
            st.CheckHigh = 1;
        }
        if (c3 > c2 && c2 < c1) {
            st.PreLow = c2;
            st.CheckLow = 1;
        }
        // The high side goes first. While a high is set and the last breakout was not upward, a
        // low is not tested, even if one is set. BreakoutText follows the same order and must
        // change along with this.
        if (st.CheckHigh == 1 && st.HighLow != 2) {
            if (st.PreHigh < c0) {
                st.HighLowPos = Index;
                effect = 2;
                st.LastHighLow = 2;
            }
        } else if (st.CheckLow == 1 && st.HighLow != 1) {
            if (st.PreLow > c0) {
                st.HighLowPos = Index;
                effect = 1;
                st.LastHighLow = 1;
            }
        }
    }
    Plot(O()->GetValue(Index), H()->GetValue(Index), L()->GetValue(Index), c->GetValue(Index), 0, effect,
         PriceName);
}

// The first bar that passes the length checks of the alarm passes: periods 5 and 20 give 22, the
// lowest index for which both p1 + 1 and p2 + 1 lie below it.
int TCandleFunction::AlarmStart(int P1, int P2) const
{
    return std::max(P1, P2) + 2;
}

// Cuts or extends both lists to end at this bar before storing. The alarm passes call it ahead of
// Ma2Moved, which needs the value of the current bar.
void TCandleFunction::AlarmAverages(int Index, double A1, double A2)
{
    // One value per bar at the bar's index: repeats overwrite it.
    for (TValueList* list : {FMa1.get(), FMa2.get()})
        if (list->Count() != Index + 1)
            list->SetCount(Index + 1);
    FMa1->SetItem(Index, A1);
    FMa2->SetItem(Index, A2);
}

// Tells whether the second average fell (negative Sign) or rose (otherwise) in at least one of the
// last six steps. The lower limit keeps it off entries that were never stored: with periods 5 and
// 20, bar 28 compares the pairs from 28/27 down to 23/22. Equal values count as no move.
bool TCandleFunction::Ma2Moved(int Index, int P1, int P2, int Sign) const
{
    const int start = AlarmStart(P1, P2);
    for (int k = Index; k > Index - 6 && k - 1 >= start; --k) {
        const double now = FMa2->GetValue(k), before = FMa2->GetValue(k - 1);
        if (Sign < 0 ? now < before : now > before)
            return true;
    }
    return false;
}

// Direction of the last entry in the monthly lists: 1 for a close above the open, -1 for one
// below, and 0 for equal prices or no data.
int TCandleFunction::MonthCandle() const
{
    TValueList* mo = MonO();
    TValueList* mc = MonC();
    if (!mo || !mc || mc->Count() == 0)
        return 0;
    const int m = mc->Count() - 1;
    const double c = mc->GetValue(m), o = mo->GetValue(m);
    return c > o ? 1 : (c < o ? -1 : 0);
}

// True when the newest month runs in the direction of Sign straight after an opposite month, and
// its open lies further that way than the open of the previous such turn. Directions -1, 1, 1, -1,
// 1 compare the opens of months 4 and 1. A flat month is neither direction, and without an earlier
// turn the result is false.
bool TCandleFunction::MonthReversal(int Sign) const
{
    TValueList* mo = MonO();
    TValueList* mc = MonC();
    if (!mo || !mc || mc->Count() < 2)
        return false;
    auto dir = [&](int k) {
        const double c = mc->GetValue(k), o = mo->GetValue(k);
        return c > o ? 1 : (c < o ? -1 : 0);
    };
    const int m = mc->Count() - 1;
    if (!(dir(m) == Sign && dir(m - 1) == -Sign))
        return false;
    // Stops at the nearest earlier turn; older ones have no influence.
    for (int j = m - 1; j >= 1; --j)
        if (dir(j) == Sign && dir(j - 1) == -Sign)
            return Sign > 0 ? mo->GetValue(m) > mo->GetValue(j) : mo->GetValue(m) < mo->GetValue(j);
    return false;
}

// Signals a turn upward once and then stays quiet until released. Up in FState holds that
// condition from bar to bar, and the candle is plotted in either case.
void TCandleFunction::ProcUpAlarm(int Index)
{
    TCandleState& st = *FState;
    const int mode = SetupItem() ? SetupItem()->Mode() : 0;
    const int p1 = GetVarToInt(QStringLiteral("경보주기1"), 0);
    const int p2 = GetVarToInt(QStringLiteral("경보주기2"), 0);
    int effect = 0;
    TValueList* c = C();
    if (CntMon() > 0 && MonC() && MonC()->Count() > 0 && p1 + 1 < Index && p2 + 1 < Index) {
        // With a mode other than 1 or 2 the effect stays 0, although Up is still set and cleared
        // as usual.
        const int e = mode == 1 ? 1 : (mode == 2 ? 2 : 0);
        const int d1 = MaUpDown(c, Index, p1), d2 = MaUpDown(c, Index, p2);
        const double a1 = Ma(c, p1), a2 = Ma(c, p2);
        AlarmAverages(Index, a1, a2);
        const int m = MonthCandle();
        const double close = c->GetValue(Index);
        // Entry needs both averages and the month to agree, while one failing average or a falling
        // month is enough to release. Release and entry are separate branches, so the releasing
        // bar cannot signal again. The Ma2Moved condition demands a recent fall of the second
        // average, which keeps out a rise that has been running longer.
        if (st.Up == 1) {
            if ((d1 == -1 && close < a1) || (d2 == -1 && close < a2) || m == -1)
                st.Up = 0;
        } else if (Index - AlarmStart(p1, p2) + 1 > 6 && d1 == 1 && close > a1 && d2 == 1 && close > a2 && m == 1 &&
                   Ma2Moved(Index, p1, p2, -1)) {
            effect = e;
            st.Up = 1;
        }
    }
    Plot(O()->GetValue(Index), H()->GetValue(Index), L()->GetValue(Index), c->GetValue(Index), 0, effect,
         PriceName);
}

// Mirror image of ProcUpAlarm, with its own flag Down: falling averages, closes beneath them and a
// falling month, after a recent rise of the second average. A change to one side usually needs its
// counterpart here.
void TCandleFunction::ProcDnAlarm(int Index)
{
    TCandleState& st = *FState;
    const int mode = SetupItem() ? SetupItem()->Mode() : 0;
    const int p1 = GetVarToInt(QStringLiteral("경보주기1"), 0);
    const int p2 = GetVarToInt(QStringLiteral("경보주기2"), 0);
    int effect = 0;
    TValueList* c = C();
    if (CntMon() > 0 && MonC() && MonC()->Count() > 0 && p1 + 1 < Index && p2 + 1 < Index) {
        const int e = mode == 1 ? 1 : (mode == 2 ? 2 : 0);
        const int d1 = MaUpDown(c, Index, p1), d2 = MaUpDown(c, Index, p2);
        const double a1 = Ma(c, p1), a2 = Ma(c, p2);
        AlarmAverages(Index, a1, a2);
        const int m = MonthCandle();
        const double close = c->GetValue(Index);
        if (st.Down == 1) {
            if ((d1 == 1 && close > a1) || (d2 == 1 && close > a2) || m == 1)
                st.Down = 0;
        } else if (Index - AlarmStart(p1, p2) + 1 > 6 && d1 == -1 && close < a1 && d2 == -1 && close < a2 &&
                   m == -1 && Ma2Moved(Index, p1, p2, 1)) {
            effect = e;
            st.Down = 1;
        }
    }
    Plot(O()->GetValue(Index), H()->GetValue(Index), L()->GetValue(Index), c->GetValue(Index), 0, effect,
         PriceName);
}

// Watches both directions in one pass, adding wave positions, the 120-bar average and monthly
// reversals to the tests. Every path ends by plotting the candle, so a bar without a signal still
// appears.
void TCandleFunction::ProcAlarm(int Index)
{
    TCandleState& st = *FState;
    const int p1 = GetVarToInt(QStringLiteral("경보주기1"), 0);
    const int p2 = GetVarToInt(QStringLiteral("경보주기2"), 0);
    TValueList* c = C();
    TValueList* o = O();
    const auto plot = [&](int Cnt, int Effect) {
        // The error flag is cleared so that one raised by the averages is not still set when the
        // candle is plotted.
        SetError(false);
        Plot(o->GetValue(Index), H()->GetValue(Index), L()->GetValue(Index), c->GetValue(Index), Cnt, Effect,
             PriceName);
    };
    if (!(CntMon() > 0 && MonC() && MonC()->Count() > 0 && p1 + 1 < Index && p2 + 1 < Index)) {
        plot(0, 0);
        return;
    }
    const int d1 = MaUpDown(c, Index, p1), d2 = MaUpDown(c, Index, p2);
    const double a1 = Ma(c, p1), a2 = Ma(c, p2);
    AlarmAverages(Index, a1, a2);
    const int m = MonthCandle();
    // The second average as it stood one bar earlier, paired with the previous close to detect a
    // crossing.
    const double a2p = Ma(c, Index - 1, p2);
    const int d120 = MaUpDown(c, Index, 120);

    // A wave candidate waits until three further bars have passed: one noted at bar 50 is judged
    // at bar 54, with the wave examined at bar 52. If confirmed it moves to UpWave2; either way
    // the candidate is dropped.
    if (st.UpWave1 > 0 && st.UpWave1 + 3 < Index) {
        if (MaWaveEx(c, st.UpWave1 + 2, p2, 4) == 5)
            st.UpWave2 = st.UpWave1;
        st.UpWave1 = -1;
    }
    if (st.DnWave1 > 0 && st.DnWave1 + 3 < Index) {
        if (MaWaveEx(c, st.DnWave1 + 2, p2, 4) == 1)
            st.DnWave2 = st.DnWave1;
        st.DnWave1 = -1;
    }
    // Runs after the judging above, so an old candidate that is due gets its verdict before a new
    // one takes its place.
    const int w = MaWaveEx(c, Index, p2, 5);
    if (w == 4)
        st.UpWave1 = Index;
    else if (w == 8)
        st.DnWave1 = Index;

    // No signal is tried until six averages are stored, three months exist and a wave has been
    // confirmed in each direction. With periods 5 and 20 the first condition is met from bar 27.
    if (Index - AlarmStart(p1, p2) + 1 < 6 || !MonC() || MonC()->Count() < 3 || st.UpWave2 < 0 ||
        st.DnWave2 < 0) {
        // A repeat updates the candle its first pass started instead of starting another.
        plot(IsAdd() ? 1 : 0, 0);
        auto* candle = dynamic_cast<UKivoCandleExSeries::TCandleExSeries*>(FCandle.data());
        // The last candle is changed only if its X value is this bar, so the size of an earlier
        // candle is never overwritten.
        if (!IsAdd() && candle && candle->Count() > 0 && candle->XValues().Value(candle->Count() - 1) == Index)
            candle->SizeValues()->SetValue(candle->Count() - 1, 1);
        return;
    }
    const double close = c->GetValue(Index), open = o->GetValue(Index), prev = c->GetValue(Index - 1);
    int effect = 0;
    if (st.Up == 1) {
        // Unlike in ProcUpAlarm, the month has no say in the release.
        if ((d1 == -1 && close < a1) || (d2 == -1 && close < a2))
            st.Up = 0;
    } else {
        // Either the month, both averages and the close all point up, or the price crossed: the
        // previous close was under its average and this bar opens and closes above the current
        // one.
        const bool a = (m == 1 && d1 == 1 && d2 == 1 && close > a1 && close > a2) ||
                       (prev < a2p && open > a2 && close > a2);
        // A second, independent reason is required as well. The wave alternative counts only on
        // the very bar where the candidate was found, and compares it with the last confirmed
        // wave.
        const bool b = d120 == 1 || MonthReversal(1) ||
                       (st.DnWave1 == Index && MaxPosValue(c, Index, 10) > MaxPosValue(c, st.DnWave2, 10));
        if (a && b && Ma2Moved(Index, p1, p2, -1)) {
            effect = 2;
            st.OldSignal = 2;
            st.Up = 1;
        }
    }
    if (st.Down == 1) {
        if ((d1 == 1 && close > a1) || (d2 == 1 && close > a2))
            st.Down = 0;
    } else {
        // Both alternatives need a close below a2, while both rising ones need it above, so a bar
        // cannot signal in both directions and effect is not overwritten.
        const bool a = (m == -1 && d1 == -1 && d2 == -1 && close < a1 && close < a2) ||
                       (prev > a2p && open < a2 && close < a2);
        const bool b = d120 == -1 || MonthReversal(-1) ||
                       (st.UpWave1 == Index && MaxPosValue(c, Index, 10) < MaxPosValue(c, st.UpWave2, 10));
        if (a && b && Ma2Moved(Index, p1, p2, 1)) {
            effect = 1;
            st.OldSignal = 1;
            st.Down = 1;
        }
    }
    plot(0, effect);
}

// Periods 2, 3 and 4 measure against the previous bar, with 0 on the first one; other periods
// measure against the group's PrePrice. Without a group that reference is 0, so the change equals
// the whole close and PriceTexts leaves the percentage empty.
double TCandleFunction::PriceChange() const
{
    TValueList* c = C();
    if (!c || !QuoteValue())
        return 0;
    const int index = Index();
    const int period = GetPeriod();
    if (period == 2 || period == 3 || period == 4)
        return index < 1 ? 0.0 : c->GetValue(index) - c->GetValue(index - 1);
    const double pre = QuoteValue()->Group() ? QuoteValue()->Group()->PrePrice() : 0.0;
    return c->GetValue(index) - pre;
}

// Returns exactly three texts in the order close, change, percentage, and DrawPrice relies on that
// count. The last may be empty.
QStringList TCandleFunction::PriceTexts() const
{
    const double close = C() ? C()->GetValue(Index()) : 0.0;
    const double change = PriceChange();
    const int dec = Decimals();
    QStringList texts;
    texts << cmDoubleToStr(dec, close);
    if (change > 0)
        texts << QStringLiteral("▲") + cmDoubleToStr(dec, change);
    else if (change == 0)
        texts << QStringLiteral("0");
    else
        texts << QStringLiteral("▼") + cmDoubleToStr(dec, std::fabs(change));
    QString percent;
    // The reference price is the close less the change, and a zero reference is kept out of the
    // division. A close of 10500 with a change of 500 gives 500 / 10000 * 100, shown as (5.00%).
    if (close > 0 && close != change) {
        const double p = change / (close - change) * 100;
        if (p > 0)
            percent = u'(' + QString::number(p, 'f', 2) + QStringLiteral("%)");
        else if (p == 0)
            percent = QStringLiteral("0");
        else
            percent = QStringLiteral("(-") + QString::number(std::fabs(p), 'f', 2) + QStringLiteral("%)");
    }
    texts << percent;
    return texts;
}

QFont TCandleFunction::PriceFont() const
{
    ChartSeries* series = ParentSeries();
    ChartWidget* chart = series ? series->ParentChart() : nullptr;
    QFont font = chart ? chart->Font().Font : QFont();
    font.setPointSize(8);
    return font;
}

QString TCandleFunction::MaxText(double Price, const QString& DateLabel) const
{
    return QStringLiteral(" 최고가 ") + Number(Price, Decimals()) + QStringLiteral(" (") + DateLabel +
           QStringLiteral(") ");
}

QString TCandleFunction::MinText(double Price, const QString& DateLabel) const
{
    return QStringLiteral(" 최저가 ") + Number(Price, Decimals()) + QStringLiteral(" (") + DateLabel +
           QStringLiteral(") ");
}

// Names the level being waited for and its distance from the current close. A high of 12000 with a
// close of 11800 gives a distance of 200; a low of 11500 gives -300. Colour may be null and is
// written only when a text is returned.
QString TCandleFunction::BreakoutText(TColor* Colour) const
{
    const TCandleState& st = *FState;
    if (!C() || !SetupItem() || SetupItem()->Mode() != 1)
        return QString();
    const double close = C()->GetValue(Index());
    const int dec = Decimals();
    if (st.CheckHigh == 1 && st.HighLow != 2) {
        if (Colour)
            *Colour = clRed;
        return QStringLiteral("H ") + Number(st.PreHigh, dec) + u'(' + Number(st.PreHigh - close, dec) + u')';
    }
    if (st.CheckLow == 1 && st.HighLow != 1) {
        if (Colour)
            *Colour = clBlue;
        return QStringLiteral("L ") + Number(st.PreLow, dec) + u'(' + Number(st.PreLow - close, dec) + u')';
    }
    return QString();
}

void TCandleFunction::Draw(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft,
                           QPoint& RightTop, QPoint& RightBottom)
{
    // The height is taken anew at each drawing, which keeps the lower edge of FHexa on Bottom.
    FHexa->SetTop(Bottom - FHexa->GetHeight());
    FHexa->Repaint();
    TInterFunction::Draw(Top, Bottom, Left, Right, TopLeft, BottomLeft, RightTop, RightBottom);
    if (!QuoteValue())
        return;
    // The labels come after the inherited drawing, so they lie on top of it.
    DrawPrice();
    DrawMaxMin();
}

void TCandleFunction::DrawReverse(int Top, int Bottom, int Left, int Right, QPoint& TopLeft, QPoint& BottomLeft,
                                  QPoint& RightTop, QPoint& RightBottom)
{
    TInterFunction::DrawReverse(Top, Bottom, Left, Right, TopLeft, BottomLeft, RightTop, RightBottom);
    TColor colour = clRed;
    const QString text = BreakoutText(&colour);
    ChartWidget* chart = ParentSeries() ? ParentSeries()->ParentChart() : nullptr;
    ChartCanvas* canvas = chart ? chart->Canvas() : nullptr;
    if (text.isEmpty() || !canvas)
        return;
    const TColor saved = canvas->Font().Color;
    canvas->SetFontColor(colour);
    canvas->TextOut(BottomLeft.x(), Bottom, text);
    // Moves the corner past the text, so whatever is written there next continues to its right.
    BottomLeft.setX(BottomLeft.x() + canvas->TextWidth(text));
    canvas->SetFontColor(saved);
}

// An empty result means there is nothing to label, which includes a chart with fewer than two
// bars. The rows sit between the right edge of the plot area and the edge of the chart, at the
// height of the current close.
std::vector<QRect> TCandleFunction::PriceRows() const
{
    ChartSeries* series = ParentSeries();
    ChartWidget* chart = series ? series->ParentChart() : nullptr;
    ChartAxis* axis = series ? series->GetVertAxis() : nullptr;
    if (!chart || !axis || !QuoteValue() || QuoteValue()->Count() < 2 || !C())
        return {};
    const int y = axis->CalcPosValue(C()->GetValue(Index()));
    return PriceLabelRows(chart->ChartRect().right(), chart->ChartWidth() - 1, y, axis->IStartPos(), axis->IEndPos());
}

void TCandleFunction::DrawPrice()
{
    ChartSeries* series = ParentSeries();
    ChartWidget* chart = series ? series->ParentChart() : nullptr;
    ChartCanvas* canvas = chart ? chart->Canvas() : nullptr;
    const std::vector<QRect> rows = PriceRows();
    if (!canvas || rows.empty())
        return;
    const double change = PriceChange();
    const TColor colour = change > 0 ? clRed : (change == 0 ? Grey : clBlue);
    const QStringList texts = PriceTexts();
    const ChartFont saved = canvas->Font();
    ChartFont font = saved;
    // The font the chart's label room was measured with.
    font.Font = PriceFont();
    canvas->SetFont(font);
    canvas->FillRect(rows[0], colour);
    QPainter& painter = canvas->Painter();
    // The first row is white text on the colour of the change; the other two are coloured text on
    // white. An empty text still has its row filled.
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            canvas->FillRect(rows[size_t(i)], White);
        if (texts[i].isEmpty())
            continue;
        painter.setPen((ColorToQColor(i == 0 ? White : colour)));
        painter.drawText(rows[size_t(i)], Qt::AlignCenter | Qt::TextSingleLine, texts[i]);
    }
    canvas->SetFont(saved);
}

std::vector<TCandleFunction::TPriceLabel> TCandleFunction::MaxMinLabels() const
{
    std::vector<TPriceLabel> labels;
    auto* candle = dynamic_cast<UKivoCandleExSeries::TCandleExSeries*>(FCandle.data());
    ChartSeries* series = ParentSeries();
    ChartWidget* chart = series ? series->ParentChart() : nullptr;
    ChartAxis* axis = series ? series->GetVertAxis() : nullptr;
    if (!candle || !chart || !axis || !chart->BottomAxis() || !QuoteValue() || !Date() || !Time())
        return labels;
    const int maxPos = candle->MaxXPos(), minPos = candle->MinXPos();
    // Both labels are made or neither is: one position outside the list, or at 0, returns the
    // empty result.
    if (maxPos <= 0 || minPos <= 0 || maxPos >= candle->Count() || minPos >= candle->Count())
        return labels;
    const bool intraday = QuoteValue()->Period() == 5 || QuoteValue()->Period() == 6;
    auto dateLabel = [&](int Pos) {
        // The X value of a candle serves as the bar number in the date and time lists. Beyond
        // their end the label keeps its price but has an empty date.
        const int bar = int(candle->XValues().Value(Pos));
        if (bar < 0 || bar >= Date()->size())
            return QString();
        if (intraday)
            return bar < Time()->size() ? QString::fromLatin1(UCommSrc::cmStrToStrTime((*Time())[bar].toLatin1()))
                                        : QString();
        return QString::fromLatin1(UCommSrc::cmStrToStrDate((*Date())[bar].toLatin1()));
    };
    QFont font = chart->Font().Font;
    font.setPointSize(9);
    const QFontMetrics metrics(font);
    const ChartAxis* bottom = chart->BottomAxis();
    for (int which = 0; which < 2; ++which) {
        const int pos = which == 0 ? maxPos : minPos;
        TPriceLabel label;
        const double price = which == 0 ? candle->HighValues().Value(pos) : candle->LowValues().Value(pos);
        label.Text = which == 0 ? MaxText(price, dateLabel(pos)) : MinText(price, dateLabel(pos));
        label.Colour = which == 0 ? clRed : clBlue;
        // The measured font travels with the label, because DrawMaxMin must write with the same
        // one for the text to fit its place.
        label.Font = font;
        label.Price = price;
        label.Point = QPoint(bottom->CalcPosValue(candle->XValues().Value(pos)), axis->CalcPosValue(price));
        label.Place = MaxMinLabel(label.Point, QSize(metrics.horizontalAdvance(label.Text), metrics.height()),
                                  bottom->IStartPos(), bottom->IEndPos(), which == 0 ? 240 : 40);
        labels.push_back(label);
    }
    return labels;
}

// Low and High are left alone if a position is out of range, but are already written when the last
// comparison returns false. Callers should use them only on true.
bool TCandleFunction::CandlesInView(double& Low, double& High) const
{
    const auto* candle = dynamic_cast<const UKivoCandleExSeries::TCandleExSeries*>(FCandle.data());
    if (!candle)
        return false;
    const int maxPos = candle->MaxXPos(), minPos = candle->MinXPos();
    if (maxPos < 0 || minPos < 0 || maxPos >= candle->Count() || minPos >= candle->Count())
        return false;
    High = candle->HighValues().Value(maxPos);
    Low = candle->LowValues().Value(minPos);
    return Low <= High;
}

void TCandleFunction::CornerReach(int Left, int Right, std::vector<TCornerReach>& Reach) const
{
    const ChartCandleSeries* candle = FCandle.data();
    const ChartSeries* series = ParentSeries();
    const ChartAxis* axis = series ? series->GetVertAxis() : nullptr;
    const ChartAxis* bottom = candle ? candle->GetHorizAxis() : nullptr;
    if (!candle || !candle->Active() || !axis || !bottom)
        return;
    // From the newest bar in view leftwards, each as wide as drawn, by the
    // end nearest the pane's top.
    const int w = std::max(candle->CandleWidth(), 1), left = w / 2, right = w - left;
    for (int i = candle->Count() - 1; i >= 0; --i) {
        const double at = candle->XValues().Value(i);
        // Going leftwards, a bar before the axis minimum ends the walk, whereas one past the right
        // edge is merely skipped, since later steps may still come into view.
        if (at < bottom->Minimum())
            break;
        const int x = candle->CalcXPos(i);
        if (x + right < Left)
            break;
        if (at > bottom->Maximum() || x - left > Right || candle->IsNull(i))
            continue;
        // On an inverted axis low prices lie at the top, so the low is the end that matters.
        const double top = axis->Inverted() ? candle->LowValues().Value(i) : candle->HighValues().Value(i);
        Reach.push_back({x - left, x + right, top, 0});
    }
    // The price labels rise over their bars.
    for (const TPriceLabel& label : MaxMinLabels()) {
        const QRect area = label.Area();
        // The last value is how many pixels the label rises above its price point; for candles it
        // is 0.
        if (area.right() >= Left && area.left() <= Right)
            Reach.push_back({area.left(), area.right(), label.Price, label.Point.y() - area.top()});
    }
}

void TCandleFunction::DrawMaxMin()
{
    ChartWidget* chart = ParentSeries() ? ParentSeries()->ParentChart() : nullptr;
    ChartCanvas* canvas = chart ? chart->Canvas() : nullptr;
    if (!canvas)
        return;
    // Each label sets its own font, so the canvas font is kept here and put back after the loop.
    const ChartFont saved = canvas->Font();
    for (const TPriceLabel& label : MaxMinLabels()) {
        ChartFont font = saved;
        font.Font = label.Font;
        canvas->SetFont(font);
        canvas->SetPen(ChartPen(label.Colour));
        canvas->Line(label.Place.ArrowFrom.x(), label.Place.ArrowFrom.y(), label.Point.x(), label.Point.y());
        canvas->Polyline(label.Place.Head);
        canvas->SetFontColor(label.Colour);
        // A level line at the highest or lowest price ran through the letters.
        WriteOnBack(*canvas, label.Place.Text.left(), label.Place.Text.top(), label.Text, ChartTextAlign::Left,
                    chart->BackColor());
    }
    canvas->SetFont(saved);
}

}  // namespace kivo
