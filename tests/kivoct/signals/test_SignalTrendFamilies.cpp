// The term-return, honey-bee, rainbow and five-bar signals in the catalogue
// (the "QDX 시스템" list creates each with its row's data), and on a daily
// price pane drawn offscreen: every mark at its bar's low (buys) or high
// (sells); the pictures (png/signals_*.png in the build folder) are for a
// person to look at.

#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/indicators/UKivoFuncCandle.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/series/UKivoSignalSeries.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/signals/UKivoHouseSignal.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"
#include "support_signal_env.h"

#include <QDir>
#include <QFontDatabase>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <ostream>

namespace kivo {
namespace {

// ---- the catalogue

struct RowCase {
    const char16_t* ClassName;
    const char16_t* Strategy;
    // Kept apart from Strategy because the two spellings differ in some rows: the term-return row
    // is found under 기간수익률 but its plot is named 기간수익율, and both rainbow rows differ too. Copying
    // one into the other breaks the lookup or the name check.
    const char16_t* Plot;
    TLegendType Legend;
    int Modes;  // in the daily catalogue
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// RowCase; without it a failing row is printed as raw bytes.
void PrintTo(const RowCase& Case, std::ostream* Out)
{
    *Out << QString::fromUtf16(Case.ClassName).toStdString();
}

class TrendFamilyCatalogue : public testing::TestWithParam<RowCase> {};

// Each row is looked up by its strategy name along two routes, the signal setup and setup group 1,
// and both must yield an item with the same properties. Only the mode count is compared for group
// 1 alone.
TEST_P(TrendFamilyCatalogue, TheSignalListCreatesTheClassWithItsRow)
{
    const RowCase& c = GetParam();
    const QString strategy = QString::fromUtf16(c.Strategy);
    TKivoChartSetup setup;
    for (TSetupChartItem* item : {setup.SignalSetup()->Find(strategy, 0), setup.GetSetupGroup(1)->Find(ctSignal, strategy)}) {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Section(), QStringLiteral("QDX 시스템"));
        EXPECT_EQ(item->ChartType(), ctSignal);
        EXPECT_EQ(item->BandType(), csCandle);
        EXPECT_TRUE(item->Single());
        // Fatal on purpose: the following checks read Items(0), which needs the list to hold a
        // plot.
        ASSERT_EQ(item->Plots()->Count(), 1);
        EXPECT_EQ(item->Plots()->Items(0)->Name(), QString::fromUtf16(c.Plot));
        EXPECT_EQ(item->Plots()->Items(0)->SeriesName(), QStringLiteral("SELLBUY"));
        EXPECT_EQ(item->Plots()->Items(0)->LegendType(), c.Legend);
        ASSERT_EQ(item->FuncClass(), SignalClass(QStringView(c.ClassName)));
        ChartLineSeries host;
        // The cast checks more than creation: an object of a class not derived from THouseSignal
        // also comes out as null.
        EXPECT_NE(dynamic_cast<THouseSignal*>(item->FuncClass()->Create(&host)), nullptr);
    }
    // Looking the item up again without a null check works because the loop's fatal assertion has
    // already ended the test if this lookup failed.
    EXPECT_EQ(setup.GetSetupGroup(1)->Find(ctSignal, strategy)->ModeCount(), c.Modes);
}

// The mode flag does not imply that modes exist: the TFiveUpLowSignal row carries it with a count
// of 0.
const TLegendType strategyMode = TLegendType(ltStrategy) | ltMode;

INSTANTIATE_TEST_SUITE_P(
    Rows, TrendFamilyCatalogue,
    testing::Values(RowCase{u"TTermRateTSignal", u"기간수익률", u"기간수익율", strategyMode, 3},
                    RowCase{u"THoneyBeeStabSignal", u"안정형 꿀벌", u"안정형 꿀벌", ltStrategy, 0},
                    RowCase{u"THoneyBeeAttSignal", u"공격형 꿀벌", u"공격형 꿀벌", ltStrategy, 0},
                    RowCase{u"TRainBowSignal", u"공격형레인보우", u"레인보우", strategyMode, 3},
                    RowCase{u"TRainBowSignal2", u"안전형레인보우", u"안정형레인보우", strategyMode, 3},
                    RowCase{u"TFiveForceSignal", u"오강제", u"오강제", strategyMode, 2},
                    RowCase{u"TFiveUpLowSignal", u"오상하", u"오상하", strategyMode, 0}),
    [](const testing::TestParamInfo<RowCase>& Info) {
        // Dropping the leading T leaves names such as RainBowSignal and RainBowSignal2. They must
        // stay unique and alphanumeric to be valid test name suffixes.
        return QString::fromUtf16(Info.param.ClassName).mid(1).toStdString();
    });

// ---- a daily price pane with the marks

struct TPricePane {
    // Member order matters: members are destroyed in reverse, so Pane goes before the Items and
    // the Quote its sub-items were given, and the Chart that hosts the series goes last.
    ChartWidget Chart;
    TKivoChartQuote Quote;
    TSetupChartItems Items{nullptr, ctChart, 1};
    TChartItem Pane{nullptr};
    TQuoteValue* Store = nullptr;
    TCandleFunction* Candle = nullptr;
    std::vector<TInterFunction*> Signals;

    explicit TPricePane(const std::vector<HarnessBar>& Bars)
    {
        Chart.resize(1400, 620);
        ChartFont font = Chart.Font();
        font.Font = QFont(QStringLiteral("NanumGothic"), 8);
        Chart.Font() = font;
        Pane.SetQuote(&Quote);
        Store = Quote.Add(QStringLiteral("1..005930"), 1, 0);
        // The bars are stored before any function is added, because Add hands Store to the
        // function and initializes it at once.
        for (const HarnessBar& b : Bars)
            Store->AddOHLC(b.Date, b.Time, b.O, b.H, b.L, b.C, b.V, b.M, b.K);
        Candle = static_cast<TCandleFunction*>(Add(
            [](TSetupChartItem* Item) {
                TCandleFunction::RegClass(Item);
                TCandleFunction::RegSetup(Item);
            },
            [](QObject* Host) { return new TCandleFunction(Host); }));
    }

    // Does by hand the wiring a function needs: a setup item, a sub-item of the pane and a host
    // series, each linked to the others before Initialize runs. Fill registers the class on the
    // item; Create builds the function on the host.
    TInterFunction* Add(const std::function<void(TSetupChartItem*)>& Fill,
                        const std::function<TInterFunction*(QObject*)>& Create, int Mode = 0)
    {
        TSetupChartItem* item = Items.Add(QStringLiteral("X"), QStringLiteral("X"));
        item->SetPeriod(1);
        Fill(item);
        // Set after Fill so that the requested mode has the last word over whatever the
        // registration left in the item.
        item->SetMode(Mode);
        TSubChartItem* sub = Pane.SubChart()->Add();
        sub->SetStrategy(item->Strategy());
        sub->SetQuote(&Quote);
        sub->SetSetupItem(item);
        auto* host = new ChartLineSeries(&Chart);
        host->SetParentChart(&Chart);
        host->SetVertAxis(Chart.RightAxis());
        host->SetOwnerItem(sub);
        TInterFunction* f = Create(host);
        sub->SetChart(host);
        sub->SetFunc(f);
        item->SetFunc(f);
        f->SetQuoteValue(Store);
        f->Initialize();
        f->PlotList()->GetSignal();
        return f;
    }
    TInterFunction* AddSignal(const char16_t* ClassName, int Mode = 0)
    {
        const TFunctionClass cls = SignalClass(QStringView(ClassName));
        TInterFunction* f = Add(
            [cls](TSetupChartItem* Item) {
                cls->RegClass(Item);
                cls->RegSetup(Item);
            },
            [cls](QObject* Host) { return dynamic_cast<TInterFunction*>(cls->Create(Host)); }, Mode);
        Signals.push_back(f);
        return f;
    }
    // The marks are read from the candle's signal plot, not from the signal functions, so one
    // series covers every signal added to the pane. Null if that series is of another type.
    TSignalSeries* Marks() const
    {
        return dynamic_cast<TSignalSeries*>(Candle->PlotList()->GetSignal()->ChartSeries());
    }

    // Draws the last Visible bars; the marks' count.
    QImage Render(int Visible)
    {
        Candle->Reset();
        for (TInterFunction* f : Signals)
            f->Reset();
        // With 500 bars and Visible 150, last is 499 and first is 350. The store must hold at
        // least Visible bars, or first turns negative.
        const int last = Store->Count() - 1, first = last - Visible + 1;
        int minPos = 0, maxPos = 0;
        double lo = 1e300, hi = -1e300;
        Candle->FindYMinMax(first, last, minPos, maxPos, lo, hi);
        Chart.BottomAxis()->SetAutomatic(false);
        // Half a bar is added on each side so the outer candles are not cut: bars 350 to 499 give
        // an axis from 349.5 to 499.5.
        Chart.BottomAxis()->SetMinMax(first - 0.5, last + 0.5);
        Chart.RightAxis()->SetAutomatic(false);
        // Leaves 12% of the price range free above and below for marks at the extremes: prices
        // from 100 to 200 give an axis from 88 to 212.
        Chart.RightAxis()->SetMinMax(lo - (hi - lo) * 0.12, hi + (hi - lo) * 0.12);
        return Chart.RenderToImage();
    }
};

// Every mark of the pane sits at its bar's low (buys) or high (sells): the
// marks' count.
int CheckMarksAtTheirBars(const TPricePane& Pane)
{
    const TSignalSeries* s = Pane.Marks();
    int marks = 0;
    // A missing series skips the loop and returns 0, which the caller's minimum of two marks then
    // reports.
    for (int i = 0; s && i < s->Count(); ++i) {
        const TSignalList* list = s->SignalList(i);
        // The index i counts entries of the series, not bars; the bar number is the entry's x
        // value.
        const int bar = int(s->XValues().Value(i));
        for (int j = 0; j < list->Count(); ++j) {
            ++marks;
            const TSignalInfo* m = list->Items(j);
            // Side 2 is a buy; any other value is checked as a sell. The prices are compared
            // exactly, with no tolerance.
            if (m->SellBuy == 2)
                EXPECT_EQ(list->Low, Pane.Store->Low()->GetValue(bar)) << m->SignalName.toStdString() << " " << bar;
            else
                EXPECT_EQ(list->High, Pane.Store->High()->GetValue(bar)) << m->SignalName.toStdString() << " " << bar;
        }
    }
    return marks;
}

void Save(const QImage& Image, const QString& Name)
{
    // Guards against a blank picture: every second pixel in both directions is sampled, so 1400 by
    // 620 gives 217,000 samples, of which more than 500 must be dark.
    int ink = 0;
    for (int y = 0; y < Image.height(); y += 2)
        for (int x = 0; x < Image.width(); x += 2)
            ink += QColor(Image.pixel(x, y)).lightness() < 128;
    EXPECT_GT(ink, 500) << Name.toStdString();
    const QString dir = QStringLiteral(KIVO_PNG_DIR);
    // Saving does not create folders, so the path is made first; an existing folder is no error.
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/signals_") + Name + QStringLiteral(".png");
    EXPECT_TRUE(Image.save(path));
    std::cout << "signals: " << path.toStdString() << "\n";
}

// Two and a half years of real-looking trading days.
const std::vector<HarnessBar>& Daily()
{
    static const std::vector<HarnessBar> bars =
        PathBars(TCalendar{.From = QDate(2021, 6, 1)}, Wiggle(WalkPath(52000, 640, 0.03, 77), 7, 43));
    return bars;
}

struct PngCase {
    // Serves as test name suffix and as picture file name, so it must be unique: a repeated name
    // would overwrite the other picture.
    const char* Name;
    std::vector<std::pair<const char16_t*, int>> Signals;  // class, mode
    int Visible;
};
void PrintTo(const PngCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class TrendFamilyPictures : public testing::TestWithParam<PngCase> {};

TEST_P(TrendFamilyPictures, MarksSitAtTheirBarsOnADailyPane)
{
    // Qt silently substitutes another font when a family is absent, which would change the
    // pictures, so the test stops here instead.
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("NanumGothic")));
    TPricePane pane(Daily());
    for (const auto& [cls, mode] : GetParam().Signals)
        ASSERT_NE(pane.AddSignal(cls, mode), nullptr);
    const QImage image = pane.Render(GetParam().Visible);
    // Counts over the whole series and all signals of the pane together, not per signal or only
    // for the visible bars.
    EXPECT_GE(CheckMarksAtTheirBars(pane), 2);
    Save(image, QString::fromLatin1(GetParam().Name));
}

INSTANTIATE_TEST_SUITE_P(
    Png, TrendFamilyPictures,
    testing::Values(PngCase{"term_return", {{u"TTermRateTSignal", 0}, {u"TTermRateTSignal", 2}}, 150},
                    PngCase{"honey_bees", {{u"THoneyBeeStabSignal", 0}, {u"THoneyBeeAttSignal", 0}}, 150},
                    PngCase{"rainbows", {{u"TRainBowSignal", 1}, {u"TRainBowSignal2", 2}}, 200},
                    PngCase{"five_bar", {{u"TFiveForceSignal", 0}, {u"TFiveUpLowSignal", 0}}, 150}),
    [](const testing::TestParamInfo<PngCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace kivo
