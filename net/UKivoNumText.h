#pragma once
// Number <-> text conversions shared by the share tables, the bindings and the
// transaction fields. Wire values never follow the user's locale: the notation
// is always the C one (point as decimal separator, no group separators).

#include <QString>
#include <QStringView>

#include <cstdint>

namespace kivo {

// Decimal 32-bit integer: leading blanks, an optional sign, digits, nothing
// after them. Returns def when the text does not convert or is out of range.
int StrToIntDef(QStringView text, int def = 0);
std::int64_t StrToInt64Def(QStringView text, std::int64_t def = 0);
// Floating-point number with blanks allowed on both sides; def when the text
// does not convert or is not finite.
double StrToFloatDef(QStringView text, double def = 0.0);
// Booleans are written -1 (true) and 0 (false); any non-zero integer reads true.
bool StrToBoolDef(QStringView text, bool def = false);

// The shortest decimal text that reads back as the same double.
QString FloatToStr(double value);
inline QString BoolToStr(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

// Text padded on the right with blanks to width characters ("%-*s"); a longer
// text is kept whole.
QString PadRight(const QString& text, int width);

// Trims characters 0..32 at both ends.
QStringView TrimBlanks(QStringView text);

// Puts Latin-1 bytes into out, reusing its buffer when it has one of its own.
void SetLatin1(QString& out, const char* p, qsizetype n);

// "%.*f" of a value as the system writes it: 18 significant digits, then
// rounded half away from zero to the given decimals (at most 100; a negative
// count gives 6). NaN and infinities read NAN, INF and -INF.
QString FormatFixed(long double value, int decimals);
void FormatFixedInto(long double value, int decimals, QString& out);
// An integer divided by the divisor, written as FormatFixed writes the quotient.
QString FormatScaled(std::int64_t value, std::int32_t divisor, int decimals);
void FormatScaledInto(std::int64_t value, std::int32_t divisor, int decimals, QString& out);

}  // namespace kivo
