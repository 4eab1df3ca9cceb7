// An offscreen render of a price pane: candles, MA 5/20/60/120 with their
// level texts, the current-price label and the highest and lowest price
// labels. The texts land in the rectangles the placement functions compute;
// the picture is saved as png/price_pane.png in the build folder for a person
// to look at.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/util/UCommSrc.h"
#include "kivoct/series/UKivoCandleExSeries.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/script/UKivoScriptObject.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncCandle.h"
#include "kivoct/indicators/UKivoFuncLabels.h"
#include "kivoct/indicators/UKivoFuncMovAvg.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartLineSeries.h"
#include "platform/chart/ChartWidget.h"
#include "platform/vcl/Colors.h"
#include "support_harness.h"
#include "tests/support/PngDir.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace kivo {
namespace {

// Builds a quote of 300 made-up daily bars, puts a candle function and four moving averages on one
// chart, renders it off screen and checks pixels and rectangles. TPane holds what the functions
// share; its Store must be set before Add is called, because Add passes it on. The after-draw
// callback draws the functions and records where their texts belong. Rendering to the image runs
// that callback, so the records are checked only afterwards, against the same image.
struct TPane {
    ChartWidget Chart;
    TKivoChartQuote Quote;
    TSetupChartItems Items{nullptr, ctChart, 1};
    TChartItem Pane{nullptr};
    TQuoteValue* Store = nullptr;
    std::vector<TInterFunction*> Funcs;

    template <class T>
    T* Add(const std::function<void(TSetupChartItem*)>& Adjust)
    {
        TSetupChartItem* item = Items.Add(QStringLiteral("가격 지표"), QStringLiteral("X"));
        T::RegClass(item);
        T::RegSetup(item);
        item->SetPeriod(1);
        // Adjust runs after RegSetup so that its values replace the registered ones, and before
        // the function is made from the item. The candle passes nullptr, which gives an empty
        // std::function that must not be called.
        if (Adjust)
            Adjust(item);
        auto* f = static_cast<T*>(
            AddToPane(Chart, Quote, Pane, item, Store, [](QObject* host) -> TInterFunction* { return new T(host); }));
        Funcs.push_back(f);
        return f;
    }
};

TEST(PricePaneRender, LegendsAndLabels)
{
    TPane pane;
    pane.Chart.resize(960, 540);
    ChartFont font = pane.Chart.Font();
    font.Font = QFont(QStringLiteral("NanumGothic"), 8);
    pane.Chart.Font() = font;
    pane.Pane.SetQuote(&pane.Quote);
    pane.Store = pane.Quote.Add(QStringLiteral("1..005930"), 1, 0);
    pane.Store->Group()->SetFloat(0);
    QDate d(2023, 1, 2);
    for (int i = 0; i < 300; ++i) {
        // Days 6 and 7 are Saturday and Sunday, so bars fall on weekdays only and no two share a
        // date.
        while (d.dayOfWeek() > 5)
            d = d.addDays(1);
        // A slow wave with an upward drift, on which open and close ripple separately. For i = 0
        // the open is 50600 and the close 50000, so the high is 50900 and the low 49700.
        const double base = 50000 + 8000 * std::sin(i / 23.0) + 30 * i;
        const double c = std::round(base + 600 * std::sin(i * 1.7));
        const double o = std::round(base + 600 * std::cos(i * 1.3));
        pane.Store->AddOHLC(d.toString(QStringLiteral("yyyyMMdd")), QString(), o, std::max(o, c) + 300,
                            std::min(o, c) - 300, c, 1000 + i, 0, 0);
        d = d.addDays(1);
    }
    pane.Store->Group()->SetPrePrice(pane.Store->Close()->GetValue(298));

    auto* candle = pane.Add<TCandleFunction>(nullptr);
    std::vector<TMovAvgFunction*> mas;
    for (int period : {5, 20, 60, 120})
        mas.push_back(pane.Add<TMovAvgFunction>([period](TSetupChartItem* Item) {
            Item->SetVar(QStringLiteral("PERIOD"), period);
            Item->SetVar(QStringLiteral("TC"), true);
            Item->SetVar(QStringLiteral("UD"), true);
        }));
    // Reset comes once all bars and settings are in, and before the range scan and the drawing.
    for (TInterFunction* f : pane.Funcs)
        f->Reset();
    // The pane's range over the visible bars, as the chart fits it.
    int minPos = 0, maxPos = 0;
    // The range starts inside out so that the first real price replaces both ends. The same two
    // variables pass through every function, so the result covers the candles and all four
    // averages.
    double minValue = 1e300, maxValue = -1e300;
    for (TInterFunction* f : pane.Funcs)
        f->FindYMinMax(150, 299, minPos, maxPos, minValue, maxValue);
    pane.Chart.BottomAxis()->SetAutomatic(false);
    // Bars 150 to 299 are in view, with half a bar of room on the left and one and a half on the
    // right.
    pane.Chart.BottomAxis()->SetMinMax(149.5, 300.5);
    pane.Chart.RightAxis()->SetAutomatic(false);
    // Adds 5% of the span at each end: 50000 to 70000 would become 49000 to 71000.
    pane.Chart.RightAxis()->SetMinMax(minValue - (maxValue - minValue) * 0.05, maxValue + (maxValue - minValue) * 0.05);

    struct TLegend {
        TMovAvgFunction* Func;
        QStringList Lines;
        std::vector<QRect> Rects;
    };
    std::vector<TLegend> legends;
    std::vector<QRect> priceRows;
    TMaxMinLabel high, low;
    // The callback appends to legends and never clears it, so the later check for four entries
    // also shows that it ran exactly once.
    pane.Chart.SetOnAfterDraw([&](ChartWidget* Chart) {
        const QRect r = Chart->ChartRect();
        QPoint topLeft = r.topLeft(), bottomLeft = r.bottomLeft(), rightTop(r.right(), r.top()),
               rightBottom = r.bottomRight();
        candle->Draw(r.top(), r.bottom(), r.left(), r.right(), topLeft, bottomLeft, rightTop, rightBottom);
        for (TMovAvgFunction* ma : mas) {
            // The rectangles must be worked out before this average's Draw. The corner points are
            // shared by all the Draw calls, and rightTop.y() is where the next block of texts
            // starts; read after Draw, it would belong to the following average.
            TLegend legend{ma, ma->LevelTexts(), {}};
            legend.Rects =
                RightAlignedLines(QFontMetrics(Chart->Font().Font), legend.Lines, r.right(), rightTop.y());
            legends.push_back(legend);
            ma->Draw(r.top(), r.bottom(), r.left(), r.right(), topLeft, bottomLeft, rightTop, rightBottom);
        }
        ChartAxis* axis = Chart->RightAxis();
        priceRows = PriceLabelRows(r.right(), Chart->ChartWidth() - 1,
                                   axis->CalcPosValue(pane.Store->Close()->GetValue(299)), axis->IStartPos(),
                                   axis->IEndPos());
        auto* ex = dynamic_cast<UKivoCandleExSeries::TCandleExSeries*>(candle->Candle());
        if (ex && ex->MaxXPos() > 0 && ex->MinXPos() > 0) {
            // The two extreme labels are measured at 9 points, although the pane's own font is set
            // to 8.
            QFont f9 = Chart->Font().Font;
            f9.setPointSize(9);
            const QFontMetrics m9(f9);
            const double hi = ex->HighValues().Value(ex->MaxXPos());
            const double lo = ex->LowValues().Value(ex->MinXPos());
            // MaxXPos is a position within the candle series; the X value stored there is the
            // bar's index in the quote, which finds its date.
            const QString hiText = candle->MaxText(hi, QString::fromLatin1(UCommSrc::cmStrToStrDate(
                                                           pane.Store->Date()[int(ex->XValues().Value(ex->MaxXPos()))].toLatin1())));
            const QString loText = candle->MinText(lo, QString::fromLatin1(UCommSrc::cmStrToStrDate(
                                                           pane.Store->Date()[int(ex->XValues().Value(ex->MinXPos()))].toLatin1())));
            high = MaxMinLabel({Chart->BottomAxis()->CalcPosValue(ex->XValues().Value(ex->MaxXPos())), axis->CalcPosValue(hi)},
                               QSize(m9.horizontalAdvance(hiText), m9.height()), Chart->BottomAxis()->IStartPos(),
                               Chart->BottomAxis()->IEndPos(), 240);
            low = MaxMinLabel({Chart->BottomAxis()->CalcPosValue(ex->XValues().Value(ex->MinXPos())), axis->CalcPosValue(lo)},
                              QSize(m9.horizontalAdvance(loText), m9.height()), Chart->BottomAxis()->IStartPos(),
                              Chart->BottomAxis()->IEndPos(), 40);
        }
    });
    const QImage image = pane.Chart.RenderToImage();
    const QString path = QDir(test::PngDir()).absoluteFilePath(QStringLiteral("price_pane.png"));
    ASSERT_TRUE(image.save(path));
    std::cout << "price pane: " << path.toStdString() << "\n";

    ASSERT_EQ(legends.size(), 4u);
    // Kept outside the loop so that stacking is checked across all four averages, not just within
    // one. Starting at -1 lets the first rectangle begin at pixel row 0.
    int lastBottom = -1;
    for (const TLegend& legend : legends) {
        SCOPED_TRACE(legend.Func->StrPeriod().toStdString());
        ASSERT_EQ(legend.Lines.size(), 3);
        EXPECT_TRUE(legend.Lines[0].startsWith(QStringLiteral("추세선 ")));
        EXPECT_TRUE(legend.Lines[1].startsWith(QStringLiteral("오후장 ")));
        EXPECT_TRUE(legend.Lines[2].startsWith(QStringLiteral("월TC(6)")));
        const TColor colours[3] = {legend.Func->TC1Color(), legend.Func->TC2Color(), legend.Func->DM1Color()};
        for (size_t i = 0; i < legend.Rects.size(); ++i) {
            const QRect& rect = legend.Rects[i];
            EXPECT_TRUE(image.rect().contains(rect)) << i;
            EXPECT_GE(rect.top(), lastBottom) << i;  // stacked, never overlapping
            lastBottom = rect.bottom();
            if (colours[i] != 0) {
                EXPECT_TRUE(HasColour(image, rect, colours[i])) << i;
            }
        }
        // Every line starts at one x, and the widest ends 5 pixels short of the
        // right: none runs over the value axis.
        int right = 0;
        for (const QRect& rect : legend.Rects) {
            EXPECT_EQ(rect.left(), legend.Rects[0].left());
            right = std::max(right, rect.right());
        }
        // QRect::right() is the last pixel inside, hence the + 1. With the chart's right at 900,
        // the widest line must have its right() at 894.
        EXPECT_EQ(right + 1, pane.Chart.ChartRect().right() - 5);
    }
    ASSERT_EQ(priceRows.size(), 3u);
    const double change = candle->PriceChange();
    // TColor keeps red in the low byte, so 255 is red and 0xFF0000 is blue: red for a rise, blue
    // for a fall, grey for no change.
    const TColor priceColour = change > 0 ? TColor(255) : (change == 0 ? TColor(0x808080) : TColor(0xFF0000));
    EXPECT_TRUE(HasColour(image, priceRows[0], priceColour));
    // Shrinking the row by two pixels a side means the white must be found inside the label, not
    // along its edge.
    EXPECT_TRUE(HasColour(image, priceRows[0].adjusted(2, 2, -2, -2), 0xFFFFFF));  // the white price text
    EXPECT_TRUE(HasColour(image, high.Text, 255));
    EXPECT_TRUE(HasColour(image, low.Text, 0xFF0000));
    EXPECT_FALSE(high.Text.intersects(low.Text));
}

}  // namespace
}  // namespace kivo
