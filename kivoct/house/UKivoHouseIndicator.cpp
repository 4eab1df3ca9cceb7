/*
 * Holds the fixed table the house indicators are registered from and implements the helpers of
 * their common base class. An indicator's RegClass and RegSetup pass its class name here; the row
 * found under that name fills the setup item, with modes and parameter defaults picked by the
 * item's period, which therefore has to be set beforehand. During calculation SignalDay gets the
 * month's opening price from MonthOpen and hands it to DayLight, which lets DailyLight judge the
 * bar. The month's first bar and a 4-bar average share one state holder, so bars worked in rising
 * order reuse the work of the bar before.
 */
#include "kivoct/house/UKivoHouseIndicator.h"

#include "kivoct/indicators/UKivoTrafficLight.h"

#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/setup/UKivoSetupObject.h"
#include "kivoct/util/SetupValue.h"

namespace kivo {

namespace {

constexpr int kHouseStrategy = ltStrategy;
constexpr int kHouseStrategyMode = ltStrategy | ltMode;
constexpr int kTitleValue = ltTitle | ltColorValue;
constexpr int kStrategyTitleValue = ltStrategy | ltTitle | ltColorValue;

// Names all eight period slots, since a shorter brace list would compile and leave the remaining
// defaults at zero.
constexpr std::array<double, 8> Same(double Value)
{
    return {Value, Value, Value, Value, Value, Value, Value, Value};
}

// Builds the mask that HouseRegClass tests against 1 << period: Periods({1, 2}) gives binary 110,
// which is 6. Only bits 0 to 7 are ever tested.
constexpr unsigned Periods(std::initializer_list<int> List)
{
    unsigned mask = 0;
    for (int p : List)
        mask |= 1u << p;
    return mask;
}

constexpr THousePlotVar vTransparent70[] = {{u"TRANSPARENT", 70}};
constexpr THousePlotVar vTransparent10[] = {{u"TRANSPARENT", 10}};
// TColor keeps blue in the high byte and red in the low one: 0x00B3B3FF has red at full and is a
// pale red, 0x00FFC8C8 has blue at full and is a pale blue. Likewise 255 in the rows below is pure
// red and 0xFF0000 pure blue.
constexpr THousePlotVar vDouble[] = {{u"COLOR_UP", 0x00B3B3FF}, {u"COLOR_DOWN", 0x00FFC8C8}};
constexpr THousePlotVar vBlueWide[] = {{u"COLOR", 0xFF0000}, {u"LINEWIDTH", 2}};
constexpr THousePlotVar vRedWide[] = {{u"COLOR", 255}, {u"LINEWIDTH", 2}};
constexpr THousePlotVar vGreenWide[] = {{u"COLOR", 0x8000}, {u"LINEWIDTH", 2}};
constexpr THousePlotVar vRedBand[] = {{u"COLOR", 255}, {u"LINEWIDTH", 3}};
constexpr THousePlotVar vBlueBand[] = {{u"COLOR", 0xFF0000}, {u"LINEWIDTH", 3}};
constexpr THousePlotVar vRed[] = {{u"COLOR", 255}};
constexpr THousePlotVar vBlue[] = {{u"COLOR", 0xFF0000}};
constexpr std::span<const THousePlotVar> noVars;

// ---- modes

constexpr THouseMode mDoubleDay[] = {
    {u"최근월봉", u"최근 월봉 한개만 표시"}, {u"월봉    ", u"월봉 전체 표시"}, {u"주봉    ", u"주봉 전체 표시"}};
constexpr THouseMode mDoubleWeek[] = {{u"최근월봉", u"최근 월봉 한개만 표시"}, {u"월봉    ", u"월봉 전체 표시"}};
constexpr THouseMode mDoubleMonth[] = {{u"최근년봉", u"최근 년봉 한개만 표시"}, {u"년봉    ", u"년봉 전체 표시"}};
constexpr THouseMode mDoubleMinute[] = {{u"최근분 & 일봉", u"최근 30분 & 일봉 전체 표시"},
                                        {u"분 & 일봉    ", u"30분 & 일봉 전체 표시"}};
// Periods 0, 4, 6 and 7 are in none of these masks, so an item of such a period is registered
// without modes.
constexpr THouseModes mmDouble[] = {{Periods({1}), mDoubleDay},
                                    {Periods({2}), mDoubleWeek},
                                    {Periods({3}), mDoubleMonth},
                                    {Periods({5}), mDoubleMinute}};

constexpr THouseMode mLightMonth[] = {{u"현재월", u"현재 월만 신호등 표시"}, {u"전체월", u"전체 신호등 표시"}};
constexpr THouseMode mLightMinute[] = {{u"당일분", u"당일 분만 신호등 표시"}, {u"전체분", u"전체 신호등 표시"}};
constexpr THouseMode mLightTick[] = {{u"단기분", u"단기 신호등 표시"}, {u"장기분", u"장기 신호등 표시"}};
constexpr THouseModes mmLight[] = {
    {Periods({1, 2}), mLightMonth}, {Periods({5}), mLightMinute}, {Periods({6}), mLightTick}};

constexpr THouseMode mWave[] = {{u"일반선", u"단색선"}, {u"신물결", u""}};
constexpr THouseModes mmWave[] = {{EveryPeriod, mWave}};

constexpr THouseMode mTraderDay[] = {
    {u"외국인", u"외국인 일별 순매매"}, {u"기  관", u"기관   일별 순매매"}, {u"외국인+기관", u"외국인+기관 일별 순매매"}};
constexpr THouseModes mmTraderDay[] = {{EveryPeriod, mTraderDay}};

constexpr THouseMode mForcast[] = {{u"FORCAST", u"현재"}, {u"FORCAST2", u"과거"}};
constexpr THouseModes mmForcast[] = {{EveryPeriod, mForcast}};

// The empty spans let a row say "none" without a null check: the registration loops simply run
// zero times.
constexpr std::span<const THouseModes> noModes;

// ---- plots

constexpr THousePlot pDouble[] = {{u"더블차트", u"CANDLE", kHouseStrategyMode, vDouble}};
constexpr THousePlot pLight[] = {{u"신호등", u"AREA", kHouseStrategyMode, vTransparent70}};
constexpr THousePlot pSameWay[] = {{u"동방향", u"AREA", kHouseStrategy, vTransparent70}};
constexpr THousePlot pVolN2[] = {{u"2N", u"LINE", kHouseStrategy, noVars}};
constexpr THousePlot pHexa[] = {{u"육각형", u"LINE", kHouseStrategy, noVars}};
constexpr THousePlot pHexaHistory[] = {{u"육각형과거", u"LINE", kHouseStrategy, noVars}};
constexpr THousePlot pOpenFive[] = {{u"시5", u"LINE", kHouseStrategy, noVars}};
constexpr THousePlot pTrendFollow[] = {{u"TrendFollow", u"UPDOWN", kHouseStrategy, vTransparent10}};
constexpr THousePlot pTraderDay[] = {{u"일별순매수", u"UPDOWN", kHouseStrategy, noVars}};
// Of the three lines only the first carries ltStrategy; the other two show title and value alone.
constexpr THousePlot pInvestors[] = {{u"기관", u"LINE", kStrategyTitleValue, vBlueWide},
                                     {u"외국인", u"LINE", kTitleValue, vRedWide},
                                     {u"개인", u"LINE", kTitleValue, vGreenWide}};
constexpr THousePlot pTraderSignal[] = {{u"기관", u"LINE", kStrategyTitleValue, vBlueWide},
                                        {u"외국인", u"LINE", kTitleValue, vRedWide},
                                        {u"개인", u"LINE", kTitleValue, vGreenWide},
                                        {u"신호등", u"AREA", kHouseStrategyMode, vTransparent70}};
constexpr THousePlot pTraderWave[] = {{u"기관", u"LINE", kStrategyTitleValue, vBlueWide},
                                      {u"외국인", u"LINE", kTitleValue, vRedWide},
                                      {u"개인", u"LINE", kTitleValue, vGreenWide},
                                      {u"투자자물결", u"HIGHLOW", kHouseStrategyMode, noVars}};
constexpr THousePlot pOptionBand[] = {{u"상한", u"LINEEX", kHouseStrategyMode, vRedBand},
                                      {u"하한", u"LINEEX", 0, vBlueBand}};
constexpr THousePlot pBig[] = {{u"빅", u"SELLBUY", kHouseStrategy, noVars}};
constexpr THousePlot pInterLine[] = {{u"인터벌선", u"POINT", kHouseStrategy, noVars}};
constexpr THousePlot pTopCandle[] = {{u"탑캔들", u"CANDLE", kHouseStrategy, noVars}};
constexpr THousePlot pSameCandle[] = {{u"동캔들", u"CANDLE", kHouseStrategy, noVars}};
constexpr THousePlot pDiver[] = {{u"잠수부", u"LINE", kHouseStrategy, noVars}};
constexpr THousePlot pStamp[] = {{u"합격불합격", u"LINE", kHouseStrategy, noVars}};
constexpr THousePlot pEightMnt[] = {{u"과열구간", u"AREA", kHouseStrategy, vTransparent70}};
constexpr THousePlot pThreeColor[] = {{u"ThreeColor", u"UPDOWN", kHouseStrategy, vTransparent10}};
// The middle plot has legend 0, so HouseRegSetup skips SetLegendType for it.
constexpr THousePlot pForcast[] = {{u"FORCAST", u"LINE", kHouseStrategy, noVars},
                                   {u"FCAST_H", u"LINE", 0, vRed},
                                   {u"FCAST_L", u"LINE", kHouseStrategy, vBlue}};
constexpr THousePlot pHighLow[] = {{u"HIGHLOW", u"LINE", kHouseStrategy, noVars}};
constexpr std::span<const THousePlot> noPlots;

// ---- parameters

constexpr THouseVar aWave[] = {
    {u"시작", {20, 120, 13, 24, 10, 20, 60, 20}, false},
    {u"간격", {2, 2, 2, 2, 2, 2, 8, 2}, false},
    {u"기간", {40, 120, 13, 48, 10, 40, 180, 40}, false},
};
constexpr THouseVar aCycle5[] = {{u"주기", Same(5), false}};
constexpr THouseVar aCycle20[] = {{u"주기", Same(20), false}};
constexpr THouseVar aBand[] = {{u"구간", Same(5), false}};
// "간격" is a price distance: 0.3 (a currency value of 3000 scaled by 10,000), kept as a double.
constexpr THouseVar aInterLine[] = {{u"주기", Same(240), false}, {u"간격", Same(0.3), true}};
constexpr THouseVar aDiver[] = {{u"PERIOD", Same(20), false}};
constexpr THouseVar aStamp[] = {{u"SIZE", Same(60), false}};
constexpr THouseVar aThreeColor[] = {{u"장기", Same(26), false}, {u"단기", Same(12), false}, {u"시그널", Same(9), false}};
constexpr THouseVar aTerm5[] = {{u"기간", Same(5), false}};
constexpr std::span<const THouseVar> noParams;

// ---- base lines

constexpr THouseBase bTrend[] = {{u"기준", 0, 0, 1, 0, false}, {u"최대", 100, 0, 1, 0, false}, {u"최소", -100, 0, 1, 0, false}};
constexpr THouseBase bZero[] = {{u"기준", 0, 0, 1, 0, false}};
constexpr THouseBase bTraderWave[] = {{u"기준", 0, 0, 2, 0, false},        {u"상단", 1000, 255, 1, 1, false},
                                      {u"하단", -1000, 0xFF0000, 1, 1, false}, {u"고점", 0, 255, 2, 0, true},
                                      {u"저점", 0, 0xFF0000, 2, 0, true}};
constexpr std::span<const THouseBase> noBases;

constexpr const char16_t* qdx = u"QDX 지표";
constexpr const char16_t* trader = u"순매매 지표";

// The class name in a row must equal the name given to KIVO_HOUSE_REG letter for letter, as that
// text is the lookup key. A mismatch raises nothing: both registration functions return without
// filling the item.
constexpr THouseEntry houseEntries[] = {
    {u"TCandleExFunction", u"더블차트", qdx, csCandle, true, false, 0, mmDouble, pDouble, noParams, noBases, false},
    {u"TSignalFunction", u"신호등", qdx, csCandle, true, false, 0, mmLight, pLight, noParams, noBases, false},
    {u"TSameWayFunction", u"동방향", qdx, csCandle, true, false, 0, noModes, pSameWay, noParams, noBases, false},
    {u"TWaveFunction", u"물결", qdx, csCandle, true, true, 0, mmWave, noPlots, aWave, noBases, false},
    {u"TVolN2Function", u"2N", qdx, csCandle, true, false, 0, noModes, pVolN2, noParams, noBases, false},
    {u"THexaFunction", u"육각형", qdx, csCandle, true, false, 0, noModes, pHexa, noParams, noBases, false},
    {u"THexaHistoryFunction", u"육각형과거", qdx, csChart, true, false, 0, noModes, pHexaHistory, noParams, noBases,
     false},
    {u"TOpenFiveFunction", u"시5", qdx, csCandle, true, false, 0, noModes, pOpenFive, noParams, noBases, false},
    {u"TTrendFollowFunction", u"TrendFollow", qdx, csChart, true, false, 0, noModes, pTrendFollow, noParams, bTrend,
     false},
    {u"TTraderDayFunction", u"일별 순매매", trader, csChart, false, false, 0, mmTraderDay, pTraderDay, noParams, bZero,
     false},
    {u"TTraderTodayFunction", u"일중 순매매", trader, csChart, true, false, 1, noModes, pInvestors, aCycle5, bZero,
     false},
    {u"TTraderTodayKospiFunction", u"일중KOSPI순매매", trader, csChart, true, false, 100000, noModes, pInvestors,
     noParams, bZero, false},
    {u"TTraderTodayKospiMaFunction", u"일중KOSPI순매매MA", trader, csChart, true, false, 100000, noModes, pInvestors,
     aCycle5, bZero, false},
    {u"TTraderSignalFunction", u"순매매 신호등", trader, csChart, true, false, 1, noModes, pTraderSignal, aCycle20,
     bZero, false},
    {u"TTraderSignal2Function", u"순매매 신호등2", trader, csChart, true, false, 1, noModes, pTraderSignal, aCycle20,
     bZero, false},
    {u"TTraderWaveFunction", u"순매매 물결", trader, csChart, true, false, 1, noModes, pTraderWave, aCycle5,
     bTraderWave, false},
    {u"TTraderWave2Function", u"순매매 물결2", trader, csChart, true, false, 1, noModes, pTraderWave, aCycle5,
     bTraderWave, false},
    {u"TForeCastMonFunction", u"Option Band", qdx, csCandle, true, true, 0, noModes, pOptionBand, aBand, noBases,
     false},
    {u"TBigGDFunction", u"빅", qdx, csCandle, true, false, 0, noModes, pBig, noParams, noBases, false},
    {u"TInterLineFunction", u"인터벌선", qdx, csCandle, true, false, 0, noModes, pInterLine, aInterLine, noBases,
     false},
    {u"TTopCandleFunction", u"탑캔들", qdx, csCandle, true, false, 0, noModes, pTopCandle, noParams, noBases, false},
    {u"TSameCandleFunction", u"동캔들", qdx, csCandle, true, false, 0, noModes, pSameCandle, noParams, noBases,
     false},
    {u"TDiverFunction", u"잠수부", qdx, csCandle, true, false, 0, noModes, pDiver, aDiver, noBases, false},
    {u"TStampFunction", u"합격불합격", qdx, csCandle, true, false, 0, noModes, pStamp, aStamp, noBases, false},
    {u"TEightMntFunction", u"과열구간", qdx, csCandle, true, false, 0, noModes, pEightMnt, noParams, noBases, false},
    {u"TThreeColorFunction", u"선물삼색", qdx, csChart, true, false, 0, noModes, pThreeColor, aThreeColor, bTrend,
     true},
    {u"TForcastFunction", u"FORECASTING", qdx, csCandle, true, true, 0, mmForcast, pForcast, aTerm5, noBases, true},
    {u"THighLowFunction", u"HIGHLOW", qdx, csCandle, true, false, 0, noModes, pHighLow, aTerm5, noBases, true},
};

// Reads up to the terminating zero, so it suits only zero-terminated literals such as the table's.
QString Text(const char16_t* Value)
{
    return QString::fromUtf16(Value);
}

// Folds a period outside 0 .. 7, such as -1 or 8, to slot 0, which keeps both the array index and
// the shift of the mode mask in range.
int Slot(int Period)
{
    return Period >= 0 && Period < 8 ? Period : 0;
}

}  // namespace

std::span<const THouseEntry> HouseCatalogue()
{
    return houseEntries;
}

// Compares exactly, case included, and returns the first match. The pointer leads into the
// constant table, so it stays valid for the whole run and must not be deleted.
const THouseEntry* FindHouseEntry(QStringView ClassName)
{
    for (const THouseEntry& e : houseEntries)
        if (ClassName == QStringView(e.ClassName))
            return &e;
    return nullptr;
}

// For "TWaveFunction" and period 6 this gives 60 for "시작" and 180 for "기간", so the wave compares
// the 60-bar with the 240-bar average. The result is a double even for integer parameters; the
// caller converts it.
double HouseVarDefault(QStringView ClassName, QStringView Name, int Period, double Fallback)
{
    if (const THouseEntry* e = FindHouseEntry(ClassName))
        for (const THouseVar& v : e->Vars)
            if (Name == QStringView(v.Name))
                return v.Defaults[size_t(Slot(Period))];
    return Fallback;
}

void HouseRegClass(TSetupChartItem* Item, QStringView ClassName)
{
    const THouseEntry* e = FindHouseEntry(ClassName);
    if (!Item || !e)
        return;
    Item->SetSection(Text(e->Section));
    Item->SetStrategy(Text(e->Strategy));
    Item->SetChartType(ctChart);
    Item->SetBandType(e->Pane);
    Item->SetSingle(e->Single);
    Item->SetSingleLegend(e->SingleLegend);
    // A multiplier of 0 means the row has none, and the item keeps the value it already has.
    if (e->Multiplier != 0)
        Item->SetMultiplier(e->Multiplier);
    Item->SetFuncClass(TFunctionClassRegistry::Global().FindClass(ClassName));
    // Turns the item's period into one bit, period 5 into 32, and adds the modes of each set whose
    // mask holds that bit. Sets that share a period would add up, in table order.
    const unsigned period = 1u << Slot(Item->Period());
    for (const THouseModes& set : e->Modes)
        if (set.Periods & period)
            for (const THouseMode& m : set.Modes)
                Item->AddMode(Text(m.Title), Text(m.Memo));
}

// Plots come first because they do not depend on the period; an item left early by the PeriodOnly
// test still has them all.
void HouseRegSetup(TSetupChartItem* Item, QStringView ClassName)
{
    const THouseEntry* e = FindHouseEntry(ClassName);
    if (!Item || !e)
        return;
    for (const THousePlot& p : e->Plots) {
        TSetupChartPlot* plot = Item->AddPlot(Text(p.Name), Text(p.Kind), 1);
        // Without a plot object there is nothing to carry legend or settings; the remaining plots
        // are still added.
        if (!plot)
            continue;
        if (p.Legend != 0)
            plot->SetLegendType(TLegendType::fromInt(p.Legend));
        for (const THousePlotVar& v : p.Vars)
            plot->PlotVars()->AddVar(Text(v.Name), TSetupValue(v.Value));
    }
    // Tests the item's real period and not its slot, so a negative period also ends here, while a
    // period above 7 goes on and takes the defaults of slot 0.
    if (e->PeriodOnly && Item->Period() <= 0)
        return;
    const size_t slot = size_t(Slot(Item->Period()));
    for (const THouseVar& v : e->Vars) {
        // The table keeps every default as a double. Without the Float flag the value is cut to an
        // integer, which would turn the 0.3 of "간격" in aInterLine into 0.
        const double value = v.Defaults[slot];
        Item->AddVar(Text(v.Name), v.Float ? TSetupValue(value) : TSetupValue(int(value)));
    }
    for (const THouseBase& b : e->Bases)
        Item->AddBase(Text(b.Name), b.Value, b.Color, b.Width, b.Style, b.ValueVisible);
}

// ---- the base

int THouseIndicator::Mode() const
{
    return SetupItem() ? SetupItem()->Mode() : 0;
}

namespace {

// Characters 4 and 5 of A and B (the month of a date) are the same, as the
// toolkit compares them.
bool SameMonth(const QString& A, const QString& B)
{
    // The usual case compares two characters in place without building views. The year is not
    // compared, so January of two years counts as equal; callers must walk neighbouring bars,
    // where the months between end the run.
    if (A.size() >= 6 && B.size() >= 6)
        return A[4] == B[4] && A[5] == B[5];
    // For shorter texts mid() clips instead of reading past the end; two texts of four characters
    // or fewer both give an empty part and count as the same month.
    return QStringView(A).mid(4, 2) == QStringView(B).mid(4, 2);
}

}  // namespace

// Needs a Bar of at least 1 and below Dates.size(): at bar 0 the initial -1 in the memory would
// pass for the bar before, and Dates[-1] would be read. MonthOpen checks this first.
int THouseIndicator::MonthStartBar(const QStringList& Dates, int Bar)
{
    FMonthRun.Join(States());
    TMonthRun& run = *FMonthRun;
    int start = Bar;
    // Three cases: the remembered bar itself gives its start back; the next bar needs one
    // comparison, so after bar 10 with start 3, bar 11 gives 3 in the same month and 11 in a new
    // one; after a jump the run is scanned backwards.
    if (run.Bar == Bar) {
        start = run.Start;
    } else if (run.Bar == Bar - 1) {
        if (SameMonth(Dates[Bar], Dates[Bar - 1]))
            start = run.Start;
    } else {
        while (start > 0 && SameMonth(Dates[start - 1], Dates[Bar]))
            --start;
    }
    // Stored in each case, so that the next bar finds its predecessor here and avoids the scan.
    run.Bar = Bar;
    run.Start = start;
    // Each date lies in a block of its own: a full recalculation compares the
    // next bar's next, so it is fetched while this bar is worked on.
    if (Bar + 1 < Dates.size())
        __builtin_prefetch(Dates[Bar + 1].constData());
    return start;
}

// On failure returns 0.0 with Error set, so a caller has to look at Error and not at the value.
double THouseIndicator::MonthOpen(int Start)
{
    if (ToolkitOverride())
        return THouseFunction::MonthOpen(Start);
    // A negative Start stands for the current bar.
    if (Start < 0)
        Start = Index();
    const QStringList* dates = Date();
    // An Error raised earlier also ends here, before the month memory is touched.
    if (!dates || Start < 1 || Start >= dates->size() || Error()) {
        SetError(true);
        return 0.0;
    }
    // The toolkit finds a month's first bar from bar 2 on, or at Start itself.
    const int first = MonthStartBar(*dates, Start);
    // With the month beginning at bar 1, Start 1 gives the open of bar 1, but Start 5 gives
    // MissingValue and so Error. A month beginning at bar 0 fails for every Start, because Start
    // is at least 1.
    const double result = first == Start || first >= 2 ? ValueAt(O(), first) : MissingValue;
    if (result == MissingValue) {
        SetError(true);
        return 0.0;
    }
    return result;
}

// Flattened: the month open and the light it asks on every bar fold into it.
[[gnu::flatten]] TColor THouseIndicator::SignalDay(int Pos, std::optional<double>* Average5)
{
    if (ToolkitOverride())
        return THouseFunction::SignalDay(Pos);
    // DayLight runs even when MonthOpen failed and gave 0.0; the Error then set keeps it from
    // storing the 4-bar average.
    return DayLight(C(), Pos, MonthOpen(Pos), Average5);
}

TColor THouseIndicator::DayLight(TValueList* Closes, int Pos, double MonthOpen, std::optional<double>* Average5)
{
    // The cast hands DailyLight the toolkit's own Ma, so nothing is remembered and Average5 stays
    // unset.
    if (ToolkitOverride() || !Closes)
        return DailyLight(static_cast<THouseFunction&>(*this), Closes, Pos, MonthOpen);
    FMonthRun.Join(States());
    // Stands in for the function as DailyLight's toolkit and offers just Ma, which lets it catch
    // the averages on their way without changing DailyLight.
    struct TTool {
        THouseIndicator& Func;
        int Pos;
        std::optional<double>* Average5;
        double Ma(TValueList* VList, int Start, int Period)
        {
            // Reads the committed state and not the working one, where this pass may already have
            // put its own average over the entry of the bar before.
            const TMonthRun& before = Func.FMonthRun.Committed();
            // At Pos 51 the 4-bar average ending at 50 is taken from memory if bar 50 stored it.
            // The list must be the same object and its value at bar 50 unchanged; otherwise the
            // average is calculated again.
            if (Period == 4 && Start == Pos - 1 && before.Average4Bar == Start && before.Average4List == VList &&
                VList->GetValue(Start) == before.Average4Last)
                return before.Average4;
            // The qualified name calls this class's Ma directly, without virtual dispatch.
            const double value = Func.TInterFunction::Ma(VList, Start, Period);
            // Kept only from a call that surely raised no Error: a repeat would raise none.
            if (Period == 4 && Start == Pos && !Func.Error()) {
                TMonthRun& kept = *Func.FMonthRun;
                // Kept only to compare identity; the stored pointer is never followed.
                kept.Average4List = VList;
                kept.Average4 = value;
                kept.Average4Last = VList->GetValue(Start);
                kept.Average4Bar = Start;
            }
            // Filled only if DailyLight asks for this average, so a caller must be ready for an
            // empty optional and calculate it itself, as HexaInputs does.
            if (Average5 && Start == Pos && Period == 5)
                *Average5 = value;
            return value;
        }
    } tool{*this, Pos, Average5};
    return DailyLight(tool, Closes, Pos, MonthOpen);
}

// Plot is the name the plot was registered under, such as "신호등". A missing item and an unknown
// plot both end in a null plot, and the call does nothing.
void THouseIndicator::SetPlotVar(const QString& Plot, const QString& Var, int Value)
{
    TSetupChartItem* item = SetupItem();
    TSetupChartPlot* plot = item ? item->Plots()->Find(Plot) : nullptr;
    if (plot)
        plot->PlotVars()->AddVar(Var, TSetupValue(Value));
}

}  // namespace kivo
