// Pictures of the house signals' marks for a person to look at (png/ in the
// build folder): signal_marks_day.png, a daily chart of candles with the marks
// of the monthly-candle, mid-entry and monthly sell signals and, beside them,
// entries, exits and smiles of a probe signal, so that the whole mark
// vocabulary shows; signal_marks_month.png, a monthly chart with the
// super-cycle buys; signal_marks_<family>.png, daily charts of the
// term-return, honey-bee, rainbow and five-bar signals. The checks: every
// mark stands on its bar, buys stacked down from the bar's low in the buy
// colour, sells up from its high in the sell colour.

#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/series/UKivoSignalSeries.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/signals/UKivoHouseSignal.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCandleSeries.h"
#include "platform/chart/ChartWidget.h"
#include "platform/vcl/Colors.h"
#include "support_signal_env.h"

#include <QDir>
#include <QFontDatabase>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>

namespace kivo {
namespace {

// Long entries on some bars; the base's exits after them; a smile and a big
// smile on others.
class TVocabularySignal final : public THouseSignal {
public:
    using THouseSignal::THouseSignal;
    static void RegClass(TSetupChartItem* Item)
    {
        TInterFunction::RegClass(Item);
        Item->SetStrategy(QStringLiteral("VOCAB"));
        Item->SetChartType(ctSignal);
        Item->SetBandType(csCandle);
    }
    static void RegSetup(TSetupChartItem* Item)
    {
        TInterFunction::RegSetup(Item);
        Item->AddPlot(QStringLiteral("VOCAB"), QStringLiteral("SELLBUY"), 1);
    }
    void Execute(int i) override
    {
        THouseSignal::Execute(i);
        TSignalBook& book = *FBook;
        CommitSignal(book);
        if (i == 299 || i == 380) {
            book.FSignal_1 = 1;
            Buy(QStringLiteral("진입"), ImageArrow, BuyText());
        }
        CheckExit(book);
        if (i == 340)
            Buy(QStringLiteral("미소"), ImageSmile, QStringLiteral("미소"));
        if (i == 352)
            Sell(QStringLiteral("빅"), ImageBigSmile, QStringLiteral("빅"));
    }

private:
    TFuncState<TSignalBook> FBook{this};
};

struct TVocabulary {
    TFunctionClassRegistry Registry;
    TFunctionClass Class = Registry.Register(
        QStringLiteral("TVocabularySignal"), [](QObject* Owner) -> QObject* { return new TVocabularySignal(Owner); },
        [](TSetupChartItem* Item) { TVocabularySignal::RegClass(Item); },
        [](TSetupChartItem* Item) { TVocabularySignal::RegSetup(Item); });
};

// Candles and every given signal on one pane of Bars, drawn over bars
// From .. To into a picture saved as Name.
struct TMarkedChart {
    std::unique_ptr<TFuncEnv> Env;
    QImage Image;
    TSignalSeries* Marks = nullptr;

    // Modes: the setup mode of each class in turn (0 where not given).
    TMarkedChart(const std::vector<HarnessBar>& Bars, TBarKind Kind, const std::vector<TFunctionClass>& Classes,
                 int From, int To, const QString& Name, const std::vector<int>& Modes = {})
    {
        const TFuncOptions options = FuncOptions(ForKind(Kind));
        // The candles under another name: the pane's price function (which
        // holds the signal series) is the one named "가격".
        TFuncOptions candles = options;
        candles.Adjust = [](TSetupChartItem* Item) { Item->SetStrategy(QStringLiteral("캔들")); };
        const TFunctionClass candle = SignalClass(u"TCandleFunction");
        Env = std::make_unique<TFuncEnv>(HouseFactory(candle, nullptr), ClassFiller(candle, PeriodOf(Kind)), candles,
                                         Bars, int(Bars.size()));
        for (size_t k = 0; k < Classes.size(); ++k) {
            const TFunctionClass cls = Classes[k];
            const int mode = k < Modes.size() ? Modes[k] : 0;
            TInterFunction* f = Env->Add(HouseFactory(cls, nullptr), ClassFiller(cls, PeriodOf(Kind)),
                                         FuncOptions(ForKind(Kind, {.Mode = mode})));
            // The price pane's signal series the signals mark on.
            if (TPlotItem* price = f->Script()->PriceSignal())
                Marks = dynamic_cast<TSignalSeries*>(price->ChartSeries());
        }
        EXPECT_NE(Marks, nullptr);

        ChartWidget& chart = Env->Chart();
        chart.resize(1400, 720);
        chart.Font().Font = QFont(QStringLiteral("NanumGothic"), 9);
        double low = 1e300, high = -1e300;
        for (int i = From; i <= To; ++i) {
            low = std::min(low, Bars[size_t(i)].L);
            high = std::max(high, Bars[size_t(i)].H);
        }
        chart.BottomAxis()->SetAutomatic(false);
        chart.BottomAxis()->SetMinMax(From - 0.5, To + 0.5);
        chart.LeftAxis()->SetAutomatic(false);
        chart.LeftAxis()->SetMinMax(low - (high - low) * 0.12, high + (high - low) * 0.12);
        // Candle bodies as wide as the bars, as the chart sizes them.
        const int n = To - From + 1;
        const int w = TChartDraw::BarWidth(chart.ChartWidth(), chart.MarginLeft(), chart.MarginRight(), n);
        for (int s = 0; s < chart.SeriesCount(); ++s)
            if (auto* candle = dynamic_cast<ChartCandleSeries*>(chart.Series(s)))
                candle->SetCandleWidth(w - 1);
        Image = chart.RenderToImage();
        const QString dir = QStringLiteral(KIVO_PNG_DIR);
        QDir().mkpath(dir);
        EXPECT_TRUE(Image.save(dir + u'/' + Name + QStringLiteral(".png")));
    }

    // The strategies (or mark names) on the bars From .. To, and each mark's placement checked.
    std::set<QString> Check(const std::vector<HarnessBar>& Bars, int From, int To) const
    {
        std::set<QString> seen;
        for (int p = 0; p < Marks->Count(); ++p) {
            const TSignalList* list = Marks->SignalList(p);
            const int bar = int(Marks->XValues().Value(p));
            if (!list || list->Count() == 0 || bar < From || bar > To)
                continue;
            const HarnessBar& b = Bars[size_t(bar)];
            const int x = Marks->CalcXPos(p);
            for (int k = 0; k < list->Count(); ++k) {
                const TSignalInfo* m = list->Items(k);
                seen.insert(m->SignalName);
                const bool buy = m->SellBuy == 2;
                SCOPED_TRACE(QStringLiteral("bar %1 %2").arg(bar).arg(m->SignalName).toStdString());
                if (buy) {
                    EXPECT_EQ(list->Low, b.L);
                    EXPECT_GT(list->PosBuy, Marks->CalcYPosValue(b.L));  // below the low
                } else {
                    EXPECT_EQ(list->High, b.H);
                    EXPECT_LT(list->PosSell, Marks->CalcYPosValue(b.H));  // above the high
                }
                if (m->Image == 0) {
                    // The first arrow of the side starts next to the bar's end, in the side's colour.
                    const int y = Marks->CalcYPosValue(buy ? b.L : b.H);
                    const QRect near = buy ? QRect(x - 3, y + 1, 7, 30) : QRect(x - 3, y - 30, 7, 30);
                    EXPECT_TRUE(HasColour(Image, near, buy ? Marks->BuyColor() : Marks->SellColor()));
                }
            }
        }
        return seen;
    }
};

TEST(SignalMarksRender, ADailyChartWithTheMonthlyMidEntryAndMonthSellMarks)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("NanumGothic")));
    // Fourteen months up, then swings: every signal of the family marks
    // between bars 290 and 420.
    const std::vector<HarnessBar> bars = GapMonths(
        PathBars(TCalendar{.From = QDate(2022, 1, 3)},
                 Wiggle(Path(10000, {{310, 16000}, {25, 14000}, {30, 15800}, {12, 14000}, {60, 15500}, {40, 12500},
                                     {50, 14000}}),
                        2.5, 7)),
        1.2);
    TVocabulary vocabulary;
    std::vector<TFunctionClass> classes;
    for (const char16_t* name : {u"TMBCSignal", u"TBigSellSignal", u"TThreeMeterSignal", u"TBackHandSignal",
                                 u"TMidEntrySignal", u"TBigCeilSignal", u"TMinusParaSignal"})
        classes.push_back(SignalClass(name));
    classes.push_back(vocabulary.Class);
    const int from = 290, to = 420;
    const TMarkedChart chart(bars, TBarKind::Day, classes, from, to, QStringLiteral("signal_marks_day"));
    const std::set<QString> seen = chart.Check(bars, from, to);
    for (const char16_t* name : {u"MBC", u"큰매도", u"삼박자", u"추세이탈", u"중간진입", u"대천정", u"음포선", u"진입",
                                 u"청산", u"미소", u"빅"})
        EXPECT_TRUE(seen.count(QString::fromUtf16(name))) << QString::fromUtf16(name).toStdString();
}

TEST(SignalMarksRender, AMonthlyChartWithTheSuperCycleBuys)
{
    // Four rising years in swings from 1988, then four years of a slide whose
    // every fifth month rises (few rising months in twelve: the buys), then a
    // rise again.
    std::vector<double> closes = Wiggle(Path(500, {{47, 900}}), 8, 5);
    for (int k = 0; k < 48; ++k)
        closes.push_back(std::round(closes.back() * (k % 5 == 4 ? 1.04 : 0.975) * 100) / 100);
    for (int k = 0; k < 24; ++k)
        closes.push_back(std::round(closes.back() * (k % 3 == 2 ? 0.98 : 1.035) * 100) / 100);
    const std::vector<HarnessBar> bars = PathBars(TCalendar{.Kind = TBarKind::Month, .From = QDate(1988, 1, 4)}, closes);
    const TMarkedChart chart(bars, TBarKind::Month, {SignalClass(u"TSuperTypeSignal")}, 30, 119,
                             QStringLiteral("signal_marks_month"));
    EXPECT_EQ(chart.Check(bars, 30, 119), std::set<QString>{u"슈퍼사이클"_qs});
}

// Two and a half years of real-looking trading days for the trend families.
const std::vector<HarnessBar>& TrendDays()
{
    static const std::vector<HarnessBar> bars =
        PathBars(TCalendar{.From = QDate(2021, 6, 1)}, Wiggle(WalkPath(52000, 640, 0.03, 77), 7, 43));
    return bars;
}

struct TrendPicture {
    const char* Name;
    std::vector<const char16_t*> Classes;
    std::vector<int> Modes;
    int Visible;                         // the last bars drawn
    std::vector<const char16_t*> Marks;  // names among them
};
void PrintTo(const TrendPicture& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class SignalMarksTrend : public testing::TestWithParam<TrendPicture> {};

TEST_P(SignalMarksTrend, ADailyChartWithTheFamilysMarks)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("NanumGothic")));
    const TrendPicture& p = GetParam();
    const std::vector<HarnessBar>& bars = TrendDays();
    std::vector<TFunctionClass> classes;
    for (const char16_t* name : p.Classes)
        classes.push_back(SignalClass(name));
    const int to = int(bars.size()) - 1, from = to - p.Visible + 1;
    const TMarkedChart chart(bars, TBarKind::Day, classes, from, to,
                             QStringLiteral("signal_marks_") + QString::fromLatin1(p.Name), p.Modes);
    const std::set<QString> seen = chart.Check(bars, from, to);
    for (const char16_t* name : p.Marks)
        EXPECT_TRUE(seen.count(QString::fromUtf16(name))) << QString::fromUtf16(name).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Trend, SignalMarksTrend,
    testing::Values(
        // The daily and the monthly horizon of the term return.
        TrendPicture{"term_return", {u"TTermRateTSignal", u"TTermRateTSignal"}, {0, 2}, 150, {u"매수", u"매도"}},
        TrendPicture{"honey_bees", {u"THoneyBeeStabSignal", u"THoneyBeeAttSignal"}, {}, 150, {u"꿀벌", u"공격형 꿀벌"}},
        // The aggressive rainbow with its exits, the safe one a mark per pattern.
        TrendPicture{"rainbows", {u"TRainBowSignal", u"TRainBowSignal2"}, {1, 2}, 200, {u"레인보우", u"청산"}},
        TrendPicture{"five_bar", {u"TFiveForceSignal", u"TFiveUpLowSignal"}, {}, 150, {u"5강3", u"오상하"}}),
    [](const testing::TestParamInfo<TrendPicture>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace kivo
