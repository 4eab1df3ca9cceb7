// Pictures of a daily and a one-minute chart with the plotting house
// indicators (house_daily.png, house_minute.png in the build's png/ folder),
// for a person to look at: the traffic light behind the candles, the double
// chart's candles centred over their bars, the overheated zone, the option
// band, the candle overlays and the big cross, the interval line, the wave
// band, and the trend and three-colour columns in panes of their own. The
// test checks that each picture shows the colours its indicators give.

#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"
#include "support_house.h"
#include "support_signal_env.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <memory>

namespace kivo {
namespace {

// Pixels of (about) that colour inside Rect.
int PictureColourCount(const QImage& Image, const QRect& Rect, TColor Colour)
{
    const QColor want = ColorToQColor(Colour);
    const QRect r = Rect.intersected(Image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = Image.pixelColor(x, y);
            if (std::abs(c.red() - want.red()) < 24 && std::abs(c.green() - want.green()) < 24 &&
                std::abs(c.blue() - want.blue()) < 24)
                ++n;
        }
    return n;
}

// One pane: a chart with the functions of the registry on one bar store.
struct TPicturePane {
    ChartWidget Chart;
    TSetupChartItems Items;
    TChartItem Pane{nullptr};
    std::vector<TInterFunction*> Funcs;

    TPicturePane(TKivoChartQuote& Quote, int Period, int Width, int Height) : Items(nullptr, ctChart, Period)
    {
        Chart.resize(Width, Height);
        ChartFont font = Chart.Font();
        font.Font = QFont(QStringLiteral("NanumGothic"), 8);
        Chart.Font() = font;
        Pane.SetQuote(&Quote);
    }

    TInterFunction* Add(TKivoChartQuote& Quote, TQuoteValue* Store, const char16_t* Class, int Mode = 0)
    {
        const TFunctionClass cls = SignalClass(QStringView(Class));
        EXPECT_NE(cls, nullptr) << QString::fromUtf16(Class).toStdString();
        if (!cls)
            return nullptr;
        TSetupChartItem* item = Items.Add(QStringLiteral("X"), QStringLiteral("X"));
        item->SetPeriod(Store->Period());
        item->SetStep(Store->Step());
        cls->RegClass(item);
        cls->RegSetup(item);
        item->SetMode(Mode);
        TInterFunction* f = AddToPane(Chart, Quote, Pane, item, Store, [cls](QObject* host) {
            return dynamic_cast<TInterFunction*>(cls->Create(host));
        });
        Funcs.push_back(f);
        return f;
    }

    // Shows bars From .. To with the value range of every function over them
    // (a pane of columns: -100 to 100).
    QImage Render(int From, int To, bool Columns = false)
    {
        for (TInterFunction* f : Funcs)
            f->Reset();
        int minPos = 0, maxPos = 0;
        double lo = Columns ? -100 : 1e300, hi = Columns ? 100 : -1e300;
        for (TInterFunction* f : Funcs)
            f->FindYMinMax(From, To, minPos, maxPos, lo, hi);
        Chart.BottomAxis()->SetAutomatic(false);
        Chart.BottomAxis()->SetMinMax(From - 0.5, To + 0.5);
        Chart.RightAxis()->SetAutomatic(false);
        Chart.RightAxis()->SetMinMax(lo - (hi - lo) * 0.05, hi + (hi - lo) * 0.05);
        Chart.SetOnAfterDraw([this](ChartWidget* Chart) {
            const QRect r = Chart->ChartRect();
            QPoint topLeft = r.topLeft(), bottomLeft = r.bottomLeft(), rightTop(r.right(), r.top()),
                   rightBottom = r.bottomRight();
            for (TInterFunction* f : Funcs)
                f->Draw(r.top(), r.bottom(), r.left(), r.right(), topLeft, bottomLeft, rightTop, rightBottom);
        });
        return Chart.RenderToImage();
    }
};

// The panes one above the other, saved under Name in the png/ folder.
QString Save(const std::vector<QImage>& Panes, const QString& Name)
{
    int height = 0, width = 0;
    for (const QImage& p : Panes)
        height += p.height(), width = std::max(width, p.width());
    QImage all(width, height, QImage::Format_RGB32);
    all.fill(Qt::white);
    QPainter painter(&all);
    int y = 0;
    for (const QImage& p : Panes) {
        painter.drawImage(0, y, p);
        y += p.height();
    }
    painter.end();
    const QDir dir(QStringLiteral(KIVO_PNG_DIR));
    dir.mkpath(QStringLiteral("."));
    const QString path = dir.absoluteFilePath(Name);
    EXPECT_TRUE(all.save(path));
    std::cout << Name.toStdString() << ": " << path.toStdString() << "\n";
    return path;
}

void Load(TQuoteValue& Store, const std::vector<HarnessBar>& Bars)
{
    for (const HarnessBar& b : Bars)
        Store.AddOHLC(b.Date, b.Time, b.O, b.H, b.L, b.C, b.V, b.M, b.K);
}

TEST(HousePictures, ADailyChart)
{
    TKivoChartQuote quote;
    TQuoteValue* store = quote.Add(QStringLiteral("2..001"), 1, 0);
    store->Group()->SetFloat(2);
    // 2023 and the first months of 2024: a run up, a deep fall, a recovery, a spike and its turn.
    const std::vector<HarnessBar> bars =
        PathBars(TCalendar{.From = QDate(2023, 1, 2)},
                 Wiggle(Path(250, {{120, 255}, {60, 320}, {50, 235}, {60, 300}, {25, 320}, {12, 390}, {12, 350}}),
                        2.5, 13));
    Load(*store, bars);
    const int last = int(bars.size()) - 1, from = last - 159;

    TPicturePane lights(quote, 1, 1100, 380);
    lights.Add(quote, store, u"TCandleFunction");
    lights.Add(quote, store, u"TSignalFunction", 1);
    lights.Add(quote, store, u"TSameCandleFunction");
    lights.Add(quote, store, u"TTopCandleFunction");
    const QImage a = lights.Render(from, last);

    TPicturePane bands(quote, 1, 1100, 380);
    bands.Add(quote, store, u"TCandleFunction");
    bands.Add(quote, store, u"TCandleExFunction", 1);
    bands.Add(quote, store, u"TForeCastMonFunction");
    bands.Add(quote, store, u"TEightMntFunction");
    bands.Add(quote, store, u"TBigGDFunction");
    const QImage b = bands.Render(from, last);

    TPicturePane lines(quote, 1, 1100, 380);
    lines.Add(quote, store, u"TCandleFunction");
    lines.Add(quote, store, u"TWaveFunction");
    lines.Add(quote, store, u"TInterLineFunction");  // its points over the band
    const QImage c = lines.Render(from, last);

    TPicturePane trend(quote, 1, 1100, 150);
    trend.Add(quote, store, u"TTrendFollowFunction");
    const QImage d = trend.Render(from, last, true);
    Save({a, b, c, d}, QStringLiteral("house_daily.png"));

    const QRect area = lights.Chart.ChartRect();
    EXPECT_GT(PictureColourCount(a, area, 0x0000FF) + PictureColourCount(a, area, 0xFF0000), 500);  // the traffic light's area
    EXPECT_GT(PictureColourCount(b, bands.Chart.ChartRect(), 0xB3B3FF) + PictureColourCount(b, bands.Chart.ChartRect(), 0xFFC8C8),
              500);                                                                    // the month candles
    EXPECT_GT(PictureColourCount(b, bands.Chart.ChartRect(), 0x00FFFF), 10);                 // a level broken: yellow
    EXPECT_GT(PictureColourCount(d, trend.Chart.ChartRect(), 0x0000FF) + PictureColourCount(d, trend.Chart.ChartRect(), 0xFF0000),
              200);
}

TEST(HousePictures, AOneMinuteChart)
{
    TKivoChartQuote quote;
    TQuoteValue* store = quote.Add(QStringLiteral("2..101"), 5, 1);
    store->Group()->SetFloat(2);
    TCalendar cal{.Kind = TBarKind::Minute, .From = QDate(2024, 1, 2), .StepMinutes = 1};
    const int count = 330 * 25;
    std::vector<HarnessBar> bars =
        PathBars(cal, Wiggle(Path(330, {{3000, 345}, {3000, 320}, {2249, 350}}), 1.2, 240));
    for (HarnessBar& b : bars) {  // one-minute bars reach a little beyond their open and close
        b.H = std::max(b.O, b.C) + 0.15;
        b.L = std::min(b.O, b.C) - 0.15;
    }
    Load(*store, bars);
    const int last = count - 1, from = last - 149;

    TPicturePane price(quote, 5, 1000, 420);
    price.Add(quote, store, u"TCandleFunction");
    price.Add(quote, store, u"TSignalFunction", 1);
    price.Add(quote, store, u"TCandleExFunction", 1);
    const QImage a = price.Render(from, last);

    TPicturePane three(quote, 5, 1000, 160);
    three.Add(quote, store, u"TThreeColorFunction");
    const QImage b = three.Render(from, last, true);
    Save({a, b}, QStringLiteral("house_minute.png"));

    EXPECT_GT(PictureColourCount(a, price.Chart.ChartRect(), 0xB3B3FF) + PictureColourCount(a, price.Chart.ChartRect(), 0xFFC8C8),
              300);
    EXPECT_GT(PictureColourCount(b, three.Chart.ChartRect(), 0x0000FF), 500);  // the rise's red columns
}

}  // namespace
}  // namespace kivo
