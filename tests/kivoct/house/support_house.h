#pragma once
// What the house-indicator tests read of a function's plots: the points of
// one plot with their colours (and the low of a band), the candles of a
// candle plot with their widths, and the colour each bar got.

#include "kivoct/indicators/UKivoFuncInter.h"
#include "platform/vcl/Colors.h"
#include "support_calendar.h"

#include <QString>

#include <iosfwd>
#include <map>
#include <vector>

namespace kivo {

struct TPlotPoint {
    double X = 0;
    double Y = 0;
    double Low = 0;  // a band's lower value; 0 for single values
    TColor Colour = 0;
    bool operator==(const TPlotPoint&) const = default;
};
void PrintTo(const TPlotPoint& Point, std::ostream* Out);

struct TCandlePoint {
    double X = 0;
    double O = 0, H = 0, L = 0, C = 0;
    double Size = 0;  // bars the candle covers (multi-bar candles)
    bool operator==(const TCandlePoint&) const = default;
};
void PrintTo(const TCandlePoint& Candle, std::ostream* Out);

// Count bars of Kind on the calendars of the rule bars (minute bars of
// StepMinutes, tick bars TickSeconds apart), closes on a deterministic walk
// with swings: for the house indicators whose windows need more bars, or more
// half hours, than the rule bars hold.
std::vector<HarnessBar> HouseBars(TBarKind Kind, int Count, int StepMinutes = 5, int TickSeconds = 13);
// Bars whose every close below the close before comes from an open between
// the two: a falling bar that opened below the close before (high and low
// still cover open and close).
std::vector<HarnessBar> OpeningGaps(std::vector<HarnessBar> Bars);

// One mark of a function's own "SELLBUY" plot.
struct TOwnMark {
    int Bar = 0;
    QString Name;
    int Side = 0;  // 2 buy, 1 sell
    int Image = 0;
    QString Text;
    double Y = 0;
    bool operator==(const TOwnMark&) const = default;
};
void PrintTo(const TOwnMark& Mark, std::ostream* Out);

// The points of Func's plot Name, in series order (none without that plot).
std::vector<TPlotPoint> PlotPoints(TInterFunction& Func, const QString& Name);
std::vector<TCandlePoint> CandlePoints(TInterFunction& Func, const QString& Name);
// The marks of Func's "SELLBUY" plot Name, by bar.
std::vector<TOwnMark> OwnMarks(TInterFunction& Func, const QString& Name);
// The colour of each bar's point of plot Name (bar: the point's X, truncated).
std::map<int, TColor> BarColours(TInterFunction& Func, const QString& Name);

}  // namespace kivo
