#pragma once
// kivoct/util/: the chart package's ground floor: definitions, conversions,
// clocks, rounding, letter case, setup values, the host's free routines and
// the package's log. It includes nothing else of the package.
//
// The shared vocabulary of the chart package: the enumerations that classify
// indicators, panes and plots, the class-reference types, the series kind
// words, the keys by which instruments, bar stores and data fields are named,
// and free conversion routines (dates, times, keys, price steps, pen styles,
// colours). Stateless; every chart unit, the indicator engine and the house
// indicators call these routines by name. User-interface thread like the rest
// of the package, though nothing here keeps state (the date and time readers
// ask the chart clock for "now").
//
// Keys: an instrument key is Market "." Category "." Code (three parts, any of
// them may be empty: "2..001"); an execution key adds "." Period "." Step
// ("2..001.0.0"); a data key adds "." Field ("2..001.0.0.TFV").
//
// Dates are "YYYYMMDD", times "HHMMSS"; date-time values are days since
// 1899-12-30 with the time as the fraction (ChartDateTime.h).

#include "kivoct/util/ChartDateTime.h"
#include "platform/vcl/Colors.h"

#include <QFlags>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <initializer_list>
#include <optional>

class QObject;

namespace kivo {

class ChartSeries;
class TStringList;
class TFunctionClassInfo;

// An indicator (drawn in its own series) or a trading signal (marks on the price pane).
enum TChartType { ctChart = 0, ctSignal = 1 };
// The pane an indicator goes to: its own, the price pane, the volume pane.
enum TBandType { csChart = 0, csCandle = 1, csVolume = 2 };
// Mode of a setup item.
enum TChartMode { cmActive = 0, cmDebug = 1 };
// Kinds of chart buttons, for the host.
enum TButtonKind {
    bkNone,
    bkInvert,
    bkSetup,
    bkMoveLeft,
    bkMoveStop,
    bkMoveRight,
    bkZoomIn,
    bkZoomOut,
    bkMaxZoom,
    bkCodeLeft,
    bkCodeRight,
    bkAutoCode
};

// What a plot's legend entry shows (a set; bit 0 first).
enum TLegendTypeItem {
    ltStrategy = 0x01,
    ltTitle = 0x02,
    ltMode = 0x04,
    ltValue = 0x08,
    ltColorValue = 0x10,
};
using TLegendType = QFlags<TLegendTypeItem>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TLegendType)

// A chart series class of our chart layer: its name and how to make one on
// an owner (the chart factory chooses it by a kind word). Class references
// are compared by address.
struct TSeriesClassInfo {
    const char* ClassName;
    ChartSeries* (*Create)(QObject* Owner);
};
using TSeriesClass = const TSeriesClassInfo*;
// A chart function class: an entry of the class registry (UKivoFunctionClass.h).
using TFunctionClass = const TFunctionClassInfo*;
// Event: the chart's period changed.
using TOnChangePeriod = std::function<void(QObject* Sender, int Period, int Step)>;

// Log record of the exported interface (ANSI characters, not terminated).
struct TMsgLog {
    char Date[10];
    char Time[8];
    char Log[2048];
};

// The series kind words with numbers 0 ... 8.
inline constexpr int SeriesKindCount = 9;
extern const char16_t* const SeriesKindWords[SeriesKindCount];

// ---- classification

TChartType cmIntToChartType(int Value);
int cmChartTypeToInt(TChartType Value);
// "SIGNAL" or "CHART".
QString cmChartTypeToStr(TChartType Value);
TBandType cmIntToChartSubType(int Value);
int cmChartSubTypeToInt(TBandType Value);
// Number of a kind word (upper-casing a-z first); any other text 0 ("LINE").
int cmSeriesToInt(QStringView S);
// Word of 1 ... 8; any other number "LINE".
QString cmIntToSeries(int Value);
// Style number of the setup: 1 dotted, 2 dashed, 3 dash-dot, 4 dash-dot-dot,
// 5 no line, anything else solid.
Qt::PenStyle cmIntToPenStyle(int Value);

// ---- dates and times

// "YYYYMMDD" to its date; anything else (another length, not a number, zero,
// an impossible date) gives ChartNow().
TDateTime cmStrToDate(const QString& S);
// "HMMSS" or "HHMMSS" (by the length of S itself) to that time of day, a value
// below 1 without a date; anything else (09:00:00 with colons, zero, an
// impossible time) gives ChartNow().
TDateTime cmStrToTime(const QString& S);
// Date of characters 1-8 of sDate, time of characters 1-8 of sTime (hours,
// minutes, seconds, hundredths counted as milliseconds 0-99); non-numeric
// pieces are 0. An impossible date or time gives no value (and a log line).
std::optional<TDateTime> cmStrToDateTime(const QString& sDate, const QString& sTime);
// "YYYY/MM/DD" and "HH:MM:SS" of the leading characters (shorter input, shorter pieces).
QString cmStrToStrDate(const QString& S);
QString cmStrToStrTime(const QString& S);
// Day of the week of cmStrToDate(S): 1 Sunday ... 7 Saturday.
int cmStrToWeek(const QString& S);
// ISO 8601 week number of cmStrToDate(S).
int cmStrToWeekCnt(const QString& S);
// Value with Digits decimals (0 ... 18) and thousands separators: 1,234.50.
QString cmDoubleToStr(int Digits, double Value);

// ---- keys

// Key "." Period "." Step, Key unchecked.
QString cmEnIndexKeyEx(const QString& Key, int Period, int Step);
// Splits an execution key of exactly five parts; false (outputs unchanged) otherwise.
bool cmDeIndexKeyEx(const QString& KeyEx, QString& Key, int& Period, int& Step);
// Exactly four strings joined by "."; any other count gives "".
QString cmStrToKey(const QStringList& Strs);
// Appends every piece of Text between the delimiter characters (n delimiters
// give n + 1 pieces) to List without clearing it; returns List's count.
int cmStrParse(const QString& Delimiter, const QString& Text, TStringList& List);
// S equals one of Strs exactly.
bool cmStrInSet(const QString& S, const QStringList& Strs);

// ---- names and buffers

// Trimmed text before its first "." when it ends in ".INF" or ".IFO" (upper
// case); "" otherwise.
QString cmTrimName(const QString& S);
// Trimmed text before its first "."; "" without a "." or with one in front.
QString cmFileName(const QString& S);
// Copies the first min(S's length, DestSize) bytes of S into Dest; the rest of
// Dest stays, no terminator.
void cmAStrToAChar(char* Dest, qsizetype DestSize, const QByteArray& S);

// ---- prices

// Price step above Price (band lower bounds included).
int cmStockMax(double Price, int Kind);
// Price step below Price (band upper bounds included).
int cmStockMin(double Price, int Kind);
// 1 when one more step up passes the upper daily limit (15 % above Base), -1
// when one step down passes the lower one, else 0.
int cmCheckMaxMin(double Base, double Price, int Kind);

// ---- colours

// Per channel: 128 or less becomes 255, above 128 becomes 0.
TColor cmInvertColor(TColor Color);

}  // namespace kivo
