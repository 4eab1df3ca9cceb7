// Pictures of the intraday signals for a person to look at: each class on a
// price pane of its period kind (five-minute bars for 딱1 and 배기, one-minute
// ticks for the others) with candles and the 20- and 60-bar averages, its
// marks drawn by the pane's signal series, written to png/ in the build
// folder. The test checks that the picture shows some of the class's marks.

#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"
#include "support_intraday.h"

#include <QDir>
#include <QFontDatabase>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace kivo {
namespace {

// A price pane of one period kind with the functions added to it.
struct TPricePane {
    explicit TPricePane(int Period) : Items(nullptr, ctChart, Period), FPeriod(Period)
    {
        Chart.resize(1100, 560);
        ChartFont font = Chart.Font();
        font.Font = QFont(QStringLiteral("NanumGothic"), 8);
        Chart.Font() = font;
        Pane.SetQuote(&Quote);
        Store = Quote.Add(QStringLiteral("2..001"), Period, Period == 5 ? 5 : 1);
    }
    TInterFunction* Add(const char16_t* ClassName, const std::function<void(TSetupChartItem*)>& Adjust = nullptr)
    {
        const TFunctionClass cls = SignalClass(ClassName);
        if (!cls)
            return nullptr;
        TSetupChartItem* item = Items.Add(QStringLiteral("가격 지표"), QString::fromUtf16(ClassName));
        item->SetPeriod(FPeriod);
        cls->RegClass(item);
        cls->RegSetup(item);
        item->SetPeriod(FPeriod);
        item->SetStep(FPeriod == 5 ? 5 : 1);
        if (Adjust)
            Adjust(item);
        TInterFunction* f = AddToPane(Chart, Quote, Pane, item, Store, [cls](QObject* host) {
            return dynamic_cast<TInterFunction*>(cls->Create(host));
        });
        Funcs.push_back(f);
        return f;
    }

    ChartWidget Chart;
    TKivoChartQuote Quote;
    TSetupChartItems Items;
    TChartItem Pane{nullptr};
    TQuoteValue* Store = nullptr;
    std::vector<TInterFunction*> Funcs;

private:
    int FPeriod;
};

struct PngCase {
    const char16_t* ClassName;
    TBarKind Kind;
    int Mode;
    unsigned Seed;
    const char* File;
};

class IntradayPng : public testing::TestWithParam<PngCase> {};

TEST_P(IntradayPng, MarksOnTheirBars)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("NanumGothic")));
    const PngCase& c = GetParam();
    // Ten bars past the last that may be marked, so that the marks near it keep room for their texts.
    const int count = 700, made = count + 10;
    TCalendar cal{.Kind = c.Kind, .From = QDate(2024, 3, 12), .TickSeconds = 60};
    const std::vector<HarnessBar> bars = c.ClassName == std::u16string_view(u"TNightSignal")
                                             ? FuturesBars(DayAndNight(cal.From, made, 60), FuturesWalk(300, made, c.Seed))
                                             : FuturesBars(Stamps(cal, made), FuturesWalk(300, made, c.Seed));
    TPricePane pane(PeriodOf(c.Kind));
    LoadBars(*pane.Store, bars);
    pane.Add(u"TCandleFunction");
    for (int period : {20, 60})
        pane.Add(u"TMovAvgFunction", [period](TSetupChartItem* Item) {
            Item->SetVar(QStringLiteral("PERIOD"), period);
        });
    TInterFunction* signal = pane.Add(c.ClassName, [&c](TSetupChartItem* Item) { Item->SetMode(c.Mode); });
    ASSERT_NE(signal, nullptr);
    for (TInterFunction* f : pane.Funcs)
        f->Reset();

    // The 150 bars up to five past the last marked one.
    TMarks marks = RecordMarks(*signal);
    std::erase_if(marks, [](const TMarkRecord& m) { return m.Func == QStringLiteral("other"); });
    ASSERT_FALSE(marks.empty());
    int last = 0;
    for (const TMarkRecord& m : marks)
        if (m.Bar < count)
            last = std::max(last, m.Bar);
    const int to = last + 5, from = to - 149;
    double low = 1e9, high = -1e9;
    for (int i = from; i <= to; ++i) {
        low = std::min(low, bars[size_t(i)].L);
        high = std::max(high, bars[size_t(i)].H);
    }
    pane.Chart.BottomAxis()->SetAutomatic(false);
    pane.Chart.BottomAxis()->SetMinMax(from - 0.5, to + 0.5);
    pane.Chart.RightAxis()->SetAutomatic(false);
    pane.Chart.RightAxis()->SetMinMax(low - (high - low) * 0.25, high + (high - low) * 0.25);
    const QImage image = pane.Chart.RenderToImage();
    const QString dir = QStringLiteral(KIVO_PNG_DIR);
    QDir().mkpath(dir);
    ASSERT_TRUE(image.save(dir + u'/' + QString::fromLatin1(c.File)));

    int shown = 0;
    for (const TMarkRecord& m : marks)
        shown += m.Bar >= from && m.Bar <= to;
    EXPECT_GE(shown, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Charts, IntradayPng,
    testing::Values(PngCase{u"TOnlyOneSignal", TBarKind::Minute, 0, 31, "signal_onlyone_minute.png"},
                    PngCase{u"TArrayGradSignal", TBarKind::Minute, 0, 47, "signal_arraygrad_minute.png"},
                    PngCase{u"TArrayGradSignal", TBarKind::Minute, 2, 47, "signal_arraygrad3_minute.png"},
                    PngCase{u"TLevelOneSignal", TBarKind::Tick, 1, 23, "signal_levelone_tick.png"},
                    PngCase{u"TCandleSignal", TBarKind::Tick, 0, 29, "signal_candle_tick.png"},
                    PngCase{u"TNightSignal", TBarKind::Tick, 1, 37, "signal_night_tick.png"},
                    PngCase{u"TTripleSignal", TBarKind::Tick, 1, 41, "signal_triple_tick.png"},
                    PngCase{u"TAttackTripleSignal", TBarKind::Tick, 2, 41, "signal_attacktriple3_tick.png"},
                    PngCase{u"TPower60Signal", TBarKind::Tick, 0, 43, "signal_power60_tick.png"}),
    [](const testing::TestParamInfo<PngCase>& Info) {
        std::string name = Info.param.File;
        return name.substr(0, name.find('.'));
    });

}  // namespace
}  // namespace kivo
