// TLegendTool::DrawLegend: the legend line of one plot. It reads the plot
// item, the indicator function's setup item and bar store and the chart's
// legend font, so it lives beside the plot list rather than in the tool's
// own unit, which knows none of them.

#include "kivoct/tools/UKivoLegendTool.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/chart/UKivoChart.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/indicators/UKivoFuncObject.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartWidget.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kivo {

bool TLegendTool::DrawLegend(const std::vector<QRect>& Keep, int Right)
{
    FWords = QRect();
    const auto* func = dynamic_cast<const TObjectFunction*>(Func);
    auto* plot = qobject_cast<TPlotItem*>(PlotItem.data());
    if (!func || !plot || FShape.Left() <= 0) return true;
    const TSetupChartPlot* setup = plot->SetupPlot();
    const TLegendType flags = setup ? setup->LegendType() : TLegendType();
    if (!flags) return true;
    ChartCanvas* canvas = Canvas();
    if (!canvas) return true;

    FFont = canvas->Font();
    ChartFont font = FFont;
    if (auto* chart = qobject_cast<TKivoChart*>(ParentChart()); chart && chart->Prop())
        font = chart->Prop()->LegendFont();
    const QFont& style = FShape.Font().Font;
    font.Font.setBold(style.bold());
    font.Font.setItalic(style.italic());
    font.Font.setUnderline(style.underline());
    canvas->SetFont(font);

    const TQuoteValue* quote = func->QuoteValue();
    if (!quote) {
        canvas->SetFont(FFont);
        return true;
    }
    const TSetupChartItem* item = func->SetupItem();
    const ChartSeries* series = plot->ChartSeries();
    const QString& kind = plot->SeriesName();
    const TColor seriesColor = kind == QLatin1String("AREA") || kind == QLatin1String("UPDOWN") || !series
                                   ? clBlack
                                   : series->SeriesColor();

    QString text;
    int x = FShape.Left();
    const int y = FShape.Top();
    TColor lastColor = clBlack;
    struct TPiece {
        int X;
        QString Text;
        TColor Color;
    };
    std::vector<TPiece> pieces;
    auto piece = [&](const QString& t, TColor color, bool advance) {
        pieces.push_back({x, t, color});
        if (advance) x += canvas->TextWidth(t);
        text += t;
        lastColor = color;
    };

    if (flags & ltStrategy) piece(item ? item->Strategy() : QString(), clBlack, true);
    if (flags & ltTitle) piece(plot->ChartName(), seriesColor, true);
    if ((flags & ltMode) && item && !item->Legend().isEmpty())
        piece(QLatin1Char('(') + item->Legend() + QStringLiteral(") "), clBlack, true);
    if (flags & (ltValue | ltColorValue)) {
        const int n = series ? series->Count() - 1 : -1;
        const double v = n >= 0 ? series->YValues().Value(n) : 0.0;
        QString value;
        const QLocale locale;
        if (n < 0) {
            value = QStringLiteral("(N/A) ");
        } else if (item && item->Multiplier() > 0) {
            value = QLatin1Char('(') + locale.toString(std::nearbyint(v / item->Multiplier()), 'f', 0) +
                    QStringLiteral(") ");
        } else {
            const int floatDigits = quote->Group() ? quote->Group()->Float() : 0;
            const int precision = v > 1 && floatDigits == 0 ? 0 : 2;
            value = QLatin1Char('(') + locale.toString(v, 'f', precision) + QStringLiteral(") ");
        }
        TColor color = lastColor;
        if (flags == TLegendType(ltValue))
            color = seriesColor;
        else if (flags == TLegendType(ltColorValue))
            color = v > 0 ? clRed : v < 0 ? clBlue : clBlack;
        piece(value, color, false);
    }
    // Written over a word the corner holds (the direction word at the top
    // right of a narrow pane), neither would read; past the plotting area
    // it ran under the value axis and the close button, cut in a word: the
    // line is left out.
    QString words = text;
    while (!words.isEmpty() && words.back().isSpace())
        words.chop(1);
    const QRect area(FShape.Left(), y, canvas->TextWidth(words), canvas->TextHeight());
    const bool written =
        area.right() <= Right && std::none_of(Keep.begin(), Keep.end(), [&](const QRect& k) { return k.intersects(area); });
    if (written) {
        for (const TPiece& p : pieces) {
            canvas->SetFontColor(p.Color);
            canvas->TextOut(p.X, y, p.Text);
        }
        FWords = area;
    }
    SetText(text);
    canvas->SetFont(FFont);
    return written;
}

}  // namespace kivo
