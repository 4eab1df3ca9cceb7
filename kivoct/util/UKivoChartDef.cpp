/*
 * Converts between the texts and numbers of the chart's setup or requests and their typed values:
 * kinds, pen styles, dates, keys, prices and colours. The routines keep no state; the one shared
 * datum is the constant table of series words, which two of them read in opposite directions.
 * Number pieces pass through small helpers that turn unreadable text into 0, so the date readers
 * detect bad input by a zero or by a failed encoding and then fall back to the chart clock. The
 * weekday and week routines build on the date reader and inherit that fallback.
 */
#include "kivoct/util/UKivoChartDef.h"

#include "kivoct/util/AsciiCase.h"
#include "kivoct/util/ChartClock.h"
#include "kivoct/util/Rounding.h"
#include "kivoct/util/SetupValue.h"
#include "platform/vcl/StringList.h"

#include <QDebug>

#include <cmath>
#include <cstring>

namespace kivo {

// A word's position is its number for both cmSeriesToInt and cmIntToSeries, so reordering entries
// changes the meaning of numbers already in use.
const char16_t* const SeriesKindWords[SeriesKindCount] = {
    u"LINE", u"VOLUME", u"CANDLE", u"AREA", u"UPDOWN", u"UDAREA", u"POINT", u"LINEEX", u"SELLBUY",
};

namespace {

// Delphi's StrToIntDef(piece, 0).
int PieceToInt(const QString& S, qsizetype From, qsizetype Len)
{
    int v = 0;
    // A bad piece becomes 0 instead of an error; in a date such as "2024AB01" the month is then 0,
    // which the encoder refuses.
    if (!TextToInteger(QStringView(S).mid(From, Len), v))
        return 0;
    return v;
}

// Blanks trimmed and every ':' removed, read as an integer (0 when not numeric).
int CleanNumber(const QString& S)
{
    QString t = S.trimmed();
    t.remove(u':');
    int v = 0;
    return TextToInteger(t, v) ? v : 0;
}

}  // namespace

// ---- classification

TChartType cmIntToChartType(int Value) { return Value == 1 ? ctSignal : ctChart; }

int cmChartTypeToInt(TChartType Value) { return Value == ctSignal ? 1 : 0; }

QString cmChartTypeToStr(TChartType Value)
{
    return Value == ctSignal ? QStringLiteral("SIGNAL") : QStringLiteral("CHART");
}

TBandType cmIntToChartSubType(int Value)
{
    switch (Value) {
    case 1: return csCandle;
    case 2: return csVolume;
    default: return csChart;
    }
}

int cmChartSubTypeToInt(TBandType Value)
{
    switch (Value) {
    case csCandle: return 1;
    case csVolume: return 2;
    default: return 0;
    }
}

int cmSeriesToInt(QStringView S)
{
    const QString up = AsciiUpper(S);
    for (int i = 0; i < SeriesKindCount; ++i)
        if (up == QStringView(SeriesKindWords[i]))
            return i;
    return 0;
}

QString cmIntToSeries(int Value)
{
    // Number 0 needs no lookup, since the fallback below is the same word.
    if (Value >= 1 && Value < SeriesKindCount)
        return QString::fromUtf16(SeriesKindWords[Value]);
    return QStringLiteral("LINE");
}

Qt::PenStyle cmIntToPenStyle(int Value)
{
    switch (Value) {
    case 1: return Qt::DotLine;
    case 2: return Qt::DashLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// ---- dates and times

TDateTime cmStrToDate(const QString& S)
{
    // The clock only for a malformed date: reading it consults the time zone.
    if (CleanNumber(S) == 0 || S.size() != 8)
        return ChartNow();
    TDateTime d;
    // The length and number tests let through texts such as "20241301"; month 13 is caught only
    // here.
    if (!TryEncodeDate(PieceToInt(S, 0, 4), PieceToInt(S, 4, 2), PieceToInt(S, 6, 2), d))
        return ChartNow();
    return d;
}

TDateTime cmStrToTime(const QString& S)
{
    const TDateTime now = ChartNow();
    if (CleanNumber(S) == 0)
        return now;
    int h, m, s;
    // Five characters are a time whose hour has one digit: "93015" is read as 9, 30 and 15.
    if (S.size() == 5) {
        h = PieceToInt(S, 0, 1);
        m = PieceToInt(S, 1, 2);
        s = PieceToInt(S, 3, 2);
    } else if (S.size() == 6) {
        h = PieceToInt(S, 0, 2);
        m = PieceToInt(S, 2, 2);
        s = PieceToInt(S, 4, 2);
    } else {
        return now;
    }
    TDateTime t;
    if (!TryEncodeTime(h, m, s, 0, t))
        return now;
    return t;
}

std::optional<TDateTime> cmStrToDateTime(const QString& sDate, const QString& sTime)
{
    // Both halves must encode before either value is used, because the second call is skipped when
    // the first fails and t is then unset.
    TDateTime d, t;
    // The platform raised its conversion error here; the host never sees one.
    if (!TryEncodeDate(PieceToInt(sDate, 0, 4), PieceToInt(sDate, 4, 2), PieceToInt(sDate, 6, 2), d)
        || !TryEncodeTime(PieceToInt(sTime, 0, 2), PieceToInt(sTime, 2, 2), PieceToInt(sTime, 4, 2),
                          PieceToInt(sTime, 6, 2), t)) {
        qWarning().noquote() << "cmStrToDateTime:" << sDate << sTime << "is not a valid date and time";
        return std::nullopt;
    }
    return ComposeDateTime(d, t);
}

QString cmStrToStrDate(const QString& S)
{
    return S.mid(0, 4) + u'/' + S.mid(4, 2) + u'/' + S.mid(6, 2);
}

QString cmStrToStrTime(const QString& S)
{
    return S.mid(0, 2) + u':' + S.mid(2, 2) + u':' + S.mid(4, 2);
}

// Malformed text yields the current day's weekday, because cmStrToDate falls back to the clock.
int cmStrToWeek(const QString& S) { return DayOfWeek(cmStrToDate(S)); }

int cmStrToWeekCnt(const QString& S) { return WeekOfTheYear(cmStrToDate(S)); }

QString cmDoubleToStr(int Digits, double Value)
{
    if (!std::isfinite(Value))
        return FloatToStr(Value);
    Digits = qBound(0, Digits, 18);
    QString fixed = QString::number(Value, 'f', Digits);
    QString sign;
    // The sign is set aside so that it isn't counted as a digit; otherwise -123456 would be
    // grouped as "-,123,456".
    if (fixed.startsWith(u'-')) {
        sign = QStringLiteral("-");
        fixed.remove(0, 1);
    }
    const qsizetype dot = fixed.indexOf(u'.');
    QString whole = dot < 0 ? fixed : fixed.left(dot);
    const QString frac = dot < 0 ? QString() : fixed.mid(dot);
    // Working from the right keeps the remaining positions valid after each insertion: 1234567
    // gets a comma at 4, then at 1. Stopping at 0 avoids a leading comma.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return sign + whole + frac;
}

// ---- keys

QString cmEnIndexKeyEx(const QString& Key, int Period, int Step)
{
    return Key + u'.' + QString::number(Period) + u'.' + QString::number(Step);
}

bool cmDeIndexKeyEx(const QString& KeyEx, QString& Key, int& Period, int& Step)
{
    const QStringList parts = KeyEx.split(u'.');
    // Empty parts are kept by the split, so "2..001.0.0" still counts five and gives back the key
    // "2..001". The test comes before the outputs are written.
    if (parts.size() != 5)
        return false;
    Key = parts[0] + u'.' + parts[1] + u'.' + parts[2];
    int v = 0;
    Period = TextToInteger(parts[3], v) ? v : 0;
    Step = TextToInteger(parts[4], v) ? v : 0;
    return true;
}

QString cmStrToKey(const QStringList& Strs)
{
    if (Strs.size() != 4)
        return QString();
    return Strs.join(u'.');
}

int cmStrParse(const QString& Delimiter, const QString& Text, TStringList& List)
{
    // Without a delimiter the whole text is appended as a single piece.
    if (Delimiter.isEmpty()) {
        List.Add(Text);
        return List.Count();
    }
    // Only the first character of Delimiter separates; the rest are ignored.
    const QChar d = Delimiter[0];
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = Text.indexOf(d, start);
        if (at < 0) {
            List.Add(Text.mid(start));
            break;
        }
        List.Add(Text.mid(start, at - start));
        start = at + 1;
    }
    return List.Count();
}

bool cmStrInSet(const QString& S, const QStringList& Strs)
{
    return Strs.contains(S, Qt::CaseSensitive);
}

// ---- names and buffers

QString cmTrimName(const QString& S)
{
    const QString t = S.trimmed();
    if (!t.endsWith(QStringLiteral(".INF"), Qt::CaseSensitive) && !t.endsWith(QStringLiteral(".IFO"), Qt::CaseSensitive))
        return QString();
    const qsizetype dot = t.indexOf(u'.');
    // The cut is at the first dot, not at the extension: "A.B.INF" gives "A". A text that starts
    // with a dot is returned whole, unlike in cmFileName.
    return dot <= 0 ? t : t.left(dot);
}

QString cmFileName(const QString& S)
{
    const QString t = S.trimmed();
    const qsizetype dot = t.indexOf(u'.');
    return dot <= 0 ? QString() : t.left(dot);
}

void cmAStrToAChar(char* Dest, qsizetype DestSize, const QByteArray& S)
{
    if (!Dest || DestSize <= 0)
        return;
    const qsizetype n = qMin(DestSize, S.size());
    if (n > 0)
        std::memcpy(Dest, S.constData(), size_t(n));
}

// ---- prices

int cmStockMax(double Price, int Kind)
{
    // The comparisons are strict, so a price on a band edge takes the step of the band above: 1000
    // gives 5 here but 1 in cmStockMin. Kind matters only from 100000 up.
    if (Price < 1000)
        return 1;
    if (Price < 5000)
        return 5;
    if (Price < 10000)
        return 10;
    if (Price < 50000)
        return 50;
    if (Price < 100000)
        return 100;
    return Kind == 0 ? 500 : 100;
}

int cmStockMin(double Price, int Kind)
{
    if (Price <= 1000)
        return 1;
    if (Price <= 5000)
        return 5;
    if (Price <= 10000)
        return 10;
    if (Price <= 50000)
        return 50;
    if (Price <= 100000)
        return 100;
    return Kind == 0 ? 500 : 100;
}

int cmCheckMaxMin(double Base, double Price, int Kind)
{
    // In extended precision, as the platform computed: 10000 x 1.15 is then
    // exactly 11500, where doubles give 11499.999... and lose the limit price.
    const long double base = Base;
    if (Price > Base) {
        const long double upper = std::trunc(base * 1.15L);
        // With Base 10000 the limit is 11500 and the step 50: a price of 11450 reaches exactly
        // 11500 and gives 0, while 11500 would pass it and gives 1.
        return static_cast<long double>(RoundHalfEven(Price)) + cmStockMax(Price, Kind) > upper ? 1 : 0;
    }
    const long double step = cmStockMin(Base, Kind);
    const long double band = std::trunc(base * 0.15L);
    // The 15 % band is cut down to whole steps of Base's own size. For Base 10010 the band is 1501
    // and the step 50, so 30 steps leave a limit of 8510. Price 8510 less its step of 10 falls
    // below that and gives -1; 8520 gives 0.
    const long double lower = static_cast<long double>(RoundHalfEven(Base)) - std::floor(band / step) * step;
    return lower > static_cast<long double>(RoundHalfEven(Price)) - cmStockMin(Price, Kind) ? -1 : 0;
}

// ---- colours

TColor cmInvertColor(TColor Color)
{
    // A system colour must be resolved to real red, green and blue values before its channels can
    // be read.
    if (IsSystemColor(Color))
        Color = QColorToColor(ColorToQColor(Color));
    auto flip = [](int c) { return c <= 128 ? 255 : 0; };
    return RGBColor(flip(ColorRed(Color)), flip(ColorGreen(Color)), flip(ColorBlue(Color)));
}

}  // namespace kivo
