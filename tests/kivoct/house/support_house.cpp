/*
 * Makes deterministic bars for the house-indicator tests and reads a function's plots back as
 * plain values a test can compare. The readers fetch a plot's series by name through one helper,
 * cast it where they need a special kind and walk it in series order; a missing plot gives an
 * empty result. GoogleTest picks up the PrintTo overloads to show the values when a comparison
 * fails.
 */
#include "support_house.h"

#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/series/UKivoCandleExSeries.h"
#include "kivoct/series/UKivoSellBuySeries.h"
#include "platform/chart/ChartCandleSeries.h"
#include "platform/chart/ChartHighLowSeries.h"

#include <cmath>
#include <ostream>

namespace kivo {

std::vector<HarnessBar> HouseBars(TBarKind Kind, int Count, int StepMinutes, int TickSeconds)
{
    TCalendar cal;
    cal.Kind = Kind;
    cal.StepMinutes = StepMinutes;
    cal.TickSeconds = TickSeconds;
    // Day keeps the calendar's default start; the other kinds set their own From before the bars
    // are made.
    switch (Kind) {
    case TBarKind::Day:
        return PathBars(cal, Wiggle(WalkPath(10000, Count, 0.05, 5), 6, 45));
    case TBarKind::Week:
        cal.From = QDate(2016, 1, 4);
        return PathBars(cal, Wiggle(WalkPath(2500, Count, 0.1, 7), 8, 20));
    case TBarKind::Month:
        cal.From = QDate(1980, 1, 2);
        return PathBars(cal, Wiggle(WalkPath(600, Count, 0.4, 9), 12, 14));
    case TBarKind::Minute:
        cal.From = QDate(2024, 1, 2);
        return PathBars(cal, Wiggle(WalkPath(330, Count, 0.0, 13), 1.5, 40));
    case TBarKind::Tick:
        cal.From = QDate(2024, 3, 12);
        return PathBars(cal, Wiggle(WalkPath(350, Count, 0.0, 17), 1.0, 30));
    }
    return {};
}

std::vector<HarnessBar> OpeningGaps(std::vector<HarnessBar> Bars)
{
    // Starts at 1 because bar 0 has no close before it. Closes are not changed, so each step
    // compares original values.
    for (size_t i = 1; i < Bars.size(); ++i) {
        HarnessBar& b = Bars[i];
        if (b.C >= Bars[i - 1].C)
            continue;
        // The midpoint to two decimals: closes of 103 then 100 open the later bar at 101.5, and a
        // high of 101 is then raised to 101.5 to cover it.
        b.O = std::round((b.C + Bars[i - 1].C) / 2 * 100) / 100;
        b.H = std::max(b.H, b.O);
        b.L = std::min(b.L, b.O);
    }
    return Bars;
}

void PrintTo(const TPlotPoint& Point, std::ostream* Out)
{
    *Out << "{x " << Point.X << " y " << Point.Y << " low " << Point.Low << " colour " << std::hex << Point.Colour
         << std::dec << "}";
}

void PrintTo(const TCandlePoint& Candle, std::ostream* Out)
{
    *Out << "{x " << Candle.X << " ohlc " << Candle.O << " " << Candle.H << " " << Candle.L << " " << Candle.C
         << " size " << Candle.Size << "}";
}

void PrintTo(const TOwnMark& Mark, std::ostream* Out)
{
    *Out << "{bar " << Mark.Bar << " " << Mark.Name.toStdString() << (Mark.Side == 2 ? " buy" : " sell")
         << " image " << Mark.Image << " \"" << Mark.Text.toStdString() << "\" at " << Mark.Y << "}";
}

namespace {

const ChartSeries* Series(TInterFunction& Func, const QString& Name)
{
    TPlotList* plots = Func.PlotList();
    const TPlotItem* plot = plots ? plots->Find(Name) : nullptr;
    return plot ? plot->ChartSeries() : nullptr;
}

}  // namespace

std::vector<TPlotPoint> PlotPoints(TInterFunction& Func, const QString& Name)
{
    std::vector<TPlotPoint> out;
    const ChartSeries* s = Series(Func, Name);
    const auto* band = dynamic_cast<const ChartHighLowSeries*>(s);
    // Null points are left out, so an index in the result need not be the bar; X tells where a
    // point belongs.
    for (int i = 0; s && i < s->Count(); ++i)
        if (!s->IsNull(i))
            out.push_back({s->XValues().Value(i), s->YValues().Value(i), band ? band->LowValues().Value(i) : 0.0,
                           s->ValueColor(i)});
    return out;
}

std::vector<TCandlePoint> CandlePoints(TInterFunction& Func, const QString& Name)
{
    std::vector<TCandlePoint> out;
    const auto* s = dynamic_cast<const ChartCandleSeries*>(Series(Func, Name));
    // A plain candle series fails this cast and its candles get Size 0. Unlike in PlotPoints, null
    // points are not filtered here.
    const auto* ex = dynamic_cast<const UKivoCandleExSeries::TCandleExSeries*>(s);
    for (int i = 0; s && i < s->Count(); ++i)
        out.push_back({s->XValues().Value(i), s->OpenValues().Value(i), s->HighValues().Value(i),
                       s->LowValues().Value(i), s->CloseValues().Value(i), ex ? ex->SizeValues()->Value(i) : 0.0});
    return out;
}

std::vector<TOwnMark> OwnMarks(TInterFunction& Func, const QString& Name)
{
    std::vector<TOwnMark> out;
    const auto* s = dynamic_cast<const TSellBuySeries*>(Series(Func, Name));
    for (int i = 0; s && i < s->Count(); ++i) {
        const TSellBuyList* list = s->SellBuyList(i);
        // One position can hold several marks, which become separate entries with the same Bar, or
        // no list at all.
        for (int j = 0; list && j < list->Count(); ++j) {
            const TSellBuyInfo* m = list->Items(j);
            out.push_back({int(s->XValues().Value(i)), m->Name, m->SellBuy, m->Image, m->Mark, m->YValue});
        }
    }
    return out;
}

std::map<int, TColor> BarColours(TInterFunction& Func, const QString& Name)
{
    std::map<int, TColor> out;
    // Floor puts a point at X 12.5 in bar 12. When several points fall in one bar, the last in
    // series order wins.
    for (const TPlotPoint& p : PlotPoints(Func, Name))
        out[int(std::floor(p.X))] = p.Colour;
    return out;
}

}  // namespace kivo
