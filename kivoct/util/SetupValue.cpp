#include "kivoct/util/SetupValue.h"

#include "kivoct/util/AsciiCase.h"
#include "kivoct/util/Rounding.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kivo {
namespace {

int ConstantCode(long long v)
{
    if (v >= 0 && v <= 255)
        return TSetupValue::varByte;
    if (v >= -128 && v < 0)
        return TSetupValue::varShortInt;
    if (v >= 256 && v <= 65535)
        return TSetupValue::varWord;
    if (v >= -32768 && v < -128)
        return TSetupValue::varSmallint;
    if (v >= -2147483648LL && v <= 2147483647LL)
        return TSetupValue::varInteger;
    if (v > 0 && v <= 4294967295LL)
        return TSetupValue::varLongWord;
    return TSetupValue::varInt64;
}

QStringView Trimmed(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.sliced(b, e - b);
}

}  // namespace

TSetupValue::TSetupValue(int Value) : FType(ConstantCode(Value)), FValue(Value) {}
TSetupValue::TSetupValue(long Value) : TSetupValue(static_cast<long long>(Value)) {}
TSetupValue::TSetupValue(long long Value) : FType(ConstantCode(Value))
{
    if (FType == varInt64 || FType == varLongWord)
        FValue = QVariant(qint64(Value));
    else
        FValue = QVariant(int(Value));
}
TSetupValue::TSetupValue(unsigned Value) : TSetupValue(static_cast<long long>(Value)) {}
TSetupValue::TSetupValue(unsigned long Value) : TSetupValue(static_cast<unsigned long long>(Value)) {}
TSetupValue::TSetupValue(unsigned long long Value)
    : TSetupValue(Value > 9223372036854775807ULL ? 9223372036854775807LL : static_cast<long long>(Value))
{
}
TSetupValue::TSetupValue(double Value) : FType(varDouble), FValue(Value) {}
TSetupValue::TSetupValue(bool Value) : FType(varBoolean), FValue(Value) {}
TSetupValue::TSetupValue(const QString& Value) : FType(varString), FValue(Value) {}
TSetupValue::TSetupValue(const char* Utf8) : FType(varString), FValue(QString::fromUtf8(Utf8)) {}
TSetupValue::TSetupValue(const char16_t* Value) : FType(varString), FValue(QString::fromUtf16(Value)) {}

TSetupValue TSetupValue::Null()
{
    TSetupValue v;
    v.FType = varNull;
    return v;
}

TSetupValue TSetupValue::Integer(int Value)
{
    TSetupValue v(Value);
    v.FType = varInteger;
    return v;
}

TSetupValue TSetupValue::OfType(int Code, double Value)
{
    TSetupValue v(Value);
    v.FType = Code;
    return v;
}

bool TSetupValue::IsOrdinal() const
{
    return FType == varSmallint || FType == varInteger || (FType >= varShortInt && FType <= varInt64);
}

double TSetupValue::ToDouble(bool* ok) const
{
    bool good = true;
    double r = 0;
    switch (FType) {
    case varEmpty:
        break;
    case varNull:
        good = false;
        break;
    case varBoolean:
        r = FValue.toBool() ? -1.0 : 0.0;
        break;
    case varString:
        good = TextToFloat(FValue.toString(), r);
        if (!good)
            r = 0;
        break;
    default:
        if (IsOrdinal())
            r = double(FValue.toLongLong());
        else
            r = FValue.toDouble();
        break;
    }
    if (ok)
        *ok = good;
    return r;
}

int TSetupValue::ToInteger(bool* ok) const
{
    // Indicators read their integer parameters on every bar.
    if (FValue.metaType() == QMetaType::fromType<int>() && IsOrdinal()) {
        if (ok)
            *ok = true;
        return *static_cast<const int*>(FValue.constData());
    }
    bool good = true;
    long long r = 0;
    switch (FType) {
    case varEmpty:
        break;
    case varNull:
        good = false;
        break;
    case varBoolean:
        r = FValue.toBool() ? -1 : 0;
        break;
    case varString: {
        int i = 0;
        double d = 0;
        if (TextToInteger(FValue.toString(), i))
            r = i;
        else if (TextToFloat(FValue.toString(), d))
            r = RoundHalfEven(d);
        else
            good = false;
        break;
    }
    default:
        if (IsOrdinal())
            r = FValue.toLongLong();
        else
            r = RoundHalfEven(FValue.toDouble());
        break;
    }
    if (good && (r < -2147483648LL || r > 2147483647LL))
        good = false;
    if (!good)
        r = 0;
    if (ok)
        *ok = good;
    return int(r);
}

bool TSetupValue::ToBoolean(bool* ok) const
{
    bool good = true;
    bool r = false;
    switch (FType) {
    case varEmpty:
        break;
    case varNull:
        good = false;
        break;
    case varBoolean:
        r = FValue.toBool();
        break;
    case varString: {
        const QString s = FValue.toString();
        const QStringView t = Trimmed(s);
        double d = 0;
        if (AsciiSameText(t, u"TRUE"))
            r = true;
        else if (AsciiSameText(t, u"FALSE"))
            r = false;
        else if (TextToFloat(t, d))
            r = d != 0;
        else
            good = false;
        break;
    }
    default:
        r = IsOrdinal() ? FValue.toLongLong() != 0 : FValue.toDouble() != 0;
        break;
    }
    if (ok)
        *ok = good;
    return good && r;
}

QString TSetupValue::ToString(bool* ok) const
{
    if (ok)
        *ok = FType != varNull;
    switch (FType) {
    case varEmpty:
    case varNull:
        return QString();
    case varBoolean:
        return FValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case varString:
        return FValue.toString();
    default:
        if (IsOrdinal())
            return QString::number(FValue.toLongLong());
        return FloatToStr(FValue.toDouble());
    }
}

bool TSetupValue::operator==(const TSetupValue& Other) const
{
    if (FType != Other.FType)
        return false;
    switch (FType) {
    case varEmpty:
    case varNull:
        return true;
    case varBoolean:
        return FValue.toBool() == Other.FValue.toBool();
    case varString:
        return FValue.toString() == Other.FValue.toString();
    default:
        if (IsOrdinal())
            return FValue.toLongLong() == Other.FValue.toLongLong();
        return FValue.toDouble() == Other.FValue.toDouble();
    }
}

QString FloatToStr(double Value)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", Value);
    // "%g" writes the exponent as e-05 / e+20; the platform wrote E-5 / E20.
    char* e = std::strchr(buf, 'e');
    if (!e)
        return QString::fromLatin1(buf);
    QByteArray out(buf, int(e - buf));
    out += 'E';
    const char* p = e + 1;
    if (*p == '-') {
        out += '-';
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    while (*p == '0' && p[1] != '\0')
        ++p;
    out += p;
    return QString::fromLatin1(out);
}

bool TextToInteger(QStringView Text, int& Value)
{
    const QStringView s = Trimmed(Text);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size())
        return false;
    unsigned long long n = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return false;
        n = n * unsigned(base) + unsigned(d);
        if (n > 0xFFFFFFFFull)
            return false;
    }
    long long v;
    if (base == 16) {
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
    } else {
        if (n > (negative ? 2147483648ull : 2147483647ull))
            return false;
        v = static_cast<long long>(n);
    }
    Value = static_cast<int>(negative ? -v : v);
    return true;
}

bool TextToFloat(QStringView Text, double& Value)
{
    const QStringView t = Trimmed(Text);
    if (t.isEmpty() || t.size() > 400)
        return false;
    QByteArray s;
    s.reserve(t.size());
    for (QChar c : t) {
        if (c.unicode() > 0x7F)
            return false;
        s += char(c.unicode());
    }
    const char* b = s.constData();
    const char* e = b + s.size();
    if (*b == '+')
        ++b;
    double v = 0;
    const auto r = std::from_chars(b, e, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
        return false;
    Value = v;
    return true;
}

}  // namespace kivo
