/*
 * Describes the signal classes in one constant table, copies a row into a chart setup item, and
 * supplies the judgement steps the signals share. Class name is the key: the class part and the
 * plot part of a registration each look up the same row, and an unknown name leaves the item
 * untouched. The trade steps pass state through a TSignalBook, whose fields ending in _1 hold one
 * bar's result until the next commit. CommitSignal has to run before CheckExit, which wipes the
 * pending exit price.
 */
#include "kivoct/signals/UKivoHouseSignal.h"

#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/util/UKivoChartDef.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

constexpr int kSignalStrategy = ltStrategy;
constexpr int kSignalStrategyMode = ltStrategy | ltMode;

constexpr TSignalMode mTermRate[] = {{u"단기", u"일 신호동"}, {u"중기", u"주 신호등"}, {u"장기", u"월 신호등"}};
constexpr TSignalMode mLevelOne[] = {{u"1", u"LevelOne 1번 신호"}, {u"2", u"LevelOne 2번 신호"}};
constexpr TSignalMode mRainbow[] = {
    {u"1", u"레인보우 1번 신호"}, {u"2", u"레인보우 2번 신호"}, {u"3", u"레인보우 3번 신호"}};
constexpr TSignalMode mFiveForce[] = {{u"1", u"오강제 1번 신호"}, {u"2", u"오강제 2번 신호"}};
constexpr TSignalMode mNight[] = {{u"1", u"밤야 1번 신호"}, {u"2", u"밤야 2번 신호"}};
constexpr TSignalMode mOnlyOne[] = {{u"1", u"딱1 1번 신호"}, {u"2", u"딱1 2번 신호"}};
constexpr TSignalMode mPower60[] = {{u"1", u"파워 1번 신호"}, {u"2", u"파워 2번 신호"}};
constexpr TSignalMode mArrayGrad[] = {{u"1", u"1번 신호"}, {u"2", u"2번 신호"}, {u"3", u"3번 신호"}};
constexpr TSignalMode mTriple[] = {
    {u"1", u"3중2필 1번 신호"}, {u"2", u"3중2필 2번 신호"}, {u"3", u"3중2필 3번 신호"}};
// Adds no modes, even in a row whose legend flags include ltMode.
constexpr std::span<const TSignalMode> none;

// The names are the system's own: "안전형레인보우" plots "안정형레인보우",
// "기간수익률" plots "기간수익율", "추세이탈(손등형)" plots "추세이탈".
constexpr TSignalEntry signalEntries[] = {
    {u"TBigSellSignal", u"큰매도", u"큰매도", 0, none, 0},
    {u"TThreeMeterSignal", u"삼박자", u"삼박자", kSignalStrategy, none, 0},
    {u"TBackHandSignal", u"추세이탈(손등형)", u"추세이탈", kSignalStrategy, none, 0},
    {u"TMidEntrySignal", u"중간진입", u"중간진입", kSignalStrategy, none, 0},
    {u"TTermRateTSignal", u"기간수익률", u"기간수익율", kSignalStrategyMode, mTermRate, 1},
    {u"THoneyBeeStabSignal", u"안정형 꿀벌", u"안정형 꿀벌", kSignalStrategy, none, 0},
    {u"THoneyBeeAttSignal", u"공격형 꿀벌", u"공격형 꿀벌", kSignalStrategy, none, 0},
    {u"TSuperTypeSignal", u"슈퍼사이클", u"슈퍼사이클", kSignalStrategy, none, 0},
    {u"TMBCSignal", u"MBC", u"MBC", kSignalStrategyMode, none, 0},
    {u"TLevelOneSignal", u"LevelOne", u"LevelOne", kSignalStrategyMode, mLevelOne, 0},
    {u"TRainBowSignal2", u"안전형레인보우", u"안정형레인보우", kSignalStrategyMode, mRainbow, 0},
    {u"TRainBowSignal", u"공격형레인보우", u"레인보우", kSignalStrategyMode, mRainbow, 0},
    {u"TFiveUpLowSignal", u"오상하", u"오상하", kSignalStrategyMode, none, 0},
    {u"TFiveForceSignal", u"오강제", u"오강제", kSignalStrategyMode, mFiveForce, 0},
    {u"TCandleSignal", u"캔", u"캔", kSignalStrategyMode, none, 0},
    {u"TNightSignal", u"밤야", u"밤야", kSignalStrategyMode, mNight, 0},
    {u"TOnlyOneSignal", u"딱1", u"딱1", kSignalStrategyMode, mOnlyOne, 0},
    {u"TPower60Signal", u"파워60", u"파워", kSignalStrategyMode, mPower60, 0},
    {u"TArrayGradSignal", u"배기", u"배기", kSignalStrategyMode, mArrayGrad, 0},
    {u"TAttackTripleSignal", u"공격3중2필", u"3중", kSignalStrategyMode, mTriple, 0},
    {u"TTripleSignal", u"3중2필", u"삼중", kSignalStrategyMode, mTriple, 0},
    {u"TBigCeilSignal", u"대천정", u"대천정", kSignalStrategy, none, 0},
    {u"TMinusParaSignal", u"음포선", u"음포선", kSignalStrategy, none, 0},
};

QString SignalText(const char16_t* Value)
{
    return QString::fromUtf16(Value);
}

}  // namespace

std::span<const TSignalEntry> SignalCatalogue()
{
    return signalEntries;
}

// Exact, case-sensitive match; the result points into the constant table, so it stays valid and is
// not to be freed.
const TSignalEntry* FindSignalEntry(QStringView ClassName)
{
    for (const TSignalEntry& e : signalEntries)
        if (ClassName == QStringView(e.ClassName))
            return &e;
    return nullptr;
}

void SignalRegClass(TSetupChartItem* Item, QStringView ClassName)
{
    const TSignalEntry* e = FindSignalEntry(ClassName);
    if (!Item || !e)
        return;
    Item->SetSection(QStringLiteral("QDX 시스템"));
    Item->SetStrategy(SignalText(e->Strategy));
    Item->SetChartType(ctSignal);
    Item->SetBandType(csCandle);
    Item->SetFuncClass(TFunctionClassRegistry::Global().FindClass(ClassName));
    Item->SetSingle(true);
    // A row tied to a period still gets its strategy, type and class on other periods, only no
    // modes: TTermRateTSignal offers its three modes at Period 1 alone.
    if (e->ModePeriod != 0 && Item->Period() != e->ModePeriod)
        return;
    for (const TSignalMode& m : e->Modes)
        Item->AddMode(SignalText(m.Title), SignalText(m.Memo));
}

void SignalRegSetup(TSetupChartItem* Item, QStringView ClassName)
{
    const TSignalEntry* e = FindSignalEntry(ClassName);
    if (!Item || !e)
        return;
    TSetupChartPlot* plot = Item->AddPlot(SignalText(e->PlotName), QStringLiteral("SELLBUY"), 1);
    // Legend 0 keeps whatever legend type the new plot came with.
    if (plot && e->Legend != 0)
        plot->SetLegendType(TLegendType::fromInt(e->Legend));
}

// ---- the base

int THouseSignal::CandleBody(double Open, double Close, double Average, int Committed)
{
    // The point one third of the way from open to close. Open 90 and close 120 give 100, so an
    // average of 99 answers 2, unless 2 is already committed.
    const double t = Open + (Close - Open) / 3;
    if (t > Average && Committed != 2 && Close > Open)
        return 2;
    if (t < Average && Committed != 1 && Close < Open)
        return 1;
    return 0;
}

int THouseSignal::CandleSide(double Open, double Close, double A5, double A4, double A4Before)
{
    // Either condition is enough, and a flat A4 satisfies both directions: open 100, close 103, A5
    // 105 with A4 unchanged still gives 1.
    if (Open < Close && (Close >= A5 || A4 >= A4Before))
        return 1;
    if (Open > Close && (Close <= A5 || A4 <= A4Before))
        return -1;
    return 0;
}

int THouseSignal::MonthFirstWeek(int Week) const
{
    const QStringList& dates = DateWek();
    // A Week past the end starts from the last entry; an empty list or a negative Week ends as 0,
    // so 0 does not prove that an entry exists.
    int k = std::min(Week, int(dates.size()) - 1);
    while (k > 0 && QStringView(dates[k]).left(6) == QStringView(dates[k - 1]).left(6))
        --k;
    return std::max(k, 0);
}

void THouseSignal::CommitSignal(TSignalBook& Book, bool Repeats)
{
    // Without Repeats a signal in the direction already held is dropped, keeping the first entry
    // price; with it the entry and clear prices start again.
    if (Book.FSignal_1 != 0 && (Repeats || Book.FSignal_1 != Book.FSignal)) {
        Book.FSignal = Book.FSignal_1;
        Book.FEnterPrice = Cv(Index() - 1);
        Book.FClearPrice = Book.FEnterPrice;
    }
    // Comes after the reset above, so a pending exit price wins over the entry price.
    if (Book.FClearPrice_1 != 0)
        Book.FClearPrice = Book.FClearPrice_1;
    Book.FSignal_1 = 0;
}

// Marks a profitable exit when the candle turns against the held direction, and leaves its price
// pending for CommitSignal. Zero means no exit.
void THouseSignal::CheckExit(TSignalBook& Book, double ShortStep)
{
    Book.FClearPrice_1 = 0;
    const int i = Index();
    const double o = Ov(i);
    const double c = Cv(i);
    // A signal pending on this bar suppresses the exit.
    const bool calm = Book.FSignal_1 == 0;
    // Each further long exit must beat the last clear price. A short's first exit need only be
    // below entry; later ones must pass the step: cleared at 95 with ShortStep 0.98, the next
    // needs less than 93.1.
    if (calm && Book.FSignal == 1 && c > Book.FEnterPrice && c < o && c > Book.FClearPrice) {
        Sell(ExitName(), ImageExit, QString());
        Book.FClearPrice_1 = c;
    } else if (calm && Book.FSignal == -1 && c < Book.FEnterPrice && c > o &&
               c < (Book.FClearPrice == Book.FEnterPrice ? Book.FClearPrice : Book.FClearPrice * ShortStep)) {
        Buy(ExitName(), ImageExit, QString());
        Book.FClearPrice_1 = c;
    }
    // Takes back an exit mark that an earlier evaluation of this bar may have left.
    if (Book.FClearPrice_1 == 0)
        NotSellBuy(ExitName(), -1);
}

double THouseSignal::PriceDistance(double A, double B)
{
    // Rounding to eight decimals removes binary noise: 0.3 and 0.1 give 0.2, not
    // 0.19999999999999998.
    return std::round(std::abs(A - B) * 1e8) / 1e8;
}

int THouseSignal::HalfHourMomentum(double Close)
{
    // Judges the newest entry of MinC, not the current bar. Index 5 is the least that leaves a
    // full five-entry window before it for MaUpDown.
    const int n = MinC() ? MinC()->Count() - 1 : -1;
    if (n < 5)
        return 0;
    const double a5 = Ma(MinC(), n, 5);
    const int u4 = MaUpDown(MinC(), n, 4);
    const int u5 = MaUpDown(MinC(), n, 5);
    // When the two averages disagree, the side of a5 on which Close lies decides; equality gives
    // 0.
    if ((u4 == 1 || u5 == 1) && Close > a5)
        return 1;
    if ((u4 == -1 || u5 == -1) && Close < a5)
        return -1;
    return 0;
}

}  // namespace kivo
